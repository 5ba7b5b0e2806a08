/*
 * Prints certificates from the search form and follows what ToolButton2 leaves behind: the dialogs
 * shown, the audit rows in monitoracao and the request handed to the certificate screen. The tests
 * store bulletins and samples first, choose the user's level, open the form and search, because
 * the button works on the rows of the last search. The answer to the question is set before the
 * click that asks it. A refusal, a "No" or a failed audit must leave both the audit table and the
 * list of requests empty.
 */
#include "tests/support/FailWrites.h"
#include "tests/canine_search/Fixture.h"

#include <QToolButton>

using namespace murva;

namespace {

class Certificates : public test::SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        shell::registerScreen("TfrmLaudoLaboratorio", [this](const shell::ScreenRequest &r) { handed << r; });
    }
    // The handler captures this fixture, so it is replaced by an empty one before the base class
    // tears down; otherwise the registry would keep a pointer to a destroyed object.
    void TearDown() override
    {
        shell::registerScreen("TfrmLaudoLaboratorio", {});
        SearchFixture::TearDown();
    }
    // `n` printable samples of district 1000, confirmed five days ago.
    void printable(int n, int numinca = 1, int bol = 1, const QString &prefix = "P")
    {
        // Codes are padded to three digits, P001 to P057 for n = 57, so that their text order is
        // also their numeric order and the first and last rows can be named.
        for (int i = 0; i < n; ++i) {
            Sample s;
            s.code = prefix + QString::number(i + 1).rightJustified(3, QLatin1Char('0'));
            s.numinca = numinca;
            s.bol = bol;
            s.result = "NR";
            s.conf = "OK";
            // Five days back keeps the waiting period for district users out of the way; a sample
            // confirmed just now would be refused.
            s.confirmed = QDateTime::currentDateTime().addDays(-5);
            sample(s);
        }
    }
    // Counts the whole table without a filter, so a test that adds audit rows of its own has to
    // allow for them.
    int audits() { return db::scalar(db(), "SELECT count(*) FROM monitoracao").toInt(); }

    // Gets one entry per request handed over, so an empty list shows that the printing stopped
    // before the certificate screen.
    QList<shell::ScreenRequest> handed;
};

QString question(const QString &user)
{
    return QString::fromUtf8("A impressão de laudo é uma operação sujeito a auditória. O sistema registrará informações "
                             "do usuário \"")
           + user + QString::fromUtf8("\".\rDeseja continuar?");
}

} // namespace

TEST_F(Certificates, ADistrictUserPrintsUpTo56AuditedCertificatesHandedOverInGridOrder)
{
    bulletin(1000, 1);
    // One sample above the limit of 56: the whole printing is refused, not cut down to the first
    // 56.
    printable(57);
    distrito(1000);
    auto &f = open();
    f.ToolButton2->click();
    EXPECT_EQ(dialogs.last(), "Pesquisa sem resultado.");  // no search yet
    search();
    f.ToolButton2->click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("A quantidade pesquisada excede a quantidade de impressão para o laudo, "
                                                "que é de no máximo de 56 laudos.\rFaça uma nova pesquisa com um "
                                                "quantitativo menor de amostra."));
    EXPECT_EQ(audits(), 0);

    // Removing P057 leaves exactly 56, the largest quantity accepted. The new search is needed
    // because the grid still holds the 57 rows read before.
    exec("DELETE FROM qe701042 WHERE codamostra = 'P057'");
    search();
    dialogs.answer(ui::No);
    f.ToolButton2->click();
    EXPECT_EQ(dialogs.last(), question("DIGITADOR"));
    EXPECT_EQ(audits(), 0);
    EXPECT_TRUE(handed.isEmpty());

    dialogs.answer(ui::Yes);
    f.ToolButton2->click();
    EXPECT_EQ(audits(), 56);
    // One distinct moment over 56 rows: the printing takes its time once and gives it to the whole
    // batch.
    EXPECT_EQ(db::scalar(db(), "SELECT count(DISTINCT dataOcorencia) FROM monitoracao").toInt(), 1);
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM monitoracao WHERE nridedis = 1000 AND cdauxsan = 7 "
                               "AND CodTipoOcorMonit = 2").toInt(), 56);
    // Stops here when nothing was handed over, since first() on an empty list would be invalid.
    ASSERT_EQ(handed.size(), 1);
    const QList<canine::AmostraLaudo> rows = canine::amostrasLaudo(handed.first().values);
    ASSERT_EQ(rows.size(), 56);
    EXPECT_EQ(rows.first(), (canine::AmostraLaudo{1, 1000, "P001"}));
    EXPECT_EQ(rows.last(), (canine::AmostraLaudo{1, 1000, "P056"}));
    // The grid shows the printing.
    EXPECT_FALSE(f.qryPesquisa()->value(0, "calimplaudo").toString().isEmpty());
}

// Calls the check directly with hand-made rows and a given moment, so the result does not depend
// on the clock or the database. An empty string means that printing may go on.
TEST_F(Certificates, ChecksRefuseTheWholePrintingAtTheFirstFailingRow)
{
    const auto row = [](const char *code, const QVariant &res, const QVariant &conf, const QVariant &when) {
        return QVariantMap{{"codamostra", code}, {"resultamostra", res}, {"confamostra", conf}, {"dtconfamostra", when}};
    };
    // Confirmed on 28/02 at 16:00, the sample is refused on 01/03 at 10:00 and accepted on 02/03
    // at 09:00. That is 41 hours later, so the wait goes by the calendar day and not by full 48
    // hours.
    const QDateTime first(QDate(2026, 3, 1), QTime(10, 0));
    const QDateTime confirmed(QDate(2026, 2, 28), QTime(16, 0));
    const QList<QVariantMap> ok = {row("X1", "NR", "OK", confirmed)};
    EXPECT_EQ(canine::verificaLaudos(ok, first, false),
              QString::fromUtf8("O laudo referente a amostra X1, só poderá ser impresso apartir do dia 02/03/2026."
                                "\rOperação cancelada!"));
    EXPECT_EQ(canine::verificaLaudos(ok, first, true), "");  // central users print at once
    EXPECT_EQ(canine::verificaLaudos(ok, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), false), "");
    // X1 alone would pass on this date; the missing result of X2 is enough to refuse both.
    EXPECT_EQ(canine::verificaLaudos({row("X1", "NR", "OK", confirmed), row("X2", "", "OK", confirmed)},
                                     QDateTime(QDate(2026, 3, 5), QTime()), false),
              QString::fromUtf8("Não pode haver amostras sem resultado para impressão de laudo ou amostra NR, refaça a "
                                "consulta!\rOperação cancelada!"));
    EXPECT_EQ(canine::verificaLaudos({row("X3", "NR", "NO", confirmed)}, QDateTime(QDate(2026, 3, 5), QTime()), false),
              QString::fromUtf8("Amostra X3 sem confirmação do laboratório.\rO laudo não pode ser impresso!"));
}

TEST_F(Certificates, AFailingAuditRowWritesNoneAndShowsTheMessage)
{
    // The insert fails at the third of four samples, so rows written before it would show up in
    // the count if the batch were not undone as a whole.
    test::failWrites(db(), "monitoracao", "INSERT", "NEW.codamostra = 'P003'");
    bulletin(1000, 1);
    printable(4);
    distrito(1000);
    auto &f = open();
    search();
    dialogs.answer(ui::Yes);
    // Created just before the click, so that added() holds what this printing logged. The database
    // text goes to the log while the user sees the short message.
    const test::ErrorLogWatch log;
    f.ToolButton2->click();
    EXPECT_EQ(dialogs.last(), "Erro ao gravar registro!");
    EXPECT_TRUE(log.added().contains("falha injetada")) << log.added().toStdString();
    EXPECT_EQ(audits(), 0);
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(Certificates, RowsOfTwoSurveysAreAllHandedOverAndKeysFollowEachOther)
{
    survey(2, QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Census 5 belongs to survey 1 and census 6 to survey 2; the bulletins below point to them
    // through raio.
    exec("INSERT INTO censitario_coleira (NumInca, NumDistrito, Id_censitario_coleira, Nome) VALUES (1, 1000, 5, 'C'), "
         "(2, 1000, 6, 'D')");
    Bulletin b;
    b.cat = "CC";
    b.raio = 5;
    bulletin(b);
    b.numinca = 2;
    b.raio = 6;
    b.coleta = QDateTime(QDate(2025, 5, 5), QTime());
    bulletin(b);
    // Survey 1 gets the N codes and survey 2 the M codes, so the grid order by code puts survey 2
    // first and differs from the order of insertion.
    printable(2, 1, 1, "N");
    printable(2, 2, 1, "M");
    // Sets the highest key to 40, so the four new audit rows must take 41 to 44.
    exec("INSERT INTO monitoracao (CodMonitoracao, CodTipoOcorMonit, codAmostra, numinca) VALUES (40, 2, 'OLD', 1)");
    central();
    auto &f = open();
    for (const auto &[inca, code] : {std::pair{1, 5}, std::pair{2, 6}}) {
        auto *it = new QTreeWidgetItem(f.listaCensitario);
        it->setText(0, QString::fromUtf8("CC - Censitário + Coleira"));
        it->setText(1, QString::number(code));
        it->setText(5, "1000");
        it->setText(6, QString::number(inca));
    }
    // Rebuilds the category filter from the list items just added; it has to run after them and
    // before the search.
    f.MontaFiltroCategorias();
    f.cbbDistrito->setCurrentText("");
    ASSERT_EQ(search(), (QStringList{"M001", "M002", "N001", "N002"}));
    dialogs.answer(ui::Yes);
    f.ToolButton2->click();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(canine::amostrasLaudo(handed.first().values),
              (QList<canine::AmostraLaudo>{{2, 1000, "M001"}, {2, 1000, "M002"}, {1, 1000, "N001"}, {1, 1000, "N002"}}));
    // The audits of a central user carry district 0. The older row 40 was stored without a
    // district, so this condition leaves it out.
    db::Query q(db(), "SELECT CodMonitoracao FROM monitoracao WHERE nridedis = 0 ORDER BY CodMonitoracao");
    q.exec();
    QList<int> keys;
    while (q.next())
        keys << q.value(0).toInt();
    EXPECT_EQ(keys, (QList<int>{41, 42, 43, 44}));

    // The condition a receiver builds selects exactly those rows.
    QVariantMap values;
    // Returns the condition as text and fills `values` with what it binds, so the two have to be
    // passed on together.
    const QString where = canine::condicaoAmostras(canine::amostrasLaudo(handed.first().values), values);
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM qe701042 a" + where, values).toInt(), 4);
}

TEST_F(Certificates, WithoutTheCertificateScreenTheCatalogueSaysItIsNotAvailable)
{
    // Takes away the handler that SetUp registered, so the request finds no screen to open.
    shell::registerScreen("TfrmLaudoLaboratorio", {});
    bulletin(1000, 1);
    printable(1);
    distrito(1000);
    auto &f = open();
    search();
    dialogs.answer(ui::Yes);
    f.ToolButton2->click();
    EXPECT_EQ(audits(), 1);  // the audit precedes the preview
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Tela ainda não disponível nesta versão do sistema:\rImprimir laudo - "
                                                "PAPEL A4"));
}

TEST_F(Certificates, HiddenToolsWorkWhenRun)
{
    shell::ScreenRequest picker;
    // The handler writes to a local variable by reference, which is why it is unregistered at the
    // end of the test.
    shell::registerScreen("TfrmSelAgenteBCMRIEncoleiramento", [&](const shell::ScreenRequest &r) { picker = r; });
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (57, 1000, 'ana'), (58, 1000, 'BETO')");
    Bulletin b;
    bulletin(b);
    b.num = 2;
    bulletin(b);
    // Bulletin 1 alone gets a supervisor and an agent. Bulletin 2 stays without, which gives the
    // case of rows found but nobody to report on.
    exec("UPDATE qe701041 SET numsuperv = 58, cdauxsan1 = 57 WHERE numboletim = 1");
    sample("S1", 1000, 1);
    sample("S2", 1000, 2);
    distrito(1000);
    auto &f = open();
    f.ToolButton4Click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Recurso em manutenção."));
    f.ToolButton5Click();
    EXPECT_EQ(dialogs.last(),
              QString::fromUtf8("Falta dados para gerar o relatório.\rPor favor, falta realizar uma pesquisa."));
    // No bulletin 9 exists, so the search has been made but is empty, and the message differs from
    // the one for no search at all.
    f.edtBoletim->setText("9");
    search();
    f.ToolButton5Click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Falta dados para gerar o relatório.\rPor favor, pesquise novamente."));
    f.edtBoletim->setText("2");
    search();
    f.ToolButton5Click();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Não foi encontrado registro para geração do relatório.\rFaça uma nova "
                                                "pesquisa."));
    // Without the bulletin filter both samples are found, and the two people of bulletin 1 are
    // enough to open the picker.
    f.edtBoletim->clear();
    search();
    f.ToolButton5Click();
    EXPECT_EQ(picker.screen, "TfrmSelAgenteBCMRIEncoleiramento");
    const QList<canine::AgenteBCMRI> ag = canine::agentesBCMRI(picker.values);
    ASSERT_EQ(ag.size(), 2);
    EXPECT_EQ(ag.at(0).cdauxsan, 57);
    EXPECT_EQ(ag.at(0).nmauxsan, "ANA");
    EXPECT_EQ(ag.at(0).descricao, "D. S. QUINELO");
    const canine::FiltroPesquisa fp = canine::filtroPesquisa(picker.values);
    EXPECT_TRUE(fp.where.startsWith("where "));
    EXPECT_EQ(fp.primeiroDia, QDate(2026, 1, 1));
    EXPECT_EQ(fp.ultimoDia, QDate(2026, 12, 31));
    // The parts of the filter can be joined and run as they are, with their own bound values, and
    // count S1 and S2.
    EXPECT_EQ(db::scalar(db(), "SELECT count(*)" + fp.from + " " + fp.where, fp.values).toInt(), 2);

    // The older search only counts, on the same bound conditions.
    f.bmpPesquisa_oldClick();
    EXPECT_EQ(f.painel(0), "Qt. registro encontrado: 2");
    // Both bulletins were stored from the same object with just the number changed, so they share
    // one collection day.
    EXPECT_EQ(f.painel(1), "Qt.Dias: 1");
    EXPECT_EQ(f.painel(3), "");
    shell::registerScreen("TfrmSelAgenteBCMRIEncoleiramento", {});
}
