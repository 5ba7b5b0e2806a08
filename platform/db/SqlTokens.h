#pragma once
#include <QList>
#include <QString>

// How the database layer reads a statement's text: one reading, shared by
// whatever needs to know what a statement does (whether it writes, to which
// columns its values go), so that no two parts of the layer disagree on it.
namespace murva::db::sql {

// The statement's words, as a reader of SQL sees them: literals, quoted
// names and comments are never taken for words.
struct Token {
    enum Kind { Word, Value, Text, Other } kind;
    QString text; // a word as written (a quoted name without its quotes); a value's name; one character else
};

QList<Token> tokens(const QString &sql);

bool isWord(const Token &t, const char *word);
bool isMark(const Token &t, char mark);

// The index of the token that closes the parenthesis opened at `open`; -1
// when none does.
qsizetype closing(const QList<Token> &t, qsizetype open);

// What a statement does.
struct Shape {
    // It may change a table: anything but a read (SELECT, VALUES, SHOW,
    // EXPLAIN, PRAGMA, TABLE, or a WITH whose parts change nothing).
    bool write = true;
    // Its own statement's first token, past opening parentheses and a WITH's
    // parts; -1 when it cannot be found.
    qsizetype verb = -1;
    // It has parts before its own statement (a WITH).
    bool prefixed = false;
};

Shape shapeOf(const QList<Token> &t);

} // namespace murva::db::sql
