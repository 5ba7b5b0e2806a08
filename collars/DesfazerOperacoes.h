#pragma once
// "Desfazer operações.": undoes one loss, return or adjustment of a team.
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace murva::collars {

class TfrmDesfazerOperacoes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDesfazerOperacoes(QWidget *parent = nullptr, QSqlDatabase db = {});
    ~TfrmDesfazerOperacoes() override;

    QTabWidget *PageControl1;
    QLineEdit *mkeCodACE;
    QLineEdit *mkeDescriaoACE;
    QPushButton *bmpLocalizar;
    QComboBox *cbbOperacao;    // "Perda", "Devolução", "Ajuste"
    QPushButton *BitBtn1;      // "Pesquisar operação"
    QTableWidget *DBGrid1;     // the key in the last, hidden column
    QPushButton *bmpExcluirOperacao;
    QPushButton *bmpSair;

    void mkeCodACEExit();
    void PesquisarOperacaoClick();
    void ExcluirOperacaoClick();
    void LocalizarClick();

private:
    QSqlDatabase m_db;
};

} // namespace murva::collars

inline murva::collars::TfrmDesfazerOperacoes *frmDesfazerOperacoes = nullptr;
