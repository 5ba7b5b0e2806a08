// What the spraying tables' indexes cost a save, on a new installation's
// database (the program's schema), each measure beside its bare side in the
// same run:
// - BM_BulkInsertHouses: 20,000 sprayed houses written in one transaction
//   (the house table with every index of the schema) beside the same rows
//   written into a copy of the table that holds only its keys and the
//   index of a bulletin's houses ("bare": the index set the table had before
//   the search's title clicks were given indexes of their own); "ratio" the
//   times', "size_ratio" the space each takes once written (table and
//   indexes: what the file grows by on SQLite);
// - BM_BulkInsertBulletins: the same for 4,000 bulletins;
// - BM_IndexCost: for each index of the two tables beside its keys, the
//   same rows written into a copy with the keys and that index alone, beside
//   the copy with the keys alone: "cost_ms" what the index adds to the
//   rows' save, "index_kb" its size once they are in.
#include "bench/BenchDatabase.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <vector>

using namespace murva;

namespace {

constexpr int kCasas = 20000;
constexpr int kBoletins = 4000;

bench::BenchDatabases &dbs()
{
    static bench::BenchDatabases d;
    return d;
}

QSqlDatabase db()
{
    return dbs().main();
}

void exec(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

// The spraying schema's text: the program's own, or (MURVA_BENCH_SCHEMA, a
// file) another version of it, to measure its index set beside the same bare
// side.
QString esquema()
{
    static const QString texto = [] {
        const QString outro = qEnvironmentVariable("MURVA_BENCH_SCHEMA");
        QFile f(outro.isEmpty() ? QStringLiteral(":/schema/spraying/schema.sql") : outro);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    return texto;
}

// One index of the schema: its name and its statement.
struct Indice {
    QString tabela;
    QString nome;
    QString sql;
};

// The indexes the spraying schema gives a table, as the schema writes them
// (read from the schema file, so that the measure follows it).
std::vector<Indice> indicesDoEsquema(const QString &tabela)
{
    std::vector<Indice> out;
    static const QRegularExpression re(
        QStringLiteral("^CREATE (UNIQUE )?INDEX IF NOT EXISTS (\\w+) ON (\\w+) (.*);$"),
        QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(esquema()); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3).compare(tabela, Qt::CaseInsensitive) == 0)
            out.push_back({tabela, m.captured(2), m.captured(0)});
    }
    return out;
}

bool eChave(const Indice &i)
{
    return i.nome.contains(QLatin1String("_chave"));
}

// The table's statement as the schema creates it, under another name.
QString criaCopia(const QString &tabela, const QString &copia)
{
    const QString texto = esquema();
    const qsizetype de = texto.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + tabela + QStringLiteral(" ("));
    const qsizetype ate = texto.indexOf(QStringLiteral(");"), de);
    QString sql = texto.mid(de, ate - de + 1);
    sql.replace(QStringLiteral("IF NOT EXISTS ") + tabela, QStringLiteral("IF NOT EXISTS ") + copia);
    return sql;
}

// `indice` rewritten onto the copy.
QString naCopia(const Indice &i, const QString &copia)
{
    QString sql = i.sql;
    sql.replace(QStringLiteral(" ON ") + i.tabela + QLatin1Char(' '), QStringLiteral(" ON ") + copia + QLatin1Char(' '));
    sql.replace(QStringLiteral("EXISTS ") + i.nome + QLatin1Char(' '), QStringLiteral("EXISTS ") + copia + QLatin1Char('_')
                                                                             + i.nome + QLatin1Char(' '));
    sql.chop(1);
    return sql;
}

// A copy of `tabela` with the given indexes, empty.
void copia(const QString &tabela, const QString &nome, const std::vector<Indice> &indices)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + nome);
    exec(criaCopia(tabela, nome));
    for (const Indice &i : indices)
        exec(naCopia(i, nome));
}

const char *const kNomes[] = {"MARIA DA SILVA", "JOSE SOUZA", "ANA LIMA", "PEDRO COSTA", "RITA ALVES", "JOAO PEREIRA"};
const char *const kProdutos[] = {"DELTAMETRINA - SC", "LAMBDACYALOTRINA - PM", "ALFACYPERMETRINA - SC"};

// Writes the rows in one transaction, each bound and run as a save does;
// `offset` keeps every run's keys new. Returns the milliseconds.
double grava(const QString &tabela, int linhas, int offset)
{
    const bool casas = tabela.startsWith(QLatin1String("qe701052"));
    QSqlDatabase d = db();
    QElapsedTimer t;
    t.start();
    d.transaction();
    QSqlQuery q(d);
    if (casas)
        q.prepare(QStringLiteral("INSERT INTO %1 (seqbole, numbole, num_idto_oper, nridedis, numquat, nomprop, codlogr,"
                                 " seqlogr, tiplogr, deslogr, numende, quacarg, proutil, uniborr, motirec, numdigi,"
                                 " datdigi, SituacaoBoletim, nrsetctm) VALUES (?, ?, 1, ?, ?, ?, ?, 1, 'RUA', ?, ?, ?, ?,"
                                 " ?, ?, ?, ?, ?, ?)")
                      .arg(tabela));
    else
        q.prepare(QStringLiteral("INSERT INTO %1 (numbole, num_idto_oper, nridedis, areabrg, datborr, agesani, semepid,"
                                 " catbole, numsupe, numsitu, numdigi, datdigi) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)")
                      .arg(tabela));
    for (int n = offset; n < offset + linhas; ++n) {
        const int boletim = casas ? n / 5 + 1 : n + 1;
        const int distrito = (boletim % 9 + 1) * 1000;
        const QDateTime dia(QDate(2026, 1, 5).addDays(boletim % 355), QTime());
        if (casas) {
            const bool trabalhada = n % 7 != 0;
            q.addBindValue(QStringLiteral("%1%2").arg(QChar(QLatin1Char(char('A' + n % 5)))).arg(boletim));
            q.addBindValue(boletim);
            q.addBindValue(distrito);
            q.addBindValue(QStringLiteral("%1").arg(n % 400, 5, 10, QLatin1Char('0')));
            q.addBindValue(QString::fromLatin1(kNomes[n % 6]) + QLatin1Char(' ') + QString::number(n % 97));
            q.addBindValue(4000 + n % 300);
            q.addBindValue(QStringLiteral("RUA %1").arg(n % 300));
            q.addBindValue(10 + n % 500);
            q.addBindValue(trabalhada ? QVariant(0.5 * (1 + n % 6)) : QVariant(QMetaType(QMetaType::Double)));
            q.addBindValue(trabalhada ? QVariant(QString::fromLatin1(kProdutos[n % 3]))
                                      : QVariant(QMetaType(QMetaType::QString)));
            q.addBindValue(trabalhada ? QVariant(n % 3) : QVariant(QMetaType(QMetaType::Int)));
            q.addBindValue(trabalhada ? QVariant(QMetaType(QMetaType::Int)) : QVariant(n % 2));
            q.addBindValue(distrito / 10 + 2);
            q.addBindValue(dia.addDays(1));
            q.addBindValue(trabalhada ? 0 : 1);
            q.addBindValue(1 + n % 90);
        } else {
            q.addBindValue(boletim);
            q.addBindValue(distrito);
            q.addBindValue(distrito + 1 + n % 3);
            q.addBindValue(dia);
            q.addBindValue(distrito / 10 + 1 + n % 60);
            q.addBindValue(QStringLiteral("%1/2026").arg(1 + boletim % 52));
            q.addBindValue(n % 2 ? QStringLiteral("CA") : QStringLiteral("CB"));
            q.addBindValue(distrito / 10 + 1);
            q.addBindValue(distrito / 10 + 2);
            q.addBindValue(dia.addDays(1));
        }
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    d.commit();
    return double(t.nsecsElapsed()) / 1e6;
}

// The space a table and its indexes take.
double espacoKb(const QString &tabela)
{
    const QString sql = dbs().engine() == db::Engine::Postgres
        ? QStringLiteral("SELECT pg_total_relation_size('%1')").arg(tabela.toLower())
        : QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = '%1' OR name IN (SELECT name FROM sqlite_master"
                         " WHERE type = 'index' AND tbl_name = '%1')")
              .arg(tabela);
    return db::scalar(db(), sql).toDouble() / 1024;
}

double espacoIndiceKb(const QString &indice)
{
    const QString sql = dbs().engine() == db::Engine::Postgres
        ? QStringLiteral("SELECT pg_relation_size('%1')").arg(indice.toLower())
        : QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name = '%1'").arg(indice);
    return db::scalar(db(), sql).toDouble() / 1024;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The bare copy's indexes: the keys, and for the houses the index of a
// bulletin's houses as it was before the title clicks' indexes.
std::vector<Indice> nuas(const QString &tabela)
{
    std::vector<Indice> out;
    for (const Indice &i : indicesDoEsquema(tabela))
        if (eChave(i))
            out.push_back(i);
    if (tabela == QLatin1String("qe701052"))
        out.push_back({tabela, QStringLiteral("qe701052_boletim"),
                       QStringLiteral("CREATE INDEX IF NOT EXISTS qe701052_boletim ON qe701052 (num_idto_oper, nridedis,"
                                      " numbole);")});
    return out;
}

void bulkInsert(benchmark::State &state, const QString &tabela, int linhas)
{
    const QString inteira = tabela + QStringLiteral("_inteira");
    const QString nua = tabela + QStringLiteral("_nua");
    std::vector<double> medidas, bares, tamanhos, tamanhosNus;
    int vez = 0;
    for (auto _ : state) {
        copia(tabela, inteira, indicesDoEsquema(tabela));
        copia(tabela, nua, nuas(tabela));
        medidas.push_back(grava(inteira, linhas, vez * linhas));
        state.SetIterationTime(medidas.back() / 1e3);
        bares.push_back(grava(nua, linhas, vez * linhas));
        tamanhos.push_back(espacoKb(inteira));
        tamanhosNus.push_back(espacoKb(nua));
        ++vez;
    }
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + inteira);
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + nua);
    state.counters["insert_ms"] = median(medidas);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(medidas) / median(bares);
    state.counters["kb"] = median(tamanhos);
    state.counters["bare_kb"] = median(tamanhosNus);
    state.counters["size_ratio"] = median(tamanhos) / median(tamanhosNus);
    state.counters["indexes"] = double(indicesDoEsquema(tabela).size());
}

void BM_BulkInsertHouses(benchmark::State &state)
{
    bulkInsert(state, QStringLiteral("qe701052"), kCasas);
    state.SetLabel("20,000 sprayed houses");
}
BENCHMARK(BM_BulkInsertHouses)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_BulkInsertBulletins(benchmark::State &state)
{
    bulkInsert(state, QStringLiteral("qe701051"), kBoletins);
    state.SetLabel("4,000 spraying bulletins");
}
BENCHMARK(BM_BulkInsertBulletins)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void indexCost(benchmark::State &state, const Indice &indice, int linhas)
{
    std::vector<Indice> chaves;
    for (const Indice &i : indicesDoEsquema(indice.tabela))
        if (eChave(i))
            chaves.push_back(i);
    std::vector<Indice> com = chaves;
    com.push_back(indice);
    const QString umIndice = indice.tabela + QStringLiteral("_um");
    const QString soChaves = indice.tabela + QStringLiteral("_chaves");
    std::vector<double> medidas, bares, tamanhos;
    int vez = 0;
    for (auto _ : state) {
        copia(indice.tabela, umIndice, com);
        copia(indice.tabela, soChaves, chaves);
        medidas.push_back(grava(umIndice, linhas, vez * linhas));
        state.SetIterationTime(medidas.back() / 1e3);
        bares.push_back(grava(soChaves, linhas, vez * linhas));
        tamanhos.push_back(espacoIndiceKb(umIndice + QLatin1Char('_') + indice.nome));
        ++vez;
    }
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + umIndice);
    exec(QStringLiteral("DROP TABLE IF EXISTS ") + soChaves);
    state.counters["insert_ms"] = median(medidas);
    state.counters["bare_ms"] = median(bares);
    state.counters["cost_ms"] = median(medidas) - median(bares);
    state.counters["index_kb"] = median(tamanhos);
    state.SetLabel(indice.nome.toStdString());
}

// One measure per index that the schema gives the houses and the
// bulletins beside their keys, named after it: the cases follow the schema
// as it is, whatever indexes it adds, renames or drops.
void registraIndices()
{
    for (const char *tabela : {"qe701052", "qe701051"}) {
        const int linhas = qstrcmp(tabela, "qe701052") == 0 ? kCasas : kBoletins;
        for (const Indice &i : indicesDoEsquema(QString::fromLatin1(tabela)))
            if (!eChave(i))
                benchmark::RegisterBenchmark(("BM_IndexCost/" + i.nome).toStdString().c_str(),
                                             [i, linhas](benchmark::State &state) { indexCost(state, i, linhas); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(5);
    }
}
const int kIndices = bench::registerAtStart(registraIndices);

} // namespace
