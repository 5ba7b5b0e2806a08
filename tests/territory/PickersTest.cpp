/*
 * Tests the street pickers and the way a chosen street gets back to the screen that asked for it.
 * A receiver, over named edits or over a dataset, is plugged in under the caller's form name by
 * DestinoConectado. When the user confirms, the picker's form name and tag lead to that receiver,
 * except for TfrmRelacaoLograd, which goes by the global gChamadorRelacaoLograd. A receiver whose
 * screen is not adding or changing a row is left as it is. Loose widgets and SampleScreen play the
 * callers, and the last test covers GridQuery's ordering by itself.
 */
#include "platform/ui/ShowDbError.h"
#include "shell/Register.h"
#include "territory/Pickers.h"
#include "territory/StreetTargets.h"
#include "tests/territory/Fixture.h"

#include <QComboBox>
#include <QKeySequence>
#include <QTest>
#include <QLineEdit>
#include <QStatusBar>

using namespace murva;
using namespace murva::territory;

namespace {

// A field-activity screen stand-in: its sample row in a dataset, its house
// number edit on the form, plugged in as the receiver of tag 1.
class SampleScreen {
public:
    SampleScreen()
        : dataset(QStringLiteral("qe701042"), QStringLiteral("codamostra"),
                  {QStringLiteral("codamostra"), QStringLiteral("codlograd"), QStringLiteral("seqlograd"),
                   QStringLiteral("tipolograd"), QStringLiteral("desclograd"), QStringLiteral("num_setr"),
                   QStringLiteral("numquart")}),
          target(&dataset, &form), plug(QStringLiteral("TfrmAtividadeCampoLeish"), &target)
    {
        // The form owns the edit, and the receiver finds it by its object name.
        auto *number = new QLineEdit(&form);
        number->setObjectName(QStringLiteral("dbeNumImovel"));
        // The sample stores the type's code and not its text. Here RUA becomes "R", so a test can
        // tell that the conversion ran.
        target.tipoParaCodigo = [](const QString &tipo) { return QVariant(tipo == QLatin1String("RUA") ? "R" : "?"); };
        // The condition is never true, so the dataset opens with its columns and no row.
        dataset.open(QStringLiteral("select * from qe701042 where 1=2"));
    }
    // The order of the members matters. The target holds the addresses of the dataset and the
    // form, and the plug that of the target, so each is built after what it points to and
    // destroyed before it.
    QWidget form;
    shell::CachedDataset dataset;
    RegistroStreetTarget target;
    DestinoConectado plug;
};

class Pickers : public test::TerritoryFixture {
protected:
    void SetUp() override
    {
        TerritoryFixture::SetUp();
        // The streets live in the second database, hence execPadrao. The name with the apostrophe
        // goes in as a bound value.
        execPadrao("INSERT INTO LogradouroNome (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR) VALUES "
                   "(10, 2, 'RUA', :a), (20, 1, 'AVE', 'BRASIL')",
                   {{"a", QStringLiteral("D'ÁVILA")}});
        execPadrao("INSERT INTO Bairro (NUM_BAIR, NOM_BAIR) VALUES (1, 'CENTRO')");
        // These rows tie a sector and block to a street: sector 4, block 123 to street 10, and
        // sectors 7 and 8, block 9 to street 20. The row marked 'H' is not current.
        execPadrao("INSERT INTO testada (NUM_SETR, NUM_QUDR, IND_LADO_LOGR, NUM_LOGR, NUM_BAIR_OFIC, sit_regt) VALUES "
                   "(4, 123, 'P', 10, 1, 'A'), (7, 9, 'I', 20, 1, 'A'), (8, 9, 'I', 20, 1, 'H')");
    }
};

} // namespace

TEST_F(Pickers, TheStreetSearchHandsTheStreetIntoASampleBeingEdited)
{
    SampleScreen screen;
    // Puts a new row into editing, without which the receiver would take nothing.
    screen.dataset.append();
    TfrmPesquisaLograd2 picker;
    picker.setTag(1);
    // The name matches without regard to case, accents or the apostrophe's quoting.
    picker.mkeLograd->setText(QStringLiteral("d'avila"));
    picker.Localizar();
    // The picker reports the number of rows in its status bar, not in a box.
    EXPECT_EQ(picker.stbStatus->currentMessage(), "1 registro encontrados.");
    picker.OK();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(screen.dataset.value("codlograd").toInt(), 10);
    EXPECT_EQ(screen.dataset.value("seqlograd").toInt(), 2);
    EXPECT_EQ(screen.dataset.value("tipolograd").toString(), "R") << "the type's code in the caller's list";
    EXPECT_EQ(screen.dataset.value("desclograd").toString(), QStringLiteral("D'ÁVILA"));
    // The name search also brings the sector and block of the street's face; the block is stored
    // as the number 123 and arrives padded to five.
    EXPECT_EQ(screen.dataset.value("num_setr").toString(), "4");
    EXPECT_EQ(screen.dataset.value("numquart").toString(), "00123") << "the block code of the territory tables";
}

TEST_F(Pickers, NothingIsWrittenIntoASampleThatIsNotBeingEdited)
{
    SampleScreen screen; // open, browsing, no row being edited
    TfrmPesquisaLograd2 picker;
    picker.setTag(1);
    picker.mkeCodLograd->setText("20");
    picker.Localizar();
    // A street was found and is confirmed, yet the receiver refuses it because no row is being
    // edited. No error is shown to the user for that.
    picker.OK();
    EXPECT_EQ(picker.result(), QDialog::Accepted) << "the picker just closes";
    EXPECT_FALSE(screen.dataset.isEditing());
    EXPECT_EQ(screen.dataset.recordCount(), 0);

    // Nor into a screen that has gone.
    TfrmPesquisaLograd2 alone;
    // Only tag 1 has a receiver plugged in here, so for tag 2 the hand-back returns false.
    alone.setTag(2);
    alone.mkeCodLograd->setText("20");
    alone.Localizar();
    EXPECT_FALSE(devolverLogradouro("TfrmPesquisaLograd2", "2", logradouroDaLinha(*alone.qryLogradouro, 0)));
}

TEST_F(Pickers, ACentralUserGetsTheStreetButNotSectorAndBlock)
{
    // "0" is the district of a central user.
    gNridedis = "0";
    SampleScreen screen;
    screen.dataset.append();
    // A block already in the row, which has to survive the hand-back.
    screen.dataset.setValue("numquart", "00555");
    TfrmPesquisaLograd2 picker;
    picker.setTag(1);
    // The space is dropped and the code padded, and the search still finds the face stored with
    // the number 123.
    picker.mkeQuadra->setText("12 3");
    picker.Localizar();
    EXPECT_EQ(picker.mkeQuadra->text(), "00123") << "the block field through FormataQuadra";
    ASSERT_EQ(picker.qryLogradouro->rowCount(), 1);
    picker.OK();
    EXPECT_EQ(screen.dataset.value("codlograd").toInt(), 10);
    EXPECT_EQ(screen.dataset.value("numquart").toString(), "00555");
    EXPECT_TRUE(screen.dataset.value("num_setr").isNull());
}

TEST_F(Pickers, TheStreetSearchNeedsAParameterAndFailsSilently)
{
    TfrmPesquisaLograd2 picker;
    // With every field empty the search is refused with a message. Letters in the code are treated
    // differently: no box and an empty grid.
    picker.Localizar();
    EXPECT_EQ(dialogs->last(), "Um parâmetro de pesquisa é esperado.");
    dialogs->clear();
    picker.mkeCodLograd->setText("abc");
    picker.Localizar();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(picker.qryLogradouro->rowCount(), 0);
}

// Typing in the name empties the code, and the reverse, by the key pressed:
// letters, digits, the numeric pad, Delete, Backspace and F1 to F11 do; the
// keys of punctuation and F12 leave the other field as it is.
TEST_F(Pickers, TheKeyPressedInOneStreetFieldEmptiesTheOther)
{
    TfrmPesquisaLograd2 picker;
    // The modifier matters as well as the key: the period of the numeric pad empties the other
    // field, the one of the main keys does not.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool empties;
    } cases[] = {{Qt::Key_A, {}, true},          {Qt::Key_5, {}, true},       {Qt::Key_5, Qt::KeypadModifier, true},
                 {Qt::Key_Period, Qt::KeypadModifier, true}, {Qt::Key_Delete, {}, true}, {Qt::Key_Backspace, {}, true},
                 {Qt::Key_F11, {}, true},        {Qt::Key_Period, {}, false}, {Qt::Key_Slash, {}, false},
                 {Qt::Key_BracketLeft, {}, false}, {Qt::Key_F12, {}, false},  {Qt::Key_Space, {}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
        // Both fields are filled again before each press because the press before may have emptied
        // one. Each key is tried in both directions.
        picker.mkeCodLograd->setText("20");
        picker.mkeLograd->setText("RUA");
        QTest::keyClick(picker.mkeLograd, c.key, c.mods);
        EXPECT_EQ(picker.mkeCodLograd->text().isEmpty(), c.empties);
        picker.mkeCodLograd->setText("20");
        picker.mkeLograd->setText("RUA");
        QTest::keyClick(picker.mkeCodLograd, c.key, c.mods);
        EXPECT_EQ(picker.mkeLograd->text().isEmpty(), c.empties);
    }
}

// Only a code that is no number goes silent: a search the database could not
// run says why its grid is empty.
TEST_F(Pickers, AStreetSearchTheDatabaseCannotRunSaysWhy)
{
    // With its table renamed, the search statement itself fails although the code 10 is a proper
    // number.
    db::executeDirect(padrao(), "ALTER TABLE testada RENAME TO testada_fora");
    TfrmPesquisaLograd2 picker;
    picker.mkeCodLograd->setText("10");
    picker.Localizar();
    EXPECT_EQ(picker.qryLogradouro->rowCount(), 0);
    EXPECT_EQ(dialogs->texts(), QStringList{"Tabela não encontrada no banco de dados; reinstale ou contate o administrador."});
    // Gives the table its name back before the databases are taken down.
    db::executeDirect(padrao(), "ALTER TABLE testada_fora RENAME TO testada");
}

TEST_F(Pickers, TheBlockSearchByModeIntoTheSequencesEditsOnlyWhileIncludingOrChanging)
{
    QWidget sequencias;
    for (const char *name : {"txtCodLograd", "txtseqlograd", "txttipolograd", "txtdesclograd", "txtProprietario"}) {
        auto *e = new QLineEdit(&sequencias);
        e->setObjectName(QString::fromLatin1(name));
    }
    QString okCaption = "&Ok";
    // The caption is captured by reference, so the receiver asks for its present value at each
    // hand-back. It starts as "&Ok", which means neither including nor changing.
    EditsStreetTarget target(&sequencias, [&] { return okCaption == "&Incluir" || okCaption == "&Alterar"; });
    DestinoConectado plug("TfrmSequencias", &target);

    TfrmPesquisaLograd picker;
    picker.setTag(1);
    // The first mode searches by block and its field is empty.
    picker.bmpLocalizarClick();
    EXPECT_EQ(dialogs->last(), "Falta digitar a quadra.");
    // This mode swaps the single text field for a pair, sector and block, and both must be filled:
    // the sector alone is refused.
    picker.cmbSelecao->setCurrentIndex(2);
    EXPECT_TRUE(picker.edtSetor->isVisibleTo(&picker));
    EXPECT_FALSE(picker.edtTexto->isVisibleTo(&picker));
    picker.edtSetor->setText("7");
    picker.bmpLocalizarClick();
    EXPECT_EQ(dialogs->last(), "Falta digitar a setor ou quadra.");
    picker.edtQuadra->setText("9");
    picker.bmpLocalizarClick();
    EXPECT_EQ(picker.windowTitle(), "Registros encontrados: 1") << "only current block faces";

    // The caption is still "&Ok", so the street found is not written.
    picker.OK();
    EXPECT_TRUE(sequencias.findChild<QLineEdit *>("txtCodLograd")->text().isEmpty());

    okCaption = "&Alterar";
    // The same row is confirmed again, and this time the receiver takes it because the caption has
    // changed.
    picker.OK();
    EXPECT_EQ(sequencias.findChild<QLineEdit *>("txtCodLograd")->text(), "20");
    EXPECT_EQ(sequencias.findChild<QLineEdit *>("txtdesclograd")->text(), "BRASIL");

    picker.cmbSelecao->setCurrentIndex(0);
    // "x1" is no block number, so the search fails and the general message is shown.
    picker.edtTexto->setText("x1");
    picker.bmpLocalizarClick();
    EXPECT_EQ(dialogs->last(),
              "Um erro ocoreu. Verifica se todos os campos requeridos para a pesquisa foram preechidos.");
}

TEST_F(Pickers, TheListPickersWorkOnTheCallersQuery)
{
    // The query belongs to the test and is lent to the picker, which sorts it and reads its
    // current row. It must outlive both pickers made below.
    GridQuery streets;
    streets.open(db(), "select NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, 'CENTRO' as nom_bair from "
                           + db::Dialect::of(db()).otherTable("padrao", "LogradouroNome"), {});
    QWidget items;
    for (const char *name : {"dbeSelLograd", "dbeTipoLograd", "dbeDescLograd", "dbeNumLograd"}) {
        auto *e = new QLineEdit(&items);
        e->setObjectName(QString::fromLatin1(name));
    }
    shell::CachedDataset item("qe701052", "seqbole",
                              {"seqbole", "codlogr", "seqlogr", "tiplogr", "deslogr"});
    item.open("select * from qe701052 where 1=2");
    // The receiver writes into the row only while it is being edited.
    item.append();
    RegistroStreetTarget target(&item, &items);
    DestinoConectado plug("TfrmBorrifaItens", &target);

    // This picker has no tag set; it learns its caller from this global.
    gChamadorRelacaoLograd = "borrifaItens";
    auto *list = new TfrmRelacaoLograd(&streets);
    const QString firstBefore = streets.value(0, "NOM_LOGR").toString();
    list->tituloClicado("NUM_SEQU_LOGR"); // the hidden column does not sort
    EXPECT_EQ(streets.value(0, "NOM_LOGR").toString(), firstBefore);
    list->tituloClicado("NOM_LOGR");
    // Compares each row with the one before it, so the check for ascending order holds for any
    // number of rows.
    for (int r = 1; r < streets.rowCount(); ++r)
        EXPECT_LE(streets.value(r - 1, "NOM_LOGR").toString(), streets.value(r, "NOM_LOGR").toString()) << r;
    // The query's current row is the user's choice, and BRASIL comes first after the sort by name.
    streets.setCurrentRow(0); // BRASIL
    list->Ok();
    EXPECT_EQ(item.value("codlogr").toInt(), 20);
    EXPECT_EQ(item.value("seqlogr").toInt(), 1);
    EXPECT_EQ(items.findChild<QLineEdit *>("dbeDescLograd")->text(), "BRASIL");
    delete list;

    auto *again = new TfrmRelacaoLograd(&streets);
    again->Cancelar();
    // Ok had filled these columns just before, so null here shows that the cancel emptied them and
    // did not merely leave the row alone.
    EXPECT_TRUE(item.value("codlogr").isNull()) << "the cancel of this caller empties the street";
    EXPECT_TRUE(item.value("deslogr").isNull());
    delete again;
    // The global outlives the pickers, so it is cleared once they are gone.
    gChamadorRelacaoLograd.clear();
}

TEST_F(Pickers, ThePrivateExamAndTheSprayingSequenceReceiveByTheirTags)
{
    // The private exam (tag 3): the postal code emptied, then street and code.
    QWidget exam;
    // The names differ from those of the other callers, because the receiver fills the edits that
    // belong to the form name and tag in use.
    for (const char *name : {"Logradouro", "Cep", "dbeCEP", "NumeroLogradouro", "dbeLogradouro"}) {
        auto *e = new QLineEdit(&exam);
        e->setObjectName(QString::fromLatin1(name));
    }
    // An old postal code, there to be replaced by the one of the chosen street.
    exam.findChild<QLineEdit *>("Cep")->setText("99999999");
    EditsStreetTarget examTarget(&exam, [] { return true; });
    DestinoConectado examPlug("TfrmExameParticular", &examTarget);
    GridQuery streets;
    // The postal code and the neighbourhood are literals, since the picker needs these columns and
    // the street table read here is not asked for them. The condition leaves one row, BRASIL.
    streets.open(db(), "select NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, '30110000' as NUM_CEP, 'X' as NOM_BAIR from "
                           + db::Dialect::of(db()).otherTable("padrao", "LogradouroNome") + " where NUM_LOGR = 20", {});
    TfrmPesquisalogradpadrao picker(&streets);
    picker.setTag(3);
    picker.escolher();
    EXPECT_EQ(exam.findChild<QLineEdit *>("Logradouro")->text(), "BRASIL");
    EXPECT_EQ(exam.findChild<QLineEdit *>("Cep")->text(), "30110000");
    EXPECT_FALSE(streets.isOpen()) << "the picker closes the query it was given";

    // The local-street register starts from the exam's typed name and hands nothing back.
    exam.findChild<QLineEdit *>("dbeLogradouro")->setText("FLOR");
    // The caller's form is found by the picker's name and the tag, and the text is read from its
    // dbeLogradouro edit.
    EXPECT_EQ(textoDoChamador("TfrmCadLograd", "3"), "FLOR");
    // The exam is plugged in and willing to receive, yet for this picker it gets nothing and the
    // call returns false.
    EXPECT_FALSE(devolverLogradouro("TfrmCadLograd", "3", LogradouroEscolhido::local("RUA", "FLORES")));

    // An unknown caller id writes nothing anywhere.
    EXPECT_FALSE(devolverLogradouro("TfrmPesquisaLograd2", "9", LogradouroEscolhido::local("RUA", "X")));
}

// A grid's order is given apart from its statement: words in the statement
// that read like an order (here in a literal) stay as written, and a title
// click orders the same rows by its column.
TEST_F(Pickers, AGridsOrderIsGivenApartFromItsStatement)
{
    // The literal contains the words "order by", which would be damaged if the order were set by
    // searching the statement for them.
    const QString sql = "select NUM_LOGR, NOM_LOGR, 'sem order by numero' as nota from "
                        + db::Dialect::of(db()).otherTable("padrao", "LogradouroNome");
    GridQuery streets;
    streets.open(db(), sql, {});
    ASSERT_EQ(streets.rowCount(), 2);
    EXPECT_EQ(streets.value(0, "nota").toString(), "sem order by numero");
    // Descending by name puts D'ÁVILA, street 10, before BRASIL, street 20.
    streets.open(db(), sql, {"NOM_LOGR DESC"});
    ASSERT_EQ(streets.rowCount(), 2);
    EXPECT_EQ(streets.value(0, "NUM_LOGR").toInt(), 10);
    EXPECT_EQ(streets.value(1, "NUM_LOGR").toInt(), 20);
    EXPECT_EQ(streets.value(0, "nota").toString(), "sem order by numero");
    // The new order replaces the descending one given at open, so BRASIL moves to the top.
    EXPECT_TRUE(streets.reopenOrderedBy("NOM_LOGR"));
    EXPECT_EQ(streets.value(0, "NUM_LOGR").toInt(), 20);
}
