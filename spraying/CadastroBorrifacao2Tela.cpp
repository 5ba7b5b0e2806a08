/*
 * Builds the whole bulletin form in one pass: the header group, the item group, the item grid, the
 * status bar, the datasets behind them and the two action lists. The order matters because later
 * steps use pointers that earlier ones set: the toolbars exist before they are filled, and
 * qrySeguencia exists before the grid model and the item actions that take it. The bulletin's
 * actions derive their state from m_estado and m_pos, while the item actions are bound to
 * qrySeguencia. Controls are plain members, which the form's other methods read and write
 * directly.
 */
#include "spraying/CadastroBorrifacao2.h"

#include "platform/db/PagedModel.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/DateField.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Register.h"
#include "shell/ShellWidgets.h"
#include "shell/TextHelpers.h"
#include "spraying/ItensGrade.h"
#include "territory/GridQuery.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The controls of the single-form bulletin, their layout and the two action
// lists, as a form's design holds them; what they do lives with the form.

namespace murva::spraying {

namespace {
using shell::S;

// A maximo of 0 means no limit is set, so the field keeps Qt's own default length. Passing 11, as
// dbeSemEpi does, stops typing at the eleventh character.
QLineEdit *edit(const QString &nome, QWidget *parent, int largura, int maximo = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QComboBox *lista(const QString &nome, QWidget *parent, const QStringList &itens = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setMinimumWidth(160);
    c->addItems(itens);
    // Adding entries to an empty combo box makes Qt select the first one. Going back to -1 after
    // addItems leaves the list with no choice, so an untouched field does not look like a
    // deliberate first entry.
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

// Meant to run once per form: a second call would create every control again, overwrite the member
// pointers, and try to give the form a second layout, which Qt refuses.
void TfrmCadastroBorrifacao2::montaTela()
{
    setObjectName(S("frmCadastroBorrifacao2"));
    setWindowState(Qt::WindowMaximized);
    resize(1200, 820);
    auto *layout = new QVBoxLayout(this);

    tlbBoletim = new QToolBar(this);
    tlbBoletim->setObjectName(S("tlbBoletim"));
    tlbBoletim->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbBoletim);

    auto *cab = new QGroupBox(S("Boletim"), this);
    cab->setObjectName(S("grbBoletim"));
    auto *g = new QGridLayout(cab);
    dbeCodBoletim = edit(S("dbeCodBoletim"), cab, 80);
    // The bulletin number is shown but not typed. Without a focus policy it is also skipped by Tab
    // and by mouse clicks, and for the same reason it is absent from the tab order list below.
    dbeCodBoletim->setReadOnly(true);
    dbeCodBoletim->setFocusPolicy(Qt::NoFocus);
    dbeCodArea = edit(S("dbeCodArea"), cab, 80);
    // This combo starts without entries, as do the ones for the agent, the supervisor and the
    // inquiry; only lists with fixed choices are filled while the form is built.
    dblDescArea = lista(S("dblDescArea"), cab);
    dbeDataBorrifacao = edit(S("dbeDataBorrifacao"), cab, 110);
    ui::makeDateField(dbeDataBorrifacao, S("99/99/9999;_"));
    dbeAgSanitario = edit(S("dbeAgSanitario"), cab, 80);
    dblDescAgSanitario = lista(S("dblDescAgSanitario"), cab);
    dbeSemEpi = edit(S("dbeSemEpi"), cab, 160, 11);
    dbeSemEpi->setEnabled(false);
    dbcCategoria = lista(S("dbcCategoria"), cab, categoriasBorrifacao2());
    dbeCodSupervisor = edit(S("dbeCodSupervisor"), cab, 80);
    dblDescSupervisor = lista(S("dblDescSupervisor"), cab);
    dbeCodCategoria = edit(S("dbeCodCategoria"), cab, 100);
    btnCodCategoria = new QPushButton(S("..."), cab);
    btnCodCategoria->setObjectName(S("btnCodCategoria"));
    btnCodCategoria->setMaximumWidth(32);
    int r = 0;
    // Places a label at col and its control at col + 1, the control covering span columns. With
    // col 2 and span 3 the label takes column 2 and the control columns 3 to 5.
    const auto par = [](QGridLayout *grade, QWidget *pai, int row, int col, const QString &rotulo, QWidget *w,
                        int span = 1) {
        grade->addWidget(new QLabel(rotulo, pai), row, col);
        grade->addWidget(w, row, col + 1, 1, span);
    };
    // Rows top to bottom in the order Tab and Enter take the fields.
    par(g, cab, r++, 0, S("Boletim"), dbeCodBoletim);
    // A plain r keeps the next pair on the same row and r++ closes the row after this pair, so the
    // last pair of each row has to carry the increment.
    par(g, cab, r, 0, S("Área "), dbeCodArea);
    par(g, cab, r++, 2, S("Descrição da Área:"), dblDescArea, 3);
    par(g, cab, r, 0, S("Data Borrifação:"), dbeDataBorrifacao);
    par(g, cab, r++, 2, S("Seman. Epid.:"), dbeSemEpi);
    par(g, cab, r, 0, S("Nº Ag. Sanit.:"), dbeAgSanitario);
    par(g, cab, r++, 2, S("Nome Ag. Sanit.:"), dblDescAgSanitario, 3);
    par(g, cab, r, 0, S("Nº Encarreg.:"), dbeCodSupervisor);
    par(g, cab, r++, 2, S("Nome Encarreg.:"), dblDescSupervisor, 3);
    // The span of 2 fills columns 1 and 2, which puts the code's label in column 3, its field in 4
    // and the search button in 5.
    par(g, cab, r, 0, S("Categoria:"), dbcCategoria, 2);
    par(g, cab, r, 3, S("Código:"), dbeCodCategoria);
    g->addWidget(btnCodCategoria, r++, 5);
    const QList<QWidget *> ordem = {dbeCodArea,       dblDescArea,       dbeDataBorrifacao, dbeAgSanitario,
                                    dblDescAgSanitario, dbeCodSupervisor, dblDescSupervisor, dbcCategoria,
                                    dbeCodCategoria,  btnCodCategoria};
    // setTabOrder links two widgets at a time, so the loop starts at 1 and chains each field to
    // the one before it. A field added to the group needs a place in this list as well as in the
    // grid.
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem.at(i - 1), ordem.at(i));
    // Fields use columns 0 to 5; the empty column 6 takes the spare width, so the controls stay
    // packed to the left on a maximized window.
    g->setColumnStretch(6, 1);
    layout->addWidget(cab);

    tlbItens = new QToolBar(this);
    tlbItens->setObjectName(S("tlbItens"));
    tlbItens->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbItens);

    auto *it = new QGroupBox(S("Imóveis borrifados"), this);
    it->setObjectName(S("grbItens"));
    auto *gi = new QGridLayout(it);
    dbeSeguencia = edit(S("dbeSeguencia"), it, 90);
    dbeSeguencia->setReadOnly(true);
    dbeSeguencia->setFocusPolicy(Qt::NoFocus);
    dbeCodAmostra = edit(S("dbeCodAmostra"), it, 100, 10);
    dblInquerito = lista(S("dblInquerito"), it);
    dbeQuarteirao = edit(S("dbeQuarteirao"), it, 90, 6);
    ui::makeUpperCase(dbeQuarteirao);
    dbeProprietario = edit(S("dbeProprietario"), it, 420, 60);
    ui::makeUpperCase(dbeProprietario);
    dbeCodLograd = edit(S("dbeCodLograd"), it, 90);
    dbeSelLograd = edit(S("dbeSelLograd"), it, 50);
    dbeSelLograd->setReadOnly(true);
    dbeSelLograd->setFocusPolicy(Qt::NoFocus);
    dbeTipoLograd = edit(S("dbeTipoLograd"), it, 60, 3);
    dbeDescLograd = edit(S("dbeDescLograd"), it, 360, 50);
    bmpLocalizaLograd = new QPushButton(S("..."), it);
    bmpLocalizaLograd->setObjectName(S("bmpLocalizaLograd"));
    bmpLocalizaLograd->setMaximumWidth(32);
    bmpLocalizaLograd->setToolTip(S("Pesquisa logradouro"));
    dbeNumLograd = edit(S("dbeNumLograd"), it, 90);
    ui::digitsOnly(dbeNumLograd, 9);
    dbeComplemento = edit(S("dbeComplemento"), it, 120, 10);
    // The digit at the start of each text equals the entry's index, here and in the sprayed unit
    // and reason lists. Inserting or reordering entries would break that match.
    cbbSituacao = lista(S("cbbSituacao"), it, {S("0 - Casa trabalhada"), S("1 - Não trabalhada")});
    // decimalField returns the line edit that dbeCarga keeps. The limit of 4 counts characters, so
    // a decimal separator uses up one of them.
    dbeCarga = ui::decimalField(edit(S("dbeCarga"), it, 70, 4));
    dbcProdUtil = lista(S("dbcProdUtil"), it, produtosBorrifacao());
    cbbUnidadeBorrifada =
        lista(S("cbbUnidadeBorrifada"), it, {S("0 - Interna"), S("1 - Externa"), S("2 - Interna e externa")});
    cbbMotivo = lista(S("cbbMotivo"), it, {S("0 - Casa Fechada"), S("1 - Casa Recusada")});
    dbeObs = edit(S("dbeObs"), it, 420, 50);
    // The item group has its own grid, so the row counter starts again at 0.
    r = 0;
    par(gi, it, r, 0, S("Sequência:"), dbeSeguencia);
    par(gi, it, r, 2, S("Cód. Amostra Inquérito :"), dbeCodAmostra);
    par(gi, it, r++, 4, S("Inquérito Canino :"), dblInquerito);
    par(gi, it, r, 0, S("Quarteirão:"), dbeQuarteirao);
    par(gi, it, r++, 2, S("Proprietário:"), dbeProprietario, 3);
    par(gi, it, r, 0, S("Nº Lograd.:"), dbeCodLograd);
    par(gi, it, r, 2, S("Seg.:"), dbeSelLograd);
    par(gi, it, r++, 4, S("Tipo:"), dbeTipoLograd);
    // The description covers columns 1 to 3, leaving column 4 of the same row for the street
    // search button, which is why the row is closed by the button's line.
    par(gi, it, r, 0, S("Descrição Lograd.:"), dbeDescLograd, 3);
    gi->addWidget(bmpLocalizaLograd, r++, 4);
    par(gi, it, r, 0, S("Número:"), dbeNumLograd);
    par(gi, it, r++, 2, S("Complemento:"), dbeComplemento);
    par(gi, it, r, 0, S(" Situação: "), cbbSituacao);
    par(gi, it, r, 2, S("Qt. carga:"), dbeCarga);
    par(gi, it, r++, 4, S("Produto Utilizado:"), dbcProdUtil);
    par(gi, it, r, 0, S("Unidade Borrifada:"), cbbUnidadeBorrifada);
    par(gi, it, r++, 2, S("Motivo:"), cbbMotivo);
    par(gi, it, r++, 0, S("Observações:"), dbeObs, 3);
    gi->setColumnStretch(6, 1);
    layout->addWidget(it);

    qryBoletim = new db::PagedModel(this);
    qryBoletim->setObjectName(S("qryBoletim"));
    qryBoletim->setPageSize(100);
    qrySeguencia = new shell::CachedDataset(S("qe701052"), S("seqbole"), colunasItem(), this);
    qrySeguencia->setObjectName(S("qrySeguencia"));
    // A row is identified by these four columns together. The item sequence alone is not enough,
    // since it is combined with the bulletin number and two further columns.
    qrySeguencia->setKeyColumns({S("seqbole"), S("numbole"), S("num_idto_oper"), S("nridedis")});
    qryCodLograd = new territory::GridQuery(this);
    qryCodLograd->setObjectName(S("qryCodLograd"));

    dbgItens = new QTableView(this);
    dbgItens->setObjectName(S("dbgItens"));
    // The grid only displays and selects whole rows. Items are changed through the fields above
    // it, so both views depend on the current row of qrySeguencia.
    dbgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgItens->setModel(new ItensGrade(qrySeguencia, m_db,
                                      {S("seqbole"), S("numbole"), S("codamp"), S("CodampInq"), S("numquat"),
                                       S("nomprop"), S("codlogr"), S("tiplogr"), S("deslogr"), S("numende"),
                                       S("numapto"), S("quacarg"), S("proutil"), S("CalUniborr"), S("CalMotirec"),
                                       S("CalsituacaoBoletim"), S("obsborr"), S("CalDigitador"), S("datdigi")},
                                      this));
    layout->addWidget(dbgItens, 1);
    connect(dbgItens, &QTableView::clicked, this, [this](const QModelIndex &i) {
        // A click moves the dataset only outside item editing; otherwise the current row would
        // change underneath the fields still being typed. The view's row number is used directly
        // as the dataset's row, so the model has to keep the dataset's order.
        if (!itemEditando())
            qrySeguencia->setCurrentRow(i.row());
    });

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(150);
    stbPrincipal->addPanel(200);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    using A = ui::DataActionList;
    acoes = new A(this);
    acoes->on(A::Novo, [this] { actNovoExecute(); });
    acoes->on(A::Alterar, [this] { actAlterarExecute(); });
    acoes->on(A::Excluir, [this] { actExcluirExecute(); });
    acoes->on(A::Atualizar, [this] { actAtualizarExecute(); });
    acoes->on(A::Gravar, [this] { actGravarExecute(); });
    acoes->on(A::Cancelar, [this] { actCancelarExecute(); });
    acoes->on(A::Primeiro, [this] { irPara(0); });
    // Targets go to irPara unclamped: at m_pos 0 this asks for -1, and Ultimo asks for -1 when
    // registros() is 0.
    acoes->on(A::Anterior, [this] { irPara(m_pos - 1); });
    acoes->on(A::Proximo, [this] { irPara(m_pos + 1); });
    acoes->on(A::Ultimo, [this] { irPara(registros() - 1); });
    acoes->on(A::Imprimir, [this] { actImprimirExecute(); });
    acoes->on(A::Pesquisar, [this] { actPesquisarExecute(); });
    acoes->on(A::Informacoes, [this] { actInformacoesExecute(); });
    acoes->on(A::Ajuda, [this] { actAjudaExecute(); });
    acoes->on(A::Sair, [this] { close(); });
    acoes->fillToolBar(tlbBoletim, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro,
                                    A::Anterior, A::Proximo, A::Ultimo, A::Imprimir, A::Pesquisar, A::Informacoes,
                                    A::Ajuda, A::Sair});
    // Translates m_estado into the state that the action list works with; whatever is neither
    // editing nor inserting counts as browsing. The lambda reads the members each time it is
    // called, so it does not hold a stale position.
    acoes->setStateSource([this] {
        ui::DataSetView v;
        v.state = m_estado == Editando ? ui::DataState::Edit
            : m_estado == Inserindo   ? ui::DataState::Insert
                                      : ui::DataState::Browse;
        // A bulletin being inserted is counted on top of registros(): with 5 records, the list is
        // told 6 until the insertion ends.
        v.recordCount = m_estado == Inserindo ? registros() + 1 : registros();
        v.currentRow = m_pos;
        return v;
    });

    acoesItens = new A(this, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro,
                              A::Anterior, A::Proximo, A::Ultimo},
                       S("Item"));
    acoesItens->on(A::Novo, [this] { actNovoItemExecute(); });
    // Alterar and Gravar run the same handlers as the bulletin's buttons, so a change to
    // actAlterarExecute or actGravarExecute affects both toolbars. The other editing actions have
    // handlers of their own for the item.
    acoesItens->on(A::Alterar, [this] { actAlterarExecute(); });
    acoesItens->on(A::Excluir, [this] { actExcluirItemExecute(); });
    acoesItens->on(A::Atualizar, [this] { actAtualizarItemExecute(); });
    acoesItens->on(A::Gravar, [this] { actGravarExecute(); });
    acoesItens->on(A::Cancelar, [this] { actCancelarItemExecute(); });
    acoesItens->on(A::Primeiro, [this] { qrySeguencia->first(); });
    acoesItens->on(A::Anterior, [this] { qrySeguencia->prior(); });
    acoesItens->on(A::Proximo, [this] { qrySeguencia->nextRow(); });
    acoesItens->on(A::Ultimo, [this] { qrySeguencia->last(); });
    acoesItens->fillToolBar(tlbItens, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar,
                                       A::Primeiro, A::Anterior, A::Proximo, A::Ultimo});
    shell::bindActionList(*acoesItens, *qrySeguencia);
    // "Novo" of either list, pressed while a bulletin or an item is typed,
    // saves it first and then starts the next one.
    acoes->setNovoWhileEditing(true);
    acoesItens->setNovoWhileEditing(true);
    // The popup menus of the two parts carry the same actions; the bulletin's
    // "Imprimir..." there has no effect.
    cab->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (A::Id id : {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro, A::Anterior,
                     A::Proximo, A::Ultimo, A::Pesquisar, A::Informacoes, A::Ajuda, A::Sair})
        cab->addAction(acoes->action(id));
    auto *imprimirMenu = new QAction(S("Imprimir..."), this);
    imprimirMenu->setObjectName(S("actImprimirMenu"));
    cab->addAction(imprimirMenu);
    it->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgItens->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The item group and the grid receive the same action objects as the toolbar, so enabling or
    // disabling one shows in every place at once.
    for (A::Id id : {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar, A::Primeiro, A::Anterior,
                     A::Proximo, A::Ultimo}) {
        it->addAction(acoesItens->action(id));
        dbgItens->addAction(acoesItens->action(id));
    }
    // Each action carries its hint, which the mouse over its button makes the
    // current one; whatever action then runs, the first panel shows the hint.
    for (QAction *a : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A status tip already set is kept; otherwise the tooltip serves as the hint. Only direct
        // children of the form are visited, and the loop has to come after the actions are
        // created, or they would be missed.
        if (a->statusTip().isEmpty())
            a->setStatusTip(a->toolTip());
        // m_dica is read when the action fires, not when it is connected, so the panel shows the
        // hint current at that moment.
        connect(a, &QAction::triggered, this, [this] { stbPrincipal->setPanelText(0, m_dica); });
    }


    ui::EnterAsTab::install(this);
    // Events of these fields pass through the form's own eventFilter first. A field that needs
    // special handling there has to be added to this list, or the filter will not see it.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeDataBorrifacao, dbeCodCategoria, dbeQuarteirao, dbeCarga,
                                                       dbeCodAmostra, cbbMotivo, dbeCodLograd, dbeDescLograd, dbeObs})
        w->installEventFilter(this);
    // Their Enter runs a street search or ends the item, not a Tab.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodLograd, dbeDescLograd, dbeObs})
        w->setProperty(ui::kKeepsEnter, true);

}

} // namespace murva::spraying
