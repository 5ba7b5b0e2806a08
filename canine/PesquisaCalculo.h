#pragma once
// What the general search's grid and its export share of the calculated
// columns: the samples' keys, the statement's findings per sample and the
// rules that hide a result. Within canine/ only.
#include "canine/PesquisaGeral.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVarLengthArray>
#include <QVariant>

namespace murva::canine::calculo {

// "(:p0, :p1, ...)" with the values added.
QString emLista(const QString &prefixo, const QList<QVariant> &valores, QVariantMap &binds);

// A sample by survey and code (`codamostra` trimmed, as the keys and the
// statement's rows are read): no text is built to find it.
struct ChaveAmostra {
    qint64 numinca;
    QString codamostra;
    bool operator==(const ChaveAmostra &o) const { return numinca == o.numinca && codamostra == o.codamostra; }
};
inline size_t qHash(const ChaveAmostra &k, size_t seed = 0)
{
    return qHashMulti(seed, k.numinca, k.codamostra);
}
inline ChaveAmostra chaveAmostra(qint64 numinca, const QString &codamostra)
{
    return {numinca, codamostra};
}

// A sample's key in the calculated columns' statement.
struct ChaveCalculo {
    qint64 numinca, numdistrito, numboletim;
    QString codamostra;
};

// What the calculated columns' statement tells of one sample (by survey and
// code): its last three history entries, latest first, its first two exams
// and its latest certificate printing.
struct Calculado {
    struct Historico {
        QVariant nome;
        QDateTime quando;
    };
    struct Exame {
        QVariant amostra, metodo, resultado, lote;
        QDateTime validade;
    };
    // At most three and two: held in place, not allocated per sample.
    QVarLengthArray<Historico, 3> historicos;
    QVarLengthArray<Exame, 2> exames;
    QDateTime impresso;
};
using Calculados = QHash<ChaveAmostra, Calculado>;

// A page holds few distinct days (a bulletin's samples share theirs, as exam
// batches and history days repeat from sample to sample), and each reading
// of a local date and time asks the system for its time zone: each text is
// read once.
class Dias {
public:
    QDateTime operator()(const QVariant &v);

private:
    QHash<QString, QDateTime> m_lidos;
};

// The calculated columns' statement, prepared once and read forward-only;
// the grid's pages and the export's batches run it again.
struct ConsultaCalculada {
    db::RepeatedQuery query;
    Dias dias;

    Calculados le(const QList<ChaveCalculo> &chaves);
    void setDatabase(const QSqlDatabase &db);

private:
    QString m_sql;
};

// The final result as the grid shows it: hidden from a district while the
// sample is unconfirmed, and from anyone but the laboratory while not "OK".
QString resultadoFinal(const Visao &v, const QString &resultado, const QString &conf, bool confirmada);

// The last confirmation day whose result is released to a district user
// (resultadoLiberado()): computed once for a page or an export.
QDate ultimoDiaLiberado(const Visao &v);
bool liberado(bool central, const QString &conf, const QDate &diaConfirmacao, const QDate &ultimoDia);

} // namespace murva::canine::calculo
