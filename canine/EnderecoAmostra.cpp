/*
 * Answers address questions about a sample with read-only lookups: a street by its code, the
 * number of streets under a name prefix, and the sector of a block. Street lookups go to the
 * tables that territory::tabelaPadrao names, the block lookup to qe701008 within the district
 * given at construction. The methods do not call each other and keep no state between calls;
 * setorDaQuadra compares the block text exactly as passed, without running it through quadra()
 * first.
 */
#include "canine/EnderecoAmostra.h"

#include "canine/AtividadeCampo.h"
#include "platform/system/Formats.h"
#include "platform/db/Query.h"
#include "territory/FormataQuadra.h"
#include "territory/Registros.h"

namespace murva::canine {

namespace {
QString txt(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }
} // namespace

// The text must parse as an integer, or no query runs and achados stays Nenhum. The conditions on
// b sit in the WHERE, so a street with no matching neighbourhood row drops out in spite of the
// LEFT JOIN.
EnderecoAmostra::Logradouro EnderecoAmostra::porCodigo(const QString &codigo) const
{
    Logradouro r;
    bool ok = false;
    const int n = sys::parseInt(codigo, &ok);
    if (!ok)
        return r;
    db::Query q(m_db, QStringLiteral("SELECT a.NUM_LOGR, a.NUM_SEQU_LOGR, a.TIP_LOGR, a.NOM_LOGR, b.NOM_BAIR FROM ")
                          + territory::tabelaPadrao(m_db, "pesquisalograd") + QStringLiteral(" a LEFT JOIN ")
                          + territory::tabelaPadrao(m_db, "bairro")
                          + QStringLiteral(" b ON (a.NUM_BAIR = b.NUM_BAIR) WHERE a.NUM_LOGR = :c AND b.sit_regt = 'A' "
                                           "AND b.tip_clss_bair = 'O'"));
    q.bind(QStringLiteral("c"), n).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return r;
    // Two or more rows give only Varios; the text fields stay empty, so the caller is not handed
    // an arbitrary one of them.
    if (rows.size() > 1) {
        r.achados = Logradouro::Varios;
        return r;
    }
    const QVariantMap rua = linhaMinuscula(rows.first());
    r.achados = Logradouro::Um;
    r.codigo = txt(rua.value(QStringLiteral("num_logr")));
    r.sequencia = txt(rua.value(QStringLiteral("num_sequ_logr")));
    r.tipo = txt(rua.value(QStringLiteral("tip_logr")));
    r.nome = txt(rua.value(QStringLiteral("nom_logr")));
    return r;
}

qlonglong EnderecoAmostra::contarPorNome(const QString &nome) const
{
    // An empty text leaves the pattern "%", which counts every street whose name is not null.
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM ") + territory::tabelaPadrao(m_db, "pesquisalograd")
                          + QStringLiteral(" WHERE NOM_LOGR LIKE :n"),
                      {{QStringLiteral("n"), nome.trimmed() + QLatin1Char('%')}})
        .toLongLong();
}

QString EnderecoAmostra::quadra(const QString &digitada) { return territory::FormataQuadra(digitada); }

EnderecoAmostra::Setor EnderecoAmostra::setorDaQuadra(const QVariant &area, const QString &quadra) const
{
    Setor s;
    db::Query q(m_db, QStringLiteral("SELECT nrsetctm FROM qe701008 WHERE nridedis = :d AND nrideaab = :a AND cdquactm = :q"));
    const auto naArea =
        q.bind({{QStringLiteral("d"), m_distrito}, {QStringLiteral("a"), area}, {QStringLiteral("q"), quadra}}).exec().rows();
    // One row in the informed area settles the sector without a message; the district is searched
    // only when the area has no row at all.
    if (naArea.size() == 1) {
        s.setor = txt(naArea.first().first());
        return s;
    }
    s.abrirPesquisa = true;
    if (naArea.size() > 1) {
        s.mensagem = QStringLiteral("A quadra foi localizada em mais de uma área.");
        return s;
    }
    db::Query t(m_db, QStringLiteral("SELECT DISTINCT nrsetctm, nrideaab FROM qe701008 WHERE nridedis = :d AND cdquactm = :q"));
    const auto noDistrito = t.bind({{QStringLiteral("d"), m_distrito}, {QStringLiteral("q"), quadra}}).exec().rows();
    // The area had no row, so the single sector and area pair found here belongs to another area:
    // the sector is still returned, with a warning that names both areas, and the picker stays
    // closed.
    if (noDistrito.size() == 1) {
        const QVariantMap r = linhaMinuscula(noDistrito.first());
        s.setor = txt(r.value(QStringLiteral("nrsetctm")));
        s.mensagem = QStringLiteral("Quadra localizada na área ") + txt(r.value(QStringLiteral("nrideaab")))
            + QStringLiteral(" e não na ") + txt(area) + QStringLiteral(" como foi informado.");
        s.aviso = true;
        s.abrirPesquisa = false;
        return s;
    }
    s.mensagem = noDistrito.isEmpty() ? QStringLiteral("A quadra não encontrada no distrito.")
                                      : QStringLiteral("A quadra foi localizada em mais de um setor dentro de sua regional.");
    return s;
}

} // namespace murva::canine
