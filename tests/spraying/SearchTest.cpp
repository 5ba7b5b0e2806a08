#include "platform/db/PagedModel.h"
#include "shell/ShellWidgets.h"
#include "spraying/BirrifacaoPesquisa3.h"
#include "tests/spraying/SprayingData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

using namespace murva;
using namespace murva::spraying;

namespace {
class Pesquisa : public test::SprayingDataFixture {
protected:
    void SetUp() override
    {
        SprayingDataFixture::SetUp();
        // Six houses over three days (11, 12 and 15 May) in two weeks.
        bol({1, QDate(2023, 5, 11)});
        bol({2, QDate(2023, 5, 12), 78});
        bol({3, QDate(2023, 5, 15), 77, "20/2023", 1, 4000, 1, 12});
        casa(1, "A1", 0, -1, 1.5, "D'AVILA");
        casa(1, "A2", 1);
        casa(2, "A3", 2);
        casa(2, "A4", -1, 0, 0);
        casa(3, "A5", 0, -1, 2.0, "BELTRANO", 1, 4000, "00078");
        casa(3, "A6", 0);
    }
    QString painel(TfrmBirrifacaoPesquisa3 &f, int i) { return f.StatusBar1->panelText(i); }
    int linhas(TfrmBirrifacaoPesquisa3 &f) { return f.qryPrincipal->rowCount(); }
};
} // namespace

TEST_F(Pesquisa, TheStatusBarCountsRowsDaysWeeksProductivityAndCharges)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    EXPECT_FALSE(f.cmbDistrito->isEnabled()) << "a district user's district is locked";
    EXPECT_EQ(f.cmbDistrito->currentText(), "4000 - D.S.Nordeste");
    EXPECT_EQ(f.dttDataInicio->date(), QDate(2023, 5, 10)) << "the period comes from the current operation";
    EXPECT_EQ(f.dttDataFim->date(), QDate(2023, 5, 20));
    f.BitBtn1Click();
    EXPECT_EQ(linhas(f), 6);
    EXPECT_EQ(painel(f, 0), "Total registro: 6");
    EXPECT_EQ(painel(f, 1), "Qt.Dias: 3");
    EXPECT_EQ(painel(f, 2), "Qt.Semana: 2");
    EXPECT_EQ(painel(f, 3), "Produtividade: Diario 2,00  Semanal 3,00");
    EXPECT_EQ(painel(f, 4), "Carga: 6,5");

    // A sprayed-unit filter lowers the rows and the charges but not the days.
    f.cbbUnidadeBorrifada->setCurrentIndex(0);
    f.BitBtn1Click();
    EXPECT_EQ(linhas(f), 3);
    EXPECT_EQ(painel(f, 1), "Qt.Dias: 3");
    EXPECT_EQ(painel(f, 2), "Qt.Semana: 2");
    EXPECT_EQ(painel(f, 3), "Produtividade: Diario 1,00  Semanal 1,50");
    EXPECT_EQ(painel(f, 4), "Carga: 4,5");

    // Nothing found.
    f.edtBoletim->setText("99");
    f.BitBtn1Click();
    EXPECT_EQ(painel(f, 0), "Total registro: 0");
    EXPECT_EQ(painel(f, 1), "Qt.Dias: 0");
    EXPECT_EQ(painel(f, 3), "Produtividade: Diario 0,00  Semanal 0,00");
    EXPECT_EQ(painel(f, 4), "Carga: ");
}

TEST_F(Pesquisa, FiltersNarrowTheRowsAsTyped)
{
    bol({7, QDate(2023, 5, 13), 77, "19/2023", 2}); // another operation, inside the period
    casa(7, "B1", 0, -1, 1, "FULANO", 2);
    bol({8, QDate(2023, 5, 13), 77, "19/2023", 1, 5000}); // another district
    casa(8, "C1", 0, -1, 1, "FULANO", 1, 5000);

    struct Caso {
        const char *nome;
        std::function<void(TfrmBirrifacaoPesquisa3 &)> preenche;
        int linhas;
    };
    const QList<Caso> casos{
        {"nothing typed: the user's district, every operation", [](auto &) {}, 7},
        {"central user with 0000 - CCZ: all districts",
         [](auto &f) {
             f.cmbDistrito->setEnabled(true);
             f.cmbDistrito->setEditText("0000 - CCZ");
         },
         8},
        {"central user choosing a district",
         [](auto &f) { f.cmbDistrito->setEditText("5000 - D. S. NOROESTE"); }, 1},
        {"typist 12", [](auto &f) {
             f.cbbColaborador->setCurrentIndex(2);
             f.mkeCodUsuario->setText("12");
         }, 2},
        {"agent 78", [](auto &f) {
             f.cbbColaborador->setCurrentIndex(0);
             f.mkeCodUsuario->setText("78");
         }, 2},
        {"a kind without a code adds nothing", [](auto &f) { f.cbbColaborador->setCurrentIndex(1); }, 7},
        {"owner with an apostrophe", [](auto &f) { f.edtNomeProprietario->setText("D'AV"); }, 1},
        {"block typed with a blank", [](auto &f) {
             f.edtQuarteirao->setText("7 8");
             f.edtQuarteiraoExit();
             EXPECT_EQ(f.edtQuarteirao->text(), "00078");
         }, 1},
        {"reason", [](auto &f) { f.cbbMotivo->setCurrentIndex(0); }, 1},
        {"category", [](auto &f) { f.dblCategoriaBoletim->setCurrentIndex(f.dblCategoriaBoletim->findText("CASTRACAO")); }, 7},
        {"period of one day includes its whole day", [](auto &f) {
             f.dttDataInicio->setDate(QDate(2023, 5, 12));
             f.dttDataFim->setDate(QDate(2023, 5, 12));
         }, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gNridedis = QString::fromLatin1(c.nome).startsWith("central") ? "0" : "4000";
        TfrmBirrifacaoPesquisa3 f;
        f.show();
        c.preenche(f);
        f.BitBtn1Click();
        EXPECT_EQ(linhas(f), c.linhas);
    }
}

TEST_F(Pesquisa, ACodeWithoutKindAndANonNumericFilterAreRefused)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.BitBtn1Click();
    ASSERT_EQ(linhas(f), 6);
    f.mkeCodUsuario->setText("77");
    f.BitBtn1Click();
    EXPECT_EQ(dialogs->last(), "Falta selecionar o colaborador.");
    EXPECT_EQ(linhas(f), 6) << "nothing else happens";
    f.mkeCodUsuario->clear();

    f.edtArea->setText("1 OR 1=1");
    dialogs->clear();
    f.BitBtn1Click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(linhas(f), 0) << "the grid empties";
    EXPECT_EQ(painel(f, 0), "Total registro: 6") << "the status bar keeps its texts";
}

TEST_F(Pesquisa, SortingKeepsTheFiltersAndRefusesTheOperationNumber)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    f.edtNomeProprietario->setText("FULANO");
    f.BitBtn1Click();
    ASSERT_EQ(linhas(f), 4);
    const int operacao = f.qryPrincipal->columnCount() - 2;
    ASSERT_EQ(f.qryPrincipal->headerData(operacao, Qt::Horizontal).toString(), "Nº da operação");
    f.ordenarPor(operacao);
    EXPECT_EQ(dialogs->last(), "Não é possível ordenar por este campo.");

    const int seq = 1; // "Sequência"
    f.edtNomeProprietario->clear(); // the last search's filters hold
    f.ordenarPor(seq);
    EXPECT_EQ(linhas(f), 4);
    EXPECT_EQ(f.qryPrincipal->value(0, "seqbole").toString(), "A2");
    EXPECT_EQ(painel(f, 0), "Registro(os) encontrados: 4");
    EXPECT_EQ(painel(f, 1), "Pesquisa realizada com sucesso!");
    EXPECT_EQ(painel(f, 2), "Qt.Semana: 2") << "the other panels keep the search's figures";
}

TEST_F(Pesquisa, TheLastSearchOfTheRunIsWhatAnyWindowSorts)
{
    gSqlPesquisaBorrifacao.reset();
    {
        TfrmBirrifacaoPesquisa3 antes;
        antes.show();
        antes.ordenarPor(1);
        EXPECT_EQ(dialogs->last(), "Erro ao ordenar registros.") << "no search yet in this run";
        EXPECT_EQ(linhas(antes), 0);
    }
    {
        TfrmBirrifacaoPesquisa3 primeira;
        primeira.show();
        primeira.edtNomeProprietario->setText("FULANO");
        primeira.BitBtn1Click();
        ASSERT_EQ(linhas(primeira), 4);
    }
    // A new window that has not searched sorts the run's last search.
    TfrmBirrifacaoPesquisa3 segunda;
    segunda.show();
    segunda.ordenarPor(1);
    EXPECT_EQ(linhas(segunda), 4);
    EXPECT_EQ(segunda.qryPrincipal->value(0, "seqbole").toString(), "A2");
    EXPECT_EQ(segunda.StatusBar1->panelText(0), "Registro(os) encontrados: 4");
    gSqlPesquisaBorrifacao.reset();
}

TEST_F(Pesquisa, LeavingTheBlockAndTheCollaboratorCodeFillsThem)
{
    TfrmBirrifacaoPesquisa3 f;
    f.show();
    const struct {
        const char *digitado;
        const char *fica;
    } quadras[] = {{"12 3", "00123"}, {"7", "00007"}, {"1 2 3 4 5 6", "123456"}, {"ABCDEF", "ABCDEF"}};
    for (const auto &c : quadras) {
        SCOPED_TRACE(c.digitado);
        f.edtQuarteirao->setText(c.digitado);
        f.edtQuarteiraoExit();
        EXPECT_EQ(f.edtQuarteirao->text(), c.fica);
    }

    const struct {
        const char *codigo;
        const char *nome;
        const char *mensagem;
    } codigos[] = {{"77", "maria", ""}, {"999", "", "Código não localizado!"}};
    for (const auto &c : codigos) {
        SCOPED_TRACE(c.codigo);
        dialogs->clear();
        f.edtNomeUsuario->clear();
        f.mkeCodUsuario->setText(c.codigo);
        f.mkeCodUsuarioExit();
        EXPECT_EQ(f.edtNomeUsuario->text(), c.nome);
        EXPECT_EQ(dialogs->texts().join("|"), c.mensagem);
    }
}
