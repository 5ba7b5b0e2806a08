#include "shell/DataModule.h"
#include "platform/ui/Application.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/system/DataFolder.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Installation.h"
#include "shell/Password.h"
#include "shell/Splash.h"

#include <exception>

namespace murva::shell {

QSqlDatabase mainDb()
{
    return dmdZoo ? dmdZoo->dtbZoo.database() : QSqlDatabase();
}

TdmdZoo::TdmdZoo(QObject *parent) : QObject(parent)
{
    for (TNAVUConfigBDE *c : {&BDE_MURva_ZPDR, &BDE_MURva_ZSCI, &BDE_DadosPadrao})
        c->Path = QStringLiteral("C:\\MURVA\\Bin");
    BDE_MURva_ZPDR.Table = QStringLiteral("MURva_ZPDR.dbf");
    BDE_MURva_ZSCI.Table = QStringLiteral("MURva_ZSCI.dbf");
    BDE_DadosPadrao.Table = QStringLiteral("DadosPadrao.dbf");
    dtbDBF = sys::mapPath(QStringLiteral("C:\\MURva\\Arquivo_exportado"));
    dtbExportacaoDados = sys::mapPath(QStringLiteral("c:\\murva\\bin"));
    // The program writes its tables only in its own databases.
    for (db::Connection *c : {&dtbZoo, &dbZsci______, &DatabasePadrao})
        c->setProgramDatabaseOnly(true);
}

TdmdZoo::~TdmdZoo() = default;

namespace {
// What a start asks of the central database: the three schemas' versions,
// whether the installation is complete, the central version that the
// splash compares, the server's date and time.
const QList<db::SchemaTarget> kStartTargets = {db::SchemaTarget::Zsci, db::SchemaTarget::Padrao,
                                               db::SchemaTarget::Main};
QStringList startQuestions(const db::Dialect &d)
{
    return db::staleSchemaColumns(d, kStartTargets) << installationCompleteColumn() << centralVersionColumn()
                                                    << d.now();
}
} // namespace

void TdmdZoo::useBuiltIn(db::Connection &connection, const QString &fileBase)
{
    db::ConnectionParams p;
    p.engine = db::Engine::Sqlite;
    p.database = TNAVUConfigBDE::embeddedFile(fileBase);
    p.clientHost = TNAVUConfigBDE::NomeComputador();
    connection.setParams(p);
}

bool TdmdZoo::DataModuleCreate()
{
    // The built-in parameters stay in force where a configuration row or
    // table is missing: the embedded databases of the data folder.
    useBuiltIn(dtbZoo, dtbZoo.name());
    useBuiltIn(dbZsci______, dbZsci______.name());
    useBuiltIn(DatabasePadrao, DatabasePadrao.name());
    // On a server the start's questions ride on the connection's own check
    // as it opens: one round trip.
    dtbZoo.askAtOpen(startQuestions(db::Dialect(db::Engine::Postgres)));
    try {
        // A configuration table that is there but names no row for the
        // connection, or cannot be read, leaves the connection on the
        // embedded database: the user is told before typing into it.
        const auto configure = [this](TNAVUConfigBDE &config, db::Connection &connection) {
            QString message;
            const quint8 result = config.ConfigurarBanco(connection, message);
            if (result == 1 || result == 2) {
                useBuiltIn(connection, connection.name());
                if (config.tableExists())
                    ui::dialogs().warning(message);
            }
            return result;
        };
        resultZPDR = configure(BDE_MURva_ZPDR, dtbZoo);
        resultZSCI = configure(BDE_MURva_ZSCI, dbZsci______);
        resultPadrao = configure(BDE_DadosPadrao, DatabasePadrao);
    } catch (const db::DbError &e) {
        db::logDbError(e); // the start says it could not connect
        return false;
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return false;
    }

    QVariantList answers = dtbZoo.answersAtOpen();
    dtbZoo.askAtOpen({});
    m_startVersion.reset();

    sys::applyFormats();
    // The old "padrao..table" and "zsci01..table" names reach the other two
    // databases from the main connection.
    const bool linked = db::linkOtherDatabases(dtbZoo, dbZsci______, DatabasePadrao);
    if (refuseForeignDatabase(linked))
        return false;
    const bool ranSchema = prepareDatabases(linked, answers);
    // What was read before a schema ran may be stale: asked again.
    if (!answers.isEmpty() && !ranSchema) {
        qryDataServerdataServer = db::toDateTime(answers.last());
        m_startVersion = answers.at(answers.size() - 2);
    } else {
        reopenDataServer();
    }
    return true;
}

bool TdmdZoo::refuseForeignDatabase(bool linked)
{
    // Linked, the central connection looks at the files it attaches too. A
    // connection whose open found its database already needs no other.
    QList<db::Connection *> connections{&dtbZoo};
    if (!linked)
        connections << &dbZsci______ << &DatabasePadrao;
    for (db::Connection *c : std::as_const(connections)) {
        if (c->ownershipChecked() || c->open()
            || db::errorKind(c->lastError(), c->params().engine) != db::ErrorKind::NotOurDatabase)
            continue;
        // Any other failure to open is told where the database is first used.
        ui::showDbError(db::DbError(c->params().engine, c->lastError()));
        m_refused = true;
        return true;
    }
    return false;
}

bool TdmdZoo::prepareDatabases(bool linked, QVariantList &answers)
{
    // A new database (the embedded files on a first start, or an empty
    // server database named by a configuration table) gets the program's
    // tables and its installation rows.
    struct Target {
        db::Connection *connection;
        db::SchemaTarget target;
    };
    // The central database last: a new installation's filler writes the
    // address database's tables too.
    const Target targets[] = {{&dbZsci______, db::SchemaTarget::Zsci},
                              {&DatabasePadrao, db::SchemaTarget::Padrao},
                              {&dtbZoo, db::SchemaTarget::Main}};
    // An ordinary start: one statement on the central connection checks all
    // three; the other two connections open only when first used. On the
    // embedded database, or a server that did not answer at open, the
    // start's questions are asked now that the others are reachable.
    const db::Dialect d = dtbZoo.dialect();
    const QStringList questions = startQuestions(d);
    if (linked && answers.isEmpty() && dtbZoo.open())
        answers = db::askTogether(dtbZoo.database(), questions);
    if (answers.size() != questions.size())
        answers.clear();
    QList<db::SchemaTarget> stale;
    if (!linked)
        stale = kStartTargets;
    else if (!answers.isEmpty())
        stale = db::staleFromAnswers(d, kStartTargets, answers);
    else if (dtbZoo.open())
        stale = db::staleSchemas(dtbZoo.database(), kStartTargets);
    const auto report = [](const db::Connection &c, const db::DbError &e) {
        ui::showDbError(e, nullptr, QStringLiteral("Não foi possível preparar o banco de dados %1.").arg(c.name()));
    };
    for (const Target &t : targets) {
        if (!stale.contains(t.target) || !t.connection->open())
            continue;
        try {
            db::ensureSchema(t.connection->database(), t.target);
        } catch (const db::DbError &e) {
            report(*t.connection, e);
        }
        if (!t.connection->params().keepConnection && t.target != db::SchemaTarget::Main)
            t.connection->close();
    }
    // What the start's answers said holds unless a schema ran since: an
    // installed database needs neither its filler nor its rows, nor a
    // connection that is not kept opened again for them.
    const bool answered = !answers.isEmpty() && stale.isEmpty();
    const bool complete = answered && answers.at(2 * kStartTargets.size()).toInt() == 1;
    if (complete) {
        if (!dtbZoo.params().keepConnection)
            dtbZoo.close();
        return false;
    }
    if (!dtbZoo.open())
        return !stale.isEmpty();
    try {
        // Unanswered (a schema ran, the statement failed): asked now.
        if (answered || !installationComplete(dtbZoo.database())) {
            fillNewInstallation();
            ensureInstallation(dtbZoo.database());
        }
    } catch (const db::DbError &e) {
        report(dtbZoo, e);
    } catch (const PasswordHashError &) {
        ui::dialogs().error(PasswordHashError::message());
    }
    if (!dtbZoo.params().keepConnection)
        dtbZoo.close();
    return !stale.isEmpty();
}

void TdmdZoo::fillNewInstallation()
{
    const NewInstallationFiller &filler = newInstallationFiller();
    if (!filler || db::scalar(dtbZoo.database(), QStringLiteral("SELECT count(*) FROM qe701006")).toInt() > 0)
        return;
    if (!DatabasePadrao.open())
        return;
    try {
        filler(dtbZoo.database(), DatabasePadrao.database());
    } catch (...) {
        // The installation opens without its demonstration city, and says so.
        ui::tellEscaped(std::current_exception());
    }
    if (!DatabasePadrao.params().keepConnection)
        DatabasePadrao.close();
}

QDateTime TdmdZoo::reopenDataServer()
{
    try {
        qryDataServerdataServer = db::serverNow(dtbZoo.database());
    } catch (const db::DbError &e) {
        ui::showDbError(e);
    }
    return qryDataServerdataServer;
}

bool TdmdZoo::apontarBanco(const QString &alias)
{
    TNAVUConfigBDE config;
    config.Path = QStringLiteral("C:\\MURVA\\Bin");
    config.Table = alias + QStringLiteral(".dbf");
    QString message;
    const quint8 r = config.ConfigurarBanco(dtbZoo, message, alias);
    if (r == 1 || r == 2)
        useBuiltIn(dtbZoo, alias);
    m_alias = alias;
    if (!dtbZoo.open()) {
        // Another program's file is said, naming it; it stays untouched.
        if (db::errorKind(dtbZoo.lastError(), dtbZoo.params().engine) == db::ErrorKind::NotOurDatabase)
            ui::showDbError(db::DbError(dtbZoo.params().engine, dtbZoo.lastError()));
        return false;
    }
    try {
        db::ensureSchema(dtbZoo.database(), db::SchemaTarget::Main);
        if (!installationComplete(dtbZoo.database()))
            ensureInstallation(dtbZoo.database());
    } catch (const db::DbError &e) {
        db::logDbError(e);
        return false;
    } catch (const PasswordHashError &) {
        return false;
    }
    return true;
}

} // namespace murva::shell
