#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace murva::db {

// The declared columns of the tables, read from the subsystems' schema files:
// a text's size (VARCHAR(n), CHAR(n)), an integer's range, a decimal's
// digits, a date. SQLite keeps whatever it is given; PostgreSQL refuses what
// does not fit. The refusals (Refusals.h) read them so that both engines
// refuse the same values in the same words.
//
// The schema files of every database are read on first use; a script run
// through runSchema() teaches its tables too (a test's own tables, a table
// created after start).
struct ColumnDecl {
    enum Kind { Text, Integer, Decimal, Real, Date };
    QString name; // as the schema writes it, for the message
    Kind kind = Text;
    int size = 0;        // Text: the declared size
    qint64 minimum = 0;  // Integer: its range
    qint64 maximum = 0;
    int precision = 0;   // Decimal: its digits, 0 when not declared
    int scale = 0;
};

void learnColumnSizes(const QString &script);
// The declaration of table.column (any case; a table of another database may
// be given as "database.table"); nothing when the column is not known.
std::optional<ColumnDecl> columnDeclaration(const QString &table, const QString &column);
// The declared size of a text column; 0 when it has no declared size or is
// not known.
int columnSize(const QString &table, const QString &column);
// The same as a line edit's maximum length: QLineEdit's own default when the
// column sets no bound.
int maxLengthOf(const QString &table, const QString &column);

// Statement text helpers: the pieces of a list separated by `sep` outside
// parentheses and quotes; the index just past the parenthesis that closes the
// one at `open` (-1 when it is not closed).
QStringList splitOutsideParens(QStringView text, QChar sep);
qsizetype closingParen(QStringView text, qsizetype open);

} // namespace murva::db
