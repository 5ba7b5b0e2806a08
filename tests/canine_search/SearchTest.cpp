/*
 * Drives the general search window against seeded database rows and checks which sample codes come
 * back for each filter. SetUp builds a small data set on top of the shared fixture: one central
 * sample and four in district 1000, one of them outside the survey's period. A test then opens a
 * window, writes into its fields and calls search(), which takes no argument and so depends on the
 * open() before it. Messages and modal dialogs are caught through dialogs, modals and onModal
 * instead of waiting for a person. Expected lists rest on the seeded rows plus whatever the test
 * changes with exec.
 */
#include "platform/db/Schema.h"
#include "tests/canine_search/Fixture.h"
#include "tests/support/Leave.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QEvent>
#include <QTest>

using namespace murva;

namespace {

class Search : public test::SearchFixture {
protected:
    // One Bulletin and one Sample are reused and inserted after each change, so a field not set
    // again keeps its previous value. Q3, for instance, still has the owner JOSE given to Q2.
    // Inserting a field earlier or later in this sequence changes every row after it.
    void SetUp() override
    {
        SearchFixture::SetUp();
        exec("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao) VALUES (1, 'PO', 'POSITIVO'), "
             "(2, 'RE', 'REAGENTE'), (3, 'NR', 'NAO REAGENTE')");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (1, 'SANGUE'), (2, 'SORO')");
        Bulletin b;
        b.dist = 0;
        b.num = 1;
        b.tipomat = 1;
        bulletin(b);  // central level
        b.dist = 1000;
        bulletin(b);
        b.num = 2;
        b.tipomat = 2;
        bulletin(b);
        b.num = 3;
        // Bulletin 3 differs from the others of its district by this date. Its sample Q9 must stay
        // out of every result, which shows that the period is applied even when no other filter is
        // set.
        b.coleta = QDateTime(QDate(2027, 1, 5), QTime());  // outside the survey's period
        bulletin(b);
        sample("C1", 0, 1);
        Sample s;
        s.code = "Q1";
        // RE with a confirmation makes Q1 the positive case for the confirmed-result filters. Q2
        // keeps RE but loses the confirmation, so it must drop out of them.
        s.result = "RE";
        s.conf = "OK";
        s.owner = "MARIA D'ÁVILA";
        s.block = "00306";
        sample(s);
        s.code = "Q2";
        s.conf = QVariant();  // not confirmed
        s.owner = "JOSE";
        // Q2's 0012A and Q3's 00012 differ in the last character, so a search for 12A that looked
        // at the digits alone would confuse them.
        s.block = "0012A";
        sample(s);
        s.code = "Q3";
        s.bol = 2;
        s.result = "PO";
        s.conf = "OK";
        // The code 3 is the NR row inserted into Tipo_Resultado above, which is why the NR - VOREN
        // filter finds Q3 although its other result is PO.
        s.voren = "3";
        s.block = "00012";
        sample(s);
        sample("Q9", 1000, 3);
    }

    // A filter set on a new search window of district 1000 and the samples
    // it finds, with no message shown.
    struct Filtro {
        const char *name;
        std::function<void(canine::TfrmPesquisaGeral_4 &)> set;
        QStringList expected;
    };
    // Opens a fresh window for each case, so no filter carries over into the next one. The
    // district is set before the case's own setter runs, which lets a case override it. The checks
    // are EXPECTs, so one failing case does not hide those after it.
    void buscaCadaFiltro(const QList<Filtro> &cases)
    {
        for (const Filtro &c : cases) {
            SCOPED_TRACE(c.name);
            auto &g = open();
            g.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
            c.set(g);
            EXPECT_EQ(search(), c.expected) << c.name;
            EXPECT_TRUE(dialogs.texts().isEmpty()) << c.name << ": " << dialogs.last().toStdString();
        }
    }
};

} // namespace

TEST_F(Search, FiltersOfTheFormFindTheirSamplesWithEveryValueBound)
{
    auto &f = open();
    EXPECT_EQ(f.cbbDistrito->currentText(), "0000 - CCZ");
    EXPECT_TRUE(f.cbbDistrito->isEnabled());
    // The window starts on district 0, which has C1 alone; the samples of district 1000 need the
    // change below.
    EXPECT_EQ(search(), QStringList{"C1"});
    EXPECT_EQ(f.painel(0), "Qt. registro encontrado: 1");

    f.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
    EXPECT_EQ(search(), (QStringList{"Q1", "Q2", "Q3"}));  // the bulletin outside the period is not found

    // Each case narrows the three samples of district 1000. PO - LMV takes Q1 and Q3 because a
    // confirmed RE counts as positive there, while Q2 is left out for lack of confirmation.
    const QList<Filtro> cases = {
        {"RE - LMV: confirmed RE only", [](auto &f) { f.cbbResultado->setCurrentText("RE - LMV"); }, {"Q1"}},
        {"PO - LMV: confirmed PO or RE", [](auto &f) { f.cbbResultado->setCurrentText("PO - LMV"); }, {"Q1", "Q3"}},
        {"NR - VOREN", [](auto &f) { f.cbbResultado->setCurrentText("NR - VOREN"); }, {"Q3"}},
        {"Divergentes adds nothing", [](auto &f) { f.cbbResultado->setCurrentText("Divergentes LMV/VOREN"); },
         {"Q1", "Q2", "Q3"}},
        {"owner with a quote and an accent", [](auto &f) { f.edtNomeProprietario->setText("D'ÁVILA"); }, {"Q1"}},
        {"owner without the accent", [](auto &f) { f.edtNomeProprietario->setText("d'avila"); }, {"Q1"}},
        {"block 306 is 00306", [](auto &f) { f.edtQuarteirao->setText("306"); }, {"Q1"}},
        {"block 12A compares as text", [](auto &f) { f.edtQuarteirao->setText("12A"); }, {"Q2"}},
        {"material 1: its bulletins", [](auto &f) { f.cbbMatColetado->setCurrentText("1 - SANGUE"); }, {"Q1", "Q2"}},
        {"material 2", [](auto &f) { f.cbbMatColetado->setCurrentText("2 - SORO"); }, {"Q3"}},
        {"bulletin", [](auto &f) { f.edtBoletim->setText("2"); }, {"Q3"}},
        {"sample code", [](auto &f) { f.edtCodAmostra->setText("Q2"); }, {"Q2"}},
    };
    buscaCadaFiltro(cases);
}

// "Resultado:", "Categoria:" and "Mat. Coleta:" open with their own items
// and nothing chosen; a filter picked is dropped by emptying the list's text.
TEST_F(Search, TheListsHoldTheirOwnItemsAndAnEmptiedOneFiltersNothing)
{
    // One window serves all three lists, so each filter has to be gone before the next is tried.
    auto &f = open();
    const auto itens = [](const QComboBox *c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    EXPECT_EQ(itens(f.cbbResultado), (QStringList{"PO - LMV", "RE - LMV", "NR - LMV", "--------------------", "PO - VOREN",
                                                   "RE - VOREN", "NR - VOREN", "Divergentes LMV/VOREN"}));
    // These items are built from the tipo_amostra rows of SetUp, as the id, a dash and the name.
    EXPECT_EQ(itens(f.cbbMatColetado), (QStringList{"1 - SANGUE", "2 - SORO"}));
    EXPECT_EQ(itens(f.cbbCategoria),
              (QStringList{"AD - Adoção", "AM - Amostral", "CE - Censitário", "CP - Contra prova",
                           "CC - Censitário + Coleira", "CA - Castração", "DE - Denúncia", "IN - Indeterminado",
                           "MO - Monitorar", "OC - Observação CCZ", "RH - Raio humano", "RC - Resgate CCZ",
                           "TC - Troca de coleira"}));
    f.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
    const QStringList todas{"Q1", "Q2", "Q3"};
    struct Lista {
        QComboBox *lista;
        const char *item;
        QStringList achadas;
    };
    // No seeded sample matches AM - Amostral, so its empty result proves that the category is
    // applied, and the full list afterwards that it was dropped.
    for (const Lista &l : {Lista{f.cbbResultado, "RE - LMV", {"Q1"}}, Lista{f.cbbCategoria, "AM - Amostral", {}},
                           Lista{f.cbbMatColetado, "2 - SORO", {"Q3"}}}) {
        SCOPED_TRACE(l.lista->objectName().toStdString());
        EXPECT_EQ(l.lista->currentText(), "");
        // Must stop the test here: lineEdit() is null for a combo box that is not editable, and
        // the key clicks below would be sent to it.
        ASSERT_TRUE(l.lista->isEditable()) << "its text cannot be emptied";
        l.lista->setCurrentIndex(l.lista->findText(QString::fromUtf8(l.item)));
        EXPECT_EQ(search(), l.achadas);
        // Emptied as a user does: the text selected and deleted.
        l.lista->setFocus();
        QTest::keyClick(l.lista->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(l.lista->lineEdit(), Qt::Key_Delete);
        EXPECT_EQ(l.lista->currentText(), "");
        // Getting all three samples back also sets the starting point for the next list.
        EXPECT_EQ(search(), todas);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
    }
}

TEST_F(Search, ADistrictUserSearchesHisDistrictAndAnEmptyDistrictFindsAll)
{
    // The user's district is set before the window opens, and the window then comes up with that
    // district chosen and locked.
    distrito(1000);
    auto &f = open();
    EXPECT_EQ(f.cbbDistrito->currentText(), "1000 - D.S.Quinelo");
    EXPECT_FALSE(f.cbbDistrito->isEnabled());
    EXPECT_EQ(f.dttDataInicio->date(), QDate(2026, 1, 1));
    EXPECT_EQ(f.dttDataFim->date(), QDate(2026, 12, 31));
    EXPECT_EQ(search(), (QStringList{"Q1", "Q2", "Q3"}));

    central();
    auto &g = open();
    // Blank text removes the district condition, so C1 joins the others. Q9 is still missing
    // because the period continues to apply.
    g.cbbDistrito->setCurrentText("");
    EXPECT_EQ(search(), (QStringList{"C1", "Q1", "Q2", "Q3"}));
}

TEST_F(Search, APartlyTypedDeliveryDateIsRefusedBeforeAnyQuery)
{
    auto &f = open();
    f.mkeDataPrevEntradaLab->setText("12/0");
    // The returned list is not checked here; what matters is the message and that the query count
    // stays at zero.
    search();
    EXPECT_EQ(dialogs.last(), QString::fromUtf8("Data de \"Prev. Entrad. Lab.\" inválida."));
    EXPECT_EQ(f.qryPesquisa()->countQueries(), 0);

    // The stored value has a time of 15:00 while the field takes a day only. Finding C1 shows that
    // the filter covers the whole day and not just midnight, and that the year 26 is read as 2026.
    exec("UPDATE qe701041 SET dtentrega = :d WHERE numdistrito = 0", {{"d", QDateTime(QDate(2026, 3, 12), QTime(15, 0))}});
    f.mkeDataPrevEntradaLab->setText("12/03/26");
    EXPECT_EQ(search(), QStringList{"C1"});
}

TEST_F(Search, ExamBatchKeepsSamplesWithAnExamOfThatBatch)
{
    // Q2 and Q3 both have an exam but in different batches, and Q1 has none. L-77 must therefore
    // exclude one sample by batch number and the other for having no exam.
    exec("INSERT INTO lote_exame (Id_lote_exame, Numero_lote) VALUES (1, 'L-77'), (2, 'L-78')");
    exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca, Id_lote_exame) VALUES "
         "(1, 'Q2', 1, 1000, 1, 1), (2, 'Q3', 2, 1000, 1, 2)");
    auto &f = open();
    f.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
    f.edtLote->setText("L-77");
    EXPECT_EQ(search(), QStringList{"Q2"});
}

TEST_F(Search, StaffCodeWithABlankRoleMatchesAnyOfTheSixColumns)
{
    // Code 57 is stored in the second staff column of bulletin 2 alone, the bulletin of Q3. A
    // blank role has to look beyond the first column to find it.
    exec("UPDATE qe701041 SET cdauxsan2 = 57 WHERE numdistrito = 1000 AND numboletim = 2");
    exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (57, 1000, 'ANA')");
    distrito(1000);
    auto &f = open();
    // A code put in the field and left untouched names its user all the same.
    f.mkeCodUsuario->setText("57");
    test::leaveField(f.mkeCodUsuario);
    EXPECT_EQ(f.edtNomeUsuario->text(), "ANA");
    f.edtQuarteirao->setText("306");
    test::leaveField(f.edtQuarteirao);
    EXPECT_EQ(f.edtQuarteirao->text(), "00306");
    // Left in place, block 00306 would be combined with the staff code and exclude Q3, whose block
    // is 00012.
    f.edtQuarteirao->clear();
    EXPECT_EQ(search(), QStringList{"Q3"});
    f.cbbColaborador->setCurrentText("1º ACE I");
    // The first role looks at a column where 57 is not stored, so a chosen role narrows the search
    // to its own column.
    EXPECT_EQ(search(), QStringList{});
    f.cbbColaborador->setCurrentText("2º ACE I");
    EXPECT_EQ(search(), QStringList{"Q3"});
}

TEST_F(Search, TwoPickedCategoriesOfOneDistrictFindBothBulletins)
{
    // A second survey lets the picked categories come from different years: code 5 of CC in survey
    // 1 and code 8 of TC in survey 2.
    survey(2, QDate(2025, 1, 1), QDate(2025, 12, 31));
    exec("INSERT INTO censitario_coleira (NumInca, NumDistrito, Id_censitario_coleira, Nome) VALUES (1, 1000, 5, 'AREA C')");
    exec("INSERT INTO troca_coleira (NumInca, NumDistrito, Id_troca_coleira, Nome) VALUES (2, 1000, 8, 'TROCA T')");
    Bulletin b;
    b.num = 10;
    b.cat = "CC";
    b.raio = 5;
    bulletin(b);
    b.num = 11;
    b.cat = "TC";
    b.raio = 8;
    b.numinca = 2;
    b.coleta = QDateTime(QDate(2025, 6, 1), QTime());
    bulletin(b);
    b.num = 12;
    b.cat = "CC";
    // Bulletin 12 pairs CC with 8. A search that tested categories and codes as two separate lists
    // would accept it, since both values were picked; matching them as pairs leaves XX1 out.
    b.raio = 8;  // the code of the other category
    b.numinca = 1;
    b.coleta = QDateTime(QDate(2026, 6, 1), QTime());
    bulletin(b);
    sample("CC1", 1000, 10);
    Sample s;
    s.code = "TC1";
    // The sample must name the same survey as bulletin 11, or the two would not belong together.
    s.numinca = 2;
    s.bol = 11;
    sample(s);
    sample("XX1", 1000, 12);

    auto &f = open();
    // Has to be set before the button is clicked, because the dialog runs inside that click. The
    // cast to a reference throws if some other dialog appears.
    onModal = [](QDialog &d) {
        auto &p = dynamic_cast<canine::TfrmMultiplosCodigoCategoria &>(d);
        // Picks are gathered over several rounds: for each survey the first district is searched,
        // everything found is ticked and BitBtn3 is clicked. The dialog is accepted once, after
        // the last round.
        for (int inq = 0; inq < p.dblInquerito->count(); ++inq) {
            p.dblInquerito->setCurrentRow(inq);
            p.dblDistrito->setCurrentRow(0);
            p.bmpPesquisar->click();
            for (int i = 0; i < p.ltvOrigem->topLevelItemCount(); ++i)
                p.ltvOrigem->topLevelItem(i)->setCheckState(0, Qt::Checked);
            p.BitBtn3->click();
        }
        p.bmpOk->click();
        return p.result();
    };
    f.bmpMultiCodigo->click();
    EXPECT_EQ(f.edtCodCategoria->text(), "VÁRIOS");
    EXPECT_EQ(f.listaCensitario->topLevelItemCount(), 2);
    // The period runs from the earlier survey's first day to the later one's last.
    EXPECT_EQ(f.dttDataInicio->date(), QDate(2025, 1, 1));
    EXPECT_EQ(f.dttDataFim->date(), QDate(2026, 12, 31));
    f.cbbDistrito->setCurrentText("");
    EXPECT_EQ(search(), (QStringList{"CC1", "TC1"}));

    // A number in place of "VÁRIOS" searches that code in the current survey.
    f.edtCodCategoria->setText("8");
    // TC1 also has code 8 but belongs to survey 2, so the typed number brings back bulletin 12 of
    // survey 1 instead.
    EXPECT_EQ(search(), QStringList{"XX1"});
}

TEST_F(Search, NameFiltersFindAnyPartOfTheNameWithoutCaseOrAccentsAlsoForRowsOlderThanTheirIndex)
{
    exec("UPDATE qe701042 SET nomecao = 'TOTÓ DA CONCEIÇÃO', desclograd = 'AVENIDA JOÃO XXIII' WHERE codamostra = 'Q3'");
    // A database written before the folded names existed gets them when the
    // schema runs again at start-up.
    QStringList older = db::Dialect::of(db()).isSqlite()
                            ? QStringList{"DROP TRIGGER qe701042_busca_inclui", "DROP TRIGGER qe701042_busca_altera"}
                            : QStringList{"DROP TRIGGER qe701042_busca ON qe701042"};
    // The triggers are dropped ahead of the columns, as SQLite refuses to drop a column that a
    // trigger still uses.
    older << "ALTER TABLE qe701042 DROP COLUMN nompropri_busca" << "ALTER TABLE qe701042 DROP COLUMN nomecao_busca"
          << "ALTER TABLE qe701042 DROP COLUMN desclograd_busca";
    for (const QString &s : older)
        db::executeDirect(db(), s);
    // Q3 was renamed before the columns were dropped, so the cases below can find it only if this
    // run fills the folded columns for rows already stored.
    db::runAllSchemas(db(), db::SchemaTarget::Main);
    const QList<Filtro> cases = {
        {"dog, start, no accent", [](auto &f) { f.edtNomeCao->setText("TOTO"); }, {"Q3"}},
        {"dog, middle, lower case", [](auto &f) { f.edtNomeCao->setText("da concei"); }, {"Q3"}},
        {"dog, end, with accents", [](auto &f) { f.edtNomeCao->setText("CONCEIÇÃO"); }, {"Q3"}},
        {"dog, other letters", [](auto &f) { f.edtNomeCao->setText("TOTA"); }, {}},
        {"dog, a name every row has", [](auto &f) { f.edtNomeCao->setText("R"); }, {"Q1", "Q2"}},
        {"owner, middle", [](auto &f) { f.edtNomeProprietario->setText("AVI"); }, {"Q1"}},
        {"street, accent folded", [](auto &f) { f.edtLogradouro->setText("joao x"); }, {"Q3"}},
        {"street and dog together", [](auto &f) {
             // Two name filters are joined with AND; Q3 fails both, with its street AVENIDA JOÃO
             // XXIII and its dog TOTÓ.
             f.edtLogradouro->setText("RUA");
             f.edtNomeCao->setText("REX");
         }, {"Q1", "Q2"}},
    };
    buscaCadaFiltro(cases);
    // Names changed later are found by their new text.
    exec("UPDATE qe701042 SET nomecao = 'BIDÚ' WHERE codamostra = 'Q1'");
    // BIDÚ was written after the schema ran again, so finding it shows that the folded columns are
    // also kept current on later updates.
    auto &g = open();
    g.cbbDistrito->setCurrentText("1000 - D.S.Quinelo");
    g.edtNomeCao->setText("BIDU");
    EXPECT_EQ(search(), QStringList{"Q1"});
}

TEST_F(Search, WildcardsAndBackslashTypedInANameFilterAreFoundAsTyped)
{
    // The rows are chosen to expose unescaped LIKE patterns: A_B would also match Q2's AXB, and
    // ANA%SILVA would match Q1's ANA 100% SILVA. A lone percent or underscore would match every
    // row.
    exec("UPDATE qe701042 SET nompropri = 'ANA 100% SILVA', nomecao = 'A_B' WHERE codamostra = 'Q1'");
    exec("UPDATE qe701042 SET nompropri = 'JOSE C\\D', nomecao = 'AXB' WHERE codamostra = 'Q2'");
    // The name ends in a single backslash. Typed last in a filter and left unescaped, it would
    // escape the wildcard that follows it in the pattern.
    exec("UPDATE qe701042 SET nompropri = 'MARIA', nomecao = 'ACB\\' WHERE codamostra = 'Q3'");
    const QList<Filtro> cases = {
        {"percent alone", [](auto &f) { f.edtNomeProprietario->setText("%"); }, {"Q1"}},
        {"percent inside", [](auto &f) { f.edtNomeProprietario->setText("100%"); }, {"Q1"}},
        {"percent as a wildcard finds nothing", [](auto &f) { f.edtNomeProprietario->setText("ANA%SILVA"); }, {}},
        {"underscore", [](auto &f) { f.edtNomeCao->setText("A_B"); }, {"Q1"}},
        {"underscore alone", [](auto &f) { f.edtNomeCao->setText("_"); }, {"Q1"}},
        {"backslash before a letter", [](auto &f) { f.edtNomeProprietario->setText("C\\D"); }, {"Q2"}},
        {"backslash at the end", [](auto &f) { f.edtNomeCao->setText("B\\"); }, {"Q3"}},
        {"backslash alone", [](auto &f) { f.edtNomeCao->setText("\\"); }, {"Q3"}},
        {"plain text still contains", [](auto &f) { f.edtNomeCao->setText("b"); }, {"Q1", "Q2", "Q3"}},
    };
    buscaCadaFiltro(cases);
}

TEST_F(Search, TheCollaboratorPickerClosesWithoutTakingTheSearchDown)
{
    auto &f = open();
    f.mkeCodUsuario->setText("1A");
    int shown = 0;
    onModal = [&](QDialog &d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Pesquisa usuário."));
        // Closing and then delivering the deferred deletes frees a delete-on-close dialog while
        // the caller that showed it is still waiting for its result.
        d.close(); // Escape or the title bar's close
        // What the program's event loop does with a form freed on close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A constant is returned because d may no longer exist at this point, so its result cannot
        // be read.
        return int(QDialog::Rejected);
    };
    f.BitBtn3->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.mkeCodUsuario->text(), "1A");
}

TEST_F(Search, EnterInAFilterFieldMovesOnAndPressesNoButton)
{
    canine::TfrmPesquisaGeral_4 f(nullptr, db());
    f.show();
    f.activateWindow();
    // Focus and key handling depend on an active window, so the test stops if activation does not
    // happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    int shown = 0;
    onModal = [&](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    };
    f.edtProtocolo->setFocus();
    QTest::keyClick(f.edtProtocolo, Qt::Key_Return);
    // Lets events queued by the key press run before the count is read; a dialog opened late would
    // otherwise be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    EXPECT_NE(f.focusWidget(), f.edtProtocolo);
    // A field outside the filter group: Enter reaches the window, which
    // presses no button of its own accord.
    f.mkeCodUsuario->setFocus();
    QTest::keyClick(f.mkeCodUsuario, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(modals, QStringList{});
}
