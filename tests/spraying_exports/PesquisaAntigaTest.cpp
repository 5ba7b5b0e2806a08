/*
 * These tests cover the older spraying search, first as a query builder and then as a screen.
 * ConsultaBorrifacaoPesquisa::monta turns the typed filters into a SELECT and its bound values;
 * amostras adds an order, runs it and returns the sample codes. The same query object feeds the
 * totals line. The screen test sets the global context, searches, sorts by a column title, walks
 * the grid with the navigator and ends with invalid input.
 */
#include "platform/db/Query.h"
#include "spraying/PesquisaAntiga.h"
#include "spraying/BorrifacaoPesquisa.h"
#include "platform/db/PagedModel.h"
#include "platform/ui/DialogService.h"
#include "shell/Context.h"
#include "tests/support/FakeDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include "tests/schema/SchemaFixture.h"
#include "tests/support/Guards.h"

#include <gtest/gtest.h>

using namespace murva;
using spraying::ConsultaBorrifacaoPesquisa;
using spraying::FiltrosBorrifacaoPesquisa;

namespace {

// Operation 12 with bulletin 5 of district 1000 (category AM): houses of
// block 00007 sprayed on 10/03 at 00:00 and at 10:00, and one of block 00070.
class PesquisaAntiga : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase m = dbs.main();
        db::execute(m, "INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (12, 'VERAO')");
        // Both bulletins fall on the same day and differ in time, which makes the end of the
        // period testable. Their numdigi values, 4 and 2, also differ from those of the items
        // below, so the two sort columns give different orders.
        db::execute(m, "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, datborr, catbole, numdigi) VALUES "
                       "(5, 12, 1000, '2026-03-10 00:00:00', 'AM', 4), (6, 12, 1000, '2026-03-10 10:00:00', 'CE', 2)");
        db::execute(m, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, numquat, quacarg, numdigi) VALUES "
                       "('A1', 5, 12, 1000, '00007', 1.5, 9), ('A2', 5, 12, 1000, '00070', 2.25, 8), "
                       "('A3', 6, 12, 1000, '00007', 4, 1)");
        f.inicio = QDate(2026, 3, 1);
        f.fim = QDate(2026, 3, 10);
    }
    QStringList amostras(const FiltrosBorrifacaoPesquisa &filtros, const QString &ordem = "seqbole")
    {
        // The order is appended to the SQL as plain text, while the filter values are bound
        // separately.
        const ConsultaBorrifacaoPesquisa c = ConsultaBorrifacaoPesquisa::monta(filtros);
        db::Query q(dbs.main(), c.select + " order by " + ordem);
        q.bind(c.valores).exec();
        QStringList r;
        while (q.next())
            r << q.value("seqbole").toString();
        return r;
    }
    test::SystemDatabases dbs;
    FiltrosBorrifacaoPesquisa f;
};

} // namespace

TEST_F(PesquisaAntiga, FiltersAsTheUserTypedThem)
{
    // Only the bulletin of 00:00 on the last day is inside the period.
    EXPECT_EQ(amostras(f), (QStringList{"A1", "A2"}));
    // Each case works on a copy of f, so the filters are tried on their own and do not add up.
    FiltrosBorrifacaoPesquisa bloco = f;
    // The typed " 7" has to be trimmed and padded to '00007'; it must not pick up '00070'.
    bloco.quarteirao = " 7";
    EXPECT_EQ(amostras(bloco), QStringList{"A1"});
    FiltrosBorrifacaoPesquisa categoria = f;
    // The combo text carries a code and a description, whereas the table holds just 'AM'.
    categoria.categoria = "AM - Amostral";
    categoria.distrito = "1000 - D.S.Quinelo";
    EXPECT_EQ(amostras(categoria), (QStringList{"A1", "A2"}));
    categoria.categoria = "CE - Censitário";
    // Bulletin 6 does have category CE, but at 10:00 on the last day it falls outside the period.
    EXPECT_TRUE(amostras(categoria).isEmpty());
    FiltrosBorrifacaoPesquisa dia = f;
    dia.fim = QDate(2026, 3, 11);
    EXPECT_EQ(amostras(dia), (QStringList{"A1", "A2", "A3"}));
    FiltrosBorrifacaoPesquisa texto = f;
    // As a bound value this is merely an odd sample code that matches nothing. Pasted into the
    // SQL, its '1'='1' would be true for every row.
    texto.codAmostra = "A1' or '1'='1";
    EXPECT_TRUE(amostras(texto).isEmpty());

    // The load is 1.5 + 2.25 = 3.75; the 4 of A3 is outside the period and is left out.
    EXPECT_EQ(spraying::totaisBorrifacaoPesquisa(dbs.main(), ConsultaBorrifacaoPesquisa::monta(f)),
              "Total reg.: 2 Total carga: 3,75");
    FiltrosBorrifacaoPesquisa nada = f;
    nada.boletim = "99";
    // With no rows the total still reads 0,00 instead of blank.
    EXPECT_EQ(spraying::totaisBorrifacaoPesquisa(dbs.main(), ConsultaBorrifacaoPesquisa::monta(nada)),
              "Total reg.: 0 Total carga: 0,00");
    FiltrosBorrifacaoPesquisa errado = f;
    errado.boletim = "x";
    // The number is checked while the query is being built, so nothing reaches the database.
    EXPECT_THROW(ConsultaBorrifacaoPesquisa::monta(errado), std::invalid_argument);
}

TEST_F(PesquisaAntiga, SortsByTheColumnsTheBulletinAndTheItemShare)
{
    f.fim = QDate(2026, 3, 11);
    // By bulletin, A3 has 2 and the other two share 4, so seqbole settles the tie. By item the
    // values are 1, 8 and 9, which puts A2 ahead of A1.
    EXPECT_EQ(amostras(f, "numdigi, seqbole"), (QStringList{"A3", "A1", "A2"}));
    EXPECT_EQ(amostras(f, "numdigiItem"), (QStringList{"A3", "A2", "A1"}));
}

TEST_F(PesquisaAntiga, TheScreenSearchesTotalsAndSortsByTitle)
{
    // The form takes its district and start date from these globals when it is constructed, so
    // they are set first.
    gNridedis = "0";
    gDtinicioOper = "01/03/2026";
    gDtfimOper = "31/03/2026";
    // The globals are shared by the whole process and would otherwise leak into later tests.
    const test::Restore contexto([] {
        gNridedis.clear();
        gDtinicioOper.clear();
        gDtfimOper.clear();
    });
    test::FakeDialogs dialogs;
    ui::setDialogService(&dialogs);
    {
        spraying::TfrmBorrifacaoPesquisa tela(nullptr, dbs.main());
        EXPECT_TRUE(tela.cbbDistrito->isEnabled());
        EXPECT_EQ(tela.cbbDistrito->currentText(), "0000 - CCZ");
        EXPECT_EQ(tela.dttDataInicio->date(), QDate(2026, 3, 1));
        EXPECT_FALSE(tela.actExportar->isEnabled());

        // The central default searches district 0: nothing there.
        tela.btnPesquisar->click();
        EXPECT_EQ(tela.stbPainel2->text(), "Total reg.: 0 Total carga: 0,00");
        EXPECT_FALSE(tela.actExportar->isEnabled());

        // The second entry leads to the district that has data, and the end date is brought back
        // to the 10th, so the totals match those of the query test.
        tela.cbbDistrito->setCurrentIndex(1);
        tela.dttDataFim->setDate(QDate(2026, 3, 10));
        tela.btnPesquisar->click();
        EXPECT_EQ(tela.stbPainel2->text(), "Total reg.: 2 Total carga: 3,75");
        EXPECT_TRUE(tela.actExportar->isEnabled());
        ASSERT_EQ(tela.modelo->rowCount(), 2);
        // Dates show as dates on either engine.
        for (int i = 0; i < tela.modelo->columnCount(); ++i)
            if (tela.modelo->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8("Data Borrifação"))
                EXPECT_EQ(tela.modelo->index(0, i).data().toString(), "10/03/2026");

        tela.dttDataFim->setDate(QDate(2026, 3, 11));
        tela.btnPesquisar->click();
        // The column is found by its title, so the test does not depend on its position; -1 means
        // it was not there.
        int coluna = -1;
        for (int i = 0; i < tela.modelo->columnCount(); ++i)
            if (tela.modelo->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8("Cód Dig."))
                coluna = i;
        ASSERT_GE(coluna, 0);
        // The signal is emitted directly, which takes the place of a mouse click on the header.
        emit tela.dbgGeral->horizontalHeader()->sectionClicked(coluna);
        EXPECT_EQ(tela.modelo->value(0, "seqbole").toString(), "A3");
        // 2 is the bulletin's value; A3's own item has 1, so this shows which of the two columns
        // the title sorts by.
        EXPECT_EQ(tela.modelo->value(0, "numdigi").toInt(), 2);

        // The navigator above the grid walks its rows.
        EXPECT_LT(tela.layout()->indexOf(tela.dbnNavegador), tela.layout()->indexOf(tela.dbgGeral));
        const int linhas = tela.modelo->rowCount();
        // At least three rows are needed for the row before the last to differ from the first.
        ASSERT_GE(linhas, 3);
        const auto passo = [&](const char *botao) {
            tela.dbnNavegador->findChild<QPushButton *>(botao)->click();
            return tela.dbgGeral->currentIndex().row();
        };
        // With three rows the steps give 2, 2, 1, 0, 0 and 1: going past either end stays on the
        // edge row.
        EXPECT_EQ(passo("btnUltimo"), linhas - 1);
        EXPECT_EQ(passo("btnProximo"), linhas - 1);
        EXPECT_EQ(passo("btnAnterior"), linhas - 2);
        EXPECT_EQ(passo("btnPrimeiro"), 0);
        EXPECT_EQ(passo("btnAnterior"), 0);
        EXPECT_EQ(passo("btnProximo"), 1);

        // monta throws std::invalid_argument for this text, and the screen has to turn it into a
        // message.
        tela.edtBoletim->setText("x");
        tela.btnPesquisar->click();
        EXPECT_EQ(dialogs.last(), "Erro ao pesquisar.");
    }
}
