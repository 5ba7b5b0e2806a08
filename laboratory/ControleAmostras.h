#pragma once
// What the sample control screen ("Controle de Amostras") computes: the
// quota and the monthly counts per sample district for its two charts, the
// memo of the control centre, and the trees and list of its hidden pages.
#include "laboratory/Tramite.h"
#include "platform/chart/ChartData.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

namespace murva::laboratory {

class ControleAmostras {
public:
    explicit ControleAmostras(QSqlDatabase db) : m_db(std::move(db)) {}

    // The chart's points: 1000 .. 9000 and the control centre (0).
    static const QList<int> &distritos();
    // "D.S.Quinelo" ... "CCZ" and "1000 - D.S.Quinelo" ... "0000 - CCZ".
    static QString rotuloCota(int distrito);
    static QString rotuloDistrito(int distrito);

    // cota1000 .. cota9000, cotaCCZ of the quota table's first row, in the
    // points' order; zeros when the table is empty.
    QList<int> cotas() const;

    enum class Contagem { Digitada, Enviada, Recebida, Analisada };
    // Samples per sample district of the bulletins delivered in the month
    // (of any year): all of them, those with a protocol, those also coded,
    // and those coded with a result typed.
    QHash<int, int> contar(Contagem tipo, int mes) const;

    // The district chart (typed and sent, January) and the laboratory chart
    // (received and analysed, the month given).
    void graficoDistritos(chart::ChartData &data) const;
    void graficoLaboratorio(chart::ChartData &data, int mes) const;
    // The control centre's lines of the laboratory page's memo.
    QStringList memo() const;

    // The hidden pages: the trees of sent, received and returned protocols,
    // of the user's district ("0": every district); the control centre's
    // positive dogs collected for the district.
    enum class Arvore { Distrito, Laboratorio, Devolvida };
    NoTramite arvore(Arvore qual, const QString &nridedis) const;
    QList<QVariantMap> caesCCZ(const QString &nridedis) const;

private:
    QSqlDatabase m_db;
};

} // namespace murva::laboratory
