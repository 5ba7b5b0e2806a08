/*
 * Gives the territory registers their common save, list fillers and widget builders. The save
 * writes the pending row inside a transaction and lets the dataset accept it only once that has
 * succeeded. The list fillers put a description on show and keep its code as the item's data. Part
 * of the behaviour depends on the user's district, read from the shared gNridedis at each call.
 */
#include "territory/Registros.h"

#include "platform/ui/NumberField.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace murva::territory {

// Returns false at once, with no message, when nothing is being edited, so false does not always
// mean a database error. Only an inserted row with a `keyColumn` is numbered; a changed row keeps
// its key.
bool gravar(shell::CachedDataset &dataset, QWidget *parent, const QString &keyColumn, const QString &scope,
            const QVariantMap &scopeValues, const QString &failureMessage)
{
    if (!dataset.isEditing())
        return false;
    const QSqlDatabase db = shell::shellDb();
    const bool numbered = dataset.state() == shell::CachedDataset::Insert && !keyColumn.isEmpty();
    // The number is put into the row before the database accepts it, so the old value is kept to
    // undo that after a failure.
    const QVariant before = numbered ? dataset.value(keyColumn) : QVariant();
    try {
        db::save(db, "gravar", [&] {
            if (numbered) {
                db::insertWithNextKey(db, dataset.table(), keyColumn, scope, scopeValues, [&](qint64 key) {
                    // The key must be in the row before applyPending writes it. With 41 as the
                    // largest value of the scope, the row goes out as 42; a retry calls this again
                    // with its own key.
                    dataset.setValue(keyColumn, key);
                    dataset.applyPending(db);
                });
            } else {
                dataset.applyPending(db);
            }
        });
    } catch (const db::DbError &e) {
        if (numbered)
            dataset.setValue(keyColumn, before);
        ui::showDbError(e, parent, failureMessage);
        return false;
    }
    // Reached only after the transaction has ended well. Accepting the row earlier would leave
    // nothing pending to correct and save again after a rollback.
    dataset.commitPending();
    return true;
}

// The items carry CodLMV while the exclusions and the order use codDistrito, two different
// columns. With `soDoUsuario`, a district code that matches no row gives an empty list.
void preencherDistritos(QComboBox *box, const QSqlDatabase &db, bool soDoUsuario)
{
    QString sql = QStringLiteral("select Descricao, CodLMV from distrito where (codDistrito <> 10) and (codDistrito <> 0)");
    QVariantMap binds;
    if (soDoUsuario) {
        sql += QStringLiteral(" and (CodLMV = :d)");
        binds.insert(QStringLiteral("d"), gNridedis.trimmed());
    }
    // The order clause is added last because the optional user condition has to stand before it.
    shell::preencheLista(box, db, sql + QStringLiteral(" order by CodDistrito"), binds, QStringLiteral("CodLMV"),
                         QStringLiteral("Descricao"));
}

// The box is emptied before the district is checked, so a null, blank or non-numeric district
// leaves no areas of an earlier one behind. " 1000 " is trimmed and read as 1000.
void preencherAreas(QComboBox *box, const QSqlDatabase &db, const QVariant &distrito)
{
    box->clear();
    bool ok = false;
    const int d = distrito.toString().trimmed().toInt(&ok);
    if (!ok)
        return;
    shell::preencheLista(box, db,
                         QStringLiteral(" select nrideaab, dsideaab from qe701030 where  nridedis = :d"
                                        " order by nrideaab"),
                         {{QStringLiteral("d"), d}}, QStringLiteral("nrideaab"), QStringLiteral("dsideaab"));
}

QLineEdit *campoTexto(QWidget *parent, const char *name, int maxLength, bool maiusculo)
{
    auto *e = new QLineEdit(parent);
    // The object name matters beyond styling: findChild looks controls up by it, as the street
    // targets do, so renaming one breaks such a lookup without a compile error.
    e->setObjectName(QString::fromLatin1(name));
    // With 0 the field keeps Qt's own default limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (maiusculo)
        ui::makeUpperCase(e);
    return e;
}

QLineEdit *campoNumero(QWidget *parent, const char *name, int maxDigits)
{
    return ui::digitsOnly(campoTexto(parent, name, maxDigits), maxDigits);
}

QComboBox *lista(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton *botao(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The type is tested before the cast because an event filter receives events of other kinds too,
// which are not QKeyEvent objects.
bool teclaEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent *>(event)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

QString tabelaPadrao(const QSqlDatabase &db, const char *table)
{
    return db::Dialect::of(db).otherTable(db::Dialect::padraoDatabase(), QString::fromLatin1(table));
}

// Compares text, not numbers: " 0 " counts as central, while "00" or an empty code does not.
bool usuarioCentral()
{
    return gNridedis.trimmed() == QLatin1String("0");
}

} // namespace murva::territory
