#include "spraying/SelAgenteBCMRI.h"

#include "platform/ui/DialogService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::spraying {

TfrmSelAgenteBCMRI::TfrmSelAgenteBCMRI(const QList<LinhaBcmri> &linhas, std::optional<QList<QVariant>> *escolha,
                                       QWidget *parent)
    : QDialog(parent), m_escolha(escolha)
{
    setObjectName(QStringLiteral("frmSelAgenteBCMRI"));
    setWindowTitle(QStringLiteral("ACEs para cálculo BCMRI"));
    auto *grupo = new QGroupBox(QStringLiteral("ACEs:"), this);
    clbPrincipal = new QListWidget(grupo);
    clbPrincipal->setObjectName(QStringLiteral("clbPrincipal"));
    (new QVBoxLayout(grupo))->addWidget(clbPrincipal);
    // Every agent starts ticked; the code travels with the item, so a row
    // without an agent code can be chosen too.
    for (const LinhaBcmri &l : linhas) {
        auto *item = new QListWidgetItem(l.item(), clbPrincipal);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, l.codigo);
    }
    BitBtn1 = new QPushButton(QStringLiteral("&Gerar relatório..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupo, 1);
    layout->addLayout(botoes);
    resize(460, 420);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelAgenteBCMRI::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelAgenteBCMRI::BitBtn1Click()
{
    QList<QVariant> codigos;
    for (int i = 0; i < clbPrincipal->count(); ++i)
        if (clbPrincipal->item(i)->checkState() == Qt::Checked)
            codigos.append(clbPrincipal->item(i)->data(Qt::UserRole));
    if (codigos.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Selecione pelo menos um colaborador."), {}, this);
        return;
    }
    *m_escolha = codigos;
    accept();
}

} // namespace murva::spraying
