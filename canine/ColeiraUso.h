#pragma once
// What the field activity asks of the collar stock: the team's balance
// follows every collar put on a dog, changed or given back. The collar
// subsystem stands above the canine one, so it plugs its ledger in here at
// start (registrarUsoColeiras); the field activity never writes the collar
// tables itself.
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace murva::canine {

// A collar movement the stock refused; nothing of it was written.
class ColeiraRecusada : public std::runtime_error {
public:
    explicit ColeiraRecusada(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString &texto() const { return m_texto; }

private:
    QString m_texto;
};

// Collars returned by a deleted bulletin, per size.
struct ContagemColeiras {
    int p = 0;
    int m = 0;
    int g = 0;
    bool vazia() const { return p == 0 && m == 0 && g == 0; }
};

// Each call runs inside the caller's open transaction (under a savepoint of
// its own) and throws ColeiraRecusada or db::DbError.
class UsoColeiras {
public:
    virtual ~UsoColeiras() = default;
    virtual void uso(int supervisor, int numboletim, const QString &numinca, const QString &tamanho) = 0;
    virtual void altera(int supervisor, int numboletim, const QString &antigo, const QString &novo) = 0;
    virtual bool devolveAmostra(int supervisor, int numboletim, const QString &codamostra, const QString &tamanho) = 0;
    virtual void devolveBoletim(int supervisor, int numboletim, const ContagemColeiras &contagem) = 0;
};

using FabricaUsoColeiras =
    std::function<std::unique_ptr<UsoColeiras>(const QSqlDatabase &db, int nridedis, int usuario)>;

void registrarUsoColeiras(FabricaUsoColeiras fabrica);
// The registered stock for the district and user; throws std::logic_error
// when no collar stock was plugged in.
std::unique_ptr<UsoColeiras> usoColeiras(const QSqlDatabase &db, int nridedis, int usuario);

} // namespace murva::canine
