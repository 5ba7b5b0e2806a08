/*
 * Seeds the rows and session globals that spraying bulletin tests start from, on top of the
 * territory fixture. SetUp runs the base setup first, then sets the globals and inserts rows whose
 * keys agree with them. The two helpers reuse those keys, one writing a bulletin by SQL and the
 * other filling in the form, so a changed seed key or date must be changed in them too.
 */
#pragma once
#include "spraying/Boletins.h"
#include "spraying/BorrifaCabecalho.h"
#include "tests/territory/Fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace murva::test {

// District 4000 logged in, operation 1 (10/05/2023 to 20/05/2023) current,
// two areas, agents 77 and 78, the incidents "NENHUMA" and "OUTROS", one
// active category and the weeks of May 2023 up to the 20th.
class SprayingFixture : public TerritoryFixture {
protected:
    void SetUp() override
    {
        TerritoryFixture::SetUp();
        gNridedis = QStringLiteral("4000");
        gDsidedis = QStringLiteral("4000 - D. S. NORTE");
        gNumOper = QStringLiteral("1");
        // Operation 3 runs in January 2031, which none of the weeks inserted below covers, so it
        // gives tests an operation without a matching week.
        exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER, DAT_INIC_OPER, DAT_FIM_OPER, numinca) VALUES "
             "(1, 'OPERACAO MAIO', :i, :f, 5), (3, 'SEM SEMANA', :i3, :f3, 5)",
             {{"i", QDateTime(QDate(2023, 5, 10), QTime(0, 0))},
              {"f", QDateTime(QDate(2023, 5, 20), QTime(0, 0))},
              {"i3", QDateTime(QDate(2031, 1, 1), QTime(0, 0))},
              {"f3", QDateTime(QDate(2031, 1, 31), QTime(0, 0))}});
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (4000, 1, 'AREA UM'), (4000, 2, 'AREA DOIS')");
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome) VALUES "
             "(77, 4000, 'maria', 'MARIA SILVA'), (78, 4000, 'joao', 'JOAO SOUZA')");
        exec("INSERT INTO intercorrencia (id_intercorrencia, nome_intercorrencia) VALUES (1, 'NENHUMA'), (2, 'OUTROS')");
        exec("INSERT INTO Borrifacao_Categoria (id_Borrifacao_Categoria, nome, ind_ativacao) VALUES "
             "(1, 'CASTRACAO', 'ATIVO'), (2, 'VELHA', 'INATIVO')");
        // Week 19 begins on 7 May, before operation 1 starts on the 10th, while week 20 ends with
        // it on the 20th.
        exec("INSERT INTO qe701007 (nrideano, nridesep, dtinisep, dtfimsep, dsidesep) VALUES "
             "(2023, 19, :a, :b, '19/2023'), (2023, 20, :c, :d, '20/2023')",
             {{"a", QDateTime(QDate(2023, 5, 7), QTime(0, 0))},
              {"b", QDateTime(QDate(2023, 5, 13), QTime(0, 0))},
              {"c", QDateTime(QDate(2023, 5, 14), QTime(0, 0))},
              {"d", QDateTime(QDate(2023, 5, 20), QTime(0, 0))}});
    }
    void TearDown() override
    {
        // This static member outlives each test, so it is reset to keep one test's value from
        // reaching the next.
        spraying::Boletins::etapa = {};
        TerritoryFixture::TearDown();
    }

    // A bulletin of district 4000 in operation 1, straight into the table.
    void boletim(int numero, int distrito = 4000, int oper = 1)
    {
        // The date and week must agree: 11 May lies within 7 to 13 May, hence '19/2023'.
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, areabrg, datborr, agesani, semepid, catbole, "
             "numsupe, numsitu, numdigi, id_intercorrencia) VALUES (:n, :o, :d, 1, :dt, 77, '19/2023', 'CA', 78, 0, 77, 1)",
             {{"n", numero}, {"o", oper}, {"d", distrito}, {"dt", QDateTime(QDate(2023, 5, 11), QTime(0, 0))}});
    }

    // Fills a new header's fields as a user would.
    static void preenche(spraying::TfrmBorrifaCabecalho &f, const QString &data = QStringLiteral("11/05/2023"))
    {
        f.dbeCodArea->setText("1");
        f.dbeAgSanitario->setText("77");
        f.dbeDataColeta->setText(data);
        // Setting text from code moves no focus, so the exit handler is called by hand, once the
        // date is in place.
        f.dbeDataColetaExit();
        f.dbeCodSupervisor->setText("78");
        f.dblCategoria->setCurrentIndex(0);
    }
};

} // namespace murva::test
