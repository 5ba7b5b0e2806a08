#pragma once
// "ACEs para cálculo BCMRI e dados de encoleiramento.": the agents of the
// canine search's last result, to pick for the collaring report; and the
// report itself, A4 portrait in print preview.
#include "canine/PesquisaHandover.h"
#include "collars/Encoleiramento.h"
#include "platform/report/Report.h"
#include "shell/Screens.h"
#include "shell/SelAgentes.h"

#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace murva::collars {

class TfrmSelAgenteBCMRIEncoleiramento : public shell::TfrmSelAgentesBase {
    Q_OBJECT
public:
    TfrmSelAgenteBCMRIEncoleiramento(QList<AgenteBCMRI> agentes, FiltroPesquisa filtro, QWidget *parent = nullptr,
                                     QSqlDatabase db = {});

    QCheckBox *ckbSelecao;
    QPushButton *bmpOk;
    QPushButton *bmpCancelar;

    // The checked agents, in list order.
    QList<AgenteBCMRI> marcados() const;
    void GerarClick();
    // The last report made (for the tests), null before any.
    report::Report *ultimoRelatorio() const { return m_relatorio.get(); }

private:
    QList<AgenteBCMRI> m_agentes;
    FiltroPesquisa m_filtro;
    QSqlDatabase m_db;
    std::unique_ptr<report::Report> m_relatorio;
};

// The report "BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores".
class TfrmRelEncoleiramentoBCMRI {
public:
    static std::unique_ptr<report::Report> montar(const Encoleiramento &dados, const QDateTime &agora);
};

// What the canine search hands over (canine/PesquisaHandover.h): its agent
// rows and its filter object.
QList<AgenteBCMRI> agentesDaPesquisa(const QVariantMap &values);
FiltroPesquisa filtroDaPesquisa(const QVariantMap &values);

void abrirSelAgenteBCMRIEncoleiramento(const shell::ScreenRequest &request);

} // namespace murva::collars
