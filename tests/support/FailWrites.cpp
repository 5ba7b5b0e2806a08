/*
 * Injects write failures through database triggers and reads what the error log gained meanwhile.
 * failWrites installs a trigger that raises an error and returns its name, which stopFailing needs
 * to remove it.
 */
#include "tests/support/FailWrites.h"

#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/DataFolder.h"
#include "platform/system/ErrorLog.h"
#include "platform/ui/ShowDbError.h"
#include "tests/support/TestDatabase.h"

#include <QFile>

#include <atomic>

namespace murva::test {

QString failWrites(const QSqlDatabase &db, const QString &table, const QString &event, const QString &when)
{
    // The serial keeps names apart when one table gets several triggers, as in falha_qe701047_1
    // and falha_qe701047_2.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("falha_%1_%2").arg(table.toLower()).arg(++serial);
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when);
    if (onPostgres()) {
        db::executeDirect(db, QStringLiteral("CREATE OR REPLACE FUNCTION murva_falha() RETURNS trigger AS $$ BEGIN"
                                             " RAISE EXCEPTION 'falha injetada'; END $$ LANGUAGE plpgsql"));
        // FOR EACH ROW is needed because PostgreSQL triggers run per statement by default, where a
        // WHEN condition can't use NEW or OLD.
        db::executeDirect(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION murva_falha()")
                                  .arg(name, event, table, condition));
    } else {
        db::executeDirect(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%4 BEGIN"
                                             " SELECT RAISE(ABORT, 'falha injetada'); END")
                                  .arg(name, event, table, condition));
    }
    return name;
}

void stopFailing(const QSqlDatabase &db, const QString &table, const QString &trigger)
{
    // PostgreSQL needs the table to find a trigger; SQLite accepts only the trigger's name.
    db::executeDirect(db, onPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, table)
                                       : QStringLiteral("DROP TRIGGER %1").arg(trigger));
}

namespace {
QString errorLogPath()
{
    return sys::dataFolder() + QLatin1Char('/') + sys::kArquivoErros;
}
} // namespace

// A log that doesn't exist yet has size 0, so everything written later counts as added.
ErrorLogWatch::ErrorLogWatch() : m_start(QFile(errorLogPath()).size()) {}

QString ErrorLogWatch::added() const
{
    QFile f(errorLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A log moved aside since the start begins again at its first byte.
    if (f.size() >= m_start)
        f.seek(m_start);
    // With a start of 500 and a size of 620 this gives the last 120 bytes. The start never moves,
    // so a second call returns the same text again plus anything newer.
    return QString::fromUtf8(f.readAll());
}

QString failureText()
{
    return QStringLiteral("Erro no banco de dados; a operação não foi feita. Os detalhes estão em murva-erros.log.");
}

} // namespace murva::test
