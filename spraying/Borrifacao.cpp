/*
 * Runs the dialog for the header of a spraying bulletin as a small state machine. A mode button
 * calls Modo, which enables the fields and, for modes other than inclusion, has carregar fetch a
 * stored bulletin; Ok then checks the form, turns it into a column map with valores and hands it
 * to BoletimAntigo. m_modo says which action Ok performs, and m_numero holds the loaded bulletin,
 * with 0 meaning none. Leaving a field looks up its description or week. After an insertion,
 * abrirSequencias passes the header through global variables to TfrmBorrifSequencia, and Finalizar
 * brings the dialog back to its mode buttons.
 */
#include "spraying/Borrifacao.h"

#include "platform/ui/InputBox.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/CadastroPadrao.h"
#include "shell/Context.h"
#include "shell/LookupEdit.h"
#include "shell/SemanaEpidemiologica.h"
#include "shell/ShellHooks.h"
#include "shell/TextHelpers.h"
#include "spraying/BoletimAntigo.h"
#include "spraying/BorrifSequencia.h"
#include "platform/ui/DateField.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
using shell::S;

QPushButton *botao(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The object name is functional here: ligarLookup passes it to the lookup as the name of its code
// field, so renaming an edit changes that link. A largura of 0 leaves the width to the layout.
QLineEdit *edit(QWidget *parent, const char *name, int largura = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

// Accepts surrounding blanks but no other stray characters: " 42 " gives true and 42, while "",
// "4x" or a number too large for 64 bits give false. When v is given it is written even on
// failure, with 0, so callers must test the result first.
bool inteiro(const QString &t, qint64 *v = nullptr)
{
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    if (v)
        *v = n;
    return ok;
}

// Captions for the Ok button, keyed by the mode character that Modo stores. A character missing
// from the table would leave the button without text, so a new mode needs an entry here too.
const QHash<QChar, QString> &legendas()
{
    static const QHash<QChar, QString> l{{QLatin1Char('i'), S("&Incluir")},
                                         {QLatin1Char('a'), S("&Alterar")},
                                         {QLatin1Char('c'), S("&Consultar")},
                                         {QLatin1Char('e'), S("&Excluir")}};
    return l;
}
} // namespace

// An invalid connection is replaced by the shell's own. The edits must exist before ligarLookup
// reads their names, and the closing Finalizar puts the finished form into its idle state.
TfrmBorrifacao::TfrmBorrifacao(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(S("frmBorrifacao"));
    setWindowTitle(S("Boletim Diário - Borrifação"));
    setProperty("Tag", 46);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(S("GroupBox1"));
    btnIncluir = botao(GroupBox1, "btnIncluir", S("&Incluir"));
    btnAlterar = botao(GroupBox1, "btnAlterar", S("&Alterar"));
    btnConsultar = botao(GroupBox1, "btnConsultar", S("&Consultar"));
    btnExcluir = botao(GroupBox1, "btnExcluir", S("&Excluir"));
    btnSair = botao(GroupBox1, "btnSair", S("&Sair"));
    auto *l1 = new QHBoxLayout(GroupBox1);
    for (QPushButton *b : {btnIncluir, btnAlterar, btnConsultar, btnExcluir, btnSair})
        l1->addWidget(b);

    mmoDica = new QPlainTextEdit(this);
    mmoDica->setObjectName(S("mmoDica"));
    mmoDica->setReadOnly(true);
    mmoDica->setMaximumHeight(60);
    // Without focus the hint box stays out of the Tab chain, so the Enter and arrow navigation in
    // eventFilter does not stop on it.
    mmoDica->setFocusPolicy(Qt::NoFocus);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(S("GroupBox2"));
    txtBoletim = edit(GroupBox2, "txtBoletim", 90);
    // Not typed by the user: carregar fills it with the number loaded and Ok with the number just
    // inserted.
    txtBoletim->setReadOnly(true);
    txtArea = edit(GroupBox2, "txtArea", 90);
    txtdescarea = new shell::TDBLookUpEdit(GroupBox2);
    txtdescarea->setObjectName(S("txtdescarea"));
    txtDtBorrifacao = edit(GroupBox2, "txtDtBorrifacao", 90);
    ui::makeDateField(txtDtBorrifacao, S("99/99/00;_"));
    txtAgente = edit(GroupBox2, "txtAgente", 90);
    txtdescagente = new shell::TDBLookUpEdit(GroupBox2);
    txtdescagente->setObjectName(S("txtdescagente"));
    txtSemEpi = edit(GroupBox2, "txtSemEpi");
    txtSemEpi->setReadOnly(true);
    txtcategoriac = new QComboBox(GroupBox2);
    txtcategoriac->setObjectName(S("txtcategoriac"));
    // carregar selects an entry by the index from indiceCategoriaAntiga, so that function and this
    // list must keep the same order.
    txtcategoriac->addItems(categoriasAntigas());
    lblCodCategoria = new QLabel(GroupBox2);
    lblCodCategoria->setObjectName(S("lblCodCategoria"));
    edtCodCategoria = edit(GroupBox2, "edtCodCategoria", 90);
    txtSup = edit(GroupBox2, "txtSup", 90);
    txtsupdesc = new shell::TDBLookUpEdit(GroupBox2);
    txtsupdesc->setObjectName(S("txtsupdesc"));
    txtsituacaoc = new QComboBox(GroupBox2);
    txtsituacaoc->setObjectName(S("txtsituacaoc"));
    // The position in the list is the value stored in numsitu: "1 - Não trabalhada" sits at index
    // 1 and is saved as 1. New entries must keep digit and position equal.
    txtsituacaoc->addItems({S("0 - Casa trabalhada"), S("1 - Não trabalhada")});

    auto *g = new QGridLayout(GroupBox2);
    int r = 0;
    // Captures the row counter by reference and advances it on each call, so the order of the
    // calls is the order on screen.
    auto linha = [&](const QString &rotulo, QWidget *a, QWidget *b = nullptr) {
        g->addWidget(new QLabel(rotulo, GroupBox2), r, 0);
        g->addWidget(a, r, 1);
        if (b)
            g->addWidget(b, r, 2);
        ++r;
    };
    linha(S("Boletim"), txtBoletim);
    linha(S("Área "), txtArea, txtdescarea);
    linha(S("Data da Borrifação"), txtDtBorrifacao);
    linha(S("Agente Sanitário"), txtAgente, txtdescagente);
    linha(S("Semana Epidemiológica"), txtSemEpi);
    linha(S("Categoria"), txtcategoriac);
    // This row is laid out by hand because its label is a member whose text and visibility follow
    // the category. Six rows precede it, so both widgets land in row 6, and r++ in the second call
    // moves Encarregado to row 7.
    g->addWidget(lblCodCategoria, r, 0);
    g->addWidget(edtCodCategoria, r++, 1);
    linha(S("Encarregado"), txtSup, txtsupdesc);
    linha(S("Situação"), txtsituacaoc);
    g->setColumnStretch(2, 1);

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(S("GroupBox3"));
    btnOk = botao(GroupBox3, "btnOk", S("&Ok"));
    btnCancelar = botao(GroupBox3, "btnCancelar", S("Ca&ncelar"));
    btnFinalizar = botao(GroupBox3, "btnFinalizar", S("&Finalizar"));
    auto *l3 = new QHBoxLayout(GroupBox3);
    for (QPushButton *b : {btnOk, btnCancelar, btnFinalizar})
        l3->addWidget(b);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(GroupBox1);
    v->addWidget(mmoDica);
    v->addWidget(GroupBox2);
    v->addWidget(GroupBox3);
    v->addWidget(StatusBar1);
    resize(620, 520);

    ligarLookup(txtdescarea, txtArea, true);
    ligarLookup(txtdescagente, txtAgente, false);
    ligarLookup(txtsupdesc, txtSup, false);

    connect(btnIncluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('i')); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('a')); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('c')); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('e')); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, &TfrmBorrifacao::Ok);
    // Cancelar empties the fields but keeps the mode, whereas Finalizar also gives up the mode and
    // returns to the mode buttons.
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmBorrifacao::LimparCampos);
    connect(btnFinalizar, &QPushButton::clicked, this, &TfrmBorrifacao::Finalizar);
    // activated fires only for a choice made by the user. The setCurrentIndex calls in carregar
    // and LimparCampos therefore do not run CategoriaMudou, which would overwrite the code with
    // "0".
    connect(txtcategoriac, &QComboBox::activated, this, [this] { CategoriaMudou(); });

    for (QWidget *w : std::initializer_list<QWidget *>{txtArea, txtDtBorrifacao, txtAgente, txtcategoriac,
                                                       edtCodCategoria, txtSup, txtsituacaoc}) {
        // Sends the key presses of these fields through eventFilter, which turns Enter and the
        // arrows into focus moves.
        w->installEventFilter(this);
        // Left for another control: a message box, another window or a
        // list's drop-down taking the focus is not leaving.
        ui::onExit(w, [this, w] {
            mmoDica->clear();
            // One handler serves all seven fields and picks the action by widget. The category
            // code is checked only when including or altering; a field without a "lookup" property
            // yields a null pointer in the last test, so nothing more happens for it.
            if (w == txtDtBorrifacao)
                DataSaida();
            else if (w == edtCodCategoria && (m_modo == QLatin1Char('i') || m_modo == QLatin1Char('a')))
                CodigoCategoriaSaida();
            else if (auto *lookup = qobject_cast<shell::TDBLookUpEdit *>(w->property("lookup").value<QObject *>())) {
                // Emptied before the search so that the description of an earlier code cannot
                // remain if the search throws.
                lookup->clear();
                // A code that is no number stops the exit with the conversion error.
                try {
                    lookup->SearchByReturnField();
                } catch (const ui::ConversionError &e) {
                    ui::showConversionError(e, this);
                }
            }
        });
    }
    ui::onEntry(edtCodCategoria, [this] { mmoDica->setPlainText(S("Digite ....")); });

    LimparCampos();
    // Sets the starting state: only the mode buttons are enabled and m_modo is null.
    Finalizar();
}

TfrmBorrifacao::~TfrmBorrifacao() = default;

// Ties a description field to its code field. With area true it searches the areas, sorted by
// code; otherwise it searches the staff, sorted by name, which serves both the agent and the
// supervisor. Must run after the code edit has received its object name.
void TfrmBorrifacao::ligarLookup(shell::TDBLookUpEdit *lookup, QLineEdit *codigo, bool area)
{
    lookup->setDataBaseName(m_db.connectionName());
    if (area) {
        lookup->setTableName(S("dbo.qe701030"));
        lookup->setLookUpField(S("dsideaab"));
        lookup->setListFields({S("nrideaab"), S("dsideaab")});
        lookup->setReturnField(S("nrideaab"));
        lookup->setSortField(S("nrideaab"));
    } else {
        lookup->setTableName(S("dbo.qe701006"));
        lookup->setLookUpField(S("nmauxsan"));
        lookup->setListFields({S("nmauxsan"), S("cdauxsan")});
        lookup->setReturnField(S("cdauxsan"));
        lookup->setSortField(S("nmauxsan"));
        // Agents and supervisors of the login district only.
        lookup->OnSendQuery = [](shell::TDBLookUpEdit *, const QString &metodo, shell::LookupStatement &consulta,
                                 QString &, QVariantMap &binds) {
            // Runs for each query, so the district is the one current at that moment and not the
            // one at construction. The last argument tells a search by code from the other
            // searches, and the ":dist" name must match the bind inserted below.
            consulta = shell::LookupStatement::staffOfDistrict(
                S("select nmauxsan,cdauxsan,nridedis,tpvinsan,Cdatisan from qe701006"), S(":dist"),
                metodo == QLatin1String("SearchByReturnField"));
            binds.insert(S(":dist"), shell::ctx::codDistrito());
        };
    }
    lookup->FilterOption = shell::TDBLookUpEdit::foBeginWith;
    lookup->EditName = codigo->objectName();
    // Stored as a plain QObject pointer because the exit handler reads it back as that type and
    // then casts it to the lookup class.
    codigo->setProperty("lookup", QVariant::fromValue<QObject *>(lookup));
}

// The operation number and description are read when the dialog is shown, so they reflect the
// globals at that time.
void TfrmBorrifacao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    StatusBar1->showMessage(S("Número : ") + gNumOper + S("    ") + gDescOper);
    mmoDica->setPlainText(S("Bem vindo ao sistema"));
}

// The groups are enabled before the focus is set, since a disabled field cannot take it. carregar
// comes last because it may call Finalizar, and a step placed after it would undo that return to
// the idle state.
void TfrmBorrifacao::Modo(QChar modo)
{
    m_modo = modo;
    GroupBox1->setEnabled(false);
    GroupBox2->setEnabled(true);
    GroupBox3->setEnabled(true);
    btnOk->setText(legendas().value(modo));
    txtArea->setFocus();
    if (modo != QLatin1Char('i'))
        carregar();
}

// Leaves the current mode: a null m_modo makes Ok return without touching the database. GroupBox1
// has to be enabled before btnIncluir can receive the focus.
void TfrmBorrifacao::Finalizar()
{
    LimparCampos();
    m_modo = QChar();
    btnOk->setText(S("&Ok"));
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(false);
    GroupBox3->setEnabled(false);
    btnIncluir->setFocus();
}

void TfrmBorrifacao::LimparCampos()
{
    // The search is recursive, so line edits nested inside other widgets of the group are emptied
    // as well, and so are the read-only ones, since read-only blocks only typing.
    for (QLineEdit *e : GroupBox2->findChildren<QLineEdit *>())
        e->clear();
    txtcategoriac->setCurrentIndex(-1);
    txtsituacaoc->setCurrentIndex(-1);
    lblCodCategoria->clear();
    lblCodCategoria->setVisible(false);
    edtCodCategoria->setVisible(false);
    // Marks that no bulletin is loaded; Ok refuses to alter or delete while this is 0.
    m_numero = 0;
}

// Asks for a number and fills the form from the stored header. An empty answer, a text that is no
// number or a database error returns with the mode still set and no bulletin loaded, whereas an
// unknown number goes back to the mode buttons through Finalizar.
void TfrmBorrifacao::carregar()
{
    const QString texto = ui::inputBox(S("Boletim de Borrifação"), S("Nº do boletim"), QString(), this);
    if (texto.isEmpty())
        return;
    qint64 numero = 0;
    if (!inteiro(texto, &numero)) {
        ui::dialogs().error(shell::mensagemInteiroInvalido(texto), {}, this);
        return;
    }
    BoletimAntigo regras(m_db);
    std::optional<QVariantMap> b;
    bool itens = false;
    try {
        b = regras.cabecalho(numero, shell::ctx::numOper());
        // The items are looked up only when the header was found; both queries use the bulletin
        // number together with the current operation.
        itens = b && regras.temItens(numero, shell::ctx::numOper());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (!b) {
        ui::dialogs().information(S("Boletim não cadastrado"), {}, this);
        Finalizar();
        return;
    }
    m_numero = numero;
    const QVariantMap &r = *b;
    txtBoletim->setText(QString::number(numero));
    // A stored code that is no number stops the load at its lookup.
    try {
        txtArea->setText(db::trimmed(r.value(S("areabrg"))));
        // Text set from code does not pass through the exit handler, so each description has to be
        // searched here, after its code is in place.
        txtdescarea->SearchByReturnField();
        // Uses the two-digit year of the field: 7 April 2003 becomes "07/04/03". A null date gives
        // an empty text.
        txtDtBorrifacao->setText(r.value(S("datborr")).toDate().toString(S("dd/MM/yy")));
        txtAgente->setText(db::trimmed(r.value(S("agesani"))));
        txtdescagente->SearchByReturnField();
        txtSemEpi->setText(db::trimmed(r.value(S("semepid"))));
        const int cat = indiceCategoriaAntiga(db::trimmed(r.value(S("catbole"))));
        if (cat >= 0)
            txtcategoriac->setCurrentIndex(cat);
        txtSup->setText(db::trimmed(r.value(S("numsupe"))));
        txtsupdesc->SearchByReturnField();
    } catch (const ui::ConversionError &e) {
        ui::showConversionError(e, this);
        return;
    }
    const QVariant situ = r.value(S("numsitu"));
    // The null test matters because toInt on a null value gives 0, which would show "0 - Casa
    // trabalhada" for a bulletin with no situation.
    txtsituacaoc->setCurrentIndex(situ.isNull() ? -1 : situ.toInt());
    const QString cod = db::trimmed(r.value(S("codcadastravel")));
    // A stored 0 means that the category has no registrable code, as valores writes it, so the
    // field is shown only for other values.
    const bool mostra = !cod.isEmpty() && cod != QLatin1String("0");
    lblCodCategoria->setText(rotuloCodigoAntigo(txtcategoriac->currentText()));
    lblCodCategoria->setVisible(mostra);
    edtCodCategoria->setVisible(mostra);
    edtCodCategoria->setText(cod);
    if (itens) {
        ui::dialogs().information(
            S("Não é possível alterar ou excluir os dados, existem sequências com este boletim"), {}, this);
        Finalizar();
    }
}

void TfrmBorrifacao::CategoriaMudou()
{
    // Replaces a code typed for the previous category, which would have no meaning under the new
    // one. If the new category has no label the field is hidden too, and valores then stores 0.
    edtCodCategoria->setText(S("0"));
    const QString categoria = txtcategoriac->currentText();
    const QString rotulo = rotuloCodigoAntigo(categoria);
    lblCodCategoria->setText(rotulo);
    lblCodCategoria->setVisible(!rotulo.isEmpty());
    edtCodCategoria->setVisible(!rotulo.isEmpty());
    mmoDica->setPlainText(dicaCategoriaAntiga(categoria));
}

// Checks the code against the chosen category. An empty or hidden field counts as accepted here,
// because Ok handles the empty case. A text that is no number or a refused code brings the focus
// back, while a database error only reports and returns false.
bool TfrmBorrifacao::CodigoCategoriaSaida()
{
    const QString texto = edtCodCategoria->text().trimmed();
    if (texto.isEmpty() || !!edtCodCategoria->isHidden())
        return true;
    qint64 codigo = 0;
    if (!inteiro(texto, &codigo)) {
        ui::dialogs().error(shell::mensagemInteiroInvalido(texto), {}, this);
        edtCodCategoria->setFocus();
        return false;
    }
    QString msg;
    try {
        msg = confereCodigoCadastravel(m_db, txtcategoriac->currentText(), codigo, shell::ctx::nridedis(),
                                       shell::ctx::numOper());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    // confereCodigoCadastravel answers with a message for the user; an empty one means the code
    // was accepted.
    if (msg.isEmpty())
        return true;
    ui::dialogs().information(msg, {}, this);
    edtCodCategoria->setFocus();
    return false;
}

// Derives the epidemiological week from the date. If the date cannot be read or no week is found,
// txtSemEpi keeps its present text.
void TfrmBorrifacao::DataSaida()
{
    const QDate d = sys::parseDate(txtDtBorrifacao->text());
    if (!d.isValid())
        return;
    try {
        if (const auto s = shell::SemanaDaData(m_db, d))
            txtSemEpi->setText(s->descricao);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

bool TfrmBorrifacao::recusa(const QString &mensagem, QWidget *foco)
{
    return ui::refuse(this, mensagem, foco);
}

// Goes through the fields from top to bottom and stops at the first one missing, so the user sees
// one message at a time. Codes are tested only for presence; whether they are numbers is decided
// later in valores.
bool TfrmBorrifacao::validar()
{
    if (txtArea->text().trimmed().isEmpty())
        return recusa(S("Área de abrangência inválida"), txtArea);
    if (!sys::parseDate(txtDtBorrifacao->text()).isValid())
        return recusa(S("Data da borrifação inválida"), txtDtBorrifacao);
    if (txtAgente->text().trimmed().isEmpty())
        return recusa(S("Agente sanitário inválido"), txtAgente);
    if (txtSemEpi->text().trimmed().isEmpty())
        return recusa(S("Semana epidemiológica inválida"), txtSemEpi);
    if (txtcategoriac->currentText().isEmpty())
        return recusa(S("Categoria inválida"), txtcategoriac);
    if (txtSup->text().trimmed().isEmpty())
        return recusa(S("Número do supervisor inválido"), txtSup);
    if (txtsituacaoc->currentIndex() < 0)
        return recusa(S("Situação inválida"), txtsituacaoc);
    return true;
}

// Builds the column map shared by insertion and alteration. It throws ErroConversao on a code that
// is no whole number, so it must be called where that is caught, as Ok does.
QVariantMap TfrmBorrifacao::valores() const
{
    // Codes typed as text that are no whole numbers stop the save.
    auto numero = [](const QLineEdit *e) -> QVariant {
        const QString t = e->text().trimmed();
        // An empty field becomes a null value and not 0, so the two stay distinguishable for the
        // code that uses the map.
        if (t.isEmpty())
            return {};
        qint64 v = 0;
        if (!inteiro(t, &v))
            throw shell::ErroConversao(shell::mensagemInteiroInvalido(t));
        return v;
    };
    QVariantMap m;
    m.insert(S("numdist"), shell::ctx::codDistrito());
    m.insert(S("areabrg"), numero(txtArea));
    // A valid date with a null time is taken by QDateTime as midnight, so the value carries no
    // time of day.
    m.insert(S("datborr"), QDateTime(sys::parseDate(txtDtBorrifacao->text()), QTime()));
    m.insert(S("agesani"), numero(txtAgente));
    m.insert(S("semepid"), txtSemEpi->text());
    m.insert(S("catbole"), txtcategoriac->currentText().left(2));
    m.insert(S("numsupe"), numero(txtSup));
    m.insert(S("numsitu"), txtsituacaoc->currentIndex());
    m.insert(S("numdigi"), shell::ctx::cdauxsan());
    m.insert(S("datdigi"), QDateTime(QDate::currentDate(), QTime()));
    // isHidden reports the field's own state, independent of whether the dialog is on screen. A
    // visible "37" is stored as 37; a hidden field gives a null value, which the next line turns
    // into 0.
    const QVariant cod = !edtCodCategoria->isHidden() ? numero(edtCodCategoria) : QVariant();
    m.insert(S("codcadastravel"), cod.isValid() ? cod : QVariant(0));
    return m;
}

// Performs the action of the current mode. Consultation and the idle state end before validar, as
// they have nothing to write.
void TfrmBorrifacao::Ok()
{
    if (!edtCodCategoria->isHidden() && edtCodCategoria->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Falta preecher o cáodigo do \"") + txtcategoriac->currentText() + S("\" !"), {},
                                  this);
        return;
    }
    if (m_modo == QLatin1Char('c') || m_modo.isNull())
        return;
    if (!validar())
        return;
    const qint64 oper = shell::ctx::numOper();
    BoletimAntigo regras(m_db);
    try {
        if (m_modo == QLatin1Char('i')) {
            const qint64 n = regras.insereCabecalho(valores(), oper);
            // Must be set before abrirSequencias, which reads the number back from this field. The
            // other fields stay filled for the same reason.
            txtBoletim->setText(QString::number(n));
            ui::dialogs().information(S("BOLETIM Nº ") + QString::number(n), {}, this);
            abrirSequencias(n);
        } else if (m_modo == QLatin1Char('a')) {
            if (m_numero == 0)
                return;
            regras.alteraCabecalho(m_numero, oper, valores());
            // Also resets m_numero, so pressing the button again cannot repeat the alteration on
            // the same bulletin.
            LimparCampos();
            ui::dialogs().information(S("Boletim alterado com sucesso"), {}, this);
        } else if (m_modo == QLatin1Char('e')) {
            if (m_numero == 0)
                return;
            if (ui::dialogs().confirm(S("Deseja excluir o boletim selecionado")) != ui::Button::Yes)
                return;
            regras.excluiCabecalho(m_numero, oper);
            LimparCampos();
            ui::dialogs().information(S("Boletim excluído com sucesso"), {}, this);
        }
    } catch (const shell::ErroConversao &e) {
        // Raised by valores while the arguments are being built, before the insertion or
        // alteration is called, so nothing has been written.
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Hands the header to the item screen through globals. The first three are set before the form is
// constructed, so its constructor already sees them; the other three follow the construction but
// precede the modal run.
void TfrmBorrifacao::abrirSequencias(qint64 numero)
{
    gNumbole = QString::number(numero);
    gCatbole = txtcategoriac->currentText().left(2);
    gNumsitu = QString::number(txtsituacaoc->currentIndex());
    TfrmBorrifSequencia form(m_db, this);
    gNumboleSequencia = txtBoletim->text();
    // Takes three characters and trims them, so a three-letter code stays whole while a two-letter
    // one followed by a blank loses it: "IN " becomes "IN".
    gCatboleSequencia = txtcategoriac->currentText().left(3).trimmed();
    gCodCadastravelSequencia = !edtCodCategoria->isHidden() ? edtCodCategoria->text() : S("0");
    frmBorrifSequencia = &form;
    ui::execModal(form);
    // The form is a local object that dies when this method returns, so the global pointer must
    // not outlive it.
    frmBorrifSequencia = nullptr;
}

bool TfrmBorrifacao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        const bool lista = qobject_cast<QComboBox *>(watched) != nullptr;
        // Enter, on either keyboard block, moves on instead of reaching the dialog, where it could
        // press a default button. Down does the same in line edits, but combo boxes keep their
        // arrows for changing the selection. The focus move in turn runs the exit handler of the
        // field left.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || (!lista && k == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (!lista && k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace murva::spraying
