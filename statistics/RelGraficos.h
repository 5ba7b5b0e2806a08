#pragma once
// The reports of the chart screens: the sample-quality table (TZB0001), the
// monthly quality report, and the district and laboratory tables that carry
// a chart bitmap in their page footer.
#include "platform/report/Report.h"
#include "statistics/DesempenhoDados.h"
#include "statistics/QualidadeAmostraDados.h"

#include <QImage>
#include <QSqlDatabase>
#include <memory>

namespace murva::statistics {

// TfrmRelQualidadeAmostra2: the tally of the last quality update, its
// typed-without-sample column counted again without the name condition.
// The period names the month of that update and the survey `descinca`.
std::unique_ptr<report::Report> relQualidadeAmostra2(const QSqlDatabase &db, int numinca, const QualityTally &tally,
                                                     const QString &descinca);

// TfrmRelQualidadeAmostra: per district (codLMV other than 0), each quota
// month of the survey collected in `year`, and the period's sums.
std::unique_ptr<report::Report> relQualidadeAmostra(const QSqlDatabase &db, int numinca, int year);

// TfrmRelGraficoInformacao2 (district table: typed, sent, quota) and
// TfrmRelGraficoInformacao3 (laboratory table: received, analysed, quota),
// both for the current month of the server's clock, with `chart` stretched
// over the page footer's picture QRImage1.
std::unique_ptr<report::Report> relGraficoInformacao2(const QSqlDatabase &db, const QImage &chart);
// The district table of given rows (the performance screen's chart month).
std::unique_ptr<report::Report> relGraficoInformacao2(const QSqlDatabase &db, const QImage &chart, report::Rows rows);
std::unique_ptr<report::Report> relGraficoInformacao3(const QSqlDatabase &db, const QImage &chart);

// The rows of those tables: descricao, codlmv and the three figures (empty
// for a row that is not one of the ten units).
report::Rows informacaoDistritoRows(const QSqlDatabase &db);

// A district chart's figures: typed and sent per unit, and its quota row
// (none before any update: every figure 0).
struct FigurasDistrito {
    DistrictCounts typed;
    DistrictCounts sent;
    std::optional<QuotaRow> quota;
};
report::Rows informacaoDistritoRows(const QSqlDatabase &db, const FigurasDistrito &figuras);
report::Rows informacaoLaboratorioRows(const QSqlDatabase &db);

} // namespace murva::statistics
