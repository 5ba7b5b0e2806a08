#pragma once
// Performance screen: a quota month of the current survey, each unit's quota
// beside the samples typed and sent (page "Distrito ") or received and
// analysed (page "Laboratório"); the district chart prints under the
// district table (TfrmRelGraficoInformacao2).
#include "platform/chart/Chart.h"
#include "statistics/RelGraficos.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace murva::statistics {

class TfrmGraficoDesempenho : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraficoDesempenho(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *tbsDistrito;
    QWidget *tbsLaboratorio;
    chart::Chart *Chart1;
    QCheckBox *CheckBox1;
    QComboBox *cbbMes;
    QPushButton *BitBtn3;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
    chart::Chart *Chart2;
    QCheckBox *CheckBox2;
    QComboBox *cbbMesG2;
    QPushButton *BitBtn6;
    QPushButton *BitBtn4;
    QAction *actChameCargaG_1_2;
    QAction *actCarregaG1;
    QAction *actCarregaG2;
    QAction *actImprimeG1;
    QAction *actFechar;

    void carregaG1();
    void carregaG2();
    void imprimeG1();

private:
    FigurasDistrito m_tabela; // the district chart's figures, for its print
};

void abrirGraficoDesempenho(QWidget *parent);

} // namespace murva::statistics
