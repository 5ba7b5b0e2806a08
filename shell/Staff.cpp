#include "shell/Staff.h"
#include "platform/db/Keys.h"

namespace murva::shell {

int menorCodigoLivre(const QSqlDatabase &db)
{
    return int(db::lowestFreeCode(db, QStringLiteral("qe701006"), QStringLiteral("cdauxsan")));
}

} // namespace murva::shell
