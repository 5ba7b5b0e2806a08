/*
 * Copies one whole database table into a dBase file, from the save dialog to the closing message.
 * The menu command is turned into a table name; then the declared field widths and the row count
 * are read, the user confirms, and a forward-only query is streamed through a row source into the
 * DBF writer. File and database errors both leave through the catch blocks, so the success message
 * is reached only after a finished copy.
 */
#include "shell/ExportaTabelas.h"

#include "platform/db/Query.h"
#include "platform/files/DbfWriter.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSqlQuery>

namespace murva::shell {

// The result is pasted into SQL text, so it must remain one of these fixed names and never come
// from input.
QString tabelaExportada(int command)
{
    switch (command) {
    case 508:
        return QStringLiteral("qe701051");
    case 509:
        return QStringLiteral("qe701052");
    case 510:
        return QStringLiteral("Borrifacao_Categoria");
    default:
        return {};
    }
}

void exportaTabela(int command, QWidget *parent)
{
    const QString table = tabelaExportada(command);
    // An unknown command ends here, before any dialog opens.
    if (table.isEmpty())
        return;

    QFileDialog save(parent);
    save.setObjectName(QStringLiteral("SaveDialogo"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    save.setOption(QFileDialog::DontConfirmOverwrite, true);
    save.setNameFilters({QStringLiteral("dBase (*.dbf *.DBF)"), QStringLiteral("Todos (*)")});
    if (ui::execModal(save) != QDialog::Accepted || save.selectedFiles().isEmpty())
        return;
    const QString chosen = save.selectedFiles().constFirst();
    // A path that ends in a slash names a folder and has an empty file name.
    if (QFileInfo(chosen).fileName().isEmpty())
        return;
    const QString path = files::withDbfExtension(chosen);

    const QSqlDatabase db = shellDb();
    try {
        // The declared widths first: on PostgreSQL another statement would
        // end the export's result.
        const files::TableFields declared = files::tableFields(db, table);
        // Counted before the export query opens, for the reason given above; the number only
        // scales the progress bar.
        const qint64 total = db::scalar(db, QStringLiteral("select count(*) from ") + table).toLongLong();

        if (ui::dialogs().show(ui::Kind::Information,
                               QStringLiteral("Esta operação pode levar alguns minutos.\rDeseja continuar?"), {},
                               ui::Yes | ui::No, ui::Yes, parent)
            != ui::Yes)
            return;

        QSqlQuery query(db);
        // Must be set before exec. The rows are read once, in order, so the driver need not keep
        // those already passed.
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral(" select * from ") + table))
            throw db::DbError(db::Dialect::of(db).engine(), query.lastError(), query.lastQuery());
        files::QueryRowSource rows(query);
        rows.useTableFields(declared);

        // An empty table gets the range 0 to 1, since a range of 0 to 0 would show as an endless
        // busy bar.
        QProgressDialog progress(QStringLiteral("Exportando..."), QString(), 0, int(std::max<qint64>(total, 1)),
                                 parent);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        progress.setCancelButton(nullptr);
        files::writeDbf(path, rows, [&](qint64 done, qint64 all) {
            if (all > 0 && progress.maximum() != all)
                progress.setMaximum(int(all));
            // Clamped to the bar's range: with a maximum of 100, a count of 103 shows as 100.
            progress.setValue(int(std::min<qint64>(done, progress.maximum())));
        });
        progress.reset();
        query.finish();
        // Lets the closed bar disappear from the screen before the outcome message opens.
        QApplication::processEvents();
    } catch (const files::FileError &) {
        ui::dialogs().error(QStringLiteral("Erro ao transferir arquivo!"), {}, parent);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent, QStringLiteral("Erro ao transferir arquivo!"));
        return;
    }
    // Success is reported only when the file is really there under the final name, extension
    // included.
    if (!QFileInfo::exists(path)) {
        ui::dialogs().error(QStringLiteral("Erro ao transferir arquivo!"), {}, parent);
        return;
    }
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, parent);
}

} // namespace murva::shell
