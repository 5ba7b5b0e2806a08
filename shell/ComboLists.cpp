#include "shell/ComboLists.h"

#include "platform/db/Query.h"

#include <QComboBox>

namespace murva::shell {

void preencheLista(QComboBox *c, const QSqlDatabase &db, const QString &sql, const QVariantMap &binds,
                   const QString &chave, const QString &texto)
{
    // Read whole before the list changes: a failing read leaves it as it was.
    db::Query q(db, sql);
    q.bind(binds).exec();
    const QList<QVariantMap> rows = q.rows();
    c->clear();
    for (const QVariantMap &r : rows) {
        const QVariant key = r.value(chave.toLower());
        c->addItem(db::trimmed(r.value(texto.toLower())),
                   key.typeId() == QMetaType::QString ? QVariant(key.toString().trimmed()) : key);
    }
    c->setCurrentIndex(-1);
}

int indiceDoDado(const QComboBox *c, const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return -1;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString().trimmed() == v.toString().trimmed())
            return i;
    return -1;
}

void selecionaPorDado(QComboBox *c, const QVariant &v) { c->setCurrentIndex(indiceDoDado(c, v)); }

} // namespace murva::shell
