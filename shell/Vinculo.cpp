/*
 * Sets up a coded register for the table vinculo out of the shared TfrmRegistroPadrao frame: the
 * constructor hands it a dataset and the SQL, then adds three bound edits, a navigator and a popup
 * menu. The overrides give the frame its delete question, delete statement, search window and
 * report. The search window is handed the register's own dataset, whereas the report runs its own
 * query.
 */
#include "shell/Vinculo.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ShellHooks.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
CachedDataset *vinculoRows()
{
    return new CachedDataset(QStringLiteral("vinculo"), QStringLiteral("CodVinculo"),
                             {QStringLiteral("CodVinculo"), QStringLiteral("descricao"), QStringLiteral("observacao"),
                              QStringLiteral("InseridoPor"), QStringLiteral("InseridoEm"),
                              QStringLiteral("ModificadoPor"), QStringLiteral("ModificadoEm")});
}

TfrmRegistroPadrao::Settings vinculoSettings()
{
    TfrmRegistroPadrao::Settings s;
    s.selectAll = QStringLiteral(" Select * from Vinculo");
    // 1=2 is true for no row, so this query returns the columns of the table without any rows.
    s.selectEmpty = QStringLiteral(" Select * from Vinculo Where 1=2");
    s.editCaption = QStringLiteral("&Altear");
    s.closeCaption = QStringLiteral("&Sair");
    s.firstColumn = QStringLiteral("descricao");
    return s;
}
} // namespace

TfrmUsuarioVinculo::TfrmUsuarioVinculo(QWidget *parent) : TfrmRegistroPadrao(vinculoRows(), vinculoSettings(), parent)
{
    setObjectName(QStringLiteral("frmUsuarioVinculo"));
    setWindowTitle(QStringLiteral("Vínculo do Usuário"));
    auto *form = new QFormLayout;
    edtCodVinculo = new QLineEdit(tabPrincipal);
    edtCodVinculo->setObjectName(QStringLiteral("edtCodVinculo"));
    edtDescricao = new QLineEdit(tabPrincipal);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(60);
    edtObservacao = new QLineEdit(tabPrincipal);
    edtObservacao->setObjectName(QStringLiteral("edtObservacao"));
    edtObservacao->setMaxLength(100);
    for (QLineEdit *e : {edtDescricao, edtObservacao})
        ui::makeUpperCase(e);
    form->addRow(QStringLiteral("Código"), edtCodVinculo);
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Observação"), edtObservacao);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    layout->addWidget(criarNavegador(tabPrincipal));
    layout->addStretch();
    bindField(edtCodVinculo, QStringLiteral("CodVinculo"));
    bindField(edtDescricao, QStringLiteral("descricao"));
    bindField(edtObservacao, QStringLiteral("observacao"));
    criarMenuPopup({actInformacoes, actConsultar, actAjuda, actNovo, actDeletar, actAlterar, actGravar, actCancelar});
}

// Reads the code from the dataset each time it is asked, so the number belongs to the record
// current at that moment: code 7 gives "O registro nº 7, será excluido definitivamente!".
QString TfrmUsuarioVinculo::deleteQuestion() const
{
    return QStringLiteral("O registro nº ") + dataset()->value(QStringLiteral("CodVinculo")).toString()
           + QStringLiteral(", será excluido definitivamente!  Deseja continuar? ");
}

QString TfrmUsuarioVinculo::deleteSql() const
{
    return QStringLiteral(" delete from vinculo Where codVinculo = :codigo");
}

TfrmRegistroConsulta *TfrmUsuarioVinculo::criarConsulta()
{
    return new TfrmUsuarioVinculoConsulta(dataset(), this);
}

// Builds the report without showing it. Each column gives its heading, its field and two numbers
// that lay the columns side by side with a gap of 2: 0 + 20 ends before 22, 22 + 80 before 104,
// and the last ends at 190.
std::unique_ptr<report::Report> TfrmUsuarioVinculo::relatorio() const
{
    const QSqlDatabase db = shellDb();
    return relatorioGeral(QStringLiteral("Relatório Geral de Vínculo"),
                          {{QStringLiteral("Código"), QStringLiteral("CodVinculo"), 0, 20},
                           {QStringLiteral("Descricao"), QStringLiteral("descricao"), 22, 80},
                           {QStringLiteral("Observacao"), QStringLiteral("observacao"), 104, 86}},
                          QDateTime::currentDateTime(), [db] {
                              // The function opens its own query, so the report lists the whole
                              // table by code, whatever rows the search has left in the dataset.
                              // It holds db by value, so it does not depend on relatorio's local
                              // variable.
                              db::Query q(db, QStringLiteral(" Select * from Vinculo order by CodVinculo"));
                              q.exec();
                              return report::Rows::fromQuery(q.raw());
                          });
}

void TfrmUsuarioVinculo::imprimir()
{
    // Building and previewing are both inside the try, so a DbError from either becomes a message;
    // other exceptions pass on to the caller.
    try {
        relatorio()->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

TfrmUsuarioVinculoConsulta::TfrmUsuarioVinculoConsulta(CachedDataset *dataset, QWidget *parent)
    : TfrmRegistroConsulta(dataset, QStringLiteral(" select * from vinculo"),
                           {{QStringLiteral("Por Código"), QStringLiteral("codvinculo"), true, false},
                            {QStringLiteral("Por Descrição"), QStringLiteral("descricao"), false, false}},
                           parent)
{
    setObjectName(QStringLiteral("frmUsuarioVinculoConsulta"));
    btnFechar->setText(QStringLiteral("&Fechar"));
    comoCadastroDeCodigos();
}

void abrirUsuarioVinculo(QWidget *parent)
{
    // The form is deleted here by hand after the modal loop, and the global is cleared first so
    // that it does not outlive the form.
    auto *form = new TfrmUsuarioVinculo(parent);
    frmUsuarioVinculo = form;
    ui::execModal(*form);
    frmUsuarioVinculo = nullptr;
    delete form;
}

} // namespace murva::shell
