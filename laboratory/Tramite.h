#pragma once
// Where a district's samples stand in the current survey, as three trees of
// protocols, bulletins and samples: sent but not received (district), received
// but not confirmed (laboratory), confirmed and back without a destination
// (returned). Plain data that the flow screen shows and tests read.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace murva::laboratory {

struct NoTramite {
    enum Tipo { Distrito = 1, Protocolo, Boletim, Amostra };
    Tipo tipo = Distrito;
    QVariant chave;  // district, protocol, bulletin number or sample code
    int distrito = 0; // a bulletin's or sample's own district
    QString texto;
    int imagem = -1;
    QList<NoTramite> filhos;
    // Its children are built when it is opened (Tramite::filhos): a
    // protocol has at least one bulletin, a bulletin here has samples.
    bool aAbrir = false;

    // Every node of a kind below this one, depth first.
    QList<const NoTramite *> todos(Tipo t) const;
};

// A collection period: from `inicio` up to, not including, `fim`.
struct PeriodoColeta {
    QDateTime inicio;
    QDateTime fim;
};

// The captions of a tree's levels.
struct RotulosTramite {
    QString protocolo = QStringLiteral("Prot.: ");
    QString boletim = QStringLiteral("Bolet.: ");
    QString amostra = QStringLiteral("Amost.: ");
};

// Null or the empty text, and its opposite, for a column.
QString vazio(const QString &column);
QString cheio(const QString &column);

// The three trees of the screen.
enum class ArvoreTramite { Distrito, Laboratorio, Devolvida };

class Tramite {
public:
    Tramite(QSqlDatabase db, int numinca) : m_db(std::move(db)), m_numinca(numinca) {}

    // The month of a "MM - name" item in the survey's reference year, the
    // whole last day included; nullopt for "13", no month, or a survey
    // without a reference year.
    std::optional<PeriodoColeta> periodo(const QString &itemMes) const;

    // "0000 - CCZ :", "1000 - D.S.Quinelo : ", ...
    static QString raiz(int distrito);
    // The district items of the screen's combo.
    static QStringList itensDistrito();

    // The root and its protocols; a protocol's bulletins and a bulletin's
    // samples come from filhos() when the user opens them (a district's
    // returned tree holds most of its year's samples, of which the user
    // opens a few).
    NoTramite arvoreDistrito(int distrito, const std::optional<PeriodoColeta> &p) const;
    NoTramite arvoreLaboratorio(int distrito, const std::optional<PeriodoColeta> &p) const;
    // progresso(done, total) after each protocol.
    NoTramite arvoreDevolvida(int distrito, const std::optional<PeriodoColeta> &p,
                              const std::function<void(int, int)> &progresso = {}) const;

    // The children of a protocol or bulletin node of the tree, built with
    // the period the tree was built with.
    QList<NoTramite> filhos(ArvoreTramite qual, const NoTramite &no, const std::optional<PeriodoColeta> &p) const;
    // Every node of the tree opened.
    void abrirTudo(ArvoreTramite qual, NoTramite &no, const std::optional<PeriodoColeta> &p) const;

private:
    NoTramite protocolos(int distrito, const QString &sql, const QVariantMap &binds) const;
    QList<NoTramite> boletins(ArvoreTramite qual, int numproto, const std::optional<PeriodoColeta> &p) const;
    QList<NoTramite> amostras(ArvoreTramite qual, const NoTramite &boletim) const;

    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::laboratory

namespace murva::db {
class Query;
}

namespace murva::laboratory {
// Groups ordered rows (numproto, numboletim, numdistrito, codamostra, nomecao,
// ...; from column `coluna` on, with the survey in column 0 when `coluna` is
// 1) into protocol, bulletin and sample nodes under the root.
void agruparTramite(NoTramite &raiz, db::Query &q, const RotulosTramite &rotulos,
                    const std::function<bool(NoTramite &, db::Query &)> &amostra, int coluna = 0);
} // namespace murva::laboratory
