/*
 * Writes bulletins (qe701051) and sprayed houses (qe701052) with plain INSERTs, so no form rule
 * runs on the values. A test calls bol first and then casa with the same number. Both default to
 * operation 1 and district 4000, so short calls meet on one bulletin.
 */
#pragma once
#include "tests/spraying/Fixture.h"

namespace murva::test {

// Bulletins and sprayed houses straight into the tables, for the search and
// the bonus.
class SprayingDataFixture : public SprayingFixture {
protected:
    // Callers fill this by position, as in bol({1, QDate(2023, 5, 11)}), so a new field belongs at
    // the end, with a default.
    struct Boletim {
        int numero;
        QDate data;
        int agente = 77;
        QString semana = QStringLiteral("19/2023");
        int oper = 1;
        int distrito = 4000;
        QVariant incidente = 1;
        int digitador = 77;
    };
    void bol(const Boletim &b)
    {
        // The stored time is 14:30, so a period that ends at midnight of its last day would miss
        // that day's bulletin.
        exec("INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, areabrg, datborr, agesani, semepid, catbole, "
             "numsupe, numsitu, numdigi, id_intercorrencia, id_Borrifacao_Categoria) "
             "VALUES (:n, :o, :d, 1, :dt, :ag, :s, 'CA', 78, 0, :dig, :inc, 1)",
             {{"n", b.numero},
              {"o", b.oper},
              {"d", b.distrito},
              {"dt", QDateTime(b.data, QTime(14, 30))},
              {"ag", b.agente},
              {"s", b.semana},
              {"dig", b.digitador},
              {"inc", b.incidente.isNull() ? QVariant(QMetaType(QMetaType::Int)) : b.incidente}});
    }
    // uniborr and motirec: -1 leaves the column empty.
    void casa(int boletim, const QString &seq, int uniborr, int motirec = -1, double carga = 1.0,
              const QString &dono = QStringLiteral("FULANO"), int oper = 1, int distrito = 4000,
              const QString &quadra = QStringLiteral("00012"))
    {
        const QVariant nulo(QMetaType(QMetaType::Int));
        // SituacaoBoletim follows motirec: -1 gives 0, while 0 is a real reason and gives 1.
        exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, numquat, nomprop, quacarg, uniborr, "
             "motirec, SituacaoBoletim, proutil) VALUES (:s, :b, :o, :d, :q, :p, :c, :u, :m, :sit, 'DELTAMETRINA - SC')",
             {{"s", seq},
              {"b", boletim},
              {"o", oper},
              {"d", distrito},
              {"q", quadra},
              {"p", dono},
              {"c", carga},
              {"u", uniborr < 0 ? nulo : QVariant(uniborr)},
              {"m", motirec < 0 ? nulo : QVariant(motirec)},
              {"sit", motirec < 0 ? 0 : 1}});
    }
};

} // namespace murva::test
