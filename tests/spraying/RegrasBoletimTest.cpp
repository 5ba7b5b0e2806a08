// The bulletin rules called as a save calls them, without a window.
#include "platform/system/TypedDate.h"
#include "spraying/Boletins.h"
#include "spraying/RegrasBoletim.h"
#include "territory/GridQuery.h"
#include "tests/spraying/Fixture.h"

using namespace murva;
using namespace murva::spraying;

namespace {

// Baseline header that the header rules accept when the category is complete as well. The values
// go in by position: area and its in-list flag, agent and flag, date, week, then supervisor and
// flag. Several neighbours share a type, so a reordering of the struct's members could still
// compile and quietly swap values here.
CabecalhoDigitado cabecalhoCompleto()
{
    return {"1", true, "77", true, "11/05/2023", "19/2023", "78", true};
}

// Builds the category as the rules receive it: the text, whether it takes a code, and the code
// typed. The middle value is worked out from the text by siglaCategoria and categoriaTemCodigo, so
// a case cannot contradict the rules' own table. For "CE - Censitário" with no code given, the
// flag is true and the code empty, which is what the missing-code case needs.
CategoriaDigitada categoria(const char *texto, const char *codigo = "")
{
    const QString t = QString::fromUtf8(texto);
    return {t, categoriaTemCodigo(siglaCategoria(t)), QString::fromUtf8(codigo)};
}

// A house worked on block 00001, street 10, number 5.
ItemDigitado itemCompleto()
{
    // A worked house, situation "0", with charge, product and unit filled and the motive left
    // empty, since a worked house with a motive is refused. The sample and survey members are left
    // at their defaults; the cases about them switch on what they need.
    ItemDigitado i;
    i.proprietario = "JOSE";
    i.situacao = "0";
    i.carga = "2,5";
    i.produto = "DELTAMETRINA - SC";
    i.unidade = "2";
    i.quadra = "00001";
    i.codLograd = "10";
    i.seqLograd = "1";
    i.tipoLograd = "RUA";
    i.descLograd = "RUA A";
    i.numero = "5";
    // These two flags go with a worked house; the cases for a house not worked turn both off
    // together with the situation.
    i.cargaAtiva = true;
    i.unidadeAtiva = true;
    return i;
}

} // namespace

// The single-form header: each field checked in its turn, the first failure
// named in the screen's words and pointing at its field.
TEST(RegrasBoletim, HeaderRefusalsComeInTheirOrder)
{
    // One broken header: muda spoils a valid header or category in place, and mensagem and campo
    // are the refusal expected for it.
    struct Caso {
        const char *nome;
        std::function<void(CabecalhoDigitado &, CategoriaDigitada &)> muda;
        QString mensagem;
        Campo campo;
    };
    // Messages are compared character for character, trailing and double blanks included, so a
    // change of wording in the rules has to be repeated here. The date has two refusals:
    // "31/02/2023" is typed but names no day and gets the shared invalid-date message, while the
    // bare mask counts as nothing typed. The last case clears both week and agent and expects the
    // agent's message, which pins the agent's check before the week's.
    const QList<Caso> casos = {
        {"no area", [](auto &c, auto &) { c.area = " "; }, "Falta digitar a Área de Abrangência.", Campo::Area},
        {"area not in the list", [](auto &c, auto &) { c.areaNaLista = false; },
         "Falta selecionar a \"Área de Abrangência\".", Campo::AreaLista},
        {"no agent", [](auto &c, auto &) { c.agente.clear(); }, "Falta digitar o \"Agente Sanitário\". ", Campo::Agente},
        {"agent not in the list", [](auto &c, auto &) { c.agenteNaLista = false; },
         "Falta selecionar a \"Agente Sanitário\".", Campo::AgenteLista},
        {"a date that names no day", [](auto &c, auto &) { c.data = "31/02/2023"; }, sys::invalidDateMessage(),
         Campo::Data},
        {"only the mask of a date", [](auto &c, auto &) { c.data = "  /  /    "; }, "Digite a data da Borrifação.",
         Campo::Data},
        {"no week", [](auto &c, auto &) { c.semana.clear(); }, "Semana epdemiológica não encontrado.", Campo::Semana},
        {"no supervisor", [](auto &c, auto &) { c.supervisor.clear(); }, "Digite o número  do supervisor.",
         Campo::Supervisor},
        {"supervisor not in the list", [](auto &c, auto &) { c.supervisorNaLista = false; }, "Selecione o supervisor.",
         Campo::SupervisorLista},
        {"no category", [](auto &, auto &k) { k = categoria(""); }, "Selecione o categoria do boletim.",
         Campo::Categoria},
        {"a category that takes a code, without it", [](auto &, auto &k) { k = categoria("CE - Censitário"); },
         "Falta digitar a código categoria.", Campo::CodigoCategoria},
        {"two failures: the first is told", [](auto &c, auto &) { c.semana.clear(), c.agente.clear(); },
         "Falta digitar o \"Agente Sanitário\". ", Campo::Agente},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Header and category are built anew on each pass, so the damage done by one case cannot
        // leak into the next.
        CabecalhoDigitado c = cabecalhoCompleto();
        // AM takes a code and is given 12, so the category passes unless the case replaces it.
        CategoriaDigitada k = categoria("AM - Amostral", "12");
        caso.muda(c, k);
        const auto r = recusaCabecalhoUnico(c, k);
        // An assertion and not an expectation, because the lines below dereference r. A failure
        // here leaves the test, and the cases after it do not run.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->mensagem, caso.mensagem);
        EXPECT_EQ(r->campo, caso.campo);
    }
    // The untouched pair is accepted, so the refusals above come from the one change each case
    // makes.
    EXPECT_FALSE(recusaCabecalhoUnico(cabecalhoCompleto(), categoria("AM - Amostral", "12")).has_value());
    EXPECT_FALSE(recusaCabecalhoUnico(cabecalhoCompleto(), categoria("CA - Castração")).has_value())
        << "a category without a code needs none";
}

// The item: a house worked needs its charge, product and unit, one not
// worked its motive; the street whole; a sample only where the category
// asks for one.
TEST(RegrasBoletim, ItemRefusalsComeInTheirOrder)
{
    // As in the header test, with the category's abbreviation added, because whether a sample or
    // survey is wanted depends on it.
    struct Caso {
        const char *nome;
        QString sigla;
        std::function<void(ItemDigitado &)> muda;
        QString mensagem;
        Campo campo;
    };
    // Turns the complete item into a house not worked, with charge, product and unit emptied and
    // their fields inactive. The motive stays empty, so it is the first thing found missing.
    const auto naoTrabalhada = [](ItemDigitado &i) {
        i.situacao = "1";
        i.cargaAtiva = i.unidadeAtiva = false;
        i.carga.clear();
        i.produto.clear();
        i.unidade.clear();
    };
    // A motive of "0" counts as filled in, so the rule must look at the text and not at a number
    // that happens to be zero. A missing street sequence points at the street code's field, as a
    // missing code does. MO asks for a sample and a survey; AM refuses a sample, and CA refuses a
    // survey.
    const QList<Caso> casos = {
        {"no owner", "AM", [](auto &i) { i.proprietario = "  "; }, "Falta digitar o nome do proprietário.",
         Campo::Proprietario},
        {"no situation", "AM", [](auto &i) { i.situacao.clear(); }, "Selecione a situação do imóvel.", Campo::Situacao},
        {"worked without charge", "AM", [](auto &i) { i.carga.clear(); },
         "Falta digitar a quantidade de carga utilizada.", Campo::Carga},
        {"worked without product", "AM", [](auto &i) { i.produto.clear(); }, "Selecione o tipo de produto utilizado.",
         Campo::Produto},
        {"worked without unit", "AM", [](auto &i) { i.unidade.clear(); }, "Selecione o tipo de unidade borrifada.",
         Campo::Unidade},
        {"worked with a motive", "AM", [](auto &i) { i.motivo = "0"; }, "O campo MOTIVO, não precisa ser preenchido.",
         Campo::Motivo},
        {"not worked without motive", "AM", naoTrabalhada, "Selecione o motivo.", Campo::Motivo},
        {"no block", "AM", [](auto &i) { i.quadra.clear(); }, "Digite o número do quarteirão.", Campo::Quadra},
        {"no street code", "AM", [](auto &i) { i.codLograd.clear(); }, "Digite o código do logradouro.",
         Campo::CodLograd},
        {"no street sequence", "AM", [](auto &i) { i.seqLograd.clear(); },
         "O arquivo não pode ser gravado, o campo da seqüência da logradouro não pode ficar em branco.",
         Campo::CodLograd},
        {"no street type", "AM", [](auto &i) { i.tipoLograd.clear(); }, "Digite o tipo do logradouro. ",
         Campo::TipoLograd},
        {"no street name", "AM", [](auto &i) { i.descLograd.clear(); }, "Digite a descrição do logradouro.",
         Campo::DescLograd},
        {"no house number", "AM", [](auto &i) { i.numero.clear(); }, "Digite o número do logradouro.", Campo::Numero},
        {"a monitored bulletin without the sample", "MO", [](auto &i) { i.amostraAtiva = true; },
         "Falta cadastrar o código da amostra do inquérito.", Campo::Numero},
        {"a monitored bulletin without the survey", "MO",
         [](auto &i) {
             // With the sample field active and its code typed, the sample check passes and the
             // survey is the next thing missing. That refusal carries an empty message and tells
             // just the field.
             i.amostraAtiva = true;
             i.codAmostra = "B77";
         },
         "", Campo::Inquerito},
        {"a sample where the category has none", "AM", [](auto &i) { i.temAmostra = true; },
         "O código da amostra do inquérito não precisa ser informada para esta categoria.", Campo::Inquerito},
        {"a survey where the category has none", "CA", [](auto &i) { i.temInquerito = true; },
         "O inquérito não precisa ser informada para esta categoria.", Campo::Inquerito},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case spoils a fresh item, so the order of the list does not matter.
        ItemDigitado i = itemCompleto();
        caso.muda(i);
        const auto r = recusaItemUnico(i, caso.sigla);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->mensagem, caso.mensagem);
        EXPECT_EQ(r->campo, caso.campo);
    }
    EXPECT_FALSE(recusaItemUnico(itemCompleto(), "AM").has_value());
    // Product and unit are still filled here; only the charge is emptied. The item is accepted all
    // the same, so leftovers in those two do not refuse a house not worked once its motive is
    // given.
    ItemDigitado fechada = itemCompleto();
    fechada.situacao = "1";
    fechada.motivo = "0";
    fechada.cargaAtiva = fechada.unidadeAtiva = false;
    fechada.carga.clear();
    EXPECT_FALSE(recusaItemUnico(fechada, "AM").has_value()) << "a house not worked needs no charge";
    ItemDigitado monitorada = itemCompleto();
    // Supplies together what the two MO cases above lacked: an active sample field with its code,
    // and a chosen survey.
    monitorada.amostraAtiva = monitorada.inqueritoEscolhido = monitorada.temAmostra = true;
    monitorada.codAmostra = "B77";
    EXPECT_FALSE(recusaItemUnico(monitorada, "MO").has_value());
}

// What the single-form save writes from what was typed.
TEST(RegrasBoletim, TheSaveWritesTheTypedValuesAsColumns)
{
    // The typed texts come out as the types of their columns: "1", "77" and "78" as 64-bit
    // integers, and the day as a date and time at midnight.
    const QVariantMap c = colunasCabecalhoDigitado(cabecalhoCompleto(), categoria("CPA - Cão positivo Amostral"));
    EXPECT_EQ(c.value("areabrg"), QVariant(qint64(1)));
    EXPECT_EQ(c.value("agesani"), QVariant(qint64(77)));
    EXPECT_EQ(c.value("numsupe"), QVariant(qint64(78)));
    EXPECT_EQ(c.value("datborr").toDateTime(), QDateTime(QDate(2023, 5, 11), QTime(0, 0)));
    EXPECT_EQ(c.value("semepid"), QVariant("19/2023"));
    EXPECT_EQ(c.value("catbole"), QVariant("CP")) << "the column holds two letters";
    EXPECT_TRUE(c.value("codcadastravel").isNull()) << "CPA takes no code";
    // Blanks around the typed code are dropped, so " 12 " is written as the number 12.
    EXPECT_EQ(colunasCabecalhoDigitado(cabecalhoCompleto(), categoria("RH - Raio Humano", " 12 ")).value("codcadastravel"),
              QVariant(qint64(12)));

    // The bulletin the item belongs to. Its number 8 and its district 4000 both go into the item's
    // code.
    const QVariantMap boletim{{"numbole", 8}, {"num_idto_oper", 1}, {"nridedis", 4000}};
    const QDateTime agora(QDate(2023, 5, 12), QTime(9, 30));
    // The row passed in has no seqbole, which marks the item as new and makes the function give it
    // a code. The 2 is the count of items already listed, and the time and user are passed in so
    // that the stamps can be checked exactly.
    const QVariantMap novo =
        colunasItemDigitado(itemCompleto(), {{"codlogr", "10"}, {"seqlogr", " 1"}, {"numende", "5"}}, boletim, 2,
                            agora, 77);
    // The code is the district's thousands, a letter and the bulletin's number: 4000 gives 4, two
    // items listed give C after A and B, and bulletin 8 ends it.
    EXPECT_EQ(novo.value("seqbole"), QVariant("4C8")) << "two items listed: the third letter";
    EXPECT_EQ(novo.value("numbole"), QVariant(8));
    // The comma typed in "2,5" is read as the decimal sign.
    EXPECT_EQ(novo.value("quacarg").toDouble(), 2.5);
    EXPECT_EQ(novo.value("proutil"), QVariant("DELTAMETRINA - SC"));
    EXPECT_EQ(novo.value("situacaoboletim"), QVariant(qint64(0)));
    EXPECT_EQ(novo.value("uniborr"), QVariant(qint64(2)));
    EXPECT_TRUE(novo.value("motirec").isNull());
    EXPECT_EQ(novo.value("seqlogr"), QVariant(qint64(1)));
    EXPECT_TRUE(novo.value("codampinq").isNull());
    EXPECT_EQ(novo.value("datdigi").toDateTime(), agora);
    EXPECT_EQ(novo.value("numdigi"), QVariant(qint64(77)));

    ItemDigitado fechada = itemCompleto();
    fechada.situacao = "1";
    fechada.motivo = "1";
    fechada.carga.clear();
    fechada.produto.clear();
    fechada.unidade.clear();
    // The row now holds a seqbole, so this is an existing item and the same count of 2 must not
    // produce a new code.
    const QVariantMap existente = colunasItemDigitado(fechada, {{"seqbole", "4A8"}}, boletim, 2, agora, 77);
    // The test is for the key's absence, not for a null value: the map must not mention the code
    // at all.
    EXPECT_FALSE(existente.contains("seqbole")) << "an item keeps its code";
    // An emptied charge becomes null and not 0, which would read as a charge that was measured.
    EXPECT_TRUE(existente.value("quacarg").isNull());
    EXPECT_TRUE(existente.value("proutil").isNull());
    EXPECT_EQ(existente.value("motirec"), QVariant(qint64(1)));
}

// Three small rules of the item screens: whether a day falls in the operation's period, which
// columns the next item takes over, and which fields a situation opens or empties.
TEST(RegrasBoletim, TheOperationsPeriodAndWhatTheNextItemTakes)
{
    struct Caso {
        const char *nome;
        QDate dia;
        QString inicio, fim;
        bool dentro;
    };
    // Both ends of the period belong to it: the 10th and the 20th are inside, the 9th and the 21st
    // outside. An empty period accepts the day, but a null day is refused when a period is set.
    const QList<Caso> casos = {
        {"first day", QDate(2023, 5, 10), "10/05/2023", "20/05/2023", true},
        {"last day", QDate(2023, 5, 20), "10/05/2023", "20/05/2023", true},
        {"the day before", QDate(2023, 5, 9), "10/05/2023", "20/05/2023", false},
        {"the day after", QDate(2023, 5, 21), "10/05/2023", "20/05/2023", false},
        {"no operation chosen", QDate(2023, 5, 21), "", "", true},
        {"no day", QDate(), "10/05/2023", "20/05/2023", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(dentroDaOperacao(c.dia, c.inicio, c.fim), c.dentro);
    }
    EXPECT_FALSE(colunasDoProximoItemEditor().contains("nrsetctm")) << "leaving the block reads its sector";
    // The block passes on to the next item, while the owner's name does not, in the editor or in
    // the other list.
    EXPECT_TRUE(colunasDoProximoItemEditor().contains("numquat"));
    EXPECT_FALSE(colunasDoProximoItemEditor().contains("nomprop"));
    EXPECT_FALSE(colunasDoProximoItem().contains("nomprop"));
    // The result says which fields the situation opens and, in limpas, which columns it empties.
    // Worked opens the charge and empties the motive; not worked does the reverse, emptying
    // charge, product and unit. An empty situation gives no result, so a caller has to check
    // before using it.
    const auto trabalhada = camposDaSituacao("0");
    ASSERT_TRUE(trabalhada.has_value());
    EXPECT_TRUE(trabalhada->carga);
    EXPECT_FALSE(trabalhada->motivo);
    EXPECT_EQ(trabalhada->limpas, QStringList{"motirec"});
    const auto fechada = camposDaSituacao("1");
    ASSERT_TRUE(fechada.has_value());
    EXPECT_FALSE(fechada->carga);
    EXPECT_TRUE(fechada->motivo);
    EXPECT_EQ(fechada->limpas, (QStringList{"quacarg", "proutil", "uniborr"}));
    EXPECT_FALSE(camposDaSituacao("").has_value()) << "no situation changes nothing";
    // The code is the part before the dash, and an empty text gives an empty code.
    EXPECT_EQ(codigoDoTexto("1 - Não trabalhada"), "1");
    EXPECT_EQ(codigoDoTexto(""), "");
}

// Adds nothing to the shared fixture; it gives the tests that need a database a suite name of
// their own.
class RegrasComBanco : public test::SprayingFixture {};

// Whatever road reaches the write, a bulletin without its week is refused
// before anything is written, new or changed.
TEST_F(RegrasComBanco, NoBulletinIsWrittenWithoutItsWeek)
{
    // The fixture's row is number 1 of operation 1 in district 4000, with agent 77 and week
    // 19/2023, values the counts at the end depend on.
    boletim(1);
    Boletins b(db());
    const ChaveBoletim k{1, 1, 4000};
    const QVariantMap antigo = b.cabecalho(k);
    // Complete but for a week made of blanks, which must count as absent just as a null does.
    const QVariantMap novo{{"num_idto_oper", 1}, {"nridedis", 4000}, {"numsitu", 0}, {"numdigi", 77},
                           {"areabrg", 1}, {"agesani", 77}, {"numsupe", 78}, {"semepid", "  "}};
    // The agent is changed as well as the week, so a write that slipped through would show in the
    // stored row.
    QVariantMap alterado = antigo;
    alterado.insert("semepid", QVariant());
    alterado.insert("agesani", 78);
    struct Caso {
        const char *nome;
        std::function<void()> grava;
    };
    // Both screens are tried with a new and with a changed bulletin. The single form's calls pass
    // {} because no item step is needed to provoke the refusal.
    const QList<Caso> casos = {
        {"a new bulletin of the header screen", [&] { b.insereCabecalho(novo); }},
        {"a changed bulletin of the header screen", [&] { b.alteraCabecalho(antigo, alterado); }},
        {"a new bulletin of the single form",
         [&] { b.gravaBoletimEItem(novo, Boletins::Cabecalho::Novo, 77, {}); }},
        {"a changed bulletin of the single form",
         [&] { b.gravaBoletimEItem(alterado, Boletins::Cabecalho::Alterado, 77, {}); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_THROW(c.grava(), SemanaAusente);
        // One row in all means nothing was inserted; the next count, by the old week and agent,
        // means the stored row was not changed either.
        EXPECT_EQ(count("SELECT count(*) FROM qe701051"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE semepid = '19/2023' AND agesani = 77"), 1);
    }
}

// The lookups of the fields' checks: the district's blocks, a survey's
// sample with the house it gives, the streets by code and by name.
TEST_F(RegrasComBanco, TheFieldsLookupsReadTheDistrictsRows)
{
    // One block in district 4000 and another in 6000, so a lookup that ignored the district would
    // find both.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (4000, 1, '00001', 5), "
         "(6000, 1, '00002', 5)");
    exec("INSERT INTO qe701040 (numinca, descinca, AnoReferencia) VALUES (5, 'INQUERITO 2023', '2023')");
    exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, numquart, nompropri, codlograd, "
         "seqlograd, tipolograd, desclograd, numendprop) VALUES ('B77', 1, 4000, 5, '00001', 'ANA', 10, 1, 'RUA', "
         "'RUA A', 88)");
    // Street 20 has two sequences, in different quarters, so its code and its name each find two
    // rows, while street 10 finds one.
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR, "
               "ind_bair_cord) VALUES (10, 1, 'RUA', 'RUA A', 1, 'CENTRO', 'N'), "
               "(20, 1, 'AV', 'AVENIDA BRASIL', 1, 'CENTRO', 'N'), (20, 2, 'AV', 'AVENIDA BRASIL', 2, 'NORTE', 'N')");
    const ConsultasBoletim c(db());
    EXPECT_TRUE(c.quadraCadastrada(4000, "00001"));
    EXPECT_FALSE(c.quadraCadastrada(4000, "00002")) << "another district's block";

    // The blanks around the code are ignored. The sample's columns come back under the item's
    // names: nompropri as nomprop, numendprop as numende, desclograd as deslogr.
    const auto achada = c.amostraDoInquerito(5, 4000, " B77 ");
    EXPECT_EQ(achada.encontradas, 1);
    EXPECT_EQ(achada.colunas.value("nomprop").toString().trimmed(), "ANA");
    EXPECT_EQ(achada.colunas.value("numende").toInt(), 88);
    EXPECT_EQ(achada.colunas.value("deslogr").toString().trimmed(), "RUA A");
    // Nothing is found, yet the year of survey 5 still comes back, because the message shown to
    // the user names it.
    const auto outra = c.amostraDoInquerito(5, 6000, "B77");
    EXPECT_EQ(outra.encontradas, 0) << "another district's sample";
    EXPECT_EQ(ConsultasBoletim::amostraNaoEncontrada("B77", outra.ano),
              "A amostra \"B77\" não foi encontrada no inquérito de 2023.");

    territory::GridQuery ruas;
    EXPECT_EQ(c.logradourosPorCodigo(ruas, "20"), 2);
    EXPECT_EQ(c.logradourosPorCodigo(ruas, "XX"), 0) << "a code that is no number finds nothing";
    EXPECT_EQ(c.logradourosPorNome(ruas, "brasil"), 2) << "any part of the name, case aside";
    // Each lookup refills the same grid, so this one must come last: it leaves street 10 in row 0
    // for the conversion below. The assertion keeps an empty grid from being read.
    ASSERT_EQ(c.logradourosPorCodigo(ruas, "10"), 1);
    const QVariantMap rua = ConsultasBoletim::colunasDoLogradouro(ruas, 0);
    EXPECT_EQ(rua.value("tiplogr"), QVariant("RUA"));
    EXPECT_EQ(rua.value("deslogr"), QVariant("RUA A"));
    EXPECT_EQ(rua.value("seqlogr").toInt(), 1);
}
