/*
 * Checks how the stamps of a record, who inserted and changed it and when, become label texts in a
 * popup and one message text. The fixture puts two users into the staff table, code 7 in district
 * 1000 and code 12 in district 0, and the tests resolve user codes against those rows. The popup
 * is tested through the function that opens it modally, with a handler pressing its button, and
 * also by filling a form that is not shown. The message text depends on the district passed in as
 * well.
 */
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/RecordInfo.h"
#include "tests/support/TestDatabase.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace murva;
using namespace murva::shell;

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees rows another one inserted
// through tdb.
class RecordInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tdb.createSchema();
        // The districts differ on purpose: a lookup limited to district 1000 finds code 7 and
        // misses code 12.
        for (const auto &[code, district, name] :
             {std::tuple{7, 1000, "MARIA DA SILVA"}, std::tuple{12, 0, "JOSE SOUZA"}})
            db::execute(tdb.db(),
                        "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle) VALUES (:c, :d, :n, 'A')",
                        {{"c", code}, {"d", district}, {"n", QString::fromLatin1(name)}});
    }
    // Runs even when an ASSERT ends a test early, so a handler that refers to a test's locals is
    // not left installed.
    void TearDown() override { ui::setModalHandler({}); }

    test::TestDatabase tdb;
};

} // namespace

TEST_F(RecordInfoTest, ShowsNamesAndTimesOfBothStamps)
{
    // A row read from the database, column names in whatever case the engine gives them.
    db::executeDirect(tdb.db(), "CREATE TABLE registro (Codigo INTEGER, InseridoPor INTEGER, InseridoEm TIMESTAMP, "
                          "ModificadoPor INTEGER, ModificadoEm TIMESTAMP)");
    db::execute(tdb.db(), "INSERT INTO registro VALUES (1, 7, :em, 12, :mod)",
                {{"em", QDateTime(QDate(2024, 3, 5), QTime(8, 30, 0))},
                 {"mod", QDateTime(QDate(2024, 4, 1), QTime(17, 45, 10))}});
    db::Query q(tdb.db(), "SELECT * FROM registro WHERE Codigo = 1");
    q.exec();
    // The stamps are taken from the current row, so the query must stand on one first; without a
    // row the test stops here.
    ASSERT_TRUE(q.next());
    const RecordStamps stamps = RecordStamps::fromRecord(q.record());

    // The expectations below sit inside the handler and would not run if the popup never opened,
    // so this flag proves that it did.
    bool shown = false;
    ui::setModalHandler([&](QDialog &d) {
        auto &form = static_cast<TfrmInformacoesRegistro &>(d);
        shown = true;
        // The global points to the form while it is open and is null again once the call has
        // returned, which the last check confirms.
        EXPECT_EQ(frmInformacoesRegistro, &form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Informações do Registro"));
        EXPECT_EQ(form.grpInformacoes->title(), QStringLiteral("Informações"));
        EXPECT_EQ(form.lblCriadoPor->text(), QStringLiteral("Criado por : "));
        EXPECT_EQ(form.lblInseridoPor->text(), QStringLiteral("MARIA DA SILVA"));
        EXPECT_EQ(form.lblInseridoEm->text(), QStringLiteral("05/03/2024 08:30:00"));
        EXPECT_EQ(form.lblModificadoPor->text(), QStringLiteral("JOSE SOUZA"));
        EXPECT_EQ(form.lblModificadoEm->text(), QStringLiteral("01/04/2024 17:45:10"));
        EXPECT_TRUE(form.lblModificadoPor->isVisible());
        form.btnOK->click();
        return form.result();
    });
    mostrarInformacoesRegistro(stamps, nullptr, tdb.db());
    EXPECT_TRUE(shown);
    EXPECT_EQ(frmInformacoesRegistro, nullptr);
}

TEST_F(RecordInfoTest, ARowNeverChangedHidesTheChangePair)
{
    TfrmInformacoesRegistro form;
    form.preencher({7, QDateTime(QDate(2024, 3, 5), QTime(8, 0)), QVariant(), QVariant()}, tdb.db());
    // This form is never shown, so isVisible() would be false for every label; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(form.lblInseridoPor->isHidden());
    EXPECT_TRUE(form.lblModificadoPor->isHidden());
    EXPECT_TRUE(form.lblModificadoEm->isHidden());

    // Filled again for a row that was changed by a user no staff row holds:
    // the code stands in for the name.
    form.preencher({7, QVariant(), 99, QDateTime(QDate(2024, 5, 6), QTime(9, 0))}, tdb.db());
    // The same form is filled a second time, so a label hidden by the first fill has to come back.
    EXPECT_FALSE(form.lblModificadoPor->isHidden());
    EXPECT_EQ(form.lblModificadoPor->text(), QStringLiteral("99"));
    EXPECT_EQ(form.lblInseridoEm->text(), QString());

    // No usable connection: the popup still opens, with the codes.
    form.preencher({7, QVariant(), QVariant(), QVariant()}, QSqlDatabase());
    EXPECT_EQ(form.lblInseridoPor->text(), QStringLiteral("7"));
}

// The record information that the spraying screens tell in a message box:
// the names read among the district's staff (empty when not there), the
// change line only for a changed row, nothing for a row without stamps.
TEST_F(RecordInfoTest, TheInformationTextNamesTheDistrictsUsers)
{
    const QDateTime em(QDate(2024, 3, 5), QTime(8, 30, 0));
    const QDateTime mod(QDate(2024, 3, 6), QTime(9, 0, 5));
    struct Caso {
        const char *nome;
        RecordStamps stamps;
        QVariant distrito;
        QString texto;
    };
    // User 12 appears twice: with district 1000 the name is empty, as that staff row has district
    // 0, and with no district it is JOSE SOUZA. Unlike the popup, the message does not put the
    // code in place of a name it lacks.
    const QList<Caso> casos = {
        {"inserted and changed", {7, em, 7, mod}, 1000,
         "Registro inserido pelo usuário,MARIA DA SILVA na data 05/03/2024 08:30:00. \rAlterado pelo usuário, "
         "MARIA DA SILVA na data 06/03/2024 09:00:05"},
        {"inserted only", {7, em, {}, {}}, 1000, "Registro inserido pelo usuário,MARIA DA SILVA na data 05/03/2024 08:30:00"},
        {"a user of another district has no name here", {12, em, {}, {}}, 1000,
         "Registro inserido pelo usuário, na data 05/03/2024 08:30:00"},
        {"without a district, any district's user", {12, em, {}, {}}, {},
         "Registro inserido pelo usuário,JOSE SOUZA na data 05/03/2024 08:30:00"},
        {"no stamps", {}, 1000, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The comparison is exact: the full stop, the blank and the \r after the insertion time
        // appear only when a change part follows.
        EXPECT_EQ(textoInformacoes(c.stamps, c.distrito, tdb.db()), c.texto);
    }
    // The code may arrive as text: blanks around the 7 do no harm, while X matches no user and
    // gives an empty name.
    EXPECT_EQ(nomeDoUsuario(tdb.db(), " 7 ", 1000), "MARIA DA SILVA");
    EXPECT_EQ(nomeDoUsuario(tdb.db(), "X", 1000), "");
}
