#pragma once
// "ACEs para cálculo BCMRI": the agents of the search's BCMRI figures, all
// ticked, to choose those a BCMRI output covers.
#include "shell/SelAgentes.h"
#include "spraying/Bcmri.h"

#include <optional>

namespace murva::spraying {

class TfrmSelAgenteBCMRI : public shell::TfrmSelAgentesBase {
    Q_OBJECT
public:
    // `escolha` is the caller's agent choice: "&Gerar relatório..." replaces
    // it with the ticked agents' codes, "&Cancelar" leaves it as it was.
    TfrmSelAgenteBCMRI(const QList<LinhaBcmri> &linhas, std::optional<QList<QVariant>> *escolha,
                       QWidget *parent = nullptr);

    QPushButton *BitBtn1; // "&Gerar relatório..."
    QPushButton *BitBtn2; // "&Cancelar"

    void BitBtn1Click();

private:
    std::optional<QList<QVariant>> *m_escolha;
};

} // namespace murva::spraying

inline murva::spraying::TfrmSelAgenteBCMRI *frmSelAgenteBCMRI = nullptr;
