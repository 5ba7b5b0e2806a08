#pragma once
// "Recebimento de coleiras.": the district confirms a distribution of the
// central level (booked whole into its stock as large collars) or a
// donation of another district.
#include "shell/Screens.h"

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace murva::collars {

class TfrmColeirasRecebeDistrito : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColeirasRecebeDistrito(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *cbbOrigem;
    QTableWidget *dbgNivelCentral; // the distribution key in the last, hidden column
    QTableWidget *dbgDistrito;     // the donation key in the last, hidden column
    QPushButton *bmpConfirmar;
    QPushButton *bmpFechar;

    void FormShow();
    void OrigemChange();
    void ConfirmarClick();

private:
    void carregarCentral();
    void carregarDoacoes();
    QSqlDatabase m_db;
};

void abrirColeirasRecebeDistrito(const shell::ScreenRequest &request);

} // namespace murva::collars
