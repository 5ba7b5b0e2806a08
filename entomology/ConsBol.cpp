/*
 * Shows bulletins by drilling down through linked grids: district, coverage area, optionally
 * block, then bulletin and its field activities. Choosing a district loads the areas, firstRow
 * makes the first row current, and that selection change loads the next level, so one choice can
 * fill the grids down to the activities. A level without rows empties those below it. FormShow
 * fixes the module and the survey or treatment number that the bulletin and activity queries use,
 * so it has to run before a district is chosen.
 */
#include "entomology/ConsBol.h"

#include "platform/ui/ConversionError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::entomology {

namespace {

using Column = db::PagedModel::Column;

// Dates come back as dates or as ISO text depending on the engine.
Column dateColumn(const QString &field, const QString &title)
{
    // A null date stays an empty value, so the cell is blank and toDateTime is not called on it.
    // The field name is captured by copy because the lambda outlives this function's arguments.
    return {field, title, [field](const db::Row &row) {
                const QVariant v = row.value(field);
                return v.isNull() ? QVariant() : QVariant(db::toDateTime(v));
            }};
}

QTableView *grid(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    // setModel gives the view a new selection model, so the model has to be in place before the
    // constructor connects to selectionModel().
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return g;
}

QGroupBox *boxed(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    // The box becomes the Qt parent of the content and deletes it along with itself.
    content->setParent(box);
    l->addWidget(content);
    return box;
}

} // namespace

namespace consbol {

// Only module 2 has the type column "tpidetra". Module 1 and also module 0 get the survey columns,
// so a screen opened without a module still shows headings over its empty grids.
QList<Column> bulletinColumns(int module)
{
    if (module == 2)
        return {{QStringLiteral("nrideatt"), QStringLiteral("Nº Boletim")},
                {QStringLiteral("tpidetra"), QStringLiteral("Tipo")},
                {QStringLiteral("cdauxsan"), QStringLiteral("Ag. San.")},
                {QStringLiteral("cdsupatt"), QStringLiteral("Superv.")},
                {QStringLiteral("nridesep"), QStringLiteral("Sem. Epid.")},
                dateColumn(QStringLiteral("dtreaatt"), QStringLiteral("Realizado em")),
                {QStringLiteral("cddigatt"), QStringLiteral("Digitador")},
                dateColumn(QStringLiteral("dtdigatt"), QStringLiteral("Digitado em"))};
    return {{QStringLiteral("nrideati"), QStringLiteral("Nº Boletim")},
            {QStringLiteral("cdauxsan"), QStringLiteral("Ag. San.")},
            {QStringLiteral("cdsupati"), QStringLiteral("Superv.")},
            {QStringLiteral("nridesep"), QStringLiteral("Sem. Epid.")},
            dateColumn(QStringLiteral("dtreaati"), QStringLiteral("Realizado em")),
            {QStringLiteral("cddigati"), QStringLiteral("Digitador")},
            dateColumn(QStringLiteral("dtdigati"), QStringLiteral("Digitado em"))};
}

// The same split as bulletinColumns: module 2 gets the treatment columns, any other value the
// survey ones. The field names have to match the select lists in bindActivities.
QList<Column> activityColumns(int module)
{
    if (module == 2)
        return {{QStringLiteral("nrideloc"), QStringLiteral("Seq.")},
                {QStringLiteral("cdquactm"), QStringLiteral("Nº Quart.")},
                {QStringLiteral("tpuniloc"), QStringLiteral("T. Unid.")},
                {QStringLiteral("qtlarloc"), QStringLiteral("Qte. Larv.")},
                {QStringLiteral("qtaduloc"), QStringLiteral("Qte. Adult.")},
                {QStringLiteral("cdpenloc"), QStringLiteral("Pend.")}};
    return {{QStringLiteral("nrideamo"), QStringLiteral("Seq.")},
            {QStringLiteral("cdquactm"), QStringLiteral("Quadra")},
            {QStringLiteral("tpuniamo"), QStringLiteral("Unid.")},
            {QStringLiteral("tpexiamo"), QStringLiteral("Amostra")}};
}

// Module has to be 1 or 2. The columns treat everything but 2 as a survey while the query treats
// everything but 1 as a treatment, so another value would pair survey columns with treatment rows.
// The screens meet this by returning early when m_module is 0. A database error is left to the
// caller, which clears the model and reports it.
void bindBulletins(db::PagedModel &model, const QSqlDatabase &db, int module, int number, int area, const QString &block)
{
    QVariantMap values{{QStringLiteral("numero"), number}, {QStringLiteral("area"), area}};
    if (!block.isEmpty())
        values.insert(QStringLiteral("quadra"), block);
    // The condition and its bound value are added together, so :quadra has a value exactly when it
    // appears in the statement. The condition refers to alias b and therefore goes before the
    // closing bracket of the subquery: with a block the text ends in "and b.nrideati = a.nrideati
    // and b.cdquactm = :quadra)", without one it ends right after a.nrideati.
    const QString inBlock = block.isEmpty() ? QString() : QStringLiteral(" and b.cdquactm = :quadra");
    model.setColumns(bulletinColumns(module));
    if (module == 1) {
        // With exists, a bulletin is listed once however many activity rows match it; a join would
        // repeat it for each of them.
        model.setQuery(db,
                       QStringLiteral("select a.nrideati, a.cdauxsan, a.cdsupati, a.nridesep, a.dtreaati, a.cddigati, a.dtdigati"
                                      " from qe701002 a where a.nridepes = :numero and a.nrideaab = :area"
                                      " and exists (select 1 from qe701003 b where b.nridepes = a.nridepes"
                                      " and b.nrideati = a.nrideati")
                           + inBlock + QStringLiteral(")"),
                       values, {QStringLiteral("nrideati")});
        model.setDefaultOrder({QStringLiteral("nrideati")});
    } else {
        model.setQuery(db,
                       QStringLiteral("select a.nrideatt, a.tpidetra, a.cdauxsan, a.cdsupatt, a.nridesep, a.dtreaatt,"
                                      " a.cddigatt, a.dtdigatt from qe701011 a where a.nridetra = :numero and a.nrideaab = :area"
                                      " and exists (select 1 from qe701012 b where b.nridetra = a.nridetra"
                                      " and b.nrideatt = a.nrideatt")
                           + inBlock + QStringLiteral(")"),
                       values, {QStringLiteral("nrideatt")});
        model.setDefaultOrder({QStringLiteral("nrideatt")});
    }
    model.refresh();
}

// Needs module 1 or 2, like bindBulletins. The rows are matched on the survey or treatment number
// as well as the bulletin number, so the same bulletin number under another survey or treatment
// does not mix in. Database errors again pass to the caller.
void bindActivities(db::PagedModel &model, const QSqlDatabase &db, int module, int number, int bulletin)
{
    const QVariantMap values{{QStringLiteral("numero"), number}, {QStringLiteral("boletim"), bulletin}};
    model.setColumns(activityColumns(module));
    if (module == 1) {
        model.setQuery(db,
                       QStringLiteral("select nrideamo, cdquactm, tpuniamo, tpexiamo from qe701003"
                                      " where nridepes = :numero and nrideati = :boletim"),
                       values, {QStringLiteral("nrideamo")});
        model.setDefaultOrder({QStringLiteral("nrideamo")});
    } else {
        model.setQuery(db,
                       QStringLiteral("select nrideloc, cdquactm, tpuniloc, qtlarloc, qtaduloc, cdpenloc from qe701012"
                                      " where nridetra = :numero and nrideatt = :boletim"),
                       values, {QStringLiteral("nrideloc")});
        model.setDefaultOrder({QStringLiteral("nrideloc")});
    }
    model.refresh();
}

} // namespace consbol

// byBlock decides whether the block level exists. An invalid connection, such as the default
// argument, is replaced by the shell's.
TfrmConsBolBase::TfrmConsBolBase(bool byBlock, QWidget *parent, QSqlDatabase db)
    : QDialog(parent), m_byBlock(byBlock), m_db(db.isValid() ? db : shell::shellDb())
{
    setObjectName(byBlock ? QStringLiteral("frmConsBol400") : QStringLiteral("frmConsBol401"));
    setWindowTitle(byBlock ? QStringLiteral("QE701400   -   Consulta  Boletins por Distr. Sanit. / Área de Abrang. / Quarteirão ")
                           : QStringLiteral("QE701401   -   Consulta  Boletins por Distrito Sanitário e Área de Abrangência"));
    // Closed only through "&Sair".
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    queArea = new db::PagedModel(this);
    queArea->setColumns({{QStringLiteral("nrideaab"), QStringLiteral("Código")},
                         {QStringLiteral("dsideaab"), QStringLiteral("Descrição")}});
    queBol = new db::PagedModel(this);
    queAti = new db::PagedModel(this);

    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *grbDis = new QGroupBox(QStringLiteral("Distrito Sanitário"), this);
    auto *dl = new QVBoxLayout(grbDis);
    cbxDsidedis = new QComboBox(grbDis);
    cbxDsidedis->setObjectName(QStringLiteral("cbxDsidedis"));
    // Both the text and the position of an item matter. cbxDsidedisChange reads the code from the
    // first four characters, and FormShow finds the item from the first digit of the user's
    // district less one: "3000 - D. S. LESTE" gives code 3000 and sits at index 2. A new or moved
    // item has to keep both rules.
    cbxDsidedis->addItems({QStringLiteral("1000 - D. S. QUINELO"), QStringLiteral("2000 - D. S. VALDOREL"),
                           QStringLiteral("3000 - D. S. LESTE"), QStringLiteral("4000 - D. S. NORDESTE"),
                           QStringLiteral("5000 - D. S. NOROESTE"), QStringLiteral("6000 - D. S. NORTE"),
                           QStringLiteral("7000 - D. S. OESTE"), QStringLiteral("8000 - D. S. LIRANDEL"),
                           QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    // Adding items to an empty combo box makes the first one current; -1 leaves no district
    // chosen.
    cbxDsidedis->setCurrentIndex(-1);
    dl->addWidget(cbxDsidedis);
    top->addWidget(grbDis);
    grbPesTra = new QGroupBox(QStringLiteral("Tratamento Antivetorial"), this);
    grbPesTra->setObjectName(QStringLiteral("grbPesTra"));
    auto *pl = new QGridLayout(grbPesTra);
    edtNridetra = new QLineEdit(grbPesTra);
    edtNridetra->setObjectName(QStringLiteral("edtNridetra"));
    edtNridetra->setEnabled(false);
    edtNridetra->setMaximumWidth(70);
    edtDsidetra = new QLineEdit(grbPesTra);
    edtDsidetra->setObjectName(QStringLiteral("edtDsidetra"));
    edtDsidetra->setEnabled(false);
    pl->addWidget(new QLabel(QStringLiteral("Nº:"), grbPesTra), 0, 0);
    pl->addWidget(edtNridetra, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("Descrição:"), grbPesTra), 0, 2);
    pl->addWidget(edtDsidetra, 0, 3);
    top->addWidget(grbPesTra, 1);
    main->addLayout(top);

    dbgAreAbr = grid(QStringLiteral("dbgAreAbr"), queArea, this);
    auto *middle = new QHBoxLayout;
    middle->addWidget(boxed(QStringLiteral("Área de Abrangência"), dbgAreAbr, this), 1);
    // Without blocks queQuart and dbgQuart stay null, and the code below has to test for that
    // before using them.
    if (byBlock) {
        queQuart = new db::PagedModel(this);
        queQuart->setColumns({{QStringLiteral("cdquactm"), QStringLiteral("Quarteirão")},
                              {QStringLiteral("nrsetctm"), QStringLiteral("Setor CTM")},
                              {QStringLiteral("cdzonctm"), QStringLiteral("Zona CTM")},
                              {QStringLiteral("nrsetcen"), QStringLiteral("Setor Censitário")}});
        dbgQuart = grid(QStringLiteral("dbgQuart"), queQuart, this);
        middle->addWidget(boxed(QStringLiteral("Quarteirão"), dbgQuart, this), 1);
    }
    main->addLayout(middle, 1);
    dbgBol = grid(QStringLiteral("dbgBol"), queBol, this);
    main->addWidget(boxed(QStringLiteral("Boletim"), dbgBol, this), 1);
    dbgAti = grid(QStringLiteral("dbgAti"), queAti, this);
    main->addWidget(boxed(QStringLiteral("Atividades de Campo"), dbgAti, this), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bitCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    bitCancelar->setObjectName(QStringLiteral("bitCancelar"));
    buttons->addWidget(bitCancelar);
    main->addLayout(buttons);
    resize(860, 640);

    connect(bitCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so the
    // preselection in FormShow does not start any reading.
    connect(cbxDsidedis, &QComboBox::activated, this, [this] { cbxDsidedisChange(); });
    connect(dbgAreAbr->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { areaMoved(); });
    if (dbgQuart)
        connect(dbgQuart->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { blockMoved(); });
    connect(dbgBol->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { bulletinMoved(); });
    // Comes last because it writes to the widgets and models created above.
    FormShow();
}

void TfrmConsBolBase::FormShow()
{
    // Any other module becomes 0, which keeps the bulletin and activity grids empty while areas
    // and blocks can still be browsed.
    m_module = gModulo == 1 || gModulo == 2 ? gModulo : 0;
    queBol->setColumns(consbol::bulletinColumns(m_module));
    queAti->setColumns(consbol::activityColumns(m_module));
    if (m_module) {
        const QString &number = m_module == 1 ? gNridepes : gNridetra;
        grbPesTra->setTitle(m_module == 1 ? QStringLiteral("Pesquisa Larvária") : QStringLiteral("Tratamento Antivetorial"));
        edtNridetra->setText(number);
        edtDsidetra->setText(m_module == 1 ? gDsidepes : gDsidetra);
        // When the text is not a whole number, m_number becomes 0 and m_numberOk false. The error
        // is shown here already, and openBulletins shows it again instead of querying with 0.
        m_number = number.trimmed().toInt(&m_numberOk);
        if (!m_numberOk)
            showError(ui::notAWholeNumber(number));
    }
    // The user's own district is shown chosen; nothing is read until a
    // district is chosen.
    const int digit = gCodDistrito.isEmpty() ? 0 : gCodDistrito.at(0).digitValue();
    // A district code starting with "3" selects index 2. An empty code or a leading "0" gives 0
    // and a leading letter gives -1, and all of these leave nothing chosen.
    cbxDsidedis->setCurrentIndex(digit >= 1 && digit <= 9 ? digit - 1 : -1);
}

void TfrmConsBolBase::showError(const QString &message)
{
    ui::dialogs().error(message, {}, this);
}

// Drives the cascade. Each load ends here, and a change of current row calls areaMoved, blockMoved
// or bulletinMoved for the level below. The activity grid is the last level, so nothing follows
// from it.
void TfrmConsBolBase::firstRow(QTableView *g)
{
    if (g->model()->rowCount() > 0) {
        g->selectionModel()->setCurrentIndex(g->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // The handlers return at once on an invalid index, so clearing the selection does not empty
    // the grids below. That is done by hand in the branches that follow.
    g->selectionModel()->clear();
    // Nothing current: the levels below stay empty.
    if (g == dbgAreAbr) {
        // An empty area list empties blocks, bulletins and activities; an empty block list empties
        // bulletins and activities; an empty bulletin list empties the activities.
        if (queQuart)
            queQuart->clear();
        queBol->clear();
        queAti->clear();
    } else if (g == dbgQuart || g == dbgBol) {
        if (g == dbgQuart)
            queBol->clear();
        queAti->clear();
    }
}

void TfrmConsBolBase::cbxDsidedisChange()
{
    // "3000 - D. S. LESTE" gives 3000, the value compared with nridedis.
    const int district = cbxDsidedis->currentText().left(4).toInt();
    queArea->setQuery(m_db, QStringLiteral("select nrideaab, dsideaab from qe701030 where nridedis = :dis"),
                      {{QStringLiteral("dis"), district}}, {QStringLiteral("nrideaab")});
    queArea->setDefaultOrder({QStringLiteral("nrideaab")});
    try {
        queArea->refresh();
    } catch (const db::DbError &e) {
        // After a failed read the model is cleared, so firstRow finds no rows and empties the
        // lower levels too, and the areas of the previous district do not stay on screen.
        queArea->clear();
        ui::showDbError(e, this);
    }
    firstRow(dbgAreAbr);
}

void TfrmConsBolBase::areaMoved()
{
    const QModelIndex cur = dbgAreAbr->selectionModel()->currentIndex();
    if (!cur.isValid())
        return;
    const int area = queArea->value(cur.row(), QStringLiteral("nrideaab")).toInt();
    // On the block screen an area loads only its blocks; bulletins wait until a block becomes
    // current. An area without blocks therefore ends with empty bulletin and activity grids
    // through firstRow.
    if (m_byBlock) {
        queQuart->setQuery(m_db,
                           QStringLiteral("select cdquactm, nrsetctm, cdzonctm, nrsetcen from qe701008 where nrideaab = :area"),
                           {{QStringLiteral("area"), area}}, {QStringLiteral("cdquactm")});
        queQuart->setDefaultOrder({QStringLiteral("cdquactm")});
        try {
            queQuart->refresh();
        } catch (const db::DbError &e) {
            queQuart->clear();
            ui::showDbError(e, this);
        }
        firstRow(dbgQuart);
        return;
    }
    // Without a block level the bulletins of the whole area are listed.
    openBulletins({});
}

void TfrmConsBolBase::blockMoved()
{
    const QModelIndex cur = dbgQuart->selectionModel()->currentIndex();
    if (!cur.isValid())
        return;
    // Only the block is handed over, since openBulletins reads the area from the area grid itself.
    openBulletins(queQuart->value(cur.row(), QStringLiteral("cdquactm")).toString().trimmed());
}

void TfrmConsBolBase::openBulletins(const QString &block)
{
    // Module 0 has no tables to query, so the grids keep just the headings set by FormShow.
    if (!m_module)
        return;
    if (!m_numberOk) {
        showError(ui::notAWholeNumber(edtNridetra->text()));
        return;
    }
    // Blocks are loaded only for a current area, so the area grid still holds the right row when
    // the call comes from blockMoved.
    const QModelIndex cur = dbgAreAbr->selectionModel()->currentIndex();
    const int area = queArea->value(cur.row(), QStringLiteral("nrideaab")).toInt();
    try {
        consbol::bindBulletins(*queBol, m_db, m_module, m_number, area, m_byBlock ? block : QString());
    } catch (const db::DbError &e) {
        // Clearing here makes firstRow empty the activities as well, so they do not stay behind
        // without their bulletin.
        queBol->clear();
        ui::showDbError(e, this);
    }
    firstRow(dbgBol);
}

void TfrmConsBolBase::bulletinMoved()
{
    const QModelIndex cur = dbgBol->selectionModel()->currentIndex();
    if (!cur.isValid() || !m_module)
        return;
    // The key column follows the module, nrideati for a survey and nrideatt for a treatment, and
    // has to be one that bindBulletins selected.
    const int bulletin = queBol->value(cur.row(), m_module == 1 ? QStringLiteral("nrideati") : QStringLiteral("nrideatt")).toInt();
    try {
        consbol::bindActivities(*queAti, m_db, m_module, m_number, bulletin);
    } catch (const db::DbError &e) {
        queAti->clear();
        ui::showDbError(e, this);
    }
    // Just makes the first activity current, as no grid depends on this one.
    firstRow(dbgAti);
}

void abrirConsBol400(QWidget *parent)
{
    TfrmConsBol400 form(parent);
    // The global points to a form on the stack, so it is set back to null before the form is
    // destroyed on return.
    frmConsBol400 = &form;
    ui::execModal(form);
    frmConsBol400 = nullptr;
}

void abrirConsBol401(QWidget *parent)
{
    TfrmConsBol401 form(parent);
    frmConsBol401 = &form;
    ui::execModal(form);
    frmConsBol401 = nullptr;
}

} // namespace murva::entomology
