// The treatment bulletins: header, field activity with pendencies and
// rescues, and the completed-block maintenance of both modules.
#include "app/ScreenCatalogue.h"
#include "entomology/Atvcmptra.h"
#include "entomology/IdentTrat.h"
#include "entomology/QuartConcl.h"
#include "platform/db/Schema.h"
#include "shell/LookupEdit.h"
#include "shell/Screens.h"
#include "tests/shell_registers/Fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

using namespace murva;
using namespace murva::entomology;

namespace {

// Drives the treatment forms the way a typist would: fields are filled, lookups and exit handlers
// are called by hand, buttons are clicked, and the result is read back from the tables, the
// recorded dialogs and the global context. SetUp builds one treatment with its weeks, areas,
// agents and blocks, plus a second database for streets, and logs in a district 3000 operator.
// Tests add rows with bulletin() and property(), then open a form, because the constructors read
// the globals. A mode button has to be clicked before a key is typed, and a key's exit handler has
// to run before its record can be saved.
class Treatment : public test::RegisterFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the inserts below run through its database, and the
        // globals set here must replace whatever it leaves behind.
        RegisterFixture::SetUp();
        exec("INSERT INTO qe701010 (nridetra, dsidetra, tporitra, dtinitra, dtfintra) "
             "VALUES (1, 'TRAT FEV', 'FOCAL', :i, :f)",
             {{"i", QDate(2024, 2, 1).startOfDay()}, {"f", QDate(2024, 2, 28).startOfDay()}});
        // The forms take the current treatment from these globals and not from the qe701010 row,
        // so both carry the same period, 1 to 28 February 2024. A test that changes one has to
        // think of the other.
        gNridetra = "1";
        gDsidetra = "TRAT FEV";
        gDtinitra = "01/02/2024";
        gDtfintra = "28/02/2024";
        gNridepes = "4";
        gDsidepes = "LIRAA";
        // The weeks leave a hole on purpose: 11 to 24 February belongs to no row, although it lies
        // inside the treatment. Weeks 5 and 9 reach beyond the treatment on either side, which
        // lets HeaderDayCheck tell a day outside the period from a day without a week.
        for (auto [n, i, f, d] : {std::tuple{5, QDate(2024, 1, 28), QDate(2024, 2, 3), "SEMANA 05"},
                                  std::tuple{6, QDate(2024, 2, 4), QDate(2024, 2, 10), "SEMANA 06"},
                                  std::tuple{9, QDate(2024, 2, 25), QDate(2024, 3, 2), "SEMANA 09"}})
            exec("INSERT INTO qe701007 (nrideano, nridesep, dtinisep, dtfimsep, dsidesep) VALUES (2024, :n, :i, :f, :d)",
                 {{"n", n}, {"i", i.startOfDay()}, {"f", f.startOfDay()}, {"d", QString(d)}});
        for (auto [dis, aab, ds] : {std::tuple{3000, 3001, "LESTE A"}, std::tuple{3000, 3500, "LESTE Z"},
                                    std::tuple{5000, 5001, "NOROESTE A"}, std::tuple{0, 1, "CENTRAL A"}})
            exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (:d, :a, :s)",
                 {{"d", dis}, {"a", aab}, {"s", QString(ds)}});
        // Agents 11 and 12 belong to district 3000 and 13 to district 5000. The split lets a test
        // show that a lookup is limited to one district: 13 is unknown to a 3000 bulletin but
        // found for a 5000 one.
        for (auto [cd, dis, nm] : {std::tuple{11, 3000, "MARIA LESTE"}, std::tuple{12, 3000, "MARCOS LESTE"},
                                   std::tuple{13, 5000, "MARTA NOROESTE"}})
            exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (:c, :d, :n)",
                 {{"c", cd}, {"d", dis}, {"n", QString(nm)}});
        // Block codes are stored as five characters with leading zeros. A typed "123" matches only
        // after the form has padded it to "00123".
        for (const char *q : {"00123", "00124"})
            exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (3000, 3001, :q)", {{"q", QString(q)}});
        // Neighbourhoods and streets live in a database of their own, reached by connection name.
        // The one street has code 20 and house numbers 1 to 499, so the numbers 10 and 12 used by
        // the helpers fall inside its range.
        zsci = std::make_unique<test::TestDatabase>(QStringLiteral("treatment_zsci"));
        zsci->createSchema(db::SchemaTarget::Zsci);
        const auto z = [this](const QString &sql) { db::execute(zsci->db(), sql); };
        z("INSERT INTO zsci0080 (cdidebai, nmidebai) VALUES (1, 'CENTRO')");
        z("INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (20, 'RUA', 'PINHEIROS')");
        z("INSERT INTO zsci2030 (cdidelgr, cdidebai, nrinilgr, nrfimlgr) VALUES (20, 1, 1, 499)");
        user("3000", "OPE");
    }
    void TearDown() override
    {
        // The street database is dropped before the base fixture takes down what it set up. Forms
        // that hold its connection name are locals of the tests, so they are gone by then.
        zsci.reset();
        RegisterFixture::TearDown();
    }

    // Switches the logged-in user by writing the globals. The index is the district's position in
    // the combo box, found by dividing the code by 1000: "3000" gives item 3 and "0000" gives item
    // 0. Forms already open see the change where they read the globals at the moment of a check.
    static void user(const QString &distrito, const QString &nivel)
    {
        gCodDistrito = distrito;
        gIdxDistrito = static_cast<short>(distrito.toInt() / 1000);
        gCdatisan_2 = nivel;
    }
    // Writes a bulletin straight to the table, past the form's checks. The agent code also serves
    // as the supervisor, so a default bulletin shows MARIA LESTE for both. Week 6 is fixed because
    // the day, 5 February, falls in the week of 4 to 10 February.
    void bulletin(int n, const QString &tipo, int dis = 3000, int aab = 3001, int aux = 11)
    {
        exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, tpidetra, nrideaab, cdauxsan, nridetur, cdsupatt, "
             "nridesep, dtreaatt, cddigatt) VALUES (1, :n, :d, :t, :a, :x, 7, :x, 6, :dia, 77)",
             {{"n", n}, {"d", dis}, {"t", tipo}, {"a", aab}, {"x", aux}, {"dia", QDate(2024, 2, 5).startOfDay()}});
    }
    // Writes a property in block 00123 and, when a situation is given, its address row as well.
    // The two arguments are independent, so a test can build a pendency that is already rescued,
    // such as "Fec" with "S".
    void property(int att, int loc, const QString &pendencia = {}, const QString &situacao = {})
    {
        exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc, qtlarloc, qtaduloc, cdpenloc) "
             "VALUES (1, :a, :l, '00123', 'R', 0, 0, :p)",
             {{"a", att}, {"l", loc}, {"p", pendencia}});
        if (!situacao.isEmpty())
            exec("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nridelog, nrendent, dscoment, tpsitent) "
                 "VALUES (1, :a, :l, 20, 10, 'CASA', :s)",
                 {{"a", att}, {"l", loc}, {"s", situacao}});
    }
    // Reads the state of a pendency's address row: the tests expect "F" or "R" while it is open
    // and "S" once rescued. Trimming keeps column padding out of the comparison.
    QString situation(int att, int loc)
    {
        return scalar("SELECT tpsitent FROM qe701013 WHERE nridetra = 1 AND nrideatt = :a AND nrideloc = :l",
                      {{"a", att}, {"l", loc}})
            .toString()
            .trimmed();
    }

    // ---- header
    static void typeHeader(TfrmIdentTrat &f, int tipo = 1)
    {
        f.cbbTpidetra->setCurrentIndex(tipo);
        f.edtNrideaab->setText("3001");
        f.dleDsideaab->SearchByReturnField();
        f.edtCdauxsan->setText("11");
        f.dleDsauxsan->SearchByReturnField();
        f.edtNridetur->setText("7");
        f.edtCdsupatt->setText("12");
        f.dleDssupatt->SearchByReturnField();
        f.mseDtreaatt->setText("05/02/2024");
        f.mseDtreaattExit();
    }

    // ---- field activity
    std::unique_ptr<TfrmAtvcmptra> activity(QChar modo, int att)
    {
        auto f = std::make_unique<TfrmAtvcmptra>(nullptr, db(), zsci->connectionName());
        if (modo == 'i')
            f->bitIncluir->click();
        else if (modo == 'a')
            f->bitAlterar->click();
        else if (modo == 'e')
            f->bitExcluir->click();
        else
            f->bitConsultar->click();
        f->edtNrideatt->setText(QString::number(att));
        f->edtNrideattExit();
        return f;
    }
    // Types a property up to the completed-block choice. Pendency 0 is "Nenhuma" and 2 is stored
    // as "Fec"; concluiu 0 means the block is finished and 1 that it is not. Leaving the pendency
    // list checks the quantities and opens the address fields, so a test that needs a quantity has
    // to set it before this call.
    static void typeProperty(TfrmAtvcmptra &f, const QString &quadra = "123", int pendencia = 0, int concluiu = 1)
    {
        f.edtCdquactm->setText(quadra);
        f.edtCdquactmExit();
        f.cbbTpuniloc->setCurrentIndex(0);
        f.cbxCdpenloc->setCurrentIndex(pendencia);
        f.cbxCdpenlocExit();
        f.cbbConcluiu->setCurrentIndex(concluiu);
    }
    // Types an address that the street database knows. It is meant for a property with a pendency,
    // since the address fields stay disabled otherwise.
    static void typeAddress(TfrmAtvcmptra &f, const QString &complemento = "CASA")
    {
        f.edtNridelog->setText("20");
        f.dleDsIdelog->SearchByReturnField();
        f.edtNrendent->setText("12");
        f.edtDscoment->setText(complemento);
    }

    std::unique_ptr<test::TestDatabase> zsci;
};

} // namespace

// ------------------------------------------------------------ header

TEST_F(Treatment, HeaderNumbersByTheMaximumAndStampsTheTypingTime)
{
    // Numbers 4 and 9 leave gaps and make two rows, so the expected 10 can come only from the
    // highest number plus one; counting rows would give 3 and filling gaps 1.
    bulletin(4, "F");
    bulletin(9, "F");
    TfrmIdentTrat f(nullptr, db());
    EXPECT_EQ(f.edtNridetra->text(), "1");
    EXPECT_EQ(f.cbxNridedis->currentText(), "3000 - D. S. LESTE");
    EXPECT_TRUE(f.mseDtreaatt->isEnabled()) << "the day is open from the start";
    f.bitIncluir->click();
    EXPECT_FALSE(f.cbxNridedis->isEnabled()) << "only a supervisor chooses the district";
    typeHeader(f);
    EXPECT_EQ(f.edtNridesep->text(), "6");
    EXPECT_EQ(f.edtDsidesep->text(), "SEMANA 06");
    // The limit is tried on both sides: 256 is refused with a message and 255 is saved. The second
    // attempt reuses the same form, so the refusal must have kept the other fields.
    f.edtNridetur->setText("256");
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Número máximo a ser informado para Turma é 255."});
    f.edtNridetur->setText("255");
    dialogs->clear();
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Boletim: 10"});
    EXPECT_EQ(count("SELECT count(*) FROM qe701011 WHERE nrideatt = 10 AND tpidetra = 'FPF' AND nridedis = 3000 "
                    "AND nrideaab = 3001 AND cdsupatt = 12 AND nridetur = 255 AND nridesep = 6 AND cddigatt = 77 "
                    "AND dtdigatt IS NOT NULL"),
              1);
    // Saving also publishes the bulletin in the gBol globals, from which the field activity picks
    // it up. The supervisor's name belongs to code 12, not to agent 11, so mixing up the two
    // fields would show here.
    EXPECT_EQ(gBolNrideatt, "10");
    EXPECT_EQ(gBolIdxTpidetra, 1);
    EXPECT_EQ(gBolDssupatt, "MARCOS LESTE");
    EXPECT_EQ(gBolDtreaatt, "05/02/2024");
    EXPECT_TRUE(f.bitAtivCampo->isEnabled());
    // The day stays; the rest is emptied for the next bulletin.
    EXPECT_EQ(f.mseDtreaatt->text(), "05/02/2024");
    EXPECT_EQ(f.cbbTpidetra->currentIndex(), -1);
    EXPECT_TRUE(f.edtNrideaab->text().isEmpty());
    EXPECT_TRUE(f.edtNridesep->text().isEmpty());
}

TEST_F(Treatment, StoredTypeShowsItsItem)
{
    // The first four codes map to their own items. "X" is a code the form does not know, and it
    // falls through to the last item, PF, without a message.
    const std::tuple<const char *, int> casos[] = {{"F", 0}, {"FPF", 1}, {"FR", 2}, {"PF", 3}, {"X", 3}};
    int n = 0;
    for (auto [tipo, item] : casos)
        bulletin(++n, tipo);
    TfrmIdentTrat f(nullptr, db());
    f.bitConsultar->click();
    n = 0;
    for (auto [tipo, item] : casos) {
        SCOPED_TRACE(tipo);
        // The number field is enabled again before each pass, so one form can load five bulletins
        // in a row whatever state the previous lookup left it in.
        f.edtNrideatt->setEnabled(true);
        f.edtNrideatt->setText(QString::number(++n));
        f.campoChaveExit();
        EXPECT_EQ(f.cbbTpidetra->currentIndex(), item) << tipo;
    }
    EXPECT_EQ(f.cbbTpidetra->currentText(), "PF   - Perifocal");
    EXPECT_EQ(f.dleDsauxsan->text(), "MARIA LESTE");
    EXPECT_EQ(f.edtDsidesep->text(), "SEMANA 06");
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Treatment, HeaderValidationStopsAtTheFirstFault)
{
    TfrmIdentTrat f(nullptr, db());
    f.bitIncluir->click();
    typeHeader(f);
    // A complete header is spoiled one field at a time. The type is put right before the agent is
    // broken, so each message can be traced to a single cause, and the row count at the end shows
    // that neither attempt wrote anything.
    f.cbbTpidetra->setCurrentIndex(-1);
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->last(), "Tipo de Tratamento não informado.");
    f.cbbTpidetra->setCurrentIndex(0);
    f.edtCdauxsan->setText("13"); // another district's agent is not found
    f.dleDsauxsan->SearchByReturnField();
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->last(), "Código do Auxiliar Sanitário inválido.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701011"), 0);
}

TEST_F(Treatment, WithoutADistrictItemTheSaveStopsAtTheDistrict)
{
    // Set before the form is built, because the constructor turns this index into the combo
    // selection. No item has index 10, so the combo stays at -1, and the save is refused although
    // the rest of the header has been typed.
    gIdxDistrito = 10; // a survey bulletin of another municipality was saved last
    TfrmIdentTrat f(nullptr, db());
    EXPECT_EQ(f.cbxNridedis->currentIndex(), -1);
    f.bitIncluir->click();
    typeHeader(f);
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->last(), "Distrito Sanitário não informado.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701011"), 0);
}

TEST_F(Treatment, HeaderDayCheck)
{
    const struct {
        QString dia;
        QString mensagem;
        // The period includes both its ends: 1 February gives week 5 and 28 February week 9. One
        // day further out is refused, although 31 January still lies in week 5 and 29 February, a
        // real day in 2024, in week 9. 15 February is inside the period but in the hole between
        // the weeks. 31 February is no date at all.
        QString semana;
    } casos[] = {{"01/02/2024", "", "5"},
                 {"28/02/2024", "", "9"},
                 {"31/01/2024", "Data fora do intervalo de data do Tratamento.", ""},
                 {"29/02/2024", "Data fora do intervalo de data do Tratamento.", ""},
                 {"15/02/2024", "Semana Epidemiológica não cadastrada para data informada.", ""},
                 {"31/02/2024", "Data inválida.", ""}};
    TfrmIdentTrat f(nullptr, db());
    f.bitIncluir->click();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dia.toStdString());
        dialogs->clear();
        // Emptying the week first means that a number seen afterwards was written by this very
        // call and not left over from the case before.
        f.edtNridesep->clear();
        f.mseDtreaatt->setText(c.dia);
        f.mseDtreaattExit();
        EXPECT_EQ(dialogs->last(), c.mensagem) << c.dia.toStdString();
        EXPECT_EQ(f.edtNridesep->text(), c.semana) << c.dia.toStdString();
    }
    // Without a current treatment every day is refused.
    gDtinitra.clear();
    gDtfintra.clear();
    for (const char *dia : {"05/02/2024", "01/01/2000"}) {
        SCOPED_TRACE(dia);
        dialogs->clear();
        f.mseDtreaatt->setText(dia);
        f.mseDtreaattExit();
        EXPECT_EQ(dialogs->texts(), QStringList{"Data inválida."}) << dia;
    }
}

TEST_F(Treatment, AnotherDistrictsBulletinIsShownButRefused)
{
    // The agent is 13, of district 5000, so the name can be shown only if the lookup follows the
    // bulletin's district and not the user's.
    bulletin(1, "F", 5000, 5001, 13);
    TfrmIdentTrat f(nullptr, db());
    f.bitConsultar->click();
    f.edtNrideatt->setText("1");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação não Permitida para este Perfil de Usuário. Distrito Sanitário "
                                            "não é o de entrada no Sistema."});
    EXPECT_EQ(f.cbxNridedis->currentText(), "5000 - D. S. NOROESTE");
    EXPECT_EQ(f.dleDsauxsan->text(), "MARTA NOROESTE");
    EXPECT_FALSE(f.bitAtualizar->isEnabled());
    EXPECT_FALSE(f.bitAtivCampo->isEnabled());
    EXPECT_FALSE(f.edtNrideatt->isEnabled());
    EXPECT_TRUE(f.bitCancelar->isEnabled());
    // A supervisor opens it.
    f.bitFinalizar->click();
    user("3000", "SUP");
    dialogs->clear();
    f.bitConsultar->click();
    f.edtNrideatt->setText("1");
    f.campoChaveExit();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(f.bitAtualizar->isEnabled());
}

TEST_F(Treatment, FailingInsertIsShownAndTheFormKept)
{
    // A bulletin table that refuses big teams: an insert error other than a
    // key violation.
    ddl("DROP TABLE qe701011");
    ddl("CREATE TABLE qe701011 (nridetra SMALLINT NOT NULL, nrideatt INTEGER NOT NULL, nridedis SMALLINT, "
        "tpidetra VARCHAR(3), nrideaab SMALLINT, cdauxsan INTEGER, nridetur INTEGER CHECK (nridetur < 100), "
        "cdsupatt INTEGER, nridesep SMALLINT, dtreaatt TIMESTAMP, cddigatt INTEGER, dtdigatt TIMESTAMP, "
        "PRIMARY KEY (nridetra, nrideatt))");
    TfrmIdentTrat f(nullptr, db());
    f.bitIncluir->click();
    typeHeader(f);
    // 200 passes the form's own limit of 255 but breaks the table's limit of 100, so the refusal
    // comes from the database after the form's checks have passed.
    f.edtNridetur->setText("200");
    f.bitAtualizar->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(count("SELECT count(*) FROM qe701011"), 0);
    EXPECT_EQ(f.edtNrideaab->text(), "3001") << "the form stays as typed";
    EXPECT_EQ(f.cbbTpidetra->currentIndex(), 1);
}

TEST_F(Treatment, ConsultedBulletinOpensInTheFieldActivity)
{
    bulletin(3, "FR");
    TfrmIdentTrat f(nullptr, db());
    f.bitConsultar->click();
    f.edtNrideatt->setText("3");
    f.campoChaveExit();
    // In consultation mode this button changes no data; it confirms the bulletin and hands it to
    // the context that the field activity reads.
    f.bitAtualizar->click();
    QString numero, tipo, supervisor;
    // The handler has to be in place before the click, because the click does not return until the
    // modal dialog closes. The values are copied into locals since the dialog may not outlive the
    // click, and the reference cast throws if some other dialog opens.
    onModal([&](QDialog &d) {
        auto &a = dynamic_cast<TfrmAtvcmptra &>(d);
        numero = a.edtNrideatt->text();
        tipo = a.cbbTpidetra->currentText();
        supervisor = a.findChild<QLineEdit *>("dleNmsupsan")->text();
        return 0;
    });
    f.bitAtivCampo->click();
    EXPECT_EQ(numero, "3");
    EXPECT_EQ(tipo, "FR   - Resgate");
    EXPECT_EQ(supervisor, "MARIA LESTE");
}

// Deleting the header touches the bulletin table alone. The property and its address stay, unlike
// deleting a property, which takes its address along.
TEST_F(Treatment, DeletingABulletinLeavesItsProperties)
{
    bulletin(1, "F");
    property(1, 1, "Fec", "F");
    TfrmIdentTrat f(nullptr, db());
    f.bitExcluir->click();
    f.edtNrideatt->setText("1");
    f.campoChaveExit();
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701011"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701012"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701013"), 1);
}

// ------------------------------------------------------------ field activity

TEST_F(Treatment, BulletinTypeRulesTheQuantitiesAndTheOrigin)
{
    bulletin(1, "F");
    bulletin(2, "FR");
    bulletin(3, "PF");
    // One form is taken through three types in turn, so each change of bulletin has to undo the
    // previous type's enabling and hiding as well as apply its own. A bulletin without properties
    // starts at sequence 1.
    auto f = activity('i', 1);
    EXPECT_EQ(f->edtNrideloc->text(), "1");
    EXPECT_EQ(f->edtDsidesep->text(), "SEMANA 06");
    EXPECT_FALSE(f->edtQtAduLoc->isEnabled());
    EXPECT_TRUE(f->edtQtLarLoc->isEnabled());
    // isHidden is used because the form has not been shown: isVisible would be false for every
    // field, while isHidden tells which ones were hidden explicitly.
    EXPECT_TRUE(f->edtBolResg->isHidden());
    f->edtNrideatt->setText("2");
    f->edtNrideattExit();
    EXPECT_TRUE(f->edtQtAduLoc->isEnabled());
    EXPECT_FALSE(f->edtBolResg->isHidden());
    EXPECT_FALSE(f->lblBolSeq->isHidden());
    f->edtNrideatt->setText("3");
    f->edtNrideattExit();
    EXPECT_FALSE(f->edtQtLarLoc->isEnabled());
    EXPECT_TRUE(f->edtSeqResg->isHidden());
    // A missing week row.
    exec("DELETE FROM qe701007");
    f->edtNrideatt->setText("1");
    f->edtNrideattExit();
    EXPECT_EQ(f->edtDsidesep->text(), "*** Não Encontrada");
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Treatment, ClosedPropertyNeedsItsAddressAndOpensAPendency)
{
    bulletin(1, "FPF");
    auto f = activity('i', 1);
    // The quantity is set first because typeProperty leaves the pendency list, and that is where
    // it is checked. A closed property cannot have received 5 units, so the address stays locked
    // until the quantity is 0 and the list is left again.
    f->edtQtLarLoc->setText("5");
    typeProperty(*f, "123", 2);
    EXPECT_EQ(dialogs->texts(), QStringList{"Qdt. de Lárvicida Inválido"});
    EXPECT_FALSE(f->edtNridelog->isEnabled());
    f->edtQtLarLoc->setText("x");
    f->numeroExit(f->edtQtLarLoc);
    EXPECT_EQ(dialogs->last(), "Valor Inválido. Somente Número.");
    f->edtQtLarLoc->setText("0");
    dialogs->clear();
    f->cbxCdpenlocExit();
    EXPECT_TRUE(f->edtNridelog->isEnabled());
    EXPECT_TRUE(f->bitLograd->isEnabled());
    // The street is still empty here, so OK must stop before the property row is written;
    // otherwise a pendency would exist without its address.
    f->bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Código do Logradouro Inválido"});
    EXPECT_EQ(count("SELECT count(*) FROM qe701012"), 0);
    dialogs->clear();
    // The field cuts the text at 15 characters, which end in the blank after CASA. The query
    // further down looks for the 14 characters without that blank.
    typeAddress(*f, "FUNDOS DA CASA AZUL");
    EXPECT_EQ(f->dleDsIdelog->text(), "PINHEIROS");
    EXPECT_EQ(f->edtDscoment->text(), "FUNDOS DA CASA ") << "the column's 15 characters";
    f->bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701012 WHERE nrideloc = 1 AND cdpenloc = 'Fec' AND qtlarloc = 0 "
                    "AND cdquactm = '00123'"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701013 WHERE nrideloc = 1 AND tpsitent = 'F' AND nridelog = 20 "
                    "AND nrendent = 12 AND dscoment = 'FUNDOS DA CASA'"),
              1);
    EXPECT_EQ(f->edtNrideloc->text(), "2");
    EXPECT_EQ(f->edtCdquactm->text(), "00123") << "the block stays for the next property";
    EXPECT_TRUE(f->edtNridelog->text().isEmpty());
    EXPECT_EQ(gBolNrideatt, "1");
    EXPECT_EQ(gBolQuarteirao, "00123");
    // "Nenhuma" is stored as an empty pendency.
    typeProperty(*f, "123", 0);
    f->bitAtualizar->click();
    EXPECT_EQ(scalar("SELECT cdpenloc FROM qe701012 WHERE nrideloc = 2").toString(), "");
    EXPECT_EQ(count("SELECT count(*) FROM qe701013"), 1);
}

TEST_F(Treatment, RescueLineNamesARegisteredPendencyAndClosesIt)
{
    bulletin(1, "F");
    bulletin(2, "FR");
    property(1, 1, "Rec", "R");
    auto f = activity('i', 2);
    // Typed once for the whole test. The save that finally succeeds relies on the refused ones
    // leaving block, unit type and pendency as they were.
    typeProperty(*f);
    for (auto [bol, seq, mensagem] :
         {std::tuple{"1", "", "Número do Boletim ou Sequência de Origem Inválido."},
          std::tuple{"1", "x", "Número do Boletim ou Sequência de Origem Inválido."},
          std::tuple{"1", "7", "Número do Boletim ou Sequência de Origem não Cadastrado."}}) {
        dialogs->clear();
        f->edtBolResg->setText(bol);
        f->edtSeqResg->setText(seq);
        f->edtSeqResgExit();
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem}) << seq;
        dialogs->clear();
        f->bitAtualizar->click();
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem}) << "checked again before anything is written";
        EXPECT_EQ(count("SELECT count(*) FROM qe701012 WHERE nrideatt = 2"), 0);
    }
    EXPECT_EQ(situation(1, 1), "R");
    dialogs->clear();
    // The origin bulletin is still "1" from the loop. The pair 1/1 now names the refused property,
    // and saving the rescue moves its address row from "R" to "S".
    f->edtSeqResg->setText("1");
    f->edtSeqResgExit();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    f->bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701012 WHERE nrideatt = 2 AND nrideloc = 1"), 1);
    EXPECT_EQ(situation(1, 1), "S");
    EXPECT_TRUE(f->edtBolResg->text().isEmpty());
}

TEST_F(Treatment, FailureAfterThePropertyInsertLeavesPropertyAndOriginUnchanged)
{
    bulletin(1, "F");
    bulletin(2, "FR");
    property(1, 1, "Fec", "F");
    auto f = activity('i', 2);
    // The last argument marks the block as completed, so OK also has to write to qe701009. This
    // must be typed while the table exists, because leaving the block field looks for the block
    // among the completed ones.
    typeProperty(*f, "123", 0, 0);
    f->edtBolResg->setText("1");
    f->edtSeqResg->setText("1");
    ddl("DROP TABLE qe701009");
    // The missing table makes a later step fail after the property insert. Property, completed
    // block and origin therefore have to be written as a unit: the new row is gone again and the
    // origin is still "F".
    f->bitAtualizar->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(count("SELECT count(*) FROM qe701012 WHERE nrideatt = 2"), 0);
    EXPECT_EQ(situation(1, 1), "F");
    EXPECT_EQ(f->edtNrideloc->text(), "1") << "the form stays as typed";
    EXPECT_EQ(f->edtBolResg->text(), "1");
}

TEST_F(Treatment, ChangingAPendingPropertyKeepsTheRescueAndDropsOnlyOpenAddresses)
{
    bulletin(1, "F");
    property(1, 1, "Fec", "S"); // rescued already
    property(1, 2, "Rec", "R"); // still open
    property(1, 3, "Rec", "S");
    property(1, 4);
    auto f = activity('a', 1);
    // Loads another property into the open form, enabling the sequence field first so that it can
    // be reused after the previous one.
    const auto load = [&](int seq) {
        f->edtNrideloc->setEnabled(true);
        f->edtNrideloc->setText(QString::number(seq));
        f->edtNridelocExit();
    };
    load(1);
    EXPECT_EQ(f->cbxCdpenloc->currentText(), "Fechado");
    EXPECT_EQ(f->dleDsIdelog->text(), "PINHEIROS");
    EXPECT_TRUE(f->edtNridelog->isEnabled());
    // Only the complement changes. A new "Fec" pendency would start at "F", so the update has to
    // leave the situation column alone or the finished rescue would come back as open.
    f->edtDscoment->setText("ESQUINA");
    f->bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(situation(1, 1), "S") << "a rescued pendency stays rescued";
    EXPECT_EQ(scalar("SELECT dscoment FROM qe701013 WHERE nrideloc = 1").toString().trimmed(), "ESQUINA");
    // A property without a pendency next: no address to type or save.
    load(4);
    EXPECT_FALSE(f->edtNridelog->isEnabled());
    f->bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701013 WHERE nrideloc = 4"), 0);
    // Both lose their pendency, but the address rows part ways: number 2 is open ("R") and its row
    // is deleted, number 3 is rescued ("S") and its row stays as the record of the rescue.
    for (int seq : {2, 3}) {
        SCOPED_TRACE(seq);
        load(seq);
        f->cbxCdpenloc->setCurrentIndex(0);
        f->cbxCdpenlocExit();
        EXPECT_FALSE(f->edtNridelog->isEnabled());
        f->bitAtualizar->click();
        EXPECT_EQ(scalar("SELECT cdpenloc FROM qe701012 WHERE nrideloc = :l", {{"l", seq}}).toString(), "");
    }
    EXPECT_EQ(count("SELECT count(*) FROM qe701013 WHERE nrideloc = 2"), 0) << "off the rescue sheets";
    EXPECT_EQ(situation(1, 3), "S");
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Treatment, CompletedBlockIsWrittenOnceForTheTreatment)
{
    bulletin(1, "FPF");
    auto f = activity('i', 1);
    typeProperty(*f, "123", 0, 0);
    f->bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    // Module 2 stands for the treatment, and the number beside it is the treatment's, not the
    // bulletin's. The completion day is the bulletin's own, 5 February, rather than the day of
    // typing.
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE tpidemod = 2 AND nrideser = 1 AND nridedis = 3000 "
                    "AND nrideaab = 3001 AND cdquactm = '00123'"),
              1);
    EXPECT_EQ(db::toDate(scalar("SELECT dtfimqua FROM qe701009")), QDate(2024, 2, 5));
    EXPECT_TRUE(f->edtCdquactm->text().isEmpty()) << "the next property starts with an empty block";
    EXPECT_EQ(f->edtNrideloc->text(), "2");
    // The completed block typed again: No keeps it, Yes reopens it.
    f->edtCdquactm->setText("00123");
    // The answer is set before the field is left because the question is asked inside that call.
    // With No the row stays, so the same block raises the question again for Yes.
    dialogs->answer(ui::No);
    f->edtCdquactmExit();
    EXPECT_EQ(dialogs->last(), "Atenção! Quarteirão Concluído. Excluir do arquivo de Concluídos?");
    EXPECT_EQ(count("SELECT count(*) FROM qe701009"), 1);
    dialogs->answer(ui::Yes);
    f->edtCdquactmExit();
    EXPECT_EQ(count("SELECT count(*) FROM qe701009"), 0);
    // An unregistered block is refused on leaving and at OK.
    dialogs->clear();
    f->edtCdquactm->setText("99");
    // Leaving the field pads "99" to "00099" before looking it up, and the refused code stays in
    // the field. OK repeats the check with a shorter message.
    f->edtCdquactmExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Quarteirão não Cadastrado nesta Área de Abrangência"});
    EXPECT_EQ(f->edtCdquactm->text(), "00099");
    f->cbbTpuniloc->setCurrentIndex(0);
    f->bitAtualizar->click();
    EXPECT_EQ(dialogs->last(), "Nº do Quarteirão não Cadastrado");
}

TEST_F(Treatment, DeletingAPendingPropertyDeletesItsAddress)
{
    bulletin(1, "F");
    property(1, 1, "Rec", "R");
    // Once the property is loaded for deletion the bulletin number is locked, so the confirmation
    // cannot end up on a property of another bulletin.
    auto f = activity('e', 1);
    f->edtNrideloc->setText("1");
    f->edtNridelocExit();
    EXPECT_FALSE(f->edtNrideatt->isEnabled());
    f->bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701012"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701013"), 0);
}

TEST_F(Treatment, FieldActivityGuards)
{
    bulletin(1, "F", 5000, 5001, 13);
    auto f = activity('i', 1);
    // A typed number of another district is refused at once: the field is emptied and OK is
    // disabled.
    EXPECT_EQ(dialogs->texts(), QStringList{"Boletim não Pertence ao Distrito Sanitário"});
    EXPECT_TRUE(f->edtNrideatt->text().isEmpty());
    EXPECT_FALSE(f->bitAtualizar->isEnabled());
    // The same bulletin handed on by the context is shown without checks,
    // but its properties cannot be changed.
    property(1, 1);
    // The constructor takes the bulletin from this global. Only the index moves to 5; gCodDistrito
    // still holds 3000, so changing the property is refused even though the bulletin is displayed.
    gBolNrideatt = "1";
    gIdxDistrito = 5;
    dialogs->clear();
    TfrmAtvcmptra g(nullptr, db(), zsci->connectionName());
    EXPECT_EQ(g.edtNrideatt->text(), "1");
    g.bitAlterar->click();
    g.edtNrideloc->setText("1");
    g.edtNridelocExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação não Permitida para este Perfil de Usuário. Distrito Sanitário "
                                            "não é o de Entrada no Sistema."});
    EXPECT_FALSE(g.bitAtualizar->isEnabled());
    EXPECT_FALSE(g.edtCdquactm->isEnabled());
}

TEST_F(Treatment, PendencyAndCompletedBlockListsAreRequiredUnlessTheModeIsLeft)
{
    bulletin(1, "F");
    auto f = activity('i', 1);
    // Focus moves only within a shown, active window. This test needs real focus changes, because
    // the checks under test depend on which control the user is going to.
    f->show();
    QApplication::setActiveWindow(f.get());
    f->edtCdquactm->setText("123");
    // Any other control: each list is asked for.
    f->cbxCdpenloc->setFocus();
    f->cbbTpuniloc->setFocus();
    // Comparing the whole list also proves that sending the focus back to the combo does not ask a
    // second time.
    EXPECT_EQ(dialogs->texts(), QStringList{"Selecione uma opção para o campo \"Pendências\"."});
    EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Plain);
    EXPECT_EQ(QApplication::focusWidget(), f->cbxCdpenloc);
    // The pendency is asked for on the way to Cancelar and Finalizar too.
    for (QPushButton *b : {f->bitCancelar, f->bitFinalizar}) {
        SCOPED_TRACE(b->objectName().toStdString());
        dialogs->clear();
        f->cbxCdpenloc->setFocus();
        b->setFocus();
        EXPECT_EQ(dialogs->texts(), QStringList{"Selecione uma opção para o campo \"Pendências\"."});
        EXPECT_EQ(QApplication::focusWidget(), f->cbxCdpenloc);
    }
    // With a pendency chosen, Cancelar and Finalizar skip the quantities,
    // and the completed-block list lets them leave the mode without a word.
    f->cbxCdpenloc->setCurrentIndex(1);
    // With a pendency chosen, a quantity above 0 is refused when moving on to another field, so
    // the silence on the way to Cancelar shows that the check was skipped.
    f->edtQtLarLoc->setText("3");
    dialogs->clear();
    f->bitCancelar->setFocus();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->bitCancelar);
    for (QPushButton *b : {f->bitCancelar, f->bitFinalizar}) {
        SCOPED_TRACE(b->objectName().toStdString());
        f->cbbConcluiu->setFocus();
        b->setFocus();
        EXPECT_TRUE(dialogs->shown().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), b);
    }
    f->edtQtLarLoc->setText("0");
    f->cbbConcluiu->setFocus();
    f->cbbTpuniloc->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Selecione uma opção para o campo \"Concluiu Quarteirão\"."});
    EXPECT_EQ(QApplication::focusWidget(), f->cbbConcluiu);
    // click() by itself does not move the focus. The button is focused first so that the list's
    // leaving check runs, as it would for a user, before the mode ends.
    f->bitFinalizar->setFocus();
    f->bitFinalizar->click();
    EXPECT_TRUE(f->bitIncluir->isEnabled());
}

TEST_F(Treatment, StreetNotFoundIsSaid)
{
    bulletin(1, "F");
    auto f = activity('i', 1);
    // The address lookup is reached only with a quantity of 0 and a pendency. Street 99 is absent
    // from the street database, which holds just 20.
    f->edtQtLarLoc->setText("0");
    typeProperty(*f, "123", 1);
    dialogs->clear();
    f->edtNridelog->setText("99");
    f->dleDsIdelog->SearchByReturnField();
    EXPECT_EQ(dialogs->texts(), QStringList{"Logradouro não cadastrado."});
}

// ------------------------------------------------------------ completed blocks

TEST_F(Treatment, CompletedBlockMaintenance)
{
    // The module decides which work the form serves: 2 takes the treatment and its number 1, while
    // 1 takes the survey and its number 4. It is read by the constructor, so it has to be set
    // before the form exists.
    gModulo = 2;
    exec("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm, dtfimqua) "
         "VALUES (2, 1, 3000, 3001, '00123', :d)",
         {{"d", QDate(2024, 2, 5).startOfDay()}});
    TfrmQuartConcl f(nullptr, db());
    EXPECT_EQ(f.gbPesq->title(), "Tratamento Antivetorial");
    EXPECT_EQ(f.edtNridepes->text(), "1");
    EXPECT_EQ(f.cbxDsidedis->currentText(), "3000 - D. S. LESTE");
    const auto block = [&](const QString &q) {
        f.edtCdquactm->setEnabled(true);
        f.edtCdquactm->setText(q);
        f.campoChaveExit();
    };
    f.bitIncluir->click();
    EXPECT_FALSE(f.cbxDsidedis->isEnabled()) << "a district user's own district";
    // The area comes before the block, since blocks are looked up within district and area.
    f.edtNrideaab->setText("3001");
    f.dleDsideaab->SearchByReturnField();
    // The three codes cover the outcomes when including: 00123 is already completed, 00099 is not
    // registered in the area, and 00124 is registered and still open, the one case that goes on
    // without a message.
    block("123");
    EXPECT_EQ(dialogs->texts(), QStringList{"Quarteirão Concluido"});
    dialogs->clear();
    block("99");
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Quarteirão não Cadastrado nesta Área de Abrangência"});
    dialogs->clear();
    block("124");
    EXPECT_TRUE(dialogs->shown().isEmpty());
    f.mseDtfimqua->setText("06/02/2024");
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE tpidemod = 2 AND nrideser = 1 AND nridedis = 3000 "
                    "AND nrideaab = 3001 AND cdquactm = '00124'"),
              1);
    EXPECT_TRUE(f.edtCdquactm->text().isEmpty());
    EXPECT_EQ(f.edtNrideaab->text(), "3001") << "the area stays for the next block";

    // Alterar changes the day only.
    f.bitFinalizar->click();
    f.bitAlterar->click();
    // Nobody types the area again after Finalizar, so the lookup relies on 3001 having stayed. The
    // record's key is locked, and the final count of 2 shows that the change updated the row
    // instead of adding one.
    block("00123");
    EXPECT_EQ(f.mseDtfimqua->text(), "05/02/2024");
    EXPECT_FALSE(f.edtNrideaab->isEnabled());
    f.mseDtfimqua->setText("20/02/2024");
    f.bitAtualizar->click();
    EXPECT_EQ(db::toDate(scalar("SELECT dtfimqua FROM qe701009 WHERE cdquactm = '00123'")), QDate(2024, 2, 20));
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE tpidemod = 2 AND nrideser = 1 AND nridedis = 3000 "
                    "AND nrideaab = 3001"),
              2);

    // Consultar and Excluir on a registered block without record.
    f.bitFinalizar->click();
    // Block 00125 is registered first; otherwise the lookup would stop at the message for
    // unregistered blocks and not reach the one for a missing completion.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (3000, 3001, '00125')");
    f.bitConsultar->click();
    dialogs->clear();
    block("125");
    EXPECT_EQ(dialogs->texts(), QStringList{"Quarteirão não Concluido"});
    f.bitFinalizar->click();
    f.bitExcluir->click();
    block("124");
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701009"), 1);
}

TEST_F(Treatment, CompletedBlocksOfTheSurveyAndTheDistrictChoice)
{
    gModulo = 1;
    user("0000", "SUP");
    TfrmQuartConcl f(nullptr, db());
    EXPECT_EQ(f.gbPesq->title(), "Pesquisa Larvária");
    EXPECT_EQ(f.edtNridepes->text(), "4");
    EXPECT_EQ(f.cbxDsidedis->currentText(), "0000 - NÍVEL CENTRAL");
    f.bitIncluir->click();
    EXPECT_TRUE(f.cbxDsidedis->isEnabled()) << "a central-level user chooses";
    // Item 3 is district 3000. The user's own district is 0000, so both the area lookup and the
    // saved row have to follow the choice in the combo.
    f.cbxDsidedis->setCurrentIndex(3);
    f.edtNrideaab->setText("3001");
    f.dleDsideaab->SearchByReturnField();
    EXPECT_EQ(f.dleDsideaab->text(), "LESTE A");
    f.edtCdquactm->setText("123");
    f.campoChaveExit();
    f.mseDtfimqua->setText("07/02/2024");
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE tpidemod = 1 AND nrideser = 4 AND nridedis = 3000"), 1);

    // No district item: the area lookup says so.
    gIdxDistrito = 10;
    TfrmQuartConcl g(nullptr, db());
    EXPECT_EQ(g.cbxDsidedis->currentIndex(), -1);
    g.bitIncluir->click();
    EXPECT_FALSE(g.cbxDsidedis->isEnabled());
    g.edtNrideaab->setText("3001");
    g.dleDsideaab->SearchByReturnField();
    EXPECT_EQ(dialogs->texts(), QStringList{"Distrito Sanitário Inválido"});
}

// ------------------------------------------------------------ reach

TEST_F(Treatment, CatalogueOpensTheTreatmentScreensByName)
{
    // Registration has to come first, because openScreen finds a form through the name registered
    // for it.
    app::registerScreens();
    QStringList opened;
    onModal([&](QDialog &d) {
        opened << d.objectName() + ":" + d.windowTitle();
        return 0;
    });
    for (const char *screen : {"TfrmIdentTrat", "TfrmAtvcmptra", "TfrmQuartConcl"})
        EXPECT_TRUE(shell::openScreen(shell::ScreenRequest{screen, {}, 0, false, false, {}, nullptr})) << screen;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(opened, (QStringList{"frmIdentTrat:QE701120   -   Identificação do Tratamento",
                                   "frmAtvcmptra:QE701125   -   Atividade de Campo Tratamento",
                                   "frmQuartConcl:QE701160   -   Quarteirões Concluídos"}));
    // The form can be opened by name, but the catalogue offers no entry for it: it is reached from
    // other screens, not from a command of its own.
    for (const app::CatalogueEntry &e : app::catalogue())
        EXPECT_NE(e.screen, "TfrmIdentTrat") << "no visible command";
}
