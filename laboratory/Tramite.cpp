#include "laboratory/Tramite.h"

#include "platform/db/Query.h"

#include <QHash>

namespace murva::laboratory {

namespace {
QString S(const char *s) { return QString::fromUtf8(s); }
} // namespace

QString vazio(const QString &col) { return S("(") + col + S(" IS NULL OR ") + col + S(" = '')"); }
QString cheio(const QString &col) { return S("(") + col + S(" IS NOT NULL AND ") + col + S(" <> '')"); }

namespace {

QString filtroPeriodo(const std::optional<PeriodoColeta> &p, const QString &alias, QVariantMap *binds)
{
    if (!p)
        return {};
    binds->insert(S("ini"), p->inicio);
    binds->insert(S("fim"), p->fim);
    return S(" AND ") + alias + S(".dtcoleta >= :ini AND ") + alias + S(".dtcoleta < :fim");
}

NoTramite no(NoTramite::Tipo t, const QVariant &chave, const QString &texto, int imagem, int distrito = 0)
{
    NoTramite n;
    n.tipo = t;
    n.chave = chave;
    n.texto = texto;
    n.imagem = imagem;
    n.distrito = distrito;
    return n;
}

} // namespace

// Rows of (numproto, numboletim, numdistrito, codamostra, nomecao, ...) in
// order, grouped into protocol, bulletin and sample nodes under the root; a
// sample the callback refuses is left out (its bulletin stays).
void agruparTramite(NoTramite &raiz, db::Query &q, const RotulosTramite &rotulos,
                    const std::function<bool(NoTramite &, db::Query &)> &amostra, int coluna)
{
    NoTramite *prot = nullptr;
    NoTramite *bol = nullptr;
    QVariant inca;
    while (q.next()) {
        const QVariant numinca = coluna > 0 ? q.value(0) : QVariant();
        const int numproto = q.value(coluna).toInt();
        const int numboletim = q.value(coluna + 1).toInt();
        const int numdistrito = q.value(coluna + 2).toInt();
        if (!prot || prot->chave.toInt() != numproto || inca != numinca) {
            raiz.filhos.append(no(NoTramite::Protocolo, numproto, rotulos.protocolo + QString::number(numproto), -1));
            prot = &raiz.filhos.last();
            inca = numinca;
            bol = nullptr;
        }
        if (!bol || bol->chave.toInt() != numboletim || bol->distrito != numdistrito) {
            prot->filhos.append(no(NoTramite::Boletim, numboletim, rotulos.boletim + QString::number(numboletim), 1,
                                   numdistrito));
            bol = &prot->filhos.last();
        }
        if (q.value(coluna + 3).isNull())
            continue;
        NoTramite a = no(NoTramite::Amostra, db::trimmed(q.value(coluna + 3)),
                         rotulos.amostra + db::trimmed(q.value(coluna + 3)) + S(" - ") + db::trimmed(q.value(coluna + 4)),
                         2, numdistrito);
        if (!amostra || amostra(a, q))
            bol->filhos.append(a);
    }
}

QList<const NoTramite *> NoTramite::todos(Tipo t) const
{
    QList<const NoTramite *> out;
    for (const NoTramite &f : filhos) {
        if (f.tipo == t)
            out.append(&f);
        out << f.todos(t);
    }
    return out;
}

std::optional<PeriodoColeta> Tramite::periodo(const QString &itemMes) const
{
    bool ok = false;
    const int mes = itemMes.trimmed().left(2).toInt(&ok);
    if (!ok || mes < 1 || mes > 12)
        return std::nullopt;
    const QVariant ano = db::scalar(m_db, S("SELECT AnoReferencia FROM qe701040 WHERE numinca = :i"),
                                    {{S("i"), m_numinca}});
    const int a = db::trimmed(ano).toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QDate primeiro(a, mes, 1);
    return PeriodoColeta{QDateTime(primeiro, QTime(0, 0)), QDateTime(primeiro.addMonths(1), QTime(0, 0))};
}

QString Tramite::raiz(int distrito)
{
    switch (distrito) {
    case 0: return S("0000 - CCZ :");
    case 1000: return S("1000 - D.S.Quinelo : ");
    case 2000: return S("2000 - D.S.Valdorel : ");
    case 3000: return S("3000 - D.S.Leste : ");
    case 4000: return S("4000 - D.S.Nordeste : ");
    case 5000: return S("5000 - D.S.Noroeste : ");
    case 6000: return S("6000 - D.S.Norte : ");
    case 7000: return S("7000 - D.S.Oeste : ");
    case 8000: return S("8000 - D.S.Lirandel : ");
    case 9000: return S("9000 - D.S.Campo Duriel : ");
    default: return QString::number(distrito) + S(" :");
    }
}

QStringList Tramite::itensDistrito()
{
    return {S("0000 - CCZ"),          S("1000 - D.S.Quinelo"), S("2000 - D.S.Valdorel"), S("3000 - D.S.Leste"),
            S("4000 - D.S.Nordeste"), S("5000 - D.S.Noroeste"), S("6000 - D.S.Norte"),   S("7000 - D.S.Oeste"),
            S("8000 - D.S.Lirandel"), S("9000 - D.S.Campo Duriel")};
}

NoTramite Tramite::arvoreDistrito(int distrito, const std::optional<PeriodoColeta> &p) const
{
    NoTramite r = no(NoTramite::Distrito, distrito, raiz(distrito), 10);
    QVariantMap binds = {{S("i"), m_numinca}, {S("d"), distrito}};
    const QString per = filtroPeriodo(p, S("b"), &binds);
    // Sent (a protocol) and not received (no laboratory code): every
    // bulletin of the district's protocols with all its samples.
    db::Query q(m_db, S("SELECT b.numproto, b.numboletim, b.numdistrito, a.codamostra, a.nomecao FROM qe701041 b"
                        " LEFT JOIN qe701042 a ON a.numinca = b.numinca AND a.numboletim = b.numboletim"
                        " AND a.numdistrito = b.numdistrito"
                        " WHERE b.numinca = :i AND b.numproto IS NOT NULL AND ")
                          + vazio(S("b.codlab")) + per
                          + S(" AND b.numproto IN (SELECT p.numproto FROM qe701041 p WHERE p.numinca = :i"
                              " AND p.numproto IS NOT NULL AND p.numdistrito = :d AND ")
                          + vazio(S("p.codlab")) + filtroPeriodo(p, S("p"), &binds)
                          + S(") ORDER BY b.numproto, b.numboletim, b.numdistrito, a.codamostra"));
    q.bind(binds).exec();
    agruparTramite(r, q, RotulosTramite(), {});
    return r;
}

NoTramite Tramite::arvoreLaboratorio(int distrito, const std::optional<PeriodoColeta> &p) const
{
    NoTramite r = no(NoTramite::Distrito, distrito, raiz(distrito), 10);
    QVariantMap binds = {{S("i"), m_numinca}, {S("d"), distrito}};
    const QString per = filtroPeriodo(p, S("b"), &binds);
    // Received (coded) with a sample of the district not yet confirmed; a
    // bulletin whose samples are all confirmed is listed without them.
    db::Query q(m_db, S("SELECT b.numproto, b.numboletim, b.numdistrito, a.codamostra, a.nomecao FROM qe701041 b"
                        " LEFT JOIN qe701042 a ON a.numinca = b.numinca AND a.numboletim = b.numboletim"
                        " AND a.numdistrito = b.numdistrito AND ")
                          + vazio(S("a.confamostra")) + S(" WHERE b.numinca = :i AND b.numproto IS NOT NULL AND ")
                          + cheio(S("b.codlab")) + per
                          + S(" AND b.numproto IN (SELECT p.numproto FROM qe701041 p JOIN qe701042 s"
                              " ON s.numinca = p.numinca AND s.numboletim = p.numboletim AND s.numdistrito = p.numdistrito"
                              " WHERE p.numinca = :i AND p.numproto IS NOT NULL AND s.numdistrito = :d AND ")
                          + cheio(S("p.codlab")) + S(" AND ") + vazio(S("s.confamostra"))
                          + filtroPeriodo(p, S("p"), &binds)
                          + S(") ORDER BY b.numproto, b.numboletim, b.numdistrito, a.codamostra"));
    q.bind(binds).exec();
    agruparTramite(r, q, RotulosTramite(), {});
    return r;
}

NoTramite Tramite::arvoreDevolvida(int distrito, const std::optional<PeriodoColeta> &p,
                                   const std::function<void(int, int)> &progresso) const
{
    NoTramite r = no(NoTramite::Distrito, distrito, raiz(distrito), 10);
    QVariantMap binds = {{S("i"), m_numinca}, {S("d"), distrito}};
    const QString per = filtroPeriodo(p, S("b"), &binds);
    // Protocols with a confirmed sample of the district, not "NR", without a
    // destination, whose bulletin has no occurrence of the district other
    // than a death (5, 6, 12).
    const QString protocolos =
        S("SELECT p.numproto FROM qe701041 p JOIN qe701042 s ON s.numinca = p.numinca AND s.numboletim = p.numboletim"
          " AND s.numdistrito = p.numdistrito WHERE p.numinca = :i AND s.numdistrito = :d AND p.numproto IS NOT NULL AND ")
        + cheio(S("p.codlab")) + S(" AND ") + cheio(S("s.confamostra"))
        + S(" AND coalesce(s.resultamostra, '') <> 'NR' AND ") + vazio(S("s.tpocorlaudo"))
        + S(" AND p.numboletim NOT IN (SELECT h.numboletim FROM qe701043 h WHERE h.numinca = :i AND h.numdistrito = :d"
            " AND coalesce(h.tpocorlaudo, '') NOT IN ('5', '6', '12'))")
        + filtroPeriodo(p, S("p"), &binds);
    db::Query q(m_db, S("SELECT b.numproto, b.numboletim, b.numdistrito, a.codamostra, a.nomecao, a.resultamostra"
                        ", CASE WHEN ")
                          + cheio(S("a.confamostra"))
                          + S(" THEN 1 ELSE 0 END AS confirmada"
                              // Every bulletin with samples; only the confirmed ones become nodes.
                              " FROM qe701041 b JOIN qe701042 a ON a.numinca = b.numinca AND a.numboletim = b.numboletim"
                              " AND a.numdistrito = b.numdistrito"
                              " WHERE b.numinca = :i AND b.numproto IS NOT NULL AND ")
                          + cheio(S("b.codlab")) + per + S(" AND b.numproto IN (") + protocolos
                          + S(") ORDER BY b.numproto, b.numboletim, b.numdistrito, a.codamostra"));
    q.bind(binds).exec();

    // The deaths of the survey's samples, for the nodes' suffixes.
    QHash<QString, QString> mortes;
    {
        db::Query m(m_db, S("SELECT numboletim, numdistrito, codamostra, tpocorlaudo FROM qe701043 WHERE numinca = :i"
                            " AND tpocorlaudo IN ('5', '6', '12') ORDER BY CodHistorico DESC"));
        m.bind(S("i"), m_numinca).exec();
        while (m.next())
            mortes.insert(m.value(0).toString() + QLatin1Char('|') + m.value(1).toString() + QLatin1Char('|')
                              + db::trimmed(m.value(2)),
                          db::trimmed(m.value(3)));
    }
    agruparTramite(r, q, RotulosTramite(), [&mortes](NoTramite &a, db::Query &row) {
        if (row.value(6).toInt() != 1)
            return false;
        const QString morte = mortes.value(row.value(1).toString() + QLatin1Char('|') + row.value(2).toString()
                                           + QLatin1Char('|') + a.chave.toString());
        if (morte == S("5"))
            a.texto += S(" ( Eutanásia Particular )");
        else if (morte == S("6"))
            a.texto += S(" ( Morto )");
        else if (morte == S("12"))
            a.texto += S(" ( Eutanásia CCZ )");
        const QString resultado = db::trimmed(row.value(5));
        a.imagem = resultado == S("PO")                          ? 12
                   : resultado == S("IN") || resultado == S("MO") ? 14
                   : resultado == S("NR")                        ? 11
                                                                 : 15;
        return true;
    });
    if (progresso) {
        const int total = int(r.filhos.size());
        for (int i = 1; i <= total; ++i)
            progresso(i, total);
    }
    return r;
}

} // namespace murva::laboratory
