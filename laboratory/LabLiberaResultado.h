#pragma once
// "042 - Liberação de Resultado": the laboratory confirms the final results
// of a district's coded protocols.
#include "laboratory/Liberacao.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class TfrmLabLiberaResultado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLabLiberaResultado(QWidget *parent = nullptr);

    // Node kinds of the tree (item data, with the node's key).
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int KeyRole = Qt::UserRole + 1;

    QComboBox *cbxOpcoes;
    QLineEdit *edtNumero;
    QComboBox *cbxDistrito;
    QPushButton *btnLocalizar;
    QTreeWidget *trvProtocolo;
    QTreeWidget *lvwAmostra; // the sample list, one checkable row per sample
    QCheckBox *ckbSelecionarTudo;
    QPushButton *btnImprimir;
    QPushButton *btnGravar;
    QPushButton *btnFechar;
    QAction *actImprimirExcel; // "&Imprimir Excel", not shown
    shell::PanelStatusBar *StatusBar1;

    void localizar();
    void selecionar(QTreeWidgetItem *node);
    void gravar();
    void imprimir();
    void imprimirExcel();
    // Where the scratch workbook goes (the temporary folder; tests set it).
    QString pastaTemporaria;

private:
    Liberacao liberacao() const;
    int distrito() const;
    QList<LinhaLiberacao> m_linhas;
    QList<ProtocoloLiberacao> m_protocolos;
};

inline TfrmLabLiberaResultado *frmLabLiberaResultado = nullptr;

} // namespace murva::laboratory
