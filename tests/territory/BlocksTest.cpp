/*
 * Drives the block register's form TfrmCadastroQuadra, its search and report dialogs and its DBF
 * export against the fixture's database, and checks the message boxes together with the stored
 * rows. Each test starts from the two blocks that SetUp inserts, one in district 1000 and one in
 * 2000, while the logged-in user belongs to 1000, so a count of 1 or 2 tells whether the district
 * filter applied. fill() brings a form to the point where Gravar can run. The tests that need a
 * central user set gNridedis to "0" before the form is built or reloaded.
 */
#include "platform/files/DbfReader.h"
#include "platform/ui/Grid.h"
#include "territory/CadastroQuadra.h"
#include "platform/system/Formats.h"
#include "tests/support/TypedNumbers.h"
#include "tests/support/SaveDialogs.h"
#include "tests/territory/Fixture.h"
#include "tests/support/Leave.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace murva;
using namespace murva::territory;

namespace {
class Blocks : public test::TerritoryFixture {
protected:
    // The base SetUp has to run first, because it opens the databases that exec writes to.
    void SetUp() override
    {
        TerritoryFixture::SetUp();
        // Each district gets one area, 11 for 1000 and 21 for 2000, so a list that follows the
        // district can be told from one that does not.
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 11, 'AREA ONZE'), (2000, 21, 'AREA VINTE')");
        exec("INSERT INTO qe701008_tipo (id_qe701008_tipo, nome) VALUES (1, 'RESIDENCIAL')");
        exec("INSERT INTO qe701008_Status (id_qe701008_Status, nome) VALUES (1, 'ATIVA')");
        exec("INSERT INTO qe701008_ciclo_vida_quadra (id_qe701008_ciclo_vida_quadra, Nome) VALUES (1, 'NOVA')");
        // The two blocks differ in district, area, code and both sectors but share type, status
        // and life cycle, so only a filter by place separates them.
        exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm, nrsetcen, id_Qe701008_Tipo, "
             "id_qe701008_Status, id_qe701008_ciclo_vida_quadra) VALUES "
             "(1000, 11, '00001', 3, '1', 1, 1, 1), (2000, 21, '00002', 4, '2', 1, 1, 1)");
    }

    // A new block filled as a user would, up to the block number.
    void fill(TfrmCadastroQuadra &form, const QString &quadra)
    {
        // Novo comes first because the fields belong to the row it opens. Setting an index or a
        // text in code moves no focus, so the exit handlers distritoSaida and quadraSaida are
        // called by hand; the second one pads the block code.
        form.Novo();
        form.dblDistrito->setCurrentIndex(form.dblDistrito->findData("1000"));
        form.distritoSaida();
        form.dbeArea->setText("11");
        form.dbeSetorCTM->setText("5");
        form.dbeSetorCen->setText("77");
        form.dbeQuadra->setText(quadra);
        form.quadraSaida();
        for (QComboBox *c : {form.dblTipo, form.dblStatus, form.dblCiclo})
            c->setCurrentIndex(0);
    }
};
} // namespace

TEST_F(Blocks, ChecksInOrderAndSavesTheBlockCodeOfTheRegister)
{
    TfrmCadastroQuadra form;
    form.show();
    form.Novo();
    // The checks stop at the first thing missing. The empty row is refused for its district, and
    // once that is chosen the same pending row is refused for its area.
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o distrito!");
    form.dblDistrito->setCurrentIndex(0);
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Falta selecionar área de abrangência!");
    EXPECT_EQ(form.dblDistrito->count(), 1) << "a district user lists only his district";
    form.Cancelar();

    // Codes are padded with zeros on the left to five characters, and a typed space counts as one:
    // "9 87" has four and gets one zero, "7" gets four zeros, and "123456" is already longer and
    // stays whole.
    struct Case {
        const char *typed, *stored;
    } cases[] = {{"9 87", "09 87"}, {"305", "00305"}, {"7", "00007"}, {"123456", "123456"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        fill(form, c.typed);
        EXPECT_EQ(form.dbeQuadra->text(), c.stored);
        form.Gravar();
        EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
        // The count must be exactly 1, which ties the row to the padded code, to district 1000, to
        // user 77 from the fixture and to the fixed text the form puts in cdzonctm.
        EXPECT_EQ(count("select count(*) from qe701008 where cdquactm = :q and nridedis = 1000 and InseridoPor = 77 "
                        "and cdzonctm = :z and InseridoEm is not null",
                        {{"q", c.stored}, {"z", QStringLiteral("Campo não usado.")}}),
                  1);
    }

    // A title click orders the list by its column and puts that column's
    // cells on the info colour, every other column back on the window's.
    form.Atualizar();
    QHeaderView *titles = form.dbgQuadra->horizontalHeader();
    // The click goes to the header's viewport, which is the widget that receives a scroll area's
    // mouse events. Four pixels past the section's left edge and half the height down lands inside
    // the title.
    const auto click = [&](int section) {
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(section) + 4, titles->height() / 2));
    };
    // Returns the columns on the info colour. A column with no colour set reads as NoRole and is
    // accepted, as before the first click; one with another colour must be on Base.
    const auto infoColumns = [&] {
        QList<int> out;
        for (int c = 0; c < form.dbgQuadra->model()->columnCount(); ++c)
            if (ui::columnBackground(form.dbgQuadra, c) == QPalette::ToolTipBase)
                out << c;
            else if (ui::columnBackground(form.dbgQuadra, c) != QPalette::NoRole)
                EXPECT_EQ(ui::columnBackground(form.dbgQuadra, c), QPalette::Base) << c;
        return out;
    };
    // Sections 1 and 2 are clicked below, so the grid needs three columns or more.
    ASSERT_GT(form.dbgQuadra->model()->columnCount(), 2);
    EXPECT_TRUE(infoColumns().isEmpty());
    click(1);
    EXPECT_EQ(infoColumns(), QList<int>{1});
    // If the second click left the first column coloured, the list would be {1, 2} here.
    click(2);
    EXPECT_EQ(infoColumns(), QList<int>{2});
}

TEST_F(Blocks, ADuplicateFailsAtTheDatabaseAndAChangeKeepsTheKey)
{
    TfrmCadastroQuadra form;
    form.show();
    // "1" becomes "00001", which with district 1000 and area 11 is the key of the first block of
    // SetUp. The form does not look for it beforehand; the insert itself fails.
    fill(form, "1");
    form.Gravar();
    // Plain words for the taken key, the same on both engines.
    EXPECT_EQ(dialogs->last(), "Registro já cadastrado (chave duplicada).");
    EXPECT_TRUE(form.dataset()->isEditing()) << "the row stays for the user to correct";
    EXPECT_EQ(count("select count(*) from qe701008"), 2);
    // The refused row is still pending, so it is dropped before the list is reloaded.
    form.Cancelar();

    form.Atualizar();
    ASSERT_EQ(form.dataset()->recordCount(), 1) << "a district user's blocks only";
    form.Alterar();
    // District, area and block code form the key, so a change locks these three and leaves the
    // others open.
    EXPECT_TRUE(form.dbeQuadra->isReadOnly());
    EXPECT_FALSE(form.dblDistrito->isEnabled());
    EXPECT_TRUE(form.dbeArea->isReadOnly());
    form.dbeSetorCen->setText("999");
    form.Gravar();
    // The row is looked up by its old key, so finding 999 there shows both that the change was
    // stored and that the key did not move.
    EXPECT_EQ(scalar("select nrsetcen from qe701008 where nridedis = 1000 and nrideaab = 11 and cdquactm = '00001'")
                  .toString(),
              "999");
    EXPECT_EQ(scalar("select modificadoPor from qe701008 where cdquactm = '00001'").toInt(), 77);
    // The calculated columns turn the codes of row 0 into names: district 1000 and type 1.
    EXPECT_EQ(form.quadrasDataset()->nomeCalculado(0, "CalNomeDistrito"), "D. S. QUINELO");
    EXPECT_EQ(form.quadrasDataset()->nomeCalculado(0, "CalNomeTipo"), "RESIDENCIAL");

    // The district is read again at the reload, so the form already open goes from one block to
    // both.
    gNridedis = "0";
    form.Atualizar();
    EXPECT_EQ(form.dataset()->recordCount(), 2) << "a central user's blocks of every district";
}

TEST_F(Blocks, TheExportIsReadBackAndItsMessageFollowsAWrittenFile)
{
    QTemporaryDir dir;
    TfrmCadastroQuadra form;
    // An empty name stands for a file dialog the user dismissed; the export then ends without any
    // box.
    form.escolherArquivo = [] { return QString(); };
    form.Exportar();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << "no file chosen, no success";

    // The name has no extension, and the file is read back below as "quadras.dbf", so the export
    // adds it.
    const QString path = dir.filePath("quadras");
    form.escolherArquivo = [&] { return path; };
    form.Exportar();
    EXPECT_EQ(dialogs->last(), "Exportação concluída.");
    const files::DbfTable t = files::readDbf(path + ".dbf");
    // Both districts' blocks are in the file although the user belongs to district 1000.
    ASSERT_EQ(t.rows.size(), 2);
    const int q = t.fieldIndex("cdquactm");
    ASSERT_GE(q, 0);
    QStringList blocks;
    for (int r = 0; r < 2; ++r)
        blocks << t.value(r, "cdquactm").toString();
    // Sorted because the order of the exported rows is not part of what is checked.
    blocks.sort();
    EXPECT_EQ(blocks, QStringList({"00001", "00002"}));
    EXPECT_EQ(t.value(0, "tipo").toString(), "RESIDENCIAL");

    // filePath only builds a name. The folders in it do not exist, so the file cannot be created
    // and the error must show instead of the success message.
    form.escolherArquivo = [&] { return dir.filePath("missing/folder/x"); };
    form.Exportar();
    EXPECT_EQ(dialogs->last(), "Erro ao exportar dados, entre em contato com o a CALDRINA.");
}

TEST_F(Blocks, TheReportFiltersByTheChosenItems)
{
    quadras::FiltroRelatorio f;
    // The filter takes an item as the list shows it, code and name together. The fields left empty
    // add nothing to the parameter line.
    f.distrito = "2000 - D. S. VALDOREL";
    EXPECT_EQ(quadras::parametros(f), "Parametros:/2000 - D. S. VALDOREL");
    auto rep = quadras::relatorio(db(), f);
    const report::Document doc = rep->run();
    // The texts of a page are joined with a bar, so two neighbouring texts cannot run together
    // into a block code that no cell holds.
    QString text;
    for (const report::Page &p : doc.pages)
        text += p.texts().join('|');
    EXPECT_TRUE(text.contains("00002"));
    EXPECT_FALSE(text.contains("00001"));
}

TEST_F(Blocks, TheSearchFindsABlockInAnyDistrictAndLeavingAPendingRowAsksFirst)
{
    TfrmCadastroQuadra form;
    form.show();
    {
        // The inner scope destroys the search dialog before the form is used again; by then OK has
        // handed its result to the form.
        TfrmCadastroQuadra_Localizar search(&form);
        search.edtTexto->setText("2");
        search.Localizar();
        EXPECT_EQ(search.edtTexto->text(), "00002") << "the register's block code";
        ASSERT_EQ(search.qryLocalizar->rowCount(), 1) << "no district filter";
        search.OK();
    }
    // The register now holds just the block found, and it belongs to district 2000, which the
    // user's own list would leave out.
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_EQ(form.dataset()->value("nridedis").toInt(), 2000);

    form.Novo();
    // The answer is set before close(), because the question comes up inside that call. No must
    // keep both the window and the pending row; Yes below gives up both.
    dialogs->answer(ui::No);
    form.close();
    EXPECT_EQ(dialogs->last(), "Uma operação de Inserção/Alteração esta pendente, deseja fechar esta janela assim "
                               "mesmo e cancelar a operação pendente?");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.dataset()->isEditing());
    dialogs->answer(ui::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.dataset()->isEditing());
}

TEST_F(Blocks, CoordinatesAreTypedAndShownWithADecimalComma)
{
    TfrmCadastroQuadra form;
    form.show();
    fill(form, "50");
    form.dbeCooX->setText("601004,5");
    form.dbeCooY->setText("7800998,25");
    form.Gravar();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_DOUBLE_EQ(scalar("select coo_x from qe701008 where cdquactm = '00050'").toDouble(), 601004.5);
    EXPECT_DOUBLE_EQ(scalar("select coo_y from qe701008 where cdquactm = '00050'").toDouble(), 7800998.25);
    form.Atualizar();
    // The fields show the current row, so the new block is made current before they are read.
    ASSERT_TRUE(form.dataset()->locate("cdquactm", "00050"));
    EXPECT_EQ(form.dbeCooX->text(), "601004,5");
    EXPECT_EQ(form.dbeCooY->text(), "7800998,25");
    // The grid shows every digit, not "7,801E+06".
    int col = 0;
    // The column is looked up by name, so the test does not depend on the grid's column order.
    while (col < form.dataset()->columnCount() && form.dataset()->gridColumn(col) != "coo_y")
        ++col;
    EXPECT_EQ(form.dataset()->data(form.dataset()->index(form.dataset()->currentRow(), col)).toString(), "7800998,25");
}

// A register's decimal column stores what its field shows: "1.234" is 1234,
// "2.5" is refused in the conversion's words, never stored as 2.5 or 25.
TEST_F(Blocks, ACoordinateStoresWhatItsFieldShowsOrIsRefused)
{
    TfrmCadastroQuadra form;
    form.show();
    const test::ProgramFormats formats;
    for (const test::TypedNumber &c : test::typedIntoADecimal()) {
        SCOPED_TRACE(c.typed.toStdString());
        // Block 50 is used again in each case, so the table is emptied to avoid a taken key. It
        // also lets a count of 0 prove that a refused value stored nothing.
        exec("DELETE FROM qe701008");
        fill(form, "50");
        // Keys are sent one at a time because setText would pass by a validator of the field; what
        // is left after typing is compared with the case's expected text.
        QTest::keyClicks(form.dbeCooX, c.typed);
        EXPECT_EQ(form.dbeCooX->text(), c.shows);
        dialogs->clear();
        form.Gravar();
        if (!c.stored) {
            // The boxes were cleared just before Gravar, so comparing the whole list proves that
            // the refusal is the single box shown.
            EXPECT_EQ(dialogs->texts(), QStringList{c.refusal});
            EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Error);
            EXPECT_EQ(count("select count(*) from qe701008"), 0);
            // The refused row is still being edited and has to go before the next case calls Novo.
            form.Cancelar();
            continue;
        }
        EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
        EXPECT_DOUBLE_EQ(scalar("select coo_x from qe701008 where cdquactm = '00050'").toDouble(), *c.stored);
        form.Atualizar();
        ASSERT_TRUE(form.dataset()->locate("cdquactm", "00050"));
        EXPECT_EQ(form.dbeCooX->text(), sys::formatDecimal(*c.stored, sys::kEveryDigit));
    }
}

// The lists that follow a district are filled as the district's list is
// left, whether its choice was changed or not; the block takes its code as
// its field is left.
TEST_F(Blocks, LeavingTheDistrictFillsTheListsThatFollowIt)
{
    // Set before the form is built: a user of district 1000 would have no district 2000 in the
    // list to choose.
    gNridedis = "0";
    // Here the field is left by a real Tab key, so the exit handlers run from the focus change and
    // not from a direct call as in fill(). Focus moves only in an active window, hence showActive
    // below.
    const auto tab = [](QWidget *w) { test::pressIn(w, Qt::Key_Tab); };
    TfrmCadastroQuadra form;
    ASSERT_TRUE(test::showActive(form));
    form.Novo();
    form.dblDistrito->setCurrentIndex(form.dblDistrito->findData("2000"));
    tab(form.dblDistrito);
    ASSERT_EQ(form.dblArea->count(), 1);
    EXPECT_EQ(form.dblArea->itemData(0).toString(), "21");
    form.dbeQuadra->setText("7");
    tab(form.dbeQuadra);
    EXPECT_EQ(form.dbeQuadra->text(), "00007");
    form.Cancelar();

    // The report's settings, run modally: the district list left on "Todos".
    Tfrmqe701008_Sel_Quadra config(&form);
    // The choice is never touched, so it can only be leaving the list that fills the others.
    ASSERT_EQ(config.cbxDistrito->currentText(), "Todos");
    test::leaveField(config.cbxDistrito);
    EXPECT_EQ(config.cbxArea->count(), 3) << "\"Todos\" and every area";
    for (QComboBox *c : {config.cbxTipo, config.cbxStatus, config.cbxCiclo})
        EXPECT_EQ(c->count(), 2) << c->objectName().toStdString();
    EXPECT_EQ(config.cbxTipo->itemText(1), "1 - RESIDENCIAL");
}

// The export's save dialog replaces a file of the chosen name without a question.
TEST_F(Blocks, TheExportReplacesAnExistingFileWithoutAQuestion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quadras.dbf");
    // A file has to be there already, or the dialog would have no reason to ask.
    ASSERT_TRUE(test::leaveFile(path));
    TfrmCadastroQuadra form;
    // Starts as true so that the check below also fails when the modal handler never ran.
    bool pergunta = true;
    onModal(test::chooseInSaveDialog(path, &pergunta));
    form.Exportar();
    EXPECT_FALSE(pergunta);
    EXPECT_EQ(dialogs->last(), "Exportação concluída.");
    EXPECT_EQ(files::readDbf(path).rows.size(), 2);
}
