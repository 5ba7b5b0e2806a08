// The monthly quota columns: one row per month of the survey's reference
// year kept through the screen's tool bar, and a reallocation that never
// takes a column below zero.
#include "tests/canine_older/Fixture.h"

#include "canine/Cotas.h"
#include "canine/Visualizar.h"
#include "platform/report/PageModel.h"
#include "tests/support/TempHome.h"
#include "tests/support/FailWrites.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace murva;
using namespace murva::canine;

namespace {

// Runs the quota screen as a central user, and CotasColunas both through it and directly. Quotas
// travel as ten values in column order: position 0 is cota1000, 6 is cota7000 and 9 is cotaCCZ.
// The month lists count from 0 while the methods and the stored cotames count from 1, so index 5
// is month '6'. Screen tests check the fields and then the table, since a typed or simulated row
// reaches the table only when it is saved.
class CotasTest : public test::OlderCanineFixture {
protected:
    void SetUp() override
    {
        OlderCanineFixture::SetUp();
        // District "0" gives the right to write; with "7000" the same screen disables its saving
        // actions. The code 900 is what the saved rows must carry in InseridoPor and
        // ModificadoPor.
        gNridedis = QStringLiteral("0");
        gCdatisan = QStringLiteral("ADM");
        gNmauxsan = QStringLiteral("CENTRAL");
        gCdauxsan = QStringLiteral("900");
    }
    // A new month typed through the tool bar: month index and the quotas
    // of the listed columns.
    static void novoMes(TfrmCotas &f, int mes, const QList<QPair<int, QString>> &cotas)
    {
        // The new row has to be opened before anything is typed. Columns not listed are saved as
        // 0, and a refused save leaves the row open, so callers check the outcome themselves.
        f.actNovo->trigger();
        f.cbxMes->setCurrentIndex(mes);
        for (const auto &[coluna, texto] : cotas)
            f.edtCota[coluna]->setText(texto);
        f.actGravar->trigger();
    }
    // The texts of the print's first page.
    static QStringList impresso(TfrmCotas &f)
    {
        // The print goes to this hook and not to a preview window. The hook refers to the local
        // list, so it is emptied again before returning.
        QList<report::Document> docs;
        gVisualizarRelatorio = [&](report::Report &r) { docs << r.run(); };
        f.actImprimir->trigger();
        gVisualizarRelatorio = {};
        // With no print, or more than one, the marker text takes the place of the page and shows
        // up in the failing comparison.
        return docs.size() == 1 ? docs.first().pages.first().texts() : QStringList{"<not one print>"};
    }
};

TEST_F(CotasTest, AMonthIsSavedOnceAndTheReallocationKeepsColumnsAtZeroOrAbove)
{
    TfrmCotas f(db());
    f.show();
    EXPECT_EQ(dialogs->last(), "Nenhuma cota cadastrada.");
    EXPECT_EQ(f.windowTitle(), "Sistema de Cotas  - Usuário : CENTRAL"); // ends with the name
    EXPECT_EQ(f.stbPrincipal->panelText(0), gDsidedis);

    novoMes(f, 5, {{0, "10"}, {6, "5"}});
    EXPECT_EQ(f.edtTotal->text(), "15");
    // The total is 10 + 5 = 15, the spent columns start at 0, and the year is the survey's
    // reference year, never typed on the screen.
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE numinca = 5 AND cotames = '6' AND cotaAno = 2025 "
                    "AND CotaTotal = 15 AND CotaGasta7000 = 0 AND CodigoCota = 1 AND cota2000 = 0 AND InseridoPor = 900"),
              1);
    // Saving is enabled only while a row is being typed, so this also tells that the row was
    // closed.
    EXPECT_FALSE(f.actGravar->isEnabled());

    // The same month again: refused, the typed row stays for a correction.
    novoMes(f, 5, {{0, "1"}});
    EXPECT_EQ(dialogs->last(), "Já existe cota neste mês.");
    EXPECT_TRUE(f.actGravar->isEnabled());
    EXPECT_EQ(count("SELECT count(*) FROM qe701047"), 1);
    // Correcting the month to July saves the same typed row. It gets code 2, so the refused
    // attempt used up no code.
    f.cbxMes->setCurrentIndex(6);
    f.actGravar->trigger();
    EXPECT_EQ(count("SELECT max(CodigoCota) FROM qe701047 WHERE numinca = 5"), 2);

    f.cbxMesRemanejar->setCurrentIndex(5);
    f.cbxOrigem->setCurrentIndex(6); // 7000 holds 5
    f.cbxDestino->setCurrentIndex(0);
    // One more than the 5 that column 7000 holds. The refusal must leave the column as it was.
    f.edtQuantidade->setText("6");
    f.btnRemanejar->click();
    EXPECT_EQ(dialogs->last(), "O Distrito7000 - D. S. OESTE, não tem cotas suficiente para a transferência.");
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047 WHERE cotames = '6'"), 5);
    // Moving the exact balance is allowed: 7000 goes from 5 to 0 and 1000 from 10 to 15.
    f.edtQuantidade->setText("5");
    f.btnRemanejar->click();
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047 WHERE cotames = '6'"), 0);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047 WHERE cotames = '6'"), 15);
    // Index 8 is September, which has no row to take quotas from.
    f.cbxMesRemanejar->setCurrentIndex(8);
    f.btnRemanejar->click();
    EXPECT_EQ(dialogs->last(), "A Cota deste mês ainda não foi cadastrada!");
}

TEST_F(CotasTest, RowsAreBrowsedChangedAndDeletedInTheirOwnSurvey)
{
    // November is inserted first and so gets code 1, February code 2. The codes follow insertion
    // and not the calendar.
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(11, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(2, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    // Another survey's row with the same code, month and year.
    ASSERT_TRUE(CotasColunas(db(), 6).incluir(11, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    // With the year made equal too, only numinca tells this row from the November row of survey 5.
    // An update or deletion that left it out would hit both.
    exec("UPDATE qe701047 SET cotaAno = 2025 WHERE numinca = 6");
    TfrmCotas f(db());
    f.show();
    EXPECT_FALSE(f.actConsultar->isVisible());
    // The rows in the order of cotaAno and cotames, the month's text:
    // "11" before "2".
    EXPECT_EQ(f.cbxMes->currentText(), "11 - Novembro");
    EXPECT_EQ(f.dbgGeral->model()->rowCount(), 2);
    f.findChild<QPushButton *>("btnProximo")->click();
    EXPECT_EQ(f.cbxMes->currentText(), "2 - Fevereiro");
    f.findChild<QPushButton *>("btnAnterior")->click();
    EXPECT_EQ(f.cbxMes->currentText(), "11 - Novembro");
    EXPECT_EQ(f.edtCota[0]->text(), "1");
    // The fields open for typing only after Alterar or Novo.
    EXPECT_TRUE(f.edtCota[0]->isReadOnly());

    f.actAlterar->trigger();
    f.edtCota[0]->setText("4");
    f.edtCota[9]->setText("3");
    // The total follows the typing, before any save: 4 + 3 = 7.
    EXPECT_EQ(f.edtTotal->text(), "7");
    f.actGravar->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE numinca = 5 AND cotames = '11' AND cota1000 = 4 "
                    "AND cotaCCZ = 3 AND CotaTotal = 7 AND CodigoCota = 1 AND ModificadoPor = 900"),
              1);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047 WHERE numinca = 6"), 9);
    // Saving reads the rows again but stays on the changed one.
    EXPECT_EQ(f.cbxMes->currentText(), "11 - Novembro");

    // A cancelled change leaves the row as read.
    f.actAlterar->trigger();
    f.edtCota[0]->setText("99");
    f.actCancelar->trigger();
    EXPECT_EQ(f.edtCota[0]->text(), "4");

    const QString pergunta = "Este registro será excluído definitivamente, e não poderá ser recuperado!\"Deseja "
                             "continuar a exclusão?";
    // The answer is set before the action because the question is asked and answered inside
    // trigger().
    dialogs->answer(ui::No);
    f.actDeletar->trigger();
    EXPECT_EQ(dialogs->last(), pergunta);
    // All three rows are still there: two of survey 5 and one of survey 6.
    EXPECT_EQ(count("SELECT count(*) FROM qe701047"), 3);
    dialogs->answer(ui::Yes);
    f.actDeletar->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE numinca = 5"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE numinca = 6"), 1);
    EXPECT_EQ(f.dbgGeral->model()->rowCount(), 1);
}

TEST_F(CotasTest, ClosingWithATypedRowAsksFirst)
{
    // No keeps the window open with the row still in edit, while Yes closes it and drops the row.
    // The window's own close and the Fechar button ask the same question.
    TfrmCotas f(db());
    f.show();
    f.actNovo->trigger();
    f.cbxMes->setCurrentIndex(0);
    f.edtCota[0]->setText("8");
    dialogs->answer(ui::No);
    f.close();
    EXPECT_EQ(dialogs->last(), "Operação de Inserção ou Alteração ainda não foi concluída.\n"
                               "                Deseja cancelar a operação!");
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.actGravar->isEnabled());
    dialogs->answer(ui::Yes);
    f.btnFechar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("SELECT count(*) FROM qe701047"), 0);
}

TEST_F(CotasTest, TheHiddenQueryShowsAYearsMonthOfEverySurvey)
{
    // Both rows are for March, but survey 5 stores the year 2025 and survey 6 the year 2026, so
    // the year typed in the query decides which one is found.
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(3, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    ASSERT_TRUE(CotasColunas(db(), 6).incluir(3, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    TfrmCotas f(db());
    f.show();
    struct Caso {
        const char *ano;
        int mes;
        const char *mensagem;
    };
    // A year that is not a number is answered like an empty one. Month -1 is no selection, and
    // index 3 is April, for which 2026 has no row.
    const QList<Caso> casos = {{"", 2, "Falta preencher o ano."},
                               {"20x5", 2, "Falta preencher o ano."},
                               {"2026", -1, "Falta selecionar o mês."},
                               {"2026", 3, "Cotas do mês não cadastrado."}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1/%2").arg(c.ano).arg(c.mes).toStdString());
        // The first two cases expect the same text, so a message left from the first could make
        // the second pass.
        dialogs->clear();
        // The handler fills the query window and clicks Ok as a user would. It must be set before
        // the action opens the window, and a refused entry is closed as rejected.
        onModal([&](QDialog &d) {
            auto &consulta = dynamic_cast<TfrmConsultaCota &>(d);
            consulta.edtAno->setText(QString::fromLatin1(c.ano));
            consulta.cbxMes->setCurrentIndex(c.mes);
            consulta.btnOk->click();
            return consulta.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        f.actConsultar->trigger();
        EXPECT_EQ(dialogs->last(), QString::fromUtf8(c.mensagem)) << c.ano << c.mes;
    }
    onModal([](QDialog &d) {
        auto &consulta = dynamic_cast<TfrmConsultaCota &>(d);
        consulta.edtAno->setText("2026");
        consulta.cbxMes->setCurrentIndex(2);
        consulta.btnOk->click();
        return consulta.result();
    });
    f.actConsultar->trigger();
    ASSERT_EQ(f.dbgGeral->model()->rowCount(), 1);
    // The 2 belongs to survey 6, although the screen was opened for survey 5, whose March row
    // holds 1.
    EXPECT_EQ(f.edtCota[0]->text(), "2");
}

TEST_F(CotasTest, TheTransferAsksItsFieldsSimulatesAndSavesOnlyWhenConfirmed)
{
    // Ten for 1000, four for 7000 and one for CCZ: a total of 15 that no transfer may change.
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(3, {10, 0, 0, 0, 0, 0, 4, 0, 0, 1}, "11").isEmpty());
    TfrmCotas f(db());
    f.show();
    EXPECT_TRUE(f.btnTransferir->isEnabled());
    f.cbxMes->setCurrentIndex(2);
    f.MesMudou();
    EXPECT_EQ(f.edtCota[6]->text(), "4");
    EXPECT_EQ(f.edtTotal->text(), "15");
    f.cbxMes->setCurrentIndex(3);
    f.MesMudou();
    EXPECT_EQ(dialogs->last(), "Não existe cotas cadastradas para este mês!");
    // After a month without a row the grid goes back to listing what the survey has.
    EXPECT_EQ(f.dbgGeral->model()->rowCount(), 1);

    // Clearing first makes the returned text belong to this click alone.
    const auto transferir = [&] {
        dialogs->clear();
        f.btnTransferir->click();
        return dialogs->last();
    };
    // The screen asks for month, origin, quantity and destination in this order, and looks at the
    // balance last. Its wording differs from the messages of remanejar, checked further down.
    EXPECT_EQ(transferir(), "Digite o Mês.");
    f.cbxMesRemanejar->setCurrentIndex(2);
    EXPECT_EQ(transferir(), "Selecione a origem das cotas.");
    f.cbxOrigem->setCurrentIndex(6);
    EXPECT_EQ(transferir(), "Digite a quantidade de cota para a transferência.");
    f.edtQuantidade->setText("5");
    EXPECT_EQ(transferir(), "Selecione a destino das cotas.");
    f.cbxDestino->setCurrentIndex(0);
    EXPECT_EQ(transferir(), "O Distrito7000 - D. S. OESTE, não tem cotas suficiente para a transferência.");

    // The simulation puts the month's row in edit with the moved quotas and
    // writes nothing.
    f.edtQuantidade->setText("3");
    // Three quotas move from 7000 to 1000: 4 becomes 1 and 10 becomes 13, and the total stays 15.
    // The table still holds 4.
    f.btnSimular->click();
    EXPECT_EQ(f.edtTotalRemanejamento->text(), "15");
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 4);
    EXPECT_TRUE(f.dataset()->isEditing());
    EXPECT_EQ(f.cbxMes->currentText(), "3 - Março");
    EXPECT_EQ(f.edtCota[6]->text(), "1");
    EXPECT_EQ(f.edtCota[0]->text(), "13");
    EXPECT_EQ(f.edtTotal->text(), "15");
    dialogs->answer(ui::No);
    EXPECT_EQ(transferir(), "Você esta preste a remanejar as cotas do mês.\nDeseja continuar?");
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 4);
    EXPECT_TRUE(f.dataset()->isEditing()) << "the simulated row waits, unsaved";
    dialogs->answer(ui::Yes);
    transferir();
    // The quotas move once. The row already shows the simulated 1 and 13, and confirming stores
    // these values without taking another 3 from them.
    EXPECT_EQ(count("SELECT cota7000 FROM qe701047"), 1);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047"), 13);
    EXPECT_EQ(f.edtCota[0]->text(), "13");

    // The print lists the months by name with their quotas.
    const QStringList textos = impresso(f);
    // contains() compares whole texts, so "1" and "13" must each be printed as an entry of their
    // own.
    for (const char *t : {"Distribuição de Cotas", "Relatório Nº 038", "INQUERITO 2025", "Março", "13", "1",
                          "Total Informado:", "15"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;

    // simular changes the array in place and returns an empty text on success. District 9000 is
    // position 8 and CCZ position 9, so moving 9 leaves 0 and makes 10 + 9 = 19.
    std::array<int, 10> cotas{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(CotasColunas::simular(cotas, "9000 - D. S. CAMPO DURIEL", "0000 - NAVU CENTRAL / CCZ", 9).isEmpty());
    EXPECT_EQ(cotas[8], 0);
    EXPECT_EQ(cotas[9], 19);
}

// Choosing the reallocation's month reads that month's row, as the first
// tab's month does; the print names the survey by its description.
TEST_F(CotasTest, TheReallocationMonthReadsItsRowAndThePrintNamesTheSurvey)
{
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(3, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(5, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11").isEmpty());
    TfrmCotas f(db());
    f.show();
    EXPECT_EQ(f.dbgGeral->model()->rowCount(), 2);
    // Index 4 is May. The handler is called directly after the index is set, and it narrows the
    // grid to that month.
    f.cbxMesRemanejar->setCurrentIndex(4);
    f.MesRemanejarMudou();
    EXPECT_EQ(f.dbgGeral->model()->rowCount(), 1);
    EXPECT_EQ(f.cbxMes->currentText(), "5 - Maio");
    EXPECT_EQ(f.edtCota[0]->text(), "7");
    dialogs->clear();
    f.cbxMesRemanejar->setCurrentIndex(5);
    f.MesRemanejarMudou();
    EXPECT_EQ(dialogs->texts(), QStringList{"Não existe cotas cadastradas para este mês!"});
    // A month without a row removes the narrowing, so both rows are listed again.
    EXPECT_EQ(f.dbgGeral->model()->rowCount(), 2);

    // The global description is changed to differ from the stored one, which shows that the print
    // does not take the survey's name from it.
    gDesInqrCani = QStringLiteral("OUTRA DESCRICAO");
    const QStringList textos = impresso(f);
    EXPECT_TRUE(textos.contains("INQUERITO 2025"));
    EXPECT_FALSE(textos.contains("OUTRA DESCRICAO"));
}

TEST_F(CotasTest, ADistrictUserNeitherSavesNorTransfers)
{
    // The same row leaves the transfer button enabled for a central user, so here it is the
    // district that disables it and not a lack of quotas.
    ASSERT_TRUE(CotasColunas(db(), 5).incluir(3, {10, 0, 0, 0, 0, 0, 4, 0, 0, 1}, "11").isEmpty());
    gNridedis = QStringLiteral("7000");
    TfrmCotas f(db());
    f.show();
    for (QAction *a : {f.actNovo, f.actAlterar, f.actDeletar, f.actGravar})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(f.actAtualizar->isEnabled());
    EXPECT_FALSE(f.btnTransferir->isEnabled());
    EXPECT_FALSE(f.btnRemanejar->isEnabled());
}

// The month rows' writes, called as the screen calls them, without a window.
TEST_F(CotasTest, TheMonthWritesKeepTheirRulesWithoutTheScreen)
{
    const CotasColunas cinco(db(), 5);
    int codigo = 0;
    ASSERT_TRUE(cinco.incluir(4, {3, 0, 0, 0, 0, 0, 2, 0, 0, 0}, "11", &codigo).isEmpty());
    EXPECT_EQ(codigo, 1);
    ASSERT_TRUE(cinco.incluir(5, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11", &codigo).isEmpty());
    EXPECT_EQ(codigo, 2);
    // Reset so that the refused insert can be seen to leave the caller's variable alone.
    codigo = 0;
    EXPECT_EQ(cinco.incluir(4, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "11", &codigo), "Já existe cota neste mês.");
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(count("SELECT CotaTotal FROM qe701047 WHERE numinca = 5 AND cotames = '4' AND cotaAno = 2025 "
                    "AND InseridoPor = 11 AND CotaGasta1000 = 0"),
              5);

    // A change moves the row to its new month and keeps its code.
    cinco.alterar(1, "4", 2025, 5, 6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, "12");
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE CodigoCota = 1 AND cotames = '6' AND cotaCCZ = 8 "
                    "AND cota1000 = 0 AND CotaTotal = 8 AND ModificadoPor = 12"),
              1);

    // Each entry fails one check only. Month 0 means none chosen, a quantity that is no number is
    // answered like zero, and the last asks for 9 where CCZ holds 8.
    const struct {
        int mes;
        const char *origem, *destino, *quantidade, *mensagem;
    } recusas[] = {
        {0, "7000 - D. S. OESTE", "1000 - D. S. QUINELO", "1", "Falta preencher o Mes!"},
        {6, "", "1000 - D. S. QUINELO", "1", "Falta preencher o distrito de origem!"},
        {6, "0000 - NAVU CENTRAL / CCZ", "", "1", "Falta preencher o distrito de destino!"},
        {6, "0000 - NAVU CENTRAL / CCZ", "1000 - D. S. QUINELO", "0", "Digite a quantidade de cota para a transferência."},
        {6, "0000 - NAVU CENTRAL / CCZ", "1000 - D. S. QUINELO", "x", "Digite a quantidade de cota para a transferência."},
        {7, "0000 - NAVU CENTRAL / CCZ", "1000 - D. S. QUINELO", "1", "A Cota deste mês ainda não foi cadastrada!"},
        {6, "0000 - NAVU CENTRAL / CCZ", "1000 - D. S. QUINELO", "9",
         "O Distrito0000 - NAVU CENTRAL / CCZ, não tem cotas suficiente para a transferência."},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.mensagem);
        EXPECT_EQ(cinco.remanejar(r.mes, r.origem, r.destino, r.quantidade), QString::fromUtf8(r.mensagem)) << r.mensagem;
    }
    EXPECT_EQ(count("SELECT cotaCCZ FROM qe701047 WHERE CodigoCota = 1"), 8);

    {
        // A transfer says what it writes: no line in the log, a log of its own
        // that no other program writes to.
        const test::TempHome home;
        // Declared after the temporary home, so it is created inside it and destroyed before it.
        const test::ErrorLogWatch log;
        EXPECT_TRUE(cinco.remanejar(6, "0000 - NAVU CENTRAL / CCZ", "1000 - D. S. QUINELO", "8").isEmpty());
        EXPECT_EQ(log.added(), QString());
    }
    EXPECT_EQ(count("SELECT cotaCCZ FROM qe701047 WHERE CodigoCota = 1"), 0);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047 WHERE CodigoCota = 1"), 8);

    // A write failing halfway leaves both columns as they were.
    const QString falha = test::failWrites(db(), "qe701047", "UPDATE OF cota2000");
    // The transfer passes its own checks, since 3 fits in 8, so the database error comes out as an
    // exception and not as a returned message.
    EXPECT_THROW(cinco.remanejar(6, "1000 - D. S. QUINELO", "2000 - D. S. VALDOREL", "3"), db::DbError);
    test::stopFailing(db(), "qe701047", falha);
    EXPECT_EQ(count("SELECT cota1000 FROM qe701047 WHERE CodigoCota = 1"), 8);
    EXPECT_EQ(count("SELECT cota2000 FROM qe701047 WHERE CodigoCota = 1"), 0);

    // A month without a row gives an empty optional, not ten zeros. Month 4 has none since the
    // change above moved its row to month 6.
    const auto mes = cinco.cotasDoMes(6);
    ASSERT_TRUE(mes.has_value());
    EXPECT_EQ((*mes)[0], 8);
    EXPECT_FALSE(cinco.cotasDoMes(4).has_value());

    CotasColunas::excluir(db(), 1, 6); // another survey's code 1: nothing goes
    EXPECT_EQ(count("SELECT count(*) FROM qe701047"), 2);
    CotasColunas::excluir(db(), 1, 5);
    EXPECT_EQ(count("SELECT count(*) FROM qe701047 WHERE CodigoCota = 1"), 0);
    // The row left is code 2, month 5.
    EXPECT_EQ(count("SELECT count(*) FROM qe701047"), 1);
}

} // namespace
