// "043 - Emissão de Laudos" with its three certificates, and the laboratory
// certificate that the canine search prints.
#include "canine/PesquisaHandover.h"
#include "canine/Visualizar.h"
#include "laboratory/EmissaoLaudo.h"
#include "laboratory/LaboratoryScreens.h"
#include "laboratory/Laudo.h"
#include "laboratory/LaudoLaboratorio.h"
#include "platform/report/PageModel.h"
#include "shell/Screens.h"
#include "tests/support/Today.h"
#include "tests/laboratory/LabFixture.h"
#include "tests/schema/SchemaFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace murva;
using namespace murva::laboratory;

namespace {

// Every report previewed, as the texts of its pages.
struct Printed {
    // Indexed as preview, page, text: reports[0][1] is the list of texts on the second page of the
    // first preview.
    QList<QList<QStringList>> reports;
    Printed()
    {
        // The hook is one global function, so a single Printed can listen at a time. It captures
        // this, so the object has to exist before the button is clicked and stay alive through
        // every preview.
        canine::gVisualizarRelatorio = [this](report::Report &r) {
            const report::Document doc = r.run();
            QList<QStringList> pages;
            for (const auto &p : doc.pages)
                pages << p.texts();
            reports << pages;
        };
    }
    // Clears the hook because the lambda holds a pointer to this object, which would dangle in the
    // next test that previews a report.
    ~Printed() { canine::gVisualizarRelatorio = {}; }
    // The page that holds the text.
    QStringList pageWith(const QString &text) const
    {
        // Searches the latest preview only and needs at least one to exist. A page matches when
        // one of its texts equals the whole argument, since QStringList::contains does not look
        // for substrings. With no match the result is an empty list, which callers test with
        // isEmpty().
        for (const QStringList &p : reports.last())
            if (p.contains(text))
                return p;
        return {};
    }
};

// Exercises the issuing form against bulletins and samples written straight into the tables.
// Survey 6 is the current one, and survey 7 serves as the other survey that stamps must not touch.
class CertificateIssueTest : public test::LabFixture {
protected:
    void SetUp() override
    {
        // Has to run first: the base sets the current canine survey to 1, and the next line
        // replaces it with 6.
        LabFixture::SetUp();
        gNumIdtoInqrCani = QStringLiteral("6");
        // Area 5001 of district 5000 is the area that boletimCodificado gives its bulletins,
        // whatever their district.
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (5000, 5001, 'AREA CINCO')");
    }
    // A coded, protocolled bulletin of a district with its register row.
    void boletimCodificado(int bol, int dis, int inca, int proto, const QString &codlab, const QDate &coleta,
                           const QDate &entrada, int tipomat = 0)
    {
        // Inserts the bulletin first, as the update below fills in the columns that boletim() does
        // not write.
        boletim(bol, dis, proto, coleta.startOfDay(), codlab, inca);
        // The key is bulletin, district and survey together, because tests reuse bulletin 40 in
        // surveys 6 and 7.
        exec("UPDATE qe701041 SET nrideaab = 5001, tipomat = :t, catboletim = 'AM' WHERE numboletim = :b"
             " AND numdistrito = :d AND numinca = :i",
             {{"t", tipomat}, {"b", bol}, {"d", dis}, {"i", inca}});
        // Adds the entry row of a laboratory code once per survey. When the pair already exists,
        // the entrada of a later call is ignored and the first date stays.
        if (count("SELECT count(*) FROM qe701045 WHERE codlab = :c AND numinca = :i", {{"c", codlab}, {"i", inca}}) == 0)
            exec("INSERT INTO qe701045 (numinca, codlab, dtcodlab) VALUES (:i, :c, :d)",
                 {{"i", inca}, {"c", codlab}, {"d", entrada.startOfDay()}});
        // Same guard for the protocol, looked up by number and survey without the district.
        // Protocol 9 used in surveys 6 and 7 therefore gets two rows.
        if (count("SELECT count(*) FROM qe701044 WHERE numproto = :p AND numinca = :i", {{"p", proto}, {"i", inca}}) == 0)
            exec("INSERT INTO qe701044 (numinca, numproto, numdistrito) VALUES (:i, :p, :d)",
                 {{"i", inca}, {"p", proto}, {"d", dis}});
    }
    // Writes a sample with its result. Confirmation is "OK" or NULL in confamostra, so a sample
    // can have a result and still be unconfirmed.
    void resultado(const QString &code, int bol, int dis, int inca, const QString &res, bool confirmado,
                   const QString &cao = "REX")
    {
        amostra(code, bol, dis, confirmado ? QVariant("OK") : QVariant(), inca);
        // Finds the row by code and survey, so the same code in another survey keeps its own
        // result and dog name.
        exec("UPDATE qe701042 SET resultamostra = :r, nomecao = :n WHERE codamostra = :c AND numinca = :i",
             {{"r", res}, {"n", cao}, {"c", code}, {"i", inca}});
    }
    // Lists the samples that carry an issue date as "code/survey", for example "5A40/6". The fixed
    // order by survey and then code lets tests compare whole lists, which also exposes a stamp on
    // a sample that should have none.
    QStringList carimbadas()
    {
        QStringList out;
        db::Query q(db(), "SELECT codamostra, numinca FROM qe701042 WHERE emirelat IS NOT NULL ORDER BY numinca, codamostra");
        q.exec();
        while (q.next())
            out << db::trimmed(q.value(0)) + "/" + q.value(1).toString();
        return out;
    }
};

// The sample belongs to district 0 on purpose: if a missing choice of district were read as number
// 0, it would be stamped and printed.
TEST_F(CertificateIssueTest, NoDistrictStampsNothingAndPreviewsOneEmptyPage)
{
    boletimCodificado(40, 0, 6, 9, "0JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    resultado("0A40", 40, 0, 6, "PO", true);
    Printed printed;
    TfrmLaudo form;
    form.txtboletim->setText("40");
    // Asks for the issue date to be written, so an empty carimbadas() means that nothing was
    // selected, not that stamping was off.
    form.chkemirelat->setChecked(true);
    form.BitBtn1->click();
    EXPECT_TRUE(carimbadas().isEmpty());
    ASSERT_EQ(printed.reports.size(), 1);
    // An empty selection still yields one page, and its texts are blank once joined and trimmed.
    ASSERT_EQ(printed.reports[0].size(), 1);
    EXPECT_TRUE(printed.reports[0][0].join("").trimmed().isEmpty()) << printed.reports[0][0].join("|").toStdString();
}

// Typing a protocol number chooses the protocol criterion; a selection that
// matches no certificate opens its preview with one empty page, without a
// word; Enter moves on.
TEST_F(CertificateIssueTest, TypingChoosesTheCriterionAndAnEmptySelectionOpensAnEmptyPage)
{
    // One positive sample is enough for both halves: the first click finds it, the second asks for
    // negatives and finds none.
    boletimCodificado(40, 5000, 6, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    resultado("5A40", 40, 5000, 6, "PO", true);
    Printed printed;
    TfrmLaudo form;
    // Keyboard focus works only in an active window, so the form is shown and the test stops here
    // if activation fails.
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.cbxdistrito->setFocus();
    // The combo lists the districts in steps of 1000 from 0000, so index 5 is district 5000.
    form.cbxdistrito->setCurrentIndex(5);
    QTest::keyClick(form.cbxdistrito, Qt::Key_Return);
    // Lets queued focus events run before the focus is examined.
    QCoreApplication::processEvents();
    EXPECT_NE(form.focusWidget(), form.cbxdistrito);
    form.txtprotocolo->setFocus();
    // Sends real key presses instead of setText, because it is the act of typing that must move
    // the choice to the protocol radio button.
    QTest::keyClicks(form.txtprotocolo, "9");
    EXPECT_TRUE(form.radioprotocolo->isChecked());
    // Drops earlier messages, so the checks below see only what the click causes.
    dialogs->clear();
    form.BitBtn1->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    ASSERT_EQ(printed.reports.size(), 1);
    ASSERT_FALSE(printed.reports[0].isEmpty());
    // The texts are joined first because the code may be part of a longer text, which contains()
    // on the list would miss.
    EXPECT_TRUE(printed.reports[0][0].join("|").contains("5A40"));

    // The only sample is "PO", so a negative selection matches nothing and gives the single blank
    // page.
    form.radionegativo->setChecked(true);
    form.BitBtn1->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    ASSERT_EQ(printed.reports.size(), 2);
    ASSERT_EQ(printed.reports[1].size(), 1);
    EXPECT_TRUE(printed.reports[1][0].join("").trimmed().isEmpty()) << printed.reports[1][0].join("|").toStdString();
}

// One sample meets every condition and each of the others misses one: 5B40 is unconfirmed, 5C40 is
// positive, 5A41 has protocol 10, and the second 5A40 belongs to survey 7.
TEST_F(CertificateIssueTest, NegativeByProtocolStampsOnlyItsConfirmedNegativeSamples)
{
    boletimCodificado(40, 5000, 6, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    // The dog's name doubles as a marker: pageWith("NEGATIVO") finds this page by it, while the
    // dog of survey 7 keeps the default REX.
    resultado("5A40", 40, 5000, 6, "NE", true, "NEGATIVO");
    resultado("5B40", 40, 5000, 6, "NE", false);
    resultado("5C40", 40, 5000, 6, "PO", true);
    boletimCodificado(41, 5000, 6, 10, "5JA2", QDate(2026, 3, 1), QDate(2026, 3, 5));
    resultado("5A41", 41, 5000, 6, "NE", true);
    // The same protocol number in another survey.
    boletimCodificado(40, 5000, 7, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    resultado("5A40", 40, 5000, 7, "NE", true);

    // Taken before the click, as the stamped date is later judged against it.
    const test::TodayWindow today;
    Printed printed;
    TfrmLaudo form;
    form.cbxdistrito->setCurrentIndex(5);
    form.radioprotocolo->setChecked(true);
    form.txtprotocolo->setText("9");
    form.radionegativo->setChecked(true);
    form.chkemirelat->setChecked(true);
    form.BitBtn1->click();
    // Printing and stamping select differently: survey 7's sample is printed below but gets no
    // issue date.
    EXPECT_EQ(carimbadas(), QStringList{"5A40/6"});
    EXPECT_TRUE(today.holds(db::toDate(scalar("SELECT emirelat FROM qe701042 WHERE codamostra = '5A40' AND numinca = 6"))));
    ASSERT_EQ(printed.reports.size(), 1);
    // The report has no survey filter: protocol 9 of survey 7 prints too, once.
    ASSERT_EQ(printed.reports[0].size(), 2);
    // Picks the page by the dog's name instead of by index, as either survey may come first.
    const QStringList page = printed.pageWith("NEGATIVO"); // in the order the server gives
    EXPECT_TRUE(page.contains("LAUDO NEGATIVO"));
    EXPECT_TRUE(page.contains("PROTOCOLO"));
    EXPECT_TRUE(page.contains("NEGATIVO"));
    EXPECT_TRUE(page.contains("5A40"));

    // Monitor/indeterminate by period: "MO" and "IN" of the district only.
    resultado("5D40", 40, 5000, 6, "MO", true);
    resultado("5E40", 40, 5000, 6, "IN", true);
    // Both ends are the collection day, so the period includes its limits. It also shows which
    // date counts: the entry date, 5 March, lies outside it.
    form.radioperiodo->setChecked(true);
    form.txtdataini->setDate(QDate(2026, 3, 1));
    form.txtdatafim->setDate(QDate(2026, 3, 1));
    form.radiomonduv->setChecked(true);
    form.BitBtn1->click();
    // Stamps add up over the two clicks: 5A40 keeps the one from the protocol run, and the period
    // run adds 5D40 and 5E40.
    EXPECT_EQ(carimbadas(), (QStringList{"5A40/6", "5D40/6", "5E40/6"}));
    ASSERT_EQ(printed.reports.size(), 2);
    // One page for each of the two new samples. The negative and positive ones collected on the
    // same day stay out.
    EXPECT_EQ(printed.reports[1].size(), 2);
    EXPECT_FALSE(printed.pageWith("RADIOPERIODO").isEmpty());
}

// Bulletin, protocol, laboratory code and sample code are equal in both surveys, so only numinca
// tells the rows apart. A join that left it out would mix the dates or print a certificate more
// than once.
TEST_F(CertificateIssueTest, OneBulletinInTwoSurveysPrintsEachCertificateOnceWithItsOwnSurvey)
{
    // The last argument is the material: 0 is expected to print as "Papel Filtro" and the 1 of
    // survey 7 as "Soro".
    boletimCodificado(40, 5000, 6, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5), 0);
    boletimCodificado(40, 5000, 7, 9, "5JA1", QDate(2026, 7, 1), QDate(2026, 7, 5), 1);
    resultado("5A40", 40, 5000, 6, "PO", true, "REXSEIS");
    resultado("5A40", 40, 5000, 7, "PO", true, "REXSETE");
    // Only survey 6's sample gets an address, which is then expected on its page.
    exec("UPDATE qe701042 SET tipolograd = 'RUA', desclograd = 'DAS FLORES', numendprop = 12, aptocomprop = 'CASA 2'"
         " WHERE numinca = 6");

    Printed printed;
    TfrmLaudo form;
    form.cbxdistrito->setCurrentIndex(5);
    // No criterion is chosen here: the form starts on the bulletin number.
    form.txtboletim->setText("40");
    form.chkemirelat->setChecked(true);
    form.BitBtn1->click();
    EXPECT_EQ(carimbadas(), QStringList{"5A40/6"}); // the bulletin stamp keeps to the current survey
    ASSERT_EQ(printed.reports.size(), 1);
    ASSERT_EQ(printed.reports[0].size(), 2);
    // The whole line must match, including the two blanks after the comma. The dog's name differs
    // by survey and so identifies the page.
    const QStringList seis = printed.pageWith("Nome do Cão : REXSEIS,  Código Amostra : 5A40");
    const QStringList sete = printed.pageWith("Nome do Cão : REXSETE,  Código Amostra : 5A40");
    ASSERT_FALSE(seis.isEmpty());
    ASSERT_FALSE(sete.isEmpty());
    EXPECT_TRUE(seis.contains("01/03/2026"));
    EXPECT_TRUE(seis.contains("05/03/2026"));
    // 05/07/2026 is the entry date of survey 7; on this page it would mean that the register row
    // was joined without the survey.
    EXPECT_FALSE(seis.contains("05/07/2026"));
    EXPECT_TRUE(seis.contains("Papel Filtro"));
    EXPECT_TRUE(seis.contains("Noroeste"));
    EXPECT_TRUE(seis.contains("RUA: DAS FLORES  Nº12 Complemento: CASA 2"));
    EXPECT_TRUE(sete.contains("01/07/2026"));
    EXPECT_TRUE(sete.contains("05/07/2026"));
    EXPECT_TRUE(sete.contains("Soro"));
    // A number with no name in the lists comes back as its own digits, not as an empty text.
    EXPECT_EQ(EmissaoLaudo::material(7), "7");
    EXPECT_EQ(EmissaoLaudo::nomeDistrito(1234), "1234");
}

// Each certificate prints the exams the laboratory typed (method, kit batch,
// validity, result) and the health district under "Distrito Sanitário:"; a
// sample typed on the older result screen prints its RIFI and ELISA readings.
TEST_F(CertificateIssueTest, EachCertificatePrintsTheExamsAsTyped)
{
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'TR DPP'), (2, 'ELISA')");
    exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'RE', 'REAGENTE'),"
         " (2, 'PO', 'POSITIVO'), (3, 'NR', 'NAO REAGENTE')");
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Data_validade, id_tipo_metodo_exame) VALUES"
         " (1, 'L1/2026', :a, 1), (2, 'L2/2026', :b, 2)",
         {{"a", QDate(2027, 6, 30).startOfDay()}, {"b", QDate(2027, 5, 31).startOfDay()}});
    boletimCodificado(40, 5000, 6, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    // Bulletin 40, district 5000 and survey 6 are fixed in the statement, so only samples of that
    // bulletin can be given exams here.
    const auto exame = [&](int id, const char *cod, int metodo, int resultado, int lote) {
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_metodo_exame,"
             " Id_Tipo_resultado, Id_lote_exame) VALUES (:id, :c, 40, 5000, 6, :m, :r, :l)",
             {{"id", id}, {"c", cod}, {"m", metodo}, {"r", resultado}, {"l", lote}});
    };
    resultado("5A40", 40, 5000, 6, "PO", true);
    // Inserted with the higher Id_exame first, so the order of insertion and the order of the keys
    // differ.
    exame(8, "5A40", 2, 2, 2); // the second: ELISA PO
    exame(3, "5A40", 1, 1, 1); // the first: TR DPP RE
    resultado("5B40", 40, 5000, 6, "NE", true);
    exame(4, "5B40", 1, 3, 1);
    exame(5, "5B40", 2, 3, 2);
    resultado("5C40", 40, 5000, 6, "MO", true);
    // 5C40 gets no exame row; its readings and batch numbers exist only in these columns of the
    // sample.
    exec("UPDATE qe701042 SET resultrifi = 'RE', NumLotRIFI = 'R-9', resultelisa = 'NR', NumLotELISA = 'E-3'"
         " WHERE codamostra = '5C40'");

    Printed printed;
    TfrmLaudo form;
    form.cbxdistrito->setCurrentIndex(5);
    form.txtboletim->setText("40");
    // One run per result: the button to choose, a text that proves the right sample was printed,
    // and the texts that must and must not be on the page.
    struct Caso {
        QRadioButton *resultado;
        QString amostra;
        QStringList impressos, ausentes;
    };
    // Texts are compared whole, so "REAGENTE" can be listed as absent while "RE - REAGENTE" is
    // present. The positive certificate names the district "Noroeste"; the other two print the
    // area instead.
    const QList<Caso> casos{
        {form.radiopositivo, "Nome do Cão : REX,  Código Amostra : 5A40",
         {"- TR DPP", "L1/2026", "30/06/2027", "RE - REAGENTE", "- ELISA", "L2/2026", "31/05/2027", "PO - POSITIVO",
          "Noroeste"},
         {"- RIFI (REAÇÃO DE IMUNOFLUORESCÊNCIA INDIRETA )", "REAGENTE"}},
        {form.radionegativo, "5B40",
         {"Distrito Sanitário:", "5001", "AREA CINCO", "TR DPP", "ELISA", "NR - NAO REAGENTE", "L1/2026", "30/06/2027",
          "L2/2026", "31/05/2027"},
         {"RIFI - Reação de Imunofluorescência Indireta para", "RE - REAGENTE", "Noroeste", "Área Abrang.:"}},
        {form.radiomonduv, "5C40",
         {"Distrito Sanitário:", "AREA CINCO", "RIFI", "RE - REAGENTE", "R-9", "ELISA", "NR - NAO REAGENTE", "E-3"},
         {"Noroeste", "Área Abrang.:"}},
    };
    // The form is reused, so each click adds a preview and only the last one belongs to the
    // current case.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.amostra.toStdString());
        c.resultado->setChecked(true);
        form.BitBtn1->click();
        ASSERT_FALSE(printed.reports.isEmpty());
        // Each result has exactly one sample in the bulletin, hence one page.
        ASSERT_EQ(printed.reports.last().size(), 1);
        const QStringList page = printed.reports.last().first();
        EXPECT_TRUE(page.contains(c.amostra)) << page.join("|").toStdString();
        for (const QString &t : c.impressos)
            EXPECT_TRUE(page.contains(t)) << t.toStdString() << " in " << page.join("|").toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(page.contains(t)) << t.toStdString();
    }
}

TEST_F(CertificateIssueTest, ValidationStopsBeforeAnyStampOrPrint)
{
    boletimCodificado(40, 5000, 6, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    // A confirmed sample that the bulletin and protocol numbers would match, with stamping
    // switched on below, so a validation that let a case through could leave a trace.
    resultado("5A40", 40, 5000, 6, "PO", true);
    Printed printed;
    TfrmLaudo form;
    form.cbxdistrito->setCurrentIndex(5);
    form.chkemirelat->setChecked(true);
    // Null dates mean that the form's own dates are left as they are.
    struct Case {
        QRadioButton *criterio;
        QString boletim, protocolo;
        QDate inicio, fim;
        QString mensagem;
    };
    // "4O" ends in the letter O, and a blank protocol counts as empty. The protocol cases carry a
    // valid bulletin number, which shows that only the field of the chosen criterion is checked.
    const QList<Case> cases{
        {form.radioboletim, "", "", {}, {}, "Boletim Inválido"},
        {form.radioboletim, "4O", "", {}, {}, "'4O' não é um valor inteiro válido."},
        {form.radioprotocolo, "40", " ", {}, {}, "Protocolo Inválido"},
        {form.radioprotocolo, "40", "9;1", {}, {}, "'9;1' não é um valor inteiro válido."},
        {form.radioperiodo, "", "", QDate(2026, 3, 2), QDate(2026, 3, 1), "Data Inicial não pode ser maior que a Data Final"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.criterio->objectName() + ": " + c.mensagem).toStdString());
        // Set before the texts are filled in; setText on either field must not move the choice.
        c.criterio->setChecked(true);
        form.txtboletim->setText(c.boletim);
        form.txtprotocolo->setText(c.protocolo);
        if (c.inicio.isValid()) {
            form.txtdataini->setDate(c.inicio);
            form.txtdatafim->setDate(c.fim);
        }
        form.BitBtn1->click();
        // Neighbouring cases expect different messages, so one left over from the previous case
        // cannot satisfy this check.
        EXPECT_EQ(dialogs->last(), c.mensagem);
    }
    EXPECT_TRUE(carimbadas().isEmpty());
    EXPECT_TRUE(printed.reports.isEmpty());
}

// Of three negative samples only 5A40 is pending: 5B40 is unconfirmed and 5C40 already has an
// issue date.
TEST_F(CertificateIssueTest, CheckOfUnprintedCertificatesLooksAtTheLoginDistrict)
{
    boletimCodificado(40, 5000, 6, 9, "5JA1", QDate(2026, 3, 1), QDate(2026, 3, 5));
    resultado("5A40", 40, 5000, 6, "NE", true);
    resultado("5B40", 40, 5000, 6, "NE", false);
    resultado("5C40", 40, 5000, 6, "NE", true);
    exec("UPDATE qe701042 SET emirelat = :d WHERE codamostra = '5C40'", {{"d", QDate(2026, 4, 1).startOfDay()}});
    gCodDistrito = "5000";
    gIdxDistrito = 5;
    TfrmLaudo form;
    // Deliberately not the login district, to show that verificar() puts the combo back to index 5
    // and locks it.
    form.cbxdistrito->setCurrentIndex(2);
    form.verificar(); // no result chosen finds nothing
    EXPECT_EQ(form.cbxdistrito->currentIndex(), 5);
    EXPECT_FALSE(form.cbxdistrito->isEnabled());
    EXPECT_EQ(form.DBGrid1->rowCount(), 0);
    // The shape is the signal to the user: green when the search finds nothing, red when
    // certificates are waiting.
    EXPECT_EQ(form.Shape1->property("cor").value<QColor>(), QColor(Qt::green));
    // The next search finds the "NE" sample, so index 1 stands for the negative result.
    form.cbxresamos->setCurrentIndex(1);
    form.verificar();
    ASSERT_EQ(form.DBGrid1->rowCount(), 1);
    EXPECT_EQ(form.DBGrid1->item(0, 2)->text(), "5A40");
    EXPECT_EQ(form.Shape1->property("cor").value<QColor>(), QColor(Qt::red));
    form.copiarLinha();
    EXPECT_EQ(form.txtboletim->text(), "40");
    EXPECT_EQ(form.txtprotocolo->text(), "9");
    // No delivery date: the bulletin and the protocol are copied, the dates stay.
    form.txtdataini->setDate(QDate(2026, 1, 1));
    form.DBGrid1->item(0, 3)->setText("");
    // Emptied so that finding "40" again proves the copy ran before the date was refused.
    form.txtboletim->clear();
    form.copiarLinha();
    EXPECT_EQ(form.txtboletim->text(), "40");
    EXPECT_EQ(form.txtdataini->date(), QDate(2026, 1, 1));
    EXPECT_EQ(dialogs->last(), "'' não é uma data válida.");
    // Well formed but not in the calendar; it is refused like the empty text, and the start date
    // again stays.
    form.DBGrid1->item(0, 3)->setText("31/02/2026");
    form.copiarLinha();
    EXPECT_EQ(dialogs->last(), "'31/02/2026' não é uma data válida.");
    EXPECT_EQ(form.txtdataini->date(), QDate(2026, 1, 1));
}

// ------------------------------------------------- laboratory certificate

class LaboratoryCertificateTest : public ::testing::Test {
protected:
    // Builds its own context instead of using LabFixture: the shell is reset, given the test's
    // connection, and the screens are registered so that openScreen can find them by name.
    void SetUp() override
    {
        shell::resetContext();
        shell::setShellConnection(&dbs.mainConnection());
        dialogs = std::make_unique<test::FakeDialogs>();
        gNuminca = "1";
        registerLaboratoryScreens();
        exec("INSERT INTO conselho (Id_conselho, Nome) VALUES (1, 'CRMV')");
        // User 5 is the technical head with a council number, whose name and title the certificate
        // prints. User 6, added next, has none of these.
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, Nome, Distrito, Id_conselho, CodigoConselho, ResponsavelTecnico,"
             " Escolaridade) VALUES (5, 0, 'ANA LAB', 10, 1, '123', 'SIM', 'Biomédica')");
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, Nome, Distrito) VALUES (6, 1000, 'JOSE DISTRITO', 1)");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SORO')");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'TR-DPP')");
        exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (2, 'ELISA')");
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'RE', 'REAGENTE')");
        exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote, Data_validade) VALUES (1, 'L77', :v)",
             {{"v", QDate(2027, 1, 31).startOfDay()}});
        // Area names come from a second database. Only 1002 is added, so bulletin 10's area 1001
        // has a number but no name.
        db::execute(dbs.padrao(), "INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN) VALUES (1002, 'AREA DOIS')");
        // Bulletin 10 of a castration category in an area the address database lacks; 11 in a known area.
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, numproto, codlab, catboletim, nrideaab, tipomat,"
             " dtcoleta) VALUES (10, 1000, 1, 5, '1JA1', 'CA', 1001, 1, :c)",
             {{"c", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}});
        // Has no collection date, a category outside the known list and material 7, which
        // tipo_amostra lacks, so it tests the blank captions.
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, numproto, codlab, catboletim, nrideaab, tipomat)"
             " VALUES (11, 1000, 1, 5, '1JA1', 'CC', 1002, 7)");
        // The last argument only matters as empty or not: empty gives one exam, anything else
        // gives two.
        amostra("1A10", 10, "f", 5, "", "");
        amostra("1A11", 11, "X", 6, "AP 3", "1A11");
    }
    void TearDown() override
    {
        // The shell was handed a pointer to a connection owned by dbs, so it is withdrawn before
        // that member is destroyed.
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }
    void exec(const QString &sql, const QVariantMap &v = {}) { db::execute(dbs.main(), sql, v); }
    void amostra(const QString &code, int bol, const QString &sexo, int resp, const QString &complemento, const QString &exames)
    {
        exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, confamostra, resultamostra, CaoSexo,"
             " nomecao, nompropri, tipolograd, desclograd, numendprop, aptocomprop, numquart, respconfamostra, dtconfamostra)"
             " VALUES (:c, :b, 1000, 1, 'OK', 'PO', :s, 'BOB', 'MARIA', 'RUA', 'A', 7, :a, '12', :r, :d)",
             {{"c", code}, {"b", bol}, {"s", sexo}, {"r", resp}, {"a", complemento},
              {"d", QDateTime(QDate(2026, 3, 20), QTime(10, 0))}});
        // Separate key ranges keep Id_exame unique: 1A10 uses 1, while 1A11 uses 10 and 11.
        int id = code == "1A10" ? 1 : 10;
        // The loop index also picks the method: the first exam is method 1, TR-DPP, and the second
        // is method 2, ELISA.
        for (int i = 0; i < (exames.isEmpty() ? 1 : 2); ++i, ++id)
            exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_tipo_metodo_exame,"
                 " Id_Tipo_resultado, Id_lote_exame) VALUES (:id, :c, :b, 1000, 1, :m, 1, 1)",
                 {{"id", id}, {"c", code}, {"b", bol}, {"m", i + 1}});
    }

    test::SystemDatabases dbs;
    std::unique_ptr<test::FakeDialogs> dialogs;
};

TEST_F(LaboratoryCertificateTest, TheSearchsSamplesPrintAPageEach)
{
    Printed printed;
    shell::ScreenRequest r;
    r.screen = "TfrmLaudoLaboratorio";
    // Each entry is survey, district and sample code, the key by which the certificate finds its
    // sample.
    r.values.insert(canine::kAmostrasLaudo,
                    canine::toVariant(QList<canine::AmostraLaudo>{{1, 1000, "1A10"}, {1, 1000, "1A11"}}));
    // Opening the screen is enough to produce the preview; no button is pressed.
    ASSERT_TRUE(shell::openScreen(r));
    ASSERT_EQ(printed.reports.size(), 1);
    ASSERT_EQ(printed.reports[0].size(), 2);

    const QStringList a = printed.pageWith("NOME/CÓDIGO DO CÃO/SEXO: BOB / 1A10 / FÊMEA");
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(a.contains("Responsável Técnico: ANA LAB - CRMV: 123"));
    // No address-database row for the area: the page still prints.
    EXPECT_TRUE(a.contains("D. S. QUINELO, Área:1001-, Quad.N°12, Cat.:CA - Castração, Cód.Lab.:1JA1"));
    // Without a complement the full stop follows the number directly; the other page shows ", AP
    // 3" in between.
    EXPECT_TRUE(a.contains("ENDEREÇO DO IMÓVEL: RUA: A 7."));
    EXPECT_TRUE(a.contains("MATERIAL COLETADO: SORO"));
    EXPECT_TRUE(a.contains("DATA DA COLETA: 01/03/2026"));
    EXPECT_TRUE(a.contains("KIT: TR-DPP LEISHMANIOSE VISCERAL CANINA"));
    EXPECT_TRUE(a.contains("LOTE: L77  VALIDADE: 31/01/2027"));
    EXPECT_TRUE(a.contains("RESULTADO: RE - REAGENTE"));
    EXPECT_TRUE(a.contains("Exame conferido e liberado em 20/03/2026"));
    // Counts whole texts, so the line beginning "Responsável Técnico:" is not one of the two.
    EXPECT_EQ(a.count("ANA LAB - CRMV: 123"), 2);
    EXPECT_EQ(a.count("Biomédica"), 2);
    // One exam: the second block's bare captions.
    EXPECT_TRUE(a.contains("KIT: "));
    EXPECT_TRUE(a.contains("VALIDADE: "));
    EXPECT_TRUE(a.contains("RESULTADO: "));

    // Sex "X" has no name, so the line ends after the last slash and its blank.
    const QStringList b = printed.pageWith("NOME/CÓDIGO DO CÃO/SEXO: BOB / 1A11 / ");
    ASSERT_FALSE(b.isEmpty());
    EXPECT_TRUE(b.contains("D. S. QUINELO, Área:1002-AREA DOIS, Quad.N°12, Cat.:, Cód.Lab.:1JA1"));
    EXPECT_TRUE(b.contains("ENDEREÇO DO IMÓVEL: RUA: A 7, AP 3."));
    EXPECT_TRUE(b.contains("MATERIAL COLETADO: "));
    EXPECT_TRUE(b.contains("KIT: ELISA LEISHMANIOSE VISCERAL CANINA"));
    // Confirmed by a district's user: no professional.
    EXPECT_FALSE(b.contains("ANA LAB - CRMV: 123"));
    EXPECT_FALSE(b.contains("Biomédica"));
}

// Sex ignores case and surrounding blanks. A value outside the lists gives an empty text in both
// functions, which is why a page can show "Cat.:" with nothing after it.
TEST_F(LaboratoryCertificateTest, SexAndCategoryNames)
{
    const QList<QPair<QString, QString>> sexes{{"f", "FÊMEA"}, {"F", "FÊMEA"}, {" m", "MACHO"}, {"X", ""}, {"", ""}};
    for (const auto &s : sexes) {
        SCOPED_TRACE(s.first.toStdString());
        EXPECT_EQ(TfrmLaudoLaboratorio::sexo(s.first), s.second) << s.first.toStdString();
    }
    const QList<QPair<QString, QString>> cats{{"AM", "AM - Amostral"},  {"CE", "CE - Censitário"},
                                              {"CP", "CP - Contra prova"}, {"DE", "DE - Denúncia"},
                                              {"IN", "IN - Indeterminado"}, {"MO", "MO - Monitorar"},
                                              {"RH", "RH - Raio humano"}, {"CA", "CA - Castração"},
                                              {"TC", ""}};
    for (const auto &c : cats) {
        SCOPED_TRACE(c.first.toStdString());
        EXPECT_EQ(TfrmLaudoLaboratorio::categoria(c.first), c.second);
    }
}

} // namespace
