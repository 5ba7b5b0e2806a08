/*
 * Picks an item of a closed combo box from the letters typed into it. An event filter owned by the
 * list gathers key presses into a word and looks it up, first among the item keys, then among
 * codes and names. A match becomes the current item and is announced as a user's choice.
 */
#include "platform/ui/ComboSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace murva::ui {

namespace {
// Decomposition splits an accented letter into its base and a mark; dropping the mark turns
// "Censitário" into "CENSITARIO".
QString folded(const QString &s)
{
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    return out;
}

class CodeOrNameSearch : public QObject {
public:
    explicit CodeOrNameSearch(QComboBox *list) : QObject(list), m_list(list) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_list->isEditable())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Keys typed close together make one word, as in any list.
        if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval())
            m_word.clear();
        m_typing.start();
        m_word += text;
        int i = itemByCodeOrName(m_list, m_word);
        // A word that finds nothing starts again from the last key: "SX" without a match is tried
        // as "X".
        if (i < 0) {
            m_word = text;
            i = itemByCodeOrName(m_list, m_word);
        }
        if (i >= 0 && i != m_list->currentIndex()) {
            m_list->setCurrentIndex(i);
            // setCurrentIndex() does not emit activated(), so it is sent here for handlers that
            // wait for a user's choice.
            emit m_list->activated(i);
        }
        return true;
    }

private:
    QComboBox *m_list;
    QElapsedTimer m_typing;
    QString m_word;
};
} // namespace

int itemByCodeOrName(const QComboBox *list, const QString &typed)
{
    const QString t = folded(typed);
    if (t.isEmpty())
        return -1;
    // A list that shows only names answers to its keys too: "1" picks the
    // item whose key is 1, as its code would in a "code - name" list.
    for (int i = 0; i < list->count(); ++i) {
        // The whole key must match, so "1" does not stop at key 10.
        const QVariant key = list->itemData(i);
        if (key.isValid() && !key.isNull() && folded(key.toString().trimmed()) == t)
            return i;
    }
    static const QLatin1String dash(" - ");
    for (int i = 0; i < list->count(); ++i) {
        const QString item = folded(list->itemText(i).trimmed());
        // In "1 - SORO" the dash is found at 1, so the name starts at 4.
        const int d = item.indexOf(dash);
        if (item.startsWith(t) || (d >= 0 && item.mid(d + dash.size()).startsWith(t)))
            return i;
    }
    return -1;
}

void searchByCodeOrName(QComboBox *list)
{
    list->installEventFilter(new CodeOrNameSearch(list));
}

} // namespace murva::ui
