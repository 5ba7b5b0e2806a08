#include "tests/canine_search/Fixture.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"
#include "platform/system/ErrorLog.h"
#include "tests/support/Plans.h"
#include "tests/support/TempHome.h"

#include <QColor>
#include <QFile>
#include <QSqlQuery>
#include <QFont>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <algorithm>

using namespace murva;

namespace {

class Results : public test::SearchFixture {
protected:
    // A title clicked: the grid holds `want` read forwards; clicked again,
    // read backwards from its last row; then, the seek index in, at the
    // rows `saltos` jumped to, none of them reached by an offset.
    void clicaELeNosDoisSentidos(canine::TfrmPesquisaGeral_4 &f, const char *titulo, const QStringList &want,
                                 std::initializer_list<int> saltos)
    {
        f.dbgGeralTitleClick(column(QString::fromUtf8(titulo)));
        f.esperaPaineis();
        EXPECT_EQ(codes(), want);
        f.dbgGeralTitleClick(column(QString::fromUtf8(titulo)));
        f.esperaPaineis();
        auto *m = f.qryPesquisa();
        ASSERT_EQ(m->rowCount(), want.size());
        QStringList back;
        for (int r = int(want.size()) - 1; r >= 0; --r)
            back.prepend(db::trimmed(m->value(r, "codamostra")));
        EXPECT_EQ(back, want);
        m->buildSeekIndex();
        for (int r : saltos)
            EXPECT_EQ(db::trimmed(m->value(r, "codamostra")), want.at(r)) << r;
        EXPECT_EQ(m->offsetReads(), 0);
    }

    // `boletins` bulletins in each of `distritos` districts (1000, 2000,
    // ...), and `amostras` samples spread over them.
    void umAno(int distritos, int boletins, int amostras)
    {
        for (int d = 1; d <= distritos; ++d)
            for (int b = 1; b <= boletins; ++b)
                bulletin(1000 * d, b);
        exec(QString("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < %3) "
                     "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra) "
                     "SELECT 1, 1000 * (k % %1 + 1), k / %1 % %2 + 1, 'S' || (10000 + k) FROM s")
                 .arg(distritos)
                 .arg(boletins)
                 .arg(amostras));
    }

    // The tables measured, the central user's search over every district
    // with `titulo` clicked, counted and its seek index in.
    db::PagedModel *clicadoPeloCentral(const char *titulo)
    {
        db::executeDirect(db(), "ANALYZE");
        central();
        auto &f = open();
        f.cbbDistrito->setCurrentText("");
        search();
        f.dbgGeralTitleClick(column(QString::fromUtf8(titulo)));
        f.esperaPaineis();
        f.qryPesquisa()->buildSeekIndex();
        return f.qryPesquisa();
    }
};

QVariant role(canine::TfrmPesquisaGeral_4 &f, int row, int r)
{
    return f.qryPesquisa()->data(f.qryPesquisa()->index(row, 0), r);
}

} // namespace

TEST_F(Results, ALargeResultIsReadAPageAtATimeAndSortsOnTheServer)
{
    bulletin(1000, 1);
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 100000) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, nomecao) "
         "SELECT 1, 1000, 1, 'A' || (100000 + k), 'CAO' || (k % 1000) FROM s");
    distrito(1000);
    auto &f = open();
    f.bmpPesquisa->click();
    auto *m = f.qryPesquisa();
    // The first page shows at once; the count and the status figures follow
    // on a connection of their own, with a way to stop them meanwhile.
    EXPECT_EQ(m->pageQueries(), 1);
    EXPECT_EQ(m->value(0, "codamostra").toString(), "A100001");
    EXPECT_TRUE(f.lendoPaineis());
    EXPECT_FALSE(f.btnPararPesquisa->isHidden());
    f.esperaPaineis();
    EXPECT_FALSE(f.lendoPaineis());
    EXPECT_TRUE(f.btnPararPesquisa->isHidden());
    EXPECT_EQ(m->rowCount(), 100000);
    EXPECT_EQ(m->countQueries(), 0);  // the model never counted on the window's thread
    EXPECT_EQ(f.painel(0), "Qt. registro encontrado: 100000");
    m->data(m->index(99, column("Amostra")));
    m->data(m->index(0, column("1º Amostra ")));
    EXPECT_EQ(m->pageQueries(), 1);
    EXPECT_EQ(m->data(m->index(99999, column("Amostra"))).toString(), "A200000");
    m->data(m->index(99950, column("Amostra")));
    EXPECT_EQ(m->pageQueries(), 2);
    EXPECT_EQ(m->data(m->index(99899, column("Amostra"))).toString(), "A199900");  // seeks before the last page
    EXPECT_EQ(m->pageQueries(), 3);

    // A title click sorts on the server and keeps the sort for later searches.
    f.dbgGeralTitleClick(column("Nome cão"));
    f.esperaPaineis();
    EXPECT_EQ(f.OrdemPesquisa, "nomecao");
    EXPECT_EQ(m->value(0, "nomecao").toString(), "CAO0");
    EXPECT_EQ(m->value(99, "nomecao").toString(), "CAO0");
    EXPECT_EQ(m->value(100, "nomecao").toString(), "CAO1");
    EXPECT_EQ(m->pageQueries(), 5);  // pages 0 and 1 of the new order, once each
    // The clicked title turns blue, every other keeps its colour; no sort
    // arrow stands in for it.
    EXPECT_EQ(f.titulos->marcada(), column("Nome cão"));
    EXPECT_EQ(f.dbgGeral->horizontalHeader(), f.titulos);
    EXPECT_FALSE(f.titulos->isSortIndicatorShown());
    f.dbgGeralTitleClick(column("Amostra"));
    f.esperaPaineis();
    EXPECT_EQ(f.titulos->marcada(), column("Amostra"));
    f.dbgGeralTitleClick(column("Nome cão"));
    f.esperaPaineis();
    // A new search keeps the order and returns the titles to their colour.
    f.bmpPesquisa->click();
    EXPECT_EQ(m->value(0, "nomecao").toString(), "CAO0");
    EXPECT_EQ(f.titulos->marcada(), -1);

    // Stopping the figures leaves the page and the grid as they are.
    f.btnPararPesquisa->click();
    EXPECT_FALSE(f.lendoPaineis());
    EXPECT_TRUE(f.btnPararPesquisa->isHidden());
    EXPECT_EQ(f.painel(0), "Qt. registro encontrado: ");
    EXPECT_EQ(m->value(0, "nomecao").toString(), "CAO0");

    // A calculated column cannot be sorted by the server: the sort stays.
    f.dbgGeralTitleClick(column("Data imp. laudo"));
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Este campo não pode ser ordenado."));
    EXPECT_EQ(f.OrdemPesquisa, "nomecao");
    EXPECT_EQ(m->order(), QStringList{"nomecao"});
}

TEST_F(Results, StatusPanelsShowProductivityAndCollars)
{
    // 25 samples over two collection days of one week.
    for (int b = 1; b <= 2; ++b)
        bulletin(1000, b, QDateTime(QDate(2026, 3, 9 + b), QTime()));
    for (int i = 0; i < 25; ++i) {
        Sample s;
        s.code = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        s.bol = i < 12 ? 1 : 2;
        s.collar = i < 3 ? "P" : (i < 4 ? "G" : "NENHUM");
        sample(s);
    }
    // Collars used in another survey count too.
    survey(2, QDate(2025, 1, 1), QDate(2026, 12, 31));
    Bulletin other;
    other.numinca = 2;
    other.num = 1;
    bulletin(other);
    Sample o;
    o.code = "OUT";
    o.numinca = 2;
    o.collar = "P";
    sample(o);
    exec("INSERT INTO coleira_transacoes (id_coleira_transacoes, nridedis, cdauxsan, qt_coleira_pequena_pronta, "
         "qt_coleira_media_pronta, qt_coleira_grande_pronta, operacao, status_registro, dataOperacao) VALUES "
         "(1, 1000, 5, 3, 0, 0, 'Devolucao', 'ATIVO', :d), (2, 1000, 5, 9, 9, 9, 'Devolucao', 'INATIVO', :d), "
         "(3, 2000, 5, 9, 9, 9, 'Devolucao', 'ATIVO', :d), (4, 1000, 5, 1, 2, 3, 'Perda', 'ATIVO', :late)",
         {{"d", QDateTime(QDate(2026, 12, 31), QTime(23, 30))}, {"late", QDateTime(QDate(2027, 1, 1), QTime())}});
    distrito(1000);
    auto &f = open();
    search();
    EXPECT_EQ(f.painel(0), "Qt. registro encontrado: 25");
    EXPECT_EQ(f.painel(1), "Qt.Dias: 2");
    EXPECT_EQ(f.painel(2), "Qt.Semana: 1");
    EXPECT_EQ(f.painel(3), "Produtividade: Diario 12,50 Semanal 25,00");
    EXPECT_EQ(f.painelColeira(0), "Entregue  P:0,  M:0,  G:0");
    EXPECT_EQ(f.painelColeira(1), "Perda:  P:0,  M:0,  G:0");
    EXPECT_EQ(f.painelColeira(2), "Devolvida:  P:3 M:0 G:0");
    EXPECT_EQ(f.painelColeira(3), "Usadas: P4 M:0 G:1");
    EXPECT_EQ(f.painelColeira(5), QString::fromUtf8("Reman.: Aguardando definição"));

    EXPECT_EQ(canine::produtividade(2500, 1, 1), "Produtividade: Diario 2.500,00 Semanal 2.500,00");
    EXPECT_EQ(canine::produtividade(0, 0, 0), "Produtividade:");
}

namespace {

// Four samples of one bulletin: A1 indeterminate and A2 positive confirmed
// three days ago (A2 by the reference laboratory as non-reactive), A3
// non-reactive confirmed yesterday, A4 positive and not confirmed.
class Colours : public Results {
protected:
    void SetUp() override
    {
        Results::SetUp();
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (3, 'NR', 'NAO REAGENTE')");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SANGUE')");
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (4, 'PO', 'POSITIVO')");
        bulletin(1000, 1);
        const QDateTime now = db::serverNow(db());
        add("A1", "IN", "OK", now.addDays(-3));
        add("A2", "PO", "OK", now.addDays(-3), "3");
        add("A3", "NR", "OK", now.addDays(-1));
        add("A4", "PO", QVariant(), QVariant());
    }
    void add(const QString &code, const QVariant &res, const QVariant &conf, const QVariant &when,
             const QVariant &voren = {})
    {
        Sample s;
        s.code = code;
        s.result = res;
        s.conf = conf;
        s.confirmed = when;
        s.voren = voren;
        sample(s);
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_amostra, "
             "Id_Tipo_resultado) VALUES ((SELECT coalesce(max(Id_exame), 0) + 1 FROM exame), :c, 1, 1000, 1, 1, 4)",
             {{"c", code}});
    }
};

} // namespace

TEST_F(Colours, RowsAreColouredByResultAndARecentConfirmationIsYellowForADistrictUser)
{
    distrito(1000);
    auto &f = open();
    ASSERT_EQ(search(), (QStringList{"A1", "A2", "A3", "A4"}));
    EXPECT_EQ(role(f, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
    EXPECT_FALSE(role(f, 0, Qt::BackgroundRole).isValid());
    // The reference laboratory's NR: blue, bold and italic.
    EXPECT_EQ(role(f, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    const QFont font = role(f, 1, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.bold() && font.italic());
    // Confirmed yesterday: the light yellow of a hint and, for a district
    // user, no colour yet, while the result text shows.
    EXPECT_EQ(role(f, 2, Qt::BackgroundRole).value<QColor>(), QColor(0xff, 0xff, 0xe1));
    EXPECT_FALSE(role(f, 2, Qt::ForegroundRole).isValid());
    EXPECT_EQ(f.qryPesquisa()->value(2, "calresultfinal").toString(), "NR");
    // Unconfirmed: no result and no exam result for a district user.
    EXPECT_EQ(f.qryPesquisa()->value(3, "calresultfinal").toString(), "");
    EXPECT_EQ(f.qryPesquisa()->value(3, "calnome_tipo_resultado1").toString(), "");
    EXPECT_EQ(f.qryPesquisa()->value(3, "calnome_tipo_amostra1").toString(), "SANGUE");
    EXPECT_EQ(f.qryPesquisa()->value(0, "calnome_tipo_resultado1").toString(), "PO");
}

TEST_F(Colours, APrintedCertificateTurnsTheRowGreyOverTheYellow)
{
    // A central user printed A3's certificate.
    exec("INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit, cdauxsan, nridedis, dataOcorencia, codAmostra, "
         "numinca) VALUES (1, 2, 1, 0, :d, 'A3', 1)",
         {{"d", QDateTime(QDate(2026, 3, 2), QTime(10, 20, 30))}});
    distrito(1000);
    auto &f = open();
    ASSERT_EQ(search(), (QStringList{"A1", "A2", "A3", "A4"}));
    EXPECT_EQ(role(f, 2, Qt::BackgroundRole).value<QColor>(), QColor(0xd4, 0xd0, 0xc8));
    EXPECT_EQ(f.qryPesquisa()->value(2, "calimplaudo").toString(), "02/03/2026 10:20:30");
    EXPECT_FALSE(role(f, 1, Qt::BackgroundRole).isValid()) << "a row printed nothing stays white";
}

TEST_F(Colours, ACentralUserSeesTheResultColourAtOnce)
{
    central();
    auto &g = open();
    g.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
    ASSERT_EQ(search(), (QStringList{"A1", "A2", "A3", "A4"}));
    EXPECT_EQ(role(g, 2, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(role(g, 3, Qt::ForegroundRole).isValid());
}

TEST_F(Results, HistoryColumnsShowTheThreeLatestOccurrences)
{
    exec("INSERT INTO TipoHistorico (CodTipoHistorico, Nome) VALUES (1, 'VISITA'), (2, 'EUTANASIA'), (3, 'RECOLHIDO')");
    bulletin(1000, 1);
    sample("H1");
    const auto hist = [&](int id, int type, const QVariant &when) {
        exec("INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca, dtresultlaudo, "
             "CodTipoHistorico) VALUES (:h, 'H1', 1, 1000, 1, :w, :t)",
             {{"h", id}, {"w", when}, {"t", type}});
    };
    hist(1, 1, QDateTime(QDate(2026, 3, 1), QTime()));
    hist(2, 2, QDateTime(QDate(2026, 3, 5), QTime()));
    hist(3, 3, QDateTime(QDate(2026, 3, 3), QTime()));
    hist(4, 1, QVariant());
    hist(5, 3, QDateTime(QDate(2026, 3, 2), QTime()));
    distrito(1000);
    auto &f = open();
    search();
    auto *m = f.qryPesquisa();
    EXPECT_EQ(m->value(0, "calnome_ultimo_hist1").toString(), "EUTANASIA");
    EXPECT_EQ(m->value(0, "calnome_ultimo_hist2").toString(), "RECOLHIDO");
    EXPECT_EQ(m->value(0, "calnome_ultimo_hist3").toString(), "RECOLHIDO");
    EXPECT_EQ(m->data(m->index(0, column("Data 1º ocorrência"))).toString(), "05/03/2026");
}

TEST_F(Results, ExamsAndPrintingOfEverySampleOfAPageComeInOneReading)
{
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (4, 'PO', 'POSITIVO'), "
         "(3, 'NR', 'NAO REAGENTE')");
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SANGUE'), (2, 'SORO')");
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'RIFI'), (2, 'ELISA')");
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Data_validade) VALUES (7, 'L7', :v)",
         {{"v", QDateTime(QDate(2027, 1, 31), QTime())}});
    bulletin(1000, 1);
    const QDateTime now = db::serverNow(db());
    for (const char *code : {"E1", "E2", "E3"}) {
        Sample s;
        s.code = code;
        s.result = "PO";
        s.conf = "OK";
        s.confirmed = now.addDays(-5);
        sample(s);
    }
    const auto exam = [&](int id, const QString &code, int type, int method, int result, const QVariant &batch) {
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_amostra, "
             "Id_tipo_metodo_exame, Id_Tipo_resultado, Id_lote_exame) VALUES (:i, :c, 1, 1000, 1, :t, :m, :r, :l)",
             {{"i", id}, {"c", code}, {"t", type}, {"m", method}, {"r", result}, {"l", batch}});
    };
    // E1's exams in the order they were made, whatever their keys' order of insertion; a third one is not shown.
    exam(20, "E1", 2, 2, 3, QVariant());
    exam(10, "E1", 1, 1, 4, 7);
    exam(30, "E1", 1, 1, 4, QVariant());
    exam(40, "E2", 2, 2, 3, QVariant());
    const auto printed = [&](int id, const QString &code, const QDateTime &when) {
        exec("INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit, cdauxsan, nridedis, dataOcorencia, "
             "codAmostra, numinca) VALUES (:i, 2, 1, 1000, :d, :c, 1)",
             {{"i", id}, {"d", when}, {"c", code}});
    };
    printed(1, "E2", QDateTime(QDate(2026, 4, 1), QTime(10, 0)));
    printed(2, "E2", QDateTime(QDate(2026, 4, 3), QTime(9, 30)));
    printed(3, "E2", QDateTime(QDate(2026, 4, 2), QTime(8, 0)));
    exec("INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca, dtresultlaudo) "
         "VALUES (1, 'E3', 1, 1000, 1, :w)",
         {{"w", QDateTime(QDate(2026, 3, 20), QTime())}});
    distrito(1000);
    auto &f = open();
    ASSERT_EQ(search(), (QStringList{"E1", "E2", "E3"}));
    auto *m = f.qryPesquisa();
    EXPECT_EQ(m->value(0, "calnome_tipo_amostra1").toString(), "SANGUE");
    EXPECT_EQ(m->value(0, "calnome_tipo_metodo_exame1").toString(), "RIFI");
    EXPECT_EQ(m->value(0, "calnome_tipo_resultado1").toString(), "PO");
    EXPECT_EQ(m->value(0, "callote_exame1").toString(), "L7");
    EXPECT_EQ(m->data(m->index(0, column("Validade 1º lote"))).toString(), "31/01/2027");
    EXPECT_EQ(m->value(0, "calnome_tipo_amostra2").toString(), "SORO");
    EXPECT_EQ(m->value(0, "calnome_tipo_metodo_exame2").toString(), "ELISA");
    EXPECT_EQ(m->value(0, "calnome_tipo_resultado2").toString(), "NR");
    EXPECT_TRUE(m->value(0, "callote_exame2").toString().isEmpty());
    EXPECT_TRUE(m->value(0, "calimplaudo").toString().isEmpty());
    EXPECT_EQ(m->value(1, "calnome_tipo_amostra1").toString(), "SORO");
    EXPECT_TRUE(m->value(1, "calnome_tipo_amostra2").toString().isEmpty());
    EXPECT_EQ(m->value(1, "calimplaudo").toString(), "03/04/2026 09:30:00");
    EXPECT_TRUE(m->value(1, "calnome_ultimo_hist1").toString().isEmpty());
    EXPECT_TRUE(m->value(2, "calnome_tipo_amostra1").toString().isEmpty());
    EXPECT_EQ(m->data(m->index(2, column("Data 1º ocorrência"))).toString(), "20/03/2026");
    EXPECT_TRUE(m->value(2, "calimplaudo").toString().isEmpty());
}

namespace {

// The codes of the samples of 2026's bulletins in the order of `coluna`
// then of their keys, as the grid must hold them after a click on it.
QStringList naOrdem(const QSqlDatabase &db, const QString &coluna, int distrito = 0)
{
    db::Query q(db, QString("SELECT a.codamostra FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
                            " AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
                            " WHERE b.dtcoleta >= '2026-01-01' AND (:d = 0 OR a.numdistrito = :d)"
                            " ORDER BY %1, a.numdistrito, a.numboletim, a.codamostra")
                        .arg(coluna));
    q.bind({{"d", distrito}}).exec();
    QStringList codigos;
    while (q.next())
        codigos << db::trimmed(q.value(0));
    return codigos;
}

} // namespace

TEST_F(Results, ATitleClickOnASampleOrABulletinColumnPagesThroughEveryRowInThatOrder)
{
    // Ties and empty values in the clicked columns, three pages of rows:
    // read forwards, and backwards from the last row after the click again,
    // and by the seek index's jumps, the grid holds the rows of the ordered
    // statement. Samples of a bulletin of another year, and samples whose
    // bulletin is missing, are in no page nor in the seek index.
    distrito(1000);
    for (int b = 1; b <= 30; ++b)
        bulletin(1000, b, QDateTime(QDate(2026, 3, 1 + b % 7), QTime()));
    bulletin(1000, 31, QDateTime(QDate(2025, 3, 1), QTime()));
    for (int k = 1; k <= 290; ++k)
        exec("INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, nompropri, nomecao) "
             "VALUES (1, 1000, :b, :c, :p, :n)",
             {{"b", k > 250 ? 31 + k % 2 : k % 30 + 1}, {"c", QString("S%1").arg(k, 3, 10, QChar('0'))},
              {"p", k % 9 ? QVariant(QString("DONO %1").arg(k % 4)) : QVariant()}, {"n", QString("CAO %1").arg(k % 3)}});
    struct Click {
        const char *title;
        const char *column;
    };
    const Click clicks[] = {{"Data coleta", "b.dtcoleta"}, {"Proprietário", "a.nompropri"}, {"Nome cão", "a.nomecao"}};
    auto &f = open();
    search();
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.title);
        const QStringList want = naOrdem(db(), c.column);
        ASSERT_EQ(want.size(), 250);
        clicaELeNosDoisSentidos(f, c.title, want, {180, 20, 249, 120, 101, 0, 199});
    }
}

TEST_F(Results, ATitleClickOnAnAgentOrTheVorenResultPagesThroughEveryRowInTheOrderOfItsCodeOrName)
{
    // One code in two districts names two people, one name two codes; some
    // bulletins have no agent, some a code of nobody in any district, some a
    // code held only in the other district (nobody's in theirs), and the
    // third agent is mostly empty. For the central user over both
    // districts and for a district's user, forwards, backwards and by the
    // seek index's jumps, the grid holds the rows in the agent's order as
    // the statement joining the staff orders them, empty names where the
    // engine puts them. The VOREN result likewise: four types (their keys
    // in another order than their texts), samples without a result and
    // samples of a code no type holds.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (7, 1000, 'ZECA'), (7, 2000, 'ANA'),"
         " (8, 1000, 'ANA'), (8, 2000, 'BETO'), (10, 2000, 'CARLA')");
    for (int d : {1000, 2000})
        for (int b = 1; b <= 30; ++b)
            bulletin(d, b, QDateTime(QDate(2026, 3, 1 + b % 7), QTime()));
    bulletin(1000, 31, QDateTime(QDate(2025, 3, 1), QTime()));
    exec("UPDATE qe701041 SET cdauxsan1 = CASE numboletim % 4 WHEN 0 THEN 7 WHEN 1 THEN 8 WHEN 2 THEN NULL ELSE"
         " CASE WHEN numdistrito = 1000 AND numboletim % 8 = 3 THEN 10 ELSE 9 END END,"
         " cdauxsan3 = CASE WHEN numboletim % 5 = 0 THEN 7 END");
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 290) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra) "
         "SELECT 1, 1000 * (k % 2 + 1), CASE WHEN k > 270 THEN 31 ELSE k % 30 + 1 END, 'S' || (1000 + k) FROM s");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'PO', 'POSITIVO'),"
         " (2, 'NE', 'NEGATIVO'), (3, 'IN', 'INDETERMINADO'), (5, 'MO', 'MONITORAR')");
    exec("UPDATE qe701042 SET VOREN_resultado_final = CASE CAST(substr(codamostra, 2) AS INTEGER) % 7"
         " WHEN 0 THEN NULL WHEN 1 THEN '1' WHEN 2 THEN '2' WHEN 3 THEN '9' WHEN 4 THEN '5' WHEN 5 THEN '3' END");
    struct Click {
        const char *title;
        const char *column;
    };
    const Click clicks[] = {{"Cód. ACE- I", "ace1.cdauxsan"},
                            {"ACE- I", "ace1.nmauxsan"},
                            {"Cód. ACE- III", "ace3.cdauxsan"},
                            {"ACE- III", "ace3.nmauxsan"},
                            {"Resultado VOREN", "t_result.nome || '-' || t_result.descricao"}};
    const QString tipo = db::Dialect::of(db()).toText("t_result.Id_Tipo_resultado");
    for (int distrito : {0, 2000}) {
        SCOPED_TRACE(distrito);
        if (distrito)
            this->distrito(distrito);
        else
            central();
        auto &f = open();
        // Pages smaller than a type's or an agent's rows: a part cut at a
        // read's reach shows there.
        f.qryPesquisa()->setPageSize(20);
        if (!distrito)
            f.cbbDistrito->setCurrentText("");
        search();
        for (const Click &c : clicks) {
            SCOPED_TRACE(c.title);
            db::Query q(db(), QString("SELECT a.codamostra FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
                                      " AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
                                      " LEFT JOIN qe701006 ace1 ON ace1.cdauxsan = b.cdauxsan1 AND ace1.nridedis = a.numdistrito"
                                      " LEFT JOIN qe701006 ace3 ON ace3.cdauxsan = b.cdauxsan3 AND ace3.nridedis = a.numdistrito"
                                      " LEFT JOIN Tipo_Resultado t_result ON a.VOREN_resultado_final = %2"
                                      " WHERE b.dtcoleta >= '2026-01-01' AND (:d = 0 OR a.numdistrito = :d)"
                                      " ORDER BY %1, a.numdistrito, a.numboletim, a.codamostra")
                                  .arg(c.column, tipo));
            q.bind({{"d", distrito}}).exec();
            QStringList want;
            while (q.next())
                want << db::trimmed(q.value(0));
            ASSERT_EQ(want.size(), distrito ? 135 : 270);
            clicaELeNosDoisSentidos(f, c.title, want, {120, 20, int(want.size()) - 1, 101, 0, 99});
        }
    }
}

namespace {

// The plan of a statement with its values, its steps joined.
QString plano(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    db::Query q(db, "EXPLAIN QUERY PLAN " + sql);
    q.bind(values).exec();
    QStringList passos;
    while (q.next())
        passos << q.value(3).toString();
    return passos.join(" | ");
}

// The seek index of a clicked grid whose rows are `want`, built: its jumps
// land on those rows, none reached by an offset. Returns the embedded
// database's plan of it (empty on a server, which plans by its own figures).
QString indiceDeSaltos(const QSqlDatabase &db, db::PagedModel &m, const QStringList &want,
                       std::initializer_list<int> saltos)
{
    EXPECT_EQ(m.rowCount(), want.size());
    m.buildSeekIndex();
    for (int r : saltos)
        EXPECT_EQ(db::trimmed(m.value(r, "codamostra")), want.value(r)) << r;
    EXPECT_EQ(m.offsetReads(), 0);
    return test::onPostgres() ? QString() : plano(db, m.seekStatement(), m.values());
}

} // namespace

TEST_F(Results, TheFirstPageOfADistrictsPositivesStopsAtThePagesEndAlongTheDistrictsOrder)
{
    // A district's year, its positives few and spread over it, measured as a
    // real installation's tables are: the page walks the district's samples
    // in the grid's order and stops at its end, never gathering every
    // positive of the district to sort them.
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'PO', 'POSITIVO'), "
         "(2, 'RE', 'REAGENTE'), (3, 'NR', 'NAO REAGENTE')");
    distrito(1000);
    for (int d = 1; d <= 9; ++d)
        for (int b = 1; b <= 40; ++b)
            bulletin(1000 * d, b);
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 36000) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, resultamostra, confamostra) "
         "SELECT 1, 1000 * (k % 9 + 1), k / 9 % 40 + 1, 'P' || (100000 + k), CASE k / 9 % 37 WHEN 0 THEN 'PO' "
         "WHEN 1 THEN 'RE' WHEN 2 THEN 'IN' WHEN 3 THEN 'MO' ELSE CASE k % 2 WHEN 0 THEN 'NE' ELSE 'NR' END END, "
         "'OK' FROM s");
    db::executeDirect(db(), "ANALYZE");
    auto &f = open();
    f.cbbResultado->setCurrentText("PO - LMV");
    f.bmpPesquisa->click();
    const QString passos = test::onPostgres() ? QString()
                                              : plano(db(), f.qryPesquisa()->lastPageStatement(),
                                                      f.qryPesquisa()->lastPageValues());
    f.esperaPaineis();
    const QStringList achados = codes();
    ASSERT_EQ(achados.size(), 217);
    EXPECT_EQ(achados.mid(0, 3), (QStringList{"P109000", "P113320", "P122320"}));
    if (test::onPostgres())
        return;  // the server plans by its own figures; the embedded database's plan is read here
    EXPECT_TRUE(passos.contains("SEARCH a USING INDEX qe701042_ordem (numinca=? AND numdistrito=?)")) << passos.toStdString();
    EXPECT_FALSE(passos.contains("TEMP B-TREE")) << passos.toStdString();
}

TEST_F(Results, ATitleClickOnABulletinsColumnSortsOneBulletinsSamplesAtATime)
{
    // A bulletin's column of few values (the category), or whose values are
    // each one district's (the coverage area): the page walks that column's
    // bulletins index, each bulletin's samples after it (for a district's
    // user, the district's range of the index led by the district and the
    // area); only the samples of one bulletin are ever sorted together.
    for (int d = 1; d <= 3; ++d)
        for (int b = 1; b <= 40; ++b)
            bulletin(1000 * d, b);
    exec("UPDATE qe701041 SET catboletim = CASE numboletim % 2 WHEN 0 THEN 'AM' ELSE 'CE' END,"
         " nrideaab = numdistrito + numboletim % 3");
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 1200) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra) "
         "SELECT 1, 1000 * (k % 3 + 1), k / 3 % 40 + 1, 'S' || (10000 + k) FROM s");
    db::executeDirect(db(), "ANALYZE");
    struct Clique {
        int distrito;
        const char *titulo;
        const char *coluna;
        const char *indice;
    };
    const Clique cliques[] = {{0, "Categoria", "b.catboletim", "SEARCH b USING INDEX qe701041_ordem_catboletim (numinca=?)"},
                              {3000, "Área abrag.", "b.nrideaab",
                               "SEARCH b USING INDEX qe701041_distrito_nrideaab (numinca=? AND numdistrito=?)"}};
    for (const Clique &c : cliques) {
        SCOPED_TRACE(c.titulo);
        if (c.distrito)
            distrito(c.distrito);
        else
            central();
        auto &f = open();
        if (!c.distrito)
            f.cbbDistrito->setCurrentText("");
        search();
        f.dbgGeralTitleClick(column(QString::fromUtf8(c.titulo)));
        const QString passos = test::onPostgres() ? QString()
                                                  : plano(db(), f.qryPesquisa()->lastPageStatement(),
                                                          f.qryPesquisa()->lastPageValues());
        f.esperaPaineis();
        db::Query q(db(), QString("SELECT a.codamostra FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
                                  " AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
                                  " WHERE (:d = 0 OR a.numdistrito = :d) ORDER BY %1, a.numdistrito, a.numboletim,"
                                  " a.codamostra").arg(c.coluna));
        q.bind({{"d", c.distrito}}).exec();
        QStringList want;
        while (q.next())
            want << db::trimmed(q.value(0));
        EXPECT_EQ(codes(), want);
        if (test::onPostgres())
            continue;  // the server plans by its own figures; the embedded database's plan is read here
        EXPECT_TRUE(passos.startsWith(c.indice)) << passos.toStdString();
        // Each bulletin's samples are sought on its whole key, along either
        // index that begins with it.
        static const QRegularExpression amostras(
            R"(SEARCH a USING INDEX qe701042_ordem(_numboletim)? \(numinca=\? AND )"
            R"((numdistrito=\? AND numboletim=\?|numboletim=\? AND numdistrito=\?)\))");
        EXPECT_TRUE(passos.contains(amostras)) << passos.toStdString();
        EXPECT_FALSE(passos.contains("USE TEMP B-TREE FOR ORDER BY")) << passos.toStdString();
    }
}

namespace {
QString planoEmQualquerBanco(const QSqlDatabase &db, QString sql, const QVariantMap &values);
}

TEST_F(Results, APageInTheMiddleOfABulletinsColumnOfFewValuesStartsAtItsKnownRowInTheBulletinsIndex)
{
    // Two categories over a year's bulletins: a page dragged to the middle
    // of a "Categoria" click starts in the category's bulletins index at the
    // known row before it (its category, district and number), never at the
    // category's first bulletin, each one's samples met on the way.
    umAno(3, 200, 2400);
    exec("UPDATE qe701041 SET catboletim = CASE numboletim % 2 WHEN 0 THEN 'AM' ELSE 'CE' END");
    auto *m = clicadoPeloCentral("Categoria");
    ASSERT_EQ(m->rowCount(), 2400);
    const QStringList want = naOrdem(db(), "b.catboletim");
    EXPECT_EQ(db::trimmed(m->value(1237, "codamostra")), want.at(1237));
    const QString passos = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
    const QRegularExpression naMarca(
        test::onPostgres()
            ? R"(Index (Only )?Scan using qe701041_ordem_catboletim on qe701041 b[^|]*\| *Index Cond: [^|]*ROW\(\(?catboletim\)?(::text)?, numdistrito, numboletim\) >= ROW)"
            : R"(SEARCH b USING INDEX qe701041_ordem_catboletim \(numinca=\? AND \(catboletim,numdistrito,numboletim\)>=?\(\?,\?,\?\)\))");
    EXPECT_TRUE(passos.contains(naMarca)) << passos.toStdString();
}

TEST_F(Results, ADistrictHoldingTheTopOfABulletinsColumnReadsThePagesBulletinsBeforeTheirSamples)
{
    // The last district holds the highest protocol numbers, laboratory codes
    // and category codes, some of its bulletins none (a value's nulls) and
    // some no sample: a page after a known row finds its bulletins first,
    // in the column's order, each counted only with a sample the search
    // keeps (the page is never short), then their samples, where a server
    // that judged the bulletins beyond the mark few would join every sample
    // beyond it and sort them all.
    for (int d = 1; d <= 9; ++d)
        for (int b = 1; b <= 40; ++b)
            bulletin(1000 * d, b);
    exec("UPDATE qe701041 SET numproto = CASE WHEN numboletim % 7 = 0 THEN NULL ELSE numdistrito + numboletim END,"
         " codlab = CASE WHEN numboletim % 9 = 0 THEN NULL ELSE 'L' || (numdistrito + 50 - numboletim) END,"
         " RaioCensitario = CASE WHEN numboletim % 11 = 0 THEN NULL ELSE numdistrito + numboletim % 4 END");
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 1440) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra) "
         "SELECT 1, 1000 * (k % 9 + 1), k / 9 % 40 + 1, 'S' || (10000 + k) FROM s WHERE k / 9 % 40 % 5 <> 3");
    db::executeDirect(db(), "ANALYZE");
    distrito(9000);
    auto &f = open();
    f.qryPesquisa()->setPageSize(20);
    search();
    const struct {
        const char *titulo;
        const char *coluna;
    } cliques[] = {{"Nº Protocolo", "b.numproto"}, {"Cód. lab. ", "b.codlab"}, {"Cód. categoria", "b.RaioCensitario"}};
    for (const auto &c : cliques) {
        SCOPED_TRACE(c.titulo);
        const QStringList want = naOrdem(db(), c.coluna, 9000);
        ASSERT_EQ(want.size(), 128);
        clicaELeNosDoisSentidos(f, c.titulo, want, {70, 20, 127, 41, 0, 99});
        if (!test::onPostgres())
            continue;  // the embedded database reads the join as written, the bulletins first
        // A page after the seek index's known row, on a grid read afresh.
        f.dbgGeralTitleClick(column(QString::fromUtf8(c.titulo)));
        f.esperaPaineis();
        auto *m = f.qryPesquisa();
        m->buildSeekIndex();
        EXPECT_EQ(db::trimmed(m->value(85, "codamostra")), want.at(85));
        const QString passos = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
        // Each bulletin is tested for a kept sample by its key, one at a
        // time, and the bulletins are cut at the read's reach.
        static const QRegularExpression porBoletim(
            R"(Limit[^|]*\|([^|]*\|){0,6} ->  [^|]*Scan[^|]* on qe701041 b.*SubPlan \d+ \| ->  Limit[^|]*\|([^|]*\|){0,4} ->  [^|]*Scan[^|]* on qe701042 a)");
        EXPECT_TRUE(passos.contains(porBoletim)) << passos.toStdString();
    }
}

TEST_F(Results, APageInTheMiddleOfAnAgentsMostlyEmptyColumnStartsAtItsKnownRowInEitherTablesIndex)
{
    // The third agent empty on most bulletins: a page dragged to the middle
    // of an "ACE- III" click, among the bulletins of no third agent, starts
    // at the known row before it whichever table the engine walks in the
    // keys' order, the bulletins along the agent's index or their samples
    // along theirs: never at the survey's first sample.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (7, 1000, 'ZECA'), (7, 2000, 'ANA')");
    umAno(2, 200, 4000);
    exec("UPDATE qe701041 SET cdauxsan3 = CASE WHEN numboletim % 40 = 0 THEN 7 END");
    auto *m = clicadoPeloCentral("ACE- III");
    ASSERT_EQ(m->rowCount(), 4000);
    const QStringList want = naOrdem(db(), "(SELECT nmauxsan FROM qe701006 WHERE cdauxsan = b.cdauxsan3"
                                           " AND nridedis = a.numdistrito)");
    EXPECT_EQ(db::trimmed(m->value(2037, "codamostra")), want.at(2037));
    const QString passos = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
    // A walk of the samples' index bound by the survey alone.
    const QRegularExpression doInicio(test::onPostgres()
                                          ? R"(Scan using qe701042_\w+ on qe701042 \w+[^|]*\| *Index Cond: \(numinca = 1\) \|)"
                                          : R"(SEARCH a USING (COVERING )?INDEX qe701042_\w+ \(numinca=\?\))");
    EXPECT_FALSE(passos.contains(doInicio)) << passos.toStdString();
}

TEST_F(Results, TheSeekIndexOfASampleColumnReadsTheSamplesIndexAloneTheirBulletinsApart)
{
    // Ordered by the owner, the dog, the bulletin's number or the sample's
    // code, the seek index walks that column's index and meets the
    // bulletins' conditions in a table of their keys read once, never
    // looking a row's bulletin up in the bulletins' file;
    // its jumps land on the rows of the ordered statement, the samples of a
    // bulletin of another year and those without a bulletin left out.
    for (int d : {1000, 2000, 3000})
        for (int b = 1; b <= 30; ++b)
            bulletin(d, b, QDateTime(QDate(d == 2000 && b == 30 ? 2025 : 2026, 3, 10), QTime()));
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 3000) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, nompropri, nomecao) "
         "SELECT 1, 1000 * (k % 3 + 1), k % 31 + 1, 'S' || (10000 + k), 'DONO ' || (k % 97), 'CAO ' || (k % 89) FROM s");
    db::executeDirect(db(), "ANALYZE");
    struct Clique {
        const char *titulo;
        const char *coluna;
        const char *indice;
    };
    // A bulletin's number or a sample's code (keys, but not in the order
    // of the bulletins' file) likewise.
    const Clique cliques[] = {{"Proprietário", "a.nompropri", "SEARCH a USING COVERING INDEX qe701042_ordem_nompropri"},
                              {"Nome cão", "a.nomecao", "SEARCH a USING COVERING INDEX qe701042_ordem_nomecao"},
                              {"Boletim", "a.numboletim", "SEARCH a USING COVERING INDEX qe701042_ordem_numboletim"},
                              {"Amostra", "a.codamostra", "SEARCH a USING COVERING INDEX qe701042_ordem_codamostra"}};
    auto &f = open();
    f.cbbDistrito->setCurrentText("");
    search();
    for (const Clique &c : cliques) {
        SCOPED_TRACE(c.titulo);
        const QStringList want = naOrdem(db(), c.coluna);
        f.dbgGeralTitleClick(column(QString::fromUtf8(c.titulo)));
        f.esperaPaineis();
        ASSERT_EQ(f.qryPesquisa()->rowCount(), want.size());
        const QString passos =
            indiceDeSaltos(db(), *f.qryPesquisa(), want, {1500, 0, int(want.size()) - 1, 777, 2345, 100});
        if (test::onPostgres())
            continue;
        EXPECT_TRUE(passos.contains(c.indice)) << passos.toStdString();
        EXPECT_FALSE(passos.contains("TEMP B-TREE")) << passos.toStdString();
        EXPECT_TRUE(passos.contains("LIST SUBQUERY")) << passos.toStdString();
        EXPECT_FALSE(passos.contains("sqlite_autoindex_qe701041_1")) << passos.toStdString();
    }
}

TEST_F(Results, TheSeekIndexOfASampleColumnLetsTheSamplesOfAnUnbrokenRunOfBulletinNumbersInByTheirNumber)
{
    // The numbers of a district's bulletins of the period that run without
    // a gap are one range: ordered by a sample's column, the seek index lets
    // a sample whose bulletin's number lies in it in at once, and looks only
    // the others up among the bulletins' keys (a server's hash of a year's
    // bulletins costs more to look a million samples up in than their walk).
    // Step by step the runs break: a bulletin missing amid a district's
    // numbers, one of another year amid another's, the first of a third's of
    // another year and samples beyond its last bulletin. The jumps land on
    // the rows of the ordered statement, the samples of no bulletin of the
    // period left out; while every district's numbers run whole, a server
    // never looks a sample's bulletin up.
    for (int d : {1000, 2000, 3000})
        for (int b = 1; b <= 40; ++b)
            bulletin(d, b);
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 2400) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, nomecao) "
         "SELECT 1, 1000 * (k % 3 + 1), k / 3 % 40 + 1, 'S' || (10000 + k), 'CAO ' || (k % 89) FROM s");
    const QVariantMap outroAno{{"dia", QDateTime(QDate(2025, 3, 10), QTime())}};
    const struct {
        const char *caso;
        const char *muda;
        QVariantMap valores;
    } passos[] = {
        {"every district's numbers whole", nullptr, {}},
        {"a bulletin missing amid the first district's", "DELETE FROM qe701041 WHERE numdistrito = 1000 AND numboletim = 17", {}},
        {"a bulletin of another year amid the second's",
         "UPDATE qe701041 SET dtcoleta = :dia WHERE numdistrito = 2000 AND numboletim = 23", outroAno},
        {"the third's first bulletins of another year",
         "UPDATE qe701041 SET dtcoleta = :dia WHERE numdistrito = 3000 AND numboletim <= 3", outroAno},
        {"samples beyond the third's last bulletin", "DELETE FROM qe701041 WHERE numdistrito = 3000 AND numboletim > 36", {}},
    };
    for (const auto &p : passos) {
        SCOPED_TRACE(p.caso);
        if (p.muda)
            exec(p.muda, p.valores);
        const QStringList want = naOrdem(db(), "a.nomecao");
        auto *m = clicadoPeloCentral("Nome cão");
        ASSERT_EQ(m->rowCount(), want.size());
        indiceDeSaltos(db(), *m, want, {1500, 0, int(want.size()) - 1, 777, 1234, 100, 199, 200});
        if (!test::onPostgres() || p.muda)
            continue;
        QVariantMap valores = m->values();
        valores.insert("paged_step", 200);
        const QString plano = test::planAsRun(db(), m->seekStatement(), valores);
        EXPECT_TRUE(plano.contains(QRegularExpression(R"(SubPlan \d+ \| ->  [^|]* on qe701041 [^|]*\(never executed\))")))
            << plano.toStdString();
    }
}

TEST_F(Results, ADistrictsPagesInAColumnThatKeepsTheDistrictsApartReadOnlyThatDistrictsEntries)
{
    // Three districts whose sample codes begin with the district's digit,
    // each with its own block numbers, the complement empty in every row,
    // the returned flag and the collar of two values, its streets' names its
    // own, and its bulletins its own coverage areas and supervisors: in the
    // column's index each
    // district's rows lie in one stretch. The user of the first and of
    // the last district clicks each such title: his first page and his last
    // (the End key) read only his district's entries of an index led by the
    // survey and the district, in the column's order and unsorted, and the
    // grid holds his district's rows in that order. On the embedded engine
    // the tables are then given the figures of a year of a million samples:
    // at that size a plain condition on the bulletin's district would have the
    // engine start from a bulletins' index led by the district and sort the
    // district's samples for every page.
    for (int d = 1; d <= 3; ++d)
        for (int b = 1; b <= 40; ++b)
            bulletin(1000 * d, b);
    exec("UPDATE qe701041 SET nrideaab = numdistrito + numboletim % 3, numsuperv = numdistrito / 100 + numboletim % 4");
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 1800) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, numquart, aptocomprop,"
         " LabAmostraDevolvida, tamanhoColeira, descLograd) "
         "SELECT 1, 1000 * (k % 3 + 1), k / 3 % 40 + 1, '' || (k % 3 + 1) || (10000 + k),"
         " '' || ((k % 3 + 1) * 10000 + k / 3 % 25), '', k / 3 % 2, CASE k / 3 % 3 WHEN 0 THEN 'P' ELSE 'M' END,"
         " 'RUA ' || (k % 3 + 1) || (k / 3 % 7) FROM s");
    db::executeDirect(db(), "ANALYZE");
    if (!test::onPostgres()) {
        static const char *const medidas[][3] = {
            {"Tipo_Resultado", "Tipo_Resultado_nome", "7 1"},
            {"qe701006", "qe701006_nmauxsan", "570 1"},
            {"qe701006", "qe701006_nome_dobrado", "570 1 1 1 1"},
            {"qe701006", "qe701006_ordem_nome", "570 1 1 1"},
            {"qe701006", "sqlite_autoindex_qe701006_1", "570 1 1"},
            {"qe701040", "", "1"},
            {"qe701041", "qe701041_coleta", "200000 200000 22223 63"},
            {"qe701041", "qe701041_coleta_equipe", "200000 22223 63 2 2 1"},
            {"qe701041", "qe701041_distrito_nrideaab", "200000 200000 22223 556 1"},
            {"qe701041", "qe701041_distrito_numsuperv", "200000 200000 22223 371 1"},
            {"qe701041", "qe701041_mes_codlab", "200000 200000 16667"},
            {"qe701041", "qe701041_ordem_catboletim", "200000 200000 25000 2778 1"},
            {"qe701041", "qe701041_ordem_cdauxsan1", "200000 200000 371 371 1"},
            {"qe701041", "qe701041_ordem_cdauxsan2", "200000 200000 371 371 1"},
            {"qe701041", "qe701041_ordem_cdauxsan3", "200000 200000 200000 22223 1"},
            {"qe701041", "qe701041_ordem_codlab", "200000 200000 20 20 1"},
            {"qe701041", "qe701041_ordem_dtcoleta", "200000 200000 564 63 1"},
            {"qe701041", "qe701041_ordem_dtentrega", "200000 200000 564 63 1"},
            {"qe701041", "qe701041_ordem_nrideaab", "200000 200000 556 556 1"},
            {"qe701041", "qe701041_ordem_numproto", "200000 200000 20 20 1"},
            {"qe701041", "qe701041_ordem_numsuperv", "200000 200000 371 371 1"},
            {"qe701041", "qe701041_ordem_raio", "200000 200000 200000 22223 1"},
            {"qe701041", "sqlite_autoindex_qe701041_1", "200000 9 1 1"},
            {"qe701042", "qe701042_coleira", "1000000 1000000 111112 5 2"},
            {"qe701042", "qe701042_digitacao", "1000000 1000000 6 6"},
            {"qe701042", "qe701042_distrito_aptocomprop", "1000000 1000000 111112 111112 5 1"},
            {"qe701042", "qe701042_distrito_boletim", "1000000 111112 5"},
            {"qe701042", "qe701042_distrito_codamostra", "1000000 1000000 111112 1 1"},
            {"qe701042", "qe701042_distrito_coleira", "1000000 1000000 111112 27778 2 1"},
            {"qe701042", "qe701042_distrito_desclograd", "1000000 1000000 111112 84 1 1"},
            {"qe701042", "qe701042_distrito_devolvida", "1000000 1000000 111112 55556 5 1"},
            {"qe701042", "qe701042_distrito_numquart", "1000000 1000000 111112 19 1 1"},
            {"qe701042", "qe701042_ordem", "1000000 1000000 111112 5 1"},
            {"qe701042", "qe701042_ordem_aptocomprop", "1000000 1000000 1000000 111112 5 1"},
            {"qe701042", "qe701042_ordem_codamostra", "1000000 1000000 1 1 1"},
            {"qe701042", "qe701042_ordem_codlograd", "1000000 1000000 84 84 1 1"},
            {"qe701042", "qe701042_ordem_coleira", "1000000 1000000 250000 27778 2 1"},
            {"qe701042", "qe701042_ordem_desclograd", "1000000 1000000 84 84 1 1"},
            {"qe701042", "qe701042_ordem_devolvida", "1000000 1000000 500000 55556 5 1"},
            {"qe701042", "qe701042_ordem_dtconfamostra", "1000000 1000000 2809 313 5 1"},
            {"qe701042", "qe701042_ordem_nomecao", "1000000 1000000 90910 10102 2 1"},
            {"qe701042", "qe701042_ordem_nompropri", "1000000 1000000 579 65 1 1"},
            {"qe701042", "qe701042_ordem_numboletim", "1000000 1000000 45 5 1"},
            {"qe701042", "qe701042_ordem_numendprop", "1000000 1000000 6667 2223 1 1"},
            {"qe701042", "qe701042_ordem_numquart", "1000000 1000000 19 19 1 1"},
            {"qe701042", "qe701042_ordem_voren", "1000000 1000000 1000000 111112 5 1"},
            {"qe701042", "qe701042_pendente", "50151 50151 5573 2 1 1 1"},
            {"qe701042", "qe701042_qualidade", "1000000 1000000 111112 5 5 4 4 3 2 1"},
            {"qe701042", "sqlite_autoindex_qe701042_1", "1000000 1 1 1 1"}};
        exec("DELETE FROM sqlite_stat1 WHERE tbl IN ('qe701040', 'qe701006', 'Tipo_Resultado', 'qe701041', 'qe701042')");
        for (const auto &m : medidas)
            exec("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (:t, NULLIF(:i, ''), :s)",
                 {{"t", m[0]}, {"i", m[1]}, {"s", m[2]}});
        // The planner reads the figures when the schema is loaded again.
        db::executeDirect(db(), "ANALYZE sqlite_schema");
    }
    struct Clique {
        const char *titulo;
        const char *coluna;
    };
    const Clique cliques[] = {{"Amostra", "a.codamostra"},
                              {"Quarteirão", "a.numquart"},
                              {"Complemento", "a.aptocomprop"},
                              {"Amostra Devolvida", "a.LabAmostraDevolvida"},
                              {"Tam. coleira", "a.tamanhoColeira"},
                              {"Logradouro", "a.descLograd"},
                              {"Área abrag.", "b.nrideaab"},
                              {"Nº Supervisor", "b.numsuperv"}};
    const QRegularExpression doDistrito(test::onPostgres()
                                            ? R"(Index (Only )?Scan( Backward)? using qe70104[12]_distrito_\w+ on qe70104[12] [ab][^|]*)"
                                              R"(\| *Index Cond: \(\(numinca = 1\) AND \(numdistrito = \d+\)\))"
                                            : R"(SEARCH [ab] USING (COVERING )?INDEX qe70104[12]_distrito_\w+ \(numinca=\? AND numdistrito=\?\))");
    for (int d : {1000, 3000}) {
        distrito(d);
        for (const Clique &c : cliques) {
            SCOPED_TRACE(std::string(c.titulo) + " " + std::to_string(d));
            auto &f = open();
            search();
            db::Query q(db(), QString("SELECT a.codamostra FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
                                      " AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim"
                                      " WHERE a.numdistrito = :d ORDER BY %1, a.numboletim, a.codamostra")
                                  .arg(c.coluna));
            q.bind({{"d", d}}).exec();
            QStringList want;
            while (q.next())
                want << db::trimmed(q.value(0));
            f.dbgGeralTitleClick(column(QString::fromUtf8(c.titulo)));
            auto *m = f.qryPesquisa();
            const QString primeira = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
            f.esperaPaineis();
            ASSERT_EQ(m->rowCount(), want.size());
            // The End key: the last page, read from that end.
            EXPECT_EQ(db::trimmed(m->value(m->rowCount() - 1, "codamostra")), want.last());
            const QString ultima = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
            for (const QString &passos : {primeira, ultima}) {
                EXPECT_TRUE(passos.contains(doDistrito)) << passos.toStdString();
                EXPECT_FALSE(passos.contains("USE TEMP B-TREE FOR ORDER BY")) << passos.toStdString();
            }
            EXPECT_EQ(codes(), want);
        }
    }
}

TEST_F(Results, TheSeekIndexOfALookedUpNameMergesItsPartsAsTheyCome)
{
    // Ordered by an agent's name or the VOREN result's text, each name's
    // rows come along their own index in the order, the empty names and the
    // codes nobody holds apart: the seek index merges those parts as they
    // come, its jumps landing on the rows of the ordered statement, and
    // never sorts the whole result once more after them (a server sorts
    // them, and reaches the codes nobody holds by their index).
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (7, 1000, 'ZECA'), (7, 2000, 'ANA'),"
         " (8, 1000, 'ANA'), (8, 2000, 'BETO')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'PO', 'POSITIVO'),"
         " (2, 'NE', 'NEGATIVO'), (3, 'IN', 'INDETERMINADO')");
    umAno(2, 60, 1800);
    exec("UPDATE qe701041 SET cdauxsan1 = CASE numboletim % 4 WHEN 0 THEN 7 WHEN 1 THEN 8 WHEN 2 THEN 9 END");
    exec("UPDATE qe701042 SET VOREN_resultado_final = CASE CAST(substr(codamostra, 2) AS INTEGER) % 5"
         " WHEN 0 THEN NULL WHEN 1 THEN '1' WHEN 2 THEN '2' WHEN 3 THEN '3' ELSE '9' END");
    const QString tipo = db::Dialect::of(db()).toText("Id_Tipo_resultado");
    const struct {
        const char *titulo;
        QString coluna;
    } cliques[] = {{"ACE- I", "(SELECT nmauxsan FROM qe701006 WHERE cdauxsan = b.cdauxsan1 AND nridedis = a.numdistrito)"},
                   {"Resultado VOREN", "(SELECT nome || '-' || descricao FROM Tipo_Resultado WHERE "
                                           + tipo + " = a.VOREN_resultado_final)"}};
    for (const auto &c : cliques) {
        SCOPED_TRACE(c.titulo);
        const QStringList want = naOrdem(db(), c.coluna);
        auto *m = clicadoPeloCentral(c.titulo);
        ASSERT_EQ(m->rowCount(), want.size());
        const QString passos = indiceDeSaltos(db(), *m, want, {1500, 0, int(want.size()) - 1, 777, 1234, 100});
        if (test::onPostgres()) {
            // The codes nobody holds are each reached by a seek of the
            // code's index, never by a pass over every walked row.
            QVariantMap valores = m->values();
            valores.insert("paged_step", 100);
            const QString plano = planoEmQualquerBanco(db(), m->seekStatement(), valores);
            EXPECT_TRUE(plano.contains("Recursive Union")) << plano.toStdString();
            continue;
        }
        EXPECT_TRUE(passos.contains("MERGE (UNION ALL)")) << passos.toStdString();
        EXPECT_FALSE(passos.endsWith("USE TEMP B-TREE FOR ORDER BY")) << passos.toStdString();
        // Each walked sample's bulletin is met in a table of the bulletins'
        // keys read once, never sought in the bulletins' file row by row.
        EXPECT_FALSE(passos.contains("sqlite_autoindex_qe701041_1")) << passos.toStdString();
    }
}

TEST_F(Results, AnInstallationOfTheEarlierProgramLosesTheResultsIndexAndKeepsTheClicks)
{
    // The earlier program also indexed the laboratory's result, which no
    // title click sorts by; its database, started by this one, loses that
    // index and keeps those of the clicks.
    db::executeDirect(db(), "CREATE INDEX IF NOT EXISTS qe701042_ordem_resultamostra ON qe701042 (numinca, "
                            "resultamostra, numdistrito, numboletim, codamostra)");
    exec("UPDATE murva_schema SET hash = 'anterior'");
    ASSERT_TRUE(db::ensureSchema(db(), db::SchemaTarget::Main));
    const auto existe = [&](const QString &indice) {
        return db::scalar(db(), test::onPostgres()
                                    ? "SELECT count(*) FROM pg_indexes WHERE indexname = :n"
                                    : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = :n",
                          {{"n", indice}})
                   .toInt()
               == 1;
    };
    EXPECT_FALSE(existe("qe701042_ordem_resultamostra"));
    for (const char *i : {"qe701041_ordem_dtcoleta", "qe701041_ordem_numproto", "qe701042_ordem_nompropri",
                          "qe701042_ordem_nomecao", "qe701042_ordem_numquart", "qe701042_ordem_numboletim"})
        EXPECT_TRUE(existe(i)) << i;
}

TEST_F(Results, AnOlderMeasuredDatabaseGetsTheDistrictsIndexesMeasuredAndItsUserReadsThem)
{
    // A database of the earlier program, its tables measured, without the
    // indexes led by the survey and the district: started by this program it
    // has them, measured like the others on the embedded engine (an index
    // without figures beside measured ones misleads its planner), and a
    // district user's click on the sample's code reads his district's range.
    umAno(3, 20, 600);
    const QStringList indices = {"qe701042_distrito_codamostra", "qe701042_distrito_numquart",
                                 "qe701042_distrito_aptocomprop", "qe701042_distrito_devolvida",
                                 "qe701042_distrito_coleira",    "qe701042_distrito_desclograd",
                                 "qe701041_distrito_nrideaab",   "qe701041_distrito_numsuperv"};
    for (const QString &i : indices)
        db::executeDirect(db(), "DROP INDEX " + i);
    db::executeDirect(db(), "ANALYZE");
    exec("UPDATE murva_schema SET hash = 'anterior'");
    ASSERT_TRUE(db::ensureSchema(db(), db::SchemaTarget::Main));
    for (const QString &i : indices) {
        EXPECT_EQ(db::scalar(db(), test::onPostgres() ? "SELECT count(*) FROM pg_indexes WHERE indexname = :n"
                                                      : "SELECT count(*) FROM sqlite_master WHERE name = :n",
                             {{"n", i}})
                      .toInt(),
                  1)
            << i.toStdString();
        if (!test::onPostgres())
            EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM sqlite_stat1 WHERE idx = :n", {{"n", i}}).toInt(), 1)
                << i.toStdString();
    }
    distrito(2000);
    auto &f = open();
    search();
    f.dbgGeralTitleClick(column("Amostra"));
    const QString passos =
        planoEmQualquerBanco(db(), f.qryPesquisa()->lastPageStatement(), f.qryPesquisa()->lastPageValues());
    EXPECT_TRUE(passos.contains("qe701042_distrito_codamostra")) << passos.toStdString();
}

// The result types a VOREN click walks are read with the search; a read that
// fails leaves that click to sort as any other column, and the failure in the
// log, never dropped without a word.
TEST_F(Results, AFailedReadOfTheResultTypesGoesToTheLog)
{
    test::TempHome home;
    bulletin(1000, 1);
    sample("S1");
    // A server prepares no table change: run it as plain text. Renamed, not
    // dropped, so the rows that refer to it keep it on both engines.
    QSqlQuery ddl(db());
    ASSERT_TRUE(ddl.exec(QStringLiteral("ALTER TABLE Tipo_Resultado RENAME TO tipo_resultado_fora")));
    distrito(1000);
    auto &f = open();
    f.bmpPesquisa->click();
    f.esperaPaineis();
    // The types are read for a click on the VOREN result, the one order
    // that walks them.
    f.dbgGeralTitleClick(column(QStringLiteral("Resultado VOREN")));
    f.esperaPaineis();
    QFile log(home.path() + QLatin1Char('/') + sys::kArquivoErros);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("select Id_Tipo_resultado from Tipo_Resultado"));
    EXPECT_TRUE(ddl.exec(QStringLiteral("ALTER TABLE tipo_resultado_fora RENAME TO Tipo_Resultado")));
}

namespace {

// The plan of a statement on either engine, its steps joined.
QString planoEmQualquerBanco(const QSqlDatabase &db, QString sql, const QVariantMap &values)
{
    return test::planOf(db, sql, values);
}

} // namespace

TEST_F(Results, APageAfterAVorenClickLooksEachSamplesBulletinUpByItsKeyAsATestOfTheRow)
{
    // Most of a year's samples of one result type: a page read after a
    // click on "Resultado VOREN", from either end or beyond a known row,
    // walks the samples along the result's index and looks each one's
    // bulletin up by its key as a test of that sample, never joining the
    // bulletins (a server would keep those lookups in a cache sized for all
    // of the type's samples, set up anew on every page read).
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'PO', 'POSITIVO'),"
         " (2, 'NE', 'NEGATIVO')");
    for (int b = 1; b <= 60; ++b)
        bulletin(1000, b, QDateTime(QDate(2026, 3, 1 + b % 20), QTime()));
    exec("WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 3000) "
         "INSERT INTO qe701042 (numinca, numdistrito, numboletim, codamostra, VOREN_resultado_final) "
         "SELECT 1, 1000, k % 60 + 1, 'S' || (10000 + k), CASE WHEN k % 50 = 0 THEN '1' ELSE '2' END FROM s");
    db::executeDirect(db(), "ANALYZE");
    auto &f = open();
    f.cbbDistrito->setCurrentText("");
    search();
    f.dbgGeralTitleClick(column("Resultado VOREN"));
    f.esperaPaineis();
    auto *m = f.qryPesquisa();
    ASSERT_EQ(m->rowCount(), 3000);
    const QRegularExpression porChave(test::onPostgres()
                                          ? R"(SubPlan \d+ \| ->  Limit[^|]*\|([^|]*\|){0,4} ->  [^|]*Scan[^|]* on qe701041 b)"
                                          : R"(CORRELATED SCALAR SUBQUERY \d+ \| SEARCH b USING INDEX sqlite_autoindex_qe701041_1)");
    const auto confere = [&](const char *pagina) {
        SCOPED_TRACE(pagina);
        const QString passos = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
        EXPECT_TRUE(passos.contains(porChave)) << passos.toStdString();
        EXPECT_FALSE(passos.contains("Memoize")) << passos.toStdString();
        // Each type's samples are sought by its code in the result's index,
        // never found by testing the code on a walk of another index in the
        // keys' order, which passes over every other type's samples.
        EXPECT_FALSE(passos.contains(QRegularExpression(R"((^|\| )Filter: [^|]*voren_resultado_final)"))) << passos.toStdString();
    };
    confere("first");
    m->rowValues(2999);
    confere("last");
    m->rowValues(2850);
    confere("before the last");
    m->rowValues(150);
    confere("after the first");
}

TEST_F(Results, APageAfterAVorenClickReadsEveryResultTypeInOneWalkWhateverTheirNumber)
{
    // Twelve result types (two of one text, their keys in another order
    // than their texts), samples without a result and of a code no type
    // holds: every page read after a click on "Resultado VOREN", from a
    // known row either way or from the end, holds the rows of the ordered
    // statement, and a server reads the types through one walk of the
    // result's index (a few at most), never one per type on each side of
    // the known row: such a statement takes longer to plan than to run.
    constexpr int tipos = 12;
    for (int t = 1; t <= 10; ++t)
        exec(QString("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (%1, '%2', 'TIPO')")
                 .arg(t)
                 .arg(QChar('Z' - t)));
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (11, 'I', '-X'), (12, 'I-', 'X')");
    umAno(3, 200, 2400);
    exec("UPDATE qe701042 SET VOREN_resultado_final = CASE CAST(substr(codamostra, 2) AS INTEGER) % 14"
         " WHEN 0 THEN NULL WHEN 13 THEN '99' ELSE CAST(CAST(substr(codamostra, 2) AS INTEGER) % 14 AS VARCHAR(4)) END");
    auto *m = clicadoPeloCentral("Resultado VOREN");
    ASSERT_EQ(m->rowCount(), 2400);
    const QStringList want =
        naOrdem(db(), "(SELECT t.nome || '-' || t.descricao FROM Tipo_Resultado t WHERE "
                          + db::Dialect::of(db()).toText("t.Id_Tipo_resultado") + " = a.VOREN_resultado_final)");
    // The next page, one dragged to the middle and, from the end, the
    // last page and the one before it.
    for (const int linha : {130, 1237, 2399, 2379}) {
        SCOPED_TRACE(linha);
        EXPECT_EQ(db::trimmed(m->value(linha, "codamostra")), want.at(linha));
        const QString passos = planoEmQualquerBanco(db(), m->lastPageStatement(), m->lastPageValues());
        if (test::onPostgres()) {
            const qsizetype leituras = passos.count(QRegularExpression("Scan using qe701042_ordem_voren on qe701042"));
            EXPECT_GE(leituras, 1) << passos.toStdString();
            EXPECT_LT(leituras, tipos) << passos.toStdString();
        } else {
            // The embedded engine merges one part per type, each sought
            // along the index: no sample read by a scan.
            EXPECT_FALSE(passos.contains(QRegularExpression(R"(\bSCAN (a|x)\b)"))) << passos.toStdString();
        }
    }
}

TEST_F(Results, ASearchIsBuiltWithOnlyTheClickedColumnsWalkByName)
{
    // The search is built again at each click: the result types are read
    // for a click on the VOREN result only, and only the clicked column's
    // walk by a looked-up name is written.
    canine::FiltrosPesquisa f;
    f.inicio = QDate(2026, 1, 1);
    f.fim = QDate(2026, 12, 31);
    const struct {
        const char *coluna;
        qint64 lidas;
        bool porNome;
    } casos[] = {{"numboletim", 0, false}, {"nompropri", 0, false}, {"cdauxsan1", 0, true}, {"nmauxsan3", 0, true},
                 {"R_voren", 1, true}};
    for (const auto &c : casos) {
        const qint64 antes = db::statementsRun();
        const canine::PesquisaMontada p = canine::ordenada(canine::montaPesquisa(db(), f, 1), c.coluna);
        EXPECT_EQ(db::statementsRun() - antes, c.lidas) << c.coluna;
        EXPECT_EQ(!p.chavesPagina.isEmpty(), c.porNome) << c.coluna;
        EXPECT_EQ(bool(p.chavesDaLeitura), c.porNome) << c.coluna;
    }
}

