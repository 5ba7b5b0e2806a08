#pragma once
// The protocol sheet ("Protocolo de Amostras"): the paper that travels with a
// protocol, its bulletins four to a row with their samples underneath. Every
// protocol screen and the laboratory's protocol printing use the one entry
// point TfrmRelProtocolo2::imprimir.
#include "platform/report/Report.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class QWidget;

namespace murva::canine {

// The bulletin total "Tot. Bol.:" prints, set by the caller to the number of
// the protocol's bulletins.
inline int gTotalBoletim = 0;

// The district name after "Reg.:" ("D.S.Quinelo"; any other value as the number).
QString nomeRegional(int numdistrito);

// Of four sample lists side by side, the column (1..4) whose list drives the
// sample lines: the longest, the highest column among equals.
int colunaQueConduz(const QList<int> &tamanhos);

class TfrmRelProtocolo2 {
public:
    // The protocol's bulletins of the survey; with `comDataEntrega` their
    // delivery date too, which the page footer then prints.
    TfrmRelProtocolo2(const QSqlDatabase &db, int numinca, int numproto, bool comDataEntrega);

    // The caller's whole job: counts the protocol's bulletins of the survey,
    // shows "Protocolo não encontrado." when there is none (false), else
    // sets gTotalBoletim to the count and previews the sheet. A protocol
    // number that is not a whole number is not found.
    static bool imprimir(const QSqlDatabase &db, const QString &numinca, const QString &numproto,
                         bool comDataEntrega, QWidget *parent = nullptr);

    report::Report &report() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

} // namespace murva::canine
