/*
 * Checks a bulletin header typed as text and turns it into statements on qe701041. The two
 * checking functions, validarBoletimDiario and conferirEntrega, work on the typed texts alone and
 * answer with the first broken rule. BoletimDiario holds the connection, the survey and the
 * district, and finds one bulletin by those two plus its number. inserir and alterar share the
 * column map built by valores, which turns an unreadable number into NULL instead of refusing it,
 * so validation has to run before them. Each write goes through db::save, labelled with the
 * method's name.
 */
#include "canine/BoletimDiario.h"

#include "canine/AmostrasBoletim.h"
#include "platform/db/Insert.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"
#include "shell/FixedCodes.h"
#include "shell/TextHelpers.h"

namespace murva::canine {

// On failure *valor is left untouched, so callers set their own default first, as numeroOuNulo and
// valores do with 0. A null valor makes this a pure check.
bool inteiro(const QString &texto, int *valor)
{
    bool ok = false;
    const int v = sys::parseInt(texto, &ok, true);
    if (ok && valor)
        *valor = v;
    return ok;
}

namespace {
using shell::vazio;
// A null that still carries the type Int. inserir and alterar recognise blank fields by isNull()
// on this value.
QVariant nulo() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant numeroOuNulo(const QString &t)
{
    int v = 0;
    return inteiro(t, &v) ? QVariant(v) : nulo();
}
// Stores the day at midnight. An unreadable or empty text becomes a typed null, and unlike the
// number columns the date columns are never taken out of the map, so the NULL is written.
QVariant dataOuNula(const QString &t)
{
    const QDate d = sys::parseDate(t);
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}
} // namespace

// The rules run in a fixed order and the first one broken is returned, so the user sees one
// message at a time with the focus on its control. An empty Falha converts to false and means that
// all rules passed.
Falha validarBoletimDiario(const DadosBoletimDiario &d, bool central, const QDate &inicio, const QDate &fim)
{
    if (!inteiro(d.numboletim))
        return {QStringLiteral("Número do Boletim Inválido"), QStringLiteral("txtBoletim")};
    if (!central && !inteiro(d.area))
        return {QStringLiteral("Número da Área de Abrangência Inválida"), QStringLiteral("txtArea")};
    if (!central && vazio(d.areaDescricao))
        return {QStringLiteral("Área de Abrangência Inválida"), QStringLiteral("txtArea")};
    if (sys::readTypedDate(d.coleta).isEmpty() || !sys::parseDate(d.coleta).isValid())
        return {QStringLiteral("Data da Coleta Inválida"), QStringLiteral("txtDtColeta")};
    const QDate coleta = sys::parseDate(d.coleta);
    // A survey date that is not valid switches its own bound off. The first day is excluded and
    // the last included: for a survey from 01/03 to 31/03, a collection on 01/03 is refused, while
    // 02/03 and 31/03 pass.
    if ((inicio.isValid() && inicio >= coleta) || (fim.isValid() && coleta > fim))
        return {QStringLiteral("Data Fora de Conformidade para o Inquérito Selecionado"), QStringLiteral("txtDtColeta")};
    // Agents 1 and 2 are required unless the user is central. The index is zero-based and the
    // texts are one-based, so i = 1 checks agente[1] and points to txtAgSanit2.
    for (int i = 0; i < 2 && !central; ++i) {
        const QString n = QString::number(i + 1);
        const QString campo = QStringLiteral("txtAgSanit") + n;
        if (!inteiro(d.agente[i]))
            return {QStringLiteral("Código do Agente Sanitário %1 Inválido").arg(n), campo};
        if (vazio(d.agenteNome[i]))
            return {QStringLiteral("Agente Sanitário %1 Inválido").arg(n), campo};
    }
    // The third agent is optional, for central users as well: blank passes, but anything typed
    // must be a number. Its name is not checked.
    if (!vazio(d.agente[2]) && !inteiro(d.agente[2]))
        return {QStringLiteral("Código do Agente Sanitário 3 Inválido"), QStringLiteral("txtAgSanit3")};
    if (vazio(d.semana))
        return {QStringLiteral("Semana Epidemiológica Inválida"), QStringLiteral("txtSemEpi")};
    if (vazio(d.categoria))
        return {QStringLiteral("Categoria Inválida"), QStringLiteral("txtcategoriac")};
    if (!inteiro(d.supervisor))
        return {QStringLiteral("Código do Supervisor Inválido"), QStringLiteral("txtSup")};
    if (vazio(d.supervisorNome))
        return {QStringLiteral("Supervisor Inválido"), QStringLiteral("txtSup")};
    // The position starts at 0 for the first material, so only a negative value means that none
    // was chosen.
    if (d.material < 0)
        return {QStringLiteral("Material da Coleta Inválido"), QStringLiteral("txtmatcoletac")};
    return {};
}

// Delivery on the collection day is accepted, and so is exactly 15 days later. Collected on 01/03,
// a delivery on 16/03 gives daysTo = 15 and passes; 17/03 gives 16 and brings the message.
QString conferirEntrega(const QString &coleta, const QString &entrega)
{
    const QDate c = sys::parseDate(coleta), e = sys::parseDate(entrega);
    if (!c.isValid() || !e.isValid())
        return {};
    if (e < c)
        return QStringLiteral("Data da Coleta não Pode ser Maior que a Data da Entrega");
    if (c.daysTo(e) > 15)
        return QStringLiteral("O Prazo de Entrega está Ultrapassando 15 Dias");
    return {};
}

QStringList categoriasDistrito()
{
    return shell::categoryCaptions({QStringLiteral("AM"), QStringLiteral("CE"), QStringLiteral("CP"), QStringLiteral("DE"),
                                    QStringLiteral("IN"), QStringLiteral("MO"), QStringLiteral("RH"), QStringLiteral("CA")});
}

QStringList categoriasCentral()
{
    return shell::categoryCaptions({QStringLiteral("CA"), QStringLiteral("OC"), QStringLiteral("RC"), QStringLiteral("AD")});
}

// Categories with a label here are the same three that codigoCategoriaExiste looks up. alterar
// uses an empty label as the sign that the category has no record code, so a new coded category
// must be added in both places.
QString rotuloCodigoCategoria(const QString &categoria)
{
    if (categoria == QLatin1String("CE"))
        return QStringLiteral("Censitário");
    if (categoria == QLatin1String("RH"))
        return QStringLiteral("Raio");
    if (categoria == QLatin1String("AM"))
        return QStringLiteral("Amostral");
    return {};
}

BoletimDiario::BoletimDiario(const QSqlDatabase &db, int numinca, int distrito)
    : m_db(db), m_numinca(numinca), m_distrito(distrito)
{
}

// No row gives nullopt, which keeps a bulletin that does not exist apart from a failed query.
std::optional<QVariantMap> BoletimDiario::ler(int numboletim) const
{
    db::Query q(m_db, QStringLiteral("SELECT * FROM qe701041 WHERE numboletim = :b AND numdistrito = :d AND numinca = :i"));
    q.bind({{"b", numboletim}, {"d", m_distrito}, {"i", m_numinca}}).exec();
    const auto rows = q.rows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// The category picks the table and its code column; a category without a table has nothing to look
// up and counts as existing. The names put in by arg() come from the literals here, while the
// values are bound. The district is a parameter and may differ from m_distrito, but the survey is
// the object's own.
bool BoletimDiario::codigoCategoriaExiste(const QString &categoria, int codigo, int distritoCategoria) const
{
    QString tabela, coluna;
    if (categoria == QLatin1String("AM"))
        tabela = QStringLiteral("Amostral"), coluna = QStringLiteral("CodAmostral");
    else if (categoria == QLatin1String("CE"))
        tabela = QStringLiteral("Censitario"), coluna = QStringLiteral("CodCen");
    else if (categoria == QLatin1String("RH"))
        tabela = QStringLiteral("Raio"), coluna = QStringLiteral("CodRaio");
    else
        return true;
    return db::scalar(m_db,
                      QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :c AND numDistrito = :d AND numInca = :i")
                          .arg(tabela, coluna),
                      {{"c", codigo}, {"d", distritoCategoria}, {"i", m_numinca}})
               .toLongLong()
        > 0;
}

// The map's keys serve both as column names and as placeholder names, so they must match the
// table. An unreadable bulletin number would be stored as 0, which validation prevents.
QVariantMap BoletimDiario::valores(const DadosBoletimDiario &d, int digitador) const
{
    int numboletim = 0;
    inteiro(d.numboletim, &numboletim);
    return {{"numboletim", numboletim},
            {"numinca", m_numinca},
            {"numdistrito", m_distrito},
            {"dtdigboletim", db::serverNow(m_db)},
            {"nrideaab", numeroOuNulo(d.area)},
            {"dtcoleta", dataOuNula(d.coleta)},
            {"dtentrega", dataOuNula(d.entrega)},
            {"cdauxsandig", digitador},
            {"cdauxsan1", numeroOuNulo(d.agente[0])},
            {"cdauxsan2", numeroOuNulo(d.agente[1])},
            {"cdauxsan3", numeroOuNulo(d.agente[2])},
            {"nridesep", d.semana},
            {"catboletim", d.categoria.left(3).trimmed()},
            {"numsuperv", numeroOuNulo(d.supervisor)},
            {"tipomat", d.material},
            {"RaioCensitario", numeroOuNulo(d.codigoCategoria)},
            {"sitboletim", d.situacao}};
}

void BoletimDiario::inserir(const DadosBoletimDiario &d, int digitador) const
{
    QVariantMap v = valores(d, digitador);
    // Columns of fields left blank stay out, as their defaults say.
    for (const char *c : {"nrideaab", "cdauxsan1", "cdauxsan2", "cdauxsan3", "RaioCensitario"})
        if (v.value(QString::fromLatin1(c)).isNull())
            v.remove(QString::fromLatin1(c));
    db::save(m_db, "BoletimDiario::inserir", [&] { db::insertRow(m_db, QStringLiteral("qe701041"), v); });
}

void BoletimDiario::alterar(const DadosBoletimDiario &d, int digitador) const
{
    // An UPDATE leaves alone the columns it does not name, so a blank area or agent keeps the
    // value already stored.
    QVariantMap v = valores(d, digitador);
    for (const char *c : {"nrideaab", "cdauxsan1", "cdauxsan2", "cdauxsan3"})
        if (v.value(QString::fromLatin1(c)).isNull())
            v.remove(QString::fromLatin1(c));
    // A category without a record code stores 0.
    if (rotuloCodigoCategoria(d.categoria).isEmpty() || v.value("RaioCensitario").isNull())
        v.insert("RaioCensitario", 0);
    // The three key columns stay out of SET because they find the row in WHERE. They remain in v,
    // since bind(v) must supply their placeholders too.
    QStringList sets;
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key() != QLatin1String("numboletim") && it.key() != QLatin1String("numinca")
            && it.key() != QLatin1String("numdistrito"))
            sets << it.key() + QStringLiteral(" = :") + it.key();
    db::save(m_db, "BoletimDiario::alterar", [&] {
        db::Query(m_db, QStringLiteral("UPDATE qe701041 SET %1 WHERE numboletim = :numboletim AND numdistrito = :numdistrito "
                                       "AND numinca = :numinca")
                            .arg(sets.join(", ")))
            .bind(v)
            .exec();
    });
}

std::optional<int> BoletimDiario::excluir(int numboletim) const
{
    const QVariant proto = db::scalar(
        m_db, QStringLiteral("SELECT numproto FROM qe701041 WHERE numboletim = :b AND numdistrito = :d AND numinca = :i"),
        {{"b", numboletim}, {"d", m_distrito}, {"i", m_numinca}});
    // A NULL or blank protocol means the bulletin may go. Otherwise its number is returned before
    // any delete runs, and the caller can tell a refusal from a deletion, which returns nullopt.
    if (!proto.isNull() && !proto.toString().trimmed().isEmpty())
        return proto.toInt();
    return db::save(m_db, "BoletimDiario::excluir", [&] {
        // Samples and exams go before the header, inside the same save, so that a failure midway
        // does not leave half a bulletin.
        excluirAmostrasComExames(m_db, m_numinca, m_distrito, numboletim);
        db::execute(m_db, QStringLiteral("DELETE FROM qe701041 WHERE numboletim = :b AND numdistrito = :d AND numinca = :i"),
                    {{"b", numboletim}, {"d", m_distrito}, {"i", m_numinca}});
        return std::nullopt;
    });
}

// The header row stays, so a bulletin emptied this way can turn up in boletinsSemAmostra.
void BoletimDiario::excluirAmostras(int numboletim) const
{
    db::save(m_db, "BoletimDiario::excluirAmostras", [&] {
        excluirAmostrasComExames(m_db, m_numinca, m_distrito, numboletim);
    });
}

// Once numproto is NULL, excluir no longer refuses the bulletin.
void BoletimDiario::liberarProtocolo(int numboletim) const
{
    db::save(m_db, "BoletimDiario::liberarProtocolo", [&] {
        db::execute(m_db, QStringLiteral("UPDATE qe701041 SET numproto = NULL WHERE numboletim = :b AND numdistrito = :d "
                                         "AND numinca = :i"),
                    {{"b", numboletim}, {"d", m_distrito}, {"i", m_numinca}});
    });
}

QList<int> BoletimDiario::boletinsSemAmostra(const QSqlDatabase &db, int distrito)
{
    // A bulletin without samples is one whose first sample is missing. Put as
    // a scalar subquery, PostgreSQL probes the samples' (district, bulletin)
    // index once per bulletin; a NOT EXISTS it turns into an anti join that
    // hashes every sample entry of the district first, several times slower.
    db::Query q(db, QStringLiteral("SELECT a.numboletim FROM qe701041 a WHERE a.numdistrito = :d AND "
                                   "(SELECT 1 FROM qe701042 b WHERE b.numdistrito = a.numdistrito "
                                   "AND b.numboletim = a.numboletim LIMIT 1) IS NULL ORDER BY a.numboletim"));
    q.bind("d", distrito).exec();
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// Walks the list backwards, so the ascending result of boletinsSemAmostra is shown with the
// highest number first. Each number brings its own separator: {3, 7} gives "7, 3, " between the
// quotes.
QString BoletimDiario::mensagemSaida(const QList<int> &boletins)
{
    if (boletins.isEmpty())
        return {};
    QString lista;
    for (auto it = boletins.crbegin(); it != boletins.crend(); ++it)
        lista += QString::number(*it) + QStringLiteral(", ");
    return QStringLiteral("Cadastre a seqüência ou exclua os boletins:\"") + lista + QStringLiteral("\" ");
}

} // namespace murva::canine
