/*
 * Supplies the choices of address forms: a fixed list of state codes, and street types read from a
 * second database, whose absence is logged and not shown to the user.
 */
#include "shell/AddressLists.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "shell/ComboLists.h"

#include <QComboBox>

namespace murva::shell {

const QStringList &estadosUF()
{
    // MG leads; the others follow the alphabetical order of the state names, not of the codes, so
    // AP (Amapá) precedes AM (Amazonas). Built on the first call and shared by reference
    // afterwards.
    static const QStringList codes = {
        QStringLiteral("MG"), QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"),
        QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"), QStringLiteral("SP"),
        QStringLiteral("SE"), QStringLiteral("TO")};
    return codes;
}

void preencherTiposLogradouro(QComboBox *box, const QSqlDatabase &db)
{
    try {
        const db::Dialect d = db::Dialect::of(db);
        preencheLista(box, db,
                      QStringLiteral("select Tip_logr, Des_tip_logr from ")
                          + d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("tipoLogradouro"))
                          + QStringLiteral(" order by Des_tip_logr"),
                      {}, QStringLiteral("Tip_logr"), QStringLiteral("Des_tip_logr"));
    } catch (const db::DbError &e) {
        // A desk without the address database offers no street types.
        db::logDbError(e);
        // Items still in the box are dropped, so a failed read cannot pass off an old list as
        // current.
        box->clear();
    }
}

} // namespace murva::shell
