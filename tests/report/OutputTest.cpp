// The laid-out pages painted: PDF files, the print preview and printing.
#include "platform/ui/ModalRunner.h"
#include "tests/report/ReportFixture.h"
#include "tests/support/FakeDialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace murva;
using namespace murva::report;

namespace {

// Pages of a PDF file as Qt writes them (one "/Type /Page" object each).
int pdfPages(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened, or that lacks the PDF signature, gives -1, so a failed export
    // is not mistaken for a PDF of zero pages.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = f.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    // The (?!s) leaves out the page tree, whose type is /Pages and would otherwise add to the
    // count; \s* accepts the name with or without a space.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(data).count(page));
}

// Answers dialogs through the given handler while it lives, then leaves an empty handler, not the
// previous one. The handlers here mostly capture locals by reference, so declare the scope after
// those locals: it is then destroyed first, and no handler is left pointing at dead variables.
struct ModalScope {
    explicit ModalScope(ui::ModalHandler h) { ui::setModalHandler(std::move(h)); }
    ~ModalScope() { ui::setModalHandler({}); }
};

} // namespace

TEST(ReportOutput, ExportPdfWritesEveryPageAndRefusesAMissingFolder)
{
    QTemporaryDir dir;
    auto rep = test::userListReport();
    const QString path = dir.filePath("ric007.pdf");
    QString error;
    ASSERT_TRUE(rep->exportPdf(path, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(path), 3);

    // A folder that does not exist: refused, with the reason, and nothing written.
    const QString bad = dir.filePath("nao/existe/ric007.pdf");
    EXPECT_FALSE(rep->exportPdf(bad, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(bad));

    // Landscape pages come out landscape.
    rep->setOrientation(QPageLayout::Landscape);
    const QString wide = dir.filePath("wide.pdf");
    ASSERT_TRUE(rep->exportPdf(wide));
    QFile f(wide);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // The captures are the width and height that follow the box's 0 0 origin. Comparing them with
    // each other, not with fixed sizes, keeps the check independent of the paper.
    const auto m = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)")).match(text);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
}

TEST(ReportOutput, PreviewShowsThePagesAndExportsThemToPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("previa"); // ".pdf" is added
    auto rep = test::userListReport();
    test::FakeDialogs boxes;
    int previewPages = -1;
    QString title;
    QStringList seen;
    // Runs twice, one call inside the other: the preview arrives first, and triggering its export
    // action brings the file dialog before that first call has returned. The class name is noted
    // on entry, so seen keeps the order of opening.
    ModalScope scope([&](QDialog &d) -> int {
        seen << d.metaObject()->className();
        if (auto *fd = qobject_cast<QFileDialog *>(&d)) {
            EXPECT_EQ(fd->windowTitle(), QStringLiteral("Exportar para PDF"));
            // The report's title is the name proposed, not its inner name.
            EXPECT_TRUE(fd->selectedFiles().value(0).endsWith(QStringLiteral("/Usuário e Agente Cadastrado.pdf")))
                << fd->selectedFiles().value(0).toStdString();
            fd->selectFile(path);
            return QDialog::Accepted;
        }
        auto *pv = qobject_cast<QPrintPreviewDialog *>(&d);
        if (!pv)
            return QDialog::Rejected;
        title = pv->windowTitle();
        previewPages = pv->findChild<QPrintPreviewWidget *>()->pageCount();
        auto *pdf = pv->findChild<QAction *>("actExportarPdf");
        // ASSERT_NE would not compile here, since it returns nothing from a lambda that must
        // return int; hence EXPECT_NE, and the if that guards the trigger.
        EXPECT_NE(pdf, nullptr);
        if (pdf) {
            EXPECT_EQ(pdf->text(), QStringLiteral("Exportar para PDF"));
            pdf->trigger();
        }
        return QDialog::Rejected;
    });
    EXPECT_EQ(rep->preview(), QDialog::Rejected);
    EXPECT_EQ(previewPages, 3);
    EXPECT_EQ(title, QStringLiteral("Usuário e Agente Cadastrado"));
    EXPECT_EQ(seen, (QStringList{"QPrintPreviewDialog", "QFileDialog"}));
    EXPECT_EQ(pdfPages(path + ".pdf"), 3);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // One run serves both the preview and the file exported from it.
    EXPECT_EQ(rep->runCount(), 1);
}

// The preview's "Imprimir" and "Exportar para PDF" answer their keys; its
// window has minimise and maximise unless the report keeps it to its system
// menu.
TEST(ReportOutput, ThePreviewsKeysAndWindowButtons)
{
    for (bool systemMenuOnly : {false, true}) {
        SCOPED_TRACE(systemMenuOnly);
        auto rep = test::userListReport();
        rep->setPreviewSystemMenuOnly(systemMenuOnly);
        Qt::WindowFlags flags;
        QKeySequence print, pdf;
        ModalScope scope([&](QDialog &d) -> int {
            if (auto *pv = qobject_cast<QPrintPreviewDialog *>(&d)) {
                flags = pv->windowFlags();
                // A missing action leaves the key sequence empty, so the comparison after
                // preview() fails instead of a null pointer being followed.
                if (auto *a = pv->findChild<QAction *>("actImprimir"))
                    print = a->shortcut();
                if (auto *a = pv->findChild<QAction *>("actExportarPdf"))
                    pdf = a->shortcut();
            }
            return int(QDialog::Rejected);
        });
        rep->preview();
        EXPECT_EQ(print, QKeySequence(Qt::CTRL | Qt::Key_P));
        EXPECT_EQ(pdf, QKeySequence(Qt::CTRL | Qt::Key_E));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), !systemMenuOnly);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), !systemMenuOnly);
    }
}

TEST(ReportOutput, PrintingFromThePreviewRunsTheReportAgainWhenAsked)
{
    for (bool rerun : {false, true}) {
        SCOPED_TRACE(rerun);
        QTemporaryDir dir;
        const QString out = dir.filePath("impresso.pdf");
        auto rep = test::userListReport();
        rep->setRerunOnPrint(rerun);
        int queried = 0;
        // Takes the place of the fixture's fixed rows and counts how often the report asks for
        // data. From the second call on there is a fourth district, 4000, which shows in the page
        // count.
        rep->setData([&] {
            ++queried;
            report::Rows rows = test::usersByDistrict();
            if (queried > 1) // what the database holds by the time the user prints
                rows.append({{"codlmv", 4000}, {"Descricao", "4000 - D.S.Nordeste"}, {"Nome", "GIL"}});
            return rows;
        });
        ModalScope scope([&](QDialog &d) -> int {
            if (auto *pd = qobject_cast<QPrintDialog *>(&d)) {
                // The output goes to a PDF file, so no real printer is needed and the printed
                // pages can be counted.
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(out);
                return QDialog::Accepted;
            }
            if (auto *pv = qobject_cast<QPrintPreviewDialog *>(&d)) {
                auto *print = pv->findChild<QAction *>("actImprimir");
                EXPECT_NE(print, nullptr);
                if (print)
                    print->trigger();
                // The handler hands back the dialog's own result, which tells whether printing
                // accepted it; a fixed value would make the check on preview() meaningless.
                return pv->result();
            }
            return QDialog::Rejected;
        });
        EXPECT_EQ(rep->preview(), QDialog::Accepted); // printing closes the preview
        // Without a rerun there is one query and three districts, so three pages. With it the
        // second query brings seven rows in four districts, hence four pages.
        EXPECT_EQ(queried, rerun ? 2 : 1);
        EXPECT_EQ(pdfPages(out), rerun ? 4 : 3);
    }
}

TEST(ReportOutput, PrintCancelledInTheDialogPrintsNothing)
{
    auto rep = test::userListReport();
    ModalScope scope([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(rep->print());
    // The dialog comes before any run, so a refusal leaves the count at zero.
    EXPECT_EQ(rep->runCount(), 0);
}
