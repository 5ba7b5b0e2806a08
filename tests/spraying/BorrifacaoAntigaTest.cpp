/*
 * Exercises the entry screens of the older spraying bulletins, which share their tables with the
 * current ones and differ by having a null nridedis. TfrmBorrifacao keeps the header and, after a
 * new one is saved, opens TfrmBorrifSequencia for its items, handing the bulletin over in globals
 * such as gNumbole, gCatbole and gNumsitu. Those globals therefore have to be set before the item
 * screen is shown. Modal dialogs are answered by the fixture, so input answers and message replies
 * are queued before the click that needs them. Many cases place a current row beside an older one
 * with the same number to prove that it is neither counted nor changed.
 */
#include "platform/ui/InputBox.h"
#include "spraying/BoletimAntigo.h"
#include "spraying/BorrifSequencia.h"
#include "spraying/Borrifacao.h"
#include "shell/LookupEdit.h"
#include "tests/support/Leave.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/TypedCase.h"

#include <QFocusEvent>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace murva;
using namespace murva::spraying;

namespace {

// The older bulletins: district 6000 logged in, operation 1; the input
// boxes answer from a list, and the item screen opened by the header is
// recorded, not shown.
class Antigo : public test::SprayingFixture {
protected:
    QStringList respostas;      // answers of the input boxes, in order
    QStringList caixas;         // the input boxes' captions
    int sequenciasAbertas = 0;
    // Runs inside the item screen after its FormShow, and its result becomes the dialog's result.
    // Left empty, the screen is closed as cancelled.
    std::function<int(TfrmBorrifSequencia &)> naSequencia;

    void SetUp() override
    {
        // The base goes first because the inserts below need its database. The globals outlive a
        // single test, so the bulletin ones are emptied here to keep the previous test's bulletin
        // out.
        SprayingFixture::SetUp();
        gCodDistrito = QStringLiteral("6000");
        gNridedis = QStringLiteral("6000");
        gNumOper = QStringLiteral("1");
        gNumIdtoOper = QStringLiteral("1");
        gCdauxsan = QStringLiteral("77");
        gNumbole.clear();
        gCatbole.clear();
        gNumsitu.clear();
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (6000, 1, 'AREA SEIS')");
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome) VALUES (77, 6000, 'maria', 'MARIA')");
        // Stands in for the user at modal dialogs. An input box takes the next queued answer, and
        // with the list empty it counts as cancelled, which differs from an empty string in the
        // list: that is an OK on an empty box.
        onModal([this](QDialog &d) {
            if (auto *box = dynamic_cast<ui::TInputBox *>(&d)) {
                caixas << box->windowTitle();
                if (respostas.isEmpty())
                    return int(QDialog::Rejected);
                box->edtValor->setText(respostas.takeFirst());
                return int(QDialog::Accepted);
            }
            if (auto *s = dynamic_cast<TfrmBorrifSequencia *>(&d)) {
                ++sequenciasAbertas;
                // The dialog is never really shown, so the show handler has to be called by hand
                // to load the bulletin from the globals.
                s->FormShow();
                return naSequencia ? naSequencia(*s) : int(QDialog::Rejected);
            }
            return int(QDialog::Rejected);
        });
    }

    // An older bulletin (no nridedis) of the operation.
    void antigo(int numero, int numdist = 6000, const QString &cat = "CA", int situ = 0, int oper = 1)
    {
        // The district goes into numdist while nridedis is left out; that gap is what marks the
        // row as older. The week matches the date: 11/05/2023 falls in 19/2023.
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, numdist, areabrg, datborr, agesani, semepid, catbole, "
             "numsupe, numsitu, numdigi, CodCadastravel) VALUES (:n, :o, :d, 1, :dt, 77, '19/2023', :c, 77, :s, 77, 0)",
             {{"n", numero}, {"o", oper}, {"d", numdist}, {"c", cat}, {"s", situ},
              {"dt", QDateTime(QDate(2023, 5, 11), QTime(0, 0))}});
    }
    // Leaves nridedis out as well, so the item belongs to the older bulletin of that number.
    void itemAntigo(const QString &seq, int numero, const QString &dono = "DONO")
    {
        exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, numquat, nomprop, codlogr, seqlogr, deslogr, "
             "numende) VALUES (:s, :n, 1, '00001', :p, 10, 1, 'RUA A', 5)",
             {{"s", seq}, {"n", numero}, {"p", dono}});
    }
    // Differs from itemAntigo by the filled nridedis, so the same seqbole and numbole can stand in
    // the table twice, once for each kind of bulletin.
    void itemAtual(const QString &seq, int numero, int distrito, const QString &dono = "ATUAL")
    {
        exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, numquat, nomprop, codlogr, seqlogr, "
             "deslogr, numende) VALUES (:s, :n, 1, :d, '00001', :p, 10, 1, 'RUA A', 5)",
             {{"s", seq}, {"n", numero}, {"d", distrito}, {"p", dono}});
    }
    // Fills a header that passes the checks on saving. Call it after btnIncluir, as the tests do.
    // setText moves no focus, so the date's leave handler is called directly, and it is what fills
    // the week.
    static void preencheCabecalho(TfrmBorrifacao &f)
    {
        f.txtArea->setText("1");
        f.txtDtBorrifacao->setText("11/05/23");
        f.DataSaida();
        f.txtAgente->setText("77");
        f.txtcategoriac->setCurrentIndex(7); // CA
        f.CategoriaMudou();
        f.txtSup->setText("77");
        f.txtsituacaoc->setCurrentIndex(0);
    }
    // The sequence screen opened on older bulletin 9 of category CA, in the
    // state given ("0" worked, "1" not worked).
    static void sequenciaDoNove(const QString &situacao = QStringLiteral("0"))
    {
        gNumbole = "9";
        gCatbole = "CA";
        gNumsitu = situacao;
    }
    // Starts a new item, answering yes to the start of the sequence.
    void iniciaItem(TfrmBorrifSequencia &s)
    {
        s.FormShow();
        dialogs->answer(ui::Yes); // start of the sequence
        s.btnIncluir->click();
    }
    // Fills an item for a worked house. The sequence code is not touched, so whatever the screen
    // proposed or the test typed is the one saved.
    static void preencheItem(TfrmBorrifSequencia &s)
    {
        s.txtnumquat->setText("00001");
        s.txtnomprop->setText("JOSE");
        s.txtcodlogr->setText("10");
        s.txtseqlogr->setText("1");
        s.txttiplogr->setText("RUA");
        s.txtdeslogr->setText("RUA A");
        s.txtnumende->setText("12");
        s.txtquacarg->setText("1,5");
        s.cbbproutil->setCurrentIndex(0);
        s.cbbuniborr->setCurrentIndex(2);
    }
};

} // namespace

// The rules without a screen. letraAntiga takes the number of items already held: 0 gives A, 13
// gives N, and 14 gives no letter because the bulletin is full.
TEST(BoletimAntigoRegras, CodesChargesDatesAndCategories)
{
    EXPECT_EQ(*letraAntiga(0), QChar('A'));
    EXPECT_EQ(*letraAntiga(13), QChar('N'));
    EXPECT_FALSE(letraAntiga(14)) << "14 items, not 26";

    // A code is the first digit of the district, a letter from A to N and the bulletin number. For
    // district 6000 and bulletin 9, 5A9 fails on the digit, 6O9 on the letter, 6A19 on the number
    // and 6a9 on the lower case.
    struct Caso {
        const char *codigo;
        bool conforme;
    } casos[] = {{"6A9", true}, {"6N9", true}, {"5A9", false}, {"6O9", false}, {"6A19", false}, {"6a9", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(codigoAntigoConforme(c.codigo, "6000", "9"), c.conforme) << c.codigo;
    }

    // Charges are written with one decimal and padded on the left to eight characters: "2" becomes
    // five spaces and "2,0". An empty value stays empty instead of turning into zero.
    EXPECT_EQ(formataCargas("1,5"), "     1,5");
    EXPECT_EQ(formataCargas("2"), "     2,0");
    EXPECT_EQ(formataCargas(""), "");
    EXPECT_TRUE(cargasValidas("2,5"));
    EXPECT_TRUE(cargasValidas("2"));
    // The decimal part is restricted, and the written form matters too: "2,50" is refused although
    // it equals "2,5".
    EXPECT_FALSE(cargasValidas("3,7"));
    EXPECT_FALSE(cargasValidas("2,50"));

    EXPECT_EQ(categoriasAntigas().at(indiceCategoriaAntiga("CP")), "CP - Contra Prova");
    EXPECT_EQ(indiceCategoriaAntiga("XX"), -1);
}

TEST_F(Antigo, HeaderNumbersRunPerOperationAcrossDistrictsAndHandOverToTheItems)
{
    // With 5 in another district and 40 in another operation, the next number in operation 1 is 6.
    // Numbering per district would give 1, and ignoring the operation would give 41.
    antigo(5, 1000);      // an older bulletin of another district
    antigo(40, 1000, "CA", 0, 2); // another operation
    TfrmBorrifacao f(db());
    f.btnIncluir->click();
    preencheCabecalho(f);
    EXPECT_EQ(f.txtSemEpi->text(), "19/2023");
    // CPA and CP share the stored code CP, so the difference survives only in gCatboleSequencia.
    // That is why the same bulletin, loaded back below, shows the CP entry.
    f.txtcategoriac->setCurrentIndex(9); // CPA: stored as CP
    f.CategoriaMudou();
    EXPECT_EQ(f.lblCodCategoria->text(), "Código do Amostral :");
    EXPECT_TRUE(f.mmoDica->toPlainText().contains("CÃO  POSITIVO AMOSTRAL"));
    EXPECT_EQ(f.edtCodCategoria->text(), "0") << "the default code passes";
    f.btnOk->click();
    EXPECT_EQ(dialogs->texts().value(0), "BOLETIM Nº 6");
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 6 AND num_idto_oper = 1 AND numdist = 6000 "
                    "AND nridedis IS NULL AND catbole = 'CP'"),
              1);
    EXPECT_EQ(sequenciasAbertas, 1);
    EXPECT_EQ(gNumbole, "6");
    EXPECT_EQ(gCatbole, "CP");
    EXPECT_EQ(gNumsitu, "0");
    EXPECT_EQ(gNumboleSequencia, "6");
    EXPECT_EQ(gCatboleSequencia, "CPA");

    // Loading it back selects "CP - Contra Prova".
    f.btnFinalizar->click();
    respostas << "6";
    f.btnConsultar->click();
    EXPECT_EQ(f.txtcategoriac->currentText(), "CP - Contra Prova");
    EXPECT_EQ(f.txtBoletim->text(), "6");
}

TEST_F(Antigo, HeaderEmptyCodeBoxAndChecksStopTheSave)
{
    TfrmBorrifacao f(db());
    f.btnIncluir->click();
    preencheCabecalho(f);
    f.txtcategoriac->setCurrentIndex(1); // CE
    f.CategoriaMudou();
    // An empty code is refused while the default "0" passes, so the box has to be cleared on
    // purpose to reach this message. Putting "0" back lets the save go on to the agent check.
    f.edtCodCategoria->clear();
    f.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Falta preecher o cáodigo do \"CE - Censitário\" !");
    f.edtCodCategoria->setText("0");
    f.txtAgente->clear();
    f.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Agente sanitário inválido");
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 0);
}

TEST_F(Antigo, HeaderDeleteHitsOnlyTheOlderBulletinAndRefusesOneWithItems)
{
    antigo(7, 6000);
    boletim(7, 2000); // a current bulletin of the same number
    TfrmBorrifacao f(db());
    respostas << "7";
    dialogs->answer(ui::Yes);
    f.btnExcluir->click();
    // btnExcluir only asks for the number and loads the bulletin; the row is deleted by btnOk.
    EXPECT_EQ(f.txtBoletim->text(), "7");
    f.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Boletim excluído com sucesso");
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 7 AND nridedis IS NULL"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 7 AND nridedis = 2000"), 1);

    // A number held only by the current bulletin is not found.
    f.btnFinalizar->click();
    respostas << "7";
    f.btnAlterar->click();
    EXPECT_EQ(dialogs->last(), "Boletim não cadastrado");
    // A failed search has to leave the screen at its starting state, with the mode buttons usable,
    // or the user could not try another number.
    EXPECT_TRUE(f.btnIncluir->isEnabled() && f.GroupBox1->isEnabled());

    // With items, not even Consultar shows it.
    antigo(8, 6000);
    itemAntigo("6A8", 8);
    for (QPushButton *modo : {f.btnConsultar, f.btnExcluir}) {
        SCOPED_TRACE(modo->objectName().toStdString());
        respostas << "8";
        modo->click();
        EXPECT_EQ(dialogs->last(), "Não é possível alterar ou excluir os dados, existem sequências com este boletim");
        EXPECT_TRUE(f.GroupBox1->isEnabled());
    }
    // An item of a current bulletin does not count.
    antigo(9, 6000);
    // Same number, operation and district as the older bulletin; only the filled nridedis keeps
    // this item from blocking the change.
    itemAtual("6A9", 9, 6000);
    respostas << "9";
    f.btnAlterar->click();
    EXPECT_EQ(f.txtBoletim->text(), "9");
    // GroupBox1 disabled means that the bulletin was loaded and is open for change; the refusals
    // above leave it enabled.
    EXPECT_FALSE(f.GroupBox1->isEnabled());
}

TEST_F(Antigo, SequenceCodesChargesAndTheEndOfTheBulletin)
{
    antigo(9, 6000);
    sequenciaDoNove();
    TfrmBorrifSequencia s(db());
    iniciaItem(s);
    EXPECT_EQ(s.txtseqbole->text(), "6A9");

    // CargasSaida is the leave check of the charges: it returns false with a message for a refused
    // value, and for a good one returns true after rewriting the field in its padded form.
    s.txtquacarg->setText("3,7");
    EXPECT_FALSE(s.CargasSaida());
    EXPECT_TRUE(dialogs->last().startsWith("Valor Invalido!"));
    s.txtquacarg->setText("1,5");
    EXPECT_TRUE(s.CargasSaida());
    EXPECT_EQ(s.txtquacarg->text(), "     1,5");

    preencheItem(s);
    dialogs->answer(ui::Yes); // continue
    s.btnOk->click();
    // The typed "1,5" has to reach the database as the number 1.5, and the third entry of the unit
    // list as 2.
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6A9' AND numbole = 9 AND nridedis IS NULL "
                    "AND quacarg = 1.5 AND uniborr = 2"),
              1);
    EXPECT_EQ(s.txtseqbole->text(), "6B9");
    EXPECT_EQ(s.txtnomprop->text(), "") << "the owner is typed anew";
    EXPECT_EQ(s.txtdeslogr->text(), "RUA A") << "the street stays";

    // Up to N, then the bulletin is complete.
    for (char l = 'B'; l <= 'M'; ++l)
        itemAntigo(QStringLiteral("6%19").arg(QChar(l)), 9);
    // N is the fourteenth and last letter, so this save completes the bulletin. Even with a yes to
    // continuing, the screen must then drop gNumbole and go back to its starting state instead of
    // proposing another code.
    s.txtseqbole->setText("6N9");
    preencheItem(s);
    dialogs->answer(ui::Yes);
    s.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Sequências completas");
    EXPECT_TRUE(gNumbole.isEmpty());
    EXPECT_TRUE(s.GroupBox1->isEnabled());

    // A full bulletin takes no more.
    gNumbole = "9";
    // Completing the bulletin emptied gNumbole, so it was set again above; FormShow reads it anew.
    s.FormShow();
    dialogs->answer(ui::Yes);
    s.btnIncluir->click();
    EXPECT_EQ(dialogs->last(), "O boletim não suporta mais amostra.");
}

// The survey list opening over the sample code, or a message box taking the
// window, is no leaving of it: the sample is read when the code is left.
TEST_F(Antigo, TheSurveySampleIsReadWhenItsCodeIsLeft)
{
    antigo(9, 6000);
    sequenciaDoNove();
    exec("INSERT INTO qe701040 (numinca, descinca) VALUES (5, 'INQUERITO 2023')");
    TfrmBorrifSequencia s(db());
    // Focus moves only in an active window, and the leave check below depends on real focus
    // changes.
    ASSERT_TRUE(test::showActive(s));
    iniciaItem(s);
    // Enabled by hand, so that the test does not rest on the bulletin's category to unlock the
    // sample fields.
    s.txtcodamp->setEnabled(true);
    s.dblInquerito->setEnabled(true);
    ASSERT_GT(s.dblInquerito->count(), 0);
    s.dblInquerito->setCurrentIndex(0);
    s.txtcodamp->setFocus();
    s.txtcodamp->setText("9Z99");
    dialogs->clear();
    // The events are sent straight to the field, which keeps the real focus. The setFocus further
    // down is therefore still a true leaving of it.
    for (Qt::FocusReason r : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent naoSaiu(QEvent::FocusOut, r);
        QApplication::sendEvent(s.txtcodamp, &naoSaiu);
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    s.txtnomprop->setFocus();
    // Comparing the whole list also proves that the message comes once, and not again for each of
    // the earlier focus events.
    EXPECT_EQ(dialogs->texts(), QStringList{"Amostra não encontrada!"});
}

TEST_F(Antigo, SequenceTypedCodesAndTakenCodes)
{
    antigo(9, 6000);
    itemAntigo("6A9", 9);
    sequenciaDoNove();
    TfrmBorrifSequencia s(db());
    s.FormShow();
    for (const char *codigo : {"5A9", "6O9", "6A10"}) {
        SCOPED_TRACE(codigo);
        // A no to starting the sequence makes the screen ask for a typed code, which is taken from
        // respostas.
        dialogs->answer(ui::No);
        respostas << codigo;
        s.btnIncluir->click();
        EXPECT_EQ(dialogs->last(), "Código da sequência fora de conformidade") << codigo;
        EXPECT_TRUE(s.GroupBox1->isEnabled());
        s.txtnumbole->setText("9");
    }
    dialogs->answer(ui::No);
    respostas << "6A9";
    s.btnIncluir->click();
    EXPECT_EQ(dialogs->last(), "Sequência já cadastrada para esse boletim");

    // A code taken by another user after it was proposed writes nothing.
    s.txtnumbole->setText("9");
    dialogs->answer(ui::No);
    respostas << "6C9";
    s.btnIncluir->click();
    EXPECT_EQ(s.txtseqbole->text(), "6C9");
    // 6C9 was free when the screen accepted it and is taken only now, so the check made on entry
    // is not enough: btnOk has to look again before writing.
    itemAntigo("6C9", 9, "OUTRO");
    preencheItem(s);
    s.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Sequência já cadastrada para esse boletim");
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6C9' AND nomprop = 'OUTRO'"), 1);
    // The count above shows the other user's row unchanged; this one shows that no second row was
    // added beside it.
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6C9'"), 1);
}

TEST_F(Antigo, SequenceNotWorkedNeedsOnlyTheMotiveAndChangesSpareCurrentItems)
{
    antigo(9, 6000, "CA", 1);
    itemAntigo("6A9", 9);
    itemAntigo("6B9", 9);
    itemAtual("6B9", 9, 6000);
    sequenciaDoNove("1");
    TfrmBorrifSequencia s(db());
    s.FormShow();
    // isEnabledTo asks whether the field would be enabled if GroupBox2 were, so the answer does
    // not depend on the box itself being disabled before a mode is chosen.
    EXPECT_TRUE(s.cbbmotirec->isEnabledTo(s.GroupBox2));
    EXPECT_FALSE(s.txtquacarg->isEnabledTo(s.GroupBox2));
    respostas << "6B9";
    s.btnAlterar->click();
    EXPECT_EQ(s.txtnomprop->text(), "DONO");
    // The owner is emptied to show that a house not worked can do without it. The first save stops
    // at the missing motive, not at the name, and the second stores the empty name as NULL.
    s.txtnomprop->clear();
    s.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Casa não trabalhada, motivo obrigatório");
    s.cbbmotirec->setCurrentIndex(1);
    s.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Sequência altera com sucesso,");
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6B9' AND nridedis IS NULL AND motirec = 1 "
                    "AND nomprop IS NULL"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6B9' AND nridedis = 6000 AND nomprop = 'ATUAL'"),
              1);

    // Only the last item goes; the current 6B9 stays.
    s.btnFinalizar->click();
    // 6B9 follows 6A9, so 6A9 is not the last item. It can be loaded for deletion, and the refusal
    // comes only at btnOk.
    respostas << "6A9";
    s.btnExcluir->click();
    s.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Somente o ultimo registro pode ser excluído.");
    s.btnFinalizar->click();
    respostas << "6B9";
    s.btnExcluir->click();
    dialogs->answer(ui::Yes);
    s.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Registro excluído com sucesso.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6B9' AND nridedis IS NULL"), 0);
    // The deletion has to filter on the null nridedis: by code and number alone it would take the
    // current 6B9 too.
    EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE seqbole = '6B9' AND nridedis = 6000"), 1);
}

TEST_F(Antigo, SequenceNextLetterCountsOnlyOlderItems)
{
    // Each row adds its items to those before it. A current bulletin with
    // the same number and operation holds items too; only the older
    // bulletin's count.
    const struct {
        const char *what;
        QStringList older, current;
        const char *next;
        // In the second row one older item gives the letter at index 1, B. Counting the three
        // current items as well would make four and propose 6E9.
        int counted;
    } cases[] = {
        {"no item yet", {}, {}, "6A9", 0},
        {"one older item beside three current ones", {"6A9"}, {"6A9", "6B9", "6C9"}, "6B9", 1},
    };
    antigo(9, 6000);
    sequenciaDoNove();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &seq : c.older)
            itemAntigo(seq, 9);
        for (const QString &seq : c.current)
            itemAtual(seq, 9, 6000);
        // A new screen for each row, so no state is carried over. The item started here is never
        // saved, and the table holds only what the rows inserted.
        TfrmBorrifSequencia s(db());
        iniciaItem(s);
        EXPECT_EQ(s.txtseqbole->text(), c.next);
        EXPECT_EQ(BoletimAntigo(db()).contaItens(9, 1), c.counted);
    }
}

TEST_F(Antigo, MenuLookupOpensOnlyOlderBulletins)
{
    // respostas is empty at this point, so the input box is answered as cancelled, and that must
    // end the lookup without any message.
    sequenciaDoBoletim(nullptr, db()); // cancelled: nothing
    EXPECT_EQ(caixas.value(0), "Boletim de Borrifação");
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // OK on an empty box is an answer, and not a number.
    for (const char *resposta : {"12a", ""}) {
        // Empties the messages, so that the one checked below comes from this answer and not from
        // the previous one.
        dialogs->clear();
        respostas << resposta;
        sequenciaDoBoletim(nullptr, db());
        EXPECT_EQ(dialogs->last(), "Número de boletim inválido.") << resposta;
    }

    boletim(12, 6000); // current only
    respostas << "12";
    sequenciaDoBoletim(nullptr, db());
    EXPECT_EQ(dialogs->last(), "Boletim não cadastrado");
    EXPECT_EQ(sequenciasAbertas, 0);

    // The logged-in district is 6000 and this bulletin belongs to 2000: the lookup finds it all
    // the same.
    antigo(13, 2000, "MO", 1);
    bool motivo = false, amostra = false;
    // Called while sequenciaDoBoletim still runs, so the fields are read on the open screen and
    // kept in the two flags for the checks after it returns. Those locals are captured by
    // reference and must outlive the call.
    naSequencia = [&](TfrmBorrifSequencia &s) {
        motivo = s.cbbmotirec->isEnabledTo(s.GroupBox2);
        amostra = s.txtcodamp->isEnabledTo(s.GroupBox2);
        EXPECT_EQ(s.txtnumbole->text(), "13");
        return int(QDialog::Rejected);
    };
    respostas << "13";
    sequenciaDoBoletim(nullptr, db());
    EXPECT_EQ(sequenciasAbertas, 1);
    EXPECT_TRUE(motivo) << "a not-worked bulletin opens with the motive enabled";
    EXPECT_TRUE(amostra);
    EXPECT_EQ(gNumsitu, "1");
    EXPECT_EQ(gCatbole, "MO");
}

// The area lookup lists the area's number and name; a date without a week
// stops the save with the focus on the week.
// The area's name and the week are looked up, and the hint cleared, when the
// field is left for another control, not when a list's drop-down, a message
// box or another window takes the focus.
TEST_F(Antigo, TheHeaderLooksItsFieldsUpWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    TfrmBorrifacao f(db());
    ASSERT_TRUE(test::showActive(f));
    f.btnIncluir->click();
    f.txtArea->setText("1");
    f.txtDtBorrifacao->setText("11/05/23");
    f.txtSemEpi->clear();
    test::enterField(f.edtCodCategoria);
    ASSERT_EQ(f.mmoDica->toPlainText(), "Digite ....");
    // Each of the three fields gets both false departures, a drop-down and another window. The
    // values typed above would give a name and a week if either were taken for leaving, so the
    // empty fields below prove that no lookup ran.
    for (QWidget *campo : std::initializer_list<QWidget *>{f.txtArea, f.txtDtBorrifacao, f.edtCodCategoria}) {
        QFocusEvent paraALista(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(campo, &paraALista);
        test::focusTakenByAnotherWindow(campo);
    }
    EXPECT_TRUE(f.txtdescarea->text().isEmpty());
    EXPECT_TRUE(f.txtSemEpi->text().isEmpty());
    EXPECT_EQ(f.mmoDica->toPlainText(), "Digite ....");
    // Now the fields are really left, one at a time, and each result is checked before the next
    // field, which ties every effect to its own control.
    test::leaveField(f.edtCodCategoria);
    EXPECT_TRUE(f.mmoDica->toPlainText().isEmpty());
    test::leaveField(f.txtArea);
    EXPECT_EQ(f.txtdescarea->text(), "AREA UM");
    test::leaveField(f.txtDtBorrifacao);
    EXPECT_EQ(f.txtSemEpi->text(), "19/2023");
}

TEST_F(Antigo, HeaderAreaLookupAndTheWeekRefusal)
{
    TfrmBorrifacao f(db());
    ASSERT_TRUE(test::showActive(f));
    f.btnIncluir->click();
    QStringList colunas;
    // Records the column headers of the search window and then cancels it, so no area is chosen.
    // Lower case keeps the comparison independent of how the headers are written.
    onModal([&](QDialog &d) {
        if (auto *w = dynamic_cast<shell::TfrmSearch *>(&d)) {
            const QAbstractItemModel *m = w->dbgrList->model();
            for (int c = 0; c < m->columnCount(); ++c)
                colunas << m->headerData(c, Qt::Horizontal).toString().toLower();
        }
        return int(QDialog::Rejected);
    });
    f.txtdescarea->setText("AREA");
    f.txtdescarea->ShowLookUpWindow();
    EXPECT_EQ(colunas, (QStringList{"nrideaab", "dsideaab"}));

    preencheCabecalho(f);
    f.txtDtBorrifacao->setText("15/01/31");
    // preencheCabecalho already put 19/2023 here for its own date. Without clearing it, the old
    // week could stay and the save would not reach the refusal.
    f.txtSemEpi->clear();
    f.DataSaida();
    // Guards the premise: the new date must find no week, otherwise the checks below would say
    // nothing about the refusal.
    ASSERT_TRUE(f.txtSemEpi->text().isEmpty());
    f.btnOk->click();
    EXPECT_EQ(dialogs->last(), "Semana epidemiológica inválida");
    EXPECT_EQ(QApplication::focusWidget(), f.txtSemEpi);
    EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 0);
}

// The owner, street name, complement and notes of an older item are typed in upper case; the
// survey sample code keeps what was typed.
TEST_F(Antigo, TheSequenceFieldsInUpperCaseButTheSurveySample)
{
    TfrmBorrifSequencia s(db());
    // The helper returns the names of the fields that turn typing into upper case. txtcodamp is
    // asked about but missing from the expected list, which is how its exemption is checked.
    EXPECT_EQ(test::upperCaseEdits(s, {"txtnomprop", "txtdeslogr", "txtnumapto", "txtobsborr", "txtcodamp"}),
              (QStringList{"txtnomprop", "txtdeslogr", "txtnumapto", "txtobsborr"}));
}
