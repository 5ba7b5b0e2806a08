#pragma once
// "040 - Recebimento DEDER": the laboratory receives a protocol and gives its
// bulletins a new laboratory code.
#include "laboratory/Recepcao.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class TfrmcodDeder : public QDialog {
    Q_OBJECT
public:
    explicit TfrmcodDeder(QWidget *parent = nullptr);

    QLineEdit *txtproto;
    QLineEdit *txtcodlab;
    QPushButton *btnok;
    QPushButton *btnlimpar;
    QPushButton *btnsair;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QTreeWidget *TreeView3; // "Boletins fora da data prevista"
    QTreeWidget *TreeView1; // "Boletins para o cadastro"
    QTreeWidget *TreeView2; // "Incorporados ao cod DEDER"
    shell::PanelStatusBar *StatusBar1;

    // Leaving the protocol field: the bulletins without code, by the limit.
    void txtprotoExit();
    // Leaving the code field: uniqueness, then the format; false when refused.
    bool txtcodlabExit();
    void btnokClick();
    void btnlimparClick();
    void BitBtn1Click(); // "&Verificar"
    void BitBtn2Click(); // "Adm Cod"

    // The day the 15-day limit counts from (the workstation's; tests set it).
    QDate hoje;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Recepcao recepcao() const;
    static void fill(QTreeWidget *tree, const QList<BoletimRecebido> &bulletins, QTreeWidgetItem *under = nullptr);
};

inline TfrmcodDeder *frmcodDeder = nullptr;

} // namespace murva::laboratory
