#pragma once
// The control centre's own dog screens, still without data access: the daily
// bulletin, the dog screening and the hand-over of dogs, with the notice
// dialog their help command opens.
#include <QDialog>

class QPushButton;
class QTabWidget;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

// What the three screens share: a caption naming the logged user and the
// district and survey in the status panels, set each time they are shown.
class TelaCCZ : public QDialog {
    Q_OBJECT
public:
    TelaCCZ(const QString &objectName, const QString &nome, QWidget *parent);
    QTabWidget *pgcPrincipal;
    shell::PanelStatusBar *StatusBar1;

protected:
    void showEvent(QShowEvent *event) override;
    QPushButton *botao(const QString &name, const QString &caption);
    void fecharCom(QPushButton *botao);

private:
    QString m_nome;
};

class TfrmBoletimDiarioCCZ : public TelaCCZ {
    Q_OBJECT
public:
    explicit TfrmBoletimDiarioCCZ(QWidget *parent = nullptr);
    QPushButton *btnInserir, *btnAlterar, *btnAjuda, *btnSair;
};

class TfrmTriagem : public TelaCCZ {
    Q_OBJECT
public:
    explicit TfrmTriagem(QWidget *parent = nullptr);
    QPushButton *btnAjuda, *btnFechar;
};

class TfrmCCZEntregaCao : public TelaCCZ {
    Q_OBJECT
public:
    explicit TfrmCCZEntregaCao(QWidget *parent = nullptr);
    QPushButton *btnAjuda, *btnFechar;
};

class TfrmEmConstrucao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmConstrucao(QWidget *parent = nullptr);
    QPushButton *btnOK;
};

} // namespace murva::laboratory

inline murva::laboratory::TfrmBoletimDiarioCCZ *frmBoletimDiarioCCZ = nullptr;
inline murva::laboratory::TfrmTriagem *frmTriagem = nullptr;
inline murva::laboratory::TfrmCCZEntregaCao *frmCCZEntregaCao = nullptr;
inline murva::laboratory::TfrmEmConstrucao *frmEmConstrucao = nullptr;
