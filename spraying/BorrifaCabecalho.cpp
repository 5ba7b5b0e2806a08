/*
 * Edits the header of a spraying bulletin, lists the bulletins of the current operation and
 * district, and shows the items of the selected one. Two datasets drive the screen: qryCabecalho
 * holds the headers, with m_pos as the current row, and qryItens holds that row's items. m_estado
 * decides what may be typed and which actions are open, so changes of state go through
 * setEstado(), and mostraAtual() then copies the current row into the fields. Typed values reach
 * the database only in actPostExecute(), through Boletins. The search window at the end works on
 * the same form and shares its items dataset.
 */
#include "spraying/BorrifaCabecalho.h"

#include "platform/db/Failure.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DataActionList.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/RecordInfo.h"
#include "shell/Register.h"
#include "shell/SemanaEpidemiologica.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/TextHelpers.h"
#include "spraying/BoletimBorrifacao.h"
#include "spraying/BorrifaItens.h"
#include "spraying/ItensGrade.h"
#include "spraying/ListasBoletim.h"
#include "platform/ui/DateField.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
using shell::S;
using shell::vazio;

// Has no where clause of its own: abreLista() appends one, so a query built from it always carries
// a filter.
const QString kSelect = QStringLiteral("select * from qe701051");

using shell::inteiroOuNulo;


QComboBox *lista(const QString &nome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setMinimumWidth(220);
    return c;
}

QLineEdit *edit(const QString &nome, QWidget *parent, int largura = 80)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaximumWidth(largura);
    return e;
}

} // namespace

// The order of construction matters. abreVazio() near the end reaches the items dataset, the
// status bar and acoes through setEstado() and mostraAtual(), so these must exist before it runs.
// Without a valid connection from the caller the form uses the shell's.
TfrmBorrifaCabecalho::TfrmBorrifaCabecalho(QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(S("frmBorrifaCabecalho"));
    resize(1100, 700);
    auto *layout = new QVBoxLayout(this);
    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(S("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbPrincipal);

    auto *campos = new QWidget(this);
    auto *g = new QGridLayout(campos);
    dbeCodBoletim = edit(S("dbeCodBoletim"), campos);
    dbeCodBoletim->setReadOnly(true);
    dbeCodBoletim->setFocusPolicy(Qt::NoFocus);
    dbeCodBoletim->setToolTip(S("Código do boletim diário. "));
    dbeCodArea = edit(S("dbeCodArea"), campos);
    dbeDescricaoArea = lista(S("dbeDescricaoArea"), campos);
    dbeAgSanitario = edit(S("dbeAgSanitario"), campos);
    dblDescAgSanitario = lista(S("dblDescAgSanitario"), campos);
    dbeDataColeta = edit(S("dbeDataColeta"), campos, 110);
    dbeSemEpi = edit(S("dbeSemEpi"), campos, 200);
    dbeSemEpi->setEnabled(false);
    dbeCodSupervisor = edit(S("dbeCodSupervisor"), campos);
    dblDescSupervisor = lista(S("dblDescSupervisor"), campos);
    dblCategoria = lista(S("dblCategoria"), campos);
    BitBtn1 = new QPushButton(S("Itens do boletim..."), campos);
    BitBtn1->setObjectName(S("BitBtn1"));
    dblIntercorrencia = lista(S("dblIntercorrencia"), campos);
    dbeOutrasIntercorrencias = edit(S("dbeOutrasIntercorrencias"), campos, 600);
    dbeOutrasIntercorrencias->setMaxLength(255);
    dbeOutrasIntercorrencias->setReadOnly(true);

    int r = 0;
    // Puts a label at col and its field at col + 1, over span columns. With col 2 and span 3 the
    // label sits in column 2 and the field covers columns 3 to 5. A call with plain r keeps the
    // row open for a second pair; r++ closes it.
    const auto par = [&](int row, int col, const QString &rotulo, QWidget *w, int span = 1) {
        g->addWidget(new QLabel(rotulo, campos), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    // Rows in the fields' tab order, so that Enter walks down the form.
    par(r++, 0, S("Boletim"), dbeCodBoletim);
    par(r, 0, S("Área "), dbeCodArea);
    par(r++, 2, S("Descrição da Área:"), dbeDescricaoArea, 3);
    par(r, 0, S("Nº Ag. Sanit.:"), dbeAgSanitario);
    par(r++, 2, S("Nome Ag. Sanit.:"), dblDescAgSanitario, 3);
    par(r, 0, S("Data Borrifação:"), dbeDataColeta);
    par(r++, 2, S("Seman. Epid.:"), dbeSemEpi);
    par(r, 0, S("Nº Encarreg.:"), dbeCodSupervisor);
    par(r++, 2, S("Nome Encarreg.:"), dblDescSupervisor, 3);
    par(r, 0, S("Categoria:"), dblCategoria, 3);
    // The category field covers columns 1 to 3 of this row, so the button takes column 4.
    g->addWidget(BitBtn1, r++, 4);
    par(r++, 0, S("Intercorrencia:"), dblIntercorrencia, 3);
    par(r++, 0, S("Descrição de outras intercorrências:"), dbeOutrasIntercorrencias, 5);
    layout->addWidget(campos);

    qryCabecalho = new db::PagedModel(this);
    qryCabecalho->setPageSize(100);
    qryItens = new shell::CachedDataset(S("qe701052"), S("seqbole"), colunasItem(), this);
    // An item number repeats from one bulletin to the next, so a row is identified by it together
    // with the three columns that identify the bulletin.
    qryItens->setKeyColumns({S("seqbole"), S("numbole"), S("num_idto_oper"), S("nridedis")});

    dbgPrincipal = new QTableView(this);
    dbgPrincipal->setObjectName(S("dbgPrincipal"));
    dbgPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid shows the first 20 columns of ItensGrade::todas(), in that order. That list must
    // keep at least 20 entries, since at() does not accept an index past the end, and reordering
    // it changes what appears here.
    QStringList cols;
    for (int i = 0; i < 20; ++i)
        cols << ItensGrade::todas().at(i).nome;
    m_grade = new ItensGrade(qryItens, m_db, cols, this);
    dbgPrincipal->setModel(m_grade);
    dbgPrincipal->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(dbgPrincipal, 1);
    connect(dbgPrincipal->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int s) { tituloClicado(s); });

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(150);
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    using A = ui::DataActionList;
    acoes = new A(this);
    acoes->on(A::Novo, [this] { actAppendExecute(); });
    acoes->on(A::Alterar, [this] { actEditExecute(); });
    acoes->on(A::Excluir, [this] { actDeleteExecute(); });
    acoes->on(A::Atualizar, [this] { actRefreshExecute(); });
    acoes->on(A::Gravar, [this] { actPostExecute(); });
    acoes->on(A::Cancelar, [this] { actCancelExecute(); });
    acoes->on(A::Primeiro, [this] { irPara(0); });
    acoes->on(A::Anterior, [this] { irPara(m_pos - 1); });
    acoes->on(A::Proximo, [this] { irPara(m_pos + 1); });
    acoes->on(A::Ultimo, [this] { irPara(registros() - 1); });
    acoes->on(A::Imprimir, [this] { actPrintExecute(); });
    acoes->on(A::Pesquisar, [this] { actPesquisarExecute(); });
    acoes->on(A::Informacoes, [this] { actInformationExecute(); });
    acoes->on(A::Ajuda, [this] { ui::dialogs().information(S("Ajuda em construção!"), {}, this); });
    acoes->on(A::Sair, [this] { close(); });
    acoes->fillToolBar(tlbPrincipal, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar,
                                      A::Primeiro, A::Anterior, A::Proximo, A::Ultimo, A::Imprimir, A::Pesquisar,
                                      A::Informacoes, A::Ajuda, A::Sair});
    // Their buttons are hidden; their keys stay.
    acoes->setButtonVisible(A::Informacoes, false);
    acoes->setButtonVisible(A::Ajuda, false);
    // The action list asks this function for the state whenever it refreshes, so the buttons
    // follow m_estado, m_pos and the row count without a copy of their own. A record being
    // inserted is not in qryCabecalho yet and is counted by hand: after actAppendExecute() empties
    // the list, the count is 0 + 1 = 1.
    acoes->setStateSource([this] {
        ui::DataSetView v;
        v.state = m_estado == Inativo    ? ui::DataState::Inactive
            : m_estado == Editando       ? ui::DataState::Edit
            : m_estado == Inserindo      ? ui::DataState::Insert
                                         : ui::DataState::Browse;
        v.recordCount = m_estado == Inserindo ? registros() + 1 : registros();
        v.currentRow = m_pos;
        return v;
    });

    auto *itens = new QAction(S("Itens do boletim..."), this);
    itens->setObjectName(S("actItensboletim"));
    connect(itens, &QAction::triggered, this, [this] { actItensboletimExecute(); });
    dbgPrincipal->addAction(itens);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { actItensboletimExecute(); });

    // A code typed shows its row in the list beside it; a row chosen puts its code.
    spraying::sincronizaCombo(dbeCodArea, dbeDescricaoArea);
    spraying::sincronizaCombo(dbeAgSanitario, dblDescAgSanitario);
    spraying::sincronizaCombo(dbeCodSupervisor, dblDescSupervisor);
    connect(dblIntercorrencia, &QComboBox::currentIndexChanged, this, [this] { dblIntercorrenciaChange(); });

    // A message box or another window taking the focus is not leaving it.
    ui::onExit(dbeDataColeta, [this] { dbeDataColetaExit(); });
    // From the bulletin number to the category; the incident fields keep
    // their Enter.
    ui::EnterAsTab::install(this, {dbeCodArea, dbeDescricaoArea, dbeAgSanitario, dblDescAgSanitario, dbeDataColeta,
                                   dbeCodSupervisor, dblDescSupervisor, dblCategoria});

    mensagemSucesso = true;
    // A list that cannot be read is reported, but the form still opens. The incident list comes
    // first, so if it fails carregaListas() is not reached and the other lists stay unfilled.
    try {
        preencheLista(dblIntercorrencia, m_db, S("select * from intercorrencia"), {}, S("id_intercorrencia"),
                      S("nome_intercorrencia"));
        carregaListas();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    abreVazio();
    setWindowTitle(S("Operação de Inseticida - Usuário logado: ") + gNmauxsan + S(" "));
    habilitaCampos();
}

TfrmBorrifaCabecalho::~TfrmBorrifaCabecalho() = default;

void TfrmBorrifaCabecalho::carregaListas()
{
    carregaAreasEAgentes(m_db, dbeDescricaoArea, dblDescAgSanitario, dblDescSupervisor);
    preencheLista(dblCategoria, m_db,
                  S("select id_Borrifacao_Categoria, nome, descricao from Borrifacao_Categoria "
                    "where ind_ativacao = 'ATIVO'"),
                  {}, S("id_borrifacao_categoria"), S("nome"));
}

int TfrmBorrifaCabecalho::registros() const
{
    return qryCabecalho->rowCount();
}

// Returns an empty map when there is no current row (m_pos is -1, or past the end). Callers rely
// on this: they test isEmpty(), or read columns that come back as null values.
QVariantMap TfrmBorrifaCabecalho::cabecalhoAtual() const
{
    if (m_pos < 0 || m_pos >= registros())
        return {};
    return qryCabecalho->rowValues(m_pos);
}

// Leaves the form browsing with no bulletin. The state is set before mostraAtual() because
// recarregaItens(), which it calls, looks at editando().
void TfrmBorrifaCabecalho::abreVazio()
{
    qryCabecalho->clear();
    m_pos = -1;
    setEstado(Navegando);
    mostraAtual();
}

// Replaces the whole header list and stands on its first row, or on none when nothing matches. The
// filter is joined to the SQL as text, so values belong in binds. Database errors are not caught
// here; each caller decides how to report them and what to leave on screen.
void TfrmBorrifaCabecalho::abreLista(const QString &filtro, const QVariantMap &binds)
{
    // These three columns together identify one bulletin. actPostExecute() looks for its row with
    // the same three after a refresh.
    qryCabecalho->setQuery(m_db, kSelect + S(" where ") + filtro, binds,
                           {S("numbole"), S("num_idto_oper"), S("nridedis")});
    qryCabecalho->refresh();
    m_pos = registros() > 0 ? 0 : -1;
    setEstado(Navegando);
    mostraAtual();
}

// Ignores a move out of range, so the navigation actions can pass m_pos - 1 or m_pos + 1
// unchecked: Previous on row 0 asks for -1 and nothing happens. Moving is also refused during an
// edit, since mostraAtual() would overwrite what was typed.
void TfrmBorrifaCabecalho::irPara(int row)
{
    if (editando() || row < 0 || row >= registros())
        return;
    m_pos = row;
    mostraAtual();
    acoes->refresh();
}

// Copies the current row into the fields and reloads its items. With no current row the map is
// empty, so the text fields are blanked by the same path. It overwrites typed text, so call it
// only when the fields may be lost.
void TfrmBorrifaCabecalho::mostraAtual()
{
    const QVariantMap c = cabecalhoAtual();
    const auto texto = [&](const char *col) { return c.value(QString::fromLatin1(col)).toString().trimmed(); };
    dbeCodBoletim->setText(texto("numbole"));
    dbeCodArea->setText(texto("areabrg"));
    dbeAgSanitario->setText(texto("agesani"));
    dbeDataColeta->setText(sys::formatDate(c.value(S("datborr")).toDate()));
    dbeSemEpi->setText(texto("semepid"));
    dbeCodSupervisor->setText(texto("numsupe"));
    dblCategoria->setCurrentIndex(indiceDoDado(dblCategoria, c.value(S("id_borrifacao_categoria"))));
    dblIntercorrencia->setCurrentIndex(indiceDoDado(dblIntercorrencia, c.value(S("id_intercorrencia"))));
    dbeOutrasIntercorrencias->setText(texto("outra_intercorrencia"));
    recarregaItens();
}

// Loads the items of the current bulletin when it has all three key values and nothing is being
// edited. During an edit, items already open stay as they are, unless the header list is empty, as
// it is for a new bulletin.
void TfrmBorrifaCabecalho::recarregaItens()
{
    const QVariantMap c = cabecalhoAtual();
    try {
        if (!editando() && !vazio(c.value(S("numbole"))) && !vazio(c.value(S("nridedis")))
            && !vazio(c.value(S("num_idto_oper")))) {
            qryItens->open(m_db,
                           S("select * from qe701052 where numbole = :numbole and nridedis = :nridedis "
                             "and num_idto_oper = :oper order by seqbole"),
                           ChaveBoletim::de(c).binds());
        } else if (registros() == 0 || !qryItens->isOpen()) {
            // The condition is never true, so no row comes back, yet the dataset is open and has
            // its columns for the grid.
            qryItens->open(m_db, S("select * from qe701052 where 1=2"));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Stands outside the try, so the count is also brought up to date after a failed query.
    atualizaStatus();
}

void TfrmBorrifaCabecalho::atualizaStatus()
{
    stbPrincipal->setPanelText(0, S("Qt. registro: ") + QString::number(qryItens->isOpen() ? qryItens->recordCount() : 0));
    stbPrincipal->setPanelText(1, gDsidedis);
    stbPrincipal->setPanelText(2, gStatusInquerito);
}

// m_estado must be assigned first: habilitaCampos() and the state source behind acoes->refresh()
// both read it, and would otherwise apply the previous state.
void TfrmBorrifaCabecalho::setEstado(Estado e)
{
    m_estado = e;
    // A bulletin changed takes its date typed short as a new one does: the
    // mask is the field's while it is being filled, whichever way it opened.
    if (editando())
        ui::makeDateField(dbeDataColeta, S("99/99/9999;_"));
    habilitaCampos();
    acoes->refresh();
}

// The code boxes become read-only while the lists are disabled. The bulletin number and the week
// are left out because they are never typed: one comes from the stored row, the other from the
// date. The last call settles the incident description, which depends on the chosen incident as
// well as on the state.
void TfrmBorrifaCabecalho::habilitaCampos()
{
    const bool ed = editando();
    for (QLineEdit *e : {dbeCodArea, dbeAgSanitario, dbeDataColeta, dbeCodSupervisor})
        e->setReadOnly(!ed);
    for (QComboBox *c : {dbeDescricaoArea, dblDescAgSanitario, dblDescSupervisor, dblCategoria, dblIntercorrencia})
        c->setEnabled(ed);
    dblIntercorrenciaChange();
}

// Typing a description needs both the incident OUTROS and an edit in progress. The background
// follows the incident alone: a stored bulletin with OUTROS shows the field in the base colour
// while it is still read-only.
void TfrmBorrifaCabecalho::dblIntercorrenciaChange()
{
    const bool outros = dblIntercorrencia->currentText().trimmed() == QLatin1String("OUTROS");
    dbeOutrasIntercorrencias->setReadOnly(!outros || !editando());
    dbeOutrasIntercorrencias->setBackgroundRole(outros ? QPalette::Base : QPalette::Midlight);
}

// Starts a new bulletin from an empty list, so cabecalhoAtual() returns nothing and
// valoresDosCampos() cannot carry over the keys of the bulletin shown before.
void TfrmBorrifaCabecalho::actAppendExecute()
{
    qryCabecalho->clear();
    m_pos = -1;
    qryItens->open(m_db, S("select * from qe701052 where 1=2"));
    mostraAtual();
    setEstado(Inserindo);
    // Must come after mostraAtual(), which sets this list from the empty row and would undo the
    // default incident.
    dblIntercorrencia->setCurrentIndex(indiceDoDado(dblIntercorrencia, 1));
    dbeCodArea->setFocus();
}

void TfrmBorrifaCabecalho::actEditExecute()
{
    if (editando() || cabecalhoAtual().isEmpty())
        return;
    setEstado(Editando);
    dbeCodArea->setFocus();
}

// Checks the date against the period of the current operation and fills in the week. It runs when
// the field is left, and again from actPostExecute() when the save comes while the date still has
// the focus. Outside an edit it does nothing, so walking through a stored bulletin does not change
// its week.
void TfrmBorrifaCabecalho::dbeDataColetaExit()
{
    if (!editando())
        return;
    const QString texto = dbeDataColeta->text();
    // A refused date empties the date alone: the save then stops at the
    // missing date, whatever week the field still shows.
    const auto esvazia = [this] { dbeDataColeta->clear(); };
    // A date left blank is not an error here: the code falls to the end and clears the week, so
    // that no week remains from an earlier date.
    if (!sys::readTypedDate(texto).isEmpty()) {
        const QDate dia = sys::parseDate(texto);
        try {
            // Thrown only to reach the std::exception handler below, which shows the general date
            // message and empties the date.
            if (!dia.isValid())
                throw std::runtime_error("data");
            db::Query q(m_db, S("select DAT_INIC_OPER, DAT_FIM_OPER from qe701050 where NUM_IDTO_OPER = :o"));
            q.bind(S("o"), shell::ctx::numOper()).exec();
            if (!q.next()) {
                ui::dialogs().information(S("Inquérito não encontrado!"), {}, this);
                esvazia();
                return;
            }
            const QDate ini = q.value(0).toDate();
            const QDate fim = q.value(1).toDate();
            // Both ends belong to the period: the first and the last day of the operation are
            // accepted, the day before and the day after are refused.
            if (dia > fim || dia < ini) {
                ui::dialogs().information(S("A data da borrifação deve ficar na faixa de ") + sys::formatDate(ini)
                                              + S(" a ") + sys::formatDate(fim) + S("."),
                                          {}, this);
                esvazia();
                return;
            }
            // When no week is found the date stays and only the week is emptied, unlike the
            // refusals above, which empty the date.
            const auto semana = shell::SemanaDaData(m_db, dia);
            if (semana) {
                dbeSemEpi->setText(semana->descricao.trimmed());
            } else {
                ui::dialogs().information(S("Verifique a data da operação de inseticida.\rSemana não encontrada!"), {},
                                          this);
                dbeSemEpi->clear();
            }
        } catch (const db::DbError &e) {
            ui::showDbError(e, this, S("Erro na data de borrifação."), ui::Kind::Information);
            esvazia();
        } catch (const std::exception &) {
            ui::dialogs().information(S("Erro na data de borrifação."), {}, this);
            esvazia();
        }
        return;
    }
    dbeSemEpi->clear();
}

bool TfrmBorrifaCabecalho::recusa(const QString &mensagem, QWidget *foco)
{
    return ui::refuse(this, mensagem, foco);
}

// Stops at the first problem found: the checks common to the bulletin headers come first, then the
// incident, and last its description, which is required only for OUTROS. The category is not among
// the checks made here.
bool TfrmBorrifaCabecalho::valida()
{
    static const TextosCabecalho textos{S("Falta preencher o código da área de abrangência."),
                                        S("Selecione a área de abrangência."),
                                        S("Digite o código do agente."),
                                        S("Selecione o agente."),
                                        S("Digite a data da coleta!"),
                                        S("Semana epidemiológica inválida!"),
                                        S("Digite o código do encarregado!"),
                                        S("Selecione o supervisor!")};
    if (!checaCabecalho(this,
                        {dbeCodArea, dbeDescricaoArea, dbeAgSanitario, dblDescAgSanitario, dbeDataColeta, dbeSemEpi,
                         dbeCodSupervisor, dblDescSupervisor},
                        textos))
        return false;
    if (dblIntercorrencia->currentIndex() < 0)
        return recusa(S("Falta selecionar a intercorrência."), dblIntercorrencia);
    if (dblIntercorrencia->currentText().trimmed() == QLatin1String("OUTROS")
        && dbeOutrasIntercorrencias->text().trimmed().isEmpty())
        return recusa(S("Falta descrever a intervorrência."), dbeOutrasIntercorrencias);
    return true;
}

// Starts from the current row and replaces only the columns that have a field, so an edited
// bulletin keeps its keys and its other columns. For a new bulletin the row is empty and
// actPostExecute() adds the keys.
QVariantMap TfrmBorrifaCabecalho::valoresDosCampos() const
{
    QVariantMap v = cabecalhoAtual();
    v.insert(S("areabrg"), inteiroOuNulo(dbeCodArea->text()));
    v.insert(S("agesani"), inteiroOuNulo(dbeAgSanitario->text()));
    // The column receives a date with time, set to the start of the day.
    v.insert(S("datborr"), sys::parseDate(dbeDataColeta->text()).startOfDay());
    v.insert(S("semepid"), dbeSemEpi->text().trimmed());
    v.insert(S("numsupe"), inteiroOuNulo(dbeCodSupervisor->text()));
    // A bulletin with no category chosen gets a null here.
    v.insert(S("id_borrifacao_categoria"), dblCategoria->currentIndex() < 0 ? QVariant() : dblCategoria->currentData());
    v.insert(S("id_intercorrencia"), dblIntercorrencia->currentData());
    v.insert(S("outra_intercorrencia"), dbeOutrasIntercorrencias->text());
    return v;
}

// Returns true when the bulletin was saved or when there was nothing to save. False covers two
// cases that m_falhou tells apart: values refused by a check leave it false, while an error during
// the write sets it. In both the form normally stays in edit with the typed values, so the user
// can correct them and save again.
bool TfrmBorrifaCabecalho::actPostExecute()
{
    m_falhou = false;
    if (!editando())
        return true;
    // A shortcut save from the date runs the date's own exit check first.
    if (focusWidget() == dbeDataColeta)
        dbeDataColetaExit();
    if (!valida())
        return false;
    Boletins boletins(m_db);
    QVariantMap v = valoresDosCampos();
    if (m_estado == Inserindo) {
        try {
            // The operation, the district and the user come from the session, not from fields on
            // the form.
            v.insert(S("num_idto_oper"), shell::ctx::numOper());
            v.insert(S("nridedis"), shell::ctx::nridedis());
            v.insert(S("numdigi"), shell::ctx::cdauxsan());
            v.insert(S("numsitu"), 0);
            // The bulletin also stores the first two characters of the category's text: a category
            // shown as "AB - Example" gives "AB", and with none chosen the value is empty.
            v.insert(S("catbole"), dblCategoria->currentText().trimmed().left(2));
            // The bulletin number is known only once the insert returns it. The list is then
            // reopened on that number, so after an insert it holds just the new bulletin.
            const qint64 n = boletins.insereCabecalho(v);
            setEstado(Navegando);
            abreLista(S("nridedis = :d and num_idto_oper = :o and numbole = :n"),
                      {{S("d"), v.value(S("nridedis"))}, {S("o"), v.value(S("num_idto_oper"))}, {S("n"), n}});
        } catch (const db::DbError &e) {
            m_falhou = true;
            ui::showDbError(e, this, S("Erro ao gravar!\rOperação cancelada!"));
            return false;
        } catch (const SemanaAusente &) {
            // A missing week counts as a refusal, not as a failure: m_falhou stays false and the
            // focus returns to the date. This handler has to stay above the std::exception one,
            // because handlers are tried in order.
            return recusa(S("Semana epidemiológica inválida!"), dbeDataColeta);
        } catch (const std::exception &) {
            m_falhou = true;
            ui::dialogs().error(S("Erro ao gravar!\rOperação cancelada!"), {}, this);
            return false;
        }
    } else {
        try {
            // Only a change fills these two columns; an insert records its user in numdigi
            // instead. actInformationExecute() shows both sets.
            v.insert(S("modificadopor"), shell::ctx::cdauxsan());
            v.insert(S("modificadiem"), db::serverNow(m_db));
            // Receives the row as it was loaded and the new values. The current row must therefore
            // be read before the refresh below replaces it.
            boletins.alteraCabecalho(cabecalhoAtual(), v);
            const QVariantMap chave{{S("numbole"), v.value(S("numbole"))},
                                    {S("num_idto_oper"), v.value(S("num_idto_oper"))},
                                    {S("nridedis"), v.value(S("nridedis"))}};
            m_estado = Navegando;
            qryCabecalho->refresh();
            int row = qryCabecalho->findFetched(chave);
            // An edit keeps the list and tries to stay on the same bulletin, whose row may have
            // moved. If it is now at row 7, m_pos becomes 7; if it is not found, the first row is
            // taken, or -1 when the list is empty.
            m_pos = row >= 0 ? row : (registros() > 0 ? 0 : -1);
            setEstado(Navegando);
            mostraAtual();
        } catch (const db::DbError &e) {
            m_falhou = true;
            ui::showDbError(e, this, S("Erro ao gravar a alteração!\rOperação cancelada!"));
            return false;
        } catch (const SemanaAusente &) {
            return recusa(S("Semana epidemiológica inválida!"), dbeDataColeta);
        } catch (const std::exception &) {
            m_falhou = true;
            ui::dialogs().error(S("Erro ao gravar a alteração!\rOperação cancelada!"), {}, this);
            return false;
        }
    }
    // actItensboletimExecute() turns this message off while it saves on the way to the items.
    if (mensagemSucesso)
        ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
    return true;
}

// Drops the typed values by reading the bulletin again from the database. A cancelled edit leaves
// the list holding that one bulletin, even if it held 30 before; a cancelled insert has no number
// and leaves the form empty.
void TfrmBorrifaCabecalho::actCancelExecute()
{
    if (!editando())
        return;
    const QVariantMap c = cabecalhoAtual();
    setEstado(Navegando);
    try {
        if (!vazio(c.value(S("numbole"))))
            abreLista(S("nridedis = :d and num_idto_oper = :o and numbole = :n"),
                      {{S("d"), shell::ctx::nridedis()},
                       {S("o"), shell::ctx::numOper()},
                       {S("n"), c.value(S("numbole"))}});
        else
            abreVazio();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Lists all bulletins of the current operation and district. It is ignored during an edit, because
// opening a list would discard the typed values.
void TfrmBorrifaCabecalho::actRefreshExecute()
{
    if (editando())
        return;
    try {
        abreLista(S("nridedis = :d and num_idto_oper = :o"),
                  {{S("d"), shell::ctx::nridedis()}, {S("o"), shell::ctx::numOper()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The row is copied before the question, and the key for the deletion is taken from that copy. On
// success the whole list is emptied, not just the deleted row; on a database error the list stays
// as it was.
void TfrmBorrifaCabecalho::actDeleteExecute()
{
    const QVariantMap c = cabecalhoAtual();
    if (c.isEmpty()) {
        ui::dialogs().information(S("Registro não encontrado!"), {}, this);
        return;
    }
    if (ui::dialogs().confirm(S("O registro será excluído definitivamente.\rDeseja continuar?"), ui::Yes | ui::No, ui::Yes, {}, this)
        != ui::Yes)
        return;
    try {
        Boletins(m_db).excluiBoletim(ChaveBoletim::de(c));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    abreVazio();
    ui::dialogs().information(S("Operação realizada com sucesso!"), {}, this);
}

// Opens the bulletin with the typed number, within the current operation and district. Spaces
// around the number are dropped, so " 12 " finds 12, while "12a" is not a number and goes straight
// to the not-found message without a query. Unless it returns true, the form is left with no
// bulletin.
bool TfrmBorrifaCabecalho::localiza(const QString &texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    try {
        if (ok) {
            abreLista(S("numbole = :n and num_idto_oper = :o and nridedis = :d"),
                      {{S("n"), n}, {S("o"), shell::ctx::numOper()}, {S("d"), shell::ctx::nridedis()}});
            if (registros() > 0)
                return true;
        }
    } catch (const db::DbError &e) {
        // A search that failed is no record missing: its error, not that.
        abreVazio();
        ui::showDbError(e, this);
        return false;
    }
    abreVazio();
    ui::dialogs().information(S("Registro não encontrado!"), {}, this);
    return false;
}

// Sorts by reading the items again in the order of the clicked column, ascending. A column name
// cannot be a bind value, so the one the grid gives for that column is joined to the SQL; a column
// without one is ignored. The order is not kept: the next recarregaItens() goes back to seqbole.
void TfrmBorrifaCabecalho::tituloClicado(int secao)
{
    if (registros() == 0 || !qryItens->isOpen() || editando())
        return;
    const QString origem = m_grade->origem(secao);
    if (origem.isEmpty())
        return;
    try {
        qryItens->open(m_db,
                       S("select * from qe701052 where numbole = :numbole and nridedis = :nridedis "
                         "and num_idto_oper = :oper order by qe701052.")
                           + origem,
                       chaveAtual().binds());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The report covers the bulletins in the list, not only the current one. The global pointer refers
// to a local object, so it is valid only during the preview and is reset before that object is
// destroyed.
void TfrmBorrifaCabecalho::actPrintExecute()
{
    if (registros() == 0) {
        ui::dialogs().information(S("Não há registro!"), {}, this);
        return;
    }
    TfrmBoletimBorrifacao relatorio(fonte(), m_db);
    frmBoletimBorrifacao = &relatorio;
    relatorio.preview(this);
    frmBoletimBorrifacao = nullptr;
}

// Gives the report two functions instead of data: one returns the header rows, the other the items
// of a given header, read through Boletins. The first captures this form, so the source must not
// be used after the form is gone; the second keeps its own handle to the connection.
FonteBoletins TfrmBorrifaCabecalho::fonte()
{
    FonteBoletins f;
    f.cabecalhos = [this] {
        report::Rows rows;
        for (int i = 0; i < registros(); ++i)
            rows.append(qryCabecalho->rowValues(i));
        return rows;
    };
    f.itens = [db = m_db](const report::Row &c) { return report::Rows(Boletins(db).itens(ChaveBoletim::de(c))); };
    return f;
}

void TfrmBorrifaCabecalho::actPesquisarExecute()
{
    TfrmBorrifaCabecalhoPesquisa pesquisa(this);
    ui::execModal(pesquisa);
}

void TfrmBorrifaCabecalho::actInformationExecute()
{
    const QVariantMap c = cabecalhoAtual();
    if (c.isEmpty()) {
        ui::dialogs().information(S("Não há registro."), {}, this);
        return;
    }
    const QString texto = shell::textoInformacoes(
        {c.value(S("numdigi")), c.value(S("datdigi")), c.value(S("modificadopor")), c.value(S("modificadiem"))},
        shell::ctx::nridedis(), m_db);
    if (!texto.isEmpty())
        ui::dialogs().information(texto, {}, this);
}

// Saves a pending edit before the items open, without the success message, and restores the
// message afterwards. Once the items window closes the items are read again, since they may have
// changed there.
void TfrmBorrifaCabecalho::actItensboletimExecute()
{
    if (editando()) {
        mensagemSucesso = false;
        actPostExecute();
        mensagemSucesso = true;
        // A save refused by its checks still opens the editor; one that failed does not.
        if (m_falhou)
            return;
    }
    TfrmBorrifaItens itens(this);
    frmBorrifaItens = &itens;
    ui::execModal(itens);
    frmBorrifaItens = nullptr;
    recarregaItens();
}

// Gives the district notice once per form, even if the form is shown again. The call is queued so
// that the message box opens after this event has been handled, not in the middle of showing the
// window.
void TfrmBorrifaCabecalho::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The bulletins are a district's: the central level has no areas or
    // agents here, and would find every list empty without a word.
    if (!m_avisado && shell::ctx::nridedis() == 0) {
        m_avisado = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                ui::dialogs().information(S("O boletim de campo é digitado pelos distritos.\r"
                                            "Entre com um usuário de distrito para digitá-lo."),
                                          {}, this);
            },
            Qt::QueuedConnection);
    }
}

// With an edit pending, Yes saves and keeps the window open, even when the save succeeds, so the
// user has to close it again. No cancels the edit, says so, and lets the window close.
void TfrmBorrifaCabecalho::closeEvent(QCloseEvent *event)
{
    if (m_estado == Inserindo || m_estado == Editando) {
        const bool inserindo = m_estado == Inserindo;
        const auto resposta = ui::dialogs().confirm(
            inserindo ? S("A inclusão do registro não foi concluída.\rDeseja concluir a inclusão do registro?")
                      : S("A alteração do registro não foi concluída.\rDeseja concluir a alteração?"),
            ui::Yes | ui::No, ui::Yes, {}, this);
        if (resposta == ui::Yes) {
            actPostExecute();
            event->ignore();
            return;
        }
        actCancelExecute();
        ui::dialogs().information(inserindo ? S("A inclusão do novo registro que estava em andamento, foi cancelada!")
                                            : S("A alteração que estava em andamento foi cancelada!"),
                                  {}, this);
    }
    QDialog::closeEvent(event);
}

// Runs the form modally. It lives on the stack, so frmBorrifaCabecalho is valid only while the
// form is open and is null again afterwards.
void abrirBorrifaCabecalho(QWidget *parent)
{
    TfrmBorrifaCabecalho form(parent);
    frmBorrifaCabecalho = &form;
    ui::execModal(form);
    frmBorrifaCabecalho = nullptr;
}

// ------------------------------------------------------------------ search

TfrmBorrifaCabecalhoPesquisa::TfrmBorrifaCabecalhoPesquisa(TfrmBorrifaCabecalho *cabecalho)
    : QDialog(cabecalho), m_cabecalho(cabecalho)
{
    setObjectName(S("frmBorrifaCabecalhoPesquisa"));
    setWindowTitle(S("Pesquisa"));
    resize(640, 360);
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    cmbSelecao = new QComboBox(this);
    cmbSelecao->setObjectName(S("cmbSelecao"));
    cmbSelecao->addItem(S("Boletim"));
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(S("edtTexto"));
    f->addRow(S("Seleção:"), cmbSelecao);
    f->addRow(S("Texto:"), edtTexto);
    l->addLayout(f);
    btnLocalizar = new QPushButton(S("Localizar"), this);
    btnLocalizar->setObjectName(S("btnLocalizar"));
    l->addWidget(btnLocalizar);
    dbgPesquisa = new QTableView(this);
    dbgPesquisa->setObjectName(S("dbgPesquisa"));
    // Shows the items dataset of the header form itself, so a successful localiza() fills this
    // grid without a query made here. The grid model belongs to this window, but the dataset does
    // not.
    dbgPesquisa->setModel(new ItensGrade(cabecalho->qryItens, cabecalho->db(),
                                         {S("Boletim"), S("Amostra"), S("Tipo"), S("Logradouro"), S("Nº"),
                                          S("Complemento")},
                                         this));
    l->addWidget(dbgPesquisa, 1);
    btnSair = new QPushButton(S("&Sair"), this);
    btnSair->setObjectName(S("btnSair"));
    l->addWidget(btnSair);
    connect(btnLocalizar, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    // "Boletim" is the only choice: it is chosen, and the window opens on
    // the text, where Enter searches.
    cmbSelecao->setCurrentIndex(0);
    ui::EnterAsTab::install(this, {cmbSelecao});
    // The text box is left out of EnterAsTab, so its Enter arrives here and does not move the
    // focus on.
    connect(edtTexto, &QLineEdit::returnPressed, this, [this] { Localizar(); });
}

void TfrmBorrifaCabecalhoPesquisa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edtTexto->setFocus();
}

// Only checks that there is something to search for; localiza() does the search and reports what
// it cannot find. The window stays open whatever the result, so another number can be tried.
void TfrmBorrifaCabecalhoPesquisa::Localizar()
{
    if (cmbSelecao->currentIndex() < 0) {
        ui::dialogs().information(S("Selecione o campo a ser pesquisado!"), {}, this);
        cmbSelecao->setFocus();
        return;
    }
    if (edtTexto->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Digite o texto a ser localizado."), {}, this);
        edtTexto->setFocus();
        return;
    }
    m_cabecalho->localiza(edtTexto->text());
}

} // namespace murva::spraying
