/*
 * Turns a line edit into a lookup on a database table: it searches by the typed text, offers the
 * matches in a popup grid, and writes the chosen row's text into itself and its code into a
 * companion edit. Keys, focus changes and double clicks lead to ShowLookUpWindow(), which searches
 * through DoLookUp() and openQuery(); windowClosed() then takes the chosen row.
 * SearchByReturnField() goes the other way, from the companion's code to the text. All searches
 * share one LookupQuery, whose rows come in growing pages, and m_textWrite keeps the field's own
 * writes from starting new searches.
 */
#include "shell/LookupEdit.h"
#include "platform/ui/Application.h"

#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FieldEvents.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::shell {

// ---------------------------------------------------------------- LookupQuery

bool LookupQuery::exactlyOne()
{
    // An unopened or empty query is not a single row.
    if (!m_open || m_model->rowCount() < 1)
        return false;
    // One loaded row may just be the first of several, so reading goes on until a second row
    // appears or nothing is left. A failed read ends the loop too, because fetchMore() then clears
    // its flag.
    while (m_model->rowCount() < 2 && m_model->canFetchMore())
        m_model->fetchMore();
    return m_model->rowCount() == 1;
}

QVariant LookupQuery::value(const QString &column) const
{
    // Past the last row, as for an unknown column, the result is an invalid QVariant rather than
    // an error.
    if (eof())
        return {};
    // QSqlRecord compares field names without regard to case, so "Tpvinsan" finds a column
    // returned as "tpvinsan".
    const int i = m_model->columns().indexOf(column);
    return i < 0 ? QVariant() : m_model->value(m_row, i);
}

// The model is replaced, not emptied, so a pointer taken from model() before is no longer valid. A
// grid showing the rows must be detached first or given the new model afterwards.
void LookupQuery::close()
{
    if (m_open || m_model->rowCount() > 0)
        m_model = std::make_unique<LookupRows>();
    m_open = false;
    m_row = 0;
}

// Builds the staff search within one district. The caller must bind the marker it passes in, since
// only the text of the condition is made here.
LookupStatement LookupStatement::staffOfDistrict(const QString &select, const QString &districtMarker, bool byCode)
{
    LookupStatement s;
    s.select = select;
    s.conditions = {QStringLiteral("nridedis = ") + districtMarker};
    // By code the value is compared for equality and no order is asked for; by name it is matched
    // as a pattern and the rows are sorted by name.
    s.searched = byCode ? QStringLiteral("cdauxsan") : QStringLiteral("nmauxsan");
    s.compare = byCode ? Compare::Code : Compare::Name;
    if (!byCode)
        s.order = {QStringLiteral("nmauxsan")};
    return s;
}

// ------------------------------------------------------------------ LookupRows

void LookupRows::open(const QSqlDatabase &db, const QString &select, const QStringList &order,
                      const QVariantMap &binds, int limit, bool apart)
{
    beginResetModel();
    m_db = db;
    m_select = select;
    m_orderBy = order.isEmpty() ? QString() : QStringLiteral("\nORDER BY ") + order.join(QStringLiteral(", "));
    m_binds = binds;
    m_limit = limit;
    m_apart = apart;
    // Cleared so that read() takes the column list from the new result; it does so only while the
    // list is empty.
    m_columns = QSqlRecord();
    m_rows.clear();
    m_more = false;
    // A reset that was begun must also be ended, or the attached views stay blocked. After an
    // error the model is left empty, with nothing more to fetch, and the exception goes on to the
    // caller.
    try {
        m_rows = read(m_limit > 0 ? m_limit : kFirstPage);
    } catch (...) {
        endResetModel();
        throw;
    }
    // A full first page means there may be more rows. If the table holds exactly kFirstPage
    // matches, the next fetch finds no further row and ends the growth. A limit set by the caller
    // is final, and the model never grows past it.
    m_more = m_limit <= 0 && m_rows.size() == kFirstPage;
    endResetModel();
}

// The statement without the page bound that read() adds.
QString LookupRows::statement() const
{
    return m_select + m_orderBy;
}

// Reads from the first row up to `limit`, not from where the last page ended; no cursor stays open
// between two pages. fetchMore() is built on this and compares the overlap.
QList<QVariantList> LookupRows::read(int limit)
{
    db::Query q(m_db);
    // Read once, in order: a scrollable result would make the server's
    // driver hand over every row before the first.
    q.raw().setForwardOnly(true);
    const QString bound = QStringLiteral("\nLIMIT ") + QString::number(limit);
    // The matches gathered apart from their order, and only the page sorted
    // out of them: the first rows of the order are picked without sorting
    // every match. A handler's own bound is read as it says.
    q.prepare(m_apart && m_limit <= 0
                  ? QStringLiteral("SELECT * FROM ") + db::Dialect::of(m_db).apart(m_select, QStringLiteral("murva_busca"))
                        + m_orderBy + bound
                  : m_select + m_orderBy + bound);
    // The values are bound again for each page, as each page prepares its own statement.
    q.bind(m_binds);
    q.exec();
    // The column names are known only once the statement has run, and they are present even when
    // it returns no rows.
    if (m_columns.isEmpty())
        m_columns = q.record();
    const int n = m_columns.count();
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        r.reserve(n);
        for (int c = 0; c < n; ++c)
            r.append(q.value(c));
        rows.append(std::move(r));
    }
    return rows;
}

int LookupRows::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent has none; views that ask for children rely on
    // this.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LookupRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.count();
}

QVariant LookupRows::value(int row, int column) const
{
    // Indexes outside the loaded rows or columns give an invalid value. Rows not fetched yet count
    // as outside.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.count())
        return {};
    return m_rows.at(row).at(column);
}

QVariant LookupRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

QVariant LookupRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // A heading set by setHeaderData() comes before the column's own name.
        const auto it = m_headers.constFind(section);
        if (it != m_headers.cend())
            return *it;
        if (section >= 0 && section < m_columns.count())
            return m_columns.fieldName(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Headings are kept by column position. They survive open() on the same model but are lost when
// LookupQuery::close() puts a new model in its place.
bool LookupRows::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_headers.insert(section, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool LookupRows::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

// Called by the view as it scrolls near the end. The wanted number doubles each time: with 400
// rows loaded and a smaller first page, the first 800 rows are read again, so long lists need few
// readings.
void LookupRows::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more)
        return;
    const int want = int(std::max<qsizetype>(kFirstPage, m_rows.size() * 2));
    QList<QVariantList> rows;
    try {
        rows = read(want);
    } catch (const db::DbError &e) {
        // The rows already shown stay; the grid stops growing and says why,
        // once the view has done painting.
        ui::showDbErrorLater(e);
        m_more = false;
        return;
    }
    // As with the first page, getting fewer rows than asked for means the end was reached.
    m_more = rows.size() == want;
    // The new reading repeats the rows already shown. Only when these are identical and in the
    // same place can the remainder be appended, which keeps the grid's position and selection.
    const qsizetype have = m_rows.size();
    if (rows.size() >= have && std::equal(m_rows.cbegin(), m_rows.cend(), rows.cbegin())) {
        if (rows.size() > have) {
            // Both ends are inclusive: going from 400 to 700 rows inserts rows 400 to 699. The
            // signals must enclose the change of m_rows.
            beginInsertRows({}, int(have), int(rows.size() - 1));
            m_rows = std::move(rows);
            endInsertRows();
        }
        return;
    }
    // Rows that sort alike came back in another order: the grid takes the
    // new reading whole rather than show one row twice and miss another.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ------------------------------------------------------------------ TfrmSearch

TfrmSearch::TfrmSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    // Starts as a borderless window on top, the shape of a drop-down list. ShowLookUpWindow()
    // changes both flags to suit the chosen style.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(389, 185);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    pnEdit = new QFrame(this);
    pnEdit->setObjectName(QStringLiteral("pnEdit"));
    pnEdit->setFixedHeight(27);
    auto *el = new QHBoxLayout(pnEdit);
    el->setContentsMargins(2, 2, 2, 2);
    edLookUp = new QLineEdit(pnEdit);
    edLookUp->setObjectName(QStringLiteral("edLookUp"));
    el->addWidget(edLookUp);
    // The edit passes its keys through eventFilter(), so that Down can move into the grid.
    edLookUp->installEventFilter(this);
    // Hidden by default; ShowLookUpWindow() shows this panel and the buttons when the options ask
    // for them.
    pnEdit->hide();

    dbgrList = new QTableView(this);
    dbgrList->setObjectName(QStringLiteral("dbgrList"));
    dbgrList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid handles Enter and Esc itself, so they are caught here before it sees them.
    dbgrList->installEventFilter(this);
    connect(dbgrList, &QTableView::doubleClicked, this, [this] { done(QDialog::Accepted); });

    pnButtons = new QFrame(this);
    pnButtons->setObjectName(QStringLiteral("pnButtons"));
    pnButtons->setFixedHeight(29);
    auto *bl = new QHBoxLayout(pnButtons);
    bl->setContentsMargins(2, 2, 2, 2);
    bl->setSpacing(5);
    bl->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), pnButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"), pnButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bl->addWidget(btnOk);
    bl->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    pnButtons->hide();

    lay->addWidget(pnEdit);
    lay->addWidget(dbgrList, 1);
    lay->addWidget(pnButtons);
}

int TfrmSearch::currentRow() const
{
    const QModelIndex i = dbgrList->currentIndex();
    // An index that belongs to a model no longer shown counts as no row, so windowClosed() cannot
    // take a row of an older result.
    return i.isValid() && i.model() == dbgrList->model() ? i.row() : -1;
}

// The size is settled here because the final position and the column widths are known only when
// the window is shown.
void TfrmSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QScreen *screen = this->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    // Only a window with a title bar fits its width to the columns; a drop-down keeps the width of
    // its field. Columns of 100 and 150 with the indicator visible give 250 + 12 + 30 = 292
    // pixels.
    if (!(windowFlags() & Qt::FramelessWindowHint) && autoSize) {
        int sum = 0;
        for (int c = 0; dbgrList->model() && c < dbgrList->model()->columnCount(); ++c)
            sum += dbgrList->columnWidth(c);
        if (dbgrList->verticalHeader()->isVisible())
            sum += 12;
        sum += 30;
        // A sum as wide as the screen or wider is cut to ten pixels less than the available width.
        resize(sum < avail.width() ? sum : avail.width() - 10, height());
    }
    // Keeps the lower edge on the screen, but at least 50 pixels high. With the screen ending at
    // 1000, a window 185 high at y 900 is cut to 100.
    if (y() + height() > avail.bottom())
        resize(width(), std::max(50, avail.bottom() - y()));
    // With its own edit the window starts on the selected text, ready to be typed over; otherwise
    // the grid takes the arrow keys at once.
    if (pnEdit->isVisible()) {
        edLookUp->selectAll();
        edLookUp->setFocus();
    } else {
        dbgrList->setFocus();
    }
}

void TfrmSearch::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps room for the two buttons. The resize calls this method again, and the second call
    // stops because the width is then 225.
    if (pnButtons->isVisible() && width() < 225)
        resize(225, height());
}

// While the window's edit is visible Enter is swallowed here: the edit uses it to search, and
// accepting would close the window on the first row.
void TfrmSearch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!pnEdit->isVisible())
            done(QDialog::Accepted);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Returning true stops the grid from using the key itself, so Enter takes the current row
        // and Esc leaves the window.
        if (watched == dbgrList) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                done(QDialog::Accepted);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                done(QDialog::Rejected);
                return true;
            }
        } else if (watched == edLookUp && k->key() == Qt::Key_Down) {
            dbgrList->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --------------------------------------------------------------- TDBLookUpEdit

TDBLookUpEdit::TDBLookUpEdit(QWidget *parent) : QLineEdit(parent)
{
    // textChanged also fires when the program writes the text, so onTextChanged() has to be held
    // back with m_textWrite during such writes.
    connect(this, &QLineEdit::textChanged, this, &TDBLookUpEdit::onTextChanged);
}

TDBLookUpEdit::~TDBLookUpEdit()
{
    // The window is created without a parent, so this field owns it and has to delete it.
    m_query.close();
    delete m_window;
}

// Only stores the name. setTableName() must be called afterwards, again if need be, for the
// columns to be read from this database.
void TDBLookUpEdit::setDataBaseName(const QString &name)
{
    m_dataBaseName = name;
}

void TDBLookUpEdit::setTableName(const QString &table)
{
    m_tableName = table;
    readColumns();
}

// The caption is overwritten with the field name, so a caption of one's own has to be set after
// this call.
void TDBLookUpEdit::setLookUpField(const QString &field)
{
    m_lookUpField = field;
    LookUpWindowCaption = field;
    addToListFields(field);
}

void TDBLookUpEdit::setReturnField(const QString &field)
{
    m_returnField = field;
    addToListFields(field);
    // The type of the return column decides how a code is bound, so the tag is worked out again
    // when the column changes.
    computeTag();
}

void TDBLookUpEdit::setSortField(const QString &field)
{
    m_sortField = field;
    addToListFields(field);
}

// A list entry may give the column another name in the result, written after a blank. "nmauxsan
// nome" therefore counts as "nmauxsan", while "nmauxsan2" does not.
bool TDBLookUpEdit::listHas(const QString &field) const
{
    for (const QString &line : m_listFields) {
        if (line.compare(field, Qt::CaseInsensitive) == 0
            || line.startsWith(field + QLatin1Char(' '), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void TDBLookUpEdit::addToListFields(const QString &field)
{
    if (!field.isEmpty() && !listHas(field))
        m_listFields.append(field);
}

QString TDBLookUpEdit::searchedTable() const
{
    // The schema prefix is dropped in any case of letters: "dbo.qe701006" is searched as
    // "qe701006".
    if (m_tableName.left(4).compare(QLatin1String("dbo."), Qt::CaseInsensitive) == 0)
        return m_tableName.mid(4);
    return m_tableName;
}

// Learns the table's column names and types from a select that returns no rows. Until a connection
// and a table name are set it does nothing, and the fields and tag stay as they were.
void TDBLookUpEdit::readColumns()
{
    if (m_dataBaseName.isEmpty() || !QSqlDatabase::contains(m_dataBaseName) || m_tableName.isEmpty())
        return;
    m_fields.clear();
    m_textFields.clear();
    try {
        // The name comes from the screen's set-up, never from the user.
        db::Query q(db::openDatabase(m_dataBaseName),
                    QStringLiteral("select * from ") + searchedTable() + QStringLiteral(" where 1=0"));
        q.exec();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            m_fields << f.name();
            // Dates and times count as text here, so a code for such a column is bound as it was
            // typed and not parsed as a number.
            switch (f.metaType().id()) {
            case QMetaType::QString:
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime:
                m_textFields << f.name();
                break;
            default:
                break;
            }
        }
    } catch (const db::DbError &e) {
        // A table that cannot be read keeps the tag it was given.
        db::logDbError(e);
    }
    computeTag();
}

// Sets 1 for a return column of a text or date type and 2 for any other. Without a return field or
// any columns read, the tag given from outside stays.
void TDBLookUpEdit::computeTag()
{
    if (m_returnField.isEmpty() || m_fields.isEmpty())
        return;
    m_tag = m_textFields.contains(m_returnField, Qt::CaseInsensitive) ? 1 : 2;
}

// With '%' as the wildcard, "ANA" becomes "ANA%", "%ANA" or "%ANA%". An empty value between two
// wildcards is reduced to a single one, which searchCondition() reads as every row that has a
// name.
QString TDBLookUpEdit::searchValue(const QString &value) const
{
    switch (FilterOption) {
    case foBeginWith: return value + m_wildcard;
    case foEndWith: return m_wildcard + value;
    case foBetween: return value.isEmpty() ? m_wildcard : m_wildcard + value + m_wildcard;
    }
    return value;
}

// The statement for a search by text. Its search value is not part of it: openQuery() adds the
// condition and the binding, after a handler has had the chance to change the statement.
LookupStatement TDBLookUpEdit::lookUpSql() const
{
    QStringList columns = m_listFields;
    // The return and sort columns are added if the list lacks them, because their values are read
    // from the result or used to order it.
    if (!m_returnField.isEmpty() && !listHas(m_returnField))
        columns << m_returnField;
    QString order;
    // With the columns "cdauxsan" and "nmauxsan nome" and the sort field nmauxsan, the order
    // becomes "2", the column's place counted from 1.
    if (!m_sortField.isEmpty()) {
        if (!listHas(m_sortField))
            columns << m_sortField;
        // The sort column by its name, or by its place where the list gives
        // it another name in the result.
        for (qsizetype i = 0; i < columns.size() && order.isEmpty(); ++i) {
            if (columns.at(i).compare(m_sortField, Qt::CaseInsensitive) == 0)
                order = m_sortField;
            else if (columns.at(i).startsWith(m_sortField + QLatin1Char(' '), Qt::CaseInsensitive))
                order = QString::number(i + 1);
        }
    }
    LookupStatement s;
    s.select = QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + searchedTable();
    s.searched = m_lookUpField;
    s.compare = LookupStatement::Compare::Name;
    if (!order.isEmpty())
        s.order = QStringList{order};
    return s;
}

// The statement for a search by code. It compares for equality and sets no order, since one row is
// expected.
LookupStatement TDBLookUpEdit::returnFieldSql() const
{
    LookupStatement s;
    s.select = QStringLiteral("Select ") + m_listFields.join(QStringLiteral(", ")) + QStringLiteral(" from ")
               + searchedTable();
    s.searched = m_returnField;
    s.compare = LookupStatement::Compare::Code;
    return s;
}

// Finds the edit by object name anywhere in the same top-level window. The result is null when no
// name is set or no such edit exists, and the callers check for that.
QLineEdit *TDBLookUpEdit::companion() const
{
    if (EditName.isEmpty())
        return nullptr;
    QWidget *owner = window();
    return owner ? owner->findChild<QLineEdit *>(EditName) : nullptr;
}

void TDBLookUpEdit::reportError(const QString &message)
{
    // A handler replaces the message box entirely.
    if (OnError)
        OnError(this, message);
    else
        ui::dialogs().show(ui::Kind::Error, message, {}, ui::Cancel, ui::Cancel, this);
}

namespace {

// The search's own condition on `value`, its values added to `binds` under
// markers of the lookup's own. A name is compared folded, as the central
// database compares names, without regard to case or accents: a value that
// only begins the name becomes a range of the folded name, which an index of
// the folded name serves (`range`); the wildcard alone takes every row with
// a name; any other pattern compares the folded name with the folded value.
QString searchCondition(const LookupStatement &s, const QVariant &value, const db::Dialect &dialect,
                        QVariantMap &binds, bool &range)
{
    range = false;
    // A code, or any value that is not a string, is compared for equality and needs no folding.
    if (s.compare == LookupStatement::Compare::Code || value.typeId() != QMetaType::QString) {
        binds.insert(QStringLiteral(":murvaValor"), value);
        return s.searched + QStringLiteral(" = :murvaValor");
    }
    const QString text = value.toString();
    // The wildcard at the end is taken off. If the rest still holds '%' or '_', these are pattern
    // characters that a range cannot express, so the value goes on to LIKE.
    const QString prefix = text.endsWith(QLatin1Char('%')) ? text.chopped(1) : QString();
    const bool beginsWith =
        text.endsWith(QLatin1Char('%')) && !prefix.contains(QLatin1Char('%')) && !prefix.contains(QLatin1Char('_'));
    // Nothing but the wildcard: a null name is left out, as LIKE '%' would also do.
    if (beginsWith && prefix.isEmpty())
        return s.searched + QStringLiteral(" IS NOT NULL");
    // "ANA%" becomes: folded name at or above the folded "ANA" and below the same text followed by
    // the highest Unicode character. "ANABEL" lies inside, "ANB" outside.
    if (beginsWith) {
        range = true;
        binds.insert(QStringLiteral(":murvaInicio"), prefix);
        binds.insert(QStringLiteral(":murvaInicio2"), prefix); // each marker once, whatever the driver
        // Past every text that begins with the folded prefix.
        binds.insert(QStringLiteral(":murvaTopo"), QString::fromUcs4(U"\U0010FFFF", 1));
        // In code order, as the schema's index of the folded name is declared.
        const QString name = dialect.inCodeOrder(dialect.fold(s.searched));
        return QStringLiteral("(") + name + QStringLiteral(" >= ") + dialect.fold(QStringLiteral(":murvaInicio"))
               + QStringLiteral(" AND ") + name + QStringLiteral(" < ") + dialect.fold(QStringLiteral(":murvaInicio2"))
               + QStringLiteral(" || :murvaTopo)");
    }
    // Both sides are folded, so a pattern such as "%ana%" also finds names written in capitals.
    binds.insert(QStringLiteral(":murvaValor"), text);
    return dialect.fold(s.searched) + QStringLiteral(" LIKE ") + dialect.fold(QStringLiteral(":murvaValor"));
}

} // namespace

// Runs every search of this field. It puts the search condition and the statement's own conditions
// together, opens the model and stands on the first row. On failure it reports the error, leaves
// the query closed and returns false.
bool TDBLookUpEdit::openQuery(const LookupStatement &statement, const QVariant &value, const QVariantMap &binds)
{
    m_query.close();
    if (!QSqlDatabase::contains(m_dataBaseName)) {
        reportError(QStringLiteral("Banco de dados não encontrado: ") + m_dataBaseName);
        return false;
    }
    try {
        const QSqlDatabase database = db::openDatabase(m_dataBaseName);
        const db::Dialect dialect = db::Dialect::of(database);
        // The handler's bindings are copied first and the search's own ones added, so a handler
        // must not use the :murva marker names itself.
        QVariantMap all = binds;
        bool range = false;
        QStringList conditions;
        // A statement without a searched column runs on its other conditions alone.
        if (!statement.searched.isEmpty())
            conditions << searchCondition(statement, value, dialect, all, range);
        // The brackets keep an OR inside one condition from loosening the others, which are joined
        // with AND.
        for (const QString &c : statement.conditions)
            conditions << QLatin1Char('(') + c + QLatin1Char(')');
        const QString select = conditions.isEmpty()
            ? statement.select
            : statement.select + QStringLiteral("\nWHERE ") + conditions.join(QStringLiteral("\n  AND "));
        // Gathering the matches apart from their order is asked for only when the search is a
        // range and the database would otherwise walk the order to answer it.
        m_query.m_model->open(database, select, statement.order, all, statement.limit,
                              range && dialect.walksOrderForRange());
        // Set only after the model has opened, so a failed statement never looks like an open
        // query.
        m_query.m_open = true;
        m_query.m_row = 0;
        return true;
    } catch (const db::DbError &e) {
        m_query.close();
        reportError(ui::dbErrorText(e));
        return false;
    }
}

// Searches by text and takes the row at once when there is just one and the window is not always
// wanted. The handlers run in a fixed order: start, statement, opened, selected, ended, not found.
void TDBLookUpEdit::DoLookUp(const QString &value)
{
    if (OnStart) {
        // Kept in a member because ShowLookUpWindow() asks after the call whether the search was
        // refused.
        m_execute = true;
        OnStart(this, QStringLiteral("DoLookUp"), m_execute);
        if (!m_execute)
            return;
    }
    QString strParam = searchValue(value);
    // The handler below may replace the statement, the pattern and the bindings before anything
    // runs.
    m_statement = lookUpSql();
    QVariantMap binds;
    if (OnSendQuery)
        OnSendQuery(this, QStringLiteral("DoLookUp"), m_statement, strParam, binds);

    // Asked before the search, because openQuery() throws away the model that a visible grid is
    // showing.
    const bool refresh = m_window && m_window->isVisible();
    if (!openQuery(m_statement, strParam, binds)) {
        // After a failure too, the grid must be given the new, empty model.
        if (refresh)
            showRowsInWindow();
        return;
    }
    m_found = !m_query.eof();
    // A search while the window is up replaces the rows it shows: the grid
    // follows the new result, never the one that was just closed.
    if (refresh)
        showRowsInWindow();
    if (AfterOpen)
        AfterOpen(m_query);
    if (!AlwaysShowWindow && m_query.exactlyOne()) {
        m_query.first();
        // Both texts go to the handler by reference, so what it leaves in them is what gets
        // written to the field and its companion.
        QString lookupValue = m_query.text(m_lookUpField);
        QString returnValue = m_returnField.isEmpty() ? QString() : m_query.text(m_returnField);
        if (OnSelect)
            OnSelect(this, QStringLiteral("DoLookUp"), lookupValue, returnValue);
        // Writing the text would otherwise start another search in the search-on-change mode. The
        // old state is put back, since this also runs while the user is typing in an open list.
        const bool old = m_textWrite;
        m_textWrite = false;
        setText(lookupValue);
        m_textWrite = old;
        if (!m_returnField.isEmpty())
            if (QLineEdit *c = companion())
                c->setText(returnValue);
    }
    if (OnEndQuery)
        OnEndQuery(this, m_query);
    if (!m_found && OnNotFound)
        OnNotFound(this);
}

// Throws ui::ConversionError, before any query, when the companion's code is
// no number and the return column is numeric: the caller's handler stops there.
bool TDBLookUpEdit::SearchByReturnField()
{
    if (OnStart) {
        bool execute = true;
        OnStart(this, QStringLiteral("SearchByReturnField"), execute);
        if (!execute)
            return false;
    }
    // The code comes from the companion edit, not from this field. With no companion, or a blank
    // one, there is nothing to search and the field keeps its text.
    QLineEdit *c = companion();
    const QString code = c ? c->text() : QString();
    if (code.trimmed().isEmpty())
        return false;

    // Tag 1 binds the code as text; any other tag needs a number and reports through `ok` when the
    // text is none.
    const auto typed = [this](const QString &v, bool *ok) -> QVariant {
        if (m_tag == 1) {
            *ok = true;
            return v;
        }
        return sys::parseDecimal(v, ok);
    };
    // A code that is no number for a numeric return column fails before any
    // query runs; the error goes to the caller, whose handler stops there.
    bool ok = false;
    QVariant param = typed(code, &ok);
    if (!ok)
        throw ui::ConversionError(ui::notANumber(code));
    m_statement = returnFieldSql();
    QString strParam = code;
    QVariantMap binds;
    if (OnSendQuery) {
        OnSendQuery(this, QStringLiteral("SearchByReturnField"), m_statement, strParam, binds);
        // The handler may have changed the code's text, so it is converted a second time and can
        // fail here as well.
        param = typed(strParam, &ok);
        if (!ok)
            throw ui::ConversionError(ui::notANumber(strParam));
    }
    if (!openQuery(m_statement, param, binds))
        return false;
    m_found = !m_query.eof();
    if (AfterOpen)
        AfterOpen(m_query);
    m_query.first();
    QString lookupValue = m_query.text(m_lookUpField);
    QString returnValue = m_returnField.isEmpty() ? QString() : m_query.text(m_returnField);
    // The row is still open for the handlers here and in OnEndQuery; it is closed before the
    // method returns.
    if (m_found && OnSelect)
        OnSelect(this, QStringLiteral("SearchByReturnField"), lookupValue, returnValue);
    if (OnEndQuery)
        OnEndQuery(this, m_query);
    if (!m_found && OnNotFound)
        OnNotFound(this);
    const bool old = m_textWrite;
    m_textWrite = false;
    // An unknown code clears the field, so no name of an earlier code is left beside it.
    setText(m_found ? m_query.text(m_lookUpField) : QString());
    m_textWrite = old;
    const bool found = m_found;
    m_query.close();
    return found;
}

void TDBLookUpEdit::createWindow()
{
    // The window is made once and reused, so the connections below are made a single time as well.
    if (m_window)
        return;
    m_window = new TfrmSearch(nullptr);
    m_window->edLookUp->setFont(font());
    // Leaving the window's edit searches, typed or not; Enter searches below.
    ui::onExit(m_window->edLookUp, [this] {
        if (Mode == mdSearchOnExit && m_window->isVisible())
            DoLookUp(m_window->edLookUp->text());
    });
    // textEdited fires for the user's typing only, so putting the field's text into this edit in
    // ShowLookUpWindow() starts no search.
    connect(m_window->edLookUp, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (Mode == mdSearchOnChange)
            DoLookUp(t);
    });
    connect(m_window->edLookUp, &QLineEdit::returnPressed, this, [this] { DoLookUp(m_window->edLookUp->text()); });
}

QString TDBLookUpEdit::windowCaption() const { return LookUpWindowCaption; }

// Searches by the field's text and opens the window only when there is something to choose. It
// returns after the window closes, except in the search-on-change drop-down, which stays open
// while the user types.
void TDBLookUpEdit::ShowLookUpWindow()
{
    createWindow();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, Style == stDropDown);
    // From here on a change of the field's text may search; the writes made on a selection switch
    // this off for a moment.
    m_textWrite = true;
    if (m_tableName.isEmpty() || m_lookUpField.isEmpty() || m_returnField.isEmpty() || m_listFields.isEmpty())
        return;
    m_window->setWindowTitle(windowCaption());
    // Reset first, because DoLookUp() writes it only when a start handler exists.
    m_execute = true;
    DoLookUp(text());
    const bool one = m_query.exactlyOne();
    // Normally the window needs at least two rows. With AlwaysShowWindow it also opens for one row
    // or none, unless the start handler refused the search.
    const bool show = (m_found || (m_execute && AlwaysShowWindow)) && (AlwaysShowWindow || !one);
    if (!show) {
        // A single row was taken without the window; nothing more to offer.
        return;
    }
    if (Style == stLookUpWindow) {
        m_window->pnButtons->setVisible(LookUpWindowOptions & lwoShowButtons);
        m_window->pnEdit->setVisible(LookUpWindowOptions & lwoShowLookUpEdit);
        m_window->setWindowFlag(Qt::FramelessWindowHint, false);
        m_window->resize(LookUpWindowWidth, LookUpWindowHeight + 80);
        if (const QScreen *s = screen())
            m_window->move(s->availableGeometry().center() - m_window->rect().center());
        m_window->autoSize = LookUpWindowOptions & lwoAutoSize;
        // The window is still hidden here, so the panel's own visibility
        // would read false: the option decides.
        if (LookUpWindowOptions & lwoShowLookUpEdit)
            m_window->edLookUp->setText(text());
    } else {
        m_window->pnButtons->hide();
        m_window->pnEdit->hide();
        m_window->setWindowFlag(Qt::FramelessWindowHint, true);
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        // Placed under the field with its width, overlapping its lower edge by one pixel so that
        // the two look joined.
        m_window->setGeometry(origin.x() - 1, origin.y() + height() - 1, width(), LookUpWindowHeight);
        m_window->autoSize = false;
    }
    m_window->dbgrList->setFont(font());
    m_window->dbgrList->horizontalHeader()->setVisible(GridOptions & goTitles);
    m_window->dbgrList->verticalHeader()->setVisible(GridOptions & goIndicator);
    m_window->dbgrList->setShowGrid(GridOptions & (goColLines | goRowLines));
    m_window->dbgrList->setSelectionBehavior((GridOptions & goRowSelect) ? QAbstractItemView::SelectRows
                                                                         : QAbstractItemView::SelectItems);
    // The model is attached after the header and selection settings, and before the window is
    // shown, so its first row is already current.
    showRowsInWindow();
    m_window->setWindowState(Qt::WindowNoState);

    if (Mode == mdSearchOnChange && Style == stDropDown) {
        m_window->showMode = 2;
        // The window is reused, so an earlier connection has to go first; otherwise windowClosed()
        // would run twice for one closing.
        disconnect(m_window, &QDialog::finished, nullptr, nullptr);
        connect(m_window, &QDialog::finished, this, &TDBLookUpEdit::windowClosed);
        m_window->show();
        // The focus goes back to the field so that typing continues there; the open list follows
        // each change through onTextChanged().
        setFocus();
        return;
    }
    m_window->showMode = 1;
    // In the modal case windowClosed() is called directly below, so no connection from an earlier
    // drop-down may remain.
    disconnect(m_window, &QDialog::finished, nullptr, nullptr);
    const int result = ui::execModal(*m_window);
    windowClosed(result);
    if (m_aborted && OnAbort)
        OnAbort(this);
}

void TDBLookUpEdit::showRowsInWindow()
{
    // Has to be called again after every search, because each new query may bring a new model.
    m_window->dbgrList->setModel(m_query.model());
    m_window->dbgrList->resizeColumnsToContents();
    // The first row is made current, so that Enter or OK takes it without moving first.
    if (m_query.rowCount() > 0)
        m_window->dbgrList->setCurrentIndex(m_query.model()->index(0, 0));
}

void TDBLookUpEdit::windowClosed(int result)
{
    m_window->hide();
    // Read before the model is detached below, since the current index is lost with it.
    const int row = m_window->currentRow();
    // OK over an empty list takes nothing: it is a window left without a row.
    if (result == QDialog::Accepted && row >= 0 && row < m_query.rowCount()) {
        m_aborted = false;
        // The query is moved to the chosen row, so that the texts and the handler read that row.
        m_query.setRow(row);
        QString lookupValue = m_query.text(m_lookUpField);
        QString returnValue = m_returnField.isEmpty() ? QString() : m_query.text(m_returnField);
        if (m_found && OnSelect)
            OnSelect(this, QStringLiteral("DoLookUp"), lookupValue, returnValue);
        // Keeps the written text from starting a search. Afterwards the flag is switched on,
        // whatever it was before.
        m_textWrite = false;
        setText(lookupValue);
        if (!m_returnField.isEmpty())
            if (QLineEdit *c = companion())
                c->setText(returnValue);
        m_textWrite = true;
    } else {
        m_aborted = true;
    }
    // The grid lets go of the model before close() destroys it.
    m_window->dbgrList->setModel(nullptr);
    m_query.close();
}

void TDBLookUpEdit::onTextChanged(const QString &t)
{
    // Text changes search only in this mode, only when they come from typing, and only once the
    // window exists.
    if (Mode != mdSearchOnChange || !m_textWrite || !m_window)
        return;
    if (m_window->isVisible())
        DoLookUp(t);
    else
        ShowLookUpWindow();
}

void TDBLookUpEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter belongs to the search, not to the form's default button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
    // Made before the tests below, which ask the window whether it is visible.
    createWindow();
    if (key == Qt::Key_Down && m_window->isVisible()) {
        // Down moves from the field into the open list, where the arrow keys choose a row.
        m_window->dbgrList->setFocus();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!m_window->isVisible()) {
            ShowLookUpWindow();
            return;
        }
        // With the list already open, Enter searches again. A single match is accepted at once;
        // otherwise the focus goes to the window for a choice.
        DoLookUp(text());
        if (m_query.exactlyOne())
            m_window->done(QDialog::Accepted);
        else
            m_window->setFocus();
        return;
    }
    if (key == Qt::Key_Escape && m_window->isVisible()) {
        // Closing runs windowClosed() through the finished signal. The abort handler is called
        // here because ShowLookUpWindow() returned long before for an open drop-down.
        m_window->done(QDialog::Rejected);
        m_aborted = true;
        if (OnAbort)
            OnAbort(this);
    }
}

void TDBLookUpEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_window)
        return;
    // While the list is open the focus passes to it, and the query must stay open because the grid
    // shows its rows.
    if (m_window->isVisible()) {
        m_window->setFocus();
        return;
    }
    if (Mode == mdSearchOnExit)
        ShowLookUpWindow();
    // Nothing is on show any more, so the rows are given up when the field is left.
    m_query.close();
}

void TDBLookUpEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    createWindow();
    // With the window already open only its rows are renewed; otherwise the double click opens it,
    // as Enter does.
    if (m_window->isVisible())
        DoLookUp(text());
    else
        ShowLookUpWindow();
}

} // namespace murva::shell
