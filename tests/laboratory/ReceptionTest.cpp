// Reception of protocols ("040 - Recebimento DEDER") and the code
// administration that takes a code back.
#include "platform/db/Query.h"
#include "laboratory/AdmCodigos.h"
#include "laboratory/CodDeder.h"
#include "laboratory/CodkrvenAdm.h"
#include "shell/Register.h"
#include "shell/Screens.h"
#include "shell/ShellWidgets.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/support/FailWrites.h"
#include "tests/support/Pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace murva;
using namespace murva::laboratory;

namespace {

// Drives the reception form, which lists the bulletins of a protocol and puts a laboratory code on
// them, and the two administration windows that take a code back. A code is a row of the register
// qe701045 and a codlab on each bulletin in qe701041, and these must change together; the
// reception also marks the samples in qe701042. The tests work the widgets, then read the messages
// from dialogs and count rows in the tables. This fixed day replaces the form's hoje, so the split
// by age gives the same lists on whatever day the tests run.
const QDate kHoje(2026, 3, 20);

// Gives the first column of the top nodes in the order shown, so a comparison checks the order
// too. The samples hang below as children and are left out.
QStringList topLevel(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

class ReceptionTest : public test::LabFixture {
protected:
    // Follows the user's path through the form. The exit of the protocol is called by hand because
    // setText does not move the focus. The exit of the code is not called, so btnok has to check
    // the code itself.
    void receber(TfrmcodDeder &form, const QString &proto, const QString &code)
    {
        form.txtproto->setText(proto);
        form.txtprotoExit();
        form.txtcodlab->setText(code);
        form.btnok->click();
    }
};

TEST_F(ReceptionTest, SplitCountsTheCollectionDateNotTheHour)
{
    // The limit lies 14 days before kHoje, on 6 March. Bulletin 10 was collected on 5 March at
    // 23:00 and bulletin 11 on 6 March at 00:00. They are one hour apart but fall in different
    // lists, because the hour is ignored.
    boletim(10, 1000, 5, QDateTime(kHoje.addDays(-15), QTime(23, 0)));
    boletim(11, 1000, 5, QDateTime(kHoje.addDays(-14), QTime(0, 0)));
    boletim(12, 1000, 5, QVariant()); // no collection date
    amostra("1A10", 10, 1000);
    amostra("1B10", 10, 1000);
    amostra("1A11", 11, 1000);
    TfrmcodDeder form;
    // Must be set before txtprotoExit, which splits the bulletins by this day.
    form.hoje = kHoje;
    form.txtproto->setText("5");
    form.txtprotoExit();
    EXPECT_EQ(topLevel(form.TreeView1), QStringList({"11"}));
    // Bulletin 12 has no collection date and goes with the old ones.
    EXPECT_EQ(topLevel(form.TreeView3), QStringList({"10", "12"}));
    EXPECT_EQ(form.TreeView3->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(form.StatusBar1->panelText(0), "2 Boletins e 3 amostras.");
    EXPECT_TRUE(dialogs->shown().isEmpty());

    // A second protocol replaces both lists.
    boletim(20, 2000, 6, QDateTime(kHoje, QTime(8, 0)));
    form.txtproto->setText("6");
    form.txtprotoExit();
    EXPECT_EQ(topLevel(form.TreeView1), QStringList({"20"}));
    EXPECT_TRUE(topLevel(form.TreeView3).isEmpty());
}

TEST_F(ReceptionTest, CodeChecksRunInOrder)
{
    exec("INSERT INTO qe701045 (numinca, codlab) VALUES (1, '1JA5')");
    TfrmcodDeder form;
    form.txtcodlab->setText("1JA5");
    EXPECT_FALSE(form.txtcodlabExit());
    // One refused code gives two messages: the check for an existing code speaks first and the
    // general refusal follows. The field is then emptied.
    EXPECT_EQ(dialogs->texts(), QStringList({"Código DEDER já Existente", "Código do laboratório inválido."}));
    EXPECT_TRUE(form.txtcodlab->text().isEmpty());

    dialogs->clear();
    // In 7ZZ9 the letters ZZ stand where 1MR3 has its month, and they name none.
    form.txtcodlab->setText("7ZZ9");
    EXPECT_FALSE(form.txtcodlabExit());
    EXPECT_EQ(dialogs->last(), "Código do laboratório inválido. Verifique o mês corretamete.");

    dialogs->clear();
    form.txtcodlab->setText("5AB12");
    EXPECT_TRUE(form.txtcodlabExit());
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_EQ(form.txtcodlab->maxLength(), 7);
}

TEST_F(ReceptionTest, OkRegistersTheCodeOverTheWholeProtocol)
{
    gNumIdtoInqrCani = "9"; // the register row follows the survey of the bulletins
    boletim(10, 1000, 5, QDateTime(kHoje.addDays(-30), QTime()));
    boletim(11, 1000, 5, QDateTime(kHoje.addDays(-2), QTime()));
    // The number, district and protocol are the same as above, and its sample repeats the code
    // 1A10, so only the survey tells them apart. Without a filter on the survey this bulletin
    // would be listed as recent and would take the code.
    boletim(10, 1000, 5, QDateTime(kHoje, QTime()), {}, 2); // another survey
    amostra("1A10", 10, 1000);
    amostra("1A11", 11, 1000);
    amostra("1A10", 10, 1000, {}, 2);
    TfrmcodDeder form;
    form.hoje = kHoje;
    receber(form, "5", "1MR3");
    EXPECT_EQ(dialogs->last(), "Amostras incorporadas ao código do laboratório com sucesso");
    // Both lists keep what the protocol showed until "&Limpar".
    EXPECT_EQ(topLevel(form.TreeView1), QStringList({"11"}));
    EXPECT_EQ(topLevel(form.TreeView3), QStringList({"10"}));
    EXPECT_EQ(count("SELECT count(*) FROM qe701045 WHERE codlab = '1MR3' AND numinca = 1 AND cdauxsan = 77"
                    " AND dtcodlab IS NOT NULL"),
              1);
    // The code goes on the old bulletin and on the recent one alike; the two lists are only a
    // view.
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab = '1MR3'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE Situacao = 'C'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE numinca = 2 AND Situacao IS NULL"), 1);
    EXPECT_EQ(form.Edit1->text(), "1MR3");
    ASSERT_EQ(form.TreeView2->topLevelItemCount(), 1);
    EXPECT_EQ(form.TreeView2->topLevelItem(0)->text(0), "1MR3");
    EXPECT_EQ(form.TreeView2->topLevelItem(0)->childCount(), 2);

    // The protocol is now refused on both ways in; the lists stay.
    dialogs->clear();
    form.txtproto->setText("5");
    form.txtprotoExit();
    EXPECT_EQ(dialogs->last(), "O protocolo 5 já esta registrado com o código do laboratório número \r1MR3.");
    EXPECT_TRUE(form.txtproto->text().isEmpty());
    EXPECT_EQ(topLevel(form.TreeView1), QStringList({"11"}));

    form.btnlimpar->click();
    // Counts are never negative, so a sum of zero means that each of the three trees is empty.
    EXPECT_EQ(form.TreeView1->topLevelItemCount() + form.TreeView2->topLevelItemCount()
                  + form.TreeView3->topLevelItemCount(),
              0);
    EXPECT_TRUE(form.txtcodlab->text().isEmpty());
}

TEST_F(ReceptionTest, AFailureOnTheSamplesWritesNothing)
{
    boletim(10, 1000, 5);
    amostra("1A10", 10, 1000);
    // The register row, the codes on the bulletins and the marks on the samples stand or fall
    // together. When the samples cannot be updated, the counts below must find no register row and
    // no coded bulletin.
    falharEm("qe701042", "UPDATE");
    TfrmcodDeder form;
    form.hoje = kHoje;
    receber(form, "5", "1MR3");
    ASSERT_FALSE(dialogs->shown().isEmpty());
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains("Erro no banco de dados; a operação não foi feita.")) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701045"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab IS NOT NULL"), 0);
    // The code reaches this field only after a success. BitBtn1 opens the conference with what
    // stands here, so a code that was not saved must not appear.
    EXPECT_TRUE(form.Edit1->text().isEmpty());
}

TEST_F(ReceptionTest, AProtocolWithAnyCodedBulletinIsRefused)
{
    boletim(10, 1000, 5);
    // One coded bulletin is enough to refuse the whole protocol, although bulletin 10 is still
    // free.
    boletim(11, 1000, 5, QDateTime(kHoje, QTime()), "1FV2");
    TfrmcodDeder form;
    form.hoje = kHoje;
    form.txtproto->setText("5");
    form.txtprotoExit();
    EXPECT_EQ(dialogs->last(), "O protocolo 5 já esta registrado com o código do laboratório número \r1FV2.");
    dialogs->clear();
    // The refusal emptied the field, so the protocol is typed again. This time no exit runs and
    // btnok has to find the code 1FV2 on its own.
    form.txtproto->setText("5");
    form.txtcodlab->setText("1MR3");
    form.btnok->click();
    EXPECT_EQ(dialogs->last(), "O código do laboratório nº 1FV2já foi incorporado a este protocolo.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701045"), 0);
}

TEST_F(ReceptionTest, OkRefusals)
{
    boletim(10, 1000, 5);
    TfrmcodDeder form;
    struct Case {
        QString proto, code, message;
    };
    // No exit runs between the texts and the click, so the checks made by btnok are the only ones
    // at work. 1MR3 is a valid code, which lets the last two cases reach the protocol: 5A is no
    // number and 99 has no bulletin, and both get the same message.
    const QList<Case> cases = {
        {"5", "", "Digite o código do laboratório!"},
        {"5", "7ZZ9", "Código do laboratório inválido. Verifique o mês corretamete."}, // no exit ran
        {"5A", "1MR3", "Protocolo não encontrado!"},
        {"99", "1MR3", "Protocolo não encontrado!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.proto + " / " + c.code).toStdString());
        dialogs->clear();
        form.txtproto->setText(c.proto);
        form.txtcodlab->setText(c.code);
        form.btnok->click();
        EXPECT_EQ(dialogs->last(), c.message) << c.proto.toStdString() << " " << c.code.toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM qe701045"), 0);

    // Leaving the field: a protocol that is not a whole number stops the
    // listing with the conversion error, the lists emptied.
    form.txtproto->setText("5");
    form.txtprotoExit();
    // Something must be listed first, or the empty lists further down would prove nothing. The sum
    // is used because it does not matter which of the two lists holds the bulletin.
    ASSERT_EQ(form.TreeView1->topLevelItemCount() + form.TreeView3->topLevelItemCount(), 1);
    dialogs->clear();
    form.txtproto->setText("5A");
    form.txtprotoExit();
    // The same text 5A that btnok answers with "not found" gives a conversion error on leaving the
    // field.
    EXPECT_EQ(dialogs->texts(), QStringList{"'5A' não é um valor inteiro válido."});
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(form.TreeView3->topLevelItemCount(), 0);
}

TEST_F(ReceptionTest, VerifyAsksTheCatalogueForThePrintScreen)
{
    TfrmcodDeder form;
    form.Edit1->setText("1MR3");
    form.BitBtn1->click();
    // The message is expected only while the print screen is not in the catalogue; once it is
    // registered the reception opens it instead.
    if (!shell::hasScreen("TfrmSelRelLabProtocolo"))
        EXPECT_EQ(dialogs->last(), "Tela ainda não disponível nesta versão do sistema:\r044 - Imprimir.");
}

// ------------------------------------------------------------ administration

class CodeAdminTest : public test::LabFixture {
protected:
    // Two codes of March are registered, but only 1MR3 is carried by bulletins: 12 and 13, with
    // one sample each. Sample 1A12 is confirmed with "OK", which stops the deletion in
    // TfrmcodkrvenAdm, so tests that delete 1MR3 there clear confamostra first. The dates are one
    // day apart, which fixes the order by creation.
    void SetUp() override
    {
        LabFixture::SetUp();
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (77, 0, 'MARIA')");
        exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab, cdauxsan) VALUES (1, '1MR3', :d, 77)",
             {{"d", QDateTime(QDate(2026, 3, 10), QTime(9, 0))}});
        exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab, cdauxsan) VALUES (1, '2MR4', :d, 77)",
             {{"d", QDateTime(QDate(2026, 3, 11), QTime(9, 0))}});
        boletim(12, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1MR3");
        boletim(13, 1000, 5, QDateTime(QDate(2026, 3, 1), QTime()), "1MR3");
        amostra("1A12", 12, 1000, "OK");
        amostra("1A13", 13, 1000);
    }

    // Months count from 1 and the combo from 0, so month 3 selects index 2. The district is
    // already an index, and -1 leaves that combo with nothing chosen.
    void listar(TfrmcodkrvenAdm &form, int month, int districtIndex)
    {
        form.cbxmes->setCurrentIndex(month - 1);
        form.cbxdistrito->setCurrentIndex(districtIndex);
        form.btnOk->click();
    }
};

TEST_F(CodeAdminTest, ListsTheCodesOfAMonthAndDistrict)
{
    TfrmcodkrvenAdm form;
    form.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o mês.");
    // A month without a district lists nothing and is no error.
    listar(form, 3, -1);
    EXPECT_EQ(form.qryCodigo->recordCount(), 0);
    listar(form, 3, 1);
    // 2MR4 is of the same month but of another district, so one code is left.
    ASSERT_EQ(form.qryCodigo->recordCount(), 1);
    EXPECT_EQ(db::trimmed(form.qryCodigo->value("codlab")), "1MR3");
    EXPECT_EQ(form.qryBoletim->recordCount(), 2);
    // The samples follow the current bulletin and not the code: bulletin 12 has 1A12, while 1A13
    // waits under bulletin 13.
    EXPECT_EQ(form.qryAmostra->recordCount(), 1);
    EXPECT_EQ(db::trimmed(form.qryAmostra->value("codamostra")), "1A12");
    listar(form, 4, 1);
    EXPECT_EQ(form.qryCodigo->recordCount(), 0);
}

TEST_F(CodeAdminTest, ExcluirRefusesAProtocolWithConfirmedResults)
{
    TfrmcodkrvenAdm form;
    listar(form, 3, 1);
    // One confirmed sample, 1A12, is enough to keep the whole code, although 1A13 has no
    // confirmation.
    form.btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Este protocolo não pode ser excluído!\rTire a confirmação do resultado o \"OK\" para"
                               " que ele possa ser excluído.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701045"), 2);
}

TEST_F(CodeAdminTest, ExcluirWithNoBulletinChosenSkipsTheGuard)
{
    exec("DELETE FROM qe701045 WHERE codlab = '2MR4'");
    exec("INSERT INTO qe701045 (numinca, codlab) VALUES (1, '1MR9')"); // no bulletin carries it
    TfrmcodkrvenAdm form;
    listar(form, 3, 1);
    ASSERT_TRUE(form.qryCodigo->locate("codlab", "1MR9"));
    // The guard starts from the chosen bulletin. This code has none, so there is nothing to check
    // and the click goes on to the question, even with 1A12 still confirmed under another code.
    EXPECT_EQ(form.qryBoletim->currentRow(), -1);
    // The answer is given beforehand because the question is shown and answered inside the click.
    dialogs->answer(ui::Yes);
    form.btnExcluir->click();
    EXPECT_EQ(test::nth(dialogs->texts(), 0),
              "O protocolo código: 1MR9 será excluído definitivamente. \r Realmente deseja exclui-lo?");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701045 WHERE codlab = '1MR9'"), 0);
}

TEST_F(CodeAdminTest, ExcluirTakesTheCodeBackAndTheProtocolIsReceivedAgain)
{
    exec("UPDATE qe701042 SET confamostra = NULL");
    TfrmcodkrvenAdm form;
    listar(form, 3, 1);
    dialogs->answer(ui::Yes);
    form.btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab IS NOT NULL"), 0);
    // The list is read again after the deletion, and 1MR3 was the only code it held.
    EXPECT_EQ(form.qryCodigo->recordCount(), 0);

    TfrmcodDeder reception;
    // With the old code gone from its bulletins the protocol is free again. No exit runs here, so
    // the lists stay empty, and btnok registers both bulletins all the same.
    reception.txtproto->setText("5");
    reception.txtcodlab->setText("1MR5");
    reception.btnok->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab = '1MR5'"), 2);
}

TEST_F(CodeAdminTest, AFailedDeletionChangesNothing)
{
    exec("UPDATE qe701042 SET confamostra = NULL");
    // Only the removal of the register row fails. The bulletins must then keep their codlab, or
    // the register would hold a code that no bulletin carries.
    falharEm("qe701045", "DELETE");
    TfrmcodkrvenAdm form;
    listar(form, 3, 1);
    dialogs->answer(ui::Yes);
    form.btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Operação FALHOU!\rEntre em contato com a CALDRINA.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab = '1MR3'"), 2);

    // The failure is still in force, so the window that lists every code is held to the same rule.
    TfrmExcluiCodLab all;
    ASSERT_TRUE(all.qryPrincipal->locate("codlab", "1MR3"));
    dialogs->answer(ui::Yes);
    all.btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Operação FALHOU!\rEntre em contato com a CALDRINA.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab = '1MR3'"), 2);
}

// The lists read again after "Excluir" belong to the deletion: when they
// fail the user reads that the operation failed, and never a success.
TEST_F(CodeAdminTest, AFailedRefreshAfterExcluirSaysTheOperationFailedAndNoSuccess)
{
    exec("UPDATE qe701042 SET confamostra = NULL");
    // A second code of the same month and district remains after 1MR3 is gone. The refresh then
    // has a bulletin whose samples it must read; with no code left it might never touch that
    // table.
    exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab, cdauxsan) VALUES (1, '1MR7', :d, 77)",
         {{"d", QDateTime(QDate(2026, 3, 12), QTime(9, 0))}});
    boletim(14, 1000, 6, QDateTime(QDate(2026, 3, 1), QTime()), "1MR7");
    amostra("1A14", 14, 1000);
    TfrmcodkrvenAdm form;
    listar(form, 3, 1);
    ASSERT_EQ(db::trimmed(form.qryCodigo->value("codlab")), "1MR3");
    // Once the deletion is confirmed the samples can no longer be read.
    dialogs->onShow = [&](const test::FakeDialogs::Shown &box) {
        if (box.kind == ui::Kind::Confirmation)
            db::executeDirect(db(), "ALTER TABLE qe701042 RENAME TO qe701042_fora");
    };
    dialogs->answer(ui::Yes);
    form.btnExcluir->click();
    dialogs->onShow = nullptr;
    db::executeDirect(db(), "ALTER TABLE qe701042_fora RENAME TO qe701042");
    EXPECT_EQ(count("SELECT count(*) FROM qe701045 WHERE codlab = '1MR3'"), 0) << "the deletion itself was done";
    EXPECT_EQ(dialogs->last(), "Operação FALHOU!\rEntre em contato com a CALDRINA.");
    EXPECT_FALSE(dialogs->texts().contains("Operação realizada com sucesso!"));
}

TEST_F(CodeAdminTest, EveryCodeWindowShowsTheBulletinsOfTheCode)
{
    TfrmExcluiCodLab form;
    ASSERT_EQ(form.qryPrincipal->recordCount(), 2);
    EXPECT_EQ(db::trimmed(form.qryPrincipal->value("codlab")), "1MR3"); // by creation date
    // The memo is read line by line. value gives an empty string past the end, so a memo that is
    // too short fails a check and does not stop the program.
    const QStringList memo = form.memPrinciapl->toPlainText().split('\n');
    EXPECT_EQ(memo.value(0), "Código: 1MR3");
    EXPECT_EQ(memo.value(1), "Data de criação: 10/03/2026 09:00:00");
    EXPECT_EQ(memo.value(2), "Usuário do labortário : MARIA");
    EXPECT_EQ(memo.value(3), "Número do boletin(s): 12,13");
    EXPECT_EQ(memo.value(4), "Total de boletin: 2");

    // Typed in small letters, the code still finds 2MR4.
    form.mkeCodLab->setText("2mr4");
    form.btnLocalizar->click();
    EXPECT_EQ(db::trimmed(form.qryPrincipal->value("codlab")), "2MR4");
    form.mkeCodLab->setText("9ZZ9");
    form.btnLocalizar->click();
    EXPECT_EQ(dialogs->last(), "Código do laboratório não encontrado.");

    // A code no bulletin carries is refused here (the confirmed sample is no bar).
    dialogs->clear();
    // The failed search leaves 2MR4 as the current code, and no bulletin carries it.
    // TfrmcodkrvenAdm deletes such a code, as 1MR9 shows, while this window refuses it.
    form.btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Código do laboratório não encontrado.");
    ASSERT_TRUE(form.qryPrincipal->locate("codlab", "1MR3"));
    dialogs->answer(ui::Yes);
    form.btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE codlab IS NOT NULL"), 0);
    EXPECT_EQ(form.qryPrincipal->recordCount(), 1);
}

namespace {
// Whether a title of the grid is painted in blue: a glyph pixel in its
// section whose blue stands well above its red and green.
bool tituloAzul(QHeaderView *header, int section)
{
    const QImage image = header->grab().toImage();
    // A section may reach past the visible edge of the header, so the columns scanned are limited
    // by the width of the picture as well.
    const int x0 = header->sectionViewportPosition(section);
    for (int x = x0; x < x0 + header->sectionSize(section) && x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Black text fails on blue and a light background fails on red and green, since their
            // three parts are about equal. A pure blue of 0, 0, 255 passes, and one such pixel is
            // enough.
            if (c.blue() > 150 && c.red() < 90 && c.green() < 90)
                return true;
        }
    return false;
}
} // namespace

TEST_F(CodeAdminTest, AClickedTitleOrdersTheListAndTurnsBlue)
{
    // ANA comes before MARIA by name, while her code 3MR5 is the last by code and by date.
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (78, 0, 'ANA')");
    exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab, cdauxsan) VALUES (1, '3MR5', :d, 78)",
         {{"d", QDateTime(QDate(2026, 3, 12), QTime(9, 0))}});
    TfrmExcluiCodLab form;
    form.show();
    QHeaderView *header = form.dbgPrincipal->horizontalHeader();
    struct Case {
        int section;
        QString firstCode;
    };
    // Title 2 orders by user, so the code of ANA comes first. It is clicked first because the
    // window opens with 1MR3 on top, and only a real change of order can bring up 3MR5. The other
    // two titles give 1MR3, the lowest code and the earliest date.
    const QList<Case> cases{{2, "3MR5"}, {0, "1MR3"}, {1, "1MR3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        // The click lands in the middle of the title, since near a border the header would take it
        // as a resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c.section) + header->sectionSize(c.section) / 2,
                                 header->height() / 2));
        ASSERT_TRUE(form.qryPrincipal->recordCount() > 0);
        EXPECT_EQ(db::trimmed(form.qryPrincipal->rowValue(0, "codlab")), c.firstCode);
        // All three titles are checked, so the one clicked before must have lost its blue.
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(tituloAzul(header, s), s == c.section);
        }
    }
}

} // namespace

