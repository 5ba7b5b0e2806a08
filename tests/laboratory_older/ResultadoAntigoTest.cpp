/*
 * Tests how two readings, elisa and rifi, become one sample result, first as plain rules and then
 * through the form that types, saves and confirms them. The fixture stores two samples of one
 * bulletin and gives the form a clock the tests can move. Data runs from a sample code through the
 * readings and the derived result into a row of qe701042, after which the form loads the
 * bulletin's next sample. A save needs a valid result and a quality mark, and the tests lean on
 * that order when they provoke refusals.
 */
#include "laboratory/ResultadoAntigo.h"
#include "shell/Screens.h"
#include "tests/support/Leave.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/support/TypedCase.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace murva;
using namespace murva::laboratory;

namespace {

TEST(ResultadoAntigoRules, FixedDerivationTable)
{
    struct Caso {
        // The two readings, the result already on the form, and the result expected from them.
        const char *elisa, *rifi, *atual, *resultado;
        bool invalida;
    };
    // The order of the readings matters: RE then NR gives MO, but NR then RE gives RE. AI on
    // either side gives AI. An invalid pair returns an empty result and throws the current one
    // away, as with "XX". Two empty readings keep the current result, while one empty reading
    // beside RE is invalid even though RE was already there.
    const Caso casos[] = {
        {"RE", "RE", "", "RE", false}, {"RE", "NR", "", "MO", false}, {"NR", "RE", "", "RE", false},
        {"TR", "RE", "", "RE", false}, {"NR", "TR", "", "NR", false}, {"TR", "TR", "", "TR", false},
        {"IN", "IN", "", "IN", false}, {"IN", "TR", "XX", "", true},   {"RE", "TR", "", "", true},
        {"AI", "RE", "", "AI", false}, {"NR", "AI", "", "AI", false}, {"", "", "MO", "MO", false},
        {"RE", "", "RE", "", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString("%1 + %2 (%3)").arg(c.elisa, c.rifi, c.atual).toStdString());
        const auto d = ResultadoAntigo::derivar(QString::fromUtf8(c.elisa), QString::fromUtf8(c.rifi),
                                                QString::fromUtf8(c.atual));
        EXPECT_EQ(d.resultado, QString::fromUtf8(c.resultado)) << c.elisa << "+" << c.rifi;
        EXPECT_EQ(d.invalida, c.invalida) << c.elisa << "+" << c.rifi;
    }
}

TEST(ResultadoAntigoRules, QualityNextSampleAndDates)
{
    // The flags stand in the order heterogenea, mofada, corrigida, ndn, and the letters come out
    // in that same order.
    EXPECT_EQ(ResultadoAntigo::qualidade(true, false, true, false), "HC");
    EXPECT_EQ(ResultadoAntigo::qualidade(false, false, false, true), "N");
    // The way back from the stored letters to the flags, which the form uses to tick its boxes
    // when a sample is loaded.
    const auto n = ResultadoAntigo::marcasQualidade("N");
    EXPECT_TRUE(n.ndn && !n.heterogenea && !n.mofada && !n.corrigida);
    const auto hmc = ResultadoAntigo::marcasQualidade("HMC");
    EXPECT_TRUE(hmc.heterogenea && hmc.mofada && hmc.corrigida && !hmc.ndn);
    // Only the letter moves on, the digits around it stay. After Z there is no next sample, and
    // the answer is an empty text.
    EXPECT_EQ(ResultadoAntigo::proximaAmostra("1A12"), "1B12");
    EXPECT_EQ(ResultadoAntigo::proximaAmostra("1Z12"), "");
    EXPECT_EQ(ResultadoAntigo::dataDigitada("05/03/26"), QDate(2026, 3, 5));
    // Two-digit years always fall in the 2000s: 99 is read as 2099, not 1999.
    EXPECT_EQ(ResultadoAntigo::dataDigitada("05/03/99"), QDate(2099, 3, 5));
    // A half-filled date gives an invalid QDate, so callers have to test isValid().
    EXPECT_FALSE(ResultadoAntigo::dataDigitada("05/03/  ").isValid());
    // Small letters count as well, and a key without a reading gives an empty text.
    EXPECT_EQ(ResultadoAntigo::leituraDaTecla('a'), "AI");
    EXPECT_EQ(ResultadoAntigo::leituraDaTecla('x'), "");
}

class ResultadoAntigoTest : public test::LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        gCodDistrito = QStringLiteral("1000");
        boletim(12, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("1JA1"));
        // Same bulletin and digits, neighbouring letters: saving 1A12 can therefore move on to
        // 1B12.
        amostra("1A12", 12, 1000);
        amostra("1B12", 12, 1000);
        form = std::make_unique<TfrmResultado>();
        form->inicioServidor = QDateTime(QDate(2026, 3, 10), QTime(8, 0));
        // Reads the member at every call, so a test moves the server's clock just by assigning to
        // agora.
        form->agoraServidor = [this] { return agora; };
        form->show();
    }
    void TearDown() override
    {
        // The form's clock function points back into this fixture, so the form is destroyed first.
        form.reset();
        LabFixture::TearDown();
    }
    // Update mode with a sample loaded and readings typed through the keys.
    void digitar(const QString &codigo, Qt::Key elisa, Qt::Key rifi)
    {
        form->btnAtualizar->click();
        form->txtcodamostra->setText(codigo);
        // The leave handlers are called directly, so this helper needs neither an active window
        // nor a real change of focus.
        form->sairCodigo();
        QTest::keyClick(form->txtresultelisa, elisa);
        form->sairElisa();
        QTest::keyClick(form->txtresultrifi, rifi);
        form->sairRifi();
    }
    QVariantMap linha(const QString &codigo)
    {
        db::Query q(db(), "SELECT resultamostra AS r, resultelisa AS e, resultrifi AS f, LabQualiAmostra AS q,"
                          " LabSemComAmostra AS s, Situacao AS t, NumLotELISA AS l, cddigkrven AS u"
                          " FROM qe701042 WHERE codamostra = :c");
        q.bind("c", codigo).exec();
        // A code without a row gives an empty map, whose values then read as empty texts and
        // zeros.
        return q.rows().value(0);
    }
    // One hour after inicioServidor on the same day. Tests that need another day assign a new
    // value.
    QDateTime agora{QDate(2026, 3, 10), QTime(9, 0)};
    std::unique_ptr<TfrmResultado> form;
};

TEST_F(ResultadoAntigoTest, ReadingsFromKeysAndInvalidSequence)
{
    digitar("1A12", Qt::Key_I, Qt::Key_T);
    EXPECT_EQ(form->txtresultelisa->text(), "IN");
    EXPECT_EQ(form->txtresultrifi->text(), "TR");
    EXPECT_EQ(form->txtresultado->text(), "");
    EXPECT_EQ(dialogs->last(), "Seqüência de resultados invalido!");

    QTest::keyClick(form->txtresultelisa, Qt::Key_X); // ignored
    // Backspace does not shorten a reading to a single letter. A reading changes as a whole, when
    // a key that stands for one is pressed.
    QTest::keyClick(form->txtresultelisa, Qt::Key_Backspace);
    EXPECT_EQ(form->txtresultelisa->text(), "IN");
    // No clearing first: the key replaces IN with RE outright.
    QTest::keyClick(form->txtresultelisa, Qt::Key_R);
    QTest::keyClick(form->txtresultrifi, Qt::Key_R);
    form->sairRifi();
    EXPECT_EQ(form->txtresultado->text(), "RE");
    QTest::keyClick(form->txtresultrifi, Qt::Key_A);
    // Leaving either field derives the result again from both, so the A typed into rifi takes
    // effect here too.
    form->sairElisa();
    EXPECT_EQ(form->txtresultado->text(), "AI");
}

TEST_F(ResultadoAntigoTest, SaveStoresQualityAndLoadsTheNextLetter)
{
    // The batch has to exist before sairLote() looks it up, as the window title takes its expiry
    // date and maker from this row.
    exec("INSERT INTO labLote (numLote, dtValidade, Fabricante, NumLicenca) VALUES ('L1', :d, 'FAB', 'X9')",
         {{"d", QDateTime(QDate(2027, 1, 1), QTime())}});
    digitar("1A12", Qt::Key_R, Qt::Key_R);
    form->txtloteelisa->setText("L1");
    form->sairLote(form->txtloteelisa);
    EXPECT_TRUE(form->windowTitle().startsWith("Lote ELISA / Data de Validade: 01/01/2027  /   Fabricante: FAB"));
    form->chkHeterogenea->setChecked(true);
    form->chkCorrigida->setChecked(true);
    agora = agora.addDays(1); // the next sample is loaded on the server's next day
    // Saves 1A12 and, in the same click, loads the next sample. The fields checked further down
    // therefore belong to 1B12, and the saved values are read from the table.
    form->btnOk->click();
    EXPECT_EQ(dialogs->last(), "Resultado da amostra atualizado.");
    const QVariantMap r = linha("1A12");
    EXPECT_EQ(r.value("r").toString(), "RE");
    // Two ticked boxes are stored as one text, in the order qualidade() gives.
    EXPECT_EQ(r.value("q").toString(), "HC");
    EXPECT_EQ(r.value("s").toString(), "1");
    EXPECT_EQ(r.value("t").toString(), "D");
    EXPECT_EQ(r.value("u").toInt(), 77);
    // the next letter of the bulletin is loaded with the server's date and
    // the batches of the save
    EXPECT_EQ(form->txtcodamostra->text(), "1B12");
    // One day past the date the form started with, so it was asked of the clock at loading time
    // and not taken from inicioServidor.
    EXPECT_EQ(form->txtdtresultado->text(), "11/03/26");
    EXPECT_EQ(form->txtloteelisa->text(), "L1");

    // a stored "N" ticks NDN alone; ticking another box unticks it
    exec("UPDATE qe701042 SET LabQualiAmostra = 'N' WHERE codamostra = '1A12'");
    form->txtcodamostra->setText("1A12");
    // The row was changed past the form, so the sample has to be read again before the boxes can
    // follow.
    form->sairCodigo();
    EXPECT_TRUE(form->chkNDN->isChecked());
    EXPECT_FALSE(form->chkHeterogenea->isChecked() || form->chkCorrigida->isChecked());
    // NDN excludes the other marks, so the form has to untick it by itself to keep the two kinds
    // from being stored together.
    form->chkMofada->setChecked(true);
    EXPECT_FALSE(form->chkNDN->isChecked());
}

TEST_F(ResultadoAntigoTest, RefusalsBeforeSaving)
{
    // The readings are valid here, which leaves the missing quality as the sole reason to refuse.
    digitar("1A12", Qt::Key_R, Qt::Key_R);
    form->btnOk->click();
    EXPECT_EQ(dialogs->last(), "Falta definir a qualidade da amostra. ");
    // RE with an empty rifi is an invalid pair. No quality is ticked yet either, so the message
    // shows that the result is checked before the quality.
    form->txtresultrifi->clear();
    form->btnOk->click();
    EXPECT_EQ(dialogs->last(), "Resultado invalido!\nOperação cancelada!");

    form->txtcodamostra->setText("9A99");
    form->sairCodigo();
    EXPECT_EQ(dialogs->last(), "Amostra não Cadastrada");
    // The sample exists, but its refusal reason makes the form turn it away with a message of its
    // own, different from that for an unknown code.
    exec("UPDATE qe701042 SET motivorecusa = 2 WHERE codamostra = '1B12'");
    form->txtcodamostra->setText("1B12");
    form->sairCodigo();
    EXPECT_EQ(dialogs->last(), "Amostra não Coletada");
    // None of the refused saves wrote anything to the first sample.
    EXPECT_EQ(linha("1A12").value("r").toString(), "");
}

// A message box or another window taking the focus is no leaving of the
// sample code: it is read when the field is left for another control.
TEST_F(ResultadoAntigoTest, TheSampleIsReadWhenItsCodeIsLeftNotWhenAnotherWindowTakesTheFocus)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->btnAtualizar->click();
    form->txtcodamostra->setFocus();
    form->txtcodamostra->setText("9A99");
    dialogs->clear();
    test::focusTakenByAnotherWindow(form->txtcodamostra);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    // Now the focus goes to another control of the form, and the unknown code is looked up and
    // reported once.
    form->txtresultelisa->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Amostra não Cadastrada"});
}

TEST_F(ResultadoAntigoTest, ConfirmedSampleChangesOnlyThatDayAndTheNext)
{
    exec("UPDATE qe701042 SET confamostra = 'OK', dtconfamostra = :d WHERE codamostra = '1A12'",
         {{"d", QDateTime(QDate(2026, 3, 10), QTime(15, 30))}});
    struct Caso {
        QDateTime agora;
        bool aceito;
    };
    // The limit goes by calendar days, not by 24 hours. Confirmed on 10/03 at 15:30, the sample
    // may still change on 11/03 at 23:59:59, more than 32 hours later, and is refused one second
    // after that.
    const Caso casos[] = {{QDateTime(QDate(2026, 3, 10), QTime(16, 0)), true},
                          {QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59)), true},
                          {QDateTime(QDate(2026, 3, 12), QTime(0, 0)), false},
                          {QDateTime(QDate(2026, 4, 1), QTime(9, 0)), false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.agora.toString("dd/MM/yyyy HH:mm").toStdString());
        agora = c.agora;
        dialogs->clear();
        // Every round begins with the previous one finished. digitar() then enters update mode
        // again and reads the confirmed row afresh.
        form->btnFinalizar->click();
        digitar("1A12", Qt::Key_N, Qt::Key_N);
        // Without a quality the save would stop at that check, and the date limit would not be
        // what is tested.
        form->chkNDN->setChecked(true);
        form->btnOk->click();
        if (c.aceito) {
            EXPECT_EQ(dialogs->last(), "Resultado da amostra atualizado.") << c.agora.toString().toStdString();
        } else {
            // The day named is the confirmation date plus one, whatever day the attempt is made
            // on.
            EXPECT_EQ(dialogs->last(), "O último dia para alteração desta amostra foi 11/03/2026.\nOperação cancelada!")
                << c.agora.toString().toStdString();
        }
        // the saved row is no longer confirmed (no confirmation typed); put it back
        exec("UPDATE qe701042 SET confamostra = 'OK', dtconfamostra = :d WHERE codamostra = '1A12'",
             {{"d", QDateTime(QDate(2026, 3, 10), QTime(15, 30))}});
    }
}

TEST_F(ResultadoAntigoTest, ButtonsOpenReceptionAndQuotasThroughTheCatalogue)
{
    QStringList abertas;
    // Puts small recorders under both names, so the clicks leave a list of requested screens and
    // open no real window.
    for (const char *tela : {"TfrmcodDeder", "TfrmCotas"})
        shell::registerScreen(QString::fromLatin1(tela),
                              [&abertas](const shell::ScreenRequest &r) { abertas << r.screen; });
    form->btnProtocolo->click();
    form->btnCotas->click();
    EXPECT_EQ(abertas, QStringList({"TfrmcodDeder", "TfrmCotas"}));
}

TEST_F(ResultadoAntigoTest, LaboratoryAdministratorConfirms)
{
    // Asked relative to the form, so it tells whether the group itself is hidden. The user has no
    // row in qe701006 yet.
    EXPECT_FALSE(form->grpConfirmacao->isVisibleTo(form.get()));
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, cdatisan) VALUES (77, 1000, 'MARIA XDEDER', 'ADM')");
    // The right to confirm is looked up when the form is shown, so the row just added takes effect
    // after hiding and showing it.
    form->hide();
    form->show();
    EXPECT_TRUE(form->grpConfirmacao->isVisibleTo(form.get()));
    digitar("1A12", Qt::Key_N, Qt::Key_N);
    form->chkNDN->setChecked(true);
    // Entering the confirmation fills in both the OK and the server's date, this time with a
    // four-digit year.
    form->entrarConfirmacao();
    EXPECT_EQ(form->txtconfresult->text(), "OK");
    EXPECT_EQ(form->txtdtconf->text(), "10/03/2026");
    form->btnOk->click();
    EXPECT_EQ(scalar("SELECT confamostra FROM qe701042 WHERE codamostra = '1A12'").toString(), "OK");
    EXPECT_EQ(scalar("SELECT respconfamostra FROM qe701042 WHERE codamostra = '1A12'").toInt(), 77);
    // the next sample, without a result date, shows the confirmation date of the save
    EXPECT_EQ(form->txtcodamostra->text(), "1B12");
    EXPECT_EQ(form->txtdtconf->text(), "10/03/2026");
    // The date is carried over to the next sample but the OK is not, so no sample is confirmed
    // just by being loaded.
    EXPECT_TRUE(form->txtconfresult->text().isEmpty());

    // bulletin-wide: refused once a sample of the bulletin is confirmed
    form->txtBoletimConf->setText("12");
    form->txtDistritoConf->setText("1000");
    // One confirmed sample, 1A12, is enough to refuse the whole bulletin, and the panel is then
    // switched off.
    form->confirmarTodosClick();
    EXPECT_EQ(dialogs->last(), "Amostras já foram confirmadas, não será possível fazer qualquer alteração");
    EXPECT_FALSE(form->pnlConfirmaBoletim->isEnabled());
}

TEST_F(ResultadoAntigoTest, BulletinWideConfirmationAndViewer)
{
    form->txtBoletimConf->setText("12");
    form->txtDistritoConf->setText("1000");
    // The answer is queued first, since confirmarTodosClick() asks before it writes.
    dialogs->answer(ui::Yes);
    form->confirmarTodosClick();
    EXPECT_EQ(dialogs->last(), "Confirmação da Amostra Feita com Sucesso");
    // Both samples of bulletin 12 are confirmed in one step, each with the user's code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM qe701042 WHERE confamostra = 'OK' AND respconfamostra = 77"), 2);

    exec("UPDATE qe701042 SET resultamostra = 'MO' WHERE codamostra = '1B12'");
    // No model reports -1 rows, so the test fails if the viewer never opens.
    int linhas = -1;
    QColor cor;
    onModal([&](QDialog &d) {
        auto &ver = static_cast<TfrmVerAmostra &>(d);
        linhas = ver.dbgAmostras->model()->rowCount();
        // Index 1 is the second sample, 1B12, the one just set to MO. The colour is asked of the
        // model, so nothing has to be painted.
        cor = ver.dbgAmostras->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>();
        return 0;
    });
    form->verAmostrasClick();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(cor, QColor(Qt::yellow));
}

} // namespace

// The sample code stays as typed: a code typed in lower case finds its sample, is shown as typed
// and is saved, as the central database compares it.
TEST_F(ResultadoAntigoTest, ASampleCodeTypedInLowerCaseStaysAsTypedAndIsFound)
{
    EXPECT_EQ(test::upperCaseEdits(*form, {"txtcodamostra"}), QStringList());
    // The sample is stored as 1A12. The bulletin number expected below can only be filled in if
    // the lower-case code found that row.
    digitar("1a12", Qt::Key_R, Qt::Key_R);
    EXPECT_EQ(form->txtcodamostra->text(), "1a12");
    EXPECT_EQ(form->txtboletim->text(), "12");
    EXPECT_FALSE(dialogs->texts().contains("Amostra não Cadastrada"));
}
