#pragma once
// "Pesquisa": finds a field team of the district by name or code and writes
// the chosen team's code and name into the form that opened it, named by
// the hub's Tag (1 to 4) or by the picker's own Tag (5 and 6).
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace murva::collars {

class TfrmDistColeiraEquipePesq : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDistColeiraEquipePesq(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmDistColeiraEquipePesq() override;

    int Tag = 0;
    QComboBox *cbbSelecao;   // "Nome", "Código"
    QLineEdit *edtParametro;
    QPushButton *bmpPesquisar;
    QPushButton *bmpOK;
    // Distrito, Código, Nome, and Controle hidden.
    QTableWidget *dbgPrincipal;

    void PesquisarClick();
    void OKClick();

private:
    QSqlDatabase m_db;
};

} // namespace murva::collars

inline murva::collars::TfrmDistColeiraEquipePesq *frmDistColeiraEquipePesq = nullptr;
