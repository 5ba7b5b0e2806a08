/*
 * Connects the canine bulletins to the collar ledger: a registered factory builds an adapter for a
 * connection, district and user, and the adapter hands each call on to a CollarLedger of its own.
 * A refusal by the ledger leaves as the canine module's exception, so its callers need not know
 * the ledger's type.
 */
#include "collars/CanineCollarUse.h"

#include "canine/ColeiraUso.h"
#include "collars/CollarLedger.h"

namespace murva::collars {

namespace {
class UsoPeloRazao : public canine::UsoColeiras {
public:
    UsoPeloRazao(const QSqlDatabase &db, int nridedis, int usuario) : m_razao(db, nridedis, usuario) {}

    void uso(int supervisor, int numboletim, const QString &numinca, const QString &tamanho) override
    {
        traduz([&] { m_razao.usoBoletim(supervisor, numboletim, numinca, tamanho); });
    }
    void altera(int supervisor, int numboletim, const QString &antigo, const QString &novo) override
    {
        traduz([&] { m_razao.alteraBoletim(supervisor, numboletim, antigo, novo); });
    }
    bool devolveAmostra(int supervisor, int numboletim, const QString &codamostra, const QString &tamanho) override
    {
        bool r = false;
        traduz([&] { r = m_razao.deletaAmostra(supervisor, numboletim, codamostra, tamanho); });
        return r;
    }
    void devolveBoletim(int supervisor, int numboletim, const canine::ContagemColeiras &c) override
    {
        // Filled by position: p, m, g must stay in the order Coleiras takes them.
        traduz([&] { m_razao.deletaBoletim(supervisor, numboletim, Coleiras{c.p, c.m, c.g}); });
    }

private:
    // Translates Recusa only; a database error passes through unchanged. f's result is dropped, so
    // devolveAmostra carries its own out through a captured variable.
    template <typename F> void traduz(F &&f)
    {
        try {
            f();
        } catch (const Recusa &r) {
            throw canine::ColeiraRecusada(r.texto());
        }
    }
    CollarLedger m_razao;
};
} // namespace

void registrarUsoColeirasCanino()
{
    canine::registrarUsoColeiras([](const QSqlDatabase &db, int nridedis, int usuario) {
        return std::unique_ptr<canine::UsoColeiras>(new UsoPeloRazao(db, nridedis, usuario));
    });
}

} // namespace murva::collars
