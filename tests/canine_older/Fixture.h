/*
 * Seeds the signed-in user's globals and the reference rows that the canine screens read, then
 * gives the tests small builders for their own data. SetUp runs before each test, on top of the
 * territory fixture's. After it, boletim writes a bulletin and calls amostra once for each sample
 * asked for, while exame hangs an exam on a sample. The builders share district 7000 and default
 * to survey 5, so a test has to name another survey itself.
 */
#pragma once
#include "tests/territory/Fixture.h"

namespace murva::test {

// A district-7000 user on survey 5 (period 01/01/2025 to 31/12/2025), with
// a survey 6 beside it, staff, an area and the sample types.
class OlderCanineFixture : public TerritoryFixture {
protected:
    void SetUp() override
    {
        TerritoryFixture::SetUp();
        gNridedis = QStringLiteral("7000");
        gCodDistrito = QStringLiteral("7000");
        gDsidedis = QStringLiteral("7000 - D. S. OESTE");
        gIdxDistrito = 7;
        gNuminca = gNuminca_2 = gNumIdtoInqrCani = QStringLiteral("5");
        gDesInqrCani = gDescinca = QStringLiteral("INQUERITO 2025");
        gDatInicInqr = QStringLiteral("01/01/2025");
        gDatFimInqr = QStringLiteral("31/12/2025");
        gCdatisan_2 = QStringLiteral("ADM");
        // The second survey lets a test repeat a bulletin number or sample code outside survey 5
        // and check that it is left alone.
        exec("INSERT INTO qe701040 (numinca, descinca, AnoReferencia) VALUES (5, 'INQUERITO 2025', '2025'), "
             "(6, 'INQUERITO 2026', '2026')");
        // Agents 11 and 12 and supervisor 501 are the ones boletim writes by default, so their
        // codes must stay in step with it.
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (11, 7000, 'ANA'), (12, 7000, 'BIA'), "
             "(501, 7000, 'SUPER'), (900, 0, 'CENTRAL')");
        exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (7000, 71, 'AREA OESTE')");
        exec("INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (0, 'PAPEL FILTRO'), (1, 'SORO'), (2, 'SANGUE')");
    }

    // A bulletin row of survey 5 (or another) and its samples "7A<n>", "7B<n>"...
    void boletim(int numero, int amostras = 0, const QVariantMap &extra = {}, int numinca = 5)
    {
        QVariantMap v{{"numboletim", numero}, {"numdistrito", 7000}, {"numinca", numinca}, {"nrideaab", 71},
                      {"dtcoleta", QDateTime(QDate(2025, 3, 10), QTime(0, 0))}, {"cdauxsan1", 11}, {"cdauxsan2", 12},
                      {"nridesep", "10/2025"}, {"catboletim", "AM"}, {"numsuperv", 501}, {"tipomat", 1},
                      {"sitboletim", 0}};
        // Inserting an existing key replaces its value, so a test can override a default:
        // {"tipomat", 0} turns the serum bulletin into a filter paper one.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            v.insert(it.key(), it.value());
        QStringList cols, marks;
        // Each column name is also its placeholder name, so the map can be bound as it is.
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            cols << it.key(), marks << ":" + it.key();
        exec("INSERT INTO qe701041 (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", v);
        // The letter counts up from A: boletim(15, 2) writes 7A15 and 7B15.
        for (int i = 0; i < amostras; ++i)
            amostra(numero, QStringLiteral("7") + QChar('A' + i) + QString::number(numero), {}, numinca);
    }
    void amostra(int numboletim, const QString &codigo, const QVariantMap &extra = {}, int numinca = 5)
    {
        QString cols = "codamostra, numboletim, numdistrito, numinca, nomecao";
        QString vals = ":c, :b, 7000, :i, 'REX'";
        QVariantMap v{{"c", codigo}, {"b", numboletim}, {"i", numinca}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            // The x_ prefix keeps an extra column's placeholder apart from :c, :b and :i. An extra
            // must not name one of the five fixed columns, which would then be listed twice.
            cols += ", " + it.key();
            vals += ", :x_" + it.key();
            v.insert("x_" + it.key(), it.value());
        }
        exec("INSERT INTO qe701042 (" + cols + ") VALUES (" + vals + ")", v);
    }
    // The survey is fixed at 5 in both inserts, so this suits samples of that survey alone. The
    // exam and its quality row share the same key, which lets a test check that they are deleted
    // together.
    void exame(int id, int numboletim, const QString &codigo)
    {
        exec("INSERT INTO exame (Id_exame, Codamostra, Numboletim, Numdistrito, Numinca) VALUES (:k, :c, :b, 7000, 5)",
             {{"k", id}, {"c", codigo}, {"b", numboletim}});
        exec("INSERT INTO Exame_Tipo_qualidade_amostra (Numinca, Numdistrito, Numboletim, Id_tipo_qualidade_amostra, "
             "Codamostra, Id_exame) VALUES (5, 7000, :b, 1, :c, :k)",
             {{"k", id}, {"c", codigo}, {"b", numboletim}});
    }
};

} // namespace murva::test
