#pragma once
// The system-utility form: the user register for the administrators, and a
// way out of the program. Closing it ends the application.
#include <QDialog>

class QAction;
class QToolBar;

namespace murva::shell {

class PanelStatusBar;

class TfrmUtilitarioSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUtilitarioSistema(QWidget *parent = nullptr);

    QToolBar *tlbUtilitario;
    QAction *actCadastroUsuario;
    QAction *actFechar;
    PanelStatusBar *stbUtilitario;

    void FormShow();
    void actCadastroUsuarioExecute();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace murva::shell

inline murva::shell::TfrmUtilitarioSistema *frmUtilitarioSistema = nullptr;
