/*
 * Puts together the SQL, bind values and column names for the screen's lists. The caller runs each
 * FonteLista and reads the columns it names, so those names must stay in step with the select
 * list. The district given at construction goes in as :d where a list is narrowed by it, while the
 * static methods depend on their arguments alone. The connection serves just to fit the text to
 * its database: the current time in lotesValidos and the table name in tiposLogradouro.
 */
#include "canine/ListasCampo.h"

#include "platform/db/Dialect.h"
#include "territory/Registros.h"

namespace murva::canine {

namespace {
// Ends in a space and has no WHERE, because lotes and lotesValidos append their own. Both test
// b.NumDistrito, which is null for a batch without a district row, so such batches drop out
// despite the LEFT JOIN.
const QString kLotes = QStringLiteral("SELECT a.Id_lote_exame, a.Numero_lote FROM Lote_exame a "
                                      "LEFT JOIN lote_exame_distrito b ON (a.id_lote_exame = b.id_lote_exame) ");
// DISTINCT is needed because the link table ties a material to methods: one with three methods in
// the district would otherwise come three times.
const QString kMateriais = QStringLiteral("SELECT DISTINCT a.id_tipo_amostra, a.nome FROM tipo_amostra a "
                                          "LEFT JOIN tipo_metodo_exame_tipo_amostra b ON (a.id_tipo_amostra = b.id_tipo_amostra) "
                                          "WHERE b.numDistrito = :d");
} // namespace

FonteLista ListasCampo::equipe() const
{
    // The NULL test stands apart because controle <> 'E' is not true for NULL in SQL; without it,
    // staff with no mark would vanish from the list.
    return {QStringLiteral("SELECT cdauxsan, UPPER(nmauxsan) AS nome FROM qe701006 WHERE nridedis = :d AND "
                           "(controle IS NULL OR controle <> 'E') ORDER BY nmauxsan"),
            {{QStringLiteral("d"), m_distrito}}, QStringLiteral("cdauxsan"), QStringLiteral("nome")};
}

FonteLista ListasCampo::areas() const
{
    // District 0 takes the statement without :d and so has no bind.
    if (m_distrito == 0)
        return {QStringLiteral("SELECT nrideaab, dsideaab FROM qe701030 ORDER BY nridedis, nrideaab"), {},
                QStringLiteral("nrideaab"), QStringLiteral("dsideaab")};
    return {QStringLiteral("SELECT nrideaab, dsideaab FROM qe701030 WHERE nridedis = :d ORDER BY nridedis, nrideaab"),
            {{QStringLiteral("d"), m_distrito}}, QStringLiteral("nrideaab"), QStringLiteral("dsideaab")};
}

FonteLista ListasCampo::materiais(const QString &categoria) const
{
    // Just the first two characters after trimming count, in capitals: " TC 1" gives the NENHUMA
    // row, while "tc" or an empty category goes on to the district's materials.
    if (categoria.trimmed().left(2) == QLatin1String("TC"))
        return {QStringLiteral("SELECT id_tipo_amostra, nome FROM tipo_amostra WHERE nome = 'NENHUMA'"), {},
                QStringLiteral("id_tipo_amostra"), QStringLiteral("nome")};
    return {kMateriais, {{QStringLiteral("d"), m_distrito}}, QStringLiteral("id_tipo_amostra"), QStringLiteral("nome")};
}

FonteLista ListasCampo::metodos()
{
    return {QStringLiteral("SELECT id_tipo_metodo_exame, nome FROM tipo_metodo_exame"), {},
            QStringLiteral("id_tipo_metodo_exame"), QStringLiteral("nome")};
}

FonteLista ListasCampo::metodosDoMaterial(const QVariant &material) const
{
    return {QStringLiteral("SELECT DISTINCT a.id_tipo_metodo_exame, a.nome FROM tipo_metodo_exame a "
                           "LEFT JOIN tipo_metodo_exame_tipo_amostra b ON (a.id_tipo_metodo_exame = b.id_tipo_metodo_exame) "
                           "LEFT JOIN tipo_amostra c ON (b.id_tipo_amostra = c.id_tipo_amostra) "
                           "WHERE c.id_tipo_amostra = :m AND b.numDistrito = :d"),
            {{QStringLiteral("m"), material}, {QStringLiteral("d"), m_distrito}}, QStringLiteral("id_tipo_metodo_exame"),
            QStringLiteral("nome")};
}

FonteLista ListasCampo::lotes() const
{
    return {kLotes + QStringLiteral("WHERE b.NumDistrito = :d"), {{QStringLiteral("d"), m_distrito}},
            QStringLiteral("Id_lote_exame"), QStringLiteral("Numero_lote")};
}

FonteLista ListasCampo::lotesValidos(const QVariant &metodo) const
{
    // The time is spliced in as the dialect's own SQL expression, not bound as a value. A batch
    // with no Data_validade is left out, since a comparison with NULL is not true.
    return {kLotes + QStringLiteral("WHERE a.id_tipo_metodo_exame = :m AND b.NumDistrito = :d AND a.Data_validade >= ")
                + db::Dialect::of(m_db).now(),
            {{QStringLiteral("m"), metodo}, {QStringLiteral("d"), m_distrito}}, QStringLiteral("Id_lote_exame"),
            QStringLiteral("Numero_lote")};
}

FonteLista ListasCampo::lote(const QVariant &idLote)
{
    // Neither district nor validity is tested, so a stored exam still finds its batch after that
    // has expired.
    return {QStringLiteral("SELECT Id_lote_exame, Numero_lote FROM Lote_exame WHERE Id_lote_exame = :l"),
            {{QStringLiteral("l"), idLote}}, QStringLiteral("Id_lote_exame"), QStringLiteral("Numero_lote")};
}

FonteLista ListasCampo::resultados()
{
    return {QStringLiteral("SELECT Id_Tipo_resultado, nome, descricao FROM Tipo_Resultado"), {},
            QStringLiteral("Id_Tipo_resultado"), QStringLiteral("nome"), QStringLiteral("descricao")};
}

FonteLista ListasCampo::resultadosDoMetodo(const QVariant &metodo)
{
    return {QStringLiteral("SELECT a.id_Tipo_resultado, b.nome, b.descricao FROM Tipo_resultado_tipo_metodo_exame a "
                           "LEFT JOIN Tipo_Resultado b ON (a.id_Tipo_resultado = b.Id_Tipo_resultado) "
                           "WHERE a.id_tipo_metodo_exame = :m"),
            {{QStringLiteral("m"), metodo}}, QStringLiteral("id_Tipo_resultado"), QStringLiteral("nome"),
            QStringLiteral("descricao")};
}

FonteLista ListasCampo::posResultados()
{
    return {QStringLiteral("SELECT Id_informacaoPosResultado, Nome, Descricao FROM informacaoPosResultado"), {},
            QStringLiteral("Id_informacaoPosResultado"), QStringLiteral("Nome")};
}

FonteLista ListasCampo::tiposLogradouro() const
{
    // A table name cannot be a bound value, hence the concatenation.
    return {QStringLiteral("SELECT TIP_LOGR, DES_TIP_LOGR FROM ") + territory::tabelaPadrao(m_db, "tipoLogradouro")
                + QStringLiteral(" WHERE SIT_REGT = 'A'"),
            {}, QStringLiteral("TIP_LOGR"), QStringLiteral("DES_TIP_LOGR")};
}

FonteLista ListasCampo::distritos()
{
    return {QStringLiteral("SELECT codLMV, Descricao FROM distrito ORDER BY codLMV"), {}, QStringLiteral("codLMV"),
            QStringLiteral("Descricao")};
}

} // namespace murva::canine
