// Preview, printing and PDF export of a report.
#include "platform/report/Report.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

namespace murva::report {

namespace {

// Looks a label up in the translation context of Qt's own preview dialog. preview() finds that
// dialog's toolbar actions by comparing their texts with these results, so the two have to come
// from the same catalogue in whatever language is loaded.
QString tr(const char *text)
{
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

// Asks where to write the PDF and writes it; the box tells a failure.
void exportFromPreview(const Document &doc, const QString &fileName, QWidget *parent)
{
    QFileDialog fd(parent, QStringLiteral("Exportar para PDF"),
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                   QStringLiteral("Arquivos PDF (*.pdf)"));
    fd.setObjectName(QStringLiteral("dlgExportarPdf"));
    fd.setAcceptMode(QFileDialog::AcceptSave);
    fd.setFileMode(QFileDialog::AnyFile);
    fd.setDefaultSuffix(QStringLiteral("pdf"));
    fd.selectFile(fileName);
    if (ui::execModal(fd) != QDialog::Accepted)
        return;
    QString path = fd.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    // The dialog's default suffix is added only to a name without one, so "contas.txt" arrives
    // here unchanged and becomes "contas.txt.pdf". The test ignores case, so "CONTAS.PDF" stays as
    // typed.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!doc.exportPdf(path, &error))
        ui::dialogs().error(QStringLiteral("Não foi possível gravar o arquivo %1.\r%2").arg(path, error), {}, parent);
}

} // namespace

QString Report::pdfFileName() const
{
    // The title as the user reads it, without the characters a file name
    // cannot hold.
    QString name = (m_title.isEmpty() ? m_name : m_title).simplified();
    // A run of forbidden characters becomes a single space, and the second simplified() joins it
    // with its neighbours: "Contas: 01/2024" gives "Contas 01 2024".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]+")), QStringLiteral(" "));
    name = name.simplified();
    // Reached when title and name are both empty, or held nothing but characters removed above.
    if (name.isEmpty())
        name = QStringLiteral("relatorio");
    return name + QStringLiteral(".pdf");
}

// Runs the layout with m_progress wrapped by a callback that also drives the dialog. The layout
// calls it back from inside run(). After a cancel the returned document has no pages and
// m_cancelled is set, so callers test that flag before using the result.
Document Report::runShowingProgress(QWidget *parent)
{
    // The dialog shows only when the layout takes longer than a moment, so
    // that a short report never flashes it.
    QProgressDialog dlg(QStringLiteral("Preparando o relatório..."), QStringLiteral("Cancelar"), 0, 0, parent);
    dlg.setObjectName(QStringLiteral("dlgProgressoRelatorio"));
    dlg.setWindowTitle(m_title.isEmpty() ? m_name : m_title);
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    dlg.setMinimumDuration(0);
    dlg.reset(); // hidden until needed: a new dialog would show itself
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    const Progress own = m_progress;
    m_progress = [&](int done, int total) {
        // The report's own callback is asked on each call, before the dialog's delay is looked at,
        // so it can stop even a run too short to show the dialog.
        if (own && !own(done, total))
            return false;
        if (!shown) {
            if (clock.elapsed() < 400)
                return true;
            shown = true;
            dlg.show();
        }
        // A feed reports a total of 0 because its length is unknown. There `done` counts the pages
        // already opened, so the page about to start is done + 1.
        if (total > 0) {
            dlg.setMaximum(total);
            dlg.setValue(done);
            dlg.setLabelText(QStringLiteral("Preparando o relatório... %1 de %2 linhas").arg(done).arg(total));
        } else {
            dlg.setLabelText(QStringLiteral("Preparando o relatório... página %1").arg(done + 1));
        }
        // The layout keeps this thread busy, so events are handled here. Otherwise the dialog
        // would not repaint and a click on "Cancelar" would not be seen.
        QCoreApplication::processEvents();
        return !dlg.wasCanceled();
    };
    Document doc;
    try {
        doc = run();
    } catch (...) {
        // The wrapper refers to this function's locals, so it has to be taken out of m_progress on
        // every way out, a throwing run() included.
        m_progress = own;
        throw;
    }
    m_progress = own;
    return doc;
}

void Report::setUpPrinter(QPrinter &printer) const
{
    // Item positions count from the paper's corner and already include the report's margins.
    // Full-page mode with zero margins puts the printer's origin at that same corner.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(m_pageId), m_orientation, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
    printer.setDocName(m_title.isEmpty() ? m_name : m_title);
}

// Lays the report out first and then shows it. Returns the dialog's result: Accepted after a
// successful print from the toolbar, Rejected when the layout was cancelled or the window was
// closed.
int Report::preview(QWidget *parent)
{
    Document doc = runShowingProgress(parent);
    if (m_cancelled)
        return QDialog::Rejected;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);

    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("frmVisualizarImpressao"));
    dlg.setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualização de impressão") : doc.title);
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dlg.resize(screen->availableGeometry().size() * 0.9);
    // A preview is a window the user may minimise and maximise, unless the
    // report keeps it to its system menu.
    if (m_previewSystemMenuOnly)
        dlg.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    else
        dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowMinMaxButtonsHint);
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    // `doc` is captured by reference, so a later repaint draws the document a rerun has put there.
    // It is declared before the dialog and therefore outlives it.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter *p) { doc.paint(*p); });

    // The layout is fixed to its paper and orientation, so the preview's own
    // page set-up goes; printing goes through the modal runner and may run
    // the report again.
    QToolBar *bar = dlg.findChild<QToolBar *>();
    if (bar) {
        for (QAction *a : bar->actions()) {
            const QString t = a->text();
            if (t == tr("Page setup") || t == tr("Portrait") || t == tr("Landscape")) {
                a->setVisible(false);
            } else if (t == tr("Print")) {
                a->setObjectName(QStringLiteral("actImprimir"));
                a->setShortcut(QKeySequence::Print);
                a->setToolTip(a->text() + QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText)
                              + QLatin1Char(')'));
                // Drops the handler the dialog had connected. With both in place, one click would
                // open two print dialogs.
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                QObject::connect(a, &QAction::triggered, &dlg, [this, &dlg, &doc, &printer] {
                    QPrintDialog pd(&printer, &dlg);
                    pd.setObjectName(QStringLiteral("dlgImprimir"));
                    if (ui::execModal(pd) != QDialog::Accepted)
                        return;
                    if (m_rerunOnPrint) {
                        doc = runShowingProgress(&dlg);
                        if (m_cancelled)
                            return;
                    }
                    if (!doc.paint(printer)) {
                        ui::dialogs().error(QStringLiteral("Não foi possível imprimir o relatório."), {}, &dlg);
                        return;
                    }
                    // Closes the preview only after a successful paint; a failure leaves it open
                    // to try again.
                    dlg.accept();
                });
            }
        }
        auto *pdf = new QAction(dlg.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                QStringLiteral("Exportar para PDF"), &dlg);
        pdf->setObjectName(QStringLiteral("actExportarPdf"));
        pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        pdf->setToolTip(QStringLiteral("Exportar para PDF (")
                        + pdf->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
        QObject::connect(pdf, &QAction::triggered, &dlg,
                         [&doc, &dlg, this] { exportFromPreview(doc, pdfFileName(), &dlg); });
        bar->addSeparator();
        bar->addAction(pdf);
    }
    return ui::execModal(dlg);
}

// Here the print dialog comes before the layout, so dismissing it costs no run. False stands for a
// dismissed dialog, a cancelled layout or a failed paint alike.
bool Report::print(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    QPrintDialog pd(&printer, parent);
    pd.setObjectName(QStringLiteral("dlgImprimir"));
    if (ui::execModal(pd) != QDialog::Accepted)
        return false;
    const Document doc = runShowingProgress(parent);
    return !m_cancelled && doc.paint(printer);
}

// Prints without any dialog and takes the printer as it comes: setUpPrinter() is not called, so
// its page layout is the caller's business. Only the report's own progress callback can stop this
// run.
bool Report::print(QPrinter &printer)
{
    const Document doc = run();
    return doc.paint(printer);
}

bool Report::exportPdf(const QString &path, QString *error)
{
    const Document doc = run();
    return doc.exportPdf(path, error);
}

} // namespace murva::report
