/*
 * Splits large collars into small and medium ones and keeps each district's three size indices.
 * One large collar makes two small ones, and two large ones make three medium. Indices are
 * fixed-point integers scaled by kEscala, so sums and thirds are computed without rounding errors
 * of a double. lerIndice and textoIndice convert to and from the decimal-comma text,
 * divisaoAutomatica goes from a stock and a mix to a division, and divisaoPorProduzidas from the
 * finished collars back to those taken. IndicesColeira reads, checks and stores the indices as
 * text parameters, one per size and district.
 */
#include "collars/Fracionamento.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"

#include <QRegularExpression>

namespace murva::collars {

namespace {
// Floor of a / b for b > 0, also below zero.
template <typename T> T piso(T a, T b)
{
    // Integer division in C++ truncates towards zero, so a negative quotient with a remainder
    // needs one less: -7 / 2 gives -3 and becomes -4.
    T q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

constexpr qint64 kEscala = 1'000'000'000'000'000; // 10^kCasasIndice
} // namespace

std::optional<Indice> lerIndice(const QString &texto)
{
    // Read as every typed number is ("0.25" is no index); the digits are
    // then taken as they are, an index keeping more of them than a double.
    if (!sys::readDecimal(texto))
        return std::nullopt;
    // Sign, whole part and decimals, once the thousands points are removed. Either side of the
    // comma may be empty, but not both.
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d*)(?:,(\\d*))?$"));
    const auto m = re.match(texto.trimmed().remove(QLatin1Char('.')));
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString inteiro = m.captured(2);
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0')))
        inteiro.remove(0, 1);
    // An index is a fraction of one: a whole part of more than four digits
    // is no index.
    if (inteiro.size() > 4)
        return std::nullopt;
    const qint64 parte = inteiro.isEmpty() ? 0 : inteiro.toLongLong();
    // The decimals are padded on the right to the full scale: "25" becomes 25 followed by thirteen
    // zeros, so "0,25" is a quarter of kEscala. Digits beyond kCasasIndice are cut, not rounded.
    const qint64 fracao = m.captured(3).left(kCasasIndice).leftJustified(kCasasIndice, QLatin1Char('0')).toLongLong();
    const qint64 v = parte * kEscala + fracao;
    return m.captured(1).isEmpty() ? v : -v;
}

QString textoIndice(Indice valor)
{
    const qint64 a = valor < 0 ? -valor : valor;
    QString s = QString::number(a / kEscala);
    // Padding on the left keeps the zeros after the comma, so 0,05 does not turn into 0,5. The
    // trailing zeros are then dropped, and a whole number gets no comma.
    if (const qint64 f = a % kEscala) {
        QString d = QStringLiteral("%1").arg(f, kCasasIndice, 10, QLatin1Char('0'));
        while (d.endsWith(QLatin1Char('0')))
            d.chop(1);
        s += QLatin1Char(',') + d;
    }
    return valor < 0 ? QLatin1Char('-') + s : s;
}

// Divides n large collars by the mix p, m, g. With n = 10 and 0,2, 0,3, 0,5, a thousand finished
// collars need o = 100 + 200 + 500 = 800 large ones. That gives s = 2, t = 3 and u = 6, so 1 is
// cut for small, 2 for medium, 6 stay large and k = 1 is left over. The result is 1, 2, 7 taken
// and 2, 3, 7 produced.
std::optional<Divisao> divisaoAutomatica(int n, Indice p, Indice m, Indice g)
{
    // e = p x 1000, f = m x 1000, h = g x 1000, held exactly as fractions
    // of the index scale, so that 2/3 of the medium size stays exact.
    using Grande = __int128;
    // 128 bits because e alone reaches 10^18 for an index of 1, and multiplying it by n = 10 would
    // already overflow 64 bits.
    const Grande escala = kEscala;
    const Grande e = Grande(p) * 1000, f = Grande(m) * 1000, h = Grande(g) * 1000;
    // Large collars needed for 1000 finished collars of the mix.
    const Grande o = piso(e, 2 * escala) + piso(f * 2, 3 * escala) + piso(h, escala);
    // A mix that needs no large collar has no division; o is also the divisor below.
    if (o <= 0)
        return std::nullopt;
    const Grande s = piso(Grande(n) * e, o * escala);
    Grande t = piso(Grande(n) * f, o * escala);
    const Grande u = piso(Grande(n) * h, o * escala);
    // Medium collars come in threes, so t drops to the multiple of 3 at or below it: 8 becomes 6.
    t -= ((t % 3) + 3) % 3;
    const Grande b = piso(s, Grande(2));
    const Grande c = piso(t * 2, Grande(3));
    const Grande d = u;
    // What rounding down left unassigned. It is added to the large collars taken, so the three
    // figures taken add up to n.
    const Grande k = n - (b + c + d);
    Divisao r;
    r.tomadas = {int(b), int(c), int(d + k)};
    r.produzidas = {int(2 * b), int(t), int(k >= 1 ? d + k : d)};
    return r;
}

// Works backwards from the finished collars: 4 small, 6 medium and 1 large need 2 + 4 + 1 = 7
// large ones. Quantities that would leave part of a collar over return only a message, medium
// being tested before small.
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

// The parameter's name ends in the district's number, as in "indiceColeiraMedia12" for district
// 12. tamanho must be 0 to 2, in the order small, medium, large.
QString IndicesColeira::nome(int tamanho, int nridedis)
{
    static const char *const nomes[] = {"indiceColeiraPequena", "indiceColeiraMedia", "indiceColeiraGrande"};
    return QString::fromLatin1(nomes[tamanho]) + QString::number(nridedis);
}

// A missing or unreadable index counts as 0. existem is true only when all three rows are there,
// even if the text of one cannot be read; textos keeps each text as stored.
Indices IndicesColeira::ler() const
{
    Indices r;
    int achados = 0;
    for (int t = 0; t < 3; ++t) {
        db::Query q(m_db, QStringLiteral("SELECT valor_parametro FROM parametro WHERE nome_parametro = :n"));
        q.bind(QStringLiteral("n"), nome(t, m_nridedis)).exec();
        Indice v = 0;
        if (q.next()) {
            ++achados;
            r.textos[t] = q.value(0).toString();
            v = lerIndice(r.textos[t]).value_or(0);
        }
        (t == Pequena ? r.p : t == Media ? r.m : r.g) = v;
    }
    r.existem = achados == 3;
    return r;
}

// Checks in passes over all three fields: empty, then not a number, then negative, then the total.
// An empty large index is thus reported before a mistyped small one. Where a Recusa concerns one
// field, it carries that field's position.
Indices IndicesColeira::checar(const QString &pequena, const QString &media, const QString &grande)
{
    static const char *const faltas[] = {"Falta informa o índice da coleira da coleira pequena.",
                                         "Falta informa o índice da coleira da coleira média.",
                                         "Falta informa o índice da coleira da coleira grande."};
    const QString textos[] = {pequena, media, grande};
    Indice v[3];
    for (int t = 0; t < 3; ++t)
        if (textos[t].trimmed().isEmpty())
            throw Recusa(QString::fromUtf8(faltas[t]), t);
    for (int t = 0; t < 3; ++t) {
        const auto m = lerIndice(textos[t]);
        if (!m)
            throw IndiceNaoNumerico(ui::notANumber(textos[t].trimmed()));
        v[t] = *m;
    }
    for (int t = 0; t < 3; ++t)
        if (v[t] < 0)
            throw Recusa(QStringLiteral("Não é permitido número negativo."), t);
    // Summed exactly: 0,2 + 0,7 + 0,1 and 0,3333 + 0,3333 + 0,3334 are 1.
    if (v[0] + v[1] + v[2] != kEscala)
        throw Recusa(QStringLiteral("O índice da total deve ser igual a 1."));
    Indices r;
    r.p = v[0];
    r.m = v[1];
    r.g = v[2];
    for (int t = 0; t < 3; ++t)
        r.textos[t] = textos[t];
    r.existem = true;
    return r;
}

void IndicesColeira::gravar(const QString &pequena, const QString &media, const QString &grande)
{
    // Throws on a bad index before anything is written; the Indices it returns are not needed, as
    // the typed text is what gets stored.
    checar(pequena, media, grande);
    // Each index as the user typed it.
    const QString v[3] = {pequena, media, grande};
    db::save(m_db, "IndicesColeira::gravar", [&] {
        for (int t = 0; t < 3; ++t) {
            const QVariantMap b{{QStringLiteral("n"), nome(t, m_nridedis)}, {QStringLiteral("v"), v[t]}};
            db::Query u(m_db, QStringLiteral("UPDATE parametro SET valor_parametro = :v WHERE nome_parametro = :n"));
            u.bind(b).exec();
            // A district that never had its indices gets them now.
            if (u.numRowsAffected() <= 0)
                db::execute(m_db, QStringLiteral("INSERT INTO parametro (nome_parametro, valor_parametro) VALUES (:n, :v)"), b);
        }
    });
}

} // namespace murva::collars
