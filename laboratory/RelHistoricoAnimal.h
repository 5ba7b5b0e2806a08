#pragma once
// One animal's data and history, printed from the history screen (portrait,
// printed even when the sample is not found).
#include "platform/report/Report.h"

#include <QSqlDatabase>
#include <memory>

namespace murva::laboratory {

// The sample code the history screen hands to the report.
inline QString gCodAmostraHistorico;

class TfrmRelHistoricoanimalUndividual {
public:
    // Reads the sample gCodAmostraHistorico of the survey when it runs.
    TfrmRelHistoricoanimalUndividual(QSqlDatabase db, int numinca);
    report::Report &QuickRep1() { return *m_report; }

    // "D.S.Quinelo" ... "D.S.Campo Duriel"; any other code the control centre.
    static QString nomeDistrito(int codigo);

private:
    std::unique_ptr<report::Report> m_report;
};

} // namespace murva::laboratory
