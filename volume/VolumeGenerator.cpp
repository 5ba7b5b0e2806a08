/*
 * Generates a year of data for a nine-district city and writes it in multi-row inserts. fillYear
 * sets the connection and the shared WriteWindow, then runs reference, territory, canine and
 * spraying in that order; each builds Rows batches, adds rows and records the counts in Filled.
 * The last three draw from one fixed-seed Random, so the order and number of draws decide the
 * data. Rows agree across tables because codes, streets and house numbers are computed by the same
 * small functions wherever they appear. A BatchInsert keeps rows until a statement is full, and
 * the window groups the statements into transactions.
 */
#include "volume/VolumeGenerator.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/FixedCodes.h"
#include "shell/Installation.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <cmath>
#include <stdexcept>

namespace murva::volume {

// Only these four sizes follow the factor; areas, staff, samples per bulletin and the rest keep
// their defaults. Results are rounded and held at 1 or more: 45 at a factor of 0.01 is 0.45,
// rounds to 0 and becomes 1. blockStreet relies on that minimum, since it divides by the number of
// streets.
Volume Volume::scaled(double f)
{
    Volume v;
    const auto s = [f](int n) { return qMax(1, int(std::lround(n * f))); };
    v.canineBulletins = s(v.canineBulletins);
    v.sprayingBulletins = s(v.sprayingBulletins);
    v.streets = s(v.streets);
    v.blocksPerArea = s(v.blocksPerArea);
    return v;
}

// A variable that is unset, not a number, zero or negative gives the default size, not an error.
Volume Volume::fromEnvironment()
{
    bool ok = false;
    const double f = qEnvironmentVariable("MURVA_BENCH_SCALE").toDouble(&ok);
    return ok && f > 0 ? scaled(f) : Volume();
}

// The district counts from 0, the area and the block from 1. With 3 areas of 10 blocks, district
// 1, area 2, block 4 is (3 + 2 - 1) * 10 + 4 = 44. Numbers are unique in the whole city as long as
// area and block stay within their ranges.
int blockNumber(const Volume &v, int district, int area, int block)
{
    return (district * v.areasPerDistrict + area - 1) * v.blocksPerArea + block;
}

// Block 44 becomes "00044". The width is a minimum, so a number above 99999 comes out longer and
// is not cut.
QString blockCode(const Volume &v, int district, int area, int block)
{
    return QStringLiteral("%1").arg(blockNumber(v, district, area, block), 5, 10, QLatin1Char('0'));
}

// Steps of 7 keep the numbers of one street distinct: street 5 with k = 3 gives 2 + 21 + 2 = 25.
// Addresses exist for k from 0 to numbersPerStreet - 1, and callers must stay in that range.
int houseNumber(int street, int k) { return 2 + k * 7 + (street % 3); }

// Street 12 becomes "30000012", eight digits for streets up to 999999 and a different code for
// each street.
QString postalCode(int street) { return QStringLiteral("30%1").arg(street, 6, 10, QLatin1Char('0')); }

// Picks a street in the block's own area, the inverse of streetPlace; a change to one needs the
// same change in the other. The district counts from 0, the area and block from 1. Blocks share
// streets in rotation when there are more blocks than streets.
int blockStreet(const Volume &v, int district, int area, int block)
{
    // The streets of an area start at first and recur every step. With 3 areas and 100 streets,
    // district 0, area 2 has streets 10, 37, 64 and 91, so block 5 starts again at 10.
    const int first = district + 1 + 9 * (area - 1);
    const int step = 9 * v.areasPerDistrict;
    if (first <= v.streets)
        return first + step * ((block - 1) % ((v.streets - first) / step + 1));
    // The area has no street of its own, so one of the district's is taken. With 12 streets,
    // district 0, area 3 would start at 19; its blocks share streets 1 and 10 instead.
    if (district + 1 <= v.streets)
        return district + 1 + 9 * ((block - 1) % ((v.streets - district - 1) / 9 + 1));
    // Fewer than nine streets can leave a district with none; its blocks then go round all the
    // streets.
    return (block - 1) % v.streets + 1;
}

// Sums the entries, not distinct tables: "Bairro" is recorded twice, once for each set of
// neighbourhoods, and both counts belong in the total.
qint64 Filled::total() const
{
    qint64 n = 0;
    for (const auto &t : tables)
        n += t.second;
    return n;
}

// --- BatchInsert -----------------------------------------------------------

namespace {
// Bound values per statement: within SQLite's oldest limit; PostgreSQL takes
// far more, and fewer round trips are what a server insert costs.
int maxValues(const QSqlDatabase &db) { return db::Dialect::of(db).isPostgres() ? 8000 : 990; }
// Rows per transaction: big enough to amortise the commit, small enough to
// keep a PostgreSQL transaction and the SQLite WAL moderate.
constexpr qint64 kRowsPerTransaction = 50000;

// Callers go on as if the statement had worked once their check is passed, so this must not
// return. The exception unwinds through the owner of the WriteWindow, whose open transaction is
// then rolled back.
[[noreturn]] void fail(const QSqlQuery &q, const QString &what)
{
    throw std::runtime_error((what + QStringLiteral(": ") + q.lastError().text()).toStdString());
}
} // namespace

// Opens nothing yet: the transaction starts with the first flush, so a window that gets no rows
// costs no lock.
WriteWindow::WriteWindow(const QSqlDatabase &db) : m_db(db) {}

// Rolls back a window left open.
WriteWindow::~WriteWindow() = default;

void WriteWindow::begin()
{
    // Inside a save already open on the connection the rows are that save's;
    // otherwise each window is a transaction of the one write road (its lock
    // wait, the window's word while it waits).
    if (m_transaction || db::Transaction::isOpenOn(m_db.connectionName()))
        return;
    // The row count restarts with the transaction. When an outer save is open this point is not
    // reached, m_transaction stays null, and finish() leaves the commit to that save.
    m_transaction = std::make_unique<db::Transaction>(m_db);
    m_rows = 0;
}

// Called with 0 before a statement, to have the transaction open, and with the row count after it.
// Commits therefore fall between statements, and a transaction may pass the limit by up to one
// statement's rows. The count covers all the tables that share the window.
void WriteWindow::wrote(qint64 rows)
{
    begin();
    m_rows += rows;
    if (m_rows >= kRowsPerTransaction)
        finish();
}

// Does nothing without a transaction of its own. Dropping the committed one lets the next begin()
// open another, so the window can be used again after this.
void WriteWindow::finish()
{
    if (!m_transaction)
        return;
    m_transaction->commit();
    m_transaction.reset();
}

// The rows per statement follow from the column count: six columns give 990 / 6 = 165 on SQLite,
// while PostgreSQL's 8000 / 6 = 1333 is capped at 1000. At least one column is needed, as the
// count is a divisor.
BatchInsert::BatchInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns, WriteWindow *window)
    : m_db(db), m_window(window), m_table(table), m_columns(columns),
      m_rowsPerStatement(qMax(1, qMin(1000, maxValues(db) / int(columns.size()))))
{
    // Without a shared window the batch makes its own and commits it in finish(); with one,
    // committing is left to the caller. The caller's window must outlive the batch, which keeps
    // only a pointer.
    if (!m_window) {
        m_own = std::make_unique<WriteWindow>(db);
        m_window = m_own.get();
    }
}

// Does not flush: rows still pending are dropped unless finish() was called.
BatchInsert::~BatchInsert() = default;

// Three columns and two rows give "VALUES (?,?,?),(?,?,?)". Table and column names go into the
// text as they stand, which lets Rows pass a cross-database name; only the values are bound.
QString BatchInsert::statement(int rows) const
{
    QString one = QStringLiteral("(");
    for (int i = 0; i < m_columns.size(); ++i)
        one += i ? QStringLiteral(",?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(m_table, m_columns.join(QLatin1Char(',')), all.join(QLatin1Char(',')));
}

// Values are stored flat, row after row, in the order of the columns given to the constructor, and
// flush() binds them by position. A row of another length would shift all the values after it; the
// assertion checks this in debug builds. The dialect converts each value before it is stored.
void BatchInsert::add(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_columns.size());
    const db::Dialect d = db::Dialect::of(m_db);
    for (const QVariant &v : row)
        m_pending << d.bindable(v);
    if (++m_pendingRows == m_rowsPerStatement)
        flush();
}

// Sends the pending rows as one INSERT. A failure throws before the pending rows are cleared or
// counted, so m_written covers only rows whose statement succeeded.
void BatchInsert::flush()
{
    if (m_pendingRows == 0)
        return;
    // The transaction is open before the statement runs.
    m_window->wrote(0);
    QSqlQuery partial(m_db);
    QSqlQuery *q = &partial;
    // A full batch has the same text each time, so its statement is prepared once and kept. A
    // shorter remainder needs its own text and uses the local query.
    if (m_pendingRows == m_rowsPerStatement) {
        if (!m_full) {
            m_full = std::make_unique<QSqlQuery>(m_db);
            if (!m_full->prepare(statement(m_rowsPerStatement)))
                fail(*m_full, m_table);
        }
        q = m_full.get();
    } else if (!partial.prepare(statement(m_pendingRows))) {
        fail(partial, m_table);
    }
    for (int i = 0; i < m_pending.size(); ++i)
        q->bindValue(i, m_pending.at(i));
    if (!q->exec())
        fail(*q, m_table);
    m_written += m_pendingRows;
    // The count is kept aside because the pending state is emptied before wrote(), which may
    // commit.
    const int rows = m_pendingRows;
    m_pending.clear();
    m_pendingRows = 0;
    m_window->wrote(rows);
}

// Must be called once all rows are added; it also works with none. The result is the total over
// the batch's life, not just the last flush.
qint64 BatchInsert::finish()
{
    flush();
    if (m_own)
        m_own->finish();
    return m_written;
}

// --- The city's year ---------------------------------------------------------

namespace {

// A small deterministic generator, so that every run writes the same rows.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    // The state wraps at 64 bits by design of the unsigned type. The upper 31 bits are returned
    // because the low bits of such a generator repeat in short cycles.
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    // Gives 0 to n - 1; n must be positive, because zero would divide by zero.
    int below(int n) { return int(next() % quint32(n)); }
    // A chance of 0 never holds and one of 100 always does, and both still use up a draw.
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

// The draws below name the lengths of these lists as plain numbers: 8 for both category lists, 6
// products, 4 sizes, 12 names, 12 surnames and 10 dogs. A shorter list would be read past its end,
// and a longer one would leave its new entries unused.
const char *const kCategories[] = {"AM", "CE", "CP", "CC", "DE", "IN", "MO", "RH"};
const char *const kSprayCategories[] = {"AM", "CA", "CE", "CP", "DE", "IN", "MO", "RH"};
const char *const kProducts[] = {"DELTAMETRINA - SC", "LAMBDACYALOTRINA - PM", "ALFACYPERMETRINA - SC",
                                 "CYPERMETRINA - PM", "CYFLUTRINA - PM", "BETACYFLUTRINA - SC"};
// The first letter selects the ledger column in canine(), so the three real sizes must keep
// different initials.
const char *const kSizes[] = {"P", "M", "G", "NENHUM"};
const char *const kNames[] = {"MARIA", "JOSÉ", "ANA", "JOÃO", "ANTÔNIO", "FRANCISCA", "CARLOS", "PAULO",
                              "LUÍZA", "MÁRCIA", "CONCEIÇÃO", "RAIMUNDO"};
const char *const kSurnames[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "PEREIRA", "LIMA", "CARVALHO",
                                 "FERREIRA", "RODRIGUES", "ALMEIDA", "COSTA", "GONÇALVES"};
// The installation's result types, by their two-letter code.
int resultTypeId(const char *code)
{
    // The id is the position counted from 1, so "PO" is 3, and an unknown code gives 0. The order
    // must agree with the ids of the installation's reference rows; canine() also writes 1 for
    // "NR" and 2 for "RE" directly.
    static const char *const codes[] = {"NR", "RE", "PO", "NE", "IN", "MO", "TR"};
    for (int i = 0; i < 7; ++i)
        if (qstrcmp(codes[i], code) == 0)
            return i + 1;
    return 0;
}

// The street links' neighbourhoods are numbered after the street search's.
constexpr int kLinkedHood = 500;
const char *const kDogs[] = {"REX", "TOTÓ", "LULU", "PRETA", "BIDU", "MEL", "NEGUINHO", "PIPOCA", "THOR", "LUNA"};
const int kYear = kVolumeYear;

// Every table is written through the central connection, the address
// database's under its cross-database name, inside one run of shared
// transactions: on SQLite a write transaction of the central connection also
// holds the attached files, so a second writer would only wait for it.
WriteWindow *g_window = nullptr;
// fillYear sets these globals before the first Rows is built and releases the window pointer and
// this handle at its end. Two fills cannot run at once, and no Rows may be created outside that
// span.
QSqlDatabase g_main;
QString g_padraoName;

class Rows : public BatchInsert {
public:
    // The connection passed in serves only to choose the table's name; the writing goes through
    // g_main and the shared window in either case.
    Rows(const QSqlDatabase &db, const QString &table, const QStringList &columns)
        : BatchInsert(g_main,
                      db.connectionName() == g_padraoName
                          ? db::Dialect::of(g_main).otherTable(db::Dialect::padraoDatabase(), table)
                          : table,
                      columns, g_window)
    {
    }
};

int district(int i) { return (i + 1) * 1000; } // i = 0..8
// District 1000 has staff from 101 and district 9000 from 901, clear of the central staff's 1 to
// 30. The codes stay unique for up to a hundred people a district: index 99 of district 1000 is
// 200, and index 100 would be 201, the first of district 2000.
int staffCode(int districtCode, int i) { return districtCode / 10 + i + 1; }
QString monthCode(int month) { return shell::labMonthCode(month); }
// The number is Qt's ISO week and the year is fixed at kYear. Bulletins and the week table both
// take their label from here, so the texts match exactly.
QString week(const QDate &d) { return QStringLiteral("SE %1/%2").arg(d.weekNumber(), 2, 10, QLatin1Char('0')).arg(kYear); }

// Uses three draws of the shared generator; adding or removing a call changes all the random rows
// that follow.
QString person(Random &r)
{
    return QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kNames[r.below(12)]), QString::fromUtf8(kSurnames[r.below(12)]),
                                          QString::fromUtf8(kSurnames[r.below(12)]));
}

// Streets belong to one area of one district, round the districts in turn.
struct StreetPlace {
    // Both fields hold codes, such as 1000 and 1002, not the district's index or the area's place
    // in its district.
    int districtCode;
    int area;
};
// With 3 areas, street 37 gives 36 % 9 = 0, district 1000, and 36 / 9 % 3 + 1 = 2, area 1002.
// blockStreet lists 37 for that same area.
StreetPlace streetPlace(int street, const Volume &v)
{
    const int dist = district((street - 1) % 9);
    return {dist, dist + ((street - 1) / 9) % v.areasPerDistrict + 1};
}


void reference(const QSqlDatabase &main, Filled &out)
{
    // Flushes the batch's last rows and records its count, so every Rows needs this call; the
    // commit stays with the shared window.
    auto done = [&](const QString &t, BatchInsert &b) { out.tables.append({t, b.finish()}); };

    Rows survey(main, QStringLiteral("qe701040"), {"numinca", "descinca", "tipoinca", "catinca", "dtinicioinca", "dtfiminca", "AnoReferencia"});
    // Survey 1 is the one that all canine rows name, as the spraying rows name operation 1 below.
    survey.add({1, QStringLiteral("INQUÉRITO CANINO %1").arg(kYear), "LV", "Amostral", QDate(kYear, 1, 1), QDate(kYear, 12, 31), QString::number(kYear)});
    done("qe701040", survey);
    Rows oper(main, QStringLiteral("qe701050"), {"NUM_IDTO_OPER", "DES_OPER", "DAT_INIC_OPER", "DAT_FIM_OPER", "numinca"});
    oper.add({1, QStringLiteral("OPERAÇÃO %1").arg(kYear), QDate(kYear, 1, 1), QDate(kYear, 12, 31), 1});
    done("qe701050", oper);

    Rows weeks(main, QStringLiteral("qe701007"), {"nrideano", "nridesep", "dtinisep", "dtfimsep", "dsidesep"});
    QDate first(kYear, 1, 1);
    // Moves back to the Monday of the week that holds 1 January: a Thursday is day 4, so three
    // days back, to 29 December. The 53 weeks from there cover the whole range of generated
    // bulletin dates.
    first = first.addDays(1 - first.dayOfWeek());
    for (int w = 1; w <= 53; ++w) {
        const QDate from = first.addDays(7 * (w - 1));
        weeks.add({kYear, w, from, from.addDays(6), week(from)});
    }
    done("qe701007", weeks);

    // The installation's fixed reference rows (result types, materials).
    for (const shell::ReferenceTable &t : shell::referenceTables()) {
        Rows rows(main, t.table, t.columns);
        for (const QVariantList &row : t.rows)
            rows.add(row);
        done(t.table, rows);
    }
    // canine() writes these ids directly: 1 for the screening exam and 2 for the confirming one.
    Rows methods(main, QStringLiteral("tipo_metodo_exame"), {"id_tipo_metodo_exame", "nome"});
    methods.add({1, "TR DPP"});
    methods.add({2, "ELISA"});
    done("tipo_metodo_exame", methods);
    Rows batches(main, QStringLiteral("lote_exame"), {"Id_lote_exame", "Numero_lote", "Data_validade", "id_tipo_metodo_exame", "ind_inativo"});
    // canine() draws a batch from 1 to 24, so this count and that range belong together. Odd
    // batches get method 2, even ones method 1.
    for (int i = 1; i <= 24; ++i)
        batches.add({i, QStringLiteral("L%1/%2").arg(i).arg(kYear), QDate(kYear + 1, 6, 30), (i % 2) + 1, "LIBERADO"});
    done("lote_exame", batches);
    // Type 1 is the one canine() gives to the history of a positive dog.
    Rows history(main, QStringLiteral("TipoHistorico"), {"CodTipoHistorico", "Nome", "UltimaOcorrencia"});
    history.add({1, "RECOLHIDO", "NÃO"});
    history.add({2, "EUTANASIADO", "SIM"});
    done("TipoHistorico", history);
}

// Writes the staff, areas, blocks and streets whose codes the bulletins later recompute instead of
// reading back. A formula changed here must therefore change in canine() and spraying() too.
void territory(const QSqlDatabase &main, const QSqlDatabase &padrao, const Volume &v, Random &r, Filled &out)
{
    auto done = [&](const QString &t, BatchInsert &b) { out.tables.append({t, b.finish()}); };

    Rows staff(main, QStringLiteral("qe701006"), {"cdauxsan", "nridedis", "nmauxsan", "Nome", "cdatisan", "Bloqueado", "Controle", "Distrito"});
    // Central staff belong to district 0. Codes 1 to 4 also serve as the agents of the larval
    // bulletins.
    for (int i = 0; i < 30; ++i)
        staff.add({i + 1, 0, QStringLiteral("CENTRAL %1").arg(i + 1), person(r), i < 3 ? "ADM" : "OPE", "0", "A", 0});
    for (int d = 0; d < 9; ++d)
        for (int i = 0; i < v.staffPerDistrict; ++i)
            staff.add({staffCode(district(d), i), district(d), QStringLiteral("AGENTE %1-%2").arg(d + 1).arg(i + 1), person(r),
                       i == 0 ? "ADM" : "OPE", "0", "A", d + 1});
    done("qe701006", staff);

    Rows areas(main, QStringLiteral("qe701030"), {"nridedis", "nrideaab", "dsideaab", "nrantaab", "tmideaab"});
    Rows areasPadrao(padrao, QStringLiteral("AreaAbrang"), {"COD_AREA_ABRN", "DES_AREA_ABRN", "COD_DITR_SANI", "COD_AREA_ABRN_ANTG"});
    // Every block residential, active and original (the installation's first rows of each list).
    Rows blocks(main, QStringLiteral("qe701008"), {"nridedis", "nrideaab", "cdquactm", "nrsetctm", "cdzonctm", "nrsetcen", "coo_x", "coo_y",
                                                   "id_Qe701008_Tipo", "id_qe701008_Status", "id_qe701008_ciclo_vida_quadra"});
    for (int d = 0; d < 9; ++d) {
        for (int a = 1; a <= v.areasPerDistrict; ++a) {
            const int area = district(d) + a;
            const QString name = QStringLiteral("ÁREA %1 DO DISTRITO %2").arg(a).arg(d + 1);
            areas.add({district(d), area, name, QString::number(a), 1.5 + (a % 7) * 0.25});
            // The properties' area code is the area's former code (the
            // district street list joins them on it); here it is the code.
            areasPadrao.add({area, name, d + 1, area});
            for (int b = 1; b <= v.blocksPerArea; ++b)
                blocks.add({district(d), area, blockCode(v, d, a, b), (a % 90) + 1,
                            "Campo não usado.", QString::number(area * 100 + b), 600000.0 + area + b * 3.5, 7800000.0 + area - b * 2.5,
                            1, 1, 1});
        }
    }
    done("qe701030", areas);
    done("AreaAbrang", areasPadrao);
    done("qe701008", blocks);

    Rows hoods(padrao, QStringLiteral("Bairro"), {"NUM_BAIR", "NOM_BAIR", "sit_regt", "tip_clss_bair"});
    for (int b = 1; b <= 500; ++b)
        hoods.add({b, QStringLiteral("BAIRRO %1").arg(b), "A", "O"});
    done("Bairro", hoods);
    Rows streets(padrao, QStringLiteral("Logradouro"), {"NUM_LOGR", "TIP_LOGR", "NOM_LOGR"});
    Rows search(padrao, QStringLiteral("pesquisalograd"), {"NUM_LOGR", "NUM_SEQU_LOGR", "TIP_LOGR", "NOM_LOGR", "NUM_BAIR", "TIP_BAIR", "NOM_BAIR", "ind_bair_cord"});
    // Links use the second set of neighbourhoods, numbered from 501, while the search rows use 1
    // to 500.
    Rows links(padrao, QStringLiteral("BairroLogradouro"), {"NUM_LOGR", "NUM_BAIR"});
    // One postal code a street: the foci register and the private exams
    // find a street by its name or its code only through it.
    Rows postalCodes(padrao, QStringLiteral("CEPLogradouro"), {"NUM_CEP", "NUM_LOGR"});
    // The street search names a street's neighbourhood of class "O" (the
    // samples' street lookup reads it); the street's own link names one of
    // class "P" under the same name (the district street list reads it).
    Rows linkedHoods(padrao, QStringLiteral("Bairro"), {"NUM_BAIR", "NOM_BAIR", "sit_regt", "tip_clss_bair"});
    for (int b = 1; b <= 500; ++b)
        linkedHoods.add({kLinkedHood + b, QStringLiteral("BAIRRO %1").arg(b), "A", "P"});
    done("Bairro", linkedHoods);
    Rows houses(padrao, QStringLiteral("LogradouroImovel"), {"Num_Logr", "Num_Imov", "Val_Cood_X", "Val_Cood_Y", "cod_area_abrn", "cod_ditr_sani"});
    for (int s = 1; s <= v.streets; ++s) {
        // Bulletins rebuild this name from the street's number with the same expression: street 14
        // takes surname 14 % 12 = 2 and is "OLIVEIRA 14" everywhere.
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(kSurnames[s % 12])).arg(s);
        // Gives 1 to 500, which are all registered above: street 499 has neighbourhood 500 and
        // street 500 has 1. The link to kLinkedHood + hood leads to the same name.
        const int hood = (s % 500) + 1;
        const StreetPlace place = streetPlace(s, v);
        streets.add({s, "RUA", name});
        search.add({s, 1, "RUA", name, hood, "BAIRRO", QStringLiteral("BAIRRO %1").arg(hood), "N"});
        links.add({s, kLinkedHood + hood});
        postalCodes.add({postalCode(s), s});
        for (int k = 0; k < v.numbersPerStreet; ++k)
            houses.add({s, QStringLiteral("%1").arg(houseNumber(s, k), 5, 10, QLatin1Char('0')), 600000.0 + s + k * 4.0,
                        7800000.0 - s + k * 3.0, place.area, place.districtCode / 1000});
    }
    done("Logradouro", streets);
    done("pesquisalograd", search);
    done("BairroLogradouro", links);
    done("CEPLogradouro", postalCodes);
    done("LogradouroImovel", houses);
}

// Walks districts, bulletins and samples once, adding to eight tables on the way. Each table fills
// its own batch, so related rows are not sent in order: on SQLite the 30-column samples go out
// after 33 rows, but the 17-column bulletins after 58, and a sample can be written before its
// bulletin.
void canine(const QSqlDatabase &main, const Volume &v, Random &r, Filled &out)
{
    auto done = [&](const QString &t, BatchInsert &b) { out.tables.append({t, b.finish()}); };

    Rows bulletins(main, QStringLiteral("qe701041"),
                          {"numboletim", "numdistrito", "numinca", "dtdigboletim", "nrideaab", "dtcoleta", "dtentrega",
                           "cdauxsandig", "cdauxsan1", "cdauxsan2", "numsuperv", "nridesep", "catboletim", "tipomat",
                           "sitboletim", "numproto", "codlab"});
    Rows samples(main, QStringLiteral("qe701042"),
                        {"codamostra", "numboletim", "numdistrito", "numinca", "cdauxdig", "dtdigsequencia", "nrsetctm",
                         "numquart", "nompropri", "codlograd", "seqlograd", "tipolograd", "desclograd", "numendprop",
                         "nomecao", "CaoSexo", "tamanhoColeira", "resultamostra", "dtresultamostra", "cddigkrven",
                         "confamostra", "respconfamostra", "dtconfamostra", "VOREN_resultado_final", "LabSemComAmostra",
                         "LabAmostraDevolvida", "Situacao", "LabQualiAmostra", "resultrifi", "resultelisa"});
    Rows exams(main, QStringLiteral("exame"),
                      {"Id_exame", "Codamostra", "Numboletim", "Numdistrito", "Numinca", "Id_Tipo_resultado", "Dtresultamostra",
                       "Diluicao", "Id_lote_exame", "Id_tipo_metodo_exame", "Id_tipo_amostra", "Inserido_por", "Inseriodo_em"});
    Rows histories(main, QStringLiteral("qe701043"),
                          {"CodHistorico", "codamostra", "numboletim", "numdistrito", "numinca", "tpocorlaudo", "dtresultlaudo",
                           "Cddiglaudo", "dtdiglaudo", "numdistritoDig", "CodTipoHistorico"});
    Rows protocols(main, QStringLiteral("qe701044"), {"numinca", "numproto", "numdistrito", "dataproto", "cdauxsan", "mes"});
    Rows codes(main, QStringLiteral("qe701045"), {"numinca", "codlab", "dtcodlab", "cdauxsan", "CodigoCota"});
    Rows quotas(main, QStringLiteral("qe701047"),
                {"CodigoCota", "numinca", "cotames", "cotaAno", "cota1000", "cota2000", "cota3000", "cota4000", "cota5000",
                 "cota6000", "cota7000", "cota8000", "cota9000", "cotaCCZ", "CotaTotal"});
    // A quota row a month, keyed by the month; each district's quota near its
    // month's samples.
    const int monthlyQuota = qMax(1, v.canineBulletins * v.samplesPerBulletin / 9 / 12);
    for (int m = 1; m <= 12; ++m)
        quotas.add({m, 1, QString::number(m), kYear, monthlyQuota, monthlyQuota, monthlyQuota, monthlyQuota, monthlyQuota,
                    monthlyQuota, monthlyQuota, monthlyQuota, monthlyQuota, monthlyQuota / 10, monthlyQuota * 9 + monthlyQuota / 10});
    Rows ledger(main, QStringLiteral("coleira_transacoes"),
                       {"id_coleira_transacoes", "nridedis", "cdauxsan", "qt_coleira_pequena", "qt_coleira_media",
                        "qt_coleira_grande", "qt_coleira_pequena_pronta", "qt_coleira_media_pronta", "qt_coleira_grande_pronta",
                        "operacao", "status_registro", "nridedis_anterior", "inseridoPor", "InseridoEm", "observacao"});

    // The division drops a remainder, which the first district takes: 100 bulletins are 11 for
    // each district and 12 for the first.
    const int perDistrict = v.canineBulletins / 9;
    int protocol = 0;
    qint64 examId = 0;
    qint64 ledgerId = 0;
    const QDate start(kYear, 1, 5);
    for (int d = 0; d < 9; ++d) {
        const int dist = district(d);
        const QString digit = QString::number(d + 1);
        const int count = perDistrict + (d == 0 ? v.canineBulletins % 9 : 0);
        // Spreads a district's bulletins evenly from 5 January. With 10 of them, the second falls
        // 35 days later, on 9 February. The offset stays below 355 days, so even the last protocol
        // is sent and received within the year. Dates do not go back as b grows, which the
        // grouping into protocols needs.
        const auto collectedOn = [&](int b) { return start.addDays((b - 1) * 355 / qMax(1, count)); };
        int districtProtocol = 0;
        int currentProtocol = 0;
        int lastOfProtocol = 0;
        QString currentCode;
        QDateTime received;
        for (int b = 1; b <= count; ++b) {
            const QDate collected = collectedOn(b);
            const QDateTime typed(collected.addDays(1), QTime(8 + r.below(9), r.below(60), r.below(60)));
            if (b > lastOfProtocol) {
                // A district sends the bulletins of one week together, after
                // the last of them was delivered, and the laboratory codes the
                // protocol when it arrives: no bulletin of it collected after
                // its protocol, and each received while still on time.
                lastOfProtocol = b;
                // The group ends with the week, the district's last bulletin or
                // bulletinsPerProtocol members, whichever comes first: with a limit of 10, a group
                // starting at 21 goes no further than 30.
                while (lastOfProtocol < count && lastOfProtocol + 1 - b < v.bulletinsPerProtocol
                       && collectedOn(lastOfProtocol + 1).weekNumber() == collected.weekNumber())
                    ++lastOfProtocol;
                // The protocol's number runs on through the city, while the laboratory code
                // carries the district's own count, so both counters are needed.
                currentProtocol = ++protocol;
                ++districtProtocol;
                // Bulletins are delivered two days after collection, so sending on the third day
                // follows the delivery of the group's last one. Reception is two days later still.
                const QDate sent = collectedOn(lastOfProtocol).addDays(3);
                received = QDateTime(sent.addDays(2), QTime(9, 30));
                currentCode = digit + monthCode(sent.month()) + QStringLiteral("%1").arg(districtProtocol, 4, 10, QLatin1Char('0'));
                protocols.add({1, currentProtocol, dist, QDateTime(sent, QTime(10, 0)), staffCode(dist, 0), sent.month()});
                // The last value is the month of sending, which is also the key of that month's
                // quota row.
                codes.add({1, currentCode, received, 1, sent.month()});
            }
            // This is the area's code; area - dist gives back the number from 1 that blockCode and
            // blockStreet expect.
            const int area = dist + r.below(v.areasPerDistrict) + 1;
            const int supervisor = staffCode(dist, r.below(v.staffPerDistrict));
            bulletins.add({b, dist, 1, typed, area, QDateTime(collected, QTime()), QDateTime(collected.addDays(2), QTime()),
                           staffCode(dist, r.below(v.staffPerDistrict)), staffCode(dist, r.below(v.staffPerDistrict)),
                           staffCode(dist, r.below(v.staffPerDistrict)), supervisor, week(collected),
                           QString::fromLatin1(kCategories[r.below(8)]), r.below(2), 0, currentProtocol, currentCode});
            for (int s = 0; s < v.samplesPerBulletin; ++s) {
                // District 3, second sample of bulletin 17 is "3B17". The letter keeps codes apart
                // within a bulletin and stays within A to Z for up to 26 samples.
                const QString code = digit + QChar(QLatin1Char(char('A' + s))) + QString::number(b);
                const int block = r.below(v.blocksPerArea) + 1;
                const int street = blockStreet(v, d, area - dist, block);
                // One roll decides both readings, so they cannot disagree: 0 to 2 is reactive and
                // positive, 3 to 9 reactive with another outcome, and 10 to 99 non-reactive.
                const int roll = r.below(100);
                const char *screening = roll < 10 ? "RE" : "NR";
                // The laboratory reads the screening after the reception, and
                // a reactive sample's confirmation three days later; the
                // sample's result is its last exam's, released a day after.
                const QDateTime resulted(received.date().addDays(5), QTime(14, 0));
                const QDateTime confirmedAt = resulted.addDays(3);
                const bool confirmed = r.chance(95);
                const char *size = kSizes[r.below(4)];
                // The laboratory's quality marks, returns and lines typed
                // without a sample, from the sample's place (the random
                // sequence of the other columns stays as it was).
                const quint32 mark = quint32(b) * 2654435761u + quint32(s) * 40503u + quint32(d) * 977u;
                const char *const letters[] = {"H", "M", "C", "HM", "MC", "HC"};
                // Two marks in ten carry letters; the others hold a null string.
                const QVariant quality = mark % 10 < 2 ? QVariant(QString::fromLatin1(letters[(mark / 10) % 6])) : QVariant(QString());
                const char *returned = (mark / 7) % 40 == 0 ? "1" : "0";
                // The final result: a reactive screening is confirmed as
                // positive, negative, indeterminate or to monitor (or stays
                // reactive); a non-reactive one stays non-reactive, the
                // negative the monthly reports count.
                const char *const confirmations[] = {"RE", "NE", "IN", "MO"};
                const char *result = roll < 3 ? "PO" : roll < 10 ? confirmations[(mark / 19) % 4] : "NR";
                const char *withSample = (mark / 13) % 50 == 0 ? "0" : "1";
                // The first letter is enough, since the screening is either "RE" or "NR".
                const bool reactive = screening[0] == 'R';
                // The certificates' two techniques: the screening's reading,
                // and the confirming exam's, which a sample that did not react
                // never had: it reads non-reactive on both.
                const char *elisa = reactive ? result : "NR";
                const QDateTime finalAt = reactive ? confirmedAt : resulted;
                const QDateTime released = finalAt.addDays(1);
                // The elements of a braced list are evaluated from left to right, so the draws of
                // owner, house number, dog and sex happen in column order. Moving a column that
                // draws changes the random data after it.
                samples.add({code, b, dist, 1, staffCode(dist, 0), typed, ((area - dist) % 90) + 1,
                             blockCode(v, d, area - dist, block),
                             person(r), street, 1, "RUA",
                             QStringLiteral("%1 %2").arg(QString::fromUtf8(kSurnames[street % 12])).arg(street),
                             houseNumber(street, r.below(v.numbersPerStreet)),
                             [&] { // the draw happens for every dog, in its place
                                 const QString dog = QString::fromUtf8(kDogs[r.below(10)]);
                                 return (mark / 17) % 60 == 0 ? QStringLiteral("S/ NOME") : dog;
                             }(),
                             r.chance(50) ? "M" : "F", size, result, finalAt, 1,
                             confirmed ? QVariant(QStringLiteral("OK")) : QVariant(), confirmed ? QVariant(1) : QVariant(),
                             confirmed ? QVariant(released) : QVariant(), "4", withSample, returned, "C",
                             quality, screening, elisa});
                // Every sample has a screening exam and a reactive one a second, with the ids
                // running on through the city. The second exam's result is the sample's own, and
                // all its possible codes are known to resultTypeId, so the id is not 0.
                exams.add({++examId, code, b, dist, 1, reactive ? 2 : 1, resulted, "1:40", r.below(24) + 1, 1, 0, 1, resulted});
                if (reactive)
                    exams.add({++examId, code, b, dist, 1, resultTypeId(result), confirmedAt, "1:80",
                               r.below(24) + 1, 2, 1, 1, confirmedAt});
                // A positive dog's collection follows its released result.
                if (result[0] == 'P')
                    histories.add({1, code, b, dist, 1, "1", QDateTime(released.date().addDays(16), QTime()), 1,
                                   QDateTime(released.date().addDays(17), QTime(11, 0)), 0, 1});
                // A sample without a collar leaves no ledger row. For the others exactly one of
                // the three ready-made sizes is 1, and the note names the bulletin that used it.
                if (QLatin1String(size) != QLatin1String("NENHUM"))
                    ledger.add({++ledgerId, dist, supervisor, 0, 0, 0, size[0] == 'P' ? 1 : 0, size[0] == 'M' ? 1 : 0,
                                size[0] == 'G' ? 1 : 0, QStringLiteral("UsoBoletim-%1").arg(b), "ATIVO", dist, staffCode(dist, 0),
                                typed, QStringLiteral("Inserção do boletim %1, inquérito 1, uso de coleira %2").arg(b).arg(size)});
            }
        }
    }
    done("qe701041", bulletins);
    done("qe701042", samples);
    done("exame", exams);
    done("qe701043", histories);
    done("qe701044", protocols);
    done("qe701045", codes);
    done("qe701047", quotas);
    done("coleira_transacoes", ledger);
}

// Follows the plan of canine(): the first district takes the remainder, dates are spread from 5
// January, and numbers restart in each district. Its draws come after the canine ones, so a change
// there alters these rows too.
void spraying(const QSqlDatabase &main, const Volume &v, Random &r, Filled &out)
{
    auto done = [&](const QString &t, BatchInsert &b) { out.tables.append({t, b.finish()}); };
    Rows bulletins(main, QStringLiteral("qe701051"),
                          {"numbole", "num_idto_oper", "nridedis", "areabrg", "datborr", "agesani", "semepid", "catbole",
                           "numsupe", "numsitu", "numdigi", "datdigi", "id_intercorrencia"});
    Rows items(main, QStringLiteral("qe701052"),
                      {"seqbole", "numbole", "num_idto_oper", "nridedis", "numquat", "nomprop", "codlogr", "seqlogr",
                       "tiplogr", "deslogr", "numende", "quacarg", "proutil", "uniborr", "motirec", "numdigi", "datdigi",
                       "SituacaoBoletim", "nrsetctm"});
    const int perDistrict = v.sprayingBulletins / 9;
    for (int d = 0; d < 9; ++d) {
        const int dist = district(d);
        const QString digit = QString::number(d + 1);
        const int count = perDistrict + (d == 0 ? v.sprayingBulletins % 9 : 0);
        for (int b = 1; b <= count; ++b) {
            const QDate day = QDate(kYear, 1, 5).addDays((b - 1) * 355 / qMax(1, count));
            const QDateTime typed(day.addDays(1), QTime(9, r.below(60)));
            const int area = dist + r.below(v.areasPerDistrict) + 1;
            // The typist is the district's second agent, so a district needs at least two staff
            // for this code to exist.
            bulletins.add({b, 1, dist, area, QDateTime(day, QTime()), staffCode(dist, r.below(v.staffPerDistrict)), week(day),
                           QString::fromLatin1(kSprayCategories[r.below(8)]), staffCode(dist, 0), 0, staffCode(dist, 1), typed, 1});
            for (int i = 0; i < v.propertiesPerSprayingBulletin; ++i) {
                const int block = r.below(v.blocksPerArea) + 1;
                const int street = blockStreet(v, d, area - dist, block);
                // A worked property has charge, product and unit and no reason; the other 15 in a
                // hundred have only a reason. The two cases use three draws and one, so this
                // outcome also shifts the draws that follow.
                const bool worked = r.chance(85);
                items.add({digit + QChar(QLatin1Char(char('A' + i))) + QString::number(b), b, 1, dist,
                           blockCode(v, d, area - dist, block),
                           person(r), street, 1, "RUA", QStringLiteral("%1 %2").arg(QString::fromUtf8(kSurnames[street % 12])).arg(street),
                           houseNumber(street, r.below(v.numbersPerStreet)),
                           worked ? QVariant(0.5 * (1 + r.below(6))) : QVariant(),
                           worked ? QVariant(QString::fromLatin1(kProducts[r.below(6)])) : QVariant(),
                           worked ? QVariant(r.below(3)) : QVariant(), worked ? QVariant() : QVariant(r.below(2)),
                           staffCode(dist, 1), typed, worked ? 0 : 1, ((area - dist) % 90) + 1});
            }
        }
    }
    done("qe701051", bulletins);
    done("qe701052", items);
}

} // namespace

// Fills both databases and returns the row counts by table. The blocks, streets and staff that the
// bulletins name exist only if the same Volume is used throughout.
Filled fillYear(const QSqlDatabase &main, const QSqlDatabase &padrao, const Volume &volume)
{
    Filled out;
    // The fixed seed makes a repeated run with the same Volume repeat its data.
    Random r(20260101);
    WriteWindow window(main);
    // These must be set before reference() builds the first Rows, which reads all three.
    g_window = &window;
    g_main = main;
    g_padraoName = padrao.connectionName();
    reference(main, out);
    territory(main, padrao, volume, r, out);
    canine(main, volume, r, out);
    spraying(main, volume, r, out);
    // Commits the last rows. It has to come before the statistics, because PostgreSQL refuses
    // VACUUM inside a transaction; for the same reason no outer transaction may be open on that
    // server.
    window.finish();
    g_window = nullptr;
    g_main = QSqlDatabase();
    // Fresh statistics, as a maintained database has them (on a server also
    // the visibility that its autovacuum keeps, which index-only reads need).
    db::executeDirect(main, db::Dialect::of(main).isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    // The address rows went in through the main connection, but this database's statistics are
    // refreshed on its own.
    db::executeDirect(padrao, QStringLiteral("ANALYZE"));
    return out;
}

} // namespace murva::volume
