#pragma once
// A grid's titles with the one its list is ordered by shown in blue; the
// others keep their usual colour. It paints the titles only: the grid's
// model and its indexes stay as they are.
#include <QHeaderView>

namespace murva::ui {

class TituloOrdenado : public QHeaderView {
public:
    explicit TituloOrdenado(QWidget *parent = nullptr);
    // The title shown in blue; -1 returns every title to its usual colour.
    void marcar(int section);
    int marcada() const { return m_marcada; }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;

private:
    int m_marcada = -1;
};

} // namespace murva::ui
