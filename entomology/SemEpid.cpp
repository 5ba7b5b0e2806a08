/*
 * Builds the epidemiological-week screen and moves its rows between the form and table QE701007.
 * Leaving the year field runs edtnrideanoExit, which fills the grid through listaAno; an insert
 * goes through insereRegistro, which calls the same listing so the new week appears. The grid
 * model queSemana is the shared state: it is emptied before a listing and again when the user
 * cancels or finishes. The remaining overrides tell the base form which fields to enable and
 * clear.
 */
#include "entomology/SemEpid.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/DateField.h"
#include "platform/ui/ShowDbError.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace murva::entomology {

namespace {
shell::TfrmCadastroPadrao::Configuracao configuracaoSemEpid()
{
    shell::TfrmCadastroPadrao::Configuracao c;
    c.modos = QStringLiteral("ic");
    c.legendaOk = QStringLiteral("Atualizar");
    return c;
}

// The field starts disabled, so nothing can be typed until the base form enables the fields that
// camposDoModo returns.
QLineEdit *campo(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setEnabled(false);
    return e;
}
} // namespace

TfrmSemEpid::TfrmSemEpid(QWidget *parent, QSqlDatabase db) : TfrmCadastroPadrao(configuracaoSemEpid(), parent, db)
{
    setObjectName(QStringLiteral("frmSemEpid"));
    setWindowTitle(QStringLiteral("601   -   Semana Epidemiologica"));
    // The global follows the newest instance, and the destructor has to undo this.
    frmSemEpid = this;

    auto *grupo = new QGroupBox(QStringLiteral("Ano da Semana Epidemiológica"), this);
    edtnrideano = campo(QStringLiteral("edtnrideano"), grupo);
    edtnrideano->setMaximumWidth(80);
    edtnridesep = campo(QStringLiteral("edtnridesep"), grupo);
    edtnridesep->setMaximumWidth(80);
    edtdtinisep = campo(QStringLiteral("edtdtinisep"), grupo);
    edtdtfimsep = campo(QStringLiteral("edtdtfimsep"), grupo);
    for (QLineEdit *e : {edtdtinisep, edtdtfimsep}) {
        ui::makeDateField(e, QStringLiteral("99/99/0000;_"));
        e->setMaximumWidth(100);
    }
    edtdsidesep = campo(QStringLiteral("edtdsidesep"), grupo);
    edtdsidesep->setMaxLength(40);
    edtdsidesep->setMinimumWidth(300);
    auto *f = new QFormLayout(grupo);
    f->addRow(QStringLiteral("Ano:"), edtnrideano);
    f->addRow(QStringLiteral("Nº da semana:"), edtnridesep);
    f->addRow(QStringLiteral("Data início:"), edtdtinisep);
    f->addRow(QStringLiteral("Data Final:"), edtdtfimsep);
    f->addRow(QStringLiteral("Descrição:"), edtdsidesep);

    auto *lista = new QGroupBox(QStringLiteral("Semana Epidemiológica"), this);
    queSemana = new QStandardItemModel(0, 4, this);
    queSemana->setHorizontalHeaderLabels(
        {QStringLiteral("Nº Semana"), QStringLiteral("Data Início"), QStringLiteral("Data Final"),
         QStringLiteral("Descrição")});
    dbgSemana = new QTableView(lista);
    dbgSemana->setObjectName(QStringLiteral("dbgSemana"));
    dbgSemana->setModel(queSemana);
    dbgSemana->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSemana->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSemana->verticalHeader()->hide();
    dbgSemana->horizontalHeader()->setStretchLastSection(true);
    dbgSemana->setMinimumSize(460, 200);
    auto *fl = new QVBoxLayout(lista);
    fl->addWidget(dbgSemana);

    layCampos->addWidget(grupo);
    layCampos->addWidget(lista);

    navegacao({edtnrideano, edtnridesep, edtdsidesep});
    // Leaving the year field is what triggers the listing; there is no separate search button
    // here.
    aoSair(edtnrideano, [this] { edtnrideanoExit(); });
}

TfrmSemEpid::~TfrmSemEpid()
{
    // A later form may have taken over the global, so it is reset only while it still points to
    // this one.
    if (frmSemEpid == this)
        frmSemEpid = nullptr;
}

// The mode is ignored because both modes use the same five fields, which also lets
// camposDesabilitados pass an arbitrary one.
QList<QWidget *> TfrmSemEpid::camposDoModo(QChar) const
{
    return {edtnrideano, edtnridesep, edtdtinisep, edtdtfimsep, edtdsidesep};
}

QList<QWidget *> TfrmSemEpid::camposDesabilitados() const
{
    return camposDoModo(QLatin1Char('i'));
}

// The year is left out on purpose of this list, so the cancel and finish handlers clear it
// themselves after LimpaCampos.
void TfrmSemEpid::limpaCampos()
{
    limpa({edtnridesep, edtdtinisep, edtdtfimsep, edtdsidesep});
}

int TfrmSemEpid::semanasListadas() const
{
    return queSemana->rowCount();
}

QString TfrmSemEpid::semanaListada(int row, int column) const
{
    // item() gives null for a cell outside the model, which is returned as an empty string.
    return queSemana->item(row, column) ? queSemana->item(row, column)->text() : QString();
}

// Removing the rows keeps the column headings, which clear() on the model would drop as well.
void TfrmSemEpid::fechaLista()
{
    queSemana->removeRows(0, queSemana->rowCount());
}

bool TfrmSemEpid::listaAno(const QString &ano)
{
    // Emptied before the year is checked, so an invalid year does not leave the previous year's
    // weeks on screen.
    fechaLista();
    qint64 valor = 0;
    if (!chaveInteira(ano, &valor))
        return false;
    try {
        db::Query q(db(), QStringLiteral("select * from QE701007 where nrideano = :pnrideano order by nridesep"));
        q.bind(QStringLiteral("pnrideano"), valor).exec();
        while (q.next()) {
            // The order of these items must match the headings set in the constructor and the
            // column numbers passed to semanaListada.
            queSemana->appendRow({new QStandardItem(q.value(QStringLiteral("nridesep")).toString()),
                                  new QStandardItem(sys::formatDate(db::toDate(q.value(QStringLiteral("dtinisep"))))),
                                  new QStandardItem(sys::formatDate(db::toDate(q.value(QStringLiteral("dtfimsep"))))),
                                  new QStandardItem(db::trimmed(q.value(QStringLiteral("dsidesep"))))});
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // A database error is shown here and also gives false. A year without weeks still gives
        // true, so callers must check semanasListadas to tell it apart.
        return false;
    }
    return true;
}

void TfrmSemEpid::edtnrideanoExit()
{
    // An exempt exit skips both the required-field check and the query.
    if (saidaIsenta())
        return;
    if (edtnrideano->text().trimmed().isEmpty()) {
        edtnrideano->setFocus();
        ui::dialogs().plain(QStringLiteral("Preenchimento Obrigatório"), {}, this);
        return;
    }
    // Stopping here keeps the message below for a query that ran and found nothing.
    if (!listaAno(edtnrideano->text()))
        return;
    // Only consulting needs existing weeks. When including, an empty list is normal, since the
    // first week of the year may be about to be typed.
    if (ModoCadastro() == QLatin1Char('c') && semanasListadas() == 0) {
        edtnrideano->setFocus();
        ui::dialogs().plain(QStringLiteral("Semana Epidemiológica não Cadastrada para o Ano Informado"), {},
                                  this);
    }
}

qint64 TfrmSemEpid::insereRegistro()
{
    // Inserted once as typed: a second week of the same year and number is
    // the table key's refusal.
    const qint64 ano = converteInteiro(edtnrideano->text());
    // There is no catch here, so an exception from the insert goes to the caller before the list
    // is refreshed.
    db::execute(db(),
                QStringLiteral("insert into QE701007 (nrideano,nridesep,dtinisep,dtfimsep,dsidesep) values "
                               "(:pnrideano,:pnridesep,:pdtinisep,:pdtfimsep,:pdsidesep)"),
                {{QStringLiteral("pnrideano"), ano},
                 {QStringLiteral("pnridesep"), converteInteiro(edtnridesep->text())},
                 {QStringLiteral("pdtinisep"), converteData(edtdtinisep->text()).startOfDay()},
                 {QStringLiteral("pdtfimsep"), converteData(edtdtfimsep->text()).startOfDay()},
                 {QStringLiteral("pdsidesep"), edtdsidesep->text()}});
    // The result is not used: the year is returned even if the refresh fails.
    listaAno(edtnrideano->text());
    return ano;
}

// Cancelling drops what was typed but ends with HabilitaCampos, ready for another year, whereas
// finishing disables the fields and goes back to the choice of mode.
void TfrmSemEpid::bitCancelarClick()
{
    LimpaCampos();
    edtnrideano->clear();
    fechaLista();
    HabilitaCampos();
}

void TfrmSemEpid::bitFinalizarClick()
{
    LimpaCampos();
    edtnrideano->clear();
    fechaLista();
    DesabilitaCampos();
    HabilitaModos();
    // Focus comes after HabilitaModos because Qt does not give focus to a disabled button.
    bitIncluir->setFocus();
}

void abrirSemEpid(QWidget *parent)
{
    // The form lives on the stack, so it is destroyed, and the global reset, once execModal
    // returns.
    TfrmSemEpid form(parent);
    ui::execModal(form);
}

} // namespace murva::entomology
