#pragma once
// Sample-quality screen: for a laboratory month of the current survey, the
// shares of heterogeneous, mouldy, corrected, returned and typed-without-
// sample samples of each unit, charted and printed (TZB0001). Two further
// pages (a monthly and a yearly analysis by collection date) work when
// shown; their tabs are hidden.
#include "platform/chart/Chart.h"
#include "statistics/QualidadeAmostraDados.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QAction;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::statistics {

class TfrmGraficoQualidadeAmostra : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraficoQualidadeAmostra(QWidget *parent = nullptr);
    ~TfrmGraficoQualidadeAmostra() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *tbsMensal;
    QWidget *tbsAnual;
    // Quality page
    chart::Chart *Chart3;
    QCheckBox *CheckBox1;
    QComboBox *cbbMesGrafico1;
    QPushButton *BitBtn2;
    QPushButton *bmpRelatorio;
    QPushButton *BitBtn4;
    QProgressBar *gagGrafico;
    shell::PanelStatusBar *StatusBar1;
    // Monthly page
    chart::Chart *Chart1;
    QCheckBox *chb3DG1;
    QComboBox *cbbAnoMensal;
    QComboBox *cbbMesMensal;
    QPushButton *bmpOKMensal;
    QPushButton *bmpRelMensal;
    QPushButton *bmpFecharMensal;
    QProgressBar *gagMensal;
    // Yearly page
    chart::Chart *Chart2;
    QCheckBox *chb3DG2;
    QComboBox *cbbDistritoG2;
    QComboBox *cbbAnoG2;
    QPushButton *BitBtn5;
    QPushButton *BitBtn1;
    QProgressBar *gagAnual;
    QAction *actG2;

    // The tally of the last completed update (the report prints it).
    const std::optional<QualityTally> &tally() const { return m_tally; }

    void BitBtn2Click();
    void bmpRelatorioClick();
    void bmpOKMensalClick();
    void bmpRelMensalClick();
    void actG2Execute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<QualityTally> m_tally;
};

// The screen's instance while it is open.
inline TfrmGraficoQualidadeAmostra *frmGraficoQualidadeAmostra = nullptr;

// Menu 119: creates the screen and shows it modally; it is freed on close.
void abrirGraficoQualidadeAmostra(QWidget *parent);

} // namespace murva::statistics
