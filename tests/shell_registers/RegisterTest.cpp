// The register pattern, seen through the employment-link and job-title
// screens: keys, the save in one transaction, the delete question, the
// search window's three match kinds, the report and the record popup.
#include "tests/support/Today.h"
#include "tests/shell_registers/Fixture.h"
#include "tests/support/FailWrites.h"
#include "tests/support/Concurrent.h"

#include "shell/Cargo.h"
#include "shell/RecordInfo.h"
#include "shell/Vinculo.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace murva;
using namespace murva::shell;

namespace {

// Drives the employment-link and job-title screens through their actions, fields and search
// windows, then checks the dataset, the tables and the recorded message boxes. Rows put in by SQL
// before a form is shown are the ones it loads; rows added later appear on screen only after a
// refresh. Modal windows are answered by a handler set beforehand, while other search windows are
// built directly on the form's dataset, so what they find narrows, sorts or moves the register
// itself.
class RegisterTest : public test::RegisterFixture {
protected:
    // Writes straight to the table, past the screen. The inserting user is 5, unlike the logged-in
    // 77, so a test can tell whose stamp a row carries. A null remark is stored as SQL NULL.
    void addVinculo(int code, const QString &descricao, const QString &observacao = {})
    {
        exec("INSERT INTO vinculo (CodVinculo, descricao, observacao, InseridoPor) VALUES (:c, :d, :o, 5)",
             {{"c", code}, {"d", descricao}, {"o", observacao.isNull() ? QVariant() : QVariant(observacao)}});
    }

    // A new employment link typed and saved as a user does.
    void novo(TfrmUsuarioVinculo &form, const QString &descricao)
    {
        // The action is found by its caption, so the text given here must match the screen's own,
        // ampersand included.
        form.trigger("&Novo");
        form.edtDescricao->setText(descricao);
        form.trigger("&Gravar");
    }

    // The rows the register shows after a search.
    QStringList shown(TfrmUsuarioVinculo &form)
    {
        QStringList out;
        for (int i = 0; i < form.dataset()->recordCount(); ++i)
            out << form.dataset()->rowValue(i, "descricao").toString();
        // Sorted so that expected lists do not depend on the register's current order; they must
        // be written in sorted order themselves.
        out.sort();
        return out;
    }
};

TEST_F(RegisterTest, NewCodesAreTheLargestPlusOne)
{
    // Made before the save, so that a test running over midnight still accepts the date stamped.
    const test::TodayWindow today;
    TfrmUsuarioVinculo form;
    form.show();
    novo(form, "EFETIVO");
    EXPECT_EQ(scalar("SELECT CodVinculo FROM vinculo WHERE descricao = 'EFETIVO'").toInt(), 1);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(form.edtCodVinculo->text(), "1");
    // 77 is the user code that the fixture logs in.
    EXPECT_EQ(scalar("SELECT InseridoPor FROM vinculo WHERE CodVinculo = 1").toInt(), 77);
    const QDateTime inserido = db::toDateTime(scalar("SELECT InseridoEm FROM vinculo WHERE CodVinculo = 1"));
    EXPECT_TRUE(today.holds(inserido.date()));
    // The insertion stamp holds the date alone, with the time at midnight.
    EXPECT_EQ(inserido.time(), QTime(0, 0));

    exec("DELETE FROM vinculo");
    // With codes 1, 2 and 5 the next is 6: the gap at 3 and 4 is not filled. The form does not
    // reload these rows, so the new code has to come from the table and not from the rows on
    // screen.
    for (int c : {1, 2, 5})
        addVinculo(c, QStringLiteral("V%1").arg(c));
    novo(form, "CONTRATADO");
    EXPECT_EQ(scalar("SELECT CodVinculo FROM vinculo WHERE descricao = 'CONTRATADO'").toInt(), 6);
}

TEST_F(RegisterTest, ASaveThatMetAnotherUserWritesTheRowOnceUnderItsKey)
{
    addVinculo(1, "V1");
    TfrmUsuarioVinculo form;
    form.show();
    // Made after the form has loaded, so that the conflict strikes the save. Two runs are
    // expected: the one that meets the other user and its repeat.
    test::MeetAnotherUserOnce outro;
    novo(form, "EFETIVO");
    EXPECT_EQ(outro.runs(), 2);
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(count("SELECT count(*) FROM vinculo WHERE descricao = 'EFETIVO'"), 1);
    // Code 1 is taken, so the row gets 2. The repeat must neither write a second row nor use up
    // another code.
    EXPECT_EQ(scalar("SELECT CodVinculo FROM vinculo WHERE descricao = 'EFETIVO'").toInt(), 2);
    EXPECT_EQ(form.edtCodVinculo->text(), "2");
}

TEST_F(RegisterTest, ADeleteThatMetAnotherUserRunsAgainAndRemovesTheRow)
{
    addVinculo(1, "V1");
    addVinculo(2, "V2");
    TfrmUsuarioVinculo form;
    form.show();
    // The delete works on the current row, so the test first makes sure that this is code 1.
    ASSERT_EQ(form.dataset()->value("CodVinculo").toInt(), 1);
    test::MeetAnotherUserOnce outro;
    dialogs->answer(ui::Yes);
    form.trigger("&Deletar");
    EXPECT_EQ(outro.runs(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM vinculo"), 1);
    // The repeat must remove the same row as the first run aimed at, and leave code 2 in place.
    EXPECT_EQ(count("SELECT count(*) FROM vinculo WHERE CodVinculo = 1"), 0);
}

TEST_F(RegisterTest, ActionsFollowTheRowState)
{
    addVinculo(1, "EFETIVO");
    TfrmUsuarioVinculo form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Vinculo  - Usuário : MARIA ");
    EXPECT_EQ(form.stbPrincipal->panelText(0), "1000 - D. S. QUINELO");
    // While a row is only being browsed there is nothing to save or cancel, and the fields are
    // locked.
    EXPECT_FALSE(form.actGravar->isEnabled());
    EXPECT_FALSE(form.actCancelar->isEnabled());
    EXPECT_TRUE(form.actAlterar->isEnabled());
    EXPECT_TRUE(form.actDeletar->isEnabled());
    EXPECT_TRUE(form.edtDescricao->isReadOnly());

    form.trigger("&Altear");
    EXPECT_TRUE(form.actGravar->isEnabled());
    EXPECT_TRUE(form.actCancelar->isEnabled());
    EXPECT_FALSE(form.actAlterar->isEnabled());
    EXPECT_FALSE(form.edtDescricao->isReadOnly());
    // The code stays locked even during an edit, since it is the row's key.
    EXPECT_TRUE(form.edtCodVinculo->isReadOnly());

    form.edtDescricao->setText("MUDADO");
    form.trigger("&Cancelar");
    EXPECT_FALSE(form.actGravar->isEnabled());
    // Cancelling brings back the loaded text; the typed one never went to the table.
    EXPECT_EQ(form.edtDescricao->text(), "EFETIVO");
    EXPECT_EQ(scalar("SELECT descricao FROM vinculo").toString(), "EFETIVO");
}

// The data actions follow the dataset: none of them before its rows are read;
// then "&Novo", and the edit action with rows or none.
TEST_F(RegisterTest, NewWaitsForTheRowsAndEditNeedsNoRow)
{
    TfrmUsuarioVinculo form;
    // Building the form does not read the rows; showing it does, and the actions wake up with
    // them.
    EXPECT_FALSE(form.actNovo->isEnabled());
    EXPECT_FALSE(form.actAlterar->isEnabled());
    EXPECT_FALSE(form.actAtualizar->isEnabled());
    form.show();
    ASSERT_EQ(form.dataset()->recordCount(), 0);
    EXPECT_TRUE(form.actNovo->isEnabled());
    EXPECT_TRUE(form.actAlterar->isEnabled());
    EXPECT_FALSE(form.actDeletar->isEnabled());
    EXPECT_TRUE(form.actAtualizar->isEnabled());
    // With no row to edit the action is enabled but has no effect, and the dataset stays out of
    // the editing state.
    form.trigger("&Altear");
    EXPECT_FALSE(form.dataset()->isEditing());
    form.trigger("&Novo");
    EXPECT_FALSE(form.actAlterar->isEnabled());
}

// The pop-up menu belongs to the employment links; the job titles have none.
TEST_F(RegisterTest, OnlyTheEmploymentLinksHaveAPopupMenu)
{
    TfrmUsuarioVinculo vinculo;
    ASSERT_NE(vinculo.popPrincipal, nullptr);
    EXPECT_EQ(test::itensDoMenu(vinculo.popPrincipal), (QStringList{"&Informações do Registro", "&Consultar", "&Ajuda", "&Novo", "&Deletar", "&Altear",
                                  "&Gravar", "&Cancelar"}));
    TfrmUsuarioCargo cargo;
    EXPECT_EQ(cargo.popPrincipal, nullptr);
    EXPECT_EQ(cargo.findChild<QMenu *>("popPrincipal"), nullptr);
}

// Both code registers' search windows: captions without colons and a
// navigator that moves the register's row, the grid following.
TEST_F(RegisterTest, SearchWindowsCaptionsAndNavigator)
{
    addVinculo(1, "EFETIVO");
    addVinculo(2, "CEDIDO");
    addVinculo(3, "AVULSO");
    TfrmUsuarioVinculo form;
    form.show();
    TfrmUsuarioVinculoConsulta search(form.dataset(), &form);
    EXPECT_EQ(search.lblCampo->text(), "Campo procurado");
    EXPECT_EQ(search.lblTexto->text(), "Texto");
    EXPECT_EQ(search.lblCoincidir->text(), "Coincidir");
    auto *nav = search.findChild<QWidget *>("dbnConsulta");
    ASSERT_NE(nav, nullptr);
    nav->findChild<QPushButton *>("btnUltimo")->click();
    // Rows count from 0, so the last of three is row 2, which holds code 3.
    EXPECT_EQ(form.dataset()->currentRow(), 2);
    EXPECT_EQ(search.dbgConsulta->currentIndex().row(), 2);
    EXPECT_EQ(form.edtCodVinculo->text(), "3");
    nav->findChild<QPushButton *>("btnAnterior")->click();
    EXPECT_EQ(search.dbgConsulta->currentIndex().row(), 1);

    // This form is never shown, yet its search window can be built on the unopened dataset.
    TfrmUsuarioCargo cargo;
    TfrmUsuarioCargoConsulta cargoSearch(cargo.dataset(), &cargo);
    EXPECT_EQ(cargoSearch.lblCoincidir->text(), "Coincidir");
    EXPECT_NE(cargoSearch.findChild<QWidget *>("dbnConsulta"), nullptr);
}

TEST_F(RegisterTest, ChangeAsksFirstAndStampsTheChange)
{
    addVinculo(1, "EFETIVO");
    TfrmUsuarioVinculo form;
    form.show();

    form.trigger("&Altear");
    form.edtDescricao->setText("MUDADO");
    dialogs->answer(ui::No);
    form.trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "Confirma a alteração deste registro?");
    EXPECT_EQ(scalar("SELECT descricao FROM vinculo").toString(), "EFETIVO");
    // Answering No drops the typed change and ends the edit; the user is not returned to the open
    // row.
    EXPECT_EQ(form.dataset()->state(), CachedDataset::Browse);

    form.trigger("&Altear");
    form.edtDescricao->setText("MUDADO");
    // No answer is queued this time. The boxes then take Yes, as the stored change shows.
    dialogs->clear();
    form.trigger("&Gravar");
    // Only the question: the employment links say nothing after a change.
    EXPECT_EQ(dialogs->texts(), QStringList{"Confirma a alteração deste registro?"});
    EXPECT_EQ(scalar("SELECT descricao FROM vinculo").toString(), "MUDADO");
    EXPECT_EQ(scalar("SELECT ModificadoPor FROM vinculo").toInt(), 77);
    // The change stamps the modifying user and must leave the original inserter, 5, as it was.
    EXPECT_EQ(scalar("SELECT InseridoPor FROM vinculo").toInt(), 5);
}

TEST_F(RegisterTest, FailedSaveRollsBackWithTheDatabaseMessageAndKeepsTheRow)
{
    TfrmUsuarioVinculo form;
    form.show();
    form.trigger("&Novo");
    form.edtDescricao->setText("EFETIVO");
    // Set up only once the form has loaded and the row is typed, and only for inserts, so that the
    // save is the step that fails.
    test::failWrites(db(), "vinculo", "INSERT");
    form.trigger("&Gravar");
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(dialogs->last(), test::failureText());
    EXPECT_EQ(count("SELECT count(*) FROM vinculo"), 0);
    // The row stays typed, for the user to try again.
    EXPECT_EQ(form.dataset()->state(), CachedDataset::Insert);
    EXPECT_EQ(form.edtDescricao->text(), "EFETIVO");
    // A code from the failed attempt must not stay on screen, because the next try looks for its
    // own.
    EXPECT_TRUE(form.edtCodVinculo->text().isEmpty());
    EXPECT_FALSE(db::Transaction::isOpenOn(m_db->connectionName()));
    // The connection takes new work at once.
    ddl("CREATE TABLE lixo (a INTEGER)");
}

TEST_F(RegisterTest, DeleteAsksWithTheCodeAndDeletesOnYes)
{
    addVinculo(1, "EFETIVO");
    addVinculo(2, "CONTRATADO");
    TfrmUsuarioVinculo form;
    form.show();
    form.dataset()->locate("CodVinculo", 2);

    dialogs->answer(ui::No);
    form.trigger("&Deletar");
    EXPECT_EQ(dialogs->last(), "O registro nº 2, será excluido definitivamente!  Deseja continuar? ");
    EXPECT_EQ(count("SELECT count(*) FROM vinculo"), 2);

    // Finds the row again, so that the second delete does not depend on where the refused one left
    // the register.
    form.dataset()->locate("CodVinculo", 2);
    form.trigger("&Deletar");
    EXPECT_EQ(count("SELECT count(*) FROM vinculo"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM vinculo WHERE CodVinculo = 1"), 1);
    // The row has to leave the loaded dataset as well as the table.
    EXPECT_EQ(form.dataset()->recordCount(), 1);
}

TEST_F(RegisterTest, EnteringTheMainTabWithAFilledRowSavesItAndStartsAnother)
{
    TfrmUsuarioVinculo form;
    form.show();
    form.trigger("&Novo");
    form.tabPrincipalEnter(); // an empty description: nothing
    EXPECT_EQ(count("SELECT count(*) FROM vinculo"), 0);
    form.edtDescricao->setText("EFETIVO");
    // With a description typed, the same call saves the row and opens an empty one, ready for the
    // next entry.
    form.tabPrincipalEnter();
    EXPECT_EQ(count("SELECT count(*) FROM vinculo"), 1);
    EXPECT_EQ(form.dataset()->state(), CachedDataset::Insert);
    EXPECT_TRUE(form.edtDescricao->text().isEmpty());
}

TEST_F(RegisterTest, EnterTurnsTypedTextIntoUpperCaseWithoutAccents)
{
    TfrmUsuarioCargo form;
    form.show();
    form.activateWindow();
    form.trigger("&Novo");
    for (QChar ch : QString::fromUtf8("Atribuição de Função")) {
        // The key code is 0 and only the text counts, which lets accented letters arrive one by
        // one on any keyboard layout.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(form.edtAtribuicao, &press);
    }
    // Typing only turns letters into capitals; the accents stay until Enter is pressed, when Ç
    // becomes C and Ã becomes A.
    EXPECT_EQ(form.edtAtribuicao->text(), QString::fromUtf8("ATRIBUIÇÃO DE FUNÇÃO"));
    QTest::keyClick(form.edtAtribuicao, Qt::Key_Return);
    EXPECT_EQ(form.edtAtribuicao->text(), "ATRIBUICAO DE FUNCAO");
}

// The search window of the employment links, on the register's own rows.
struct SearchCase {
    int field;  // 0 "Por Código", 1 "Por Descrição"
    int kind;   // 0 any part, 1 whole field, 2 beginning
    // Held as UTF-8 and decoded when it is put in the search field.
    const char *text;
    QStringList expected;
};

// Each case is named by the field, the kind of match and the text typed.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    // Both arrays are indexed directly by the case's numbers, so a new field or match kind needs
    // its entry here. GoogleTest finds this function through the namespace of SearchCase.
    static const char *const fields[] = {"por codigo", "por descricao"};
    static const char *const kinds[] = {"qualquer parte", "campo inteiro", "inicio"};
    *os << fields[c.field] << ", " << kinds[c.kind] << ", \"" << c.text << '"';
}

// Joins the register helpers to a search case as parameter, so that these cases run apart from the
// plain register tests.
class RegisterSearchTest : public RegisterTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(RegisterSearchTest, NarrowsTheRegister)
{
    const SearchCase &c = GetParam();
    // The codes are chosen to tell the match kinds apart: "2" as any part finds 12 and 21, as a
    // beginning only 21, and "12" as a whole field only 12.
    addVinculo(1, "EFETIVO");
    addVinculo(12, "CONTRATADO EFETIVO");
    addVinculo(21, "ESTAGIÁRIO");
    addVinculo(3, "CEDIDO");
    TfrmUsuarioVinculo form;
    form.show();
    TfrmUsuarioVinculoConsulta search(form.dataset(), &form);
    search.cbxCampo->setCurrentIndex(c.field);
    search.edtTexto->setText(QString::fromUtf8(c.text));
    search.cbxCoincidir->setCurrentIndex(c.kind);
    search.btnLocalizar->click();
    EXPECT_EQ(shown(form), c.expected);
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

// The cases also fix how text is compared: "efetivo" ignores case, "  e " loses its outer blanks,
// and "estagiario" finds the accented word. The text with quotes must find nothing instead of
// widening the search to every row.
INSTANTIATE_TEST_SUITE_P(
    MatchKinds, RegisterSearchTest,
    ::testing::Values(SearchCase{0, 0, "2", {"CONTRATADO EFETIVO", "ESTAGIÁRIO"}},
                      SearchCase{0, 1, "12", {"CONTRATADO EFETIVO"}},
                      SearchCase{0, 2, "2", {"ESTAGIÁRIO"}},
                      SearchCase{1, 0, "efetivo", {"CONTRATADO EFETIVO", "EFETIVO"}},
                      SearchCase{1, 1, "EFETIVO", {"EFETIVO"}},
                      SearchCase{1, 2, "  e ", {"EFETIVO", "ESTAGIÁRIO"}},
                      // Typed text is a value, never SQL.
                      SearchCase{1, 0, "' or '1'='1", {}},
                      SearchCase{1, 1, "estagiario", {"ESTAGIÁRIO"}}));

TEST_F(RegisterTest, SearchByCodeRefusesTextAndShowsEveryRowAgain)
{
    addVinculo(1, "EFETIVO");
    addVinculo(2, "CEDIDO");
    TfrmUsuarioVinculo form;
    form.show();
    TfrmUsuarioVinculoConsulta search(form.dataset(), &form);
    search.cbxCampo->setCurrentIndex(1);
    search.edtTexto->setText("EFE");
    search.cbxCoincidir->setCurrentIndex(2);
    search.btnLocalizar->click();
    // The list is narrowed to one row first, so that its return to two rows below is visible.
    ASSERT_EQ(form.dataset()->recordCount(), 1);

    search.cbxCampo->setCurrentIndex(0);
    // Not a whole number, so it cannot be compared with codes. The message is shown and the
    // earlier narrowing is lifted.
    search.edtTexto->setText("12a");
    search.btnLocalizar->click();
    EXPECT_EQ(dialogs->last(), "Texto invalido para este tipo de pesquisa!");
    EXPECT_EQ(form.dataset()->recordCount(), 2);

    // Without a match kind nothing happens.
    dialogs->clear();
    // Index -1 means that nothing is selected in the combo box.
    search.cbxCoincidir->setCurrentIndex(-1);
    search.edtTexto->setText("xyz");
    search.btnLocalizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_EQ(form.dataset()->recordCount(), 2);
}

TEST_F(RegisterTest, SearchWindowLeavesTheRegisterOnTheChosenRow)
{
    addVinculo(1, "EFETIVO");
    addVinculo(2, "CEDIDO");
    TfrmUsuarioVinculo form;
    form.show();
    // The handler must be in place before "&Consultar", which opens the window and waits for its
    // result. It returns what the click on OK set, so the register sees a real acceptance.
    onModal([](QDialog &d) {
        auto &search = dynamic_cast<TfrmUsuarioVinculoConsulta &>(d);
        search.cbxCampo->setCurrentIndex(1);
        search.edtTexto->setText("CED");
        search.cbxCoincidir->setCurrentIndex(2);
        search.btnLocalizar->click();
        search.btnOK->click();
        return search.result();
    });
    form.trigger("&Consultar");
    EXPECT_EQ(form.edtCodVinculo->text(), "2");
    EXPECT_EQ(form.edtDescricao->text(), "CEDIDO");
}

TEST_F(RegisterTest, TitleClickOrdersTheRowsByThatColumn)
{
    addVinculo(1, "CEDIDO");
    addVinculo(2, "AVULSO");
    addVinculo(3, "BOLSISTA");
    TfrmUsuarioVinculo form;
    form.show();
    TfrmUsuarioVinculoConsulta search(form.dataset(), &form);
    QHeaderView *titles = search.dbgConsulta->horizontalHeader();
    // Keeps the rows in dataset order, unlike shown(), since the order is what this test is about.
    const auto order = [&] {
        QStringList out;
        for (int i = 0; i < form.dataset()->recordCount(); ++i)
            out << form.dataset()->rowValue(i, "descricao").toString();
        return out;
    };
    // The header's signal is sent directly, without a mouse click. Section 1 is the description
    // and section 0 the code.
    emit titles->sectionClicked(1);
    EXPECT_EQ(order(), (QStringList{"AVULSO", "BOLSISTA", "CEDIDO"}));
    emit titles->sectionClicked(0);
    EXPECT_EQ(order(), (QStringList{"CEDIDO", "AVULSO", "BOLSISTA"}));
    // A search narrows, and a title click keeps the narrowing.
    search.cbxCampo->setCurrentIndex(1);
    // "I" occurs in CEDIDO and BOLSISTA but not in AVULSO, so two of the three rows remain.
    search.edtTexto->setText("I");
    search.cbxCoincidir->setCurrentIndex(0);
    search.btnLocalizar->click();
    emit titles->sectionClicked(1);
    EXPECT_EQ(order(), (QStringList{"BOLSISTA", "CEDIDO"}));
    // The same after the search's own whole list was ordered by a click:
    // the narrowed statement begins with that list's, and is still the one
    // the next click sorts.
    search.btnAtualizar->click();
    emit titles->sectionClicked(0);
    EXPECT_EQ(order(), (QStringList{"CEDIDO", "AVULSO", "BOLSISTA"}));
    search.btnLocalizar->click();
    // The search keeps the order by code that was last clicked: CEDIDO has 1 and BOLSISTA 3.
    EXPECT_EQ(order(), (QStringList{"CEDIDO", "BOLSISTA"}));
    emit titles->sectionClicked(1);
    EXPECT_EQ(order(), (QStringList{"BOLSISTA", "CEDIDO"}));
    // "Atualizar" reads the list again in the order last clicked.
    search.btnAtualizar->click();
    emit titles->sectionClicked(1);
    // Reading the rows again from the database must keep the order by description.
    form.dataset()->reopen();
    EXPECT_EQ(order(), (QStringList{"AVULSO", "BOLSISTA", "CEDIDO"}));
}

TEST_F(RegisterTest, JobTitleSearchComparesCodesAndDutiesWithLike)
{
    exec("INSERT INTO Cargo (CodCargo, Descricao, Atribuicao, CodigoCargo) VALUES (1, 'AGENTE', 'VISITA', 'A-10')");
    exec("INSERT INTO Cargo (CodCargo, Descricao, Atribuicao, CodigoCargo) VALUES (2, 'GERENTE', 'GESTAO', 'G-20')");
    TfrmUsuarioCargo form;
    form.show();
    TfrmUsuarioCargoConsulta search(form.dataset(), &form);
    // Index 2 searches CodigoCargo, which holds text such as G-20, so letters are accepted here
    // and case is ignored.
    search.cbxCampo->setCurrentIndex(2);
    search.edtTexto->setText("g-20");
    search.cbxCoincidir->setCurrentIndex(1);
    search.btnLocalizar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_EQ(form.dataset()->value("CodCargo").toInt(), 2);
    search.btnAtualizar->click();
    EXPECT_EQ(form.dataset()->recordCount(), 2);
}

TEST_F(RegisterTest, GeneralReportListsEveryRow)
{
    addVinculo(1, "EFETIVO", "QUADRO");
    addVinculo(2, "CEDIDO");
    TfrmUsuarioVinculo form;
    // The report runs without the form being shown, so it cannot rely on rows loaded for the
    // screen.
    const report::Document doc = form.relatorio()->run();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page &page = doc.pages.first();
    for (const char *text : {"MURva - Sistema Murvino", "CALDRINA", "Relatório Geral de Vínculo", "Código",
                             "Descricao", "Observacao", "EFETIVO", "QUADRO", "CEDIDO"})
        EXPECT_TRUE(page.hasText(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(page.texts().join('|').contains("Pag.:")) << page.texts().join('|').toStdString();

    TfrmUsuarioCargo cargo;
    // Added after the form was built: the report reads the table when it runs.
    exec("INSERT INTO Cargo (CodCargo, Descricao) VALUES (1, 'AGENTE')");
    const report::Document d2 = cargo.relatorio()->run();
    ASSERT_EQ(d2.pageCount(), 1);
    EXPECT_TRUE(d2.pages.first().hasText("Relatório Geral de Cargo"));
    EXPECT_TRUE(d2.pages.first().hasText("Descrição do Cargo"));
    EXPECT_TRUE(d2.pages.first().hasText("AGENTE"));
}

TEST_F(RegisterTest, RecordInformationShowsTheUserCodesOrSaysThereIsNone)
{
    TfrmUsuarioVinculo form;
    form.show();
    int popups = 0;
    QStringList labels;
    onModal([&](QDialog &d) {
        ++popups;
        auto &info = dynamic_cast<TfrmInformacoesRegistro &>(d);
        // While the window is open, the global pointer must lead to this same instance.
        EXPECT_EQ(frmInformacoesRegistro, &info);
        labels = {info.lblInseridoPor->text(), info.lblInseridoEm->text(), info.lblModificadoPor->text()};
        return int(QDialog::Accepted);
    });
    form.actInformacoes->trigger();
    EXPECT_EQ(dialogs->last(), "Não há registro!");
    // An empty register gives a message only, and the window never opens.
    EXPECT_EQ(popups, 0);

    // Different codes for the inserting and the changing user, 5 and 9, so that swapped labels
    // would be noticed.
    exec("INSERT INTO vinculo (CodVinculo, descricao, InseridoPor, InseridoEm, ModificadoPor) "
         "VALUES (1, 'EFETIVO', 5, :em, 9)",
         {{"em", QDateTime(QDate(2024, 3, 1), QTime(8, 30))}});
    // The form loaded an empty table, so it must read again before the new row can be the current
    // one.
    form.trigger("&Atualizar");
    form.actInformacoes->trigger();
    EXPECT_EQ(popups, 1);
    // The labels show the user codes as stored, and the time down to the second.
    EXPECT_EQ(labels, (QStringList{"5", "01/03/2024 08:30:00", "9"}));
}

} // namespace
