/*
 * Breaks a statement's text into tokens and works out from them whether it may write and where its
 * own verb stands. The text is read once, left to right, by tokens; shapeOf then walks the
 * resulting list by index, with closing to jump over parentheses and pastWith to get beyond the
 * parts of a WITH. A statement that opens with neither a known read word nor WITH counts as a
 * write. Nothing is kept between calls.
 */
#include "platform/db/SqlTokens.h"

namespace murva::db::sql {

namespace {
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
} // namespace

QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal (quotes doubled inside), or a quoted name.
            qsizetype j = i + 1;
            // A doubled quote is stepped over as a pair, so 'it''s' ends at its last quote. When
            // no quote closes, j stops at n and the outer loop ends.
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // A literal leaves a token without its text: the word delete inside one cannot make a
            // read look like a write.
            if (c == QLatin1Char('"'))
                out.append({Token::Word, sql.mid(i + 1, j - i - 1)});
            else
                out.append(Token{Token::Text, QString()});
            i = j + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            out.append({Token::Other, QStringLiteral("::")}); // a cast, not a value
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isWordChar(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            out.append({Token::Value, sql.mid(i + 1, j - i - 1)});
            i = j;
        } else if (isWordChar(c)) {
            // A dot continues a word but does not start one, so main.t1 is a single token.
            qsizetype j = i;
            while (j < n && (isWordChar(sql.at(j)) || sql.at(j) == QLatin1Char('.')))
                ++j;
            out.append({Token::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            out.append({Token::Other, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isMark(const Token &t, char mark) { return t.kind == Token::Other && t.text == QLatin1Char(mark); }

qsizetype closing(const QList<Token> &t, qsizetype open)
{
    // `open` must be the index of the opening parenthesis itself. For ( a ( b ) ) read from 0,
    // depth goes 1, 2, 1, 0 and the answer is 5. Parentheses inside literals do not count, since
    // tokens dropped them.
    int depth = 0;
    for (qsizetype i = open; i < t.size(); ++i) {
        if (isMark(t.at(i), '('))
            ++depth;
        else if (isMark(t.at(i), ')') && --depth == 0)
            return i;
    }
    return -1;
}

namespace {

// Past "WITH [RECURSIVE] name [(columns)] AS [[NOT] MATERIALIZED] (...), ...":
// the index of the statement the parts serve; -1 when the shape is another.
qsizetype pastWith(const QList<Token> &t, qsizetype i)
{
    // On entry i stands on the WITH itself.
    ++i;
    if (i < t.size() && isWord(t.at(i), "recursive"))
        ++i;
    while (i < t.size()) {
        if (t.at(i).kind != Token::Word)
            return -1;
        ++i;
        if (i < t.size() && isMark(t.at(i), '(')) {
            i = closing(t, i);
            if (i < 0)
                return -1;
            ++i;
        }
        if (i >= t.size() || !isWord(t.at(i), "as"))
            return -1;
        ++i;
        if (i < t.size() && isWord(t.at(i), "not"))
            ++i;
        if (i < t.size() && isWord(t.at(i), "materialized"))
            ++i;
        if (i >= t.size() || !isMark(t.at(i), '('))
            return -1;
        i = closing(t, i);
        if (i < 0)
            return -1;
        ++i;
        // A comma means another part follows: WITH a AS (...), b AS (...) SELECT takes two turns
        // of the loop and returns the index of SELECT.
        if (i < t.size() && isMark(t.at(i), ',')) {
            ++i;
            continue;
        }
        return i < t.size() ? i : -1;
    }
    return -1;
}

} // namespace

Shape shapeOf(const QList<Token> &t)
{
    Shape s;
    qsizetype i = 0;
    while (i < t.size() && isMark(t.at(i), '('))
        ++i;
    if (i >= t.size() || t.at(i).kind != Token::Word)
        return s; // nothing known: taken for a write, never run twice
    for (const char *read : {"select", "values", "show", "explain", "pragma", "table"})
        if (isWord(t.at(i), read)) {
            s.write = false;
            s.verb = i;
            return s;
        }
    if (!isWord(t.at(i), "with")) {
        // Shape's default stays: INSERT, CREATE or a verb unknown here is a write.
        s.verb = i;
        return s;
    }
    // A WITH writes when any of its parts, or the statement they serve, does.
    s.prefixed = true;
    s.verb = pastWith(t, i);
    // The scan covers the whole list and does not depend on pastWith, so a WITH whose verb is -1
    // still gets its answer. A SELECT ending in FOR UPDATE counts as a write here too.
    s.write = false;
    for (const Token &k : t)
        for (const char *write : {"insert", "update", "delete", "merge"})
            if (isWord(k, write))
                s.write = true;
    return s;
}

} // namespace murva::db::sql
