/*
 * Paints one title's text blue: marcar stores the section and requests a repaint, during which Qt
 * asks initStyleOptionForIndex for the sections' colours.
 */
#include "platform/ui/TituloOrdenado.h"

#include <QStyleOptionHeader>

namespace murva::ui {

TituloOrdenado::TituloOrdenado(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TituloOrdenado::marcar(int section)
{
    m_marcada = section;
    viewport()->update();
}

void TituloOrdenado::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    // The base fills the palette first; the blue then overrides it.
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (logicalIndex == m_marcada)
        option->palette.setColor(QPalette::ButtonText, Qt::blue);
}

} // namespace murva::ui
