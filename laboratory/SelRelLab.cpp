/*
 * Fills a scratch workbook with the laboratory results of one protocol number and opens it with
 * the desktop's program for such files. A click on OK runs imprimir, which checks the protocol
 * field, has planilhaProtocolo write the cells, saves the book and opens it only when the save
 * succeeded. planilhaProtocolo takes its connection, workbook and time as arguments, so it runs
 * without the dialog, and it leaves database errors to its caller.
 */
#include "laboratory/SelRelLab.h"

#include "laboratory/Liberacao.h"

#include "platform/ui/NumberField.h"
#include "platform/db/Query.h"
#include "platform/files/Workbook.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ShellHooks.h"
#include "shell/ComboLists.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;
} // namespace

int planilhaProtocolo(QSqlDatabase db, int numproto, files::Workbook &book, const QDateTime &agora)
{
    // Written before the query runs, so a protocol with no samples still gets its date.
    book.cell(2, 7, agora);
    // The survey belongs to the join: a protocol number that two surveys
    // used would otherwise pair each sample with the other survey's bulletin.
    db::Query q(db, S("SELECT b.codlab, a.codamostra, a.resultamostra, a.dtconfamostra, a.dtdigsequencia,"
                      " a.confamostra, a.respconfamostra, a.resultrifi, a.resultelisa"
                      " FROM qe701041 b JOIN qe701042 a ON a.numinca = b.numinca AND a.numboletim = b.numboletim"
                      " AND a.numdistrito = b.numdistrito WHERE b.numproto = :p"
                      " ORDER BY b.numinca, b.numdistrito, b.numboletim, a.codamostra"));
    q.bind(S("p"), numproto).exec();
    // row is always the next free row: four samples fill rows 3 to 6 and leave it at 7, so 7 - 3
    // gives 4. With no samples it stays at 3 and the result is 0.
    int row = 3;
    while (q.next()) {
        book.row(row++, 1, celulasAmostra(q));
    }
    return row - 3;
}

TfrmSelRelLab::TfrmSelRelLab(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmSelRelLab"));
    setWindowTitle(S("Seleção de Relatório"));
    // No border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Read again at each print, so a folder set after construction takes effect.
    pastaTemporaria = QDir::tempPath();

    edtProtocolo = new QLineEdit(this);
    edtProtocolo->setObjectName(S("edtProtocolo"));
    // Nine digits reach at most 999999999, which fits an int, so toInt in imprimir cannot
    // overflow.
    ui::digitsOnly(edtProtocolo, 9);
    edtBoletim = new QLineEdit(this);
    edtBoletim->setObjectName(S("edtBoletim"));
    dbcDistrito = new QComboBox(this);
    dbcDistrito->setObjectName(S("dbcDistrito"));
    // A failed district query is reported and the dialog still gets built, since printing does not
    // need the list.
    try {
        shell::preencheLista(dbcDistrito, shell::shellDb(), S("SELECT Descricao FROM distrito ORDER BY codLMV"), {},
                             S("Descricao"), S("Descricao"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // No district is preselected; without this the first one could look like the user's choice.
    dbcDistrito->setCurrentIndex(-1);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(S("Protocolo:"), this), 0, 0);
    grid->addWidget(edtProtocolo, 0, 1);
    grid->addWidget(new QLabel(S("Boletim:"), this), 1, 0);
    grid->addWidget(edtBoletim, 1, 1);
    grid->addWidget(new QLabel(S("Distrito"), this), 2, 0);
    grid->addWidget(dbcDistrito, 2, 1);
    btnOK = new QPushButton(S("&OK"), this);
    btnOK->setObjectName(S("btnOK"));
    btnFechar = new QPushButton(S("&Fechar"), this);
    btnFechar->setObjectName(S("btnFechar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnFechar);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmSelRelLab::imprimir);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // Enter on "&OK" and "&Fechar" moves on too: the workbook is written
    // only by a click.
    ui::EnterAsTab::install(this, ui::EnterAsTab::ButtonsToo);
}

void TfrmSelRelLab::imprimir()
{
    // The bulletin and district fields are shown but not used.
    const QString protocolo = edtProtocolo->text().trimmed();
    if (protocolo.isEmpty()) {
        ui::dialogs().information(S("Falta informar o protocolo."), {}, this);
        edtProtocolo->setFocus();
        return;
    }
    // The name is fixed, so each run in the same folder targets the same file.
    const QString path = QDir(pastaTemporaria).filePath(S("rascunho.xlsx"));
    // The book writes through this sink, so the sink is declared first and destroyed last.
    auto sink = files::makeWorkbookSink(path);
    files::Workbook book(*sink);
    try {
        // The returned count is not looked at: a protocol without samples still produces a
        // workbook, holding only the date.
        planilhaProtocolo(shell::shellDb(), protocolo.toInt(), book, QDateTime::currentDateTime());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // Leaving here skips the save, so a query that failed halfway is not opened as if it were
        // complete.
        return;
    }
    QString erro;
    if (!book.save(&erro)) {
        ui::dialogs().error(erro, {}, this);
        return;
    }
    files::openWithDesktop(path);
}

} // namespace murva::laboratory
