#pragma once
// The printed lists of the result configuration and of the exam-kit
// batches. Each print creates its report anew.
#include "platform/report/Report.h"

#include <QSqlDatabase>
#include <memory>

namespace murva::laboratory {

// "Combinação de Resultado": every decision row, grouped by method pair, and
// the descriptions of every method at the end.
class TfrmRelCombinacaoResultado {
public:
    explicit TfrmRelCombinacaoResultado(QSqlDatabase db);
    report::Report &QuickRep1() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

// "Lote de exame": every batch with its districts, whatever the screen lists.
class TfrmLoteExameRealatorio {
public:
    explicit TfrmLoteExameRealatorio(QSqlDatabase db);
    report::Report &QuickRep1() { return *m_report; }

private:
    std::unique_ptr<report::Report> m_report;
};

} // namespace murva::laboratory
