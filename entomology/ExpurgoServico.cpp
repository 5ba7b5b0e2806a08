/*
 * Copies the rows of a survey or treatment from the processing database to the research database
 * and then deletes them from the first, one numbered step per call. A step number picks a Scope,
 * which is a table, a condition and key columns, and either copyMissing or deleteCopied works on
 * that scope inside run, which turns a failure into "N" and keeps its text in m_erro. Copy steps
 * have to precede the delete steps, because deleteCopied refuses while a key is absent from the
 * research side. The second half finds the two databases, through settings or overrides, and
 * caches the connections and the service in one static Bancos object.
 */
#include "entomology/ExpurgoServico.h"

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Save.h"
#include "shell/ConfigBDE.h"
#include "shell/ShellHooks.h"

#include <QSet>
#include <QSqlRecord>
#include <functional>
#include <memory>

namespace murva::entomology {

// The position in the list is the step number less one: index 11 is the deletion of QE701009,
// which BaixaRegistrosZooPesq runs as case 12. Reordering the list without the switch would put
// the wrong table in the caption and failure message of a step.
const QList<PassoExpurgo> &passosPesquisa()
{
    static const QList<PassoExpurgo> steps = {
        {QStringLiteral("QE701001"), true},  {QStringLiteral("QE701007"), true},  {QStringLiteral("QE701030"), true},
        {QStringLiteral("QE701002"), true},  {QStringLiteral("QE701003"), true},  {QStringLiteral("QE701020"), true},
        {QStringLiteral("QE701004"), true},  {QStringLiteral("QE701005"), true},  {QStringLiteral("QE701006"), true},
        {QStringLiteral("QE701008"), true},  {QStringLiteral("QE701009"), true},  {QStringLiteral("QE701009"), false},
        {QStringLiteral("QE701005"), false}, {QStringLiteral("QE701004"), false}, {QStringLiteral("QE701003"), false},
        {QStringLiteral("QE701002"), false},
    };
    return steps;
}

// This list mirrors the switch of BaixaRegistrosZooTrat in the same way: index 5, the first
// deletion, is case 6. The deletions run in the reverse order of the insertions, so the
// treatment's own row goes last.
const QList<PassoExpurgo> &passosTratamento()
{
    static const QList<PassoExpurgo> steps = {
        {QStringLiteral("QE701010"), true},  {QStringLiteral("QE701011"), true},  {QStringLiteral("QE701012"), true},
        {QStringLiteral("QE701013"), true},  {QStringLiteral("QE701009"), true},  {QStringLiteral("QE701009"), false},
        {QStringLiteral("QE701013"), false}, {QStringLiteral("QE701012"), false}, {QStringLiteral("QE701011"), false},
        {QStringLiteral("QE701010"), false},
    };
    return steps;
}

// A step {QE701009, false} gives "Erro Excluindo Registros na Tabela QE701009"; the same table
// with true gives "Erro Inserindo" instead.
QString mensagemFalhaPasso(const PassoExpurgo &passo)
{
    return (passo.insercao ? QStringLiteral("Erro Inserindo Registros na Tabela ")
                           : QStringLiteral("Erro Excluindo Registros na Tabela "))
           + passo.tabela;
}

namespace {

// The rows of one step: a table, the condition that picks the survey's or
// treatment's rows (empty: the whole table), and the key that tells a row
// already in the research database.
struct Scope {
    QString table;
    // This is SQL text with named placeholders, and values must hold an entry for each of them. It
    // is joined into the statement without the word "where", which the users of the scope add.
    QString where;
    QVariantMap values;
    // The names are in lower case because they serve both as columns of the select and as keys
    // into the row maps, which copyMissing also reads by lower-case names.
    QStringList key;
};

// Joins the key values with the control character 0x1f, so that the pairs 1, 23 and 12, 3 stay
// different instead of both becoming "123". Trimming lets a value padded with blanks by one engine
// match the unpadded one of the other. keysIn has to build its text in exactly the same form, or
// no row would ever be found as present.
QString keyOf(const QVariantMap &row, const QStringList &key)
{
    QStringList parts;
    for (const QString &k : key)
        parts << row.value(k).toString().trimmed();
    return parts.join(QChar(0x1f));
}

// Selects just the key columns, in the order of s.key, so that the value at position i belongs to
// key column i. An empty condition reads the keys of the whole table.
QSet<QString> keysIn(const QSqlDatabase &db, const Scope &s)
{
    db::Query q(db, QStringLiteral("select ") + s.key.join(QStringLiteral(", ")) + QStringLiteral(" from ") + s.table
                        + (s.where.isEmpty() ? QString() : QStringLiteral(" where ") + s.where));
    q.bind(s.values).exec();
    QSet<QString> keys;
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < s.key.size(); ++i)
            parts << q.value(i).toString().trimmed();
        keys.insert(parts.join(QChar(0x1f)));
    }
    return keys;
}

// Copies the rows of the scope that the research database lacks.
void copyMissing(const QSqlDatabase &from, const QSqlDatabase &to, const Scope &s)
{
    const QSet<QString> present = keysIn(to, s);
    db::Query src(from, QStringLiteral("select * from ") + s.table
                            + (s.where.isEmpty() ? QString() : QStringLiteral(" where ") + s.where));
    src.bind(s.values).exec();
    // The column list comes from the source result, so the table in the research database must
    // have all of these columns. Placeholders are numbered by position, :c0, :c1 and so on, and
    // therefore do not depend on the column names.
    const QSqlRecord rec = src.record();
    QStringList columns, holders;
    for (int i = 0; i < rec.count(); ++i) {
        columns << rec.fieldName(i).toLower();
        holders << QStringLiteral(":c%1").arg(i);
    }
    // The source rows are all read into memory before the write on the other database begins.
    const QList<QVariantMap> rows = src.rows();
    db::save(to, "copyMissing", [&] {
        db::Query ins(to);
        ins.prepare(QStringLiteral("insert into ") + s.table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                    + QStringLiteral(") values (") + holders.join(QStringLiteral(", ")) + QStringLiteral(")"));
        for (const QVariantMap &row : rows) {
            // A row whose key is already there is skipped, not updated: differences in its other
            // columns stay as they are in the research database. This is what makes repeating a
            // copy step harmless after a run that stopped halfway.
            if (present.contains(keyOf(row, s.key)))
                continue;
            for (int i = 0; i < columns.size(); ++i)
                ins.bind(holders.at(i), row.value(columns.at(i)));
            ins.exec();
        }
    });
}

// Removes the scope's rows from the processing database; refused (nothing
// removed) while a row of it is missing from the research database, so that
// no row is lost between the copy and the deletion.
void deleteCopied(const QSqlDatabase &proc, const QSqlDatabase &pesq, const Scope &s)
{
    // The comparison is by key alone. With keys 1, 2 and 3 here and 1 and 2 in the research
    // database, key 3 raises the error before the delete is reached. With no rows here the loop
    // finds nothing to refuse and the delete removes nothing, so a finished step can be repeated.
    const QSet<QString> copied = keysIn(pesq, s);
    db::save(proc, "deleteCopied", [&] {
        const QSet<QString> here = keysIn(proc, s);
        for (const QString &k : here)
            if (!copied.contains(k))
                throw std::runtime_error(QStringLiteral("Registro de %1 ausente no Banco de Dados de Pesquisa.")
                                             .arg(s.table.toUpper())
                                             .toStdString());
        // The condition is appended unconditionally, so the scope must have one. The callers pass
        // survey, treatment or completed-block scopes; the whole-table scopes are used for copying
        // alone.
        db::execute(proc, QStringLiteral("delete from ") + s.table + QStringLiteral(" where ") + s.where, s.values);
    });
}

Scope surveyScope(const QString &table, int n, const QStringList &key)
{
    return {table, QStringLiteral("nridepes = :n"), {{QStringLiteral("n"), n}}, key};
}

Scope treatmentScope(const QString &table, int n, const QStringList &key)
{
    return {table, QStringLiteral("nridetra = :n"), {{QStringLiteral("n"), n}}, key};
}

// The table qe701009 serves both kinds of purge, and a survey and a treatment may share a number.
// The module, 1 for surveys and 2 for treatments in the callers, keeps the purge of survey 5 from
// touching the blocks of treatment 5.
Scope completedScope(int module, int n)
{
    return {QStringLiteral("qe701009"), QStringLiteral("tpidemod = :m and nrideser = :n"),
            {{QStringLiteral("m"), module}, {QStringLiteral("n"), n}},
            {QStringLiteral("tpidemod"), QStringLiteral("nrideser"), QStringLiteral("nridedis"), QStringLiteral("nrideaab"),
             QStringLiteral("cdquactm")}};
}

// These keys must identify a row within its table. If a column were left out, two rows would share
// one key text, and the second could be taken for copied when it was not.
const QStringList kBulletinP = {QStringLiteral("nridepes"), QStringLiteral("nrideati")};
const QStringList kPropertyP = {QStringLiteral("nridepes"), QStringLiteral("nrideati"), QStringLiteral("nrideamo")};
const QStringList kBulletinT = {QStringLiteral("nridetra"), QStringLiteral("nrideatt")};
const QStringList kPropertyT = {QStringLiteral("nridetra"), QStringLiteral("nrideatt"), QStringLiteral("nrideloc")};

} // namespace

// The constructor just keeps the two handles; run opens them when a step needs them and they are
// closed.
ServicoExpurgoBanco::ServicoExpurgoBanco(QSqlDatabase processamento, QSqlDatabase pesquisa)
    : m_proc(std::move(processamento)), m_pesq(std::move(pesquisa))
{
}

// Runs one step and answers "S" or "N". The opening of the databases stands outside the try block,
// so that failure reaches the caller as an exception, while one raised by the step itself ends as
// "N" with its text in m_erro. The text is cleared first, so a successful step leaves none from an
// earlier one.
QString ServicoExpurgoBanco::run(const std::function<void()> &step)
{
    // Reaching the databases is the call itself: a failure there is raised.
    if (!m_proc.isOpen() && !m_proc.open())
        throw db::DbError(db::Dialect::of(m_proc).engine(), db::closedConnectionError(m_proc));
    if (!m_pesq.isOpen() && !m_pesq.open())
        throw db::DbError(db::Dialect::of(m_pesq).engine(), db::closedConnectionError(m_pesq));
    m_erro.clear();
    try {
        step();
    } catch (const db::DbError &e) {
        // The screen shows its own words for the step; the database's go to
        // the log.
        db::logDbError(e);
        m_erro = e.message();
        return QStringLiteral("N");
    } catch (const std::runtime_error &e) {
        m_erro = QString::fromStdString(e.what());
        return QStringLiteral("N");
    }
    return QStringLiteral("S");
}

QString ServicoExpurgoBanco::BaixaRegistrosZooPesq(int n, int passo)
{
    // This step does not go through run, which would turn the exception into "N" and hide the
    // reason. It also means that the step neither opens the databases nor sets m_erro, and that
    // success is an empty string rather than "S".
    if (passo == 17) {
        // The survey's own row: refused, with the reason raised, while the
        // processing database still refers to it.
        if (db::scalar(m_proc, QStringLiteral("select count(*) from qe701010 where nridepes = :n"), {{QStringLiteral("n"), n}})
                    .toInt()
                > 0
            || db::scalar(m_proc, QStringLiteral("select count(*) from qe701002 where nridepes = :n"), {{QStringLiteral("n"), n}})
                       .toInt()
                   > 0)
            throw db::DbError(db::Dialect::of(m_proc).engine(),
                              QSqlError(QStringLiteral("Registro referenciado em QE701010 ou QE701002"), {},
                                        QSqlError::StatementError,
                                        db::Dialect::of(m_proc).foreignKeyCode()));
        db::save(m_proc, "ServicoExpurgoBanco::BaixaRegistrosZooPesq", [&] {
            db::execute(m_proc, QStringLiteral("delete from qe701001 where nridepes = :n"), {{QStringLiteral("n"), n}});
        });
        return {};
    }
    // copy and drop do no work themselves: they wrap a scope in a function that run calls inside
    // its try block. The direction is fixed here, from m_proc to m_pesq for copies, with m_proc as
    // the database deleted from.
    const auto copy = [this](const Scope &s) { return [this, s] { copyMissing(m_proc, m_pesq, s); }; };
    const auto drop = [this](const Scope &s) { return [this, s] { deleteCopied(m_proc, m_pesq, s); }; };
    // For tables shared by many surveys, copied without a condition. None of them has a delete
    // step below, since other surveys still need their rows in the processing database.
    const auto whole = [](const char *table, QStringList key) { return Scope{QString::fromLatin1(table), {}, {}, key}; };
    switch (passo) {
    case 1: return run(copy(surveyScope(QStringLiteral("qe701001"), n, {QStringLiteral("nridepes")})));
    case 2: return run(copy(whole("qe701007", {QStringLiteral("nrideano"), QStringLiteral("nridesep")})));
    case 3: return run(copy(whole("qe701030", {QStringLiteral("nridedis"), QStringLiteral("nrideaab")})));
    case 4: return run(copy(surveyScope(QStringLiteral("qe701002"), n, kBulletinP)));
    case 5: return run(copy(surveyScope(QStringLiteral("qe701003"), n, kPropertyP)));
    case 6: return run(copy(whole("qe701020", {QStringLiteral("nridedep")})));
    // The key has nrideexa besides the property columns, so several rows of the same property are
    // told apart. Step 14 has to use the same key, or its check would not match what was copied
    // here.
    case 7: return run(copy(surveyScope(QStringLiteral("qe701004"), n, kPropertyP + QStringList{QStringLiteral("nrideexa")})));
    case 8: return run(copy(surveyScope(QStringLiteral("qe701005"), n, kPropertyP)));
    case 9: return run(copy(whole("qe701006", {QStringLiteral("cdauxsan"), QStringLiteral("nridedis")})));
    case 10:
        return run(copy(whole("qe701008", {QStringLiteral("nridedis"), QStringLiteral("nrideaab"), QStringLiteral("cdquactm")})));
    case 11: return run(copy(completedScope(1, n)));
    case 12: return run(drop(completedScope(1, n)));
    case 13: return run(drop(surveyScope(QStringLiteral("qe701005"), n, kPropertyP)));
    case 14: return run(drop(surveyScope(QStringLiteral("qe701004"), n, kPropertyP + QStringList{QStringLiteral("nrideexa")})));
    case 15: return run(drop(surveyScope(QStringLiteral("qe701003"), n, kPropertyP)));
    case 16: return run(drop(surveyScope(QStringLiteral("qe701002"), n, kBulletinP)));
    // A number outside the steps answers "N" without opening a database or changing m_erro.
    default: return QStringLiteral("N");
    }
}

QString ServicoExpurgoBanco::BaixaRegistrosZooTrat(int n, int passo)
{
    const auto copy = [this](const Scope &s) { return [this, s] { copyMissing(m_proc, m_pesq, s); }; };
    const auto drop = [this](const Scope &s) { return [this, s] { deleteCopied(m_proc, m_pesq, s); }; };
    // The scopes are built once and shared by the copy and the delete of each table, so both see
    // the same rows and the same key.
    const Scope treatment = treatmentScope(QStringLiteral("qe701010"), n, {QStringLiteral("nridetra")});
    const Scope bulletins = treatmentScope(QStringLiteral("qe701011"), n, kBulletinT);
    const Scope properties = treatmentScope(QStringLiteral("qe701012"), n, kPropertyT);
    const Scope pendencies = treatmentScope(QStringLiteral("qe701013"), n, kPropertyT);
    switch (passo) {
    case 1: return run(copy(treatment));
    case 2: return run(copy(bulletins));
    case 3: return run(copy(properties));
    case 4: return run(copy(pendencies));
    case 5: return run(copy(completedScope(2, n)));
    case 6: return run(drop(completedScope(2, n)));
    case 7: return run(drop(pendencies));
    case 8: return run(drop(properties));
    case 9: return run(drop(bulletins));
    case 10: return run(drop(treatment));
    default: return QStringLiteral("N");
    }
}

namespace {

// Members are destroyed in reverse order, so the service gives up its database handles before the
// connections behind them go. The fake pointer is not owned.
struct Bancos {
    std::unique_ptr<db::Connection> sec;
    std::unique_ptr<db::Connection> pri;
    QSqlDatabase procOverride, pesqOverride;
    std::unique_ptr<ServicoExpurgoBanco> servico;
    ServicoExpurgo *fake = nullptr;
};

Bancos &bancos()
{
    static Bancos b;
    return b;
}

// A named connection configured from its table in Bin; false when the
// installation has none.
bool configured(db::Connection &c, const QString &alias)
{
    shell::TNAVUConfigBDE config;
    config.Path = QStringLiteral("C:\\MURVA\\Bin");
    config.Table = alias + QStringLiteral(".dbf");
    // A missing table is an ordinary answer that lets the caller fall back; a table that exists
    // but cannot be applied throws instead, so a broken configuration is not silently replaced by
    // the fallback.
    if (!config.tableExists())
        return false;
    QString message;
    const quint8 r = config.ConfigurarBanco(c, message, alias);
    if (r != 0)
        throw db::DbError(c.params().engine, QSqlError(message, {}, QSqlError::ConnectionError));
    return true;
}

// An override wins over the configuration. The connection is stored after it has been configured,
// so the fallback to the main connection leaves b.sec empty and the next call looks for the table
// again.
QSqlDatabase processamento()
{
    Bancos &b = bancos();
    if (b.procOverride.isValid())
        return b.procOverride;
    if (!b.sec) {
        auto c = std::make_unique<db::Connection>(QStringLiteral("EXPURGO_SEC"));
        c->setProgramDatabaseOnly(true);
        if (!configured(*c, QStringLiteral("EXPURGO_SEC")))
            return shell::shellDb();
        b.sec = std::move(c);
    }
    if (!b.sec->open())
        throw db::DbError(b.sec->params().engine, b.sec->lastError());
    return b.sec->database();
}

// Follows the pattern of processamento but has a second source of settings before giving up. The
// connection is stored last, after it was opened and its tables were ensured, so a failure on the
// way leaves b.pri empty and the next call starts from the beginning.
QSqlDatabase pesquisa()
{
    Bancos &b = bancos();
    if (b.pesqOverride.isValid())
        return b.pesqOverride;
    if (!b.pri) {
        auto c = std::make_unique<db::Connection>(QStringLiteral("EXPURGO_PRI"));
        // It gets the program's tables: never in another program's database.
        c->setProgramDatabaseOnly(true);
        if (!configured(*c, QStringLiteral("EXPURGO_PRI"))) {
            // The research database as the data module points at it.
            shell::TNAVUConfigBDE config;
            config.Path = QStringLiteral("C:\\MURVA\\Bin");
            config.Table = QStringLiteral("SQLSRVVORK_Pesq.dbf");
            QString message;
            const quint8 r = config.ConfigurarBanco(*c, message, QStringLiteral("SQLSRVVORK_Pesq"));
            // Answers 1 and 2 lead to a local SQLite file instead of an error; any other answer
            // but 0 is raised with its message.
            if (r == 1 || r == 2) {
                db::ConnectionParams p;
                p.engine = db::Engine::Sqlite;
                p.database = shell::TNAVUConfigBDE::embeddedFile(QStringLiteral("SQLSRVVORK_Pesq"));
                p.clientHost = shell::TNAVUConfigBDE::NomeComputador();
                c->setParams(p);
            } else if (r != 0) {
                throw db::DbError(c->params().engine, QSqlError(message, {}, QSqlError::ConnectionError));
            }
        }
        if (!c->open())
            throw db::DbError(c->params().engine, c->lastError());
        // A new research database gets the program's tables.
        db::ensureSchema(c->database(), db::SchemaTarget::Main);
        b.pri = std::move(c);
    }
    if (!b.pri->open())
        throw db::DbError(b.pri->params().engine, b.pri->lastError());
    return b.pri->database();
}

} // namespace

// Goes to the processing database alone, so the list of candidates can be shown while the research
// database is out of reach.
QSqlDatabase bancoListasExpurgo()
{
    return processamento();
}

// A replacement service is returned before any connection is looked up. Otherwise the service is
// built on first use and kept; if either database throws, nothing is stored and the next call
// tries again.
ServicoExpurgo &servicoExpurgo()
{
    Bancos &b = bancos();
    if (b.fake)
        return *b.fake;
    if (!b.servico)
        b.servico = std::make_unique<ServicoExpurgoBanco>(processamento(), pesquisa());
    return *b.servico;
}

// The service holds copies of the handles it was built with, so it is dropped here and rebuilt on
// the next request. A reference obtained earlier from servicoExpurgo is no longer valid after this
// call. Invalid handles bring the configured databases back.
void setBancosExpurgo(QSqlDatabase proc, QSqlDatabase pesq)
{
    Bancos &b = bancos();
    b.procOverride = std::move(proc);
    b.pesqOverride = std::move(pesq);
    b.servico.reset();
}

// The caller keeps ownership and must keep the object alive until another pointer or nullptr is
// set.
void setServicoExpurgo(ServicoExpurgo *servico)
{
    bancos().fake = servico;
}

} // namespace murva::entomology
