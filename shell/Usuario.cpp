#include "shell/Usuario.h"
#include "shell/AddressLists.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ComboLists.h"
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

QString textoDe(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return sys::formatDate(db::toDate(v));
    return v.toString().trimmed();
}

int acharChave(const QComboBox *box, const QVariant &key)
{
    if (key.isNull())
        return -1;
    const QString k = key.toString().trimmed();
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString().trimmed() == k)
            return i;
    return -1;
}

const char *const kMascaraData = "99/99/9999";
const char *const kMascaraTelefone = "(99)9999-9999";
const char *const kMascaraCep = "99999-999";

QVariant textoOuNulo(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A masked field where nothing was typed shows only its literals ("  /  /",
// "(  )    -", "     -"): that is NULL, as the old forms set it on key release.
bool mascaraVazia(const QLineEdit *e)
{
    for (const QChar c : e->text())
        if (c.isLetterOrNumber())
            return false;
    return true;
}

QVariant mascaradoOuNulo(const QLineEdit *e)
{
    return mascaraVazia(e) ? QVariant() : QVariant(e->text().trimmed());
}

// A date typed as "dd/mm/yyyy"; a field left blank is NULL (validar refuses
// one that is not a date before anything is written).
QVariant dataOuNula(const QLineEdit *e)
{
    const QDate d = sys::parseDate(e->text().trimmed());
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

QVariant chaveOuNula(const QComboBox *c)
{
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}

QVariant itemOuNulo(const QComboBox *c)
{
    return c->currentIndex() < 0 ? QVariant() : QVariant(c->currentText());
}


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

int UsuarioRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UsuarioRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColunas));
}

QString UsuarioRows::columnAt(int section)
{
    return section >= 0 && section < int(std::size(kColunas)) ? QString::fromLatin1(kColunas[section].campo) : QString();
}

QVariant UsuarioRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return textoDe(value(index.row(), columnAt(index.column())));
}

QVariant UsuarioRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(std::size(kColunas)))
        return QString::fromUtf8(kColunas[section].titulo);
    return QAbstractTableModel::headerData(section, orientation, role);
}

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
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(QVariantMap());
    endInsertRows();
    m_current = int(m_rows.size()) - 1;
    emit currentChanged(m_current);
}

void UsuarioRows::replace(int row, const QVariantMap &values)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = values;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void UsuarioRows::setCurrent(int row)
{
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
    montarTela();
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
    if (frmUsuario == this)
        frmUsuario = nullptr;
}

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
    if (auto *b = qobject_cast<QToolButton *>(tlbUsuario->widgetForAction(actImprimir)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    tlbUsuario->addAction(actAjuda);
    tlbUsuario->addSeparator();
    tlbUsuario->addAction(actFechar);

    pgcUsuario = new QTabWidget(this);
    pgcUsuario->setObjectName(QStringLiteral("pgcUsuario"));
    layout->addWidget(pgcUsuario);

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
    edtNumero->setValidator(new QIntValidator(0, 999999999, edtNumero));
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
    tmrBloqueado->setInterval(1000);
    connect(tmrBloqueado, &QTimer::timeout, this, &TfrmUsuario::tmrBloqueadoTimer);

    m_campos = {edtNome,        edtApelido,        cbxSexo,          mkeDataNascimento, edtCPF,
                edtCI,          edtOrgaoEspeditor, mkeTelefone1,     mkeTelefone2,      edtPIS,
                edtCtps,        edtBM,             mkeCEP,           edtLogradouro,     edtNumero,
                edtComplemento, edtBairro,         edtCidade,        cbxUF,             edtReferenciaEndereco,
                dblLogradouroTipo, dblEmpresa,     dblCargo,         dblUsuarioGrupo,   dblLotacao,
                mkeDtEntrada,   cbxEscolaridade,   dblConselho,      edtCodigoConselho, edtCdsensan,
                edtNmauxsan,    chkBloqueado,      chkControle,      mkeDtSaida};

    // A field a failed check marked gets its colour back as soon as it is
    // typed in or left.
    for (QLineEdit *e : {edtNome, edtNmauxsan, edtCdsensan, mkeDataNascimento, mkeDtEntrada, mkeDtSaida})
        connect(e, &QLineEdit::textEdited, this, [this, e] { amarelo(e, false); });
    for (QWidget *w : {static_cast<QWidget *>(edtNome), static_cast<QWidget *>(edtNmauxsan),
                       static_cast<QWidget *>(edtCdsensan), static_cast<QWidget *>(dblUsuarioGrupo),
                       static_cast<QWidget *>(dblDistrito)})
        w->installEventFilter(this);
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
    if (m_shown)
        return;
    m_shown = true;
    pgcUsuario->setCurrentWidget(tbsPrincipal);
    btnInserirAssinatura->setVisible(gNridedis.trimmed() == QLatin1String("0"));
    qryUsuario->clear();
    setWindowTitle(QStringLiteral("Cadastro de Usuário  - Usuário logado: ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->setPanelText(0, gDsidedis);
    StatusBar1->setPanelText(1, gStatusInquerito);
    abrirListas();
    ajustarDistrito();
    tmrBloqueado->start();
}

void TfrmUsuario::abrirListas()
{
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
        db::logDbError(e);
        dblLotacao->clear();
    }
    preencherTiposLogradouro(dblLogradouroTipo, m_db);
    m_listasAbertas = true;
}

void TfrmUsuario::ajustarDistrito()
{
    dblDistrito->setCurrentIndex(acharChave(dblDistrito, usuario::chaveDistrito(gNridedis, gDsidedis)));
    dblDistrito->setEnabled(false);
}

void TfrmUsuario::mostrarRegistro()
{
    const int r = qryUsuario->current();
    auto v = [&](const char *col) { return r < 0 ? QVariant() : qryUsuario->value(r, QString::fromLatin1(col)); };
    auto texto = [&](QLineEdit *e, const char *col) { e->setText(textoDe(v(col))); };
    // SQLite hands dates back as text: read as dates, shown as "dd/mm/yyyy".
    auto data = [&](QLineEdit *e, const char *col) {
        const QVariant d = v(col);
        e->setText(d.isNull() ? QString() : sys::formatDate(db::toDate(d)));
    };
    auto item = [&](QComboBox *c, const char *col) { c->setCurrentIndex(c->findText(textoDe(v(col)))); };
    auto chave = [&](QComboBox *c, const char *col) { c->setCurrentIndex(acharChave(c, v(col))); };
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
    chkBloqueado->setChecked(textoDe(v("Bloqueado")) == QLatin1String("1"));
    chkControle->setChecked(textoDe(v("Controle")) == QLatin1String("E"));
    // The stored password (a hash) never reaches the field: it shows six
    // stars, and is replaced only when something else is typed there.
    m_senhaMostrada = textoDe(v("cdsensan")).isEmpty() ? QString() : QString(6, QLatin1Char('*'));
    edtCdsensan->setText(m_senhaMostrada);
    for (QWidget *w : m_campos)
        amarelo(w, false);
}

void TfrmUsuario::habilitarEdicao(bool on)
{
    for (QWidget *w : m_campos) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!on);
        else
            w->setEnabled(on);
    }
}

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
    if (m_estado != Estado::Consulta)
        return;
    qryUsuario->setCurrent(row);
}

void TfrmUsuario::amarelo(QWidget *w, bool on)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, on ? QColor(Qt::yellow) : palette().color(QPalette::Base));
    w->setPalette(pal);
}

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
    m_chaveOriginal = {{QStringLiteral("cdauxsan"), qryUsuario->value(r, QStringLiteral("cdauxsan"))},
                       {QStringLiteral("nridedis"), qryUsuario->value(r, QStringLiteral("nridedis"))}};
    habilitarEdicao(true);
    atualizarAcoes();
    ajustarDistrito();
}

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

void TfrmUsuario::actAtualizarExecute()
{
    QString sql = QStringLiteral(" Select * from qe701006 ");
    QVariantMap binds;
    if (shell::ctx::nridedis() != 0) {
        sql += QStringLiteral(" where nridedis = :nridedis");
        binds.insert(QStringLiteral("nridedis"), shell::ctx::nridedis());
    }
    sql += QStringLiteral(" order by cdauxsan");
    try {
        qryUsuario->open(m_db, sql, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

bool TfrmUsuario::falha(QWidget *field, const QString &message, bool yellow)
{
    if (yellow)
        amarelo(field, true);
    field->setFocus();
    ui::dialogs().show(ui::Kind::Confirmation, message, {}, ui::Ok, ui::Ok, this);
    return false;
}

bool TfrmUsuario::validar()
{
    const QString distrito = dblDistrito->currentText().left(4);
    if (!gDsidedis.contains(distrito))
        return falha(dblDistrito,
                     QStringLiteral("Você não tem permissão de alterar os dados de funcionários de outro distrito!"), false);
    if (edtNome->text().trimmed().isEmpty())
        return falha(edtNome, QStringLiteral("Falta digitar o nome!"), true);
    if (pgcUsuario->currentWidget() == tbsPrincipal)
        pgcUsuario->setCurrentWidget(tbsComplementar);
    if (dblUsuarioGrupo->currentIndex() < 0)
        return falha(dblUsuarioGrupo, QStringLiteral("Falta selecionar o perfil do uauário! "), true);
    if (edtNmauxsan->text().trimmed().isEmpty())
        return falha(edtNmauxsan, QStringLiteral("Informe o login do usuário! "), true);
    if (edtCdsensan->text().trimmed().isEmpty())
        return falha(edtCdsensan, QStringLiteral("Informe a senha do usuário! "), true);
    // A date typed but not a date is refused, never stored as empty.
    for (QLineEdit *data : {mkeDataNascimento, mkeDtEntrada, mkeDtSaida}) {
        if (mascaraVazia(data) || sys::parseDate(data->text().trimmed()).isValid())
            continue;
        pgcUsuario->setCurrentWidget(tbsPrincipal->isAncestorOf(data) ? tbsPrincipal : tbsComplementar);
        return falha(data, QStringLiteral("'%1' não é uma data válida").arg(data->text().trimmed()), true);
    }
    return true;
}

QVariantMap TfrmUsuario::valoresDaTela() const
{
    return {
        {QStringLiteral("Nome"), textoOuNulo(edtNome)},
        {QStringLiteral("Apelido"), textoOuNulo(edtApelido)},
        {QStringLiteral("Sexo"), itemOuNulo(cbxSexo)},
        {QStringLiteral("DataNascimento"), dataOuNula(mkeDataNascimento)},
        {QStringLiteral("CPF"), textoOuNulo(edtCPF)},
        {QStringLiteral("CI"), textoOuNulo(edtCI)},
        {QStringLiteral("OrgaoEspeditor"), textoOuNulo(edtOrgaoEspeditor)},
        {QStringLiteral("Telefone1"), mascaradoOuNulo(mkeTelefone1)},
        {QStringLiteral("Telefone2"), mascaradoOuNulo(mkeTelefone2)},
        {QStringLiteral("PIS"), textoOuNulo(edtPIS)},
        {QStringLiteral("Ctps"), textoOuNulo(edtCtps)},
        {QStringLiteral("BM"), textoOuNulo(edtBM)},
        {QStringLiteral("CEP"), mascaradoOuNulo(mkeCEP)},
        {QStringLiteral("Logradouro"), textoOuNulo(edtLogradouro)},
        {QStringLiteral("Numero"), edtNumero->text().trimmed().isEmpty() ? QVariant() : QVariant(edtNumero->text().toInt())},
        {QStringLiteral("Complemento"), textoOuNulo(edtComplemento)},
        {QStringLiteral("Bairro"), textoOuNulo(edtBairro)},
        {QStringLiteral("Cidade"), textoOuNulo(edtCidade)},
        {QStringLiteral("UF"), itemOuNulo(cbxUF)},
        {QStringLiteral("ReferenciaEndereco"), textoOuNulo(edtReferenciaEndereco)},
        {QStringLiteral("LogradouroTipo"), chaveOuNula(dblLogradouroTipo)},
        {QStringLiteral("Empresa"), chaveOuNula(dblEmpresa)},
        {QStringLiteral("Cargo"), chaveOuNula(dblCargo)},
        {QStringLiteral("CodUsuarioGrupo"), chaveOuNula(dblUsuarioGrupo)},
        {QStringLiteral("Lotacao"), chaveOuNula(dblLotacao)},
        {QStringLiteral("DtEntrada"), dataOuNula(mkeDtEntrada)},
        {QStringLiteral("Escolaridade"), itemOuNulo(cbxEscolaridade)},
        {QStringLiteral("Id_conselho"), chaveOuNula(dblConselho)},
        {QStringLiteral("CodigoConselho"), textoOuNulo(edtCodigoConselho)},
        {QStringLiteral("nmauxsan"), textoOuNulo(edtNmauxsan)},
        {QStringLiteral("DtSaida"), dataOuNula(mkeDtSaida)},
        // The boxes always say what they show: an untouched box is a user
        // who is neither blocked nor inactive, and can log in.
        {QStringLiteral("Bloqueado"), chkBloqueado->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Controle"), chkControle->isChecked() ? QStringLiteral("E") : QStringLiteral("A")},
    };
}

void TfrmUsuario::actGravarExecute()
{
    if (m_estado == Estado::Consulta)
        return;
    if (!validar())
        return;
    const int nridedisLogado = shell::ctx::nridedis();
    const CadastroUsuario cadastro(m_db);
    try {
        if (m_estado == Estado::Insercao && cadastro.jaCadastrado(edtNome->text().trimmed(), nridedisLogado)) {
            ui::dialogs().information(QStringLiteral("Usuário já cadastrado!"), {}, this);
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }

    QVariantMap v = valoresDaTela();
    const QVariant usuarioLogado = gCdauxsan.trimmed().isEmpty() ? QVariant() : QVariant(shell::ctx::cdauxsan());
    if (m_estado == Estado::Insercao || edtCdsensan->text() != m_senhaMostrada)
        v.insert(QStringLiteral("cdsensan"), edtCdsensan->text());

    QVariantMap chave;
    try {
        if (m_estado == Estado::Edicao) {
            if (ui::dialogs().confirm(QStringLiteral("Confirma a alteração deste registro?"), ui::Yes | ui::No, ui::Yes,
                                      {}, this)
                != ui::Yes) {
                // The changes are dropped; the row stays as it was read.
                m_estado = Estado::Consulta;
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
        db::Query q(m_db, QStringLiteral("select * from qe701006 where cdauxsan = :c and nridedis = :d"));
        q.bind(QStringLiteral("c"), chave.value(QStringLiteral("cdauxsan")))
            .bind(QStringLiteral("d"), chave.value(QStringLiteral("nridedis")))
            .exec();
        const QList<QVariantMap> rows = q.rows();
        if (!rows.isEmpty())
            qryUsuario->replace(qryUsuario->current(), rows.first());
    } catch (const db::DbError &e) {
        // Written, but not read back: the grid keeps what it showed.
        ui::showDbError(e, this);
    }
    const bool inserido = m_estado == Estado::Insercao;
    m_estado = Estado::Consulta;
    m_chaveOriginal.clear();
    habilitarEdicao(false);
    mostrarRegistro();
    atualizarAcoes();
    if (inserido)
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    atualizarCorFonte();
}

void TfrmUsuario::atualizarCorFonte()
{
    const int r = qryUsuario->current();
    const bool inativo = r >= 0 && textoDe(qryUsuario->value(r, QStringLiteral("Controle"))) == QLatin1String("E");
    QPalette pal = pgcUsuario->palette();
    const QColor cor = inativo ? QColor(255, 0, 0) : palette().color(QPalette::WindowText);
    pal.setColor(QPalette::WindowText, cor);
    pal.setColor(QPalette::Text, inativo ? QColor(255, 0, 0) : palette().color(QPalette::Text));
    pgcUsuario->setPalette(pal);
}

void TfrmUsuario::tmrBloqueadoTimer()
{
    const int r = qryUsuario->current();
    const bool inativo = r >= 0 && textoDe(qryUsuario->value(r, QStringLiteral("Controle"))) == QLatin1String("E");
    if (!inativo) {
        lblBloqueadoPrincipal->setVisible(false);
        lblBloqueadoComplementar->setVisible(false);
        return;
    }
    const bool mostrar = lblBloqueadoPrincipal->isHidden();
    lblBloqueadoPrincipal->setVisible(mostrar);
    lblBloqueadoComplementar->setVisible(mostrar);
}

void TfrmUsuario::actConsultarExecute()
{
    auto *consulta = new TfrmUsuarioConsulta(this);
    frmUsuarioConsulta = consulta;
    ui::execModal(*consulta);
    if (frmUsuarioConsulta == consulta)
        frmUsuarioConsulta = nullptr;
    delete consulta;
    ajustarDistrito();
}

void TfrmUsuario::actImprimirExecute()
{
    ScreenOpener alvo = abrirRelatorioGeral;
    if (!alvo)
        alvo = [this](const ScreenRequest &r) {
            relatorioUsuarioGeral(m_db, r.values.value(QStringLiteral("distrito")).toString())->preview(this);
        };
    abrirSelRelPrincipal(320, false, this, alvo);
}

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
    if (nridedis.isNull() || cdauxsan.isNull()) {
        ui::dialogs().show(ui::Kind::Warning,
                           QStringLiteral("Para inserir uma assinatura você deverá  selecionar uma usuário."), {}, ui::Ok,
                           ui::Ok, this);
        return;
    }
    auto *form = new TfrmAssinaturaDigital(this, m_db, nridedis, cdauxsan,
                                           textoDe(qryUsuario->value(r, QStringLiteral("nmauxsan"))));
    frmAssinaturaDigital = form;
    form->FormShow();
    ui::execModal(*form);
    if (frmAssinaturaDigital == form)
        frmAssinaturaDigital = nullptr;
    delete form;
}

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
    tmrBloqueado->stop();
    QDialog::closeEvent(event);
}

void TfrmUsuario::reject()
{
    if (!podeFechar())
        return;
    tmrBloqueado->stop();
    QDialog::reject();
}

bool TfrmUsuario::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblBloqueadoPrincipal && event->type() == QEvent::MouseButtonRelease) {
        actAjudaExecute();
        return true;
    }
    if (watched == edtReferenciaEndereco && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
            // The last field of the first page leads on to the second.
            pgcUsuario->setCurrentWidget(tbsComplementar);
            dblEmpresa->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == dblUsuarioGrupo || watched == dblDistrito || watched == edtNome || watched == edtNmauxsan
            || watched == edtCdsensan)
            amarelo(static_cast<QWidget *>(watched), false);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// TfrmUsuarioConsulta

TfrmUsuarioConsulta::TfrmUsuarioConsulta(TfrmUsuario *registro) : QDialog(registro), m_registro(registro)
{
    setObjectName(QStringLiteral("frmUsuarioConsulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    auto *layout = new QVBoxLayout(this);
    auto *grp = new QGroupBox(QStringLiteral("Parâmetros"));
    auto *g = new QGridLayout(grp);
    cbxCampo = new QComboBox;
    cbxCampo->setObjectName(QStringLiteral("cbxCampo"));
    cbxCampo->setEditable(true);
    cbxCampo->addItems({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Distrito"), QStringLiteral("Logun")});
    cbxCampo->setCurrentText(QStringLiteral("Logun"));
    edtTexto = new QLineEdit;
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    ui::makeUpperCase(edtTexto);
    btnLocalizar = new QPushButton(QStringLiteral("&Localizar"));
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAtualizar = new QPushButton(QStringLiteral("&Atualizar"));
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setVisible(false);
    g->addWidget(new QLabel(QStringLiteral("Campo procurado:")), 0, 0);
    g->addWidget(cbxCampo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Texto:")), 1, 0);
    g->addWidget(edtTexto, 1, 1);
    g->addWidget(btnLocalizar, 1, 2);
    g->addWidget(btnAtualizar, 0, 2);
    layout->addWidget(grp);
    grdUsuarios = new QTableView;
    grdUsuarios->setObjectName(QStringLiteral("grdUsuarios"));
    grdUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsuarios->setModel(registro->qryUsuario);
    grdUsuarios->installEventFilter(this);
    layout->addWidget(grdUsuarios);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    layout->addLayout(bottom);
    resize(800, 480);

    edtTexto->installEventFilter(this);
    ui::EnterAsTab::install(this);
    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmUsuarioConsulta::LocalizarClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdUsuarios, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(grdUsuarios->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (m_registro && cur.isValid() && cur.row() != m_registro->qryUsuario->current())
                    m_registro->irPara(cur.row());
            });
    // The grid follows the register's current row.
    connect(registro->qryUsuario, &UsuarioRows::currentChanged, this, [this](int row) {
        if (row >= 0 && grdUsuarios->currentIndex().row() != row)
            grdUsuarios->setCurrentIndex(grdUsuarios->model()->index(row, 0));
    });
}

namespace {
QString colunaDoCampo(const QString &campo)
{
    if (campo == u"Código")
        return QStringLiteral("cdauxsan");
    if (campo == QLatin1String("Nome"))
        return QStringLiteral("Nome");
    if (campo == QLatin1String("Distrito"))
        return QStringLiteral("nridedis");
    if (campo == QLatin1String("Logun"))
        return QStringLiteral("nmauxsan");
    return {};
}
} // namespace

void TfrmUsuarioConsulta::TextoKeyUp()
{
    if (!m_registro)
        return;
    const QString coluna = colunaDoCampo(cbxCampo->currentText());
    const QString texto = edtTexto->text().trimmed();
    if (coluna.isEmpty())
        return;
    const bool numerica = coluna == QLatin1String("cdauxsan") || coluna == QLatin1String("nridedis");
    if (numerica) {
        bool ok = false;
        texto.toLongLong(&ok);
        if (!ok)
            return; // a text that is no number says nothing of a numeric column
    }
    UsuarioRows *rows = m_registro->qryUsuario;
    for (int i = 0; i < rows->rowCount(); ++i) {
        if (textoDe(rows->value(i, coluna)).startsWith(texto, Qt::CaseInsensitive)) {
            m_registro->irPara(i);
            return;
        }
    }
}

void TfrmUsuarioConsulta::LocalizarClick()
{
    if (!m_registro)
        return;
    const QString texto = edtTexto->text().trimmed();
    if (texto.isEmpty()) {
        m_registro->irPara(0);
        return;
    }
    const QSqlDatabase db = m_registro->database();
    const db::Dialect d = db::Dialect::of(db);
    const QString coluna = colunaDoCampo(cbxCampo->currentText());
    QStringList condicoes;
    QVariantMap binds;
    const int distrito = shell::ctx::nridedis();
    if (distrito != 0) {
        condicoes << QStringLiteral("nridedis = :nridedis");
        binds.insert(QStringLiteral("nridedis"), distrito);
    }
    if (!coluna.isEmpty()) {
        const bool numerica = coluna == QLatin1String("cdauxsan") || coluna == QLatin1String("nridedis");
        condicoes << (numerica ? d.toText(coluna) + QStringLiteral(" like :padrao")
                               : d.fold(coluna) + QStringLiteral(" like ") + d.fold(QStringLiteral(":padrao")));
        binds.insert(QStringLiteral("padrao"), QLatin1Char('%') + texto + QLatin1Char('%'));
    }
    QString sql = QStringLiteral(" select * from qe701006");
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by cdauxsan");
    try {
        m_registro->qryUsuario->open(db, sql, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

bool TfrmUsuarioConsulta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTexto && event->type() == QEvent::KeyRelease)
        TextoKeyUp();
    if (watched == grdUsuarios && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// TfrmAssinaturaDigital

namespace {
const QString kErroLer = QStringLiteral("Erro na tentativa ler o arquivo. Veja se ele é um BMP de 16bitis.");
const QString kErroGravar =
    QStringLiteral("Erro na tentativa de gravar. Veja o tipo de arquivo, ele deverá ser um BMP de 16bitis.");
} // namespace

TfrmAssinaturaDigital::TfrmAssinaturaDigital(QWidget *parent, QSqlDatabase db, const QVariant &nridedis,
                                             const QVariant &cdauxsan, const QString &nmauxsan)
    : QDialog(parent), m_db(db), m_nridedis(nridedis), m_cdauxsan(cdauxsan), m_nome(nmauxsan)
{
    setObjectName(QStringLiteral("frmAssinaturaDigital"));
    setWindowTitle(QStringLiteral("Assinatura"));
    auto *layout = new QVBoxLayout(this);
    pgcAssinatura = new QTabWidget(this);
    pgcAssinatura->setObjectName(QStringLiteral("pgcAssinatura"));
    auto *page = new QWidget;
    auto *pv = new QVBoxLayout(page);
    imgAssinatura = new QLabel;
    imgAssinatura->setObjectName(QStringLiteral("imgAssinatura"));
    imgAssinatura->setMinimumSize(320, 160);
    imgAssinatura->setAlignment(Qt::AlignCenter);
    imgAssinatura->setFrameShape(QFrame::StyledPanel);
    pv->addWidget(imgAssinatura);
    pgcAssinatura->addTab(page, QStringLiteral("Assinatura digital"));
    layout->addWidget(pgcAssinatura);
    auto *buttons = new QHBoxLayout;
    btnCapturar = new QPushButton(QStringLiteral("&Capiturar assinatura"));
    btnCapturar->setObjectName(QStringLiteral("btnCapturar"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"));
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    buttons->addStretch();
    buttons->addWidget(btnCapturar);
    buttons->addWidget(btnGravar);
    layout->addLayout(buttons);
    connect(btnCapturar, &QPushButton::clicked, this, &TfrmAssinaturaDigital::CapturarClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmAssinaturaDigital::GravarClick);
}

void TfrmAssinaturaDigital::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmAssinaturaDigital::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    try {
        db::Query q(m_db, QStringLiteral(" select imagen from assinatura where nridedis = :d and cdauxsan = :c"));
        q.bind(QStringLiteral("d"), m_nridedis).bind(QStringLiteral("c"), m_cdauxsan).exec();
        if (q.next()) {
            setWindowTitle(QStringLiteral("Assinatura digital de ") + m_nome.toUpper());
            const QByteArray bytes = q.value(0).toByteArray();
            if (!bytes.isEmpty()) {
                const QImage img = QImage::fromData(bytes);
                if (img.isNull())
                    throw std::runtime_error("picture");
                imgAssinatura->setPixmap(QPixmap::fromImage(img));
            }
        } else {
            setWindowTitle(m_nome + QStringLiteral(" não tem assinatura digital."));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroLer);
    } catch (const std::exception &) {
        ui::dialogs().show(ui::Kind::Error, kErroLer, {}, ui::Ok, ui::Ok, this);
    }
}

void TfrmAssinaturaDigital::CapturarClick()
{
    QString arquivo;
    if (escolherArquivo) {
        arquivo = escolherArquivo();
    } else {
        QFileDialog fd(this, QStringLiteral("Abrir"), QString(),
                       QStringLiteral("Imagens (*.bmp *.png *.jpg *.jpeg);;Todos os arquivos (*.*)"));
        fd.setObjectName(QStringLiteral("dlgAbrirAssinatura"));
        fd.setFileMode(QFileDialog::ExistingFile);
        if (ui::execModal(fd) == QDialog::Accepted)
            arquivo = fd.selectedFiles().value(0);
    }
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    const QImage img = QImage::fromData(bytes);
    if (img.isNull()) {
        ui::dialogs().show(ui::Kind::Error, kErroLer, {}, ui::Ok, ui::Ok, this);
        return;
    }
    // The stored signature stays until "Gravar" writes this one in its place.
    m_nova = bytes;
    imgAssinatura->setPixmap(QPixmap::fromImage(img));
}

void TfrmAssinaturaDigital::GravarClick()
{
    try {
        if (m_nova.isEmpty())
            throw std::runtime_error("no picture");
        CadastroUsuario(m_db).gravaAssinatura(m_nridedis, m_cdauxsan, m_nova);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroGravar);
        return;
    } catch (const std::exception &) {
        ui::dialogs().show(ui::Kind::Error, kErroGravar, {}, ui::Ok, ui::Ok, this);
        return;
    }
    m_nova.clear();
    setWindowTitle(QStringLiteral("Assinatura digital de ") + m_nome.toUpper());
    ui::dialogs().information(QStringLiteral("Opração realizada com sucesso!"), {}, this);
}

void abrirUsuario(const ScreenRequest &request)
{
    auto *form = new TfrmUsuario(request.parent);
    frmUsuario = form;
    ui::execModal(*form);
    delete form;
}

} // namespace murva::shell
