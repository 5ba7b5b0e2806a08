/*
 * Exercises the single form for bulletins and their items from typing to stored rows, along with
 * its search, code lookup and printed report. The fixture seeds blocks, streets and a survey; a
 * test then opens the form with abre(), starts a record through `acoes` or `acoesItens`, types
 * with digita() and escolhe(), and saves. Results are read from the fields and directly from
 * qe701051 (bulletins) and qe701052 (items), which are tied by number, operation and district.
 * `naJanela` answers the modal windows and `dialogs` the messages. `Boletins::etapa` and
 * `abrirAjuda` are static, so a test that sets them also clears them.
 */
#include "platform/db/Failure.h"
#include "tests/support/FailWrites.h"
#include "shell/Register.h"
#include "shell/StreetNotFound.h"
#include "spraying/CadastroBorrifacao2.h"
#include "spraying/BoletimBorrifacao.h"
#include "spraying/CadastroBorrifacao2Pesq.h"
#include "territory/Pickers.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/Actions.h"

#include "platform/db/Connection.h"
#include "tests/support/Guards.h"
#include "tests/support/TempHome.h"
#include "tests/support/Leave.h"
#include "tests/support/TypedCase.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

using namespace murva;
using namespace murva::spraying;
using A = ui::DataActionList;

namespace {

// Stands in for a person typing. `setText` does not emit `textEdited`, so a slot bound to that
// signal would miss the new value; it is emitted here by hand. The exit handler does not run, and
// tests that need it call it themselves.
void digita(QLineEdit *e, const QString &texto)
{
    e->setText(texto);
    emit e->textEdited(texto);
}

// Stands in for a person choosing from the list: `activated` comes only from the user, never from
// `setCurrentIndex`. It is emitted even when the index stays the same, so choosing the same entry
// twice acts twice.
void escolhe(QComboBox *c, int indice)
{
    c->setCurrentIndex(indice);
    emit c->activated(indice);
}

// Finds the list position of a category by its letters, compared whole, so "CP" does not match
// "CPC". Returns -1 if there is none, which as a combo box index means no choice.
int categoria(const char *sigla)
{
    for (int i = 0; i < categoriasBorrifacao2().size(); ++i)
        if (siglaCategoria(categoriasBorrifacao2().at(i)) == QLatin1String(sigla))
            return i;
    return -1;
}

// The single-form bulletin of the logged district (4000 unless a test
// changes it), operation 1 from 10/05/2023 to 20/05/2023; block 00001 and
// street 10 ("RUA A") exist; the pickers are answered by `naJanela`.
class Cadastro2 : public test::SprayingFixture {
protected:
    // Looked up each time a window opens, so a test may set or change it at any point. While it is
    // empty, every window is answered with Rejected.
    std::function<int(QDialog &)> naJanela;
    QStringList janelas;

    void SetUp() override
    {
        SprayingFixture::SetUp();
        // The period is what makes 09/05/2023 a refused date in the tests below. The 77 is the
        // user at work: it comes back in `ModificadoPor` and `numdigi` of the saved rows.
        gDtinicioOper = "10/05/2023";
        gDtfimOper = "20/05/2023";
        gCdauxsan = "77";
        for (int d : {4000, 6000})
            exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (:d, 1, '00001', 5)", {{"d", d}});
        // Street 10 has one row and is found at once. Street 20 has two, with sequences 1 and 2 in
        // different neighbourhoods, so a search by its name can't settle on one and needs the
        // picker.
        execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR, ind_bair_cord) "
                   "VALUES (10, 1, 'RUA', 'RUA A', 1, 'CENTRO', 'N'), (20, 1, 'AV', 'AVENIDA BRASIL', 1, 'CENTRO', 'N'), "
                   "(20, 2, 'AV', 'AVENIDA BRASIL', 2, 'NORTE', 'N')");
        exec("INSERT INTO qe701040 (numinca, descinca, AnoReferencia) VALUES (5, 'INQUERITO 2023', '2023')");
        onModal([this](QDialog &d) {
            janelas << QString::fromLatin1(d.metaObject()->className());
            return naJanela ? naJanela(d) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The form was built on `db()`, so it is destroyed before the base fixture cleans up.
        form.reset();
        SprayingFixture::TearDown();
    }

    // `form` owns the window, and the global is a plain pointer to the same object. A second call
    // in one test replaces the first form, and references to that one are then no longer valid.
    TfrmCadastroBorrifacao2 &abre()
    {
        form = std::make_unique<TfrmCadastroBorrifacao2>(nullptr, db());
        frmCadastroBorrifacao2 = form.get();
        return *form;
    }

    void boletim2(int numero, int distrito, const QString &cat, int oper = 1)
    {
        // Writes the row past the form, so an open form shows it only after "Atualizar".
        // Everything but number, operation, district and category is fixed: area 1, agent 77,
        // supervisor 78 and the date 11/05/2023, in week 19.
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, areabrg, datborr, agesani, semepid, catbole, "
             "numsupe, numsitu, numdigi) VALUES (:n, :o, :d, 1, :dt, 77, '19/2023', :c, 78, 1, 77)",
             {{"n", numero}, {"o", oper}, {"d", distrito}, {"c", cat}, {"dt", QDateTime(QDate(2023, 5, 11), QTime(0, 0))}});
    }
    // An item; distrito null for an older bulletin's.
    void item(const QString &seq, int numero, const QVariant &distrito, const QString &dono = "DONO",
              const QVariant &codamp = {}, int oper = 1)
    {
        // The code is given by the caller and must fit the other arguments: "4B2" is the second
        // item, B, of bulletin 2 in district 4000. The house is number 5 of street 10, not worked,
        // with motive 0.
        exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, numquat, nomprop, codlogr, seqlogr, "
             "tiplogr, deslogr, numende, SituacaoBoletim, motirec, codamp) "
             "VALUES (:s, :n, :o, :d, '00001', :p, 10, 1, 'RUA', 'RUA A', 5, 1, 0, :a)",
             {{"s", seq}, {"n", numero}, {"o", oper}, {"d", distrito}, {"p", dono}, {"a", codamp}});
    }
    // Needs a bulletin already being inserted or changed. The date goes in with `setText` and its
    // exit is called next, because that is where the week is found; the category's change handler
    // is likewise called after the choice.
    static void preencheCabecalho(TfrmCadastroBorrifacao2 &f, const char *sigla)
    {
        digita(f.dbeCodArea, "1");
        digita(f.dbeAgSanitario, "77");
        f.dbeDataBorrifacao->setText("11/05/2023");
        f.dbeDataBorrifacaoExit();
        digita(f.dbeCodSupervisor, "78");
        escolhe(f.dbcCategoria, categoria(sigla));
        f.dbcCategoriaChange();
    }
    // A new bulletin of the category on the screen shown, its header filled.
    TfrmCadastroBorrifacao2 &novoNaTela(const char *sigla)
    {
        auto &f = abre();
        f.show();
        f.activateWindow();
        // Waits until the form is active, since the tests that use this helper look at the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        f.acoes->trigger(A::Novo);
        preencheCabecalho(f, sigla);
        return f;
    }
    // A closed house on block 1, street 10, number 5.
    static void preencheItem(TfrmCadastroBorrifacao2 &f, const QString &dono = "JOSE")
    {
        // Needs an item being edited. The block's exit turns "1" into "00001" and checks that it
        // exists; the Enter on street code 10 brings its type and name, so these two calls must
        // follow the typing of their field.
        digita(f.dbeProprietario, dono);
        escolhe(f.cbbSituacao, 1);
        escolhe(f.cbbMotivo, 0);
        digita(f.dbeQuarteirao, "1");
        f.dbeQuarteiraoExit();
        digita(f.dbeCodLograd, "10");
        f.dbeCodLogradEnter();
        digita(f.dbeNumLograd, "5");
    }
    QStringList codigos(const QString &where, const QVariantMap &b = {})
    {
        // The condition is pasted into the statement as it stands, with values passed through `b`.
        // The codes come back sorted and trimmed, so blanks that pad a column don't spoil the
        // comparison.
        db::Query q(db(), "select seqbole from qe701052 where " + where + " order by seqbole");
        QStringList c;
        for (const auto &r : q.bind(b).exec().rows())
            c << r.value("seqbole").toString().trimmed();
        return c;
    }

    std::unique_ptr<TfrmCadastroBorrifacao2> form;
};

} // namespace

TEST(Borrifacao2Regras, CategoriesLettersAndRules)
{
    EXPECT_EQ(categoriasBorrifacao2().size(), 10);
    // The last two cases have no entry in the list. The lookup gives a negative index for them,
    // and the test must not pass that to `at()`.
    struct {
        const char *catbole;
        const char *mostrada;
    } casos[] = {{"CP", "CP - Contra Prova"}, {"AM", "AM - Amostral"}, {"RH", "RH - Raio Humano"},
                 {"CA", "CA - Castração"},    {"XX", ""},              {"", ""}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.catbole);
        const int i = indiceCategoriaBorrifacao2(c.catbole);
        EXPECT_EQ(i < 0 ? QString() : categoriasBorrifacao2().at(i), QString::fromUtf8(c.mostrada)) << c.catbole;
    }
    EXPECT_EQ(siglaCategoria("CPC - Cão positivo Censitário"), "CPC");
    // The two loops split all ten categories: three take a registered code and seven do not.
    // Having a sample is a separate rule, as "MO" and "IN" have a sample but no code, while "CE"
    // has a code but no sample.
    for (const char *s : {"AM", "CE", "RH"})
        EXPECT_TRUE(categoriaTemCodigo(s)) << s;
    for (const char *s : {"CA", "CP", "CPA", "CPC", "DE", "IN", "MO"})
        EXPECT_FALSE(categoriaTemCodigo(s)) << s;
    EXPECT_TRUE(categoriaTemAmostra("MO"));
    EXPECT_TRUE(categoriaTemAmostra("IN"));
    EXPECT_FALSE(categoriaTemAmostra("CE"));
}

TEST_F(Cadastro2, NewBulletinAndItemSavedTogetherNumberedPerDistrictWithCategoryLetters)
{
    // The next number is one above the highest of the same district and operation. Only this row
    // counts for the new bulletin, which gets 4; if the other two rows counted, it would be 10 or
    // 13.
    boletim2(3, 4000, "CA");
    boletim2(9, 2000, "CA");   // another district's numbers are its own
    boletim2(12, 4000, "CA", 2); // and so are another operation's
    auto &f = abre();
    EXPECT_EQ(f.registros(), 0) << "nothing is listed before Atualizar";
    EXPECT_EQ(f.windowTitle(), "Operação de Inseticida - Usuário logado: MARIA ");

    ASSERT_TRUE(f.acoes->trigger(A::Novo));
    preencheCabecalho(f, "CPC");
    EXPECT_EQ(f.dbeSemEpi->text(), "19/2023");
    // Without an item typed the save stops at the item's first check.
    f.acoes->trigger(A::Gravar);
    // Bulletin and item are saved together, so an item that fails its checks holds back the header
    // too: the count stays at the one bulletin put in beforehand.
    EXPECT_EQ(dialogs->last(), "Falta digitar o nome do proprietário.");
    EXPECT_EQ(count("select count(*) from qe701051 where nridedis = 4000 and num_idto_oper = 1"), 1);

    preencheItem(f);
    EXPECT_EQ(f.dbeTipoLograd->text(), "RUA");
    EXPECT_EQ(f.dbeDescLograd->text(), "RUA A");
    EXPECT_EQ(f.dbeQuarteirao->text(), "00001");
    dialogs->clear();
    ASSERT_TRUE(f.actGravarExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(dialogs->last(), "Operação realizada com sucesso!");
    // Only two letters of the category are stored, so "CPC" goes in as "CP". That is why the
    // bulletin shows another entry of the list when it is loaded again at the end of the test.
    EXPECT_EQ(scalar("select catbole from qe701051 where numbole = 4 and nridedis = 4000 and num_idto_oper = 1")
                  .toString()
                  .trimmed(),
              "CP");
    // The code is made of 4 for the district, A for the first item and 4 for the bulletin's
    // number.
    EXPECT_EQ(codigos("numbole = 4 and nridedis = 4000"), QStringList{"4A4"});
    EXPECT_EQ(scalar("select numsitu from qe701051 where numbole = 4 and nridedis = 4000").toInt(), 1);
    EXPECT_EQ(f.dbeCodBoletim->text(), "4");
    EXPECT_FALSE(f.editando());
    EXPECT_FALSE(f.itemEditando());

    // Loaded again, the stored "CP" shows as "CP - Contra Prova".
    f.acoes->trigger(A::Atualizar);
    ASSERT_EQ(f.registros(), 2);
    f.irPara(1);
    EXPECT_EQ(f.dbeCodBoletim->text(), "4");
    EXPECT_EQ(f.dbcCategoria->currentText(), "CP - Contra Prova");
    EXPECT_EQ(f.stbPrincipal->panelText(1), "Qt. registro: 1");
}

// "Novo" of either list stays offered while a bulletin and its item are
// typed: the bulletin's asks to save first, the item's saves and starts the
// next item.
TEST_F(Cadastro2, NovoWhileTypingSavesFirst)
{
    auto &f = abre();
    EXPECT_EQ(test::enabledDataActions(*f.acoes), QStringList({"Novo", "Alterar", "Atualizar"}));
    ASSERT_TRUE(f.acoes->trigger(A::Novo));
    preencheCabecalho(f, "CPC");
    preencheItem(f);
    ASSERT_TRUE(f.itemEditando());
    EXPECT_EQ(test::enabledDataActions(*f.acoes), QStringList({"Novo", "Gravar", "Cancelar"}));
    // With No the question leaves everything as it was: nothing is stored and the item is still
    // being typed.
    dialogs->answer(ui::No);
    ASSERT_TRUE(f.acoes->trigger(A::Novo));
    EXPECT_EQ(dialogs->texts(), QStringList{"Deseja gravar o registro?"});
    EXPECT_EQ(count("select count(*) from qe701051"), 0);
    EXPECT_TRUE(f.itemEditando());

    ASSERT_TRUE(f.acoesItens->action(A::Novo)->isEnabled());
    // The item's "Novo" saves the bulletin as well, since the item needs its number: the first
    // item comes out as 4A1, and the second, saved through the Yes below, as 4B1.
    ASSERT_TRUE(f.acoesItens->trigger(A::Novo));
    EXPECT_EQ(codigos("numbole = 1 and nridedis = 4000"), QStringList{"4A1"});
    EXPECT_TRUE(f.itemEditando()) << "the next item is started";

    dialogs->clear();
    preencheItem(f, "MARIA");
    dialogs->answer(ui::Yes);
    ASSERT_TRUE(f.acoes->trigger(A::Novo));
    EXPECT_EQ(dialogs->texts().value(0), "Deseja gravar o registro?");
    EXPECT_EQ(codigos("numbole = 1 and nridedis = 4000"), QStringList({"4A1", "4B1"}));
    EXPECT_TRUE(f.editando()) << "a new bulletin is started";
    // The number box of a new bulletin is empty because the number is given only on saving.
    EXPECT_TRUE(f.dbeCodBoletim->text().isEmpty());
}

TEST_F(Cadastro2, TwentiethItemIsTAndTheTwentyFirstIsRefused)
{
    boletim2(4, 4000, "CA");
    for (int i = 0; i < 19; ++i)
        item(QString("4%14").arg(QChar('A' + i)), 4, 4000);
    auto &f = abre();
    f.acoes->trigger(A::Atualizar);
    // Nineteen items take the letters A to S, so the next one must get T, the twentieth letter.
    ASSERT_EQ(f.qrySeguencia->recordCount(), 19);
    f.acoesItens->trigger(A::Novo);
    ASSERT_TRUE(f.itemEditando());
    preencheItem(f, "VIGESIMO");
    ASSERT_TRUE(f.actGravarExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(codigos("numbole = 4 and nridedis = 4000 and nomprop = 'VIGESIMO'"), QStringList{"4T4"});
    // Adding an item also stamps the bulletin it belongs to with the user's code, though none of
    // the header's own fields was touched.
    EXPECT_EQ(scalar("select ModificadoPor from qe701051 where numbole = 4 and nridedis = 4000").toInt(), 77);

    // The limit is checked when the item is started, not when it is saved, so no editing begins
    // and the count stays at 20.
    f.acoesItens->trigger(A::Novo);
    EXPECT_EQ(dialogs->last(), "É impossível inserir alem de vinte item em um boletim.\rOperação cancelada!");
    EXPECT_FALSE(f.itemEditando());
    EXPECT_EQ(count("select count(*) from qe701052 where numbole = 4 and nridedis = 4000"), 20);
}

TEST_F(Cadastro2, SurveySampleRequiredForMonitoredAndRefusedForOtherCategories)
{
    // A census bulletin whose item still carries a sample from before.
    boletim2(2, 4000, "CE");
    // Gives the census bulletin its registered code, which the form shows in the category's code
    // box.
    exec("UPDATE qe701051 SET CodCadastravel = 33 WHERE numbole = 2");
    item("4A2", 2, 4000, "DONO", "A123");
    auto &f = abre();
    f.acoes->trigger(A::Atualizar);
    ASSERT_EQ(f.dbcCategoria->currentText(), "CE - Censitário");
    EXPECT_EQ(f.dbeCodCategoria->text(), "33");
    // Changing the bulletin opens its current item for editing too, so the save checks both. The
    // sample left on the item then stops the save, because "CE" takes none.
    f.acoes->trigger(A::Alterar);
    ASSERT_TRUE(f.itemEditando());
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "O código da amostra do inquérito não precisa ser informada para esta categoria.");
    f.acoes->trigger(A::Cancelar);

    // An undetermined bulletin needs the sample on each item.
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "IN");
    preencheItem(f);
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Falta cadastrar o código da amostra do inquérito.");
    EXPECT_EQ(count("select count(*) from qe701051"), 1);

    // A sample of the survey brings its house along.
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, numquart, nompropri, codlograd, "
         "seqlograd, tipolograd, desclograd, numendprop) VALUES ('B77', 1, 4000, 5, '00001', 'ANA', 10, 1, 'RUA', "
         "'RUA A', 88)");
    // The sample is looked up when a survey is chosen, so its code has to be typed first. An
    // unknown code is emptied, and the lookup runs again for B77 even though the same survey is
    // chosen, since escolhe() emits its signal each time.
    digita(f.dbeCodAmostra, "X1");
    escolhe(f.dblInquerito, 0);
    EXPECT_EQ(dialogs->last(), "A amostra \"X1\" não foi encontrada no inquérito de 2023.");
    EXPECT_TRUE(f.dbeCodAmostra->text().isEmpty());
    digita(f.dbeCodAmostra, "B77");
    escolhe(f.dblInquerito, 0);
    // The house of the sample replaces what was typed: the owner JOSE becomes ANA and the number 5
    // becomes 88.
    EXPECT_EQ(f.dbeProprietario->text(), "ANA");
    EXPECT_EQ(f.dbeNumLograd->text(), "88");
    ASSERT_TRUE(f.actGravarExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(scalar("select codamp from qe701052 where nridedis = 4000 and numbole = 3").toString().trimmed(), "B77");
    // The survey is stored by its number, 5, not by its position 0 in the list.
    EXPECT_EQ(scalar("select CodampInq from qe701052 where nridedis = 4000 and numbole = 3").toInt(), 5);
}

TEST_F(Cadastro2, FieldChecksOfTheItem)
{
    auto &f = abre();
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "CA");
    preencheItem(f);
    // A worked house needs charges, product and unit; its motive goes.
    escolhe(f.cbbSituacao, 0);
    // A worked house has no motive, so the choice made by preencheItem() is dropped at once. The
    // saved row must have NULL there, not the 0 chosen before.
    EXPECT_EQ(f.cbbMotivo->currentIndex(), -1);
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Falta digitar a quantidade de carga utilizada.");
    // A charge with a fraction is emptied when the field is left, while 10 is kept. The next test
    // has 11 refused as above the maximum.
    digita(f.dbeCarga, "10,5");
    f.dbeCargaExit();
    EXPECT_TRUE(f.dbeCarga->text().isEmpty());
    digita(f.dbeCarga, "10");
    f.dbeCargaExit();
    EXPECT_EQ(f.dbeCarga->text(), "10");
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Selecione o tipo de produto utilizado.");
    escolhe(f.dbcProdUtil, 1);
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Selecione o tipo de unidade borrifada.");
    escolhe(f.cbbUnidadeBorrifada, 2);
    // A block the district lacks is cleared.
    digita(f.dbeQuarteirao, "77");
    // Unknown blocks are emptied on leaving, so the save that follows complains of a missing
    // number and not of an unknown one.
    f.dbeQuarteiraoExit();
    EXPECT_EQ(dialogs->last(), "Quarteirão não Cadastrado");
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Digite o número do quarteirão.");
    digita(f.dbeQuarteirao, "1");
    ASSERT_TRUE(f.actGravarExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(scalar("select quacarg from qe701052").toDouble(), 10.0);
    // The product is stored as its text and the sprayed unit as its position in the list, 2.
    // Reordering the units would thus change the meaning of stored rows, while reordering the
    // products would not.
    EXPECT_EQ(scalar("select proutil from qe701052").toString().trimmed(), "LAMBDACYALOTRINA - PM");
    EXPECT_EQ(scalar("select uniborr from qe701052").toInt(), 2);
    EXPECT_TRUE(scalar("select motirec from qe701052").isNull());

    // Header checks come first, in order.
    f.acoes->trigger(A::Novo);
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Falta digitar a Área de Abrangência.");
    digita(f.dbeCodArea, "1");
    digita(f.dbeAgSanitario, "77");
    f.dbeDataBorrifacao->setText("09/05/2023");
    f.dbeDataBorrifacaoExit();
    EXPECT_EQ(dialogs->last(), "Data fora da conformidade!");
    // The refused date never got a week, and the save stops at the missing week.
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_EQ(dialogs->last(), "Semana epdemiológica não encontrado.");
}

// A list's drop-down, a message box or another window taking the focus is no
// leaving: each field's check waits until the field is left for another
// control.
TEST_F(Cadastro2, TheFieldsAreCheckedWhenLeftNotWhenAnotherWindowTakesTheFocus)
{
    auto &f = abre();
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "CA");
    preencheItem(f);
    // Each case pairs a field with a value its exit refuses, so a check run too early would show a
    // message or empty the field. The message is the one expected when the field is really left.
    const struct {
        QLineEdit *campo;
        const char *texto;
        QString mensagem;
    } casos[] = {{f.dbeCarga, "11", mensagemCargaMaxima()},
                 {f.dbeQuarteirao, "77", "Quarteirão não Cadastrado"},
                 {f.dbeDataBorrifacao, "09/05/2023", "Data fora da conformidade!"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        dialogs->clear();
        digita(c.campo, c.texto);
        // A drop-down list takes the focus with this reason. The event is sent directly, so the
        // field sees the loss without any list being opened; the loss to another window is tried
        // right after it.
        QFocusEvent paraALista(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(c.campo, &paraALista);
        test::focusTakenByAnotherWindow(c.campo);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(c.campo->text(), c.texto);
        // The check was put off, not lost: leaving for another control must now give the one
        // message of this field and nothing else.
        test::leaveField(c.campo);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
    }
}

TEST_F(Cadastro2, StreetsThroughTheRelationPickerAndTheNotFoundQuestion)
{
    auto &f = abre();
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "CA");
    digita(f.dbeProprietario, "JOSE");
    // Two streets of the name: the picker opens and its OK writes the street.
    naJanela = [](QDialog &d) {
        // The handler gets whatever modal window opens, so the type is tested before the picker's
        // members are used; any other window is turned down.
        if (auto *r = dynamic_cast<territory::TfrmRelacaoLograd *>(&d)) {
            // This global tells the picker who opened it. It must be set before the picker runs,
            // as its OK writes the chosen street into the caller's record.
            EXPECT_EQ(territory::gChamadorRelacaoLograd, "borrifacao2");
            EXPECT_EQ(r->windowTitle(), "Logradouro AVENIDA%");
            EXPECT_FALSE(r->testAttribute(Qt::WA_DeleteOnClose)) << "the caller holds the picker on its stack";
            // The second row is sequence 2 of street 20, so the checks below can tell the chosen
            // row from the one the list starts with.
            r->dbgLogradouro->selectRow(1);
            r->Ok();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    digita(f.dbeDescLograd, "AVENIDA");
    // The Enter handler searches for names that begin with the text: "AVENIDA" becomes the pattern
    // "AVENIDA%" seen in the picker's title.
    f.dbeDescLogradEnter();
    EXPECT_EQ(f.dbeCodLograd->text(), "20");
    EXPECT_EQ(f.dbeSelLograd->text(), "2");
    EXPECT_EQ(f.dbeTipoLograd->text(), "AV");
    EXPECT_EQ(f.qrySeguencia->value("seqlogr").toInt(), 2);

    // A name not found asks the question; "Não" empties the street.
    naJanela = [](QDialog &d) {
        if (auto *m = dynamic_cast<shell::TfrmMenssagem *>(&d)) {
            // The button's own handler is what empties the street, so it is called before the
            // window is answered. The test then looks at the record as well as at the box.
            m->btnNaoClick();
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    };
    digita(f.dbeDescLograd, "INEXISTENTE");
    f.dbeDescLogradEnter();
    EXPECT_EQ(gChamadorMenssagem, "borrifacao");
    EXPECT_TRUE(janelas.contains("murva::shell::TfrmMenssagem"));
    EXPECT_TRUE(f.qrySeguencia->value("deslogr").isNull());
    EXPECT_TRUE(f.dbeCodLograd->text().isEmpty());

    // The search button outside editing says so.
    f.acoes->trigger(A::Cancelar);
    // The cancel has ended the editing, so the button finds no record to write a street into and
    // says so instead of opening a window.
    f.bmpLocalizaLogradClick();
    EXPECT_EQ(dialogs->last(), "O registro não esta no modo de inserção ou alteração.");
}

TEST_F(Cadastro2, DeletesMatchTheDistrictAndSpareOlderRows)
{
    // The district is changed before the form is opened and needs an area of its own; the fixture
    // has already given it block 00001.
    gNridedis = "6000";
    gDsidedis = "6000 - D. S. SUL";
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (6000, 1, 'AREA SEIS')");
    boletim2(4, 6000, "CA");
    for (const char *s : {"6A4", "6B4", "6C4"})
        item(s, 4, 6000);
    // The older bulletin 4 with its own 6C4, and bulletin 4 of district 2000.
    exec("INSERT INTO qe701051 (numbole, num_idto_oper, numdist, catbole) VALUES (4, 1, 6000, 'CA')");
    // A variant of type int without a value is bound as NULL. Number 4 now exists three times: in
    // district 6000, in 2000 and with no district, and a delete that matched the number alone
    // would hit them all.
    item("6C4", 4, QVariant(QMetaType(QMetaType::Int)), "ANTIGO");
    boletim2(4, 2000, "CA");
    item("2A4", 4, 2000);

    auto &f = abre();
    f.acoes->trigger(A::Atualizar);
    ASSERT_EQ(f.registros(), 1);
    ASSERT_EQ(f.qrySeguencia->recordCount(), 3);
    // Only the last item may go.
    f.qrySeguencia->setCurrentRow(1);
    f.acoesItens->trigger(A::Excluir);
    EXPECT_EQ(dialogs->last(), "Somente ultimo item poderá ser excluído.");
    f.qrySeguencia->last();
    dialogs->answer(ui::Yes);
    f.acoesItens->trigger(A::Excluir);
    EXPECT_EQ(codigos("numbole = 4 and nridedis = 6000"), (QStringList{"6A4", "6B4"}));
    EXPECT_EQ(codigos("numbole = 4 and nridedis is null"), QStringList{"6C4"});
    EXPECT_EQ(f.qrySeguencia->recordCount(), 2);

    // A failure between the items and the bulletin keeps both.
    Boletins::etapa = [](const QString &e) {
        // This step comes after the items are deleted and before the bulletin is. Finding both
        // items and the bulletin afterwards shows that the whole delete was undone.
        if (e == "itens excluídos")
            throw db::DbError(db::Engine::Sqlite, QSqlError("falha simulada", "falha simulada"), "delete");
    };
    dialogs->answer(ui::Yes);
    f.acoes->trigger(A::Excluir);
    EXPECT_EQ(codigos("numbole = 4 and nridedis = 6000"), (QStringList{"6A4", "6B4"}));
    EXPECT_EQ(count("select count(*) from qe701051 where numbole = 4 and nridedis = 6000"), 1);
    EXPECT_EQ(dialogs->last(), "Erro ao excluir.\rOperação cancelada!");
    Boletins::etapa = {};

    dialogs->answer(ui::Yes);
    f.acoes->trigger(A::Excluir);
    EXPECT_EQ(dialogs->last(), "Boletim nº 4 excluído com sucesso!");
    // With the hook cleared the same delete goes through. What remains is the bulletin without a
    // district and that of 2000, each with its item.
    EXPECT_EQ(count("select count(*) from qe701051 where numbole = 4 and nridedis = 6000"), 0);
    EXPECT_EQ(count("select count(*) from qe701052 where nridedis = 6000"), 0);
    EXPECT_EQ(codigos("numbole = 4 and nridedis is null"), QStringList{"6C4"});
    EXPECT_EQ(count("select count(*) from qe701051 where nridedis is null"), 1);
    EXPECT_EQ(codigos("nridedis = 2000"), QStringList{"2A4"});
    EXPECT_EQ(f.registros(), 0);
}

TEST_F(Cadastro2, ChangeOfABulletinAndItsItemInOneSaveThatAFailureUndoes)
{
    boletim2(5, 4000, "CA");
    item("4A5", 5, 4000, "ANTES");
    auto &f = abre();
    f.acoes->trigger(A::Atualizar);
    f.acoes->trigger(A::Alterar);
    ASSERT_TRUE(f.itemEditando());
    digita(f.dbeProprietario, "DEPOIS");
    digita(f.dbeCodArea, "2");
    Boletins::etapa = [](const QString &e) {
        // Fails after the bulletin is written and before the save is complete. The area must still
        // be 1 in the table, so the bulletin's own update has to be undone as well.
        if (e == "boletim gravado")
            throw db::DbError(db::Engine::Sqlite, QSqlError("falha simulada", "falha simulada"), "update");
    };
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_TRUE(dialogs->texts().contains("Erro ao gravar.\rOperação cancelada!"));
    EXPECT_EQ(scalar("select areabrg from qe701051 where numbole = 5").toInt(), 1);
    EXPECT_EQ(scalar("select nomprop from qe701052 where seqbole = '4A5'").toString().trimmed(), "ANTES");
    EXPECT_TRUE(f.editando()) << "the changes stay pending";
    Boletins::etapa = {};
    // Saves again without typing anything, which shows that the failed save kept both changes. The
    // count of one item shows that the row was changed and not inserted a second time.
    ASSERT_TRUE(f.actGravarExecute());
    EXPECT_EQ(scalar("select areabrg from qe701051 where numbole = 5").toInt(), 2);
    EXPECT_EQ(scalar("select nomprop from qe701052 where seqbole = '4A5'").toString().trimmed(), "DEPOIS");
    EXPECT_EQ(count("select count(*) from qe701052"), 1);
}

TEST_F(Cadastro2, HelpOpensTheDataFolderFileOrSaysItIsMissing)
{
    // Gives the test a home folder of its own, so the help file is missing at first and can be
    // created without touching a real one.
    const test::TempHome casa;
    auto &f = abre();
    QStringList abertos;
    TfrmCadastroBorrifacao2::abrirAjuda = [&](const QString &a) {
        abertos << a;
        return true;
    };
    // The replaced opener refers to the local list `abertos`. This guard is declared after the
    // list and so is destroyed before it, which clears the static function while the list still
    // exists, even if an assertion ends the test early.
    const test::Restore semAjuda([] { TfrmCadastroBorrifacao2::abrirAjuda = {}; });
    f.acoes->trigger(A::Ajuda);
    EXPECT_EQ(dialogs->last(), "Recurso não disponível no momento.");
    QDir(casa.path()).mkpath("TEMP");
    // An empty file is enough, as the opener is replaced and notes only the path it is given.
    QFile ajuda(casa.path() + "/TEMP/ajuda1.CHM");
    ASSERT_TRUE(ajuda.open(QIODevice::WriteOnly));
    ajuda.close();
    dialogs->clear();
    f.acoes->trigger(A::Ajuda);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().endsWith("TEMP/ajuda1.CHM"));
}

// ------------------------------------------------------------------ search and code lookup

TEST_F(Cadastro2, SearchWithoutFieldListsTheDistrictsItemsAndOkLoadsThatBulletinAlone)
{
    boletim2(1, 4000, "CA");
    boletim2(2, 4000, "CA");
    boletim2(2, 2000, "CA");
    item("4A1", 1, 4000, "ANA");
    item("4A2", 2, 4000, "BETO");
    item("4B2", 2, 4000, "CAIO");
    item("2A2", 2, 2000, "OUTRO DISTRITO");
    item("4A9", 9, 4000, "OUTRA OPERACAO", {}, 2);
    auto &f = abre();
    TfrmCadastroBorrifacao2Pesq p(&f);
    // No field is chosen, so nothing narrows the search beyond district and operation: of the five
    // items, the one of district 2000 and the one of operation 2 drop out.
    p.btnLocalizar->click();
    ASSERT_EQ(p.qryPesquisa->rowCount(), 3);
    EXPECT_EQ(p.qryPesquisa->headerData(1, Qt::Horizontal).toString(), "Seguência:");
    // The third row is CAIO, an item of bulletin 2. OK loads the bulletin the item belongs to, so
    // the form lists one bulletin with both its items, not just the one chosen.
    p.dbgPesquisa->selectRow(2);
    EXPECT_EQ(p.qryPesquisa->value(2, "nomprop").toString().trimmed(), "CAIO");
    p.btnOK->click();
    ASSERT_EQ(f.registros(), 1);
    EXPECT_EQ(f.dbeCodBoletim->text(), "2");
    EXPECT_EQ(f.qrySeguencia->recordCount(), 2);
}

TEST_F(Cadastro2, SearchFieldsTextAndHouseNumber)
{
    boletim2(1, 4000, "CA");
    item("4A1", 1, 4000, "ANA MARIA");
    item("4B1", 1, 4000, "JOAO");
    // The other item keeps house number 5, so searching the street with number 7 finds one row and
    // without a number both.
    exec("UPDATE qe701052 SET numende = 7 WHERE seqbole = '4B1'");
    auto &f = abre();
    TfrmCadastroBorrifacao2Pesq p(&f);
    // Case does not matter for owner or street, and "maria" is found inside "ANA MARIA". A
    // bulletin number with a letter in it, as "12a", finds nothing, and the last text is searched
    // for as plain text.
    struct {
        int campo;
        const char *texto;
        const char *numero;
        int linhas;
    } casos[] = {{0, "1", "", 2},      {0, "12a", "", 0},    {1, "00001", "", 2}, {2, "maria", "", 1},
                 {2, "MARIA", "", 1},  {3, "RUA", "7", 1},   {3, "RUA", "", 2},   {3, "rUa", "", 2},
                 {3, "' or 1=1 --", "", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.campo) + ": " + c.texto);
        p.btnLimpar->click();
        p.cmbCampo->setCurrentIndex(c.campo);
        p.edtTexto->setText(c.texto);
        p.edtNumero->setText(c.numero);
        dialogs->clear();
        p.btnLocalizar->click();
        EXPECT_EQ(p.qryPesquisa->rowCount(), c.linhas) << c.campo << c.texto;
        if (c.linhas == 0) {
            EXPECT_EQ(dialogs->last(), "Nenhum registro encontrado.");
        }
    }
    // The number box is only for the street field.
    p.cmbCampo->setCurrentIndex(3);
    EXPECT_EQ(p.lblTexto->text(), "Logradouro:");
    EXPECT_FALSE(p.edtNumero->isReadOnly());
    p.cmbCampo->setCurrentIndex(2);
    EXPECT_EQ(p.lblTexto->text(), "Nome do proprietário:");
    EXPECT_TRUE(p.edtNumero->isReadOnly());
    EXPECT_TRUE(p.edtNumero->text().isEmpty());
}

TEST_F(Cadastro2, CodeLookupListsTheDistrictsUnitsTractsOrFociOfTheCategory)
{
    // The registers' survey column holds the operation number 1.
    exec("INSERT INTO Raio (numInca, numDistrito, CodRaio, Descricao, Logradouro) VALUES "
         "(1, 4000, 71, 'FOCO NORTE', 'RUA A'), (1, 4000, 72, 'FOCO SUL', 'RUA B'), (1, 2000, 73, 'OUTRO', 'RUA C')");
    exec("INSERT INTO Amostral (numinca, numDistrito, codAmostral, nome) VALUES (1, 4000, 81, 'AMOSTRA'), "
         "(5, 4000, 82, 'OUTRO INQUERITO')");
    exec("INSERT INTO Censitario (NumInca, NumDistrito, CodCen, Nome) VALUES (1, 4000, 91, 'SETOR'), "
         "(1, 4000, 92, 'SETOR 2')");
    auto &f = abre();
    f.acoes->trigger(A::Novo);
    // The line counts leave out rows that don't belong: one RH row of district 2000 and one AM row
    // of survey 5. `codigo` is the code of the first row expected in each list.
    struct {
        const char *sigla;
        int linhas;
        const char *primeiroTitulo;
        int codigo;
    } casos[] = {{"RH", 2, "Código:", 71}, {"AM", 1, "Código:", 81}, {"CE", 2, "Código:", 91}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sigla);
        // The chosen category decides which register the button lists, so the choice has to come
        // before the click.
        escolhe(f.dbcCategoria, categoria(c.sigla));
        f.btnCodCategoria->click();
        ASSERT_TRUE(f.frmPesqCodigo) << c.sigla;
        auto *l = f.frmPesqCodigo.data();
        EXPECT_EQ(l->qryCodigo->rowCount(), c.linhas) << c.sigla;
        EXPECT_EQ(l->qryCodigo->headerData(0, Qt::Horizontal).toString(), c.primeiroTitulo);
        // No row is chosen first, so OK takes the one the list opens on: 71, 81 and 91.
        l->btnOK->click();
        EXPECT_EQ(f.dbeCodCategoria->text(), QString::number(c.codigo)) << c.sigla;
    }
    escolhe(f.dbcCategoria, categoria("RH"));
    f.btnCodCategoria->click();
    EXPECT_EQ(f.frmPesqCodigo->qryCodigo->headerData(1, Qt::Horizontal).toString(), "Descrição:");
    EXPECT_EQ(f.frmPesqCodigo->qryCodigo->columnCount(), 9);
    escolhe(f.dbcCategoria, categoria("CA"));
    dialogs->clear();
    f.btnCodCategoria->click();
    EXPECT_EQ(dialogs->last(), "Não é necessária o preenchimento do código.");
}

TEST_F(Cadastro2, PrintShowsTheBulletinsListedWithTheirItems)
{
    auto &f = abre();
    f.acoes->trigger(A::Imprimir);
    EXPECT_EQ(dialogs->last(), "Não há registro!");
    boletim2(1, 4000, "CP");
    boletim2(2, 4000, "CA");
    boletim2(3, 2000, "DE");
    item("4A1", 1, 4000, "ANA");
    // The report reads from the form's own source, so the bulletins must be loaded before it runs.
    // It prints what is listed, which leaves out the one of district 2000.
    f.acoes->trigger(A::Atualizar);
    ASSERT_EQ(f.registros(), 2);
    TfrmBoletimBorrifacao rel(f.fonte(), db());
    QStringList textos;
    for (const report::Page &p : rel.run().pages)
        textos << p.texts();
    EXPECT_TRUE(textos.contains("CP - Contra Prova")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("CA - Castração"));
    EXPECT_FALSE(textos.contains("DE - Denúncia")) << "another district's bulletin is not listed";
    EXPECT_TRUE(textos.contains("ANA"));
}

TEST_F(Cadastro2, EnterOnTheObservationSavesAndStartsTheNextHouseOfTheSameStreet)
{
    auto &f = abre();
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "CA");
    preencheItem(f, "PRIMEIRO");
    // The answer must be waiting before the call, because Enter on the observation both saves the
    // item and asks about the next one.
    dialogs->answer(ui::Yes); // "Deseja cadastrar um novo item?"
    f.dbeObsEnter();
    EXPECT_TRUE(dialogs->texts().contains("Deseja cadastrar um novo item?"));
    EXPECT_TRUE(dialogs->texts().contains("Operação realizada com sucesso!"));
    EXPECT_EQ(codigos("nridedis = 4000"), QStringList{"4A1"});
    ASSERT_TRUE(f.itemEditando());
    // Only what differs from house to house starts empty, such as the owner. Block, street and
    // situation come from the item just saved.
    EXPECT_TRUE(f.dbeProprietario->text().isEmpty());
    EXPECT_EQ(f.dbeDescLograd->text(), "RUA A");
    EXPECT_EQ(f.dbeQuarteirao->text(), "00001");
    EXPECT_EQ(f.cbbSituacao->currentText(), "1 - Não trabalhada");
    digita(f.dbeProprietario, "SEGUNDO");
    digita(f.dbeNumLograd, "9");
    ASSERT_TRUE(f.actGravarExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(codigos("nridedis = 4000"), (QStringList{"4A1", "4B1"}));
    // The street was never typed for the second house, so finding it in the table shows that the
    // copy reached the record and not only the screen.
    EXPECT_EQ(scalar("select deslogr from qe701052 where seqbole = '4B1'").toString().trimmed(), "RUA A");

    // Leaving with a change pending asks; "Não" drops it and closes.
    f.acoesItens->trigger(A::Novo);
    digita(f.dbeProprietario, "TERCEIRO");
    dialogs->answer(ui::No);
    f.acoes->trigger(A::Sair);
    EXPECT_EQ(dialogs->last(), "Há um processo de \"alteração\" ou \"inserção\" em andamento. Deseja gravar o registro?");
    // The dropped item leaves the two saved ones as they were.
    EXPECT_EQ(count("select count(*) from qe701052"), 2);
}

TEST_F(Cadastro2, MotiveOfAHouseNotWorkedCannotBeLeftEmpty)
{
    auto &f = abre();
    f.show();
    QApplication::setActiveWindow(&f);
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "CA");
    digita(f.dbeProprietario, "JOSE");
    escolhe(f.cbbSituacao, 1); // "1 - Não trabalhada"
    ASSERT_TRUE(f.cbbMotivo->isEnabled());
    const QString obrigatorio = "O preenchimento deste campo é obrigatório.";

    dialogs->clear();
    f.cbbMotivo->setFocus();
    f.cbbMotivo->showPopup(); // opening the list is not leaving it
    f.cbbMotivo->hidePopup();
    f.cbbMotivo->setFocus();
    EXPECT_FALSE(dialogs->texts().contains(obrigatorio));
    f.dbeQuarteirao->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{obrigatorio});

    dialogs->clear();
    f.cbbMotivo->setFocus();
    // Any choice satisfies the check, and its position in the list is what the record gets: entry
    // 1 is stored as 1.
    escolhe(f.cbbMotivo, 1);
    f.dbeQuarteirao->setFocus();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(f.qrySeguencia->value("motirec").toInt(), 1);

    // A worked house greys the motive out and clears it: nothing to ask.
    escolhe(f.cbbSituacao, 0);
    EXPECT_TRUE(f.cbbMotivo->isEnabled()) << "greyed out, still reached";
    EXPECT_EQ(f.cbbMotivo->currentIndex(), -1);
    f.cbbMotivo->setFocus();
    f.dbeQuarteirao->setFocus();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
}

TEST_F(Cadastro2, FirstPanelShowsTheHintOfWhatTheMouseIsOverAfterEachAction)
{
    boletim2(5, 4000, "CA");
    auto &f = abre();
    f.show();
    // Gives the button a tool bar made for an action. Plain actions get a QToolButton, which is
    // what the casts before the clicks rely on.
    const auto botao = [](QToolBar *barra, QAction *a) { return barra->widgetForAction(a); };
    // Sends the enter event to the widget itself, so the test does not depend on where the real
    // mouse is. Its partner below sends the leave event, which must come before another button is
    // entered.
    const auto passa = [](QWidget *w) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(w, &e);
    };
    const auto sai = [](QWidget *w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    };
    EXPECT_TRUE(f.stbPrincipal->panelText(0).isEmpty());

    QWidget *atualizar = botao(f.tlbBoletim, f.acoes->action(A::Atualizar));
    passa(atualizar);
    EXPECT_TRUE(f.stbPrincipal->panelText(0).isEmpty()) << "the panel waits for an action";
    // The hint of the hovered button is written only once an action runs. The text is compared up
    // to the bracket, so what follows it may change.
    static_cast<QToolButton *>(atualizar)->click();
    ASSERT_EQ(f.registros(), 1);
    EXPECT_TRUE(f.stbPrincipal->panelText(0).startsWith("Atualizar (")) << f.stbPrincipal->panelText(0).toStdString();

    // The item bar's buttons carry their own hints.
    sai(atualizar);
    QWidget *novoItem = botao(f.tlbItens, f.acoesItens->action(A::Novo));
    passa(novoItem);
    static_cast<QToolButton *>(novoItem)->click();
    ASSERT_TRUE(f.itemEditando());
    EXPECT_TRUE(f.stbPrincipal->panelText(0).startsWith("Novo (")) << f.stbPrincipal->panelText(0).toStdString();

    // A key with the mouse over nothing that has a hint empties the panel.
    sai(novoItem);
    ASSERT_TRUE(f.acoes->runKey(QKeySequence(Qt::CTRL | Qt::Key_Backspace)));
    EXPECT_FALSE(f.editando());
    EXPECT_TRUE(f.stbPrincipal->panelText(0).isEmpty()) << f.stbPrincipal->panelText(0).toStdString();
}

TEST_F(Cadastro2, NewBulletinNumberTakenByAnotherUserBeforeTheInsertGoesToTheNext)
{
    // On SQLite the save's immediate transaction keeps every other writer out
    // between the reading of the number and the insert: no one can take it.
    if (!test::onPostgres())
        GTEST_SKIP() << "writers are serialised on SQLite";
    boletim2(3, 4000, "CA");
    // A second connection, with a name of its own, plays the other user: what it writes is a
    // separate session's work and not part of the form's save.
    db::Connection outro(QStringLiteral("cadastro2_outro"));
    outro.setParams(m_dbs->mainConnection().params());
    ASSERT_TRUE(outro.open());
    auto &f = abre();
    QList<qint64> tentados;
    // Called with the number about to be tried. On the first call the other user takes that very
    // number, 4, so the form's insert collides and has to go on to 5; taking it on every call
    // would leave no number free.
    f.antesDaTentativa = [&](qint64 n) {
        tentados << n;
        if (tentados.size() == 1)
            db::execute(outro.database(),
                        "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, areabrg, agesani, catbole, numsupe, "
                        "numsitu, numdigi) VALUES (:n, 1, 4000, 2, 78, 'DE', 77, 0, 78)",
                        {{"n", n}});
    };
    f.acoes->trigger(A::Novo);
    preencheCabecalho(f, "AM");
    // The category "AM" takes a registered code, so one is typed along with the header.
    digita(f.dbeCodCategoria, "12");
    preencheItem(f);
    dialogs->clear();
    ASSERT_TRUE(f.actGravarExecute()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(tentados, (QList<qint64>{4, 5}));
    // The collision is settled without a word to the user, who sees only the success message. The
    // other user's bulletin 4 keeps its own category.
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação realizada com sucesso!"});
    EXPECT_EQ(scalar("select catbole from qe701051 where numbole = 4 and nridedis = 4000").toString().trimmed(), "DE");
    EXPECT_EQ(scalar("select catbole from qe701051 where numbole = 5 and nridedis = 4000").toString().trimmed(), "AM");
    EXPECT_EQ(scalar("select numdigi from qe701051 where numbole = 5 and nridedis = 4000").toInt(), 77);
    EXPECT_EQ(codigos("nridedis = 4000"), QStringList{"4A5"}) << "the item follows its bulletin's number";
    EXPECT_EQ(scalar("select numbole from qe701052 where seqbole = '4A5'").toInt(), 5);
    EXPECT_EQ(f.dbeCodBoletim->text(), "5");
    outro.close();
}

// Greyed-out lists stay on the Tab road: a choice left in the sprayed unit or
// the motive is refused on leaving and cleared; the greyed product and survey
// lists take no choice; the category code alone is skipped.
TEST_F(Cadastro2, GreyedOutListsAreReachedAndSayTheyNeedNothing)
{
    auto &f = novoNaTela("CA");
    EXPECT_EQ(f.dbeCodCategoria->focusPolicy(), Qt::NoFocus);
    digita(f.dbeProprietario, "JOSE");
    const QString nada = "Este campo não precisa ser preenchido.";

    // A worked house greys the motive out, a house not worked the unit.
    const struct {
        // Situation 0 greys the motive and 1 greys the sprayed unit; `coluna` is the field of the
        // record that must end up empty.
        int situacao;
        QComboBox *lista;
        const char *coluna;
    } cinzas[] = {{0, f.cbbMotivo, "motirec"}, {1, f.cbbUnidadeBorrifada, "uniborr"}};
    for (const auto &c : cinzas) {
        SCOPED_TRACE(c.coluna);
        escolhe(f.cbbSituacao, c.situacao);
        dialogs->clear();
        c.lista->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.lista);
        // Leaves a choice in the greyed list. On leaving, the form must say that the field isn't
        // needed and clear the list as well as the record.
        escolhe(c.lista, 1);
        f.dbeQuarteirao->setFocus();
        EXPECT_EQ(dialogs->texts(), QStringList{nada});
        EXPECT_EQ(c.lista->currentIndex(), -1);
        EXPECT_TRUE(f.qrySeguencia->value(c.coluna).isNull());
    }

    dialogs->clear();
    f.dbcProdUtil->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.dbcProdUtil);
    // The loop ended on a house not worked, which greys the product too. The Down key would
    // normally pick an entry; here the list takes the focus but no choice, so leaving it has
    // nothing to complain about.
    QTest::keyClick(f.dbcProdUtil, Qt::Key_Down);
    EXPECT_EQ(f.dbcProdUtil->currentIndex(), -1) << "read only";
    f.dbeQuarteirao->setFocus();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
}

// The survey of a sample is refused without words: the focus goes to its
// list, and no empty box shows.
TEST_F(Cadastro2, ASurveyNotChosenTakesTheFocusToItsListWithoutABox)
{
    auto &f = novoNaTela("MO");
    preencheItem(f);
    // The sample alone is not enough: its survey must be chosen too. With the sample typed and no
    // survey, the save must stop, move the focus to the survey list and write no bulletin.
    digita(f.dbeCodAmostra, "B77");
    dialogs->clear();
    EXPECT_FALSE(f.actGravarExecute());
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f.dblInquerito);
    EXPECT_EQ(count("select count(*) from qe701051"), 0);
}

// An item's block and owner are typed in upper case; the street type, the street name and the
// complement keep what was typed.
TEST_F(Cadastro2, OnlyTheBlockAndOwnerTurnToUpperCase)
{
    auto &f = abre();
    // The helper gets the names of the edits to try and returns those that turn typing into
    // capitals, in the order given. An edit that starts or stops doing so changes the result.
    EXPECT_EQ(test::upperCaseEdits(f, {"dbeQuarteirao", "dbeProprietario", "dbeTipoLograd", "dbeDescLograd",
                                       "dbeComplemento"}),
              (QStringList{"dbeQuarteirao", "dbeProprietario"}));
}
