#pragma once
// The agent pickers of the bonus reports: a check list of agents, each item
// carrying its own value whatever its text, a button that goes on only with
// at least one agent ticked, and one that cancels.
#include <QDialog>
#include <QList>
#include <QVariant>

class QHBoxLayout;
class QListWidget;
class QPushButton;

namespace murva::shell {

class TfrmSelAgentesBase : public QDialog {
    Q_OBJECT
public:
    struct Nomes {
        QString form;      // objectName of the form
        QString caption;
        QString gerar;     // objectName of "&Gerar relatório..."
        QString cancelar;  // objectName of "&Cancelar"
        QString grupo;     // caption of a group around the list; empty: none
    };
    TfrmSelAgentesBase(const Nomes &nomes, QWidget *parent = nullptr);

    QListWidget *clbPrincipal;
    QPushButton *botaoGerar;
    QPushButton *botaoCancelar;

    void adicionaAgente(const QString &texto, const QVariant &valor, bool marcado);
    // The values of the ticked items, in list order.
    QList<QVariant> marcados() const;
    // The ticked values; with none ticked "Selecione pelo menos um
    // colaborador." is shown and false returned (the picker stays open).
    bool exigeMarcados(QList<QVariant> *valores);

protected:
    // The row of the buttons, for a form that adds its own controls to it.
    QHBoxLayout *barraBotoes;
};

} // namespace murva::shell
