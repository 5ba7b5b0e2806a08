/*
 * Reduces text to a form without case or accents, in C++, in SQLite and in PostgreSQL. SQLite gets
 * a callback on each registered connection, which lowers ASCII itself and hands other text to the
 * C++ fold. PostgreSQL gets a stored SQL function built on a fixed list of letters. The three are
 * separate code, so a change to one fold has to be carried to the others.
 */
#include "platform/db/Fold.h"
#include "platform/db/Handles.h"
#include "platform/db/Query.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

#include <memory>

namespace murva::db {

QString foldText(const QString &text)
{
    // Splits each accented letter into its base and marks: "Ção" becomes C, cedilla, a, tilde, o,
    // and the loop leaves "cao".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out.append(c.toLower());
    }
    return out;
}

namespace {
void sqliteFold(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // Asked after sqlite3_value_text, so that it counts the bytes of the UTF-8 form just obtained.
    const int size = sqlite3_value_bytes(argv[0]);
    // Plain ASCII, most names: lower case is the whole fold.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii) {
        char small[256];
        std::unique_ptr<char[]> large;
        char *out = size <= int(sizeof small) ? small : (large = std::make_unique<char[]>(size_t(size))).get();
        for (int i = 0; i < size; ++i)
            out[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] - 'A' + 'a') : text[i];
        // SQLITE_TRANSIENT has SQLite copy the bytes before the call returns, as both buffers end
        // with this function.
        sqlite3_result_text(ctx, out, size, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray folded = foldText(QString::fromUtf8(text)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}
} // namespace

void registerSqliteFold(QSqlDatabase &db)
{
    if (sqlite3 *h = sqliteHandle(db))
        sqlite3_create_function(h, "murva_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                &sqliteFold, nullptr, nullptr);
}

void createPostgresFold(QSqlDatabase &db)
{
    // translate() covers the letters Portuguese uses; lower() then folds case.
    static const QString from = QStringLiteral(
        "ÁÀÂÃÄÅáàâãäåÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÕÖóòôõöÚÙÛÜúùûüÇçÑñÝýÿ");
    // Paired with the list above by position: a letter added to one needs its counterpart at the
    // same place in the other, or the letters after it map wrongly.
    static const QString to = QStringLiteral(
        "AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNnYyy");
    // In the default schema, whatever schema the connection works in: every
    // connection finds it there through its search path.
    QSqlQuery create(db);
    countStatement();
    create.exec(QStringLiteral("CREATE OR REPLACE FUNCTION public.murva_fold(text) RETURNS text AS $$ "
                               "SELECT lower(translate($1, '%1', '%2')) $$ LANGUAGE sql IMMUTABLE")
                    .arg(from, to));
}

} // namespace murva::db
