#pragma once
// The parameter dialogs of the numbered reports: TfrmParam342 (district,
// period and positivity) and TfrmParam391 (a coverage area or an agent of a
// district). Both dispatch on gNumRelatorio when OK is pressed.
#include "entomology/ReportFrame.h"

#include <QDialog>
#include <QVariantMap>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace murva::entomology {

class TfrmParam342 : public QDialog {
    Q_OBJECT
public:
    // options: periodEnabled, positivesEnabled, districtItems (a list in
    // place of the ten), districtEnabled, as the menu item sets them.
    explicit TfrmParam342(const QVariantMap &options = {}, QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QGroupBox *grbModulo;
    QLineEdit *edtNridepes;
    QLineEdit *edtDsidepes;
    QGroupBox *grbData;
    QLineEdit *mseDtini;
    QLineEdit *mseDtfim;
    QGroupBox *rdgPositiv;
    QButtonGroup *rdgPositivItems;
    QGroupBox *grbDistrito;
    QComboBox *cbxDsidedis;
    QPushButton *bitAtualizar;
    QPushButton *bitCancelar;

    // What showing the dialog does (caption, module group, district,
    // remembered range).
    void FormShow();
    // Field exits; false when the value was refused.
    bool mseDtiniExit();
    bool mseDtfimExit();
    bool cbxDsidedisExit();
    void bitAtualizarClick();
    // The values a report run is given.
    ReportParams params() const;

private:
    bool dateExit(QLineEdit *edit, const QString &remembered);
    QString m_inicio, m_fim;
};

class TfrmParam391 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParam391(QWidget *parent = nullptr);

    QComboBox *cbxDsidedis;
    QGroupBox *grbModulo;
    QLineEdit *edtNridetra;
    QLineEdit *edtDsidetra;
    QGroupBox *rdgSelecao;
    QRadioButton *rdbArea;
    QRadioButton *rdbAgente;
    QTableWidget *dbgQuarteirao; // queArea
    QTableWidget *dbgAgente;     // queAgente
    QPushButton *bitAtualizar;
    QPushButton *bitCancelar;

    void FormShow();
    // Chooses an item of rdgSelecao (0 area, 1 agent) as a click does.
    void rdgSelecaoClick(int item);
    void bitAtualizarClick();
    ReportParams params() const;

private:
    void openGrid(QTableWidget *grid, const QString &sql, const QStringList &heads);
};

// Openers for the screen catalogue.
void abrirParam342(const shell::ScreenRequest &request);
void abrirParam391(const shell::ScreenRequest &request);

} // namespace murva::entomology
