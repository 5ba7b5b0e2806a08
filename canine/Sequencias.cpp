/*
 * Runs the entry window for one dog sample of a bulletin, together with the small batch list it
 * opens. A mode button stores a letter in m_modo ('i', 'a', 'c' or 'e'), leaving the sample code
 * looks the sample up and fills or empties the form, and Ok collects the widgets into a
 * DadosAmostra, validates it and passes it to SequenciaColeta. The bulletin's number, category and
 * situation arrive in globals that showEvent reads, so they must be set before the window is
 * shown; Sair empties them again. Whether a group or field is enabled is part of the state too,
 * because Ok and dados decide by it.
 */
#include "canine/Sequencias.h"

#include "canine/Grade.h"
#include "canine/Boletim.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/StreetNotFound.h"
#include "territory/CadLograd.h"
#include "territory/FormataQuadra.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "territory/StreetTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::canine {

namespace {


// The object name is more than a label: focar finds a field by it when a failed validation names
// the control to return to.
QLineEdit *edit(QWidget *parent, const char *name, bool maiusculas = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maiusculas)
        ui::makeUpperCase(e);
    return e;
}

QComboBox *combo(QWidget *parent, const char *name, const QStringList &itens = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(itens);
    // Adding items to an empty combo box selects the first one, so the index is set back to -1.
    // The rest of the screen reads an index below 0 as "nothing chosen".
    c->setCurrentIndex(-1);
    return c;
}

// These categories need a previous sample. The result switches GroupBox4, and Ok demands the
// previous code and its survey for as long as that group is enabled. The comparison is exact, so
// "MO" matches while "mo" or "MO " with a trailing blank does not.
bool categoriaComAnterior(const QString &c)
{
    return c == QLatin1String("MO") || c == QLatin1String("IN") || c == QLatin1String("CP");
}

} // namespace

// ------------------------------------------------------------ TfrmNumeroLote

TfrmNumeroLote::TfrmNumeroLote(const QStringList &lotes, QLineEdit *destino, QWidget *parent)
    : QDialog(parent), m_destino(destino)
{
    setObjectName(QStringLiteral("frmNumeroLote"));
    setWindowTitle(QStringLiteral("Número lote"));
    DBGrid1 = new QTableWidget(int(lotes.size()), 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Número lote disponível")});
    DBGrid1->setColumnWidth(0, 150);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setVisible(false);
    for (int i = 0; i < lotes.size(); ++i)
        DBGrid1->setItem(i, 0, new QTableWidgetItem(lotes.at(i)));
    // The first batch starts as the current row, so OK or a key press takes it without any
    // selecting. With an empty list there is no current item and Escolher leaves the target field
    // as it was.
    if (!lotes.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
    btnOK = novoBotao(this, "btnOK", QStringLiteral("&OK"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(DBGrid1);
    v->addWidget(btnOK, 0, Qt::AlignRight);
    resize(220, 260);
    connect(btnOK, &QPushButton::clicked, this, &TfrmNumeroLote::Escolher);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmNumeroLote::Escolher);
    // The table would handle key presses itself while it has the focus; the filter lets the dialog
    // see them first.
    DBGrid1->installEventFilter(this);
}

// Writes the current batch into the caller's field and closes. The dialog accepts even when no row
// is current or its text is blank; the field then keeps its old text. m_destino belongs to the
// caller and has to live as long as this dialog.
void TfrmNumeroLote::Escolher()
{
    const QTableWidgetItem *it = DBGrid1->currentItem();
    const QString lote = it ? it->text().trimmed() : QString();
    if (!lote.isEmpty() && m_destino)
        m_destino->setText(lote);
    accept();
}

bool TfrmNumeroLote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Only Up and Down reach the table, to move the selection. Any other key pressed there
        // takes the current row and closes the list, and returning true keeps the table from
        // handling that key as well.
        if (k != Qt::Key_Up && k != Qt::Key_Down) {
            Escolher();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ TfrmSequencias

TfrmSequencias::TfrmSequencias(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    // The initializer above replaces an invalid connection by the shell's own. The statements of
    // this window and the rule objects it builds all run on that m_db.
    setObjectName(QStringLiteral("frmSequencias"));
    setWindowTitle(QStringLiteral("030 - Inquérito Canino - Sequências de Coleta"));
    setProperty("Tag", 30);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    btnIncluir = novoBotao(GroupBox1, "btnIncluir", QStringLiteral("&Incluir"));
    btnAlterar = novoBotao(GroupBox1, "btnAlterar", QStringLiteral("&Alterar"));
    btnConsultar = novoBotao(GroupBox1, "btnConsultar", QStringLiteral("&Consultar"));
    btnExcluir = novoBotao(GroupBox1, "btnExcluir", QStringLiteral("&Excluir"));
    btnSair = novoBotao(GroupBox1, "btnSair", QStringLiteral("&Sair"));
    auto *l1 = new QHBoxLayout(GroupBox1);
    for (QPushButton *b : {btnIncluir, btnAlterar, btnConsultar, btnExcluir, btnSair})
        l1->addWidget(b);

    GroupBox4 = new QGroupBox(QStringLiteral("Amostra Anterior - Indeterminado / Monitorar / Contra Prova"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    txtCodAmostDuv = edit(GroupBox4, "txtCodAmostDuv", true);
    dblInquerito = combo(GroupBox4, "dblInquerito");
    auto *l4 = new QHBoxLayout(GroupBox4);
    l4->addWidget(new QLabel(QStringLiteral(" Cód. Amostra :"), GroupBox4));
    l4->addWidget(txtCodAmostDuv);
    l4->addWidget(new QLabel(QStringLiteral("Inquérito :"), GroupBox4));
    l4->addWidget(dblInquerito, 1);

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    txtCodAmostra = edit(GroupBox3, "txtCodAmostra", true);
    txtBoletim = edit(GroupBox3, "txtBoletim");
    // Display only: the number comes from gNumbole or from a loaded row, never from typing.
    txtBoletim->setEnabled(false);
    txtsetor = edit(GroupBox3, "txtsetor");
    txtsetor->setToolTip(QStringLiteral("Número do setor CTM."));
    txtQuart = edit(GroupBox3, "txtQuart", true);
    txtQuart->setToolTip(QStringLiteral("Número da quadra"));
    txtQuart->setMaxLength(5);
    BitBtn2 = novoBotao(GroupBox3, "BitBtn2", QStringLiteral("..."));
    txtProprietario = edit(GroupBox3, "txtProprietario", true);
    txtCodLograd = edit(GroupBox3, "txtCodLograd");
    txtseqlograd = edit(GroupBox3, "txtseqlograd");
    // The sequence and type of a street cannot be typed. They are filled from a street lookup, a
    // previous sample or a stored row, and eventFilter empties them once the code or name is
    // edited, so a filled sequence tells Ok that the street was really looked up.
    txtseqlograd->setEnabled(false);
    txttipolograd = edit(GroupBox3, "txttipolograd");
    txttipolograd->setEnabled(false);
    txtdesclograd = edit(GroupBox3, "txtdesclograd", true);
    txtdesclograd->setMaxLength(50);
    txtNum = edit(GroupBox3, "txtNum");
    txtApto = edit(GroupBox3, "txtApto", true);
    txtNomeCao = edit(GroupBox3, "txtNomeCao", true);
    cbbSexo = combo(GroupBox3, "cbbSexo", {QStringLiteral("M"), QStringLiteral("F")});
    // The empty first entry makes each index equal to its reason number: "3 - Não coletada casa
    // fechada" sits at index 3. preencher and dados use the index as the stored value, so entries
    // must not be reordered or inserted in between.
    txtmotivrecc = combo(GroupBox3, "txtmotivrecc",
                         {QString(), QStringLiteral("1 - Não coletada cão bravo"), QStringLiteral("2 - Não coletada cão fugido"),
                          QStringLiteral("3 - Não coletada casa fechada"), QStringLiteral("4 - Não coletada casa recusada"),
                          QStringLiteral("5 - Não coletada sem cão"), QStringLiteral("6 - Outros")});
    txtOutEspec = edit(GroupBox3, "txtOutEspec", true);
    // preencher selects by position, the first digit of the stored district minus one: "3000"
    // gives index 2, which is the item starting with "3000". dados takes the first four characters
    // back, so both the order and the four-digit prefix matter.
    dbcDistrito = combo(GroupBox3, "dbcDistrito",
                        {QStringLiteral("1000 - D.S.Quinelo"), QStringLiteral("2000 - D.S.Valdorel"),
                         QStringLiteral("3000 - D.S.Leste"), QStringLiteral("4000 - D.S.Nordeste"),
                         QStringLiteral("5000 - D.S.Noroeste"), QStringLiteral("6000 - D.S.Norte"),
                         QStringLiteral("7000 - D.S.Oeste"), QStringLiteral("8000 - D.S.Lirandel"),
                         QStringLiteral("9000 - D.S.Campo Duriel")});
    dbcDistrito->setEnabled(false);
    // preencher selects here by position too, counting CA, OC, RC, AD from 0, so the list returned
    // by categoriasCentral() has to keep that order.
    dbcCategoria = combo(GroupBox3, "dbcCategoria", categoriasCentral());
    dbcCategoria->setEnabled(false);
    lblCategoria = new QLabel(QStringLiteral("Categoria:"), GroupBox3);

    auto *g = new QGridLayout(GroupBox3);
    int r = 0;
    // Lays out one row, a label and up to three widgets, and moves r on to the next row.
    auto linha = [&](const QString &rotulo, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr) {
        g->addWidget(new QLabel(rotulo, GroupBox3), r, 0);
        g->addWidget(a, r, 1);
        if (b)
            g->addWidget(b, r, 2);
        if (c)
            g->addWidget(c, r, 3);
        ++r;
    };
    linha(QStringLiteral("Cód. Amostra:"), txtCodAmostra, new QLabel(QStringLiteral("Boletim:"), GroupBox3), txtBoletim);
    linha(QStringLiteral("Setor:"), txtsetor, new QLabel(QStringLiteral("Quadra:"), GroupBox3), txtQuart);
    // linha has already advanced r, so r - 1 is the row just written. The same holds for the owner
    // below, which is added a second time to give it a cell four columns wide in place of its
    // single one.
    g->addWidget(BitBtn2, r - 1, 4);
    linha(QStringLiteral("Proprietário:"), txtProprietario);
    g->addWidget(txtProprietario, r - 1, 1, 1, 4);
    linha(QStringLiteral("Logradouro:"), txtCodLograd, txtseqlograd, txttipolograd);
    g->addWidget(txtdesclograd, r++, 1, 1, 4);
    linha(QStringLiteral("Número:"), txtNum, new QLabel(QStringLiteral("Apto/Comp:"), GroupBox3), txtApto);
    linha(QStringLiteral("Nome do Cão:"), txtNomeCao, new QLabel(QStringLiteral("Sexo:"), GroupBox3), cbbSexo);
    linha(QStringLiteral("Motivo:"), txtmotivrecc, new QLabel(QStringLiteral("Especificar:"), GroupBox3), txtOutEspec);
    g->addWidget(new QLabel(QStringLiteral("Distrito:"), GroupBox3), r, 0);
    g->addWidget(dbcDistrito, r, 1);
    g->addWidget(lblCategoria, r, 2);
    g->addWidget(dbcCategoria, r++, 3);

    grbResultdo = new QGroupBox(QStringLiteral("Resultado:"), this);
    grbResultdo->setObjectName(QStringLiteral("grbResultdo"));
    cbbMetodo = combo(grbResultdo, "cbbMetodo");
    mkeLote = edit(grbResultdo, "mkeLote");
    BitBtn3 = novoBotao(grbResultdo, "BitBtn3", QStringLiteral("..."));
    // These two entries only serve until a method is chosen; MetodoSaida then replaces them by the
    // results registered for that method.
    cbbResultado = combo(grbResultdo, "cbbResultado", {QStringLiteral("1 - Reagente"), QStringLiteral("2 - Não Reagente")});
    cbbSegundaColeta = combo(grbResultdo, "cbbSegundaColeta");
    auto *gr = new QGridLayout(grbResultdo);
    gr->addWidget(new QLabel(QStringLiteral("Metodo:"), grbResultdo), 0, 0);
    gr->addWidget(cbbMetodo, 0, 1);
    gr->addWidget(new QLabel(QStringLiteral("Lote:"), grbResultdo), 0, 2);
    gr->addWidget(mkeLote, 0, 3);
    gr->addWidget(BitBtn3, 0, 4);
    gr->addWidget(new QLabel(QStringLiteral("Resultado:"), grbResultdo), 1, 0);
    gr->addWidget(cbbResultado, 1, 1);
    gr->addWidget(new QLabel(QStringLiteral("Segunda coleta:"), grbResultdo), 1, 2);
    gr->addWidget(cbbSegundaColeta, 1, 3);

    GroupBox6 = new QGroupBox(this);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    btnOk = novoBotao(GroupBox6, "btnOk", QStringLiteral("&OK"));
    btnCancelar = novoBotao(GroupBox6, "btnCancelar", QStringLiteral("Ca&ncelar"));
    btnFinalizar = novoBotao(GroupBox6, "btnFinalizar", QStringLiteral("&Finalizar"));
    auto *l6 = new QHBoxLayout(GroupBox6);
    for (QPushButton *b : {btnOk, btnCancelar, btnFinalizar})
        l6->addWidget(b);

    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(0, Qt::AlignLeft);
    StatusBar1->addPanel(260, Qt::AlignLeft);

    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(GroupBox4);
    v->addWidget(GroupBox3);
    v->addWidget(grbResultdo);
    v->addWidget(GroupBox6);
    v->addWidget(StatusBar1);

    // Nothing can be typed until a mode button calls Modo. GroupBox4 and the two reason fields are
    // opened by showEvent, according to the bulletin's category and situation.
    GroupBox3->setEnabled(false);
    GroupBox6->setEnabled(false);
    GroupBox4->setEnabled(false);
    txtmotivrecc->setEnabled(false);
    txtOutEspec->setEnabled(false);

    connect(btnIncluir, &QPushButton::clicked, this, &TfrmSequencias::Incluir);
    connect(btnAlterar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('a')); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('c')); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('e')); });
    connect(btnSair, &QPushButton::clicked, this, &TfrmSequencias::Sair);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSequencias::Ok);
    // Cancel empties the form but keeps the mode, so the next code can be entered at once.
    // LimparCampos does not touch the bulletin number, which a loaded row may have overwritten, so
    // it is restored from the global here.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        LimparCampos();
        txtBoletim->setText(gNumbole);
    });
    // Ends the mode and returns to the mode buttons. LimparCampos must run first because it
    // enables GroupBox3, which is disabled again below. With m_modo null, Ok returns without doing
    // anything.
    connect(btnFinalizar, &QPushButton::clicked, this, [this] {
        LimparCampos();
        btnOk->setText(QStringLiteral("&OK"));
        m_modo = QChar();
        GroupBox1->setEnabled(true);
        GroupBox3->setEnabled(false);
        GroupBox6->setEnabled(false);
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSequencias::PickerSetorQuadra);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmSequencias::PickerLote);
    // The previous sample is read as the survey list is left, as when its
    // code is left.
    ui::onExit(dblInquerito, [this] { AnteriorSaida(); });
    // Each field's check runs as it is left for another control: opening the
    // method's list or a message box taking the window is no leaving.
    ui::onExit(txtCodAmostra, [this] {
        // CodigoSaida disables the field once it has accepted the code. The guard keeps the lookup
        // from running again for a code in that state.
        if (txtCodAmostra->isEnabled())
            CodigoSaida();
    });
    ui::onExit(txtsetor, [this] { SetorSaida(); });
    ui::onExit(txtQuart, [this] { QuadraSaida(); });
    ui::onExit(txtCodAmostDuv, [this] { AnteriorSaida(); });
    ui::onExit(cbbMetodo, [this] { MetodoSaida(); });
    ui::onExit(mkeLote, [this] { LoteSaida(); });

    // The filter gives these fields the common Enter handling and their own key rules.
    // dblInquerito is not among them, so its keys keep their normal effect.
    for (QWidget *w : std::initializer_list<QWidget *>{txtCodAmostra, txtsetor, txtQuart, txtCodLograd, txtdesclograd,
                                                       txtCodAmostDuv, cbbMetodo, mkeLote, cbbResultado,
                                                       cbbSegundaColeta, txtProprietario, txtNum,
                                                       txtApto, txtNomeCao, cbbSexo, txtmotivrecc, txtOutEspec})
        w->installEventFilter(this);

    // The street pickers write the chosen street into the four street
    // fields while a sample is being included or changed.
    m_alvo = std::make_unique<territory::EditsStreetTarget>(
        this, [this] { return m_modo == QLatin1Char('i') || m_modo == QLatin1Char('a'); });
    // The connection is built on the raw pointer of m_alvo, so the target has to be created before
    // it.
    m_destino = std::make_unique<territory::DestinoConectado>(QStringLiteral("TfrmSequencias"), m_alvo.get());
}

TfrmSequencias::~TfrmSequencias() = default;

// Builds a new rule object at each call from the survey and district then current in the shell
// context. A change of context is therefore picked up by the next call; code that needs several
// answers for one survey should keep a single object, as CodigoSaida does.
SequenciaColeta TfrmSequencias::regras() const { return SequenciaColeta(m_db, shell::ctx::numinca(), shell::ctx::codDistrito()); }

bool TfrmSequencias::central() const { return gDsidedis == kDistritoCentral; }

// The laboratory's district comes from the sample code, not from the signed-in unit: "3C125" gives
// 3 * 1000 = 3000. An empty code, or one that does not start with a digit, gives 0.
int TfrmSequencias::distritoResultado() const
{
    const QString c = txtCodAmostra->text().trimmed();
    return c.isEmpty() ? 0 : QString(c.at(0)).toInt() * 1000;
}

void TfrmSequencias::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The area is taken from the bulletin window only while it is still empty, so a value set
    // earlier wins and later showings keep it. The sector and block checks use it as a number, and
    // an empty area counts as 0.
    if (areaBoletim.isEmpty() && frmBoletim)
        areaBoletim = frmBoletim->txtArea->text().trimmed();
    StatusBar1->setPanelText(0, QStringLiteral("Inquérito Canino Nº") + gNumIdtoInqrCani + QStringLiteral(":")
                                    + (gDesInqrCani.isEmpty() ? gDescinca : gDesInqrCani));
    StatusBar1->setPanelText(1, gDsidedis);
    txtBoletim->setText(gNumbole);
    // A code is one district digit, one letter and the bulletin number, hence the two extra
    // characters: bulletin "125" allows five, as in "3C125".
    txtCodAmostra->setMaxLength(gNumbole.size() + 2);
    // A reason for a missing sample can be given only in situation "1". Otherwise the fields stay
    // disabled and dados reports reason 0, whatever the list shows.
    const bool naoTrabalhado = gNumsitu == QLatin1String("1");
    txtmotivrecc->setEnabled(naoTrabalhado);
    txtOutEspec->setEnabled(naoTrabalhado);
    GroupBox4->setEnabled(categoriaComAnterior(gCatbole));
    // Hiding the category also takes it out of the data, because dados reads it only while the
    // combo box is visible.
    const bool centralUnit = gNridedis == QLatin1String("0");
    dbcCategoria->setVisible(!centralUnit);
    lblCategoria->setVisible(!centralUnit);
    try {
        // Each entry carries its survey number as item data. preencher finds the stored survey by
        // it, and the lookup of a previous sample receives it through currentData().
        shell::preencheLista(dblInquerito, m_db, QStringLiteral("SELECT numinca, descinca FROM qe701040 ORDER BY numinca"),
                             {}, QStringLiteral("numinca"), QStringLiteral("descinca"));
        // The district number is the text before the first blank, so a text like "3000 -
        // D.S.Leste" gives 3000. The answer decides whether the result group is shown and how tall
        // the window is.
        const bool digita = GrupoResultado(m_db).digitaResultado(gDsidedis.section(QLatin1Char(' '), 0, 0).toInt());
        grbResultdo->setVisible(digita);
        resize(width() < 640 ? 640 : width(), digita ? 555 : 445);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Emptying the material type makes recarregarMetodos leave both method lists empty until the type
// is set again.
void TfrmSequencias::closeEvent(QCloseEvent *event)
{
    gTipomat.clear();
    grbResultdo->setEnabled(true);
    QDialog::closeEvent(event);
}

// Opens the form for one kind of work. The code field is enabled again because CodigoSaida
// disables it after each accepted code, and the OK button because a refused sample may have left
// it disabled.
void TfrmSequencias::Modo(QChar modo)
{
    m_modo = modo;
    static const QHash<QChar, QString> captions{{QLatin1Char('i'), QStringLiteral("&Incluir")},
                                                {QLatin1Char('a'), QStringLiteral("&Alterar")},
                                                {QLatin1Char('c'), QStringLiteral("&Consultar")},
                                                {QLatin1Char('e'), QStringLiteral("&Excluir")}};
    // The caption is also read as state: LoteSaida checks the batch only while it says "&Incluir"
    // or "&Alterar". Changing these texts means changing that test as well.
    btnOk->setText(captions.value(modo));
    GroupBox1->setEnabled(false);
    GroupBox3->setEnabled(true);
    GroupBox6->setEnabled(true);
    btnOk->setEnabled(true);
    txtBoletim->setEnabled(false);
    txtCodAmostra->setEnabled(true);
    // A follow-up dog starts from its previous sample, whose address and name AnteriorSaida copies
    // into the form.
    if (modo == QLatin1Char('i') && GroupBox4->isEnabled())
        txtCodAmostDuv->setFocus();
    else
        txtCodAmostra->setFocus();
}

void TfrmSequencias::Incluir()
{
    std::optional<QChar> letra;
    try {
        // Asked before the mode changes, so a full bulletin or a database error leaves the window
        // as it was, with the mode buttons still open.
        letra = regras().proximaLetra(shell::ctx::numbole());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // A full bulletin takes no fifteenth dog.
    if (!letra) {
        ui::dialogs().information(kAmostrasCompletas, {}, this);
        return;
    }
    Modo(QLatin1Char('i'));
    txtsetor->setEnabled(true);
    txtsetor->setFocus();
    txtBoletim->setText(gNumbole);
    if (ui::dialogs().confirm(QStringLiteral("Deseja Cadastrar o Início da Sequência"), ui::Yes | ui::No, ui::Yes, {}, this)
        == ui::Yes) {
        // For district digit 3, letter C and bulletin 125 this gives "3C125". Setting the text is
        // no leaving of the field, so CodigoSaida is called by hand to check the code and load the
        // method lists.
        txtCodAmostra->setText(codigoAmostra(gCodDistrito, *letra, gNumbole));
        CodigoSaida();
        // The focus is set after CodigoSaida, which may move it while checking the code.
        if (categoriaComAnterior(gCatbole))
            txtCodAmostDuv->setFocus();
        else
            txtsetor->setFocus();
    } else {
        // Without the proposed start the user types the code, and it is checked when the field is
        // left.
        txtCodAmostra->setEnabled(true);
        txtsetor->setFocus();
    }
}

// Empties the entry fields but leaves the bulletin number and m_modo alone, so callers restore or
// reset those themselves. The code field and its group must be enabled before the focus is set,
// since a disabled widget cannot take it.
void TfrmSequencias::LimparCampos()
{
    txtCodAmostra->setEnabled(true);
    for (QLineEdit *e : {txtCodAmostra, txtQuart, txtProprietario, txtCodLograd, txtseqlograd, txttipolograd, txtdesclograd,
                         txtNum, txtApto, txtNomeCao, txtOutEspec, txtCodAmostDuv, txtsetor, mkeLote})
        e->clear();
    for (QComboBox *c : {txtmotivrecc, cbbSexo, dblInquerito, dbcDistrito, dbcCategoria, cbbMetodo, cbbResultado,
                         cbbSegundaColeta})
        c->setCurrentIndex(-1);
    GroupBox3->setEnabled(true);
    txtCodAmostra->setFocus();
}

void TfrmSequencias::focar(const QString &controle)
{
    // An unknown or empty control name matches no field that could take over, and the user has
    // already seen the message by then.
    if (auto *w = findChild<QWidget *>(controle))
        w->setFocus();
}

// Shows a stored row. The keys are the lower-case column names that SequenciaColeta::ler delivers,
// and setting the texts works on disabled fields too, so a locked sample can still be read.
void TfrmSequencias::preencher(const QVariantMap &r)
{
    // A database NULL becomes an empty text, so the tests below need to check for emptiness only.
    auto t = [&](const char *c) { return r.value(QString::fromLatin1(c)).isNull() ? QString() : db::trimmed(r.value(QString::fromLatin1(c))); };
    const QString dist = t("cczdistrito");
    dbcDistrito->setCurrentIndex(dist.isEmpty() ? -1 : QString(dist.at(0)).toInt() - 1);
    const QString cat = t("cczcategoria").left(2);
    // Only the first two characters count. An empty or unknown category is not found, and the
    // resulting -1 leaves the list without a choice.
    dbcCategoria->setCurrentIndex(int(QStringList{"CA", "OC", "RC", "AD"}.indexOf(cat)));
    txtBoletim->setText(t("numboletim"));
    txtCodAmostra->setText(t("codamostra"));
    // The sector of a sample is the block register's; an older row kept it
    // in num_setr.
    txtsetor->setText(!t("nrsetctm").isEmpty() ? formataSetor(t("nrsetctm")) : formataSetor(t("num_setr")));
    txtQuart->setText(t("numquart"));
    txtProprietario->setText(t("nompropri"));
    txtCodLograd->setText(t("codlograd"));
    txtseqlograd->setText(t("seqlograd"));
    txttipolograd->setText(t("tipolograd"));
    txtdesclograd->setText(t("desclograd"));
    txtNum->setText(t("numendprop"));
    txtApto->setText(t("aptocomprop"));
    txtNomeCao->setText(t("nomecao"));
    // The stored number is the list index itself, so 6 selects "6 - Outros"; an empty value
    // selects nothing.
    txtmotivrecc->setCurrentIndex(t("motivorecusa").isEmpty() ? -1 : t("motivorecusa").toInt());
    txtOutEspec->setText(t("outmotivrec"));
    txtCodAmostDuv->setText(t("codamostduvmon"));
    // The survey is looked up only when there is a previous code. A survey number that is not in
    // the list also ends as -1, no choice.
    dblInquerito->setCurrentIndex(t("codamostduvmon").isEmpty() ? -1 : dblInquerito->findData(r.value("numincaduvmon")));
    cbbSexo->setCurrentIndex(t("caosexo") == QLatin1String("M") ? 0 : 1);
}

// Turns a typed or proposed code into a loaded form. It first asks for the sample's bulletin,
// which together with the mode and the supervisor decides what may be done, then checks the form
// of the code, and only then reads the row. What a found or missing row means depends on the mode:
// inserting needs a free code, the other modes need a stored one.
void TfrmSequencias::CodigoSaida()
{
    const QString codigo = txtCodAmostra->text().trimmed();
    if (codigo.isEmpty()) {
        recarregarMetodos();
        return;
    }
    try {
        const SequenciaColeta s = regras();
        const auto boletim = s.boletimDaAmostra(codigo);
        if (m_modo == QLatin1Char('e')) {
            // Deleting a stored sample takes a supervisor, recognised by a filled
            // gNmauxsanSupervisor. Without one the method returns before the row is read, so the
            // form shows no data of that sample.
            if (boletim && gNmauxsanSupervisor.isEmpty()) {
                ui::dialogs().information(QStringLiteral("Este registro não pode ser excluído!"), {}, this);
                btnOk->setEnabled(false);
                return;
            }
        } else if (m_modo == QLatin1Char('i') || m_modo == QLatin1Char('a')) {
            if (boletim && !db::trimmed(boletim->value("codlab")).isEmpty() && gNmauxsanSupervisor.isEmpty()) {
                ui::dialogs().information(QStringLiteral("Esta amostra não pode ser alterada!"), {}, this);
                GroupBox4->setEnabled(false);
                GroupBox3->setEnabled(false);
                btnOk->setEnabled(false);
            } else {
                btnOk->setEnabled(true);
                GroupBox3->setEnabled(true);
                // A new code typed by hand has no stored bulletin to ask:
                // the group follows the bulletin handed over.
                const QString cat = boletim ? db::trimmed(boletim->value("catboletim")) : gCatbole;
                GroupBox4->setEnabled(categoriaComAnterior(cat));
            }
        }
        // The number is checked against the current bulletin, or against the one shown when the
        // global is empty. For district digit 3 and bulletin 125, "3C125" conforms while "3P125"
        // fails on its letter. After a failure the code stays open for correction.
        if (!codigoConforme(codigo, gCodDistrito, gNumbole.isEmpty() ? txtBoletim->text() : gNumbole)) {
            ui::dialogs().warning(QStringLiteral("Código de amostra fora de conformidade"), {}, this);
            txtCodAmostra->setFocus();
            return;
        }
        // The code is the key of the row, so it is locked before the rest is edited. This has to
        // come before the branches below, because LimparCampos opens the field again when the code
        // turns out to be unusable.
        txtCodAmostra->setEnabled(false);
        const auto r = s.ler(codigo);
        // A code already in use cannot be inserted a second time; the form is emptied for another
        // one.
        if (r && m_modo == QLatin1Char('i')) {
            ui::dialogs().plain(QStringLiteral("Amostra já Cadastrado na Base de Dados"), {}, this);
            LimparCampos();
            txtBoletim->setText(gNumbole);
        } else if (r) {
            btnOk->setEnabled(true);
            // Comes after the OK button is enabled, so that the lock has the last word. The row is
            // still filled in afterwards, for reading only.
            if (bloqueioConfirmado(db::trimmed(r->value("confamostra")), gCdatisan_2)) {
                ui::dialogs().warning(QStringLiteral("Resultado da Amostra Confirmada - Não será possível excluir ou "
                                                     "alterar o registro"),
                                      {}, this);
                GroupBox3->setEnabled(false);
                GroupBox4->setEnabled(false);
                btnOk->setEnabled(false);
            }
            preencher(*r);
        } else if (m_modo != QLatin1Char('i')) {
            dblInquerito->setCurrentIndex(-1);
            ui::dialogs().plain(QStringLiteral("Amostra não Cadastrado na Base de Dados"), {}, this);
            LimparCampos();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The methods depend on the district digit of the code, so the lists are rebuilt after each
    // lookup. If the form was emptied above, the district is 0 by now. Any method chosen earlier
    // is dropped.
    recarregarMetodos();
}

void TfrmSequencias::SetorSaida()
{
    if (txtsetor->text().trimmed().isEmpty())
        return;
    // The sector is padded before the check, "7" becoming "07", so the form in the field is the
    // one looked up and later saved.
    txtsetor->setText(formataSetor(txtsetor->text()));
    try {
        const QString m = regras().conferirSetor(areaBoletim.toInt(), txtsetor->text());
        if (!m.isEmpty()) {
            ui::dialogs().information(m, {}, this);
            // An unknown sector is not kept: the field is emptied and gets the focus back. An
            // empty sector ends the method at the top, so the user can still leave the field.
            txtsetor->clear();
            txtsetor->setFocus();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Rewrites the block in its standard form and then checks it together with area and sector, so the
// sector should be filled by now. A failed check only informs; unlike a sector, the block stays in
// the field and the focus moves on.
void TfrmSequencias::QuadraSaida()
{
    if (txtQuart->text().trimmed().isEmpty())
        return;
    txtQuart->setText(territory::FormataQuadra(txtQuart->text()));
    try {
        const QString m = regras().conferirQuadra(areaBoletim.toInt(), txtsetor->text(), txtQuart->text());
        if (!m.isEmpty())
            ui::dialogs().information(m, {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Runs when either the previous code or its survey is left, and waits until both are present, so
// the order of filling them does not matter. It copies address, dog name and sex into the form;
// the new sample's code and sector are left alone.
void TfrmSequencias::AnteriorSaida()
{
    if (txtCodAmostDuv->text().trimmed().isEmpty() || dblInquerito->currentIndex() < 0)
        return;
    try {
        const auto r = regras().amostraAnterior(txtCodAmostDuv->text(), dblInquerito->currentData());
        if (!r) {
            ui::dialogs().information(QStringLiteral("Amostra não encontrado."), {}, this);
            // Only the code is emptied; the chosen survey stays for another try.
            txtCodAmostDuv->clear();
            return;
        }
        auto t = [&](const char *c) { return r->value(QString::fromLatin1(c)).isNull() ? QString() : db::trimmed(r->value(QString::fromLatin1(c))); };
        txtQuart->setText(t("numquart"));
        txtProprietario->setText(t("nompropri"));
        txtCodLograd->setText(t("codlograd"));
        txtseqlograd->setText(t("seqlograd"));
        txttipolograd->setText(t("tipolograd"));
        txtdesclograd->setText(t("desclograd"));
        txtNum->setText(t("numendprop"));
        txtApto->setText(t("aptocomprop"));
        txtNomeCao->setText(t("nomecao"));
        const QString sexo = t("caosexo");
        // A sex other than "M" or "F", an empty one included, leaves the list without a choice.
        cbbSexo->setCurrentIndex(sexo == QLatin1String("M") ? 0 : sexo == QLatin1String("F") ? 1 : -1);
        // The group may be disabled for a locked sample, and then its sex list cannot take the
        // focus.
        if (GroupBox3->isEnabled())
            cbbSexo->setFocus();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Common part of both street searches. The condition is pasted into the statement as SQL, so it
// must be fixed text with placeholders, and typed values go in through the binds. The chosen
// street comes back through m_alvo, not as a return value.
void TfrmSequencias::buscarLogradouros(const QString &condicao, const QVariantMap &binds)
{
    // Declared outside the try block because the picker works on its address until the modal
    // window closes.
    territory::GridQuery consulta;
    try {
        // The street table lies in another database, so its qualified name comes from the dialect
        // of the connection.
        const QString tabela = db::Dialect::of(m_db).otherTable(db::Dialect::padraoDatabase(), QStringLiteral("pesquisalograd"));
        consulta.open(m_db,
                      QStringLiteral("SELECT NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NOM_BAIR FROM %1 WHERE ").arg(tabela)
                          + condicao,
                      {}, binds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // The list opens even for a single hit, so the user confirms the street in each case.
    if (consulta.rowCount() > 0) {
        territory::TfrmPesquisalogradpadrao picker(&consulta, this);
        picker.setTag(1);
        ui::execModal(picker);
        return;
    }
    if (shell::perguntaBaseAuxiliar(this)) {
        territory::TfrmCadLograd cad(this);
        cad.setTag(1);
        ui::execModal(cad);
    } else {
        // With no street found and none to register, the four fields are emptied and the name gets
        // the focus for a new try. eventFilter notices this move and does not advance any further.
        for (QLineEdit *e : {txtCodLograd, txtseqlograd, txttipolograd, txtdesclograd})
            e->clear();
        txtdesclograd->setFocus();
    }
}

void TfrmSequencias::LogradouroPorCodigo()
{
    int codigo = 0;
    // Text that is not a whole number, an empty field included, starts no search and shows no
    // message.
    if (!inteiro(txtCodLograd->text(), &codigo))
        return;
    buscarLogradouros(QStringLiteral("NUM_LOGR = :c"), {{"c", codigo}});
}

void TfrmSequencias::LogradouroPorNome()
{
    if (txtdesclograd->text().trimmed().isEmpty())
        return;
    // A search by beginning: "FLOR" becomes "FLOR%" and finds names that start with it.
    buscarLogradouros(QStringLiteral("NOM_LOGR LIKE :n"), {{"n", txtdesclograd->text().trimmed() + QLatin1Char('%')}});
}

// Starts from the block, so an empty block opens nothing. The picker's handlers are called in the
// order a user would trigger them, kind of search, its text, then the search button, all before
// the window opens.
void TfrmSequencias::PickerSetorQuadra()
{
    if (txtQuart->text().trimmed().isEmpty())
        return;
    territory::TfrmPesquisaLograd picker(this);
    picker.setTag(1);
    if (!txtsetor->text().trimmed().isEmpty()) {
        picker.cmbSelecao->setCurrentText(QStringLiteral("Setor + Quadra"));
        picker.cmbSelecaoChange();
        picker.edtSetor->setText(txtsetor->text().trimmed());
        picker.edtQuadra->setText(txtQuart->text().trimmed());
    } else {
        picker.cmbSelecao->setCurrentText(QStringLiteral("Quadra"));
        picker.cmbSelecaoChange();
        picker.edtTexto->setText(txtQuart->text().trimmed());
    }
    picker.bmpLocalizarClick();
    ui::execModal(picker);
}

// Takes the form as it stands, without trimming or checking; that is left to validarAmostra and
// the rules. It has to be called while the window is shown, because district and category count
// only when their lists are visible.
DadosAmostra TfrmSequencias::dados() const
{
    DadosAmostra d;
    d.codamostra = txtCodAmostra->text();
    d.numboletim = txtBoletim->text();
    d.setor = txtsetor->text();
    d.quadra = txtQuart->text();
    d.proprietario = txtProprietario->text();
    d.codlograd = txtCodLograd->text();
    d.seqlograd = txtseqlograd->text();
    d.tipolograd = txttipolograd->text();
    d.desclograd = txtdesclograd->text();
    d.numero = txtNum->text();
    d.complemento = txtApto->text();
    d.nomecao = txtNomeCao->text();
    // No choice (-1) and the empty entry (0) both become 0, "none". A disabled list also gives 0,
    // even if a loaded row put a reason into it.
    d.motivo = txtmotivrecc->isEnabled() ? std::max(0, txtmotivrecc->currentIndex()) : 0;
    d.outroMotivo = txtOutEspec->text();
    d.codigoAnterior = txtCodAmostDuv->text();
    // An invalid QVariant stands for "no survey chosen", which keeps it apart from any real survey
    // number.
    d.inqueritoAnterior = dblInquerito->currentIndex() < 0 ? QVariant() : dblInquerito->currentData();
    d.sexo = cbbSexo->currentIndex() < 0 ? QString() : cbbSexo->currentText();
    if (dbcDistrito->currentIndex() >= 0 && dbcDistrito->isVisible())
        d.cczDistrito = dbcDistrito->currentText().left(4);
    if (dbcCategoria->currentIndex() >= 0 && dbcCategoria->isVisible())
        d.cczCategoria = dbcCategoria->currentText();
    return d;
}

// Saves the new sample and prepares the next dog of the same bulletin. It returns false only when
// saving failed, and the form then keeps its data for another attempt. When the user stops or the
// letters run out, it clears the bulletin globals and closes the window.
bool TfrmSequencias::inserir()
{
    const DadosAmostra d = dados();
    try {
        // The window's own connection also serves for the address database, where the coordinates
        // are looked up.
        regras().inserir(d, shell::ctx::cdauxsan(), m_db);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao gravar!"), ui::Kind::Information);
        return false;
    }
    if (ui::dialogs().confirm(QStringLiteral("Amostra cadastrada com sucesso, deseja continuar?"), ui::Yes | ui::No,
                              ui::Yes, {}, this)
        == ui::Yes) {
        const QString codigo = d.codamostra.trimmed();
        // The letter is the second character, so the code must have at least two. From "3C125" the
        // C becomes D, and the next code is "3D125".
        const QChar proxima(codigo.at(1).unicode() + 1);
        // After "N" comes "O", which is past the last letter: the bulletin is full and the entry
        // ends below.
        if (proxima.unicode() <= kUltimaLetra) {
            txtCodAmostra->setText(codigoAmostra(gCodDistrito, proxima, gNumbole));
            for (QLineEdit *e : {txtNomeCao, txtCodAmostDuv})
                e->clear();
            // The next dog of the house starts from the last one's sex; only
            // its name, its previous sample and the central unit's choices go.
            for (QComboBox *c : {dblInquerito, dbcDistrito, dbcCategoria})
                c->setCurrentIndex(-1);
            // Address and owner stay filled for a further dog of the same house. On a follow-up
            // bulletin Ok moves the focus on to the previous code afterwards.
            txtQuart->setFocus();
            return true;
        }
        ui::dialogs().information(kAmostrasCompletas, {}, this);
        LimparCampos();
    }
    // The bulletin is finished, so its number, category and situation are dropped and have to be
    // set again before the next use of this window. Sair does the same.
    gNumbole.clear();
    gCatbole.clear();
    gNumsitu.clear();
    GroupBox4->setEnabled(false);
    txtmotivrecc->setEnabled(false);
    txtOutEspec->setEnabled(false);
    // The bulletin window need not exist; if it does, the user goes on at its number field.
    if (frmBoletim)
        frmBoletim->txtBoletim->setFocus();
    accept();
    return true;
}

// Checks the street first, then the previous sample, then the general rules, and stops at the
// first message. Only after that does the mode decide between insert, change and delete. The
// street and previous-sample checks apply to consulting as well.
void TfrmSequencias::Ok()
{
    if (m_modo.isNull())
        return;
    // Only a looked-up street has a sequence number. A code typed without Enter therefore stops
    // here, although the code field itself looks filled.
    if (txtseqlograd->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Um código no preenchimento do campo de logradouro esta faltando.\rDigite "
                                                 "novamente o logradouro."),
                                  {}, this);
        return;
    }
    if (txtCodLograd->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta digitar o código do logradouro."), {}, this);
        return;
    }
    if (GroupBox4->isEnabled()) {
        if (txtCodAmostDuv->text().trimmed().isEmpty()) {
            ui::dialogs().information(QStringLiteral("Falta preencher o código da amostra anterior!"), {}, this);
            return;
        }
        if (dblInquerito->currentIndex() < 0) {
            ui::dialogs().information(QStringLiteral("Falta selecionar o inquérito da amostra anterior!"), {}, this);
            return;
        }
        try {
            // Looked up again even though AnteriorSaida did so, because code or survey may have
            // changed since, or may not have been left yet.
            if (!regras().amostraAnterior(txtCodAmostDuv->text(), dblInquerito->currentData())) {
                ui::dialogs().information(QStringLiteral("Amostra anterior  não localizada!"), {}, this);
                return;
            }
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
            return;
        }
    }
    // Consulting ends here: CodigoSaida has already shown the row and there is nothing to write.
    if (m_modo == QLatin1Char('c'))
        return;
    const DadosAmostra d = dados();
    if (const Falha f = validarAmostra(d, central(), gNumsitu, gCatbole, gCodDistrito,
                                       gDescinca.isEmpty() ? gDesInqrCani : gDescinca)) {
        // A conversion error is shown without moving the focus. The other failures name their
        // control, and focar takes the user there.
        if (f.conversao) {
            ui::dialogs().error(f.mensagem, {}, this);
            return;
        }
        ui::dialogs().information(f.mensagem, {}, this);
        focar(f.controle);
        return;
    }
    if (m_modo == QLatin1Char('i')) {
        // Handles its own database errors and may close the window, which is why the focus step at
        // the end asks whether it is still visible.
        inserir();
    } else if (m_modo == QLatin1Char('a')) {
        try {
            regras().alterar(d, shell::ctx::cdauxsan(), m_db);
            ui::dialogs().information(QStringLiteral("Registro alterado com sucesso!"), {}, this);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, QStringLiteral("Erro na Execução do Comando SQL"), ui::Kind::Warning);
        }
        // The code stays locked after a change, since it identifies the row now shown.
        txtCodAmostra->setEnabled(false);
    } else if (m_modo == QLatin1Char('e')) {
        if (ui::dialogs().confirm(QStringLiteral("Deseja Excluir o Registro Selecionado?"), ui::Yes | ui::No, ui::Yes, {},
                                  this)
            != ui::Yes)
            return;
        try {
            regras().excluir(d.codamostra.trimmed(), d.numboletim.toInt());
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, QStringLiteral("Erro na Execução do Comando SQL"), ui::Kind::Warning);
        }
        LimparCampos();
    }
    // A bulletin of follow-up samples begins each dog at its previous sample.
    if (GroupBox4->isEnabled() && isVisible())
        txtCodAmostDuv->setFocus();
}

// Leaves the bulletin: the globals are emptied before the window closes, so no later screen works
// on the old number. close() then runs closeEvent, which drops the material type.
void TfrmSequencias::Sair()
{
    gNumbole.clear();
    gCatbole.clear();
    gNumsitu.clear();
    GroupBox4->setEnabled(false);
    txtmotivrecc->setEnabled(false);
    txtOutEspec->setEnabled(false);
    close();
}

// ------------------------------------------------------------ result group

void TfrmSequencias::recarregarMetodos()
{
    // Emptied before the material type is tested, so without a type both lists stay empty and
    // MetodoSaida and LoteSaida return at once.
    cbbMetodo->clear();
    cbbSegundaColeta->clear();
    if (gTipomat.trimmed().isEmpty())
        return;
    try {
        // The second collection offers the same methods as the first. The list is returned by
        // value, so it outlives the temporary GrupoResultado during the loop.
        for (const ItemLista &m : GrupoResultado(m_db).metodos(gTipomat, distritoResultado())) {
            cbbMetodo->addItem(m.texto());
            cbbSegundaColeta->addItem(m.texto());
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // The first addItem selected an entry by itself; both lists should start without a choice.
    cbbMetodo->setCurrentIndex(-1);
    cbbSegundaColeta->setCurrentIndex(-1);
}

// Fills batch and results for the chosen method. The id is read back from the item text built by
// ItemLista::texto, so "4 - X" gives 4. Without a batch it stops after the message, before the
// result list is replaced.
void TfrmSequencias::MetodoSaida()
{
    const auto metodo = GrupoResultado::idMetodo(cbbMetodo->currentText());
    if (cbbMetodo->currentIndex() < 0 || !metodo)
        return;
    try {
        const GrupoResultado g(m_db);
        const QStringList lotes = g.lotes(*metodo, distritoResultado());
        if (lotes.isEmpty()) {
            ui::dialogs().information(GrupoResultado::mensagemSemLote(), {}, this);
            return;
        }
        // A single batch needs no question and goes straight into the field; with several, the
        // user picks from the list.
        if (lotes.size() == 1) {
            mkeLote->setText(lotes.first());
        } else {
            TfrmNumeroLote picker(lotes, mkeLote, this);
            ui::execModal(picker);
        }
        cbbResultado->clear();
        for (const ItemLista &r : g.resultados(*metodo))
            cbbResultado->addItem(r.texto());
        cbbResultado->setCurrentIndex(-1);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmSequencias::LoteSaida()
{
    if (cbbMetodo->currentIndex() < 0 || mkeLote->text().trimmed().isEmpty())
        return;
    // The button's caption stands for the mode: the batch is checked only while inserting or
    // changing.
    if (btnOk->text() != QLatin1String("&Incluir") && btnOk->text() != QLatin1String("&Alterar"))
        return;
    if (txtCodAmostra->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Amostra não localizada! "), {}, this);
        return;
    }
    const QString item = cbbMetodo->currentText();
    try {
        // The method's name is everything after the first " - ", so "4 - A - B" gives "A - B". A
        // batch that is not found only brings a message; the typed text stays.
        if (!GrupoResultado(m_db).loteExiste(mkeLote->text(), distritoResultado(), item.section(QStringLiteral(" - "), 1)))
            ui::dialogs().information(QStringLiteral("Número do lote não localizado!\rO lote está relaciondado com o "
                                                     "distrito e o método selecionado. Neste caso distrito %1 e método %2")
                                          .arg(distritoResultado())
                                          .arg(item),
                                      {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The code is required because its first digit gives the district whose batches are listed. Unlike
// MetodoSaida, the list opens here for a single batch too, so a batch filled in automatically can
// be chosen again.
void TfrmSequencias::PickerLote()
{
    if (txtCodAmostra->text().trimmed().isEmpty()) {
        ui::dialogs().information(
            QStringLiteral("O código da amostra deve ser informado para localização do número do lote."), {}, this);
        return;
    }
    const auto metodo = GrupoResultado::idMetodo(cbbMetodo->currentText());
    if (cbbMetodo->currentIndex() < 0 || !metodo) {
        ui::dialogs().information(QStringLiteral("O método deve ser informado para localização do número do lote."), {},
                                  this);
        return;
    }
    try {
        TfrmNumeroLote picker(GrupoResultado(m_db).lotes(*metodo, distritoResultado()), mkeLote, this);
        ui::execModal(picker);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

namespace {
// The keys that edit a street field: Backspace, Delete, a character typed,
// and the function keys F1 to F11 the old key range took along.
bool teclaDeEdicao(const QKeyEvent &k)
{
    if (k.key() == Qt::Key_Backspace || k.key() == Qt::Key_Delete || (k.key() >= Qt::Key_F1 && k.key() <= Qt::Key_F11))
        return true;
    // Arrow keys carry no text, and Enter or Tab only an unprintable one, so moving about does not
    // count as editing.
    return !k.text().isEmpty() && k.text().at(0).isPrint();
}
} // namespace

// Applies the key rules of single fields first and the general Enter rule last, so the order of
// the branches matters. Returning true swallows a key; the branches that only empty other fields
// fall through, and the key still reaches its field.
bool TfrmSequencias::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Letters sort above "9" and are swallowed, while digits and control keys such as
        // Backspace pass.
        if (watched == txtsetor && !k->text().isEmpty() && k->text().at(0) > QLatin1Char('9'))
            return true;
        // The street's Enter looks it up and then moves on as any Enter
        // does, unless the lookup sent the focus somewhere of its own (the
        // name emptied for a new try).
        if ((watched == txtCodLograd || watched == txtdesclograd) && enter) {
            if (watched == txtCodLograd)
                LogradouroPorCodigo();
            else
                LogradouroPorNome();
            // If the focus is still here, the lookup did not move it and Enter advances as usual.
            if (focusWidget() == watched)
                focusNextChild();
            return true;
        }
        if (watched == txtdesclograd && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            focusNextPrevChild(k->key() == Qt::Key_Down);
            return true;
        }
        // Editing one half of the street drops the other half found before.
        if ((watched == txtCodLograd || watched == txtdesclograd) && teclaDeEdicao(*k)) {
            // Sequence and type are emptied in either case, together with the name when the code
            // is edited or the code when the name is edited. Ok then refuses the sample until the
            // street has been looked up again.
            for (QLineEdit *e : {txtseqlograd, txttipolograd, watched == txtCodLograd ? txtdesclograd : txtCodLograd})
                e->clear();
        }
        // Blocks a "0" typed right after the letter: with "3C" in the field and the cursor behind
        // it, the key is swallowed, so the bulletin number cannot be typed with a leading zero.
        if (watched == txtCodAmostra && k->text() == QLatin1String("0") && txtCodAmostra->cursorPosition() == 2
            && txtCodAmostra->text().size() >= 2 && txtCodAmostra->text().at(1).isLetter())
            return true;
        // The survey belongs to the previous code it was chosen with. Any key but Enter drops it,
        // so AnteriorSaida does not search an altered code in the old survey.
        if (watched == txtCodAmostDuv && !enter)
            dblInquerito->setCurrentIndex(-1);
        // Enter works like Tab here; swallowing it also keeps it from pressing the dialog's
        // default button.
        if (enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::canine
