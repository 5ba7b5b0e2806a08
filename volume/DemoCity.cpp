#include "volume/DemoCity.h"

#include "collars/CollarLedger.h"
#include "collars/RegistroLotes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/Installation.h"
#include "shell/Password.h"
#include "volume/CollarVolume.h"
#include "volume/LarvalVolume.h"

#include <QDateTime>

namespace murva::volume {

namespace {

// The generator's city: the year, its survey and operation (both number 1)
// and the staff codes "district / 10 + position + 1".
const int kYear = kVolumeYear;
const int kSurvey = 1;
int staffCode(int district, int i) { return district / 10 + i + 1; }
const int kUnits[] = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};

using Binds = QVariantMap;

// Each district may type serum and filter paper, examined by both methods,
// and use every batch; each method gives the results it can.
void laboratory(const QSqlDatabase &db)
{
    for (int unit : kUnits) {
        for (int material : {0, 1})
            for (int method : {1, 2})
                db::execute(db, QStringLiteral("INSERT INTO tipo_metodo_exame_tipo_amostra (id_tipo_metodo_exame, "
                                               "id_tipo_amostra, numDistrito) VALUES (:m, :a, :d)"),
                            Binds{{QStringLiteral("m"), method}, {QStringLiteral("a"), material}, {QStringLiteral("d"), unit}});
        db::Query q(db, QStringLiteral("INSERT INTO lote_exame_distrito (id_lote_exame, NumDistrito) "
                                       "SELECT Id_lote_exame, :d FROM lote_exame"));
        q.writes(QStringLiteral("lote_exame_distrito"), {{QStringLiteral("d"), QStringLiteral("NumDistrito")}})
            .bind(QStringLiteral("d"), unit)
            .exec();
    }
    // The screening test reads reactive or not; the confirmation gives the
    // final readings.
    const QList<QPair<int, QList<int>>> results = {{1, {1, 2, 7}}, {2, {3, 4, 5, 6, 7}}};
    for (const auto &m : results)
        for (int i = 0; i < m.second.size(); ++i)
            db::execute(db, QStringLiteral("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, "
                                           "id_tipo_metodo_exame, ordem) VALUES (:r, :m, :o)"),
                        Binds{{QStringLiteral("r"), m.second.at(i)}, {QStringLiteral("m"), m.first},
                              {QStringLiteral("o"), i + 1}});
    // The final result of every pair of readings, as the result screen saves both exams: a screening
    // that did not react stays non-reactive ("NR", the negative the monthly reports count) whatever the
    // second exam reads; a reactive one takes the confirmation's reading (a confirmed negative is the
    // negative certificate's "NE"), or stays reactive when the confirmation was not done; a screening
    // not done is not done.
    const char *const confirmations[] = {"PO", "NE", "IN", "MO", "TR"};
    const auto final = [](const QString &screening, const QString &confirmation) {
        if (screening == QLatin1String("RE"))
            return confirmation == QLatin1String("TR") ? QStringLiteral("RE") : confirmation;
        return screening;
    };
    int id = 0;
    for (const char *screening : {"NR", "RE", "TR"})
        for (const char *confirmation : confirmations)
            db::execute(db, QStringLiteral("INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1, "
                                           "id_tipo_metodo_exame_2, resultado_2, resultado_final) VALUES (:k, 1, :r1, 2, :r2, :f)"),
                        Binds{{QStringLiteral("k"), ++id}, {QStringLiteral("r1"), QString::fromLatin1(screening)},
                              {QStringLiteral("r2"), QString::fromLatin1(confirmation)},
                              {QStringLiteral("f"), final(QString::fromLatin1(screening), QString::fromLatin1(confirmation))}});
    // The sample-quality marks the result screen offers, "NDN" first.
    const char *qualities[] = {"NDN", "HETEROGÊNEA", "MOFADA", "CORRIGIDA", "HEMOLISADA", "LIPÊMICA", "ICTÉRICA",
                               "VOLUME INSUFICIENTE"};
    int quality = 0;
    for (const char *q : qualities)
        db::execute(db, QStringLiteral("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome, ind_ativacao) "
                                       "VALUES (:k, :n, 'NAO')"),
                    Binds{{QStringLiteral("k"), ++quality}, {QStringLiteral("n"), QString::fromUtf8(q)}});
}

// The year's quotas: each month's samples credited to the laboratory, then
// handed on to every unit, as the quota ledger screen records them.
void quotas(const QSqlDatabase &db, int perUnit)
{
    int key = 0;
    int movement = 0;
    const QDateTime at(QDate(kYear, 1, 2), QTime(8, 0));
    const auto row = [&](int unit, int month, int qt, const char *op, const QVariant &receiving) {
        db::execute(db, QStringLiteral("INSERT INTO laboratorio_cota (id_laboratorio_cota, nridedis, numinca, mes, qt_cota, "
                                       "inserido_por, inserido_em, transacao, operacao, nridedis_operacao) "
                                       "VALUES (:k, :u, :i, :m, :q, 1, :em, :t, :o, :r)"),
                    Binds{{QStringLiteral("k"), ++key}, {QStringLiteral("u"), unit}, {QStringLiteral("i"), kSurvey},
                          {QStringLiteral("m"), month}, {QStringLiteral("q"), qt}, {QStringLiteral("em"), at},
                          {QStringLiteral("t"), movement}, {QStringLiteral("o"), QString::fromLatin1(op)},
                          {QStringLiteral("r"), receiving}});
    };
    const int units = int(std::size(kUnits));
    // The older quota columns, which the performance chart and its print
    // read, hold the same month's quota a unit is handed in the ledger.
    db::execute(db, QStringLiteral("UPDATE qe701047 SET cota1000 = :q, cota2000 = :q, cota3000 = :q, cota4000 = :q, "
                                   "cota5000 = :q, cota6000 = :q, cota7000 = :q, cota8000 = :q, cota9000 = :q, "
                                   "cotaCCZ = :q, CotaTotal = :t WHERE numinca = :i"),
                Binds{{QStringLiteral("q"), perUnit}, {QStringLiteral("t"), perUnit * units},
                      {QStringLiteral("i"), kSurvey}});
    for (int month = 1; month <= 12; ++month) {
        ++movement;
        row(10, month, perUnit * units, "CREDITO", {});
        row(11, month, perUnit * units, "DEBITO", {});
        for (int unit : kUnits) {
            ++movement;
            row(unit, month, perUnit, "CREDITO", unit);
            row(10, month, -perUnit, "DEBITO", {});
        }
    }
}

// The codes that the bulletin categories "AM", "CE" and "RH" name, for each
// district of the survey; and the one incident type of the spraying days.
void registers(const QSqlDatabase &db, const Volume &v)
{
    for (int unit : kUnits) {
        if (unit == 0)
            continue;
        for (int c = 1; c <= 3; ++c) {
            const Binds b{{QStringLiteral("i"), kSurvey}, {QStringLiteral("d"), unit}, {QStringLiteral("c"), c},
                          {QStringLiteral("a"), QString::number(kYear)}, {QStringLiteral("area"), unit + (c - 1) % v.areasPerDistrict + 1},
                          {QStringLiteral("n"), QStringLiteral("UNIDADE %1 DO DISTRITO %2").arg(c).arg(unit / 1000)}};
            db::execute(db, QStringLiteral("INSERT INTO Amostral (numinca, numDistrito, codAmostral, nome, ano) "
                                           "VALUES (:i, :d, :c, :n, :a)"), b);
            db::execute(db, QStringLiteral("INSERT INTO Censitario (NumInca, NumDistrito, CodCen, Nome, Descricao, ano) "
                                           "VALUES (:i, :d, :c, :n, :n, :a)"), b);
            db::execute(db, QStringLiteral("INSERT INTO Raio (numInca, numDistrito, CodRaio, Descricao, nrideaab) "
                                           "VALUES (:i, :d, :c, :n, :area)"), b);
        }
    }
    // The spraying categories, named by the abbreviation the bulletins keep.
    const char *const categories[] = {"AM - AMOSTRAL", "CA - CASTRAÇÃO", "CE - CENSITÁRIO", "CP - CONTRA PROVA",
                                      "DE - DENÚNCIA", "IN - INDETERMINADO", "MO - MONITORAR", "RH - RAIO HUMANO"};
    int category = 0;
    for (const char *c : categories)
        db::execute(db, QStringLiteral("INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome, ind_ativacao, "
                                       "inseridoPor, inseridoEm) VALUES (:k, :n, 'ATIVO', 1, :em)"),
                    Binds{{QStringLiteral("k"), ++category}, {QStringLiteral("n"), QString::fromUtf8(c)},
                          {QStringLiteral("em"), QDateTime(QDate(kYear, 1, 2), QTime(8, 0))}});
    db::execute(db, QStringLiteral("UPDATE qe701051 SET id_Borrifacao_Categoria = (SELECT c.id_Borrifacao_Categoria FROM "
                                   "Borrifacao_Categoria c WHERE substr(c.nome, 1, 2) = qe701051.catbole)"));
    db::execute(db, QStringLiteral("INSERT INTO intercorrencia (id_intercorrencia, nome_intercorrencia, desc_intercorrencia, "
                                   "inserido_por, inserido_em, status) VALUES (1, 'SEM INTERCORRÊNCIA', "
                                   "'Dia de borrifação sem intercorrência.', 1, :em, 'ATIVO')"),
                Binds{{QStringLiteral("em"), QDateTime(QDate(kYear, 1, 2), QTime(8, 0))}});
}

// The faces of the blocks on the streets of their area (each block on the
// street that the generator's bulletins name for it), the streets' names by
// sequence and their one street type, which the street pickers of the field
// screens read.
void blockFaces(const QSqlDatabase &padrao, const Volume &v)
{
    db::save(padrao, "blockFaces", [&] {
        db::execute(padrao, QStringLiteral("INSERT INTO TipoLogradouro (TIP_LOGR, DES_TIP_LOGR, SIT_REGT) VALUES ('RUA', 'RUA', 'A')"));
        db::execute(padrao, QStringLiteral("INSERT INTO LogradouroNome (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR) "
                                           "SELECT NUM_LOGR, 1, TIP_LOGR, NOM_LOGR FROM Logradouro"));
        for (int d = 0; d < 9; ++d)
            for (int a = 1; a <= v.areasPerDistrict; ++a)
                for (int b = 1; b <= v.blocksPerArea; ++b) {
                    const int street = blockStreet(v, d, a, b);
                    db::execute(padrao, QStringLiteral("INSERT INTO testada (NUM_SETR, NUM_QUDR, IND_LADO_LOGR, NUM_LOGR, "
                                                       "NUM_BAIR_OFIC, sit_regt) VALUES (:s, :q, :l, :r, :b, 'A')"),
                                Binds{{QStringLiteral("s"), (a % 90) + 1}, {QStringLiteral("q"), blockNumber(v, d, a, b)},
                                      {QStringLiteral("l"), b % 2 ? QStringLiteral("I") : QStringLiteral("P")},
                                      {QStringLiteral("r"), street}, {QStringLiteral("b"), (street % 500) + 1}});
                }
    });
}

// The districts as units of the older register, which its lists and the
// district report read.
void olderRegister(const QSqlDatabase &main)
{
    const QString table = db::Dialect::of(main).otherTable(db::Dialect::zsciDatabase(), QStringLiteral("zsci0010"));
    for (const DemoLogin &l : demonstrationLogins()) {
        if (l.nridedis == 0)
            continue;
        db::execute(main, QStringLiteral("INSERT INTO %1 (cdideuns, nmfanuns, cdidedts) VALUES (:c, :n, :d)").arg(table),
                    Binds{{QStringLiteral("c"), l.nridedis},
                          {QStringLiteral("n"), QStringLiteral("DISTRITO SANITÁRIO ") + l.district.section(QStringLiteral(" - D. S. "), 1)},
                          {QStringLiteral("d"), l.nridedis / 1000}});
    }
}

// A field-activity plan per district: collars released to its first team
// for the rest of the year, which the canine field screen offers.
void collarPlans(const QSqlDatabase &db)
{
    int key = 0;
    for (int unit : kUnits) {
        if (unit == 0)
            continue;
        db::execute(db, QStringLiteral("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, cdauxsan, nridedis, "
                                       "Qt_Coleira_Grande_Pronta, Qt_Coleira_Media_Pronta, Qt_Coleira_Pequena_Pronta, Status_Registro, "
                                       "Data_Leberacao, Operacao, InseridoPor, InseridoEm) VALUES (:k, :e, :d, 100, 100, 100, 'ATIVO', "
                                       ":dia, 'LiberaParaEquipe', 1, :em)"),
                    Binds{{QStringLiteral("k"), ++key}, {QStringLiteral("e"), staffCode(unit, 0)}, {QStringLiteral("d"), unit},
                          {QStringLiteral("dia"), QDateTime(QDate(kYear, 12, 31), QTime(0, 0))},
                          {QStringLiteral("em"), QDateTime(QDate(kYear, 1, 2), QTime(8, 0))}});
    }
}

// Each team's first release of the year, of its stored balance, so that what
// the year's movements and bulletins take from a team never leaves it below
// nothing on the collar screens.
void openingReleases(const QSqlDatabase &db)
{
    db::Query q(db, QStringLiteral("INSERT INTO coleira_transacoes (id_coleira_transacoes, nridedis, cdauxsan, qt_coleira_pequena, "
                                   "qt_coleira_media, qt_coleira_grande, qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                                   "qt_coleira_grande_pronta, operacao, status_registro, nridedis_anterior, inseridoPor, InseridoEm, "
                                   "dataOperacao) SELECT (SELECT coalesce(max(id_coleira_transacoes), 0) FROM coleira_transacoes) "
                                   "+ s.id_coleira_saldo, s.nridedis, s.cdauxsan, 0, 0, 0, s.qt_coleira_pequena_pronta, "
                                   "s.qt_coleira_media_pronta, s.qt_coleira_grande_pronta, 'LiberaParaEquipe', 'ATIVO', s.nridedis, "
                                   ":por, :em, :dia FROM coleira_saldo s WHERE s.cdauxsan IS NOT NULL"));
    q.writes(QStringLiteral("coleira_transacoes"), {{QStringLiteral("por"), QStringLiteral("inseridoPor")},
                                                    {QStringLiteral("em"), QStringLiteral("InseridoEm")},
                                                    {QStringLiteral("dia"), QStringLiteral("dataOperacao")}})
        .bind(Binds{{QStringLiteral("por"), 1}, {QStringLiteral("em"), QDateTime(QDate(kYear, 1, 1), QTime(8, 0))},
                    {QStringLiteral("dia"), QDateTime(QDate(kYear, 1, 1), QTime(0, 0))}})
        .exec();
}

// The central level's collar batch of the year, received in January: a share
// of it distributed to each district in January and booked into the
// district's stock when the district confirmed it, a second share sent in
// July still waiting for the district's confirmation, and the rest still to
// distribute. The batch register and the receipt write it as they would for
// a user; its rows then carry the city's days rather than the clock of the
// first start.
void collarBatch(const QSqlDatabase &db)
{
    collars::RegistroLotes registro(db);
    collars::Lote lote;
    lote.numero = QStringLiteral("CL-001/%1").arg(kYear);
    lote.fabricante = QStringLiteral("INDÚSTRIA DE COLEIRAS DO VALE");
    lote.recebimento = QDateTime(QDate(kYear, 1, 2), QTime(0, 0));
    // Two years of validity, and never expired when the city is written.
    lote.validade = qMax(QDateTime(QDate(kYear + 2, 1, 2), QTime(0, 0)), registro.agora().addYears(1));
    lote.quantidade = QStringLiteral("15000");
    const qint64 id = registro.gravarLote(lote);
    const auto sentOn = [&](qint64 distribution, const QDateTime &at) {
        db::execute(db, QStringLiteral("UPDATE Coleira_Distrito SET Data_Disponivel = :em WHERE Id_Coleira_Distrito = :k"),
                    Binds{{QStringLiteral("em"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                          {QStringLiteral("k"), distribution}});
    };
    for (int unit : kUnits) {
        if (unit == 0)
            continue;
        const qint64 january = registro.distribuir(id, unit, QStringLiteral("1000"));
        sentOn(january, QDateTime(QDate(kYear, 1, 5), QTime(9, 0)));
        const qint64 receipt = collars::CollarLedger(db, unit, staffCode(unit, 0)).receberLote(january);
        db::execute(db, QStringLiteral("UPDATE coleira_transacoes SET InseridoEm = :em WHERE id_coleira_transacoes = :k"),
                    Binds{{QStringLiteral("em"), QDateTime(QDate(kYear, 1, 6), QTime(10, 0))},
                          {QStringLiteral("k"), receipt}});
        sentOn(registro.distribuir(id, unit, QStringLiteral("500")), QDateTime(QDate(kYear, 7, 1), QTime(9, 0)));
    }
}

// The accounts: the supervisor at the central level, a laboratory user (whose
// name carries the laboratory's, as the result release asks of its users),
// and each district's first staff member, all with the supervisor's profile.
void accounts(const QSqlDatabase &db)
{
    const QString hash = shell::hashPassword(kDemoPassword);
    for (const DemoLogin &l : demonstrationLogins()) {
        const bool lab = l.code == 2;
        db::execute(db, QStringLiteral("UPDATE qe701006 SET nmauxsan = :n, cdatisan = :lvl, cdsensan = :s, CodUsuarioGrupo = 1, "
                                       "tpvinsan = 'NAVU', Distrito = :dist WHERE cdauxsan = :c AND nridedis = :d"),
                    Binds{{QStringLiteral("n"), l.user}, {QStringLiteral("lvl"), l.code == 1 ? QStringLiteral("SUP") : QStringLiteral("ADM")},
                          {QStringLiteral("s"), hash}, {QStringLiteral("dist"), lab ? 10 : l.nridedis / 1000},
                          {QStringLiteral("c"), l.code}, {QStringLiteral("d"), l.nridedis}});
    }
}

} // namespace

Volume demonstrationVolume()
{
    Volume v;
    v.canineBulletins = 90;
    v.samplesPerBulletin = 3;
    v.sprayingBulletins = 45;
    v.propertiesPerSprayingBulletin = 3;
    v.areasPerDistrict = 3;
    v.blocksPerArea = 8;
    v.streets = 90;
    v.numbersPerStreet = 10;
    v.staffPerDistrict = 6;
    v.bulletinsPerProtocol = 5;
    return v;
}

const QList<DemoLogin> &demonstrationLogins()
{
    static const QList<DemoLogin> logins = [] {
        QList<DemoLogin> l = {{QStringLiteral("0000 - NAVU CENTRAL / CCZ"), QStringLiteral("SUPERVISOR"), 1, 0},
                              {QStringLiteral("0000 - NAVU CENTRAL / CCZ"), QStringLiteral("LABORATORIO DEDER"), 2, 0}};
        const char *const names[] = {"QUINELO", "VALDOREL", "LESTE", "NORDESTE", "NOROESTE",
                                     "NORTE", "OESTE", "LIRANDEL", "CAMPO DURIEL"};
        for (int d = 1; d <= 9; ++d)
            l.append({QStringLiteral("%1 - D. S. %2").arg(d * 1000).arg(QString::fromLatin1(names[d - 1])),
                      QStringLiteral("AGENTE %1-1").arg(d), staffCode(d * 1000, 0), d * 1000});
        return l;
    }();
    return logins;
}

void fillDemonstrationCity(const QSqlDatabase &main, const QSqlDatabase &padrao)
{
    const Volume v = demonstrationVolume();
    fillYear(main, padrao, v);
    CollarVolume collars;
    collars.teamsPerDistrict = 3;
    collars.movements = 270;
    fillCollars(main, collars);
    fillLarvalSurvey(main, v);
    blockFaces(padrao, v);
    shell::ensureInstallation(main);
    db::save(main, "fillDemonstrationCity", [&] {
        laboratory(main);
        quotas(main, 200);
        registers(main, v);
        collarPlans(main);
        openingReleases(main);
        collarBatch(main);
        olderRegister(main);
        accounts(main);
    });
}

} // namespace murva::volume
