#pragma once
// The about box of the program.
#include <QDialog>

class QLabel;
class QPushButton;

namespace murva::shell {

class TFRMSobre : public QDialog {
    Q_OBJECT
public:
    explicit TFRMSobre(QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QLabel *lblVersao;
    QLabel *lblLicenca;
    QPushButton *btnOK;
};

// Shows the about box modally and releases it.
void mostrarSobre(QWidget *parent = nullptr);

} // namespace murva::shell

inline murva::shell::TFRMSobre *FRMSobre = nullptr;
