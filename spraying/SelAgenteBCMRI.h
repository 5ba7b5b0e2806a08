#pragma once
// "ACEs para cálculo BCMRI": the agents of the search's BCMRI figures, all
// ticked, to choose those a BCMRI output covers.
#include "spraying/Bcmri.h"

#include <QDialog>
#include <optional>

class QListWidget;
class QPushButton;

namespace murva::spraying {

class TfrmSelAgenteBCMRI : public QDialog {
    Q_OBJECT
public:
    // `escolha` is the caller's agent choice: "&Gerar relatório..." replaces
    // it with the ticked agents' codes, "&Cancelar" leaves it as it was.
    TfrmSelAgenteBCMRI(const QList<LinhaBcmri> &linhas, std::optional<QList<QVariant>> *escolha,
                       QWidget *parent = nullptr);

    QListWidget *clbPrincipal; // item data: the agent's code
    QPushButton *BitBtn1;      // "&Gerar relatório..."
    QPushButton *BitBtn2;      // "&Cancelar"

    void BitBtn1Click();

private:
    std::optional<QList<QVariant>> *m_escolha;
};

} // namespace murva::spraying

inline murva::spraying::TfrmSelAgenteBCMRI *frmSelAgenteBCMRI = nullptr;
