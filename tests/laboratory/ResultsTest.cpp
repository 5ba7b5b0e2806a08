// Result entry, its save with the final result, and the release of results.
#include "laboratory/GravaResultado.h"
#include "laboratory/LabLiberaResultado.h"
#include "laboratory/ResultadoKRve.h"
#include "platform/db/Query.h"
#include "platform/system/TypedDate.h"
#include "tests/support/ValueRefusal.h"
#include "platform/files/Workbook.h"
#include "tests/support/FailWrites.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/support/Guards.h"
#include "tests/support/Concurrent.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <tuple>

using namespace murva;
using namespace murva::laboratory;

namespace {

// Chooses the entry holding the key as a user would.
void escolher(QComboBox *combo, const QVariant &key)
{
    // findData gives -1 for a key the list does not hold. The ASSERT then leaves this helper only,
    // so the calling test goes on with its choice unmade and the failure already recorded.
    const int at = combo->findData(key);
    ASSERT_GE(at, 0) << combo->objectName().toStdString() << " has no " << key.toString().toStdString();
    combo->setCurrentIndex(at);
    // setCurrentIndex does not raise activated, which Qt keeps for a choice made by the user, so
    // it is emitted by hand. It also goes out when the row was already the current one.
    emit combo->activated(at);
}


// Holds the catalogue that the tests below share and the helpers that build coded bulletins, load
// a sample as the screen would, type an exam into it and save it. The helpers work on survey 1 and
// save as user 77, so a row written outside that survey is not seen by amostraCol.
class ResultsTest : public test::LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        // Material 0 is a real entry here, so a chosen 0 has to be told apart from a null, which
        // means nothing was chosen.
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (0, 'PAPEL FILTRO')");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SORO')");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'RIFI')");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (2, 'ELISA')");
        // Both methods accept both materials, so a refusal in a test comes from the value it
        // spoils and not from an unlinked pair.
        for (int m : {1, 2})
            for (int t : {0, 1})
                exec("INSERT INTO tipo_metodo_exame_tipo_amostra (id_tipo_metodo_exame, id_tipo_amostra, numDistrito)"
                     " VALUES (:m, :t, 0)", {{"m", m}, {"t", t}});
        // The position in this list plus one becomes the key: RE is 1, NR is 2, TR is 3 and IN is
        // 4. The tests use these numbers when they type a result.
        const QStringList codes{"RE", "NR", "TR", "IN"};
        for (int i = 0; i < codes.size(); ++i) {
            exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao, ind_inativo) VALUES (:i, :n, :d, 'NAO')",
                 {{"i", i + 1}, {"n", codes[i]}, {"d", "desc " + codes[i]}});
            for (int m : {1, 2})
                exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (:i, :m)",
                     {{"i", i + 1}, {"m", m}});
        }
        // The decision table has two rows: RIFI RE with ELISA RE gives PO, and RIFI NR with ELISA
        // NR gives NA. Other pairs, or the same methods the other way round, find no final result.
        exec("INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1, id_tipo_metodo_exame_2,"
             " resultado_2, resultado_final) VALUES (1, 1, 'RE', 2, 'RE', 'PO')");
        exec("INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1, id_tipo_metodo_exame_2,"
             " resultado_2, resultado_final) VALUES (2, 1, 'NR', 2, 'NR', 'NA')");
        // Keys run from 1 while list rows run from 0, so item(1) of the quality list is the mark
        // with key 2.
        exec("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome, ind_ativacao) VALUES (1, 'NDN', 'NAO')");
        exec("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome, ind_ativacao) VALUES (2, 'HEMOLISADA', 'NAO')");
        exec("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome, ind_ativacao) VALUES (3, 'LIPEMICA', 'NAO')");
    }

    // A coded bulletin (protocol, code, paper filter) with its samples.
    void codificado(int bol, int dis, int proto, const QString &codlab, const QStringList &samples,
                    const QString &cat = "RO")
    {
        // QTime() is an invalid time, which QDateTime turns into midnight of the given day.
        boletim(bol, dis, proto, QDateTime(QDate(2026, 3, 1), QTime()), codlab);
        // The bulletin has to exist before this update, which gives it material 0 and its
        // category. Samples are added last, under the same bulletin and district.
        exec("UPDATE qe701041 SET tipomat = 0, catboletim = :c WHERE numboletim = :b AND numdistrito = :d",
             {{"c", cat}, {"b", bol}, {"d", dis}});
        for (const QString &s : samples)
            amostra(s, bol, dis);
    }

    // Loads a sample of survey 1 into the screen's structure. When none is found the EXPECT
    // records it and an empty structure is returned, so the test never reads an empty optional.
    AmostraTela tela(const QString &code)
    {
        auto a = Resultados(db(), 1).carregar(code);
        EXPECT_TRUE(a.has_value());
        return a.value_or(AmostraTela());
    }
    // Fills one exam with a method and a result and sets its material to 0. A test that wants
    // another material must set it after this call, or it is overwritten.
    static void tipar(ExameTela &x, int metodo, int resultado)
    {
        x.metodo = metodo;
        x.resultado = resultado;
        x.material = 0;
    }
    // The structure goes in by reference because a successful save writes the new exam keys back
    // into it; after that novo() is false.
    Gravacao gravar(AmostraTela &a) { return Resultados(db(), 1).gravar(a, "77"); }
    // A column name cannot be a bound value, so it is joined into the statement, while the sample
    // code is bound. The survey is fixed at 1.
    QVariant amostraCol(const QString &col, const QString &code)
    {
        return scalar("SELECT " + col + " FROM qe701042 WHERE numinca = 1 AND codamostra = :c", {{"c", code}});
    }
};

// Walks the tree of pending samples from district to laboratory code, bulletin and sample, then
// checks the searches that use it. Bulletin 12 has no laboratory code and 2A20 is confirmed, so
// one district node with one code remains.
TEST_F(ResultsTest, PendingTreeListsCodedUnconfirmedSamples)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    codificado(11, 1000, 5, "1JA1", {"1A11"});
    boletim(12, 1000, 5); // protocol without laboratory code
    amostra("1A12", 12, 1000);
    codificado(20, 2000, 6, "2JA1", {"2A20"});
    // 2A20 is the sole sample of district 2000, so confirming it must remove the whole district
    // from the tree.
    exec("UPDATE qe701042 SET confamostra = 'OK' WHERE codamostra = '2A20'");
    TfrmResultadoKRve form;
    form.show();
    // The lists are filled once the form is shown; pending events are run before the tree is read.
    QCoreApplication::processEvents();
    QTreeWidget *t = form.trvAmostraDisponivel;
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(t->topLevelItem(0)->text(0), "Distrito: QUINELO");
    QTreeWidgetItem *cod = t->topLevelItem(0)->child(0);
    EXPECT_EQ(cod->text(0), "Cód. laboratório: 1JA1");
    EXPECT_EQ(cod->data(0, TfrmResultadoKRve::KindRole).toInt(), TfrmResultadoKRve::NoCodLab);
    // Bulletins and samples appear as their node unfolds.
    EXPECT_FALSE(cod->isExpanded());
    EXPECT_EQ(cod->childCount(), 0);
    // expandItem raises the signal that builds the children, which is why the count was 0 just
    // before and is 2 after it.
    t->expandItem(cod);
    ASSERT_EQ(cod->childCount(), 2);
    EXPECT_EQ(cod->child(0)->text(0), "Boletim:10");
    t->expandItem(cod->child(0));
    ASSERT_EQ(cod->child(0)->childCount(), 2);
    // The key role carries the bare code "1B10", while the visible text adds a separator after it.
    // Code that needs the sample must read the role and not the text.
    EXPECT_EQ(cod->child(0)->child(1)->data(0, TfrmResultadoKRve::KeyRole).toString(), "1B10");
    EXPECT_EQ(cod->child(0)->child(1)->text(0), "1B10 - ");
    // The next node is the one the unfolded tree shows below, built if need be.
    EXPECT_EQ(form.proximoNo(form.noDaAmostra("1B10"))->text(0), "Boletim:11");
    // Bulletin 11 is still folded, so proximoNo has to build its samples to answer 1A11. After
    // 1A11 nothing follows, and the answer is a null pointer that callers must test.
    EXPECT_EQ(form.proximoNo(cod->child(1))->text(0), "1A11 - ");
    EXPECT_EQ(form.proximoNo(form.noDaAmostra("1A11")), nullptr);
    EXPECT_EQ(form.ltvQualidadeAmostra->item(0)->text(), "NDN");

    // A bulletin search finds the first pending sample and loads it.
    form.mkeBoletim->setText("11");
    // buscar receives the field to search by. Bulletin 11 leads to 1A11, its first pending sample,
    // and the load fills the laboratory code too.
    form.buscar(form.mkeBoletim);
    EXPECT_EQ(form.mkeCodAmostra->text(), "1A11");
    EXPECT_EQ(form.mkeCodLab->text(), "1JA1");
    EXPECT_EQ(form.dblMaterialBiologico1->currentData().toInt(), 0);
    form.mkeCodAmostra->setText("9Z99");
    // No sample has this code, so the search ends in a message naming the code as typed.
    form.pesquisar();
    EXPECT_EQ(dialogs->last(), "Amostra 9Z99 não localizada!");
}

// Tabbing into the quality list puts the focus on its first item, wherever
// the list was left.
TEST_F(ResultsTest, EnteringTheQualityListFocusesItsFirstItem)
{
    TfrmResultadoKRve form;
    form.show();
    form.activateWindow();
    // Focus and key events go to the active window; without it the checks below would fail for
    // reasons outside the form, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.ltvQualidadeAmostra->count(), 3);
    // The list is left on its last row, so row 0 at the end can come only from the way the list is
    // entered.
    form.ltvQualidadeAmostra->setCurrentRow(2);
    form.btnGravar->setFocus();
    // Shift+Tab from "&Gravar" lands on the control before it in the tab order, which is the
    // quality list.
    QTest::keyClick(&form, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), form.ltvQualidadeAmostra);
    EXPECT_EQ(form.ltvQualidadeAmostra->currentRow(), 0);
}

// "&Pesquisar" offers every batch of the method; entering the batch control
// offers the released ones again, and a batch no longer offered is not kept.
TEST_F(ResultsTest, EnteringTheBatchControlOffersOnlyReleasedBatchesAgain)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    // Each batch belongs to method 1, the method of the exam added below, so that differences
    // between the lists come from the status alone.
    const auto lote = [this](int id, const QString &numero, const QString &status) {
        exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, id_tipo_metodo_exame, ind_inativo)"
             " VALUES (:i, :n, 1, :s)", {{"i", id}, {"n", numero}, {"s", status}});
    };
    lote(1, "L-LIB", "LIBERADO");
    lote(2, "L-VENC", "VENCIDO");
    // The exam already exists with method 1 and no batch. Loading the sample therefore sets the
    // method, and the batch list has something to be filled from.
    exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_metodo_exame, Id_tipo_amostra)"
         " VALUES (1, '1A10', 10, 1000, 1, 1, 0)");
    // Blank rows are left out, so the lists compare by the batches they really offer.
    const auto oferecidos = [](QComboBox *c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            if (!c->itemText(i).isEmpty())
                out << c->itemText(i);
        return out;
    };
    TfrmResultadoKRve res;
    res.show();
    res.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&res));
    res.mkeCodAmostra->setText("1A10");
    res.mkeCodAmostra->setFocus();
    // Enter in a search field that holds text runs the search. This path offers both batches, the
    // expired one included.
    QTest::keyClick(res.mkeCodAmostra, Qt::Key_Return);
    EXPECT_EQ(oferecidos(res.dblLote_1), QStringList({"L-LIB", "L-VENC"}));
    // The expired batch is chosen first, so that the narrower list below has a choice to drop.
    escolher(res.dblLote_1, 2);

    // Giving the control the focus is what reloads its list. The expired batch goes, and the shown
    // text must go with it.
    res.dblLote_1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(oferecidos(res.dblLote_1), QStringList{"L-LIB"});
    EXPECT_TRUE(res.dblLote_1->currentText().isEmpty());
    res.btnGravar->click();
    // If the dropped choice were still kept behind the blank text, its key 2 would be stored here.
    EXPECT_TRUE(scalar("SELECT Id_lote_exame FROM exame WHERE Id_exame = 1").isNull());
    // Proves that the save ran. Without this check, a save that did nothing would also leave the
    // batch null.
    EXPECT_FALSE(scalar("SELECT Modificado_por FROM exame WHERE Id_exame = 1").isNull()) << dialogs->last().toStdString();
}

// Every save writes both exams: the second, left untouched, is written with
// what its lists show.
TEST_F(ResultsTest, OneTypedExamSavesBothRowsThenSavingAgainWritesNothing)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    {
        // The inner block destroys the first form before the second is built, so what the second
        // one shows can come only from the database.
        TfrmResultadoKRve form;
        // This form is never shown, so the test asks for the load itself.
        form.carregarTela();
        // Making the node current loads its sample into the fields; noDaAmostra finds the node by
        // code without the test unfolding the tree.
        form.trvAmostraDisponivel->setCurrentItem(form.noDaAmostra("1A10"));
        EXPECT_TRUE(form.dblMetodo_2->currentData().isNull()) << "nothing shown is null, not the first row";
        escolher(form.dblMetodo_1, 1);
        escolher(form.dblReslt_1, 1);
        // The two-digit year is read as 2026, as the stored date below shows.
        form.dbeDataDigitacao_1->setText("05/03/26");
        form.ltvQualidadeAmostra->item(1)->setCheckState(Qt::Checked);
        form.btnGravar->click();
        // One dialog in all: the sample is the last of its bulletin, so the screen asks for the
        // next one. An error box would show up as a second text.
        EXPECT_EQ(dialogs->texts(), QStringList({"A amostra \"1A10\" é a ultima do boletim \"10\" Insira a próxima amostra. "}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM exame WHERE Codamostra = '1A10' AND Numinca = 1 AND Numboletim = 10"
                        " AND Numdistrito = 1000"),
                  2);
        // Keys grow in the order the exams are written, so the lowest is the first exam and the
        // highest is the second.
        const QVariant primeiro = scalar("SELECT MIN(Id_exame) FROM exame");
        const QVariant segundo = scalar("SELECT MAX(Id_exame) FROM exame");
        EXPECT_EQ(scalar("SELECT Dtresultamostra FROM exame WHERE Id_exame = :i", {{"i", primeiro}}).toDate(),
                  QDate(2026, 3, 5));
        EXPECT_EQ(scalar("SELECT Id_Tipo_resultado FROM exame WHERE Id_exame = :i", {{"i", primeiro}}).toInt(), 1);
        // The untouched exam is written with nulls for result and method, not with 0 or the first
        // entry of a list, yet it carries the user who inserted it.
        EXPECT_TRUE(scalar("SELECT Id_Tipo_resultado FROM exame WHERE Id_exame = :i", {{"i", segundo}}).isNull());
        EXPECT_TRUE(scalar("SELECT Id_tipo_metodo_exame FROM exame WHERE Id_exame = :i", {{"i", segundo}}).isNull());
        EXPECT_EQ(scalar("SELECT Inserido_por FROM exame WHERE Id_exame = :i", {{"i", segundo}}).toInt(), 77);
        // No decision-table row for one typed exam: nothing final is written.
        EXPECT_TRUE(amostraCol("resultamostra", "1A10").isNull());
        // The line is built as first result, plus sign, second result. With the second one
        // missing, "RE + " is followed directly by the colon.
        EXPECT_EQ(form.lblResultadoFinal->text(), "RE +  : Resultado não previsto.");
        // The marks go with the second exam.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Exame_Tipo_qualidade_amostra WHERE Id_tipo_qualidade_amostra = 2"
                        " AND Id_exame = :i",
                        {{"i", segundo}}),
                  1);
        // Nobody chose a VOREN value, so the 4 shown by default is what gets stored. trimmed()
        // keeps blank padding out of the comparison.
        EXPECT_EQ(amostraCol("VOREN_resultado_final", "1A10").toString().trimmed(), "4");

        // Saving again without a change writes no exam, stamp or marks.
        exec("UPDATE qe701042 SET dtresultamostra = NULL, cddigkrven = NULL");
        // The stamps and marks are wiped behind the form's back. If the second save wrote them
        // again they would reappear, which a plain comparison with the old values could not show.
        exec("DELETE FROM Exame_Tipo_qualidade_amostra");
        dialogs->clear();
        form.btnGravar->click();
        EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 2);
        // The exam count alone would miss an update in place, so the change stamp is checked as
        // well.
        EXPECT_EQ(count("SELECT COUNT(*) FROM exame WHERE Modificado_em IS NOT NULL"), 0);
        EXPECT_TRUE(amostraCol("dtresultamostra", "1A10").isNull());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Exame_Tipo_qualidade_amostra"), 0);
        // Touching the marks writes them again, with the exam.
        form.ltvQualidadeAmostra->item(1)->setCheckState(Qt::Unchecked);
        // The mark ends as it began, but the two changes count as an edit. The form goes by what
        // was touched and not by a comparison of the final state.
        form.ltvQualidadeAmostra->item(1)->setCheckState(Qt::Checked);
        form.btnGravar->click();
    }
    // Reads everything back through a new form: mark 2 is set, mark 3 is not, and the first exam
    // has its result and typing date.
    TfrmResultadoKRve again;
    again.carregarTela();
    again.trvAmostraDisponivel->setCurrentItem(again.noDaAmostra("1A10"));
    EXPECT_EQ(again.ltvQualidadeAmostra->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(again.ltvQualidadeAmostra->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(again.dblReslt_1->currentText(), "RE");
    EXPECT_EQ(again.dbeDataDigitacao_1->text(), "05/03/26");
}

// Saves three pairs of results and compares the line returned, the final result on the sample and
// the number of exams. It then loads a saved sample and queries the table directly.
TEST_F(ResultsTest, FinalResultFromTheDecisionTable)
{
    struct Case {
        int m1, r1, m2, r2;
        QVariant esperado;
        QString linha;
    };
    // With RIFI first and ELISA second, keys 1 and 1 read RE + RE and give PO; 2 and 2 read NR +
    // NR and give NA. RE + NR has no row, so the sample keeps a null and the line says so.
    const QList<Case> cases{
        {1, 1, 2, 1, "PO", "RE + RE : PO"},
        {1, 2, 2, 2, "NA", "NR + NR : NA"},
        {1, 1, 2, 2, QVariant(), "RE + NR : Resultado não previsto."},
    };
    int bol = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.linha.toStdString());
        const QString code = "1A" + QString::number(bol);
        // The code is built before bol is raised, so sample 1A10 belongs to bulletin 10, 1A11 to
        // bulletin 11 and 1A12 to bulletin 12.
        codificado(bol++, 1000, 5, "1JA1", {code});
        AmostraTela a = tela(code);
        tipar(a.exame1, c.m1, c.r1);
        tipar(a.exame2, c.m2, c.r2);
        const Gravacao g = gravar(a);
        EXPECT_EQ(g.linhaFinal, c.linha);
        // A null column and a null expected value both read as empty text, so the case without a
        // final result passes through the same comparison.
        EXPECT_EQ(amostraCol("resultamostra", code).toString().trimmed(), c.esperado.toString());
        EXPECT_EQ(count("SELECT COUNT(*) FROM exame WHERE Codamostra = :c", {{"c", code}}), 2);
    }
    // Loaded again: both exams, lower Id_exame first, and the final line.
    AmostraTela a = tela("1A10");
    EXPECT_LT(a.exame1.idExame.toLongLong(), a.exame2.idExame.toLongLong());
    // The line after a load differs from the one after a save: it starts with the sample code and
    // joins the final result with "=" where the save uses ":".
    EXPECT_EQ(Resultados::linhaCarregada(a, true), "1A10:  RE + RE = PO");
    // The order of the pair matters. ELISA RE then RIFI RE finds nothing, although the table has
    // RIFI RE then ELISA RE.
    EXPECT_EQ(ResultadoFinal::consultar(db(), 2, "RE", 1, "RE"), std::nullopt);
}

// Covers the two values that must be present before a save, and the district under which exams and
// marks are filed, which comes from the first digit of the sample code.
TEST_F(ResultsTest, ChecksAndExamDistrict)
{
    codificado(40, 1000, 5, "1JA1", {"1A40"}, "CP");
    AmostraTela a = tela("1A40");
    EXPECT_EQ(a.voren.toInt(), 4) << "a counter-proof without reference result shows 4";
    // The load supplied 4, so the value has to be cleared to reach the refusal. In the next step
    // it is given and the laboratory code is emptied instead.
    a.voren = QVariant();
    tipar(a.exame1, 1, 1);
    EXPECT_EQ(gravar(a).mensagem, "Falta a informar o resultao da VOREN.");
    a.voren = 2;
    a.codlab.clear();
    EXPECT_EQ(gravar(a).mensagem, "Falta a informação do código do laboratório.");
    // Both refusals came back as messages in the result of gravar, and neither left an exam
    // behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 0);
    a.codlab = "1JA1";
    gravar(a);
    EXPECT_EQ(amostraCol("VOREN_resultado_final", "1A40").toString().trimmed(), "2");

    // A central-level code: exam district 0.
    codificado(9, 0, 7, "0JA1", {"0C9"});
    // The first digit of 0C9 is 0, which is the district itself and not a missing one.
    AmostraTela c = tela("0C9");
    tipar(c.exame1, 1, 1);
    gravar(c);
    EXPECT_EQ(scalar("SELECT Numdistrito FROM exame WHERE Codamostra = '0C9'").toInt(), 0);

    // The code's digit names the district, whatever the rows say: sample 3B7
    // of a bulletin of district 2000 has its exams and marks under 3000.
    codificado(7, 2000, 8, "3JA1", {"3B7"});
    // The digit 3 stands for district 3000, so 3B7 is filed there even though its bulletin row is
    // kept under 2000.
    AmostraTela d = tela("3B7");
    tipar(d.exame1, 1, 1);
    tipar(d.exame2, 1, 1);
    // One mark on a sample with two exams gives one row and not two, because marks hang on a
    // single exam.
    d.qualidade = {1};
    gravar(d);
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame WHERE Codamostra = '3B7' AND Numdistrito = 3000"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Exame_Tipo_qualidade_amostra WHERE Codamostra = '3B7' AND Numdistrito = 3000"),
              1);
}

// Spoils one value at a time in an otherwise valid save. Unknown keys come back as a message;
// values that a column cannot hold are raised as a refusal. In both groups nothing may reach the
// database.
TEST_F(ResultsTest, BadInputIsRefusedAndWritesNothing)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    // Checks the four traces a save leaves: exams, marks, the stamp on the sample and its VOREN
    // value. One of them left behind would mean a half-done save.
    auto nadaGravado = [this] {
        EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Exame_Tipo_qualidade_amostra"), 0);
        EXPECT_TRUE(amostraCol("dtresultamostra", "1A10").isNull());
        EXPECT_TRUE(amostraCol("VOREN_resultado_final", "1A10").isNull());
    };
    // One spoiled field and the exact message it must bring. The change is applied after a valid
    // first exam has been typed.
    struct Case {
        const char *what;
        std::function<void(AmostraTela &)> muda;
        QString mensagem;
    };
    // Key 99 exists in none of the catalogues. The mark case pairs it with the valid key 2, so one
    // bad mark has to refuse the whole set.
    const QList<Case> cases{
        {"sample code of no sample", [](AmostraTela &a) { a.codamostra = "1Z10"; }, "Amostra 1Z10 não localizada!"},
        {"method", [](AmostraTela &a) { a.exame1.metodo = 99; }, "Método de exame inválido."},
        {"result", [](AmostraTela &a) { a.exame1.resultado = 99; }, "Resultado inválido."},
        {"second exam's material",
         [](AmostraTela &a) {
             // The second exam is typed first because tipar sets the material to 0 and would wipe
             // the 99.
             tipar(a.exame2, 2, 1);
             a.exame2.material = 99;
         },
         "Material biológico inválido."},
        {"quality mark", [](AmostraTela &a) { a.qualidade = {2, 99}; }, "Qualidade da amostra inválida."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The sample is loaded afresh for each case, so a spoiled value does not carry over into
        // the next one.
        AmostraTela a = tela("1A10");
        tipar(a.exame1, 1, 1);
        c.muda(a);
        EXPECT_EQ(gravar(a).mensagem, c.mensagem);
        // A key left behind by a refused save would make the next one update an exam that does not
        // exist.
        EXPECT_TRUE(a.exame1.novo()) << "the screen keeps its rows as they were";
        nadaGravado();
    }

    // What the exam's columns cannot hold, refused in plain words before
    // any statement, the same on both engines.
    const QList<Case> valores{
        {"long text", [](AmostraTela &a) { a.exame1.diluicao = QString(10000, QLatin1Char('1')); },
         "O campo \"Diluicao\" aceita no máximo 15 caracteres."},
        {"NUL", [](AmostraTela &a) { a.exame1.diluicao = QString("1:40") + QChar(0); },
         "O campo \"Diluicao\" contém um caractere inválido (NUL)."},
        {"text in a number", [](AmostraTela &a) { a.exame1.lote = QStringLiteral("L12"); },
         "O campo \"Id_lote_exame\" aceita somente números."},
        {"impossible typing date", [](AmostraTela &a) { a.exame1.dataDigitacao = sys::typedDateValue("31/02/2026"); },
         "Data invalida!"},
        {"impossible date on the second exam",
         [](AmostraTela &a) {
             // Without a typed second exam the case would depend on how an untouched exam is
             // handled; here the date is its one bad value.
             tipar(a.exame2, 2, 1);
             a.exame2.dataDigitacao = sys::typedDateValue("30/02/26");
         },
         "Data invalida!"},
    };
    for (const Case &c : valores) {
        SCOPED_TRACE(c.what);
        AmostraTela a = tela("1A10");
        tipar(a.exame1, 1, 1);
        c.muda(a);
        // These refusals do not arrive in Gravacao::mensagem. They interrupt gravar, and
        // valueRefusal hands back their text.
        EXPECT_EQ(test::valueRefusal([&] { gravar(a); }), c.mensagem);
        nadaGravado();
    }

    // The bulletin and district of the exam are the sample's own, not what
    // the search fields hold.
    AmostraTela a = tela("1A10");
    tipar(a.exame1, 1, 1);
    // The search field can hold anything by the time of the save. If it were trusted, the exam
    // would be filed under bulletin -1 and lost to its sample.
    a.boletim = "-1";
    // An empty message means the save went through.
    EXPECT_EQ(gravar(a).mensagem, QString());
    EXPECT_EQ(scalar("SELECT Numboletim FROM exame").toInt(), 10);
    EXPECT_EQ(scalar("SELECT Numdistrito FROM exame").toInt(), 1000);
}

// Takes one form through a refused date, a refused character and a good save. The two refusals
// look different to the user, and neither may stop the form from saving afterwards.
TEST_F(ResultsTest, TheScreenRefusesAnImpossibleTypingDateAndStopsLongText)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    TfrmResultadoKRve form;
    form.carregarTela();
    form.trvAmostraDisponivel->setCurrentItem(form.noDaAmostra("1A10"));
    escolher(form.dblMetodo_1, 1);
    escolher(form.dblReslt_1, 1);
    form.dbeDiluicao_1->setText(QString(10000, QLatin1Char('1')));
    // A line edit with a maximum length cuts text set by code as well, so 10000 digits become 15
    // and the length refusal is never reached from the screen.
    EXPECT_EQ(form.dbeDiluicao_1->text().size(), 15) << "stopped at the column's size";
    // February has no day 31. The screen answers with the date message alone, without the general
    // error box.
    form.dbeDataDigitacao_1->setText("31/02/26");
    form.btnGravar->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Data invalida!"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 0);

    dialogs->clear();
    // The date is put right first, so the next refusal can come only from the dilution.
    form.dbeDataDigitacao_1->setText("28/02/26");
    form.dbeDiluicao_1->setText(QString("1:40") + QChar(0));
    form.btnGravar->click();
    // A refused value fails the save like any error: "Erro ao gravar!" in an
    // error box, the value's own words under its details.
    ASSERT_EQ(dialogs->texts(), QStringList({"Erro ao gravar!"}));
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_TRUE(dialogs->shown().first().details.contains("O campo \"Diluicao\" contém um caractere inválido (NUL)."))
        << dialogs->shown().first().details.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 0);

    dialogs->clear();
    // The same form, with its other fields still filled, now saves; the refusals left nothing to
    // undo.
    form.dbeDiluicao_1->setText("1:40");
    form.btnGravar->click();
    EXPECT_EQ(scalar("SELECT Dtresultamostra FROM exame").toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(scalar("SELECT Diluicao FROM exame").toString(), "1:40");
}

// When a save collides with another user, its transaction is undone and run again. The second run
// has to start from the screen as it was before the first, or it would treat undone exams as
// existing ones.
TEST_F(ResultsTest, AResultThatMetAnotherUserIsWrittenOnceByItsSecondRun)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    AmostraTela a = tela("1A10");
    tipar(a.exame1, 1, 1);
    tipar(a.exame2, 2, 1);
    a.exame1.dataDigitacao = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    a.qualidade = {2};
    // Has to be alive while gravar runs. Its runs() counts the attempts: the first is undone, the
    // second is kept.
    test::MeetAnotherUserOnce outro;
    EXPECT_EQ(gravar(a).mensagem, QString());
    EXPECT_EQ(outro.runs(), 2);
    // The second run wrote new exams again, not updates of the undone ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 2);
    // One mark was typed, and one row must remain after two attempts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Exame_Tipo_qualidade_amostra"), 1);
    EXPECT_FALSE(a.exame1.novo());
    // The key handed back to the screen must belong to a row that really exists, that is, to the
    // run that was kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame WHERE Id_exame = :i", {{"i", a.exame2.idExame}}), 1);
    // RIFI RE with ELISA RE gives PO, so the final result was also written by the second run.
    EXPECT_EQ(amostraCol("resultamostra", "1A10").toString().trimmed(), "PO");
}

// The exams, marks, sample stamp and final result stand or fall together. The write of the final
// result is made to fail, first on a direct save and then through the form.
TEST_F(ResultsTest, FailedFinalResultLeavesEverythingAsItWas)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    AmostraTela a = tela("1A10");
    tipar(a.exame1, 1, 1);
    tipar(a.exame2, 2, 1);
    a.qualidade = {2};
    // Only updates of this one column fail, so the other writes of the save can succeed and have
    // to be undone with it. The failure stays in force for the form below.
    test::failWrites(db(), "qe701042", "UPDATE OF resultamostra");
    const AmostraTela antes = a;
    // gravar lets the database error through to its caller; turning it into a dialog is the form's
    // work.
    EXPECT_THROW(gravar(a), db::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Exame_Tipo_qualidade_amostra"), 0);
    EXPECT_TRUE(amostraCol("dtresultamostra", "1A10").isNull());
    EXPECT_TRUE(a.exame1.novo()) << "the screen keeps its rows as they were";

    // Through the screen: "Erro ao gravar!".
    TfrmResultadoKRve form;
    form.carregarTela();
    form.trvAmostraDisponivel->setCurrentItem(form.noDaAmostra("1A10"));
    escolher(form.dblMetodo_1, 1);
    escolher(form.dblReslt_1, 1);
    // Both exams are filled as RE with their own method, so the save has a final result to write
    // and runs into the failure.
    escolher(form.dblMaterialBiologico2, 0);
    escolher(form.dblMetodo_2, 2);
    escolher(form.dblReslt_2, 1);
    // Set up before the click, so that log.added() holds just what this save wrote.
    const test::ErrorLogWatch log;
    form.btnGravar->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Erro ao gravar!"}));
    // The user sees the short message, while the cause of the failure goes to the log.
    EXPECT_TRUE(log.added().contains("falha injetada")) << log.added().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 0);
}

// Two desks load different samples before either one saves. Keys must be taken when the save runs;
// keys reserved at load time from the same highest number would collide.
TEST_F(ResultsTest, TwoConnectionsTakeDifferentExamKeys)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    // The second desk's connection goes away however the test ends.
    struct Outra {
        // Owning the handle here ties the connection's end to the scope, so an ASSERT that leaves
        // the test early still closes it.
        QSqlDatabase db;
        ~Outra()
        {
            // The order counts: close, drop this handle, then remove the name. Qt complains that
            // the connection is still in use when a handle to it is alive at removal.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("resultados_outra");
        }
    } outra{QSqlDatabase::cloneDatabase(db(), "resultados_outra")};
    // cloneDatabase copies the settings but leaves the new connection closed.
    ASSERT_TRUE(outra.db.open());
    AmostraTela a = tela("1A10");
    tipar(a.exame1, 1, 1);
    auto b = Resultados(outra.db, 1).carregar("1B10");
    ASSERT_TRUE(b.has_value());
    tipar(b->exame1, 1, 2);
    // Both screens loaded before either saved.
    Resultados(outra.db, 1).gravar(*b, "78");
    // This screen was loaded before the other desk's exams existed, so its save has to step past
    // the keys they took.
    gravar(a);
    EXPECT_NE(a.exame1.idExame, b->exame1.idExame);
    // Each save writes both exams of its sample, every one under its own key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 4);
    // Two samples with two exams each make 4 rows, and 4 different keys show that none was shared.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Id_exame) FROM exame"), 4);
}

// Follows the "no sample" mark from the result screen, through the save, to the list on the
// release screen, which turns the stored flag into words.
TEST_F(ResultsTest, NoSampleMarkAndReleaseShowsIt)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    TfrmResultadoKRve form;
    form.carregarTela();
    form.trvAmostraDisponivel->setCurrentItem(form.noDaAmostra("1A10"));
    // click() is used because it runs the box's handler as a user's click would, and the handler
    // fills in both exams.
    form.ccbSemAmostra->click();
    // Without a result both exams take "TR", the first method, today and "000:00".
    EXPECT_EQ(form.dblReslt_1->currentText(), "TR");
    EXPECT_EQ(form.dblReslt_2->currentText(), "TR");
    EXPECT_EQ(form.dbeDiluicao_2->text(), "000:00");
    // Today depends on the day of the run, so the check is that the text reads back as a valid
    // date and not that it equals a fixed one.
    EXPECT_TRUE(TfrmResultadoKRve::lerData(form.dbeDataDigitacao_1->text()).isValid());
    // The answer is set before the click, because the save asks its question and needs the reply
    // while the click is still being handled.
    dialogs->answer(ui::No);
    form.btnGravar->click();
    EXPECT_EQ(amostraCol("LabSemComAmostra", "1A10").toString(), "0");
    EXPECT_EQ(amostraCol("LabAmostraDevolvida", "1A10").toString(), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM exame"), 2);

    TfrmLabLiberaResultado rel;
    // Entry 1 of the district list is district 1000, the one that owns these samples.
    rel.cbxDistrito->setCurrentIndex(1);
    rel.localizar();
    ASSERT_EQ(rel.trvProtocolo->topLevelItemCount(), 1);
    // Making the protocol current fills the list with its samples. Both appear, although just one
    // of them has exams.
    rel.trvProtocolo->setCurrentItem(rel.trvProtocolo->topLevelItem(0));
    ASSERT_EQ(rel.lvwAmostra->topLevelItemCount(), 2);
    // Column 14 is the last of the fifteen. The flag "0" reads "Sem amostra.", while the sample
    // nobody touched reads "Com amostra.".
    EXPECT_EQ(rel.lvwAmostra->topLevelItem(0)->text(14), "Sem amostra.");
    EXPECT_EQ(rel.lvwAmostra->topLevelItem(0)->text(4), "TR");
    EXPECT_EQ(rel.lvwAmostra->topLevelItem(1)->text(14), "Com amostra.");
}

// Keyboard first on "041" and "042": Enter moves on from every field (a
// search field with text runs its search), and "Localizar" opens the first
// protocol with its samples listed, the typist in the tree.
TEST_F(ResultsTest, ResultAndReleaseScreensGoOnWithEnter)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    // Focus, key and pending events form one step, so a move of the focus has finished before it
    // is checked.
    const auto enter = [](QWidget *w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    TfrmResultadoKRve res;
    res.show();
    res.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&res));
    // The field is empty, so Enter has nothing to search and just goes on to the protocol.
    enter(res.mkeCodLab);
    EXPECT_EQ(res.focusWidget(), res.mkeProtocolo);
    res.mkeCodAmostra->setText("1B10");
    // With text in the field the same key runs the search instead; the laboratory code filled in
    // shows that the sample was loaded.
    enter(res.mkeCodAmostra);
    EXPECT_EQ(res.mkeCodLab->text(), "1JA1");
    enter(res.dbeDiluicao_1);
    EXPECT_NE(res.focusWidget(), res.dbeDiluicao_1);
    res.close();

    TfrmLabLiberaResultado rel;
    rel.show();
    rel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rel));
    // Enter moves on from "Opções:" and "Número:" only.
    enter(rel.cbxOpcoes);
    EXPECT_NE(rel.focusWidget(), rel.cbxOpcoes);
    enter(rel.edtNumero);
    EXPECT_EQ(rel.focusWidget(), rel.cbxDistrito);
    rel.cbxDistrito->setCurrentIndex(1);
    enter(rel.cbxDistrito);
    // The district list keeps the focus on Enter, unlike the two fields before it.
    EXPECT_EQ(rel.focusWidget(), rel.cbxDistrito);
    rel.btnLocalizar->click();
    ASSERT_EQ(rel.trvProtocolo->topLevelItemCount(), 1);
    EXPECT_EQ(rel.focusWidget(), rel.trvProtocolo);
    EXPECT_EQ(rel.trvProtocolo->currentItem(), rel.trvProtocolo->topLevelItem(0));
    EXPECT_TRUE(rel.trvProtocolo->topLevelItem(0)->isExpanded());
    EXPECT_EQ(rel.lvwAmostra->topLevelItemCount(), 2);
}

// Esc closes the result screen, as the close box does.
TEST_F(ResultsTest, EscClosesTheResultScreen)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    TfrmResultadoKRve res;
    // A line edit, a tree and a list each handle keys in their own way, so Esc is tried from all
    // three. The same form is shown again each time, which also shows that closing does not
    // destroy it.
    for (QWidget *w : std::initializer_list<QWidget *>{res.mkeCodLab, res.trvAmostraDisponivel, res.ltvQualidadeAmostra}) {
        SCOPED_TRACE(w->objectName().toStdString());
        res.show();
        res.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&res));
        w->setFocus();
        // The key goes to the widget that really holds the focus, which may differ from the one
        // asked to take it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(res.isVisible());
    }
}

// Enter from the last dilution reaches "&Gravar" before "&Limpar lotes", so
// one press too many saves rather than clears the batches just typed.
TEST_F(ResultsTest, EnterFromTheDilutionReachesGravarFirst)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    TfrmResultadoKRve res;
    res.show();
    res.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&res));
    res.dbeDiluicao_2->setFocus();
    QWidget *w = res.focusWidget();
    // Presses Enter until the focus reaches a push button, at most six times, so that a focus
    // order that never gets to one cannot hang the test.
    for (int i = 0; i < 6 && !qobject_cast<QPushButton *>(w); ++i) {
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
        w = res.focusWidget();
    }
    // The loop stops at the first button met. Were "&Limpar lotes" ahead in the order, the focus
    // would rest there and the comparison would fail.
    EXPECT_EQ(w, res.btnGravar) << (w ? w->objectName().toStdString() : std::string("none"));
}

// A material or a method typed by its number, or by its name, picks it.
TEST_F(ResultsTest, AMaterialOrMethodTypedByItsNumberPicksIt)
{
    codificado(10, 1000, 5, "1JA1", {"1A10"});
    TfrmResultadoKRve res;
    res.show();
    res.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&res));
    res.mkeCodAmostra->setFocus();
    QTest::keyClicks(res.mkeCodAmostra, "1A10");
    // The sample is loaded first, and the check on the laboratory code confirms it before the
    // lists are used.
    QTest::keyClick(res.mkeCodAmostra, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(res.mkeCodLab->text(), "1JA1");
    struct Caso {
        QComboBox *lista;
        const char *teclas;
        int chave;
    };
    // Successive cases on one list expect different keys, so a choice left over from the case
    // before cannot pass: the material goes 1, 0, 1 and the method 2, then 1. "P" stands for PAPEL
    // FILTRO and "R" for RIFI.
    for (const Caso &c : {Caso{res.dblMaterialBiologico2, "1", 1}, Caso{res.dblMaterialBiologico2, "P", 0},
                          Caso{res.dblMaterialBiologico2, "1", 1}, Caso{res.dblMetodo_2, "2", 2},
                          Caso{res.dblMetodo_2, "R", 1}}) {
        SCOPED_TRACE(c.lista->objectName().toStdString() + " " + c.teclas);
        c.lista->setFocus();
        // A list joins keys typed in quick succession into one search word. Waiting past that
        // interval makes the next key start afresh; otherwise "1" and "P" would be looked up as
        // "1P".
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new word
        QTest::keyClicks(c.lista, QString::fromLatin1(c.teclas));
        // A null reads as 0 in toInt(), which is also the key of PAPEL FILTRO, so the presence of
        // a value is checked first.
        ASSERT_TRUE(c.lista->currentData().isValid()) << c.lista->currentText().toStdString();
        EXPECT_EQ(c.lista->currentData().toInt(), c.chave) << c.lista->currentText().toStdString();
    }
}

// "042" at its own size fits a 1280-pixel screen and shows all fifteen
// columns of a listed protocol side by side, no title cut.
TEST_F(ResultsTest, ReleaseListShowsEveryColumnWithinAScreen)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 0));
    // Fills the confirmation, date and name columns of both samples, so the widths are measured on
    // a list with content.
    exec("UPDATE qe701042 SET resultamostra = 'NE', confamostra = 'OK', respconfamostra = 77, dtconfamostra = :t,"
         " dtresultamostra = :t, nomecao = 'NEGUINHO'",
         {{"t", at}});
    // One exam per method for 1A10 fills both pairs of method and result columns.
    for (const auto &[id, metodo, resultado] : {std::tuple{1, 1, 1}, std::tuple{2, 2, 2}})
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_metodo_exame,"
             " Id_Tipo_resultado) VALUES (:id, '1A10', 10, 1000, 1, :m, :r)",
             {{"id", id}, {"m", metodo}, {"r", resultado}});
    TfrmLabLiberaResultado form;
    form.show();
    EXPECT_LE(form.width(), 1280);
    form.cbxDistrito->setCurrentIndex(1);
    form.localizar();
    ASSERT_EQ(form.trvProtocolo->topLevelItemCount(), 1);
    form.trvProtocolo->setCurrentItem(form.trvProtocolo->topLevelItem(0));
    ASSERT_EQ(form.lvwAmostra->topLevelItemCount(), 2);
    // The columns take their final widths when the list is laid out, so that is forced before
    // anything is measured.
    form.lvwAmostra->viewport()->update();
    QCoreApplication::processEvents();
    QHeaderView *h = form.lvwAmostra->header();
    ASSERT_EQ(h->count(), 15);
    // The viewport leaves out frame and scroll bar, so this is the width in which the columns must
    // really fit.
    const int room = form.lvwAmostra->viewport()->width();
    // A column passes when its left edge is not scrolled away, its right edge is within the
    // viewport and its width is at least what its title asks for.
    for (int c = 0; c < h->count(); ++c) {
        SCOPED_TRACE(form.lvwAmostra->headerItem()->text(c).toStdString());
        EXPECT_GE(h->sectionViewportPosition(c), 0);
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), room);
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << "its title shows whole";
    }
    // The time is shown down to the seconds, even when they are zero: "02/03/2026 14:00:00".
    EXPECT_EQ(form.lvwAmostra->topLevelItem(0)->text(11), at.toString("dd/MM/yyyy hh:mm:ss"));
}

// Checks the search options first, then the confirmation on the screen: a save that fails partway,
// the same save repeated, and the removal and refusal of confirmations.
TEST_F(ResultsTest, ReleaseOptionsAndOneTransaction)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10", "1C10"});
    codificado(11, 1000, 6, "1JA2", {"1A11"});
    codificado(12, 2000, 6, "2JA2", {"2A12"});
    boletim(13, 1000, 8); // no laboratory code
    // A sample needs a final result to be confirmed, so all of them get one at the start.
    exec("UPDATE qe701042 SET resultamostra = 'NA'");
    const Liberacao l(db(), 1);
    // In district 1000, option 03 lists protocols 5 and 6; protocol 8 stays out for want of a
    // laboratory code. A number without an option finds nothing, while neither of them lists both
    // again. Option 01 searches by laboratory code and option 02 by protocol number.
    EXPECT_EQ(l.protocolos(1000, "03", "").size(), 2);
    EXPECT_TRUE(l.protocolos(1000, "", "5").isEmpty());
    EXPECT_EQ(l.protocolos(1000, "", "").size(), 2);
    ASSERT_EQ(l.protocolos(1000, "01 - Protocolo Laboratório", "1JA2").size(), 1);
    EXPECT_EQ(l.protocolos(1000, "02 - Protocolo Distrito", "5").value(0).codlab, "1JA1");
    // A protocol node lists every district; a bulletin node only the chosen one.
    EXPECT_EQ(l.linhas(Liberacao::No::Protocolo, "6", 1000).size(), 2);
    // Bulletin 12 belongs to district 2000, so asking for it under 1000 gives no lines.
    EXPECT_EQ(l.linhas(Liberacao::No::Boletim, "12", 1000).size(), 0);

    TfrmLabLiberaResultado form;
    form.cbxOpcoes->setEditText("03");
    form.cbxDistrito->setCurrentIndex(1);
    form.localizar();
    ASSERT_EQ(form.trvProtocolo->topLevelItemCount(), 2);
    EXPECT_EQ(form.trvProtocolo->topLevelItem(0)->text(0), "1JA1 = Protocolo nº:5. ");
    // The samples are already in this tree after the search, without unfolding a node. Child 2 is
    // the third sample in order of code.
    EXPECT_EQ(form.trvProtocolo->topLevelItem(0)->child(0)->child(2)->text(0), "Amostra nº:1C10. - ");
    form.trvProtocolo->setCurrentItem(form.trvProtocolo->topLevelItem(0));
    form.ckbSelecionarTudo->click();
    // Only 1C10 fails, so 1A10 and 1B10 can be confirmed before it and must lose that again. The
    // returned name is needed later to lift the failure.
    const QString falha = test::failWrites(db(), "qe701042", "UPDATE", "OLD.codamostra = '1C10'");
    const test::ErrorLogWatch log;
    form.btnGravar->click();
    EXPECT_EQ(dialogs->last(), "Falha ao gravar!");
    EXPECT_TRUE(log.added().contains("falha injetada")) << log.added().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM qe701042 WHERE confamostra = 'OK'"), 0);
    test::stopFailing(db(), "qe701042", falha);

    // The same click on the same form now works, so the failed save left the ticks in place.
    form.btnGravar->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM qe701042 WHERE confamostra = 'OK' AND respconfamostra = 77"), 3);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // Unchecking one removes its confirmation; one without final result is refused.
    form.lvwAmostra->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // 1C10 loses its final result in the database while it is still confirmed there, which sets up
    // the refusal below.
    exec("UPDATE qe701042 SET resultamostra = NULL WHERE codamostra = '1C10'");
    // Moving to the bulletin node lists the samples anew from the database, so the first sample
    // has to be unticked again.
    form.trvProtocolo->setCurrentItem(form.trvProtocolo->topLevelItem(0)->child(0));
    form.lvwAmostra->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    form.btnGravar->click();
    EXPECT_EQ(dialogs->last(), ui::messageText("A amostra 1C10 não pode ser confirmada por não ter resultado final!"
                                                        "\rDesmarque está amostra e tente novamente."));
    // Unticking 1C10 lifts the refusal. With 1A10 unticked as well, 1B10 alone stays confirmed,
    // and the confirmation date of 1A10 is cleared.
    form.lvwAmostra->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    form.btnGravar->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM qe701042 WHERE confamostra = 'OK'"), 1);
    EXPECT_TRUE(amostraCol("dtconfamostra", "1A10").isNull());
}

// Each listed sample shows its first two exams by exam number, matched on
// the sample's own district digit: a protocol of two districts reusing one
// bulletin number, a third exam, a sample without exams and an exam filed
// under another district.
TEST_F(ResultsTest, ReleaseListShowsEachSamplesFirstTwoExams)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    codificado(10, 2000, 5, "2JA1", {"2A10"});
    // The bulletin is fixed at 10, which exists in two districts, so the exams can be told apart
    // only by sample and district.
    const auto exame = [&](int id, const char *cod, int dis, int metodo, int resultado) {
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_metodo_exame,"
             " Id_Tipo_resultado) VALUES (:id, :c, 10, :d, 1, :m, :r)",
             {{"id", id}, {"c", cod}, {"d", dis}, {"m", metodo}, {"r", resultado}});
    };
    // The exams of 1A10 go in with keys 3, 1, 7, so the order of insertion differs from the order
    // of the keys. Sorted, 1 is shown first and 3 second, and 7 is left out.
    exame(3, "1A10", 1000, 2, 2); // ELISA NR
    exame(1, "1A10", 1000, 1, 1); // RIFI RE
    exame(7, "1A10", 1000, 1, 3); // a third one, not shown
    exame(5, "2A10", 2000, 2, 4); // ELISA IN
    exame(9, "1B10", 2000, 1, 1); // filed under a district that is not the code's
    const Liberacao l(db(), 1);
    // Reduces a line to the code and its two exam pairs, so each sample is compared in one go.
    const auto colunas = [](const LinhaLiberacao &x) {
        return QStringList{x.codamostra, x.metodo1, x.resultado1, x.metodo2, x.resultado2};
    };
    // The district given is 1000, but a protocol node also brings 2A10 of district 2000.
    const QList<LinhaLiberacao> protocolo = l.linhas(Liberacao::No::Protocolo, "5", 1000);
    ASSERT_EQ(protocolo.size(), 3);
    EXPECT_EQ(colunas(protocolo.at(0)), (QStringList{"1A10", "RIFI", "RE", "ELISA", "NR"}));
    // The sample still gets its line, with blanks, because its one exam lies under 2000 and its
    // code asks for 1000.
    EXPECT_EQ(colunas(protocolo.at(1)), (QStringList{"1B10", "", "", "", ""}));
    EXPECT_EQ(colunas(protocolo.at(2)), (QStringList{"2A10", "ELISA", "IN", "", ""}));
    const QList<LinhaLiberacao> amostra = l.linhas(Liberacao::No::Amostra, "1A10", 1000);
    ASSERT_EQ(amostra.size(), 1);
    EXPECT_EQ(colunas(amostra.at(0)), (QStringList{"1A10", "RIFI", "RE", "ELISA", "NR"}));
    // Both districts have a bulletin 10. Asked under 2000, the node must give 2A10 alone.
    const QList<LinhaLiberacao> boletim = l.linhas(Liberacao::No::Boletim, "10", 2000);
    ASSERT_EQ(boletim.size(), 1);
    EXPECT_EQ(colunas(boletim.at(0)), (QStringList{"2A10", "ELISA", "IN", "", ""}));
}

// The workbook of a district's coded protocols, cell by cell, against a
// reading of its rules protocol by protocol and bulletin by bulletin: a
// protocol of two districts, one under two laboratory codes, a bulletin
// number that another protocol's district reuses, a protocol left null, an
// uncoded bulletin and another survey.
TEST_F(ResultsTest, ReleaseWorkbookHoldsEachProtocolsSamplesCellByCell)
{
    // The samples are given out of order, so that the sorted output below is the query's doing.
    codificado(10, 1000, 5, "1JA1", {"1B10", "1A10"});
    codificado(11, 1000, 5, "1JA9", {"1A11"});
    codificado(12, 2000, 5, "2JA1", {"2A12"});
    codificado(12, 1000, 7, "1JA3", {"1C12", "1A12"});
    codificado(14, 1000, 0, "1JA4", {"1A14"});
    // The helper takes the protocol as a number and cannot pass a null, so it is removed
    // afterwards.
    exec("UPDATE qe701041 SET numproto = NULL WHERE numboletim = 14");
    boletim(15, 1000, 9); // no laboratory code
    amostra("1A15", 15, 1000);
    boletim(10, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1JA1", 2); // another survey
    amostra("1A10", 10, 1000, {}, 2);
    // The names of confirming users are looked up under district 0.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (5, 0, 'ANA')");
    exec("UPDATE qe701042 SET resultamostra = 'NA', confamostra = 'OK', respconfamostra = 5, resultrifi = 'NR',"
         " resultelisa = 'RE', dtresultamostra = :r, dtdiglaudo = :d WHERE codamostra IN ('1A10', '1A12')",
         {{"r", QDateTime(QDate(2026, 3, 10), QTime(14, 0))}, {"d", QDateTime(QDate(2026, 3, 11), QTime(9, 5))}});
    // User 6 has no name on file, so this row keeps its place but has an empty name cell.
    exec("UPDATE qe701042 SET resultamostra = 'PO', respconfamostra = 6 WHERE codamostra = '1B10'");

    const Liberacao l(db(), 1);
    // The rows as the screen wrote them before: for each protocol of the
    // search, each coded bulletin number of the survey with that protocol,
    // the district's samples of that bulletin number.
    const auto reference = [&](const QList<ProtocoloLiberacao> &protocolos, int distrito) {
        QList<QVariantList> out;
        for (const auto &p : protocolos) {
            // The bulletin numbers of a protocol come from all districts and are then read in the
            // chosen one. Protocol 5 has bulletin 12 in district 2000, so in 1000 it brings
            // bulletin 12 of protocol 7 as well.
            for (int boletim : l.boletins(p.numproto)) {
                // The name is joined with LEFT JOIN so that a sample without a confirming user
                // keeps its row.
                db::Query q(db(), "SELECT b.codlab, a.codamostra, a.resultamostra, a.dtresultamostra, a.dtdiglaudo,"
                                  " a.confamostra, c.nmauxsan, a.resultrifi, a.resultelisa FROM qe701042 a"
                                  " JOIN qe701041 b ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito"
                                  " AND b.numboletim = a.numboletim LEFT JOIN qe701006 c ON c.nridedis = 0"
                                  " AND c.cdauxsan = a.respconfamostra WHERE a.numinca = 1 AND a.numdistrito = :dis"
                                  " AND a.numboletim = :bol ORDER BY a.numboletim, a.codamostra");
                q.bind("dis", distrito).bind("bol", boletim).exec();
                while (q.next())
                    out.append(celulasAmostra(q));
            }
        }
        return out;
    };
    const QDateTime agora(QDate(2026, 4, 1), QTime(8, 30));
    struct Case {
        const char *opcao, *numero;
        int distrito;
        QStringList amostras; // column 2, row 3 down
    };
    // In district 1000, protocol 5 is found under 1JA1 and 1JA9, giving the same 5 samples twice,
    // and protocol 7 adds 2, in all 12 rows. District 2000 has just 2A12. The null protocol behind
    // 1JA4 matches no bulletin and gives none.
    const Case cases[] = {
        {"", "", 1000, {"1A10", "1B10", "1A11", "1A12", "1C12", "1A10", "1B10", "1A11", "1A12", "1C12", "1A12", "1C12"}},
        {"03", "", 2000, {"2A12"}},
        {"02 - Protocolo Distrito", "7", 1000, {"1A12", "1C12"}},
        {"01 - Protocolo Laboratório", "1JA4", 1000, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.opcao) + "/" + c.numero);
        const auto protocolos = l.protocolos(c.distrito, c.opcao, c.numero);
        files::RecordingSink sink;
        files::Workbook book(sink);
        l.planilha(protocolos, c.distrito, book, agora);
        const QList<QVariantList> expected = reference(protocolos, c.distrito);
        // Stops on a difference in size, since the loop below indexes both lists by the same row.
        ASSERT_EQ(expected.size(), c.amostras.size());
        EXPECT_EQ(sink.cell(2, 7), QVariant(agora));
        // Samples start at row 3, under a heading that ends with the date in row 2. With 12
        // samples the last row is 14, and with none it stays 2.
        EXPECT_EQ(sink.lastRow(), expected.isEmpty() ? 2 : 2 + int(expected.size()));
        for (int r = 0; r < expected.size(); ++r) {
            EXPECT_EQ(sink.cell(3 + r, 2).toString(), c.amostras[r]) << "row " << 3 + r;
            for (int col = 1; col <= 9; ++col) {
                // Sheet columns count from 1 and the list of cells from 0.
                const QVariant want = expected[r][col - 1];
                // A null value leaves its cell untouched.
                EXPECT_EQ(sink.cell(3 + r, col), want.isNull() ? QVariant() : want)
                    << "row " << 3 + r << " column " << col;
            }
        }
    }
    // The cells that tell the columns apart, read plainly.
    files::RecordingSink sink;
    files::Workbook book(sink);
    // Protocol 7 gives 1A12 in row 3 and 1C12 in row 4. The values are written out here because
    // the comparison above could not notice two columns swapped in both readings.
    l.planilha(l.protocolos(1000, "02", "7"), 1000, book, agora);
    EXPECT_EQ(sink.cell(3, 1).toString(), "1JA3");
    EXPECT_EQ(sink.cell(3, 3).toString(), "NA");
    EXPECT_EQ(db::toDateTime(sink.cell(3, 4)), QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    EXPECT_EQ(db::toDateTime(sink.cell(3, 5)), QDateTime(QDate(2026, 3, 11), QTime(9, 5)));
    EXPECT_EQ(sink.cell(3, 6).toString(), "OK");
    EXPECT_EQ(sink.cell(3, 7).toString(), "ANA");
    EXPECT_EQ(sink.cell(3, 8).toString(), "NR");
    EXPECT_EQ(sink.cell(3, 9).toString(), "RE");
    // 1C12 has no confirming user, so its name cell was never written.
    EXPECT_FALSE(sink.cell(4, 7).isValid());
}

TEST_F(ResultsTest, AWorkbookOfHundredsOfProtocolsListsWhatTheProtocolsListInTurn)
{
    // 230 protocols: more than a statement names one by one. Some bulletins
    // of other districts share a protocol with the district's.
    for (int b = 1; b <= 230; ++b) {
        codificado(b, 1000, 100 + b, QStringLiteral("1JA%1").arg(b),
                   {QStringLiteral("1A%1").arg(b), QStringLiteral("1B%1").arg(b)});
        // For every tenth number, district 2000 has a bulletin with the same number and protocol.
        // These 23 must not add rows to the workbook of district 1000.
        if (b % 10 == 0)
            codificado(b, 2000, 100 + b, QStringLiteral("2JA%1").arg(b), {QStringLiteral("2A%1").arg(b)});
    }
    codificado(231, 2000, 999, "2JA999", {"2A231"});  // a protocol of another district only
    const Liberacao l(db(), 1);
    const QList<ProtocoloLiberacao> todos = l.protocolos(1000, "03", "");
    ASSERT_EQ(todos.size(), 230);
    const auto rows = [&](const QList<ProtocoloLiberacao> &protocolos) {
        files::RecordingSink sink;
        files::Workbook book(sink);
        l.planilha(protocolos, 1000, book, QDateTime(QDate(2026, 4, 1), QTime(8, 30)));
        QList<QVariantList> out;
        // Sample rows begin at 3; the heading holds the date and would not help the comparison.
        for (int r = 3; r <= sink.lastRow(); ++r) {
            QVariantList cells;
            for (int c = 1; c <= 9; ++c)
                cells << sink.cell(r, c);
            out << cells;
        }
        return out;
    };
    QList<QVariantList> inTurn;
    // Reads the protocols in five groups, four of 50 and one of 30, each into its own workbook,
    // and joins the rows in order.
    for (qsizetype from = 0; from < todos.size(); from += 50)
        inTurn += rows(todos.mid(from, 50));
    const QList<QVariantList> whole = rows(todos);
    // Two samples for each of 230 protocols make 460 rows. Checked first, so that two equally
    // short lists cannot pass as equal.
    ASSERT_EQ(whole.size(), 460);
    // The comparison covers order as well as content, so a large search must keep the rows in the
    // order of the protocols.
    EXPECT_EQ(whole, inTurn);
}

// Runs the print action twice over: first with a recording workbook to read the cells, then with
// real files to check the names given to the scratch copies.
TEST_F(ResultsTest, ScratchWorkbookOfTheRelease)
{
    codificado(10, 1000, 5, "1JA1", {"1A10", "1B10"});
    exec("UPDATE qe701042 SET resultamostra = 'NA', confamostra = 'OK', respconfamostra = 5, resultrifi = 'NR'"
         " WHERE codamostra = '1A10'");
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (5, 0, 'ANA')");
    QTemporaryDir dir;
    QStringList opened;
    // The path is noted instead of opening the file in a desktop program.
    files::setDesktopOpener([&](const QString &p) { opened << p; });
    // The opener and the workbook factory are global, so each is put back when the test ends, also
    // when an ASSERT leaves it early.
    const test::Restore abridor([] { files::setDesktopOpener({}); });
    files::RecordingSink recorded;
    files::RecordingSink *sink = &recorded;
    files::setWorkbookSinkFactory(files::recordInto(recorded));
    const test::Restore fabrica([] { files::setWorkbookSinkFactory({}); });
    TfrmLabLiberaResultado form;
    form.pastaTemporaria = dir.path();
    // No search has been made, so there is nothing to print and a message is the only outcome.
    form.actImprimirExcel->trigger();
    EXPECT_EQ(dialogs->texts(), QStringList({"Selecione os dados para impressão!"}));
    form.cbxDistrito->setCurrentIndex(1);
    form.localizar();
    form.actImprimirExcel->trigger();
    // Later runs must write real files, so the recording is switched off here. What was recorded
    // stays readable.
    files::setWorkbookSinkFactory({});
    EXPECT_EQ(sink->cell(2, 7).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(sink->cell(3, 1).toString(), "1JA1");
    EXPECT_EQ(sink->cell(3, 2).toString(), "1A10");
    EXPECT_EQ(sink->cell(3, 3).toString(), "NA");
    EXPECT_EQ(sink->cell(3, 6).toString(), "OK");
    EXPECT_EQ(sink->cell(3, 7).toString(), "ANA");
    EXPECT_EQ(sink->cell(3, 8).toString(), "NR");
    EXPECT_EQ(sink->cell(4, 2).toString(), "1B10");
    EXPECT_FALSE(sink->cell(4, 7).isValid()) << "no confirming user leaves the cell untouched";
    EXPECT_EQ(sink->lastRow(), 4);
    EXPECT_TRUE(sink->closed);
    // One path, so the first attempt without data opened nothing.
    EXPECT_EQ(opened, QStringList({QDir(dir.path()).filePath("rascunho.xlsx")}));

    // Real files: the second run keeps the first as "rascunho2.xlsx".
    form.actImprimirExcel->trigger();
    QFile first(QDir(dir.path()).filePath("rascunho.xlsx"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The bytes are read before the next run, because that run moves this file to another name.
    const QByteArray firstBytes = first.readAll();
    first.close();
    EXPECT_TRUE(firstBytes.startsWith("PK")) << "an xlsx is a zip";
    form.actImprimirExcel->trigger();
    QFile kept(QDir(dir.path()).filePath("rascunho2.xlsx"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Identical bytes show that the earlier file was kept as it was and not written anew under the
    // second name.
    EXPECT_EQ(kept.readAll(), firstBytes);
}

} // namespace
