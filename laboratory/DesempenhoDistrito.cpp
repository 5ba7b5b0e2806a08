/*
 * Builds the sample control dialog and fills its two chart pages from ControleAmostras. The
 * constructor only creates and connects widgets; the first showEvent sets the title and status
 * texts, hides two pages and queues montarGraficos, which queries the database once the event loop
 * runs. The scroll bars then change the charts directly, without a new query. The two hidden pages
 * have their own filling methods, reached through actions, and DestinoAnimal takes the sample from
 * whichever list view is showing. Each method that queries catches database errors and shows them
 * to the user.
 */
#include "laboratory/DesempenhoDistrito.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/TextHelpers.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;

QScrollBar *barra(QWidget *parent, const char *name, int minimo, int maximo, int inicio)
{
    auto *b = new QScrollBar(Qt::Horizontal, parent);
    b->setObjectName(S(name));
    // The range has to come before the value: a new scroll bar runs from 0 to 99, so a start of
    // 340 would be cut to 99.
    b->setRange(minimo, maximo);
    b->setValue(inicio);
    b->setMinimumWidth(120);
    return b;
}

QTreeWidget *arvore(QWidget *parent, const char *name)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(S(name));
    t->setHeaderHidden(true);
    return t;
}

chart::Chart *grafico(const char *name, QWidget *parent)
{
    auto *c = new chart::Chart(S(name), parent);
    c->data().horizontalBars = true;
    c->data().view3D = true;
    c->data().legend = chart::LegendPlace::Bottom;
    // Zoom, rotation and elevation start at the values that criarControles gives its scroll bars
    // (108, 340 and 360). Nothing copies them from one to the other, so changing a number in one
    // place only would make the chart jump at the bar's first move.
    c->data().zoomPercent = 108;
    c->data().rotation = 340;
    c->data().elevation = 360;
    c->data().turns = true;
    c->setMinimumHeight(360);
    return c;
}
} // namespace

// Widgets get a parent at creation, so Qt deletes them with the dialog and no destructor is
// needed. Each chart has to exist before its criarControles call, which reads the chart's object
// name and connects to it.
TfrmDesempenhoDistrito::TfrmDesempenhoDistrito(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmDesempenhoDistrito"));
    setWindowTitle(S("Controle de Amostras"));
    resize(1000, 700);
    auto *layout = new QVBoxLayout(this);

    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(S("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actImprimir = tlbPrincipal->addAction(S("&Imprimir"));
    actImprimir->setObjectName(S("actImprimir"));
    actAjuda = tlbPrincipal->addAction(S("&Ajuda"));
    actAjuda->setObjectName(S("actAjuda"));
    actFechar = tlbPrincipal->addAction(S("&Fechar"));
    actFechar->setObjectName(S("actFechar"));
    for (QAction *a : {actImprimir, actAjuda})
        connect(a, &QAction::triggered, this, [this] { ui::dialogs().information(S("Em desenvolvimento."), {}, this); });
    connect(actFechar, &QAction::triggered, this, &QDialog::close);
    layout->addWidget(tlbPrincipal);

    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(S("pgcPrincipal"));
    layout->addWidget(pgcPrincipal, 1);

    // "Movimentação": three trees.
    tabMovimentacao = new QWidget(pgcPrincipal);
    tabMovimentacao->setObjectName(S("tabMovimentacao"));
    tvwDistrito = arvore(tabMovimentacao, "tvwDistrito");
    tvwLaboratorio = arvore(tabMovimentacao, "tvwLaboratorio");
    tvwDistrito2 = arvore(tabMovimentacao, "tvwDistrito2");
    auto *gm = new QGridLayout(tabMovimentacao);
    gm->addWidget(new QLabel(S("Distrito Sanitário"), tabMovimentacao), 0, 0);
    gm->addWidget(new QLabel(S("Laboratório"), tabMovimentacao), 0, 1);
    gm->addWidget(new QLabel(S("Distrito Sanitário"), tabMovimentacao), 0, 2);
    gm->addWidget(tvwDistrito, 1, 0);
    gm->addWidget(tvwLaboratorio, 1, 1);
    gm->addWidget(tvwDistrito2, 1, 2);
    pgcPrincipal->addTab(tabMovimentacao, S("Movimentação"));

    // "&Cães oriundo do CCZ": the list in its four views.
    tabCaesCCZ = new QWidget(pgcPrincipal);
    tabCaesCCZ->setObjectName(S("tabCaesCCZ"));
    // Both widgets hold the same samples and the stack shows one of them. ListView gives the
    // details view; ListViewIcones gives the other three by changing its mode and icon size.
    stkListView = new QStackedWidget(tabCaesCCZ);
    stkListView->setObjectName(S("stkListView"));
    ListView = new QTreeWidget(stkListView);
    ListView->setObjectName(S("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setHeaderLabels({S("Amostra"), S("Nome cão"), S("Nº Boletim"), S("Distrito"), S("Resultado")});
    ListViewIcones = new QListWidget(stkListView);
    ListViewIcones->setObjectName(S("ListViewIcones"));
    stkListView->addWidget(ListView);
    stkListView->addWidget(ListViewIcones);
    (new QVBoxLayout(tabCaesCCZ))->addWidget(stkListView);
    popListView = new QMenu(this);
    popListView->setObjectName(S("popListView"));
    actIcones = popListView->addAction(S("&Ícones"));
    actLista = popListView->addAction(S("&Lista"));
    actDetalhes = popListView->addAction(S("&Detalhes"));
    actLadoALado = popListView->addAction(S("&Lado a Lado"));
    actDestinoAnimal = popListView->addAction(S("&Destino do animal - Histórico"));
    actDestinoAnimal->setObjectName(S("actDestinoAnimal"));
    // Captured by copy in the connections below, since this local is gone when the constructor
    // returns. It also brings the icon list to the front, in case the details view was showing.
    const auto vista = [this](QListView::ViewMode modo, int icone) {
        ListViewIcones->setViewMode(modo);
        ListViewIcones->setIconSize(QSize(icone, icone));
        stkListView->setCurrentWidget(ListViewIcones);
    };
    connect(actIcones, &QAction::triggered, this, [vista] { vista(QListView::IconMode, 32); });
    connect(actLista, &QAction::triggered, this, [vista] { vista(QListView::ListMode, 16); });
    connect(actLadoALado, &QAction::triggered, this, [vista] { vista(QListView::IconMode, 16); });
    connect(actDetalhes, &QAction::triggered, this, [this] { stkListView->setCurrentWidget(ListView); });
    connect(actDestinoAnimal, &QAction::triggered, this, &TfrmDesempenhoDistrito::DestinoAnimal);
    // customContextMenuRequested is emitted only under the CustomContextMenu policy, so both views
    // need it set. The signal's point is relative to the widget and popup() wants a screen
    // position, hence mapToGlobal.
    for (QWidget *w : {static_cast<QWidget *>(ListView), static_cast<QWidget *>(ListViewIcones)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &p) { popListView->popup(w->mapToGlobal(p)); });
    }
    pgcPrincipal->addTab(tabCaesCCZ, S("&Cães oriundo do CCZ"));

    // The two chart pages.
    tabDistritos = new QWidget(pgcPrincipal);
    tabDistritos->setObjectName(S("tabDistritos"));
    chtGeral = grafico("chtGeral", tabDistritos);
    ctlGeral = criarControles(tabDistritos, chtGeral);
    auto *ld = new QVBoxLayout(tabDistritos);
    ld->addWidget(chtGeral, 1);
    ld->addWidget(ctlGeral.grupo);
    pgcPrincipal->addTab(tabDistritos, S("Desempenho do Distritos"));

    tabLaboratorio = new QWidget(pgcPrincipal);
    tabLaboratorio->setObjectName(S("tabLaboratorio"));
    chtGeral2 = grafico("chtGeral2", tabLaboratorio);
    ctlGeral2 = criarControles(tabLaboratorio, chtGeral2);
    memDesempenhoLab = new QPlainTextEdit(tabLaboratorio);
    memDesempenhoLab->setObjectName(S("memDesempenhoLab"));
    memDesempenhoLab->setReadOnly(true);
    memDesempenhoLab->setMaximumWidth(220);
    auto *ll = new QGridLayout(tabLaboratorio);
    ll->addWidget(chtGeral2, 0, 0);
    ll->addWidget(memDesempenhoLab, 0, 1);
    ll->addWidget(ctlGeral2.grupo, 1, 0, 1, 2);
    ll->setRowStretch(0, 1);
    pgcPrincipal->addTab(tabLaboratorio, S("Desempenho do Laboratório"));

    // Built, and triggered by nothing on the screen.
    actDistrito = new QAction(this);
    actDistrito->setObjectName(S("actDistrito"));
    actLaboratorio = new QAction(this);
    actLaboratorio->setObjectName(S("actLaboratorio"));
    actDistrito2 = new QAction(this);
    actDistrito2->setObjectName(S("actDistrito2"));
    actInicializaListView = new QAction(this);
    actInicializaListView->setObjectName(S("actInicializaListView"));
    // Each action pairs a tree with the query kind that fills it; the third tree, also headed as a
    // district, takes the returned protocols.
    connect(actDistrito, &QAction::triggered, this,
            [this] { montarArvore(tvwDistrito, ControleAmostras::Arvore::Distrito); });
    connect(actLaboratorio, &QAction::triggered, this,
            [this] { montarArvore(tvwLaboratorio, ControleAmostras::Arvore::Laboratorio); });
    connect(actDistrito2, &QAction::triggered, this,
            [this] { montarArvore(tvwDistrito2, ControleAmostras::Arvore::Devolvida); });
    connect(actInicializaListView, &QAction::triggered, this, &TfrmDesempenhoDistrito::inicializarListView);

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);
    ui::EnterAsTab::install(this);
}

// Builds the five bars for one chart and wires them to it. The chart's object name decides the
// suffix: chtGeral gets scbZoom, another chart gets scbZoom2, so the names differ between the two
// pages.
TfrmDesempenhoDistrito::Controles TfrmDesempenhoDistrito::criarControles(QWidget *parent, chart::Chart *chart)
{
    Controles c;
    const QString sufixo = chart->objectName() == S("chtGeral") ? QString() : S("2");
    c.grupo = new QGroupBox(S("Controle Gráficos"), parent);
    c.grupo->setObjectName(S("grbControle") + sufixo);
    c.zoom = barra(c.grupo, "scbZoom", 1, 500, 108);
    c.horizontal = barra(c.grupo, "scbHorizontal", 0, 100, 0);
    c.vertical = barra(c.grupo, "scbVertical", 0, 100, 0);
    c.rotacao = barra(c.grupo, "scbRotacao", 1, 360, 340);
    c.elevacao = barra(c.grupo, "scbElevacao", 1, 360, 360);
    for (QScrollBar *b : {c.zoom, c.horizontal, c.vertical, c.rotacao, c.elevacao})
        b->setObjectName(b->objectName() + sufixo);
    auto *l = new QHBoxLayout(c.grupo);
    const QList<QPair<const char *, QScrollBar *>> itens = {
        {"Zoo", c.zoom}, {"Horiz.", c.horizontal}, {"Verd.", c.vertical}, {"Rot.", c.rotacao}, {"Elev.", c.elevacao}};
    for (const auto &i : itens) {
        l->addWidget(new QLabel(S(i.first), c.grupo));
        l->addWidget(i.second);
    }
    // The connections come after the starting values are set, so building the bars changes nothing
    // in the chart. The chart is the context object, which ends a connection when the chart is
    // destroyed.
    connect(c.zoom, &QScrollBar::valueChanged, chart, [chart](int v) { chart->setZoomPercent(v); });
    // setOffsets takes both offsets; the one that this bar does not move is read back from the
    // chart so that it keeps its value.
    connect(c.horizontal, &QScrollBar::valueChanged, chart,
            [chart](int v) { chart->setOffsets(v, chart->data().verticalOffset); });
    connect(c.vertical, &QScrollBar::valueChanged, chart,
            [chart](int v) { chart->setOffsets(chart->data().horizontalOffset, v); });
    connect(c.rotacao, &QScrollBar::valueChanged, chart, &chart::Chart::setRotation);
    connect(c.elevacao, &QScrollBar::valueChanged, chart, &chart::Chart::setElevation);
    return c;
}

// The setup runs only at the first showing. Qt sends a show event again after the dialog was
// hidden, and without m_mostrado each one would reset the current page and query the database
// again.
void TfrmDesempenhoDistrito::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    setWindowTitle(S("Controle de Amostras - Usuário Logado: ") + gNmauxsan + QLatin1Char(' '));
    stbPrincipal->setPanelText(0, gDsidedis);
    stbPrincipal->setPanelText(1, gStatusInquerito);
    // The laboratory page is chosen after the hiding: the first tab added starts as the current
    // one, and Qt picks a replacement by itself when that tab is hidden.
    pgcPrincipal->setTabVisible(pgcPrincipal->indexOf(tabMovimentacao), false);
    pgcPrincipal->setTabVisible(pgcPrincipal->indexOf(tabCaesCCZ), false);
    pgcPrincipal->setCurrentWidget(tabLaboratorio);
    // Filled once the page is laid out: a chart drawn before it has its
    // size loses its axes and legend.
    QTimer::singleShot(0, this, &TfrmDesempenhoDistrito::montarGraficos);
}

// Each chart's data is altered directly, so changed() has to follow to tell the chart. A database
// error skips the remaining steps: if a laboratory count fails, the district chart and the memo
// are already in place.
void TfrmDesempenhoDistrito::montarGraficos()
{
    const ControleAmostras c(shell::shellDb());
    try {
        // m_mes records the month being counted: 1 during the district chart and the memo, which
        // use January by themselves, then the current month for the laboratory chart. That month
        // comes from the database server, so the workstation's date has no say in it.
        m_mes = 1;
        c.graficoDistritos(chtGeral->data());
        chtGeral->changed();
        memDesempenhoLab->setPlainText(c.memo().join(QLatin1Char('\n')));
        m_mes = db::serverNow(shell::shellDb()).date().month();
        c.graficoLaboratorio(chtGeral2->data(), m_mes);
        chtGeral2->changed();
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// The tree is emptied before the query, so after an error it stays empty instead of showing old
// protocols. The root node from arvore() is not shown; its children become the top level items.
void TfrmDesempenhoDistrito::montarArvore(QTreeWidget *tree, ControleAmostras::Arvore qual)
{
    tree->clear();
    try {
        const NoTramite raiz = ControleAmostras(shell::shellDb()).arvore(qual, gNridedis);
        // A std::function, since the lambda has to call itself for the children. UserRole holds
        // the node's type, UserRole + 1 its key and UserRole + 2 its image number.
        std::function<QTreeWidgetItem *(const NoTramite &)> criar = [&](const NoTramite &n) {
            auto *item = new QTreeWidgetItem(QStringList(n.texto));
            item->setData(0, Qt::UserRole, int(n.tipo));
            item->setData(0, Qt::UserRole + 1, n.chave);
            item->setData(0, Qt::UserRole + 2, n.imagem);
            for (const NoTramite &f : n.filhos)
                item->addChild(criar(f));
            return item;
        };
        QList<QTreeWidgetItem *> protocolos;
        for (const NoTramite &p : raiz.filhos)
            protocolos.append(criar(p));
        tree->addTopLevelItems(protocolos);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Fills both views from the same query, so switching between them needs no new one. The sample
// code must stay in the first column and be the text of the icon entry, as amostraSelecionada
// reads it from there.
void TfrmDesempenhoDistrito::inicializarListView()
{
    ListView->clear();
    ListViewIcones->clear();
    try {
        for (const QVariantMap &r : ControleAmostras(shell::shellDb()).caesCCZ(gNridedis)) {
            const QStringList colunas = {db::trimmed(r.value(S("codamostra"))), db::trimmed(r.value(S("nomecao"))),
                                         r.value(S("numboletim")).toString(), r.value(S("numdistrito")).toString(),
                                         db::trimmed(r.value(S("resultamostra")))};
            auto *item = new QTreeWidgetItem(ListView, colunas);
            item->setData(0, Qt::UserRole + 2, 3);
            new QListWidgetItem(colunas.first(), ListViewIcones);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Each view keeps its own current item, so the one being shown decides. No current item gives an
// empty text, which DestinoAnimal takes as nothing to open.
QString TfrmDesempenhoDistrito::amostraSelecionada() const
{
    if (stkListView->currentWidget() == ListView)
        return ListView->currentItem() ? ListView->currentItem()->text(0) : QString();
    return ListViewIcones->currentItem() ? ListViewIcones->currentItem()->text() : QString();
}

void TfrmDesempenhoDistrito::DestinoAnimal()
{
    const QString codigo = amostraSelecionada();
    if (codigo.isEmpty())
        return;
    // The target screen is asked for by name and the sample code travels under the key
    // txtcodamostra, so this dialog needs no knowledge of the other screen's class.
    shell::ScreenRequest r;
    r.screen = S("TfrmLaudoPositivo");
    r.parent = this;
    r.values.insert(S("txtcodamostra"), codigo);
    shell::openScreen(r);
}

} // namespace murva::laboratory
