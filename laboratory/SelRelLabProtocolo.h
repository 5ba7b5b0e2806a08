#pragma once
// "044 - Imprimir.": the laboratory's conference form and the district
// protocol sheet of a protocol.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace murva::laboratory {

class TfrmSelRelLabProtocolo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelLabProtocolo(QWidget *parent = nullptr);

    QRadioButton *rdbProtocolo;
    QRadioButton *rdbConferencia;
    QLineEdit *mkeProtocolo;
    QLineEdit *mkeCodLab;
    QPushButton *BitBtn1; // "&OK"
    QPushButton *BitBtn2; // "&Cancelar"

    void ok();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

inline TfrmSelRelLabProtocolo *frmSelRelLabProtocolo = nullptr;

} // namespace murva::laboratory
