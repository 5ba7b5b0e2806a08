#include "canine/BoletimDiario.h"
#include "canine/Cota.h"
#include "canine/SequenciaColeta.h"
#include "collars/CollarLedger.h"
#include "collars/CollarReadings.h"
#include "collars/RegistroLotes.h"
#include "entomology/RegisterLists.h"
#include "entomology/ReportFrame.h"
#include "laboratory/Recepcao.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shell/DataModule.h"
#include "shell/Installation.h"
#include "shell/Password.h"
#include "tests/schema/SchemaFixture.h"
#include "platform/system/ErrorLog.h"
#include "platform/system/Formats.h"
#include "tests/support/FailWrites.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"
#include "volume/DemoCity.h"

#include <QFile>
#include <QMap>
#include <QMultiMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace murva;

namespace {

QSet<QString> column(const QSqlDatabase &db, const QString &sql)
{
    QSet<QString> out;
    db::Query q(db, sql);
    q.exec();
    while (q.next())
        out.insert(db::trimmed(q.value(0)));
    return out;
}

int count(const QSqlDatabase &db, const QString &sql) { return db::scalar(db, sql).toInt(); }

// The samples whose days leave the order the screens stamp them in: the field
// collects and delivers the bulletin (the bulletin screen's check), the
// district sends it in a protocol, the laboratory receives the protocol under
// a code (on time, as its reception screen tells them apart), types the exams
// and releases the result, each screen on the clock after the step before.
// Each line names the sample and the first step out of order.
QStringList datesOutOfOrder(const QSqlDatabase &db, int *samples)
{
    db::Query q(db, "SELECT s.numdistrito, s.codamostra, b.dtcoleta, b.dtentrega, p.dataproto, c.dtcodlab, "
                    "(SELECT min(e.Dtresultamostra) FROM exame e WHERE e.Numinca = s.numinca AND e.Numdistrito = "
                    "s.numdistrito AND e.Numboletim = s.numboletim AND e.Codamostra = s.codamostra), "
                    "(SELECT max(e.Dtresultamostra) FROM exame e WHERE e.Numinca = s.numinca AND e.Numdistrito = "
                    "s.numdistrito AND e.Numboletim = s.numboletim AND e.Codamostra = s.codamostra), "
                    "s.dtresultamostra, s.dtconfamostra FROM qe701042 s JOIN qe701041 b ON b.numinca = s.numinca "
                    "AND b.numdistrito = s.numdistrito AND b.numboletim = s.numboletim "
                    "LEFT JOIN qe701044 p ON p.numinca = b.numinca AND p.numproto = b.numproto "
                    "LEFT JOIN qe701045 c ON c.numinca = b.numinca AND c.codlab = b.codlab "
                    "ORDER BY s.numdistrito, s.numboletim, s.codamostra");
    q.exec();
    const char *const steps[] = {"collection", "delivery", "protocol", "reception", "first exam", "last exam", "result",
                                 "release"};
    QStringList out;
    *samples = 0;
    while (q.next()) {
        ++*samples;
        const QString sample = db::trimmed(q.value(0)) + '/' + db::trimmed(q.value(1));
        QList<QDateTime> at;
        for (int i = 2; i <= 9; ++i)
            at << db::toDateTime(q.value(i));
        QString fault;
        // Every step but the release (a result not yet released) is there.
        for (int i = 0; i < 7 && fault.isEmpty(); ++i)
            if (!at[i].isValid())
                fault = QStringLiteral("no %1").arg(QLatin1String(steps[i]));
        for (int i = 1; i < 8 && fault.isEmpty(); ++i)
            if (at[i].isValid() && at[i] < at[i - 1])
                fault = QStringLiteral("%1 %2 before %3 %4")
                            .arg(QLatin1String(steps[i]), at[i].toString(Qt::ISODate), QLatin1String(steps[i - 1]),
                                 at[i - 1].toString(Qt::ISODate));
        if (fault.isEmpty())
            fault = canine::conferirEntrega(sys::formatDate(at[0].date()), sys::formatDate(at[1].date()));
        if (fault.isEmpty() && !laboratory::Recepcao::noPrazo(at[0].date(), at[3].date()))
            fault = QStringLiteral("received late");
        if (!fault.isEmpty())
            out << sample + QStringLiteral(": ") + fault;
    }
    return out;
}

// The dates' order over a whole generated city, with the count of samples
// that break it before the first few of them.
void expectDatesInOrder(const QSqlDatabase &db)
{
    int samples = 0;
    const QStringList faults = datesOutOfOrder(db, &samples);
    EXPECT_GT(samples, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << samples << " samples out of order, such as:\n"
                                  << faults.mid(0, 5).join('\n').toStdString();
}

class DemoCity : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new test::TempHome;
        dbs = new test::SystemDatabases;
        volume::fillDemonstrationCity(dbs->main(), dbs->padrao());
    }
    static void TearDownTestSuite()
    {
        delete dbs;
        delete home;
    }
    static QSqlDatabase main() { return dbs->main(); }
    static inline test::TempHome *home = nullptr;
    static inline test::SystemDatabases *dbs = nullptr;
};

} // namespace

TEST_F(DemoCity, EveryBulletinNamesAnAreaBlockAndStreetThatExist)
{
    ASSERT_GT(count(main(), "SELECT count(*) FROM qe701041"), 0);
    ASSERT_GT(count(main(), "SELECT count(*) FROM qe701051"), 0);
    // Canine bulletins and their samples.
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701041 b WHERE NOT EXISTS (SELECT 1 FROM qe701030 a "
                            "WHERE a.nridedis = b.numdistrito AND a.nrideaab = b.nrideaab)"), 0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 s JOIN qe701041 b ON b.numinca = s.numinca AND "
                            "b.numdistrito = s.numdistrito AND b.numboletim = s.numboletim WHERE NOT EXISTS ("
                            "SELECT 1 FROM qe701008 q WHERE q.nridedis = b.numdistrito AND q.nrideaab = b.nrideaab "
                            "AND q.cdquactm = s.numquart)"), 0);
    // Spraying bulletins and their properties.
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701051 b WHERE NOT EXISTS (SELECT 1 FROM qe701030 a "
                            "WHERE a.nridedis = b.nridedis AND a.nrideaab = b.areabrg)"), 0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701052 i JOIN qe701051 b ON b.num_idto_oper = i.num_idto_oper AND "
                            "b.nridedis = i.nridedis AND b.numbole = i.numbole WHERE NOT EXISTS ("
                            "SELECT 1 FROM qe701008 q WHERE q.nridedis = b.nridedis AND q.nrideaab = b.areabrg "
                            "AND q.cdquactm = i.numquat)"), 0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701051 WHERE id_intercorrencia NOT IN "
                            "(SELECT id_intercorrencia FROM intercorrencia WHERE status = 'ATIVO')"), 0);
    // Streets of the address database, with the house numbers written.
    const QSet<QString> streets = column(dbs->padrao(), "SELECT NUM_LOGR FROM Logradouro");
    const QSet<QString> houses = column(dbs->padrao(), "SELECT Num_Logr || '/' || Num_Imov FROM LogradouroImovel");
    for (const QString &s : column(main(), "SELECT codlograd FROM qe701042") + column(main(), "SELECT codlogr FROM qe701052"))
        EXPECT_TRUE(streets.contains(s)) << s.toStdString();
    EXPECT_FALSE(houses.isEmpty());
    // Every block faces a street that the street pickers find by its name.
    const QSet<QString> faces = column(dbs->padrao(), "SELECT t.NUM_SETR || '/' || t.NUM_QUDR FROM testada t JOIN "
                                                      "LogradouroNome n ON n.NUM_LOGR = t.NUM_LOGR");
    for (const QString &b : column(main(), "SELECT nrsetctm || '/' || cdquactm FROM qe701008")) {
        const QStringList parts = b.split('/');
        EXPECT_TRUE(faces.contains(parts[0] + '/' + QString::number(parts[1].toInt()))) << b.toStdString();
    }
    // The larval survey's bulletins lie in the city's areas too.
    ASSERT_GT(count(main(), "SELECT count(*) FROM qe701002"), 0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701002 b WHERE NOT EXISTS (SELECT 1 FROM qe701030 a "
                            "WHERE a.nridedis = b.nridedis AND a.nrideaab = b.nrideaab)"), 0);
}

// Every street is found both ways the city looks it up: the samples' street
// lookup (through the street search, active neighbourhoods of class "O") and
// the district street list 303 (through the street's neighbourhood link,
// class "P"), which lists each street of its district once under its named
// area.
TEST_F(DemoCity, EveryStreetIsFoundByTheSampleLookupAndListedInItsDistrict)
{
    EXPECT_EQ(count(dbs->padrao(), "SELECT count(*) FROM Logradouro l WHERE (SELECT count(*) FROM pesquisalograd a "
                                   "JOIN Bairro b ON b.NUM_BAIR = a.NUM_BAIR WHERE a.NUM_LOGR = l.NUM_LOGR "
                                   "AND b.sit_regt = 'A' AND b.tip_clss_bair = 'O') <> 1"), 0);
    entomology::registerRegisterListReports();
    const QStringList items = {"1000 - D. S. QUINELO", "2000 - D. S. VALDOREL", "3000 - D. S. LESTE",
                               "4000 - D. S. NORDESTE", "5000 - D. S. NOROESTE", "6000 - D. S. NORTE",
                               "7000 - D. S. OESTE", "8000 - D. S. LIRANDEL", "9000 - D. S. CAMPO DURIEL"};
    for (int d = 1; d <= 9; ++d) {
        SCOPED_TRACE(items.at(d - 1).toStdString());
        entomology::ReportParams p;
        p.number = 303;
        p.districtItem = items.at(d - 1);
        auto rep = entomology::makeReport(p, main());
        ASSERT_NE(rep, nullptr);
        const report::Document doc = rep->run();
        QStringList listed, areas;
        for (const report::Page &page : doc.pages)
            for (const report::PlacedItem &it : page.items) {
                if (it.name == QLatin1String("num_logr"))
                    listed << it.text.trimmed();
                if (it.name == QLatin1String("qrlArea"))
                    areas << it.text;
            }
        // Each area heading names its area.
        ASSERT_FALSE(areas.isEmpty());
        for (const QString &a : areas)
            EXPECT_TRUE(a.startsWith(QStringLiteral("Área de Abrangência : ÁREA "))) << a.toStdString();
        const QSet<QString> expected = column(dbs->padrao(), QStringLiteral("SELECT DISTINCT Num_Logr FROM LogradouroImovel "
                                                                            "WHERE cod_ditr_sani = %1").arg(d));
        ASSERT_FALSE(expected.isEmpty());
        QStringList wanted(expected.begin(), expected.end());
        wanted.sort();
        listed.sort();
        EXPECT_EQ(listed.join(',').toStdString(), wanted.join(',').toStdString());
    }
}

// The laboratory's released results cover every certificate of "043" (PO,
// NE, MO and IN, each joined to its area and laboratory code) and every
// column of the result counts (NR and RE too).
TEST_F(DemoCity, ReleasedResultsCoverEveryCertificateAndCount)
{
    for (const char *code : {"PO", "NE", "MO", "IN", "NR", "RE"}) {
        SCOPED_TRACE(code);
        EXPECT_GT(db::scalar(main(), "SELECT count(*) FROM qe701030 x, qe701041 a, qe701042 b, qe701045 c "
                                     "WHERE a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim "
                                     "AND a.nrideaab = x.nrideaab AND a.codlab = c.codlab "
                                     "AND b.confamostra = 'OK' AND b.resultamostra = :r",
                             {{"r", QString::fromLatin1(code)}})
                      .toInt(),
                  0);
    }
    // A confirmed result always has the exams that give it.
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 s WHERE s.resultamostra IN ('IN', 'MO', 'PO') "
                            "AND NOT EXISTS (SELECT 1 FROM exame e JOIN Tipo_Resultado t "
                            "ON t.Id_Tipo_resultado = e.Id_Tipo_resultado WHERE e.Codamostra = s.codamostra "
                            "AND e.Numboletim = s.numboletim AND e.Numdistrito = s.numdistrito AND t.nome = s.resultamostra)"),
              0);
}

// The certificates print the days of each sample: none is received by the
// laboratory before it was collected, nor released before its last exam.
TEST_F(DemoCity, EverySamplesDaysFollowTheOrderOfTheScreens) { expectDatesInOrder(main()); }

// The benchmarks' large city comes from the same generator, with many
// bulletins a week: at a hundredth of its size, with protocols of four, its
// protocols are both full and cut at the end of a week, as the large city's
// are.
TEST(CityGenerator, TheBenchmarksCitysSamplesFollowTheOrderOfTheScreens)
{
    test::TempHome home;
    test::SystemDatabases dbs;
    volume::Volume v = volume::Volume::scaled(0.01);
    v.bulletinsPerProtocol = 4;
    v.samplesPerBulletin = 2;
    v.numbersPerStreet = 2;
    volume::fillYear(dbs.main(), dbs.padrao(), v);
    const QString sizes = "SELECT count(*) FROM (SELECT numdistrito, numproto FROM qe701041 GROUP BY numdistrito, numproto "
                          "HAVING count(*) %1 4) t";
    EXPECT_GT(count(dbs.main(), sizes.arg("=")), 0);
    EXPECT_GT(count(dbs.main(), sizes.arg("<")), 0);
    EXPECT_EQ(count(dbs.main(), sizes.arg(">")), 0);
    expectDatesInOrder(dbs.main());
}

// The negative and monitor certificates print each sample's two technique
// readings: the screening exam's on RIFI and the confirming exam's on ELISA,
// non-reactive on both for a sample that never reacted.
TEST_F(DemoCity, EveryCertificateShowsTheReadingsOfItsSamplesExams)
{
    const QString reading = "SELECT t.nome FROM exame e JOIN Tipo_Resultado t ON t.Id_Tipo_resultado = e.Id_Tipo_resultado "
                            "WHERE e.Codamostra = s.codamostra AND e.Numboletim = s.numboletim "
                            "AND e.Numdistrito = s.numdistrito AND e.Id_tipo_metodo_exame = ";
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 WHERE confamostra = 'OK' AND resultamostra IN ('NE', 'MO', 'IN', 'PO') "
                            "AND (coalesce(trim(resultrifi), '') = '' OR coalesce(trim(resultelisa), '') = '')"),
              0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 s WHERE trim(s.resultrifi) NOT IN (" + reading + "1)"), 0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 s WHERE EXISTS (" + reading + "2) "
                            "AND trim(s.resultelisa) NOT IN (" + reading + "2)"),
              0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 s WHERE NOT EXISTS (" + reading + "2) "
                            "AND trim(s.resultelisa) <> 'NR'"),
              0);
    EXPECT_GT(count(main(), "SELECT count(*) FROM qe701042 WHERE resultamostra = 'NE' AND resultelisa = 'NE'"), 0)
        << "a negative confirmed on ELISA";
}

// The result screen's quality list has the city's marks, "NDN" first.
TEST_F(DemoCity, TheQualityListOffersTheCitysMarksNdnFirst)
{
    EXPECT_EQ(db::trimmed(db::scalar(main(), "SELECT Nome FROM Tipo_qualidade_amostra WHERE ind_ativacao = 'NAO' "
                                             "ORDER BY Id_tipo_qualidade_amostra LIMIT 1")),
              "NDN");
    EXPECT_GT(count(main(), "SELECT count(*) FROM Tipo_qualidade_amostra WHERE ind_ativacao = 'NAO'"), 1);
}

// A block code names one block of the city: the district-wide block searches
// find one area, and the street pickers' sector and block find the streets of
// that block's area only.
TEST_F(DemoCity, ABlockCodeNamesOneBlockOfTheCity)
{
    EXPECT_EQ(count(main(), "SELECT count(*) FROM (SELECT cdquactm FROM qe701008 GROUP BY cdquactm "
                            "HAVING count(*) > 1) t"), 0);
    QMap<QString, int> areaOfBlock; // sector/number -> area
    {
        db::Query q(main(), "SELECT nrsetctm, cdquactm, nrideaab FROM qe701008");
        q.exec();
        while (q.next())
            areaOfBlock.insert(db::trimmed(q.value(0)) + '/' + QString::number(db::trimmed(q.value(1)).toInt()),
                               q.value(2).toInt());
    }
    ASSERT_FALSE(areaOfBlock.isEmpty());
    QMultiMap<int, int> areasOfStreet;
    {
        db::Query q(dbs->padrao(), "SELECT DISTINCT Num_Logr, cod_area_abrn FROM LogradouroImovel");
        q.exec();
        while (q.next())
            areasOfStreet.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    db::Query faces(dbs->padrao(), "SELECT NUM_SETR, NUM_QUDR, NUM_LOGR FROM testada");
    faces.exec();
    int seen = 0;
    while (faces.next()) {
        const QString block = db::trimmed(faces.value(0)) + '/' + db::trimmed(faces.value(1));
        SCOPED_TRACE(block.toStdString());
        ASSERT_TRUE(areaOfBlock.contains(block));
        EXPECT_EQ(areasOfStreet.values(faces.value(2).toInt()), QList<int>{areaOfBlock.value(block)});
        ++seen;
    }
    EXPECT_EQ(seen, areaOfBlock.size());
}

// A sample, a sprayed house or a positive larval property lies on its block:
// its sector and block are those of a block of its bulletin's area, and its
// street is one that block faces, a street of the same area and district.
TEST_F(DemoCity, EveryHouseLiesOnAStreetOfItsOwnBlock)
{
    QMap<QString, QString> streetOfBlock; // sector/number -> street
    {
        db::Query q(dbs->padrao(), "SELECT NUM_SETR, NUM_QUDR, NUM_LOGR FROM testada");
        q.exec();
        while (q.next())
            streetOfBlock.insert(db::trimmed(q.value(0)) + '/' + db::trimmed(q.value(1)), db::trimmed(q.value(2)));
    }
    QMap<QString, QString> placeOfStreet; // street -> district/area
    {
        db::Query q(dbs->padrao(), "SELECT DISTINCT Num_Logr, cod_ditr_sani * 1000, cod_area_abrn FROM LogradouroImovel");
        q.exec();
        while (q.next())
            placeOfStreet.insert(db::trimmed(q.value(0)), db::trimmed(q.value(1)) + '/' + db::trimmed(q.value(2)));
    }
    const struct {
        const char *what;
        const char *sql;
    } houses[] = {
        {"sample", "SELECT s.codamostra, s.nrsetctm, s.numquart, s.codlograd, b.numdistrito, b.nrideaab FROM qe701042 s "
                   "JOIN qe701041 b ON b.numinca = s.numinca AND b.numdistrito = s.numdistrito AND b.numboletim = s.numboletim"},
        {"sprayed house", "SELECT i.seqbole, i.nrsetctm, i.numquat, i.codlogr, b.nridedis, b.areabrg FROM qe701052 i "
                          "JOIN qe701051 b ON b.num_idto_oper = i.num_idto_oper AND b.nridedis = i.nridedis AND b.numbole = i.numbole"},
        {"positive larval property", "SELECT e.nrideati || '/' || e.nrideamo, q.nrsetctm, p.cdquactm, e.nridelog, a.nridedis, "
                                     "a.nrideaab FROM qe701005 e JOIN qe701003 p ON p.nridepes = e.nridepes AND "
                                     "p.nrideati = e.nrideati AND p.nrideamo = e.nrideamo JOIN qe701002 a ON "
                                     "a.nridepes = e.nridepes AND a.nrideati = e.nrideati JOIN qe701008 q ON "
                                     "q.nridedis = a.nridedis AND q.nrideaab = a.nrideaab AND q.cdquactm = p.cdquactm"},
    };
    for (const auto &h : houses) {
        SCOPED_TRACE(h.what);
        db::Query q(main(), QString::fromLatin1(h.sql));
        q.exec();
        int seen = 0;
        while (q.next()) {
            const QString house = QStringLiteral("%1 %2").arg(QString::fromLatin1(h.what), db::trimmed(q.value(0)));
            SCOPED_TRACE(house.toStdString());
            const QString block = db::trimmed(q.value(1)) + '/' + QString::number(db::trimmed(q.value(2)).toInt());
            ASSERT_TRUE(streetOfBlock.contains(block)) << block.toStdString();
            EXPECT_EQ(db::trimmed(q.value(3)), streetOfBlock.value(block));
            EXPECT_EQ(placeOfStreet.value(db::trimmed(q.value(3))), db::trimmed(q.value(4)) + '/' + db::trimmed(q.value(5)));
            ++seen;
        }
        EXPECT_GT(seen, 0) << h.what;
    }
}

// The larval survey is one of the demonstration year, its bulletins within
// its days and each day in an epidemiological week.
TEST_F(DemoCity, TheLarvalSurveyFallsInTheYearOfTheCity)
{
    const int year = db::trimmed(db::scalar(main(), "SELECT AnoReferencia FROM qe701040 WHERE numinca = 1")).toInt();
    const QDate first = db::scalar(main(), "SELECT dtinipes FROM qe701001 WHERE nridepes = 1").toDate();
    const QDate last = db::scalar(main(), "SELECT dtfimpes FROM qe701001 WHERE nridepes = 1").toDate();
    EXPECT_EQ(first.year(), year);
    EXPECT_EQ(last.year(), year);
    db::Query q(main(), "SELECT DISTINCT dtreaati FROM qe701002 WHERE nridepes = 1");
    q.exec();
    int days = 0;
    while (q.next()) {
        const QDate day = q.value(0).toDate();
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(day >= first && day <= last);
        EXPECT_EQ(db::scalar(main(), "SELECT count(*) FROM qe701007 WHERE dtinisep <= :a AND dtfimsep >= :b",
                             {{"a", QDateTime(day, QTime(12, 0))}, {"b", QDateTime(day, QTime(0, 0))}}).toInt(), 1);
        ++days;
    }
    EXPECT_GT(days, 0);
}

TEST_F(DemoCity, QuotasWeeksAndBatchesCoverTheYear)
{
    const QList<int> units = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
    for (int unit : units)
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(unit).arg(month).toStdString());
            EXPECT_GT(db::scalar(main(), "SELECT coalesce(sum(qt_cota), 0) FROM laboratorio_cota "
                                         "WHERE numinca = 1 AND mes = :m AND nridedis = :u",
                                 {{"m", month}, {"u", unit}})
                          .toInt(),
                      0);
        }
    // Every unit of the ledger is a unit of the quota screen's lists.
    QSet<int> listed;
    for (const QString &item : canine::itensUnidades(main()))
        listed.insert(canine::unidadeDoItem(item));
    for (const QString &unit : column(main(), "SELECT DISTINCT nridedis FROM laboratorio_cota"))
        EXPECT_TRUE(listed.contains(unit.toInt())) << unit.toStdString();
    EXPECT_TRUE(canine::itensUnidades(main()).contains(QStringLiteral("11 - Nível Central - TAVIR")));
    // What the laboratory received it handed on whole.
    EXPECT_EQ(count(main(), "SELECT sum(qt_cota) FROM laboratorio_cota WHERE nridedis = 10"), 0);
    EXPECT_EQ(count(main(), "SELECT count(DISTINCT cotames) FROM qe701047 WHERE numinca = 1"), 12);
    // The quota columns that the performance chart and its print read agree
    // with the ledger that the protocol screen reads, unit by unit.
    for (int unit : units)
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(unit).arg(month).toStdString());
            const QString column = unit == 0 ? QStringLiteral("cotaCCZ") : QStringLiteral("cota%1").arg(unit);
            EXPECT_EQ(db::scalar(main(), "SELECT " + column + " FROM qe701047 WHERE numinca = 1 AND cotames = :m",
                                 {{"m", QString::number(month)}})
                          .toInt(),
                      db::scalar(main(), "SELECT sum(qt_cota) FROM laboratorio_cota WHERE numinca = 1 AND mes = :m"
                                         " AND nridedis = :u",
                                 {{"m", month}, {"u", unit}})
                          .toInt());
        }
    // Every day of the survey falls in an epidemiological week.
    const QDate first = db::scalar(main(), "SELECT dtinicioinca FROM qe701040 WHERE numinca = 1").toDate();
    const QDate last = db::scalar(main(), "SELECT dtfiminca FROM qe701040 WHERE numinca = 1").toDate();
    ASSERT_TRUE(first.isValid() && last.isValid());
    EXPECT_LE(db::scalar(main(), "SELECT min(dtinisep) FROM qe701007").toDate(), first);
    EXPECT_GE(db::scalar(main(), "SELECT max(dtfimsep) FROM qe701007").toDate(), last);
    // Each unit has a material with a method, and a batch of each method.
    for (int unit : units) {
        SCOPED_TRACE(unit);
        EXPECT_GT(db::scalar(main(), "SELECT count(*) FROM tipo_metodo_exame_tipo_amostra WHERE numDistrito = :d",
                             {{"d", unit}}).toInt(), 0);
        EXPECT_EQ(db::scalar(main(), "SELECT count(DISTINCT a.id_tipo_metodo_exame) FROM lote_exame a JOIN "
                                     "lote_exame_distrito b ON a.id_lote_exame = b.id_lote_exame WHERE b.NumDistrito = :d",
                             {{"d", unit}}).toInt(), 2);
    }
    // The collar stock of each district and the operation of the year.
    EXPECT_EQ(count(main(), "SELECT count(DISTINCT nridedis) FROM coleira_saldo WHERE cdauxsan IS NULL"), 9);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701050"), 1);
    // The districts of the older register, which the district report lists.
    EXPECT_EQ(count(dbs->zsci(), "SELECT count(*) FROM zsci0010 WHERE nmfanuns LIKE 'DISTRITO%'"), 9);
}

// The central level's collar batch of the year, which the supervisor walks on
// 640: a share to each of the nine districts, its distributed count the sum
// of them, collars left for the distribution tab; each district booked its
// first share into its stock (one receipt row naming the batch and the
// distribution, all large collars) and has the second waiting on its receipt
// screen. Every day of it is one of the city's year.
TEST_F(DemoCity, TheCollarBatchIsDistributedToTheNineDistricts)
{
    const collars::RegistroLotes registro(main());
    const QList<collars::Lote> lotes = registro.lotes();
    ASSERT_EQ(lotes.size(), 1);
    const collars::Lote &lote = lotes.first();
    EXPECT_EQ(lote.recebimento.date().year(), 2026);
    QMap<int, int> sent;
    int total = 0;
    for (const collars::Distribuicao &d : registro.distribuicoes()) {
        EXPECT_EQ(d.numeroLote, lote.numero);
        EXPECT_TRUE(d.dataDisponivel.startsWith(QStringLiteral("2026-"))) << d.dataDisponivel.toStdString();
        sent[d.codDistrito] += d.quantidade;
        total += d.quantidade;
    }
    EXPECT_EQ(sent.keys(), (QList<int>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    EXPECT_EQ(lote.dispencada, total);
    ASSERT_EQ(registro.lotesDisponiveis().size(), 1);
    EXPECT_EQ(registro.lotesDisponiveis().first().disponivel, lote.quantidade.toInt() - total);
    for (int d = 1000; d <= 9000; d += 1000) {
        SCOPED_TRACE(d);
        db::Query q(main(), "SELECT cd.Quantidade_Coleira, t.qt_coleira_pequena_pronta, t.qt_coleira_media_pronta, "
                            "t.qt_coleira_grande_pronta, t.id_coleira_lote, t.InseridoEm FROM Coleira_Distrito cd "
                            "LEFT JOIN coleira_transacoes t ON t.Id_Coleira_Distrito = cd.Id_Coleira_Distrito "
                            "AND t.operacao = 'RecebimentoLote' AND t.nridedis = cd.CodDistrito AND t.cdauxsan IS NULL "
                            "WHERE cd.CodDistrito = :d AND cd.confirma_recebimento_distrito = 'SIM'");
        q.bind("d", d).exec();
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toInt(), 0);
        EXPECT_EQ(q.value(1).toInt(), 0);
        EXPECT_EQ(q.value(2).toInt(), 0);
        EXPECT_EQ(q.value(3).toInt(), q.value(0).toInt());
        EXPECT_EQ(q.value(4).toLongLong(), lote.id);
        EXPECT_EQ(db::toDateTime(q.value(5)).date().year(), 2026);
        EXPECT_FALSE(q.next());
        EXPECT_EQ(collars::distribuicoesAReceber(main(), d).size(), 1);
    }
}

// Every team holds what it was given less what it lost, returned and put on
// dogs: the collar screens show no team below nothing.
TEST_F(DemoCity, NoTeamHoldsFewerThanNoCollars)
{
    const collars::Periodo year{QDate(2026, 1, 1), QDate(2026, 12, 31)};
    int teams = 0;
    for (int d = 1000; d <= 9000; d += 1000)
        for (const collars::LinhaEquipe &t : collars::equipesDoDistrito(main(), d, year)) {
            if (t.cdauxsan.isNull())
                continue;
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(d).arg(t.cdauxsan.toInt()).toStdString());
            ++teams;
            EXPECT_GE(t.remanescentes.p, 0);
            EXPECT_GE(t.remanescentes.m, 0);
            EXPECT_GE(t.remanescentes.g, 0);
        }
    EXPECT_EQ(teams, 27);
}

TEST_F(DemoCity, EveryListedLoginHasItsPasswordAndAProfile)
{
    ASSERT_EQ(volume::demonstrationLogins().size(), 11);
    for (const volume::DemoLogin &l : volume::demonstrationLogins()) {
        SCOPED_TRACE(l.user.toStdString());
        db::Query q(main(), "SELECT nmauxsan, cdsensan, CodUsuarioGrupo, Bloqueado, Controle, cdatisan FROM qe701006 "
                            "WHERE cdauxsan = :c AND nridedis = :d");
        q.bind({{"c", l.code}, {"d", l.nridedis}}).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(db::trimmed(q.value(0)), l.user);
        EXPECT_TRUE(shell::checkPassword(volume::kDemoPassword, q.value(1).toString()));
        EXPECT_EQ(db::trimmed(q.value(3)), "0");
        EXPECT_EQ(db::trimmed(q.value(4)), "A");
        EXPECT_GT(db::scalar(main(), "SELECT count(*) FROM UsuarioGrupoFrm WHERE CodUsuarioGrupo = :g",
                             {{"g", q.value(2)}}).toInt(), 0);
        // The district list of the login names the user's district.
        EXPECT_TRUE(l.district.startsWith(QStringLiteral("%1").arg(l.nridedis, 4, 10, QLatin1Char('0'))));
    }
    // A central account of the laboratory may release results, which the
    // certificates need: its name carries "DEDER" and its level is ADM or SUP.
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701006 WHERE nridedis = 0 AND nmauxsan LIKE '%DEDER%' "
                            "AND cdatisan IN ('ADM', 'SUP') AND cdsensan IS NOT NULL"), 1);
}

// A new installation's fixed reference rows, and a table that already has
// rows left as it is.
TEST(ReferenceRows, ANewInstallationHasTheListedRowsAndKeepsItsOwn)
{
    test::TempHome home;
    test::TestDatabase tdb;
    tdb.createSchema();
    db::execute(tdb.db(), "INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (9, 'XX', 'PRÓPRIO')");
    shell::ensureInstallation(tdb.db());
    shell::ensureInstallation(tdb.db());
    EXPECT_EQ(column(tdb.db(), "SELECT nome FROM Tipo_Resultado"), QSet<QString>{"XX"});
    // The older bulletin screen takes a material's list position as its id.
    db::Query q(tdb.db(), "SELECT id_tipo_amostra, nome, ind_inativo, Ind_digitacao_distrito FROM tipo_amostra "
                          "ORDER BY id_tipo_amostra");
    q.exec();
    QStringList names;
    int expected = 0;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toInt(), expected++);
        EXPECT_NE(db::trimmed(q.value(2)), "NAO");
        EXPECT_NE(db::trimmed(q.value(3)), "NAO");
        names << db::trimmed(q.value(1));
    }
    EXPECT_EQ(names, QStringList({"PAPEL FILTRO", "SORO", "SANGUE TOTAL (DPP)", "SANGUE TOTAL VENOSO (DPP)",
                                  "PLASMA (DPP)", "NENHUMA"}));

    test::TestDatabase fresh;
    fresh.createSchema();
    shell::ensureInstallation(fresh.db());
    EXPECT_EQ(column(fresh.db(), "SELECT nome FROM Tipo_Resultado"),
              QSet<QString>({"NR", "RE", "PO", "NE", "IN", "MO", "TR"}));
    EXPECT_EQ(count(fresh.db(), "SELECT count(*) FROM tipoOcorMonit WHERE CodTipoOcorMonit = 2"), 1);
    EXPECT_EQ(count(fresh.db(), "SELECT count(*) FROM mes_codLab"), 12);
    // The laboratory and the central management unit, whose quota movements name it.
    EXPECT_EQ(column(fresh.db(), "SELECT Descricao FROM distrito WHERE codLMV IN ('10', '11')"),
              QSet<QString>({"KRVE(Laboratório)", "Nível Central - TAVIR"}));
    EXPECT_EQ(column(fresh.db(), "SELECT nome FROM qe701008_Status"), QSet<QString>({"ATIVO", "INATIVO"}));
    // The BCMRI weights, readable as decimals by both engines.
    EXPECT_EQ(db::scalar(fresh.db(), "SELECT sum(CAST(valor_parametro AS DECIMAL(6,2))) FROM parametro "
                                     "WHERE nome_parametro IN ('intra', 'peri', 'periIntra')").toDouble(), 2.0);
}

// What an ordinary start asks in one statement: whether a database already
// holds what ensureInstallation() writes; any missing piece sends the start
// to the full pass.
TEST(ReferenceRows, AnInstalledDatabaseIsToldApartFromOneMissingAnyPiece)
{
    test::TempHome home;
    test::TestDatabase tdb;
    tdb.createSchema();
    EXPECT_FALSE(shell::installationComplete(tdb.db()));
    shell::ensureInstallation(tdb.db());
    EXPECT_TRUE(shell::installationComplete(tdb.db()));

    const QStringList takeAway{"DELETE FROM tipo_amostra", "DELETE FROM Tipo_Resultado", "DELETE FROM qe701040",
                               "DELETE FROM qe701006", "DELETE FROM UsuarioGrupoFrm",
                               "DELETE FROM formulario WHERE CodFormulario = (SELECT max(CodFormulario) FROM formulario)"};
    for (const QString &sql : takeAway) {
        SCOPED_TRACE(sql.toStdString());
        db::execute(tdb.db(), sql);
        EXPECT_FALSE(shell::installationComplete(tdb.db())) << sql.toStdString();
        shell::ensureInstallation(tdb.db());
        EXPECT_TRUE(shell::installationComplete(tdb.db())) << sql.toStdString();
    }
    // A profile the supervisor's is not needs no rights for the start.
    db::execute(tdb.db(), "DELETE FROM UsuarioGrupoFrm");
    db::execute(tdb.db(), "UPDATE UsuarioGrupo SET CodUsuarioGrupo = 2");
    EXPECT_TRUE(shell::installationComplete(tdb.db()));
}

// Every block of the city is active, so the older sample screen takes a block typed with its own area
// and sector; and the block register's type, status and life-cycle lists have rows to choose.
TEST_F(DemoCity, EveryBlockIsActiveAndTheSampleScreenTakesIt)
{
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701008 a LEFT JOIN qe701008_Status s "
                            "ON s.id_qe701008_Status = a.id_qe701008_Status WHERE coalesce(s.nome, '') <> 'ATIVO'"),
              0);
    for (const char *table : {"qe701008_tipo", "qe701008_Status", "qe701008_ciclo_vida_quadra"})
        EXPECT_GT(count(main(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    db::Query q(main(), "SELECT nridedis, nrideaab, nrsetctm, cdquactm FROM qe701008 ORDER BY nridedis, nrideaab, cdquactm");
    q.exec();
    ASSERT_TRUE(q.next());
    const canine::SequenciaColeta sequencia(main(), 1, q.value(0).toInt());
    EXPECT_EQ(sequencia.conferirQuadra(q.value(1).toInt(), q.value(2).toString(), db::trimmed(q.value(3))), "");
}

// The decision table answers every pair of readings the result screen saves, and a screening that
// did not react ends non-reactive ("NR"), the negative that the monthly reports count.
TEST_F(DemoCity, TheDecisionTableAnswersEveryPairAndCountsNegativesAsTheReports)
{
    EXPECT_EQ(count(main(), "SELECT count(*) FROM Tipo_resultado_tipo_metodo_exame a JOIN Tipo_Resultado ta "
                            "ON ta.Id_Tipo_resultado = a.Id_Tipo_resultado CROSS JOIN Tipo_resultado_tipo_metodo_exame b "
                            "JOIN Tipo_Resultado tb ON tb.Id_Tipo_resultado = b.Id_Tipo_resultado "
                            "WHERE a.id_tipo_metodo_exame = 1 AND b.id_tipo_metodo_exame = 2 AND NOT EXISTS ("
                            "SELECT 1 FROM resultado_exame r WHERE r.id_tipo_metodo_exame_1 = 1 AND r.id_tipo_metodo_exame_2 = 2 "
                            "AND r.resultado_1 = ta.nome AND r.resultado_2 = tb.nome)"),
              0);
    EXPECT_EQ(count(main(), "SELECT count(*) FROM resultado_exame WHERE id_tipo_metodo_exame_2 IS NULL"), 0);
    EXPECT_EQ(column(main(), "SELECT resultado_final FROM resultado_exame WHERE resultado_1 = 'NR'"), QSet<QString>{"NR"});
    // A released sample whose screening did not react is counted as non-reactive.
    EXPECT_EQ(count(main(), "SELECT count(*) FROM qe701042 WHERE confamostra = 'OK' AND resultrifi = 'NR' "
                            "AND resultamostra <> 'NR'"),
              0);
}

// The log holds failures only: making the city, every one of whose writes is
// checked against its columns, leaves nothing in it.
TEST_F(DemoCity, MakingTheCityLeavesTheErrorLogWithoutALine)
{
    QFile log(home->path() + QLatin1Char('/') + sys::kArquivoErros);
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_FALSE(text.contains(QStringLiteral("[recusas]"))) << text.toStdString();
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

// A new installation started on the demonstration city, as the program
// starts it (its data module creating the databases, the city filling them),
// then a field bulletin's collar booked on one of its teams: none of it is a
// failure, so the log, which the README names first when something fails,
// gains no line.
TEST(DemoStart, AFreshStartOnTheCityAndACollarBookingLeaveTheErrorLogEmpty)
{
    test::TempHome home;
    test::FakeDialogs dialogs;
    const test::ErrorLogWatch log;
    shell::setNewInstallationFiller(
        [](const QSqlDatabase &main, const QSqlDatabase &padrao) { volume::fillDemonstrationCity(main, padrao); });
    const std::shared_ptr<void> forget(nullptr, [](void *) { shell::setNewInstallationFiller({}); });
    shell::TdmdZoo zoo;
    ASSERT_TRUE(zoo.DataModuleCreate());
    const QSqlDatabase main = zoo.dtbZoo.database();
    db::Query teams(main, "SELECT nridedis, cdauxsan FROM coleira_saldo WHERE cdauxsan IS NOT NULL ORDER BY id_coleira_saldo");
    const QList<QVariantMap> team = teams.exec().rows();
    ASSERT_FALSE(team.isEmpty());
    const int equipe = team.first().value("cdauxsan").toInt();
    const int antes = count(main, QStringLiteral("SELECT count(*) FROM coleira_transacoes WHERE cdauxsan = %1").arg(equipe));
    collars::CollarLedger(main, team.first().value("nridedis").toInt(), 1).usoBoletim(equipe, 1, QStringLiteral("1"), QStringLiteral("M"));
    EXPECT_EQ(count(main, QStringLiteral("SELECT count(*) FROM coleira_transacoes WHERE cdauxsan = %1").arg(equipe)), antes + 1);
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(log.added(), QString());
}
