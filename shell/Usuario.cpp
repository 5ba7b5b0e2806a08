/*
 * Keeps the register of users: it lists them, shows one at a time on two pages, and inserts or
 * changes them. UsuarioRows holds the rows read and the index of the current one, and its
 * currentChanged signal makes the form repaint and set its buttons. The state m_estado separates
 * browsing from inserting and editing; it decides which actions are enabled and whether a row
 * change may overwrite the fields. A save collects the fields into one structure, has the usuario
 * rules check it and turn it into columns, writes through CadastroUsuario and reads the row back
 * into the model. Code that changes m_estado must then call habilitarEdicao and atualizarAcoes,
 * since the state sends no signal of its own.
 */
#include "shell/Usuario.h"
#include "shell/AddressLists.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ComboLists.h"
#include "shell/RegrasUsuario.h"
#include "shell/Context.h"
#include "shell/DataModule.h"
#include "shell/Password.h"
#include "shell/RelUsuario.h"
#include "shell/ReportChooser.h"
#include "shell/ShellWidgets.h"
#include "shell/Staff.h"
#include "platform/ui/DateField.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace murva::shell {

namespace {

// The columns of the search window's grid, with their titles.
struct Coluna {
    const char *campo;
    const char *titulo;
};
// The position in this array is the model's column number, and campo is the name the value is
// looked up by in a row. The titles "Vínculo" and "Distrito" each occur twice for different
// fields, so a column has to be found by campo and not by title. Titles carry accents and are read
// as UTF-8.
const Coluna kColunas[] = {
    {"cdauxsan", "Código"},          {"Nome", "Nome"},
    {"nmauxsan", "Logun"},           {"tpvinsan", "Vínculo"},
    {"nridedis", "Distrito"},        {"cdatisan", "Nível permissão"},
    {"Apelido", "Apelido"},          {"CPF", "CPF"},
    {"CI", "Carteira de Identidade"}, {"OrgaoEspeditor", "Órgão Expedidor"},
    {"CEP", "CEP"},                  {"Logradouro", "Logradouro"},
    {"Numero", "Numero"},            {"Complemento", "Complemento"},
    {"Bairro", "Bairro"},            {"Cidade", "Cidade"},
    {"UF", "UF"},                    {"Telefone1", "Telefone1"},
    {"Telefone2", "Telefone2"},      {"GrupoUsuario", "Grupo Usuário"},
    {"Bloqueado", "Bloqueado"},      {"Empresa", "Empresa"},
    {"Sexo", "Sexo"},                {"DataNascimento", "Data Nasc."},
    {"ReferenciaEndereco", "Ref. Endereco"}, {"Vinculo", "Vínculo"},
    {"Distrito", "Distrito"},        {"LogradouroTipo", "LogradouroTipo"},
    {"Cargo", "Cargo"},
};

using usuario::texto;

const char *const kMascaraData = "99/99/9999";
const char *const kMascaraTelefone = "(99)9999-9999";
const char *const kMascaraCep = "99999-999";

// No selection gives a null value, not the key of some item. Lists filled from a table with a key
// use this one; lists whose text is itself the value, such as sex and state, use itemOuVazio.
QVariant chaveOuNula(const QComboBox *c)
{
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}

QString itemOuVazio(const QComboBox *c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

// The widget is created without a parent, so it must be put in a layout, which gives it an owner.
// A maxLength of 0 sets no limit, and upper case is the default, so numbers and codes have to
// switch it off.
QLineEdit *edit(const char *name, int maxLength, bool upper = true)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (upper)
        ui::makeUpperCase(e);
    return e;
}

// An edit with an input mask whose blank is a space, as the old masked edits.
QLineEdit *mascarado(const char *name, const char *mask)
{
    // The mask bounds the length, so none is set. QLineEdit leaves the separators in text() even
    // when nothing was typed: an empty telephone reads "()-" and an empty CEP "-". Code that takes
    // these texts cannot test for emptiness alone.
    auto *e = edit(name, 0, false);
    e->setInputMask(QString::fromLatin1(mask) + QStringLiteral("; "));
    return e;
}

QComboBox *combo(const char *name)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------
// UsuarioRows

UsuarioRows::UsuarioRows(QObject *parent) : QAbstractTableModel(parent) {}

// The model is a flat table: a valid parent is a cell, and cells have no children, so both counts
// are 0 for it.
int UsuarioRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UsuarioRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColunas));
}

// Translates a column number to the field name used as key in the row maps. A number outside the
// table gives an empty name instead of reading past the array.
QString UsuarioRows::columnAt(int section)
{
    return section >= 0 && section < int(std::size(kColunas)) ? QString::fromLatin1(kColunas[section].campo) : QString();
}

QVariant UsuarioRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return texto(value(index.row(), columnAt(index.column())));
}

QVariant UsuarioRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(std::size(kColunas)))
        return QString::fromUtf8(kColunas[section].titulo);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The query runs before the reset begins, so a DbError from exec leaves the rows and the current
// index as they were. The signal goes out after the reset, when listeners can already read the new
// rows: three rows make row 0 current, an empty result makes it -1.
void UsuarioRows::open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    db::Query q(db, sql);
    q.bind(binds).exec();
    beginResetModel();
    m_rows = q.rows();
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    emit currentChanged(m_current);
}

void UsuarioRows::clear()
{
    beginResetModel();
    m_rows.clear();
    m_current = -1;
    endResetModel();
    emit currentChanged(m_current);
}

void UsuarioRows::appendEmpty()
{
    // The new row takes the index equal to the old size: with no rows it is inserted as 0 to 0,
    // with four rows as 4 to 4. It then becomes the current row, so the caller need not select it.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(QVariantMap());
    endInsertRows();
    m_current = int(m_rows.size()) - 1;
    emit currentChanged(m_current);
}

void UsuarioRows::replace(int row, const QVariantMap &values)
{
    // An index outside the rows, such as -1 when nothing is current, is ignored. Views are told
    // through dataChanged, but currentChanged is not emitted, so a form showing this row has to
    // repaint itself.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = values;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void UsuarioRows::setCurrent(int row)
{
    // The empty case comes first because clamp needs a lower bound no greater than the upper one,
    // and with no rows the upper one would be -1. Otherwise any index is pulled into range: with
    // five rows, -1 gives 0 and 5 gives 4.
    if (m_rows.isEmpty())
        row = -1;
    else
        row = std::clamp(row, 0, int(m_rows.size()) - 1);
    m_current = row;
    emit currentChanged(m_current);
}

// ---------------------------------------------------------------------------
// TfrmUsuario

TfrmUsuario::TfrmUsuario(QWidget *parent, QSqlDatabase db) : QDialog(parent), m_db(db.isValid() ? db : mainDb())
{
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(QStringLiteral("602 - Cadastro de Usúario"));
    qryUsuario = new UsuarioRows(this);
    qryUsuario->setObjectName(QStringLiteral("qryUsuario"));
    // Has to come before the connection and the calls below, which use the fields, the actions and
    // the m_campos list it creates.
    montarTela();
    // While a record is being inserted or edited, a change of row leaves the fields alone, so
    // typed text is not overwritten. The buttons are refreshed in each state, because they also
    // depend on the row position.
    connect(qryUsuario, &UsuarioRows::currentChanged, this, [this] {
        if (m_estado == Estado::Consulta) {
            mostrarRegistro();
            atualizarCorFonte();
        }
        atualizarAcoes();
    });
    mostrarRegistro();
    habilitarEdicao(false);
    atualizarAcoes();
}

TfrmUsuario::~TfrmUsuario()
{
    // The global pointer is cleared only if it still names this form, so destroying one form does
    // not wipe the pointer to another.
    if (frmUsuario == this)
        frmUsuario = nullptr;
}

// Builds the whole window in code: toolbar, two pages, status bar and blink timer. The field list
// m_campos is filled after the widgets exist, and the signals are connected last.
void TfrmUsuario::montarTela()
{
    auto *layout = new QVBoxLayout(this);
    tlbUsuario = new QToolBar(this);
    tlbUsuario->setObjectName(QStringLiteral("tlbUsuario"));
    tlbUsuario->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(tlbUsuario);
    auto acao = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        addAction(a);
        return a;
    };
    actNovo = acao("actNovo", QStringLiteral("Novo"));
    actAlterar = acao("actAlterar", QStringLiteral("Alterar"));
    actGravar = acao("actGravar", QStringLiteral("Gravar"));
    actCancelar = acao("actCancelar", QStringLiteral("Cancelar"));
    actAtualizar = acao("actAtualizar", QStringLiteral("Atualizar"));
    actConsultar = acao("actConsultar", QStringLiteral("Consultar"));
    actImprimir = acao("actImprimir", QStringLiteral("Imprimir"));
    actRelGeral = acao("actRelGeral", QStringLiteral("Usuário e Agente Cadastrado..."));
    actRelIndividual = acao("actRelIndividual", QStringLiteral("Relatório Individual..."));
    actAjuda = acao("actAjuda", QStringLiteral("Ajuda"));
    actFechar = acao("actFechar", QStringLiteral("Fechar"));
    actPrimeiro = acao("actPrimeiro", QStringLiteral("Primeiro"));
    actAnterior = acao("actAnterior", QStringLiteral("Anterior"));
    actProximo = acao("actProximo", QStringLiteral("Próximo"));
    actUltimo = acao("actUltimo", QStringLiteral("Último"));
    for (QAction *a : {actNovo, actAlterar, actGravar, actCancelar, actAtualizar})
        tlbUsuario->addAction(a);
    tlbUsuario->addSeparator();
    tlbUsuario->addAction(actConsultar);
    auto *menuImprimir = new QMenu(this);
    menuImprimir->addAction(actRelGeral);
    menuImprimir->addAction(actRelIndividual);
    actImprimir->setMenu(menuImprimir);
    tlbUsuario->addAction(actImprimir);
    // The button can be found only after the action is on the toolbar. With this popup mode, a
    // click on the button itself runs actImprimirExecute, and its arrow opens the menu with the
    // two reports.
    if (auto *b = qobject_cast<QToolButton *>(tlbUsuario->widgetForAction(actImprimir)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    tlbUsuario->addAction(actAjuda);
    tlbUsuario->addSeparator();
    tlbUsuario->addAction(actFechar);

    pgcUsuario = new QTabWidget(this);
    pgcUsuario->setObjectName(QStringLiteral("pgcUsuario"));
    layout->addWidget(pgcUsuario);

    // Called once for each page. Both sets of buttons share the same four actions, so enabling or
    // disabling an action in atualizarAcoes acts on both pages at once.
    auto navegacao = [this]() {
        auto *row = new QHBoxLayout;
        for (QAction *a : {actPrimeiro, actAnterior, actProximo, actUltimo}) {
            auto *b = new QToolButton;
            b->setDefaultAction(a);
            row->addWidget(b);
        }
        row->addStretch();
        return row;
    };

    // Page "Principal"
    tbsPrincipal = new QWidget;
    tbsPrincipal->setObjectName(QStringLiteral("tbsPrincipal"));
    auto *pv = new QVBoxLayout(tbsPrincipal);
    lblBloqueadoPrincipal = new QLabel(QStringLiteral("Usuário Bloqueado"));
    lblBloqueadoPrincipal->setObjectName(QStringLiteral("lblBloqueadoPrincipal"));
    lblBloqueadoPrincipal->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblBloqueadoPrincipal->setVisible(false);
    lblBloqueadoPrincipal->installEventFilter(this);
    pv->addWidget(lblBloqueadoPrincipal);

    auto *grpPessoais = new QGroupBox(QStringLiteral("Dados Pessoais"));
    auto *fp = new QFormLayout(grpPessoais);
    edtCdauxsan = edit("edtCdauxsan", 10, false);
    // The code is not typed: an insertion gets it from CadastroUsuario. The field is left out of
    // m_campos, so habilitarEdicao does not open it for writing.
    edtCdauxsan->setReadOnly(true);
    edtNome = edit("edtNome", 60);
    edtApelido = edit("edtApelido", 40);
    cbxSexo = combo("cbxSexo");
    cbxSexo->addItems({QStringLiteral("M"), QStringLiteral("F")});
    mkeDataNascimento = mascarado("mkeDataNascimento", kMascaraData);
    ui::makeDateField(mkeDataNascimento, QString::fromLatin1(kMascaraData) + QStringLiteral("; "));
    edtCPF = edit("edtCPF", 15);
    edtCI = edit("edtCI", 14);
    edtOrgaoEspeditor = edit("edtOrgaoEspeditor", 10);
    mkeTelefone1 = mascarado("mkeTelefone1", kMascaraTelefone);
    mkeTelefone2 = mascarado("mkeTelefone2", kMascaraTelefone);
    edtPIS = edit("edtPIS", 15, false);
    edtCtps = edit("edtCtps", 15, false);
    edtBM = edit("edtBM", 10);
    fp->addRow(QStringLiteral("Código"), edtCdauxsan);
    fp->addRow(QStringLiteral("Nome Completo"), edtNome);
    fp->addRow(QStringLiteral("Apelido"), edtApelido);
    fp->addRow(QStringLiteral("Sexo"), cbxSexo);
    fp->addRow(QStringLiteral("Data de Nasc."), mkeDataNascimento);
    fp->addRow(QStringLiteral("CPF"), edtCPF);
    fp->addRow(QStringLiteral("Identidade"), edtCI);
    fp->addRow(QStringLiteral("Orgao Exp."), edtOrgaoEspeditor);
    fp->addRow(QStringLiteral("Telefone1"), mkeTelefone1);
    fp->addRow(QStringLiteral("Telefone2"), mkeTelefone2);
    fp->addRow(QStringLiteral("PIS"), edtPIS);
    fp->addRow(QStringLiteral("CTPS"), edtCtps);
    fp->addRow(QStringLiteral("BM"), edtBM);

    auto *grpEndereco = new QGroupBox(QStringLiteral("Endereço"));
    auto *fe = new QFormLayout(grpEndereco);
    mkeCEP = mascarado("mkeCEP", kMascaraCep);
    edtLogradouro = edit("edtLogradouro", 60);
    edtNumero = edit("edtNumero", 9, false);
    ui::digitsOnly(edtNumero, 9);
    edtComplemento = edit("edtComplemento", 30);
    edtBairro = edit("edtBairro", 50);
    edtCidade = edit("edtCidade", 60);
    cbxUF = combo("cbxUF");
    cbxUF->addItems(estadosUF());
    dblLogradouroTipo = combo("dblLogradouroTipo");
    edtReferenciaEndereco = edit("edtReferenciaEndereco", 60);
    edtReferenciaEndereco->installEventFilter(this);
    fe->addRow(QStringLiteral("CEP"), mkeCEP);
    fe->addRow(QStringLiteral("Tipo Logr."), dblLogradouroTipo);
    fe->addRow(QStringLiteral("Logradouro"), edtLogradouro);
    fe->addRow(QStringLiteral("Número"), edtNumero);
    fe->addRow(QStringLiteral("Complemento"), edtComplemento);
    fe->addRow(QStringLiteral("Bairro"), edtBairro);
    fe->addRow(QStringLiteral("Cidade"), edtCidade);
    fe->addRow(QStringLiteral("UF"), cbxUF);
    fe->addRow(QStringLiteral("Referência do Endereço"), edtReferenciaEndereco);
    auto *pages1 = new QHBoxLayout;
    pages1->addWidget(grpPessoais);
    pages1->addWidget(grpEndereco);
    pv->addLayout(pages1);
    pv->addLayout(navegacao());
    pgcUsuario->addTab(tbsPrincipal, QStringLiteral("Principal"));

    // Page "Dados Complementares"
    tbsComplementar = new QWidget;
    tbsComplementar->setObjectName(QStringLiteral("tbsComplementar"));
    auto *cv = new QVBoxLayout(tbsComplementar);
    lblBloqueadoComplementar = new QLabel(QStringLiteral("Usuário Bloqueado"));
    lblBloqueadoComplementar->setObjectName(QStringLiteral("lblBloqueadoComplementar"));
    lblBloqueadoComplementar->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblBloqueadoComplementar->setVisible(false);
    cv->addWidget(lblBloqueadoComplementar);
    auto *fc = new QFormLayout;
    dblDistrito = combo("dblDistrito");
    // The district follows the login through ajustarDistrito. It is also left out of m_campos, so
    // it stays disabled during an edit.
    dblDistrito->setEnabled(false);
    dblEmpresa = combo("dblEmpresa");
    dblCargo = combo("dblCargo");
    dblUsuarioGrupo = combo("dblUsuarioGrupo");
    dblLotacao = combo("dblLotacao");
    mkeDtEntrada = mascarado("mkeDtEntrada", kMascaraData);
    ui::makeDateField(mkeDtEntrada, QString::fromLatin1(kMascaraData) + QStringLiteral("; "));
    cbxEscolaridade = combo("cbxEscolaridade");
    cbxEscolaridade->addItems({QStringLiteral("1º Grau (Ensino Fundamental Incompleto)"),
                               QStringLiteral("1º Grau (Ensino Fundamental Completo)"),
                               QStringLiteral("2º Grau (Ensino Médio Incompleto)"),
                               QStringLiteral("2º Grau (Ensino Médio Completo)"), QStringLiteral("Superior Biólogo"),
                               QStringLiteral("Superior Bioquímica"), QStringLiteral("Superior Médica Veterinária"),
                               QStringLiteral("Superior Veterinária"),
                               QStringLiteral("Técnico Superior de Saúde - Médico Veterinário"),
                               QStringLiteral("Técnico Superior de Saúde - Biólogo")});
    dblConselho = combo("dblConselho");
    edtCodigoConselho = edit("edtCodigoConselho", 50, false);
    fc->addRow(QStringLiteral("Distrito Sanitário"), dblDistrito);
    fc->addRow(QStringLiteral("Empresa"), dblEmpresa);
    fc->addRow(QStringLiteral("Cargo"), dblCargo);
    fc->addRow(QStringLiteral("Perfil do usuário:"), dblUsuarioGrupo);
    fc->addRow(QStringLiteral("Lotação"), dblLotacao);
    fc->addRow(QStringLiteral("Data da entrada:"), mkeDtEntrada);
    fc->addRow(QStringLiteral("Escolaridade"), cbxEscolaridade);
    fc->addRow(QStringLiteral("Registro conselho:"), dblConselho);
    fc->addRow(QStringLiteral("Cód. conselho:"), edtCodigoConselho);
    cv->addLayout(fc);
    auto *grpSenha = new QGroupBox(QStringLiteral("Senha de Acesso ao Sistema"));
    auto *fs = new QFormLayout(grpSenha);
    // Six characters and upper case, the same limits the password change dialog puts on a new
    // password.
    edtCdsensan = edit("edtCdsensan", 6);
    edtCdsensan->setEchoMode(QLineEdit::Password);
    edtNmauxsan = edit("edtNmauxsan", 40);
    chkBloqueado = new QCheckBox(QStringLiteral("Acesso bloqueado"));
    chkBloqueado->setObjectName(QStringLiteral("chkBloqueado"));
    chkControle = new QCheckBox(QStringLiteral("Usuário inativo"));
    chkControle->setObjectName(QStringLiteral("chkControle"));
    mkeDtSaida = mascarado("mkeDtSaida", kMascaraData);
    ui::makeDateField(mkeDtSaida, QString::fromLatin1(kMascaraData) + QStringLiteral("; "));
    fs->addRow(QStringLiteral("Senha"), edtCdsensan);
    fs->addRow(QStringLiteral("Login de acesso (Nome)"), edtNmauxsan);
    fs->addRow(QString(), chkBloqueado);
    fs->addRow(QString(), chkControle);
    fs->addRow(QStringLiteral("Data da saída:"), mkeDtSaida);
    cv->addWidget(grpSenha);
    btnInserirAssinatura = new QPushButton(QStringLiteral("&Inserir assinatura..."));
    btnInserirAssinatura->setObjectName(QStringLiteral("btnInserirAssinatura"));
    cv->addWidget(btnInserirAssinatura);
    cv->addLayout(navegacao());
    pgcUsuario->addTab(tbsComplementar, QStringLiteral("Dados Complementares"));

    StatusBar1 = new PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(250, Qt::AlignLeft);
    StatusBar1->addPanel(0, Qt::AlignLeft);
    layout->addWidget(StatusBar1);

    tmrBloqueado = new QTimer(this);
    tmrBloqueado->setObjectName(QStringLiteral("tmrBloqueado"));
    // Each tick turns the "Usuário Bloqueado" labels on or off, so a full blink takes two seconds.
    // FormShow starts the timer and closing stops it.
    tmrBloqueado->setInterval(1000);
    connect(tmrBloqueado, &QTimer::timeout, this, &TfrmUsuario::tmrBloqueadoTimer);

    // These are the fields habilitarEdicao locks and unlocks and mostrarRegistro clears of yellow.
    // A new editable field has to be added here, or it would keep its initial state while browsing
    // and editing alike.
    m_campos = {edtNome,        edtApelido,        cbxSexo,          mkeDataNascimento, edtCPF,
                edtCI,          edtOrgaoEspeditor, mkeTelefone1,     mkeTelefone2,      edtPIS,
                edtCtps,        edtBM,             mkeCEP,           edtLogradouro,     edtNumero,
                edtComplemento, edtBairro,         edtCidade,        cbxUF,             edtReferenciaEndereco,
                dblLogradouroTipo, dblEmpresa,     dblCargo,         dblUsuarioGrupo,   dblLotacao,
                mkeDtEntrada,   cbxEscolaridade,   dblConselho,      edtCodigoConselho, edtCdsensan,
                edtNmauxsan,    chkBloqueado,      chkControle,      mkeDtSaida};

    // A field a failed check marked gets its colour back as soon as it is
    // typed in or left for another control; the check's own message box
    // taking the focus leaves the mark in sight.
    for (QLineEdit *e : {edtNome, edtNmauxsan, edtCdsensan, mkeDataNascimento, mkeDtEntrada, mkeDtSaida})
        connect(e, &QLineEdit::textEdited, this, [this, e] { amarelo(e, false); });
    for (QWidget *w : {static_cast<QWidget *>(edtNome), static_cast<QWidget *>(edtNmauxsan),
                       static_cast<QWidget *>(edtCdsensan), static_cast<QWidget *>(dblUsuarioGrupo),
                       static_cast<QWidget *>(dblDistrito)})
        ui::onExit(w, [this, w] { amarelo(w, false); });
    // The activated signal comes from a choice made by the user, not from setCurrentIndex. Filling
    // the form from a row therefore does not trigger it, and mostrarRegistro clears the marks on
    // its own.
    connect(dblUsuarioGrupo, &QComboBox::activated, this, [this] { amarelo(dblUsuarioGrupo, false); });

    connect(actNovo, &QAction::triggered, this, &TfrmUsuario::actNovoExecute);
    connect(actAlterar, &QAction::triggered, this, &TfrmUsuario::actAlterarExecute);
    connect(actGravar, &QAction::triggered, this, &TfrmUsuario::actGravarExecute);
    connect(actCancelar, &QAction::triggered, this, &TfrmUsuario::actCancelarExecute);
    connect(actAtualizar, &QAction::triggered, this, &TfrmUsuario::actAtualizarExecute);
    connect(actConsultar, &QAction::triggered, this, &TfrmUsuario::actConsultarExecute);
    connect(actImprimir, &QAction::triggered, this, &TfrmUsuario::actImprimirExecute);
    connect(actRelGeral, &QAction::triggered, this, &TfrmUsuario::actRelGeralExecute);
    connect(actRelIndividual, &QAction::triggered, this, &TfrmUsuario::actRelIndividualExecute);
    connect(actAjuda, &QAction::triggered, this, &TfrmUsuario::actAjudaExecute);
    connect(actFechar, &QAction::triggered, this, &QDialog::close);
    connect(actPrimeiro, &QAction::triggered, this, [this] { irPara(0); });
    connect(actAnterior, &QAction::triggered, this, [this] { irPara(qryUsuario->current() - 1); });
    connect(actProximo, &QAction::triggered, this, [this] { irPara(qryUsuario->current() + 1); });
    // With no rows this asks for -1, which setCurrent leaves as -1.
    connect(actUltimo, &QAction::triggered, this, [this] { irPara(qryUsuario->rowCount() - 1); });
    connect(btnInserirAssinatura, &QPushButton::clicked, this, &TfrmUsuario::InserirAssinaturaClick);

    ui::EnterAsTab::install(this);
    resize(900, 620);
}

void TfrmUsuario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmUsuario::FormShow()
{
    // A show event arrives each time the window is shown again. The flag keeps later ones from
    // clearing the rows and thus losing the record on screen.
    if (m_shown)
        return;
    m_shown = true;
    pgcUsuario->setCurrentWidget(tbsPrincipal);
    // The signature button is offered only when the login's district number is "0"; other logins
    // do not see it.
    btnInserirAssinatura->setVisible(gNridedis.trimmed() == QLatin1String("0"));
    qryUsuario->clear();
    setWindowTitle(QStringLiteral("Cadastro de Usuário  - Usuário logado: ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->setPanelText(0, gDsidedis);
    StatusBar1->setPanelText(1, gStatusInquerito);
    // The lists come first: ajustarDistrito looks for its entry among the items of dblDistrito and
    // has nothing to find before they are loaded.
    abrirListas();
    ajustarDistrito();
    tmrBloqueado->start();
}

void TfrmUsuario::abrirListas()
{
    // The flag is set at the very end. An error in the first group of lists returns before that,
    // so the next Novo or Alterar tries to load them again.
    if (m_listasAbertas)
        return;
    auto encher = [this](QComboBox *box, const QString &sql, const QString &chave, const QString &mostra) {
        preencheLista(box, m_db, sql, {}, chave, mostra);
    };
    try {
        encher(dblUsuarioGrupo,
               QStringLiteral("select CodUsuarioGrupo, Nome from UsuarioGrupo where ind_inativo = 'NAO' order by Nome"),
               QStringLiteral("CodUsuarioGrupo"), QStringLiteral("Nome"));
        encher(dblDistrito, QStringLiteral("select * from distrito order by CodDistrito"), QStringLiteral("CodDistrito"),
               QStringLiteral("Descricao"));
        encher(dblEmpresa, QStringLiteral("SELECT codEmpresa, razaoSocial, nomeFantasia FROM empresa order by nomeFantasia"),
               QStringLiteral("codEmpresa"), QStringLiteral("nomeFantasia"));
        encher(dblCargo, QStringLiteral("SELECT CodCargo, Descricao FROM cargo order by Descricao"),
               QStringLiteral("CodCargo"), QStringLiteral("Descricao"));
        encher(dblConselho, QStringLiteral("select Id_conselho, Nome from conselho order by Nome"),
               QStringLiteral("Id_conselho"), QStringLiteral("Nome"));
        // The first description by CodVinculo is kept, without a field on the form, and handed to
        // inclui when a new user is written.
        m_tpvinsanLista = db::trimmed(
            db::scalar(m_db, QStringLiteral("SELECT descricao FROM vinculo order by CodVinculo LIMIT 1")));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The address reference database may be out of reach; the register
    // works without its two lists then.
    const db::Dialect d = db::Dialect::of(m_db);
    try {
        encher(dblLotacao,
               QStringLiteral("select COD_AREA_ABRN, DES_AREA_ABRN from ")
                   + d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("AreaAbrang"))
                   + QStringLiteral(" order by DES_AREA_ABRN"),
               QStringLiteral("COD_AREA_ABRN"), QStringLiteral("DES_AREA_ABRN"));
    } catch (const db::DbError &e) {
        // This failure is logged without a message and does not stop the method. The list is
        // emptied so that no partial content remains, and since m_listasAbertas is still set
        // below, it is not loaded again while this form lives.
        db::logDbError(e);
        dblLotacao->clear();
    }
    preencherTiposLogradouro(dblLogradouroTipo, m_db);
    m_listasAbertas = true;
}

void TfrmUsuario::ajustarDistrito()
{
    // The selection comes from the login's district, not from the district of the row on screen.
    // mostrarRegistro leaves this list untouched for that reason.
    dblDistrito->setCurrentIndex(indiceDoDado(dblDistrito, usuario::chaveDistrito(gNridedis, gDsidedis)));
    dblDistrito->setEnabled(false);
}

// Copies the current row into the fields. With no current row each value is null, so the same code
// empties the form. It also discards whatever was typed, which is how a declined edit is undone.
void TfrmUsuario::mostrarRegistro()
{
    const int r = qryUsuario->current();
    auto v = [&](const char *col) { return r < 0 ? QVariant() : qryUsuario->value(r, QString::fromLatin1(col)); };
    // This local name hides usuario::texto inside the method, so the function has to be called
    // with its namespace here.
    auto texto = [&](QLineEdit *e, const char *col) { e->setText(usuario::texto(v(col))); };
    // SQLite hands dates back as text: read as dates, shown as "dd/mm/yyyy".
    auto data = [&](QLineEdit *e, const char *col) {
        // A null date is tested before it is converted, so the field is left empty.
        const QVariant d = v(col);
        e->setText(d.isNull() ? QString() : sys::formatDate(db::toDate(d)));
    };
    // Two ways to select an entry: item compares the visible text, for lists with fixed texts, and
    // chave compares the stored key, for lists loaded from a table. A text not in the list gives
    // -1 and no selection; a sex of "F" gives index 1.
    auto item = [&](QComboBox *c, const char *col) { c->setCurrentIndex(c->findText(usuario::texto(v(col)))); };
    auto chave = [&](QComboBox *c, const char *col) { c->setCurrentIndex(indiceDoDado(c, v(col))); };
    texto(edtCdauxsan, "cdauxsan");
    texto(edtNome, "Nome");
    texto(edtApelido, "Apelido");
    item(cbxSexo, "Sexo");
    data(mkeDataNascimento, "DataNascimento");
    texto(edtCPF, "CPF");
    texto(edtCI, "CI");
    texto(edtOrgaoEspeditor, "OrgaoEspeditor");
    texto(mkeTelefone1, "Telefone1");
    texto(mkeTelefone2, "Telefone2");
    texto(edtPIS, "PIS");
    texto(edtCtps, "Ctps");
    texto(edtBM, "BM");
    texto(mkeCEP, "CEP");
    texto(edtLogradouro, "Logradouro");
    texto(edtNumero, "Numero");
    texto(edtComplemento, "Complemento");
    texto(edtBairro, "Bairro");
    texto(edtCidade, "Cidade");
    item(cbxUF, "UF");
    texto(edtReferenciaEndereco, "ReferenciaEndereco");
    chave(dblLogradouroTipo, "LogradouroTipo");
    chave(dblEmpresa, "Empresa");
    chave(dblCargo, "Cargo");
    chave(dblUsuarioGrupo, "CodUsuarioGrupo");
    chave(dblLotacao, "Lotacao");
    data(mkeDtEntrada, "DtEntrada");
    item(cbxEscolaridade, "Escolaridade");
    chave(dblConselho, "Id_conselho");
    texto(edtCodigoConselho, "CodigoConselho");
    texto(edtNmauxsan, "nmauxsan");
    data(mkeDtSaida, "DtSaida");
    // Each box has one value that ticks it, "1" for Bloqueado and "E" for Controle. Anything else,
    // null included, leaves it clear.
    chkBloqueado->setChecked(usuario::texto(v("Bloqueado")) == QLatin1String("1"));
    chkControle->setChecked(usuario::texto(v("Controle")) == QLatin1String("E"));
    // The text put in the password field is remembered beside it. On saving, senhaParaGravar
    // receives both this and the field's content, which lets it tell an untouched field from a
    // typed password. The two must be set together.
    m_senhaMostrada = usuario::senhaMostrada(v("cdsensan"));
    edtCdsensan->setText(m_senhaMostrada);
    for (QWidget *w : m_campos)
        amarelo(w, false);
}

void TfrmUsuario::habilitarEdicao(bool on)
{
    // Line edits become read-only instead of disabled, so their text can still be selected and
    // copied while browsing. Lists and check boxes have no such mode and are disabled.
    for (QWidget *w : m_campos) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!on);
        else
            w->setEnabled(on);
    }
}

// Sets the actions from the state and the row position. Gravar and Cancelar are on exactly when
// the others here are off. With three rows and the last one current (r = 2, n = 3), Primeiro and
// Anterior are on and Próximo and Último are off.
void TfrmUsuario::atualizarAcoes()
{
    const bool browsing = m_estado == Estado::Consulta;
    const int r = qryUsuario->current();
    const int n = qryUsuario->rowCount();
    actNovo->setEnabled(browsing);
    actAlterar->setEnabled(browsing && r >= 0);
    actGravar->setEnabled(!browsing);
    actCancelar->setEnabled(!browsing);
    actAtualizar->setEnabled(browsing);
    actPrimeiro->setEnabled(browsing && r > 0);
    actAnterior->setEnabled(browsing && r > 0);
    actProximo->setEnabled(browsing && r >= 0 && r < n - 1);
    actUltimo->setEnabled(browsing && r >= 0 && r < n - 1);
}

void TfrmUsuario::irPara(int row)
{
    // Moving is refused during an insertion or edit, because the save replaces the current row and
    // would then hit the wrong one. Callers may pass an index one step outside the rows;
    // setCurrent brings it back into range.
    if (m_estado != Estado::Consulta)
        return;
    qryUsuario->setCurrent(row);
}

void TfrmUsuario::amarelo(QWidget *w, bool on)
{
    // Only the background colour changes. Taking the mark off copies the dialog's own background,
    // so no earlier colour has to be remembered and clearing an unmarked field does no harm.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, on ? QColor(Qt::yellow) : palette().color(QPalette::Base));
    w->setPalette(pal);
}

// Starts from an emptied list with a single blank row, so earlier search results are gone and the
// new user will be the one row left after the save. The original key is cleared because the record
// has none yet.
void TfrmUsuario::actNovoExecute()
{
    abrirListas();
    qryUsuario->clear();
    qryUsuario->appendEmpty();
    m_estado = Estado::Insercao;
    m_chaveOriginal.clear();
    mostrarRegistro();
    habilitarEdicao(true);
    atualizarAcoes();
    atualizarCorFonte();
    pgcUsuario->setCurrentWidget(tbsPrincipal);
    edtNome->setFocus();
    ajustarDistrito();
}

void TfrmUsuario::actAlterarExecute()
{
    const int r = qryUsuario->current();
    if (r < 0)
        return;
    abrirListas();
    m_estado = Estado::Edicao;
    // The key is copied as it was read. The change is written to this row even when its district
    // differs from the login's, which is what the district list shows.
    m_chaveOriginal = {{QStringLiteral("cdauxsan"), qryUsuario->value(r, QStringLiteral("cdauxsan"))},
                       {QStringLiteral("nridedis"), qryUsuario->value(r, QStringLiteral("nridedis"))}};
    habilitarEdicao(true);
    atualizarAcoes();
    ajustarDistrito();
}

// Drops the rows as well as the typed text, so cancelling an edit ends in an empty form and not
// back on the record. The state changes first, so that the signal sent by clear already finds the
// form browsing.
void TfrmUsuario::actCancelarExecute()
{
    m_estado = Estado::Consulta;
    m_chaveOriginal.clear();
    qryUsuario->clear();
    habilitarEdicao(false);
    mostrarRegistro();
    atualizarCorFonte();
    atualizarAcoes();
}

// Reads the users for the login's district and goes to the first one. On an error from the query
// the rows already shown remain.
void TfrmUsuario::actAtualizarExecute()
{
    const usuario::Consulta c = usuario::todos(shell::ctx::nridedis());
    try {
        qryUsuario->open(m_db, c.sql, c.binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Always returns false, so that validar can end with "return falha(...)". The colour and focus are
// set before the modal box opens, so the user sees the field in question behind it. The caller
// must first bring the field's page to the front.
bool TfrmUsuario::falha(QWidget *field, const QString &message, bool yellow)
{
    if (yellow)
        amarelo(field, true);
    field->setFocus();
    ui::dialogs().show(ui::Kind::Confirmation, message, {}, ui::Ok, ui::Ok, this);
    return false;
}

// Takes the texts as they stand in the widgets, without trimming or converting them. The checks
// and the column values are built from the same structure, so a new field has to be added here to
// reach either of them.
usuario::PessoaDigitada TfrmUsuario::pessoaDigitada() const
{
    usuario::PessoaDigitada p;
    p.distrito = dblDistrito->currentText();
    p.nome = edtNome->text();
    p.apelido = edtApelido->text();
    p.sexo = itemOuVazio(cbxSexo);
    p.dataNascimento = mkeDataNascimento->text();
    p.cpf = edtCPF->text();
    p.ci = edtCI->text();
    p.orgaoExpedidor = edtOrgaoEspeditor->text();
    p.telefone1 = mkeTelefone1->text();
    p.telefone2 = mkeTelefone2->text();
    p.pis = edtPIS->text();
    p.ctps = edtCtps->text();
    p.bm = edtBM->text();
    p.cep = mkeCEP->text();
    p.logradouro = edtLogradouro->text();
    p.numero = edtNumero->text();
    p.complemento = edtComplemento->text();
    p.bairro = edtBairro->text();
    p.cidade = edtCidade->text();
    p.uf = itemOuVazio(cbxUF);
    p.referenciaEndereco = edtReferenciaEndereco->text();
    p.logradouroTipo = chaveOuNula(dblLogradouroTipo);
    p.empresa = chaveOuNula(dblEmpresa);
    p.cargo = chaveOuNula(dblCargo);
    p.perfil = chaveOuNula(dblUsuarioGrupo);
    p.lotacao = chaveOuNula(dblLotacao);
    p.conselho = chaveOuNula(dblConselho);
    p.dtEntrada = mkeDtEntrada->text();
    p.escolaridade = itemOuVazio(cbxEscolaridade);
    p.codigoConselho = edtCodigoConselho->text();
    p.senha = edtCdsensan->text();
    p.login = edtNmauxsan->text();
    p.dtSaida = mkeDtSaida->text();
    p.bloqueado = chkBloqueado->isChecked();
    p.inativo = chkControle->isChecked();
    return p;
}

// Shows at most one refusal, the one recusa returns, and picks the page and message box to suit
// it. For a refused birth date the second page comes up first, then the first page again because
// the field lives there, and falha marks it if r->marca asks for that.
bool TfrmUsuario::validar()
{
    using C = usuario::Campo;
    const auto r = usuario::recusa(pessoaDigitada(), gDsidedis);
    if (r && r->campo == C::Numero) {
        // A number that does not convert: the program's error box, on its field.
        pgcUsuario->setCurrentWidget(tbsPrincipal->isAncestorOf(edtNumero) ? tbsPrincipal : tbsComplementar);
        edtNumero->setFocus();
        ui::dialogs().error(r->mensagem, {}, this);
        return false;
    }
    if (r && (r->campo == C::Distrito || r->campo == C::Nome))
        return falha(r->campo == C::Distrito ? static_cast<QWidget *>(dblDistrito) : edtNome, r->mensagem, r->marca);
    // Past the name the save goes on on the second page.
    if (pgcUsuario->currentWidget() == tbsPrincipal)
        pgcUsuario->setCurrentWidget(tbsComplementar);
    if (!r)
        return true;
    // Holds the fields not dealt with above. A further Campo returned by recusa needs an entry
    // here: value() gives a null pointer for an unknown key, and falha uses the pointer unchecked.
    const QHash<C, QWidget *> campos{{C::Perfil, dblUsuarioGrupo}, {C::Login, edtNmauxsan},
                                     {C::Senha, edtCdsensan},      {C::DataNascimento, mkeDataNascimento},
                                     {C::DtEntrada, mkeDtEntrada}, {C::DtSaida, mkeDtSaida}};
    QWidget *campo = campos.value(r->campo);
    if (tbsPrincipal->isAncestorOf(campo))
        pgcUsuario->setCurrentWidget(tbsPrincipal);
    return falha(campo, r->mensagem, r->marca);
}

// Saves in a fixed order: checks, duplicate search, column values, write, read back, return to
// browsing. The early returns for a refusal or a failed write keep the state and the typed text,
// so the user can correct them and save again.
void TfrmUsuario::actGravarExecute()
{
    if (m_estado == Estado::Consulta)
        return;
    if (!validar())
        return;
    const int nridedisLogado = shell::ctx::nridedis();
    const CadastroUsuario cadastro(m_db);
    try {
        // Only an insertion is searched for a name already registered in the login's district. In
        // an edit, the name found could be that of the very person being changed.
        if (m_estado == Estado::Insercao && cadastro.jaCadastrado(edtNome->text().trimmed(), nridedisLogado)) {
            ui::dialogs().information(QStringLiteral("Usuário já cadastrado!"), {}, this);
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }

    QVariantMap v = usuario::colunas(pessoaDigitada());
    // With no login code the user passed to the write is null, and the code is not converted from
    // an empty text.
    const QVariant usuarioLogado = gCdauxsan.trimmed().isEmpty() ? QVariant() : QVariant(shell::ctx::cdauxsan());
    // The password joins the columns only when senhaParaGravar returns a value; otherwise v
    // carries no cdsensan at all.
    if (const auto senha = usuario::senhaParaGravar(m_estado == Estado::Insercao, edtCdsensan->text(), m_senhaMostrada))
        v.insert(QStringLiteral("cdsensan"), *senha);

    QVariantMap chave;
    try {
        if (m_estado == Estado::Edicao) {
            if (ui::dialogs().confirm(QStringLiteral("Confirma a alteração deste registro?"), ui::Yes | ui::No, ui::Yes,
                                      {}, this)
                != ui::Yes) {
                // The changes are dropped; the row stays as it was read.
                m_estado = Estado::Consulta;
                // Nothing has to be restored: typing changes the widgets and not the model, so
                // showing the current row again brings back the old values.
                habilitarEdicao(false);
                mostrarRegistro();
                atualizarAcoes();
                return;
            }
            // A central user who changes a district's user does not move him.
            cadastro.altera(v, m_chaveOriginal, usuarioLogado);
            chave = m_chaveOriginal;
        } else {
            const int codigo = cadastro.inclui(v, nridedisLogado, gDsidedis, m_tpvinsanLista, usuarioLogado);
            // An insertion has no earlier key, so one is made from the code inclui returned and
            // the login's district. Both branches leave a key in chave for reading the row back.
            chave = {{QStringLiteral("cdauxsan"), codigo}, {QStringLiteral("nridedis"), nridedisLogado}};
        }
    } catch (const PasswordHashError &) {
        ui::dialogs().error(PasswordHashError::message(), {}, this);
        return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }

    // The row as written.
    try {
        const QVariantMap gravada = cadastro.pessoa(chave);
        if (!gravada.isEmpty())
            qryUsuario->replace(qryUsuario->current(), gravada);
    } catch (const db::DbError &e) {
        // Written, but not read back: the grid keeps what it showed.
        ui::showDbError(e, this);
    }
    // Noted before the state goes back to browsing, as the success message further down is for
    // insertions only.
    const bool inserido = m_estado == Estado::Insercao;
    m_estado = Estado::Consulta;
    m_chaveOriginal.clear();
    habilitarEdicao(false);
    // Needed even though the row was replaced: replace sends no currentChanged, so the form would
    // go on showing the typed text instead of the values read back.
    mostrarRegistro();
    atualizarAcoes();
    if (inserido)
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    atualizarCorFonte();
}

// Colours the text red when usuario::inativo holds for the current row. The palette is set on the
// tab widget, from which the pages inherit it; WindowText serves the labels and Text the input
// fields. With no row, or an active user, the dialog's own colours return.
void TfrmUsuario::atualizarCorFonte()
{
    const int r = qryUsuario->current();
    const bool inativo = r >= 0 && usuario::inativo(qryUsuario->row(r));
    QPalette pal = pgcUsuario->palette();
    const QColor cor = inativo ? QColor(255, 0, 0) : palette().color(QPalette::WindowText);
    pal.setColor(QPalette::WindowText, cor);
    pal.setColor(QPalette::Text, inativo ? QColor(255, 0, 0) : palette().color(QPalette::Text));
    pgcUsuario->setPalette(pal);
}

// Follows the same test as the red text. As soon as the current user is not inactive, both labels
// are hidden, whatever phase of the blink they were in.
void TfrmUsuario::tmrBloqueadoTimer()
{
    const int r = qryUsuario->current();
    const bool inativo = r >= 0 && usuario::inativo(qryUsuario->row(r));
    if (!inativo) {
        lblBloqueadoPrincipal->setVisible(false);
        lblBloqueadoComplementar->setVisible(false);
        return;
    }
    // One label decides for both, which keeps the two pages in step. isHidden looks at the label's
    // own flag; isVisible would also be false while the other page is in front, and the label
    // there would then stop blinking.
    const bool mostrar = lblBloqueadoPrincipal->isHidden();
    lblBloqueadoPrincipal->setVisible(mostrar);
    lblBloqueadoComplementar->setVisible(mostrar);
}

void TfrmUsuario::actConsultarExecute()
{
    auto *consulta = new TfrmUsuarioConsulta(this);
    frmUsuarioConsulta = consulta;
    ui::execModal(*consulta);
    // The global pointer is cleared before the window is deleted, and only if it still names this
    // window, so it is not left pointing at freed memory.
    if (frmUsuarioConsulta == consulta)
        frmUsuarioConsulta = nullptr;
    delete consulta;
    ajustarDistrito();
}

// A function set in abrirRelatorioGeral takes the place of the built-in report. The test and the
// assignment work on a copy, so the global stays as it was. The built-in one previews the general
// report for the district in the chooser's request, with an empty text when the request has none.
void TfrmUsuario::actImprimirExecute()
{
    ScreenOpener alvo = abrirRelatorioGeral;
    if (!alvo)
        alvo = [this](const ScreenRequest &r) {
            relatorioUsuarioGeral(m_db, r.values.value(QStringLiteral("distrito")).toString())->preview(this);
        };
    abrirSelRelPrincipal(320, false, this, alvo);
}

// The menu's version of actImprimirExecute, with the same choice of target; only the second
// argument to the chooser differs.
void TfrmUsuario::actRelGeralExecute()
{
    ScreenOpener alvo = abrirRelatorioGeral;
    if (!alvo)
        alvo = [this](const ScreenRequest &r) {
            relatorioUsuarioGeral(m_db, r.values.value(QStringLiteral("distrito")).toString())->preview(this);
        };
    abrirSelRelPrincipal(320, true, this, alvo);
}

void TfrmUsuario::actRelIndividualExecute()
{
    // As with the general report, a function that has been set replaces the built-in preview.
    if (previewIndividual)
        previewIndividual();
    else
        relatorioUsuarioIndividual()->preview(this);
}

void TfrmUsuario::actAjudaExecute()
{
    ui::dialogs().show(ui::Kind::Information, QStringLiteral("Em construção!"), {}, ui::No, ui::No, this);
}

void TfrmUsuario::InserirAssinaturaClick()
{
    const int r = qryUsuario->current();
    const QVariant nridedis = r < 0 ? QVariant() : qryUsuario->value(r, QStringLiteral("nridedis"));
    const QVariant cdauxsan = r < 0 ? QVariant() : qryUsuario->value(r, QStringLiteral("cdauxsan"));
    // The signature is tied to a user by both parts of the key, so a missing row or an incomplete
    // key ends here with a warning. Past this point r is a valid row, which the login lookup below
    // relies on.
    if (nridedis.isNull() || cdauxsan.isNull()) {
        ui::dialogs().show(ui::Kind::Warning,
                           QStringLiteral("Para inserir uma assinatura você deverá  selecionar uma usuário."), {}, ui::Ok,
                           ui::Ok, this);
        return;
    }
    auto *form = new TfrmAssinaturaDigital(this, m_db, nridedis, cdauxsan,
                                           texto(qryUsuario->value(r, QStringLiteral("nmauxsan"))));
    frmAssinaturaDigital = form;
    form->FormShow();
    ui::execModal(*form);
    if (frmAssinaturaDigital == form)
        frmAssinaturaDigital = nullptr;
    delete form;
}

// Answers whether the window may close, asking only when a record is open. Agreeing cancels the
// operation, which puts the state back to browsing, so a second call during the same closing
// returns true without asking again.
bool TfrmUsuario::podeFechar()
{
    if (m_estado == Estado::Consulta)
        return true;
    if (ui::dialogs().confirm(
            QStringLiteral("O Registro esta em modo de inserção ou alteração! \r Deseja cancelar a operação? "), ui::Yes | ui::No,
            ui::Yes, {}, this)
        != ui::Yes)
        return false;
    actCancelarExecute();
    return true;
}

void TfrmUsuario::closeEvent(QCloseEvent *event)
{
    if (!podeFechar()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, so podeFechar runs a second time on
    // this path. The cancelled state from the first call keeps the question from appearing twice.
    tmrBloqueado->stop();
    QDialog::closeEvent(event);
}

// The Esc key comes here directly, without a close event, so the check and the stopping of the
// timer have to be repeated.
void TfrmUsuario::reject()
{
    if (!podeFechar())
        return;
    tmrBloqueado->stop();
    QDialog::reject();
}

bool TfrmUsuario::eventFilter(QObject *watched, QEvent *event)
{
    // A label has no click signal, so the filter turns the release of a mouse button on it into a
    // call. Only the label on the first page has the filter installed.
    if (watched == lblBloqueadoPrincipal && event->type() == QEvent::MouseButtonRelease) {
        actAjudaExecute();
        return true;
    }
    // The page is changed before the focus, since a field on a hidden page could not take it
    // visibly. Returning true ends the key's handling, so the focus does not move a second time.
    // Shift+Tab arrives as another key code and goes back as usual.
    if (watched == edtReferenciaEndereco && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
            // The last field of the first page leads on to the second.
            pgcUsuario->setCurrentWidget(tbsComplementar);
            dblEmpresa->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the register modally and owns it until the end. The global pointer is valid while the
// window is open; the delete runs the destructor, which clears it, so nothing is reset here.
void abrirUsuario(const ScreenRequest &request)
{
    auto *form = new TfrmUsuario(request.parent);
    frmUsuario = form;
    ui::execModal(*form);
    delete form;
}

} // namespace murva::shell
