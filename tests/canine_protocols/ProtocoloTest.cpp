/*
 * Covers the life of a protocol, from the search for free bulletins through the package and its
 * limits to printing and deletion. ProtocoloTest works mostly through the screen: search, choose a
 * month, move bulletins into the package, generate; the tests of retries and of simultaneous users
 * call gerarProtocolo directly. ProtocoloAdmTest lists and deletes what was generated. Results are
 * read from the widgets, the recorded dialogs and the qe7010 tables. Quota figures come from two
 * sources, the ledger for what a month has and the samples of protocolled bulletins for what it
 * has used.
 */
#include "tests/support/Concurrent.h"
// Protocol generation on the "031 - Protocolo" screen and the protocol
// administration: quota months, the package and its quota check, the
// generation in one transaction, printing by number, deletion.
#include "tests/canine_protocols/Fixture.h"
#include "tests/support/Pages.h"

#include "canine/DistritoProtocolo.h"
#include "platform/ui/InputBox.h"
#include "canine/Protocolo.h"
#include "canine/ProtocoloAdm.h"
#include "platform/db/Connection.h"
#include "shell/ShellWidgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <thread>

using namespace murva;
using namespace murva::canine;
using murva::test::allTexts;

namespace {

// The month list offers the previous, the current and the next month, so with the default day of
// 15 November 2025 index 1 is November. The helpers find tree nodes by their text and move
// bulletins the way a user does, by selecting a node and pressing the button.
class ProtocoloTest : public test::CanineFixture {
protected:
    // The screen as a district user opens it on a given day.
    std::unique_ptr<TfrmDistritoProtocolo2> abrir(const QDate &dia = QDate(2025, 11, 15))
    {
        auto f = std::make_unique<TfrmDistritoProtocolo2>(db());
        // The date is injected before show() so that the months offered do not depend on the real
        // day. The lambda copies dia because the screen keeps calling it after this function has
        // returned.
        f->hoje = [dia] { return dia; };
        f->show();
        return f;
    }
    static QStringList itens(const TfrmDistritoProtocolo2 &f)
    {
        QStringList out;
        for (int i = 0; i < f.rdgUsoCota->count(); ++i)
            out << f.rdgUsoCota->itemText(i);
        return out;
    }
    // Only the bulletin level is searched, and the result is null when the bulletin is not in this
    // tree, for instance after it was moved to the other one.
    static QTreeWidgetItem *no(QTreeWidget *t, int numboletim)
    {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == QStringLiteral("Boletim: %1").arg(numboletim))
                return t->topLevelItem(i);
        return nullptr;
    }
    static QStringList boletins(QTreeWidget *t)
    {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(0);
        return out;
    }
    // ASSERT_NE leaves this helper and not the calling test, and it requires a function returning
    // void. After a failure here the test goes on with the bulletin unmoved.
    void mover(TfrmDistritoProtocolo2 &f, int numboletim)
    {
        QTreeWidgetItem *item = no(f.tvwDisponivel, numboletim);
        ASSERT_NE(item, nullptr) << numboletim;
        f.tvwDisponivel->setCurrentItem(item);
        f.btnParaPacote->click();
    }
    void voltar(TfrmDistritoProtocolo2 &f, int numboletim)
    {
        QTreeWidgetItem *item = no(f.tvwPacote, numboletim);
        ASSERT_NE(item, nullptr) << numboletim;
        f.tvwPacote->setCurrentItem(item);
        f.btnParaDisponivel->click();
    }
    // Ledger 40 for November of survey 5 and protocol 1 of 12 samples charged to it.
    void novembro()
    {
        // With 5 + 7 = 12 samples already used, 40 - 12 = 28 remain for new packages.
        addLedger(7000, 5, 11, 40);
        addProtocol(1, 7000, 11);
        addBulletin({.numboletim = 100, .amostras = 5, .numproto = 1});
        addBulletin({.numboletim = 101, .amostras = 7, .numproto = 1});
    }
};

TEST_F(ProtocoloTest, QuotaMonthsShowUsedAndLedgerOfEachMonth)
{
    novembro();
    auto f = abrir(QDate(2025, 11, 15));
    // Each item reads used / ledger. December has neither and is still offered, as 0 / 0.
    EXPECT_EQ(itens(*f), (QStringList{"OUTUBRO de 2025: 0 / 0", "NOVEMBRO de 2025: 12 / 40", "DEZEMBRO de 2025: 0 / 0"}));
    EXPECT_EQ(f->rdgUsoCota->itemIndex(), -1);

    // The screen asks for the date again on a search, so replacing hoje and pressing the button is
    // enough to move the three months along.
    f->hoje = [] { return QDate(2025, 12, 3); };
    f->btnPesquisar->click();
    EXPECT_EQ(itens(*f), (QStringList{"NOVEMBRO de 2025: 12 / 40", "DEZEMBRO de 2025: 0 / 0", "JANEIRO de 2026: 0 / 0"}));

    // January: the previous month is December of the previous year's survey.
    addSurvey(6, 2026);
    addLedger(7000, 5, 12, 9);
    f->hoje = [] { return QDate(2026, 1, 2); };
    f->btnPesquisar->click();
    // The year turn splits the list between two surveys: December 2025 belongs to survey 5 and
    // January 2026 to survey 6. If the previous month were looked up in survey 6, the ledger of 9
    // would show as 0.
    EXPECT_EQ(f->mesesCota().at(0).numinca, 5);
    EXPECT_EQ(f->mesesCota().at(1).numinca, 6);
    EXPECT_EQ(itens(*f).at(0), "DEZEMBRO de 2025: 0 / 9");
}

TEST_F(ProtocoloTest, SearchListsUnprotocolledBulletinsByFilter)
{
    // Bulletins 100 and 101 are already in a protocol, 3 belongs to another district and 4 to
    // another survey, which leaves 1 and 2 for the search to list.
    novembro();
    addBulletin({.numboletim = 1, .amostras = 2});
    addBulletin({.numboletim = 2, .amostras = 3, .tipomat = 0, .categoria = "CE", .entrega = QDate(2025, 11, 21)});
    addBulletin({.numboletim = 3, .distrito = 6000, .amostras = 1});
    addBulletin({.numboletim = 4, .numinca = 4, .amostras = 1});
    // Inserted before the screen is opened, since the material list is expected to be filled right
    // after that.
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (0, 'PAPEL FILTRO'), (1, 'SORO')");
    auto f = abrir();
    ASSERT_EQ(f->cbxMaterial->count(), 2);
    EXPECT_EQ(f->cbxMaterial->itemText(1), "1 - SORO");

    f->btnPesquisar->click();
    EXPECT_EQ(boletins(f->tvwDisponivel), (QStringList{"Boletim: 1", "Boletim: 2"}));
    EXPECT_EQ(no(f->tvwDisponivel, 2)->childCount(), 3);
    EXPECT_EQ(no(f->tvwDisponivel, 2)->child(0)->text(0), "7A2 - CAO1");

    struct Caso {
        std::function<void(TfrmDistritoProtocolo2 &)> filtro;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {[](auto &f) { f.cbxMaterial->setCurrentIndex(0); }, {"Boletim: 2"}},
        {[](auto &f) { f.mskPrevEntrega->setText("21/11/25"); }, {"Boletim: 2"}},
        {[](auto &f) { f.cbxCategoria->setCurrentText("AM - Amostral"); }, {"Boletim: 1"}},
        // A sample code keeps the bulletin that holds it, with all its samples.
        {[](auto &f) { f.edtAmostra->setText("7b2"); }, {"Boletim: 2"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE("filtro " + std::to_string(&c - std::data(casos)));
        // Drops the filter of the previous case; otherwise the filters would add up and a case
        // could pass because of an earlier one.
        f->btnLimpar->click();
        c.filtro(*f);
        f->btnPesquisar->click();
        EXPECT_EQ(boletins(f->tvwDisponivel), c.esperado) << &c - &casos.first();
    }
    // The search by 7B2 has just run, typed in lower case, and the bulletin still shows its three
    // samples and not just the one that matched.
    EXPECT_EQ(no(f->tvwDisponivel, 2)->childCount(), 3);
}

// A typist picks a "code - name" item by the name's first letters as well
// as by the code.
TEST_F(ProtocoloTest, TypedLettersPickAListItemByCodeOrName)
{
    exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (0, 'PAPEL FILTRO'), (1, 'SORO')");
    auto f = abrir();
    const struct {
        QComboBox *lista;
        const char *teclas;
        QString esperado;
    } casos[] = {
        {f->cbxMaterial, "S", "1 - SORO"},
        {f->cbxMaterial, "P", "0 - PAPEL FILTRO"},
        {f->cbxMaterial, "1", "1 - SORO"},
        {f->cbxCategoria, "D", "DE - Denúncia"},
        {f->cbxCategoria, "c", "CE - Censitário"},
        {f->cbxCategoria, "R", "RH - Raio humano"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.teclas);
        // Emptying the choice makes sure the expected item was picked by the key and was not left
        // from the case before.
        c.lista->setCurrentIndex(-1);
        QTest::keyClicks(c.lista, QString::fromLatin1(c.teclas));
        EXPECT_EQ(c.lista->currentText(), c.esperado) << c.teclas;
    }
    // Keys that name nothing leave the choice as it was.
    QTest::keyClick(f->cbxMaterial, Qt::Key_X);
    EXPECT_EQ(f->cbxMaterial->currentText(), "1 - SORO");
}

// Enter walks the four filters and then reaches "&Pesquisar".
TEST_F(ProtocoloTest, EnterFromTheFiltersReachesPesquisar)
{
    auto f = abrir();
    f->activateWindow();
    // Keyboard focus is dependable only in an active window, so the test stops here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    const QList<QPair<QWidget *, QWidget *>> passos{{f->cbxMaterial, f->mskPrevEntrega},
                                                    {f->mskPrevEntrega, f->cbxCategoria},
                                                    {f->cbxCategoria, f->edtAmostra},
                                                    {f->edtAmostra, f->btnPesquisar}};
    for (const auto &[de, para] : passos) {
        SCOPED_TRACE(de->objectName().toStdString());
        de->setFocus();
        QTest::keyClick(de, Qt::Key_Return);
        // Lets pending events be handled before the focus is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(f->focusWidget(), para) << (f->focusWidget() ? f->focusWidget()->objectName().toStdString() : "");
    }
}

// Four attempts, four boxes: no node selected, a sample selected where a bulletin is needed, a
// bulletin without a chosen month, and a return from an empty package. The count at the end shows
// that no attempt gave a second box.
TEST_F(ProtocoloTest, MovesNeedABulletinNodeAndAMonth)
{
    novembro();
    addBulletin({.numboletim = 1, .amostras = 2});
    auto f = abrir();
    f->btnPesquisar->click();
    f->btnParaPacote->click();
    EXPECT_EQ(dialogs->last(), "Selecione o boletim para a transferência.");
    f->tvwDisponivel->setCurrentItem(no(f->tvwDisponivel, 1)->child(0));
    f->btnParaPacote->click();
    EXPECT_EQ(dialogs->last(), "Selecione o boletim para a transferência.");
    mover(*f, 1);
    EXPECT_EQ(dialogs->last(), "Falta selecionar o mês em que as amostras serão descontadas.");
    EXPECT_EQ(f->tvwPacote->topLevelItemCount(), 0);
    f->btnParaDisponivel->click();
    EXPECT_EQ(dialogs->last(), "Selecione o boletim para a transferência.");
    EXPECT_EQ(dialogs->shown().size(), 4);
}

// Follows the package across the limit and back. Bulletins 1 and 2 bring 20 + 8 = 28 samples,
// which use up the 28 left of November. Bulletin 3 makes it 40 - 12 - 29 = -1: it does enter the
// package, but the button is disabled until it is taken out again.
TEST_F(ProtocoloTest, QuotaCheckOfThePackageGatesGeneration)
{
    novembro();
    addBulletin({.numboletim = 1, .amostras = 20});
    addBulletin({.numboletim = 2, .amostras = 8});
    addBulletin({.numboletim = 3, .amostras = 1});
    auto f = abrir();
    f->btnPesquisar->click();
    // Index 1 is November, the middle one of the three months.
    f->rdgUsoCota->click(1);
    mover(*f, 1);
    mover(*f, 2);
    // 40 - 12 - 28 leaves exactly 0: still allowed, no box.
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_TRUE(f->btnGerar->isEnabled());
    EXPECT_EQ(f->memResumo->toPlainText(),
              " Total de boletim: 2\n Total de amostra: 28\nCota selecionada: NOVEMBRO de 2025: 12 / 40\n"
                  + QString(35, '_') + "\nTotal disponivel depois da geração: 0");
    mover(*f, 3);
    EXPECT_EQ(dialogs->last(), "Você não tem cota suficiente para gerar este protocolo.");
    EXPECT_FALSE(f->btnGerar->isEnabled());
    EXPECT_TRUE(f->memResumo->toPlainText().endsWith("Você não tem cota suficiente para gerar este protocolo."));
    // Forgets the quota warning, so that an empty list afterwards shows that taking the bulletin
    // out raised no box.
    dialogs->clear();
    voltar(*f, 3);
    EXPECT_TRUE(dialogs->shown().isEmpty());
    EXPECT_TRUE(f->btnGerar->isEnabled());
    EXPECT_TRUE(f->memResumo->toPlainText().contains("Cota disponivél: 40\nTotal de amostra: 12\n"));
    EXPECT_EQ(boletins(f->tvwDisponivel), (QStringList{"Boletim: 3"}));

    // Declines the offer to print, hence no preview at the end. The new number is 2 because
    // novembro() already took 1 in this survey.
    dialogs->answer(ui::No);
    f->btnGerar->click();
    EXPECT_EQ(dialogs->last(), "O protocolo nº2 foi gerado, deseja imprimi-lo?");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044 WHERE numinca = 5 AND numproto = 2 AND mes = 11 AND numdistrito = 7000 "
                    "AND cdauxsan = 77 AND dataproto IS NOT NULL"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto = 2"), 2);
    EXPECT_TRUE(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 3").isNull());
    // Cleared, and the month now counts the package.
    EXPECT_EQ(f->tvwPacote->topLevelItemCount(), 0);
    // 12 samples from before plus the 28 of this package.
    EXPECT_EQ(f->rdgUsoCota->itemText(1), "NOVEMBRO de 2025: 40 / 40");
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(ProtocoloTest, SixtySamplesAtMost)
{
    // A ledger of 500 keeps the quota out of the way, so the limit of 60 is what stops the 30 + 31
    // = 61 samples.
    addLedger(7000, 5, 11, 500);
    addBulletin({.numboletim = 1, .amostras = 30});
    addBulletin({.numboletim = 2, .amostras = 31});
    auto f = abrir();
    f->btnPesquisar->click();
    f->rdgUsoCota->click(1);
    mover(*f, 1);
    mover(*f, 2);
    EXPECT_EQ(test::nth(dialogs->texts(), 0), "A quantidade de amostra supera a de 60 unidades, que é o máximo permitido para "
                                        "um pacote.\rÉ extremamente recomendado a retirado do boletim nº2.");
    // The warning on the move does not undo it: both bulletins are in the package, and it is the
    // generation that refuses.
    EXPECT_EQ(f->amostrasNoPacote(), 61);
    f->btnGerar->click();
    EXPECT_EQ(dialogs->last(), "A quantidade de amostra supera a de 60 unidades que é o máximo permitido para um "
                               "pacote.\rOperação cancelada!");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 0);
}

// When the package is built, 10 - 6 leaves 4 and the button is enabled. The 5 samples charged
// meanwhile turn that into 10 - 5 - 6 = -1, which the screen has not seen. The quota is therefore
// read again at the time of writing, and the one protocol left in the table is the other user's.
TEST_F(ProtocoloTest, GenerationChecksTheQuotaAgainWhenItWrites)
{
    addLedger(7000, 5, 11, 10);
    addBulletin({.numboletim = 1, .amostras = 6});
    auto f = abrir();
    f->btnPesquisar->click();
    f->rdgUsoCota->click(1);
    mover(*f, 1);
    ASSERT_TRUE(f->btnGerar->isEnabled());
    // Meanwhile another user of the district charges 5 samples to November.
    addProtocol(1, 7000, 11);
    addBulletin({.numboletim = 50, .amostras = 5, .numproto = 1});
    f->btnGerar->click();
    EXPECT_EQ(dialogs->last(), "Você não tem cota suficiente para gerar este protocolo.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 1);
    EXPECT_TRUE(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 1").isNull());
}

TEST_F(ProtocoloTest, AFailureAfterTheProtocolRowChangesNothing)
{
    addLedger(7000, 5, 11, 10);
    addBulletin({.numboletim = 1, .amostras = 2});
    auto f = abrir();
    f->btnPesquisar->click();
    f->rdgUsoCota->click(1);
    mover(*f, 1);
    // The hook throws once the protocol row is in but before the generation is complete. No
    // protocol row may remain afterwards, which holds only if the insert and the marking of the
    // bulletins share a transaction.
    gDepoisDoProtocolo = [] { throw db::DbError(db::Engine::Sqlite, QSqlError("falha simulada", "falha simulada")); };
    f->btnGerar->click();
    // The hook is global, so it is cleared before the checks; left in place, it would make later
    // generations throw too.
    gDepoisDoProtocolo = nullptr;
    EXPECT_TRUE(dialogs->last().contains("Erro no banco de dados; a operação não foi feita.")) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 0);
    EXPECT_TRUE(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 1").isNull());
    // The package stays as it was, so the user can try again without building it anew.
    EXPECT_EQ(f->tvwPacote->topLevelItemCount(), 1);
}

// Numbers run per survey. Survey 4 already has protocol 3, so a generation that followed
// gNumIdtoInqrCani would produce number 4; number 1 in survey 5 shows that gNuminca decided both
// the number and the bulletins.
TEST_F(ProtocoloTest, OneSurveyForTheProtocolAndItsBulletins)
{
    // The survey register moved the older screens' survey; the protocol stays with gNuminca.
    gNumIdtoInqrCani = "4";
    addLedger(7000, 5, 11, 10);
    addProtocol(3, 7000, 11, 4);
    addBulletin({.numboletim = 1, .amostras = 2});
    auto f = abrir();
    f->btnPesquisar->click();
    f->rdgUsoCota->click(1);
    mover(*f, 1);
    dialogs->answer(ui::No);
    f->btnGerar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701044 WHERE numinca = 5 AND numproto = 1"), 1);
    EXPECT_EQ(scalar("SELECT numproto FROM qe701041 WHERE numboletim = 1").toInt(), 1);
}

TEST_F(ProtocoloTest, AGenerationThatMetAnotherUserRunsAgainWholeOnce)
{
    addLedger(7000, 5, 11, 6);
    for (int b = 1; b <= 2; ++b)
        addBulletin({.numboletim = b, .amostras = 2});
    const MesCota mes = lerMesCota(db(), 7000, 5, 11, 2025);
    // Makes the first run collide, so everything is done twice and the first time is undone. A
    // leftover protocol row would push the number to 2, and leftover marks would make bulletins 1
    // and 2 look taken.
    test::MeetAnotherUserOnce outro;
    const Geracao g = gerarProtocolo(db(), 5, 7000, 77, mes, {1, 2});
    EXPECT_EQ(outro.runs(), 2);
    EXPECT_EQ(g.resultado, Geracao::Gerado);
    EXPECT_EQ(g.numproto, 1) << "the number of the undone run is taken again";
    EXPECT_EQ(g.boletins, 2) << "the bulletins the undone run marked are marked again";
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto = 1"), 2);
}

// The two packages overlap in bulletin 2 and ask for 4 samples each, 8 against a ledger of 6. Both
// still succeed, because the later writer takes just the bulletin that is still free: 4 + 2 = 6.
// The sum of 3 in boletins shows that bulletin 2 was counted once.
TEST_F(ProtocoloTest, TwoConnectionsGeneratingAtOnce)
{
    addLedger(7000, 5, 11, 6);
    for (int b = 1; b <= 3; ++b)
        addBulletin({.numboletim = b, .amostras = 2});
    // Read once, before either writer starts, so both begin from the same picture of the month
    // with nothing used.
    const MesCota mes = lerMesCota(db(), 7000, 5, 11, 2025);
    Geracao g[2];
    const QList<int> pacotes[2] = {{1, 2}, {2, 3}};
    // Each thread gets its own connection, as QSqlDatabase requires, and writes to its own element
    // of g.
    const QStringList erros = test::runWritersAtOnce(m_db->params(), 2, QStringLiteral("gera"),
                                                     [&](int i, QSqlDatabase d) {
        g[i] = gerarProtocolo(d, 5, 7000, 77, mes, pacotes[i]);
    });
    EXPECT_EQ(erros, QStringList({"", ""}));
    EXPECT_EQ(g[0].resultado, Geracao::Gerado);
    EXPECT_EQ(g[1].resultado, Geracao::Gerado);
    EXPECT_NE(g[0].numproto, g[1].numproto);
    EXPECT_EQ(g[0].boletins + g[1].boletins, 3);
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto IS NULL"), 0);
    EXPECT_EQ(amostrasUsadas(db(), 7000, 5, 11), 6);
}

TEST_F(ProtocoloTest, PrintByNumber)
{
    addProtocol(4, 7000, 11);
    addBulletin({.numboletim = 1, .amostras = 2, .numproto = 4});
    auto f = abrir();
    // One answer for each of the five clicks, since takeFirst needs a non-empty list. The empty
    // answer ends without a box, the next three are not found, and 4 is printed, which gives three
    // messages and one preview.
    QStringList respostas = {"", "abc", "4,5", "9", "4"};
    QStringList titulos;
    onModal([&](QDialog &d) {
        auto *box = qobject_cast<ui::TInputBox *>(&d);
        EXPECT_NE(box, nullptr);
        titulos << d.windowTitle();
        box->edtValor->setText(respostas.takeFirst());
        return int(QDialog::Accepted);
    });
    for (int i = 0; i < 5; ++i)
        f->btnImprimir->click();
    EXPECT_EQ(titulos.first(), "Digite o nº do protocolo desejado!");
    EXPECT_EQ(dialogs->texts(), (QStringList{"Protocolo não encontrado.", "Protocolo não encontrado.", "Protocolo não encontrado."}));
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(allTexts(previews.first()).contains("Protocolo de Amostras"));
}

class ProtocoloAdmTest : public test::CanineFixture {
protected:
    std::unique_ptr<TfrmProtolocoAdm> abrir(int mes)
    {
        auto f = std::make_unique<TfrmProtolocoAdm>(db());
        f->show();
        f->cbxMes->setCurrentIndex(mes - 1);
        f->btnOk->click();
        return f;
    }
    // Reads one column as text; each cell of that column must have an item, because item() returns
    // null for an empty one.
    static QStringList coluna(QTableWidget *g, int c = 0)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, c)->text();
        return out;
    }
};

// Protocol 1 is the one that fits. Protocol 2 is charged to November but dated 30 October, so the
// list goes by the date and not by the quota month. Protocol 3 belongs to another district and 4
// to survey 4, the one gNumIdtoInqrCani points at. Selecting a row then fills the next grid, from
// protocol to bulletin to samples.
TEST_F(ProtocoloAdmTest, ListsTheDistrictsProtocolsOfTheMonth)
{
    gNumIdtoInqrCani = "4";
    addProtocol(1, 7000, 11);
    addProtocol(2, 7000, 11, 5, QDateTime(QDate(2025, 10, 30), QTime(9, 0)));
    addProtocol(3, 6000, 11);
    addProtocol(4, 7000, 11, 4);
    addBulletin({.numboletim = 10, .amostras = 2, .numproto = 1});
    auto f = std::make_unique<TfrmProtolocoAdm>(db());
    f->show();
    EXPECT_EQ(f->cbxDistrito->currentText(), "7000 - D. S. OESTE");
    EXPECT_FALSE(f->cbxDistrito->isEnabled());
    f->btnOk->click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o mês.");
    f->cbxMes->setCurrentIndex(10);
    f->btnOk->click();
    EXPECT_EQ(coluna(f->grdProtocolo), (QStringList{"1"}));
    f->grdProtocolo->selectRow(0);
    EXPECT_EQ(coluna(f->grdBoletim), (QStringList{"10"}));
    f->grdBoletim->selectRow(0);
    EXPECT_EQ(coluna(f->grdAmostra), (QStringList{"7A10", "7B10"}));
}

// Deleting releases the contents instead of removing them: both bulletins get a null numproto, so
// they can be protocolled again, and their 2 + 1 = 3 samples go to Situacao 'A'. Answering No
// first shows that nothing happens without the confirmation.
TEST_F(ProtocoloAdmTest, DeletesAnUncodedProtocolInOneGo)
{
    addProtocol(1, 7000, 11);
    addProtocol(2, 7000, 11);
    addBulletin({.numboletim = 10, .amostras = 2, .numproto = 1});
    addBulletin({.numboletim = 11, .amostras = 1, .numproto = 1});
    auto f = abrir(11);
    f->grdProtocolo->selectRow(0);
    dialogs->answer(ui::No);
    f->btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Deseja excluir o protocolo selecionado?");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 2);

    dialogs->answer(ui::Yes);
    f->btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Protocolo excluído com êxito");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044 WHERE numproto = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto IS NULL"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE Situacao = 'A'"), 3);
    // The list was read again after the deletion, which is why row 0 below is protocol 2.
    EXPECT_EQ(coluna(f->grdProtocolo), (QStringList{"2"}));
    // A protocol without bulletins goes at once.
    f->grdProtocolo->selectRow(0);
    dialogs->answer(ui::Yes);
    f->btnExcluir->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 0);
}

// One bulletin with a codlab is enough to block the deletion for the whole protocol. Bulletin 10
// has no code, and it too keeps its numproto and its samples keep their Situacao, so no part of
// the work is done before the refusal.
TEST_F(ProtocoloAdmTest, AnyCodedBulletinKeepsTheProtocol)
{
    addProtocol(1, 7000, 11);
    addBulletin({.numboletim = 10, .amostras = 2, .numproto = 1});
    addBulletin({.numboletim = 11, .amostras = 1, .numproto = 1, .codlab = "7NV0001"});
    auto f = abrir(11);
    f->grdProtocolo->selectRow(0);
    dialogs->answer(ui::Yes);
    f->btnExcluir->click();
    EXPECT_EQ(dialogs->last(), "Não será possível a exclusão, pois existe o código DEDER incorporado nos boletins que "
                               "integram esse protocolo");
    EXPECT_EQ(count("SELECT count(*) FROM qe701044"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701041 WHERE numproto = 1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701042 WHERE Situacao = 'A'"), 0);
}

} // namespace
