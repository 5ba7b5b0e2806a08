#pragma once
// The laboratory's monthly control reports RIC20 to RIC26 and the month
// picker of RIC20.
#include "platform/report/Report.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>
#include <optional>

class QComboBox;
class QPushButton;

namespace murva::canine {

// "JANEIRO" -> "JA" ... "DEZEMBRO" -> "DZ"; any other text: empty.
QString codigoDoMes(const QString &nome);

// The RIC20 rows: per district name ("distrito") and description
// ("descricao") of the survey's samples whose laboratory code carries the
// month code (every month's without one), their count ("quantidade").
report::Rows linhasRIC20(const QSqlDatabase &db, int numinca, const std::optional<QString> &codigoMes);
// RIC20 over those rows, its title with the month name appended (none: the
// title as the report is created).
std::unique_ptr<report::Report> relatorioRIC20(const QSqlDatabase &db, const report::Rows &linhas, const QString &mes);
// RIC21 for the survey and a month code (empty: every month).
std::unique_ptr<report::Report> relatorioRIC21(const QSqlDatabase &db, int numinca, const QString &codigoMes);
// RIC22 .. RIC26: their header only.
std::unique_ptr<report::Report> relatorioRICCabecalho(const QSqlDatabase &db, int numero);

// "Selecione": the month of RIC20.
class TfrmSelRelControleCota : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelControleCota(QWidget *parent = nullptr);
    QComboBox *cbxMes;
    QPushButton *btnGerar;
    QPushButton *btnCancelar;
    // The month handed back; empty when cancelled.
    QString mes() const { return m_mes; }

private:
    QString m_mes;
};

// The launchers of the ledger screen's "Relatórios" tab.
void abrirRIC20(const QSqlDatabase &db, QWidget *parent);
void abrirRIC21(const QSqlDatabase &db, QWidget *parent);
void abrirRICCabecalho(const QSqlDatabase &db, int numero, QWidget *parent);
// The quota columns screen's: RIC20 as the report is created, over every
// month, without the month picker; RIC21 without the month asked.
void abrirRIC20Criado(const QSqlDatabase &db, QWidget *parent);
void abrirRIC21Criado(const QSqlDatabase &db, QWidget *parent);

} // namespace murva::canine
