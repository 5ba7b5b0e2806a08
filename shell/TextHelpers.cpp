#include "shell/TextHelpers.h"

namespace murva::shell {

namespace {

// Trims what the old string routines trimmed: every character up to the
// blank (control characters included), and nothing else.
QString trimLow(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

QChar asciiUpper(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

} // namespace

QString FormataNomeProprio(const QString &text)
{
    QString s = text;
    // Each pass joins the text around the first pair of blanks with a single
    // blank; the text gets shorter every pass, so the loop ends.
    for (qsizetype p = s.indexOf(QLatin1String("  ")); p >= 0; p = s.indexOf(QLatin1String("  ")))
        s = trimLow(s.left(p + 1)) + QLatin1Char(' ') + trimLow(s.mid(p));

    if (s.isEmpty())
        return s;
    s[0] = asciiUpper(s.at(0));
    for (qsizetype i = 1; i < s.size(); ++i)
        s[i] = asciiLower(s.at(i));
    for (qsizetype i = 1; i < s.size(); ++i)
        if (s.at(i - 1) == u' ')
            s[i] = asciiUpper(s.at(i));
    return s;
}

QString RemoveAcentos(const QString &text)
{
    static const QString from = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString to = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype k = from.indexOf(s.at(i));
        if (k >= 0)
            s[i] = to.at(k);
    }
    return s;
}

} // namespace murva::shell
