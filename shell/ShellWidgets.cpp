/*
 * Builds two small widgets that address their parts by position. RadioGroup gives each button its
 * list index as its id in a QButtonGroup, so the group's checked id is the item index.
 * PanelStatusBar keeps each panel's configured width and alignment as properties of the label,
 * because setPanelText and fitPanel change the live ones and must find the way back.
 */
#include "shell/ShellWidgets.h"

#include <QGridLayout>

namespace murva::shell {

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    columns = std::max(1, columns);
    // Rounds up: 5 items in 2 columns give 3 rows, so items 0 to 2 stand in the first column and 3
    // and 4 in the second. With no items rows is 0, but the loop that divides by it does not run.
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        b->setObjectName(objectName() + QString::number(i));
        m_group.addButton(b, i);
        m_buttons << b;
        // Items fill the first column top to bottom, then the next.
        grid->addWidget(b, i % rows, i / rows);
    }
    connect(&m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const
{
    return m_group.checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        // An exclusive group does not let its checked button be cleared, so exclusiveness is
        // lifted while all are switched off.
        m_group.setExclusive(false);
        for (QRadioButton *b : m_buttons)
            b->setChecked(false);
        m_group.setExclusive(true);
        return;
    }
    // setChecked does not raise idClicked, so a choice made here is not reported through clicked,
    // unlike one made by click().
    m_buttons.at(index)->setChecked(true);
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index)->text() : QString();
}

void RadioGroup::click(int index)
{
    if (index < 0 || index >= m_buttons.size() || !isEnabled())
        return;
    m_buttons.at(index)->click();
}

PanelStatusBar::PanelStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

QLabel *PanelStatusBar::addPanel(int width, Qt::Alignment align, const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setProperty("panelAlignment", int(align | Qt::AlignVCenter));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    if (width > 0)
        l->setFixedWidth(width);
    l->setProperty("panelWidth", width);
    addPermanentWidget(l, width > 0 ? 0 : 1);
    m_panels << l;
    return l;
}

QString PanelStatusBar::panelText(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index)->text() : QString();
}

void PanelStatusBar::fitPanel(int index)
{
    QLabel *l = m_panels.value(index);
    const int own = l ? l->property("panelWidth").toInt() : 0;
    if (own <= 0)
        return;
    // With an own width of 100, a need of 130 gives 130, a need of 250 stops at 200 and a need of
    // 60 stays at 100.
    const int need = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 12;
    l->setFixedWidth(qBound(own, need, 2 * own));
    // Sets the same text again so that alignment and hint are judged by the new width.
    setPanelText(index, l->text());
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= m_panels.size())
        return;
    QLabel *l = m_panels.at(index);
    l->setText(text);
    // A text wider than its panel shows its beginning, and whole as a hint.
    const bool wide = l->maximumWidth() < QWIDGETSIZE_MAX
        && l->fontMetrics().horizontalAdvance(text) > l->maximumWidth() - 2 * l->frameWidth() - 4;
    const Qt::Alignment configured = Qt::Alignment(l->property("panelAlignment").toInt());
    l->setAlignment(wide ? Qt::AlignLeft | Qt::AlignVCenter : configured);
    l->setToolTip(wide ? text : QString());
}

} // namespace murva::shell
