#include "shell/Staff.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace murva::shell {

int menorCodigoLivre(const QSqlDatabase &db)
{
    return int(db::lowestFreeCode(db, QStringLiteral("qe701006"), QStringLiteral("cdauxsan")));
}

int inserirPessoa(const QSqlDatabase &db, const QVariantMap &colunas)
{
    const QString sql =
        db::insertStatement(QStringLiteral("qe701006"), QStringList{QStringLiteral("cdauxsan")} + colunas.keys());
    // The code is read in turn with every other writer of the table (any
    // district), and taken again if a row written around the rule holds it.
    return int(db::insertWithNewKey(
        db, [&] { return qint64(menorCodigoLivre(db)); },
        [&](qint64 key) {
            QVariantMap w = colunas;
            w.insert(QStringLiteral("cdauxsan"), key);
            db::execute(db, sql, w);
        }));
}

} // namespace murva::shell
