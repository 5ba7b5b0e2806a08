/*
 * Prepares the data that the destination, flow and history tests share, on top of the laboratory
 * fixture. The helpers write types, coded samples and occurrences by SQL straight into the tables,
 * past the rules of the screens, so a test can set up states a screen would refuse. While a test
 * runs, a global hook catches each report, lays it out and keeps its texts in `printed`. A screen
 * already open does not see rows added this way until it reads again.
 */
#pragma once
#include "canine/Visualizar.h"
#include "platform/report/PageModel.h"
#include "tests/laboratory/LabFixture.h"

namespace murva::test {

// The laboratory fixture with the occurrence types of the destination list
// (0 to 13; the destination screen's closing types close the case in the
// register too), and reports laid out instead of previewed.
class FollowUpFixture : public LabFixture {
protected:
    void SetUp() override
    {
        LabFixture::SetUp();
        canine::gVisualizarRelatorio = [this](report::Report &r) {
            const report::Document doc = r.run();
            // The texts of all pages go into one list, so `printed` gets one entry for each
            // report, however many pages it has.
            QStringList texts;
            for (const auto &p : doc.pages)
                texts << p.texts();
            printed.append(texts);
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is emptied at the end of the test; left in place,
        // the global would point to a destroyed object.
        canine::gVisualizarRelatorio = {};
        LabFixture::TearDown();
    }

    // The register with codes from `first` on, in the destination list's order.
    void tipos(int first = 0)
    {
        static const char *nomes[] = {"2º Exame Particular Negativo", "Contra Prova", "Doado", "Em Tratamento",
                                      "Entregue no CCZ", "Eutanásia Particular", "Morto", "Mudou-se", "Recolhido LMV",
                                      "Recusa", "Vacina (Leishmune)", "Cão Fugiu", "Eutanásia CCZ",
                                      "Encaminhado para Vigilância Sanitária"};
        static const QList<int> fecham = {2, 4, 5, 6, 7, 8, 11, 12};
        // The code moves with `first`, but the closing flag goes by position. With tipos(1),
        // "Doado" gets code 3 and is still "SIM".
        for (int i = 0; i < 14; ++i)
            exec("INSERT INTO TipoHistorico (CodTipoHistorico, Nome, UltimaOcorrencia) VALUES (:c, :n, :u)",
                 {{"c", first + i}, {"n", QString::fromUtf8(nomes[i])}, {"u", fecham.contains(i) ? "SIM" : "NÃO"}});
    }
    // A coded bulletin with one sample.
    void amostraCodificada(const QString &code, int bulletin, int district, int numinca = 1)
    {
        boletim(bulletin, district, 7, QDateTime(QDate(2024, 1, 10), QTime()), "1JA7", numinca);
        amostra(code, bulletin, district, "OK", numinca);
        // Limited to one survey, so the same code can exist in another survey with other data.
        exec("UPDATE qe701042 SET nomecao = 'REX', nompropri = 'ANA', resultamostra = 'PO', CaoSexo = 'M',"
             " tipolograd = 'RUA', desclograd = 'DAS ROSAS', numendprop = 7 WHERE codamostra = :c AND numinca = :i",
             {{"c", code}, {"i", numinca}});
    }
    void ocorrencia(int cod, const QString &amostra, int bulletin, int district, const QVariant &tipo, const QDate &data,
                    const QVariant &distritoDig = 1000, int numinca = 1)
    {
        // A null type leaves both type columns null, which is how a destination row starts; any
        // other fills tpocorlaudo as text and CodTipoHistorico as a number. The one date serves as
        // both the occurrence's and the typing's, and the typist is 77 each time.
        exec("INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca, tpocorlaudo,"
             " CodTipoHistorico, dtresultlaudo, Cddiglaudo, dtdiglaudo, numdistritoDig)"
             " VALUES (:k, :c, :b, :d, :i, :tp, :t, :dt, 77, :dt, :dd)",
             {{"k", cod},
              {"c", amostra},
              {"b", bulletin},
              {"d", district},
              {"i", numinca},
              {"tp", tipo.isNull() ? QVariant() : QVariant(tipo.toString())},
              {"t", tipo},
              {"dt", QDateTime(data, QTime())},
              {"dd", distritoDig}});
    }

    QList<QStringList> printed;
};

} // namespace murva::test
