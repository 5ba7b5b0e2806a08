/*
 * Answers the question about an unknown street with Sim, Não or a plain close, and checks both
 * what perguntaBaseAuxiliar returns and what it leaves in two global flags. The caller id in
 * gChamadorMenssagem, set before the call, decides whether the spraying flag is written besides
 * the general one. ask() installs a modal handler that acts on the form while it is up, so a test
 * runs without a user. The id and the flags are shared by the whole process and are reset before
 * each test.
 */
#include "platform/ui/ModalRunner.h"
#include "shell/StreetNotFound.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace murva;
using namespace murva::shell;

namespace {

enum class Answer { Sim, Nao, Closed };

class StreetNotFoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gChamadorMenssagem.clear();
        gVerificaBaseAuxiliar = false;
        gVerificaBaseAuxiliarBorrifacao = false;
    }
    // The handler holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { ui::setModalHandler({}); }

    // Shows the question as a street-entry screen does and answers it.
    bool ask(Answer answer)
    {
        // Each ask() replaces the handler of the one before, so several answers can follow one
        // another in one test.
        ui::setModalHandler([answer, this](QDialog &d) {
            auto &form = static_cast<TfrmMenssagem &>(d);
            EXPECT_EQ(frmMenssagem, &form);
            // Read before any button is pressed, as the click ends the dialog.
            focusOnNao = form.focusWidget() == form.btnNao;
            if (answer == Answer::Sim)
                form.btnSim->click();
            else if (answer == Answer::Nao)
                form.btnNao->click();
            else
                form.close();
            return form.result();
        });
        return perguntaBaseAuxiliar();
    }

    bool focusOnNao = false;
};

} // namespace

TEST_F(StreetNotFoundTest, FormAsTheUserSeesIt)
{
    TfrmMenssagem form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Atenção"));
    // The title bar offers no close button, yet close() still works on the form; Answer::Closed
    // covers that way out.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.lblLinha4->text(), QStringLiteral("2º  -  Se desejar verificar na base auxiliar clique \"Sim\"?"));
    EXPECT_EQ(form.btnNao->nextInFocusChain(), form.btnSim);
    EXPECT_TRUE(form.lblLinha1->font().bold());
}

TEST_F(StreetNotFoundTest, GeneralCallersReadTheGeneralFlag)
{
    // "borrifaItens" shares its first seven letters with "borrifacao" but must count as a general
    // caller, so the id cannot be matched by its beginning.
    for (const QString &caller : {QString(), QStringLiteral("borrifaItens")}) {
        SCOPED_TRACE(caller.toStdString());
        gChamadorMenssagem = caller;
        EXPECT_TRUE(ask(Answer::Sim)) << caller.toStdString();
        EXPECT_TRUE(focusOnNao);
        EXPECT_TRUE(gVerificaBaseAuxiliar);
        EXPECT_FALSE(gVerificaBaseAuxiliarBorrifacao);

        // "Não" after an earlier "Sim", and a close without a button, leave it false.
        EXPECT_FALSE(ask(Answer::Nao));
        EXPECT_FALSE(gVerificaBaseAuxiliar);
        // Não has just left the flag false; it is raised by hand so that the close has something
        // to clear.
        gVerificaBaseAuxiliar = true;
        EXPECT_FALSE(ask(Answer::Closed));
        EXPECT_FALSE(gVerificaBaseAuxiliar);
    }
}

TEST_F(StreetNotFoundTest, SprayingCallerSeesSimInBothFlags)
{
    gChamadorMenssagem = QStringLiteral("borrifacao");
    EXPECT_TRUE(ask(Answer::Sim));
    EXPECT_TRUE(gVerificaBaseAuxiliarBorrifacao);
    EXPECT_TRUE(gVerificaBaseAuxiliar);

    // A later "Não" must not leave the earlier "Sim" in either flag.
    EXPECT_FALSE(ask(Answer::Nao));
    EXPECT_FALSE(gVerificaBaseAuxiliarBorrifacao);
    EXPECT_FALSE(gVerificaBaseAuxiliar);

    // Both flags start true here, so a close that merely left them alone would fail the test.
    gVerificaBaseAuxiliar = gVerificaBaseAuxiliarBorrifacao = true;
    EXPECT_FALSE(ask(Answer::Closed));
    EXPECT_FALSE(gVerificaBaseAuxiliarBorrifacao);
    EXPECT_FALSE(gVerificaBaseAuxiliar);

    // The caller id stays until another caller writes it.
    EXPECT_EQ(gChamadorMenssagem, QStringLiteral("borrifacao"));
}
