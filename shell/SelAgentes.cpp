/*
 * Builds a dialog with a check list of agents and hands back the values behind the ticked ones.
 * The caller names the widgets through Nomes, fills the list with adicionaAgente and reads it with
 * exigeMarcados when the user goes on. Neither button is connected here, so a derived form or the
 * caller must do that.
 */
#include "shell/SelAgentes.h"

#include "platform/ui/DialogService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::shell {

TfrmSelAgentesBase::TfrmSelAgentesBase(const Nomes &nomes, QWidget *parent) : QDialog(parent)
{
    setObjectName(nomes.form);
    setWindowTitle(nomes.caption);
    auto *layout = new QVBoxLayout(this);
    if (nomes.grupo.isEmpty()) {
        clbPrincipal = new QListWidget(this);
        layout->addWidget(clbPrincipal, 1);
    } else {
        auto *grupo = new QGroupBox(nomes.grupo, this);
        clbPrincipal = new QListWidget(grupo);
        (new QVBoxLayout(grupo))->addWidget(clbPrincipal);
        layout->addWidget(grupo, 1);
    }
    clbPrincipal->setObjectName(QStringLiteral("clbPrincipal"));
    botaoGerar = new QPushButton(QStringLiteral("&Gerar relatório..."), this);
    botaoGerar->setObjectName(nomes.gerar);
    botaoCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    botaoCancelar->setObjectName(nomes.cancelar);
    barraBotoes = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right; a widget appended later lands
    // after Cancelar.
    barraBotoes->addStretch();
    barraBotoes->addWidget(botaoGerar);
    barraBotoes->addWidget(botaoCancelar);
    layout->addLayout(barraBotoes);
    resize(520, 420);
}

void TfrmSelAgentesBase::adicionaAgente(const QString &texto, const QVariant &valor, bool marcado)
{
    // Passing the list to the constructor appends the item and gives the list its ownership.
    auto *item = new QListWidgetItem(texto, clbPrincipal);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, valor);
}

QList<QVariant> TfrmSelAgentesBase::marcados() const
{
    QList<QVariant> out;
    for (int i = 0; i < clbPrincipal->count(); ++i)
        if (clbPrincipal->item(i)->checkState() == Qt::Checked)
            out.append(clbPrincipal->item(i)->data(Qt::UserRole));
    return out;
}

// The output list is overwritten in either case, so it is empty when the answer is false. The
// pointer must not be null.
bool TfrmSelAgentesBase::exigeMarcados(QList<QVariant> *valores)
{
    *valores = marcados();
    if (!valores->isEmpty())
        return true;
    ui::dialogs().information(QStringLiteral("Selecione pelo menos um colaborador."), {}, this);
    return false;
}

} // namespace murva::shell
