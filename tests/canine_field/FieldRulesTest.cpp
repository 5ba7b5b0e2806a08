// The field activity's rules called without a window: the checks of a
// bulletin's and a sample's save, the rows they write, the delivery date's
// change, the deletion refusals, the collar warning, the address lookups
// and the lists.
#include "canine/DigitacaoCampo.h"
#include "canine/EnderecoAmostra.h"
#include "canine/ListasCampo.h"
#include "platform/system/TypedDate.h"
#include "shell/ComboLists.h"
#include "tests/canine_field/Fixture.h"
#include "volume/DemoCity.h"

#include <QComboBox>
#include <functional>

using namespace murva;
using namespace murva::test;
using canine::AmostraDigitada;
using canine::BoletimDigitado;
using canine::DigitacaoCampo;
using canine::EnderecoAmostra;
using canine::ExameDigitado;

namespace {

// The messages as the user reads them.
namespace texto {
// The tests compare messages whole, so the accents, the "\r" line breaks and the spelling here are
// part of what is checked. A text reworded in the rules has to be reworded here too.
const QString Invalida = QStringLiteral("Data invalida!");
const QString ForaDoCiclo = QStringLiteral("Data fora do ciclo do inquérito canino!");
const QString CodigoIncorreto = QStringLiteral("Código da categoria do boletim incorreto.");
// The same text is expected from two calls: deleting a sample of a protocolled bulletin and asking
// whether that bulletin is released for change.
const QString NaoAutorizado = QStringLiteral("Boletim não autorizado para alteração!\rEntre em contato com laboratório.");
const QString SoUltima = QStringLiteral("Só poderá ser excluído a ultima amostra do boletim!");
} // namespace texto

// The three builders return a fresh value that passes its checks. A case then spoils one or two
// fields, so the refusal it gets can only come from that change. A new mandatory field has to be
// filled in here first, or the "complete" cases fail along with the rest.
class FieldRules : public FieldFixture {
protected:
    // A bulletin of district 1000 typed in full: every check passes.
    static BoletimDigitado boletimCompleto()
    {
        // Codes and list choices are held side by side: codigoArea is the typed text, area the row
        // picked. The cases empty them separately, because a missing choice and a missing code can
        // have different results: no encarregado is a refusal, while no codigoEncarregado is only
        // a question.
        BoletimDigitado d;
        d.numero = QStringLiteral("15");
        d.codigoArea = QStringLiteral("1");
        d.area = 1;
        d.categoria = QStringLiteral("AM - Amostral");
        // This code belongs with the "AM" category: the same bulletin with "9" is refused.
        // TheBulletinRowTakesTheTypedValues finds this 3 again in raiocensitario.
        d.codigoCategoria = QStringLiteral("3");
        d.material = 1;
        d.haMateriais = true;
        d.dataColeta = QStringLiteral("02/03/2026");
        d.dataEntrega = QStringLiteral("05/03/2026");
        // The third agent stays empty in both lists on purpose: the complete bulletin passes
        // without it, while agents 1 and 2 have refusals of their own.
        d.codigoAgente = {QStringLiteral("11"), QStringLiteral("12"), QString()};
        d.agente = {11, 12, QVariant()};
        d.codigoEncarregado = QStringLiteral("20");
        d.encarregado = 20;
        return d;
    }
    static AmostraDigitada amostraCompleta()
    {
        // Some values are typed untidily, in lower case or with spaces around them, so that the
        // row test can see them stored as "JOAO", "DAS FLORES" and "REX". The checks have to
        // accept them as they are here.
        AmostraDigitada a;
        a.codigo = QStringLiteral("1A15");
        a.setor = QStringLiteral("4");
        a.quadra = QStringLiteral("00012");
        a.proprietario = QStringLiteral("joao");
        a.codigoLograd = QStringLiteral("10");
        a.seqLograd = QStringLiteral("1");
        a.tipoLograd = QStringLiteral("R");
        a.logradouro = QStringLiteral(" das flores ");
        a.numImovel = QStringLiteral("5");
        a.nomeCao = QStringLiteral("rex");
        a.sexo = QStringLiteral("M");
        // "NENHUM" is a choice made in the collar list, not a missing one. An empty collar is
        // refused with "Selecione o campo coleira.", and a collar exchange refuses "NENHUM" as
        // well.
        a.coleira = QStringLiteral("NENHUM");
        return a;
    }
    static ExameDigitado exameCompleto()
    {
        // posResultado is left unset because the second material alone is enough: the check asks
        // for one or the other. The two-digit year is the form that dataExameInicial also gives
        // for an exam day.
        ExameDigitado e;
        e.metodo = 1;
        e.lote = 5;
        e.resultado = 2;
        e.data = QStringLiteral("02/03/26");
        e.segundaColeta = 1;
        return e;
    }
};

TEST_F(FieldRules, ABulletinIsCheckedInOrderAndTheFirstFailureNamesItsField)
{
    const canine::AtividadeCampo m_campo = campo();
    boletim(16); // a number already taken
    // An empty mensagem and campo mean that no refusal is expected. The question about a missing
    // supervisor is held apart from them, and is false unless a case says otherwise.
    struct Caso {
        const char *nome;
        std::function<void(BoletimDigitado &)> muda;
        QString mensagem;
        QString campo;
        bool pergunta = false;
    };
    // The list runs in the order of the form. One bad field at a time shows which message and
    // which field name belong to it; the field name is how a caller can tell where the user has to
    // go back to.
    const QList<Caso> casos = {
        {"complete", [](BoletimDigitado &) {}, {}, {}},
        {"no number", [](BoletimDigitado &d) { d.numero.clear(); }, "Falta preencher o número do boletim.", "dbeBoletim"},
        {"a number in letters", [](BoletimDigitado &d) { d.numero = "XV"; }, "Falta preencher o número do boletim.", "dbeBoletim"},
        {"number taken", [](BoletimDigitado &d) { d.numero = "16"; }, "Boletim já cadastrado!", "dbeBoletim"},
        {"no area from the list", [](BoletimDigitado &d) { d.area = QVariant(); }, "Falta preencher a área de abrangência.",
         "dbeCodArea"},
        {"collection day that does not exist", [](BoletimDigitado &d) { d.dataColeta = "31/02/2026"; }, texto::Invalida,
         "dbeDataColeta"},
        {"no collection day", [](BoletimDigitado &d) { d.dataColeta = "  /  /    "; }, "Falta informar a data da coleta.",
         "dbeDataColeta"},
        {"no delivery day", [](BoletimDigitado &d) { d.dataEntrega.clear(); },
         "Falta informar a data de entrega da amostra no laboratório.", "dbeDataEntrega"},
        {"no delivery day, its field closed",
         [](BoletimDigitado &d) {
             // Same missing day as in the case before, but with its field closed to typing. The
             // user could not fill it in, so the check must let it pass.
             d.dataEntrega.clear();
             d.entregaAberta = false;
         },
         {}, {}},
        {"no agent 1", [](BoletimDigitado &d) { d.agente[0] = QVariant(); }, "Falta informar o agente sanitário 1.",
         "dbeCodAgente1"},
        {"no agent 2", [](BoletimDigitado &d) { d.agente[1] = QVariant(); }, "Falta informar o agente sanitário 2.",
         "dbeCodAgente2"},
        {"no category", [](BoletimDigitado &d) { d.categoria.clear(); }, "Falta selecionar a categoria do boletim.",
         "cbbCategoria"},
        {"no category code", [](BoletimDigitado &d) { d.codigoCategoria = " "; },
         "Falta informar o código da categoria do boletim.", "dbeCodCategoria"},
        {"a code of another tract", [](BoletimDigitado &d) { d.codigoCategoria = "9"; }, texto::CodigoIncorreto,
         "dbeCodCategoria"},
        {"no supervisor, category without code",
         [](BoletimDigitado &d) {
             // The category changes together with the supervisor: "CA" is one that carries no
             // code. codigoEncarregado still holds "20", so the refusal shows that the row picked
             // in the list is what counts here, not the typed code.
             d.categoria = "CA - Castração";
             d.encarregado = QVariant();
         },
         "Falta informar o encarregado.", "dbeCod_Encarregado"},
        {"no material, category without code",
         [](BoletimDigitado &d) {
             d.categoria = "DE - Denúncia";
             d.material = QVariant();
         },
         "Falta selecionar o material biológico.", "dblMeterialColetado"},
        {"no material and none offered",
         [](BoletimDigitado &d) {
             // A material is only demanded when the list had some to offer. With haMateriais true
             // the same bulletin is refused in the case before; with an empty list the user would
             // have no way to satisfy the check.
             d.categoria = "DE - Denúncia";
             d.material = QVariant();
             d.haMateriais = false;
         },
         {}, {}},
        {"no supervisor code: asked", [](BoletimDigitado &d) { d.codigoEncarregado.clear(); }, {}, {}, true},
        {"an inactive supervisor", [](BoletimDigitado &d) { d.codigoEncarregado = "21"; },
         "O \"Encarreg./ACE II:\"(DIEGO INATIVO) está cadastrado como inativo.\rA operação não pode ser concluída.",
         "dbeCod_Encarregado"},
        {"an unknown supervisor", [](BoletimDigitado &d) { d.codigoEncarregado = "99"; },
         "O registro do \"Encarreg./ACE II:\" não foi encontrado. \rA operação não pode ser concluída.",
         "dbeCod_Encarregado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new bulletin is built for each case, so a change made by one never reaches the next.
        BoletimDigitado d = boletimCompleto();
        c.muda(d);
        // The second argument tells a new bulletin from a stored one. The result carries two
        // separate answers: recusa, which stops the save, and perguntarSemEncarregado, which
        // leaves the decision to the user. A missing recusa is read as an empty text to match the
        // table.
        const auto r = DigitacaoCampo(m_campo).checar(d, true);
        EXPECT_EQ(r.recusa ? r.recusa->mensagem : QString(), c.mensagem);
        EXPECT_EQ(r.recusa ? r.recusa->campo : QString(), c.campo);
        EXPECT_EQ(r.perguntarSemEncarregado, c.pergunta);
    }
    // A stored bulletin being changed keeps its own number.
    BoletimDigitado d = boletimCompleto();
    // Number 16 is in the database since the start of the test and is refused as taken when new.
    // With false the same number passes, otherwise no stored bulletin could be saved again.
    d.numero = "16";
    EXPECT_FALSE(DigitacaoCampo(m_campo).checar(d, false).recusa);
}

TEST_F(FieldRules, TheCentralLevelSavesWithoutAreaAndAgents)
{
    // District 0 is the central level. The checks behave differently for it, so the bulletin below
    // leaves out what a district must give: the area and both agents.
    canine::AtividadeCampo central(db(), 0, 7, 1);
    BoletimDigitado d = boletimCompleto();
    d.area = QVariant();
    d.agente = {QVariant(), QVariant(), QVariant()};
    d.categoria = "CA - Castração";
    // Only the typed code is erased; encarregado stays 20. That is why the question is expected
    // and not the refusal for a missing supervisor.
    d.codigoEncarregado.clear();
    const auto r = DigitacaoCampo(central).checar(d, true);
    // The text after << is evaluated only when the expectation fails, that is when recusa holds a
    // value, so reading its message there is valid.
    EXPECT_FALSE(r.recusa) << r.recusa->mensagem.toStdString();
    EXPECT_TRUE(r.perguntarSemEncarregado);

    // An area of another district would file the bulletin under district 0
    // with blocks never found there: refused on the area; the central
    // level's own area passes.
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (0, 9, 'AREA CENTRAL')");
    d.area = 1;
    const auto outra = DigitacaoCampo(central).checar(d, true);
    // ASSERT and not EXPECT: the test must stop here if there is no refusal, because the next
    // lines read through the optional.
    ASSERT_TRUE(outra.recusa);
    EXPECT_EQ(outra.recusa->mensagem, QString::fromUtf8("Área de Abrangência Inválida"));
    EXPECT_EQ(outra.recusa->campo, "dbeCodArea");
    d.area = 9;
    EXPECT_FALSE(DigitacaoCampo(central).checar(d, true).recusa);
}

TEST_F(FieldRules, TheBulletinRowTakesTheTypedValues)
{
    BoletimDigitado d = boletimCompleto();
    d.categoria = " CE - Censitário";
    d.codigoAgente[2] = "abc";
    // The second argument is the stored row on which the typed values are laid. Its numboletim 9
    // gives way to the typed 15, while numproto, which is not typed on this form, is carried over.
    // Losing it would make a protocolled bulletin look unprotocolled.
    QVariantMap b = DigitacaoCampo::linhaBoletim(d, {{"numproto", 4}, {"numboletim", 9}});
    EXPECT_EQ(b.value("numboletim").toInt(), 15);
    // Only the code in front of the dash is stored, with the leading space removed: " CE -
    // Censitário" becomes "CE".
    EXPECT_EQ(b.value("catboletim").toString(), "CE");
    EXPECT_EQ(b.value("raiocensitario").toInt(), 3);
    EXPECT_EQ(b.value("dtcoleta").toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    // A code that is no number goes on as typed, for the save to refuse.
    EXPECT_EQ(b.value("cdauxsan3").toString(), "abc");
    EXPECT_EQ(b.value("numproto").toInt(), 4); // the stored row's other columns stay
    // A category without code writes none; a day that does not exist goes
    // on as such, for the save to refuse.
    d.categoria = "DE - Denúncia";
    d.dataEntrega = "30/02/2026";
    // Without a stored row the result starts empty, so nothing of the earlier row, such as its
    // protocol, is left in b.
    b = DigitacaoCampo::linhaBoletim(d);
    EXPECT_TRUE(b.value("raiocensitario").isNull());
    EXPECT_TRUE(sys::isImpossibleDate(b.value("dtentrega")));
    // The next bulletin after the last sample: everything but its number.
    const QVariantMap proximo = DigitacaoCampo::proximoBoletim(b);
    EXPECT_FALSE(proximo.contains("numboletim"));
    EXPECT_EQ(proximo.value("catboletim").toString(), "DE");
}

TEST_F(FieldRules, ADeliveryDayTypedOverAStoredOne)
{
    using E = DigitacaoCampo::Entrega;
    const QDateTime dia5(QDate(2026, 3, 5), QTime(0, 0));
    struct Caso {
        const char *nome;
        QVariantMap guardado;
        QString digitada;
        bool emNome;
        E esperado;
    };
    // The order of the decisions shows in the table. An unchanged day goes through even when the
    // laboratory has coded the bulletin. For a changed day the laboratory's code wins over the
    // protocol: code and protocol 3 together give the lock, not the question. Acting on behalf of
    // the supervisor lifts the lock and asks nothing either. A code made only of spaces counts as
    // none, so just the protocol question remains.
    const QList<Caso> casos = {
        {"the same day", {{"dtentrega", dia5}, {"codlab", "1JA0001"}}, "05/03/2026", false, E::Segue},
        {"the same day, short year", {{"dtentrega", dia5}, {"numproto", 3}}, "05/03/26", false, E::Segue},
        {"coded by the laboratory", {{"dtentrega", dia5}, {"codlab", "1JA0001"}, {"numproto", 3}}, "06/03/2026", false,
         E::TravaLaboratorio},
        {"coded, on behalf of the supervisor", {{"dtentrega", dia5}, {"codlab", "1JA0001"}, {"numproto", 3}},
         "06/03/2026", true, E::Segue},
        {"protocolled, not coded", {{"dtentrega", dia5}, {"numproto", 3}}, "06/03/2026", false, E::PerguntaProtocolo},
        {"protocolled, the day erased", {{"dtentrega", dia5}, {"numproto", 3}}, "", false, E::PerguntaProtocolo},
        {"neither", {{"dtentrega", dia5}}, "06/03/2026", false, E::Segue},
        {"blank code", {{"dtentrega", dia5}, {"codlab", "   "}, {"numproto", 3}}, "07/03/2026", false,
         E::PerguntaProtocolo},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DigitacaoCampo::mudancaEntrega(c.guardado, c.digitada, c.emNome), c.esperado);
    }
    // The stored day is shown with a four-digit year. Typed back unchanged it is the same day to
    // mudancaEntrega, which also accepts "05/03/26" for it.
    EXPECT_EQ(DigitacaoCampo::textoEntrega({{"dtentrega", dia5}}), "05/03/2026");
}

TEST_F(FieldRules, TheCollectionDayGivesItsWeekAndStaysInsideTheSurvey)
{
    const canine::AtividadeCampo m_campo = campo();
    // The one week registered runs from 1 to 7 March 2026. The case of 2 March falls inside it and
    // gets "2026/10"; 2 May falls in no registered week and gets an empty text, which is not a
    // refusal.
    exec("INSERT INTO qe701007 (nrideano, nridesep, dsidesep, dtinisep, dtfimsep) VALUES (2026, 10, '2026/10', :a, :b)",
         {{"a", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 3, 7), QTime(0, 0))}});
    const DigitacaoCampo regras(m_campo);
    struct Caso {
        const char *nome;
        QString digitada;
        QString semana;
        QString recusa;
    };
    const QList<Caso> casos = {
        {"inside its week", "02/03/2026", "2026/10", {}},
        {"no week registered", "02/05/2026", {}, {}},
        {"the survey's first day", "01/01/2026", {}, {}},
        {"after the survey", "02/01/2027", {}, texto::ForaDoCiclo},
        {"a day that does not exist", "32/03/2026", {}, texto::Invalida},
        {"nothing typed", "", {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Week and refusal are independent. Both are empty for a valid day without a week and also
        // when nothing was typed: that a day is missing is for the save's check to say, not for
        // this one.
        const auto r = regras.dataColeta(c.digitada);
        EXPECT_EQ(r.semana, c.semana);
        EXPECT_EQ(r.recusa ? r.recusa->mensagem : QString(), c.recusa);
    }
}

TEST_F(FieldRules, ASampleIsCheckedInOrderWithItsExamAndCollar)
{
    const canine::AtividadeCampo m_campo = campo();
    // The category is passed separately because it belongs to the bulletin, not to the sample, yet
    // it decides whether a collar is demanded or forbidden.
    struct Caso {
        const char *nome;
        std::function<void(AmostraDigitada &, ExameDigitado &)> muda;
        QString categoria;
        QString mensagem;
        QString campo;
    };
    using A = AmostraDigitada;
    using X = ExameDigitado;
    // Categories appear both as "AM" and as "AM - Amostral", and the check must treat them alike
    // by their leading code. The last cases are about the collar: "TC" needs a size, "CE" and "DE"
    // accept none, and in those the rest of the sample is complete.
    const QList<Caso> casos = {
        {"complete", [](A &, X &) {}, "AM - Amostral", {}, {}},
        {"no code", [](A &a, X &) { a.codigo.clear(); }, "AM", "Falta informar o número do boletim.", "dbeCodAmostra"},
        {"no sector", [](A &a, X &) { a.setor = " "; }, "AM", "Falta informar o número do setor.", "dbeSetor"},
        {"no block", [](A &a, X &) { a.quadra.clear(); }, "AM", "Falta informar o número da quadra.", "dbeQuadra"},
        {"no owner", [](A &a, X &) { a.proprietario.clear(); }, "AM", "Falta informar o nome do proprietário.",
         "dbeProprietario"},
        {"no street code", [](A &a, X &) { a.codigoLograd.clear(); }, "AM", "Falta informar o código do logradouro.",
         "dbeCodLograd"},
        {"no sequence", [](A &a, X &) { a.seqLograd.clear(); }, "AM", "Falta informar a seqüência do logradouro.",
         "dbeSeqLograd"},
        {"no street type", [](A &a, X &) { a.tipoLograd = QVariant(); }, "AM", "Falta selecionar o tipo do logradouro.",
         "dblTipoLograd"},
        {"no street name", [](A &a, X &) { a.logradouro = "  "; }, "AM", "Falta informar o logradouro.", "dbeDescLograd"},
        {"no house number", [](A &a, X &) { a.numImovel.clear(); }, "AM", "Falta informar o número do imóvel.",
         "dbeNumImovel"},
        {"no dog", [](A &a, X &) { a.nomeCao.clear(); }, "AM", "Falta informar o nome do animal.", "dbeNomeCao"},
        {"no sex", [](A &a, X &) { a.sexo.clear(); }, "AM", "Falta informar o sexo do animal.", "dbcSexoCao"},
        {"no collar", [](A &a, X &) { a.coleira.clear(); }, "AM", "Selecione o campo coleira.", "dbcTamanhoColeira"},
        {"no method", [](A &, X &e) { e.metodo = QVariant(); }, "AM", "Falta informar o método.", "dblMotodo"},
        {"no batch", [](A &, X &e) { e.lote = QVariant(); }, "AM", "Falta informar o lote.", "dblLote"},
        {"no result", [](A &, X &e) { e.resultado = QVariant(); }, "AM", "Falta informar o resultado.", "dblResultado"},
        {"no exam day", [](A &, X &e) { e.data = "  /  /  "; }, "AM", "Falta informar a data do exame.",
         "dbeDataResultado"},
        {"an exam day that does not exist", [](A &, X &e) { e.data = "30/02/26"; }, "AM", texto::Invalida,
         "dbeDataResultado"},
        {"neither second material nor post-result", [](A &, X &e) { e.segundaColeta = QVariant(); }, "AM",
         "A segunda coleta ou o pós-resultado deve ser informado.", "dblSegundaColeta"},
        {"a post-result instead",
         [](A &, X &e) {
             // The other half of the either-or rule: the second material is empty, and a
             // post-result alone satisfies the check.
             e.segundaColeta = QVariant();
             e.posResultado = 1;
         },
         "AM", {}, {}},
        {"NR closes the second material",
         [](A &, X &e) {
             // Neither of the two is given here, but the second material's field is closed, so the
             // check no longer asks for them.
             e.segundaColeta = QVariant();
             e.segundaColetaAberta = false;
         },
         "AM", {}, {}},
        {"collar exchange without a collar", [](A &, X &) {}, "TC - Troca de coleira",
         "Para a categoria TR é necessário informar o tamanho da coleira utilizada\rA operação não pode ser concluída.",
         "dbcTamanhoColeira"},
        {"collar exchange with one", [](A &a, X &) { a.coleira = "G"; }, "TC", {}, {}},
        {"census with a collar", [](A &a, X &) { a.coleira = "P"; }, "CE - Censitário",
         "Para as categorias CE e DE não é permitido coleiras.\rA operação não pode ser concluída.", "dbcTamanhoColeira"},
        {"complaint with a collar", [](A &a, X &) { a.coleira = "M"; }, "DE",
         "Para as categorias CE e DE não é permitido coleiras.\rA operação não pode ser concluída.", "dbcTamanhoColeira"},
    };
    const DigitacaoCampo regras(m_campo);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        AmostraDigitada a = amostraCompleta();
        ExameDigitado e = exameCompleto();
        c.muda(a, e);
        // The exam goes by pointer so that nullptr can mean "results are not typed here".
        const auto r = regras.checar(a, c.categoria, &e);
        EXPECT_EQ(r ? r->mensagem : QString(), c.mensagem);
        EXPECT_EQ(r ? r->campo : QString(), c.campo);
    }
    // Without result typing the exam is not checked.
    ExameDigitado vazio;
    EXPECT_FALSE(regras.checar(amostraCompleta(), "AM", nullptr));
    // A default exam is not the same as no exam: as soon as a pointer is given, its missing values
    // are refused.
    EXPECT_TRUE(regras.checar(amostraCompleta(), "AM", &vazio));
}

TEST_F(FieldRules, TheCentralLevelGivesTheAnimalsDistrictAndCategoryNotItsBlock)
{
    const canine::AtividadeCampo m_campo = campo();
    canine::AtividadeCampo central(db(), 0, 7, 1);
    const DigitacaoCampo regras(central);
    AmostraDigitada a = amostraCompleta();
    // In a district either of these blanks would be refused. The central level passes over them,
    // and the first refusal below is about the animal's district, then about its category, which
    // fixes the order of the two.
    a.setor.clear();
    a.quadra.clear();
    auto r = regras.checar(a, "CA", nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, "Falta informar o distrito.");
    a.distritoCCZ = "1000";
    r = regras.checar(a, "CA", nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, "Falta informar a categoria.");
    a.categoriaCCZ = "AD - Adoção";
    EXPECT_FALSE(regras.checar(a, "CA", nullptr));
    const QVariantMap linha = regras.linhaAmostra(a);
    EXPECT_EQ(linha.value("cczcategoria").toString(), "AD - Adoção");
    EXPECT_EQ(linha.value("cczdistrito").toString(), "1000");
    // A district's sample says nothing of where the animal came from.
    EXPECT_FALSE(DigitacaoCampo(m_campo).linhaAmostra(a).contains("cczdistrito"));
}

TEST_F(FieldRules, TheSampleRowAndWhatTheNextSampleTakesOver)
{
    const canine::AtividadeCampo m_campo = campo();
    // The stored row holds one value the user types over, "VELHO", and one that the sample form
    // does not carry, cdauxdig. The first must be replaced by "REX" and the second must survive
    // the save.
    const QVariantMap guardada{{"codamostra", "1A15"}, {"cdauxdig", 4}, {"nomecao", "VELHO"}};
    const QVariantMap r = DigitacaoCampo(m_campo).linhaAmostra(amostraCompleta(), guardada);
    EXPECT_EQ(r.value("nompropri").toString(), "JOAO");
    EXPECT_EQ(r.value("desclograd").toString(), "DAS FLORES");
    EXPECT_EQ(r.value("nomecao").toString(), "REX");
    // The typed texts of sector, street code and house number are stored as numbers: "4" becomes
    // 4. The block stays text, since "00012" would lose its zeros.
    EXPECT_EQ(r.value("num_setr").toLongLong(), 4);
    EXPECT_EQ(r.value("codlograd").toLongLong(), 10);
    EXPECT_EQ(r.value("numendprop").toLongLong(), 5);
    EXPECT_EQ(r.value("cdauxdig").toInt(), 4); // not typed: as stored

    // The next sample starts from the saved row, so it receives the owner in its upper case form
    // and the numbers turned back into text: 10 becomes "10". The owner and the address repeat;
    // the code, the dog and the collar are new for each animal and must start empty, or a second
    // dog could be saved with the first one's data.
    const AmostraDigitada proxima = DigitacaoCampo::proximaAmostra(r);
    EXPECT_EQ(proxima.proprietario, "JOAO");
    EXPECT_EQ(proxima.quadra, "00012");
    EXPECT_EQ(proxima.codigoLograd, "10");
    EXPECT_EQ(proxima.tipoLograd.toString(), "R");
    EXPECT_EQ(proxima.numImovel, "5");
    EXPECT_TRUE(proxima.codigo.isEmpty());
    EXPECT_TRUE(proxima.nomeCao.isEmpty());
    EXPECT_TRUE(proxima.coleira.isEmpty());

    // In these codes the second character is what separates the last sample from the others: the
    // letter O, not a zero. "0O7" begins with the digit zero and is still a last one, while "1N15"
    // is one letter short.
    for (const auto &[codigo, ultima] : {std::pair{"1O15", true}, {"1N15", false}, {"1A15", false}, {"0O7", true}}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(DigitacaoCampo::ultimaDoBoletim(QString::fromLatin1(codigo)), ultima);
    }
    // The bulletin's collection day is offered as the exam day, with a two-digit year. A bulletin
    // without that day gives an empty text, not an invalid date.
    EXPECT_EQ(DigitacaoCampo::dataExameInicial({{"dtcoleta", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}}), "02/03/26");
    EXPECT_EQ(DigitacaoCampo::dataExameInicial({}), "");
    // As with the bulletin, the typed exam is laid over the stored one, so id_exame 9 is kept and
    // the save can still tell which exam it is changing. "02/03/26" is read as the year 2026.
    const QVariantMap exame = DigitacaoCampo::linhaExame(exameCompleto(), {{"id_exame", 9}});
    EXPECT_EQ(exame.value("id_exame").toInt(), 9);
    EXPECT_EQ(exame.value("dtresultamostra").toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    EXPECT_TRUE(exame.value("id_informacaoposresultado").isNull());
}

TEST_F(FieldRules, TheCollarWarningNamesTheSupervisorWhenThereIsOne)
{
    struct Caso {
        const char *nome;
        int disponiveis;
        QString encarregado;
        QString aviso;
    };
    // The limit lies between 1 and 0: one collar left gives no warning, none or a negative balance
    // does. The supervisor's name is trimmed before it goes into the sentence; with an empty name
    // a different sentence is used, so that it does not end in a gap.
    const QList<Caso> casos = {
        {"collars left", 1, "CARLA", {}},
        {"none left, a supervisor", 0, " CARLA SUPERV ",
         "Não hà coleiras disponível, certifique com o encarreg. CARLA SUPERV ou preecha \"nenhum\" no campo coleira."},
        {"more used than planned, no supervisor", -3, "",
         "ATENÇÃO: Não encontramos coleiras disponível, certifique caso o boletin tenha encoleiramento ou preecha "
         "\"nenhum\" no campo coleira."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DigitacaoCampo::avisoSemColeiras(c.disponiveis, c.encarregado), c.aviso);
    }
}

TEST_F(FieldRules, OnlyTheLastSampleOfAnUnprotocolledOrReleasedBulletinIsDeleted)
{
    const canine::AtividadeCampo m_campo = campo();
    QVariantMap b = boletim(15);
    // Two samples are needed to tell the last from an earlier one: "1A15" must be refused while
    // "1B15" exists.
    for (const char *c : {"1A15", "1B15"}) {
        QVariantMap a = amostra(c, "NENHUM");
        campo().gravarAmostra(b, a, true);
    }
    const DigitacaoCampo regras(m_campo);
    EXPECT_EQ(regras.exclusaoAmostra(b, "1A15"), texto::SoUltima);
    EXPECT_EQ(regras.exclusaoAmostra(b, "1B15"), "");
    EXPECT_EQ(regras.exclusaoAmostra(b, ""), "Falta informação para a exclusão desta amostra.\rOperação cancelada.");
    EXPECT_EQ(DigitacaoCampo::exclusaoBoletim(b), "");
    EXPECT_EQ(DigitacaoCampo::exclusaoBoletim(std::nullopt),
              "Falta informação para a exclusão deste boletim.\rOperação cancelada.");

    // Protocolled: the bulletin never goes; a sample only under a release.
    exec("UPDATE qe701041 SET numproto = 3 WHERE numboletim = 15");
    // Read again after the UPDATE, because the rules judge the row they are given. The copy in b
    // was taken before the protocol number was set and would still pass as unprotocolled.
    b = *m_campo.boletim(15);
    EXPECT_EQ(DigitacaoCampo::exclusaoBoletim(b), "Boletim protocolado não pode ser excluído.\rProtocolo: 3  Boletim: 15");
    EXPECT_EQ(regras.exclusaoAmostra(b, "1B15"), texto::NaoAutorizado);
    EXPECT_EQ(regras.liberacao(b), texto::NaoAutorizado);
    exec("INSERT INTO LiberaAlteracaoBoletim (id_LiberaAlteracaoBoletim, numinca, numboletim, numdistrito, dtLimite) "
         "VALUES (1, 7, 15, 1000, :l)",
         {{"l", QDateTime::currentDateTime().addDays(1)}});
    // Neither b nor regras is renewed after the release is inserted, so the release has to be
    // looked up at the moment of the call. Its limit is one day ahead of the current time, which
    // keeps the test independent of the day it runs. An empty text means permission here, as in
    // liberacao.
    EXPECT_EQ(regras.exclusaoAmostra(b, "1B15"), "");
    EXPECT_EQ(regras.liberacao(b), "");
}

// The address database beside the central one.
class FieldStreets : public FieldFixture {
protected:
    // Streets and neighbourhoods live in a second database, m_padrao, apart from db(). The tests
    // below write to it through execPadrao, so this must stay true for the classes derived from
    // this one too.
    bool comEnderecos() const override { return true; }
    void execPadrao(const QString &sql) { db::execute(m_padrao->database(), sql); }
};

TEST_F(FieldStreets, AStreetCodeIsFoundInTheCurrentOfficialNeighbourhoodsOnly)
{
    // A neighbourhood counts only with 'A' in sit_regt and 'O' in tip_clss_bair. Numbers 1 and 4
    // qualify; 2 fails on its class and 3 on its situation.
    execPadrao("INSERT INTO Bairro (NUM_BAIR, NOM_BAIR, sit_regt, tip_clss_bair) VALUES "
               "(1, 'CENTRO', 'A', 'O'), (2, 'VILA NOVA', 'A', 'P'), (3, 'ANTIGO', 'I', 'O'), (4, 'PRADO', 'A', 'O')");
    // The same street has one row per neighbourhood. Street 10 lies in 1 and 2, but only 1
    // qualifies, so it is found once. Street 40 lies in 1 and 4, both valid, so the code alone
    // cannot settle which is meant.
    execPadrao("INSERT INTO pesquisalograd (NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, NOM_BAIR) VALUES "
               "(10, 1, 'R', 'DAS FLORES', 1, 'CENTRO'), (10, 1, 'R', 'DAS FLORES', 2, 'VILA NOVA'), "
               "(20, 1, 'AV', 'BRASIL', 2, 'VILA NOVA'), (30, 2, 'R', 'VELHA', 3, 'ANTIGO'), "
               "(40, 1, 'R', 'LONGA', 1, 'CENTRO'), (40, 1, 'R', 'LONGA', 4, 'PRADO')");
    const EnderecoAmostra endereco(db(), 1000);
    using L = EnderecoAmostra::Logradouro;
    struct Caso {
        const char *nome;
        QString codigo;
        L::Achados achados;
        QString rua;
    };
    // Only a single match fills in the street. In the other cases the four texts stay empty and
    // join to "///", so that a caller never receives a half-filled or arbitrary address. The
    // spaces around " 10 " are ignored.
    const QList<Caso> casos = {
        {"one official neighbourhood", " 10 ", L::Um, "10/1/R/DAS FLORES"},
        {"a popular neighbourhood only", "20", L::Nenhum, "///"},
        {"a neighbourhood no longer current", "30", L::Nenhum, "///"},
        {"two official neighbourhoods", "40", L::Varios, "///"},
        {"no such street", "99", L::Nenhum, "///"},
        {"a code in letters", "DEZ", L::Nenhum, "///"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const L r = endereco.porCodigo(c.codigo);
        EXPECT_EQ(r.achados, c.achados);
        EXPECT_EQ(QStringList({r.codigo, r.sequencia, r.tipo, r.nome}).join('/'), c.rua);
    }
    // Rows are counted, not streets, and without the neighbourhood filter of porCodigo: street 10
    // has a row in CENTRO and one in VILA NOVA, hence 2. The space before the name is ignored.
    EXPECT_EQ(endereco.contarPorNome(" DAS F"), 2);
    EXPECT_EQ(endereco.contarPorNome("FLORES"), 0); // the name's start, not any part
}

TEST_F(FieldStreets, ABlockTypedWithoutSectorFindsItsSectorOrSaysWhereItIs)
{
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 2, 'AREA DOIS')");
    // The blocks are placed to set area against district. "00034" lies only in area 2, "00090" in
    // areas 1 and 2, and "00078" in area 2 of this district and also in district 2000, whose row
    // must not count as a second place.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES "
         "(1000, 1, '00012', 4), (1000, 2, '00034', 7), "
         "(1000, 2, '00078', 8), (2000, 9, '00078', 9), (1000, 1, '00090', 1), (1000, 2, '00090', 2)");
    const EnderecoAmostra endereco(db(), 1000);
    struct Caso {
        const char *nome;
        QString quadra;
        QString setor;
        QString mensagem;
        bool aviso;
        bool pesquisa;
    };
    // The area given is tried first: "00090" gives sector 1 without a word about area 2. A block
    // found elsewhere in the district still fills in its sector, with a notice; only a block not
    // found leaves the sector empty and asks for the search window.
    const QList<Caso> casos = {
        {"in the bulletin's area", "00012", "4", {}, false, false},
        {"in another area of the district", "00034", "7",
         "Quadra localizada na área 2 e não na 1 como foi informado.", true, false},
        {"nowhere in the district", "00077", {}, "A quadra não encontrada no distrito.", false, true},
        {"in the area and in another", "00090", "1", {}, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto s = endereco.setorDaQuadra(1, c.quadra);
        EXPECT_EQ(s.setor, c.setor);
        EXPECT_EQ(s.mensagem, c.mensagem);
        EXPECT_EQ(s.aviso, c.aviso);
        EXPECT_EQ(s.abrirPesquisa, c.pesquisa);
    }
    // With this row block "00078" has two places in district 1000, areas 2 and 3, and none in area
    // 1. No sector can be chosen for the user, so the search is opened.
    exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm) VALUES (1000, 3, '00078', 3)");
    const auto s = endereco.setorDaQuadra(1, "00078");
    EXPECT_EQ(s.mensagem, "A quadra foi localizada em mais de um setor dentro de sua regional.");
    EXPECT_TRUE(s.abrirPesquisa);
    // Spaces are dropped, inner ones too, and the rest is filled with zeros on the left up to five
    // characters: "1 2 3" becomes "123" and then "00123". A longer text is not cut, and an empty
    // one stays empty instead of turning into "00000".
    for (const auto &[digitada, codigo] : {std::pair{"12", "00012"}, {"1 2 3", "00123"}, {"123456", "123456"}, {"", ""}}) {
        SCOPED_TRACE(digitada);
        EXPECT_EQ(EnderecoAmostra::quadra(QString::fromLatin1(digitada)), codigo);
    }
}

TEST_F(FieldRules, TheMaterialsOfACategoryAndTheExamListsOfAMethod)
{
    exec("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (1, 'TR DPP'), (2, 'ELISA')");
    // This link of method 2 to material 1 belongs to district 2000. The list for district 1000
    // must leave ELISA out, although metodos(), which knows no district, still shows both.
    exec("INSERT INTO tipo_metodo_exame_tipo_amostra (id_tipo_metodo_exame, id_tipo_amostra, numDistrito) VALUES (2, 1, 2000)");
    const canine::ListasCampo listas(db(), 1000);
    // Fills a real combo box from the source's SQL and reads the items back, so the query, its
    // binds and its key and text columns are tested together, in the order the user would see.
    auto itens = [this](const canine::FonteLista &f) {
        QComboBox c;
        shell::preencheLista(&c, db(), f.sql, f.binds, f.chave, f.texto);
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    };
    EXPECT_EQ(itens(listas.materiais("TC - Troca de coleira")), QStringList{"NENHUMA"});
    EXPECT_EQ(itens(listas.materiais("AM - Amostral")), QStringList{"SANGUE"});
    EXPECT_EQ(itens(listas.metodosDoMaterial(1)), QStringList{"TR DPP"});
    EXPECT_EQ(itens(canine::ListasCampo::metodos()).size(), 2);
    EXPECT_EQ(itens(listas.equipe()), (QStringList{"ANA SILVA", "BRUNO COSTA", "CARLA SUPERV", "DIGITADOR"}));
    EXPECT_EQ(itens(listas.areas()), QStringList{"AREA UM"});
    exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (2000, 1, 'OUTRA')");
    // District 0 sees the areas across districts: AREA UM of 1000 and the OUTRA just added to
    // 2000.
    EXPECT_EQ(itens(canine::ListasCampo(db(), 0).areas()).size(), 2);
}

// The demonstration city, as a first start writes it.
class FieldDemoCity : public FieldStreets {
protected:
    // The fixture's own registers are switched off, so that the test looks at the city as
    // fillDemonstrationCity writes it.
    bool comCadastros() const override { return false; }
};

TEST_F(FieldDemoCity, EveryStreetItsSamplesNameIsFoundByItsCode)
{
    volume::fillDemonstrationCity(db(), m_padrao->database());
    // Samples are in one database and streets in the other, with nothing but the code and the name
    // to tie them. DISTINCT is over the pair, so a code used with two different names gives two
    // rows, and one of them fails the comparison below.
    db::Query q(db(), "SELECT DISTINCT s.codlograd, s.desclograd FROM qe701042 s ORDER BY s.codlograd");
    q.exec();
    int ruas = 0;
    while (q.next()) {
        const QString codigo = db::trimmed(q.value(0));
        SCOPED_TRACE(codigo.toStdString());
        // Um asks for more than existence: the street must lie in exactly one current official
        // neighbourhood, or typing its code on the form would not fill in the address.
        const auto r = EnderecoAmostra(db(), 1000).porCodigo(codigo);
        EXPECT_EQ(r.achados, EnderecoAmostra::Logradouro::Um);
        EXPECT_EQ(r.nome, db::trimmed(q.value(1)));
        ++ruas;
    }
    // Without this the test would pass on a city with no samples, since the loop would never run.
    EXPECT_GT(ruas, 0);
}

} // namespace
