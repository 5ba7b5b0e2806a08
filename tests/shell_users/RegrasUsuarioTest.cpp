// The user register's rules called without the window.
#include "platform/db/Dialect.h"
#include "shell/RegrasUsuario.h"
#include "shell/Staff.h"
#include "tests/shell_users/Fixture.h"

#include <QDateTime>
#include <functional>

using namespace murva;
using namespace murva::shell;
namespace u = murva::shell::usuario;

namespace {
// A person who passes the checks, as the window would hand the fields over. Masked fields that
// nobody typed in hold their separators and blanks, not an empty text, so the rules have to read
// those as not given.
u::PessoaDigitada pessoa()
{
    u::PessoaDigitada p;
    p.distrito = "1000 - D. S. QUINELO";
    p.nome = "MARIA";
    p.perfil = 6;
    p.login = "MARIA";
    p.senha = "SEGREDO";
    p.dataNascimento = "  /  /    ";
    p.dtEntrada = "01/02/2020";
    p.dtSaida = "  /  /    ";
    p.telefone1 = "(  )    -    ";
    p.cep = "     -   ";
    p.numero = "12";
    return p;
}
} // namespace

// The save's checks in their order, each naming its field and whether it is
// marked; a date that names no day is refused rather than stored empty.
TEST(RegrasUsuario, TheFirstRefusalOfASave)
{
    // muda spoils one field of a valid person, so the refusal it brings can have no other source.
    struct Caso {
        const char *nome;
        std::function<void(u::PessoaDigitada &)> muda;
        QString mensagem;
        u::Campo campo;
        bool marca;
    };
    // The district case is the one that is not marked. 31/02/1990 has the shape of a date but
    // names no day. The half-typed exit date is quoted without its trailing blanks, so "12/0 /
    // " appears as '12/0 /'.
    const QList<Caso> casos = {
        {"another district", [](auto &p) { p.distrito = "2000 - D. S. VALDOREL"; },
         "Você não tem permissão de alterar os dados de funcionários de outro distrito!", u::Campo::Distrito, false},
        {"no name", [](auto &p) { p.nome = "  "; }, "Falta digitar o nome!", u::Campo::Nome, true},
        {"no profile", [](auto &p) { p.perfil = QVariant(); }, "Falta selecionar o perfil do uauário! ",
         u::Campo::Perfil, true},
        {"no login", [](auto &p) { p.login.clear(); }, "Informe o login do usuário! ", u::Campo::Login, true},
        {"no password", [](auto &p) { p.senha = " "; }, "Informe a senha do usuário! ", u::Campo::Senha, true},
        {"a birth date that names no day", [](auto &p) { p.dataNascimento = "31/02/1990"; },
         "'31/02/1990' não é uma data válida", u::Campo::DataNascimento, true},
        {"an exit date half typed", [](auto &p) { p.dtSaida = "12/0 /    "; }, "'12/0 /' não é uma data válida",
         u::Campo::DtSaida, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh person each round keeps one case's spoiled field from reaching the next.
        u::PessoaDigitada p = pessoa();
        c.muda(p);
        const auto r = u::recusa(p, "1000 - D. S. QUINELO");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->mensagem, c.mensagem);
        EXPECT_EQ(r->campo, c.campo);
        EXPECT_EQ(r->marca, c.marca);
    }
    // The unspoiled person passes with the same district.
    EXPECT_FALSE(u::recusa(pessoa(), "1000 - D. S. QUINELO").has_value());
}

// What the typed fields store: empty texts and masks as NULL, dates as days,
// the boxes as their codes; the password only when typed.
TEST(RegrasUsuario, TheColumnsTheTypedFieldsGive)
{
    u::PessoaDigitada p = pessoa();
    p.apelido = "  ";
    p.inativo = true;
    const QVariantMap v = u::colunas(p);
    EXPECT_EQ(v.value("Nome"), QVariant("MARIA"));
    EXPECT_TRUE(v.value("Apelido").isNull());
    EXPECT_TRUE(v.value("DataNascimento").isNull());
    // The text is read day first: 01/02/2020 is the first of February, stored at midnight.
    EXPECT_EQ(v.value("DtEntrada").toDateTime(), QDateTime(QDate(2020, 2, 1), QTime(0, 0)));
    EXPECT_TRUE(v.value("Telefone1").isNull()) << "a mask with nothing typed";
    EXPECT_TRUE(v.value("CEP").isNull());
    EXPECT_EQ(v.value("Numero"), QVariant(12));
    EXPECT_EQ(v.value("CodUsuarioGrupo"), QVariant(6));
    EXPECT_EQ(v.value("Bloqueado"), QVariant("0"));
    // The ticked inactive box gives "E", while the untouched blocked box gives "0".
    EXPECT_EQ(v.value("Controle"), QVariant("E"));
    // Leaving the column out, rather than giving it NULL, lets a change keep the stored password.
    EXPECT_FALSE(v.contains("cdsensan"));

    // The flag tells an insertion from a change, and the last argument is the text the field
    // showed at first. In a change, a field still equal to that text gives nothing to store.
    EXPECT_EQ(u::senhaParaGravar(true, "ABC", ""), std::optional<QString>("ABC"));
    EXPECT_EQ(u::senhaParaGravar(false, "******", "******"), std::nullopt) << "the stars shown are not a password";
    EXPECT_EQ(u::senhaParaGravar(false, "NOVA", "******"), std::optional<QString>("NOVA"));
    EXPECT_EQ(u::senhaMostrada("$argon2id$..."), "******");
    EXPECT_EQ(u::senhaMostrada(QVariant()), "");
    // The code counts with a trailing blank too. A row without the column is taken as active.
    EXPECT_TRUE(u::inativo({{"controle", "E "}}));
    EXPECT_FALSE(u::inativo({{"controle", "A"}}));
    EXPECT_FALSE(u::inativo({}));
}

// The search window: a key release moves to the first row beginning with
// the text; "Localizar" asks for the text anywhere in the chosen column,
// within a district user's district.
TEST(RegrasUsuario, TheSearchFindsPeopleByTheChosenField)
{
    const QList<QVariantMap> linhas{{{"cdauxsan", 12}, {"nome", "ANA"}, {"nridedis", 1000}, {"nmauxsan", "ana"}},
                                    {{"cdauxsan", 7}, {"nome", "JOSE"}, {"nridedis", 2000}, {"nmauxsan", "ZE"}}};
    struct Caso {
        const char *nome;
        QString campo, texto;
        int linha;
    };
    // The result is the row's position in linhas, or -1. "jo" finds JOSE at 1 whatever the case;
    // "2" finds district 2000 by its first digit. Letters given for a code match no row and raise
    // no error.
    const QList<Caso> casos = {
        {"a name's beginning", "Nome", "jo", 1},     {"a login's beginning", "Logun", "AN", 0},
        {"a code", "Código", "7", 1},                {"a district", "Distrito", "2", 1},
        {"letters for a code", "Código", "A", -1},   {"a field that is none", "Outro", "A", -1},
        {"no row begins so", "Nome", "MARIA", -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(u::primeiraQueComeca(linhas, c.campo, c.texto), c.linha);
    }
}

// The rules that build or run SQL need the fixture's database; the tests above work on plain
// values.
class RegrasUsuarioBanco : public test::UsersFixture {};

TEST_F(RegrasUsuarioBanco, StatementsOfTheListAndTheSearch)
{
    // One text fills both the login and the name, so either column could be searched.
    for (const auto &[c, d, n] : {std::tuple{1, 1000, "JOSÉ"}, std::tuple{2, 1000, "MARIA"}, std::tuple{3, 2000, "JOSE"}})
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome) VALUES (:c, :d, :n, :n)",
             {{"c", c}, {"d", d}, {"n", QString::fromUtf8(n)}});
    // Runs a statement with its binds and gives the codes in the order the statement returns them,
    // so the comparisons below check the order as well.
    const auto codigos = [&](const u::Consulta &q) {
        db::Query r(db(), q.sql);
        r.bind(q.binds).exec();
        QList<int> c;
        for (const QVariantMap &l : r.rows())
            c << l.value("cdauxsan").toInt();
        return c;
    };
    EXPECT_EQ(codigos(u::todos(1000)), (QList<int>{1, 2}));
    EXPECT_EQ(codigos(u::todos(0)), (QList<int>{1, 2, 3})) << "the central level sees every district";
    const db::Dialect d = db::Dialect::of(db());
    EXPECT_EQ(codigos(u::localizar("Nome", "jose", 1000, d)), QList<int>{1}) << "case and accents aside";
    // District 0 lifts the restriction, and JOSE of district 2000 joins JOSÉ of 1000.
    EXPECT_EQ(codigos(u::localizar("Nome", "jose", 0, d)), (QList<int>{1, 3}));
    EXPECT_EQ(codigos(u::localizar("Código", "2", 0, d)), QList<int>{2});
    EXPECT_EQ(codigos(u::localizar("Outro", "x", 1000, d)), (QList<int>{1, 2})) << "no condition of its own";

    const CadastroUsuario cadastro(db());
    EXPECT_EQ(cadastro.pessoa({{"cdauxsan", 2}, {"nridedis", 1000}}).value("nome").toString().trimmed(), "MARIA");
    // A person is found by code and unit together: code 2 exists in 1000, so asking for it in 2000
    // gives an empty row.
    EXPECT_TRUE(cadastro.pessoa({{"cdauxsan", 2}, {"nridedis", 2000}}).isEmpty());
    // No stored signature gives nullopt, which differs from a stored but empty one.
    EXPECT_EQ(cadastro.assinatura(1000, 2), std::nullopt);
    cadastro.gravaAssinatura(1000, 2, QByteArray("BM"));
    EXPECT_EQ(cadastro.assinatura(1000, 2), std::optional<QByteArray>("BM"));
}
