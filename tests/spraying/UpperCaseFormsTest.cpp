// Every spraying form that saves a field kept in upper case, typed in lower
// case with accents as a user does, stores and shows it again in upper case.
#include "platform/ui/DataActionList.h"
#include "spraying/BorrifaItens.h"
#include "spraying/CadastroBorrifacao2.h"
#include "spraying/CategoriaBorrifacao.h"
#include "spraying/Intercorrencia.h"
#include "spraying/RegrasBoletim.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/TypedCase.h"

#include <QComboBox>
#include <QLineEdit>

using namespace murva;
using namespace murva::spraying;
using A = ui::DataActionList;

namespace {

// Row points to functions that take this class, and the class takes Row as its parameter, so one
// of them has to be declared ahead.
class UpperCaseForms;
struct Row {
    const char *name;
    // A plain function pointer, so the lambdas in kRows cannot capture; what they need comes
    // through the fixture argument.
    test::UpperCaseForm (*open)(UpperCaseForms &);
};
// A failed row is named by its form, not by its bytes.
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

// District 4000's bulletin 8 (operation 1), block 00001 and street 10 "RUA A".
class UpperCaseForms : public test::SprayingFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        SprayingFixture::SetUp();
        // The single-bulletin row types 11/05/2023, which must stay inside these dates.
        gDtinicioOper = "10/05/2023";
        gDtfimOper = "20/05/2023";
        gCdauxsan = "77";
        boletim(8);
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (4000, 1, '00001', 5)");
        execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR, "
                   "ind_bair_cord) VALUES (10, 1, 'RUA', 'RUA A', 1, 'CENTRO', 'N')");
        // Modal dialogs are rejected at once, so that none waits for a user.
        onModal([](QDialog &) { return int(QDialog::Rejected); });
    }

public:
    using SprayingFixture::db;
    using SprayingFixture::dialogs;
    // The queries on qe701052 have no WHERE, so they need the single house that the test saves.
    QString column(const char *sql) { return scalar(QString::fromLatin1(sql)).toString(); }

    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand for the slots that listen to it.
    static void escolhe(QComboBox *c, int i)
    {
        c->setCurrentIndex(i);
        emit c->activated(i);
    }

    // A closed house of bulletin 8 in the item editor, the field typed last.
    static test::UpperCaseForm itemEditor(UpperCaseForms &t, QLineEdit *TfrmBorrifaItens::*campo, const char *sql)
    {
        // The editor is built on this header's raw pointer and the save lambda holds only ed, so
        // cab travels in the returned struct to stay alive until the save and the reading are
        // done.
        auto cab = std::make_shared<TfrmBorrifaCabecalho>(nullptr, t.db());
        EXPECT_TRUE(cab->localiza("8"));
        auto *ed = new TfrmBorrifaItens(cab.get());
        ed->actAppendExecute();
        QTest::keyClicks(ed->dbeQuarteirao, "1");
        escolhe(ed->cbbSituacao, 1);
        escolhe(ed->cbbMotivo, 0);
        // campo is a pointer to member: it picks the field in this editor and again in the fresh
        // one below, so one function serves three columns.
        return {cab, ed->*campo,
                [&t, ed] {
                    // Given before the save, because a question raised inside actPostExecute must
                    // be answered before that call can return.
                    t.dialogs->answer(ui::No);
                    EXPECT_TRUE(ed->actPostExecute()) << t.dialogs->texts().join('|').toStdString();
                },
                [&t, sql] { return t.column(sql); },
                [&t, campo] {
                    // A second header and editor load the bulletin again, so the text comes from
                    // the database and not from what was typed in the first editor.
                    TfrmBorrifaCabecalho outro(nullptr, t.db());
                    EXPECT_TRUE(outro.localiza("8"));
                    return (TfrmBorrifaItens(&outro).*campo)->text();
                }};
    }
};

TEST_P(UpperCaseForms, LowerCaseTypedIsStoredAndShownInUpperCase)
{
    test::typeLowerCaseSaveAndReadBack(GetParam().open(*this));
}

const Row kRows[] = {
    {"ItensProprietario",
     [](UpperCaseForms &t) {
         // The save and read lambdas keep the SQL as a bare pointer, so it has to be a string
         // literal.
         return UpperCaseForms::itemEditor(t, &TfrmBorrifaItens::dbeProprietario, "SELECT nomprop FROM qe701052");
     }},
    {"ItensComplemento",
     [](UpperCaseForms &t) {
         return UpperCaseForms::itemEditor(t, &TfrmBorrifaItens::dbeComplemento, "SELECT numapto FROM qe701052");
     }},
    {"ItensLogradouro",
     [](UpperCaseForms &t) {
         return UpperCaseForms::itemEditor(t, &TfrmBorrifaItens::dbeDescLograd, "SELECT deslogr FROM qe701052");
     }},
    {"BoletimUnicoProprietario",
     [](UpperCaseForms &t) {
         auto f = std::make_shared<TfrmCadastroBorrifacao2>(nullptr, t.db());
         // The form is also reached through this global, which has to point to the live form
         // before any action is triggered.
         frmCadastroBorrifacao2 = f.get();
         f->acoes->trigger(A::Novo);
         QTest::keyClicks(f->dbeCodArea, "1");
         QTest::keyClicks(f->dbeAgSanitario, "77");
         f->dbeDataBorrifacao->setText("11/05/2023");
         // setText moves no focus, so the exit handler is called directly; the block and street
         // handlers below are called for the same reason.
         f->dbeDataBorrifacaoExit();
         QTest::keyClicks(f->dbeCodSupervisor, "78");
         UpperCaseForms::escolhe(f->dbcCategoria, indiceCategoriaBorrifacao2(QStringLiteral("CA")));
         f->dbcCategoriaChange();
         UpperCaseForms::escolhe(f->cbbSituacao, 1);
         UpperCaseForms::escolhe(f->cbbMotivo, 0);
         // Block 1 and street 10 are the ones SetUp inserted; another number would have no row
         // behind it.
         QTest::keyClicks(f->dbeQuarteirao, "1");
         f->dbeQuarteiraoExit();
         QTest::keyClicks(f->dbeCodLograd, "10");
         f->dbeCodLogradEnter();
         QTest::keyClicks(f->dbeNumLograd, "5");
         return test::UpperCaseForm{
             f, f->dbeProprietario,
             [&t, f] { EXPECT_TRUE(f->actGravarExecute()) << t.dialogs->texts().join('|').toStdString(); },
             [&t] { return t.column("SELECT nomprop FROM qe701052"); },
             [&t] {
                 TfrmCadastroBorrifacao2 outro(nullptr, t.db());
                 frmCadastroBorrifacao2 = &outro;
                 outro.show();
                 // The bulletin number is not typed above, so it is taken from the saved house.
                 outro.carregaBoletim(t.column("SELECT numbole FROM qe701052").toLongLong());
                 const QString shown = outro.dbeProprietario->text();
                 // The text is copied first and the global cleared before outro is destroyed, or
                 // it would point to a dead form.
                 frmCadastroBorrifacao2 = nullptr;
                 return shown;
             }};
     }},
    {"Intercorrencia",
     [](UpperCaseForms &t) {
         auto f = std::make_shared<TfrmIntercorrencia>();
         f->show();
         f->acoes->trigger(A::Novo);
         f->dbcStatus->setCurrentIndex(0);
         // The query expects the new record to get id 3, so another record added beforehand would
         // break it.
         return test::UpperCaseForm{
             f, f->dbeNome, [f] { f->acoes->trigger(A::Gravar); },
             [&t] { return t.column("SELECT nome_intercorrencia FROM intercorrencia WHERE id_intercorrencia = 3"); },
             [] {
                 TfrmIntercorrencia outro;
                 outro.show();
                 // The name field shows the current record, and the new one is expected at the
                 // end.
                 outro.dataset()->last();
                 return outro.dbeNome->text();
             }};
     }},
    {"CategoriaBorrifacao",
     [](UpperCaseForms &t) {
         auto f = std::make_shared<TfrmCategoriaBorrifacao>();
         f->show();
         f->acoes->trigger(A::Novo);
         return test::UpperCaseForm{
             f, f->dbeNome, [f] { f->acoes->trigger(A::Gravar); },
             [&t] { return t.column("SELECT nome FROM Borrifacao_Categoria WHERE id_Borrifacao_Categoria = 3"); },
             [] {
                 TfrmCategoriaBorrifacao outro;
                 outro.show();
                 // Refreshed before last(), so that the move is made on the reloaded records.
                 outro.acoes->trigger(A::Atualizar);
                 outro.dataset()->last();
                 return outro.dbeNome->text();
             }};
     }},
};

// GoogleTest takes these names as test suffixes: they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Spraying, UpperCaseForms, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &i) { return std::string(i.param.name); });

} // namespace
