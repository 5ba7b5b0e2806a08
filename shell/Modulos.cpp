/*
 * Lets the user pick a module and then the canine survey or insecticide operation to work on, and
 * hands that choice to the rest of the shell. A click in the Leishmanioses group fills one shared
 * grid from the database; the other connected groups only clear it and show a notice. OK copies
 * the chosen record into the shell's global variables and drives the main form through
 * MainMenuHost: menu first, then logo and menu build. The handlers share m_rows, m_canine and
 * m_listed, so a list must have been opened before OK has any effect.
 */
#include "shell/Modulos.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/Login.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
const QString kInqueritoCanino = QStringLiteral("Inquérito Canino");
const QString kOperacaoInseticida = QStringLiteral("Operação de Inseticida");

// Formats a database date with the day first, so 5 March 2024 becomes 05/03/2024. An invalid date
// gives an empty text.
QString dateText(const QVariant &v)
{
    return db::toDate(v).toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

TfrmModulos::TfrmModulos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModulos"));
    setWindowTitle(QStringLiteral("QE701900   -   Seleciona Módulo do Sistema"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *root = new QVBoxLayout(this);
    auto *groups = new QGridLayout;
    const auto make = [this](const char *name, const QString &caption, const QStringList &items) {
        auto *g = new RadioGroup(caption, items, 1, this);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    rdgModulo1 = make("rdgModulo1", QStringLiteral("Dengue e Febre Amarela"),
                      {QStringLiteral("Pesquisa &Larvária"), QStringLiteral("Tratamento &Antivetorial")});
    // The order of the two items matters: rdgModulo2Click takes index 0 as the canine survey and
    // index 1 as the insecticide operation.
    rdgModulo2 = make("rdgModulo2", QStringLiteral("Leishmanioses"), {kInqueritoCanino, kOperacaoInseticida});
    rdgModulo4 = make("rdgModulo4", QStringLiteral("Controle de Roedores"), {QStringLiteral("Desratização")});
    rdgModulo5 = make("rdgModulo5", QStringLiteral("Controle da Raiva"), {QStringLiteral("Controle")});
    rdgModulo3 = make("rdgModulo3", QStringLiteral("Controle de Escorpião"), {QStringLiteral("Controle")});
    rdgModulo6 = make("rdgModulo6", QStringLiteral("Outros"), {QStringLiteral("Controle")});
    // No click handler is connected to this group, so enabling it would also need one.
    rdgModulo1->setEnabled(false);
    groups->addWidget(rdgModulo1, 0, 0);
    groups->addWidget(rdgModulo2, 0, 1);
    groups->addWidget(rdgModulo4, 0, 2);
    groups->addWidget(rdgModulo5, 1, 0);
    groups->addWidget(rdgModulo3, 1, 1);
    groups->addWidget(rdgModulo6, 1, 2);
    root->addLayout(groups);

    grbTabela = new QGroupBox(this);
    grbTabela->setObjectName(QStringLiteral("grbTabela"));
    auto *tl = new QVBoxLayout(grbTabela);
    DBGrid1 = new QTableView(grbTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the grid for OK, and Enter (or a double click) on a row
    // takes it as OK does.
    DBGrid1->setTabKeyNavigation(false);
    m_model = new QStandardItemModel(this);
    DBGrid1->setModel(m_model);
    tl->addWidget(DBGrid1);
    root->addWidget(grbTabela, 1);

    auto *buttons = new QHBoxLayout;
    bitUtilitario = new QPushButton(QStringLiteral("Utilitário"), this);
    bitUtilitario->setObjectName(QStringLiteral("bitUtilitario"));
    bitUtilitario->hide();
    buttons->addStretch();
    bitAtualizar = new QPushButton(QStringLiteral("&OK"), this);
    bitAtualizar->setObjectName(QStringLiteral("bitAtualizar"));
    // OK stays disabled until openList has found at least one row.
    bitAtualizar->setEnabled(false);
    bitSair = new QPushButton(QStringLiteral("&Sair"), this);
    bitSair->setObjectName(QStringLiteral("bitSair"));
    buttons->addWidget(bitUtilitario);
    buttons->addWidget(bitAtualizar);
    buttons->addWidget(bitSair);
    root->addLayout(buttons);
    resize(720, 440);

    connect(rdgModulo2, &RadioGroup::clicked, this, [this] { rdgModulo2Click(); });
    for (RadioGroup *g : {rdgModulo4, rdgModulo5, rdgModulo3, rdgModulo6})
        connect(g, &RadioGroup::clicked, this, [this, g] { otherGroupClick(g); });
    connect(bitAtualizar, &QPushButton::clicked, this, &TfrmModulos::bitAtualizarClick);
    connect(bitSair, &QPushButton::clicked, this, &TfrmModulos::bitSairClick);
    // Activating a row doesn't pass through the button, so its enabled state has to be tested
    // here.
    connect(DBGrid1, &QAbstractItemView::activated, this, [this] {
        if (bitAtualizar->isEnabled())
            bitAtualizarClick();
    });
}

// The global pointer is cleared only if it refers to this instance, so destroying another dialog
// leaves it intact.
TfrmModulos::~TfrmModulos()
{
    if (frmModulos == this)
        frmModulos = nullptr;
}

// Gives -1 when the grid has no current cell, as after closeLists; bitAtualizarClick relies on
// that to refuse the choice.
int TfrmModulos::currentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmModulos::setCurrentRow(int row)
{
    DBGrid1->setCurrentIndex(m_model->index(row, 0));
}

// Empties the grid and the records together, since row n of one must match entry n of the other.
// Clearing the model drops its column headers too, which is why openList sets them on each call.
void TfrmModulos::closeLists()
{
    m_model->clear();
    m_rows.clear();
    m_listed = false;
}

// Index -1 means no item is chosen. This keeps a single choice across all six groups, each of
// which only manages its own items.
void TfrmModulos::clearOthers(RadioGroup *chosen)
{
    for (RadioGroup *g : {rdgModulo1, rdgModulo2, rdgModulo3, rdgModulo4, rdgModulo5, rdgModulo6})
        if (g != chosen)
            g->setItemIndex(-1);
}

// Fills the grid from one of two tables. It appends to m_rows, so closeLists must run first, and
// it records the kind of list in m_canine because the two kinds of record have different field
// names.
void TfrmModulos::openList(bool canine)
{
    m_canine = canine;
    QStringList titles;
    QStringList columns;
    QString sql;
    if (canine) {
        sql = QStringLiteral("select numinca,descinca,dtinicioinca,dtfiminca,AnoReferencia from qe701040");
        columns = {QStringLiteral("numinca"), QStringLiteral("descinca"), QStringLiteral("dtinicioinca"),
                   QStringLiteral("dtfiminca"), QStringLiteral("AnoReferencia")};
        titles = {QStringLiteral("Número"), QStringLiteral("Descrição do Inquétito Canino"),
                  QStringLiteral("Data Inicial"), QStringLiteral("Data Final"), QStringLiteral("Referência do Ano")};
    } else {
        sql = QStringLiteral("select  NUM_IDTO_OPER, DES_OPER, DAT_INIC_OPER, DAT_FIM_OPER,numinca  from qe701050");
        columns = {QStringLiteral("NUM_IDTO_OPER"), QStringLiteral("DES_OPER"), QStringLiteral("DAT_INIC_OPER"),
                   QStringLiteral("DAT_FIM_OPER"), QStringLiteral("numinca")};
        titles = {QStringLiteral("Número"), QStringLiteral("Descrição da Operação de Inseticida"),
                  QStringLiteral("Data Inicial"), QStringLiteral("Data Final"), QStringLiteral("Inquérito Canino")};
    }
    m_model->setHorizontalHeaderLabels(titles);
    try {
        db::Query q(shellDb(), sql);
        q.exec();
        while (q.next()) {
            const QSqlRecord r = q.record();
            // The whole record is kept beside the displayed texts, so OK can read the fields by
            // name. Sorting the model alone would break the match between the two.
            m_rows << r;
            QList<QStandardItem *> items;
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant v = r.value(columns.at(c));
                // Both column lists keep their start and end dates at positions 2 and 3; a
                // reordered list must keep them there or change this test.
                const bool isDate = c == 2 || c == 3;
                items << new QStandardItem(isDate ? dateText(v) : db::trimmed(v));
            }
            m_model->appendRow(items);
        }
    } catch (const db::DbError &e) {
        // After a failure the method carries on with the rows read so far; if there are none, OK
        // ends up disabled.
        ui::showDbError(e, this);
    }
    m_listed = true;
    DBGrid1->resizeColumnsToContents();
    // Preselects the last row fetched: with three rows, index 2.
    if (!m_rows.isEmpty())
        setCurrentRow(int(m_rows.size()) - 1);
    bitAtualizar->setEnabled(!m_rows.isEmpty());
}

void TfrmModulos::rdgModulo2Click()
{
    bitAtualizar->setEnabled(true);
    // The old rows go before the notice appears, so a record of the previous list can't be
    // confirmed under the new title.
    closeLists();
    clearOthers(rdgModulo2);
    grbTabela->setTitle(rdgModulo2->itemText(rdgModulo2->itemIndex()));
    if (rdgModulo2->itemIndex() == 0) {
        ui::dialogs().information(QStringLiteral("ATENÇÃO! Os dados serão gravados, para o Inquérito Canino Selecionado."),
                                  {}, this);
        openList(true);
    } else if (rdgModulo2->itemIndex() == 1) {
        ui::dialogs().information(
            QStringLiteral("ATENÇÃO! Os dados serão gravados, para a Operação de Inseticida Selecionada."), {}, this);
        openList(false);
        gNomeModulo = kOperacaoInseticida;
    }
    // After the notice the row is chosen in the list: the focus goes there,
    // where Enter confirms it.
    if (!m_rows.isEmpty())
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmModulos::otherGroupClick(RadioGroup *group)
{
    closeLists();
    clearOthers(group);
    ui::dialogs().information(QStringLiteral("Módulo em Desenvolvimento."), {}, this);
    bitAtualizar->setEnabled(false);
}

bool TfrmModulos::logoBeforeMenu(const QString &descinca)
{
    return descinca.contains(QLatin1String("COLEIRA"));
}

// Later tests override earlier ones. "COLEIRA INQUERITO" starts as true and ends as false, while
// "INQUERITO ENCOLEIRAMENTO" ends as true. The matches are case-sensitive, and an accented
// "INQUÉRITO" doesn't count.
bool TfrmModulos::finalLogo(const QString &descinca)
{
    bool collaring = logoBeforeMenu(descinca);
    if (descinca.contains(QLatin1String("INQUERITO")))
        collaring = false;
    if (descinca.contains(QLatin1String("ENCOLEIRAMENTO")))
        collaring = true;
    return collaring;
}

void TfrmModulos::bitAtualizarClick()
{
    const int row = currentRow();
    // Accepts only a row of an open list while a Leishmanioses item is chosen; with three rows
    // that means 0 to 2.
    if (!m_listed || row < 0 || row >= m_rows.size() || rdgModulo2->itemIndex() < 0)
        return;
    // This is a reference into m_rows, so closeLists must not run until the fields below have been
    // copied.
    const QSqlRecord &r = m_rows.at(row);
    MainMenuHost *host = menuHost();
    if (!m_canine) {
        if (host)
            host->useMenu(1);
        gModuloMenu = QStringLiteral("1");
        gNumOper = r.value(QStringLiteral("NUM_IDTO_OPER")).toString();
        gNumIdtoOper = gNumOper;
        gDescOper = db::trimmed(r.value(QStringLiteral("DES_OPER")));
        gDescOper_2 = gDescOper;
        gDtinicioOper = dateText(r.value(QStringLiteral("DAT_INIC_OPER")));
        gDtfimOper = dateText(r.value(QStringLiteral("DAT_FIM_OPER")));
    } else {
        if (host)
            host->useMenu(0);
        // The text must agree with the number passed to useMenu: "0" for the survey, "1" for the
        // operation.
        gModuloMenu = QStringLiteral("0");
        gDatInicInqr = dateText(r.value(QStringLiteral("dtinicioinca")));
        gDtinicioinca = gDatInicInqr;
        gDatFimInqr = dateText(r.value(QStringLiteral("dtfiminca")));
        gDtfiminca = gDatFimInqr;
        gNuminca = r.value(QStringLiteral("numinca")).toString();
        gNuminca_2 = gNuminca;
        gNumIdtoInqrCani = gNuminca;
        gDescinca = db::trimmed(r.value(QStringLiteral("descinca")));
        gNomeModulo = kInqueritoCanino;
        // Survey 12 named "NORTE" gives "Inquerito:12 - NORTE Semana de 04/03/2024 a 08/03/2024".
        // The number, description and dates must be set before this line.
        gStatusInquerito = QStringLiteral("Inquerito:") + gNuminca + QStringLiteral(" - ") + gDescinca
            + QStringLiteral(" Semana de ") + gDtinicioinca + QStringLiteral(" a ") + gDtfiminca;
        gModulo = 3;
    }
    if (host) {
        // The globals are filled by now, so the host's menu build runs with the new choice in
        // place.
        host->showLogo(logoBeforeMenu(gDescinca));
        host->montarMenu();
        if (gDescinca.contains(QLatin1String("INQUERITO")) || gDescinca.contains(QLatin1String("ENCOLEIRAMENTO")))
            host->showLogo(finalLogo(gDescinca));
    }
    accept();
}

// Leaving here ends the whole program, not just the dialog. A login form that is still visible is
// rejected first, then termination is requested, and this dialog closes last.
void TfrmModulos::bitSairClick()
{
    closeLists();
    if (frmIdentUsu && frmIdentUsu->isVisible())
        frmIdentUsu->reject();
    terminateApplication();
    reject();
}

} // namespace murva::shell
