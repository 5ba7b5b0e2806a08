/*
 * Holds the rules and database access for entering a bulletin's samples and their exam results.
 * Free functions build and check sample codes and validate the typed data before a write. One
 * class, bound to a survey and a district, suggests the next code letter, checks blocks and
 * sectors, and reads, inserts, updates and deletes samples; its insert and update start from the
 * same column map and add their own differences. A second class supplies the lists of methods,
 * lots and results, where the chosen sample type leads to the methods and the chosen method to the
 * lots and results.
 */
#include "canine/SequenciaColeta.h"

#include "canine/AmostrasBoletim.h"
#include "platform/db/Insert.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/ConversionError.h"
#include "shell/TextHelpers.h"
#include "territory/FormataQuadra.h"
#include "territory/Raio.h"

namespace murva::canine {

// Pads a single character: "5" becomes "05", while "12" and empty text come back merely trimmed.
QString formataSetor(const QString &setor)
{
    const QString t = setor.trimmed();
    return t.size() == 1 ? QStringLiteral("0") + t : t;
}

// The layout is the district's first digit, a letter and the bulletin number: district "1000",
// letter A and bulletin "123" give "1A123". The checks below read the same positions.
QString codigoAmostra(const QString &codDistrito, QChar letra, const QString &numboletim)
{
    return codDistrito.left(1) + letra + numboletim.trimmed();
}

// Expects a district that is not empty, since its first character is read without a test. The
// length check comes first so that the digit, the letter and at least one more character exist.
bool codigoConforme(const QString &codigo, const QString &codDistrito, const QString &numboletim)
{
    if (codigo.size() < 3)
        return false;
    const QChar letra = codigo.at(1);
    if (letra < QLatin1Char('A') || letra > QLatin1Char(kUltimaLetra))
        return false;
    if (codigo.at(0) != codDistrito.left(1).at(0))
        return false;
    const QString b = numboletim.trimmed();
    return codigo.mid(2, b.size()) == b;
}

// A confirmed sample is locked for every level except "SUP".
bool bloqueioConfirmado(const QString &confamostra, const QString &nivel)
{
    return confamostra.trimmed() == QLatin1String("OK") && nivel.trimmed() != QLatin1String("SUP");
}

// Returns the first failure found, with its message and the name of the control concerned; an
// empty result means the data passed. The order of the tests therefore decides which message the
// user sees when several things are wrong.
Falha validarAmostra(const DadosAmostra &d, bool central, const QString &situacao, const QString &categoria,
                     const QString &codDistrito, const QString &descricaoInquerito)
{
    const QString codigo = d.codamostra.trimmed();
    const QString boletim = d.numboletim.trimmed();
    // The length test must stay first, as it guards the character access after it. "1A123" passes
    // for bulletin "123" and fails for "124". An empty bulletin is let through here so that it
    // gets its own message further down.
    if (codigo.size() < 3 || !codigo.at(0).isDigit() || (!boletim.isEmpty() && codigo.mid(2) != boletim))
        return {QStringLiteral("Amostra inválida."), QStringLiteral("txtCodAmostra")};
    if (d.sexo.isEmpty())
        return {QStringLiteral("Falta informar o sexo do animal."), QStringLiteral("btnCancelar")};
    if (descricaoInquerito.trimmed().isEmpty())
        return {QStringLiteral("Seleção Obrigatório do Inquérito Canino"), QStringLiteral("btnCancelar")};
    if (boletim.isEmpty())
        return {QStringLiteral("Número do boletim inválido."), QStringLiteral("txtBoletim")};
    // The letter O marks the end of the range: "1O123" is refused for bulletin "123" in district
    // "1000".
    if (codigo == codDistrito.left(1) + QLatin1Char('O') + boletim)
        return {QStringLiteral("Limite para o Código da Amostra Ultrapassado"), QStringLiteral("txtCodAmostra")};
    if (!central && d.quadra.trimmed().isEmpty())
        return {QStringLiteral("Número do Quarteirão Obrigatório"), QStringLiteral("txtQuart")};
    // Situation "0" is a worked house and requires owner and dog; "1" is one not worked and
    // requires a reason instead.
    const bool trabalhada = situacao == QLatin1String("0");
    if (trabalhada && d.proprietario.trimmed().isEmpty())
        return {QStringLiteral("Proprietário Obrigatório - Casa Trabalhada"), QStringLiteral("txtProprietario")};
    // The central unit may leave the address blank, just as it may leave out the block above.
    if (!central) {
        if (d.codlograd.trimmed().isEmpty())
            return {QStringLiteral("Código do Logradouro Obritatório"), QStringLiteral("txtdesclograd")};
        if (d.tipolograd.trimmed().isEmpty())
            return {QStringLiteral("Tipo do Logradouro Inválido"), QStringLiteral("txtdesclograd")};
        if (d.desclograd.trimmed().isEmpty())
            return {QStringLiteral("Logradouro Inválido"), QStringLiteral("txtdesclograd")};
        if (d.numero.trimmed().isEmpty())
            return {QStringLiteral("Número da Residência Inválido"), QStringLiteral("txtNum")};
    }
    if (trabalhada && d.nomecao.trimmed().isEmpty())
        return {QStringLiteral("Cão Obrigatório - Casa Trabalhada"), QStringLiteral("txtNomeCao")};
    if (situacao == QLatin1String("1") && d.motivo <= 0)
        return {QStringLiteral("Situação Obrigatório - Casa não Trabalhada"), QStringLiteral("txtmotivrecc")};
    // Reason 6 is the one with free text, so it needs the text filled in; the saved row keeps that
    // text for this reason alone.
    if (d.motivo == 6 && d.outroMotivo.trimmed().isEmpty())
        return {QStringLiteral("Situação é igual a \"Outros\", Campo \"Especificar\" Obrigatório"),
                QStringLiteral("txtmotivrecc")};
    if (categoria == QLatin1String("MO") && d.codigoAnterior.trimmed().isEmpty())
        return {QStringLiteral("Histórico Monitorar, Código da Amostra Monitorar/Inconclusivo Obrigatório"),
                QStringLiteral("txtCodAmostDuv")};
    if (categoria == QLatin1String("IN") && d.codigoAnterior.trimmed().isEmpty())
        return {QStringLiteral("Histórico Inconclusivo, Código da Amostra Monitorar/Inconclusivo Obrigatório"),
                QStringLiteral("txtCodAmostDuv")};
    // The numbers the statement takes: one typed that is none stops it
    // with the conversion error before anything is written.
    for (const QString &numero : {boletim, d.setor.trimmed(), d.codlograd.trimmed(), d.numero.trimmed()})
        if (!numero.isEmpty() && !inteiro(numero))
            return {ui::notAWholeNumber(numero), {}, true};
    return {};
}

SequenciaColeta::SequenciaColeta(const QSqlDatabase &db, int numinca, int distrito)
    : m_db(db), m_numinca(numinca), m_distrito(distrito)
{
}

// The codes of one bulletin differ in their letter, so descending order puts the latest first:
// "1C123" comes before "1B123". A bulletin without samples passes empty text on. The result is
// optional because letters are limited by kUltimaLetra, so callers must handle having none.
std::optional<QChar> SequenciaColeta::proximaLetra(int numboletim) const
{
    db::Query q(m_db, QStringLiteral("SELECT codamostra FROM qe701042 WHERE numboletim = :b AND numinca = :i "
                                     "AND numdistrito = :d ORDER BY codamostra DESC"));
    q.bind({{"b", numboletim}, {"i", m_numinca}, {"d", m_distrito}}).exec();
    return letraSeguinte(q.next() ? q.value(0).toString() : QString(), QLatin1Char(kUltimaLetra));
}

// Looks within the survey and district given at construction; a code that exists elsewhere is
// reported as not found.
std::optional<QVariantMap> SequenciaColeta::ler(const QString &codamostra) const
{
    db::Query q(m_db, QStringLiteral("SELECT * FROM qe701042 WHERE codamostra = :c AND numinca = :i AND numdistrito = :d"));
    q.bind({{"c", codamostra}, {"i", m_numinca}, {"d", m_distrito}}).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<QVariantMap> SequenciaColeta::boletimDaAmostra(const QString &codamostra) const
{
    db::Query q(m_db, QStringLiteral("SELECT a.codlab, a.catboletim FROM qe701042 b JOIN qe701041 a ON "
                                     "a.numinca = b.numinca AND a.numboletim = b.numboletim AND a.numdistrito = b.numdistrito "
                                     "WHERE b.codamostra = :c AND a.numinca = :i AND a.numdistrito = :d"));
    q.bind({{"c", codamostra}, {"i", m_numinca}, {"d", m_distrito}}).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Returns empty text when the block is valid and otherwise the reason it is not. The tests go from
// the narrowest match to the widest, so that the first hit gives the most precise message.
QString SequenciaColeta::conferirQuadra(int area, const QString &setor, const QString &quadra) const
{
    const QString base = QStringLiteral("SELECT count(*) FROM qe701008 a LEFT JOIN qe701008_Status b "
                                        "ON a.id_qe701008_Status = b.id_qe701008_Status WHERE a.cdquactm = :q");
    // A sector that is not a number is left out of the conditions instead of failing: the first
    // two tests then match on area alone and the sector-only test is skipped.
    int s = 0;
    const bool comSetor = inteiro(setor, &s);
    // Each condition is appended to the shared query, so the binds passed along must match the
    // placeholders in that condition, plus :q from the base.
    auto conta = [&](const QString &cond, const QVariantMap &binds) {
        return db::scalar(m_db, base + cond, binds).toLongLong() > 0;
    };
    const QString areaSetor = comSetor ? QStringLiteral(" AND a.nrideaab = :a AND a.nrsetctm = :s")
                                       : QStringLiteral(" AND a.nrideaab = :a");
    QVariantMap vas{{"q", quadra}, {"a", area}};
    if (comSetor)
        vas.insert("s", s);
    if (conta(areaSetor + QStringLiteral(" AND b.nome = 'ATIVO'"), vas))
        return {};
    if (conta(areaSetor + QStringLiteral(" AND b.nome = 'INATIVO'"), vas))
        return QStringLiteral("Quadra inativa!");
    // Reached when the block is neither active nor inactive in the requested place. A block
    // registered in area 3, sector 5 and asked for as area 3, sector 7 ends here.
    if (conta(QStringLiteral(" AND a.nrideaab = :a"), {{"q", quadra}, {"a", area}}))
        return QStringLiteral("Quadra em outro setor!");
    if (comSetor && conta(QStringLiteral(" AND a.nrsetctm = :s"), {{"q", quadra}, {"s", s}}))
        return QStringLiteral("Quadra em outro área!");
    return QStringLiteral("Quadra não cadastrada!!");
}

// Empty text means the sector exists in the area. Otherwise a second count without the area tells
// a sector that belongs to another area from one that exists nowhere; text that is no number is
// answered without a query.
QString SequenciaColeta::conferirSetor(int area, const QString &setor) const
{
    int s = 0;
    if (!inteiro(setor, &s))
        return QStringLiteral("Setor não cadastrado!");
    if (db::scalar(m_db, QStringLiteral("SELECT count(*) FROM qe701008 WHERE nrideaab = :a AND nrsetctm = :s"),
                   {{"a", area}, {"s", s}})
            .toLongLong()
        > 0)
        return {};
    if (db::scalar(m_db, QStringLiteral("SELECT count(*) FROM qe701008 WHERE nrsetctm = :s"), {{"s", s}}).toLongLong() > 0)
        return QStringLiteral("Setor não cadastrado na área %1 !").arg(area);
    return QStringLiteral("Setor não cadastrado!");
}

namespace {
// Blank text becomes a null that still carries the string type, so the column gets NULL instead of
// an empty string.
QVariant textoOuNulo(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.trimmed());
}
using shell::inteiroOuNulo;
} // namespace

// Builds the columns common to insert and update, with blank inputs turned into typed nulls. The
// entry time comes from the database server, not from the workstation's clock. Each call sets the
// typist and the time again, so an update overwrites those of the first entry.
QVariantMap SequenciaColeta::valores(const DadosAmostra &d, int digitador, const QSqlDatabase &padrao) const
{
    QVariantMap v{{"codamostra", d.codamostra.trimmed()},
                  {"numboletim", inteiroOuNulo(d.numboletim)},
                  {"numdistrito", m_distrito},
                  {"numinca", m_numinca},
                  {"cdauxdig", digitador},
                  {"dtdigsequencia", db::serverNow(m_db)},
                  // The block is a code: kept padded, as text.
                  {"numquart", textoOuNulo(territory::FormataQuadra(d.quadra))},
                  {"nompropri", textoOuNulo(d.proprietario)},
                  {"codlograd", inteiroOuNulo(d.codlograd)},
                  {"seqlograd", inteiroOuNulo(d.seqlograd)},
                  {"tipolograd", textoOuNulo(d.tipolograd)},
                  {"desclograd", textoOuNulo(d.desclograd)},
                  {"numendprop", inteiroOuNulo(d.numero)},
                  {"aptocomprop", textoOuNulo(d.complemento)},
                  {"nomecao", textoOuNulo(d.nomecao)},
                  {"motivorecusa", d.motivo > 0 ? QVariant(d.motivo) : QVariant(QMetaType(QMetaType::Int))},
                  {"outmotivrec", d.motivo == 6 ? textoOuNulo(d.outroMotivo) : QVariant(QMetaType(QMetaType::QString))},
                  {"codamostduvmon", textoOuNulo(d.codigoAnterior)},
                  {"NumincaDuvMon", d.codigoAnterior.trimmed().isEmpty() || d.inqueritoAnterior.isNull()
                                        ? QVariant(QMetaType(QMetaType::Int))
                                        : d.inqueritoAnterior},
                  {"CaoSexo", textoOuNulo(d.sexo)}};
    // These two are left out of the map when blank instead of being set to null, so an update does
    // not touch what is stored. The district is taken from the first four characters of the text:
    // "1000 - X" gives 1000.
    if (!d.cczDistrito.trimmed().isEmpty())
        v.insert("CCZDistrito", inteiroOuNulo(d.cczDistrito.left(4)));
    if (!d.cczCategoria.trimmed().isEmpty())
        v.insert("CCZCategoria", d.cczCategoria);
    // Coordinates only for a street with a house number.
    if (inteiro(d.codlograd) && inteiro(d.numero)) {
        // The lookup uses the separate connection `padrao`, not the one the sample is written to.
        // A coordinate not found is stored as null; without a numeric street and house number the
        // keys are absent and an update leaves the stored pair alone.
        const auto xy = territory::coordenadasRaio(padrao, d.codlograd, d.numero);
        v.insert("Cood_X", xy.first.isValid() ? xy.first : QVariant(QMetaType(QMetaType::Double)));
        v.insert("Cood_Y", xy.second.isValid() ? xy.second : QVariant(QMetaType(QMetaType::Double)));
    }
    return v;
}

// Adds to the common columns what a new row needs, including the initial situation "A".
void SequenciaColeta::inserir(const DadosAmostra &d, int digitador, const QSqlDatabase &padrao) const
{
    QVariantMap v = valores(d, digitador, padrao);
    v.insert("num_setr", inteiroOuNulo(d.setor));
    v.insert("Situacao", QStringLiteral("A"));
    if (v.contains("Cood_X"))
        v.insert("Cood_obs", QString());
    db::save(m_db, "SequenciaColeta::inserir", [&] { db::insertRow(m_db, QStringLiteral("qe701042"), v); });
}

// Updates the row identified by code, district and survey, so a sample's code cannot be changed
// this way: a different code would address a different row.
void SequenciaColeta::alterar(const DadosAmostra &d, int digitador, const QSqlDatabase &padrao) const
{
    QVariantMap v = valores(d, digitador, padrao);
    v.insert("nrsetctm", inteiroOuNulo(d.setor));
    // An update does not move a sample to another bulletin, so the column is dropped before the
    // SET list is built from the map.
    v.remove("numboletim");
    QStringList sets;
    // The three key columns stay out of the SET list but remain in the map, because the WHERE
    // clause binds them from there. The column names come from literals in this class and not from
    // typed input; the values travel as binds.
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key() != QLatin1String("codamostra") && it.key() != QLatin1String("numinca")
            && it.key() != QLatin1String("numdistrito"))
            sets << it.key() + QStringLiteral(" = :") + it.key();
    db::save(m_db, "SequenciaColeta::alterar", [&] {
        db::Query(m_db, QStringLiteral("UPDATE qe701042 SET %1 WHERE codamostra = :codamostra AND numdistrito = :numdistrito "
                                       "AND numinca = :numinca")
                            .arg(sets.join(", ")))
            .bind(v)
            .exec();
    });
}

void SequenciaColeta::excluir(const QString &codamostra, int numboletim) const
{
    db::save(m_db, "SequenciaColeta::excluir", [&] {
        excluirAmostrasComExames(m_db, m_numinca, m_distrito, numboletim, codamostra);
    });
}

// The survey is a parameter because the earlier sample may belong to a different one from the
// survey this object works on. The district is not restricted either: if several districts have
// the code, the first row returned is used.
std::optional<QVariantMap> SequenciaColeta::amostraAnterior(const QString &codigo, const QVariant &numinca) const
{
    db::Query q(m_db, QStringLiteral("SELECT b.* FROM qe701041 a JOIN qe701042 b ON a.numinca = b.numinca AND "
                                     "a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim "
                                     "WHERE b.codamostra = :c AND a.numinca = :i"));
    q.bind({{"c", codigo.trimmed()}, {"i", numinca}}).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// ------------------------------------------------------------ result group

bool GrupoResultado::digitaResultado(int distrito) const
{
    // A single row for the district in this table is enough to allow entering results there.
    return db::scalar(m_db, QStringLiteral("SELECT count(*) FROM digita_result_distrito WHERE numdistrito = :d"),
                      {{"d", distrito}})
               .toLongLong()
        > 0;
}

// The methods depend on both the sample type and the district. A type that is not a number, such
// as an empty selection, gives an empty list without a query.
QList<ItemLista> GrupoResultado::metodos(const QString &tipoAmostra, int distrito) const
{
    QList<ItemLista> out;
    int tipo = 0;
    if (!inteiro(tipoAmostra, &tipo))
        return out;
    db::Query q(m_db, QStringLiteral("SELECT DISTINCT b.id_tipo_metodo_exame, b.nome FROM tipo_metodo_exame_tipo_amostra a "
                                     "LEFT JOIN tipo_metodo_exame b ON a.id_tipo_metodo_exame = b.id_tipo_metodo_exame "
                                     "WHERE a.id_tipo_amostra = :t AND a.numdistrito = :d ORDER BY b.id_tipo_metodo_exame"));
    q.bind({{"t", tipo}, {"d", distrito}}).exec();
    while (q.next())
        out << ItemLista{q.value(0).toInt(), db::trimmed(q.value(1))};
    return out;
}

// Recovers the number from a list entry by taking the text before the first space: "12 - X" gives
// 12. An entry that does not start with a number gives no method, so entries must keep the number
// in front.
std::optional<int> GrupoResultado::idMetodo(const QString &item)
{
    int id = 0;
    if (!inteiro(item.section(QLatin1Char(' '), 0, 0), &id))
        return std::nullopt;
    return id;
}

// The conditions on method and district discard lots without a match in the joined tables, so a
// lot shows up only where it was assigned to the district.
QStringList GrupoResultado::lotes(int metodo, int distrito) const
{
    db::Query q(m_db, QStringLiteral("SELECT a.Numero_lote FROM lote_exame a "
                                     "LEFT JOIN tipo_metodo_exame b ON a.id_tipo_metodo_exame = b.id_tipo_metodo_exame "
                                     "LEFT JOIN lote_exame_distrito c ON a.Id_lote_exame = c.id_lote_exame "
                                     "WHERE b.id_tipo_metodo_exame = :m AND c.NumDistrito = :d ORDER BY a.Numero_lote"));
    q.bind({{"m", metodo}, {"d", distrito}}).exec();
    QStringList out;
    while (q.next())
        out << db::trimmed(q.value(0));
    return out;
}

QList<ItemLista> GrupoResultado::resultados(int metodo) const
{
    db::Query q(m_db, QStringLiteral("SELECT a.Id_Tipo_resultado, b.nome FROM Tipo_resultado_tipo_metodo_exame a "
                                     "LEFT JOIN Tipo_Resultado b ON a.Id_Tipo_resultado = b.Id_Tipo_resultado "
                                     "WHERE a.id_tipo_metodo_exame = :m ORDER BY a.Id_Tipo_resultado"));
    q.bind("m", metodo).exec();
    QList<ItemLista> out;
    while (q.next())
        out << ItemLista{q.value(0).toInt(), db::trimmed(q.value(1))};
    return out;
}

// The method is matched by name here, not by number as in the lists above, and the name is
// compared as passed. The lot number is trimmed first.
bool GrupoResultado::loteExiste(const QString &lote, int distrito, const QString &nomeMetodo) const
{
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM lote_exame a LEFT JOIN lote_exame_distrito b "
                                     "ON a.Id_lote_exame = b.id_lote_exame LEFT JOIN tipo_metodo_exame c "
                                     "ON a.id_tipo_metodo_exame = c.id_tipo_metodo_exame "
                                     "WHERE a.Numero_lote = :l AND b.NumDistrito = :d AND c.nome = :n"),
                      {{"l", lote.trimmed()}, {"d", distrito}, {"n", nomeMetodo}})
               .toLongLong()
        > 0;
}

// The text contains a carriage return, which separates the statement from the instruction to the
// user.
QString GrupoResultado::mensagemSemLote()
{
    return QStringLiteral("Nenhum lote cadastrado para este MÉTODO.\rO laboratório deverá cadastrar previamente um "
                          "lote de exame para ser utilizado em sua regional.");
}

} // namespace murva::canine
