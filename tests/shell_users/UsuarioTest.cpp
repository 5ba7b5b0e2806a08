/*
 * Exercises the user register TfrmUsuario, its search and signature windows, and CadastroUsuario,
 * which does its writes, against the fixture's database. Most tests set the logged-in user and
 * stored rows, open the form through abrir, move it through Novo or Alterar to Gravar, and compare
 * the dialogs, the form's state and the row read back by linha. The login globals decide the
 * district, the reach of the lists and the signature button, so logIn comes before the step that
 * depends on them. Modal windows are played by a handler installed before the click that opens
 * them.
 */
#include "platform/db/Transaction.h"
#include "shell/Login.h"
#include "shell/Password.h"
#include "shell/ReportChooser.h"
#include "shell/Usuario.h"
#include "tests/shell_users/Fixture.h"
#include "tests/support/FailWrites.h"
#include "tests/support/Leave.h"
#include "tests/support/TypedNumbers.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace murva;
using shell::TfrmUsuario;

namespace {

// The profiles and links stored here are what the form's combos offer. In the tests below profile
// 6 gives a person the level ADM and profile 8 the level OPE.
class Usuario : public test::UsersFixture {
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (6, 'ADMINISTRADOR', 'NAO')");
        exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (8, 'OPERADOR', 'NAO')");
        exec("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (9, 'ANTIGO', 'SIM')");
        exec("INSERT INTO vinculo (CodVinculo, descricao) VALUES (1, 'NAVU')");
        exec("INSERT INTO vinculo (CodVinculo, descricao) VALUES (2, 'CONTRATADO')");
    }
    // An empty nome is stored as NULL, like a person known by the login column alone. Every row
    // gets level SUP and profile 6, so a later change of level is visible. Without senha the
    // password is NULL.
    void addUser(int code, int nridedis, const QString &login, const QString &nome = {}, const QString &controle = "A",
                 int distrito = 1, const QString &vinculo = "NAVU", const QVariant &senha = {})
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome, Controle, Bloqueado, Distrito, tpvinsan, "
             "cdatisan, cdsensan, CodUsuarioGrupo) VALUES (:c, :d, :l, :n, :ct, '0', :dt, :v, 'SUP', :s, 6)",
             {{"c", code},
              {"d", nridedis},
              {"l", login},
              {"n", nome.isEmpty() ? QVariant() : QVariant(nome)},
              {"ct", controle},
              {"dt", distrito},
              {"v", vinculo},
              {"s", senha}});
    }
    // FormShow is called by hand because most tests do not show the window, and it prepares the
    // form as showing would.
    std::unique_ptr<TfrmUsuario> abrir()
    {
        auto f = std::make_unique<TfrmUsuario>(nullptr, db());
        f->FormShow();
        return f;
    }
    static void escolherPerfil(TfrmUsuario &f, int perfil)
    {
        f.dblUsuarioGrupo->setCurrentIndex(f.dblUsuarioGrupo->findData(perfil));
    }
    // Novo, the fields a user must give, Gravar.
    static void novo(TfrmUsuario &f, const QString &nome, int perfil, const QString &login, const QString &senha)
    {
        f.actNovoExecute();
        f.edtNome->setText(nome);
        // Profile 0 leaves the combo as Novo set it.
        if (perfil)
            escolherPerfil(f, perfil);
        f.edtNmauxsan->setText(login);
        f.edtCdsensan->setText(senha);
        f.actGravarExecute();
    }
    static void irPara(TfrmUsuario &f, int cdauxsan)
    {
        // Looks through the rows the form holds, not the table, so the list has to be loaded
        // first. Codes alone are compared.
        for (int r = 0; r < f.qryUsuario->rowCount(); ++r)
            if (f.qryUsuario->value(r, "cdauxsan").toInt() == cdauxsan) {
                f.irPara(r);
                return;
            }
        FAIL() << "no user " << cdauxsan;
    }
    // Reads the stored row by code alone, so a test must not give one code to two units. The keys
    // are lowercased, whatever case the database reports. An unknown code gives an empty map,
    // which callers can test.
    QVariantMap linha(int cdauxsan)
    {
        db::Query q(db(), "select * from qe701006 where cdauxsan = :c");
        q.bind("c", cdauxsan).exec();
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toLower(), q.value(i));
        return row;
    }
};

TEST_F(Usuario, ChecksOfTheSaveInTheirOrder)
{
    auto f = abrir();
    // fill repairs what the previous refusal named, so message is the next check in line; field is
    // where that check points, and yellow whether it is marked.
    struct Step {
        std::function<void(TfrmUsuario &)> fill;
        const char *message;
        std::function<QWidget *(TfrmUsuario &)> field;
        bool yellow;
    };
    // The steps build on each other. The first sets a foreign district caption and the second puts
    // the right one back, which uncovers the missing name; then name, profile and login are
    // supplied in turn until the password is what remains.
    const Step steps[] = {
        {[](TfrmUsuario &) { gDsidedis = "KRVE(Laboratório)"; },
         "Você não tem permissão de alterar os dados de funcionários de outro distrito!",
         [](TfrmUsuario &u) -> QWidget * { return u.dblDistrito; }, false},
        {[](TfrmUsuario &) { gDsidedis = "1000 - D. S. QUINELO"; }, "Falta digitar o nome!",
         [](TfrmUsuario &u) -> QWidget * { return u.edtNome; }, true},
        {[](TfrmUsuario &u) { u.edtNome->setText("maria souza"); }, "Falta selecionar o perfil do uauário! ",
         [](TfrmUsuario &u) -> QWidget * { return u.dblUsuarioGrupo; }, true},
        {[](TfrmUsuario &u) { escolherPerfil(u, 8); }, "Informe o login do usuário! ",
         [](TfrmUsuario &u) -> QWidget * { return u.edtNmauxsan; }, true},
        {[](TfrmUsuario &u) { u.edtNmauxsan->setText("maria"); }, "Informe a senha do usuário! ",
         [](TfrmUsuario &u) -> QWidget * { return u.edtCdsensan; }, true},
    };
    // One insertion serves all steps: a refusal keeps the form in insertion with its texts.
    f->actNovoExecute();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.message);
        s.fill(*f);
        dialogs.clear();
        f->actGravarExecute();
        ASSERT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(s.message)});
        EXPECT_EQ(dialogs.shown().first().kind, ui::Kind::Confirmation);
        QWidget *field = s.field(*f);
        // Comparing with the flag also checks the opposite, that the district field keeps its
        // colour.
        EXPECT_EQ(field->palette().color(QPalette::Base) == QColor(Qt::yellow), s.yellow) << s.message;
        EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Insercao);
    }
    // A check past the name shows the second page.
    EXPECT_EQ(f->pgcUsuario->currentWidget(), f->tbsComplementar);
    // Typing in a marked field gives it its colour back.
    QTest::keyClicks(f->edtNmauxsan, "x");
    EXPECT_NE(f->edtNmauxsan->palette().color(QPalette::Base), QColor(Qt::yellow));
    // None of the five refusals wrote a row.
    EXPECT_EQ(scalar("select count(*) from qe701006").toInt(), 0);
}

// The mark of a failed check stays while its message box holds the focus,
// and goes when the field is left for another control.
TEST_F(Usuario, AMarkStaysBehindItsMessageAndGoesWhenTheFieldIsLeft)
{
    auto f = abrir();
    f->actNovoExecute();
    // The first fill does nothing, since a new record already lacks its name.
    const std::pair<std::function<void(TfrmUsuario &)>, std::function<QWidget *(TfrmUsuario &)>> steps[] = {
        {[](TfrmUsuario &) {}, [](TfrmUsuario &u) -> QWidget * { return u.edtNome; }},
        {[](TfrmUsuario &u) { u.edtNome->setText("maria souza"); },
         [](TfrmUsuario &u) -> QWidget * { return u.dblUsuarioGrupo; }},
        {[](TfrmUsuario &u) { escolherPerfil(u, 8); }, [](TfrmUsuario &u) -> QWidget * { return u.edtNmauxsan; }},
        {[](TfrmUsuario &u) { u.edtNmauxsan->setText("maria"); },
         [](TfrmUsuario &u) -> QWidget * { return u.edtCdsensan; }},
    };
    for (const auto &[fill, fieldOf] : steps) {
        fill(*f);
        QWidget *field = fieldOf(*f);
        SCOPED_TRACE(field->objectName().toStdString());
        const auto marked = [field] { return field->palette().color(QPalette::Base) == QColor(Qt::yellow); };
        dialogs.clear();
        f->actGravarExecute();
        ASSERT_EQ(dialogs.texts().size(), 1);
        // Losing the focus to another window, as to a message box, has to be told apart from
        // leaving the field. Both are focus losses, and the second alone clears the mark.
        test::focusTakenByAnotherWindow(field);
        test::focusGivenBackByAnotherWindow(field);
        EXPECT_TRUE(marked());
        test::leaveField(field);
        EXPECT_FALSE(marked());
    }
}

TEST_F(Usuario, ANewUserCanLogInWithTheDerivedLevelAndTheLowestFreeCode)
{
    // Codes 1, 2 and 4 are taken, one of them in another district and one by an inactive person,
    // and both still count. The lowest free code is therefore 3, and once that is used, 5.
    addUser(1, 1000, "SUPERVISOR");
    addUser(2, 2000, "OUTRO", {}, "A", 2);
    addUser(4, 1000, "INATIVO", {}, "E");
    struct Case {
        int perfil;
        const char *nivel;
        int codigo;
    };
    const Case cases[] = {{6, "ADM", 3}, {8, "OPE", 5}};
    auto f = abrir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nivel);
        dialogs.clear();
        const QString nome = QString("pessoa %1").arg(c.perfil);
        novo(*f, nome, c.perfil, "login" + QString::number(c.perfil), "abc");
        EXPECT_EQ(dialogs.texts(), QStringList{"Operação realizada com sucesso!"});
        const QVariantMap r = linha(c.codigo);
        ASSERT_FALSE(r.isEmpty()) << c.codigo;
        // The typed text is stored in capitals.
        EXPECT_EQ(r["nome"].toString(), nome.toUpper());
        EXPECT_EQ(r["cdatisan"].toString(), c.nivel);
        EXPECT_EQ(r["codusuariogrupo"].toInt(), c.perfil);
        EXPECT_EQ(r["nridedis"].toInt(), 1000);
        EXPECT_EQ(r["distrito"].toInt(), 1);
        EXPECT_EQ(r["tpvinsan"].toString(), "NAVU"); // the link list's first row
        EXPECT_EQ(r["ultimaoperacao"].toString(), "I");
        EXPECT_EQ(r["inseridopor"].toInt(), 1);
        EXPECT_FALSE(r["inseridoem"].isNull());
        // Untouched boxes: not blocked, active.
        EXPECT_EQ(r["bloqueado"].toString(), "0");
        EXPECT_EQ(r["controle"].toString(), "A");
        EXPECT_TRUE(shell::isPasswordHash(r["cdsensan"].toString()));
        // "abc" was typed, and what is stored is a hash that answers to "ABC".
        EXPECT_TRUE(shell::checkPassword("ABC", r["cdsensan"].toString()));
        EXPECT_EQ(f->edtCdauxsan->text(), QString::number(c.codigo));
        EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Consulta);
    }

    // The login offers the new users of the district.
    shell::TfrmIdentUsu login(nullptr);
    login.cbxDsidedis->setCurrentIndex(1);
    // Leaving the district field makes the login load that district's names, so nothing can be
    // found before this call.
    test::leaveField(login.cbxDsidedis);
    EXPECT_GE(login.dbcNomeUser->findText("LOGIN6"), 0);
    EXPECT_GE(login.dbcNomeUser->findText("LOGIN8"), 0);
}

TEST_F(Usuario, UnitAndDistrictFromTheLoggedCaption)
{
    struct Case {
        const char *nridedis;
        const char *dsidedis;
        int chave;     // what the district field shows
        int distrito;  // what the row stores
    };
    // Unit 0 serves both the central level and the laboratory, so the number is not enough: the
    // caption turns it into 0 or 10. For the others the key is the thousands, 3000 giving 3 and
    // 9000 giving 9.
    const Case cases[] = {
        {"0", "0000 - NAVU CENTRAL / CCZ", 0, 0},
        {"0", "KRVE(Laboratório)", 10, 10},
        {"3000", "3000 - D. S. LESTE", 3, 3},
        {"9000", "9000 - D. S. CAMPO DURIEL", 9, 9},
    };
    // The table starts empty and each case saves one person, so the codes run 1, 2, 3, 4 along
    // with the cases.
    int codigo = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dsidedis);
        logIn("1", "SUPERVISOR", c.nridedis, c.dsidedis, "SUP");
        EXPECT_EQ(shell::usuario::chaveDistrito(c.nridedis, c.dsidedis), c.chave) << c.dsidedis;
        // A new form for each login, so that no district is left over from the user before.
        auto f = abrir();
        EXPECT_EQ(f->dblDistrito->currentData().toInt(), c.chave) << c.dsidedis;
        EXPECT_FALSE(f->dblDistrito->isEnabled());
        dialogs.clear();
        // The district key makes each name different. The two cases in unit 0 would otherwise meet
        // the check for a person already registered.
        novo(*f, QString("pessoa %1").arg(c.chave), 8, "x", "1");
        ASSERT_EQ(dialogs.texts(), QStringList{"Operação realizada com sucesso!"}) << c.dsidedis;
        const QVariantMap r = linha(++codigo);
        EXPECT_EQ(r["distrito"].toInt(), c.distrito) << c.dsidedis;
        EXPECT_EQ(r["nridedis"].toInt(), QString(c.nridedis).toInt()) << c.dsidedis;
    }
    // The signature button is for the central users alone.
    logIn("1", "SUPERVISOR", "0", "0000 - NAVU CENTRAL / CCZ", "SUP");
    EXPECT_FALSE(abrir()->btnInserirAssinatura->isHidden());
    logIn("1", "SUPERVISOR", "1000", "1000 - D. S. QUINELO", "SUP");
    // isHidden reads the button's own flag. isVisible would be false for both users here, because
    // the window itself is not shown.
    EXPECT_TRUE(abrir()->btnInserirAssinatura->isHidden());
}

TEST_F(Usuario, APersonAlreadyRegisteredInTheDistrictIsRefused)
{
    addUser(1, 1000, "JOAO DA SILVA");             // by the older login-name column
    addUser(2, 1000, "MARIAS", "MARIA DE SOUZA");  // by the full name
    addUser(3, 1000, "PEDRO ALVES", {}, "E");      // inactive: does not count
    addUser(4, 2000, "ANA LIMA", {}, "A", 2);      // another district: does not count
    struct Case {
        const char *nome;
        bool refused;
    };
    // Both refused names are typed in another case than the stored one. The first matches a row
    // whose Nome is NULL, through its login column.
    const Case cases[] = {{"joao da silva", true}, {"Maria de Souza", true}, {"pedro alves", false}, {"ana lima", false}};
    auto f = abrir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        dialogs.clear();
        novo(*f, c.nome, 8, "novo", "1");
        if (c.refused) {
            EXPECT_EQ(dialogs.texts(), QStringList{"Usuário já cadastrado!"}) << c.nome;
            EXPECT_EQ(dialogs.shown().first().kind, ui::Kind::Information);
            EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Insercao);
            // A refusal keeps the insertion open, so it is ended before the next case starts its
            // own.
            f->actCancelarExecute();
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{"Operação realizada com sucesso!"}) << c.nome;
        }
    }
    // Four people were there before, and two of the four cases were accepted.
    EXPECT_EQ(scalar("select count(*) from qe701006").toInt(), 6);
}

TEST_F(Usuario, AChangeKeepsThePersonsOwnDistrictUnitLinkAndPassword)
{
    const QString hash = shell::hashPassword("velha");
    // District, unit and link all differ from what the logged-in central user would give a new
    // person, so a change that overwrote them would show.
    addUser(7, 2000, "CARLOS", "CARLOS LIMA", "A", 2, "FNS", hash);
    logIn("1", "SUPERVISOR", "0", "0000 - NAVU CENTRAL / CCZ", "SUP");
    auto f = abrir();
    f->actAtualizarExecute(); // a central user lists every district
    irPara(*f, 7);
    EXPECT_EQ(f->edtNome->text(), "CARLOS LIMA");
    EXPECT_EQ(f->edtCdsensan->text(), "******"); // never the stored hash

    // No: the changes are dropped.
    f->actAlterarExecute();
    f->edtApelido->setText("CACA");
    dialogs.answer(ui::No);
    f->actGravarExecute();
    EXPECT_EQ(dialogs.texts(), QStringList{"Confirma a alteração deste registro?"});
    EXPECT_TRUE(linha(7)["apelido"].isNull());
    // No gives up the edition: the field returns to the stored value and the form to browsing.
    EXPECT_EQ(f->edtApelido->text(), "");
    EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Consulta);

    f->actAlterarExecute();
    f->edtApelido->setText("CACA");
    escolherPerfil(*f, 8);
    f->chkBloqueado->setChecked(true);
    dialogs.clear();
    dialogs.answer(ui::Yes);
    f->actGravarExecute();
    // A confirmed change ends without a second message, unlike an insertion, which reports its
    // success.
    EXPECT_EQ(dialogs.texts(), QStringList{"Confirma a alteração deste registro?"});
    QVariantMap r = linha(7);
    EXPECT_EQ(r["apelido"].toString(), "CACA");
    EXPECT_EQ(r["nridedis"].toInt(), 2000);
    EXPECT_EQ(r["distrito"].toInt(), 2);
    EXPECT_EQ(r["tpvinsan"].toString(), "FNS");
    EXPECT_EQ(r["cdatisan"].toString(), "OPE"); // "SUP" becomes what the profile gives
    EXPECT_EQ(r["bloqueado"].toString(), "1");
    EXPECT_EQ(r["ultimaoperacao"].toString(), "A");
    EXPECT_EQ(r["modificadopor"].toInt(), 1);
    EXPECT_FALSE(r["modificadoem"].isNull());
    // The password field still held the stars, so the very same hash remains.
    EXPECT_EQ(r["cdsensan"].toString(), hash);

    // A password typed over the stars replaces it.
    f->actAlterarExecute();
    f->edtCdsensan->setText("nova");
    dialogs.answer(ui::Yes);
    f->actGravarExecute();
    // The stars were replaced by "nova", and the new hash answers to its capital form.
    EXPECT_TRUE(shell::checkPassword("NOVA", linha(7)["cdsensan"].toString()));
}

TEST_F(Usuario, AFailedWriteShowsTheDatabaseMessageAndKeepsTheChanges)
{
    addUser(1, 1000, "ANA", "ANA ALVES", "A", 1, "NAVU", shell::hashPassword("a"));
    addUser(2, 1000, "BIA", "BEATRIZ SOUZA", "A", 1, "NAVU", shell::hashPassword("b"));
    // Something the database refuses: that name.
    test::failWrites(db(), "qe701006", "UPDATE", "NEW.nmauxsan = 'ANA'");
    auto f = abrir();
    f->actAtualizarExecute();
    irPara(*f, 2);
    f->actAlterarExecute();
    f->edtNmauxsan->setText("ANA");
    dialogs.answer(ui::Yes);
    f->actGravarExecute();
    // The first dialog is the question, the second the database's refusal.
    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.last().toStdString();
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(dialogs.last(), test::failureText());
    EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Edicao);
    EXPECT_EQ(f->edtNmauxsan->text(), "ANA");
    EXPECT_EQ(linha(2)["nmauxsan"].toString(), "BIA");
    // The form keeps the rejected text while the row stays as it was and the transaction is
    // closed. The next save can then start cleanly on the same connection.
    EXPECT_FALSE(db::Transaction::isOpenOn(tdb.connectionName()));

    // Another login saves from the same edition, without Alterar being run again.
    f->edtNmauxsan->setText("BIANCA");
    dialogs.answer(ui::Yes);
    f->actGravarExecute();
    EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Consulta);
    EXPECT_EQ(linha(2)["nmauxsan"].toString(), "BIANCA");
}

TEST_F(Usuario, ListsAndSearchesStayInTheDistrictOfADistrictUser)
{
    addUser(1, 1000, "ANA", "ANA SILVA");
    addUser(2, 1000, "BRUNO", "BRUNO COSTA");
    addUser(3, 2000, "CARLA", "CARLA SILVA", "A", 2);
    auto f = abrir();
    EXPECT_EQ(f->qryUsuario->rowCount(), 0); // empty when shown
    f->actAtualizarExecute();
    EXPECT_EQ(f->qryUsuario->rowCount(), 2);

    // The search window works on the register passed to it: it moves that form's cursor and
    // reloads that form's list.
    shell::TfrmUsuarioConsulta c(f.get());
    EXPECT_EQ(c.cbxCampo->currentText(), "Logun");
    EXPECT_TRUE(c.btnAtualizar->isHidden());
    // Key by key, within the rows held.
    c.edtTexto->setText("BR");
    // Called by hand, because setText sends no key event.
    c.TextoKeyUp();
    EXPECT_EQ(f->edtNmauxsan->text(), "BRUNO");
    c.cbxCampo->setCurrentText("Código");
    c.edtTexto->setText("X");
    c.TextoKeyUp(); // no number: ignored
    EXPECT_EQ(f->edtNmauxsan->text(), "BRUNO");
    c.edtTexto->setText("1");
    c.TextoKeyUp();
    EXPECT_EQ(f->edtNmauxsan->text(), "ANA");

    // "Localizar" reloads by the field, in the district only.
    c.cbxCampo->setCurrentText("Nome");
    c.edtTexto->setText("silva");
    c.LocalizarClick();
    // CARLA SILVA matches the text too, but belongs to 2000, out of reach for a user of district
    // 1000.
    ASSERT_EQ(f->qryUsuario->rowCount(), 1);
    EXPECT_EQ(f->edtNome->text(), "ANA SILVA");

    // A central user's search covers every district; a quote is just text.
    logIn("1", "SUPERVISOR", "0", "0000 - NAVU CENTRAL / CCZ", "SUP");
    // The window stays open over the change of user. It reads the login when it searches, so the
    // same text now finds both Silvas.
    c.LocalizarClick();
    EXPECT_EQ(f->qryUsuario->rowCount(), 2);
    c.edtTexto->setText("' or 1=1 --");
    c.LocalizarClick();
    // The text is looked for as typed and no name contains it. Had it become part of the
    // statement, the condition would have let every row through.
    EXPECT_EQ(f->qryUsuario->rowCount(), 0);
    c.cbxCampo->setCurrentText("Código");
    // A code of another district is found as well, since the central user is still logged in.
    c.edtTexto->setText("3");
    c.LocalizarClick();
    ASSERT_EQ(f->qryUsuario->rowCount(), 1);
    EXPECT_EQ(f->edtNmauxsan->text(), "CARLA");
}

// Enter in the search window moves on from every control but the grid,
// its buttons included: "&Localizar" and "&OK" are pressed by a click.
TEST_F(Usuario, TheSearchWindowMovesOnFromItsButtons)
{
    addUser(1, 1000, "ANA", "ANA SILVA");
    addUser(2, 1000, "BRUNO", "BRUNO COSTA");
    auto f = abrir();
    f->actAtualizarExecute();
    shell::TfrmUsuarioConsulta c(f.get());
    c.cbxCampo->setCurrentText("Nome");
    c.edtTexto->setText("silva");
    c.show();
    c.activateWindow();
    // Focus can move between controls in an active window alone, so the test cannot go on without
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    for (QPushButton *b : {c.btnLocalizar, c.btnOK}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        // Lets queued events run, so that a focus change that was posted rather than made at once
        // is seen.
        QCoreApplication::processEvents();
        EXPECT_NE(c.focusWidget(), b);
        EXPECT_TRUE(c.isVisible());
        // "silva" is waiting in the text field, so a pressed Localizar would have cut the list
        // from 2 rows to 1, and a pressed OK would have closed the window.
        EXPECT_EQ(f->qryUsuario->rowCount(), 2);
    }
}

TEST_F(Usuario, ASignatureIsReplacedOnlyWhenSaved)
{
    logIn("1", "SUPERVISOR", "0", "0000 - NAVU CENTRAL / CCZ", "SUP");
    // Login and Nome differ, which lets the window's caption show that it takes the login.
    addUser(5, 0, "dra. lucia", "LUCIA", "A", 10);
    QTemporaryDir dir;
    // The two pictures differ in size, 40 by 20 and 60 by 30, so the size alone tells which one is
    // stored.
    QImage velha(40, 20, QImage::Format_RGB32);
    velha.fill(Qt::black);
    QImage nova(60, 30, QImage::Format_RGB32);
    nova.fill(Qt::white);
    const QString arquivoNovo = dir.filePath("nova.bmp");
    ASSERT_TRUE(nova.save(arquivoNovo, "BMP"));
    const QString naoImagem = dir.filePath("texto.bmp");
    {
        // The inner block closes the file before the form tries to read it.
        QFile t(naoImagem);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("not a picture");
    }
    QByteArray bytesVelha;
    {
        QBuffer b(&bytesVelha);
        b.open(QIODevice::WriteOnly);
        velha.save(&b, "BMP");
    }
    exec("INSERT INTO assinatura (cdauxsan, nridedis, imagen) VALUES (5, 0, :i)", {{"i", bytesVelha}});
    // Decodes the stored bytes anew on each call, so it sees what the database holds at that
    // moment.
    auto guardada = [&] {
        return QImage::fromData(scalar("select imagen from assinatura where cdauxsan = 5 and nridedis = 0").toByteArray())
            .size();
    };

    auto f = abrir();
    // Nobody chosen yet.
    f->btnInserirAssinatura->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Para inserir uma assinatura você deverá  selecionar uma usuário."});
    EXPECT_EQ(dialogs.shown().first().kind, ui::Kind::Warning);

    f->actAtualizarExecute();
    irPara(*f, 5);
    // What the user does in the signature window: files are captured one after another, then save
    // decides whether Gravar is pressed.
    struct Script {
        QStringList files;
        bool save;
    };
    Script script;
    QString caption;
    QStringList messages;
    // Plays the window in place of its modal loop. It captures script by reference, so one handler
    // serves every click below, each with the script set just before it.
    ui::setModalHandler([&](QDialog &d) {
        auto &a = dynamic_cast<shell::TfrmAssinaturaDigital &>(d);
        caption = a.windowTitle();
        QStringList files = script.files;
        // Stands in for the file dialog. Each call takes a name off the list, which is also what
        // ends the loop of captures below.
        a.escolherArquivo = [&files] { return files.isEmpty() ? QString() : files.takeFirst(); };
        // Leaves the messages of this window alone, without those the register showed earlier.
        dialogs.clear();
        while (!files.isEmpty())
            a.btnCapturar->click();
        if (script.save)
            a.btnGravar->click();
        messages = dialogs.texts();
        return int(QDialog::Rejected);
    });

    // Saving with nothing captured fails.
    script = {{}, true};
    f->btnInserirAssinatura->click();
    EXPECT_EQ(caption, "Assinatura digital de DRA. LUCIA");
    EXPECT_EQ(messages, QStringList{"Erro na tentativa de gravar. Veja o tipo de arquivo, ele deverá ser um BMP de 16bitis."});
    // The refused save must not blank the stored picture.
    EXPECT_EQ(guardada(), velha.size());

    // A file that is no picture; then a picture captured but not saved: the
    // stored one stays.
    script = {{naoImagem, arquivoNovo}, false};
    f->btnInserirAssinatura->click();
    // The single message belongs to the text file. The picture captured after it is accepted in
    // silence.
    EXPECT_EQ(messages, QStringList{"Erro na tentativa ler o arquivo. Veja se ele é um BMP de 16bitis."});
    EXPECT_EQ(guardada(), velha.size());

    script = {{arquivoNovo}, true};
    f->btnInserirAssinatura->click();
    EXPECT_EQ(messages, QStringList{"Opração realizada com sucesso!"});
    EXPECT_EQ(guardada(), nova.size());
    // Saving replaces the row; a second one for the same person would make this 2.
    EXPECT_EQ(scalar("select count(*) from assinatura").toInt(), 1);

    exec("DELETE FROM assinatura");
    script = {{}, false};
    f->btnInserirAssinatura->click();
    // Without a stored signature the caption says so and keeps the login as stored, while the
    // other caption puts it in capitals.
    EXPECT_EQ(caption, "dra. lucia não tem assinatura digital.");
}

TEST_F(Usuario, ClosingWithAPendingChangeAsksFirst)
{
    auto f = abrir();
    // This test closes the window and checks whether it went, so it has to be shown for real.
    f->show();
    f->actNovoExecute();
    f->edtNome->setText("alguem");
    dialogs.answer(ui::No);
    f->close();
    EXPECT_EQ(dialogs.texts(),
              QStringList{"O Registro esta em modo de inserção ou alteração! \r Deseja cancelar a operação? "});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Insercao);
    // Answering No keeps the window, the insertion and the typed text.
    EXPECT_EQ(f->edtNome->text(), "ALGUEM");
    dialogs.answer(ui::Yes);
    f->close();
    EXPECT_FALSE(f->isVisible());
    // Answering Yes discards the insertion instead of saving it.
    EXPECT_EQ(scalar("select count(*) from qe701006").toInt(), 0);
}

TEST_F(Usuario, AnInactivePersonIsShownInRedWithABlinkingLabel)
{
    addUser(1, 1000, "ATIVO");
    addUser(2, 1000, "INATIVO", {}, "E");
    auto f = abrir();
    f->actAtualizarExecute();
    irPara(*f, 2);
    // The colour is set on the page control, so it marks the person as a whole and not one field.
    EXPECT_EQ(f->pgcUsuario->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    f->tmrBloqueadoTimer();
    // The timer's handler is called by hand, one call for each blink. The phase it starts in does
    // not matter: the next call has to give the opposite.
    const bool first = f->lblBloqueadoPrincipal->isHidden();
    f->tmrBloqueadoTimer();
    EXPECT_NE(f->lblBloqueadoPrincipal->isHidden(), first);
    // Both pages carry a label, and the two blink together.
    EXPECT_EQ(f->lblBloqueadoComplementar->isHidden(), f->lblBloqueadoPrincipal->isHidden());
    irPara(*f, 1);
    EXPECT_NE(f->pgcUsuario->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // For an active person the tick must hide the labels, even when the last blink left them
    // showing.
    f->tmrBloqueadoTimer();
    EXPECT_TRUE(f->lblBloqueadoPrincipal->isHidden());
    EXPECT_TRUE(f->lblBloqueadoComplementar->isHidden());

    dialogs.clear();
    f->actAjudaExecute();
    ASSERT_EQ(dialogs.texts(), QStringList{"Em construção!"});
    EXPECT_EQ(dialogs.shown().first().buttons, ui::Buttons(ui::No));
}

TEST_F(Usuario, PrintingGoesThroughTheReportChooser)
{
    auto f = abrir();
    shell::ScreenRequest pedido;
    // Catches the request that would open the report, so the test can read what the chooser passed
    // on.
    f->abrirRelatorioGeral = [&](const shell::ScreenRequest &r) { pedido = r; };
    // A pointer to member, so that one loop can trigger either action on the form; periodo says
    // whether the chooser then offers a period.
    struct Case {
        QAction *TfrmUsuario::*action;
        bool periodo;
    };
    for (const Case &c : {Case{&TfrmUsuario::actImprimir, false}, Case{&TfrmUsuario::actRelGeral, true}}) {
        SCOPED_TRACE(c.periodo ? "actRelGeral" : "actImprimir");
        // Starts as the opposite of the expected value, so the comparison fails if the chooser
        // does not open.
        bool periodo = !c.periodo;
        int tag = 0;
        ui::setModalHandler([&](QDialog &d) {
            auto &ch = dynamic_cast<shell::TfrmSelRelPrincipal &>(d);
            periodo = ch.dtpInicio->isEnabled();
            tag = ch.tag();
            ch.cbbDistrito->setEditText("2000 - D. S. VALDOREL");
            ch.bitVisualizar->click();
            return ch.result();
        });
        // Emptied each round, so the second action cannot pass on the first one's request.
        pedido = {};
        ((*f).*(c.action))->trigger();
        EXPECT_EQ(periodo, c.periodo);
        EXPECT_EQ(tag, 320);
        EXPECT_EQ(pedido.screen, "TfrmUsuarioRelGeral");
        EXPECT_EQ(pedido.values.value("distrito").toString(), "2000 - D. S. VALDOREL");
        // The global takes the code alone, the part before the dash, while the request carries the
        // whole text.
        EXPECT_EQ(gDistritoRel, "2000");
    }
}

// The register's writes, called as the form calls them, without a window.
TEST_F(Usuario, TheRegistersWritesKeepTheirRulesWithoutTheForm)
{
    addUser(1, 1000, "SUPERVISOR", "SUPERVISOR");
    addUser(3, 2000, "OUTRO", "OUTRA PESSOA");
    addUser(4, 1000, "JOSÉ DA SILVA", {}, "A");
    addUser(5, 1000, "INATIVO", "PESSOA INATIVA", "E");
    // The object needs a connection and nothing else; unit, caption, link and author are passed in
    // as arguments.
    const shell::CadastroUsuario cadastro(db());

    const struct {
        const char *nome;
        int nridedis;
        bool cadastrado;
    } nomes[] = {
        {"outra pessoa", 2000, true},  {"OUTRA PESSOA", 1000, false}, // another district's person
        {"jose da silva", 1000, true},                                // the older login column, accents aside
        {"PESSOA INATIVA", 1000, false},                               // an inactive person is no obstacle
        {"NINGUEM", 1000, false},
    };
    for (const auto &n : nomes) {
        SCOPED_TRACE(n.nome);
        EXPECT_EQ(cadastro.jaCadastrado(QString::fromUtf8(n.nome), n.nridedis), n.cadastrado) << n.nome;
    }

    // Codes 1, 3, 4 and 5 are taken, so 2 is given. The level comes from profile 6, the district 1
    // from the caption, and the long link text is stored as CONTRATADO.
    const int codigo = cadastro.inclui({{"Nome", "MARIA"}, {"nmauxsan", "MARIA"}, {"CodUsuarioGrupo", 6},
                                        {"cdsensan", " segredo "}, {"Bloqueado", "0"}, {"Controle", "A"}},
                                       1000, "1000 - D. S. QUINELO", "CONTRATADO DE LONGA DATA", 1);
    EXPECT_EQ(codigo, 2) << "the lowest free code";
    QVariantMap r = linha(2);
    EXPECT_EQ(r.value("nridedis").toInt(), 1000);
    EXPECT_EQ(r.value("distrito").toInt(), 1);
    EXPECT_EQ(r.value("cdatisan").toString().trimmed(), "ADM");
    EXPECT_EQ(r.value("tpvinsan").toString().trimmed(), "CONTRATADO");
    EXPECT_EQ(r.value("inseridopor").toInt(), 1);
    EXPECT_EQ(r.value("ultimaoperacao").toString().trimmed(), "I");
    EXPECT_FALSE(r.value("inseridoem").isNull());
    EXPECT_NE(r.value("cdsensan").toString(), " segredo ") << "never the typed text";
    // " segredo " was given and SEGREDO is accepted, so neither the outer blanks nor the case
    // count.
    EXPECT_TRUE(shell::checkPassword("SEGREDO", r.value("cdsensan").toString()));

    // A change by a central user: the person keeps district, unit, link and password.
    cadastro.altera({{"Nome", "MARIA DE SOUZA"}, {"CodUsuarioGrupo", 8}}, {{"cdauxsan", 2}, {"nridedis", 1000}}, 9);
    // The map named just the name and the profile. The level follows profile 8, while unit, link
    // and password, which it left out, stay.
    r = linha(2);
    EXPECT_EQ(r.value("nome").toString().trimmed(), "MARIA DE SOUZA");
    EXPECT_EQ(r.value("cdatisan").toString().trimmed(), "OPE");
    EXPECT_EQ(r.value("modificadopor").toInt(), 9);
    EXPECT_EQ(r.value("ultimaoperacao").toString().trimmed(), "A");
    EXPECT_EQ(r.value("nridedis").toInt(), 1000);
    EXPECT_EQ(r.value("tpvinsan").toString().trimmed(), "CONTRATADO");
    EXPECT_TRUE(shell::checkPassword("segredo", r.value("cdsensan").toString()));
    // With cdsensan in the map the password is replaced, and it is hashed here too.
    cadastro.altera({{"cdsensan", "nova"}, {"CodUsuarioGrupo", 8}}, {{"cdauxsan", 2}, {"nridedis", 1000}}, 9);
    EXPECT_TRUE(shell::checkPassword("NOVA", linha(2).value("cdsensan").toString()));

    // A password that cannot be hashed writes nothing.
    shell::setPasswordHasher([](const QByteArray &) { return QString(); });
    // The hasher returns an empty text, which has to end in an exception before the insert, so
    // that no person is stored without a usable password.
    EXPECT_THROW(cadastro.inclui({{"Nome", "JOANA"}, {"CodUsuarioGrupo", 8}, {"cdsensan", "x"}}, 1000,
                                 "1000 - D. S. QUINELO", {}, 1),
                 shell::PasswordHashError);
    // Takes the failing hasher out again, since it is shared by the whole program and would
    // outlast this test.
    shell::setPasswordHasher({});
    EXPECT_EQ(scalar("select count(*) from qe701006 where Nome = 'JOANA'").toInt(), 0);

    // The signature takes the place of the stored one.
    cadastro.gravaAssinatura(1000, 2, QByteArray("um"));
    cadastro.gravaAssinatura(1000, 2, QByteArray("dois"));
    // Two saves for the same person leave one row, holding the later bytes.
    EXPECT_EQ(scalar("select count(*) from assinatura where nridedis = 1000 and cdauxsan = 2").toInt(), 1);
    EXPECT_EQ(scalar("select imagen from assinatura where nridedis = 1000 and cdauxsan = 2").toByteArray(), "dois");
}

} // namespace

TEST_F(Usuario, MaskedDatesTelephonesAndCepRoundTripAndAnImpossibleDateIsRefused)
{
    addUser(1, 1000, "SUPERVISOR");
    auto f = abrir();
    f->actNovoExecute();
    f->edtNome->setText("carla dias");
    escolherPerfil(*f, 8);
    f->edtNmauxsan->setText("carla");
    f->edtCdsensan->setText("abc");
    // Typed as a user types into the masks: digits only.
    f->mkeDataNascimento->setFocus();
    // The digits go in at the cursor, so it is first put at the start of the mask. The mask then
    // adds the separators: 31022020 reads 31/02/2020.
    f->mkeDataNascimento->home(false);
    QTest::keyClicks(f->mkeDataNascimento, "31022020");
    EXPECT_EQ(f->mkeDataNascimento->text(), "31/02/2020");
    f->mkeTelefone1->home(false);
    QTest::keyClicks(f->mkeTelefone1, "3132771234");
    f->mkeCEP->home(false);
    QTest::keyClicks(f->mkeCEP, "30130010");
    dialogs.clear();
    f->actGravarExecute();
    ASSERT_EQ(dialogs.texts(), QStringList{"'31/02/2020' não é uma data válida"});
    // The date stands on the first page while the login and password are on the second, so the
    // refusal turns the page back before giving the field the focus.
    EXPECT_EQ(f->pgcUsuario->currentWidget(), f->tbsPrincipal);
    EXPECT_EQ(f->focusWidget(), f->mkeDataNascimento);
    EXPECT_EQ(f->estado(), TfrmUsuario::Estado::Insercao);
    // The one row is the supervisor added at the start.
    EXPECT_EQ(scalar("select count(*) from qe701006").toInt(), 1);

    // Selecting everything makes the new digits replace the old ones instead of meeting a full
    // mask.
    f->mkeDataNascimento->selectAll();
    QTest::keyClicks(f->mkeDataNascimento, "28022020");
    dialogs.clear();
    f->actGravarExecute();
    ASSERT_EQ(dialogs.texts(), QStringList{"Operação realizada com sucesso!"});
    const QVariantMap r = linha(2);
    EXPECT_EQ(db::toDate(r["datanascimento"]), QDate(2020, 2, 28));
    // Telephone and postal code are stored with their separators, which lets them go back into the
    // masks unchanged.
    EXPECT_EQ(r["telefone1"].toString().trimmed(), "(31)3277-1234");
    EXPECT_EQ(r["cep"].toString().trimmed(), "30130-010");
    // Fields left untouched hold only their literals and are stored as NULL.
    EXPECT_TRUE(r["telefone2"].isNull());
    EXPECT_TRUE(r["dtentrada"].isNull());
    EXPECT_TRUE(r["dtsaida"].isNull());
    EXPECT_EQ(f->mkeTelefone2->displayText().trimmed(), "(  )    -");
    EXPECT_EQ(f->mkeDtSaida->displayText().trimmed(), "/  /");
    // Read back into the masks as written.
    f->actAtualizarExecute();
    irPara(*f, 2);
    EXPECT_EQ(f->mkeDataNascimento->text(), "28/02/2020");
    EXPECT_EQ(f->mkeTelefone1->text(), "(31)3277-1234");
    EXPECT_EQ(f->mkeCEP->text(), "30130-010");
}

// The address number stores what its field shows, as every number field of
// the program does: a user typing "1.234" sees and saves 1234, never 0.
TEST_F(Usuario, TheAddressNumberStoresWhatItsFieldShows)
{
    // Keeps the program's number formats in force for as long as this test runs, since the meaning
    // of a dot in "1.234" depends on them.
    const test::ProgramFormats formats;
    // Each entry gives the keys typed, the text the field then shows and the number stored.
    for (const test::TypedNumber &c : test::typedIntoAWholeNumber()) {
        SCOPED_TRACE(c.typed.toStdString());
        // An empty table each round lets the same person be entered again, and lets the code be
        // read below without a condition.
        exec("DELETE FROM qe701006");
        auto f = abrir();
        f->actNovoExecute();
        f->edtNome->setText("maria souza");
        escolherPerfil(*f, 8);
        f->edtNmauxsan->setText("maria");
        f->edtCdsensan->setText("segredo");
        // Sent key by key, so the field can react to each character as it would to a user.
        QTest::keyClicks(f->edtNumero, c.typed);
        EXPECT_EQ(f->edtNumero->text(), c.shows);
        dialogs.clear();
        f->actGravarExecute();
        ASSERT_EQ(scalar("select count(*) from qe701006").toInt(), 1) << dialogs.texts().join(" | ").toStdString();
        const QVariantMap row = linha(scalar("select cdauxsan from qe701006").toInt());
        EXPECT_EQ(row.value("numero").toLongLong(), qint64(*c.stored));
        // A second form has nothing left of the typing, so its text comes from the stored row.
        auto again = abrir();
        again->actAtualizarExecute();
        irPara(*again, row.value("cdauxsan").toInt());
        EXPECT_EQ(again->edtNumero->text(), QString::number(qint64(*c.stored)));
    }
    // Pasted with its group dots, the number loses them; pasted as no whole
    // number, it does not reach the field.
    auto f = abrir();
    f->actNovoExecute();
    f->edtNumero->clear();
    // insert puts the whole text in at once, as pasting does, and not as separate keys.
    f->edtNumero->insert("1.234");
    EXPECT_EQ(f->edtNumero->text(), "1234");
    // 2.5 is no grouped whole number, so it is turned away whole and the field keeps 1234.
    f->edtNumero->insert("2.5");
    EXPECT_EQ(f->edtNumero->text(), "1234");
}
