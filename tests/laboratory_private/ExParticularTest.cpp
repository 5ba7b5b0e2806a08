/*
 * Tests the private-exam screen from its rules up to the rows it stores. The first tests call
 * ExParticularRegras directly, without a form or a database; the later ones drive the forms as a
 * user does, through action captions, typed text and focus events, and then read the tables back
 * with SQL. PrivateExamTest builds on LabFixture and adds helpers for seeding, typing and reading
 * exams, while PrivateExamAddressTest sets up its own databases for street and postal code
 * lookups. Both destroy the form first in their teardown, while the connection it works on is
 * still there.
 */
#include "laboratory/ExParticular.h"
#include "laboratory/LabParticular.h"
#include "territory/GridQuery.h"
#include "territory/Pickers.h"
#include "tests/support/TypedNumbers.h"
#include "tests/support/Leave.h"
#include "tests/laboratory/LabFixture.h"
#include "shell/AddressLists.h"
#include "tests/schema/SchemaFixture.h"
#include "tests/support/TypedCase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace murva::test {
namespace {

using laboratory::ExParticularRegras;
using laboratory::Leitura;
using laboratory::TfrmExParticular;
using laboratory::TfrmExParticularLocaliza;
using laboratory::TfrmLabParticular;

// ---------------------------------------------------------- derivation

TEST(PrivateDerivation, ReadingsGiveTheResultOfTheFixedTable)
{
    // tr means that no reading was made, which is a case of its own: two of them give TR, not an
    // empty result.
    const Leitura re = Leitura::Reagente, nr = Leitura::NaoReagente, in = Leitura::Indeterminado,
                  tr = Leitura::Nenhuma;
    // All sixteen pairs are listed because the two tests do not weigh the same: ELISA RE with RIFI
    // NR gives MO, but ELISA NR with RIFI RE gives PO. An indeterminate RIFI gives IN whatever the
    // ELISA says, and without a RIFI the result is the ELISA's own code.
    const struct {
        Leitura elisa, rifi;
        const char *result;
    } cases[] = {
        {re, re, "PO"}, {re, nr, "MO"}, {re, in, "IN"}, {re, tr, "RE"},
        {nr, re, "PO"}, {nr, nr, "NR"}, {nr, in, "IN"}, {nr, tr, "NR"},
        {in, re, "RE"}, {in, nr, "NR"}, {in, in, "IN"}, {in, tr, "IN"},
        {tr, re, "RE"}, {tr, nr, "NR"}, {tr, in, "IN"}, {tr, tr, "TR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.elisa)) + " + " + std::to_string(int(c.rifi)));
        // The type and the editing flag are held at values that do derive, so that the readings
        // alone decide the result.
        const auto d = ExParticularRegras::derivar("03 - ELISA & RIFI", true, c.elisa, c.rifi);
        EXPECT_TRUE(d.derivado);
        EXPECT_EQ(d.resultado, QString::fromLatin1(c.result))
            << ExParticularRegras::codigo(c.elisa).toStdString() << "/" << ExParticularRegras::codigo(c.rifi).toStdString();
        // The buttons of a stored exam show its readings again.
        EXPECT_EQ(ExParticularRegras::leitura(d.elisa), c.elisa);
        EXPECT_EQ(ExParticularRegras::leitura(d.rifi), c.rifi);
    }
    // Types 04 to 07 derive nothing; neither does an exam not being edited.
    for (const QString &tipo : ExParticularRegras::tiposExame()) {
        // The types come from the rules themselves, so a type added there is expected to derive
        // unless its number is 04 to 07.
        const bool sem = tipo.startsWith("04") || tipo.startsWith("05") || tipo.startsWith("06") || tipo.startsWith("07");
        const auto d = ExParticularRegras::derivar(tipo, true, re, nr);
        EXPECT_EQ(d.derivado, !sem) << tipo.toStdString();
        // Where nothing is derived the ELISA code comes back empty, although a reading of RE was
        // passed in.
        EXPECT_EQ(d.elisa, sem ? QString() : QString("RE")) << tipo.toStdString();
    }
    EXPECT_FALSE(ExParticularRegras::derivar("01 - ELISA", false, re, re).derivado);
    // Exams of types that derive nothing are stored with empty codes, and these must read back as
    // no reading.
    EXPECT_EQ(ExParticularRegras::leitura(""), Leitura::Nenhuma);
}

TEST(PrivateRules, BlockPostalCodeAndPendingDistrict)
{
    // Blocks of three and four characters are filled with zeros on the left up to five. Those of
    // two or five characters, and the empty one, come back unchanged.
    const struct {
        const char *typed, *stored;
    } blocks[] = {{"987", "00987"}, {"1234", "01234"}, {"45", "45"}, {"12345", "12345"}, {"", ""}};
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.typed);
        EXPECT_EQ(ExParticularRegras::formataQuarteirao(b.typed), QString::fromLatin1(b.stored)) << b.typed;
    }
    // The result is text, not a number, so the zero at the start of 01310-100 survives.
    EXPECT_EQ(ExParticularRegras::soDigitos("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(ExParticularRegras::soDigitos("01310-100"), "01310100");

    // A four-digit code at the start of the caption gives the district by its thousands: 9000
    // gives 9. 0000 gives 0, which is a district to filter by and not the lack of one; 10, or no
    // code at all, sets no limit.
    const struct {
        const char *caption;
        int district; // -1: no district limit
    } captions[] = {{"0000 - NAVU CENTRAL / CCZ", 0}, {"1000 - D. S. QUINELO", 1}, {"9000 - D. S. NOVE", 9},
                    {"10 - LABORATORIO", -1}, {"", -1}};
    for (const auto &c : captions) {
        SCOPED_TRACE(c.caption);
        // value_or(-1) keeps "no limit" apart from district 0.
        EXPECT_EQ(ExParticularRegras::distritoPendencias(c.caption).value_or(-1), c.district) << c.caption;
    }
}

// ------------------------------------------------------------- the screen

class PrivateExamTest : public LabFixture {
protected:
    // The base fixture is set up first, and the rows the exam screen needs are added on top of it.
    void SetUp() override
    {
        LabFixture::SetUp();
        gDescinca = "INQUERITO 2026";
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 10, 'AREA DEZ')");
        // Both blocks are registered in their five-character form, so a typed 987 matches after
        // padding, while 45, which is not padded, does not match 00045.
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (1000, 10, '00987'), (1000, 10, '00045')");
        // Laboratory 3 is the one novo() selects, and the reason why laboratories entered later
        // are numbered from 4.
        exec("INSERT INTO LabParticular (CodLab, NomeLab) VALUES (3, 'LAB VIDA')");
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down, because it works on that fixture's
        // database.
        form.reset();
        LabFixture::TearDown();
    }
    // May be called again within a test: the new form is built and then replaces the old one.
    // Tests use this to make the screen take up a changed caption or newly stored laboratories.
    void abrir()
    {
        form = std::make_unique<TfrmExParticular>();
        form->show();
    }
    // Writes an exam straight into the table, past the form and its checks. The same code may
    // exist in two surveys, so numinca is needed to tell such exams apart. Without a value for
    // eutanasia the exam counts as pending.
    void exame(int codigo, int numinca, const QString &dono, int distrito, const QVariant &eutanasia = {})
    {
        exec("INSERT INTO ExameParticular (CodExPar, numinca, NomeProprietario, NomeCao, nridedis, DtEutanasia)"
             " VALUES (:c, :i, :p, 'REX', :d, :e)",
             {{"c", codigo}, {"i", numinca}, {"p", dono}, {"d", distrito}, {"e", eutanasia}});
    }
    // A new exam typed as the user does, up to the readings.
    void novo(const QString &dono, const QString &tipo, const QString &quarteirao = {})
    {
        form->trigger("&Novo");
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_EQ(form->dataset()->state(), shell::CachedDataset::Insert);
        form->dbeNomeProprietario->setText(dono);
        form->dbeNomeCao->setText("REX");
        // The exam stores the district as 1, while the areas and blocks of the fixture are
        // registered under 1000.
        form->dblDistrito->setCurrentIndex(form->dblDistrito->findData("1"));
        form->dbeNrideaab->setText("10");
        // An empty block is not refused at save, so tests that are not about blocks leave it out.
        form->dbeQuarteirao->setText(quarteirao);
        // findData gives -1 for a laboratory that is not listed, and index -1 leaves the combo
        // without a selection.
        form->dblLaboratorio->setCurrentIndex(form->dblLaboratorio->findData("3"));
        // Matching the start of the text lets a test name a type by its number, "01" for "01 -
        // ELISA".
        form->cbxTipoExame->setCurrentIndex(form->cbxTipoExame->findText(tipo, Qt::MatchStartsWith));
    }
    // Finds the exam by its owner across all surveys and takes the first row, so owners must be
    // distinct within a test. Without a match the map is empty, and its values then read as 0 or
    // empty text. The keys are the column names in lower case.
    QVariantMap linha(const QString &dono)
    {
        db::Query q(db(), "SELECT CodExPar, ResultEliza, ResultRifi, ResultAmostra, cdquactm, TipoExame, CodLab,"
                          " nridedis, InseridoPor, ModificadoPor, DtEutanasia FROM ExameParticular"
                          " WHERE NomeProprietario = :p");
        q.bind("p", dono).exec();
        QVariantMap m;
        if (q.next())
            for (const char *c : {"codexpar", "resulteliza", "resultrifi", "resultamostra", "cdquactm", "tipoexame",
                                  "codlab", "nridedis", "inseridopor", "modificadopor", "dteutanasia"})
                m.insert(c, q.value(QString::fromLatin1(c)));
        return m;
    }
    // Keeps the order of the form's query, so comparing with an expected list checks the order as
    // well as the names.
    QStringList pendentes()
    {
        QStringList out;
        for (int r = 0; r < form->qryPendencias->rowCount(); ++r)
            out << form->qryPendencias->value(r, "nomeproprietario").toString().trimmed();
        return out;
    }
    // Null until abrir() is called; novo() and pendentes() use it unchecked, so abrir() has to
    // come first.
    std::unique_ptr<TfrmExParticular> form;
};

TEST_F(PrivateExamTest, TheButtonsResultIsWrittenAtSaveAndTypesWithoutDerivationKeepTheTypedOne)
{
    // Code 7 belongs to survey 2 and must not make the first exam of survey 1 number 8.
    exame(7, 2, "OUTRO INQUERITO", 1);
    abrir();
    // The buttons are given as pointers to members and looked up in the open form when clicked; a
    // null one means that test gets no click. Row F clicks ELISA RE and still stores no reading
    // and keeps the typed NR, because type 04 derives nothing. Row D clicks nothing in a type that
    // derives, and so stores TR three times.
    const struct {
        const char *dono, *tipo;
        QRadioButton *TfrmExParticular::*elisa;
        QRadioButton *TfrmExParticular::*rifi;
        const char *typed;
        const char *eliza, *rifiStored, *result;
    } cases[] = {
        {"A", "03", &TfrmExParticular::rbtElisaIndeterminado, &TfrmExParticular::rbtRifiReagente, "", "IN", "RE", "RE"},
        {"B", "03", &TfrmExParticular::rbtElisaNaoReagente, &TfrmExParticular::rbtRifiReagente, "", "NR", "RE", "PO"},
        {"C", "01", &TfrmExParticular::rbtElisaReagente, &TfrmExParticular::rbtRifiNaoReagente, "", "RE", "NR", "MO"},
        {"D", "09", nullptr, nullptr, "", "TR", "TR", "TR"},
        {"E", "06", nullptr, nullptr, "PO", "", "", "PO"},
        {"F", "04", &TfrmExParticular::rbtElisaReagente, nullptr, "NR", "", "", "NR"},
    };
    int codigo = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dono);
        novo(c.dono, c.tipo);
        form->dbeResultAmostra->setText(c.typed);
        if (c.elisa)
            (form.get()->*c.elisa)->click();
        if (c.rifi)
            (form.get()->*c.rifi)->click();
        form->trigger("&Gravar");
        EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
        const QVariantMap r = linha(c.dono);
        // The survey's exams are numbered from 1, whatever other surveys hold.
        EXPECT_EQ(r.value("codexpar").toInt(), ++codigo);
        EXPECT_EQ(r.value("resulteliza").toString().trimmed(), c.eliza);
        EXPECT_EQ(r.value("resultrifi").toString().trimmed(), c.rifiStored);
        EXPECT_EQ(r.value("resultamostra").toString().trimmed(), c.result);
        EXPECT_EQ(r.value("codlab").toInt(), 3);
        EXPECT_EQ(r.value("nridedis").toInt(), 1);
        EXPECT_EQ(r.value("inseridopor").toInt(), 77);
    }
    EXPECT_EQ(linha("C").value("tipoexame").toString(), "01 - ELISA");

    // Showing an exam shows its stored readings; "TR" selects nothing.
    ASSERT_TRUE(form->dataset()->locate("CodExPar", 2));
    // Exam 2 is row B, stored with ELISA NR and RIFI RE.
    EXPECT_TRUE(form->rbtElisaNaoReagente->isChecked());
    EXPECT_TRUE(form->rbtRifiReagente->isChecked());
    ASSERT_TRUE(form->dataset()->locate("CodExPar", 4));
    // Exam 4 is row D. The buttons showed the readings of exam 2 until now, so moving here has to
    // clear them and not just leave them alone.
    for (QRadioButton *b : {form->rbtElisaReagente, form->rbtElisaIndeterminado, form->rbtElisaNaoReagente,
                            form->rbtRifiReagente, form->rbtRifiIndeterminado, form->rbtRifiNaoReagente})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();

    // A change saves the readings the buttons show then.
    ASSERT_TRUE(form->dataset()->locate("CodExPar", 2));
    form->trigger("&Alterar");
    form->rbtRifiNaoReagente->click();
    // The result follows the click before anything is saved: ELISA NR, taken from the stored exam,
    // with RIFI NR now gives NR in place of PO.
    EXPECT_EQ(form->dbeResultAmostra->text(), "NR");
    form->trigger("&Gravar");
    EXPECT_EQ(linha("B").value("resultrifi").toString(), "NR");
    EXPECT_EQ(linha("B").value("resultamostra").toString(), "NR");
    EXPECT_EQ(linha("B").value("modificadopor").toInt(), 77);
}

TEST_F(PrivateExamTest, BlockIsPaddedAndCheckedAgainstTheTypedArea)
{
    abrir();
    // Block 123 is registered neither as typed nor as 00123, so the save must be refused.
    novo("FORA", "01", "123");
    form->trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "O quarteirão não pertence a área de abrangências!");
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    // The refused exam stays open with what was typed, and the steps below correct and save this
    // same record.
    EXPECT_EQ(form->dataset()->state(), shell::CachedDataset::Insert);
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular"), 0);

    // The same block in another area is refused too.
    form->dbeQuarteirao->setText("987");
    // Block 00987 is registered for area 10 and not for area 11.
    form->dbeNrideaab->setText("11");
    form->trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "O quarteirão não pertence a área de abrangências!");

    // Leaving the field pads a block of three or four characters; a message
    // box or another window taking the focus is no leaving.
    form->dbeNrideaab->setText("10");
    form->dbeQuarteirao->setText("987");
    test::focusTakenByAnotherWindow(form->dbeQuarteirao);
    EXPECT_EQ(form->dbeQuarteirao->text(), "987");
    // sendEvent delivers the event before it returns, so the padded text can be checked at once
    // and no real change of focus is needed.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(form->dbeQuarteirao, &out);
    EXPECT_EQ(form->dbeQuarteirao->text(), "00987");
    form->trigger("&Gravar");
    EXPECT_EQ(linha("FORA").value("cdquactm").toString(), "00987");

    // A block of two characters is checked and stored as typed: "45" is not
    // the registered "00045".
    novo("CURTO", "01", "45");
    form->trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "O quarteirão não pertence a área de abrangências!");
    // Once "45" itself is registered, the same open record is accepted, so the check looks at the
    // table anew at each save.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (1000, 10, '45')");
    form->trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(linha("CURTO").value("cdquactm").toString(), "45");
}

TEST_F(PrivateExamTest, PendingListKeepsTheCaptionsDistrict)
{
    exame(1, 1, "CENTRAL", 0);
    exame(2, 1, "DISTRITO UM", 1);
    exame(3, 1, "DISTRITO TRES", 3);
    // Exams 4 and 5 must appear in none of the lists: the first already has a euthanasia date, the
    // second belongs to survey 2.
    exame(4, 1, "EUTANASIADO", 0, QDateTime(QDate(2026, 3, 2), QTime()));
    exame(5, 2, "OUTRO INQUERITO", 0);
    // District 0 is filtered like the others and does not see districts 1 and 3. The last caption
    // has no code, so the three pending exams of the survey are listed together.
    const struct {
        const char *caption;
        QStringList pending;
    } cases[] = {{"0000 - NAVU CENTRAL / CCZ", {"CENTRAL"}},
                 {"3000 - D. S. TRES", {"DISTRITO TRES"}},
                 {"LABORATORIO", {"CENTRAL", "DISTRITO UM", "DISTRITO TRES"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // The caption is set before the form is opened, so that both the list and its label are
        // made from it.
        gDsidedis = c.caption;
        abrir();
        EXPECT_EQ(pendentes(), c.pending) << c.caption;
        EXPECT_EQ(form->lblPendencias->text(), c.caption);
    }

    // Recording the euthanasia takes an exam off the list.
    gDsidedis = "0000 - NAVU CENTRAL / CCZ";
    abrir();
    ASSERT_TRUE(form->dataset()->locate("CodExPar", 1));
    form->trigger("&Alterar");
    form->dbeDtEntradaCCZ->setText("01/03/2026");
    form->dbeDtEutanasia->setText("05/03/2026");
    // Index 0 is the control centre itself, as the stored text checked below shows.
    form->cbxEntidadeEutanasia->setCurrentIndex(0);
    form->trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(db::toDate(linha("CENTRAL").value("dteutanasia")), QDate(2026, 3, 5));
    EXPECT_EQ(scalar("SELECT EntidadeEutanasia FROM ExameParticular WHERE CodExPar = 1 AND numinca = 1").toString(),
              "Centro de Controle de Zoonoses - CCZ");
    // CENTRAL was the single entry for district 0, and the save alone takes it off the list,
    // without reopening the form.
    EXPECT_TRUE(pendentes().isEmpty());
}

TEST_F(PrivateExamTest, SearchMatchesTheTypedTextLiterally)
{
    // The names come in pairs that LIKE wildcards would confuse: A_B would also find AXB, and 100%
    // would also find 1000.
    exame(1, 1, "A_B", 1);
    exame(2, 1, "AXB", 1);
    exame(3, 1, "100%", 1);
    exame(4, 1, "1000", 1);
    // Contains the searched A_B but belongs to survey 2, so it must not be found.
    exame(5, 2, "A_B OUTRO INQUERITO", 1);
    abrir();
    // Field 0 searches the exam code, so "2" finds AXB; field 1 searches the owner. Match mode 0
    // finds "0%" inside 100%, mode 1 is used with complete values, and mode 2 finds A_B from its
    // beginning, even typed as "a_" in lower case.
    const struct {
        int campo;
        const char *texto;
        int coincidir;
        QStringList found;
    } cases[] = {
        {1, "A_B", 0, {"A_B"}},
        {1, "a_", 2, {"A_B"}},
        {1, "100%", 1, {"100%"}},
        {1, "0%", 0, {"100%"}},
        {0, "2", 1, {"AXB"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.campo) + ": " + c.texto);
        QStringList found;
        // Must be installed before the action is triggered, because the search dialog is opened
        // and answered within trigger(). The references captured here are therefore still valid
        // when it runs.
        onModal([&](QDialog &d) {
            auto *l = qobject_cast<TfrmExParticularLocaliza *>(&d);
            EXPECT_NE(l, nullptr);
            // EXPECT_NE records a failure but does not stop the handler, and ASSERT cannot be used
            // in a lambda that returns a value, so the pointer is tested again before use.
            if (!l)
                return int(QDialog::Rejected);
            l->cbxCampo->setCurrentIndex(c.campo);
            l->edtTexto->setText(QString::fromLatin1(c.texto));
            l->cbxCoincidir->setCurrentIndex(c.coincidir);
            l->btnLocalizar->click();
            // Read while the dialog is still open: the search has by now narrowed the form's own
            // dataset to the matches.
            for (int r = 0; r < form->dataset()->recordCount(); ++r)
                found << form->dataset()->rowValue(r, "NomeProprietario").toString().trimmed();
            l->btnOK->click();
            return int(QDialog::Accepted);
        });
        form->trigger("&Localizar");
        EXPECT_EQ(found, c.found) << c.texto;
        // The screen stays on the exam found.
        EXPECT_EQ(form->dbeNomeProprietario->text(), c.found.value(0)) << c.texto;
    }
}

TEST_F(PrivateExamTest, AFailedSaveRollsBackAndLeavesTheExamPending)
{
    abrir();
    // The failure is placed in the INSERT itself, so the form's own checks pass and the error
    // comes from the database.
    falharEm("ExameParticular", "INSERT");
    novo("FALHA", "01");
    form->rbtElisaReagente->click();
    form->trigger("&Gravar");
    EXPECT_TRUE(dialogs->last().contains("Erro no banco de dados; a operação não foi feita.")) << dialogs->last().toStdString();
    EXPECT_EQ(form->dataset()->state(), shell::CachedDataset::Insert);
    EXPECT_EQ(form->dbeNomeProprietario->text(), "FALHA");
    // No code may stay on the screen for an exam that was not stored. The record is still a new
    // one and keeps its typed text.
    EXPECT_TRUE(form->dbeCodExPar->text().isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular"), 0);
}

TEST_F(PrivateExamTest, DeleteAsksAndRemovesOnlyTheShownExam)
{
    // Code 2 exists in surveys 1 and 2, so a delete by code alone would take two rows instead of
    // one.
    exame(1, 1, "FICA", 1);
    exame(2, 1, "SAI", 1);
    exame(2, 2, "OUTRO INQUERITO", 1);
    abrir();
    ASSERT_TRUE(form->dataset()->locate("CodExPar", 2));
    // The answer has to be in place before the action, because the question is asked while
    // trigger() runs.
    dialogs->answer(ui::No);
    form->trigger("&Excluir");
    EXPECT_EQ(dialogs->last(), "O registro será excluído definitivamente. Confirma a exclusão?");
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular"), 3);
    // After the refusal the exam must still be found, and it is made current again for the second
    // attempt.
    ASSERT_TRUE(form->dataset()->locate("CodExPar", 2));
    dialogs->answer(ui::Yes);
    form->trigger("&Excluir");
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular WHERE NomeProprietario = 'SAI'"), 0);
    // FICA and the exam of survey 2 that shares the deleted code remain.
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular"), 2);
}

TEST_F(PrivateExamTest, DeletingWithoutTheScreenTakesOnlyTheSurveysExam)
{
    form.reset();
    exame(2, 1, "SAI", 1);
    exame(2, 2, "OUTRO INQUERITO", 1);
    // The arguments are the exam code and then the survey; swapped, they would match neither of
    // the two rows.
    ExParticularRegras::excluir(db(), 2, 1);
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular WHERE numinca = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ExameParticular WHERE numinca = 2 AND CodExPar = 2"), 1);
}

// ------------------------------------------------- the laboratory register

TEST_F(PrivateExamTest, CnpjAndPostalCodesTakePunctuationAndKeepTheirDigits)
{
    // The CNPJ typed with its punctuation keeps its 14 digits; the
    // laboratory's postal code takes nine characters and is kept as typed.
    TfrmLabParticular lab;
    lab.show();
    lab.trigger("&Novo");
    lab.dbeNomeLab->setText("LAB PONTUADO");
    // The punctuated CNPJ takes 18 characters, so the three nines at the end are dropped.
    QTest::keyClicks(lab.dbeCNPJ, "12.345.678/0001-95999");
    // Ten characters are typed and the tenth is dropped, the hyphen counting as one of the nine.
    QTest::keyClicks(lab.dbeCep, "30130-0109");
    EXPECT_EQ(lab.dbeCNPJ->text(), "12.345.678/0001-95");
    EXPECT_EQ(lab.dbeCep->text(), "30130-010");
    // Answers the question, asked after the save, whether to go on with another laboratory.
    dialogs->answer(ui::No);
    lab.trigger("&Gravar");
    EXPECT_EQ(scalar("SELECT CNPJ FROM LabParticular WHERE NomeLab = 'LAB PONTUADO'").toString().trimmed(),
              "12345678000195");
    EXPECT_EQ(scalar("SELECT cep FROM LabParticular WHERE NomeLab = 'LAB PONTUADO'").toString().trimmed(), "30130-010");

    // Digits alone: the CNPJ stops at 14, the postal code at nine characters.
    lab.trigger("&Novo");
    lab.dbeNomeLab->setText("LAB DIGITOS");
    // Eighteen digits would fit into the 18 characters of the punctuated form, so the digits need
    // a limit of their own; the first 14 are stored.
    QTest::keyClicks(lab.dbeCNPJ, "123456789012345678");
    QTest::keyClicks(lab.dbeCep, "1234567890");
    dialogs->answer(ui::No);
    lab.trigger("&Gravar");
    EXPECT_EQ(scalar("SELECT CNPJ FROM LabParticular WHERE NomeLab = 'LAB DIGITOS'").toString().trimmed(),
              "12345678901234");
    EXPECT_EQ(scalar("SELECT cep FROM LabParticular WHERE NomeLab = 'LAB DIGITOS'").toString().trimmed(), "123456789");

    abrir();
    novo("DONO CEP", "01");
    // On the exam screen the limit lies in the digits and not in the length: the ninth digit is
    // dropped here, while the ten characters of 01.310-200 below, with their eight digits, all
    // stay.
    QTest::keyClicks(form->dbeCEP, "01310-2009");
    EXPECT_EQ(form->dbeCEP->text(), "01310-200");
    form->dbeCEP->clear();
    QTest::keyClicks(form->dbeCEP, "01.310-200");
    EXPECT_EQ(form->dbeCEP->text(), "01.310-200");
}

// The laboratory's "Nº" stores what its field shows: "1.234" typed is 1234,
// never nothing.
TEST_F(PrivateExamTest, LaboratoryNumberStoresWhatItsFieldShows)
{
    const test::ProgramFormats formats;
    for (const test::TypedNumber &c : test::typedIntoAWholeNumber()) {
        SCOPED_TRACE(c.typed.toStdString());
        // Emptied for each case, the fixture's laboratory included, so that the queries without a
        // WHERE below read the one just saved.
        exec("DELETE FROM LabParticular");
        {
            // This form lives in its own block and is gone before the stored row is read and a
            // second form opened.
            TfrmLabParticular lab;
            lab.show();
            lab.trigger("&Novo");
            lab.dbeNomeLab->setText("LAB NUMERO");
            QTest::keyClicks(lab.dbeNumLogr, c.typed);
            EXPECT_EQ(lab.dbeNumLogr->text(), c.shows);
            dialogs->answer(ui::No);
            lab.trigger("&Gravar");
        }
        // The stored value is dereferenced unchecked, so each case in the list must carry one.
        EXPECT_EQ(scalar("SELECT numLogr FROM LabParticular").toLongLong(), qint64(*c.stored));
        TfrmLabParticular again;
        again.show();
        // A stored number comes back without group separators, as QString::number writes it,
        // whatever was typed.
        EXPECT_EQ(again.dbeNumLogr->text(), QString::number(qint64(*c.stored)));
    }
}

TEST_F(PrivateExamTest, LaboratoryRegisterStoresTheCnpjDigitsAndOpensFromTheExamScreen)
{
    abrir();
    // Shows that the handler really ran; the checks inside it would otherwise be skipped without a
    // failure.
    bool aberto = false;
    onModal([&](QDialog &d) {
        auto *lab = qobject_cast<TfrmLabParticular *>(&d);
        EXPECT_NE(lab, nullptr);
        if (!lab)
            return int(QDialog::Rejected);
        aberto = true;
        lab->show();
        EXPECT_EQ(lab->windowTitle(), "010 - Laboratório Particular");
        lab->trigger("&Novo");
        lab->dbeNomeLab->setText("LAB NOVO");
        lab->dbeCNPJ->setText("12.345.678/0001-95");
        lab->cbxUF->setCurrentIndex(0);
        dialogs->answer(ui::Yes);
        lab->trigger("&Gravar");
        EXPECT_EQ(dialogs->last(), "Deseja continuar cadastrando mais laboratório?");
        // Yes starts the next laboratory at once.
        EXPECT_EQ(lab->dataset()->state(), shell::CachedDataset::Insert);
        // No new "&Novo" is needed, because the Yes above has already opened the next record.
        lab->dbeNomeLab->setText("LAB SEGUNDO");
        dialogs->answer(ui::No);
        lab->trigger("&Gravar");
        EXPECT_EQ(lab->dataset()->state(), shell::CachedDataset::Browse);
        // The fixture's LAB VIDA and the two laboratories entered here.
        EXPECT_EQ(lab->dataset()->recordCount(), 3);
        return int(QDialog::Accepted);
    });
    form->btnLabPart->click();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(scalar("SELECT CNPJ FROM LabParticular WHERE NomeLab = 'LAB NOVO'").toString(), "12345678000195");
    // Numbering goes on after laboratory 3 of the fixture, in the order in which the two were
    // saved.
    EXPECT_EQ(scalar("SELECT CodLab FROM LabParticular WHERE NomeLab = 'LAB NOVO'").toInt(), 4);
    EXPECT_EQ(scalar("SELECT CodLab FROM LabParticular WHERE NomeLab = 'LAB SEGUNDO'").toInt(), 5);
    // Index 0 chosen in the combo stands for the first entry of estadosUF(), with no empty line
    // before it.
    EXPECT_EQ(scalar("SELECT UF FROM LabParticular WHERE NomeLab = 'LAB NOVO'").toString(),
              shell::estadosUF().first());
    // The exam screen offers it when opened again.
    EXPECT_EQ(form->dblLaboratorio->findData("4"), -1);
    abrir();
    EXPECT_NE(form->dblLaboratorio->findData("4"), -1);
}

// ----------------------------------------------------------- the address

class PrivateExamAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is reset before the connection and the globals are set, and the form is
        // built last because it works with them.
        shell::resetContext();
        shell::setShellConnection(&dbs.mainConnection());
        dialogs = std::make_unique<FakeDialogs>();
        gNuminca = "1";
        gCdauxsan = QStringLiteral("77");
        gDsidedis = "1000 - D. S. QUINELO";
        auto padrao = [this](const QString &sql) { db::execute(dbs.padrao(), sql); };
        padrao("INSERT INTO TipoLogradouro (TIP_LOGR, DES_TIP_LOGR) VALUES ('R', 'RUA'), ('AV', 'AVENIDA')");
        // DAS FLORES is a complete name and also the beginning of DAS FLORESTAS, which separates
        // an exact match from a prefix. D_S PEDRAS serves to show that "_" does not stand for
        // another letter.
        padrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR)"
               " VALUES (10, 1, 'R', 'DAS FLORES', 1, 'CENTRO'), (11, 1, 'AV', 'DAS FLORESTAS', 2, 'JARDIM'),"
               " (12, 1, 'R', 'D_S PEDRAS', 3, 'VILA')");
        // Street 11 has two postal codes and the other two streets have none, so a street may be
        // listed twice or without a code.
        padrao("INSERT INTO CEPLogradouro (NUM_CEP, NUM_LOGR) VALUES ('01310100', 11), ('01310200', 11)");
        form = std::make_unique<TfrmExParticular>();
        form->show();
        // Tests of this fixture start inside a new exam and can type into it at once.
        form->trigger("&Novo");
    }
    void TearDown() override
    {
        // The form is destroyed while its connection is still set; the connection is taken away
        // afterwards.
        form.reset();
        // The handler captures this fixture and a list local to the test, so it must not stay
        // installed after them.
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }
    // Makes a field believe it was left, which starts the street or postal code lookup, without
    // moving the real focus.
    void sair(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &out);
    }
    // The street picker: records the streets it lists and leaves its list
    // on the row of the given street name.
    void escolher(const QString &nome, QStringList *listadas)
    {
        // The handler stays installed for later lookups too, so the list it points to has to
        // outlive them. The name is copied, and the caller's string may go.
        ui::setModalHandler([this, nome, listadas](QDialog &d) {
            EXPECT_NE(qobject_cast<territory::TfrmLocalizaLogradouro *>(&d), nullptr);
            // The choice is made in the form's own query and not in the dialog: the form fills the
            // address from the row that is current when the dialog is accepted.
            auto *q = form->qryProcuraLogr;
            int escolhida = -1;
            for (int r = 0; r < q->rowCount(); ++r) {
                const QString n = q->value(r, "NOM_LOGR").toString().trimmed();
                *listadas << n + QLatin1Char('/') + q->value(r, "NUM_CEP").toString().trimmed();
                // The first row of that name wins, as escolhida is no longer negative afterwards:
                // DAS FLORESTAS gives 01310100 and not 01310200. Without a match the current row
                // is left where it was.
                if (n == nome && escolhida < 0)
                    q->setCurrentRow(escolhida = r);
            }
            return int(QDialog::Accepted);
        });
    }
    // Declared before the form, so the databases are also destroyed after it.
    SystemDatabases dbs;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<TfrmExParticular> form;
};

TEST_F(PrivateExamAddressTest, StreetNameAndPostalCodeFillTheAddress)
{
    QStringList listadas;
    escolher("DAS FLORESTAS", &listadas);
    // The exact name of a street fills nothing else.
    form->dbeDescLogr->setText("DAS FLORES");
    sair(form->dbeDescLogr);
    // Nothing was listed, although DAS FLORES is also the beginning of another street.
    EXPECT_TRUE(listadas.isEmpty());
    EXPECT_TRUE(form->dbeBairro->text().isEmpty());

    // The beginning of a name lists the streets it begins, with their postal codes.
    form->dbeDescLogr->setText("DAS FLOR");
    sair(form->dbeDescLogr);
    // DAS FLORES is listed although it has no postal code, and DAS FLORESTAS comes once for each
    // of its codes.
    EXPECT_EQ(listadas, QStringList({"DAS FLORES/", "DAS FLORESTAS/01310100", "DAS FLORESTAS/01310200"}));
    EXPECT_EQ(form->dbeDescLogr->text(), "DAS FLORESTAS");
    EXPECT_EQ(form->dblTipoLogr->currentData().toString(), "AV");
    EXPECT_EQ(form->dbeBairro->text(), "JARDIM");
    EXPECT_EQ(form->dbeCEP->text(), "01310100");

    // "_" in a typed name is a letter, not a wildcard.
    listadas.clear();
    form->dbeDescLogr->setText("D_S");
    sair(form->dbeDescLogr);
    // Read as a wildcard, "D_S" would have listed the streets beginning with DAS as well.
    EXPECT_EQ(listadas, QStringList({"D_S PEDRAS/"}));

    // An unknown postal code is said so; a known one fills the street and keeps the code.
    form->dbeCEP->setText("99999-999");
    sair(form->dbeCEP);
    EXPECT_EQ(dialogs->last(), "CEP não encontrado!");
    listadas.clear();
    escolher("DAS FLORESTAS", &listadas);
    // Street and district are emptied first, so what they show afterwards can come only from the
    // postal code.
    form->dbeDescLogr->clear();
    form->dbeBairro->clear();
    // Typed with a hyphen, while the table holds 01310200, so the lookup cannot depend on the
    // punctuation.
    form->dbeCEP->setText("01310-200");
    sair(form->dbeCEP);
    EXPECT_EQ(form->dbeDescLogr->text(), "DAS FLORESTAS");
    EXPECT_EQ(form->dbeBairro->text(), "JARDIM");
    EXPECT_EQ(form->dbeCEP->text(), "01310-200");

    // Saved, the postal code keeps its digits only.
    form->dbeNomeProprietario->setText("DONO");
    form->trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // The table was empty, so the exam just saved has code 1.
    EXPECT_EQ(db::scalar(dbs.main(), "SELECT CEP FROM ExameParticular WHERE CodExPar = 1").toString(), "01310200");
}

// The owner's group is typed in upper case; the kit batches and the result of the laboratory's
// group keep what was typed.
TEST_F(PrivateExamTest, TheOwnersTextsInUpperCaseTheBatchesAndResultAsTyped)
{
    abrir();
    form->trigger("&Novo");
    // Nine fields are passed in and six expected back; the two kit batches and the result are
    // among those passed so that their absence is checked too.
    EXPECT_EQ(test::upperCaseEdits(*form, {"dbeNomeProprietario", "dbeNomeCao", "dbeQuarteirao", "dbeDescLogr",
                                           "dbeCompLogr", "dbeBairro", "dbeNumKitElisa", "dbeNumKitRifi",
                                           "dbeResultAmostra"}),
              (QStringList{"dbeNomeProprietario", "dbeNomeCao", "dbeQuarteirao", "dbeDescLogr", "dbeCompLogr",
                           "dbeBairro"}));
}

} // namespace
} // namespace murva::test
