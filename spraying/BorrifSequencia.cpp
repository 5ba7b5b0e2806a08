/*
 * Runs the form that adds, changes, shows and deletes the items of one spraying bulletin of the
 * older layout, through BoletimAntigo. The bulletin comes in through globals: gNumbole gives the
 * number, gCatbole decides on the survey sample fields and gNumsitu on which fields a worked or
 * unworked house needs. Modo sets m_modo and opens the fields, incluir or carregar fills them, Ok
 * validates and writes by that mode, and Finalizar returns to the idle state where a mode can be
 * chosen. Leaving certain fields starts lookups, and Enter in the street fields starts a street
 * search.
 */
#include "spraying/BorrifSequencia.h"

#include "platform/ui/FieldEvents.h"
#include "platform/ui/InputBox.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/CadastroPadrao.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/StreetNotFound.h"
#include "shell/TextHelpers.h"
#include "spraying/BoletimAntigo.h"
#include "spraying/Boletins.h"
#include "territory/CadLograd.h"
#include "territory/FormataQuadra.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "territory/StreetTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
using shell::S;

const QString kTitulo = QStringLiteral("Sequência Boletim - Borrifação");
// What the caption runs while a survey sample's address is taken.
const QString kFaixa = QStringLiteral("Endereço da amostra do inquérito canino copiado para a sequência...");

QPushButton *botao(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int max = 0, bool maiusculas = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A max of 0 leaves Qt's own length limit in place.
    if (max)
        e->setMaxLength(max);
    if (maiusculas)
        ui::makeUpperCase(e);
    return e;
}

QComboBox *lista(QWidget *parent, const char *name, const QStringList &itens)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(itens);
    // A filled combo box selects its first entry by itself. Position -1 stands for nothing chosen,
    // which validar refuses where a choice is required and posicaoOuNulo saves as null.
    c->setCurrentIndex(-1);
    return c;
}

bool categoriaComAmostra(const QString &cat)
{
    // Items of these two categories must name a survey sample: the sample fields are opened for
    // them and validar insists on the code.
    const QString c = cat.trimmed();
    return c == QLatin1String("MO") || c == QLatin1String("IN");
}

QVariant inteiroOuErro(const QString &texto)
{
    const QString t = texto.trimmed();
    // Empty text is no error but a null value, and a caller that goes on with toLongLong gets 0
    // from it. Text that cannot be read as a whole number throws ErroConversao, which incluir,
    // carregar and Ok show as a message.
    if (t.isEmpty())
        return {};
    const std::optional<qint64> v = sys::readWholeNumber(t, true);
    if (!v)
        throw shell::ErroConversao(shell::mensagemInteiroInvalido(t));
    return *v;
}

QVariant textoOuNulo(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }
// The position in the list is the stored value, so entries must not be reordered: "1 - Externa" is
// saved as 1, and linhaSituacao prints by the same number.
QVariant posicaoOuNulo(const QComboBox *c) { return c->currentIndex() < 0 ? QVariant() : QVariant(c->currentIndex()); }

const QHash<QChar, QString> &legendas()
{
    static const QHash<QChar, QString> l{{QLatin1Char('i'), S("&Incluir")},
                                         {QLatin1Char('a'), S("&Alterar")},
                                         {QLatin1Char('c'), S("&Consultar")},
                                         {QLatin1Char('e'), S("&Excluir")}};
    return l;
}
} // namespace

TfrmBorrifSequencia::TfrmBorrifSequencia(const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(S("frmBorrifSequencia"));
    setWindowTitle(kTitulo);
    setProperty("Tag", 47);
    // These globals are reset by the constructor, so a caller that wants its own values must set
    // them after building the form and before showing it, as sequenciaDoBoletim does.
    gNumboleSequencia = S("0");
    gCodCadastravelSequencia = S("0");
    gCatboleSequencia.clear();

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

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(S("GroupBox2"));
    // No tab order is set, so focus follows the order in which the fields are created here, and
    // Enter and the arrow keys with it. The sample fields are created last and so come last,
    // although the grid shows them near the top.
    txtnumbole = edit(GroupBox2, "txtnumbole");
    txtnumbole->setReadOnly(true);
    txtseqbole = edit(GroupBox2, "txtseqbole");
    // Users cannot type the item code; incluir composes it or takes it from an input box, and
    // carregar reads it from the stored item.
    txtseqbole->setReadOnly(true);
    txtCodCadastravel = edit(GroupBox2, "txtCodCadastravel");
    txtCodCadastravel->setVisible(false);
    txtnumquat = edit(GroupBox2, "txtnumquat", 7);
    txtnomprop = edit(GroupBox2, "txtnomprop", 30, true);
    txtcodlogr = edit(GroupBox2, "txtcodlogr");
    txtseqlogr = edit(GroupBox2, "txtseqlogr");
    txtseqlogr->setReadOnly(true);
    txttiplogr = edit(GroupBox2, "txttiplogr");
    txttiplogr->setReadOnly(true);
    txtdeslogr = edit(GroupBox2, "txtdeslogr", 50, true);
    txtnumende = edit(GroupBox2, "txtnumende");
    txtnumapto = edit(GroupBox2, "txtnumapto", 10, true);
    txtquacarg = edit(GroupBox2, "txtquacarg");
    // The product is stored as its text and found again by that text, while the two lists below
    // are stored by position.
    cbbproutil = lista(GroupBox2, "cbbproutil",
                       {S("DELTAMETRINA - SC"), S("LAMBDACYALOTRINA - PM"), S("ALFACYPERMETRINA - SC"),
                        S("CYPERMETRINA - PM"), S("CYFLUTRINA - PM"), S("BETACYFLUTRINA - SC")});
    cbbuniborr = lista(GroupBox2, "cbbuniborr", {S("0 - Interna"), S("1 - Externa"), S("2 - Interna e externa")});
    cbbmotirec = lista(GroupBox2, "cbbmotirec", {S("0 - Casa Fechada"), S("1 - Casa Recusada")});
    txtobsborr = edit(GroupBox2, "txtobsborr", 40, true);
    txtcodamp = edit(GroupBox2, "txtcodamp", 10);
    dblInquerito = lista(GroupBox2, "dblInquerito", {});

    auto *g = new QGridLayout(GroupBox2);
    int r = 0;
    auto linha = [&](const QString &rotulo, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr) {
        g->addWidget(new QLabel(rotulo, GroupBox2), r, 0);
        g->addWidget(a, r, 1);
        if (b)
            g->addWidget(b, r, 2);
        if (c)
            g->addWidget(c, r, 3);
        ++r;
    };
    linha(S("Boletim"), txtnumbole);
    linha(S("Sequência"), txtseqbole);
    linha(S("Cód. Amostra Inquérito :"), txtcodamp);
    linha(S("Inquérito Canino :"), dblInquerito);
    linha(S("Quarteirão"), txtnumquat);
    linha(S("Proprietário"), txtnomprop);
    linha(S("Logradouro"), txtcodlogr, txtseqlogr, txttiplogr);
    // The street name gets a row of its own across three columns. It bypasses the helper, so it
    // must advance r itself.
    g->addWidget(txtdeslogr, r++, 1, 1, 3);
    linha(S("Número"), txtnumende);
    linha(S("Apto"), txtnumapto);
    linha(S("Cargas QTE"), txtquacarg);
    linha(S("Produto Utilizado"), cbbproutil);
    linha(S("Unidade Borrifada"), cbbuniborr);
    linha(S("Motivo"), cbbmotirec);
    linha(S("Observações"), txtobsborr);
    g->setColumnStretch(3, 1);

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
    v->addWidget(GroupBox2);
    v->addWidget(GroupBox3);
    v->addWidget(StatusBar1);
    resize(640, 600);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(S("Timer1"));
    // One tick per second; Tique takes one character off the caption at each.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmBorrifSequencia::Tique);
    qryCodLograd = new territory::GridQuery(this);

    // The predicate makes the form a target for chosen streets while an item is being added or
    // changed, and not while one is shown or deleted.
    m_alvo = std::make_unique<territory::EditsStreetTarget>(
        this, [this] { return m_modo == QLatin1Char('i') || m_modo == QLatin1Char('a'); });
    m_destino = std::make_unique<territory::DestinoConectado>(S("TfrmBorrifSequencia"), m_alvo.get());

    connect(btnIncluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('i')); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('a')); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('c')); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Modo(QLatin1Char('e')); });
    connect(btnSair, &QPushButton::clicked, this, &TfrmBorrifSequencia::Sair);
    connect(btnOk, &QPushButton::clicked, this, &TfrmBorrifSequencia::Ok);
    // Cancelling empties the fields but leaves m_modo and the enabled groups alone, so the form
    // stays in the current mode. Finalizar is the way back to the choice of modes.
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        LimparCampos();
        dblInquerito->hidePopup();
        Timer1->stop();
    });
    connect(btnFinalizar, &QPushButton::clicked, this, &TfrmBorrifSequencia::Finalizar);

    // Works on the children present at this moment, so a field created after this loop would miss
    // the key handling of eventFilter.
    for (QWidget *w : GroupBox2->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
    // Each check runs as its field is left for another control, but not for
    // the buttons that leave the item: the survey list opening over the
    // sample code, or a message box taking the window, is no leaving.
    const auto aoSair = [this](QWidget *campo, std::function<void()> verifica) {
        ui::onExit(campo, [this, verifica = std::move(verifica)] {
            if (!btnCancelar->hasFocus() && !btnFinalizar->hasFocus() && !btnSair->hasFocus())
                verifica();
        });
    };
    // The sample code and the survey run the same check. It does nothing until both are filled, so
    // they may be entered in either order.
    aoSair(txtnumquat, [this] { QuadraSaida(); });
    aoSair(txtquacarg, [this] { CargasSaida(); });
    aoSair(txtcodamp, [this] { AmostraSaida(); });
    aoSair(dblInquerito, [this] { AmostraSaida(); });
    // Puts the form in its idle state. It touches the buttons, the lists and the timer, so it has
    // to stay after their creation.
    Finalizar();
}

TfrmBorrifSequencia::~TfrmBorrifSequencia()
{
    // The global is cleared just when it points here, so destroying one form does not take the
    // pointer from another.
    if (frmBorrifSequencia == this)
        frmBorrifSequencia = nullptr;
}

void TfrmBorrifSequencia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it appears again. Without the flag a later one would
    // reload the survey list and lose the choice made in it.
    if (!m_mostrado)
        FormShow();
}

void TfrmBorrifSequencia::FormShow()
{
    m_mostrado = true;
    if (!gNumboleSequencia.isEmpty())
        txtnumbole->setText(gNumboleSequencia);
    if (!gCodCadastravelSequencia.isEmpty())
        txtCodCadastravel->setText(gCodCadastravelSequencia);
    StatusBar1->showMessage(S("Número : ") + gNumOper + S("    ") + gDescOper);
    // gNumbole has the last word and replaces the number set above. When it is empty the field is
    // empty too, and incluir then asks for the bulletin.
    txtnumbole->setText(gNumbole);
    try {
        // numinca becomes the data of the entries, which AmostraSaida binds in its search. A
        // failed query is reported and the form still opens, with no survey to choose.
        shell::preencheLista(dblInquerito, m_db, S("select numinca, descinca from qe701040 order by numinca"), {},
                             S("numinca"), S("descinca"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    aplicaCategoria(categoriaComAmostra(gCatbole));
    aplicaSituacao();
}

void TfrmBorrifSequencia::aplicaCategoria(bool editavel)
{
    for (QWidget *w : {static_cast<QWidget *>(txtcodamp), static_cast<QWidget *>(dblInquerito)}) {
        w->setEnabled(editavel);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!editavel);
    }
}

void TfrmBorrifSequencia::aplicaSituacao()
{
    // "1" is a house that was not worked: motive and notes open, and charge, unit and product
    // close. Other values, an empty one included, open the fields of a worked house, but validar
    // requires these just for "0".
    const bool naoTrabalhado = gNumsitu == QLatin1String("1");
    cbbmotirec->setEnabled(naoTrabalhado);
    txtobsborr->setEnabled(naoTrabalhado);
    for (QWidget *w : {static_cast<QWidget *>(txtquacarg), static_cast<QWidget *>(cbbuniborr),
                       static_cast<QWidget *>(cbbproutil)})
        w->setEnabled(!naoTrabalhado);
}

void TfrmBorrifSequencia::Modo(QChar modo)
{
    // Set before the fields are filled, because the street target and Ok decide by it.
    m_modo = modo;
    // The mode buttons stay locked until Finalizar, so a mode cannot change while an item is half
    // entered.
    GroupBox1->setEnabled(false);
    GroupBox2->setEnabled(true);
    GroupBox3->setEnabled(true);
    btnOk->setText(legendas().value(modo));
    if (modo == QLatin1Char('i'))
        incluir();
    else
        carregar();
}

void TfrmBorrifSequencia::Finalizar()
{
    LimparCampos();
    dblInquerito->hidePopup();
    Timer1->stop();
    // A null mode means idle, and Ok returns at once on it.
    m_modo = QChar();
    btnOk->setText(S("&Ok"));
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(false);
    GroupBox3->setEnabled(false);
    // The focus comes last, since a button inside a disabled group cannot take it.
    btnIncluir->setFocus();
}

void TfrmBorrifSequencia::LimparCampos()
{
    // The bulletin number is left out on purpose of this list, so the next item goes to the same
    // bulletin.
    for (QLineEdit *e : {txtseqbole, txtnumquat, txtnomprop, txtcodlogr, txtseqlogr, txttiplogr, txtdeslogr,
                         txtnumende, txtnumapto, txtquacarg, txtobsborr, txtcodamp})
        e->clear();
    for (QComboBox *c : {cbbproutil, cbbuniborr, cbbmotirec, dblInquerito})
        c->setCurrentIndex(-1);
}

void TfrmBorrifSequencia::incluir()
{
    BoletimAntigo regras(m_db);
    const qint64 oper = shell::ctx::numOper();
    try {
        // Asked just when the form was opened without a bulletin or its number was cleared. The
        // answer must then set the same globals a caller would have set, because the later checks
        // read them.
        if (txtnumbole->text().trimmed().isEmpty()) {
            const QString t = ui::inputBox(S("Borrifação"), S("Nº do boletim"), QString(), this);
            // Leaving the box empty returns with mode 'i' still on and the item fields open; the
            // user goes back through Finalizar.
            if (t.isEmpty())
                return;
            const QVariant n = inteiroOuErro(t);
            const auto b = regras.cabecalhoDoDistrito(n.toLongLong(), oper, shell::ctx::codDistrito());
            if (!b) {
                ui::dialogs().information(S("Boletim não encontrado"), {}, this);
                return;
            }
            txtnumbole->setText(db::trimmed(b->value(S("numbole"))));
            gNumbole = txtnumbole->text();
            gCatbole = db::trimmed(b->value(S("catbole")));
            gNumsitu = db::trimmed(b->value(S("numsitu")));
            // Both calls come after the globals are set: the second one reads gNumsitu directly.
            aplicaCategoria(categoriaComAmostra(gCatbole));
            aplicaSituacao();
        }
        const QString numero = txtnumbole->text().trimmed();
        const qint64 n = inteiroOuErro(numero).toLongLong();
        m_modo = QLatin1Char('i');
        // Room for the district digit, the letter and the number: bulletin "305" allows 5
        // characters, as in "4B305". It must precede setText, which cuts the text to the limit in
        // force.
        txtseqbole->setMaxLength(numero.size() + 2);
        if (ui::dialogs().confirm(S("Deseja cadastrar o início da sequência"), ui::Yes | ui::No, ui::Yes, {}, this)
            == ui::Yes) {
            // The letter comes from how many items the bulletin has, not from the last code, so it
            // fits when the codes have no gaps.
            const auto letra = letraAntiga(regras.contaItens(n, oper));
            if (!letra) {
                ui::dialogs().information(S("O boletim não suporta mais amostra."), {}, this);
                // Clearing the number of a full bulletin makes the next inclusion ask for another
                // one.
                txtnumbole->clear();
                txtseqbole->clear();
                return;
            }
            txtseqbole->setText(codigoItem(shell::ctx::codDistrito(), *letra, n));
            if (categoriaComAmostra(gCatbole)) {
                aplicaCategoria(true);
                txtcodamp->setFocus();
                // The survey list opens over a visible form just, because a popup has no place to
                // appear while its window is hidden.
                if (isVisible())
                    dblInquerito->showPopup();
            } else {
                aplicaCategoria(false);
                dblInquerito->hidePopup();
                txtnumquat->setFocus();
            }
            return;
        }
        const QString codigo = ui::inputBox(S("Borrifação"), S("Nº da sequência"), QString(), this).trimmed();
        if (codigo.isEmpty())
            return;
        // A code typed by hand must fit the district and the bulletin number. This and the next
        // refusal go back to the idle state, unlike an empty answer, which leaves the mode on.
        if (!codigoAntigoConforme(codigo.toUpper(), gCodDistrito, numero)) {
            ui::dialogs().warning(S("Código da sequência fora de conformidade"), {}, this);
            Finalizar();
            return;
        }
        // An early check, so that nobody fills in a whole item for a used code. Another user can
        // still take the code before the save, and Ok handles that case.
        if (regras.itemExiste(codigo.toUpper(), n, oper)) {
            ui::dialogs().information(S("Sequência já cadastrada para esse boletim"), {}, this);
            Finalizar();
            return;
        }
        txtseqbole->setText(codigo.toUpper().left(numero.size() + 2));
        txtnumquat->setFocus();
    } catch (const shell::ErroConversao &e) {
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmBorrifSequencia::carregar()
{
    const QString codigo = ui::inputBox(S("Borrifação"), S("Nº da sequência"), QString(), this).trimmed();
    // Without a code there is no item to work on, so the form returns to the idle state.
    if (codigo.isEmpty()) {
        Finalizar();
        return;
    }
    try {
        const qint64 n = inteiroOuErro(txtnumbole->text()).toLongLong();
        const auto r = BoletimAntigo(m_db).item(codigo.toUpper(), n, shell::ctx::numIdtoOper());
        if (!r) {
            // The mode stays on, but the fields are still empty from Finalizar, so Ok would be
            // refused by validar for the missing sequence.
            ui::dialogs().information(S("Sequência não cadastrada"), {}, this);
            return;
        }
        preencher(*r);
    } catch (const shell::ErroConversao &e) {
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmBorrifSequencia::preencher(const QVariantMap &r)
{
    const auto t = [&r](const char *c) { return db::trimmed(r.value(QString::fromLatin1(c))); };
    txtseqbole->setText(t("seqbole"));
    txtcodamp->setText(t("codamp"));
    txtnumquat->setText(t("numquat"));
    txtnomprop->setText(t("nomprop"));
    txtcodlogr->setText(t("codlogr"));
    txtseqlogr->setText(t("seqlogr"));
    txttiplogr->setText(t("tiplogr"));
    txtdeslogr->setText(t("deslogr"));
    txtnumende->setText(t("numende"));
    txtnumapto->setText(t("numapto"));
    const QVariant carga = r.value(S("quacarg"));
    // Goes through formataCargas, as CargasSaida does, so a loaded charge looks the same as a
    // typed one. A null charge stays blank instead of showing as zero.
    txtquacarg->setText(carga.isNull() ? QString() : formataCargas(sys::formatDecimal(carga.toDouble(), sys::kEveryDigit)));
    // A stored product that is not in the list gives -1, which leaves nothing chosen.
    cbbproutil->setCurrentIndex(cbbproutil->findText(t("proutil")));
    const QVariant u = r.value(S("uniborr"));
    // A null leaves the list as it was, so this method counts on the fields having been cleared
    // first; otherwise the choice of the previous item would remain.
    if (!u.isNull())
        cbbuniborr->setCurrentIndex(u.toInt());
    const QVariant m = r.value(S("motirec"));
    if (!m.isNull())
        cbbmotirec->setCurrentIndex(m.toInt());
    txtobsborr->setText(t("obsborr"));
}

bool TfrmBorrifSequencia::recusa(const QString &mensagem, QWidget *foco)
{
    return ui::refuse(this, mensagem, foco);
}

bool TfrmBorrifSequencia::validar()
{
    // An empty gNumsitu is neither of the two, and then the rules for owner, charge, product, unit
    // and motive do not apply.
    const bool trabalhado = gNumsitu == QLatin1String("0");
    const bool naoTrabalhado = gNumsitu == QLatin1String("1");
    const auto vazio = [](const QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    // The checks stop at the first failure. Number and sequence are read-only fields, so there is
    // nothing to correct in them and the focus goes to the cancel button.
    if (vazio(txtnumbole))
        return recusa(S("Boletim obrigatório"), btnCancelar);
    if (vazio(txtseqbole))
        return recusa(S("Sequência do boletim obrigatório"), btnCancelar);
    if (categoriaComAmostra(gCatbole) && vazio(txtcodamp))
        return recusa(S("Informe o código da amostra para a categoria selecionada"), txtcodamp);
    if (vazio(txtnumquat))
        return recusa(S("Quarteirão obrigatório"), btnCancelar);
    if (trabalhado && vazio(txtnomprop))
        return recusa(S("Proprietário obrigatório"), txtnomprop);
    // The name alone is not enough: typing it without picking a street leaves the code empty and
    // is refused here.
    if (vazio(txtcodlogr) || vazio(txtdeslogr))
        return recusa(S("Logradouro obrigatório"), txtdeslogr);
    if (vazio(txtnumende))
        return recusa(S("Número do endereço obrigatório"), txtnumende);
    if (trabalhado) {
        if (vazio(txtquacarg))
            return recusa(S("Quantidade de cargas obrigatória"), txtquacarg);
        if (cbbproutil->currentIndex() < 0)
            return recusa(S("Produto utilizado obrigatório"), txtquacarg);
        if (cbbuniborr->currentIndex() < 0)
            return recusa(S("Unidade borrifada obrigatório"), cbbuniborr);
    }
    if (naoTrabalhado && cbbmotirec->currentIndex() < 0)
        return recusa(S("Casa não trabalhada, motivo obrigatório"), cbbmotirec);
    return true;
}

QVariantMap TfrmBorrifSequencia::item() const
{
    // Carries neither operation nor typing time, which Ok supplies. Conversions throw
    // ErroConversao, so the caller must be ready to show it.
    QVariantMap m;
    m.insert(S("seqbole"), txtseqbole->text().trimmed());
    m.insert(S("numbole"), inteiroOuErro(txtnumbole->text()));
    m.insert(S("codamp"), textoOuNulo(txtcodamp->text()));
    m.insert(S("numquat"), txtnumquat->text().trimmed());
    m.insert(S("nomprop"), textoOuNulo(txtnomprop->text()));
    m.insert(S("codlogr"), inteiroOuErro(txtcodlogr->text()));
    m.insert(S("seqlogr"), inteiroOuErro(txtseqlogr->text()));
    m.insert(S("tiplogr"), txttiplogr->text().trimmed());
    m.insert(S("deslogr"), txtdeslogr->text().trimmed());
    m.insert(S("numende"), inteiroOuErro(txtnumende->text()));
    m.insert(S("numapto"), textoOuNulo(txtnumapto->text()));
    // A charge the one reader cannot read stops the save in its words.
    const QVariant carga = cargasValor(txtquacarg->text());
    // cargasValor gives null both for an empty and for an unreadable text. Just the second is an
    // error: an unworked house has no charge and is saved with null.
    if (carga.isNull() && !txtquacarg->text().trimmed().isEmpty())
        throw shell::ErroConversao(ui::notANumber(txtquacarg->text().trimmed()));
    m.insert(S("quacarg"), carga);
    m.insert(S("proutil"), textoOuNulo(cbbproutil->currentText()));
    m.insert(S("uniborr"), posicaoOuNulo(cbbuniborr));
    m.insert(S("motirec"), posicaoOuNulo(cbbmotirec));
    m.insert(S("obsborr"), textoOuNulo(txtobsborr->text()));
    m.insert(S("numdigi"), shell::ctx::cdauxsan());
    return m;
}

void TfrmBorrifSequencia::Ok()
{
    // Stops a caption still running from a sample search, so that messages appear over the normal
    // title.
    Timer1->stop();
    setWindowTitle(kTitulo);
    // Idle and consultation have nothing to write.
    if (m_modo.isNull() || m_modo == QLatin1Char('c'))
        return;
    BoletimAntigo regras(m_db);
    try {
        if (m_modo == QLatin1Char('i')) {
            if (!validar())
                return;
            QVariantMap i = item();
            i.insert(S("num_idto_oper"), shell::ctx::numOper());
            i.insert(S("datdigi"), db::serverNow(m_db));
            try {
                regras.insereItem(i);
            } catch (const CodigoOcupado &) {
                ui::dialogs().information(S("Sequência já cadastrada para esse boletim"), {}, this);
                return;
            }
            if (ui::dialogs().show(ui::Kind::Information, S("Sequência cadastrada com sucesso, deseja continuar?"),
                                   {}, ui::Yes | ui::No, ui::Yes, this)
                == ui::Yes) {
                const QString atual = txtseqbole->text().trimmed();
                // The next code is derived from the one just saved, without asking the database:
                // "4B305" has 'B', the next letter is 'C', and the first character and the text
                // from the third on are kept, giving "4C305".
                const QChar proxima(char16_t(letraDoCodigo(atual).unicode() + 1));
                // The letter past the last allowed one ends the bulletin: the globals are cleared
                // and the form goes idle.
                if (proxima.unicode() >= u'A' + kMaxItensBoletimAntigo) {
                    ui::dialogs().information(S("Sequências completas"), {}, this);
                    fimDaSequencia();
                    Finalizar();
                    return;
                }
                txtseqbole->setText(atual.left(1) + proxima + atual.mid(2));
                // Keeps what usually repeats and leaves the mode at 'i', so the next Ok inserts
                // again.
                proximoItem();
                txtnumquat->setFocus();
            } else {
                // Clears the bulletin globals before closing, so a form opened later does not
                // start on this one.
                fimDaSequencia();
                LimparCampos();
                accept();
            }
        } else if (m_modo == QLatin1Char('a')) {
            if (!validar())
                return;
            QVariantMap i = item();
            i.insert(S("datdigi"), db::serverNow(m_db));
            // The item is found by its code, the bulletin number and the operation; the code
            // cannot be edited, so a change does not rename an item.
            regras.alteraItem(txtseqbole->text().trimmed(), i.value(S("numbole")).toLongLong(),
                              shell::ctx::numIdtoOper(), i);
            ui::dialogs().information(S("Sequência altera com sucesso,"), {}, this);
        } else if (m_modo == QLatin1Char('e')) {
            const QString codigo = txtseqbole->text().trimmed();
            const qint64 n = inteiroOuErro(txtnumbole->text()).toLongLong();
            const qint64 oper = shell::ctx::numIdtoOper();
            // Since incluir takes the next letter from the item count, a gap in the middle would
            // upset later codes; therefore a stored item must be the last one to be deleted. An
            // empty code passes this test and is refused by validar just below.
            if (!codigo.isEmpty() && regras.itemExiste(codigo, n, oper) && regras.ultimoItem(n, oper) != codigo) {
                ui::dialogs().information(S("Somente o ultimo registro pode ser excluído."), {}, this);
                return;
            }
            if (!validar())
                return;
            if (ui::dialogs().confirm(S("O registro sera excluído definitivamente.\rDeseja continuar?"),
                                      ui::Yes | ui::No, ui::Yes, {}, this)
                != ui::Yes)
                return;
            regras.excluiItem(codigo, n, oper);
            ui::dialogs().information(S("Registro excluído com sucesso."), {}, this);
            // Mode 'e' remains on with empty fields, so pressing Ok again is refused instead of
            // deleting twice.
            LimparCampos();
        }
    } catch (const shell::ErroConversao &e) {
        ui::dialogs().error(QString::fromStdString(e.what()), {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmBorrifSequencia::proximoItem()
{
    // Block, street, number, product, motive, notes and the survey sample
    // usually repeat from one house to the next.
    for (QLineEdit *e : {txtnomprop, txtnumapto, txtquacarg})
        e->clear();
    // With the unit back to nothing chosen, validar makes the user pick it again for a worked
    // house.
    cbbuniborr->setCurrentIndex(-1);
}

void TfrmBorrifSequencia::fimDaSequencia()
{
    // These three describe the bulletin to the whole module and must be cleared together; a number
    // left with another bulletin's category or situation would open the wrong fields.
    gNumbole.clear();
    gCatbole.clear();
    gNumsitu.clear();
    txtcodamp->setEnabled(false);
    cbbmotirec->setEnabled(false);
}

void TfrmBorrifSequencia::Sair()
{
    // The button sits in the group that is locked during a mode, so this runs from the idle state
    // and drops no half-entered item.
    gNumbole.clear();
    gCatbole.clear();
    gNumsitu.clear();
    accept();
}

void TfrmBorrifSequencia::QuadraSaida()
{
    if (txtnumquat->text().trimmed().isEmpty())
        return;
    // Formatted before the search, because the query compares the field's text exactly with
    // cdquactm.
    txtnumquat->setText(territory::FormataQuadra(txtnumquat->text()));
    try {
        const QVariant achou = db::scalar(m_db, S("select cdquactm from qe701008 where nridedis = :pnridedis and cdquactm = :pcdquactm"),
                                          QVariantMap{{S("pnridedis"), shell::ctx::codDistrito()}, {S("pcdquactm"), txtnumquat->text()}});
        // No row for this district and block. The field is emptied so that leaving it again does
        // not repeat the message, and validar will still require a block. After a database error
        // the typed block stays.
        if (!achou.isValid()) {
            ui::dialogs().information(S("Quarteirão não Cadastrado"), {}, this);
            txtnumquat->clear();
            txtnumquat->setFocus();
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

bool TfrmBorrifSequencia::CargasSaida()
{
    const QString t = txtquacarg->text().trimmed();
    if (!cargasValidas(t)) {
        ui::dialogs().information(
            S("Valor Invalido!\rVerifique se a quantidade de larvicida: que você esta informando tem um valor "
              "diferente de 0 ou 5 depois da virgula. "),
            {}, this);
        // The text is kept for correction and the focus returns to it. The constructor's handler
        // ignores the result, so it is the focus that holds the user here.
        txtquacarg->setFocus();
        return false;
    }
    txtquacarg->setText(formataCargas(t));
    return true;
}

void TfrmBorrifSequencia::AmostraSaida()
{
    const QString codigo = txtcodamp->text().trimmed();
    // Runs when either field is left, and returns silently until both code and survey are given.
    if (codigo.isEmpty() || dblInquerito->currentIndex() < 0)
        return;
    try {
        db::Query q(m_db, S("SELECT codamostra, numinca, numboletim, numdistrito, numquart, nompropri, codlograd, "
                            "seqlograd, tipolograd, desclograd, numendprop, aptocomprop, nomecao, resultamostra, "
                            "dtresultamostra FROM qe701042 where codamostra = :codigo and numinca = :inq"));
        // A sample is identified by its code together with the survey, so the same code in another
        // survey is not taken.
        q.bind(S("codigo"), codigo).bind(S("inq"), dblInquerito->currentData()).exec();
        const QList<QVariantMap> r = q.rows(1);
        // With no row the map is empty, and the lines below then blank the block, owner and
        // address before the message appears. A found sample overwrites what was typed there, and
        // does so again each time one of the two fields is left.
        const QVariantMap a = r.isEmpty() ? QVariantMap() : r.first();
        const auto t = [&a](const char *c) { return db::trimmed(a.value(QString::fromLatin1(c))); };
        txtnumquat->setText(t("numquart"));
        txtnomprop->setText(t("nompropri"));
        txtcodlogr->setText(t("codlograd"));
        txtseqlogr->setText(t("seqlograd"));
        txttiplogr->setText(t("tipolograd"));
        txtdeslogr->setText(t("desclograd"));
        txtnumende->setText(t("numendprop"));
        // Cut to the 10 characters that txtnumapto accepts.
        txtnumapto->setText(t("aptocomprop").left(10));
        if (r.isEmpty()) {
            ui::dialogs().information(S("Amostra não encontrada!"), {}, this);
            return;
        }
        // Shows that the address was copied; Tique then lets the text run out and puts the title
        // back.
        setWindowTitle(kFaixa);
        Timer1->start();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmBorrifSequencia::Tique()
{
    // The text loses its first character at each tick. A caption "abc" becomes "bc", and at the
    // next tick, with one character left, the timer stops and the normal title returns.
    const QString t = windowTitle().mid(1);
    if (t.size() <= 1) {
        Timer1->stop();
        setWindowTitle(kTitulo);
        return;
    }
    setWindowTitle(t);
}

void TfrmBorrifSequencia::LogradouroPorCodigo()
{
    const QString codigo = txtcodlogr->text().trimmed();
    // Enter on an empty code just moves on, so the street can be searched by name instead.
    if (codigo.isEmpty()) {
        focusNextChild();
        return;
    }
    bool ok = false;
    const qint64 n = codigo.toLongLong(&ok);
    const db::Dialect d = db::Dialect::of(m_db);
    try {
        // A text that is not a number is searched as -1, so it takes the path of an unknown street
        // instead of raising a conversion error.
        qryCodLograd->open(m_db,
                           S("SELECT NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NOM_BAIR FROM ")
                               + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd"))
                               + S(" Where NUM_LOGR = :n"),
                           {}, {{S("n"), ok ? n : -1}});
        // The rows are fetched completely first, because their number decides between the message,
        // the direct choice and the list.
        const int linhas = qryCodLograd->fetchAllRows();
        if (linhas == 0) {
            ui::dialogs().information(S("Numero de logradouro não encontrado!"), {}, this);
            txtcodlogr->setFocus();
            return;
        }
        if (linhas == 1) {
            qryCodLograd->setCurrentRow(0);
        } else {
            // The list is told who opened it through this global, so it is set before the list is
            // built.
            territory::gChamadorRelacaoLograd = S("borrifacao");
            territory::TfrmRelacaoLograd relacao(qryCodLograd, this);
            relacao.setWindowTitle(S("Logradouro nº: ") + codigo);
            // Closing the list without a choice leaves the street fields untouched and the focus
            // where it was.
            if (ui::execModal(relacao) != QDialog::Accepted || qryCodLograd->currentRow() < 0)
                return;
            txtcodlogr->setText(db::trimmed(qryCodLograd->value(S("NUM_LOGR"))));
        }
        // Both paths have made the chosen street the current row by now, so the same lines serve a
        // single match and a picked one.
        txtseqlogr->setText(db::trimmed(qryCodLograd->value(S("NUM_SEQU_LOGR"))));
        txttiplogr->setText(db::trimmed(qryCodLograd->value(S("TIP_LOGR"))));
        txtdeslogr->setText(db::trimmed(qryCodLograd->value(S("NOM_LOGR"))));
        focusNextChild();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmBorrifSequencia::LogradouroPorNome()
{
    const QString nome = txtdeslogr->text().trimmed();
    if (nome.isEmpty()) {
        focusNextChild();
        return;
    }
    territory::GridQuery consulta;
    const db::Dialect d = db::Dialect::of(m_db);
    try {
        // Finds names that begin with the typed text: "SAO" is searched as "SAO%". A % or _ typed
        // by the user also works as a wildcard.
        consulta.open(m_db,
                      S("select NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NOM_BAIR from ")
                          + d.otherTable(db::Dialect::padraoDatabase(), S("pesquisalograd"))
                          + S(" where NOM_LOGR like :n"),
                      {}, {{S("n"), nome + QLatin1Char('%')}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    if (consulta.rowCount() > 0) {
        // Opens even for a single match. The picker works on the local query through a pointer,
        // which holds because execModal returns before consulta goes away. Nothing is read back
        // here afterwards.
        territory::TfrmPesquisalogradpadrao picker(&consulta, this);
        picker.setTag(4);
        picker.stbStatus->showMessage(S("frmBorrifSequencia   ") + kTitulo);
        ui::execModal(picker);
        return;
    }
    gChamadorMenssagem = S("borrifacao");
    // No street begins with this name. A yes opens the street registration, which gets the name
    // and the caller through globals set before it is built; a no empties the four street fields
    // for a new try.
    if (shell::perguntaBaseAuxiliar(this)) {
        territory::gLogradouroProcurado = nome;
        territory::gChamadorCadastraLograd = S("frmBorrifSequencia");
        territory::TfrmCadastraLograd cad(this);
        ui::execModal(cad);
    } else {
        for (QLineEdit *e : {txtcodlogr, txtseqlogr, txttiplogr, txtdeslogr})
            e->clear();
        txtdeslogr->setFocus();
    }
}

bool TfrmBorrifSequencia::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool lista = qobject_cast<QComboBox *>(watched) != nullptr;
        // Accepts digits and the comma. Keys without printable text, such as Backspace or the
        // arrows, pass on. Pasted text does not come through here character by character, so
        // CargasSaida still checks the whole value.
        if (watched == txtquacarg && !k->text().isEmpty() && k->text().at(0).isPrint()
            && !k->text().at(0).isDigit() && k->text() != QLatin1String(","))
            return true;
        // In the two street fields Enter searches, and the search itself moves the focus on.
        // Returning true keeps the key from the dialog, where it could press a default button.
        if (watched == txtcodlogr && enter) {
            LogradouroPorCodigo();
            return true;
        }
        if (watched == txtdeslogr && enter) {
            LogradouroPorNome();
            return true;
        }
        // Down moves on like Enter, except in combo boxes, which need the arrow keys to change
        // their entry.
        if (enter || (!lista && k->key() == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (!lista && k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void abrirBorrifSequencia(QWidget *parent, const QSqlDatabase &db)
{
    TfrmBorrifSequencia form(db, parent);
    // The form lives on the stack and execModal blocks until it closes, so the global pointer is
    // valid during that time and is cleared before the form is destroyed.
    frmBorrifSequencia = &form;
    ui::execModal(form);
    frmBorrifSequencia = nullptr;
}

void sequenciaDoBoletim(QWidget *parent, const QSqlDatabase &banco)
{
    const QSqlDatabase db = banco.isValid() ? banco : shell::shellDb();
    // Cleared before the question, so that cancelling or an invalid number does not leave the
    // previous bulletin selected.
    gNumbole.clear();
    const std::optional<QString> t = ui::inputQuery(S("Boletim de Borrifação"), S("Nº do boletim"), QString(), parent);
    if (!t)
        return;
    bool ok = false;
    const qint64 n = t->trimmed().toLongLong(&ok);
    if (!ok) {
        ui::dialogs().information(S("Número de boletim inválido."), {}, parent);
        return;
    }
    std::optional<QVariantMap> b;
    try {
        b = BoletimAntigo(db).cabecalho(n, shell::ctx::numOper());
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent);
        return;
    }
    if (!b) {
        ui::dialogs().information(S("Boletim não cadastrado"), {}, parent);
        gNumbole.clear();
        return;
    }
    // Set after the header was found, and before the form is shown, because FormShow reads number,
    // category and situation from these globals.
    gNumbole = QString::number(n);
    gCatbole = db::trimmed(b->value(S("catbole")));
    gNumsitu = db::trimmed(b->value(S("numsitu")));
    TfrmBorrifSequencia form(db, parent);
    // These follow the construction, since the constructor resets them, and precede execModal,
    // which leads to FormShow.
    gCodCadastravelSequencia = db::trimmed(b->value(S("codcadastravel")));
    gNumboleSequencia = QString::number(n);
    // Keeps the first three characters without the surrounding blanks.
    gCatboleSequencia = gCatbole.left(3).trimmed();
    frmBorrifSequencia = &form;
    ui::execModal(form);
    frmBorrifSequencia = nullptr;
}

} // namespace murva::spraying
