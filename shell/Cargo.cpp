/*
 * Builds the register screen for the job titles in table Cargo, together with its search window
 * and printed report. Two helpers give the base form its dataset, SELECT statements and captions;
 * the constructor then adds four edits and binds each to a column of that dataset. The overrides
 * supply the delete question and statement, the search window and the printing. The search window
 * is given the same dataset as the form, while the report runs a query of its own.
 */
#include "shell/Cargo.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ShellHooks.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
// The constructor binds its edits to these column names and deleteQuestion reads one of them, so a
// renamed column has to change in all those places.
CachedDataset *cargoRows()
{
    return new CachedDataset(QStringLiteral("Cargo"), QStringLiteral("CodCargo"),
                             {QStringLiteral("CodCargo"), QStringLiteral("Descricao"), QStringLiteral("Atribuicao"),
                              QStringLiteral("CodigoCargo"), QStringLiteral("InseridoPor"),
                              QStringLiteral("InseridoEm"), QStringLiteral("ModificadoPor"),
                              QStringLiteral("ModificadoEm")});
}

TfrmRegistroPadrao::Settings cargoSettings()
{
    TfrmRegistroPadrao::Settings s;
    s.selectAll = QStringLiteral(" Select * from Cargo ");
    // 1=2 holds for no row, so this yields the columns of Cargo without any record.
    s.selectEmpty = QStringLiteral(" Select * from Cargo  Where 1=2");
    s.editCaption = QStringLiteral("&Alterar");
    s.closeCaption = QStringLiteral("&Sair");
    s.firstColumn = QStringLiteral("Descricao");
    return s;
}
} // namespace

TfrmUsuarioCargo::TfrmUsuarioCargo(QWidget *parent) : TfrmRegistroPadrao(cargoRows(), cargoSettings(), parent)
{
    setObjectName(QStringLiteral("frmUsuarioCargo"));
    setWindowTitle(QStringLiteral("006 - Cargo"));
    auto *form = new QFormLayout;
    edtCodCargo = new QLineEdit(tabPrincipal);
    edtCodCargo->setObjectName(QStringLiteral("edtCodCargo"));
    edtDescricao = new QLineEdit(tabPrincipal);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(60);
    edtCodigoCargo = new QLineEdit(tabPrincipal);
    edtCodigoCargo->setObjectName(QStringLiteral("edtCodigoCargo"));
    edtCodigoCargo->setMaxLength(15);
    edtAtribuicao = new QLineEdit(tabPrincipal);
    edtAtribuicao->setObjectName(QStringLiteral("edtAtribuicao"));
    edtAtribuicao->setMaxLength(200);
    // The code edit is left out: it gets neither upper case nor a length limit here.
    for (QLineEdit *e : {edtDescricao, edtCodigoCargo, edtAtribuicao})
        ui::makeUpperCase(e);
    form->addRow(QStringLiteral("Código"), edtCodCargo);
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Código do Cargo"), edtCodigoCargo);
    form->addRow(QStringLiteral("Atribuição"), edtAtribuicao);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    layout->addWidget(criarNavegador(tabPrincipal));
    layout->addStretch();
    bindField(edtCodCargo, QStringLiteral("CodCargo"));
    bindField(edtDescricao, QStringLiteral("Descricao"));
    bindField(edtCodigoCargo, QStringLiteral("CodigoCargo"));
    bindField(edtAtribuicao, QStringLiteral("Atribuicao"));
}

QString TfrmUsuarioCargo::deleteQuestion() const
{
    // With 12 in CodCargo the question begins "O registro nº 12, será excluido".
    return QStringLiteral("O registro nº ") + dataset()->value(QStringLiteral("CodCargo")).toString()
           + QStringLiteral(", será excluido definitivamente!  Deseja continuar? ");
}

QString TfrmUsuarioCargo::deleteSql() const
{
    // The code is a bound value, not text joined to the SQL; whoever runs the statement has to
    // bind it under the name :codigo.
    return QStringLiteral(" delete from Cargo Where codCargo = :codigo");
}

TfrmRegistroConsulta *TfrmUsuarioCargo::criarConsulta()
{
    return new TfrmUsuarioCargoConsulta(dataset(), this);
}

std::unique_ptr<report::Report> TfrmUsuarioCargo::relatorio() const
{
    const QSqlDatabase db = shellDb();
    // The job-title report prints the server's date and time.
    return relatorioGeral(QStringLiteral("Relatório Geral de Cargo"),
                          {{QStringLiteral("Código"), QStringLiteral("CodCargo"), 0, 15},
                           {QStringLiteral("Descrição do Cargo"), QStringLiteral("Descricao"), 16, 60},
                           {QStringLiteral("Cód. Cargo"), QStringLiteral("CodigoCargo"), 77, 25},
                           {QStringLiteral("Atribuições"), QStringLiteral("Atribuicao"), 103, 87}},
                          db::serverNow(db), [db] {
                              // The connection is captured by value, so this function stays usable
                              // after relatorio() has returned. It reads the table afresh in code
                              // order, so the report does not depend on the rows or the order held
                              // by the dataset.
                              db::Query q(db, QStringLiteral(" Select * from Cargo order by CodCargo"));
                              q.exec();
                              return report::Rows::fromQuery(q.raw());
                          });
}

void TfrmUsuarioCargo::imprimir()
{
    try {
        // Building the report already asks the server for its time, so that step stands inside the
        // try along with the preview. The temporary report lives until preview returns.
        relatorio()->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmUsuarioCargo::closeEvent(QCloseEvent *event)
{
    // The base handler runs while the dataset is still open.
    TfrmRegistroPadrao::closeEvent(event);
    dataset()->close();
}

TfrmUsuarioCargoConsulta::TfrmUsuarioCargoConsulta(CachedDataset *dataset, QWidget *parent)
    : TfrmRegistroConsulta(dataset, QStringLiteral(" select * from Cargo"),
                           {{QStringLiteral("Por Código"), QStringLiteral("codCargo"), true, false},
                            {QStringLiteral("Por Descrição"), QStringLiteral("descricao"), false, false},
                            {QStringLiteral("Por Código do Cargo"), QStringLiteral("CodigoCargo"), false, true},
                            {QStringLiteral("Por Atribuição"), QStringLiteral("Atribuicao"), false, true}},
                           parent)
{
    setObjectName(QStringLiteral("frmUsuarioCargoConsulta"));
    btnFechar->setText(QStringLiteral("&Sair"));
    comoCadastroDeCodigos();
    enterClosesFromGrid = false;
    enterRemovesAccents = true;
}

void abrirUsuarioCargo(QWidget *parent)
{
    auto *form = new TfrmUsuarioCargo(parent);
    frmUsuarioCargo = form;
    ui::execModal(*form);
    // Cleared before the delete, so the global does not go on pointing at a destroyed form.
    frmUsuarioCargo = nullptr;
    delete form;
}

} // namespace murva::shell
