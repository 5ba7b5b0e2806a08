#pragma once
#include <QDialog>
#include <QPointer>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace murva::shell {

// "Pesquisa usuário.": picks a person by code or name and writes the choice
// into the screen that opened it. Tag names the caller: 1 the general canine
// search, 2 the spraying search; the caller hands itself over, and the
// choice goes into its edits mkeCodUsuario and edtNomeUsuario.
class TfrmPesquisaUsuario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaUsuario(QWidget *caller, int tag, QSqlDatabase db = {});

    int Tag;
    QLineEdit *edtCodigo;
    QLineEdit *edtNome;
    QPushButton *btnPesquisar;
    QPushButton *btnOK;
    QTableWidget *grdUsuarios;

    void PesquisarClick();
    void OKClick();

private:
    QPointer<QWidget> m_caller;
    QSqlDatabase m_db;
};

} // namespace murva::shell

inline murva::shell::TfrmPesquisaUsuario *frmPesquisaUsuario = nullptr;
