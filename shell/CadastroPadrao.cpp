/*
 * Drives the insert, change, delete and query cycle of a one-record form. A mode button stores the
 * mode and enables its fields, leaving the key field looks the record up and shows it, and the
 * confirm button runs the write that belongs to the mode. The derived form supplies fields and SQL
 * through virtual hooks, while executa turns database and conversion errors into messages. Mode
 * and remembered key live in a table per class, not in the form object. An event filter adds key
 * navigation and the exit checks.
 */
#include "shell/CadastroPadrao.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/ConversionError.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
// Two users numbering the same table are separated by the retry; this many
// numbers taken in a row means something else is wrong.
constexpr int kTentativas = 100;

QPushButton *botao(const QString &nome, const QString &legenda, QWidget *parent)
{
    auto *b = new QPushButton(legenda, parent);
    b->setObjectName(nome);
    b->setDefault(false);
    return b;
}
} // namespace

QString mensagemInteiroInvalido(const QString &texto)
{
    return ui::notAWholeNumber(texto);
}

// The two rows of action buttons frame layCampos, which holds the fields. Confirm, cancel and
// finish start disabled, because they mean nothing until a mode has been entered.
TfrmCadastroPadrao::TfrmCadastroPadrao(Configuracao configuracao, QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_config(std::move(configuracao)), m_db(db)
{
    // A fixed dialog without caption buttons: Sair closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty(ui::kKeepsEscape, true);

    bitIncluir = botao(QStringLiteral("bitIncluir"), QStringLiteral("&Incluir"), this);
    bitAlterar = botao(QStringLiteral("bitAlterar"), QStringLiteral("&Alterar"), this);
    bitExcluir = botao(QStringLiteral("bitExcluir"), QStringLiteral("&Excluir"), this);
    bitConsultar = botao(QStringLiteral("bitConsultar"), QStringLiteral("&Consultar"), this);
    bitAjuda = botao(QStringLiteral("bitAjuda"), QStringLiteral("&Ajuda"), this);
    bitSair = botao(QStringLiteral("bitSair"), QStringLiteral("&Sair"), this);
    bitAtualizar = botao(QStringLiteral("bitAtualizar"), m_config.legendaOk, this);
    bitCancelar = botao(QStringLiteral("bitCancelar"), m_config.legendaCancelar, this);
    bitFinalizar = botao(QStringLiteral("bitFinalizar"), m_config.legendaFinalizar, this);

    auto *modos = new QHBoxLayout;
    for (QPushButton *b : {bitIncluir, bitAlterar, bitExcluir, bitConsultar})
        modos->addWidget(b);
    modos->addStretch();
    modos->addWidget(bitAjuda);
    modos->addWidget(bitSair);
    // Each letter in modos shows one mode button: with "ic" only Incluir and Consultar are
    // visible.
    bitAlterar->setVisible(m_config.modos.contains(QLatin1Char('a')));
    bitExcluir->setVisible(m_config.modos.contains(QLatin1Char('e')));
    bitIncluir->setVisible(m_config.modos.contains(QLatin1Char('i')));
    bitConsultar->setVisible(m_config.modos.contains(QLatin1Char('c')));

    layCampos = new QVBoxLayout;

    auto *acoes = new QHBoxLayout;
    acoes->addStretch();
    for (QPushButton *b : {bitAtualizar, bitCancelar, bitFinalizar}) {
        b->setEnabled(false);
        acoes->addWidget(b);
    }

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(modos);
    raiz->addLayout(layCampos);
    raiz->addLayout(acoes);
    // The dialog follows the size its contents ask for, and the user cannot resize it.
    raiz->setSizeConstraint(QLayout::SetFixedSize);

    connect(bitIncluir, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitIncluirClick);
    connect(bitAlterar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAlterarClick);
    connect(bitExcluir, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitExcluirClick);
    connect(bitConsultar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitConsultarClick);
    connect(bitAjuda, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAjudaClick);
    connect(bitSair, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitSairClick);
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitAtualizarClick);
    connect(bitCancelar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitCancelarClick);
    connect(bitFinalizar, &QPushButton::clicked, this, &TfrmCadastroPadrao::bitFinalizarClick);
}

// The derived part of the object is already destroyed here, so a handler relying on its overrides
// must not be reached by a late focus change.
TfrmCadastroPadrao::~TfrmCadastroPadrao()
{
    // No exit check runs while the form is taken down.
    m_saidas.clear();
    m_navegacao.clear();
}

// The edit must not be null. Registering it here is what makes leaving the field look the record
// up.
void TfrmCadastroPadrao::setCampoChave(QLineEdit *edit)
{
    m_chave = edit;
    aoSair(edit, [this] { campoChaveExit(); });
}

// Resolved at each call, so a form built without a valid connection uses whatever shellDb() gives
// at that moment.
QSqlDatabase TfrmCadastroPadrao::db() const
{
    return m_db.isValid() ? m_db : shellDb();
}

// Keyed by the run-time class name, so mode and key outlive a form and are shared by all instances
// of its class; a subclass without Q_OBJECT would share its parent's entry. Use the reference at
// once, since adding another class's entry may invalidate it. Within this base constructor
// metaObject() would still name the base.
TfrmCadastroPadrao::Estado &TfrmCadastroPadrao::estado() const
{
    static QHash<QByteArray, Estado> estados;
    return estados[QByteArray(metaObject()->className())];
}

QChar TfrmCadastroPadrao::ModoCadastro() const
{
    return estado().modo;
}

QString TfrmCadastroPadrao::ChaveGuardada() const
{
    return estado().chave;
}

// ------------------------------------------------------------ mode buttons

void TfrmCadastroPadrao::setLegendaOk(const QString &legenda)
{
    bitAtualizar->setText(legenda);
}

// The mode is stored first because HabilitaCampos reads it to choose the fields. The focus reaches
// a field before DesabilitaModos switches off the button just clicked. With guarda false, as for
// an inclusion, the key remembered earlier stays.
void TfrmCadastroPadrao::entraModo(QChar modo, const QString &legenda, bool guarda)
{
    estado().modo = modo;
    setLegendaOk(legenda);
    HabilitaCampos();
    DesabilitaModos();
    if (guarda)
        GuardaChave();
}

void TfrmCadastroPadrao::bitIncluirClick()
{
    entraModo(QLatin1Char('i'), QStringLiteral("Incluir"), false);
}

void TfrmCadastroPadrao::bitAlterarClick()
{
    entraModo(QLatin1Char('a'), QStringLiteral("Alterar"), true);
}

void TfrmCadastroPadrao::bitExcluirClick()
{
    entraModo(QLatin1Char('e'), QStringLiteral("Excluir"), true);
}

void TfrmCadastroPadrao::bitConsultarClick()
{
    entraModo(QLatin1Char('c'), QStringLiteral("OK"), true);
}

void TfrmCadastroPadrao::bitSairClick()
{
    close();
}

// The one confirm button acts by the stored mode; with no known mode it does nothing.
void TfrmCadastroPadrao::bitAtualizarClick()
{
    switch (ModoCadastro().unicode()) {
    case 'i':
        IncluiRegistro();
        break;
    case 'a':
        AlteraRegistro();
        break;
    case 'e':
        ExcluiRegistro();
        break;
    case 'c':
        // Only a record actually on the screen becomes the current one.
        if (m_exibido)
            tornaCorrente(m_chave ? m_chave->text().trimmed() : QString());
        ConsultaRegistro();
        break;
    default:
        break;
    }
}

// Stays in the current mode: the fields are emptied and enabled again, including a key field
// locked by a shown record.
void TfrmCadastroPadrao::bitCancelarClick()
{
    LimpaCampos();
    HabilitaCampos();
}

// Leaves the mode. HabilitaModos has to precede setFocus, since a disabled button does not take
// the focus.
void TfrmCadastroPadrao::bitFinalizarClick()
{
    LimpaCampos();
    DesabilitaCampos();
    HabilitaModos();
    bitIncluir->setFocus();
}

// ------------------------------------------------------------ routines

void TfrmCadastroPadrao::TeclaNavegacao(QWidget *control, int key)
{
    // A combo keeps Up and Down for choosing an item, so there only Enter moves on; other controls
    // also step with the arrows.
    const bool combo = qobject_cast<QComboBox *>(control) != nullptr;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (!combo && key == Qt::Key_Down))
        focusNextPrevChild(true);
    else if (!combo && key == Qt::Key_Up)
        focusNextPrevChild(false);
}

// Fields are enabled before the focus is set, because a disabled widget would refuse it.
void TfrmCadastroPadrao::HabilitaCampos()
{
    const QChar modo = ModoCadastro();
    for (QWidget *w : camposDoModo(modo))
        w->setEnabled(true);
    for (QPushButton *b : {bitAtualizar, bitCancelar, bitFinalizar})
        b->setEnabled(true);
    if (QWidget *foco = focoDoModo(modo))
        foco->setFocus();
}

// The list does not depend on the mode, so camposDesabilitados has to cover each field that some
// mode enables; one left out would stay editable after Finalizar.
void TfrmCadastroPadrao::DesabilitaCampos()
{
    for (QWidget *w : camposDesabilitados())
        w->setEnabled(false);
    for (QPushButton *b : {bitAtualizar, bitCancelar, bitFinalizar})
        b->setEnabled(false);
}

void TfrmCadastroPadrao::GuardaChave()
{
    if (m_chave)
        estado().chave = m_chave->text();
}

// Puts back the text GuardaChave last stored, which may come from an earlier form of the same
// class.
void TfrmCadastroPadrao::RestauraChave()
{
    if (m_chave)
        m_chave->setText(estado().chave);
}

void TfrmCadastroPadrao::DesabilitaModos()
{
    for (QPushButton *b : {bitIncluir, bitAlterar, bitExcluir, bitConsultar})
        b->setEnabled(false);
    // With sairNoModo set, the form can be closed in the middle of a mode.
    if (!m_config.sairNoModo)
        bitSair->setEnabled(false);
}

void TfrmCadastroPadrao::HabilitaModos()
{
    for (QPushButton *b : {bitIncluir, bitAlterar, bitExcluir, bitConsultar, bitSair})
        b->setEnabled(true);
}

// Call this one rather than the hook limpaCampos, whose name differs only in case: it also drops
// m_exibido, without which an emptied form would still count as showing a record.
void TfrmCadastroPadrao::LimpaCampos()
{
    limpaCampos();
    m_exibido = false;
}

// By default the first field of the mode gets the focus, so the order of the list returned by
// camposDoModo matters.
QWidget *TfrmCadastroPadrao::focoDoModo(QChar modo) const
{
    const QList<QWidget *> campos = camposDoModo(modo);
    return campos.isEmpty() ? nullptr : campos.first();
}

QList<QWidget *> TfrmCadastroPadrao::camposDesabilitados() const
{
    QList<QWidget *> campos;
    if (m_chave)
        campos << m_chave;
    if (m_descricao)
        campos << m_descricao;
    return campos;
}

// By default every deletion may go ahead. ExcluiRegistro stops without a message on false, so an
// override that refuses has to tell the user itself.
bool TfrmCadastroPadrao::exclusaoPermitida(qint64)
{
    return true;
}

// Hook with no default effect, called with the key after an inclusion or change and when a shown
// record is confirmed in query mode.
void TfrmCadastroPadrao::tornaCorrente(const QString &)
{
}

// Handles line edits and combos; widgets of other types in the list are passed over and keep their
// content.
void TfrmCadastroPadrao::limpa(const QList<QWidget *> &campos)
{
    for (QWidget *w : campos) {
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->clear();
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            c->setCurrentIndex(-1);
            // Text typed freely leaves the index at -1 already, so setting -1 changes nothing and
            // the text has to be cleared separately.
            if (c->isEditable())
                c->clearEditText();
        }
    }
}

QComboBox *TfrmCadastroPadrao::comboLivre(const QString &nome, const QStringList &itens, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(itens);
    // Adding items to an empty combo selects the first one; this returns it to no choice.
    c->setCurrentIndex(-1);
    c->setEnabled(false);
    return c;
}

bool TfrmCadastroPadrao::recusa(const QString &mensagem, QWidget *foco)
{
    // The template's checks and lookups speak in plain boxes, without icon
    // and title.
    return ui::refuse(this, mensagem, foco, ui::Kind::Plain);
}

// Gives the first row, or an empty map when there is none, which campoChaveExit takes as a missing
// record if leRegistro returns it.
QVariantMap TfrmCadastroPadrao::registroUnico(const QString &sql, const QVariantMap &valores)
{
    db::Query q(db(), sql);
    q.bind(valores).exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Returns true only if escrita ran to its end. Exceptions of other types go on to the caller.
bool TfrmCadastroPadrao::executa(const std::function<void()> &escrita)
{
    try {
        escrita();
        return true;
    } catch (const db::DbError &e) {
        // The fields stay as typed, so the user can correct and try again.
        ui::showDbError(e, this);
    } catch (const ErroConversao &e) {
        mostraErro(QString::fromStdString(e.what()));
    }
    return false;
}

void TfrmCadastroPadrao::mostraErro(const QString &mensagem)
{
    ui::dialogs().error(mensagem, {}, this);
}

// Throws ErroConversao on text that is not a date, as the two converters below do for numbers, so
// calls belong inside executa, which shows the message.
QDate TfrmCadastroPadrao::converteData(const QString &texto)
{
    const QDate d = sys::parseDate(texto.trimmed());
    if (!d.isValid())
        throw ErroConversao(sys::notADateMessage(texto));
    return d;
}

double TfrmCadastroPadrao::converteDecimal(const QString &texto)
{
    const std::optional<double> v = sys::readDecimal(texto);
    if (!v)
        throw ErroConversao(ui::notANumber(texto));
    return *v;
}

qint64 TfrmCadastroPadrao::converteInteiro(const QString &texto)
{
    const std::optional<qint64> v = sys::readWholeNumber(texto, true);
    if (!v)
        throw ErroConversao(mensagemInteiroInvalido(texto));
    return *v;
}

// Unlike converteInteiro this shows the message itself and returns false instead of throwing. On
// failure valor, which must not be null, receives 0.
bool TfrmCadastroPadrao::chaveInteira(const QString &texto, qint64 *valor)
{
    const std::optional<qint64> v = sys::readWholeNumber(texto);
    *valor = v.value_or(0);
    if (!v)
        mostraErro(mensagemInteiroInvalido(texto));
    return v.has_value();
}

// ------------------------------------------------------------ the key

void TfrmCadastroPadrao::campoChaveExit()
{
    // Going to cancel, finish or an exempt widget skips the lookup, so the user can get out with a
    // wrong key in the field.
    if (!m_chave || saidaIsenta())
        return;
    const QChar modo = ModoCadastro();
    const bool incluindo = modo == QLatin1Char('i');
    // The number is assigned when the record is saved, so there is no typed key to check.
    if (incluindo && m_config.chaveAtribuida)
        return;
    const QString texto = m_chave->text().trimmed();
    // An empty key may be left behind, except in an inclusion with msgChaveInvalida configured,
    // where the focus returns to the field.
    if (texto.isEmpty()) {
        if (incluindo && !m_config.msgChaveInvalida.isEmpty()) {
            ui::dialogs().plain(m_config.msgChaveInvalida, {}, this);
            m_chave->setFocus();
        }
        return;
    }
    qint64 chave = 0;
    if (!chaveInteira(texto, &chave)) {
        m_chave->setFocus();
        return;
    }
    QVariantMap registro;
    // executa has already shown the error; the typed key stays as it is.
    if (!executa([&] { registro = leRegistro(chave); }))
        return;
    // An inclusion reverses the test: a record found is the error, and none found lets the user go
    // on.
    if (incluindo) {
        if (!registro.isEmpty()) {
            ui::dialogs().plain(m_config.msgJaCadastrado, {}, this);
            m_chave->setFocus();
        }
        return;
    }
    if (registro.isEmpty()) {
        registroAusente();
        m_chave->setFocus();
        ui::dialogs().plain(m_config.msgNaoCadastrado, {}, this);
        return;
    }
    mostraRegistro(registro);
    m_exibido = true;
    // AlteraRegistro and ExcluiRegistro read the key from this field again, so it is locked to
    // keep it matching the record on screen. HabilitaCampos unlocks it if the mode lists it.
    m_chave->setEnabled(false);
    // Deleting and querying only need confirmation, so the focus goes to the confirm button; a
    // change starts at the description.
    if (modo == QLatin1Char('e') || modo == QLatin1Char('c')) {
        if (m_descricao)
            m_descricao->setEnabled(false);
        bitAtualizar->setFocus();
    } else if (m_descricao) {
        m_descricao->setFocus();
    }
}

// ------------------------------------------------------------ the writes

bool TfrmCadastroPadrao::IncluiRegistro()
{
    // Validation comes first, and each failure returns with the fields still as typed.
    if (!ValidaCampos())
        return false;
    qint64 chave = 0;
    // A typed key must be a whole number before anything is written.
    if (!m_config.chaveAtribuida && m_chave && !chaveInteira(m_chave->text(), &chave))
        return false;
    // insereRegistro takes no key, so with a typed one it has to read the field itself. Its return
    // value replaces chave and is the number announced and made current: if it returns 57, 57 is
    // appended to anuncioNumero.
    if (!executa([&] { chave = db::save(db(), "TfrmCadastroPadrao::IncluiRegistro", [&] { return insereRegistro(); }); }))
        return false;
    tornaCorrente(QString::number(chave));
    if (!m_config.anuncioNumero.isEmpty())
        ui::dialogs().information(m_config.anuncioNumero + QString::number(chave), {}, this);
    // Must come before LimpaCampos, or an emptied key would be remembered instead of the new one.
    GuardaChave();
    LimpaCampos();
    if (QWidget *foco = focoAposInclusao())
        foco->setFocus();
    return true;
}

bool TfrmCadastroPadrao::AlteraRegistro()
{
    if (!ValidaCampos())
        return false;
    qint64 chave = 0;
    // A change needs a key field and a whole number in it; without a key field it ends here
    // silently.
    if (!m_chave || !chaveInteira(m_chave->text(), &chave))
        return false;
    if (!executa([&] { db::save(db(), "TfrmCadastroPadrao::AlteraRegistro", [&] { alteraRegistro(chave); }); }))
        return false;
    tornaCorrente(m_chave->text().trimmed());
    bitAtualizar->setEnabled(false);
    bitCancelar->setEnabled(false);
    LimpaCampos();
    // After clearing, the remembered key is offered again and the focus returns to it, ready for
    // the next change in the same mode.
    RestauraChave();
    HabilitaCampos();
    m_chave->setFocus();
    return true;
}

bool TfrmCadastroPadrao::ExcluiRegistro()
{
    qint64 chave = 0;
    if (!m_chave || !chaveInteira(m_chave->text(), &chave))
        return false;
    bool permitida = false;
    // The check may tell the user why not: it runs before the save, never
    // inside a transaction held open while a message box waits.
    if (!executa([&] { permitida = exclusaoPermitida(chave); }) || !permitida
        || !executa([&] { db::save(db(), "TfrmCadastroPadrao::ExcluiRegistro", [&] { excluiRegistro(chave); }); }))
        return false;
    LimpaCampos();
    // The reverse order of IncluiRegistro: stored once limpaCampos has emptied the key field, so
    // the key of the deleted record is not offered again.
    GuardaChave();
    HabilitaCampos();
    m_chave->setFocus();
    return true;
}

// Numbers a new record within a table, or within the part of it that escopo selects. tabela,
// coluna and escopo become SQL text and must come from the code; values belong in valores. insere
// receives the number to try and does the insert.
qint64 TfrmCadastroPadrao::ProximoNumero(const QString &tabela, const QString &coluna, LeituraChave leitura,
                                         const std::function<void(qint64)> &insere, const QString &escopo,
                                         const QVariantMap &valores)
{
    const QString onde = escopo.isEmpty() ? QString() : QStringLiteral(" where ") + escopo;
    // The three-argument arg() substitutes in one pass, so a percent sign inside the scope is left
    // alone.
    const QString sql = leitura == LeituraChave::Maximo
        ? QStringLiteral("select max(%1) from %2%3").arg(coluna, tabela, onde)
        : QStringLiteral("select %1 from %2%3 order by %1 desc limit 1").arg(coluna, tabela, onde);
    bool lido = false;
    const auto proximo = [&]() -> qint64 {
        if (!lido) {
            // The highest key is read once; each retry takes the next number.
            const QVariant maior = db::scalar(db(), sql, valores);
            // An empty table or scope gives null and counts as 0, so its first number is 1. With
            // 41 as the highest, 42 is tried first, then 43 if 42 is taken.
            m_contador = maior.isNull() ? 0 : maior.toLongLong();
            lido = true;
        }
        ++m_contador;
        // Set at each attempt, so the field ends up showing the number of the last one tried.
        if (m_config.mostraNumero && m_chave)
            m_chave->setText(QString::number(m_contador));
        if (antesDaTentativa)
            antesDaTentativa(m_contador);
        return m_contador;
    };
    return db::insertWithNewKey(db(), proximo, insere, kTentativas);
}

// ------------------------------------------------------------ keys and exits

void TfrmCadastroPadrao::navegacao(const QList<QWidget *> &campos)
{
    for (QWidget *w : campos) {
        m_navegacao.append(w);
        w->installEventFilter(this);
        // In an editable combo the inner edit receives the keys, so it is watched too; eventFilter
        // maps it back to the combo, which is what m_navegacao holds.
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

// Qt keeps a filter object once per widget, so a field also passed to navegacao still sends each
// event here a single time.
void TfrmCadastroPadrao::aoSair(QWidget *campo, std::function<void()> handler)
{
    m_saidas.insert(campo, std::move(handler));
    campo->installEventFilter(this);
}

bool TfrmCadastroPadrao::saidaIsenta() const
{
    // Qt has already switched to the new focus widget when FocusOut arrives, so this is where the
    // user is going. Null means the focus went nowhere in this application, and the check then
    // runs.
    const QWidget *destino = QApplication::focusWidget();
    if (!destino)
        return false;
    return destino == bitCancelar || destino == bitFinalizar || m_isentos.contains(destino);
}

bool TfrmCadastroPadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        QWidget *w = qobject_cast<QWidget *>(watched);
        // An editable combo's edit speaks for its combo.
        if (w && !m_navegacao.contains(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            w = w->parentWidget();
        if (w && m_navegacao.contains(w)) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Keys held with Ctrl or Alt are left to shortcuts and to the control.
            if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                TeclaNavegacao(w, k->key());
            // The key goes on to the control.
            return false;
        }
    } else if (event->type() == QEvent::FocusOut) {
        auto *w = qobject_cast<QWidget *>(watched);
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box or a drop-down taking the focus is not leaving the field.
        if (w && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
            const auto it = m_saidas.constFind(w);
            // A check that sends the focus back to its field must not set off
            // the check of the field the focus was going to.
            if (it != m_saidas.cend() && !m_emSaida) {
                // A copy, so the handler stays alive even if it changes m_saidas while running.
                const auto handler = *it;
                // If key 99 is unknown and the user was heading for the description,
                // campoChaveExit returns the focus to the key; the description then loses it too,
                // and this flag keeps its own check from running.
                m_emSaida = true;
                // A code that does not convert stops the exit handler there.
                try {
                    handler();
                } catch (const ui::ConversionError &e) {
                    mostraErro(e.message());
                }
                m_emSaida = false;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCadastroPadrao::keyPressEvent(QKeyEvent *event)
{
    // The form has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape) {
        // Passed on to QDialog, Escape would reject the dialog; accepting the event also keeps it
        // from travelling further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace murva::shell
