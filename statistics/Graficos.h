#pragma once
// Charts screen of the calendar: for the month of a date of 2006, each unit's
// quota beside the samples typed and sent (district page) and received and
// analysed (laboratory page), counted by calendar month of any year; each
// page prints its chart under its table.
#include "platform/chart/Chart.h"

#include <QDialog>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::statistics {

class TfrmGraficos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraficos(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QAction *actImprimirGraficoChart1;
    QAction *actFechar;
    QAction *actDistritoGrafico;
    QAction *actDistritoGrafico2;
    QTabWidget *PageControl1;
    QWidget *tbsDistritos;
    QWidget *tbsLaboratorio;
    chart::Chart *Chart1;
    QCheckBox *CheckBox1;
    QCalendarWidget *mtcCalendario;
    QPushButton *BitBtn1;
    chart::Chart *Chart2;
    QCheckBox *CheckBox2;
    QPushButton *BitBtn2;
    shell::PanelStatusBar *StatusBar1;

    void distritoGrafico();
    void distritoGrafico2();
    void imprimeDistrito();
    void imprimeLaboratorio();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    int m_quotaYear = 0;
    int m_quotaMonth = 0;
};

void abrirGraficos(QWidget *parent);

} // namespace murva::statistics
