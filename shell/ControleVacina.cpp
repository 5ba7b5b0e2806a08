/*
 * Lists the active staff of the user's district, ticks those registered under a chosen item, and
 * turns changed ticks into inserted or deleted rows. TfrmControleLista does this for a subclass
 * that names a table, a key column and its choice values; TfrmUsuarioVacina supplies vaccine and
 * year. OK checks the choice and loads the list through preencher(), the user changes ticks, and
 * Gravar compares each tick with the database and writes the differences. The code and district
 * columns of the list are the keys that link these steps.
 */
#include "shell/ControleVacina.h"

#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
// Builds the SQL for the subclass's choice, each key serving as column name and bind name:
// CodVacina and Ano give "Ano = :Ano and CodVacina = :CodVacina", as the map is sorted by key.
// Callers place it after an "and", so the choice must hold at least one entry.
QString conditionOf(const QVariantMap &choice)
{
    QStringList parts;
    for (auto it = choice.cbegin(); it != choice.cend(); ++it)
        parts << it.key() + QStringLiteral(" = :") + it.key();
    return parts.join(QStringLiteral(" and "));
}
} // namespace

// Builds the parts common to the forms. The tool bar has to stay the first item of the layout,
// because subclasses insert their choice at index 1.
TfrmControleLista::TfrmControleLista(QWidget *parent) : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(QStringLiteral("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbPrincipal);
    actGravar = tlbPrincipal->addAction(QStringLiteral("&Gravar"));
    actGravar->setObjectName(QStringLiteral("actGravar"));
    actCancelar = tlbPrincipal->addAction(QStringLiteral("&Cancelar"));
    actCancelar->setObjectName(QStringLiteral("actCancelar"));
    actFechar = tlbPrincipal->addAction(QStringLiteral("&Fechar"));
    actFechar->setObjectName(QStringLiteral("actFechar"));
    connect(actGravar, &QAction::triggered, this, &TfrmControleLista::Gravar);
    connect(actCancelar, &QAction::triggered, this, &TfrmControleLista::Cancelar);
    connect(actFechar, &QAction::triggered, this, &QDialog::close);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    chkSelecionarTodos = new QCheckBox(QStringLiteral("Selecionar todos"), this);
    chkSelecionarTodos->setObjectName(QStringLiteral("chkSelecionarTodos"));
    lvwUsuarios = new QTreeWidget(this);
    lvwUsuarios->setObjectName(QStringLiteral("lvwUsuarios"));
    lvwUsuarios->setRootIsDecorated(false);
    lvwUsuarios->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Apelido"), QStringLiteral("Código"),
                                  QStringLiteral("Distrito")});
    stbPrincipal = new PanelStatusBar(this);
    stbPrincipal->setObjectName(QStringLiteral("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    // The subclass puts its choice between the tool bar and the list.
    layout->addSpacing(0);
    layout->addWidget(btnOK, 0, Qt::AlignLeft);
    layout->addWidget(chkSelecionarTodos);
    // The other views show the same entries (and their ticks) as icons, a
    // list or tiles; "Detalhes" is the list with its columns.
    lvwVisao = new QListView(this);
    lvwVisao->setObjectName(QStringLiteral("lvwVisao"));
    // Sharing the tree's model means there is one set of entries and ticks: switching views copies
    // nothing, and a tick made in one view shows in the other.
    lvwVisao->setModel(lvwUsuarios->model());
    lvwVisao->setModelColumn(0);
    lvwVisao->setResizeMode(QListView::Adjust);
    lvwVisao->setWrapping(true);
    lvwVisao->setWordWrap(true);
    lvwVisao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stkVisao = new QStackedWidget(this);
    stkVisao->addWidget(lvwUsuarios);
    stkVisao->addWidget(lvwVisao);
    stkVisao->setCurrentWidget(lvwUsuarios);
    layout->addWidget(stkVisao, 1);
    layout->addWidget(stbPrincipal);

    popVisao = new QMenu(this);
    popVisao->setObjectName(QStringLiteral("popVisao"));
    actIcones = popVisao->addAction(QStringLiteral("&Ícones"));
    actLista = popVisao->addAction(QStringLiteral("&Lista"));
    actDetalhes = popVisao->addAction(QStringLiteral("&Detalhes"));
    actLadoALado = popVisao->addAction(QStringLiteral("&Lado a Lado"));
    auto *grupoVisao = new QActionGroup(this);
    for (QAction *a : {actIcones, actLista, actDetalhes, actLadoALado}) {
        a->setCheckable(true);
        grupoVisao->addAction(a);
    }
    actDetalhes->setChecked(true);
    connect(actIcones, &QAction::triggered, this, [this] { setVisao(Visao::Icones); });
    connect(actLista, &QAction::triggered, this, [this] { setVisao(Visao::Lista); });
    connect(actDetalhes, &QAction::triggered, this, [this] { setVisao(Visao::Detalhes); });
    connect(actLadoALado, &QAction::triggered, this, [this] { setVisao(Visao::LadoALado); });

    connect(btnOK, &QPushButton::clicked, this, &TfrmControleLista::OK);
    // Only the user's click ticks or clears the list, not the form clearing the box.
    connect(chkSelecionarTodos, &QCheckBox::clicked, this, &TfrmControleLista::selecionarTodos);
    resize(600, 460);
}

// Detalhes shows the tree widget; the other three modes reshape the one list view and then bring
// it to the front.
void TfrmControleLista::setVisao(Visao visao)
{
    m_visao = visao;
    if (visao == Visao::Detalhes) {
        stkVisao->setCurrentWidget(lvwUsuarios);
        return;
    }
    const QStyle *st = style();
    const int icone = st->pixelMetric(visao == Visao::Icones ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize);
    lvwVisao->setIconSize(QSize(icone, icone));
    switch (visao) {
    case Visao::Icones:
        // Large icons with the name below, row after row.
        lvwVisao->setViewMode(QListView::IconMode);
        lvwVisao->setFlow(QListView::LeftToRight);
        // Each cell leaves room for the icon and two lines of text: a 32-pixel icon and a 16-pixel
        // font height give 32 + 32 + 8 = 72 pixels.
        lvwVisao->setGridSize(QSize(120, icone + 2 * fontMetrics().height() + 8));
        break;
    case Visao::Lista:
        // Small icons in columns, filled top to bottom.
        lvwVisao->setViewMode(QListView::ListMode);
        lvwVisao->setFlow(QListView::TopToBottom);
        // An empty size turns the grid off, which an earlier icon or tile view may have left on.
        lvwVisao->setGridSize(QSize());
        break;
    case Visao::LadoALado:
        // Tiles: the name beside its icon, side by side across the width.
        lvwVisao->setViewMode(QListView::ListMode);
        lvwVisao->setFlow(QListView::LeftToRight);
        lvwVisao->setGridSize(QSize(220, icone + 12));
        break;
    case Visao::Detalhes:
        break;
    }
    // Wrapping breaks the entries into rows or columns; without it they would run on in a single
    // line.
    lvwVisao->setWrapping(true);
    stkVisao->setCurrentWidget(lvwVisao);
}

// The setup waits for the first show because it calls virtual methods, which would not reach the
// subclass from the base constructor. m_shown keeps a later show from loading the choices again.
void TfrmControleLista::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Replaces the numbered title set by the subclass constructor, such as "019 - Controle de
    // Cursos".
    setWindowTitle(captionPrefix() + gNmauxsan + QLatin1Char(' '));
    stbPrincipal->setPanelText(0, gDsidedis);
    stbPrincipal->setPanelText(1, gStatusInquerito);
    carregarEscolhas();
}

void TfrmControleLista::contextMenuEvent(QContextMenuEvent *event)
{
    popVisao->popup(event->globalPos());
}

void TfrmControleLista::selecionarTodos(bool on)
{
    for (int i = 0; i < lvwUsuarios->topLevelItemCount(); ++i)
        lvwUsuarios->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Reloads the list from the database, so ticks not yet saved are dropped. The box is cleared last,
// since the fresh ticks no longer come from it.
void TfrmControleLista::OK()
{
    if (!escolhaValida())
        return;
    preencher();
    chkSelecionarTodos->setChecked(false);
}

// True when at least one row links this person and district with the current choice; several such
// rows still make one tick. The binds are the choice values plus the two keys, under the names
// used in the condition.
bool TfrmControleLista::temRegistro(const QSqlDatabase &db, const QVariant &cdauxsan, const QVariant &nridedis) const
{
    QVariantMap binds = choiceValues();
    binds.insert(QStringLiteral("cdauxsan"), cdauxsan);
    binds.insert(QStringLiteral("nridedis"), nridedis);
    return db::scalar(db,
                      QStringLiteral("select count(*) from %1 where cdauxsan = :cdauxsan and nridedis = :nridedis and %2")
                          .arg(table(), conditionOf(choiceValues())),
                      binds)
               .toLongLong()
           > 0;
}

// Empties the list first and adds the entries once every tick is known, so a database error in
// between leaves the list empty, not half filled.
void TfrmControleLista::preencher()
{
    lvwUsuarios->clear();
    const QSqlDatabase db = shellDb();
    try {
        db::Query q(db, QStringLiteral(" select * from qe701006  where nridedis = :d and controle = 'A' "
                                       "order by cdauxsan"));
        q.bind(QStringLiteral("d"), shell::ctx::nridedis());
        q.exec();
        QList<QTreeWidgetItem *> items;
        while (q.next()) {
            // The column order is relied on below and in Gravar: text(2) is cdauxsan and text(3)
            // is nridedis, both turned back into numbers.
            auto *item = new QTreeWidgetItem({q.value(QStringLiteral("Nome")).toString().trimmed(),
                                              q.value(QStringLiteral("Apelido")).toString().trimmed(),
                                              q.value(QStringLiteral("cdauxsan")).toString(),
                                              q.value(QStringLiteral("nridedis")).toString()});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            items << item;
        }
        // Runs after the staff query has been read to its end, with one count query for each
        // person.
        for (QTreeWidgetItem *item : items) {
            const bool has = temRegistro(db, item->text(2).toInt(), item->text(3).toInt());
            item->setCheckState(0, has ? Qt::Checked : Qt::Unchecked);
        }
        lvwUsuarios->addTopLevelItems(items);
        lvwUsuarios->resizeColumnToContents(0);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Works by difference: a ticked person without a row gets one, an unticked person with a row loses
// it, and the others are skipped. Saving again without changes writes nothing.
void TfrmControleLista::Gravar()
{
    const QSqlDatabase db = shellDb();
    const QVariantMap choice = choiceValues();
    try {
        for (int i = 0; i < lvwUsuarios->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvwUsuarios->topLevelItem(i);
            const QVariant cdauxsan = item->text(2).toInt();
            const QVariant nridedis = item->text(3).toInt();
            const bool ticked = item->checkState(0) == Qt::Checked;
            // Asked again here instead of remembered from preencher(), so rows added or removed
            // since then are taken into account.
            const bool has = temRegistro(db, cdauxsan, nridedis);
            if (ticked == has)
                continue;
            // Each tick is its own action, committed on its own.
            db::save(db, "TfrmControleLista::Gravar", [&] {
                if (ticked) {
                    db::insertWithNewKey(
                        db, [&] { return db::lowestFreeCode(db, table(), keyColumn(), {}, {}, 0); },
                        [&](qint64 key) {
                            // The row is the choice plus the new key and the two person columns;
                            // for courses that is CodCurso, CodUsuarioCurso, cdauxsan and
                            // nridedis.
                            QVariantMap row = choice;
                            row.insert(keyColumn(), key);
                            row.insert(QStringLiteral("cdauxsan"), cdauxsan);
                            row.insert(QStringLiteral("nridedis"), nridedis);
                            db::insertRow(db, table(), row);
                        });
                } else {
                    QVariantMap binds = choice;
                    binds.insert(QStringLiteral("cdauxsan"), cdauxsan);
                    binds.insert(QStringLiteral("nridedis"), nridedis);
                    // Deletes by person, district and choice, not by key, so duplicates of a
                    // registration go together.
                    db::execute(db,
                                QStringLiteral("delete from %1 where cdauxsan = :cdauxsan and nridedis = :nridedis and %2")
                                    .arg(table(), conditionOf(choice)),
                                binds);
                }
            });
        }
    } catch (const db::DbError &e) {
        // The entry that failed was rolled back; those before it stay written.
        ui::showDbError(e, this, QStringLiteral("Erro ao gravar!"));
        return;
    }
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

// Drops the list and its unsaved ticks; the choice stays selected, and rows already written by
// Gravar stay.
void TfrmControleLista::Cancelar()
{
    lvwUsuarios->clear();
    chkSelecionarTodos->setChecked(false);
}

// ----------------------------------------------------------------- vaccine

TfrmUsuarioVacina::TfrmUsuarioVacina(QWidget *parent) : TfrmControleLista(parent)
{
    setObjectName(QStringLiteral("frmUsuarioVacina"));
    setWindowTitle(QStringLiteral("020 - Controle de Vacina."));
    // Enter anywhere moves on, "&OK" included.
    ui::enterMovesFromButtons(this);
    actFechar->setText(QStringLiteral("Fechar"));
    cbxVacina = new QComboBox(this);
    cbxVacina->setObjectName(QStringLiteral("cbxVacina"));
    cbxAno = new QComboBox(this);
    cbxAno->setObjectName(QStringLiteral("cbxAno"));
    for (int year = 2005; year <= 2010; ++year)
        cbxAno->addItem(QString::number(year));
    // Adding items to an empty box selects the first one, so without this reset 2005 would count
    // as chosen.
    cbxAno->setCurrentIndex(-1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Vacina:"), cbxVacina);
    form->addRow(QStringLiteral("Ano:"), cbxAno);
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, form);
}

void TfrmUsuarioVacina::carregarEscolhas()
{
    cbxVacina->clear();
    // Each vaccine reads as "NAME - code".
    const auto nomeECodigo = [](const QVariantMap &r) {
        // With code 3, the name "RAIVA  " becomes "RAIVA - 3". Map lookups are case-sensitive, so
        // the lower-case keys matter.
        return db::trimmed(r.value(QStringLiteral("nome"))) + QStringLiteral(" - ")
               + r.value(QStringLiteral("codvacina")).toString();
    };
    try {
        preencheLista(cbxVacina, shellDb(), QStringLiteral("select CodVacina, Nome from Vacina order by Nome"), {},
                      QStringLiteral("CodVacina"), QStringLiteral("Nome"), OpcoesLista().comRotulo(nomeECodigo));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

bool TfrmUsuarioVacina::escolhaValida()
{
    if (cbxVacina->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Selecione a vacina!"), {}, this);
        return false;
    }
    if (cbxAno->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Selecione o ano!"), {}, this);
        return false;
    }
    return true;
}

// The keys must be real column names of table(), since conditionOf() and the inserted row use them
// as such. The vaccine goes by its code, the year as the text shown, such as "2008".
QVariantMap TfrmUsuarioVacina::choiceValues() const
{
    return {{QStringLiteral("CodVacina"), cbxVacina->currentData()}, {QStringLiteral("Ano"), cbxAno->currentText()}};
}

// Takes Enter before QDialog sees it, which would press a default button; the focus moves to the
// next field instead.
void TfrmUsuarioVacina::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmControleLista::keyPressEvent(event);
}

void abrirUsuarioVacina(QWidget *parent)
{
    auto *form = new TfrmUsuarioVacina(parent);
    // The global points at the form during the modal run alone; it goes back to null before the
    // delete, so it is not left pointing at a destroyed form.
    frmUsuarioVacina = form;
    ui::execModal(*form);
    frmUsuarioVacina = nullptr;
    delete form;
}

} // namespace murva::shell
