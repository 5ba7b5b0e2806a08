/*
 * Runs the company screen: one form over table Empresa, a search dialog working on the same
 * dataset, and a chooser for two printed reports. The form's constructor ties sixteen fields to
 * columns of the cached dataset, and the shared base works on them through the settings,
 * statements and factory methods supplied here. Printing goes from imprimir() to the chooser,
 * whose OK() asks the form for a report and previews it. The reports do not print the fields on
 * screen; they read their rows from the database through empresaRows().
 */
#include "shell/Empresa.h"
#include "shell/AddressLists.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/DataModule.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
// The sixteen columns bound to fields come first, then the four audit columns, which show only in
// the search grid. A column bound in the constructor has to be listed here too.
const QStringList kColumns = {
    QStringLiteral("codEmpresa"),    QStringLiteral("razaoSocial"),   QStringLiteral("nomeFantasia"),
    QStringLiteral("CNPJ"),          QStringLiteral("inscricaoEstadual"), QStringLiteral("cep"),
    QStringLiteral("LogradouroTipo"), QStringLiteral("logradouro"),   QStringLiteral("numero"),
    QStringLiteral("complemento"),   QStringLiteral("bairro"),        QStringLiteral("cidade"),
    QStringLiteral("UF"),            QStringLiteral("telefone1"),     QStringLiteral("telefone2"),
    QStringLiteral("fax"),           QStringLiteral("InseridoPor"),   QStringLiteral("InseridoEm"),
    QStringLiteral("ModificadoPor"), QStringLiteral("ModificadoEm"),
};

TfrmRegistroPadrao::Settings empresaSettings()
{
    TfrmRegistroPadrao::Settings s;
    s.selectAll = QStringLiteral(" Select * from Empresa");
    // The condition 1=2 is never true, so this statement gives the table's columns without any
    // row.
    s.selectEmpty = QStringLiteral(" Select * from empresa  where 1=2 ");
    s.editCaption = QStringLiteral("&Alterar");
    s.closeCaption = QStringLiteral("&Fechar");
    s.firstColumn = QStringLiteral("razaoSocial");
    s.askBeforeNew = true;
    s.successAfterEdit = true;
    s.enterRemovesAccents = false;
    return s;
}

// Creates a named edit owned by its parent. Upper case is the default, and only the company code
// turns it off. The limit counts punctuation too: the 18 given for the CNPJ holds its 14 digits
// and 4 separators.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength, bool upper = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    if (upper)
        ui::makeUpperCase(e);
    return e;
}

// An invalid code means every company, in code order; a valid one means that company alone, so a
// caller that wants one row must not pass an empty QVariant.
report::Rows empresaRows(const QSqlDatabase &db, const QVariant &code)
{
    db::Query q(db);
    // A null value that carries a type is still valid: it takes this branch and finds nothing,
    // since no code equals NULL.
    if (code.isValid()) {
        q.prepare(QStringLiteral("select * from Empresa where codEmpresa = :c"));
        q.bind(QStringLiteral("c"), code);
    } else {
        q.prepare(QStringLiteral("select * from Empresa order by codEmpresa"));
    }
    q.exec();
    return report::Rows::fromQuery(q.raw());
}
} // namespace

// Fields are created before they are bound, and bound through one table of pairs near the end. A
// new field needs its widget, its form row, its pair there, its column in kColumns and, to be
// printed, a line in relatorioIndividual().
TfrmEmpresa::TfrmEmpresa(QWidget *parent)
    : TfrmRegistroPadrao(new CachedDataset(QStringLiteral("Empresa"), QStringLiteral("codEmpresa"), kColumns),
                         empresaSettings(), parent)
{
    setObjectName(QStringLiteral("frmEmpresa"));
    setWindowTitle(QStringLiteral("007 - Empresa."));
    setProperty("Tag", 7);
    // The search grid names each column as the screen does and shows the
    // audit stamps as dates.
    dataset()->setGridColumns({{QStringLiteral("codEmpresa"), QStringLiteral("Código")},
                               {QStringLiteral("razaoSocial"), QStringLiteral("Razão Social")},
                               {QStringLiteral("nomeFantasia"), QStringLiteral("Nome Fantasia")},
                               {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
                               {QStringLiteral("inscricaoEstadual"), QStringLiteral("Inscrição Estadual")},
                               {QStringLiteral("cep"), QStringLiteral("CEP")},
                               {QStringLiteral("LogradouroTipo"), QStringLiteral("Tipo Logr.")},
                               {QStringLiteral("logradouro"), QStringLiteral("Logradouro")},
                               {QStringLiteral("numero"), QStringLiteral("Número")},
                               {QStringLiteral("complemento"), QStringLiteral("Complemento")},
                               {QStringLiteral("bairro"), QStringLiteral("Bairro")},
                               {QStringLiteral("cidade"), QStringLiteral("Cidade")},
                               {QStringLiteral("UF"), QStringLiteral("UF")},
                               {QStringLiteral("telefone1"), QStringLiteral("Telefone1")},
                               {QStringLiteral("telefone2"), QStringLiteral("Telefone2")},
                               {QStringLiteral("fax"), QStringLiteral("Fax")},
                               {QStringLiteral("InseridoPor"), QStringLiteral("Inserido por")},
                               {QStringLiteral("InseridoEm"), QStringLiteral("Inserido em")},
                               {QStringLiteral("ModificadoPor"), QStringLiteral("Modificado por")},
                               {QStringLiteral("ModificadoEm"), QStringLiteral("Modificado em")}});
    dataset()->setDateColumns({QStringLiteral("InseridoEm"), QStringLiteral("ModificadoEm")});

    grpDadosEmpresa = new QGroupBox(QStringLiteral("Dados da Empresa"), tabPrincipal);
    grpDadosEmpresa->setObjectName(QStringLiteral("grpDadosEmpresa"));
    auto *dados = new QFormLayout(grpDadosEmpresa);
    edtCodEmpresa = edit(grpDadosEmpresa, "edtCodEmpresa", 10, false);
    edtRazaoSocial = edit(grpDadosEmpresa, "edtRazaoSocial", 70);
    edtNomeFantasia = edit(grpDadosEmpresa, "edtNomeFantasia", 60);
    edtCNPJ = edit(grpDadosEmpresa, "edtCNPJ", 18);
    edtInscricaoEstadual = edit(grpDadosEmpresa, "edtInscricaoEstadual", 15);
    dados->addRow(QStringLiteral("Código"), edtCodEmpresa);
    dados->addRow(QStringLiteral("Razão Social"), edtRazaoSocial);
    dados->addRow(QStringLiteral("Nome Fantasia"), edtNomeFantasia);
    dados->addRow(QStringLiteral("CNPJ"), edtCNPJ);
    dados->addRow(QStringLiteral("Inscrição Estadual"), edtInscricaoEstadual);

    grpEndereco = new QGroupBox(QStringLiteral("Endereço"), tabPrincipal);
    grpEndereco->setObjectName(QStringLiteral("grpEndereco"));
    auto *end = new QFormLayout(grpEndereco);
    edtCep = edit(grpEndereco, "edtCep", 9);
    // Stays empty until loadStreetTypes() fills it at the first show, so constructing the form
    // does not query the street types.
    cbxLogradouroTipo = new QComboBox(grpEndereco);
    cbxLogradouroTipo->setObjectName(QStringLiteral("cbxLogradouroTipo"));
    edtLogradouro = edit(grpEndereco, "edtLogradouro", 60);
    edtNumero = edit(grpEndereco, "edtNumero", 9);
    // The limit of 9 is given here and to edit() above; change both together.
    ui::digitsOnly(edtNumero, 9);
    edtComplemento = edit(grpEndereco, "edtComplemento", 30);
    edtBairro = edit(grpEndereco, "edtBairro", 50);
    edtCidade = edit(grpEndereco, "edtCidade", 60);
    cbxUF = new QComboBox(grpEndereco);
    cbxUF->setObjectName(QStringLiteral("cbxUF"));
    // Each state is stored both as the item's text and as its data, so either one yields the same
    // value.
    for (const QString &uf : estadosUF())
        cbxUF->addItem(uf, uf);
    // Qt selects the first item added to an empty combo box. Without this reset the screen would
    // start with the first state chosen, though nobody picked it.
    cbxUF->setCurrentIndex(-1);
    edtTelefone1 = edit(grpEndereco, "edtTelefone1", 13);
    edtTelefone2 = edit(grpEndereco, "edtTelefone2", 13);
    edtFax = edit(grpEndereco, "edtFax", 13);
    end->addRow(QStringLiteral("CEP"), edtCep);
    end->addRow(QStringLiteral("Tipo Logr."), cbxLogradouroTipo);
    end->addRow(QStringLiteral("Logradouro"), edtLogradouro);
    end->addRow(QStringLiteral("Número"), edtNumero);
    end->addRow(QStringLiteral("Complemento"), edtComplemento);
    end->addRow(QStringLiteral("Bairro"), edtBairro);
    end->addRow(QStringLiteral("Cidade"), edtCidade);
    end->addRow(QStringLiteral("UF"), cbxUF);
    end->addRow(QStringLiteral("Telefone1"), edtTelefone1);
    end->addRow(QStringLiteral("Telefone2"), edtTelefone2);
    end->addRow(QStringLiteral("Fax"), edtFax);

    auto *layout = new QHBoxLayout(tabPrincipal);
    layout->addWidget(grpDadosEmpresa);
    layout->addWidget(grpEndereco);

    // Held as plain QWidget pointers so that edits and combo boxes share one list and one loop.
    const QList<QPair<QWidget *, const char *>> bound = {
        {edtCodEmpresa, "codEmpresa"},       {edtRazaoSocial, "razaoSocial"},
        {edtNomeFantasia, "nomeFantasia"},   {edtCNPJ, "CNPJ"},
        {edtInscricaoEstadual, "inscricaoEstadual"}, {edtCep, "cep"},
        {cbxLogradouroTipo, "LogradouroTipo"}, {edtLogradouro, "logradouro"},
        {edtNumero, "numero"},               {edtComplemento, "complemento"},
        {edtBairro, "bairro"},               {edtCidade, "cidade"},
        {cbxUF, "UF"},                       {edtTelefone1, "telefone1"},
        {edtTelefone2, "telefone2"},         {edtFax, "fax"},
    };
    for (const auto &[w, column] : bound)
        bindField(w, QString::fromLatin1(column));

    // Without the ampersand, as the pop-up menu has always read.
    actInformacoes->setText(QStringLiteral("Informações do Registro"));
    criarMenuPopup({actInformacoes, actConsultar, actAjuda, actNovo, actGravar, actDeletar, actCancelar});
    resize(760, 460);
}

// The street types are loaded before the base's own first-show step, so a record shown by that
// step can find its type in the list. Focus is set last, after anything the base may have focused,
// and goes to the company name, passing over the code above it.
void TfrmEmpresa::onFirstShow()
{
    loadStreetTypes();
    TfrmRegistroPadrao::onFirstShow();
    // The screen opens on its first field, not on its page tab: the page is
    // the only one, and Enter goes on from the field.
    edtRazaoSocial->setFocus(Qt::OtherFocusReason);
}

void TfrmEmpresa::loadStreetTypes()
{
    // Uses the data module's central connection, while the reports go through shellDb(). Without a
    // data module mainDb() returns an invalid connection.
    preencherTiposLogradouro(cbxLogradouroTipo, mainDb());
}

// The name comes from the dataset's current record, not from the edit. A record without a trade
// name leaves that place in the question blank.
QString TfrmEmpresa::deleteQuestion() const
{
    return QStringLiteral("Você esta preste a deletar definitivamente o registro da empresa: ")
           + dataset()->value(QStringLiteral("nomeFantasia")).toString() + QStringLiteral(", Deseja continuar? ");
}

QString TfrmEmpresa::deleteSql() const
{
    // The caller has to bind :codigo. The column's spelling differs in case from kColumns, which
    // SQL ignores in unquoted names.
    return QStringLiteral("  delete from Empresa   Where CodEmpresa = :codigo");
}

TfrmRegistroConsulta *TfrmEmpresa::criarConsulta()
{
    // The dialog is given the form's own dataset, not a copy. The form is also its Qt parent and
    // destroys it at the latest with itself.
    return new TfrmEmpresaConsulta(dataset(), this);
}

std::unique_ptr<report::Report> TfrmEmpresa::relatorioGeral() const
{
    const QSqlDatabase db = shellDb();
    // The shell:: prefix is needed: inside the class the plain name finds this method and hides
    // the free function. The last two numbers place the columns with a gap of one: 16 + 70 = 86,
    // so the next starts at 87, and the last ends at 148 + 42 = 190.
    return shell::relatorioGeral(QStringLiteral("Relatório Geral de Empresa"),
                                 {{QStringLiteral("Código"), QStringLiteral("codEmpresa"), 0, 15},
                                  {QStringLiteral("Razão Social"), QStringLiteral("razaoSocial"), 16, 70},
                                  {QStringLiteral("Nome Fantasia"), QStringLiteral("nomeFantasia"), 87, 60},
                                  {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 148, 42}},
                                 QDateTime::currentDateTime(), [db] { return empresaRows(db, {}); });
}

// Takes the code of the current record now and reads the row later, so moving to another record
// afterwards does not change this report. It prints what the table holds, not what is typed but
// unsaved.
std::unique_ptr<report::Report> TfrmEmpresa::relatorioIndividual() const
{
    using namespace report;
    const QSqlDatabase db = shellDb();
    const QVariant code = dataset()->value(QStringLiteral("codEmpresa"));
    auto rep = std::make_unique<Report>(QStringLiteral("Relatório da Empresa"));
    rep->setTitle(QStringLiteral("Relatório da Empresa"));
    rep->setNow(QDateTime::currentDateTime());
    Band &title = rep->band(BandKind::Title, 26);
    title.label({0, 0, 120, 6}, QStringLiteral("MURva - Sistema Murvino")).bold().size(12);
    title.label({0, 7, 120, 5}, QStringLiteral("CALDRINA"));
    title.label({0, 14, 140, 6}, QStringLiteral("Relatório da Empresa")).bold().size(11);
    title.system(SystemKind::DateTime, {140, 0, 50, 5}).right();
    // Sixteen lines of 6 each make the band 96 high. A seventeenth line needs the factor raised
    // with it.
    Band &detail = rep->band(BandKind::Detail, 6 * 16);
    const QList<QPair<const char *, const char *>> lines = {
        {"Código:", "codEmpresa"},      {"Razão Social:", "razaoSocial"}, {"Nome Fantasia:", "nomeFantasia"},
        {"CNPJ:", "CNPJ"},              {"Inscrição Estadual:", "inscricaoEstadual"}, {"CEP:", "cep"},
        {"Tipo Logr.:", "LogradouroTipo"}, {"Logradouro:", "logradouro"}, {"Número:", "numero"},
        {"Complemento:", "complemento"}, {"Bairro:", "bairro"},         {"Cidade:", "cidade"},
        {"UF:", "UF"},                  {"Telefone1:", "telefone1"},    {"Telefone2:", "telefone2"},
        {"Fax:", "fax"},
    };
    double y = 0;
    // Captions hold accented letters and are decoded as UTF-8; the column names are plain ASCII.
    // The value starts at 42, two past the caption's end. The last line starts at y = 90 and ends
    // at 95, inside the band.
    for (const auto &[caption, column] : lines) {
        detail.label({0, y, 40, 5}, QString::fromUtf8(caption)).bold();
        detail.field({42, y, 148, 5}, QString::fromLatin1(column));
        y += 6;
    }
    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:"));
    // Without a current code, -1 is asked for, which gives an empty report as long as no company
    // has that code. Passing the invalid code through would make empresaRows() return every
    // company.
    rep->setData([db, code] { return empresaRows(db, code.isValid() ? code : QVariant(-1)); });
    return rep;
}

void TfrmEmpresa::imprimir()
{
    // The chooser lives on the stack and is destroyed on return, before its parent, so Qt does not
    // delete it a second time.
    TfrmEmpresaSelRelatorio chooser(this);
    ui::execModal(chooser);
}

// The base builds the dialog from the statement and the four column descriptions; only the object
// name and the close button's caption are set afterwards, once the button exists.
TfrmEmpresaConsulta::TfrmEmpresaConsulta(CachedDataset *dataset, QWidget *parent)
    : TfrmRegistroConsulta(dataset, QStringLiteral(" select * from Empresa"),
                           {{QStringLiteral("Código"), QStringLiteral("codEmpresa"), true, false},
                            {QStringLiteral("Razão Social"), QStringLiteral("RazaoSocial"), false, false},
                            {QStringLiteral("Nome Fantasia"), QStringLiteral("NomeFantasia"), false, true},
                            {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), false, true}},
                           parent)
{
    setObjectName(QStringLiteral("frmEmpresaConsulta"));
    btnFechar->setText(QStringLiteral("&Close"));
}

// The form is both Qt parent and source of the reports, so the plain pointer kept here stays valid
// for the dialog's whole life.
TfrmEmpresaSelRelatorio::TfrmEmpresaSelRelatorio(TfrmEmpresa *empresa) : QDialog(empresa), m_empresa(empresa)
{
    setObjectName(QStringLiteral("frmEmpresaSelRelatorio"));
    setWindowTitle(QStringLiteral("Seleção de Relatório"));
    auto *layout = new QVBoxLayout(this);
    // The order of the options is what OK() relies on: index 0 is the general report, index 1 the
    // current record. Reordering them means changing OK() too.
    rdgOpcoes = new RadioGroup(QStringLiteral("Opções"),
                               {QStringLiteral("Relatório Geral"), QStringLiteral("Relatório do Registro Atual")}, 1,
                               this);
    rdgOpcoes->setObjectName(QStringLiteral("rdgOpcoes"));
    layout->addWidget(rdgOpcoes);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmEmpresaSelRelatorio::OK);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// A negative index means that nothing is selected; the user is told and the dialog stays open. It
// also stays open after a preview, so the other report can be chosen next, and Cancel ends it.
void TfrmEmpresaSelRelatorio::OK()
{
    const int choice = rdgOpcoes->itemIndex();
    if (choice < 0) {
        ui::dialogs().error(QStringLiteral("Selecione alguma opção!"), {}, this);
        return;
    }
    try {
        auto rep = choice == 0 ? m_empresa->relatorioGeral() : m_empresa->relatorioIndividual();
        // The preview stands inside the try block because the rows are read by the function given
        // to the report, not while the report is built. The report lives until the preview
        // returns.
        rep->preview(this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void abrirEmpresa(QWidget *parent)
{
    // The form is deleted by hand because the parent may be null, and with a parent it would
    // otherwise remain until that parent goes. frmEmpresa is set only while the modal run lasts
    // and cleared before the delete.
    auto *form = new TfrmEmpresa(parent);
    frmEmpresa = form;
    ui::execModal(*form);
    frmEmpresa = nullptr;
    delete form;
}

} // namespace murva::shell
