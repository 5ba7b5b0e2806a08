// The destination screen of positive animals: modes, look-up, its fixed
// closing list, the profile and district rules, insert and delete.
#include "laboratory/LaboratoryScreens.h"
#include "laboratory/LaudoPositivo.h"
#include "shell/Screens.h"
#include "shell/TextHelpers.h"
#include "tests/laboratory_followup/FollowUpFixture.h"
#include "tests/support/Leave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace murva;
using namespace murva::laboratory;

namespace {

using murva::shell::S;

// Every test starts as an OPE user of district 1000, with all the occurrence types registered and
// one coded sample, 1A15 in bulletin 15. The screen is driven through its click and exit handlers,
// and the result is read back from qe701043 and from the recorded dialogs.
class DestinationTest : public test::FollowUpFixture {
protected:
    void SetUp() override
    {
        FollowUpFixture::SetUp();
        tipos();
        amostraCodificada("1A15", 15, 1000);
        gCodDistrito = QStringLiteral("1000");
        gCdatisan = QStringLiteral("OPE");
    }
    // Chooses the mode first and only then types the code, the order a user follows. Setting the
    // text moves no focus, so the exit handler that looks the sample up has to be called by hand.
    std::unique_ptr<TfrmLaudoPositivo> tela(bool excluir = false)
    {
        auto f = std::make_unique<TfrmLaudoPositivo>();
        f->show();
        if (excluir)
            f->btnexcluirClick();
        else
            f->btnatualizarClick();
        f->txtcodamostra->setText("1A15");
        f->txtcodamostraExit();
        return f;
    }
    // Picks the type by the number stored with the list item, not by its position in the list. A
    // refused insertion raises nothing here: the caller has to look at the dialogs or the table.
    void inserir(TfrmLaudoPositivo &f, int tipo, const QString &data = QStringLiteral("05/03/2024"))
    {
        f.txttipoocorrencia->setCurrentIndex(f.txttipoocorrencia->findData(tipo));
        f.txtdataocorrencia->setText(data);
        f.btnokClick();
    }
};

TEST_F(DestinationTest, LooksTheSampleUpAndAppendsNumberedPerBulletin)
{
    // The sample code has history in an earlier survey: numbering starts again.
    ocorrencia(4, "1A15", 15, 1000, 3, QDate(2023, 5, 1), 1000, 0);
    auto f = tela();
    EXPECT_EQ(f->lblAnimal->text(), S("Animal: REX (Macho)"));
    EXPECT_EQ(f->lblEndereco->text(), S("Endereço: RUA DAS ROSAS, 7"));
    EXPECT_EQ(f->lblCodLab->text(), S("Cód. laboratório: 1JA7"));
    EXPECT_EQ(f->txtboletim->text(), "15");
    EXPECT_EQ(f->btnok->text(), "&Atualizar");
    inserir(*f, 3);
    EXPECT_EQ(dialogs->texts(), QStringList({S("Laudo atualizado com sucesso")}));
    inserir(*f, 9, "06/03/2024");
    db::Query q(db(), "SELECT CodHistorico, tpocorlaudo, CodTipoHistorico, numdistrito, numdistritoDig, cddiglaudo"
                      " FROM qe701043 WHERE numinca = 1 ORDER BY CodHistorico");
    q.exec();
    ASSERT_TRUE(q.next());
    // The seeded row has number 4 in survey 0. Numbering across surveys would give 5 here; within
    // survey 1 the two insertions get 1 and 2.
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(db::trimmed(q.value(1)), "3");
    // This screen stores the type in tpocorlaudo alone and leaves CodTipoHistorico null. The
    // history screen's rules tell a destination row from one of its own by that null.
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 1000);
    EXPECT_EQ(q.value(4).toInt(), 1000);
    EXPECT_EQ(q.value(5).toInt(), 77);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // The grid shows the type's list item.
    ASSERT_EQ(f->DBGrid1->rowCount(), 2);
    EXPECT_EQ(f->DBGrid1->item(1, 0)->text(), "9 - Recusa");
}

TEST_F(DestinationTest, ADistrictUserStopsAfterAClosingTypeTheCentreDoesNot)
{
    const QString fim = S("O histórico foi finalizado com uma opção que não permite outro tipo de inserção de dado."
                          " Para inserir outra informação exclua o ultimo registro do histórico e insira o novo.");
    for (int tipo = 0; tipo <= 13; ++tipo) {
        // Each round begins with exactly one row, so the type under test is certainly the last one
        // of the history.
        exec("DELETE FROM qe701043");
        ocorrencia(1, "1A15", 15, 1000, QVariant(), QDate(2024, 3, 1));
        // The type is set by an update because ocorrencia() with a type would fill
        // CodTipoHistorico too, and the row would no longer look like one from this screen.
        exec("UPDATE qe701043 SET tpocorlaudo = :t", {{"t", QString::number(tipo)}});
        // The closing types are listed here apart from the list in the fixture, so a change of the
        // rule has to be made in both. Type 3 gives false and lets the next row in; type 4 gives
        // true and expects the refusal.
        const bool fecha = QList<int>({2, 4, 5, 6, 7, 8, 11, 12}).contains(tipo);
        gCodDistrito = QStringLiteral("1000");
        auto f = tela();
        dialogs->clear();
        inserir(*f, 3);
        EXPECT_EQ(dialogs->last(), fecha ? fim : S("Laudo atualizado com sucesso")) << tipo;
        // The same rule asked directly with district "0000" refuses none of the fourteen types,
        // the closing ones included.
        EXPECT_EQ(Historico::recusaInsercaoDestino(QString::number(tipo), "0000", "OPE", 1000, "0").has_value(), false);
    }
}

TEST_F(DestinationTest, ProfilesAndDistrictsOfInsertAndDelete)
{
    // An OPE user of another district may not append.
    gCodDistrito = QStringLiteral("2000");
    // Both district globals move to 2000 while the sample stays in 1000, which is what makes this
    // user one of another district.
    gNridedis = QStringLiteral("2000");
    auto f = tela();
    inserir(*f, 3);
    EXPECT_EQ(dialogs->last(), S("Você não tem privilegio para executar esta operação!"));
    // A SUP user there may, twice, under the login district.
    gCdatisan = QStringLiteral("SUP");
    inserir(*f, 3);
    inserir(*f, 9, "07/03/2024");
    EXPECT_EQ(dialogs->last(), S("Laudo atualizado com sucesso"));
    // The rows carry the login's district 2000 and not the sample's 1000, so a search by the
    // sample's district would miss them.
    EXPECT_EQ(count("SELECT count(*) FROM qe701043 WHERE numdistrito = 2000"), 2);
    EXPECT_EQ(scalar("SELECT max(CodHistorico) FROM qe701043").toInt(), 2);

    // Deleting: CON refused with two lines, ADM of another district refused.
    auto e = tela(true);
    EXPECT_EQ(e->btnok->text(), "&Excluir");
    // Delete mode was entered as SUP and the profile changes afterwards. The refusal shows that
    // the profile is read when the button is clicked, not when the mode is chosen.
    gCdatisan = QStringLiteral("CON");
    dialogs->clear();
    e->btnokClick();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Você não tem privilegio para executar esta operação!\rSomente usuários"
                                                " com o perfil \"ADM\" ou \"SUP\" podem realizar esta operação.")}));
    // ADM passes the profile check and reaches the district check. The rows were written under
    // 2000 and the login is still 2000, yet deletion is refused; it goes through once the login is
    // 1000, the district of the sample.
    gCdatisan = QStringLiteral("ADM");
    dialogs->clear();
    e->btnokClick();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Você não pode alterar registro de outro distrito!")}));
    gCodDistrito = QStringLiteral("1000");
    dialogs->clear();
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    dialogs->answer(ui::Yes);
    e->btnokClick();
    EXPECT_EQ(dialogs->texts(), QStringList({S("O registro será excluído definitivamente!\rDeseja continuar?"),
                                             S("Registro excluído com sucesso!")}));
    // One deletion removes one of the two rows, not the whole history of the sample.
    EXPECT_EQ(count("SELECT count(*) FROM qe701043"), 1);
}

TEST_F(DestinationTest, ValidationAndTheSurveyWritten)
{
    // The register's current survey differs from the looked-up sample's.
    gNumIdtoInqrCani = QStringLiteral("9");
    auto f = tela();
    // No type has been chosen yet, and the complaint is about the type: it is checked ahead of the
    // date.
    f->btnokClick();
    EXPECT_EQ(dialogs->last(), S("Tipo de Ocorrência Inválida"));
    inserir(*f, 3, "31/02/2024");
    EXPECT_EQ(dialogs->last(), S("'31/02/2024' não é uma data válida."));
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    // An empty date and an impossible one are different cases: 31/02/2024 gives the conversion
    // error, an empty field the screen's own message.
    f->txtdataocorrencia->clear();
    f->btnokClick();
    EXPECT_EQ(dialogs->last(), S("Data Inválida para a Ocorrência"));
    EXPECT_EQ(count("SELECT count(*) FROM qe701043"), 0);
    inserir(*f, 3);
    // The row takes survey 1 from the sample that was looked up, although the global names survey
    // 9.
    EXPECT_EQ(scalar("SELECT numinca FROM qe701043").toInt(), 1);
    // An unknown sample.
    dialogs->clear();
    f->txtcodamostra->setText("1Z99");
    f->txtcodamostraExit();
    EXPECT_EQ(dialogs->texts(), QStringList({S("Amostra não Cadastrada")}));
    // The grid held the row inserted above, so a failed look-up must also empty it, or the rows of
    // 1A15 would stand under the code 1Z99.
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
    // "&Consulta" only shows; "&Finalizar" goes back to the modes.
    f->btnfinalizarClick();
    EXPECT_TRUE(f->grbModo->isEnabled());
    EXPECT_FALSE(f->grbDados->isEnabled());
    f->bmpConsultaClick();
    EXPECT_FALSE(f->btnok->isEnabled());
    // An empty date field may still return its slashes, so they and the blanks are removed before
    // the test for emptiness.
    EXPECT_TRUE(f->txtdataocorrencia->text().remove('/').trimmed().isEmpty());
}

TEST_F(DestinationTest, InsertModeBeforeTheFirstShowingPresetsTheServerDate)
{
    TfrmLaudoPositivo f;
    f.btnatualizarClick();
    // The expected day comes from the database server as well, so the test holds on a machine
    // whose own clock differs.
    const QDate hoje = db::serverNow(db()).date();
    EXPECT_EQ(f.txtdataocorrencia->text(), hoje.toString("dd/MM/yyyy"));
}

TEST_F(DestinationTest, OpensThroughTheRegistryWithTheSampleHandedOver)
{
    bool opened = false;
    // The handler has to be in place before openScreen(), since the checks run while the dialog is
    // up. Without the flag, a screen that never opened would pass with none of them made.
    onModal([&](QDialog &d) {
        auto &f = dynamic_cast<TfrmLaudoPositivo &>(d);
        opened = true;
        EXPECT_EQ(f.txtcodamostra->text(), "1A15");
        // No mode button was clicked: being handed a sample is enough to put the screen in mode
        // 'a'.
        EXPECT_EQ(f.modo(), QChar('a'));
        EXPECT_EQ(frmLaudoPositivo, &f);
        return 0;
    });
    registerLaboratoryScreens();
    shell::ScreenRequest r;
    r.screen = QStringLiteral("TfrmLaudoPositivo");
    // The key is the name of the field that receives the value.
    r.values.insert(QStringLiteral("txtcodamostra"), QStringLiteral("1A15"));
    ASSERT_TRUE(shell::openScreen(r));
    EXPECT_TRUE(opened);
}

} // namespace

// The sample is looked up at every leave of its code, typed or not.
TEST_F(DestinationTest, LeavingTheCodeLooksTheSampleUpEveryTime)
{
    auto f = tela();
    // The row is added behind the screen's back and the code stays as it is. Only a fresh look-up
    // on leaving the field can bring the list from 0 to 1.
    ASSERT_TRUE(f->linhas().isEmpty());
    ocorrencia(4, "1A15", 15, 1000, 3, QDate(2024, 3, 1));
    test::leaveField(f->txtcodamostra);
    EXPECT_EQ(f->linhas().size(), 1);
}
