// Each engine gets its own type for what the schema files declare, written
// as each engine reads it, and a database made with the older declarations
// upgrades over them.
#include "platform/db/Columns.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/schema/SchemaFixture.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace murva;

namespace {

struct Column {
    QString table;
    QString name;
    QString type;     // the server's data type; the embedded engine's affinity
    QString declared; // the embedded engine's declared type
    QMetaType::Type read = QMetaType::UnknownType; // as the driver reports it
};

// The embedded engine's affinity of a declared type, told by the engine
// itself: a cast takes the affinity a column of that type has.
QString affinityOf(const QSqlDatabase &db, const QString &declared)
{
    if (declared.isEmpty())
        return QStringLiteral("BLOB");
    const QString kinds =
        db::scalar(db, QStringLiteral("SELECT typeof(CAST('1.0' AS %1)) || ',' || typeof(CAST('1.5' AS %1))").arg(declared))
            .toString();
    static const QHash<QString, QString> affinity{{QStringLiteral("real,real"), QStringLiteral("REAL")},
                                                  {QStringLiteral("integer,real"), QStringLiteral("NUMERIC")},
                                                  {QStringLiteral("integer,integer"), QStringLiteral("INTEGER")},
                                                  {QStringLiteral("text,text"), QStringLiteral("TEXT")},
                                                  {QStringLiteral("blob,blob"), QStringLiteral("BLOB")}};
    return affinity.value(kinds, kinds);
}

// Every column of the connection's own database (its own schema on the
// server).
QList<Column> columnsOf(const QSqlDatabase &db)
{
    QList<Column> out;
    QSqlQuery q(db);
    if (db::Dialect::of(db).isPostgres()) {
        EXPECT_TRUE(q.exec("SELECT lower(table_name), lower(column_name), data_type FROM information_schema.columns "
                           "WHERE table_schema = current_schema() ORDER BY 1, ordinal_position"));
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), {}});
        return out;
    }
    QStringList tables;
    EXPECT_TRUE(q.exec("SELECT lower(name) FROM sqlite_master WHERE type = 'table' ORDER BY 1"));
    while (q.next())
        tables << q.value(0).toString();
    for (const QString &t : std::as_const(tables)) {
        QSqlQuery info(db);
        EXPECT_TRUE(info.exec("PRAGMA table_info(" + t + ")"));
        QSqlQuery none(db);
        EXPECT_TRUE(none.exec("SELECT * FROM " + t + " WHERE 1 = 0"));
        const QSqlRecord read = none.record();
        while (info.next()) {
            const QString declared = info.value(2).toString();
            const QString name = info.value(1).toString().toLower();
            out.append({t, name, affinityOf(db, declared), declared,
                        QMetaType::Type(read.field(read.indexOf(name)).metaType().id())});
        }
    }
    return out;
}

// A column's type on the engine under test, as columnsOf tells it.
Column columnIn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    for (const Column &c : columnsOf(db))
        if (c.table == table && c.name == column)
            return c;
    return {};
}

class ColumnTypes : public ::testing::Test {
protected:
    void SetUp() override { dbs = std::make_unique<test::SystemDatabases>(false); }
    std::unique_ptr<test::SystemDatabases> dbs;
};

} // namespace

// What each kind of declaration the shared files write becomes on each
// engine: a double is REAL and read as a double on the embedded engine (the
// exports' numeric fields follow the driver's type) and double precision on
// the server; dates and decimals stay NUMERIC; a signature picture BLOB or
// bytea.
TEST_F(ColumnTypes, EveryColumnHasItsEnginesTypeForWhatItsFileDeclares)
{
    dbs->createSchemas();
    const bool server = test::onPostgres();
    struct Kind {
        db::ColumnDecl::Kind kind;
        QStringList onServer;
        QString affinity;
    };
    const Kind kinds[] = {
        {db::ColumnDecl::Real, {"double precision"}, "REAL"},
        {db::ColumnDecl::Decimal, {"numeric"}, "NUMERIC"},
        {db::ColumnDecl::Date, {"timestamp without time zone", "date"}, "NUMERIC"},
        {db::ColumnDecl::Integer, {"smallint", "integer", "bigint"}, "INTEGER"},
        {db::ColumnDecl::Text, {"character varying", "character"}, "TEXT"},
    };
    QStringList wrong;
    int reals = 0;
    for (const QSqlDatabase &db : {dbs->main(), dbs->zsci(), dbs->padrao()}) {
        for (const Column &c : columnsOf(db)) {
            const auto decl = db::columnDeclaration(c.table, c.name);
            if (!decl)
                continue;
            for (const Kind &k : kinds) {
                if (k.kind != decl->kind)
                    continue;
                const bool right = server ? k.onServer.contains(c.type)
                                          : c.type == k.affinity
                                                && (k.kind != db::ColumnDecl::Real || c.read == QMetaType::Double);
                if (!right)
                    wrong << c.table + '.' + c.name + ' ' + c.type + ' ' + c.declared;
                reals += k.kind == db::ColumnDecl::Real;
            }
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    EXPECT_GE(reals, 30);
    const Column picture = columnIn(dbs->main(), "assinatura", "imagen");
    EXPECT_EQ(picture.type, server ? "bytea" : "BLOB");
    if (!server)
        EXPECT_EQ(picture.read, QMetaType::QByteArray);
}

// A database the program made before: its tables declared as they were
// then (DOUBLE, BLOB on the embedded engine; what the server was given) and
// made before a column was added. The new schema runs over it, adds the
// column once, and its rows and types stay as they were.
TEST_F(ColumnTypes, AnOlderDatabaseUpgradesKeepingItsRowsAndTypes)
{
    const bool server = test::onPostgres();
    const QString dbl = server ? "DOUBLE PRECISION" : "DOUBLE";
    const QString blob = server ? "BYTEA" : "BLOB";
    QSqlDatabase db = dbs->main();
    db::runSchema(db, QStringLiteral(
                          "CREATE TABLE assinatura (cdauxsan INTEGER NOT NULL, nridedis INTEGER NOT NULL, imagen %1, "
                          "PRIMARY KEY (cdauxsan, nridedis));\n"
                          "CREATE TABLE qe701001 (nridepes SMALLINT NOT NULL PRIMARY KEY, dsidepes VARCHAR(40), "
                          "tpidepes VARCHAR(3), peamopes %2, dtinipes TIMESTAMP, dtfimpes TIMESTAMP);\n"
                          "CREATE TABLE Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado INTEGER, "
                          "id_tipo_metodo_exame INTEGER);\n")
                          .arg(blob, dbl));
    const QByteArray picture("\x89PNG\0\xff\x01", 7);
    db::execute(db, "INSERT INTO assinatura (cdauxsan, nridedis, imagen) VALUES (5, 1, :p)", {{"p", picture}});
    db::execute(db, "INSERT INTO qe701001 (nridepes, dsidepes, peamopes) VALUES (3, 'LIRAa', :v)", {{"v", 0.125}});
    for (const auto &[result, method] : {std::pair{10, 1}, {7, 1}, {3, 2}})
        db::execute(db, "INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) "
                        "VALUES (:r, :m)", {{"r", result}, {"m", method}});

    dbs->createSchemas();
    // A later version runs the files again over the added column.
    db::execute(db, "UPDATE murva_schema SET hash = 'older'");
    EXPECT_TRUE(db::ensureSchema(db, db::SchemaTarget::Main));

    EXPECT_EQ(db::scalar(db, "SELECT imagen FROM assinatura WHERE cdauxsan = 5").toByteArray(), picture);
    EXPECT_EQ(db::scalar(db, "SELECT peamopes FROM qe701001 WHERE nridepes = 3").toDouble(), 0.125);
    QSqlQuery order(db);
    ASSERT_TRUE(order.exec("SELECT Id_Tipo_resultado, ordem FROM Tipo_resultado_tipo_metodo_exame "
                           "ORDER BY id_tipo_metodo_exame, ordem"));
    QList<std::pair<int, int>> got;
    while (order.next())
        got.append({order.value(0).toInt(), order.value(1).toInt()});
    EXPECT_EQ(got, (QList<std::pair<int, int>>{{7, 1}, {10, 2}, {3, 1}}));

    EXPECT_EQ(columnIn(db, "assinatura", "imagen").type, server ? "bytea" : "BLOB");
    const Column peamopes = columnIn(db, "qe701001", "peamopes");
    EXPECT_EQ(peamopes.type, server ? "double precision" : "REAL");
    if (!server) {
        EXPECT_EQ(peamopes.declared, "DOUBLE");
        EXPECT_EQ(peamopes.read, QMetaType::Double);
    }
}
