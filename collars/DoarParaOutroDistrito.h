#pragma once
// "Doar coleira para outro distrito.": collars of the district's stock sent
// to another district, where they wait for its confirmation.
#include "collars/CollarLedger.h"
#include "shell/Screens.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace murva::collars {

class TfrmDoarParaOutroDistrito : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDoarParaOutroDistrito(QWidget *parent = nullptr, QSqlDatabase db = {});

    QTableWidget *dbgSaldo; // "Coleiras disponíveis"
    QComboBox *cbbDistrito;
    QLineEdit *mkePequena;
    QLineEdit *mkeMedia;
    QLineEdit *mkeGrande;
    QPushButton *bmpEnviar;
    QPushButton *bmpFechar;

    void FormShow();
    void EnviarClick();

private:
    QSqlDatabase m_db;
    Coleiras m_mostrado; // the stock shown
};

void abrirDoarParaOutroDistrito(const shell::ScreenRequest &request);

} // namespace murva::collars
