#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QPushButton;

namespace murva::shell {

// "Troca de Senha": the logged user replaces his own password.
class TfrmTrocaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrocaSenha(QWidget *parent = nullptr, QSqlDatabase db = {});

    QLineEdit *edtSenhaAtual;
    QLineEdit *edtSenhaNova;
    QLineEdit *edtConfirmaSenha;
    QPushButton *btnOK;
    QPushButton *btnCancelar;

    void OKClick();

private:
    QSqlDatabase m_db;
};

// The menu command: creates the dialog and shows it modally; it frees itself.
void abrirTrocaSenha(QWidget *parent = nullptr);

} // namespace murva::shell
