#include "collars/Fracionamento.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/ConversionError.h"

#include <QRegularExpression>

namespace murva::collars {

namespace {
// Floor of a / b for b > 0, also below zero.
qint64 piso(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}
} // namespace

std::optional<int> milesimos(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(-?)(\\d*)(?:[.,](\\d{0,3}))?\\s*$"));
    const auto m = re.match(texto);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const int inteiro = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int fracao = m.captured(3).leftJustified(3, QLatin1Char('0')).toInt();
    const int v = inteiro * 1000 + fracao;
    return m.captured(1).isEmpty() ? v : -v;
}

QString textoIndice(int milesimos)
{
    QString s = QString::number(std::abs(milesimos) / 1000);
    int f = std::abs(milesimos) % 1000;
    if (f) {
        QString d = QStringLiteral("%1").arg(f, 3, 10, QLatin1Char('0'));
        while (d.endsWith(QLatin1Char('0')))
            d.chop(1);
        s += QLatin1Char(',') + d;
    }
    return milesimos < 0 ? QLatin1Char('-') + s : s;
}

std::optional<Divisao> divisaoAutomatica(int n, int e, int f, int h)
{
    // Large collars needed for 1000 finished collars of the mix, kept in
    // thirds so that the 2/3 of the medium size stays exact.
    const qint64 o = piso(e, 2) + piso(qint64(f) * 2, 3) + h;
    if (o <= 0)
        return std::nullopt;
    const qint64 s = piso(qint64(n) * e, o);
    qint64 t = piso(qint64(n) * f, o);
    const qint64 u = piso(qint64(n) * h, o);
    t -= ((t % 3) + 3) % 3;
    const qint64 b = piso(s, 2);
    const qint64 c = piso(t * 2, 3);
    const qint64 d = u;
    const qint64 k = n - (b + c + d);
    Divisao r;
    r.tomadas = {int(b), int(c), int(d + k)};
    r.produzidas = {int(2 * b), int(t), int(k >= 1 ? d + k : d)};
    return r;
}

Reverso divisaoPorProduzidas(int ps, int ms, int gk)
{
    Reverso r;
    if (ms % 3 != 0) {
        r.mensagem = QStringLiteral("Valor de coleiras \"Média\" deve ser multiplo de 3.");
        return r;
    }
    if (ps % 2 != 0) {
        r.mensagem = QStringLiteral("Valor de coleiras \"Pequena\" deve ser multiplo de 2.");
        return r;
    }
    r.divisao.produzidas = {ps, ms, gk};
    r.divisao.tomadas = {ps / 2, ms / 3 * 2, gk};
    return r;
}

IndicesColeira::IndicesColeira(const QSqlDatabase &db, int nridedis) : m_db(db), m_nridedis(nridedis) {}

QString IndicesColeira::nome(int tamanho, int nridedis)
{
    static const char *const nomes[] = {"indiceColeiraPequena", "indiceColeiraMedia", "indiceColeiraGrande"};
    return QString::fromLatin1(nomes[tamanho]) + QString::number(nridedis);
}

Indices IndicesColeira::ler() const
{
    Indices r;
    int achados = 0;
    for (int t = 0; t < 3; ++t) {
        db::Query q(m_db, QStringLiteral("SELECT valor_parametro FROM parametro WHERE nome_parametro = :n"));
        q.bind(QStringLiteral("n"), nome(t, m_nridedis)).exec();
        int v = 0;
        if (q.next()) {
            ++achados;
            v = milesimos(q.value(0).toString()).value_or(0);
        }
        (t == Pequena ? r.p : t == Media ? r.m : r.g) = v;
    }
    r.existem = achados == 3;
    return r;
}

Indices IndicesColeira::checar(const QString &pequena, const QString &media, const QString &grande)
{
    static const char *const faltas[] = {"Falta informa o índice da coleira da coleira pequena.",
                                         "Falta informa o índice da coleira da coleira média.",
                                         "Falta informa o índice da coleira da coleira grande."};
    const QString textos[] = {pequena, media, grande};
    int v[3];
    for (int t = 0; t < 3; ++t)
        if (textos[t].trimmed().isEmpty())
            throw Recusa(QString::fromUtf8(faltas[t]), t);
    for (int t = 0; t < 3; ++t) {
        const auto m = milesimos(textos[t]);
        if (!m)
            throw IndiceNaoNumerico(ui::notANumber(textos[t].trimmed()));
        v[t] = *m;
    }
    for (int t = 0; t < 3; ++t)
        if (v[t] < 0)
            throw Recusa(QStringLiteral("Não é permitido número negativo."), t);
    // Summed in thousandths: 0,2 + 0,7 + 0,1 is exactly 1.
    if (v[0] + v[1] + v[2] != 1000)
        throw Recusa(QStringLiteral("O índice da total deve ser igual a 1."));
    return Indices{v[0], v[1], v[2], true};
}

void IndicesColeira::gravar(const QString &pequena, const QString &media, const QString &grande)
{
    const Indices i = checar(pequena, media, grande);
    const int v[3] = {i.p, i.m, i.g};
    db::save(m_db, "IndicesColeira::gravar", [&] {
        for (int t = 0; t < 3; ++t) {
            const QVariantMap b{{QStringLiteral("n"), nome(t, m_nridedis)}, {QStringLiteral("v"), textoIndice(v[t])}};
            db::Query u(m_db, QStringLiteral("UPDATE parametro SET valor_parametro = :v WHERE nome_parametro = :n"));
            u.bind(b).exec();
            // A district that never had its indices gets them now.
            if (u.numRowsAffected() <= 0)
                db::execute(m_db, QStringLiteral("INSERT INTO parametro (nome_parametro, valor_parametro) VALUES (:n, :v)"), b);
        }
    });
}

} // namespace murva::collars
