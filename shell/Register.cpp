#include "shell/Register.h"

#include "platform/db/Columns.h"
#include "platform/db/Fold.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumberField.h"
#include "platform/ui/ConversionError.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/RecordInfo.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "shell/TextHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::shell {

namespace {
QString lower(const QString &s) { return s.toLower(); }

// Identifiers that come from the code (tables, columns) are plain words.
bool plainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    return true;
}

// A decimal column of the table (a coordinate, a size).
bool decimalColumn(const QString &table, const QString &column)
{
    const std::optional<db::ColumnDecl> decl = db::columnDeclaration(table, column);
    return decl && (decl->kind == db::ColumnDecl::Real || decl->kind == db::ColumnDecl::Decimal);
}

// A decimal as the user reads and types it: with a comma, every digit it
// has, never an exponent ("7800998,25", not "7,801E+06").
QString decimalText(const QVariant &v)
{
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? sys::formatDecimal(d, sys::kEveryDigit) : v.toString();
}

QVariant displayValue(const QVariant &v, bool date, bool decimal)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (date)
        return sys::formatDate(db::toDate(v));
    if (decimal || v.typeId() == QMetaType::Double)
        return decimalText(v);
    return v;
}
} // namespace

// ---------------------------------------------------------------- dataset

CachedDataset::CachedDataset(QString table, QString keyColumn, QStringList columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_key(std::move(keyColumn)), m_columns(std::move(columns))
{
    m_keys = {m_key};
}

void CachedDataset::setKeyColumns(const QStringList &keys)
{
    if (keys.isEmpty())
        return;
    m_keys = keys;
    m_key = keys.first();
}

void CachedDataset::setGridColumns(const QList<QPair<QString, QString>> &columnsAndTitles)
{
    beginResetModel();
    m_grid = columnsAndTitles;
    endResetModel();
}

void CachedDataset::setDateColumns(const QSet<QString> &columns)
{
    m_dates.clear();
    for (const QString &c : columns)
        m_dates.insert(lower(c));
}

void CachedDataset::open(const QString &sql, const QVariantMap &binds)
{
    open(shellDb(), sql, binds);
}

void CachedDataset::open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    run(db, sql, {}, binds);
}

void CachedDataset::run(const QSqlDatabase &db, const QString &sql, const QString &order, const QVariantMap &binds)
{
    db::Query q(db);
    q.raw().setForwardOnly(true);
    q.prepare(order.isEmpty() ? sql : sql + QStringLiteral(" order by ") + order);
    q.bind(binds);
    q.exec();
    QList<QVariantList> rows;
    QStringList read;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        read << rec.fieldName(i);
    QHash<QString, int> index;
    for (int i = 0; i < read.size(); ++i)
        index.insert(lower(read.at(i)), i);
    const int columns = int(read.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        rows.append(std::move(row));
    }
    beginResetModel();
    m_db = db;
    m_sql = sql;
    m_order = order;
    m_binds = binds;
    m_readColumns = read;
    m_index = index;
    m_rows = std::move(rows);
    m_buffer.clear();
    m_oldKey = {};
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    setState(Browse);
    emit currentChanged();
}

void CachedDataset::reopen()
{
    if (m_sql.isEmpty())
        return;
    const QVariant key = m_current >= 0 ? rowValue(m_current, m_key) : QVariant();
    run(m_db, m_sql, m_order, m_binds);
    if (key.isValid())
        locate(m_key, key);
}

void CachedDataset::reopenOrderedBy(const QString &column)
{
    if (m_sql.isEmpty() || !plainName(column))
        return;
    bool known = false;
    for (const QString &c : m_readColumns)
        known = known || c.compare(column, Qt::CaseInsensitive) == 0;
    if (!known)
        return;
    // The order is kept apart from the statement it sorts: whatever the last
    // search was, a click sorts that search's rows.
    run(m_db, m_sql, column, m_binds);
}

void CachedDataset::close()
{
    beginResetModel();
    m_rows.clear();
    m_buffer.clear();
    m_current = -1;
    endResetModel();
    setState(Inactive);
    emit currentChanged();
}

void CachedDataset::setCurrentRow(int row)
{
    if (m_rows.isEmpty() || isEditing())
        return;
    row = std::clamp(row, 0, recordCount() - 1);
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged();
}

bool CachedDataset::locate(const QString &column, const QVariant &value)
{
    const int c = m_index.value(lower(column), -1);
    if (c < 0)
        return false;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant v = m_rows.at(i).value(c);
        if (v == value || (v.isValid() && v.toString() == value.toString())) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

QVariant CachedDataset::value(const QString &column) const
{
    if (isEditing())
        return m_buffer.value(lower(column));
    return rowValue(m_current, column);
}

void CachedDataset::setValue(const QString &column, const QVariant &value)
{
    if (isEditing())
        m_buffer.insert(lower(column), value);
}

QVariant CachedDataset::rowValue(int row, const QString &column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const int c = m_index.value(lower(column), -1);
    return c < 0 ? QVariant() : m_rows.at(row).value(c);
}

void CachedDataset::append()
{
    if (!isOpen() || isEditing())
        return;
    m_buffer.clear();
    for (const QString &c : m_columns)
        m_buffer.insert(lower(c), QVariant());
    m_oldKey = {};
    setState(Insert);
    emit currentChanged();
}

void CachedDataset::edit()
{
    if (m_state != Browse || m_current < 0)
        return;
    m_buffer.clear();
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        m_buffer.insert(it.key(), m_rows.at(m_current).value(it.value()));
    m_oldKey = m_buffer.value(lower(m_key));
    m_oldKeys.clear();
    for (const QString &k : m_keys)
        m_oldKeys << m_buffer.value(lower(k));
    setState(Edit);
}

void CachedDataset::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    setState(Browse);
    emit currentChanged();
}

void CachedDataset::applyPending(const QSqlDatabase &db, const QVariantMap &with)
{
    if (!isEditing())
        return;
    QVariantMap given;
    for (auto it = with.cbegin(); it != with.cend(); ++it)
        given.insert(lower(it.key()), it.value());
    // An empty text is written as null.
    const auto valueOf = [&](const QString &column) {
        const QString name = lower(column);
        const QVariant v = given.contains(name) ? given.value(name) : m_buffer.value(name);
        return v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant() : v;
    };
    if (m_state == Insert) {
        QVariantMap row;
        for (const QString &c : std::as_const(m_columns))
            row.insert(c, valueOf(c));
        db::insertRow(db, m_table, row);
        return;
    }
    QVariantMap binds;
    QStringList sets;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString &c = m_columns.at(i);
        if (m_keys.contains(c, Qt::CaseInsensitive))
            continue;
        const QString marker = QStringLiteral("c%1").arg(i);
        binds.insert(marker, valueOf(c));
        sets << c + QStringLiteral(" = :") + marker;
    }
    QStringList where;
    for (int i = 0; i < m_keys.size(); ++i) {
        const QString marker = QStringLiteral("oldkey%1").arg(i);
        binds.insert(marker, m_oldKeys.value(i));
        where << m_keys.at(i) + QStringLiteral(" = :") + marker;
    }
    db::execute(db,
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(m_table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                binds);
}

void CachedDataset::commitPending()
{
    if (!isEditing())
        return;
    if (m_state == Insert) {
        beginInsertRows({}, recordCount(), recordCount());
        m_rows.append(rowOf(m_buffer));
        endInsertRows();
        m_current = recordCount() - 1;
    } else {
        m_rows[m_current] = rowOf(m_buffer);
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    }
    m_buffer.clear();
    setState(Browse);
    emit currentChanged();
}

QVariantList CachedDataset::rowOf(const QVariantMap &values)
{
    // A column the statement did not return gets a place of its own.
    int size = int(m_readColumns.size());
    for (int c : std::as_const(m_index))
        size = std::max(size, c + 1);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!m_index.contains(it.key()))
            m_index.insert(it.key(), size++);
    QVariantList row(size);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[m_index.value(it.key())] = it.value();
    return row;
}

void CachedDataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

int CachedDataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int CachedDataset::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_grid.isEmpty() ? int(m_readColumns.size()) : int(m_grid.size());
}

QString CachedDataset::gridColumn(int section) const
{
    if (!m_grid.isEmpty())
        return section >= 0 && section < m_grid.size() ? m_grid.at(section).first : QString();
    return m_readColumns.value(section);
}

QVariant CachedDataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString c = gridColumn(index.column());
    return displayValue(rowValue(index.row(), c), m_dates.contains(lower(c)), decimalColumn(m_table, c));
}

QVariant CachedDataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_grid.isEmpty())
        return m_grid.value(section).second;
    return m_readColumns.value(section);
}

// ------------------------------------------------------------------- save

bool gravarRegistro(CachedDataset &dataset, const QSqlDatabase &db, QWidget *parent, const QString &failureMessage)
{
    if (!dataset.isEditing())
        return false;
    const bool inserting = dataset.state() == CachedDataset::Insert;
    try {
        db::save(db, "gravarRegistro", [&] {
            if (inserting) {
                db::insertWithNextKey(db, dataset.table(), dataset.keyColumn(), {}, {}, [&](qint64 key) {
                    dataset.setValue(dataset.keyColumn(), key);
                    dataset.applyPending(db);
                });
            } else {
                dataset.applyPending(db);
            }
        });
    } catch (const db::DbError &e) {
        // The transaction guard has rolled back: the form stays as it was.
        if (inserting)
            dataset.setValue(dataset.keyColumn(), QVariant());
        ui::showDbError(e, parent, failureMessage);
        return false;
    }
    dataset.commitPending();
    return true;
}

// ---------------------------------------------------------------- actions

void updateDataActions(const CachedDataset &ds, const DataActions &a)
{
    const bool open = ds.isOpen();
    const bool editing = ds.isEditing();
    const bool hasRow = open && (ds.recordCount() > 0 || ds.state() == CachedDataset::Insert);
    if (a.gravar)
        a.gravar->setEnabled(editing);
    if (a.cancelar)
        a.cancelar->setEnabled(editing);
    if (a.deletar)
        a.deletar->setEnabled(hasRow);
    if (a.novo)
        a.novo->setEnabled(open);
    if (a.alterar)
        a.alterar->setEnabled(open && !editing);
    if (a.atualizar)
        a.atualizar->setEnabled(open);
}

void bindDataActions(CachedDataset &dataset, const DataActions &actions)
{
    const auto update = [&dataset, actions] { updateDataActions(dataset, actions); };
    QObject::connect(&dataset, &CachedDataset::stateChanged, &dataset, update);
    QObject::connect(&dataset, &CachedDataset::modelReset, &dataset, update);
    QObject::connect(&dataset, &CachedDataset::rowsInserted, &dataset, update);
    update();
}

void bindActionList(ui::DataActionList &list, CachedDataset &dataset)
{
    list.setStateSource([ds = &dataset] {
        ui::DataSetView v;
        switch (ds->state()) {
        case CachedDataset::Inactive: v.state = ui::DataState::Inactive; break;
        case CachedDataset::Browse: v.state = ui::DataState::Browse; break;
        case CachedDataset::Edit: v.state = ui::DataState::Edit; break;
        case CachedDataset::Insert: v.state = ui::DataState::Insert; break;
        }
        v.recordCount = ds->recordCount();
        v.currentRow = ds->currentRow();
        return v;
    });
    const auto refresh = [l = &list] { l->refresh(); };
    QObject::connect(&dataset, &CachedDataset::stateChanged, &list, refresh);
    QObject::connect(&dataset, &CachedDataset::currentChanged, &list, refresh);
    QObject::connect(&dataset, &CachedDataset::modelReset, &list, refresh);
    QObject::connect(&dataset, &CachedDataset::rowsInserted, &list, refresh);
}

// ------------------------------------------------------------- base frame

TfrmRegistroBase::TfrmRegistroBase(CachedDataset *dataset, QWidget *parent) : QDialog(parent), m_dataset(dataset)
{
    dataset->setParent(this);
    auto *layout = new QVBoxLayout(this);
    tlbPrincipal = new QToolBar(this);
    tlbPrincipal->setObjectName(QStringLiteral("tlbPrincipal"));
    tlbPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tlbPrincipal);
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    tabPrincipal = new QWidget(pgcPrincipal);
    tabPrincipal->setObjectName(QStringLiteral("tabPrincipal"));
    pgcPrincipal->addTab(tabPrincipal, QStringLiteral("Principal"));
    layout->addWidget(pgcPrincipal, 1);
    stbPrincipal = new PanelStatusBar(this);
    stbPrincipal->setObjectName(QStringLiteral("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    connect(dataset, &CachedDataset::currentChanged, this, &TfrmRegistroBase::loadFields);
    connect(dataset, &CachedDataset::stateChanged, this, &TfrmRegistroBase::applyEditable);
    resize(620, 420);
}

QAction *TfrmRegistroBase::addToolAction(const QString &objectName, const QString &caption,
                                         const std::function<void()> &handler)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(objectName);
    // The button shows the caption whole: its underlined letter is the
    // button's Alt key ("&Gravar" is Alt+G), and "..." stays.
    a->setIconText(caption);
    tlbPrincipal->addAction(a);
    connect(a, &QAction::triggered, this, [handler] { handler(); });
    return a;
}

QAction *TfrmRegistroBase::action(const QString &caption) const
{
    for (QAction *a : findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

void TfrmRegistroBase::trigger(const QString &caption)
{
    if (QAction *a = action(caption); a && a->isEnabled())
        a->trigger();
}

void TfrmRegistroBase::bindField(QWidget *editor, const QString &column, bool date)
{
    const std::optional<db::ColumnDecl> decl = db::columnDeclaration(m_dataset->table(), column);
    const bool whole = !date && decl && decl->kind == db::ColumnDecl::Integer;
    const bool decimal = !date && decimalColumn(m_dataset->table(), column);
    m_bindings.append({editor, column, date, decimal, whole});
    // A decimal is typed as it is shown, with the comma.
    if (auto *e = qobject_cast<QLineEdit *>(editor); e && decimal && !e->validator() && e->inputMask().isEmpty())
        ui::decimalField(e, true);
    // Typed text stops at the size of its column, unless the form set a
    // length of its own (a text typed with punctuation and stored without).
    if (auto *e = qobject_cast<QLineEdit *>(editor);
        e && !date && e->inputMask().isEmpty() && e->maxLength() == 32767 /* QLineEdit's own */)
        if (const int n = db::columnSize(m_dataset->table(), column); n > 0)
            e->setMaxLength(n);
    applyEditable();
}

bool TfrmRegistroBase::checkDates()
{
    for (const Binding &b : m_bindings)
        if (auto *e = qobject_cast<QLineEdit *>(b.editor); e && b.date && !e->isReadOnly())
            if (!ui::checkDateFields(this, {e}))
                return false;
    return true;
}

void TfrmRegistroBase::loadFields()
{
    for (const Binding &b : m_bindings) {
        const QVariant v = m_dataset->value(b.column);
        QString text;
        if (v.isValid() && !v.isNull())
            text = b.date ? sys::formatDate(db::toDate(v)) : b.decimal ? decimalText(v) : v.toString();
        if (auto *e = qobject_cast<QLineEdit *>(b.editor)) {
            e->setText(text);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.editor)) {
            m->setPlainText(text);
        } else if (auto *c = qobject_cast<QComboBox *>(b.editor)) {
            int i = c->findData(text);
            if (i < 0)
                i = c->findText(text);
            if (i < 0 && !text.isEmpty()) {
                c->addItem(text, text);
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        }
    }
}

bool TfrmRegistroBase::storeFields()
{
    if (!m_dataset->isEditing())
        return true;
    QVariantMap values;
    for (const Binding &b : m_bindings) {
        QString text;
        auto *e = qobject_cast<QLineEdit *>(b.editor);
        if (e) {
            if (e->isReadOnly())
                continue;
            text = e->text();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b.editor)) {
            text = m->toPlainText();
        } else if (auto *c = qobject_cast<QComboBox *>(b.editor)) {
            text = c->currentIndex() >= 0 ? c->currentData().toString() : QString();
            if (text.isEmpty())
                text = c->currentText();
        }
        text = text.trimmed();
        QVariant v;
        try {
            if (b.date) {
                const QDate d = sys::parseDate(text);
                v = d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
            } else if (text.isEmpty()) {
                v = QVariant();
            } else if (e && ui::isDigitsField(e)) {
                v = ui::wholeNumberOf(text);
            } else if (e && b.whole) {
                v = ui::wholeNumberOf(text, true);
            } else if (e && b.decimal) {
                v = ui::decimalOf(text);
            } else {
                v = text;
            }
        } catch (const ui::ConversionError &error) {
            // Nothing of the row is set: the save stops with the field as
            // the user typed it.
            ui::dialogs().error(error.message(), {}, this);
            e->setFocus();
            return false;
        }
        values.insert(b.column, v);
    }
    for (const Binding &b : m_bindings)
        if (values.contains(b.column))
            m_dataset->setValue(b.column, values.value(b.column));
    return true;
}

QWidget *TfrmRegistroBase::editorFor(const QString &column) const
{
    for (const Binding &b : m_bindings)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.editor;
    return nullptr;
}

void TfrmRegistroBase::applyEditable()
{
    const bool editing = m_dataset->isEditing();
    for (const Binding &b : m_bindings) {
        if (b.column.compare(m_dataset->keyColumn(), Qt::CaseInsensitive) == 0) {
            if (auto *e = qobject_cast<QLineEdit *>(b.editor))
                e->setReadOnly(true);
            continue;
        }
        if (auto *e = qobject_cast<QLineEdit *>(b.editor))
            e->setReadOnly(!editing);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(b.editor))
            m->setReadOnly(!editing);
        else
            b.editor->setEnabled(editing);
    }
}

void TfrmRegistroBase::setStatusPanels()
{
    stbPrincipal->setPanelText(0, gDsidedis);
    stbPrincipal->setPanelText(1, gStatusInquerito);
}

bool TfrmRegistroBase::openSql(const QString &sql, const QVariantMap &binds)
{
    try {
        m_dataset->open(sql, binds);
        return true;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
}

bool TfrmRegistroBase::reload()
{
    m_dataset->cancel();
    try {
        m_dataset->reopen();
        return true;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return false;
    }
}

void TfrmRegistroBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setWindowTitle(captionPrefix() + gNmauxsan + captionAfterName());
    setStatusPanels();
    onFirstShow();
}

void TfrmRegistroBase::closeEvent(QCloseEvent *event)
{
    m_dataset->cancel();
    QDialog::closeEvent(event);
}

// ----------------------------------------------------------------- search

bool searchCondition(const SearchField &field, MatchKind kind, const QString &text, const QSqlDatabase &db,
                     QString *condition, QVariantMap *binds)
{
    const db::Dialect d = db::Dialect::of(db);
    if (field.numeric) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            return false;
        if (kind == MatchKind::Whole) {
            *condition = field.column + QStringLiteral(" = :t");
            binds->insert(QStringLiteral("t"), n);
        } else {
            *condition = d.toText(field.column) + QStringLiteral(" like :t");
            binds->insert(QStringLiteral("t"), kind == MatchKind::AnyPart ? QStringLiteral("%%1%").arg(n)
                                                                          : QStringLiteral("%1%").arg(n));
        }
        return true;
    }
    // The central database compares text without regard to case or accents.
    const QString inner = field.literal ? db::Dialect::likeLiteral(text) : text;
    QString pattern = inner;
    QString op = QStringLiteral(" like ");
    if (kind == MatchKind::AnyPart)
        pattern = QLatin1Char('%') + inner + QLatin1Char('%');
    else if (kind == MatchKind::Beginning)
        pattern = inner + QLatin1Char('%');
    else if (!field.wholeIsLike) {
        op = QStringLiteral(" = ");
        pattern = text;
    }
    *condition = d.fold(field.column) + op + d.fold(QStringLiteral(":t"));
    if (field.literal && op == QStringLiteral(" like "))
        *condition += db::Dialect::likeEscape();
    binds->insert(QStringLiteral("t"), pattern);
    return true;
}

TfrmRegistroConsulta::TfrmRegistroConsulta(CachedDataset *dataset, const QString &baseSql, QList<SearchField> fields,
                                           QWidget *parent, const QVariantMap &baseBinds)
    : QDialog(parent), m_dataset(dataset), m_baseSql(baseSql), m_baseBinds(baseBinds), m_fields(std::move(fields))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Pesquisa"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbxCampo = new QComboBox(this);
    cbxCampo->setObjectName(QStringLiteral("cbxCampo"));
    for (const SearchField &f : m_fields)
        cbxCampo->addItem(f.caption);
    cbxCampo->setCurrentIndex(-1);
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    cbxCoincidir = new QComboBox(this);
    cbxCoincidir->setObjectName(QStringLiteral("cbxCoincidir"));
    cbxCoincidir->addItems({QStringLiteral("Qualquer parte do campo"), QStringLiteral("Campo Inteiro"),
                            QStringLiteral("Inicio do campo")});
    cbxCoincidir->setCurrentIndex(-1);
    lblCampo = new QLabel(QStringLiteral("Campo procurado:"), this);
    lblTexto = new QLabel(QStringLiteral("Texto:"), this);
    lblCoincidir = new QLabel(QStringLiteral("Coincidir:"), this);
    form->addRow(lblCampo, cbxCampo);
    form->addRow(lblTexto, edtTexto);
    form->addRow(lblCoincidir, cbxCoincidir);
    layout->addLayout(form);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    layout->addWidget(btnLocalizar);
    dbgConsulta = new QTableView(this);
    dbgConsulta->setObjectName(QStringLiteral("dbgConsulta"));
    dbgConsulta->setModel(dataset);
    dbgConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgConsulta->installEventFilter(this);
    layout->addWidget(dbgConsulta, 1);
    // The navigator moves the register's row; the grid follows it.
    dbnConsulta = navegador(m_dataset, this);
    dbnConsulta->setObjectName(QStringLiteral("dbnConsulta"));
    layout->addWidget(dbnConsulta);
    connect(m_dataset, &CachedDataset::currentChanged, this, &TfrmRegistroConsulta::syncGrid);
    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAtualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAjuda = new QPushButton(QStringLiteral("&Ajuda"), this);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton *b : {btnOK, btnAtualizar, btnAjuda, btnFechar})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmRegistroConsulta::Localizar);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmRegistroConsulta::Atualizar);
    connect(btnAjuda, &QPushButton::clicked, this,
            [this] { ui::dialogs().information(QStringLiteral("Em construção!"), {}, this); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgConsulta, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(dbgConsulta->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_dataset->setCurrentRow(current.row());
            });
    connect(dbgConsulta->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        try {
            m_dataset->reopenOrderedBy(m_dataset->gridColumn(section));
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
        syncGrid();
    });
    resize(560, 380);
}

void TfrmRegistroConsulta::comoCadastroDeCodigos()
{
    lblCampo->setText(QStringLiteral("Campo procurado"));
    lblTexto->setText(QStringLiteral("Texto"));
    lblCoincidir->setText(QStringLiteral("Coincidir"));
}

void TfrmRegistroConsulta::syncGrid()
{
    const int row = m_dataset->currentRow();
    if (row >= 0)
        dbgConsulta->setCurrentIndex(m_dataset->index(row, 0));
}

void TfrmRegistroConsulta::Localizar()
{
    const int f = cbxCampo->currentIndex();
    const int k = cbxCoincidir->currentIndex();
    if (f < 0 || f >= m_fields.size() || k < 0)
        return;
    const QString text = edtTexto->text().trimmed();
    QString condition;
    QVariantMap binds;
    m_dataset->cancel();
    try {
        if (!searchCondition(m_fields.at(f), MatchKind(k), text, shellDb(), &condition, &binds)) {
            ui::dialogs().information(QStringLiteral("Texto invalido para este tipo de pesquisa!"), {}, this);
            m_dataset->open(m_baseSql, m_baseBinds);
        } else {
            binds.insert(m_baseBinds);
            m_dataset->open(m_baseSql + QStringLiteral(" where  ") + condition, binds);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    syncGrid();
}

void TfrmRegistroConsulta::Atualizar()
{
    m_dataset->cancel();
    try {
        m_dataset->open(m_baseSql, m_baseBinds);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    syncGrid();
}

void TfrmRegistroConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    syncGrid();
    cbxCampo->setFocus();
}

bool TfrmRegistroConsulta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbgConsulta && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterClosesFromGrid) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRegistroConsulta::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (enterRemovesAccents)
            edtTexto->setText(RemoveAcentos(edtTexto->text()));
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ----------------------------------------------------------------- report

std::unique_ptr<report::Report> relatorioGeral(const QString &heading, const QList<ReportColumn> &columns,
                                               const QDateTime &printedAt, std::function<report::Rows()> rows)
{
    using namespace report;
    auto rep = std::make_unique<Report>(heading);
    rep->setTitle(heading);
    rep->setNow(printedAt);
    Band &title = rep->band(BandKind::Title, 26);
    title.label({0, 0, 120, 6}, QStringLiteral("MURva - Sistema Murvino")).bold().size(12);
    title.label({0, 7, 120, 5}, QStringLiteral("CALDRINA"));
    title.label({0, 14, 140, 6}, heading).bold().size(11);
    title.system(SystemKind::DateTime, {140, 0, 50, 5}).right();
    Band &head = rep->band(BandKind::ColumnHeader, 7);
    for (const ReportColumn &c : columns)
        head.label({c.x, 0, c.width, 6}, c.title).bold();
    head.line({0, 6.5, rep->contentWidth(), 0.2});
    Band &detail = rep->band(BandKind::Detail, 5);
    for (const ReportColumn &c : columns)
        detail.field({c.x, 0, c.width, 5}, c.column);
    rep->band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, QStringLiteral("Pag.:"));
    rep->setData(std::move(rows));
    return rep;
}

// -------------------------------------------------------------- record info

void informacoesRegistro(CachedDataset &dataset, QWidget *parent)
{
    if (!dataset.isOpen() || dataset.isEditing()) {
        dataset.cancel();
        try {
            dataset.reopen();
        } catch (const db::DbError &e) {
            ui::showDbError(e, parent);
            return;
        }
    }
    if (dataset.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não há registro!"), {}, parent);
        return;
    }
    const auto stamp = [](const QVariant &v) {
        return v.isNull() || !v.isValid() ? QString() : sys::formatDateTime(db::toDateTime(v));
    };
    TfrmInformacoesRegistro form(parent);
    frmInformacoesRegistro = &form;
    form.lblInseridoPor->setText(dataset.value(QStringLiteral("InseridoPor")).toString());
    form.lblInseridoEm->setText(stamp(dataset.value(QStringLiteral("InseridoEm"))));
    form.lblModificadoPor->setText(dataset.value(QStringLiteral("ModificadoPor")).toString());
    form.lblModificadoEm->setText(stamp(dataset.value(QStringLiteral("ModificadoEm"))));
    ui::execModal(form);
    frmInformacoesRegistro = nullptr;
}

// ---------------------------------------------------------------- pattern

TfrmRegistroPadrao::TfrmRegistroPadrao(CachedDataset *dataset, Settings settings, QWidget *parent)
    : TfrmRegistroBase(dataset, parent), m_settings(std::move(settings))
{
    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(QStringLiteral("actAlterar"), m_settings.editCaption, [this] { Alterar(); });
    actDeletar = addToolAction(QStringLiteral("actDeletar"), QStringLiteral("&Deletar"), [this] { Deletar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("&Atualizar"), [this] { Atualizar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("&Cancelar"), [this] { Atualizar(); });
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    actConsultar = addToolAction(QStringLiteral("actConsultar"), QStringLiteral("&Consultar"), [this] { Consultar(); });
    actImprimir = addToolAction(QStringLiteral("actImprimir"), QStringLiteral("&Imprimir"), [this] { imprimir(); });
    actAjuda = addToolAction(QStringLiteral("actAjuda"), QStringLiteral("&Ajuda"), [this] {
        ui::dialogs().information(QStringLiteral("Em construção!"), {}, this);
    });
    actSair = addToolAction(QStringLiteral("actSair"), m_settings.closeCaption, [this] { close(); });
    actInformacoes = new QAction(QStringLiteral("&Informações do Registro"), this);
    actInformacoes->setObjectName(QStringLiteral("actInformacoes"));
    connect(actInformacoes, &QAction::triggered, this, [this] { informacoesRegistro(*this->dataset(), this); });


    bindDataActions(*dataset, {actNovo, actAlterar, actDeletar, actAtualizar, actCancelar, actGravar});

    // Moving from another part of this form into the tab "Principal". The
    // focus coming back from a message box or another window is no move.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && old && isAncestorOf(old) && !tabPrincipal->isAncestorOf(old) && tabPrincipal->isAncestorOf(now))
            tabPrincipalEnter();
    });
}

void TfrmRegistroPadrao::criarMenuPopup(const QList<QAction *> &actions)
{
    popPrincipal = new QMenu(this);
    popPrincipal->setObjectName(QStringLiteral("popPrincipal"));
    popPrincipal->addActions(actions);
}

QWidget *navegador(CachedDataset *dataset, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("dbnNavegador"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<std::tuple<const char *, const char *, std::function<void()>>> buttons = {
        {"btnPrimeiro", "|<", [dataset] { dataset->first(); }},
        {"btnAnterior", "<", [dataset] { dataset->prior(); }},
        {"btnProximo", ">", [dataset] { dataset->nextRow(); }},
        {"btnUltimo", ">|", [dataset] { dataset->last(); }},
    };
    for (const auto &[name, text, go] : buttons) {
        auto *b = new QPushButton(QString::fromLatin1(text), bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, bar, go);
        row->addWidget(b);
    }
    row->addStretch();
    return bar;
}

QWidget *TfrmRegistroPadrao::firstEditor() const
{
    return editorFor(m_settings.firstColumn);
}

void TfrmRegistroPadrao::onFirstShow()
{
    openSql(m_settings.selectAll);
}

void TfrmRegistroPadrao::Novo()
{
    CachedDataset *ds = dataset();
    if (ds->isEditing()) {
        if (m_settings.askBeforeNew
            && ui::dialogs().confirm(QStringLiteral("Já existe um processo em andamento.\r"
                                                    "Deseja cancelar o registro atual e cadastrar um novo?"))
                   != ui::Yes)
            return;
        ds->cancel();
    }
    if (!openSql(m_settings.selectEmpty))
        return;
    ds->append();
    if (QWidget *w = firstEditor())
        w->setFocus();
}

void TfrmRegistroPadrao::Alterar()
{
    if (dataset()->isEmpty())
        return;
    dataset()->edit();
}

void TfrmRegistroPadrao::Deletar()
{
    CachedDataset *ds = dataset();
    if (ds->state() == CachedDataset::Insert) {
        // A row never written has nothing to delete.
        ds->cancel();
        return;
    }
    if (ds->currentRow() < 0)
        return;
    if (ui::dialogs().confirm(deleteQuestion()) != ui::Yes)
        return;
    try {
        db::save(shellDb(), "TfrmRegistroPadrao::Deletar", [&] { db::execute(shellDb(), deleteSql(), {{QStringLiteral("codigo"), ds->value(ds->keyColumn())}}); });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    ds->cancel();
    openSql(m_settings.selectAll);
}

void TfrmRegistroPadrao::Atualizar()
{
    dataset()->cancel();
    openSql(m_settings.selectAll);
}

bool TfrmRegistroPadrao::gravarAtual()
{
    CachedDataset *ds = dataset();
    // A date that names no day is refused on its field, not stored as empty.
    if (ds->isEditing() && !checkDates())
        return false;
    if (!storeFields())
        return false;
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    if (ds->state() == CachedDataset::Edit) {
        if (ui::dialogs().confirm(QStringLiteral("Confirma a alteração deste registro?")) != ui::Yes) {
            ds->cancel();
            return false;
        }
        ds->setValue(QStringLiteral("ModificadoPor"), ctx::cdauxsan());
        ds->setValue(QStringLiteral("ModificadoEm"), today);
        if (!gravarRegistro(*ds, shellDb(), this))
            return false;
        if (m_settings.successAfterEdit)
            ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
        return true;
    }
    if (ds->state() != CachedDataset::Insert)
        return false;
    ds->setValue(QStringLiteral("InseridoPor"), ctx::cdauxsan());
    ds->setValue(QStringLiteral("InseridoEm"), today);
    if (!gravarRegistro(*ds, shellDb(), this))
        return false;
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    return true;
}

void TfrmRegistroPadrao::Gravar()
{
    if (m_saving)
        return;
    const QScopedValueRollback<bool> saving(m_saving, true);
    gravarAtual();
}

void TfrmRegistroPadrao::tabPrincipalEnter()
{
    if (!dataset()->isEditing() || m_saving)
        return;
    const QScopedValueRollback<bool> saving(m_saving, true);
    if (!storeFields())
        return;
    if (dataset()->value(m_settings.firstColumn).toString().trimmed().isEmpty())
        return;
    if (gravarAtual())
        Novo();
}

void TfrmRegistroPadrao::Consultar()
{
    dataset()->cancel();
    TfrmRegistroConsulta *form = criarConsulta();
    ui::execModal(*form);
    delete form;
}

void TfrmRegistroPadrao::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_settings.enterRemovesAccents) {
            for (QLineEdit *e : findChildren<QLineEdit *>())
                if (!e->isReadOnly())
                    e->setText(RemoveAcentos(e->text()));
        }
        focusNextChild();
        return;
    }
    TfrmRegistroBase::keyPressEvent(event);
}

void TfrmRegistroPadrao::contextMenuEvent(QContextMenuEvent *event)
{
    if (popPrincipal)
        popPrincipal->popup(event->globalPos());
    else
        TfrmRegistroBase::contextMenuEvent(event);
}

} // namespace murva::shell
