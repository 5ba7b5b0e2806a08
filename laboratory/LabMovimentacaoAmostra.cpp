/*
 * Shows the samples of a district as three trees side by side, for a chosen collection month, and
 * opens a small window on one sample. The OK button has Tramite describe each tree as NoTramite
 * values, which preencher turns into items. Nodes marked to open later get their children from
 * abrirNo when the user expands them. For that, the items carry their kind, key and district as
 * data, and the form keeps m_periodo and m_numinca from the OK step.
 */
#include "laboratory/LabMovimentacaoAmostra.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "laboratory/LabRules.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/TextHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;

// The tree icons: district, bulletin, sample and the results' colours.
QColor corDaImagem(int imagem)
{
    switch (imagem) {
    case 1: return QColor(0x4a, 0x7a, 0xc0);  // bulletin
    case 2: return QColor(0x90, 0x90, 0x90);  // sample
    case 10: return QColor(0x2e, 0x8b, 0x57); // district
    case 11: return QColor(0x1e, 0x90, 0xff); // not reagent
    case 12: return QColor(0xd0, 0x20, 0x20); // positive
    case 14: return QColor(0xff, 0xa5, 0x00); // IN / MO
    case 15: return QColor(0x80, 0x00, 0x80); // others
    // An invalid colour tells desenharIcone that there is no icon for this number.
    default: return {};
    }
}

QIcon desenharIcone(int imagem)
{
    const QColor c = corDaImagem(imagem);
    // The null icon leaves such a node with its text alone.
    if (!c.isValid())
        return {};
    QPixmap p(14, 14);
    // A new pixmap has undefined contents, so it is cleared before painting; the corners around a
    // circle stay transparent.
    p.fill(Qt::transparent);
    QPainter pt(&p);
    pt.setRenderHint(QPainter::Antialiasing);
    pt.setBrush(c);
    pt.setPen(c.darker(150));
    // Bulletins and districts are squares and the rest circles, so the shape separates the groups
    // even without the colour. Size 11 from position 1 leaves room for the outline within the 14
    // pixels.
    if (imagem == 1 || imagem == 10)
        pt.drawRect(1, 1, 11, 11);
    else
        pt.drawEllipse(1, 1, 11, 11);
    return QIcon(p);
}

// Drawn once each: a tree holds many thousands of nodes.
QIcon icone(int imagem)
{
    // Lives as long as the program and is shared by the trees and the legend. A number without an
    // icon is stored too, as a null icon, and is not tried again.
    static QHash<int, QIcon> cache;
    auto it = cache.find(imagem);
    if (it == cache.end())
        it = cache.insert(imagem, desenharIcone(imagem));
    return *it;
}

QTreeWidget *arvore(QWidget *parent, const char *name)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(S(name));
    t->setHeaderHidden(true);
    // Makes a right click emit customContextMenuRequested, which the constructor connects to
    // popArvore; under the default policy that signal would not come.
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

QStringList itensMes()
{
    // Adds a choice for everything after the months. The chosen text is passed as it stands to
    // Tramite::periodo.
    QStringList out = LabRules::monthItems();
    out << S("13 - Tudo");
    return out;
}
} // namespace

TfrmTramiteDadosAnimal::TfrmTramiteDadosAnimal(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmTramiteDadosAnimal"));
    setWindowTitle(S("frmTramiteDadosAnimal"));
    resize(360, 160);
    redMemo = new QTextEdit(this);
    redMemo->setObjectName(S("redMemo"));
    // Blocks only the user's typing; MostrarAnimal can still append text.
    redMemo->setReadOnly(true);
    (new QVBoxLayout(this))->addWidget(redMemo);
}

TfrmLabMovimentacaoAmostra::TfrmLabMovimentacaoAmostra(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmLabMovimentacaoAmostra"));
    setWindowTitle(S("037 - Tramite de amostra."));
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);

    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(S("pgcPrincipal"));
    auto *tab = new QWidget(pgcPrincipal);
    tab->setObjectName(S("tabPrincipal"));
    pgcPrincipal->addTab(tab, S("Principal"));
    layout->addWidget(pgcPrincipal, 1);

    cbbDistrito = new QComboBox(tab);
    cbbDistrito->setObjectName(S("cbbDistrito"));
    cbbDistrito->addItems(Tramite::itensDistrito());
    // It shows the user's own district as the login names it, which is no
    // item of its list ("0000 - KRVE(Laboratório)"); the text is not typed,
    // only an item picked.
    cbbDistrito->setEditable(true);
    cbbDistrito->setInsertPolicy(QComboBox::NoInsert);
    // Read-only holds for the keyboard alone: showEvent still writes the district into the field
    // with setEditText.
    cbbDistrito->lineEdit()->setReadOnly(true);
    cbbDistrito->setCurrentIndex(-1);
    cbbMesColeta = new QComboBox(tab);
    cbbMesColeta->setObjectName(S("cbbMesColeta"));
    cbbMesColeta->addItems(itensMes());
    cbbMesColeta->setCurrentIndex(-1);
    btnOK = new QPushButton(S("&OK"), tab);
    btnOK->setObjectName(S("btnOK"));
    btnFechar = new QPushButton(S("&Fechar"), tab);
    btnFechar->setObjectName(S("btnFechar"));
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(S("Distrito :"), tab));
    topo->addWidget(cbbDistrito);
    topo->addWidget(new QLabel(S("Mês da Coleta :"), tab));
    topo->addWidget(cbbMesColeta);
    topo->addWidget(btnOK);
    topo->addStretch();
    // The legend of the icons; its buttons do nothing.
    const QList<QPair<const char *, int>> legenda = {
        {"Amostra", 2}, {"Não Reagente", 11}, {"IN / MO", 14}, {"Positivo", 12}, {"Outros", 15}};
    int n = 1;
    // Takes its icons from the same function as the trees, so the colours agree. The buttons are
    // named in list order, from btnLegenda1 for "Amostra" to btnLegenda5 for "Outros".
    for (const auto &l : legenda) {
        auto *b = new QPushButton(icone(l.second), S(l.first), tab);
        b->setObjectName(QStringLiteral("btnLegenda%1").arg(n++));
        b->setFlat(true);
        topo->addWidget(b);
    }
    topo->addWidget(btnFechar);

    tvwDistrito = arvore(tab, "tvwDistrito");
    tvwLaboratorio = arvore(tab, "tvwLaboratorio");
    tvwDistrito2 = arvore(tab, "tvwDistrito2");
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(S("Distrito Sanitário"), tab), 0, 0);
    grade->addWidget(new QLabel(S("Laboratório"), tab), 0, 1);
    grade->addWidget(new QLabel(S("Distrito Sanitário"), tab), 0, 2);
    grade->addWidget(tvwDistrito, 1, 0);
    grade->addWidget(tvwLaboratorio, 1, 1);
    grade->addWidget(tvwDistrito2, 1, 2);
    pgbProgresso = new QProgressBar(tab);
    pgbProgresso->setObjectName(S("pgbProgresso"));
    pgbProgresso->setValue(0);
    auto *lt = new QVBoxLayout(tab);
    lt->addLayout(topo);
    lt->addLayout(grade, 1);
    lt->addWidget(pgbProgresso);

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    popArvore = new QMenu(this);
    popArvore->setObjectName(S("popArvore"));
    actMostrarAnimal = popArvore->addAction(S("Mostrar animal: "));
    actMostrarAnimal->setObjectName(S("actMostrarAnimal"));
    connect(actMostrarAnimal, &QAction::triggered, this, &TfrmLabMovimentacaoAmostra::MostrarAnimal);
    for (QTreeWidget *t : {tvwDistrito, tvwLaboratorio, tvwDistrito2}) {
        // In a scrolling view the position is relative to the viewport, so it is mapped through
        // the viewport and not through the tree itself.
        connect(t, &QWidget::customContextMenuRequested, this,
                [this, t](const QPoint &pos) { popArvore->popup(t->viewport()->mapToGlobal(pos)); });
        // The signal passes only the item; the tree is captured because abrirNo needs it to tell
        // which kind of children to ask for.
        connect(t, &QTreeWidget::itemExpanded, this, [this, t](QTreeWidgetItem *item) { abrirNo(t, item); });
    }

    // activated comes only from a choice by the user, not from setCurrentIndex or setEditText,
    // which is why showEvent calls escolherDistrito itself.
    connect(cbbDistrito, &QComboBox::activated, this, &TfrmLabMovimentacaoAmostra::escolherDistrito);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLabMovimentacaoAmostra::btnOKClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    ui::EnterAsTab::install(this);
}

void TfrmLabMovimentacaoAmostra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done on each show and not in the constructor, so a dialog shown again starts from the
    // current login's district and with no period.
    m_periodo.reset();
    m_codAmostra.clear();
    stbPrincipal->setPanelText(0, gDsidedis);
    stbPrincipal->setPanelText(1, gStatusInquerito);
    // The user's district; only the central level may pick another.
    cbbDistrito->setCurrentIndex(-1);
    cbbDistrito->setEditText(gDsidedis);
    // "0000 - KRVE(Laboratório)" starts with "0000" and leaves the box enabled; a text starting
    // with "3000" locks it.
    cbbDistrito->setEnabled(gDsidedis.left(4) == S("0000"));
    // Must follow setEditText, since m_distrito is derived from the text shown.
    escolherDistrito();
}

void TfrmLabMovimentacaoAmostra::escolherDistrito()
{
    // Only the first character counts: "3000 - ..." gives 3 and so 3000, "0000 - ..." gives 0. A
    // text that does not start with a digit gives 0 as well.
    m_distrito = cbbDistrito->currentText().left(1).toInt() * 1000;
}

namespace {
ArvoreTramite qualArvore(const TfrmLabMovimentacaoAmostra *f, const QTreeWidget *tree)
{
    // A tree that is neither of the two tested counts as the first district tree.
    return tree == f->tvwLaboratorio ? ArvoreTramite::Laboratorio
           : tree == f->tvwDistrito2 ? ArvoreTramite::Devolvida
                                     : ArvoreTramite::Distrito;
}

QTreeWidgetItem *novoItem(const NoTramite &n)
{
    // The item has no owner until the caller adds it to a tree or a parent. Children in n.filhos
    // are not created here; preencher does that by recursion.
    auto *item = new QTreeWidgetItem(QStringList(n.texto));
    // Stored as an int, which abrirNo casts back to the kind and MostrarAnimal compares with
    // NoTramite::Amostra.
    item->setData(0, TfrmLabMovimentacaoAmostra::KindRole, int(n.tipo));
    item->setData(0, TfrmLabMovimentacaoAmostra::KeyRole, n.chave);
    item->setData(0, TfrmLabMovimentacaoAmostra::ImageRole, n.imagem);
    item->setData(0, TfrmLabMovimentacaoAmostra::DistrictRole, n.distrito);
    item->setIcon(0, icone(n.imagem));
    // A node whose children are built when it is opened shows that it opens
    // before they exist.
    if (n.aAbrir && n.filhos.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}
} // namespace

void TfrmLabMovimentacaoAmostra::preencher(QTreeWidget *tree, const NoTramite &raiz)
{
    tree->clear();
    // Built apart from the view and handed to it whole: one insertion
    // instead of one per node.
    std::function<QTreeWidgetItem *(const NoTramite &)> criar = [&](const NoTramite &n) {
        // Works depth first: each child is complete with its own subtree before addChildren hands
        // it to its parent, which then owns it.
        QTreeWidgetItem *item = novoItem(n);
        QList<QTreeWidgetItem *> filhos;
        filhos.reserve(n.filhos.size());
        for (const NoTramite &f : n.filhos)
            filhos.append(criar(f));
        item->addChildren(filhos);
        return item;
    };
    QTreeWidgetItem *top = criar(raiz);
    tree->addTopLevelItem(top);
    // Has an effect only once the item is in the tree. It also emits itemExpanded, but abrirNo
    // returns at once when the root already has children.
    top->setExpanded(true);
}

void TfrmLabMovimentacaoAmostra::abrirNo(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Children present mean the node was built whole or opened before; a policy other than
    // ShowIndicator means there is nothing to fetch. So expanding a filled node again costs no
    // query.
    if (item->childCount() > 0 || item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    // Rebuilds from the item data just the fields set here; the rest of the node keeps its
    // defaults.
    NoTramite no;
    no.tipo = NoTramite::Tipo(item->data(0, KindRole).toInt());
    no.chave = item->data(0, KeyRole);
    no.distrito = item->data(0, DistrictRole).toInt();
    QList<NoTramite> filhos;
    try {
        // Uses the numinca stored by the last OK and not the current one, so the children belong
        // to the same survey as the tree they are added to.
        filhos = Tramite(shell::shellDb(), m_numinca).filhos(qualArvore(this, tree), no, m_periodo);
    } catch (const db::DbError &e) {
        // The item keeps its indicator and stays childless, so collapsing and expanding it tries
        // the query again.
        ui::showDbError(e, this);
        return;
    }
    QList<QTreeWidgetItem *> itens;
    for (const NoTramite &f : filhos)
        itens.append(novoItem(f));
    // Back to the normal policy: if nothing was found the arrow disappears and abrirNo will not
    // ask again.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->addChildren(itens);
}

void TfrmLabMovimentacaoAmostra::btnOKClick()
{
    const QSqlDatabase db = shell::shellDb();
    // Kept in the form because nodes opened later must be read with the same value as the trees
    // built here.
    m_numinca = shell::ctx::numinca();
    const Tramite t(db, m_numinca);
    try {
        // Set before the trees, which are all built from it; abrirNo uses it later too.
        m_periodo = t.periodo(cbbMesColeta->currentText());
        preencher(tvwDistrito, t.arvoreDistrito(m_distrito, m_periodo));
        preencher(tvwLaboratorio, t.arvoreLaboratorio(m_distrito, m_periodo));
        const NoTramite devolvida = t.arvoreDevolvida(m_distrito, m_periodo, [this](int feito, int total) {
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the default maximum of 100, step 150 of 300 would not show.
            pgbProgresso->setMaximum(total);
            pgbProgresso->setValue(feito);
        });
        preencher(tvwDistrito2, devolvida);
    } catch (const db::DbError &e) {
        // An error skips the trees still to come, while those already filled keep their new
        // contents.
        ui::showDbError(e, this);
    }
    // Runs after success and after an error, so the bar does not stay part full.
    pgbProgresso->setValue(0);
}

void TfrmLabMovimentacaoAmostra::MostrarAnimal()
{
    QTreeWidgetItem *item = tvwLaboratorio->currentItem();
    if (!item)
        return;
    // Only a sample node has a sample code as its key. With no current node the method ends
    // silently; with another kind it tells the user.
    if (item->data(0, KindRole).toInt() != NoTramite::Amostra) {
        ui::dialogs().information(S("Selecione um animal."), {}, this);
        return;
    }
    m_codAmostra = item->data(0, KeyRole).toString().trimmed();
    TfrmTramiteDadosAnimal janela(this);
    // Points the global at the local window and restores the old value on every way out, including
    // the early return. Declared after janela, it is undone first, so the global does not outlive
    // the window.
    const QScopedValueRollback<TfrmTramiteDadosAnimal *> keep(frmTramiteDadosAnimal, &janela);
    try {
        db::Query q(shell::shellDb(), S("SELECT nomecao, codamostra FROM qe701042 WHERE codamostra = :c AND numinca = :i"));
        q.bind({{S("c"), m_codAmostra}, {S("i"), shell::ctx::numinca()}}).exec();
        janela.redMemo->clear();
        // Only the first row is used. If none matches, the window still opens, with an empty text.
        if (q.next()) {
            janela.redMemo->append(S("Nome da Animal:") + db::trimmed(q.value(0)));
            janela.redMemo->append(S("Ccódigo da Amostra:") + db::trimmed(q.value(1)));
            janela.redMemo->append(S(" "));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Reached only when the query succeeded. The window is a local object, so it has to be shown
    // modally: it is destroyed when this method returns.
    ui::execModal(janela);
}

} // namespace murva::laboratory
