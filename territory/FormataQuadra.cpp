/*
 * Three ways of padding a block number share padded(), which lengthens short texts and never cuts;
 * they differ in how they treat blanks and empty text.
 */
#include "territory/FormataQuadra.h"

namespace murva::territory {

namespace {
QString padded(const QString &text)
{
    return text.size() >= 5 ? text : QString(5 - text.size(), QLatin1Char('0')) + text;
}
} // namespace

QString FormataQuadra(const QString &quadra)
{
    QString s = quadra;
    s.remove(QLatin1Char(' '));
    // Without this test an empty text would become "00000".
    return s.isEmpty() ? s : padded(s);
}

QString FormataQuadraCadastro(const QString &quadra)
{
    return quadra.size() >= 1 && quadra.size() <= 4 ? padded(quadra) : quadra;
}

QString FormataQuadraRaio(const QString &quadra)
{
    return padded(quadra);
}

} // namespace murva::territory
