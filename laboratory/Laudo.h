#pragma once
// "043 - Emissão de Laudos": certificates of confirmed samples of a district
// by bulletin, protocol or collection period, with the record of their issue,
// and the check of certificates never issued.
#include "laboratory/EmissaoLaudo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace murva::laboratory {

class TfrmLaudo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLaudo(QWidget *parent = nullptr);

    QComboBox *cbxdistrito;
    QRadioButton *radioboletim;
    QLineEdit *txtboletim;
    QRadioButton *radioprotocolo;
    QLineEdit *txtprotocolo;
    QRadioButton *radioperiodo;
    QDateEdit *txtdataini;
    QDateEdit *txtdatafim;
    QCheckBox *chkemirelat;
    QRadioButton *radiopositivo;
    QRadioButton *radionegativo;
    QRadioButton *radiomonduv;
    QPushButton *BitBtn1; // "&Ok"
    QPushButton *BitBtn2; // "&Sair"
    QComboBox *cbxresamos;
    QPushButton *SpeedButton1;
    QLabel *Shape1;       // the status lamp; its colour in the property "cor"
    QTableWidget *DBGrid1;

    void ok();           // "&Ok"
    void verificar();    // "&Verificação de laudos não impressos"
    void copiarLinha();  // Enter on a grid row

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lampada(const QColor &cor);
};

inline TfrmLaudo *frmLaudo = nullptr;

} // namespace murva::laboratory
