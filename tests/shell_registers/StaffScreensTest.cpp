// Companies, vaccines, courses and the two check lists of the staff.
#include "tests/shell_registers/Fixture.h"
#include "tests/support/TypedNumbers.h"
#include "platform/db/Failure.h"
#include "platform/ui/ShowDbError.h"

#include "shell/ControleCurso.h"
#include "shell/ControleVacina.h"
#include "shell/Curso.h"
#include "shell/Empresa.h"

#include <QDateTime>
#include "shell/RecordInfo.h"
#include "shell/Screens.h"
#include "shell/ShellScreens.h"
#include "shell/Vacina.h"

#include <QAction>
#include <QMenu>
#include <QListView>
#include <QStackedWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace murva;
using namespace murva::shell;

namespace {

// Adds three helpers for the check list tests to the register fixture: one puts staff in the
// database, one reads a filled list back as text, and one finds an entry by name so that a test
// can change its tick.
class StaffScreensTest : public test::RegisterFixture {
protected:
    // Writes one staff row. The name goes into both nmauxsan and Nome, and Apelido gets its first
    // three letters, so "BRUNO" gives "BRU". A controle of "A" puts the person on the check lists;
    // "I" keeps them off, as with CARLA below.
    void addStaff(int code, int district, const QString &nome, const QString &controle = "A")
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome, Apelido, Controle) "
             "VALUES (:c, :d, :n, :n, :a, :ct)",
             {{"c", code}, {"d", district}, {"n", nome}, {"a", nome.left(3)}, {"ct", controle}});
    }
    // Gives one string for each top-level entry, in the list's order, with a star after the name
    // when its box is fully checked: "ANA*", "BRUNO". A single comparison then covers who is
    // listed, in which order, and who is ticked.
    QStringList listed(const QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = list->topLevelItem(i);
            out << it->text(0) + (it->checkState(0) == Qt::Checked ? "*" : "");
        }
        return out;
    }
    // Looks for an exact match in the first column and returns the first one, or nullptr when the
    // name is not listed. The callers use the result at once, so the list must already be filled
    // through btnOK and hold that name.
    QTreeWidgetItem *entry(const QTreeWidget *list, const QString &nome)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == nome)
                return list->topLevelItem(i);
        return nullptr;
    }
};

// ------------------------------------------------------------- companies

TEST_F(StaffScreensTest, CompanySavesWithTheSuccessMessageAfterAChangeToo)
{
    TfrmEmpresa form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Empresa  - Usuário : MARIA ");
    form.trigger("&Novo");
    form.edtRazaoSocial->setText("LIMPA TUDO LTDA");
    form.edtNomeFantasia->setText("LIMPA TUDO");
    form.edtNumero->setText("120");
    // The state is picked by its text, not by a fixed position. Were "SP" missing from the box,
    // findText would give -1 and the check of the stored UF below would fail.
    form.cbxUF->setCurrentIndex(form.cbxUF->findText("SP"));
    form.trigger("&Gravar");
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // On an empty table the first company gets code 1, unlike the rows of the check lists, which
    // are numbered from 0.
    EXPECT_EQ(scalar("SELECT codEmpresa FROM Empresa").toInt(), 1);
    EXPECT_EQ(scalar("SELECT numero FROM Empresa").toInt(), 120);
    EXPECT_EQ(scalar("SELECT UF FROM Empresa").toString(), "SP");

    form.trigger("&Alterar");
    form.edtNomeFantasia->setText("LIMPA");
    // The box from the first save is dropped here, so the list compared below holds just the two
    // from the change: the question first, then the success message. No answer is set for the
    // question, and the save is expected to go through.
    dialogs->clear();
    form.trigger("&Gravar");
    EXPECT_EQ(dialogs->texts(),
              (QStringList{"Confirma a alteração deste registro?", "Operação realizada com sucesso!"}));
    EXPECT_EQ(scalar("SELECT nomeFantasia FROM Empresa").toString(), "LIMPA");
}

// The company's number stores what its field shows: "1.234" typed is 1234,
// never 0.
TEST_F(StaffScreensTest, CompanyNumberStoresWhatItsFieldShows)
{
    const test::ProgramFormats formats;
    for (const test::TypedNumber &c : test::typedIntoAWholeNumber()) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each round starts with an empty table, because the SELECT below has no WHERE and must
        // find the row of this round and no other.
        exec("DELETE FROM Empresa");
        {
            // The inner block destroys the first form before the table is read and a second form
            // is opened. What "again" shows therefore comes from the stored row and not from the
            // widget that was typed into.
            TfrmEmpresa form;
            form.show();
            form.trigger("&Novo");
            form.edtRazaoSocial->setText("LIMPA TUDO LTDA");
            // Keys are sent one by one because QLineEdit::setText bypasses the field's validator,
            // while typing goes through it as a user's input does. The text shown afterwards may
            // thus differ from what was typed, which is what c.shows describes.
            QTest::keyClicks(form.edtNumero, c.typed);
            EXPECT_EQ(form.edtNumero->text(), c.shows);
            dialogs->clear();
            form.trigger("&Gravar");
            EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
        }
        EXPECT_EQ(scalar("SELECT numero FROM Empresa").toLongLong(), qint64(*c.stored));
        TfrmEmpresa again;
        again.show();
        EXPECT_EQ(again.edtNumero->text(), QString::number(qint64(*c.stored)));
    }
}

// The company register keeps its own pop-up menu; its search window keeps
// its colons and, as the other registers' windows, has a navigator that
// moves the register's row, the grid following.
TEST_F(StaffScreensTest, CompanyPopupAndSearchWindow)
{
    // The three codes become rows 0, 1 and 2, so the last row is index 2 and carries "FANTASIA 3",
    // the values checked at the end.
    for (int code : {1, 2, 3})
        exec("INSERT INTO Empresa (codEmpresa, razaoSocial, nomeFantasia) VALUES (:c, 'EMPRESA', :n)",
             {{"c", code}, {"n", QString("FANTASIA %1").arg(code)}});
    TfrmEmpresa form;
    form.show();
    ASSERT_NE(form.popPrincipal, nullptr);
    EXPECT_EQ(test::itensDoMenu(form.popPrincipal), (QStringList{"Informações do Registro", "&Consultar", "&Ajuda", "&Novo", "&Gravar", "&Deletar",
                                  "&Cancelar"}));
    // The search window gets the form's own dataset rather than a copy of the rows. This is why a
    // move made in it must show in the register's fields too.
    TfrmEmpresaConsulta search(form.dataset(), &form);
    EXPECT_EQ(search.lblCampo->text(), "Campo procurado:");
    EXPECT_EQ(search.lblCoincidir->text(), "Coincidir:");
    ASSERT_NE(search.findChild<QWidget *>("dbnConsulta"), nullptr);
    // The navigator and its button are found by object name, so renaming either one in the window
    // breaks this step.
    search.findChild<QWidget *>("dbnConsulta")->findChild<QPushButton *>("btnUltimo")->click();
    EXPECT_EQ(form.dataset()->currentRow(), 2);
    EXPECT_EQ(search.dbgConsulta->currentIndex().row(), 2);
    EXPECT_EQ(form.edtNomeFantasia->text(), "FANTASIA 3");
}

// Runs the same checks twice, first with one company and then with an empty register, since the
// two open in different states. The round with rows must come first: the row is inserted before
// the loop and the second round deletes it.
TEST_F(StaffScreensTest, CompanyOpensOnItsFirstFieldNotOnItsPageTab)
{
    exec("INSERT INTO Empresa (codEmpresa, razaoSocial, nomeFantasia) VALUES (4, 'X LTDA', 'XIS')");
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "with companies" : "empty register");
        if (!rows)
            exec("DELETE FROM Empresa");
        TfrmEmpresa form;
        form.show();
        form.activateWindow();
        // Keyboard focus goes to the active window, so the test waits for activation before it
        // looks at the focus and sends keys. Reading earlier could give a result that depends on
        // the window system's timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        EXPECT_EQ(form.focusWidget(), form.edtRazaoSocial);
        // "Novo" keeps the typist there, and Enter goes on to the next field.
        form.trigger("&Novo");
        EXPECT_EQ(form.focusWidget(), form.edtRazaoSocial);
        QTest::keyClicks(form.edtRazaoSocial, "LIMPA TUDO LTDA");
        QTest::keyClick(form.edtRazaoSocial, Qt::Key_Return);
        EXPECT_EQ(form.focusWidget(), form.edtNomeFantasia);
    }
}

// The tool bar's buttons carry their captions' Alt keys: Alt+N starts a
// company, Alt+G saves it.
TEST_F(StaffScreensTest, CompanyToolButtonsAnswerTheirAltKeys)
{
    TfrmEmpresa form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QStringList captions;
    // A tool bar also holds actions whose widget is not a QToolButton, such as separators. The
    // cast gives null for these and they are skipped, so captions lists the buttons alone, in
    // their order on the bar.
    for (QAction *a : form.tlbPrincipal->actions())
        if (auto *b = qobject_cast<QToolButton *>(form.tlbPrincipal->widgetForAction(a)))
            captions << b->text();
    EXPECT_EQ(captions, (QStringList{"&Novo", "&Alterar", "&Deletar", "&Atualizar", "&Cancelar", "&Gravar",
                                     "&Consultar", "&Imprimir", "&Ajuda", "&Fechar"}));

    // A button's key presses it as a click does, a moment later.
    QTest::keyClick(form.focusWidget(), Qt::Key_N, Qt::AltModifier);
    // Waits for the dataset to enter Insert instead of reading the state straight after the key;
    // typing before that would reach a row that has not been started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.dataset()->state() == CachedDataset::Insert; }));
    QTest::keyClicks(form.edtRazaoSocial, "LIMPA TUDO LTDA");
    QTest::keyClick(form.focusWidget(), Qt::Key_G, Qt::AltModifier);
    // The save comes a moment after its key as well. The recorded message box is the sign that it
    // has finished, and the table is read only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs->texts().isEmpty(); }));
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    EXPECT_EQ(scalar("SELECT razaoSocial FROM Empresa").toString(), "LIMPA TUDO LTDA");
}

// Covers both answers to the question: refusing keeps the row being typed, accepting throws it
// away and starts an empty one.
TEST_F(StaffScreensTest, CompanyNewWhileTypingAsksFirst)
{
    TfrmEmpresa form;
    form.show();
    form.trigger("&Novo");
    form.edtRazaoSocial->setText("PRIMEIRA");
    // This answer serves the next question only. The first "&Novo" below is refused and "PRIMEIRA"
    // stays; the second finds no prepared answer, goes ahead and leaves an empty field in a new
    // Insert.
    dialogs->answer(ui::No);
    form.trigger("&Novo");
    EXPECT_EQ(dialogs->last(),
              "Já existe um processo em andamento.\rDeseja cancelar o registro atual e cadastrar um novo?");
    EXPECT_EQ(form.edtRazaoSocial->text(), "PRIMEIRA");
    form.trigger("&Novo");
    EXPECT_TRUE(form.edtRazaoSocial->text().isEmpty());
    EXPECT_EQ(form.dataset()->state(), CachedDataset::Insert);
}

// The two names differ on purpose: the question has to show the nomeFantasia, "XIS", and not the
// razaoSocial, "X LTDA". With no answer set the delete is carried out, which leaves the table
// empty.
TEST_F(StaffScreensTest, CompanyDeleteNamesTheCompany)
{
    exec("INSERT INTO Empresa (codEmpresa, razaoSocial, nomeFantasia) VALUES (4, 'X LTDA', 'XIS')");
    TfrmEmpresa form;
    form.show();
    form.trigger("&Deletar");
    EXPECT_EQ(dialogs->last(),
              "Você esta preste a deletar definitivamente o registro da empresa: XIS, Deseja continuar? ");
    EXPECT_EQ(count("SELECT count(*) FROM Empresa"), 0);
}

TEST_F(StaffScreensTest, CompanyRecordInformationAndSearchAndPrintChooser)
{
    TfrmEmpresa form;
    form.show();
    // The register is still empty at this point, so the action must answer with a message instead
    // of opening the information window.
    form.actInformacoes->trigger();
    EXPECT_EQ(dialogs->last(), "Não há registro!");

    exec("INSERT INTO Empresa (codEmpresa, razaoSocial, nomeFantasia, CNPJ, InseridoPor, ModificadoPor) "
         "VALUES (1, 'ALFA LTDA', 'ALFA', '123', 12, 34)");
    exec("INSERT INTO Empresa (codEmpresa, razaoSocial, nomeFantasia, CNPJ) VALUES (2, 'BETA SA', 'BETA', '456')");
    // The rows were inserted behind the open form's back by plain SQL; the form sees them only
    // once it reads the table again.
    form.trigger("&Atualizar");
    QStringList codes;
    // Stands in for the user while the window is modal: it copies the two codes from the labels
    // and returns a result, so that trigger() comes back. The labels belong to the dialog, hence
    // their texts are copied while it is still open.
    onModal([&](QDialog &d) {
        if (auto *info = dynamic_cast<TfrmInformacoesRegistro *>(&d))
            codes = {info->lblInseridoPor->text(), info->lblModificadoPor->text()};
        return int(QDialog::Accepted);
    });
    form.actInformacoes->trigger();
    EXPECT_EQ(codes, (QStringList{"12", "34"}));

    TfrmEmpresaConsulta search(form.dataset(), &form);
    // The first search field takes no free text, so "abc" is refused with a message. The refusal
    // must leave the dataset as it was, with both companies still in it.
    search.cbxCampo->setCurrentIndex(0);
    search.edtTexto->setText("abc");
    search.cbxCoincidir->setCurrentIndex(1);
    search.btnLocalizar->click();
    EXPECT_EQ(dialogs->last(), "Texto invalido para este tipo de pesquisa!");
    EXPECT_EQ(form.dataset()->recordCount(), 2);
    // Here the text matches part of the value: "45" is found in BETA's CNPJ "456" but not in
    // ALFA's "123", so one row remains.
    search.cbxCampo->setCurrentIndex(3);
    search.edtTexto->setText("45");
    search.cbxCoincidir->setCurrentIndex(2);
    search.btnLocalizar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_EQ(form.dataset()->value("nomeFantasia").toString(), "BETA");
    // The search grid names its columns as the screen does and shows the
    // audit stamps as dates.
    exec("UPDATE Empresa SET InseridoEm = :d", {{"d", QDateTime(QDate(2026, 12, 13), QTime())}});
    // The stamp was changed by SQL, so the dataset has to read the row again before its cells can
    // show the date.
    form.dataset()->reopen();
    QStringList titles;
    for (int c = 0; c < form.dataset()->columnCount(); ++c)
        titles << form.dataset()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"Código", "Razão Social", "Nome Fantasia", "CNPJ"}));
    EXPECT_TRUE(titles.contains("Inserido em"));
    const int em = int(titles.indexOf("Inserido em"));
    // The column is located by its title, so the check does not depend on its position. Day 13
    // cannot be a month, which makes the day-first order certain, and the time part must not
    // appear in the text.
    EXPECT_EQ(form.dataset()->index(0, em).data().toString(), "13/12/2026");

    // The chooser wants an option; the single report prints the current company.
    TfrmEmpresaSelRelatorio chooser(&form);
    chooser.btnOK->click();
    EXPECT_EQ(dialogs->last(), "Selecione alguma opção!");
    EXPECT_EQ(dialogs->shown().last().kind, ui::Kind::Error);
    // The search ended on BETA, so the single report must name that company alone. The general
    // report ignores that choice and has to name both.
    const report::Document one = form.relatorioIndividual()->run();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_TRUE(one.pages.first().hasText("BETA SA"));
    EXPECT_FALSE(one.pages.first().hasText("ALFA LTDA"));
    const report::Document all = form.relatorioGeral()->run();
    EXPECT_TRUE(all.pages.first().hasText("ALFA LTDA"));
    EXPECT_TRUE(all.pages.first().hasText("BETA SA"));
}

// --------------------------------------------------------------- vaccines

TEST_F(StaffScreensTest, VaccineSavesWithTheServerClockAndDeletesAfterTheQuestion)
{
    // The existing code 3 is there to show how the next one is found: the new vaccine is expected
    // to get 4, not 1 or 2, although those are free.
    exec("INSERT INTO Vacina (CodVacina, Nome) VALUES (3, 'FEBRE AMARELA')");
    TfrmVacina form;
    form.show();
    EXPECT_EQ(form.dataset()->recordCount(), 1);
    form.trigger("&Novo");
    form.edtNome->setText("RAIVA");
    form.edtDescricao->setText("Pré-exposição");
    form.trigger("&Gravar");
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação realizada com sucesso!"});
    EXPECT_EQ(scalar("SELECT CodVacina FROM Vacina WHERE Nome = 'RAIVA'").toInt(), 4);
    // The test never enters this code; the screen has to fill in who inserted the row when it
    // saves.
    EXPECT_EQ(scalar("SELECT InseridoPor FROM Vacina WHERE CodVacina = 4").toInt(), 77);
    const QDateTime stamp = db::toDateTime(scalar("SELECT InseridoEm FROM Vacina WHERE CodVacina = 4"));
    // The stamp is compared with the database server's clock, not the local one. The absolute
    // difference may be up to 60 seconds, so a slow run does not fail the test.
    EXPECT_LE(qAbs(stamp.secsTo(db::serverNow(db()))), 60);
    EXPECT_EQ(form.dataset()->recordCount(), 2);
    EXPECT_EQ(form.dataset()->headerData(1, Qt::Horizontal).toString(), "Vacina");

    // Deleting acts on the current row, so the cursor is put on vaccine 4 first. The refused
    // attempt must leave both rows in the table.
    form.dataset()->locate("CodVacina", 4);
    dialogs->answer(ui::No);
    form.trigger("&Excluir");
    EXPECT_EQ(dialogs->last(), "O registro será excluído definitivamente. Confirma a exclusão?");
    EXPECT_EQ(count("SELECT count(*) FROM Vacina"), 2);
    // Located again so that the second attempt does not depend on where the refused one left the
    // cursor.
    form.dataset()->locate("CodVacina", 4);
    form.trigger("&Excluir");
    EXPECT_EQ(count("SELECT count(*) FROM Vacina WHERE CodVacina = 4"), 0);
}

// ---------------------------------------------------------------- courses

TEST_F(StaffScreensTest, CourseWithParticipantsIsNotDeleted)
{
    exec("INSERT INTO Curso (CodCurso, Nome) VALUES (1, 'MANEJO')");
    exec("INSERT INTO Curso (CodCurso, Nome) VALUES (2, 'VETORES')");
    // Ties a participant to course 1 and leaves course 2 without any, so the same button has one
    // course to refuse and one to delete.
    exec("INSERT INTO UsuarioCurso (CodUsuarioCurso, cdauxsan, nridedis, CodCurso) VALUES (0, 10, 1000, 1)");
    TfrmCurso form;
    form.show();
    form.dataset()->locate("CodCurso", 1);
    form.trigger("&Excluir");
    // Comparing the whole list shows that the refusal is the only box: the check for participants
    // comes before the question, and the user is not asked to confirm a delete that cannot happen.
    EXPECT_EQ(dialogs->texts(),
              QStringList{"A operação não poder realizada pois já ouve participação neste curso!"});
    EXPECT_EQ(count("SELECT count(*) FROM Curso"), 2);

    dialogs->clear();
    form.dataset()->locate("CodCurso", 2);
    form.trigger("&Excluir");
    // The question alone is expected here; a delete that succeeds shows no further message. The
    // counts below then make sure that course 2 went and course 1 stayed.
    EXPECT_EQ(dialogs->texts(), QStringList{"O registro será excluído definitivamente. Confirma a exclusão?"});
    EXPECT_EQ(count("SELECT count(*) FROM Curso"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Curso WHERE CodCurso = 1"), 1);
}

TEST_F(StaffScreensTest, CourseDatesAreTypedAndAnEmptiedDateIsCleared)
{
    TfrmCurso form;
    form.show();
    form.trigger("&Novo");
    form.edtNome->setText("MANEJO");
    form.edtDtInicio->setText("15/01/2024");
    form.edtDtFim->setText("02/03/2024");
    form.trigger("&Gravar");
    ASSERT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // The typed text is read day first: "15/01/2024" becomes 15 January. The end date,
    // "02/03/2024", would be valid either way round, so it is checked as shown in the grid's
    // column 3.
    EXPECT_EQ(db::toDate(scalar("SELECT DtInicio FROM Curso WHERE CodCurso = 1")), QDate(2024, 1, 15));
    EXPECT_EQ(form.dataset()->data(form.dataset()->index(0, 3)).toString(), "02/03/2024");

    form.trigger("&Alterar");
    form.edtDtFim->clear();
    form.trigger("&Gravar");
    // An emptied field must be stored as NULL, so that the course has no end date instead of a
    // made-up one.
    EXPECT_TRUE(scalar("SELECT DtFim FROM Curso WHERE CodCurso = 1").isNull());
    EXPECT_EQ(scalar("SELECT ModificadoPor FROM Curso WHERE CodCurso = 1").toInt(), 77);
}

// Each round fills in a valid course and then spoils one date, so a refusal can come from that
// field alone. "31/02/2024" has a valid month but no such day; "15/13/2024" has a month that does
// not exist.
TEST_F(StaffScreensTest, ACourseDateThatNamesNoDayIsRefusedOnItsField)
{
    TfrmCurso form;
    form.show();
    struct Case {
        const char *field, *typed;
    } cases[] = {{"edtDtInicio", "31/02/2024"}, {"edtDtFim", "15/13/2024"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        dialogs->clear();
        form.trigger("&Novo");
        form.edtNome->setText("MANEJO");
        form.edtDtInicio->setText("15/01/2024");
        form.edtDtFim->setText("02/03/2024");
        auto *field = form.findChild<QLineEdit *>(c.field);
        ASSERT_NE(field, nullptr);
        field->setText(c.typed);
        form.trigger("&Gravar");
        // Exactly one box is allowed: a success message following the refusal would make it two.
        ASSERT_EQ(dialogs->texts().size(), 1);
        EXPECT_NE(dialogs->last(), "Operação realizada com sucesso!");
        EXPECT_EQ(count("SELECT count(*) FROM Curso"), 0) << "nothing stored, not an empty date";
        EXPECT_TRUE(form.dataset()->isEditing()) << "the row stays as typed";
        EXPECT_EQ(field->text(), c.typed);
        // Drops the refused row, so that the next round's "&Novo" begins with no row pending.
        form.trigger("&Cancelar");
    }
}

// ---------------------------------------------------------- check lists

// Enter anywhere on the vaccine control moves on: on "&OK" too, which
// lists nothing then.
TEST_F(StaffScreensTest, VaccineControlMovesOnFromItsButton)
{
    TfrmUsuarioVacina form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    dialogs->clear();
    form.btnOK->setFocus();
    QTest::keyClick(form.btnOK, Qt::Key_Return);
    // Lets queued events run before the checks, so that a box or a focus change that comes late is
    // still noticed.
    QCoreApplication::processEvents();
    // Neither vaccine nor year has been chosen, so a real press of the button would have brought
    // up "Selecione a vacina!". An empty list of boxes therefore proves that Enter did not press
    // it.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_NE(form.focusWidget(), form.btnOK);
    EXPECT_TRUE(form.isVisible());
}

// Follows a check list through its whole cycle: fill, tick, save, untick, save, refill. CARLA is
// left out as inactive and DAVI for his district. EVA is listed, but her only row is for vaccine
// 2, so she starts unticked when vaccine 1 is chosen.
TEST_F(StaffScreensTest, VaccineControlListsActiveStaffOfTheDistrictAndWritesTicks)
{
    exec("INSERT INTO Vacina (CodVacina, Nome) VALUES (1, 'RAIVA')");
    exec("INSERT INTO Vacina (CodVacina, Nome) VALUES (2, 'TETANO')");
    addStaff(10, 1000, "ANA");
    addStaff(11, 1000, "BRUNO");
    addStaff(12, 1000, "CARLA", "I");
    addStaff(13, 2000, "DAVI");
    addStaff(14, 1000, "EVA");
    // Codes 0, 1 and 3 taken: the next row gets 2.
    exec("INSERT INTO UsuarioVacina (CodUsuarioVacina, cdauxsan, nridedis, CodVacina, Ano) VALUES (0, 10, 1000, 1, '2008')");
    exec("INSERT INTO UsuarioVacina (CodUsuarioVacina, cdauxsan, nridedis, CodVacina, Ano) VALUES (1, 11, 1000, 1, '2008')");
    exec("INSERT INTO UsuarioVacina (CodUsuarioVacina, cdauxsan, nridedis, CodVacina, Ano) VALUES (3, 14, 1000, 2, '2008')");

    TfrmUsuarioVacina form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Controle de Vacina - Usuário : MARIA ");
    QStringList years;
    for (int i = 0; i < form.cbxAno->count(); ++i)
        years << form.cbxAno->itemText(i);
    EXPECT_EQ(years, (QStringList{"2005", "2006", "2007", "2008", "2009", "2010"}));

    // The choices are checked in order, vaccine before year, with one message at a time; the list
    // is filled once both are set.
    form.btnOK->click();
    EXPECT_EQ(dialogs->last(), "Selecione a vacina!");
    // The entries of the box carry the vaccine's code as their data, so the choice is made by code
    // and does not depend on the sorting of the names.
    form.cbxVacina->setCurrentIndex(form.cbxVacina->findData(1));
    form.btnOK->click();
    EXPECT_EQ(dialogs->last(), "Selecione o ano!");
    form.cbxAno->setCurrentText("2008");
    form.btnOK->click();
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA*", "BRUNO*", "EVA"}));

    dialogs->clear();
    entry(form.lvwUsuarios, "EVA")->setCheckState(0, Qt::Checked);
    form.actGravar->trigger();
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação realizada com sucesso!"});
    // The lowest free code is used, not the highest plus one: with 0, 1 and 3 taken, EVA's row
    // gets 2 and not 4.
    EXPECT_EQ(scalar("SELECT CodUsuarioVacina FROM UsuarioVacina WHERE cdauxsan = 14 AND CodVacina = 1").toInt(), 2);
    EXPECT_EQ(scalar("SELECT Ano FROM UsuarioVacina WHERE CodUsuarioVacina = 2").toString(), "2008");
    // Ana and Bruno already had it: nothing new.
    EXPECT_EQ(count("SELECT count(*) FROM UsuarioVacina"), 4);

    // Clearing one who has it deletes the row; a freed code is taken again.
    entry(form.lvwUsuarios, "BRUNO")->setCheckState(0, Qt::Unchecked);
    // Saving compares the ticks with the stored rows, so it can insert and delete. BRUNO's row
    // goes and the total falls from 4 to 3, while ANA's and EVA's rows stay.
    form.actGravar->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM UsuarioVacina WHERE cdauxsan = 11"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM UsuarioVacina"), 3);

    // Refilled, the ticks are read back; the year is part of the choice.
    form.btnOK->click();
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA*", "BRUNO", "EVA*"}));
    // The same vaccine in another year has no rows, so the same three people come back without a
    // tick.
    form.cbxAno->setCurrentText("2009");
    form.btnOK->click();
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA", "BRUNO", "EVA"}));
}

TEST_F(StaffScreensTest, CentralUserSeesTheCentralStaff)
{
    // District 0 stands for the central level. It has to be set before the form is made and the
    // list filled, and it must select the staff of district 0 only, not those of every district.
    gNridedis = "0";
    exec("INSERT INTO Vacina (CodVacina, Nome) VALUES (1, 'RAIVA')");
    addStaff(1, 0, "CENTRAL");
    addStaff(2, 1000, "DISTRITAL");
    TfrmUsuarioVacina form;
    form.show();
    form.cbxVacina->setCurrentIndex(0);
    form.cbxAno->setCurrentIndex(0);
    form.btnOK->click();
    EXPECT_EQ(listed(form.lvwUsuarios), QStringList{"CENTRAL"});
}

TEST_F(StaffScreensTest, SelectAllTicksEveryEntryAndOkClearsTheBoxOnly)
{
    exec("INSERT INTO Curso (CodCurso, Nome) VALUES (1, 'MANEJO')");
    addStaff(10, 1000, "ANA");
    addStaff(11, 1000, "BRUNO");
    exec("INSERT INTO UsuarioCurso (CodUsuarioCurso, cdauxsan, nridedis, CodCurso) VALUES (0, 10, 1000, 1)");
    TfrmUsuarioCurso form;
    form.show();
    form.btnOK->click();
    EXPECT_EQ(dialogs->last(), "Selecione o curso!");
    form.cbxCurso->setCurrentIndex(0);
    form.btnOK->click();
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA*", "BRUNO"}));
    // The box changes the entries on screen only. BRUNO gets his tick here, but nothing is stored
    // until actGravar runs.
    form.chkSelecionarTodos->click();
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA*", "BRUNO*"}));
    // The refill reads the rows again and clears the box without touching the ticks.
    form.btnOK->click();
    // Clearing the box must not count as the user clearing it, or it would untick everyone. ANA
    // keeps the tick that comes from her row, while BRUNO's unsaved one is lost with the refill.
    EXPECT_FALSE(form.chkSelecionarTodos->isChecked());
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA*", "BRUNO"}));
    // The box is empty after the refill, so it takes two clicks to clear the list: the first ticks
    // everybody, the second removes all ticks.
    form.chkSelecionarTodos->click();
    form.chkSelecionarTodos->click();
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA", "BRUNO"}));
    // Saving with no ticks deletes ANA's row, the only one stored, and leaves the table empty.
    form.actGravar->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM UsuarioCurso"), 0);
    form.actCancelar->trigger();
    EXPECT_EQ(form.lvwUsuarios->topLevelItemCount(), 0);
}

// Two widgets share the stack: lvwUsuarios shows the details and lvwVisao serves the other three
// views, which differ only in view mode and flow. Both must show the same people and the same
// ticks.
TEST_F(StaffScreensTest, TheControlListSwitchesBetweenItsFourViewsKeepingTheTicks)
{
    exec("INSERT INTO Curso (CodCurso, Nome) VALUES (1, 'MANEJO')");
    addStaff(10, 1000, "ANA");
    addStaff(11, 1000, "BRUNO");
    TfrmUsuarioCurso form;
    form.show();
    form.cbxCurso->setCurrentIndex(0);
    form.btnOK->click();
    EXPECT_EQ(form.stkVisao->currentWidget(), form.lvwUsuarios);
    // One row for each view action. The mode and flow are compared only when lvwVisao is the
    // widget shown, so those of the details row have no effect.
    struct Case {
        QAction *action;
        QWidget *shown;
        QListView::ViewMode mode;
        QListView::Flow flow;
    };
    const Case cases[] = {
        {form.actIcones, form.lvwVisao, QListView::IconMode, QListView::LeftToRight},
        {form.actLista, form.lvwVisao, QListView::ListMode, QListView::TopToBottom},
        {form.actLadoALado, form.lvwVisao, QListView::ListMode, QListView::LeftToRight},
        {form.actDetalhes, form.lvwUsuarios, QListView::ListMode, QListView::LeftToRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        c.action->trigger();
        EXPECT_TRUE(c.action->isChecked());
        EXPECT_EQ(form.stkVisao->currentWidget(), c.shown);
        if (c.shown == form.lvwVisao) {
            EXPECT_EQ(form.lvwVisao->viewMode(), c.mode);
            EXPECT_EQ(form.lvwVisao->flow(), c.flow);
            // The view's model must offer the same entries in the same order as the list: two
            // rows, with BRUNO at index 1.
            EXPECT_EQ(form.lvwVisao->model()->rowCount(), 2);
            EXPECT_EQ(form.lvwVisao->model()->index(1, 0).data().toString(), "BRUNO");
        }
    }
    // A tick given in the icons is the list's own, and is saved.
    form.actIcones->trigger();
    // Setting the check state through the model takes the route a click in the view would take,
    // without needing the position of the box on screen.
    form.lvwVisao->model()->setData(form.lvwVisao->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(listed(form.lvwUsuarios), (QStringList{"ANA", "BRUNO*"}));
    form.actGravar->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM UsuarioCurso WHERE cdauxsan = 11"), 1);
}

TEST_F(StaffScreensTest, CourseControlNumbersFromZero)
{
    exec("INSERT INTO Curso (CodCurso, Nome) VALUES (1, 'MANEJO')");
    addStaff(10, 1000, "ANA");
    addStaff(11, 1000, "BRUNO");
    TfrmUsuarioCurso form;
    form.show();
    form.cbxCurso->setCurrentIndex(0);
    form.btnOK->click();
    form.chkSelecionarTodos->click();
    form.actGravar->trigger();
    // With the table empty, the two new rows must take 0 and 1. The query does not say who gets
    // which code, since that is not what matters here.
    EXPECT_EQ(count("SELECT count(*) FROM UsuarioCurso WHERE CodUsuarioCurso IN (0, 1) AND CodCurso = 1"), 2);
}

TEST_F(StaffScreensTest, FailedControlSaveSaysErroAoGravar)
{
    exec("INSERT INTO Vacina (CodVacina, Nome) VALUES (1, 'RAIVA')");
    addStaff(10, 1000, "ANA");
    TfrmUsuarioVacina form;
    form.show();
    form.cbxVacina->setCurrentIndex(0);
    form.cbxAno->setCurrentIndex(0);
    form.btnOK->click();
    form.chkSelecionarTodos->click();
    // The table is dropped only after the list has been filled, because filling reads it as well.
    // This way it is the save that fails, not an earlier step.
    ddl("DROP TABLE UsuarioVacina");
    form.actGravar->trigger();
    // The user sees the short message alone; the cause, a missing table, goes into the details of
    // the same box.
    EXPECT_EQ(dialogs->texts(), QStringList{"Erro ao gravar!"});
    EXPECT_TRUE(dialogs->shown().last().details.startsWith(
        "Tabela não encontrada no banco de dados; reinstale ou contate o administrador."));
    // A failed save has to end its transaction too, otherwise later work on this connection would
    // run inside it.
    EXPECT_FALSE(db::Transaction::isOpenOn(m_db->connectionName()));
}

TEST_F(StaffScreensTest, MenuOpensTheScreensByName)
{
    registerShellScreens();
    QStringList opened;
    // Notes each window's name and rejects it at once, so that openScreen returns and the loop can
    // go on to the next screen.
    onModal([&](QDialog &d) {
        opened << d.objectName();
        return int(QDialog::Rejected);
    });
    for (const char *screen : {"TfrmEmpresa", "TfrmVacina", "TfrmCurso", "TfrmUsuarioCurso", "TfrmUsuarioVacina",
                               "TfrmUsuarioVinculo", "TfrmUsuarioCargo"}) {
        ScreenRequest r;
        r.screen = QString::fromLatin1(screen);
        // True here means that the screen was found and opened; it does not depend on the dialog's
        // result, which is Rejected each time.
        EXPECT_TRUE(openScreen(r)) << screen;
    }
    EXPECT_EQ(opened, (QStringList{"frmEmpresa", "frmVacina", "frmCurso", "frmUsuarioCurso", "frmUsuarioVacina",
                                   "frmUsuarioVinculo", "frmUsuarioCargo"}));
    // Once its window is closed the global pointer must be null again, so that no code can reach a
    // form that is gone.
    EXPECT_EQ(frmEmpresa, nullptr);
    for (int c : {508, 509, 510})
        EXPECT_TRUE(hasScreen(QStringLiteral("ExportaTabela%1").arg(c)));
}

} // namespace
