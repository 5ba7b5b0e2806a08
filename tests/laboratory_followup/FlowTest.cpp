// "037 - Tramite de amostra.": the three trees of a district's samples, the
// collection period, and one dog's window.
#include "laboratory/LabMovimentacaoAmostra.h"
#include "laboratory/Tramite.h"
#include "shell/TextHelpers.h"
#include "tests/laboratory_followup/FollowUpFixture.h"

#include <QComboBox>
#include <QProgressBar>
#include <QTextEdit>
#include <QTreeWidget>

using namespace murva;
using namespace murva::laboratory;

namespace {

using murva::shell::S;

// Captions in the order of the nodes, so comparing the result with a list checks the order as well
// as the content.
QStringList textos(const QList<const NoTramite *> &nos)
{
    QStringList out;
    for (const NoTramite *n : nos)
        out << n->texto;
    return out;
}

// Builds the trees from bulletins and samples written straight to the database. The first tests
// question Tramite alone, the later ones the screen on top of it.
class FlowTest : public test::FollowUpFixture {
protected:
    void SetUp() override
    {
        FollowUpFixture::SetUp();
        // The reference year of survey 1 is what periodo() combines with a month, so "12 -
        // Dezembro" means December 2024 in these tests.
        exec("INSERT INTO qe701040 (numinca, descinca, AnoReferencia) VALUES (1, 'INQUERITO 2024', '2024')");
    }
    // A tree with every node opened, as a user opening them all sees it.
    static NoTramite aberta(const Tramite &t, ArvoreTramite qual, const std::optional<PeriodoColeta> &p = {})
    {
        NoTramite r = qual == ArvoreTramite::Distrito      ? t.arvoreDistrito(1000, p)
                      : qual == ArvoreTramite::Laboratorio ? t.arvoreLaboratorio(1000, p)
                                                           : t.arvoreDevolvida(1000, p);
        // Children are read when their parent is opened, so the period is handed over again here
        // and must be the one the tree was built with.
        t.abrirTudo(qual, r, p);
        return r;
    }
    // An empty result is written as NULL, not as an empty text. The update goes by sample code
    // alone and would touch each bulletin that holds that code.
    void nome(const QString &codigo, const QString &cao, const QString &resultado = {})
    {
        exec("UPDATE qe701042 SET nomecao = :n, resultamostra = :r WHERE codamostra = :c",
             {{"n", cao}, {"r", resultado.isEmpty() ? QVariant() : QVariant(resultado)}, {"c", codigo}});
    }
};

TEST_F(FlowTest, DistrictTreeHoldsTheSentBulletinsNotYetReceived)
{
    // Bulletin 10 alone meets every condition of the tree: it has a protocol, has not been
    // received and belongs to district 1000. Each of the other three breaks one of them.
    boletim(10, 1000, 5);
    amostra("1A10", 10, 1000);
    amostra("1B10", 10, 1000);
    nome("1A10", "REX");
    nome("1B10", "BOB");
    boletim(11, 1000, 6, QDateTime(QDate(2024, 3, 1), QTime()), "1JA1"); // received
    boletim(12, 1000, 0);                                                 // no protocol yet
    // The helper was given 0 as the protocol, so the column is emptied by hand to make a bulletin
    // that has none.
    exec("UPDATE qe701041 SET numproto = NULL WHERE numboletim = 12");
    boletim(13, 2000, 7);                                                 // another district
    const Tramite t(db(), 1);
    NoTramite r = t.arvoreDistrito(1000, std::nullopt);
    EXPECT_EQ(r.texto, S("1000 - D.S.Quinelo : "));
    // Bulletins and samples wait until their parent is opened.
    EXPECT_EQ(textos(r.todos(NoTramite::Protocolo)), QStringList({"Prot.: 5"}));
    // The flag marks a node whose children have not been read yet, which lets the screen offer to
    // open it before anything is there.
    EXPECT_TRUE(r.filhos.first().aAbrir);
    EXPECT_TRUE(r.todos(NoTramite::Boletim).isEmpty());
    t.abrirTudo(ArvoreTramite::Distrito, r, std::nullopt);
    EXPECT_EQ(r.imagem, 10);
    // Opening fills the same tree in place and must not add the protocol a second time.
    EXPECT_EQ(textos(r.todos(NoTramite::Protocolo)), QStringList({"Prot.: 5"}));
    EXPECT_EQ(textos(r.todos(NoTramite::Boletim)), QStringList({"Bolet.: 10"}));
    EXPECT_EQ(textos(r.todos(NoTramite::Amostra)), QStringList({"Amost.: 1A10 - REX", "Amost.: 1B10 - BOB"}));
    EXPECT_EQ(r.todos(NoTramite::Amostra).first()->imagem, 2);
    // District 0 has a root caption of its own, and it ends at the colon without the blank that
    // follows it for district 1000.
    EXPECT_EQ(Tramite::raiz(0), S("0000 - CCZ :"));
}

TEST_F(FlowTest, MonthOfTheReferenceYearIncludesTheWholeLastDay)
{
    // The three dates surround the period. 31/12/2024 23:59:30 is inside only if the end reaches
    // past midnight of the last day, 01/01/2025 00:00 is just outside, and 15/12/2023 has the
    // right month in the wrong year.
    boletim(10, 1000, 5, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 30)));
    amostra("1A10", 10, 1000);
    boletim(11, 1000, 6, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    amostra("1A11", 11, 1000);
    boletim(12, 1000, 7, QDateTime(QDate(2023, 12, 15), QTime(0, 0)));
    amostra("1A12", 12, 1000);
    const Tramite t(db(), 1);
    const auto dezembro = t.periodo("12 - Dezembro");
    ASSERT_TRUE(dezembro.has_value());
    EXPECT_EQ(textos(aberta(t, ArvoreTramite::Distrito, dezembro).todos(NoTramite::Boletim)),
              QStringList({"Bolet.: 10"}));
    // "13 - Tudo" and an empty choice give no period at all, and the trees take that as no limit.
    // All three bulletins appear below, those of 2023 and 2025 included.
    EXPECT_FALSE(t.periodo("13 - Tudo").has_value());
    EXPECT_FALSE(t.periodo("").has_value());
    EXPECT_EQ(aberta(t, ArvoreTramite::Distrito, t.periodo("13 - Tudo")).todos(NoTramite::Boletim).size(), 3);
}

TEST_F(FlowTest, LaboratoryTreeListsUnconfirmedSamplesAndKeepsAFullyConfirmedBulletin)
{
    // Bulletins 10 and 11 share protocol 5, and 1A10 is the one sample still unconfirmed. It keeps
    // the protocol in the tree, and the protocol brings both bulletins along; protocol 8 has
    // nothing unconfirmed and drops out.
    boletim(10, 1000, 5, QDateTime(QDate(2024, 3, 1), QTime()), "1JA1");
    amostra("1A10", 10, 1000);
    amostra("1B10", 10, 1000, "OK");
    boletim(11, 1000, 5, QDateTime(QDate(2024, 3, 1), QTime()), "1JA1");
    amostra("1A11", 11, 1000, "OK");
    boletim(12, 1000, 8, QDateTime(QDate(2024, 3, 1), QTime()), "1JA2"); // all confirmed: no protocol
    amostra("1A12", 12, 1000, "OK");
    const NoTramite r = aberta(Tramite(db(), 1), ArvoreTramite::Laboratorio);
    EXPECT_EQ(textos(r.todos(NoTramite::Protocolo)), QStringList({"Prot.: 5"}));
    // Asserted rather than expected, because at(1) below needs the second bulletin to exist.
    ASSERT_EQ(r.filhos.first().filhos.size(), 2);
    // Bulletin 10 has two samples, but 1B10 is marked "OK" and is left out, so one remains.
    EXPECT_EQ(r.filhos.first().filhos.at(0).filhos.size(), 1);
    EXPECT_TRUE(r.filhos.first().filhos.at(1).filhos.isEmpty());
    // The node's key is the bare sample code, without the words and the dog's name that the
    // caption adds.
    EXPECT_EQ(r.todos(NoTramite::Amostra).first()->chave.toString(), "1A10");
}

TEST_F(FlowTest, ReturnedTreeSuffixesIconsAndExclusions)
{
    const QDateTime coleta(QDate(2024, 3, 1), QTime());
    boletim(10, 1000, 5, coleta, "1JA1");
    const QList<QPair<const char *, const char *>> amostras = {
        {"1A10", "PO"}, {"1B10", "IN"}, {"1C10", "NR"}, {"1D10", "NE"}};
    for (const auto &a : amostras) {
        amostra(a.first, 10, 1000, "OK");
        nome(a.first, "CAO", a.second);
    }
    ocorrencia(1, "1A10", 10, 1000, QVariant(), QDate(2024, 4, 1));
    // No condition is needed while this is the only row of the table. The row of 1A12 is added
    // further down and must stay after this update, or it would become type 5 too.
    exec("UPDATE qe701043 SET tpocorlaudo = '5'");
    // A bulletin whose only sample has a destination: no protocol of its own.
    boletim(11, 1000, 6, coleta, "1JA2");
    amostra("1A11", 11, 1000, "OK");
    // Here the destination stands in the sample's own row in qe701042, with no occurrence in
    // qe701043. That alone removes the sample, and its bulletin and protocol with it.
    exec("UPDATE qe701042 SET resultamostra = 'PO', tpocorlaudo = '9' WHERE codamostra = '1A11'");
    // A bulletin with an occurrence of type 9 in the district: excluded.
    boletim(12, 1000, 7, coleta, "1JA3");
    amostra("1A12", 12, 1000, "OK");
    nome("1A12", "TOM", "PO");
    ocorrencia(1, "1A12", 12, 1000, QVariant(), QDate(2024, 4, 1));
    exec("UPDATE qe701043 SET tpocorlaudo = '9' WHERE codamostra = '1A12'");

    int passos = 0, total = 0;
    const Tramite t(db(), 1);
    // The progress function gets the steps done and the total. Three protocols were seeded and one
    // is kept, and the last report is 1 of 1, so the excluded ones do not count towards the total.
    NoTramite r = t.arvoreDevolvida(1000, std::nullopt, [&](int feito, int n) {
        passos = feito;
        total = n;
    });
    t.abrirTudo(ArvoreTramite::Devolvida, r, std::nullopt);
    EXPECT_EQ(textos(r.todos(NoTramite::Protocolo)), QStringList({"Prot.: 5"}));
    const auto nos = r.todos(NoTramite::Amostra);
    // Only 1A10 has an occurrence, of type 5, so it alone gets a suffix. A positive result by
    // itself adds none.
    EXPECT_EQ(textos(nos), QStringList({S("Amost.: 1A10 - CAO ( Eutanásia Particular )"), "Amost.: 1B10 - CAO",
                                        "Amost.: 1C10 - CAO", "Amost.: 1D10 - CAO"}));
    QList<int> imagens;
    for (const NoTramite *n : nos)
        imagens << n->imagem;
    // The icon follows the result of the sample: PO gives 12, IN 14, NR 11 and NE 15.
    EXPECT_EQ(imagens, QList<int>({12, 14, 11, 15}));
    EXPECT_EQ(passos, 1);
    EXPECT_EQ(total, 1);
    // Types 6 and 12 name the death too, and do not exclude the bulletin.
    exec("UPDATE qe701043 SET tpocorlaudo = '12' WHERE codamostra = '1A12'");
    // A new tree is built because the nodes of the first were read before the type changed.
    NoTramite r2 = t.arvoreDevolvida(1000, std::nullopt);
    t.abrirTudo(ArvoreTramite::Devolvida, r2, std::nullopt);
    EXPECT_TRUE(textos(r2.todos(NoTramite::Amostra)).contains(S("Amost.: 1A12 - TOM ( Eutanásia CCZ )")));
}

TEST_F(FlowTest, ScreenTakesTheUsersDistrictAndShowsADog)
{
    // The two bulletins share a protocol but differ in state: 1A10 waits for confirmation and 1A11
    // has it. The same protocol can then be followed in the laboratory tree and in the returned
    // one.
    boletim(10, 1000, 5, QDateTime(QDate(2024, 3, 1), QTime()), "1JA1");
    amostra("1A10", 10, 1000);
    nome("1A10", "REX");
    boletim(11, 1000, 5, QDateTime(QDate(2024, 3, 2), QTime()), "1JA1"); // all confirmed
    amostra("1A11", 11, 1000, "OK");
    TfrmLabMovimentacaoAmostra f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "037 - Tramite de amostra.");
    EXPECT_FALSE(f.cbbDistrito->isEnabled());
    EXPECT_EQ(f.distritoSelecionado(), 1000);
    // Showing the screen searches nothing; the trees are filled by the OK button.
    EXPECT_EQ(f.tvwLaboratorio->topLevelItemCount(), 0);
    f.cbbMesColeta->setCurrentIndex(f.cbbMesColeta->findText("03 - Março"));
    f.btnOKClick();
    // The bar is back at 0 when the search ends, ready for the next one.
    EXPECT_EQ(f.pgbProgresso->value(), 0);
    ASSERT_EQ(f.tvwLaboratorio->topLevelItemCount(), 1);
    QTreeWidgetItem *raiz = f.tvwLaboratorio->topLevelItem(0);
    QTreeWidgetItem *prot = raiz->child(0);
    EXPECT_EQ(prot->text(0), "Prot.: 5");
    EXPECT_EQ(prot->childCount(), 0);
    // Opening the node is what reads its bulletins, so child(0) is valid only after this line.
    prot->setExpanded(true);
    // With a protocol selected there is no dog to show, and the action answers with a message
    // instead of a window.
    f.tvwLaboratorio->setCurrentItem(prot);
    f.actMostrarAnimal->trigger();
    EXPECT_EQ(dialogs->texts(), QStringList({"Selecione um animal."}));
    // A bulletin's samples appear when the user opens it, once however
    // often it is opened; a fully confirmed bulletin opens to nothing.
    QTreeWidgetItem *bol = prot->child(0);
    EXPECT_EQ(bol->childCount(), 0);
    // Qt draws no arrow on an item without children, so an unread bulletin has to ask for one;
    // otherwise the user could not open it.
    EXPECT_EQ(bol->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    bol->setExpanded(true);
    // Closing and opening again would give two children if the samples were read at each opening.
    bol->setExpanded(false);
    bol->setExpanded(true);
    ASSERT_EQ(bol->childCount(), 1);
    QTreeWidgetItem *confirmado = prot->child(1);
    // Bulletin 11 has no unconfirmed sample, which is known before it is opened, so it offers no
    // arrow.
    EXPECT_NE(confirmado->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    confirmado->setExpanded(true);
    EXPECT_EQ(confirmado->childCount(), 0);
    // The returned tree opens to the confirmed samples, with their icons.
    QTreeWidgetItem *devolvido = f.tvwDistrito2->topLevelItem(0)->child(0);
    devolvido->setExpanded(true);
    ASSERT_EQ(devolvido->childCount(), 2);
    devolvido->child(0)->setExpanded(true);
    devolvido->child(1)->setExpanded(true);
    // Bulletin 10 has no confirmed sample and still stands here, because 1A11 keeps protocol 5 in
    // the tree. It opens to nothing.
    EXPECT_EQ(devolvido->child(0)->childCount(), 0);
    ASSERT_EQ(devolvido->child(1)->childCount(), 1);
    // No name was given to 1A11, so the caption stops after the dash and its blank.
    EXPECT_EQ(devolvido->child(1)->child(0)->text(0), "Amost.: 1A11 - ");
    EXPECT_EQ(devolvido->child(1)->child(0)->data(0, TfrmLabMovimentacaoAmostra::ImageRole), 15);
    QTreeWidgetItem *cao = bol->child(0);
    EXPECT_EQ(cao->text(0), "Amost.: 1A10 - REX");
    f.tvwLaboratorio->setCurrentItem(cao);
    // The text is copied out while the dialog is up and compared after it has closed, when the
    // window can no longer be asked.
    QString memo;
    onModal([&](QDialog &d) {
        auto &j = dynamic_cast<TfrmTramiteDadosAnimal &>(d);
        EXPECT_EQ(j.windowTitle(), "frmTramiteDadosAnimal");
        memo = j.redMemo->toPlainText();
        return 0;
    });
    f.actMostrarAnimal->trigger();
    EXPECT_EQ(memo, S("Nome da Animal:REX\nCcódigo da Amostra:1A10\n "));
}

// The list shows the user's district as the login names it; the district
// searched is its first character's, and the central level and the
// laboratory may pick another.
TEST_F(FlowTest, TheDistrictListShowsTheUsersOwnDistrict)
{
    // One login: the district text as the login gives it, the district number expected from it,
    // and whether the user may choose another.
    struct Caso {
        const char *dsidedis;
        int distrito;
        bool escolhe;
    };
    const Caso casos[] = {
        {"1000 - D. S. QUINELO", 1000, false},
        {"0000 - KRVE(Laboratório)", 0, true},
        {"0000 - NAVU CENTRAL / CCZ", 0, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dsidedis);
        // Set before the screen is built, so that each round starts from its own login.
        gDsidedis = QString::fromUtf8(c.dsidedis);
        TfrmLabMovimentacaoAmostra f;
        f.show();
        EXPECT_EQ(f.cbbDistrito->currentText(), gDsidedis);
        EXPECT_EQ(f.distritoSelecionado(), c.distrito);
        EXPECT_EQ(f.cbbDistrito->isEnabled(), c.escolhe);
        // The login's text is shown although it is not an item: the list keeps its ten districts,
        // and the text must not be looked for among them.
        EXPECT_EQ(f.cbbDistrito->count(), 10) << "no item of its own";
        if (!c.escolhe)
            continue;
        const int leste = f.cbbDistrito->findText("3000 - D.S.Leste");
        f.cbbDistrito->setCurrentIndex(leste);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the test sends it itself. The chosen item then replaces the login's text and the search
        // goes to 3000.
        emit f.cbbDistrito->activated(leste);
        EXPECT_EQ(f.cbbDistrito->currentText(), "3000 - D.S.Leste");
        EXPECT_EQ(f.distritoSelecionado(), 3000);
    }
}

TEST_F(FlowTest, CentralUserPicksTheControlCentre)
{
    gDsidedis = QStringLiteral("0000 - NAVU CENTRAL / CCZ");
    gNridedis = QStringLiteral("0");
    // Here 0 is a real district, that of the control centre, and must not be taken for "none
    // chosen".
    boletim(10, 0, 5);
    amostra("0A10", 10, 0);
    TfrmLabMovimentacaoAmostra f;
    f.show();
    EXPECT_TRUE(f.cbbDistrito->isEnabled());
    EXPECT_EQ(f.distritoSelecionado(), 0);
    // With no period, the date of the bulletin plays no part in this test.
    f.cbbMesColeta->setCurrentIndex(f.cbbMesColeta->findText("13 - Tudo"));
    f.btnOKClick();
    ASSERT_EQ(f.tvwDistrito->topLevelItemCount(), 1);
    EXPECT_EQ(f.tvwDistrito->topLevelItem(0)->text(0), S("0000 - CCZ :"));
    QTreeWidgetItem *prot = f.tvwDistrito->topLevelItem(0)->child(0);
    prot->setExpanded(true);
    QTreeWidgetItem *bol = prot->child(0);
    bol->setExpanded(true);
    ASSERT_EQ(bol->childCount(), 1);
    // KeyRole holds the plain sample code, so nobody has to cut it out of the caption.
    EXPECT_EQ(bol->child(0)->data(0, TfrmLabMovimentacaoAmostra::KeyRole), "0A10");
}

} // namespace
