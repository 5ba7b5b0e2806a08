// Bulletin reports and pending bulletins ("ULQE7006 - Boletins") and the
// sample envelopes ("032 - ULQE7018 - Envelopes").
#include "tests/canine_protocols/Fixture.h"

#include "canine/Boletins.h"
#include "canine/Envelopes.h"

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace murva;
using namespace murva::canine;
using murva::test::allTexts;

namespace {

// Exercises the bulletin and envelope screens through their widgets: a test seeds bulletins and
// samples, builds the form, sets an option and its fields, and clicks a button. Results are read
// from previews for the printed documents, from dialogs for the messages, and from the database
// for the print stamp. The area and supervisor rows of district 7000 go in after the base SetUp.
// The campo helper gathers the texts of the items with one name in page order, so a list
// comparison checks both content and sequence.
class BoletinsTest : public test::CanineFixture {
protected:
    void SetUp() override
    {
        CanineFixture::SetUp();
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (7000, 7001, 'AREA 1')");
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (501, 7000, 'SUPERVISOR')");
    }
    static QStringList campo(const report::Document &doc, const QString &nome)
    {
        QStringList out;
        for (const report::Page &p : doc.pages)
            for (const report::PlacedItem &it : p.items)
                if (it.name == nome)
                    out << it.text;
        return out;
    }
};

TEST_F(BoletinsTest, BulletinReportOfTheCurrentSurvey)
{
    addBulletin({.numboletim = 1, .amostras = 2});
    // The same number in survey 4, with three samples: if it leaked in, the report would show more
    // than 7A1 and 7B1 and the total would not be 2.
    addBulletin({.numboletim = 1, .numinca = 4, .amostras = 3});
    addBulletin({.numboletim = 2, .amostras = 1, .supervisor = 999});
    addBulletin({.numboletim = 3, .amostras = 1, .numproto = 8});
    TfrmBoletins f(db());
    f.show();
    EXPECT_EQ(f.cbxdistrito->currentText(), "7000 - D. S. OESTE");
    EXPECT_FALSE(f.cbxdistrito->isEnabled());
    f.txtboletim->setText("1");
    f.btnok->click();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(campo(previews.last(), "qrdBoletim"), (QStringList{"1"}));
    EXPECT_EQ(campo(previews.last(), "codamostra"), (QStringList{"7A1", "7B1"}));
    EXPECT_EQ(campo(previews.last(), "qrdTotalAmostras"), (QStringList{"2"}));
    EXPECT_EQ(previews.last().orientation, QPageLayout::Landscape);

    // By period: the bulletin whose supervisor has no row is left out.
    f.radioperiodo->setChecked(true);
    f.txtdataini->setDate(QDate(2025, 11, 1));
    // The end date counts: bulletins 1 and 3 take the fixture's default collection day,
    // 10/11/2025, and still appear.
    f.txtdatafim->setDate(QDate(2025, 11, 10));
    f.btnok->click();
    EXPECT_EQ(campo(previews.last(), "qrdBoletim"), (QStringList{"1", "3"}));
    f.radioprotocolo->setChecked(true);
    f.txtprotocolo->setText("8");
    f.btnok->click();
    EXPECT_EQ(campo(previews.last(), "qrdBoletim"), (QStringList{"3"}));
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(BoletinsTest, TypedNumbersAndPeriodAreChecked)
{
    TfrmBoletins f(db());
    f.show();
    // An empty number has the screen's words; one that is not a whole
    // number stops with the conversion error.
    struct Caso {
        std::function<void()> preparar;
        QString mensagem;
        ui::Kind kind;
    };
    // The steps edit one form in turn, so a case starts from what the earlier ones left: '1.5' is
    // read as a protocol only because the case before it selected that option.
    const QList<Caso> casos = {
        {[&] { f.txtboletim->setText(""); }, "Boletim Inválido", ui::Kind::Information},
        {[&] { f.txtboletim->setText("12a"); }, "'12a' não é um valor inteiro válido.", ui::Kind::Error},
        {[&] { f.radioprotocolo->setChecked(true); f.txtprotocolo->setText(""); }, "Protocolo Inválido",
         ui::Kind::Information},
        {[&] { f.txtprotocolo->setText("1.5"); }, "'1.5' não é um valor inteiro válido.", ui::Kind::Error},
        {[&] {
             f.radioperiodo->setChecked(true);
             f.txtdataini->setDate(QDate(2025, 11, 2));
             f.txtdatafim->setDate(QDate(2025, 11, 1));
         },
         "Data Inicial não pode ser maior que a Data Final", ui::Kind::Information},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        c.preparar();
        f.btnok->click();
        EXPECT_EQ(dialogs->last(), c.mensagem);
        EXPECT_EQ(dialogs->shown().last().kind, c.kind);
    }
    // The pending list: an empty or unreadable area, or no motive, is a
    // conversion error too.
    f.txtareabra->setText("");
    f.btnverificarp->click();
    EXPECT_EQ(dialogs->last(), "'' não é um valor inteiro válido.");
    f.txtareabra->setText("7x");
    f.btnverificarp->click();
    EXPECT_EQ(dialogs->last(), "'7x' não é um valor inteiro válido.");
    // A valid area leaves the motive as the only bad input: index -1 gives the empty text quoted
    // in the message.
    f.txtareabra->setText("7");
    f.cbxmotrecu->setCurrentIndex(-1);
    f.btnverificarp->click();
    EXPECT_EQ(dialogs->last(), "'' não é um valor inteiro válido.");
    f.txtboletimp->setText("");
    f.chkboletimp->setChecked(true);
    f.btnokp->click();
    EXPECT_EQ(dialogs->last(), "Boletim Inválido");
    f.txtboletimp->setText("abc");
    f.btnokp->click();
    EXPECT_EQ(dialogs->last(), "'abc' não é um valor inteiro válido.");
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE emirelat IS NOT NULL"), 0) << "nothing registered";
}

TEST_F(BoletinsTest, CentralUserChoosesTheDistrict)
{
    // District index 0 stands for the central user; it is set before the form is built, which then
    // leaves the district combo enabled.
    gIdxDistrito = 0;
    gCodDistrito = "0000";
    addBulletin({.numboletim = 1, .distrito = 0, .amostras = 1, .area = 1});
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (0, 1, 'CCZ')");
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (501, 0, 'SUPERVISOR')");
    TfrmBoletins f(db());
    f.show();
    EXPECT_TRUE(f.cbxdistrito->isEnabled());
    f.txtboletim->setText("1");
    f.btnok->click();
    // With no district chosen yet a preview still opens, but without pages; the same click prints
    // bulletin 1 once the district is picked.
    EXPECT_TRUE(previews.last().pages.isEmpty());
    f.cbxdistrito->setCurrentIndex(0);
    f.btnok->click();
    EXPECT_EQ(campo(previews.last(), "qrdBoletim"), (QStringList{"1"}));
}

// The number is typed first: a district user's screen opens on the
// bulletin's field, and the central user's Enter from the district lands
// there too, never on the option beside it.
TEST_F(BoletinsTest, TheNumberOrTheCentralDistrictFirstAndEnterMovesOnlyFromTheNumbers)
{
    addBulletin({.numboletim = 1, .amostras = 2});
    // The district pass has to come first: the central one sets the global to 0 and the loop does
    // not set it back. Each pass builds a new form after the global is settled.
    for (const bool central : {false, true}) {
        SCOPED_TRACE(central ? "central" : "district");
        gIdxDistrito = central ? 0 : gIdxDistrito;
        TfrmBoletins f(db());
        f.show();
        f.activateWindow();
        // Qt reports a focus widget only for the active window, so the focus cannot be checked
        // before activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        if (central) {
            // Enter moves on only from the bulletin and protocol numbers.
            ASSERT_EQ(QApplication::focusWidget(), f.cbxdistrito);
            QTest::keyClick(f.cbxdistrito, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), f.cbxdistrito);
            continue;
        }
        ASSERT_EQ(QApplication::focusWidget(), f.txtboletim);
        // Typed into whatever holds the focus rather than into txtboletim by name, so the text
        // below proves where the first keystroke goes.
        QTest::keyClicks(QApplication::focusWidget(), "1");
        EXPECT_EQ(f.txtboletim->text(), "1");
        EXPECT_TRUE(f.radioboletim->isChecked());
        QTest::keyClick(f.txtboletim, Qt::Key_Return);
        // Lets a focus change queued by the key take effect before it is read.
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), f.txtboletim);
    }
}

TEST_F(BoletinsTest, PendingListAndItsReport)
{
    Bulletin b{.numboletim = 1, .amostras = 0, .sitboletim = 1};
    addBulletin(b);
    addSample(b, "7A1", "REX", {{"motivorecusa", 3}});
    addSample(b, "7B1", "LULU", {{"motivorecusa", 2}});
    Bulletin c{.numboletim = 2, .amostras = 0, .coleta = QDate(2025, 11, 12), .sitboletim = 0};
    addBulletin(c);
    addSample(c, "7A2", "TOTO", {{"motivorecusa", 3}});
    TfrmBoletins f(db());
    f.show();
    f.txtareabra->setText("7001");
    // Position 2 matches motive 3, so of bulletin 1 only 7A1 is listed and 7B1, with motive 2, is
    // not. 7A2 has motive 3 too, but belongs to bulletin 2, whose situation is 0.
    f.cbxmotrecu->setCurrentIndex(2);
    f.cbxcatbole->setCurrentIndex(0);
    f.btnverificarp->click();
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.DBGrid1->item(0, 0)->text(), "7A1");
    EXPECT_EQ(f.DBGrid1->item(0, 2)->text(), "10/11/2025");

    f.txtboletimp->setText("1");
    f.chkboletimp->setChecked(true);
    f.btnokp->click();
    EXPECT_EQ(dialogs->last(), "Data de impressão do boletim pendente registrado");
    EXPECT_FALSE(scalar("SELECT emirelat FROM qe701041 WHERE numboletim = 1").isNull());
    EXPECT_TRUE(scalar("SELECT emirelat FROM qe701041 WHERE numboletim = 2").isNull());
    ASSERT_EQ(previews.size(), 1);
    // The printed bulletin is not narrowed by the motive chosen for the list: 7B1 appears beside
    // 7A1.
    EXPECT_EQ(campo(previews.last(), "codamostra"), (QStringList{"7A1", "7B1"}));
    EXPECT_TRUE(allTexts(previews.last()).contains("Boletim de Inquérito Canino - Pendências"));
    // The filters are the same as before; printing filled emirelat, and with that bulletin 1
    // leaves the list.
    f.btnverificarp->click();
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);

    // By period: every bulletin of the period is stamped, whatever its situation;
    // the report still takes situation 1 only.
    f.radioperiodop->setChecked(true);
    f.txtdatainip->setDate(QDate(2025, 11, 1));
    // Bulletin 2 was collected on the 12th, so the end day has to be included for the stamped
    // count to go from 1 to 2.
    f.txtdatafimp->setDate(QDate(2025, 11, 12));
    f.btnokp->click();
    EXPECT_EQ(dialogs->last(), "Data de impressão registrada para os boletins pendentes");
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE emirelat IS NOT NULL"), 2);
    // Bulletin 1 prints again although already stamped: the stamp takes it off the list, not out
    // of the report.
    EXPECT_EQ(campo(previews.last(), "qrdBoletim"), (QStringList{"1"}));
}

// Inherits campo and the district rows; the separate class gives these tests their own suite name.
class EnvelopesTest : public BoletinsTest {};

TEST_F(EnvelopesTest, ASheetPerBulletinOfTheProtocol)
{
    addProtocol(3, 7000, 11);
    addProtocol(3, 7000, 11, 4); // the same number in another survey
    addSurvey(4, 2024);
    addBulletin({.numboletim = 1, .amostras = 2, .numproto = 3, .tipomat = 2});
    addBulletin({.numboletim = 2, .amostras = 3, .numproto = 3, .tipomat = 2});
    // A bulletin without samples still gets its sheet, with 0 as the quantity.
    addBulletin({.numboletim = 3, .amostras = 0, .numproto = 3, .tipomat = 2});
    addBulletin({.numboletim = 4, .amostras = 1});
    TfrmEnvelopes f(db());
    f.show();
    EXPECT_FALSE(f.cbxdistrito->isEnabled());
    f.radioprotocolo->setChecked(true);
    f.txtprotocolo->setText("3");
    f.btnok->click();
    ASSERT_EQ(previews.size(), 1);
    // This reference points into previews, which grows with the next print, so the later checks
    // call previews.last() again.
    const report::Document &doc = previews.last();
    EXPECT_EQ(doc.pageId, QPageSize::Letter);
    EXPECT_EQ(doc.orientation, QPageLayout::Portrait);
    // Protocol 3 also exists in survey 4; matching it by number alone could repeat sheets, while
    // one per bulletin gives three.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(campo(doc, "qrdnumboletim"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(campo(doc, "qrxQTE"), (QStringList{"2", "3", "0"}));
    EXPECT_EQ(campo(doc, "qrlMaterial"), (QStringList{"2 - Soro", "2 - Soro", "2 - Soro"}));

    f.radioboletim->setChecked(true);
    f.txtboletim->setText("2");
    f.btnok->click();
    // Printed by bulletin, the material shows its code without the name: '2 - ' where the protocol
    // print gives '2 - Soro'.
    EXPECT_EQ(campo(previews.last(), "qrlMaterial"), (QStringList{"2 - "}));
    EXPECT_EQ(campo(previews.last(), "qrdCodamostra"), (QStringList{"7A2", "7B2", "7C2"}));
    // A bulletin without protocol gets no sheet; bad numbers print nothing.
    f.txtboletim->setText("4");
    f.btnok->click();
    EXPECT_EQ(previews.last().pageCount(), 0);
    // Taken after the empty document of bulletin 4, which counts as a preview; from here on no
    // click may add one.
    const int antes = int(previews.size());
    f.txtboletim->setText("");
    f.btnok->click();
    EXPECT_EQ(dialogs->last(), "Boletim Inválido");
    f.txtboletim->setText("x");
    f.btnok->click();
    EXPECT_EQ(dialogs->last(), "'x' não é um valor inteiro válido.");
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    f.radioprotocolo->setChecked(true);
    f.txtprotocolo->setText("");
    f.btnok->click();
    EXPECT_EQ(dialogs->last(), "Protocolo Inválido");
    f.txtprotocolo->setText("3a");
    f.btnok->click();
    EXPECT_EQ(dialogs->last(), "'3a' não é um valor inteiro válido.");
    EXPECT_EQ(previews.size(), antes);
}

} // namespace

// A long owner name stays in its column: cut at the column's edge, never
// printed over the address beside it.
TEST_F(BoletinsTest, LongOwnerNameIsCutAtItsColumnAndOverprintsNothing)
{
    Bulletin b{.numboletim = 1, .amostras = 0};
    addBulletin(b);
    const QString dono = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA E SILVA");
    addSample(b, "7A1", "REX DO BAIRRO JARDIM DAS FLORES",
              {{"tipolograd", "AVE"},
               {"desclograd", "PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA"},
               {"numendprop", "12345"},
               {"aptocomprop", "BLOCO 12 APARTAMENTO 1204"}});
    exec("UPDATE qe701042 SET nompropri = :n", {{"n", dono}});
    TfrmBoletins f(db());
    f.show();
    f.txtboletim->setText("1");
    f.btnok->click();
    ASSERT_EQ(previews.size(), 1);
    const report::Page &p = previews.last().pages.first();
    // ADD_FAILURE does not stop the test, so each overlapping pair is reported.
    for (const auto &[a, b2] : p.overprints())
        ADD_FAILURE() << a->text.toStdString() << " over " << b2->text.toStdString();
    // Found by the full name although the drawn text is shorter, so the search does not depend on
    // where the cut falls.
    const report::PlacedItem *owner = p.findValue(dono);
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->clipped);
    // A cut name ends in "…" after as much of it as fits.
    ASSERT_TRUE(owner->text.endsWith(QChar(0x2026))) << owner->text.toStdString();
    // Without its final '…' the text must be a true prefix of the name, so only the end was
    // removed.
    EXPECT_TRUE(dono.startsWith(owner->text.chopped(1)));
    // More than 10 characters, ellipsis included, means at least ten of the name survive; a cut
    // down to '…' alone would pass the prefix check.
    EXPECT_GT(owner->text.size(), 10);
    // The drawn extent must end inside the item's own rectangle; 0.01 absorbs floating-point
    // rounding.
    EXPECT_LE(owner->ink.right(), owner->rect.right() + 0.01);
    const report::PlacedItem *address = p.findValue("AVE PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA");
    ASSERT_NE(address, nullptr);
    // With the ink held inside the owner's rectangle, that rectangle ending before the address
    // begins keeps the two texts apart.
    EXPECT_LE(owner->rect.right(), address->rect.left() + 0.01);
}
