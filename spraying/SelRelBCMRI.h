#pragma once
// "BCMRI": a district and a period, written into the dialog's BCMRI workbook.
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace murva::spraying {

class TfrmSelRelBCMRI : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelRelBCMRI(QWidget *parent = nullptr, QSqlDatabase db = {});

    QComboBox *cbbDistrito;
    QDateEdit *dtpInicial;
    QDateEdit *dtpFinal;
    QPushButton *BitBtn1; // "&Gerar relatório"
    QPushButton *BitBtn2; // "&Sair"

    void BitBtn1Click();

private:
    QSqlDatabase m_db;
};

void abrirSelRelBCMRI(QWidget *parent);

} // namespace murva::spraying

inline murva::spraying::TfrmSelRelBCMRI *frmSelRelBCMRI = nullptr;
