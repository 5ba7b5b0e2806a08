/*
 * Runs the window where a bulletin of the canine field activity is searched, typed, changed, saved
 * and deleted, with its samples on a second page. Two command lists drive it, one for bulletins
 * and one for samples; each reads its state through a callback, so a change of state or row must
 * be followed by refresh(). m_boletim holds the current row and m_linha its place in the list.
 * Fields are checked when the focus leaves them, and gravar() repeats the check for the focused
 * one before DigitacaoCampo judges the whole bulletin and AtividadeCampo writes it. Methods that
 * refill the fields call categoriaMudou() after the state is set, because it depends on both.
 */
#include "canine/AtividadeCampoLeish.h"
#include "canine/AtividadeCampoLeishApoio.h"

#include "canine/DigitacaoCampo.h"
#include "canine/EnderecoAmostra.h"
#include "canine/ListasCampo.h"
#include "canine/PesqAtividadeCampoLeish.h"
#include "shell/ComboLists.h"
#include "shell/TextHelpers.h"
#include "platform/db/Failure.h"
#include "shell/ShellHooks.h"
#include "territory/Registros.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/SaveDialog.h"
#include "shell/Context.h"
#include "territory/StreetHandBack.h"
#include "platform/ui/DateField.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::canine {

using namespace apoio;

namespace {
using ui::DataActionList;
using Id = ui::DataActionList::Id;

QSqlDatabase principal() { return shell::shellDb(); }

QDate dataDe(const QLineEdit *e) { return sys::readTypedDate(e->text()).date; }

// Asked before an unsaved bulletin or sample is given up.
QString registroNaoGravado()
{
    return QStringLiteral("O Registro não foi gravado. \rDeseja realmente sair e cancelar a operação?");
}

// The mask leaves a day, month and year of digits to type, but digits alone do not make a real
// date. That is why saiDataColeta() and saiDataEntrega() still call checkDateFields() on these
// fields.
QLineEdit *dataEdit(const char *nome)
{
    auto *e = nomeado(new QLineEdit, nome);
    ui::makeDateField(e, QStringLiteral("99/99/9999"));
    return e;
}
} // namespace

// m_campo is built in the initializer list because everything the body calls reads it: the lists,
// the central-level test and the permission to type results. It keeps the district and survey of
// the login for the life of the window.
TfrmAtividadeCampoLeish::TfrmAtividadeCampoLeish(QWidget *parent)
    : QDialog(parent), m_campo(std::make_unique<AtividadeCampo>(AtividadeCampo::doContexto(principal())))
{
    setObjectName(QStringLiteral("frmAtividadeCampoLeish"));
    setWindowTitle(QStringLiteral("030 - Atividade de campo leishmaniose."));
    resize(980, 700);
    auto *raiz = new QVBoxLayout(this);
    tlbPrincipal = nomeado(new QToolBar, "tlbPrincipal");
    raiz->addWidget(tlbPrincipal);
    pgcPrincipal = nomeado(new QTabWidget, "pgcPrincipal");
    raiz->addWidget(pgcPrincipal, 1);
    stbPrincipal = nomeado(new QStatusBar, "stbPrincipal");
    raiz->addWidget(stbPrincipal);

    // The bulletin's list first: its keys answer before the samples' do.
    acoes = new DataActionList(this);
    // Refreshing, searching and leaving are not in the samples' list, so those commands belong to
    // the bulletin alone. The name given at the end sets this list apart from the bulletin's,
    // which has commands of the same kind.
    acoesAmostra = new DataActionList(this,
                                      {DataActionList::Novo, DataActionList::Alterar, DataActionList::Excluir,
                                       DataActionList::Gravar, DataActionList::Cancelar, DataActionList::Primeiro,
                                       DataActionList::Anterior, DataActionList::Proximo, DataActionList::Ultimo},
                                      QStringLiteral("Amostra"));
    // The tool bar is filled in two calls so that the export action, which is no part of the
    // command list, lands between the navigation commands and the search and exit ones. Moving
    // either call changes the order of the buttons.
    acoes->fillToolBar(tlbPrincipal, {DataActionList::Novo, DataActionList::Alterar, DataActionList::Excluir,
                                      DataActionList::Atualizar, DataActionList::Gravar, DataActionList::Cancelar,
                                      DataActionList::Primeiro, DataActionList::Anterior, DataActionList::Proximo,
                                      DataActionList::Ultimo});
    actExportar = tlbPrincipal->addAction(QStringLiteral("&Exportar dados..."));
    actExportar->setObjectName(QStringLiteral("actExportar"));
    // A tool button would drop the "..." otherwise.
    actExportar->setIconText(actExportar->text());
    actExportar->setToolTip(QStringLiteral("Exportar dados do boletim."));
    connect(actExportar, &QAction::triggered, this, [this] { exportar(); });
    acoes->fillToolBar(tlbPrincipal, {DataActionList::Pesquisar, DataActionList::Sair});
    // Both pages are built before the callbacks are wired and before carregarListas() runs, since
    // that method fills combos and sets group boxes on both of them.
    montarBoletim();
    montarAmostras();

    // The callback is read at each refresh rather than copied once, so it reports the members as
    // they are at that moment. The test on m_lista gives a row count of 0 while there is no model.
    acoes->setStateSource([this] {
        return ui::DataSetView{m_estado, m_lista ? m_lista->rowCount() : 0, m_linha};
    });
    // The samples' list is closed only while a new bulletin is typed; an
    // existing bulletin being changed keeps its samples at hand.
    acoesAmostra->setStateSource([this] {
        ui::DataSetView v{m_estadoAmostra, int(m_amostras.size()), m_amostra};
        if (!m_boletim)
            v.state = ui::DataState::Inactive;
        return v;
    });
    // "Excluir" of either list runs while browsing, rows or none: with
    // nothing to delete it says what is missing.
    acoes->setExcluirWithoutRows(true);
    acoesAmostra->setExcluirWithoutRows(true);
    acoes->on(DataActionList::Novo, [this] { novo(); });
    acoes->on(DataActionList::Alterar, [this] { alterar(); });
    acoes->on(DataActionList::Excluir, [this] { excluir(); });
    acoes->on(DataActionList::Atualizar, [this] { atualizar(); });
    acoes->on(DataActionList::Gravar, [this] { gravar(); });
    acoes->on(DataActionList::Cancelar, [this] { cancelar(); });
    acoes->on(DataActionList::Primeiro, [this] { irParaLinha(0); });
    acoes->on(DataActionList::Anterior, [this] { irParaLinha(m_linha - 1); });
    acoes->on(DataActionList::Proximo, [this] { irParaLinha(m_linha + 1); });
    acoes->on(DataActionList::Ultimo, [this] { irParaLinha(m_lista->rowCount() - 1); });
    acoes->on(DataActionList::Pesquisar, [this] { pesquisar(); });
    acoes->on(DataActionList::Imprimir, [] {});
    acoes->on(DataActionList::Sair, [this] { close(); });
    // The bulletin's keys and buttons that would leave a sample being typed
    // ask first.
    acoes->setLeaveGuard([this] { return deixaAmostra(); });
    acoesAmostra->on(DataActionList::Novo, [this] { novaAmostra(); });
    acoesAmostra->on(DataActionList::Alterar, [this] { alterarAmostra(); });
    acoesAmostra->on(DataActionList::Excluir, [this] { excluirAmostra(); });
    acoesAmostra->on(DataActionList::Gravar, [this] { gravarAmostra(); });
    acoesAmostra->on(DataActionList::Cancelar, [this] { cancelarAmostra(); });
    acoesAmostra->on(DataActionList::Primeiro, [this] { mostrarAmostra(0); });
    acoesAmostra->on(DataActionList::Anterior, [this] { mostrarAmostra(m_amostra - 1); });
    acoesAmostra->on(DataActionList::Proximo, [this] { mostrarAmostra(m_amostra + 1); });
    acoesAmostra->on(DataActionList::Ultimo, [this] { mostrarAmostra(int(m_amostras.size()) - 1); });

    ui::EnterAsTab::install(this);
    // The lists come before the first setEstado(), which asks categoria() whether the delivery
    // date may be open. With no category chosen yet, the text is empty and only the browsing state
    // decides.
    carregarListas();
    setEstado(ui::DataState::Browse);
    setEstadoAmostra(ui::DataState::Browse);
}

TfrmAtividadeCampoLeish::~TfrmAtividadeCampoLeish()
{
    // Members are destroyed after this body has run, so m_destino still exists while it is being
    // disconnected. Leaving this to the member's own destruction would hand over a pointer too
    // late.
    territory::desconectarDestinoLogradouro(QStringLiteral("TfrmAtividadeCampoLeish"), m_destino.get());
}

void TfrmAtividadeCampoLeish::montarBoletim()
{
    tabBoletim = nomeado(new QWidget, "tabBoletim");
    pgcPrincipal->addTab(tabBoletim, QStringLiteral("&Boletim diário"));
    auto *v = new QVBoxLayout(tabBoletim);
    auto *g = new QGridLayout;
    v->addLayout(g);
    // Counts the grid rows and moves on only when a row is complete. Number, category and dates
    // take rows 0 to 2, the agents' loop rows 3 to 5, the supervisor row 6 and the save button row
    // 7.
    int r = 0;
    auto rotulo = [](const QString &t) { return new QLabel(t); };
    dbeBoletim = nomeado(new QLineEdit, "dbeBoletim");
    g->addWidget(rotulo(QStringLiteral("Boletim:")), r, 0);
    g->addWidget(dbeBoletim, r, 1);
    dbeCodArea = nomeado(new QLineEdit, "dbeCodArea");
    dblDesc_area = nomeado(new QComboBox, "dblDesc_area");
    g->addWidget(rotulo(QStringLiteral("Área abrang.:")), r, 2);
    g->addWidget(dbeCodArea, r, 3);
    g->addWidget(dblDesc_area, r, 4, 1, 2);
    ++r;
    cbbCategoria = nomeado(new QComboBox, "cbbCategoria");
    lblCodigo = nomeado(new QLabel(QStringLiteral("Código:")), "lblCodigo");
    dbeCodCategoria = nomeado(new QLineEdit, "dbeCodCategoria");
    g->addWidget(rotulo(QStringLiteral("Categoria:")), r, 0);
    g->addWidget(cbbCategoria, r, 1);
    g->addWidget(lblCodigo, r, 2);
    g->addWidget(dbeCodCategoria, r, 3);
    dblMeterialColetado = nomeado(new QComboBox, "dblMeterialColetado");
    g->addWidget(rotulo(QStringLiteral("1º Mat. biológico:")), r, 4);
    g->addWidget(dblMeterialColetado, r, 5);
    ++r;
    lblDataColeta = nomeado(new QLabel(QStringLiteral("Data coleta:")), "lblDataColeta");
    dbeDataColeta = dataEdit("dbeDataColeta");
    dbeDataEntrega = dataEdit("dbeDataEntrega");
    // The week is never typed: saiDataColeta() derives it from the collection date, and
    // mostrarBoletim() shows the stored one. Without focus it is also skipped by Tab.
    dbeSemanaEpidemiologica = nomeado(new QLineEdit, "dbeSemanaEpidemiologica");
    dbeSemanaEpidemiologica->setReadOnly(true);
    dbeSemanaEpidemiologica->setFocusPolicy(Qt::NoFocus);
    dbeSemanaEpidemiologica->setStyleSheet(QStringLiteral("background: #d4d0c8"));
    g->addWidget(lblDataColeta, r, 0);
    g->addWidget(dbeDataColeta, r, 1);
    g->addWidget(rotulo(QStringLiteral("Previsão de Entrega:")), r, 2);
    g->addWidget(dbeDataEntrega, r, 3);
    g->addWidget(rotulo(QStringLiteral("Sem. Epid.:")), r, 4);
    g->addWidget(dbeSemanaEpidemiologica, r, 5);
    ++r;
    const char *codigos[3] = {"dbeCodAgente1", "dbeCodAgente2", "dbeCodAgente3"};
    const char *nomes[3] = {"dblAgente1", "dblAgente2", "dblAgente3"};
    for (int i = 0; i < 3; ++i) {
        dbeCodAgente[i] = nomeado(new QLineEdit, codigos[i]);
        dblAgente[i] = nomeado(new QComboBox, nomes[i]);
        g->addWidget(rotulo(QStringLiteral("Agente %1:").arg(i + 1)), r, 0);
        g->addWidget(dbeCodAgente[i], r, 1);
        g->addWidget(dblAgente[i], r, 2, 1, 3);
        shell::sincronizaCombo(dbeCodAgente[i], dblAgente[i], true);
        // The index is captured by value because the loop variable is gone when the handler runs.
        // It selects the pair of controls and the label of the message: i = 1 reads the second
        // code field and speaks of "Agente 2".
        connect(dbeCodAgente[i], &QLineEdit::editingFinished, this,
                [this, i] { escolheCodigo(dbeCodAgente[i], dblAgente[i], QStringLiteral("Agente %1").arg(i + 1)); });
        if (i == 2) {
            btnLimpaACE3 = nomeado(new QPushButton(QStringLiteral("X")), "btnLimpaACE3");
            btnLimpaACE3->setFlat(true);
            // A flat tool of the row, out of the typing road: Enter after
            // agent 3 goes on to the supervisor.
            btnLimpaACE3->setFocusPolicy(Qt::NoFocus);
            btnLimpaACE3->setToolTip(QStringLiteral("Limpa os campo de código e nome do ACE 3."));
            g->addWidget(btnLimpaACE3, r, 5, Qt::AlignLeft);
            connect(btnLimpaACE3, &QPushButton::clicked, this, [this] {
                if (!emEdicao()) {
                    ui::dialogs().information(QStringLiteral("Para limpar o campo do terceiro ACE o registro deve estar no "
                                                             "modo de inserção ou alteração."),
                                              {}, this);
                    return;
                }
                // Code and name are emptied separately. clear() does not emit editingFinished, so
                // the handler that matches the list to the code does not run here.
                dbeCodAgente[2]->clear();
                dblAgente[2]->setCurrentIndex(-1);
            });
        }
        ++r;
    }
    dbeCod_Encarregado = nomeado(new QLineEdit, "dbeCod_Encarregado");
    dblNome_encarregado = nomeado(new QComboBox, "dblNome_encarregado");
    g->addWidget(rotulo(QStringLiteral("Encarreg./ACE II:")), r, 0);
    g->addWidget(dbeCod_Encarregado, r, 1);
    g->addWidget(dblNome_encarregado, r, 2, 1, 3);
    shell::sincronizaCombo(dbeCod_Encarregado, dblNome_encarregado, true);
    connect(dbeCod_Encarregado, &QLineEdit::editingFinished, this,
            [this] { escolheCodigo(dbeCod_Encarregado, dblNome_encarregado, QStringLiteral("Encarreg./ACE II")); });
    shell::sincronizaCombo(dbeCodArea, dblDesc_area, true);
    connect(dbeCodArea, &QLineEdit::editingFinished, this, [this] {
        // The code must pick its row first, because the district check reads the area from the
        // list and not from the code field. In the other order it would judge the area chosen
        // before.
        escolheCodigo(dbeCodArea, dblDesc_area, QStringLiteral("Área abrang."));
        recusaAreaDeOutroDistrito();
    });
    // activated is emitted only when the user chooses an item, not when the code sets the index.
    // mostrarBoletim() can therefore select a stored area without setting off the district check.
    connect(dblDesc_area, &QComboBox::activated, this, [this] { recusaAreaDeOutroDistrito(); });
    // For the same reason a category set by code does not reach this handler, and the methods that
    // set one call categoriaMudou() themselves.
    connect(cbbCategoria, &QComboBox::activated, this, [this] { categoriaMudou(); });
    ++r;
    btnGravarBoletim = nomeado(new QPushButton(QStringLiteral("Gravar")), "btnGravarBoletim");
    g->addWidget(btnGravarBoletim, r, 5);
    // The button shares the command of the tool bar, so both run the same handler and leave guard
    // and no separate click handler is needed.
    acoes->bindButton(DataActionList::Gravar, btnGravarBoletim);

    grdBoletins = nomeado(new QTableView, "grdBoletins");
    m_lista = new db::PagedModel(this);
    // The collection date is the one column with a function instead of a plain column value: it
    // formats dtcoleta with textoData, the same helper that fills the date field, so list and
    // field show the date alike.
    m_lista->setColumns({{QStringLiteral("numboletim"), QStringLiteral("Boletim")},
                         {QStringLiteral("catboletim"), QStringLiteral("Categoria")},
                         {QString(), QStringLiteral("Data Coleta"),
                          [](const db::Row &row) { return textoData(row.value(QStringLiteral("dtcoleta"))); }},
                         {QStringLiteral("numsuperv"), QStringLiteral("Encarregado")},
                         {QStringLiteral("numproto"), QStringLiteral("Protocolo")},
                         {QStringLiteral("codlab"), QStringLiteral("Cód. lab.")}});
    m_lista->setDefaultOrder({QStringLiteral("numboletim")});
    grdBoletins->setModel(m_lista);
    grdBoletins->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBoletins->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBoletins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grdBoletins, 1);
    // Moving to a row refills every field of the bulletin, which would wipe out what is being
    // typed. The test backs up setEstado(), which also disables the grid during editing.
    connect(grdBoletins, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (!emEdicao())
            irParaLinha(i.row());
    });

    // These are the fields with an exit check. A new one has to be added here, in eventFilter()
    // and in checaSaidaDoFoco(); left out of the last, it would escape the check when a save does
    // not move the focus.
    for (QLineEdit *e : {dbeBoletim, dbeDataColeta, dbeDataEntrega, dbeCodCategoria})
        e->installEventFilter(this);
}

// The next control after `w` that Tab reaches and a value is typed into.
void TfrmAtividadeCampoLeish::focaDepoisDe(QWidget *w)
{
    // Walks the focus chain once round and stops on returning to `w`, so with no suitable control
    // the focus stays where it is. The window test keeps out widgets belonging to other windows,
    // and isVisibleTo() those on a tab page that is not shown.
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        const auto *e = qobject_cast<QLineEdit *>(n);
        if (n->window() == this && n->isEnabled() && n->isVisibleTo(this) && (n->focusPolicy() & Qt::TabFocus)
            && !(e && e->isReadOnly()) && !qobject_cast<QTabBar *>(n)) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmAtividadeCampoLeish::carregarListas()
{
    // Each group of lists below has its own try block, so that one failing query is reported and
    // the later groups still load. Inside a group, a failure skips the lists that come after it.
    const QSqlDatabase db = m_campo->db();
    const ListasCampo listas = this->listas();
    try {
        for (QComboBox *c : {dblAgente[0], dblAgente[1], dblAgente[2], dblNome_encarregado})
            preenche(c, db, listas.equipe());
        preenche(dblDesc_area, db, listas.areas());
        // The material lists are filled here without a category. categoriaMudou(), at the end of
        // this method and after each later change, fills the bulletin's list again for the
        // category then chosen; the second collection's list is not touched by it.
        preenche(dblMeterialColetado, db, listas.materiais({}));
        preenche(dblSegundaColeta, db, listas.materiais({}));
        preenche(dblInformacaoPosResultado, db, ListasCampo::posResultados(),
                 shell::OpcoesLista().comDica(QStringLiteral("Descricao")));
        preenche(dblMotodo, db, ListasCampo::metodos());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    try {
        // The street types live in the address database, which a desk may lack.
        preenche(dblTipoLograd, db, listas.tiposLogradouro());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Cleared outside the try block, so a failed read leaves no categories rather than those of an
    // earlier load.
    cbbCategoria->clear();
    try {
        cbbCategoria->addItems(m_campo->categorias(m_campo->tipoInquerito()));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao carregar tipo de inquérito, entre em contato com o administrador."));
    }
    // A combo box selects its first item when items are added to an empty list. Without this
    // reset, a category nobody chose would look chosen.
    cbbCategoria->setCurrentIndex(-1);
    // Only the central level, district 0, may use this group, and only for it is the list of
    // districts read below. For other districts the query is spared.
    grbCCZ->setEnabled(m_campo->central());
    try {
        if (m_campo->central())
            preenche(dblDistritoCCZ, db, ListasCampo::distritos());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    try {
        m_digitaResultado = m_campo->digitaResultado();
    } catch (const db::DbError &e) {
        // Typing stays closed, and the user is told why rather than
        // finding the results locked.
        m_digitaResultado = false;
        ui::showDbError(e, this);
    }
    grbResultado->setEnabled(m_digitaResultado);
    grbResultado->setTitle(m_digitaResultado ? QStringLiteral("Resultado - Digitação autorizada.")
                                             : QStringLiteral("Resultado - Digitação não autorizada."));
    m_lista->clear();
    categoriaMudou();
}

// ------------------------------------------------------------------ state

void TfrmAtividadeCampoLeish::setEstado(ui::DataState s)
{
    // The state is stored first because emEdicao() and the callbacks of the command lists read it;
    // the lines below would otherwise set the controls for the state being left.
    m_estado = s;
    const bool ed = emEdicao();
    // The number identifies the bulletin together with district and survey, so it can be typed
    // only while inserting. A change keeps it fixed, and saiDataEntrega() relies on it to find the
    // saved row.
    dbeBoletim->setReadOnly(s != ui::DataState::Insert);
    for (QWidget *w : std::initializer_list<QWidget *>{dbeCodArea, dblDesc_area, cbbCategoria, dbeCodCategoria,
                                                       dblMeterialColetado, dbeDataColeta, dbeCod_Encarregado,
                                                       dblNome_encarregado, dbeCodAgente[0], dbeCodAgente[1],
                                                       dbeCodAgente[2], dblAgente[0], dblAgente[1], dblAgente[2]})
        w->setEnabled(ed);
    // For "TC" the delivery date is filled in by categoriaMudou() and stays closed even while
    // editing. This line repeats that rule because a change of state alone would otherwise reopen
    // the field.
    dbeDataEntrega->setEnabled(ed && categoria() != QLatin1String("TC"));
    grdBoletins->setEnabled(!ed);
    acoes->refresh();
    acoesAmostra->refresh();
}

// A typed code picks its row in the list beside it; one that names no row
// says so in the status bar instead of leaving the list blank in silence.
// The central level's list holds every district's areas; one of another
// district is refused where it is chosen, the area emptied.
void TfrmAtividadeCampoLeish::recusaAreaDeOutroDistrito()
{
    // The area is taken from the list's data, so a typed code that matched no row gives nothing to
    // check here; escolheCodigo() has already reported it.
    const QVariant area = dadoDe(dblDesc_area);
    if (!emEdicao() || area.isNull())
        return;
    try {
        if (m_campo->areaDoDistrito(area))
            return;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // A failed query is no proof against the area, so the choice stays on the screen and only
        // the error is shown.
        return;
    }
    dblDesc_area->setCurrentIndex(-1);
    dbeCodArea->clear();
    ui::refuse(this, campo::AreaInvalida, dbeCodArea);
}

// Matches the list to the typed code as a whole number, or clears the choice when the text is not
// one. For example, 12 typed for agent 2 without a matching row shows "Agente 2: código 12 não
// encontrado." in the status bar.
void TfrmAtividadeCampoLeish::escolheCodigo(QLineEdit *codigo, QComboBox *lista, const QString &campo)
{
    selecionaPorDado(lista, shell::inteiroOuNulo(codigo->text()));
    const QString texto = codigo->text().trimmed();
    if (!texto.isEmpty() && lista->currentIndex() < 0) {
        m_codigoAusente = campo + QStringLiteral(": código ") + texto + QStringLiteral(" não encontrado.");
        // Remembers which field the message speaks of. If agent 2 has the missing code, a valid
        // code in agent 1 leaves the message standing; only agent 2 being mended or emptied takes
        // it away, or another missing code replaces it.
        m_codigoAusenteEm = codigo;
        stbPrincipal->showMessage(m_codigoAusente);
    } else if (m_codigoAusenteEm == codigo) {
        esqueceCodigoAusente();
    }
}

// The word on a missing code goes once the code is mended or the bulletin
// it was typed into is left: it must never stand beside another bulletin.
void TfrmAtividadeCampoLeish::esqueceCodigoAusente()
{
    // The status bar is cleared only if it still shows this very message, so a later message from
    // elsewhere is not wiped out with it.
    if (!m_codigoAusente.isEmpty() && stbPrincipal->currentMessage() == m_codigoAusente)
        stbPrincipal->clearMessage();
    m_codigoAusente.clear();
    m_codigoAusenteEm = nullptr;
}

// The screen opens on the bulletin number, where a new bulletin is typed,
// never on its page tab or its list of bulletins.
void TfrmAtividadeCampoLeish::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!focusWidget() || qobject_cast<QTabBar *>(focusWidget()) || focusWidget() == grdBoletins)
        dbeBoletim->setFocus(Qt::OtherFocusReason);
}

// Items are known by the first two letters of their text; the rest is for the reader. "TC"
// followed by a description gives "TC", and no choice gives an empty string, which matches no
// category.
QString TfrmAtividadeCampoLeish::categoria() const { return cbbCategoria->currentText().trimmed().left(2); }

bool TfrmAtividadeCampoLeish::carregarMateriais()
{
    // The choice is read before the list is refilled, because refilling loses it, and is looked up
    // again by its data afterwards. If the new category does not offer that material, nothing
    // matches and the user has to choose again.
    const QVariant material = dadoDe(dblMeterialColetado);
    try {
        preenche(dblMeterialColetado, m_campo->db(), listas().materiais(categoria()));
        m_materiaisLidos = true;
    } catch (const db::DbError &e) {
        // The list keeps what it held; the save reads it again before it
        // checks the material.
        m_materiaisLidos = false;
        ui::showDbError(e, this);
    }
    selecionaPorDado(dblMeterialColetado, material);
    return m_materiaisLidos;
}

// Fits the material list, the dates and the code field to the category now chosen. It asks
// emEdicao(), so it must run after setEstado(), and it must run again whenever code rather than
// the user changes the category.
void TfrmAtividadeCampoLeish::categoriaMudou()
{
    const QString cat = categoria();
    // The result is not needed here: a failure has been shown and is kept in m_materiaisLidos,
    // which makes gravar() try the list again.
    carregarMateriais();
    // "TC" has one material only: Tab passes its list by.
    dblMeterialColetado->setFocusPolicy(cat == QLatin1String("TC") ? Qt::ClickFocus : Qt::WheelFocus);
    if (cat == QLatin1String("TC")) {
        lblDataColeta->setText(QStringLiteral("Data:"));
        dbeDataEntrega->setReadOnly(true);
        dbeDataEntrega->setEnabled(false);
        // Today's date is put in only while editing. When browsing, mostrarBoletim() has just
        // shown the stored delivery date, and overwriting it would misstate the saved bulletin.
        if (emEdicao())
            dbeDataEntrega->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    } else {
        lblDataColeta->setText(QStringLiteral("Data coleta:"));
        dbeDataEntrega->setReadOnly(false);
        dbeDataEntrega->setEnabled(emEdicao());
    }
    // The code field is hidden rather than disabled for categories that carry no code, and its
    // label is emptied along with it.
    const bool codigo = AtividadeCampo::temCodigo(cat);
    lblCodigo->setText(codigo ? QStringLiteral("Código:") : QString());
    dbeCodCategoria->setVisible(codigo);
}

// ------------------------------------------------------------------ bulletin

void TfrmAtividadeCampoLeish::limparBoletim()
{
    // The message about a missing code belongs to the bulletin now being cleared. As
    // mostrarBoletim() starts with this method, moving to another row drops the message too.
    esqueceCodigoAusente();
    for (QLineEdit *e : {dbeBoletim, dbeCodArea, dbeCodCategoria, dbeDataColeta, dbeDataEntrega, dbeSemanaEpidemiologica,
                         dbeCod_Encarregado, dbeCodAgente[0], dbeCodAgente[1], dbeCodAgente[2]})
        e->clear();
    // Setting the index by code does not run the category handler. A caller that needs the
    // delivery date and the materials to follow the empty category has to call categoriaMudou()
    // afterwards.
    for (QComboBox *c : {dblDesc_area, cbbCategoria, dblMeterialColetado, dblNome_encarregado, dblAgente[0], dblAgente[1],
                         dblAgente[2]})
        c->setCurrentIndex(-1);
}

// Fills the page from a row with lower-case keys. It starts by clearing everything, so a column
// that is missing from the row cannot leave the previous bulletin's value behind.
void TfrmAtividadeCampoLeish::mostrarBoletim(const QVariantMap &b)
{
    limparBoletim();
    dbeBoletim->setText(txt(b.value(QStringLiteral("numboletim"))));
    dbeCodArea->setText(txt(b.value(QStringLiteral("nrideaab"))));
    selecionaPorDado(dblDesc_area, b.value(QStringLiteral("nrideaab")));
    const QString cat = txt(b.value(QStringLiteral("catboletim")));
    // Stays at no choice when the stored category is not among the items offered to this user,
    // rather than showing a wrong one.
    cbbCategoria->setCurrentIndex(-1);
    for (int i = 0; i < cbbCategoria->count(); ++i)
        if (cbbCategoria->itemText(i).left(2) == cat)
            cbbCategoria->setCurrentIndex(i);
    dbeCodCategoria->setText(txt(b.value(QStringLiteral("raiocensitario"))));
    dbeDataColeta->setText(textoData(b.value(QStringLiteral("dtcoleta"))));
    dbeDataEntrega->setText(textoData(b.value(QStringLiteral("dtentrega"))));
    dbeSemanaEpidemiologica->setText(txt(b.value(QStringLiteral("nridesep"))));
    for (int i = 0; i < 3; ++i) {
        // The agents' columns are numbered from 1 and the controls from 0: i = 0 reads cdauxsan1
        // and i = 2 reads cdauxsan3.
        const QVariant c = b.value(QStringLiteral("cdauxsan%1").arg(i + 1));
        dbeCodAgente[i]->setText(txt(c));
        selecionaPorDado(dblAgente[i], c);
    }
    dbeCod_Encarregado->setText(txt(b.value(QStringLiteral("numsuperv"))));
    selecionaPorDado(dblNome_encarregado, b.value(QStringLiteral("numsuperv")));
    // Must come before the material is selected, because it refills the material list for the
    // category just set. The other way round, the stored material would be looked up in the list
    // of the category shown before.
    categoriaMudou();
    selecionaPorDado(dblMeterialColetado, b.value(QStringLiteral("tipomat")));
    lblNumBoletim->setText(QStringLiteral("Nº boletim: ") + dbeBoletim->text());
}

// Takes a snapshot of the page without judging it. Typed codes and the data of the chosen rows are
// both kept, so that the check can tell an empty field from a code that matched nothing.
BoletimDigitado TfrmAtividadeCampoLeish::boletimDigitado() const
{
    BoletimDigitado d;
    d.numero = dbeBoletim->text();
    d.codigoArea = dbeCodArea->text();
    d.area = dadoDe(dblDesc_area);
    d.categoria = cbbCategoria->currentIndex() < 0 ? QString() : cbbCategoria->currentText();
    d.codigoCategoria = dbeCodCategoria->text();
    d.material = dadoDe(dblMeterialColetado);
    // Tells a list with nothing to offer from one where nothing was chosen. It means something
    // only after a successful load, which gravar() secures before it takes the snapshot.
    d.haMateriais = dblMeterialColetado->count() > 0;
    d.dataColeta = dbeDataColeta->text();
    d.dataEntrega = dbeDataEntrega->text();
    d.entregaAberta = dbeDataEntrega->isEnabled();
    d.semana = dbeSemanaEpidemiologica->text();
    for (int i = 0; i < 3; ++i) {
        d.codigoAgente[i] = dbeCodAgente[i]->text();
        d.agente[i] = dadoDe(dblAgente[i]);
    }
    d.codigoEncarregado = dbeCod_Encarregado->text();
    d.encarregado = dadoDe(dblNome_encarregado);
    return d;
}

// The navigation commands pass their target unchecked and rely on the range test here. Going back
// from row 0 asks for -1 and "last" in an empty list asks for -1 too; both are ignored and the
// current bulletin stays.
void TfrmAtividadeCampoLeish::irParaLinha(int row)
{
    if (!m_lista || row < 0 || row >= m_lista->rowCount())
        return;
    m_linha = row;
    grdBoletins->selectRow(row);
    // The fields look their columns up in lower case, so the row is converted whatever case the
    // database uses for names.
    m_boletim = linhaMinuscula(m_lista->rowValues(row));
    mostrarBoletim(*m_boletim);
    // Follows the assignment of m_boletim, since the samples shown are those of the bulletin that
    // is current at this point.
    carregarAmostras();
    acoes->refresh();
    acoesAmostra->refresh();
}

// Loads a single bulletin by its full key: number, survey and district. The district is a
// parameter because a search may return one other than the login's, while the survey is that of
// the window.
void TfrmAtividadeCampoLeish::abrirBoletim(int numboletim, int numdistrito)
{
    m_lista->setQuery(m_campo->db(),
                      QStringLiteral("SELECT * FROM qe701041 WHERE numboletim = :b AND numinca = :i AND numdistrito = :d"),
                      {{QStringLiteral("b"), numboletim}, {QStringLiteral("i"), m_campo->numinca()}, {QStringLiteral("d"), numdistrito}},
                      {QStringLiteral("numboletim"), QStringLiteral("numdistrito"), QStringLiteral("numinca")});
    m_lista->refresh();
    // The old position and row are forgotten before the result is looked at. If the query finds
    // nothing, no bulletin is current, and a change or deletion cannot reach the previous one by
    // mistake.
    m_linha = -1;
    m_boletim.reset();
    if (m_lista->rowCount() > 0)
        irParaLinha(0);
    acoes->refresh();
}

void TfrmAtividadeCampoLeish::atualizar()
{
    try {
        m_lista->setQuery(m_campo->db(), QStringLiteral("SELECT * FROM qe701041 WHERE numinca = :i AND numdistrito = :d"),
                          {{QStringLiteral("i"), m_campo->numinca()}, {QStringLiteral("d"), m_campo->distrito()}},
                          {QStringLiteral("numboletim"), QStringLiteral("numdistrito"), QStringLiteral("numinca")});
        m_lista->refresh();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // Leaves before m_linha and m_boletim are reset, so after a failed read the bulletin on
        // the screen is still the current one.
        return;
    }
    m_linha = -1;
    m_boletim.reset();
    if (m_lista->rowCount() > 0)
        irParaLinha(0);
    else {
        // With no rows, irParaLinha() would do nothing and the last bulletin would remain in the
        // fields, so page and samples are emptied here instead.
        limparBoletim();
        carregarAmostras();
    }
    acoes->refresh();
}

void TfrmAtividadeCampoLeish::novo()
{
    // With no current bulletin, the state callback reports the samples' list as inactive. No
    // sample can then be typed until the new bulletin has been saved and read back.
    m_boletim.reset();
    m_amostras.clear();
    m_amostra = -1;
    carregarAmostras();
    limparBoletim();
    // Comes before categoriaMudou(), which opens the delivery date only if editing has already
    // begun.
    setEstado(ui::DataState::Insert);
    categoriaMudou();
    pgcPrincipal->setCurrentWidget(tabBoletim);
    dbeBoletim->setFocus();
}

void TfrmAtividadeCampoLeish::alterar()
{
    if (!m_boletim) {
        ui::dialogs().information(QStringLiteral("Localise a registro a ser alterado."), {}, this);
        pesquisar();
        return;
    }
    // The release is asked before any field is opened, so a refused bulletin stays in browsing.
    // liberado() has by then told the user why.
    if (!liberado())
        return;
    // Kept before categoriaMudou() runs, because for "TC" that call replaces the delivery date on
    // the screen with today's.
    m_dataEntregaGuardada = dbeDataEntrega->text();
    setEstado(ui::DataState::Edit);
    categoriaMudou();
    // Its key works from the samples page too: the bulletin is edited where
    // it is seen.
    pgcPrincipal->setCurrentWidget(tabBoletim);
}

void TfrmAtividadeCampoLeish::cancelar()
{
    // Browsing is set before the row is shown again. If editing were still on, categoriaMudou()
    // would put today's date over the stored delivery date of a "TC" bulletin.
    setEstado(ui::DataState::Browse);
    if (m_boletim)
        mostrarBoletim(*m_boletim);
    else
        limparBoletim();
    categoriaMudou();
}

// A sample being typed is dropped only when the user says so. "Sim" drops
// it; Enter (the default) keeps it.
bool TfrmAtividadeCampoLeish::deixaAmostra()
{
    if (!amostraEmEdicao())
        return true;
    if (ui::dialogs().confirm(campo::DescartarAmostra, ui::Button::Yes | ui::Button::No, ui::Button::No)
        != ui::Button::Yes)
        return false;
    cancelarAmostra();
    return true;
}

// The change release of the current bulletin, told when it refuses.
bool TfrmAtividadeCampoLeish::liberado()
{
    // Expects a current bulletin, as m_boletim is read without a test; alterar() makes sure of it.
    // A database error counts as a refusal, so a bulletin is not opened when its release could not
    // be read.
    try {
        const QString msg = DigitacaoCampo(*m_campo).liberacao(*m_boletim);
        if (msg.isEmpty())
            return true;
        ui::dialogs().information(msg, {}, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    return false;
}

bool TfrmAtividadeCampoLeish::saiBoletim()
{
    // Only a new bulletin is tested, because an existing one would find its own number. An empty
    // number passes, so the user can move on without being held in the field.
    if (m_estado != ui::DataState::Insert || dbeBoletim->text().trimmed().isEmpty())
        return true;
    if (m_campo->boletimExiste(dbeBoletim->text())) {
        ui::dialogs().information(campo::JaCadastrado, {}, this);
        dbeBoletim->setFocus();
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::saiDataColeta()
{
    // Two cases share this exit. Outside editing the answer is true, as there is nothing to check;
    // while editing, a date turned down by checkDateFields() gives false.
    if (!emEdicao() || !ui::checkDateFields(this, {dbeDataColeta}))
        return !emEdicao();
    DigitacaoCampo::Coleta c;
    try {
        c = DigitacaoCampo(*m_campo).dataColeta(dbeDataColeta->text());
    } catch (const db::DbError &e) {
        // No week and no answer about the survey's period: the date is not
        // taken as checked.
        ui::showDbError(e, this);
        dbeDataColeta->setFocus();
        return false;
    }
    // The week is written before the refusal is looked at, so that the week of an earlier date
    // does not stay beside the one just typed.
    dbeSemanaEpidemiologica->setText(c.semana);
    if (c.recusa)
        return ui::refuse(this, c.recusa->mensagem, dbeDataColeta);
    // A date without a registered week is only pointed out, not refused: the method still returns
    // true and the save goes on to its own checks.
    if (c.semSemana)
        ui::dialogs().information(campo::SemSemana, {}, this); // the week stays empty
    return true;
}

// Handles two questions in turn: what a changed date means for a bulletin already saved, and
// whether the two dates agree. It returns false when the save that called it must stop.
bool TfrmAtividadeCampoLeish::saiDataEntrega()
{
    if (!emEdicao())
        return true;
    if (!ui::checkDateFields(this, {dbeDataEntrega}))
        return false;
    if (m_boletim && m_estado == ui::DataState::Edit) {
        const int n = m_boletim->value(QStringLiteral("numboletim")).toInt();
        std::optional<QVariantMap> salvo;
        try {
            // The saved row is read from the database again rather than taken from m_boletim,
            // which dates from when the list was loaded. Protocol and laboratory data may have
            // changed since.
            salvo = m_campo->boletim(n);
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
            return false;
        }
        // When the row is no longer found the answer is Segue, so only the rule between the two
        // dates is applied.
        const auto mudanca = salvo ? DigitacaoCampo::mudancaEntrega(*salvo, dbeDataEntrega->text(),
                                                                    !gNmauxsanSupervisor.trimmed().isEmpty())
                                   : DigitacaoCampo::Entrega::Segue;
        if (mudanca == DigitacaoCampo::Entrega::TravaLaboratorio) {
            ui::dialogs().information(campo::LabLock, {}, this);
            // The stored date goes back into the field, and the answer is then true: nothing is
            // left to refuse, and the rest of the bulletin can still be saved.
            dbeDataEntrega->setText(DigitacaoCampo::textoEntrega(*salvo));
            return true;
        }
        if (mudanca == DigitacaoCampo::Entrega::PerguntaProtocolo) {
            if (ui::dialogs().confirm(QStringLiteral("A data de entrega DEDER foi alterada, deseja excluir o protocolo para "
                                                     "as amostras deste boletim?"))
                != ui::Button::Yes) {
                // Without a "Yes" the protocol stays, and so must the date it was given for.
                dbeDataEntrega->setText(DigitacaoCampo::textoEntrega(*salvo));
                return true;
            }
            try {
                m_campo->retirarProtocolo(n);
                // The copy in memory has to follow the database, because gravar() starts the row
                // of a changed bulletin from m_boletim and would otherwise carry the old protocol
                // along.
                m_boletim->insert(QStringLiteral("numproto"), QVariant());
            } catch (const db::DbError &e) {
                ui::showDbError(e, this);
            }
            ui::dialogs().information(QStringLiteral("Protocolo excluído, clique em atualizar para efetivar a mudança "
                                                     "na data de entrega DEDER"),
                                      {}, this);
            return true;
        }
    }
    const QString msg = AtividadeCampo::regraEntrega(dataDe(dbeDataColeta), dataDe(dbeDataEntrega));
    if (!msg.isEmpty()) {
        ui::dialogs().information(msg, {}, this);
        // The rule compares both dates and cannot tell which one is wrong, so both are emptied.
        // The week goes with them, as it was derived from the collection date.
        dbeDataColeta->clear();
        dbeDataEntrega->clear();
        dbeSemanaEpidemiologica->clear();
        dbeDataColeta->setFocus();
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::saiCodCategoria()
{
    // An empty code passes here so that the field can be left; this check only concerns a code
    // that was typed.
    if (!emEdicao() || dbeCodCategoria->text().trimmed().isEmpty())
        return true;
    try {
        // The same code can be right for one category and wrong for another, so it is always
        // judged together with the category chosen at that moment.
        if (!m_campo->codigoValido(categoria(), dbeCodCategoria->text())) {
            ui::dialogs().information(campo::CodigoIncorreto, {}, this);
            dbeCodCategoria->setFocus();
            return false;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    return true;
}

bool TfrmAtividadeCampoLeish::checaSaidaDoFoco()
{
    // The field is found by the focus it still holds: a command started from a tool button or a
    // shortcut need not move the focus, and then no FocusOut event has run the check. Other
    // controls have no exit check and pass.
    QWidget *f = focusWidget();
    if (f == dbeBoletim)
        return saiBoletim();
    if (f == dbeDataColeta)
        return saiDataColeta();
    if (f == dbeDataEntrega)
        return saiDataEntrega();
    if (f == dbeCodCategoria)
        return saiCodCategoria();
    return true;
}

bool TfrmAtividadeCampoLeish::eventFilter(QObject *watched, QEvent *event)
{
    // The samples' filter has the first say. An event it consumes goes no further, neither to the
    // exit checks below nor to the field itself.
    if (filtroAmostra(watched, event))
        return true;
    // A message box taking the window does not leave the field: the focus
    // comes back to it, and its exit check runs when it is really left.
    const bool outraJanela = event->type() == QEvent::FocusOut
                             && (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason
                                 || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason);
    if (event->type() == QEvent::FocusOut && !outraJanela) {
        // The results are dropped because the focus is already leaving and the event cannot be
        // refused. Where the user must return to a field, the check itself puts the focus back;
        // only gravar() uses the result to stop.
        if (watched == dbeBoletim)
            saiBoletim();
        else if (watched == dbeDataColeta)
            saiDataColeta();
        else if (watched == dbeDataEntrega)
            saiDataEntrega();
        else if (watched == dbeCodCategoria)
            saiCodCategoria();
    }
    return QDialog::eventFilter(watched, event);
}

// Saves in a fixed order: exit check, materials, rules, question about the supervisor, sample in
// progress, then the write. Each step can end it with false before anything is written, leaving
// the typed values and the state as they were.
bool TfrmAtividadeCampoLeish::gravar()
{
    // A save from a button runs the exit check of the field being left.
    if (!checaSaidaDoFoco())
        return false;
    // A list that failed to load is no list without materials.
    if (!m_materiaisLidos && !carregarMateriais())
        return false;
    DigitacaoCampo::ChecagemBoletim c;
    try {
        c = DigitacaoCampo(*m_campo).checar(boletimDigitado(), m_estado == ui::DataState::Insert);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    // The refusal names its control by object name, which findChild() looks up here. Renaming a
    // control in montarBoletim() without changing DigitacaoCampo would lose the way to the field
    // at fault.
    if (c.recusa)
        return ui::refuse(this, c.recusa->mensagem, findChild<QWidget *>(c.recusa->campo));
    if (c.perguntarSemEncarregado
        && ui::dialogs().confirm(QStringLiteral("O campo \"Encarreg./ACE II:\" não foi preenchido.\rDeseja continuar assim mesmo?"))
            != ui::Button::Yes)
        return false;
    // The saved bulletin is read again with its samples.
    if (!deixaAmostra())
        return false;
    // Taken down now because the state is set to browsing before the value is needed again to
    // choose between starting the samples and just reporting success.
    const bool novoBoletim = m_estado == ui::DataState::Insert;
    // A change starts from the row as it was read, so that columns without a control on the page
    // are at hand, while a new bulletin starts from an empty map.
    QVariantMap b = DigitacaoCampo::linhaBoletim(boletimDigitado(),
                                                 m_estado == ui::DataState::Edit && m_boletim ? *m_boletim : QVariantMap());
    try {
        m_campo->gravarBoletim(b, novoBoletim);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
    // The row is read back instead of trusting the fields, and this makes it the current bulletin.
    // The samples' list depends on that, so it has to happen before novaAmostra() below.
    abrirBoletim(b.value(QStringLiteral("numboletim")).toInt(), m_campo->distrito());
    setEstado(ui::DataState::Browse);
    if (novoBoletim) {
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!\rA seguencia do boletim será iniciada."), {}, this);
        // A new bulletin goes straight on to its first sample, on the samples page; a changed one
        // stays where it is.
        pgcPrincipal->setCurrentWidget(tabAtividade);
        novaAmostra();
    } else {
        ui::dialogs().information(kSucesso, {}, this);
    }
    return true;
}

void TfrmAtividadeCampoLeish::excluir()
{
    // The rule receives the optional itself and so also covers the case of no current bulletin.
    // Only after it has passed may m_boletim be read below.
    if (const QString recusa = DigitacaoCampo::exclusaoBoletim(m_boletim); !recusa.isEmpty()) {
        ui::dialogs().information(recusa, {}, this);
        return;
    }
    const QVariantMap b = *m_boletim;
    if (ui::dialogs().confirm(QStringLiteral("O boletim será excluído definitivamente!\rDeseja continuar?")) != ui::Button::Yes)
        return;
    try {
        m_campo->excluirBoletim(b);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kErroExclusao);
        return;
    } catch (const std::exception &) {
        // Failures that are not database errors have no details to show, so the user gets the
        // general message. In both cases the list and the fields are left alone.
        ui::dialogs().error(kErroExclusao, {}, this);
        return;
    }
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    // The list has lost a row, so the old position no longer points to the same bulletin. Row and
    // position are dropped and the page emptied before the first remaining row, if there is one,
    // is shown.
    m_lista->refresh();
    m_boletim.reset();
    m_linha = -1;
    limparBoletim();
    carregarAmostras();
    if (m_lista->rowCount() > 0)
        irParaLinha(0);
    if (!recarga.failed())
        ui::dialogs().information(kSucesso, {}, this);
    acoes->refresh();
}

void TfrmAtividadeCampoLeish::pesquisar()
{
    TfrmPesq_AtividadeCampoLeish p(m_campo->db(), m_campo->distrito(), m_campo->numinca(), this);
    ui::execModal(p);
    // The choice is a pair of bulletin number and district, in the order abrirBoletim() takes
    // them. Closing the search without a choice leaves the current bulletin untouched.
    if (p.escolhido())
        abrirBoletim(p.escolhido()->first, p.escolhido()->second);
}

void TfrmAtividadeCampoLeish::closeEvent(QCloseEvent *event)
{
    // Asks once for both pages, whether a bulletin or a sample is open. Ok is the default and
    // gives the typing up; any other answer ignores the event, which keeps the window open.
    if ((emEdicao() || amostraEmEdicao())
        && ui::dialogs().confirm(registroNaoGravado(),
                                 ui::Button::Ok | ui::Button::Cancel, ui::Button::Ok)
            != ui::Button::Ok) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ------------------------------------------------------------------ samples





void TfrmAtividadeCampoLeish::presetNovoBoletim(QVariantMap anterior)
{
    // The page is shown even when a change in progress stops the rest, so the user sees the
    // bulletin that is still open.
    pgcPrincipal->setCurrentWidget(tabBoletim);
    // A bulletin being changed keeps what was typed into it: the new one
    // waits until that change is saved or cancelled.
    if (m_estado == ui::DataState::Edit)
        return;
    // novo() has to come first, as it clears the page that is filled next. It also resets
    // m_boletim, which does no harm to the preceding row because that was passed in by value.
    novo();
    mostrarBoletim(DigitacaoCampo::proximoBoletim(std::move(anterior)));
    // The number is the one thing that must not be carried over, since it would name a bulletin
    // that already exists.
    dbeBoletim->clear();
    // Set again because the category was empty when novo() set the state. Now that one is chosen,
    // the delivery date is opened or, for "TC", closed to suit it.
    setEstado(ui::DataState::Insert);
    categoriaMudou();
    dbeBoletim->setFocus();
}


// The bulletin's export was never finished: the dialog asks for a file and nothing is written to it.
void TfrmAtividadeCampoLeish::exportar()
{
    ui::chooseSaveFile(this, QStringLiteral("SaveDialog1"));
}

} // namespace murva::canine
