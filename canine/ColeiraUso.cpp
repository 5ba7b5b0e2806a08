/*
 * Holds a single collar stock factory for the whole program; registering again replaces it, and
 * usoColeiras calls it anew each time.
 */
#include "canine/ColeiraUso.h"

namespace murva::canine {

namespace {
FabricaUsoColeiras &fabricaRegistrada()
{
    // Built on first use, so registration does not depend on static initialization order.
    static FabricaUsoColeiras f;
    return f;
}
} // namespace

void registrarUsoColeiras(FabricaUsoColeiras fabrica) { fabricaRegistrada() = std::move(fabrica); }

std::unique_ptr<UsoColeiras> usoColeiras(const QSqlDatabase &db, int nridedis, int usuario)
{
    if (!fabricaRegistrada())
        throw std::logic_error("collar stock not registered");
    return fabricaRegistrada()(db, nridedis, usuario);
}

} // namespace murva::canine
