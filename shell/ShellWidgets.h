#pragma once
// Small widgets the shell's forms share: a radio group with an item index,
// and a status bar made of fixed panels.
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>

namespace murva::shell {

// A titled group of radio buttons chosen by index (-1: none).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, int columns = 1, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QString itemText(int index) const;
    QRadioButton *button(int index) const { return m_buttons.value(index); }
    int count() const { return int(m_buttons.size()); }

    // As a user's click: chooses the item and reports it.
    void click(int index);

Q_SIGNALS:
    void clicked(int index);

private:
    QButtonGroup m_group;
    QList<QRadioButton *> m_buttons;
};

// A status bar of panels with fixed widths, as the old forms had.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget *parent = nullptr);
    // Adds a panel; width 0 makes it stretch.
    QLabel *addPanel(int width, Qt::Alignment align = Qt::AlignCenter, const QString &text = {});
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    // Widens a panel of fixed width to show its whole text (up to twice its
    // own width); a shorter text gives the panel its own width back.
    void fitPanel(int index);
    int panelCount() const { return int(m_panels.size()); }
    QLabel *panel(int index) const { return m_panels.value(index); }

private:
    QList<QLabel *> m_panels;
};

} // namespace murva::shell
