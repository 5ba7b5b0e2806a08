/*
 * Exports one month of a canine survey to a dBase table, from the dialog's choices down to the
 * written file. Both export buttons run the same handler, and their flag only flips the
 * confirmation condition of the SELECT. The handler gathers survey, file name and month in that
 * order and stops before the export begins when one of them is missing or unreadable. ExportaDeder
 * then builds the statement, takes the column widths from the source tables and streams the rows
 * into the file. Cancellation, file errors and database errors rise as exceptions and are told
 * apart only in the dialog.
 */
#include "laboratory/ExportaDadosDEDER.h"

#include "platform/system/Formats.h"
#include "platform/ui/NumberField.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/files/DbfWriter.h"
#include "platform/files/ExportPipeline.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/ShowDbError.h"
#include "shell/CadastroPadrao.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ExportProgress.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::laboratory {

std::optional<int> ExportaDeder::mes(const QString &typed)
{
    // The flag decides, not the number, so a typed 0 stays distinct from text that could not be
    // converted.
    bool ok = false;
    const int m = sys::parseInt(typed, &ok);
    return ok ? std::optional<int>(m) : std::nullopt;
}

QString ExportaDeder::sql(const QSqlDatabase &db, bool confirmadas)
{
    // The dialect supplies the month expression, since SQL engines write it differently. The
    // coalesce in both conditions puts a NULL confirmation with the blank ones; compared directly,
    // NULL is neither true nor false, and the sample would be missing from both sheets.
    const db::Dialect d = db::Dialect::of(db);
    // A confirmation of blanks confirms nothing.
    const QString conf = confirmadas ? QStringLiteral(" AND trim(coalesce(qe701042.confamostra, '')) <> ''")
                                     : QStringLiteral(" AND trim(coalesce(qe701042.confamostra, '')) = ''");
    // Survey, bulletin and district together join a sample to its bulletin; leaving one out would
    // pair samples with bulletins that only share part of the key. These are inner joins, so a
    // bulletin without samples, or without a registered code, gives no row.
    return QStringLiteral("SELECT qe701045.codLab, qe701042.codAmostra, qe701042.NomeCao, qe701041.dtColeta,"
                          " qe701042.NumLotRIFI, qe701042.Resultelisa, qe701042.resultrifi, qe701042.confamostra,"
                          " qe701045.dtcodlab"
                          " FROM qe701041"
                          " JOIN qe701042 ON qe701042.numinca = qe701041.numinca"
                          " AND qe701042.numboletim = qe701041.numboletim AND qe701042.numdistrito = qe701041.numdistrito"
                          // The code register of the same survey: a code registered under
                          // another survey in that month is not this survey's.
                          " JOIN qe701045 ON qe701045.numinca = qe701041.numinca AND qe701045.codlab = qe701041.codlab"
                          " WHERE qe701041.numinca = :inca AND ")
        + d.month(QStringLiteral("qe701045.dtcodlab")) + QStringLiteral(" = :mes") + conf;
}

qint64 ExportaDeder::exportar(const QSqlDatabase &db, int numinca, int mes, bool confirmadas, const QString &path,
                              const files::DbfProgress &progress, std::function<bool()> cancelado)
{
    // Each column takes the width its own table declares.
    files::TableFields declared;
    // The three declarations go into one map, and a later table replaces a column of the same name
    // from an earlier one. The code column exists in both qe701041 and qe701045, so qe701045 comes
    // last, the table the SELECT takes it from.
    for (const char *table : {"qe701042", "qe701041", "qe701045"}) {
        const files::TableFields t = files::tableFields(db, QLatin1String(table));
        for (auto it = t.fields.cbegin(); it != t.fields.cend(); ++it)
            declared.fields.insert(it.key(), it.value());
        declared.dateTimes.unite(t.dateTimes);
    }
    // Read on a connection of its own and written as it is read.
    files::StreamedRows rows(db, sql(db, confirmadas), {{QStringLiteral("inca"), numinca}, {QStringLiteral("mes"), mes}},
                             files::copyOfStatement(declared));
    // Must be set before writeDbf starts pulling rows, or the first ones would be read without
    // asking.
    rows.setCancel(std::move(cancelado));
    return files::writeDbf(files::withDbfExtension(path), rows, progress);
}

TfrmExportaDadosDEDER::TfrmExportaDadosDEDER(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportaDadosDEDER"));
    setWindowTitle(QStringLiteral("Exportação de dados DEDER"));
    // Closing only hides the dialog; it lives until its parent or creator destroys it, with the
    // survey list read at construction.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    dblInquerito = new QComboBox(this);
    dblInquerito->setObjectName(QStringLiteral("dblInquerito"));
    dblInquerito->setMinimumWidth(280);
    mkeMes = new QLineEdit(this);
    mkeMes->setObjectName(QStringLiteral("mkeMes"));
    // Two characters are enough for 12. The field can still be left empty, which exportar has to
    // handle.
    mkeMes->setMaxLength(2);
    mkeMes->setMaximumWidth(40);
    ui::digitsOnly(mkeMes, 2);
    form->addRow(QStringLiteral("Inquerito canino:"), dblInquerito);
    form->addRow(QStringLiteral("Mês:"), mkeMes);
    root->addLayout(form);
    btnComConfirmacao = new QPushButton(QStringLiteral("Planilha com confirmação de amostra."), this);
    btnComConfirmacao->setObjectName(QStringLiteral("btnComConfirmacao"));
    btnSemConfirmacao = new QPushButton(QStringLiteral("Planilha sem confirmação de amostra."), this);
    btnSemConfirmacao->setObjectName(QStringLiteral("btnSemConfirmacao"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton *b : {btnComConfirmacao, btnSemConfirmacao, btnSair})
        root->addWidget(b);
    connect(btnComConfirmacao, &QPushButton::clicked, this, [this] { exportar(true); });
    connect(btnSemConfirmacao, &QPushButton::clicked, this, [this] { exportar(false); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::EnterAsTab::install(this);
    abreInqueritos();
}

void TfrmExportaDadosDEDER::abreInqueritos()
{
    shell::preencheLista(dblInquerito, shell::shellDb(),
                         QStringLiteral("SELECT numinca, descinca FROM qe701040 ORDER BY numinca"), {},
                         QStringLiteral("numinca"), QStringLiteral("descinca"));
    // findData gives -1 for a survey that is not listed. With surveys 10, 11 and 12, a current
    // survey of 11 selects index 1, one of 99 falls back to index 0, and an empty list leaves -1.
    const int current = dblInquerito->findData(shell::ctx::numinca());
    dblInquerito->setCurrentIndex(current >= 0 ? current : (dblInquerito->count() ? 0 : -1));
}

void TfrmExportaDadosDEDER::exportar(bool confirmadas)
{
    if (dblInquerito->count() == 0)
        return;
    // With nothing chosen, the first survey listed.
    const int numinca = (dblInquerito->currentIndex() >= 0 ? dblInquerito->currentData() : dblInquerito->itemData(0)).toInt();

    const QString chosen = ui::chooseSaveFile(this, QStringLiteral("SaveDialog1"));
    // An empty name means the save dialog was dismissed, so the export ends without a message.
    if (chosen.isEmpty())
        return;
    // The month is read where the statement takes it, after the file is
    // named; an unreadable one stops with the conversion's own error.
    const std::optional<int> mes = ExportaDeder::mes(mkeMes->text());
    if (!mes) {
        ui::dialogs().error(shell::mensagemInteiroInvalido(mkeMes->text().trimmed()), {}, this);
        return;
    }
    try {
        // The progress window is local to the try block, so it is already gone when a handler
        // below shows its error.
        shell::ExportProgress andamento(this);
        ExportaDeder::exportar(shell::shellDb(), numinca, *mes, confirmadas, chosen, andamento.progress(),
                               andamento.cancelled());
    } catch (const files::ExportCancelled &) {
        return; // stopped by the user: no file, nothing to say
    } catch (const files::FileError &e) {
        ui::dialogs().error(e.message(), {}, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

} // namespace murva::laboratory
