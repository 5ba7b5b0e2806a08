/*
 * Reads and writes the first-generation bulletins in two tables, headers in qe701051 and items in
 * qe701052, and checks the texts typed for them. Statements are assembled from shared condition
 * strings and column lists, and helpers build the matching bind maps, so a column name doubles as
 * its placeholder and as its key in the caller's map. The free functions test or format codes,
 * charges and categories; those that take text alone need no database. A new header gets its
 * number first, and its items are then stored under that number and operation. Inserts do not name
 * nridedis, while later reads, updates and deletes find a row only if it is null.
 */
#include "spraying/BoletimAntigo.h"

#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/system/Formats.h"
#include "shell/FixedCodes.h"
#include "shell/TextHelpers.h"
#include "spraying/Boletins.h"


namespace murva::spraying {

namespace {
using shell::S;

// The older rows only: a current row sharing number or code is never hit.
const QString kAntigo = QStringLiteral(" and nridedis is null");
// The placeholder names here must match the keys that chave() and chaveItem() put in the bind map;
// the operation's column is num_idto_oper but its placeholder is :oper.
const QString kDoBoletim = QStringLiteral("numbole = :numbole and num_idto_oper = :oper");
const QString kDoItem = QStringLiteral("seqbole = :seqbole and numbole = :numbole and num_idto_oper = :oper");

QVariantMap chave(qint64 numbole, qint64 oper) { return {{S("numbole"), numbole}, {S("oper"), oper}}; }

QVariantMap chaveItem(const QString &seqbole, qint64 numbole, qint64 oper)
{
    QVariantMap m = chave(numbole, oper);
    m.insert(S("seqbole"), seqbole);
    return m;
}

// Returns the first row only, so a caller whose condition can match several gets whichever the
// database delivers first.
std::optional<QVariantMap> linhaUnica(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    db::Query q(db, sql);
    q.bind(binds).exec();
    const QList<QVariantMap> r = q.rows(1);
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

const QStringList &colunasCabecalhoAntigo()
{
    static const QStringList c{S("numdist"), S("areabrg"), S("datborr"), S("agesani"), S("semepid"), S("catbole"),
                               S("numsupe"), S("numsitu"), S("numdigi"), S("datdigi"), S("codcadastravel")};
    return c;
}

// Gives "numdist = :numdist, areabrg = :areabrg" and so on, to be bound with the map valoresDe()
// makes from the same list.
QString sets(const QStringList &colunas)
{
    QStringList s;
    for (const QString &c : colunas)
        s << c + S(" = :") + c;
    return s.join(S(", "));
}

// The result has an entry for every listed column and nothing else: a column absent from `origem`
// gets an empty QVariant, as does a text of blanks. An update fed by this map therefore overwrites
// all its columns, so callers must pass the full set of values and not just the changed ones.
QVariantMap valoresDe(const QVariantMap &origem, const QStringList &colunas)
{
    QVariantMap m;
    for (const QString &c : colunas) {
        QVariant v = origem.value(c);
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            v = QVariant();
        m.insert(c, v);
    }
    return m;
}
} // namespace

std::optional<QChar> letraAntiga(int itens)
{
    // 0 stored items give "A" and 13 give "N"; 14 or a negative count give none.
    if (itens < 0 || itens >= kMaxItensBoletimAntigo)
        return std::nullopt;
    return QChar(char16_t(u'A' + itens));
}

// With district "12" and bulletin "25", "1B25" conforms: only the district's first character is
// compared, and the rest after the letter must equal the whole number. A lower-case letter is
// refused.
bool codigoAntigoConforme(const QString &codigo, const QString &codDistrito, const QString &numbole)
{
    const QString c = codigo.trimmed();
    // Three characters are the least that hold digit, letter and number; the test also keeps the
    // at() calls below within range.
    if (c.size() < 3 || codDistrito.isEmpty())
        return false;
    const QChar l = c.at(1);
    return c.at(0) == codDistrito.at(0) && l >= u'A' && l < QChar(char16_t(u'A' + kMaxItensBoletimAntigo))
        && c.mid(2) == numbole.trimmed();
}

// Looks only at what follows the first comma: "2,5" and "2" pass, "2," and "2,50" do not. Whether
// the text is a number at all is left to cargasValor().
bool cargasValidas(const QString &texto)
{
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return true;
    const QString resto = texto.mid(virgula + 1);
    return resto == S("5") || resto == S("0");
}

QVariant cargasValor(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const std::optional<double> v = sys::readDecimal(t);
    return v ? QVariant(*v) : QVariant();
}

QString formataCargas(const QString &texto)
{
    const QVariant v = cargasValor(texto);
    // Text that cannot be read goes back as typed, so the user still sees it; a box of blanks
    // becomes empty.
    if (!v.isValid())
        return texto.trimmed().isEmpty() ? QString() : texto;
    return QString::asprintf("%8.1f", v.toDouble()).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString rotuloCodigoAntigo(const QString &categoria)
{
    // Takes the code before the first space of a caption, so "CE - ..." and a bare "CE" are
    // treated alike.
    const QString c = categoria.section(QLatin1Char(' '), 0, 0);
    if (c == S("CE") || c == S("CPC"))
        return S("Código do Censitário :");
    if (c == S("RH"))
        return S("Código do Raio :");
    if (c == S("AM") || c == S("CPA"))
        return S("Código do Amostral :");
    return {};
}

QString dicaCategoriaAntiga(const QString &categoria)
{
    const QString c = categoria.section(QLatin1Char(' '), 0, 0);
    const QString inicio = S("O cadastramento do boletim com a categoria ");
    const QString q = S("\"");
    if (c == S("CE"))
        return inicio + q + S("CENSITÁRIO") + q
            + S(" exige que se faça um cadastramento prévio, informe o código do  censitário  cadastrado no campo ao lado.");
    if (c == S("RH"))
        return inicio + q + S("RAIO HUMANO") + q
            + S(" exige que se faça um cadastramento prévio, informe o código do  Raio Humano  cadastrado no campo ao lado.");
    if (c == S("AM"))
        return inicio + q + S("AMOSTRAL") + q
            + S(" exige que se faça um cadastramento prévio, informe o código do amostral cadastrado no campo ao lado.");
    if (c == S("CPC"))
        return inicio + q + S("CÃO  POSITIVO CENSITÁRIO") + q
            + S(" exige que se faça um cadastramento prévio do censitário, informe o código do  censitário  cadastrado no campo ao lado.");
    if (c == S("CPA"))
        return inicio + q + S("CÃO  POSITIVO AMOSTRAL") + q
            + S(" exige que se faça um cadastramento prévio do censitário, informe o código do  amostral cadastrado no campo ao lado.");
    // A category without a register gets no sentence, only its first two characters.
    return categoria.left(2);
}

QString confereCodigoCadastravel(const QSqlDatabase &db, const QString &categoria, qint64 codigo, qint64 nridedis,
                                 qint64 oper)
{
    // The category picks the table and the message together; one that has no register returns
    // early, before any query.
    const QString c = categoria.section(QLatin1Char(' '), 0, 0);
    QString sql, msg;
    const QString q = S("\"");
    if (c == S("AM") || c == S("CPA")) {
        sql = S("SELECT CodAmostral FROM amostral where CodAmostral = :codigo");
        msg = q + S("AMOSTRAL") + q + S(" não cadastrado!");
    } else if (c == S("CE") || c == S("CPC")) {
        sql = S("SELECT CodCen FROM censitario where CodCen = :codigo");
        msg = q + S("CENSITÁRIO") + q + S(" não cadastrado!");
    } else if (c == S("RH")) {
        sql = S("SELECT CodRaio FROM Raio where CodRaio = :codigo");
        msg = S("Raio Humano não cadastrado!");
    } else {
        return {};
    }
    // The register's survey number is compared with the operation number.
    sql += S(" and NumDistrito = :dist and NumInca = :oper");
    // The selected column is the one matched against the code, so a row that is found yields a
    // value and an invalid result means no such row.
    const bool achou =
        db::scalar(db, sql, {{S("codigo"), codigo}, {S("dist"), nridedis}, {S("oper"), oper}}).isValid();
    return achou ? QString() : msg;
}

// The order matters to indiceCategoriaAntiga(): the eight two-letter codes must stay first, ahead
// of CPC, CPA and the empty entry.
const QStringList &categoriasAntigas()
{
    static const QStringList c = shell::categoryCaptions(
        {S("AM"), S("CE"), S("CP"), S("DE"), S("IN"), S("MO"), S("RH"), S("CA"), S("CPC"), S("CPA"), QString()},
        shell::CategorySpelling::Spraying);
    return c;
}

int indiceCategoriaAntiga(const QString &catbole)
{
    const QString c = catbole.trimmed();
    // Only two-letter codes can select an entry; "CPC" or an empty value gives -1.
    if (c.size() != 2)
        return -1;
    // Covers the two-letter entries only. The space added to the code makes it match a whole code:
    // "CP" stops at index 2.
    for (int i = 0; i < 8; ++i)
        if (categoriasAntigas().at(i).startsWith(c + S(" ")))
            return i;
    return -1;
}

// Shared by insereItem() and alteraItem(), so a column added here is both inserted and updated.
// The key columns stay out, which is why an update cannot move an item to another code or
// bulletin.
const QStringList &colunasItemAntigo()
{
    static const QStringList c{S("codamp"), S("numquat"), S("nomprop"), S("codlogr"), S("seqlogr"), S("tiplogr"),
                               S("deslogr"), S("numende"), S("numapto"), S("quacarg"), S("proutil"), S("uniborr"),
                               S("motirec"), S("obsborr"), S("numdigi"), S("datdigi")};
    return c;
}

BoletimAntigo::BoletimAntigo(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<QVariantMap> BoletimAntigo::cabecalho(qint64 numbole, qint64 oper) const
{
    return linhaUnica(m_db, S("select * from qe701051 where ") + kDoBoletim + kAntigo, chave(numbole, oper));
}

std::optional<QVariantMap> BoletimAntigo::cabecalhoDoDistrito(qint64 numbole, qint64 oper, qint64 numdist) const
{
    QVariantMap b = chave(numbole, oper);
    b.insert(S("numdist"), numdist);
    return linhaUnica(m_db, S("select * from qe701051 where ") + kDoBoletim + S(" and numdist = :numdist") + kAntigo,
                      b);
}

bool BoletimAntigo::temItens(qint64 numbole, qint64 oper) const
{
    return linhaUnica(m_db, S("select numbole from qe701052 where ") + kDoBoletim + kAntigo, chave(numbole, oper))
        .has_value();
}

// `valores` is taken by value because each try writes its own number into it. Any number or
// operation the caller left in the map is replaced.
qint64 BoletimAntigo::insereCabecalho(QVariantMap valores, qint64 oper)
{
    const QStringList colunas = QStringList{S("numbole"), S("num_idto_oper")} + colunasCabecalhoAntigo();
    const QString sql = db::insertStatement(S("qe701051"), colunas);
    valores.insert(S("num_idto_oper"), oper);
    // The condition names the operation alone, without kAntigo, so the numbering is not limited to
    // the older rows.
    return db::insertWithNextKey(m_db, S("qe701051"), S("numbole"), S("num_idto_oper = :o"), {{S("o"), oper}},
                                 [&](qint64 n) {
                                     valores.insert(S("numbole"), n);
                                     db::execute(m_db, sql, valoresDe(valores, colunas));
                                 });
}

void BoletimAntigo::alteraCabecalho(qint64 numbole, qint64 oper, const QVariantMap &valores)
{
    QVariantMap b = valoresDe(valores, colunasCabecalhoAntigo());
    // The key goes in after valoresDe(), which would have dropped it as it is not among the
    // updated columns.
    b.insert(chave(numbole, oper));
    db::save(m_db, "BoletimAntigo::alteraCabecalho", [&] {
        db::execute(m_db, S("update qe701051 set ") + sets(colunasCabecalhoAntigo()) + S(" where ") + kDoBoletim + kAntigo,
                    b);
    });
}

// Deletes the header row alone; temItens() tells beforehand whether the bulletin still has items.
void BoletimAntigo::excluiCabecalho(qint64 numbole, qint64 oper)
{
    db::save(m_db, "BoletimAntigo::excluiCabecalho", [&] { db::execute(m_db, S("delete from qe701051 where ") + kDoBoletim + kAntigo, chave(numbole, oper)); });
}

int BoletimAntigo::contaItens(qint64 numbole, qint64 oper) const
{
    return db::scalar(m_db, S("select count(*) from qe701052 where ") + kDoBoletim + kAntigo, chave(numbole, oper))
        .toInt();
}

bool BoletimAntigo::itemExiste(const QString &seqbole, qint64 numbole, qint64 oper) const
{
    return item(seqbole, numbole, oper).has_value();
}

std::optional<QVariantMap> BoletimAntigo::item(const QString &seqbole, qint64 numbole, qint64 oper) const
{
    return linhaUnica(m_db, S("select * from qe701052 where ") + kDoItem + kAntigo, chaveItem(seqbole, numbole, oper));
}

// Compares letters in the program, so "1C25" wins over "1A25" whatever order the rows arrive in.
// Empty when the bulletin has no items.
QString BoletimAntigo::ultimoItem(qint64 numbole, qint64 oper) const
{
    // The letter is the code's second character; the district digit and the
    // number are the same for every item of the bulletin.
    db::Query q(m_db, S("select seqbole from qe701052 where ") + kDoBoletim + kAntigo);
    q.bind(chave(numbole, oper)).exec();
    QString ultimo;
    while (q.next()) {
        const QString c = db::trimmed(q.value(0));
        if (ultimo.isEmpty() || letraDoCodigo(c) > letraDoCodigo(ultimo))
            ultimo = c;
    }
    return ultimo;
}

// The map must carry seqbole, numbole and num_idto_oper besides the item's columns, since the key
// is read from it.
void BoletimAntigo::insereItem(QVariantMap item)
{
    const QString seqbole = item.value(S("seqbole")).toString();
    const qint64 numbole = item.value(S("numbole")).toLongLong();
    const qint64 oper = item.value(S("num_idto_oper")).toLongLong();
    if (itemExiste(seqbole, numbole, oper))
        throw CodigoOcupado();
    const QStringList colunas = QStringList{S("seqbole"), S("numbole"), S("num_idto_oper")} + colunasItemAntigo();
    try {
        db::execute(m_db, db::insertStatement(S("qe701052"), colunas), valoresDe(item, colunas));
    } catch (const db::DbError &e) {
        // The check above and the insert are separate steps, so another user can save the code in
        // between; the key violation is then reported just like a code found at the check. Other
        // database errors pass on unchanged.
        if (e.isKeyViolation())
            throw CodigoOcupado();
        throw;
    }
}

// The key arguments decide which row is changed; a seqbole inside `item` is ignored.
void BoletimAntigo::alteraItem(const QString &seqbole, qint64 numbole, qint64 oper, const QVariantMap &item)
{
    QVariantMap b = valoresDe(item, colunasItemAntigo());
    b.insert(chaveItem(seqbole, numbole, oper));
    db::save(m_db, "BoletimAntigo::alteraItem", [&] {
        db::execute(m_db, S("update qe701052 set ") + sets(colunasItemAntigo()) + S(" where ") + kDoItem + kAntigo, b);
    });
}

// The remaining items keep their letters, so a deletion can leave a gap in the sequence.
void BoletimAntigo::excluiItem(const QString &seqbole, qint64 numbole, qint64 oper)
{
    db::save(m_db, "BoletimAntigo::excluiItem", [&] {
        db::execute(m_db, S("delete from qe701052 where ") + kDoItem + kAntigo, chaveItem(seqbole, numbole, oper));
    });
}

} // namespace murva::spraying
