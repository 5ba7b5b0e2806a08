/*
 * Fills combo boxes from SQL rows and moves their choice by key, by a linked code box or by digits
 * typed on the list. Each item carries its row's key as data, and indiceDoDado is the lookup that
 * the fill, selecionaPorDado and sincronizaCombo share. Typed digits are matched against the item
 * text instead, by an event filter that belongs to the list. Signals are blocked or emitted by
 * hand so that listeners hear real choices and linked controls do not answer each other.
 */
#include "shell/ComboLists.h"

#include "platform/db/Query.h"
#include "platform/ui/FieldEvents.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace murva::shell {

void preencheLista(QComboBox *c, const QSqlDatabase &db, const QString &sql, const QVariantMap &binds,
                   const QString &chave, const QString &texto, const OpcoesLista &opcoes)
{
    // Read whole before the list changes: a failing read leaves it as it was.
    db::Query q(db, sql);
    q.bind(binds).exec();
    const QList<QVariantMap> rows = q.rows();
    const QVariant anterior = c->currentIndex() < 0 ? QVariant() : c->currentData();
    const int indiceAntes = c->currentIndex();
    const QString textoAntes = c->currentText();
    // clear() and the first item added would each announce a choice that is
    // not the list's: whoever listens hears only the final one.
    QSignalBlocker bloqueio(c);
    c->clear();
    if (opcoes.primeiraEntrada)
        c->addItem(*opcoes.primeiraEntrada, QVariant());
    for (const QVariantMap &r : rows) {
        QString mostra = opcoes.rotulo ? opcoes.rotulo(r) : db::trimmed(r.value(texto.toLower()));
        // The code is put in front of a text built by rotulo too: code "1000" and text "ANA" show
        // as "1000 - ANA".
        if (!opcoes.codigo.isEmpty())
            mostra = db::trimmed(r.value(opcoes.codigo.toLower())) + QStringLiteral(" - ") + mostra;
        QVariant key = r.value(chave.toLower());
        // Text that is not a whole number becomes key 0, as toLongLong returns 0 on failure.
        if (opcoes.chaveNumerica)
            key = key.toString().trimmed().toLongLong();
        else if (key.typeId() == QMetaType::QString)
            key = key.toString().trimmed();
        c->addItem(mostra, key);
        if (!opcoes.dica.isEmpty())
            c->setItemData(c->count() - 1, db::trimmed(r.value(opcoes.dica.toLower())), Qt::ToolTipRole);
    }
    int escolhido = opcoes.primeiraEntrada ? 0 : -1;
    if (opcoes.escolha == OpcoesLista::Escolha::Primeira && c->count() > 0)
        escolhido = 0;
    // When the old key is gone, or nothing with a key was chosen, the default above stands: the
    // first entry, or -1 without one.
    if (opcoes.escolha == OpcoesLista::Escolha::Anterior && indiceDoDado(c, anterior) >= 0)
        escolhido = indiceDoDado(c, anterior);
    c->setCurrentIndex(escolhido);
    // Must come before the emits, which would otherwise be swallowed. It restores the earlier
    // state, so a caller's own block stays in force.
    bloqueio.unblock();
    if (escolhido != indiceAntes || c->currentText() != textoAntes)
        emit c->currentIndexChanged(escolhido);
    if (c->currentText() != textoAntes)
        emit c->currentTextChanged(c->currentText());
}

int indiceDoDado(const QComboBox *c, const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return -1;
    // Compared as text, number 11 finds "11" but text "011" does not. The first match wins.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString().trimmed() == v.toString().trimmed())
            return i;
    return -1;
}

void selecionaPorDado(QComboBox *c, const QVariant &v) { c->setCurrentIndex(indiceDoDado(c, v)); }

void sincronizaCombo(QLineEdit *codigo, QComboBox *lista, bool numerico)
{
    QObject::connect(codigo, &QLineEdit::textChanged, lista, [codigo, lista, numerico] {
        QSignalBlocker b(lista);
        const QString texto = codigo->text();
        lista->setCurrentIndex(indiceDoDado(lista, numerico ? inteiroOuNulo(texto) : QVariant(texto)));
    });
    // activated comes from a user's pick, not from setCurrentIndex, so the handler above does not
    // set this one off. An entry without data empties the box.
    QObject::connect(lista, &QComboBox::activated, codigo, [codigo, lista](int i) {
        QSignalBlocker b(codigo);
        codigo->setText(lista->itemData(i).toString());
    });
}

namespace {

// The digits typed on a list, held until they make a whole code.
class CodigoDigitado : public QObject {
public:
    CodigoDigitado(QComboBox *lista, int digitos) : QObject(lista), m_lista(lista), m_digitos(digitos)
    {
        // Leaving the list for another control confirms a shorter code; the
        // drop-down, a message box or another window taking the focus keeps
        // it pending, and a row chosen in the drop-down drops it.
        ui::onExit(lista, [this] { confirma(); });
        connect(lista, &QComboBox::activated, this, [this] { m_codigo.clear(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            const QString t = k->text();
            if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            if (t.size() == 1 && t.at(0).isDigit()) {
                m_codigo += t;
                if (m_codigo.size() >= m_digitos)
                    confirma();
                // Consumed, so the list's own keyboard search does not move the choice on each
                // digit.
                return true;
            }
            if (k->key() == Qt::Key_Backspace && !m_codigo.isEmpty()) {
                m_codigo.chop(1);
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                confirma(); // and the Enter goes on
            else
                m_codigo.clear();
        }
        return false;
    }

private:
    void confirma()
    {
        if (m_codigo.isEmpty())
            return;
        // With "10" pending, "1000 - A" is taken before "1010 - B" if it stands first. A code that
        // matches nothing leaves the choice alone and is dropped.
        for (int i = 0; i < m_lista->count(); ++i)
            if (m_lista->itemText(i).startsWith(m_codigo)) {
                if (i != m_lista->currentIndex()) {
                    m_lista->setCurrentIndex(i);
                    // setCurrentIndex does not emit activated; sending it makes the typed code
                    // count as a user's pick, which sincronizaCombo listens for.
                    emit m_lista->activated(i);
                }
                // The loop has to end here: activated has already emptied m_codigo, and every item
                // text starts with an empty string.
                break;
            }
        m_codigo.clear();
    }

    QComboBox *m_lista;
    int m_digitos;
    QString m_codigo;
};

} // namespace

void escolhePorCodigoDigitado(QComboBox *lista, int digitos)
{
    // The filter is a child of the list and is destroyed with it.
    lista->installEventFilter(new CodigoDigitado(lista, digitos));
}

} // namespace murva::shell
