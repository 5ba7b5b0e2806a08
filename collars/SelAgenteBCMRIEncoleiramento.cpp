/*
 * Lets the user tick agents from a canine search's result and shows the collaring report of those
 * ticked in print preview. The request's values become an agent list and a filter, the dialog
 * keeps both, and its generate button runs the calculation over them and passes the figures to the
 * report builder, which touches no database. The dialog owns the last report made, so a report
 * lives until the next one replaces it or the dialog goes.
 */
#include "collars/SelAgenteBCMRIEncoleiramento.h"

#include "collars/CollarForms.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace murva::collars {

// The loop reads m_agentes and not the parameter, which has already been moved from. Each item
// carries its index into m_agentes, so that list must not be reordered or shortened while the
// dialog lives. bmpOk and bmpCancelar are second names for the base's buttons, valid here because
// a base is constructed before the members.
TfrmSelAgenteBCMRIEncoleiramento::TfrmSelAgenteBCMRIEncoleiramento(QList<AgenteBCMRI> agentes, FiltroPesquisa filtro,
                                                                   QWidget *parent, QSqlDatabase db)
    : shell::TfrmSelAgentesBase({QStringLiteral("frmSelAgenteBCMRIEncoleiramento"),
                                 QStringLiteral("ACEs para cálculo BCMRI e dados de encoleiramento."),
                                 QStringLiteral("bmpOk"), QStringLiteral("bmpCancelar"), {}},
                                parent),
      bmpOk(botaoGerar), bmpCancelar(botaoCancelar), m_agentes(std::move(agentes)), m_filtro(std::move(filtro)),
      m_db(bancoDasTelas(db))
{
    // The agent's code and district travel with the item (its row in the list), whatever its text.
    for (int i = 0; i < m_agentes.size(); ++i)
        adicionaAgente(m_agentes.at(i).texto(), i, false);
    ckbSelecao = new QCheckBox(QStringLiteral("Selecionar tudo."), this);
    ckbSelecao->setObjectName(QStringLiteral("ckbSelecao"));
    barraBotoes->insertWidget(0, ckbSelecao);
    // The link runs from the box to the agents. The signal comes only when the box changes state,
    // so ticking a single agent does not run this handler.
    connect(ckbSelecao, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < clbPrincipal->count(); ++i)
            clbPrincipal->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(bmpOk, &QPushButton::clicked, this, &TfrmSelAgenteBCMRIEncoleiramento::GerarClick);
    connect(bmpCancelar, &QPushButton::clicked, this, &QDialog::close);
}

// Turns the base's checked values, the indexes given to adicionaAgente, back into agents. The
// base's method must be called by its qualified name: unqualified, the call would find this method
// again and recurse without end.
QList<AgenteBCMRI> TfrmSelAgenteBCMRIEncoleiramento::marcados() const
{
    QList<AgenteBCMRI> r;
    for (const QVariant &linha : TfrmSelAgentesBase::marcados())
        r.append(m_agentes.at(linha.toInt()));
    return r;
}

void TfrmSelAgenteBCMRIEncoleiramento::GerarClick()
{
    // Filled only because exigeMarcados wants somewhere to put the values; the agents themselves
    // are read through marcados() below.
    QList<QVariant> linhas;
    if (!exigeMarcados(&linhas))
        return;
    const QList<AgenteBCMRI> agentes = marcados();
    // m_relatorio is assigned only once the calculation, the server's time and the layout have all
    // succeeded. After a DbError the earlier report, if any, is still held and no preview opens.
    try {
        const Encoleiramento dados = calcularEncoleiramento(m_db, m_filtro, agentes);
        m_relatorio = TfrmRelEncoleiramentoBCMRI::montar(dados, db::serverNow(m_db));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    m_relatorio->preview(this); // the picker stays open
}

std::unique_ptr<report::Report> TfrmRelEncoleiramentoBCMRI::montar(const Encoleiramento &dados, const QDateTime &agora)
{
    using namespace report;
    auto rep = std::make_unique<Report>(QStringLiteral("frmRelEncoleiramentoBCMRI"));
    rep->setTitle(QStringLiteral("BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores"));
    rep->setNow(agora);
    rep->setPrintIfEmpty(true);

    Band &titulo = rep->band(BandKind::Title, 18);
    titulo.label({0, 0, 100, 6}, QStringLiteral("MURva - Sistema Murva")).bold();
    titulo.system(SystemKind::DateTime, {140, 0, 50, 5}).right();
    titulo.label({0, 8, 190, 6}, QStringLiteral("BCMRI - Bonificação por Cumprimento de Metas Resultados e Indicadores"))
        .bold()
        .size(11);

    Band &cab = rep->band(BandKind::ColumnHeader, 11);
    cab.label({0, 0, 80, 5}, QStringLiteral("BM/Cód. ACE/Nome ACE")).bold();
    // Each heading as wide as the columns it heads, up to the next one.
    const struct {
        double x, w;
        const char *a, *b;
    } cols[] = {{82, 18, "Dias", "Trabalhados"}, {102, 20, "Imóveis", "Trabalhados"},
                {124, 34, "Nº de Cães", "Coletado, encoleirado"}, {160, 30, "Média diária", "Coletado, encoleirado"}};
    // The table holds narrow literals with accents and "º", hence fromUtf8. The two lines, each 5
    // high at y 0 and 5, fit in the band's 11.
    for (const auto &c : cols) {
        cab.label({c.x, 0, c.w, 5}, QString::fromUtf8(c.a)).bold();
        cab.label({c.x, 5, c.w, 5}, QString::fromUtf8(c.b)).size(7);
    }

    // These x positions must follow the headings above. Collected (124 to 140) and collared (142
    // to 158) stand under the 34-wide heading at 124; the two averages (160 to 174 and 176 to 190)
    // under the last one.
    Band &det = rep->band(BandKind::Detail, 5);
    det.field({0, 0, 80, 5}, QStringLiteral("agente"));
    det.field({82, 0, 18, 5}, QStringLiteral("dias")).right();
    det.field({102, 0, 20, 5}, QStringLiteral("imoveis")).right();
    det.field({124, 0, 16, 5}, QStringLiteral("coletados")).right();
    det.field({142, 0, 16, 5}, QStringLiteral("encoleirados")).right();
    det.field({160, 0, 14, 5}, QStringLiteral("mediaColeta")).right();
    det.field({176, 0, 14, 5}, QStringLiteral("mediaEncoleiramento")).right();

    Band &resumo = rep->band(BandKind::Summary, 100);
    resumo.label({0, 2, 80, 5}, QStringLiteral("MÉDIA DE COLETA DA EQUIPE:")).bold();
    // The team's averages are written as labels and not as fields, since they belong to no single
    // row.
    resumo.label({82, 2, 30, 5}, dados.mediaColetaEquipe, QStringLiteral("qrlMediaColeta"));
    resumo.label({0, 8, 80, 5}, QStringLiteral("MÉDIA DE ENCOLEIRAMENTO DA EQUIPE:")).bold();
    resumo.label({82, 8, 30, 5}, dados.mediaEncoleiramentoEquipe, QStringLiteral("qrlMediaEncoleiramento"));
    const QStringList legenda = {
        QStringLiteral("Campos:"),
        QStringLiteral("Cód. ACE: Código do ACE no MURVA."),
        QStringLiteral("Dias Trabalhados: Total de dias trabalhados na atividade de controle do reservatório canino."),
        QStringLiteral("Imóveis trabalhados: Imóveis em que foram realizadas as atividades de coleta sanguínea e/ou "
                       "encoleiramento do cão."),
        QStringLiteral("Nº de cães coletados: Quantidade de cães com sangue coletado para diagnóstico de L.V.C."),
        QStringLiteral("Nº de cães encoleirados: Quantidade de cães que receberam ou trocaram a coleira."),
        QStringLiteral("Média diária de coleta: Nº cães coletados/Dias trabalhados."),
        QStringLiteral("Média diária de encoleiramento: Nº de cães encoleirados/Dias trabalhados."),
        QStringLiteral("Média de coleta da equipe: Total de coletas realizadas pela equipe/total de dias trabalhados da "
                       "equipe."),
        QStringLiteral("Média de encoleiramento da equipe: Total de cães encoleirados/total de dias trabalhados da "
                       "equipe.")};
    // Ten entries 4.5 apart run from y 16 to 61, just clear of the first collar line at 64. An
    // eleventh would end at 65.5 and overlap it, so a longer legend means moving the three lines
    // below.
    for (int i = 0; i < legenda.size(); ++i)
        resumo.label({0, 16.0 + i * 4.5, 190, 4.5}, legenda.at(i)).size(7);
    // `sep` gives the text between a size's letter and its figure.
    const auto linha = [&](double y, const QString &titulo, const QString &nome, const Coleiras &q,
                           const std::function<QString(int)> &sep) {
        // Each size gets a label 20 wide, and its name is the line's name plus the size letter, as
        // in "qrlFornecidaP".
        resumo.label({0, y, 130, 5}, titulo).bold();
        resumo.label({130, y, 20, 5}, QStringLiteral("P:") + sep(q.p) + QString::number(q.p), nome + QStringLiteral("P"));
        resumo.label({150, y, 20, 5}, QStringLiteral("M:") + sep(q.m) + QString::number(q.m), nome + QStringLiteral("M"));
        resumo.label({170, y, 20, 5}, QStringLiteral("G:") + sep(q.g) + QString::number(q.g), nome + QStringLiteral("G"));
    };
    // No gap for supplied collars: 12 prints as "P:12".
    linha(64, QStringLiteral("QUANTIDADE DE COLEIRAS FORNECIDAS PARA EQUIPE: "), QStringLiteral("qrlFornecida"),
          dados.fornecidas, [](int) { return QString(); });
    // A size that no sample used keeps the line's starting "P: 0".
    linha(70, QStringLiteral("QUANTIDADE DE COLEIRAS UTILIZADAS PELA EQUIPE:"), QStringLiteral("qrlUtilizada"),
          dados.utilizadas, [](int n) { return n ? QString() : QStringLiteral(" "); });
    // What remains has the gap whatever the figure: 3 prints as "P: 3" here, but as "P:3" on the
    // line of used collars.
    linha(76, QStringLiteral("QUANTIDADE DE COLEIRAS QUE PERMANECE COM A EQUIPE:"), QStringLiteral("qrlPermanece"),
          dados.permanece(), [](int) { return QStringLiteral(" "); });

    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:")).right();

    Rows rows;
    for (const LinhaEncoleiramento &l : dados.linhas)
        rows.append({{QStringLiteral("agente"), l.agente},
                     {QStringLiteral("dias"), l.dias},
                     {QStringLiteral("imoveis"), l.imoveis},
                     {QStringLiteral("coletados"), l.coletados},
                     {QStringLiteral("encoleirados"), l.encoleirados},
                     {QStringLiteral("mediacoleta"), l.mediaColeta},
                     {QStringLiteral("mediaencoleiramento"), l.mediaEncoleiramento}});
    rep->setRows(rows);
    return rep;
}

// Copies the search's agents into this module's own type, in the same order. The braces fill the
// members by position, so a change in the order of AgenteBCMRI's members must be made here too.
QList<AgenteBCMRI> agentesDaPesquisa(const QVariantMap &values)
{
    QList<AgenteBCMRI> r;
    for (const canine::AgenteBCMRI &a : canine::agentesBCMRI(values))
        r.append({a.numdistrito, a.cdauxsan, a.nmauxsan, a.descricao});
    return r;
}

FiltroPesquisa filtroDaPesquisa(const QVariantMap &values)
{
    // The search's joins are the report's own: only the condition travels on.
    const canine::FiltroPesquisa f = canine::filtroPesquisa(values);
    return {f.where, f.values, f.primeiroDia, f.ultimoDia};
}

// The constructor gets no database here, so bancoDasTelas receives a default QSqlDatabase. The
// form is deleted after the modal run instead of being left to its parent, and its report goes
// with it; deleting a child also takes it off the parent's list.
void abrirSelAgenteBCMRIEncoleiramento(const shell::ScreenRequest &request)
{
    auto *form = new TfrmSelAgenteBCMRIEncoleiramento(agentesDaPesquisa(request.values), filtroDaPesquisa(request.values),
                                                      request.parent);
    ui::execModal(*form);
    delete form;
}

} // namespace murva::collars
