#pragma once
// The monthly sample control of the current canine survey: report 102 (the
// laboratory's view per quota month) and RCI-15 with its month picker (the
// units' quotas against what the laboratory received).
#include "platform/db/Dialect.h"
#include "platform/report/Report.h"
#include "statistics/ReportCommon.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace murva::statistics {

// Report 102: a page per quota month of the survey, a line per unit.
report::Rows linhasControleMensal(const QSqlDatabase &db, int numinca);
std::unique_ptr<report::Report> relatorioControleMensalAmostra(const QSqlDatabase &db, const Inquerito &inq);

// The survey's samples of bulletins with one of the month codes, counted by
// month code, unit, result, confirmation, return and typed-without-sample
// (the survey under :inca).
QString sqlGruposDoInquerito(const QStringList &codigos, QVariantMap *binds);
// The survey's (:inca) samples of unsent bulletins by month of collection and unit.
QString sqlNaoEnviadas(const db::Dialect &dialect);

// RCI-15 for the picker's month text ("Todos", "10 - Outubro", or empty
// for none chosen, which reads as "Todos").
report::Rows linhasMensalAmostra(const QSqlDatabase &db, int numinca, const QString &textoMes);
std::unique_ptr<report::Report> relatorioMensalAmostra(const QSqlDatabase &db, const Inquerito &inq,
                                                       const QString &textoMes);

// The month picker of RCI-15 ("632 - Relatório mensal.").
class TfrmSelRelMensal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelMensal(QWidget *parent = nullptr);

    QLabel *lblDescricaoInq;
    QComboBox *cbbMes;
    QPushButton *bmpVisualizar;
    QPushButton *bmpCancelar;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void bmpVisualizarClick();
    report::Report *relatorio() const { return m_report.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void carregarMeses();
    int m_tag = 0;
    bool m_carregado = false;
    std::unique_ptr<report::Report> m_report;
};

void abrirControleMensalAmostra(QWidget *parent);
void abrirSelRelMensal(int tag, QWidget *parent);

} // namespace murva::statistics
