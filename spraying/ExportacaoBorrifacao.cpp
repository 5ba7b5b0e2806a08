/*
 * Modal window that runs the geocoded dBase export over a query result the caller already has
 * open. The constructor builds the widgets and tries to put the empty template in the bin folder;
 * exportar asks for a target file and hands database, result, tolerance text and a progress
 * callback to exportarBorrifacaoGeocodificada. That call runs to its end inside the button's
 * click, and its callback feeds the bar, the count and the last geocoded address back into the
 * window.
 */
#include "spraying/ExportacaoBorrifacao.h"

#include "platform/db/Query.h"
#include "platform/files/ExportText.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "spraying/ExportacaoGeocodificada.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace murva::spraying {

// The result is held by reference, so the caller's query must outlive this window. An export moves
// its cursor, so a caller that goes on reading rows has to position it again.
TfrmExportacaoBorrifacao::TfrmExportacaoBorrifacao(const QSqlDatabase &db, QSqlQuery &resultado, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_resultado(resultado)
{
    setObjectName(QStringLiteral("frmExportacaoBorrifacao"));
    setWindowTitle(QStringLiteral("Exportação da dados."));
    setAttribute(Qt::WA_DeleteOnClose, false);

    Aproximacao = new QLineEdit(QStringLiteral("100"), this);
    Aproximacao->setObjectName(QStringLiteral("Aproximacao"));
    // Four characters hold at most 9999; the text goes to the export as typed.
    Aproximacao->setMaxLength(4);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setValue(0);
    lblContagem = new QLabel(this);
    lblContagem->setObjectName(QStringLiteral("lblContagem"));
    auto edicao = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        return e;
    };
    CoordX = edicao("CoordX");
    CoordY = edicao("CoordY");
    Observacao = edicao("Observacao");
    btnExportar = new QPushButton(QStringLiteral("&Exportar..."), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Aproximação em Metros :"), Aproximacao);
    form->addRow(QStringLiteral("CoordX"), CoordX);
    form->addRow(QStringLiteral("CoordY"), CoordY);
    form->addRow(QStringLiteral("Observação"), Observacao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnExportar);
    botoes->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Gauge);
    layout->addWidget(lblContagem);
    layout->addLayout(botoes);
    resize(420, 260);

    // The empty template is written on the screen's first start.
    try {
        garanteModeloBorrifacao(sys::binFolder());
    } catch (const files::FileError &e) {
        // The export reports the missing template when it runs.
        qWarning("%s", qPrintable(e.message()));
    }

    connect(btnExportar, &QPushButton::clicked, this, &TfrmExportacaoBorrifacao::exportar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmExportacaoBorrifacao::exportar()
{
    QFileDialog save(this);
    save.setObjectName(QStringLiteral("SaveDialog1"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setNameFilter(QStringLiteral("*.dbf"));
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    // No question is asked before an existing file is replaced; the replacement comes at the end
    // of a complete export.
    save.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (ui::execModal(save) != QDialog::Accepted || save.selectedFiles().isEmpty())
        return;
    const QString escolhido = save.selectedFiles().constFirst();
    try {
        exportarBorrifacaoGeocodificada(m_db, m_resultado, sys::binFolder(), escolhido, Aproximacao->text(),
                                        [this](const ProgressoGeocodificada &p) {
                                            Gauge->setMaximum(int(p.total));
                                            // feitos counts the rows before this one, so the bar
                                            // adds 1 while the label keeps the bare count: the
                                            // first of three rows gives a bar of 1 and "0 de 3.".
                                            Gauge->setValue(int(p.feitos + 1));
                                            lblContagem->setText(p.contagem());
                                            // A row without street code or house number brings no
                                            // address, and the fields go on showing the previous
                                            // one.
                                            if (p.ultimo) {
                                                CoordX->setText(files::exportText(p.ultimo->coordX));
                                                CoordY->setText(files::exportText(p.ultimo->coordY));
                                                Observacao->setText(p.ultimo->observacao);
                                            }
                                            // repaint() draws at once instead of waiting for the
                                            // event loop. With feitos at 0, 200 and 400 it runs on
                                            // rows 1, 201 and 401, so long results do not pay for
                                            // a drawing per row.
                                            if (p.feitos % 200 == 0)
                                                repaint();
                                        });
        // An empty result never calls the progress function; the bar still ends full.
        Gauge->setValue(Gauge->maximum());
        ui::dialogs().information(QStringLiteral("Operação concluída!"), {}, this);
    } catch (const files::FileError &) {
        // The error's own text is not shown here. The window stays open, and a new attempt starts
        // from the first row because the export rewinds the result.
        ui::dialogs().error(QStringLiteral("Um erro ocorreu.\nA operação não pode ser concluída."), {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Um erro ocorreu.\nA operação não pode ser concluída."));
    }
}

} // namespace murva::spraying
