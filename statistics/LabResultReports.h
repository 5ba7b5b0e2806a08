#pragma once
// The laboratory result reports of a reference year (RIC003 per month,
// RIC004 per district, REL005.1 and REL005.2 per coverage area) and the
// selection form that prints them.
#include "platform/report/Report.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QComboBox;
class QPushButton;

namespace murva::statistics {

// What the selection form gathered for one print.
struct SelecaoRIC {
    QString distrito;   // "Todos" or a district item
    int numDistrito = 0; // 0 for "Todos"
    QString ano;        // the year's text
    int mes = 0;        // item index of the month list: 0 "Todos", 1..12
    QString mesTexto;   // the month item's text

    static SelecaoRIC of(const QString &distrito, const QString &ano, int mes);
    // "Regional:<district>, Mês: <month>, Ano: <year>"
    QString linhaSelecao() const;
};

// The statement that counts the year's samples grouped by `grupo` (an SQL
// expression over the bulletin b), with the selection's values in *binds.
QString sqlContagemLaboratorio(const SelecaoRIC &sel, const QString &grupo, QVariantMap *binds);

// Rows: Ano, NumeroMes, NomeMes and the eight quantities, in month order.
report::Rows consultaLaboratorio(const QSqlDatabase &db, const SelecaoRIC &sel);
// Rows: Distrito (the unit's description) and the quantities, by description;
// the row of "0000 - DEDER" is left out.
report::Rows consultaPorRegional(const QSqlDatabase &db, const SelecaoRIC &sel);
// Rows: Distrito, Ano, Area, RE, Total, ordered by district and area so that
// a district's areas follow one another. Census bulletins only when asked.
report::Rows consultaAreaAbrangencia(const QSqlDatabase &db, const SelecaoRIC &sel, bool somenteCensitario);

std::unique_ptr<report::Report> relatorioRIC003(const QSqlDatabase &db, const SelecaoRIC &sel);
std::unique_ptr<report::Report> relatorioRIC004(const QSqlDatabase &db, const SelecaoRIC &sel);
// REL005.1 (census bulletins, prevalence) or REL005.2 (every bulletin, positivity).
std::unique_ptr<report::Report> relatorioREL005(const QSqlDatabase &db, const SelecaoRIC &sel, bool prevalencia);

class TfrmSelRIC_Principal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRIC_Principal(QWidget *parent = nullptr);

    QComboBox *cbbDistrito;
    QComboBox *cbbAno;
    QComboBox *cbbMes;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;

    // 3 RIC003, 4 RIC004, 51 REL005.1, 52 REL005.2.
    int tag() const { return m_tag; }
    void setTag(int tag);
    static QString legendaDoTag(int tag);

    void BitBtn2Click();
    // The report of the last print, kept after its preview.
    report::Report *QuickRep1() const { return m_report.get(); }

private:
    int m_tag = 0;
    std::unique_ptr<report::Report> m_report;
};

// The menu's action: the selection form with its tag, shown modally.
void abrirSelRIC(int tag, QWidget *parent = nullptr);

} // namespace murva::statistics
