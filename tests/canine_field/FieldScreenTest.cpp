// The field-activity screen, the search window and the release screen,
// driven as a user would.
#include "canine/AtividadeCampoLeish.h"
#include "canine/LiberaAlteracao.h"
#include "canine/PesqAtividadeCampoLeish.h"
#include "platform/db/PagedModel.h"
#include "shell/Password.h"
#include "tests/support/FailWrites.h"
#include "tests/support/Today.h"
#include "tests/canine_field/Fixture.h"
#include "tests/support/Leave.h"
#include "tests/support/Actions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

using namespace murva;
using namespace murva::test;
using canine::TfrmAtividadeCampoLeish;
using Id = ui::DataActionList::Id;

namespace {

// The messages as the user reads them, spelled here so that a changed text
// fails the test.
namespace texto {
const QString SemNumero = QString::fromUtf8("Falta preencher o número do boletim.");
const QString JaCadastrado = QString::fromUtf8("Boletim já cadastrado!");
const QString CodigoIncorreto = QString::fromUtf8("Código da categoria do boletim incorreto.");
// Messages are compared whole by the tests, accents and "\r" included, so fromUtf8 keeps the
// Portuguese letters intact whatever the compiler assumes about plain literals.
const QString LabLock = QString::fromUtf8(
    "Não é possível fazer a alteração da data de entrega, código DEDER já incorporado ao boletim");
const QString ForaDoCiclo = QString::fromUtf8("Data fora do ciclo do inquérito canino!");
const QString ColeiraCEDE =
    QString::fromUtf8("Para as categorias CE e DE não é permitido coleiras.\rA operação não pode ser concluída.");
const QString SoUltima = QString::fromUtf8("Só poderá ser excluído a ultima amostra do boletim!");
const QString LogAmostraOk = QString::fromUtf8("Exclusão de amostra bem sucedida!");
} // namespace texto

// The helpers build on each other. preencher() types a bulletin, amostraEmDigitacao() saves it and
// types a sample, and amostraComColeiraMedia() also saves that sample and leaves, so that
// trocaColeira() can open the bulletin again and change it. They write to the widgets directly, so
// a signal that only a real user causes is emitted by hand.
class FieldScreen : public FieldFixture {
protected:
    // A new bulletin typed in full on the screen.
    void preencher(TfrmAtividadeCampoLeish &f, const QString &numero, const QString &cat, const QString &superv)
    {
        // "Novo" comes first: the fields are then typed into a record in the Insert state. Typed
        // before it, they would belong to no new bulletin.
        f.acoes->trigger(ui::DataActionList::Novo);
        f.dbeBoletim->setText(numero);
        f.dbeCodArea->setText("1");
        // QLineEdit::setText() does not emit editingFinished, which comes from Enter or from
        // leaving the field. It is emitted here so that the code is looked up and its name chosen
        // in the list beside it, as after real typing.
        emit f.dbeCodArea->editingFinished();
        f.cbbCategoria->setCurrentIndex(f.cbbCategoria->findText(cat, Qt::MatchStartsWith));
        // Called before the material is chosen further down, because the category decides what the
        // material list holds. In a collar exchange, for example, it holds only "NENHUMA".
        f.categoriaMudou();
        // Only some categories carry a code of their own. For "CE" the 3 typed here is accepted on
        // saving, while the 9 typed by the census test is refused.
        if (canine::AtividadeCampo::temCodigo(cat))
            f.dbeCodCategoria->setText("3");
        // Dates are day first: collected on 2 March 2026, delivered on 5 March. Other tests lean
        // on these, such as the result date that is expected as "02/03/26" and the week that runs
        // from 1 to 7 March.
        f.dbeDataColeta->setText("02/03/2026");
        f.dbeDataEntrega->setText("05/03/2026");
        for (int i = 0; i < 2; ++i) {
            // Agents 11 and 12 go into the first two places (11 + 0, 11 + 1). The third stays
            // empty, which the save accepts, and is left for the test that types a wrong code
            // there.
            f.dbeCodAgente[i]->setText(QString::number(11 + i));
            emit f.dbeCodAgente[i]->editingFinished();
        }
        f.dbeCod_Encarregado->setText(superv);
        emit f.dbeCod_Encarregado->editingFinished();
        // A code missing from the list leaves the index at -1. The first listed name is then
        // chosen, so a test that wants the inactive code itself has to type it again after this
        // helper. An empty code is left empty.
        if (f.dblNome_encarregado->currentIndex() < 0 && !superv.isEmpty()) // an inactive one is not listed
            f.dblNome_encarregado->setCurrentIndex(0);
        f.dblMeterialColetado->setCurrentIndex(0);
    }
    // Bulletin 16 saved, its first sample typed and not yet saved.
    bool amostraEmDigitacao(TfrmAtividadeCampoLeish &f, const QString &cat, const QString &coleira)
    {
        preencher(f, "16", cat, "20");
        f.acoes->trigger(ui::DataActionList::Gravar);
        // Saving a bulletin goes straight on to its first sample, so any other state means that
        // the save was refused. The result is returned, not asserted, because a fatal gtest
        // assertion needs a function returning void; callers wrap the call in ASSERT_TRUE.
        if (f.estadoAmostra() != ui::DataState::Insert)
            return false;
        preencherAmostra(f, coleira);
        return true;
    }
    void preencherAmostra(TfrmAtividadeCampoLeish &f, const QString &coleira)
    {
        f.dbeSetor->setText("4");
        // The blank is deliberate input: the block is stored as "00123", with the blank dropped
        // and zeros added in front up to five characters.
        f.dbeQuadra->setText("12 3");
        f.dbeProprietario->setText("JOSE");
        f.dbeCodLograd->setText("100");
        f.dbeSeqLograd->setText("1");
        // The entry is added only to an empty list, so that index 0 below names a street type
        // whether or not the screen found any in the database.
        if (f.dblTipoLograd->count() == 0)
            f.dblTipoLograd->addItem("RUA", "R");
        f.dblTipoLograd->setCurrentIndex(0);
        f.dbeDescLograd->setText("DAS ACACIAS");
        f.dbeNumImovel->setText("10");
        f.dbeNomeCao->setText("TOTO");
        f.dbcSexoCao->setCurrentIndex(0);
        // findText() gives -1 for a size that is not listed, which leaves no collar chosen.
        // Callers pass "P", "M", "G" or "NENHUM".
        f.dbcTamanhoColeira->setCurrentIndex(f.dbcTamanhoColeira->findText(coleira));
    }
    // Bulletin 16 of supervisor 20 saved with one sample of a medium collar,
    // then left.
    void amostraComColeiraMedia(TfrmAtividadeCampoLeish &f)
    {
        preencher(f, "16", "AM", "20");
        f.acoes->trigger(ui::DataActionList::Gravar);
        preencherAmostra(f, "M");
        // The answer must be waiting before the save, which asks whether another sample follows.
        // "No" ends the bulletin and opens a new one preset from it, which the "Cancelar" below
        // drops.
        dialogs->answer(ui::No);
        f.acoesAmostra->trigger(ui::DataActionList::Gravar);
        // The balance reads P,M,G. It starts at 5,5,5 and the one medium collar takes it to 5,4,5,
        // which is where the collar tests start from.
        EXPECT_EQ(saldo(), "5,4,5");
        f.acoes->trigger(ui::DataActionList::Cancelar);
    }
    // Opens bulletin 16 again and saves its sample with another collar; the
    // messages shown before are forgotten.
    void trocaColeira(TfrmAtividadeCampoLeish &f, const QString &coleira)
    {
        f.abrirBoletim(16, 1000);
        f.acoesAmostra->trigger(ui::DataActionList::Alterar);
        f.dbcTamanhoColeira->setCurrentIndex(f.dbcTamanhoColeira->findText(coleira));
        // Cleared just before the save, so that the caller can compare the whole list of messages
        // and not merely the last one.
        dialogs->clear();
        f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    }
};

// Changing the collar of a saved sample: the team's balance moves, or the
// change is refused whole when the team has no balance.
struct TrocaDeColeira {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must differ between the cases.
    const char *caso;
    // When true, the balance row is deleted after the sample was saved with its medium collar. The
    // sample then holds a collar that no balance row can take back.
    bool equipeSemSaldo;
    const char *novaColeira;
    const char *mensagem; // the one message shown
    const char *gravada;  // the sample's collar after the save
    const char *saldo;    // the team's "P,M,G" after it; empty: no balance row
};

// gtest finds this overload by argument lookup and prints the case's name on a failure. Without it
// the struct would be shown as raw bytes.
void PrintTo(const TrocaDeColeira &c, std::ostream *os) { *os << c.caso; }

// Joins the screen's helpers with the case table, so that only the tests written with TEST_P run
// once per row.
class FieldCollar : public FieldScreen, public ::testing::WithParamInterface<TrocaDeColeira> {};

// Each round mends what the last one was refused for, so the save gets one check further: missing
// number, number already registered, inactive supervisor, and at last success. Swapping two checks
// in the screen would bring up another message and fail here.
TEST_F(FieldScreen, BulletinSaveChecksInOrderThenSaves)
{
    // Bulletin 15 is already in the table, so typing 15 later meets the duplicate check. It is
    // also the single row counted after the refusals.
    boletim(15);
    TfrmAtividadeCampoLeish f;
    f.acoes->trigger(ui::DataActionList::Novo);
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), texto::SemNumero);
    preencher(f, "15", "AM", "20");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), texto::JaCadastrado);
    preencher(f, "16", "AM", "21");
    // 21 is not in the list, so preencher() has picked the first listed name instead. The code is
    // typed again without editingFinished, which makes the save itself meet the inactive
    // supervisor.
    f.dbeCod_Encarregado->setText("21");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(),
              "O \"Encarreg./ACE II:\"(DIEGO INATIVO) está cadastrado como inativo.\rA operação não pode ser concluída.");
    // Still the one row of bulletin 15: none of the refused saves has written bulletin 16.
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 1);
    // Only the supervisor is mended. That the save now succeeds shows that the refusal left the
    // rest of the form as it was typed.
    f.dbeCod_Encarregado->setText("20");
    emit f.dbeCod_Encarregado->editingFinished();
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!\rA seguencia do boletim será iniciada.");
    EXPECT_EQ(scalar("SELECT numdistrito FROM qe701041 WHERE numboletim = 16").toInt(), 1000);
    // Straight to the first sample.
    EXPECT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    // The sample code ends in the bulletin's number and its letter moves on with each sample:
    // bulletin 16 starts with 1A16 and goes on to 1B16.
    EXPECT_EQ(f.dbeCodAmostra->text(), "1A16");
}

// In survey 8 the category list is reduced to one entry. Choosing it fills in today as the
// delivery date and closes that field, renames the collection date's label and leaves "NENHUMA" as
// the one material.
TEST_F(FieldScreen, ACollarExchangeSurveyOffersOnlyTCWithTodayLocked)
{
    // Set before the screen is built, because the category list is already filled when the
    // constructor returns.
    gNuminca = "8";
    TfrmAtividadeCampoLeish f;
    ASSERT_EQ(f.cbbCategoria->count(), 1);
    EXPECT_EQ(f.cbbCategoria->itemText(0), "TC - Troca de coleira");
    f.acoes->trigger(ui::DataActionList::Novo);
    // Opened before the screen fills in the date and asked afterwards. Comparing with a single
    // date read later could fail if midnight passed between the two.
    const test::TodayWindow today;
    f.cbbCategoria->setCurrentIndex(0);
    f.categoriaMudou();
    EXPECT_FALSE(f.dbeDataEntrega->isEnabled());
    EXPECT_TRUE(today.holdsText(f.dbeDataEntrega->text()));
    EXPECT_EQ(f.lblDataColeta->text(), "Data:");
    EXPECT_EQ(f.dblMeterialColetado->count(), 1);
    EXPECT_EQ(f.dblMeterialColetado->itemText(0), "NENHUMA");
}

// Tab reaches the list of materials, save in a collar exchange, whose one
// material is no choice.
TEST_F(FieldScreen, TabPassesTheMaterialsByOnlyInACollarExchange)
{
    struct Caso {
        const char *inquerito;
        const char *categoria;
        // Whether Tab from the category's code lands on the material list.
        bool alcanca;
    };
    // A new screen is built for each case, since its categories follow the survey number that was
    // set before it opened.
    for (const Caso &c : {Caso{"7", "AM", true}, Caso{"8", "TC", false}}) {
        SCOPED_TRACE(c.categoria);
        gNuminca = c.inquerito;
        TfrmAtividadeCampoLeish f;
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // window has to be shown and active before Tab means anything.
        ASSERT_TRUE(test::showActive(f));
        f.acoes->trigger(ui::DataActionList::Novo);
        f.cbbCategoria->setCurrentIndex(f.cbbCategoria->findText(c.categoria, Qt::MatchStartsWith));
        f.categoriaMudou();
        f.dbeCodCategoria->setFocus();
        QTest::keyClick(f.dbeCodCategoria, Qt::Key_Tab);
        // Comparing with the expected flag checks both directions: the focus must reach the list
        // in survey 7 and must not in survey 8.
        EXPECT_EQ(QApplication::focusWidget() == f.dblMeterialColetado, c.alcanca);
    }
}

// preencher() types code 3, which the category accepts, and the 9 replaces it. The code is thus
// the only thing wrong with the bulletin when it is refused.
TEST_F(FieldScreen, ACensusCodeOfAnotherTractIsRefused)
{
    TfrmAtividadeCampoLeish f;
    preencher(f, "16", "CE", "20");
    f.dbeCodCategoria->setText("9");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), texto::CodigoIncorreto);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
}

// Two locks on the delivery date. With a laboratory code the change is undone as the field is
// left, unless the central supervisor has agreed. With only a protocol number the user is asked,
// and a "Yes" removes the protocol at once, before the bulletin is saved.
TEST_F(FieldScreen, DeliveryDateOfACodedBulletinAndOfAProtocolledOne)
{
    boletim(15);
    exec("UPDATE qe701041 SET codlab = 'A010001' WHERE numboletim = 15");
    TfrmAtividadeCampoLeish f;
    f.abrirBoletim(15, 1000);
    f.acoes->trigger(ui::DataActionList::Alterar);
    ASSERT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    f.dbeDataEntrega->setText("06/03/2026");
    // Calls the exit check directly. It restores the stored date: 06/03 was typed and 05/03 is
    // back in the field afterwards.
    f.saiDataEntrega();
    EXPECT_EQ(dialogs->last(), texto::LabLock);
    EXPECT_EQ(f.dbeDataEntrega->text(), "05/03/2026");
    // On behalf of the central supervisor the change goes through.
    gNmauxsanSupervisor = "SUPERVISOR";
    // Without this the LabLock message of the first attempt would still be listed, and the check
    // that nothing was shown would fail.
    dialogs->clear();
    f.dbeDataEntrega->setText("06/03/2026");
    EXPECT_TRUE(f.saiDataEntrega());
    EXPECT_TRUE(dialogs->shown().isEmpty());
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("SELECT dtentrega FROM qe701041 WHERE numboletim = 15").toDateTime().date(), QDate(2026, 3, 6));

    // A protocolled bulletin without laboratory code loses its protocol.
    gNmauxsanSupervisor.clear();
    // The laboratory code has to go, or its lock would answer first. What remains is a bulletin
    // held by its protocol alone.
    exec("UPDATE qe701041 SET codlab = NULL, numproto = 9 WHERE numboletim = 15");
    // Releases bulletin 15 of district 1000 in survey 7 until tomorrow, before it is opened for
    // change. The limit is reckoned from the current time, so the test does not age.
    exec("INSERT INTO LiberaAlteracaoBoletim (id_LiberaAlteracaoBoletim, numboletim, numdistrito, numinca, dtLimite) "
         "VALUES (1, 15, 1000, 7, :l)",
         {{"l", QDateTime::currentDateTime().addDays(1)}});
    f.abrirBoletim(15, 1000);
    f.acoes->trigger(ui::DataActionList::Alterar);
    ASSERT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    f.dbeDataEntrega->setText("07/03/2026");
    dialogs->answer(ui::Yes);
    f.saiDataEntrega();
    // Read from the database with no "Gravar" in between: leaving the field has itself removed the
    // protocol. The new date is not saved yet, which is what the message tells the user.
    EXPECT_TRUE(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 15").isNull());
    EXPECT_EQ(dialogs->last(), "Protocolo excluído, clique em atualizar para efetivar a mudança na data de entrega DEDER");
}

// Triggering an action does not move the focus, so the date field is never left and its exit check
// would not run by itself. The save has to run it, or a date outside the survey would be stored.
TEST_F(FieldScreen, SavingFromTheToolBarRunsTheDateFieldsExitCheck)
{
    TfrmAtividadeCampoLeish f;
    f.show();
    preencher(f, "16", "AM", "20");
    f.dbeDataColeta->setText("02/03/2027"); // outside the survey
    f.dbeDataColeta->setFocus();
    // The test is about saving while the cursor is still in the date, so the focus is confirmed
    // before the save.
    ASSERT_EQ(f.focusWidget(), f.dbeDataColeta);
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), texto::ForaDoCiclo);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
}

// A collection date that no epidemiological week holds leaves the week
// empty, and the screen says so as the date is left; a date inside a week
// fills it without a word.
TEST_F(FieldScreen, ACollectionDateWithoutItsWeekSaysSoWhenLeft)
{
    // Week 10 runs from 1 to 7 March 2026. The first date tried, 2 March, lies inside it; the
    // second, 02/05, is 2 May and lies in no week.
    exec("INSERT INTO qe701007 (nrideano, nridesep, dsidesep, dtinisep, dtfimsep) VALUES (2026, 10, '2026/10', :a, :b)",
         {{"a", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 3, 7), QTime(0, 0))}});
    TfrmAtividadeCampoLeish f;
    f.show();
    preencher(f, "16", "AM", "20");
    // Typing the whole bulletin may already have brought up messages; only those of the two exits
    // below count.
    dialogs->clear();
    f.dbeDataColeta->setText("02/03/2026");
    EXPECT_TRUE(f.saiDataColeta());
    EXPECT_EQ(f.dbeSemanaEpidemiologica->text(), "2026/10");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    f.dbeDataColeta->setText("02/05/2026");
    // The exit check still returns true: a missing week is told to the user but does not hold them
    // in the field.
    EXPECT_TRUE(f.saiDataColeta());
    EXPECT_TRUE(f.dbeSemanaEpidemiologica->text().isEmpty());
    EXPECT_EQ(dialogs->texts(),
              QStringList{QString::fromUtf8("Semana epidemiológica não cadastrado na base de dados do sistema MURva!")});
    // That message box taking the window is no leaving of the field the
    // focus went to: the delivery date is not checked, the dates stay.
    dialogs->clear();
    test::focusTakenByAnotherWindow(f.dbeDataEntrega);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f.dbeDataColeta->text(), "02/05/2026");
}

// A central user's area list holds every district's areas; one of another
// district is refused where it is chosen, typed or picked, and emptied.
TEST_F(FieldScreen, ACentralUserIsRefusedAnotherDistrictsAreaWhereItIsChosen)
{
    // The user's district is set to 0, and area 9 is added to that same district. The list then
    // holds two areas, "AREA UM" with code 1 and "AREA CENTRAL" with code 9, before the screen is
    // built.
    gNridedis = QStringLiteral("0");
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (0, 9, 'AREA CENTRAL')");
    TfrmAtividadeCampoLeish f;
    f.show();
    f.acoes->trigger(ui::DataActionList::Novo);
    ASSERT_EQ(f.dblDesc_area->count(), 2);
    dialogs->clear();
    f.dbeCodArea->setText("1");
    emit f.dbeCodArea->editingFinished();
    // The whole list is compared, so the refusal must be told exactly once, even though both the
    // code and the name beside it are emptied.
    EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8("Área de Abrangência Inválida")});
    EXPECT_EQ(f.dblDesc_area->currentIndex(), -1);
    EXPECT_TRUE(f.dbeCodArea->text().isEmpty());
    dialogs->clear();
    f.dblDesc_area->setCurrentIndex(f.dblDesc_area->findText("AREA UM"));
    // setCurrentIndex() does not emit activated, which QComboBox sends only for a choice made by
    // the user. Emitting it checks the picked area in the same way as the typed one.
    emit f.dblDesc_area->activated(f.dblDesc_area->currentIndex());
    EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8("Área de Abrangência Inválida")});
    EXPECT_EQ(f.dblDesc_area->currentIndex(), -1);
    dialogs->clear();
    // Area 9 belongs to district 0, like the user, so it is taken without a word. This shows that
    // the refusals above come from the district and not from the central user as such.
    f.dbeCodArea->setText("9");
    emit f.dbeCodArea->editingFinished();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(f.dblDesc_area->currentText(), "AREA CENTRAL");
}

// 31 February is text, so a check for an empty field lets it through, yet it is no date and would
// reach the database as none. The save must stop, say so once and put the cursor on the field at
// fault.
TEST_F(FieldScreen, AnImpossibleDateIsRefusedOnItsFieldNeverSavedEmpty)
{
    for (const char *campo : {"dbeDataColeta", "dbeDataEntrega"}) {
        SCOPED_TRACE(campo);
        TfrmAtividadeCampoLeish f;
        preencher(f, "16", "AM", "20");
        // Found by object name, so the loop can treat both fields alike. A renamed widget gives a
        // null pointer, which the assertion catches before it is used.
        auto *data = f.findChild<QLineEdit *>(campo);
        ASSERT_NE(data, nullptr);
        data->setText("31/02/2026");
        f.dbeBoletim->setFocus(); // the save is started away from the date
        dialogs->clear();
        f.acoes->trigger(ui::DataActionList::Gravar);
        EXPECT_EQ(dialogs->texts(), QStringList({"Data invalida!"}));
        // QWidget::focusWidget() remembers the child that last asked for the focus even in a
        // window that is not shown, so this works without showing the form.
        EXPECT_EQ(f.focusWidget(), data);
        EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
        EXPECT_EQ(f.estadoBoletim(), ui::DataState::Insert) << "the form stays as the user left it";
    }
}

// Two guards on sample text: the field cuts what its column cannot hold, and the save refuses a
// NUL. The refusal leaves the sample open and takes no collar from the balance.
TEST_F(FieldScreen, SampleTextStopsAtItsColumnAndANulIsRefused)
{
    TfrmAtividadeCampoLeish f;
    preencher(f, "16", "AM", "20");
    f.acoes->trigger(ui::DataActionList::Gravar);
    ASSERT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    preencherAmostra(f, "M");
    // QLineEdit cuts text set from code at maxLength as well, so 10000 letters become 60. The same
    // 60 are read back from the table at the end.
    f.dbeProprietario->setText(QString(10000, QLatin1Char('J')));
    EXPECT_EQ(f.dbeProprietario->text().size(), 60);
    EXPECT_EQ(f.dbeComplemento->maxLength(), 250);
    // Put together from pieces, because a "\0" inside a literal would end the C string and the
    // field would hold only "TO".
    f.dbeNomeCao->setText(QString("TO") + QChar(0) + "TO");
    dialogs->clear();
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    // The screen's words alone; the refusal's under the box's details.
    EXPECT_EQ(dialogs->last(), "Erro ao gravar!");
    EXPECT_TRUE(dialogs->shown().last().details.startsWith("O campo \"nomecao\" contém um caractere inválido (NUL)."));
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
    // A medium collar was chosen. An unchanged 5,5,5 shows that the refused sample did not take
    // it.
    EXPECT_EQ(saldo(), "5,5,5");
    EXPECT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    f.dbeNomeCao->setText("TOTO");
    dialogs->answer(ui::No);
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT length(nompropri) FROM qe701042").toInt(), 60);
}

// Follows one bulletin through its samples: a collar refused for category CE, two samples saved,
// the next bulletin preset, then deletion. Only the last sample may go, since removing 1A16 while
// 1B16 exists would leave a gap in the sequence.
TEST_F(FieldScreen, SampleCollarRulesAndOnlyTheLastSampleDeletable)
{
    TfrmAtividadeCampoLeish f;
    ASSERT_TRUE(amostraEmDigitacao(f, "CE", "G"));
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), texto::ColeiraCEDE);
    EXPECT_EQ(saldo(), "5,5,5");
    f.dbcTamanhoColeira->setCurrentIndex(f.dbcTamanhoColeira->findText("NENHUM"));
    // "Yes" asks for another sample of the same bulletin. The next form keeps the address, so only
    // the dog's name, sex and collar are entered for 1B16.
    dialogs->answer(ui::Yes); // one more
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT numquart FROM qe701042 WHERE codamostra = '1A16'").toString(), "00123");
    EXPECT_EQ(f.dbeCodAmostra->text(), "1B16");
    EXPECT_EQ(f.dbeProprietario->text(), "JOSE"); // the address carried over
    f.dbeNomeCao->setText("LULU");
    f.dbcSexoCao->setCurrentIndex(1);
    f.dbcTamanhoColeira->setCurrentIndex(f.dbcTamanhoColeira->findText("NENHUM"));
    dialogs->answer(ui::No); // then a new bulletin preset from this one
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(f.estadoBoletim(), ui::DataState::Insert);
    // The number starts empty, since each bulletin needs its own, while the supervisor and the
    // category are carried over.
    EXPECT_EQ(f.dbeBoletim->text(), QString());
    EXPECT_EQ(f.dbeCod_Encarregado->text(), "20");
    EXPECT_EQ(f.cbbCategoria->currentText().left(2), "CE");
    f.acoes->trigger(ui::DataActionList::Cancelar);

    f.abrirBoletim(16, 1000);
    f.pgcPrincipal->setCurrentWidget(f.tabAtividade);
    ASSERT_EQ(f.grdAmostras->rowCount(), 2);
    // Moves to 1A16. With 1B16 after it, the deletion is refused, and the same command then
    // succeeds from the last row.
    f.acoesAmostra->trigger(ui::DataActionList::Primeiro);
    f.acoesAmostra->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->last(), texto::SoUltima);
    f.acoesAmostra->trigger(ui::DataActionList::Ultimo);
    dialogs->answer(ui::Yes);
    f.acoesAmostra->trigger(ui::DataActionList::Excluir);
    // 1B16 is gone and 1A16 remains. The deletion has also written its entry to the log table.
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 1);
    EXPECT_EQ(scalar("SELECT descricao FROM tablog").toString(), texto::LogAmostraOk);

    // A protocolled bulletin is not deleted, and says which.
    exec("UPDATE qe701041 SET numproto = 9 WHERE numboletim = 16");
    // Opened again so that the screen reads the protocol number just written to the table behind
    // its back.
    f.abrirBoletim(16, 1000);
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->last(), "Boletim protocolado não pode ser excluído.\rProtocolo: 9  Boletim: 16");
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 1);
}

// Runs once for each row of the table below. Saving another collar gives the old one back and
// takes the new one, and when the team has no balance row neither the sample nor the balance
// changes.
TEST_P(FieldCollar, ChangingASamplesCollarMovesTheTeamBalanceOrIsRefusedAlone)
{
    const TrocaDeColeira &c = GetParam();
    TfrmAtividadeCampoLeish f;
    // Comes before the balance row is deleted: saving the medium collar needs the balance, and the
    // helper itself expects 5,4,5.
    amostraComColeiraMedia(f);
    if (c.equipeSemSaldo)
        exec("DELETE FROM coleira_saldo");
    trocaColeira(f, c.novaColeira);
    EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.mensagem)});
    // trimmed() drops blanks that a fixed-width column may add after the size.
    EXPECT_EQ(scalar("SELECT tamanhoColeira FROM qe701042 WHERE codamostra = '1A16'").toString().trimmed(), c.gravada);
    // For the team with a balance: 5,4,5 before, the medium collar returned makes 5,5,5, and the
    // small one taken makes 4,5,5.
    EXPECT_EQ(saldo(), c.saldo);
}

// The trailing lambda names the runs after the cases, so a failure reads "TeamWithoutBalance" and
// not an index.
INSTANTIATE_TEST_SUITE_P(
    FieldScreen, FieldCollar,
    ::testing::Values(TrocaDeColeira{"TeamWithBalance", false, "P", "Operação realizada com sucesso!", "P",
                                     "4,5,5"},
                      TrocaDeColeira{"TeamWithoutBalance", true, "NENHUM",
                                     "É necessário cadastrar a equipe para continuar.\rA operação não pode ser concluída.",
                                     "M", ""}),
    [](const ::testing::TestParamInfo<TrocaDeColeira> &i) { return std::string(i.param.caso); });

// The balance goes 5,5,5, then 5,4,5 with the medium collar, 4,5,5 after the exchange, and back to
// 5,5,5. Giving back the first collar instead of the present one would end in 4,6,5.
TEST_F(FieldScreen, DeletingABulletinGivesBackTheCollarItsSampleHoldsNow)
{
    TfrmAtividadeCampoLeish f;
    amostraComColeiraMedia(f);
    trocaColeira(f, "P");
    EXPECT_EQ(saldo(), "4,5,5");
    f.abrirBoletim(16, 1000);
    dialogs->answer(ui::Yes);
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(saldo(), "5,5,5");
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
}

// A number field holding letters is refused in its own words, never saved
// as empty: the checks that it was filled in have passed by then.
TEST_F(FieldScreen, ANumberTypedWithLettersIsRefusedNotSavedAsEmpty)
{
    TfrmAtividadeCampoLeish f;
    ASSERT_TRUE(amostraEmDigitacao(f, "AM", "NENHUM"));
    // Each row pairs a field with a text that is not a number and with the column the refusal must
    // name. "1OO" holds two letters O and "l" is a small L, slips that look like digits.
    const struct {
        QLineEdit *campo;
        const char *texto;
        const char *coluna;
    } casos[] = {
        {f.dbeSetor, "4A", "num_setr"},
        {f.dbeNumImovel, "10A", "numendprop"},
        {f.dbeCodLograd, "1OO", "codlograd"},
        {f.dbeSeqLograd, "l", "seqlograd"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.coluna);
        // Fills the whole sample again, which also mends the field spoiled in the previous round.
        // Just one field is wrong at a time, so the column named in the message is certain.
        preencherAmostra(f, "NENHUM");
        c.campo->setText(QString::fromLatin1(c.texto));
        dialogs->clear();
        f.acoesAmostra->trigger(ui::DataActionList::Gravar);
        EXPECT_EQ(dialogs->last(), "Erro ao gravar!");
        EXPECT_TRUE(dialogs->shown().last().details.startsWith(
            QStringLiteral("O campo \"%1\" aceita somente números.").arg(c.coluna)))
            << dialogs->shown().last().details.toStdString();
        EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
        EXPECT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    }
    preencherAmostra(f, "NENHUM");
    // After the four refusals the same form, now correct, is saved. The sector is read back as the
    // number 4.
    dialogs->answer(ui::No);
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT num_setr FROM qe701042").toInt(), 4);
}

// The third agent may stay empty, so a code that quietly became empty would go unnoticed. "3x"
// must stop the save. Here the column's name stands in the message itself, while a sample's
// refusal has it in the box's details.
TEST_F(FieldScreen, AnAgentCodeTypedWithLettersIsRefusedNotSavedAsEmpty)
{
    TfrmAtividadeCampoLeish f;
    preencher(f, "16", "AM", "20");
    f.dbeCodAgente[2]->setText("3x");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_TRUE(dialogs->last().contains("O campo \"cdauxsan3\" aceita somente números.")) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
}

// With typing allowed, a sample's result passes through method, lot and result. "RE" needs a
// second collection or a post-result before it is saved; "NR" closes both lists and becomes the
// final result.
TEST_F(FieldScreen, ResultTypingNRClearsAndOtherResultsNeedAFollowUp)
{
    // The register rows come before the screen is built. They allow district 1000 to type results
    // and give it one method, two results linked to that method and one lot of the same method,
    // valid for 30 more days. The box's title shows the permission as soon as the screen opens.
    exec("INSERT INTO digita_result_distrito (id_digita_result_distrito, numdistrito) VALUES (1, 1000)");
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'TR DPP')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (1, 'NR')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (2, 'RE')");
    exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (1, 1)");
    exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (2, 1)");
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Data_validade, id_tipo_metodo_exame) VALUES (5, 'L5', :v, 1)",
         {{"v", QDateTime::currentDateTime().addDays(30)}});
    exec("INSERT INTO lote_exame_distrito (id_lote_exame, NumDistrito) VALUES (5, 1000)");
    TfrmAtividadeCampoLeish f;
    EXPECT_EQ(f.grbResultado->title(), "Resultado - Digitação autorizada.");
    preencher(f, "16", "AM", "20");
    f.acoes->trigger(ui::DataActionList::Gravar);
    // The result date starts as the bulletin's collection date, 2 March 2026, shown with a
    // two-digit year.
    EXPECT_EQ(f.dbeDataResultado->text(), "02/03/26");
    preencherAmostra(f, "NENHUM");
    f.dblMotodo->setCurrentIndex(0);
    emit f.dblMotodo->activated(0);
    // The lots are read as their list is entered, after the method was chosen. The single lot of
    // method 1 is there, and the assertion stops the test before index 0 is picked from an empty
    // list.
    f.entrarLote();
    ASSERT_EQ(f.dblLote->count(), 1);
    f.dblLote->setCurrentIndex(0);
    // Entering the result list fills it for the chosen method, so this has to come before "RE" can
    // be found in it.
    f.entrarResultado();
    f.dblResultado->setCurrentIndex(f.dblResultado->findText("RE"));
    f.resultadoMudou();
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "A segunda coleta ou o pós-resultado deve ser informado.");
    f.dblResultado->setCurrentIndex(f.dblResultado->findText("NR"));
    f.resultadoMudou();
    EXPECT_FALSE(f.dblSegundaColeta->isEnabled());
    EXPECT_FALSE(f.dblInformacaoPosResultado->isEnabled());
    EXPECT_EQ(f.mkeResultFinal->text(), "NR");
    // "Yes" goes on to sample 1B16, which the checks at the end need.
    dialogs->answer(ui::Yes);
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT Id_Tipo_resultado FROM exame WHERE Codamostra = '1A16'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Inserido_por FROM exame WHERE Codamostra = '1A16'").toInt(), 1);
    // The next sample's exam, and every sample shown afterwards, opens the
    // follow-up lists again: the closing "NR" was that exam's alone.
    ASSERT_EQ(f.dbeCodAmostra->text(), "1B16");
    // The body is the same, but the "Cancelar" at its end changes what the second round sees:
    // first the new sample 1B16, then, with that one dropped, a sample that is only shown.
    for (const char *momento : {"new sample", "sample shown"}) {
        SCOPED_TRACE(momento);
        EXPECT_TRUE(f.dblSegundaColeta->isEnabled());
        EXPECT_TRUE(f.dblInformacaoPosResultado->isEnabled());
        EXPECT_TRUE(f.mkeResultFinal->text().isEmpty());
        f.acoesAmostra->trigger(ui::DataActionList::Cancelar);
    }
}

// The result's rule runs as its list is left, not as a result is picked;
// a second material and a post-result clear each other as either list is
// entered, left or typed in while the sample is typed.
TEST_F(FieldScreen, TheResultListsActAsTheyAreEnteredLeftOrTypedIn)
{
    // No lot is registered here, because this test never saves the sample. It needs only the
    // method with its "NR" and one post-result to choose at index 0.
    exec("INSERT INTO digita_result_distrito (id_digita_result_distrito, numdistrito) VALUES (1, 1000)");
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'TR DPP')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome) VALUES (1, 'NR')");
    exec("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame) VALUES (1, 1)");
    exec("INSERT INTO informacaoPosResultado (Id_informacaoPosResultado, Nome, Descricao) VALUES (1, 'OBITO', 'Morreu')");
    TfrmAtividadeCampoLeish f;
    preencher(f, "16", "AM", "20");
    f.acoes->trigger(ui::DataActionList::Gravar);
    preencherAmostra(f, "NENHUM");
    f.dblMotodo->setCurrentIndex(0);
    emit f.dblMotodo->activated(0);
    f.entrarResultado();
    const int nr = f.dblResultado->findText("NR");
    ASSERT_GE(nr, 0);
    f.dblResultado->setCurrentIndex(nr);
    // Sends the signal of a user's pick and shows that it does not run the rule. Someone moving
    // through the list with the arrow keys would otherwise see the follow-up lists close on the
    // way.
    emit f.dblResultado->activated(nr);
    EXPECT_TRUE(f.dblSegundaColeta->isEnabled()) << "picked, not yet left";
    test::leaveField(f.dblResultado);
    EXPECT_FALSE(f.dblSegundaColeta->isEnabled());
    EXPECT_EQ(f.mkeResultFinal->text(), "NR");
    // With no result chosen, leaving the list opens the follow-up lists again. They must be
    // enabled for the cases below.
    f.dblResultado->setCurrentIndex(-1);
    test::leaveField(f.dblResultado);
    ASSERT_TRUE(f.dblSegundaColeta->isEnabled());

    // Sends the key event straight to the widget and returns when it has been handled. Shift
    // carries no text, so the list's own key search does not move the selection and only the
    // screen's reaction is seen.
    const auto tecla = [](QWidget *w, QEvent::Type type) {
        QKeyEvent k(type, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &k);
    };
    struct Caso {
        const char *momento;
        bool segundaFica; // the second material stays, the post-result goes
        // The action under test. The second collection reacts to a key being released and the
        // post-result to one being pressed, so the two cases send different events.
        std::function<void()> faz;
    } casos[] = {
        {"entra na segunda coleta", true, [&] { test::enterField(f.dblSegundaColeta); }},
        {"sai da segunda coleta", true, [&] { test::leaveField(f.dblSegundaColeta); }},
        {"solta tecla na segunda coleta", true, [&] { tecla(f.dblSegundaColeta, QEvent::KeyRelease); }},
        {"entra no pós-resultado", false, [&] { test::enterField(f.dblInformacaoPosResultado); }},
        {"sai do pós-resultado", false, [&] { test::leaveField(f.dblInformacaoPosResultado); }},
        {"tecla no pós-resultado", false, [&] { tecla(f.dblInformacaoPosResultado, QEvent::KeyPress); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.momento);
        // Both lists start with a choice in every round, so it shows which of the two the action
        // has cleared.
        f.dblSegundaColeta->setCurrentIndex(0);
        f.dblInformacaoPosResultado->setCurrentIndex(0);
        c.faz();
        EXPECT_EQ(f.dblSegundaColeta->currentIndex(), c.segundaFica ? 0 : -1);
        EXPECT_EQ(f.dblInformacaoPosResultado->currentIndex(), c.segundaFica ? -1 : 0);
    }
}

// Ctrl+P opens the bulletin search, although many programs print with it. The bulletin chosen
// there must become the current one on the screen.
TEST_F(FieldScreen, CtrlPSearchesAndNeverPrints)
{
    boletim(15);
    bool abriuPesquisa = false;
    // The handler acts for the user while a modal window is open. The cast picks out the search
    // window, and the flag proves that this window, and no other, was opened by the key.
    ui::setModalHandler([&](QDialog &d) {
        if (auto *p = qobject_cast<canine::TfrmPesq_AtividadeCampoLeish *>(&d)) {
            abriuPesquisa = true;
            p->cbbSelecao->setCurrentIndex(p->cbbSelecao->findText("Nº Boletim"));
            p->edtTexto->setText("15");
            p->pesquisar();
            p->ok();
        }
        return int(QDialog::Accepted);
    });
    TfrmAtividadeCampoLeish f;
    EXPECT_TRUE(f.acoes->runKey(QKeySequence("Ctrl+P")));
    EXPECT_TRUE(abriuPesquisa);
    ASSERT_TRUE(f.boletimAtual().has_value());
    EXPECT_EQ(f.dbeBoletim->text(), "15");
}

// Looks for bulletins by agent. A code must be a number and anything else is refused before a
// search runs, while a name matches on a part of it.
TEST_F(FieldScreen, SearchWindowFindsByAgentNameAndRefusesATextCode)
{
    QVariantMap b = boletim(15);
    canine::TfrmPesq_AtividadeCampoLeish p(db(), 1000, 7);
    p.cbbSelecao->setCurrentIndex(p.cbbSelecao->findText("Cód. agente"));
    // Starts with a digit but is not a number as a whole. The title stays "Pesquisa" and shows no
    // count, so no search has run.
    p.edtTexto->setText("1 or 1=1");
    p.pesquisar();
    EXPECT_EQ(dialogs->last(), "O código deve ser um número.");
    EXPECT_EQ(p.windowTitle(), "Pesquisa");
    p.cbbSelecao->setCurrentIndex(p.cbbSelecao->findText("Nome agente"));
    // Finds "ANA SILVA": the match ignores case and need not start at the beginning of the name.
    // The row also brings the second agent, who does not match.
    p.edtTexto->setText("sil");
    p.pesquisar();
    EXPECT_EQ(p.windowTitle(), "1 Registros encontrados.");
    EXPECT_EQ(p.modelo()->value(0, "nomeace1").toString(), "ANA SILVA");
    EXPECT_EQ(p.modelo()->value(0, "nomeace2").toString(), "BRUNO COSTA");
    p.cbbSelecao->setCurrentIndex(p.cbbSelecao->count() - 1); // empty: every bulletin
    p.pesquisar();
    EXPECT_EQ(p.modelo()->rowCount(), 1);
}

// Guards the cost of opening a large survey: the list knows all 100000 rows from one count, yet
// reads only the pages it shows.
TEST_F(FieldScreen, RefreshReadsOnePageOfALargeSurvey)
{
    // The recursive query counts from 1 to 100000 inside the database, which spares the test
    // 100000 separate inserts.
    exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) SELECT i, 1000, 7 FROM n");
    TfrmAtividadeCampoLeish f;
    f.acoes->trigger(ui::DataActionList::Atualizar);
    db::PagedModel *m = f.listaBoletins();
    EXPECT_EQ(m->rowCount(), 100000);
    EXPECT_EQ(m->countQueries(), 1);
    EXPECT_EQ(m->pageQueries(), 1);
    EXPECT_EQ(f.dbeBoletim->text(), "1");
    // The last row is on another page, so this costs one more page query, the second. Going back
    // to the first row costs none, because that page is still held.
    f.acoes->trigger(ui::DataActionList::Ultimo);
    EXPECT_EQ(f.dbeBoletim->text(), "100000");
    EXPECT_EQ(m->pageQueries(), 2);
    f.acoes->trigger(ui::DataActionList::Primeiro);
    EXPECT_EQ(m->pageQueries(), 2); // each page once
}

// Goes through the release screen as the user would: missing password, wrong password, unknown
// bulletin, release granted, release repeated, and the lock put back. Each step corrects only what
// the step before was refused for.
TEST_F(FieldScreen, ChangeReleaseNeedsTheSpecialPassword)
{
    // The table holds the password's hash, so the row is written with the same function the shell
    // uses and the test types the plain word.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, cdsensan) VALUES (6258, 0, 'SUPERVISOR', :s)",
         {{"s", shell::hashPassword("MURVA")}});
    boletim(15);
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca) VALUES ('1A15', 15, 1000, 7)");
    canine::TfrmLiberaAlteracao f;
    // The special password shows as asterisks.
    EXPECT_EQ(f.edtSenha->echoMode(), QLineEdit::Password);
    // The style is asked with the field itself as the widget, since the asterisk is chosen through
    // the field's style. The echo mode alone would allow any masking character.
    EXPECT_EQ(f.edtSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.edtSenha), int('*'));
    f.cbbDistrito->setCurrentIndex(1);
    f.edtBoletim->setText("15");
    f.btnLiberar->click();
    EXPECT_EQ(dialogs->last(), "Falta digitar a senha especial!");
    f.edtSenha->setText("ERRADA");
    f.btnLiberar->click();
    EXPECT_EQ(dialogs->last(), "Senha não confere");
    f.edtSenha->setText("MURVA");
    f.edtBoletim->setText("16");
    f.btnLiberar->click();
    EXPECT_EQ(dialogs->last(), "Boletim não encontrado!");
    f.edtBoletim->setText("15");
    // A granted release shows no message, so the earlier refusals are cleared to let the empty
    // list prove it.
    dialogs->clear();
    f.btnLiberar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    ASSERT_EQ(f.clbBoletins->count(), 1);
    EXPECT_TRUE(f.clbBoletins->item(0)->text().endsWith(" Distrito: 1000"));
    f.btnLiberar->click();
    EXPECT_EQ(dialogs->last(), "Este boletim já foi incluído!");
    // The bulletin is in the list but not ticked. Locking again works on the ticks, not on the
    // current row.
    f.btnBloquear->click();
    EXPECT_EQ(dialogs->last(), "Nenhum boletim selecionado!");
    f.clbBoletins->item(0)->setCheckState(Qt::Checked);
    f.btnBloquear->click();
    EXPECT_EQ(f.clbBoletins->count(), 0);
    // Locking has deleted the release from the table too, not just from the list on the screen.
    EXPECT_EQ(scalar("SELECT count(*) FROM LiberaAlteracaoBoletim").toInt(), 0);
}

// A bulletin already in the list is refused however its number is typed,
// also when its release has expired; the same number of another district
// is a bulletin of its own.
TEST_F(FieldScreen, ASecondReleaseOfTheSameBulletinIsRefusedHoweverItIsTyped)
{
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, cdsensan) VALUES (6258, 0, 'SUPERVISOR', :s)",
         {{"s", shell::hashPassword("MURVA")}});
    boletim(15);
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca) VALUES ('1A15', 15, 1000, 7)");
    // The same number, 15, now has samples in districts 1000 and 2000, so the number alone does
    // not identify a bulletin.
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca) VALUES ('2A15', 15, 2000, 7)");
    exec("INSERT INTO LiberaAlteracaoBoletim (id_LiberaAlteracaoBoletim, numboletim, numdistrito, numinca, dtLimite) "
         "VALUES (1, 15, 1000, 7, :l)",
         {{"l", QDateTime(QDate(2020, 1, 1), QTime(8, 0))}}); // long expired
    const struct {
        const char *nome;
        // In this list item 1 is district 1000 and item 2 is district 2000.
        int distrito; // item of the list
        const char *boletim;
        QString mensagem; // empty: granted
    } casos[] = {
        {"as stored", 1, "15", QString::fromUtf8("Este boletim já foi incluído!")},
        {"with leading zeros", 1, "015", QString::fromUtf8("Este boletim já foi incluído!")},
        {"with blanks", 1, " 15 ", QString::fromUtf8("Este boletim já foi incluído!")},
        {"another district", 2, "15", QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        canine::TfrmLiberaAlteracao f;
        f.edtSenha->setText("MURVA");
        f.cbbDistrito->setCurrentIndex(c.distrito);
        f.edtBoletim->setText(c.boletim);
        dialogs->clear();
        f.btnLiberar->click();
        // An empty list of messages is turned into an empty text, so that a grant can be compared
        // in the same way as a refusal.
        EXPECT_EQ(dialogs->shown().isEmpty() ? QString() : dialogs->last(), c.mensagem);
    }
    // The three refused cases have added no second row for district 1000, and the one granted has
    // added a row for district 2000.
    EXPECT_EQ(scalar("SELECT count(*) FROM LiberaAlteracaoBoletim WHERE numboletim = 15 AND numdistrito = 1000").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM LiberaAlteracaoBoletim WHERE numboletim = 15 AND numdistrito = 2000").toInt(), 1);
}

// A release the database refuses is an error in the screen's words and the
// plain ones, and the list is read again; locking the ticked releases again
// withdraws all of them or none.
TEST_F(FieldScreen, AFailedReleaseIsToldAndLockingTheTickedOnesIsAllOrNone)
{
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, cdsensan) VALUES (6258, 0, 'SUPERVISOR', :s)",
         {{"s", shell::hashPassword("MURVA")}});
    for (int n : {15, 16, 17}) {
        boletim(n);
        exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca) VALUES (:c, :n, 1000, 7)",
             {{"c", QStringLiteral("1A%1").arg(n)}, {"n", n}});
    }
    canine::TfrmLiberaAlteracao f;
    f.cbbDistrito->setCurrentIndex(1);
    f.edtSenha->setText("MURVA");
    for (const char *n : {"15", "16"}) {
        f.edtBoletim->setText(n);
        f.btnLiberar->click();
    }
    ASSERT_EQ(f.clbBoletins->count(), 2);

    // Every insert into the release table now fails. The returned name is kept because
    // stopFailing() needs it to lift exactly this refusal before the next one is set.
    const QString recusa = test::failWrites(db(), "LiberaAlteracaoBoletim", "INSERT");
    dialogs->clear();
    f.edtBoletim->setText("17");
    f.btnLiberar->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(dialogs->last(), "Erro ao tentar gravar.");
    // 15 and 16 are still listed and 17 has not slipped in, although its release was asked for.
    EXPECT_EQ(f.clbBoletins->count(), 2);
    test::stopFailing(db(), "LiberaAlteracaoBoletim", recusa);

    // Only the deletion of bulletin 16 fails; that of 15 would go through. With both ticked, two
    // rows left in the table prove that the deletion of 15 was taken back as well.
    test::failWrites(db(), "LiberaAlteracaoBoletim", "DELETE", "OLD.numboletim = 16");
    for (int i = 0; i < f.clbBoletins->count(); ++i)
        f.clbBoletins->item(i)->setCheckState(Qt::Checked);
    dialogs->clear();
    f.btnBloquear->click();
    EXPECT_EQ(dialogs->texts(), QStringList{test::failureText()});
    EXPECT_EQ(scalar("SELECT count(*) FROM LiberaAlteracaoBoletim").toInt(), 2);
    EXPECT_EQ(f.clbBoletins->count(), 2);
}

// Renaming a table makes reading it fail, while the form stays correct. In each part the user must
// be told of the missing table and not given an answer such as "wrong code", which would send them
// to correct something that is right.
TEST_F(FieldScreen, ADatabaseFaultIsNeverShownAsABusinessAnswer)
{
    TfrmAtividadeCampoLeish f;
    preencher(f, "16", "CE", "20");
    // The category's register cannot be read: that is no wrong code.
    db::executeDirect(db(), "ALTER TABLE Censitario RENAME TO censitario_fora");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_NE(dialogs->last(), texto::CodigoIncorreto);
    EXPECT_TRUE(dialogs->last().contains("Tabela não encontrada no banco de dados")) << dialogs->last().toStdString();
    db::executeDirect(db(), "ALTER TABLE censitario_fora RENAME TO Censitario");

    // The material list cannot be read again: it keeps what it held, and the
    // save does not skip the material check.
    db::executeDirect(db(), "ALTER TABLE tipo_metodo_exame_tipo_amostra RENAME TO metodo_amostra_fora");
    ASSERT_GE(f.cbbCategoria->findText("DE", Qt::MatchStartsWith), 0); // a category that asks for the material
    f.cbbCategoria->setCurrentIndex(f.cbbCategoria->findText("DE", Qt::MatchStartsWith));
    f.categoriaMudou();
    EXPECT_TRUE(dialogs->last().contains("Tabela não encontrada no banco de dados"));
    // The one material from before the failed reading is still there. An emptied list could be
    // taken for a category that has no materials to choose.
    EXPECT_EQ(f.dblMeterialColetado->count(), 1);
    f.dblMeterialColetado->setCurrentIndex(-1);
    // The last message already holds the text expected next, so the count is needed to show that
    // the save has spoken again.
    const int mensagens = dialogs->shown().size();
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_GT(dialogs->shown().size(), mensagens);
    EXPECT_TRUE(dialogs->last().contains("Tabela não encontrada no banco de dados"));
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
    db::executeDirect(db(), "ALTER TABLE metodo_amostra_fora RENAME TO tipo_metodo_exame_tipo_amostra");
    // With the table back, the save reads the materials again and reaches the real check: nothing
    // is selected, and that is now the right answer.
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->last(), "Falta selecionar o material biológico.");
    EXPECT_EQ(f.dblMeterialColetado->count(), 1);

    // The collar plan cannot be read: that is no "no collars left".
    f.dblMeterialColetado->setCurrentIndex(0);
    db::executeDirect(db(), "ALTER TABLE Coleira_Planejamento_Equipe RENAME TO plano_fora");
    f.acoes->trigger(ui::DataActionList::Gravar);
    // The bulletin itself is saved, because the collar plan is read only for the sample that
    // follows.
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 1);
    EXPECT_TRUE(dialogs->last().contains("Tabela não encontrada no banco de dados")) << dialogs->last().toStdString();
    // The tool tip would explain that no collars are left. It stays empty, since the plan could
    // not be read and nothing is known about the stock.
    EXPECT_TRUE(f.dbcTamanhoColeira->toolTip().isEmpty());
    db::executeDirect(db(), "ALTER TABLE plano_fora RENAME TO Coleira_Planejamento_Equipe");
}

// The district's permission to type results cannot be read: the results stay
// closed, and the user hears why.
TEST_F(FieldScreen, AnUnreadableResultTypingPermissionIsTold)
{
    // What opening the screen says by itself on this desk.
    qsizetype antes = 0;
    {
        TfrmAtividadeCampoLeish f;
        // Counts the messages of an ordinary opening, so the second opening can be held to exactly
        // one more.
        antes = dialogs->shown().size();
    }
    dialogs->clear();
    db::executeDirect(db(), "ALTER TABLE digita_result_distrito RENAME TO digita_fora");
    {
        // The screen is built again because the permission is read as it opens. The inner block
        // destroys it before the table gets its name back.
        TfrmAtividadeCampoLeish f;
        EXPECT_FALSE(f.grbResultado->isEnabled());
        ASSERT_EQ(dialogs->shown().size(), antes + 1) << dialogs->texts().join("|").toStdString();
        EXPECT_TRUE(dialogs->last().contains("Tabela não encontrada no banco de dados")) << dialogs->last().toStdString();
    }
    db::executeDirect(db(), "ALTER TABLE digita_fora RENAME TO digita_result_distrito");
}

} // namespace

// Keyboard first: the screen opens on the bulletin number, its search window
// on the text, Enter after agent 3 goes on to the supervisor, and a code
// that names nothing says so.
TEST_F(FieldScreen, TheKeyboardFindsItsWayAndAnUnknownCodeIsNamed)
{
    TfrmAtividadeCampoLeish f;
    ASSERT_TRUE(test::showActive(f));
    EXPECT_EQ(f.focusWidget(), f.dbeBoletim) << (f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");

    f.acoes->trigger(ui::DataActionList::Novo);
    f.dblAgente[2]->setFocus();
    QTest::keyClick(f.dblAgente[2], Qt::Key_Return);
    // Lets a focus change that was posted as an event take effect before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.dbeCod_Encarregado);

    f.dbeCodArea->setText("99");
    emit f.dbeCodArea->editingFinished();
    // An unknown code leaves the name unselected instead of keeping the one chosen before; the
    // status bar then names both the field and the code.
    EXPECT_EQ(f.dblDesc_area->currentIndex(), -1);
    EXPECT_EQ(f.stbPrincipal->currentMessage(), "Área abrang.: código 99 não encontrado.");
    f.dbeCodAgente[0]->setText("11");
    emit f.dbeCodAgente[0]->editingFinished();
    EXPECT_GE(f.dblAgente[0]->currentIndex(), 0);
    // The word stays while the code it names stays, goes once that code is
    // mended, and never outlives the bulletin it was typed into.
    EXPECT_EQ(f.stbPrincipal->currentMessage(), "Área abrang.: código 99 não encontrado.");
    // Takes the code stored with the first area in the list, which is therefore certain to be
    // found.
    f.dbeCodArea->setText(f.dblDesc_area->itemData(0).toString());
    emit f.dbeCodArea->editingFinished();
    EXPECT_GE(f.dblDesc_area->currentIndex(), 0);
    EXPECT_TRUE(f.stbPrincipal->currentMessage().isEmpty()) << f.stbPrincipal->currentMessage().toStdString();
    f.dbeCod_Encarregado->setText("999");
    emit f.dbeCod_Encarregado->editingFinished();
    EXPECT_EQ(f.stbPrincipal->currentMessage(), "Encarreg./ACE II: código 999 não encontrado.");
    // Cancelling drops the bulletin in which 999 was typed, and the warning about it has to go at
    // the same time.
    f.acoes->trigger(ui::DataActionList::Cancelar);
    EXPECT_TRUE(f.stbPrincipal->currentMessage().isEmpty()) << f.stbPrincipal->currentMessage().toStdString();

    preencher(f, "16", "AM", "20");
    f.acoes->trigger(ui::DataActionList::Gravar);
    ASSERT_EQ(scalar("SELECT count(*) FROM qe701041 WHERE numboletim = 16").toInt(), 1);
    // Drops the sample that saving has started, so nothing is left in typing when the search
    // window opens over the screen.
    f.acoesAmostra->trigger(ui::DataActionList::Cancelar);

    // The search window: the number typed at once, Enter to "&Pesquisar",
    // Enter to search, Enter on the bulletin found to take it.
    canine::TfrmPesq_AtividadeCampoLeish p(db(), 1000, 7, &f);
    ASSERT_TRUE(test::showActive(p));
    EXPECT_EQ(p.focusWidget(), p.edtTexto);
    QCoreApplication::processEvents();
    QTest::keyClicks(p.edtTexto, "16");
    // At most three Enters: one to move to the button, one to search and one to take the bulletin.
    // The loop ends as soon as the window closes, and the limit keeps a screen that ignores Enter
    // from hanging the test.
    for (int i = 0; i < 3 && p.isVisible(); ++i) {
        QTest::keyClick(p.focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(p.escolhido().has_value());
    EXPECT_EQ(p.escolhido()->first, 16);
}

// Ctrl+A changes the bulletin, which would drop a sample still in typing. The user is asked first:
// by default everything stays as it was, and only "Yes" drops the sample and opens the bulletin
// for change.
TEST_F(FieldScreen, CtrlAAsksBeforeDroppingASampleBeingTyped)
{
    TfrmAtividadeCampoLeish f;
    ASSERT_TRUE(amostraEmDigitacao(f, "AM", "NENHUM"));
    // The bulletin's foot "Gravar" has nothing to save now; the sample's has.
    EXPECT_FALSE(f.btnGravarBoletim->isEnabled());
    EXPECT_TRUE(f.btnGravarAmostra->isEnabled());

    // The box's default answer (Enter) keeps the sample; "Sim" drops it.
    dialogs->clear();
    // No answer is prepared, so the box gets its default. runKey() still returns true: the key was
    // handled, even though the change did not go ahead.
    EXPECT_TRUE(f.acoes->runKey(QKeySequence("Ctrl+A")));
    ASSERT_EQ(dialogs->texts(), QStringList{"A amostra em digitação não foi gravada.\rDeseja descartar esta amostra?"});
    EXPECT_EQ(dialogs->shown().first().buttons, ui::Yes | ui::No);
    EXPECT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    EXPECT_EQ(f.estadoBoletim(), ui::DataState::Browse);
    EXPECT_EQ(f.dbeNomeCao->text(), "TOTO");

    dialogs->answer(ui::Yes);
    EXPECT_TRUE(f.acoes->runKey(QKeySequence("Ctrl+A")));
    EXPECT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    // The sample in typing is gone from the screen and, as the count at the end shows, was never
    // written to the table.
    EXPECT_NE(f.estadoAmostra(), ui::DataState::Insert);
    EXPECT_TRUE(f.btnGravarBoletim->isEnabled());
    // The bulletin is edited on its own page, never hidden behind the samples.
    EXPECT_EQ(f.pgcPrincipal->currentWidget(), f.tabBoletim);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
}

// Each tool bar follows its own list: an open list that nothing edits takes
// "Novo", "Alterar" and "Excluir" with no row, and each of them then says
// what is missing; the samples have no list until a bulletin is current.
TEST_F(FieldScreen, ToolBarsFollowTheStateOfTheirList)
{
    TfrmAtividadeCampoLeish f;
    // No bulletin is open, yet these actions are offered. "Gravar" and "Cancelar" are missing
    // because nothing is being edited, and the samples' bar is empty because no bulletin is
    // current.
    EXPECT_EQ(enabledDataActions(*f.acoes), QStringList({"Novo", "Alterar", "Excluir", "Atualizar"}));
    EXPECT_EQ(enabledDataActions(*f.acoesAmostra), QStringList());
    dialogs->clear();
    f.acoes->trigger(ui::DataActionList::Alterar);
    EXPECT_EQ(dialogs->texts(), QStringList{"Localise a registro a ser alterado."});
    dialogs->clear();
    f.acoes->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->texts(), QStringList{"Falta informação para a exclusão deste boletim.\rOperação cancelada."});

    f.acoes->trigger(ui::DataActionList::Novo);
    // While a bulletin is typed, only saving or cancelling it is possible. It has no samples' list
    // before it is saved.
    EXPECT_EQ(enabledDataActions(*f.acoes), QStringList({"Gravar", "Cancelar"}));
    EXPECT_EQ(enabledDataActions(*f.acoesAmostra), QStringList());
    f.acoes->trigger(ui::DataActionList::Cancelar);

    // A bulletin saved: its first sample is typed, then dropped.
    preencher(f, "16", "AM", "20");
    f.acoes->trigger(ui::DataActionList::Gravar);
    ASSERT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    EXPECT_EQ(enabledDataActions(*f.acoesAmostra), QStringList({"Gravar", "Cancelar"}));
    f.acoesAmostra->trigger(ui::DataActionList::Cancelar);
    // The saved bulletin is still current, so its list of samples is open although it has no rows,
    // and the same three actions are offered as for an empty list of bulletins.
    EXPECT_EQ(enabledDataActions(*f.acoesAmostra), QStringList({"Novo", "Alterar", "Excluir"}));
    dialogs->clear();
    f.acoesAmostra->trigger(ui::DataActionList::Excluir);
    EXPECT_EQ(dialogs->texts(), QStringList{"Falta informação para a exclusão desta amostra.\rOperação cancelada."});

    // Changing the bulletin leaves its samples' list open.
    f.acoes->trigger(ui::DataActionList::Alterar);
    ASSERT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    EXPECT_EQ(enabledDataActions(*f.acoesAmostra), QStringList({"Novo", "Alterar", "Excluir"}));
    f.acoes->trigger(ui::DataActionList::Cancelar);

    // The export's button keeps its dots.
    auto *exportar = qobject_cast<QToolButton *>(f.tlbPrincipal->widgetForAction(f.actExportar));
    // widgetForAction() gives null when the action is not on this tool bar, which would make the
    // next line crash.
    ASSERT_NE(exportar, nullptr);
    EXPECT_EQ(exportar->text(), "&Exportar dados...");
}

// A sample added while its bulletin is being changed: the bulletin's save,
// which reads the samples again, asks before it drops the sample being
// typed, and the sample's save keeps the bulletin's change to be saved.
TEST_F(FieldScreen, ASampleIsAddedWhileItsBulletinIsChanged)
{
    TfrmAtividadeCampoLeish f;
    // Bulletin 16 is already in the table without samples, so the sample added below is its first,
    // 1A16.
    boletim(16);
    f.abrirBoletim(16, 1000);
    f.acoes->trigger(ui::DataActionList::Alterar);
    ASSERT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    // A change to the bulletin that is not saved yet. The checks below follow this 12: it must
    // survive on the screen and reach the table only with the bulletin's own save.
    f.dbeCodAgente[2]->setText("12");
    emit f.dbeCodAgente[2]->editingFinished();
    f.acoesAmostra->trigger(ui::DataActionList::Novo);
    ASSERT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    EXPECT_EQ(f.dbeCodAmostra->text(), "1A16");
    preencherAmostra(f, "NENHUM");

    dialogs->clear();
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(dialogs->texts(), QStringList{"A amostra em digitação não foi gravada.\rDeseja descartar esta amostra?"});
    EXPECT_EQ(f.estadoAmostra(), ui::DataState::Insert);
    EXPECT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    // The save has stopped at the question: not even the bulletin's own change was written.
    EXPECT_TRUE(scalar("SELECT cdauxsan3 FROM qe701041 WHERE numboletim = 16").isNull());

    // Declines a further sample. As the bulletin is still being changed, the screen returns to it
    // instead of presetting a new one.
    dialogs->answer(ui::No);
    f.acoesAmostra->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042 WHERE numboletim = 16").toInt(), 1);
    EXPECT_EQ(f.pgcPrincipal->currentWidget(), f.tabBoletim);
    EXPECT_EQ(f.estadoBoletim(), ui::DataState::Edit);
    EXPECT_EQ(f.dbeBoletim->text(), "16");
    EXPECT_EQ(f.dbeCodAgente[2]->text(), "12");
    f.acoes->trigger(ui::DataActionList::Gravar);
    EXPECT_EQ(f.estadoBoletim(), ui::DataState::Browse);
    // The change made before the sample was added is now stored.
    EXPECT_EQ(scalar("SELECT cdauxsan3 FROM qe701041 WHERE numboletim = 16").toInt(), 12);
}

// A message box or another window taking the focus is no leaving of the
// block: it is looked up when the field is left for another control.
TEST_F(FieldScreen, TheBlockIsLookedUpWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    TfrmAtividadeCampoLeish f;
    ASSERT_TRUE(amostraEmDigitacao(f, "AM", "NENHUM"));
    ASSERT_TRUE(test::showActive(f));
    // The sector is emptied, so the message that follows can come only from the block being looked
    // up.
    f.dbeSetor->clear();
    f.dbeQuadra->setFocus();
    f.dbeQuadra->setText("77");
    dialogs->clear();
    // The focus goes to another window and not to another control, so the block keeps the text as
    // typed and is not looked up.
    test::focusTakenByAnotherWindow(f.dbeQuadra);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f.dbeQuadra->text(), "77");
    // Moving to the owner's field is a real leaving: 77 is filled up to five characters, 00077,
    // and looked up, and the user hears that the district has no such block.
    f.dbeProprietario->setFocus();
    EXPECT_EQ(f.dbeQuadra->text(), "00077");
    // value(0) gives an empty text when nothing was shown, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(dialogs->texts().value(0), "A quadra não encontrada no distrito.");
}
