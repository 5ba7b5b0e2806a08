#include "tests/shell/ConfigTable.h"
#include "tests/support/Dbf7Writer.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace murva::test {

namespace {
QList<Dbf7Field> configFields()
{
    QList<Dbf7Field> f;
    for (const char *c : {"str_dtb_name", "str_serv_name", "str_login", "str_open_mode", "str_langdriver",
                          "str_sql_qry_mode", "str_sql_pass_thru", "str_schema_cache_dir", "Str_appl_name",
                          "str_national_lang_driver", "str_password", "str_alias"})
        f.append({QString::fromLatin1(c), 'C', 60});
    for (const char *n : {"int_schema_cache_size", "Int_date_mode", "int_schema_cache_time", "int_max_query_time",
                          "int_max_roww", "int_batch_count", "int_tds_packet_size", "int_blobs_to_cache_size",
                          "int_blob_size", "int_transIsolation"})
        f.append({QString::fromLatin1(n), 'N', 6});
    for (const char *b : {"bool_blob_edit_longging", "bool_enable_schema_cache", "bool_enable_bcd",
                          "bool_keep_connection"})
        f.append({QString::fromLatin1(b), 'L', 1});
    return f;
}

QList<QVariant> configRow(const ConfigRow &r)
{
    const bool pg = onPostgres();
    const auto server = paramsFor(QStringLiteral("x"));
    QList<QVariant> v;
    v << r.database << r.server << (pg ? server.user : QString()) << "READ/WRITE" << "" << "" << "SHARED AUTOCOMMIT"
      << "" << r.appName << "" << "" << r.alias;
    v << 8 << 0 << -1 << 300 << -1 << 200 << 4096 << 64 << 32 << 1;
    v << false << false << false << r.keep;
    return v;
}

} // namespace

bool writeConfigTable(const QString &path, const QList<ConfigRow> &rows)
{
    QList<QList<QVariant>> data;
    for (const ConfigRow &r : rows)
        data << configRow(r);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeDbf7(path, configFields(), data);
}

} // namespace murva::test
