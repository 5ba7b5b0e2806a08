// "044 - Imprimir.": the conference form and the protocol sheet, and the
// reception's "&Verificar" that opens it.
#include "platform/ui/InputBox.h"
#include "canine/Visualizar.h"
#include "laboratory/CodDeder.h"
#include "laboratory/Conferencia.h"
#include "laboratory/LaboratoryScreens.h"
#include "laboratory/SelRelLabProtocolo.h"
#include "platform/report/PageModel.h"
#include "shell/Screens.h"
#include "tests/laboratory/LabFixture.h"

#include <QLineEdit>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

using namespace murva;
using namespace murva::laboratory;

namespace {

// Checks the data and the print of the conference, and the ways its screen is reached from the
// reception and by name. SetUp puts a function in place of the report viewer that runs the report
// and keeps its texts and orientation, so a test clicks a button and then reads printed. The
// catalogue rows shared by the tests are inserted there too, and each test adds its own bulletins,
// samples and exams. Some checks call Conferencia::carregar for single columns, others go through
// the form and read its messages from dialogs.
class PrintsTest : public test::LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        // The texts of all pages are joined in one list, so one entry of printed is one report and
        // not one page.
        canine::gVisualizarRelatorio = [this](report::Report &r) {
            const report::Document doc = r.run();
            QStringList texts;
            for (const auto &p : doc.pages)
                texts << p.texts();
            printed.append(texts);
            orientations.append(doc.orientation);
        };
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (0, 'PAPEL FILTRO ANTIGO')");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'RIFI')");
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (1, 'RE')");
        exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, id_tipo_metodo_exame) VALUES (1, 'L-1234', 1)");
        exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, id_tipo_metodo_exame) VALUES (2, 'L-12', 1)");
        exec("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome) VALUES (2, 'HEMOLISADA')");
        exec("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome) VALUES (3, 'LIPEMICA')");
    }
    void TearDown() override
    {
        // The function holds a pointer to this fixture, so it must be gone before the fixture is.
        canine::gVisualizarRelatorio = {};
        LabFixture::TearDown();
    }
    // Inserts an exam of survey 1 that points at the result, method and material put in by SetUp.
    // The survey is fixed here, so an exam of another survey needs an INSERT of its own.
    void exame(int id, const QString &cod, int bol, int dis, int lote)
    {
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_Tipo_resultado,"
             " Id_tipo_metodo_exame, Id_tipo_amostra, Id_lote_exame) VALUES (:id, :c, :b, :d, 1, 1, 1, 0, :l)",
             {{"id", id}, {"c", cod}, {"b", bol}, {"d", dis}, {"l", lote}});
    }
    // One entry for each report run; orientations grows in step, so the same index in both belongs
    // to the same report.
    QList<QStringList> printed;
    QList<QPageLayout::Orientation> orientations;
};

TEST_F(PrintsTest, MaterialNamesAndObs)
{
    const QList<QPair<QString, QString>> names{{"PAPEL FILTRO ANTIGO", "Papel F. antigo"},
                                               {"SANGUE TOTAL SEM ANTICOAGULANTE", "S.T.sem-ant."},
                                               {"SANGUE TOTAL COM ANTICOAGULANTE", "S.T.com-ant."},
                                               {"SORO", "SORO"}};
    for (const auto &n : names) {
        SCOPED_TRACE(n.first.toStdString());
        EXPECT_EQ(Conferencia::abreviarMaterial(n.first), n.second);
    }
    EXPECT_EQ(Conferencia::obs("0"), "Aceita");
    EXPECT_EQ(Conferencia::obs("1"), "Devolvida");
    // A mark that is neither 0 nor 1 gives an empty text, not an error.
    EXPECT_EQ(Conferencia::obs("?"), "");
}

TEST_F(PrintsTest, ConferenceByProtocolWinsOverTheCode)
{
    boletim(10, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1JA1");
    boletim(11, 1000, 6, QDateTime(QDate(2026, 3, 1), QTime()), "1JA2");
    amostra("1A10", 10, 1000);
    amostra("1B10", 10, 1000);
    amostra("1A11", 11, 1000);
    exec("UPDATE qe701042 SET LabAmostraDevolvida = '1', nomecao = 'REX' WHERE codamostra = '1A10'");
    exec("UPDATE qe701042 SET LabAmostraDevolvida = '0' WHERE codamostra = '1B10'");
    exame(1, "1A10", 10, 1000, 1);
    exame(2, "1A10", 10, 1000, 2); // second exam: the second list
    exame(3, "1B10", 10, 1000, 2); // first exam: "L-12" lies inside "L-1234", not listed again
    exec("INSERT INTO Exame_Tipo_qualidade_amostra (Numinca, Numdistrito, Numboletim, Id_tipo_qualidade_amostra,"
         " Codamostra, Id_exame) VALUES (1, 1000, 10, 2, '1A10', 2), (1, 1000, 10, 3, '1A10', 2)");

    // Protocol 5 holds bulletin 10, while the code 1JA2 belongs to bulletin 11 of protocol 6. The
    // two rows are 1A10 and 1B10, so the protocol decided, and codlabDigitado is empty although a
    // code was passed.
    const DadosConferencia d = Conferencia::carregar(db(), 1, "5", "1JA2");
    ASSERT_EQ(d.linhas.size(), 2);
    EXPECT_TRUE(d.codlabDigitado.isEmpty());
    // The first exams give L-1234 for 1A10 and L-12 for 1B10, but the second number is found
    // inside the first and left out. The L-12 of lotes2 comes from the second exam of 1A10.
    EXPECT_EQ(d.lotes1, QStringList({"L-1234"}));
    EXPECT_EQ(d.lotes2, QStringList({"L-12"}));
    EXPECT_EQ(report::Rows::value(d.linhas.at(0), "mat1").toString(), "Papel F. antigo");
    // Both marks hang on exam 2, yet they show in the one quality column of the sample, each cut
    // to three letters.
    EXPECT_EQ(report::Rows::value(d.linhas.at(0), "qualidade").toString(), "HEM-LIP");
    EXPECT_EQ(report::Rows::value(d.linhas.at(1), "res2").toString(), "") << "one exam: second columns empty";
    EXPECT_EQ(d.totalBoletins, 1);
    EXPECT_EQ(d.totalAmostras, 2);
    EXPECT_TRUE(Conferencia::carregar(db(), 1, "5x", "").linhas.isEmpty());

    TfrmSelRelLabProtocolo form;
    form.BitBtn1->click();
    EXPECT_TRUE(printed.isEmpty()) << "no option chosen does nothing";
    form.rdbConferencia->setChecked(true);
    form.BitBtn1->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Falta informar o código do laboratório."}));
    form.mkeProtocolo->setText("5");
    form.mkeCodLab->setText("1JA2");
    form.BitBtn1->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(orientations.first(), QPageLayout::Landscape);
    EXPECT_TRUE(printed.first().contains("1A10 - REX"));
    EXPECT_TRUE(printed.first().contains("Devolvida"));
    EXPECT_TRUE(printed.first().contains("Aceita"));
    // contains on a QStringList compares whole items. 1A11 has no nomecao, so "1A11 - " is exactly
    // what it would print if it were listed.
    EXPECT_FALSE(printed.first().contains("1A11 - ")) << "the protocol wins over the code";
    EXPECT_TRUE(printed.first().contains("Total boletim:1 Total amostra:2  "));
    // The code field still holds 1JA2, which has a sample, yet nothing is found: a protocol that
    // is no number does not fall back to the code.
    form.mkeProtocolo->setText("X");
    form.BitBtn1->click();
    EXPECT_EQ(dialogs->last(), "Não há registro com a código informado.");
}

// Each sample lists its own first two exams and quality marks: those of the
// district its code names, of its bulletin and code, of this survey.
TEST_F(PrintsTest, ConferenceListsEachSampleItsOwnExamsAndMarks)
{
    boletim(10, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1JA1");
    boletim(10, 2000, 6, QDateTime(QDate(2026, 3, 1), QTime()), "2JA1");
    amostra("1A10", 10, 1000);
    amostra("1B10", 10, 1000);
    exame(1, "1A10", 10, 2000, 1); // the same bulletin and code under another district: not this sample's
    exame(2, "1A10", 10, 1000, 2);
    exame(3, "1A10", 10, 1000, 1);
    exame(4, "1A10", 10, 1000, 1); // a third exam: no column of its own
    exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_Tipo_resultado,"
         " Id_tipo_metodo_exame, Id_tipo_amostra, Id_lote_exame) VALUES (5, '1B10', 10, 1000, 2, 1, 1, 0, 1)");
    // The first three marks belong to 1A10: LIPEMICA on exams 2 and 4, HEMOLISADA on exam 3. The
    // last two name 1B10, but under district 2000 and under survey 2, so its quality must stay
    // empty.
    exec("INSERT INTO Exame_Tipo_qualidade_amostra (Numinca, Numdistrito, Numboletim, Id_tipo_qualidade_amostra,"
         " Codamostra, Id_exame) VALUES (1, 1000, 10, 3, '1A10', 2), (1, 1000, 10, 2, '1A10', 3),"
         " (1, 1000, 10, 3, '1A10', 4), (1, 2000, 10, 2, '1B10', 1), (2, 1000, 10, 3, '1B10', 5)");

    const DadosConferencia d = Conferencia::carregar(db(), 1, "5", "");
    ASSERT_EQ(d.linhas.size(), 2);
    // Exam 2 comes before exam 3, so lot 2 (L-12) goes to the first list and lot 1 (L-1234) to the
    // second. Lot 1 of exam 1 would show in the first list if the district were ignored.
    EXPECT_EQ(d.lotes1, QStringList({"L-12"}));
    EXPECT_EQ(d.lotes2, QStringList({"L-1234"}));
    const auto v = [&](int linha, const char *campo) { return report::Rows::value(d.linhas.at(linha), campo).toString(); };
    EXPECT_EQ(v(0, "amostranome"), "1A10 - ");
    EXPECT_EQ(v(0, "met1"), "RIFI");
    EXPECT_EQ(v(0, "met2"), "RIFI");
    EXPECT_EQ(v(0, "qualidade"), "HEM-LIP") << "each mark once, by name";
    EXPECT_EQ(v(1, "met1"), "") << "the other district's and the other survey's exams are not 1B10's";
    EXPECT_EQ(v(1, "qualidade"), "");
}

TEST_F(PrintsTest, ProtocolSheetOfTheSurveyAndTheReceptionVerify)
{
    // Protocol 5 exists, but only in survey 2, so the sheet must answer that it was not found.
    boletim(10, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1JA1", 2); // another survey
    TfrmSelRelLabProtocolo form;
    form.rdbProtocolo->setChecked(true);
    EXPECT_FALSE(form.mkeCodLab->isEnabled());
    form.mkeProtocolo->setText("5");
    form.BitBtn1->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Protocolo não encontrado."}));
    EXPECT_TRUE(printed.isEmpty());

    // "&Verificar" of the reception opens this screen on the conference with the code.
    registerLaboratoryScreens();
    bool conferencia = false;
    QString codigo;
    // Plays the user while the modal form runs: it copies what the reception filled in, then
    // closes the form with Rejected so that nothing is printed.
    onModal([&](QDialog &d) {
        if (auto *f = qobject_cast<TfrmSelRelLabProtocolo *>(&d)) {
            conferencia = f->rdbConferencia->isChecked();
            codigo = f->mkeCodLab->text();
        }
        return int(QDialog::Rejected);
    });
    TfrmcodDeder reception;
    reception.Edit1->setText("1JA1");
    reception.BitBtn1->click();
    EXPECT_TRUE(conferencia);
    EXPECT_EQ(codigo, "1JA1");
}

TEST_F(PrintsTest, MainFormConferenceAsksTheCode)
{
    boletim(10, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1JA1");
    amostra("1A10", 10, 1000);
    registerLaboratoryScreens();
    QString prompt;
    // The handler captures this by reference, so changing it to 9ZZ9 further down changes what the
    // same handler types on the second opening.
    QString code = "1JA1";
    onModal([&](QDialog &d) {
        if (auto *box = qobject_cast<ui::TInputBox *>(&d)) {
            prompt = box->windowTitle();
            EXPECT_EQ(box->edtValor->text(), "8DO7");
            box->edtValor->setText(code);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    shell::ScreenRequest request;
    request.screen = "TfrmRelConferencia";
    ASSERT_TRUE(shell::openScreen(request));
    EXPECT_EQ(prompt, "MURva");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed.first().contains("1A10 - "));
    code = "9ZZ9";
    shell::openScreen(request);
    // The whole list is compared, so this also shows that the first opening gave no message.
    EXPECT_EQ(dialogs->texts(), QStringList({"Não há registro com a código informado."}));
}

} // namespace
