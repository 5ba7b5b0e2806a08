#include "spraying/SelAgenteBCMRI.h"

#include <QPushButton>

namespace murva::spraying {

TfrmSelAgenteBCMRI::TfrmSelAgenteBCMRI(const QList<LinhaBcmri> &linhas, std::optional<QList<QVariant>> *escolha,
                                       QWidget *parent)
    : shell::TfrmSelAgentesBase({QStringLiteral("frmSelAgenteBCMRI"), QStringLiteral("ACEs para cálculo BCMRI"),
                                 QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("ACEs:")},
                                parent),
      BitBtn1(botaoGerar), BitBtn2(botaoCancelar), m_escolha(escolha)
{
    // Every agent starts ticked; the code travels with the item, so a row
    // without an agent code can be chosen too.
    for (const LinhaBcmri &l : linhas)
        adicionaAgente(l.item(), l.codigo, true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelAgenteBCMRI::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelAgenteBCMRI::BitBtn1Click()
{
    QList<QVariant> codigos;
    if (!exigeMarcados(&codigos))
        return;
    *m_escolha = codigos;
    accept();
}

} // namespace murva::spraying
