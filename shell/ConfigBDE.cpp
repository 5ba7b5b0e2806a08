/*
 * Turns a row of a dBase configuration table into the settings of a database connection and tries
 * them out, and also loads and rewrites such tables for editing. ConfigurarBanco finds the row by
 * alias, builds the parameter text and the connection parameters from it, and opens the connection
 * as a test. For editing, AbrirArquivo loads the rows, GravarLinha changes the list in memory and
 * SalvarArquivo writes it out whole. Both uses go through tableFile(), which is derived from Path
 * and Table, so these two must be set first.
 */
#include "shell/ConfigBDE.h"
#include "platform/db/Query.h"
#include "platform/files/Dbf7Reader.h"
#include "platform/files/Dbf7Writer.h"
#include "platform/files/ExportText.h"
#include "platform/system/DataFolder.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/ShowDbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace murva::shell {

namespace {

struct Param {
    const char *key;
    const char *column; // nullptr: the computer's name
};

// The order matters: ConfigurarBanco walks this array to build the parameter text. The column
// names, odd spellings included, have to match those in tableColumns(), which are the fields
// SalvarArquivo writes.
const Param kParams[] = {
    {"DATABASE NAME=", "str_dtb_name"},
    {"SERVER NAME=", "str_serv_name"},
    {"USER NAME=", "str_login"},
    {"OPEN MODE=", "str_open_mode"},
    {"SCHEMA CACHE SIZE=", "int_schema_cache_size"},
    {"BLOB EDIT LOGGING=", "bool_blob_edit_longging"},
    {"LANGDRIVER=", "str_langdriver"},
    {"SQLQRYMODE=", "str_sql_qry_mode"},
    {"SQLPASSTHRU MODE=", "str_sql_pass_thru"},
    {"DATE MODE=", "Int_date_mode"},
    {"SCHEMA CACHE TIME=", "int_schema_cache_time"},
    {"MAX QUERY TIME=", "int_max_query_time"},
    {"MAX ROWS=", "int_max_roww"},
    {"BATCH COUNT=", "int_batch_count"},
    {"ENABLE SCHEMA CACHE=", "bool_enable_schema_cache"},
    {"SCHEMA CACHE DIR=", "str_schema_cache_dir"},
    {"HOST NAME=", nullptr},
    {"APPLICATION NAME=", "Str_appl_name"},
    {"NATIONAL LANG NAME=", "str_national_lang_driver"},
    {"ENABLE BCD=", "bool_enable_bcd"},
    {"TDS PACKET SIZE=", "int_tds_packet_size"},
    {"BLOBS TO CACHE=", "int_blobs_to_cache_size"},
    {"BLOB SIZE=", "int_blob_size"},
    {"PASSWORD=", "str_password"},
};

// Null becomes an empty string and a logical value an upper-case word, where QVariant's own
// conversion would give "true" or "false". Other types take Qt's text, so the number 300 becomes
// "300".
QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return v.toString();
}

QVariant column(const files::Dbf7Reader &t, int row, const char *name)
{
    return t.fieldByName(row, QLatin1String(name));
}

} // namespace

// Keeps the first 15 characters: "LABORATORIO-CENTRAL" gives "LABORATORIO-CEN", and a shorter name
// stays whole.
QString TNAVUConfigBDE::NomeComputador()
{
    return sys::computerName().left(15);
}

// A bare "MURva_ZPDR" ends up as MURva_ZPDR.sqlite in the data folder. An absolute path keeps its
// folder, and a name that already has a suffix, such as "teste.db", keeps that.
QString TNAVUConfigBDE::embeddedFile(const QString &databaseName)
{
    QString name = databaseName.trimmed();
    if (QFileInfo(name).isRelative())
        name = sys::dataFolder() + QLatin1Char('/') + name;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".sqlite");
    return name;
}

QString TNAVUConfigBDE::tableFile() const
{
    return sys::mapPath(Path + QLatin1Char('/') + Table);
}

bool TNAVUConfigBDE::tableExists() const
{
    return QFileInfo::exists(tableFile());
}

// Closes the connection first, so codes 1 and 2 leave it closed. Code 3 comes after the new text
// and parameters were stored, and they stay in place although the test failed.
quint8 TNAVUConfigBDE::ConfigurarBanco(db::Connection &connection, QString &message, const QString &alias)
{
    message.clear();
    quint8 result = 0;
    bool keep = false;
    connection.close();

    const QString databaseName = alias.isEmpty() ? connection.name() : alias;
    files::Dbf7Reader table;
    try {
        // A missing file is the error without a native code; a file that is
        // there but cannot be read answers with the reader's own message.
        if (!tableExists()) {
            message = QStringLiteral("A tabela de configuração ") + Table
                + QStringLiteral(" não foi encontrada no diretório ") + Path;
            return 2;
        }
        if (!table.open(tableFile()))
            throw files::FileError(table.error());
        // The search's condition needs the column, whether rows are there or not.
        column(table, -1, "str_alias");
        int row = -1;
        // The first match wins, since the loop stops once row is set. The stored alias is trimmed
        // and both sides are upper-cased, so "murva_zpdr  " in the table matches "MURva_ZPDR".
        for (int r = 0; r < table.rowCount() && row < 0; ++r)
            if (column(table, r, "str_alias").toString().trimmed().toUpper() == databaseName.toUpper())
                row = r;
        if (row < 0) {
            message = QStringLiteral("Alias ") + databaseName
                + QStringLiteral(" não cadastrado na tabela de configurações");
            return 1;
        }

        QString text;
        for (const Param &p : kParams) {
            text += QLatin1String(p.key);
            text += p.column ? valueText(column(table, row, p.column)) : NomeComputador();
            text += QLatin1Char('\r');
        }

        db::ConnectionParams params;
        const QString server = valueText(column(table, row, "str_serv_name")).trimmed();
        const QString dbName = valueText(column(table, row, "str_dtb_name")).trimmed();
        // An empty server name selects the embedded SQLite file, which gets no host, user or
        // password. Without a database name in the row, the alias names the file.
        if (server.isEmpty()) {
            params.engine = db::Engine::Sqlite;
            params.database = embeddedFile(dbName.isEmpty() ? databaseName : dbName);
        } else {
            params.engine = db::Engine::Postgres;
            params.database = dbName;
            // "host", "host:port", or a socket folder
            const int colon = server.lastIndexOf(QLatin1Char(':'));
            // What follows the last colon is a port if it converts to an integer: "db1:5433" gives
            // host "db1" and port 5433, while "db1:abc" or a socket folder without a colon is
            // taken whole as the host.
            bool numericPort = false;
            if (colon > 0)
                server.mid(colon + 1).toInt(&numericPort);
            if (numericPort) {
                params.host = server.left(colon);
                params.port = server.mid(colon + 1).toInt();
            } else {
                params.host = server;
            }
            params.user = valueText(column(table, row, "str_login")).trimmed();
            params.password = valueText(column(table, row, "str_password")).trimmed();
        }
        params.clientHost = NomeComputador();
        params.appName = valueText(column(table, row, "Str_appl_name")).trimmed();
        params.isolation = column(table, row, "int_transIsolation").toInt();
        // The flag may arrive as a logical value or as text. As text, T, TRUE, 1 and S mean yes
        // after trimming and upper-casing, so " s" is yes and "N" is no.
        const QVariant k = column(table, row, "bool_keep_connection");
        keep = k.typeId() == QMetaType::Bool ? k.toBool()
                                               : QStringList{QStringLiteral("T"), QStringLiteral("TRUE"),
                                                             QStringLiteral("1"), QStringLiteral("S")}
                                                     .contains(k.toString().trimmed().toUpper());
        params.keepConnection = keep;
        // Stored after the last read of the row, so a FileError during the reads leaves the
        // earlier text and the connection's parameters as they were.
        m_parametros = text;
        connection.setParams(params);

        if (!connection.open()) {
            message = databaseName + QStringLiteral(" - Erro ao testar conexão.")
                      + ui::dbErrorText(db::DbError(connection.params().engine, connection.lastError()));
            result = 3;
        }
    } catch (const files::FileError &e) {
        message = e.message();
        result = 2;
        keep = false;
    }
    // The connection was opened as a test. Unless the row asks to keep it, it is closed again and
    // its parameters remain set; the result code does not change.
    if (!keep)
        connection.close();
    return result;
}

namespace {

// The columns of a configuration table in the order the tables are kept,
// with the built-in values of the connections for those no row sets.
struct Column {
    const char *name;
    // dBase field type: C is character, N numeric, L logical.
    char type;
    int length;
    QVariant builtIn;
};

// The list is built once, on the first call. The columns with an empty QVariant as builtIn are
// those rowValue() takes from the ConfigRow; a new column without a case there gets its builtIn in
// every row.
const QList<Column> &tableColumns()
{
    static const QList<Column> columns = {
        {"str_alias", 'C', 40, {}},
        {"str_dtb_name", 'C', 120, {}},
        {"str_serv_name", 'C', 120, {}},
        {"str_login", 'C', 60, {}},
        {"str_password", 'C', 60, {}},
        {"str_open_mode", 'C', 20, QStringLiteral("READ/WRITE")},
        {"int_schema_cache_size", 'N', 6, 8},
        {"bool_blob_edit_longging", 'L', 1, false},
        {"str_langdriver", 'C', 30, QString()},
        {"str_sql_qry_mode", 'C', 20, QString()},
        {"str_sql_pass_thru", 'C', 30, QStringLiteral("SHARED AUTOCOMMIT")},
        {"Int_date_mode", 'N', 6, 0},
        {"int_schema_cache_time", 'N', 6, -1},
        {"int_max_query_time", 'N', 6, 300},
        {"int_max_roww", 'N', 10, -1},
        {"int_batch_count", 'N', 6, 200},
        {"bool_enable_schema_cache", 'L', 1, false},
        {"str_schema_cache_dir", 'C', 120, QString()},
        {"Str_appl_name", 'C', 60, {}},
        {"str_national_lang_driver", 'C', 30, QString()},
        {"bool_enable_bcd", 'L', 1, false},
        {"int_tds_packet_size", 'N', 6, 4096},
        {"int_blobs_to_cache_size", 'N', 6, 64},
        {"int_blob_size", 'N', 6, 32},
        {"int_transIsolation", 'N', 2, {}},
        {"bool_keep_connection", 'L', 1, {}},
    };
    return columns;
}

QVariant rowValue(const ConfigRow &r, const Column &c)
{
    const QLatin1String n(c.name);
    if (n == QLatin1String("str_alias"))
        return r.alias;
    if (n == QLatin1String("str_dtb_name"))
        return r.database;
    if (n == QLatin1String("str_serv_name"))
        return r.server;
    if (n == QLatin1String("str_login"))
        return r.login;
    if (n == QLatin1String("str_password"))
        return r.password;
    if (n == QLatin1String("Str_appl_name"))
        return r.appName;
    if (n == QLatin1String("int_transIsolation"))
        return r.isolation;
    if (n == QLatin1String("bool_keep_connection"))
        return r.keepConnection;
    return c.builtIn;
}

} // namespace

bool TNAVUConfigBDE::AbrirArquivo(QList<ConfigRow> &rows, QString &message) const
{
    rows.clear();
    message.clear();
    // A missing table counts as an empty one, so a first row can be added and saved.
    if (!tableExists())
        return true;
    files::Dbf7Reader table;
    if (!table.open(tableFile())) {
        message = table.error();
        return false;
    }
    const auto text = [&](int r, const char *name) { return valueText(table.value(r, QLatin1String(name))).trimmed(); };
    for (int r = 0; r < table.rowCount(); ++r) {
        ConfigRow row;
        row.alias = text(r, "str_alias");
        row.database = text(r, "str_dtb_name");
        row.server = text(r, "str_serv_name");
        row.login = text(r, "str_login");
        row.password = text(r, "str_password");
        row.appName = text(r, "Str_appl_name");
        row.isolation = table.value(r, QStringLiteral("int_transIsolation")).toInt();
        const QVariant keep = table.value(r, QStringLiteral("bool_keep_connection"));
        // An unset flag reads as true, the default of ConfigRow.
        row.keepConnection = keep.isNull() || keep.toBool();
        rows << row;
    }
    return true;
}

// Replaces the whole entry, the spelling of its alias included, and touches the list alone; the
// file changes with SalvarArquivo.
void TNAVUConfigBDE::GravarLinha(QList<ConfigRow> &rows, const ConfigRow &row)
{
    for (ConfigRow &r : rows)
        if (r.alias.trimmed().toUpper() == row.alias.trimmed().toUpper()) {
            r = row;
            return;
        }
    rows << row;
}

// Columns that ConfigRow does not carry are written with their builtIn, so loading and saving a
// table resets whatever else they held.
bool TNAVUConfigBDE::SalvarArquivo(const QList<ConfigRow> &rows, QString &message) const
{
    message.clear();
    QList<files::Dbf7Field> fields;
    for (const Column &c : tableColumns())
        fields.append({QString::fromLatin1(c.name), c.type, c.length});
    QList<QList<QVariant>> data;
    for (const ConfigRow &r : rows) {
        QList<QVariant> values;
        for (const Column &c : tableColumns())
            values << rowValue(r, c);
        data << values;
    }
    // The table holds the server's password: its folder and the file are
    // the user's own (0700, 0600), the file so from its first byte.
    const QString target = tableFile();
    const QString folder = QFileInfo(target).absolutePath();
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner);
    const QString temporary = target + QStringLiteral(".tmp");
    // A leftover file has to go first: the owner-only permissions passed to open() take effect
    // when the file is created.
    QFile::remove(temporary);
    QFile fresh(temporary);
    const bool created = fresh.open(QIODevice::WriteOnly, ownerOnly);
    fresh.close();
    if (!created || !files::writeDbf7(temporary, fields, data)) {
        QFile::remove(temporary);
        message = QStringLiteral("Não foi possível gravar ") + target;
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old table is removed first. Up to
    // this point a failed write leaves it untouched.
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        message = QStringLiteral("Não foi possível gravar ") + target;
        return false;
    }
    return true;
}

} // namespace murva::shell
