/*
 * Reads and writes the staff rows of qe701006 and the signature pictures in assinatura.
 * CadastroUsuario takes the typed columns as a map from column name to value; inclui and altera
 * add the derived and bookkeeping columns, then turn the keys into the statement and the values
 * into binds. A new row goes through inserirPessoa, which picks its key. The writes run inside
 * db::save, with the password hashed before it begins. Existing rows are addressed by cdauxsan and
 * nridedis together.
 */
#include "shell/Staff.h"
#include "platform/db/Dialect.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/Password.h"

#include <QStringList>

namespace murva::shell {

int menorCodigoLivre(const QSqlDatabase &db)
{
    return int(db::lowestFreeCode(db, QStringLiteral("qe701006"), QStringLiteral("cdauxsan")));
}

// colunas must leave out cdauxsan, which is put in front of its keys when the column list is
// built.
int inserirPessoa(const QSqlDatabase &db, const QVariantMap &colunas)
{
    const QString sql =
        db::insertStatement(QStringLiteral("qe701006"), QStringList{QStringLiteral("cdauxsan")} + colunas.keys());
    // The code is read in turn with every other writer of the table (any
    // district), and taken again if a row written around the rule holds it.
    return int(db::insertWithNewKey(
        db, [&] { return qint64(menorCodigoLivre(db)); },
        [&](qint64 key) {
            // Each attempt starts from a fresh copy, so a second try carries only its own key.
            QVariantMap w = colunas;
            w.insert(QStringLiteral("cdauxsan"), key);
            db::execute(db, sql, w);
        }));
}

namespace usuario {

QString nivelDoPerfil(const QString &codUsuarioGrupo)
{
    const QString c = codUsuarioGrupo.trimmed();
    return (c == QLatin1String("5") || c == QLatin1String("6") || c == QLatin1String("7")) ? QStringLiteral("ADM")
                                                                                             : QStringLiteral("OPE");
}

QVariant distritoDaLegenda(const QString &dsidedis)
{
    if (dsidedis.contains(QLatin1String("CCZ")))
        return 0;
    if (dsidedis.contains(QLatin1String("KRVE")))
        return 10;
    bool ok = false;
    // A caption beginning with 3 gives 3; an empty one, or one beginning with a letter, fails the
    // conversion and gives the NULL.
    const int digito = dsidedis.left(1).toInt(&ok);
    return ok ? QVariant(digito) : QVariant();
}

int chaveDistrito(const QString &nridedis, const QString &dsidedis)
{
    // The number goes before the caption: a nridedis holding 3000 gives 3 whatever dsidedis says.
    // The caption counts only when none of 1000 to 9000 is found.
    for (int d = 1; d <= 9; ++d)
        if (nridedis.contains(QString::number(d * 1000)))
            return d;
    if (dsidedis.contains(QLatin1String("CCZ")))
        return 0;
    if (dsidedis.contains(QLatin1String("KRVE")))
        return 10;
    return -1;
}

} // namespace usuario

CadastroUsuario::CadastroUsuario(QSqlDatabase db) : m_db(std::move(db)) {}

bool CadastroUsuario::jaCadastrado(const QString &nome, int nridedis) const
{
    // Each column gets its own query and the first hit ends the search. The coalesce keeps rows
    // with a NULL Controle, which a bare comparison with 'E' would drop.
    for (const char *coluna : {"Nome", "nmauxsan"}) {
        const QString sql = QStringLiteral(" select %1 from qe701006 where murva_fold(%1) = murva_fold(:nome) "
                                           "and coalesce(Controle, '') <> 'E' and nridedis = :nridedis LIMIT 1")
                                .arg(QString::fromLatin1(coluna));
        if (db::scalar(m_db, sql, {{QStringLiteral("nome"), nome}, {QStringLiteral("nridedis"), nridedis}}).isValid())
            return true;
    }
    return false;
}

namespace {
// The columns every save derives: the access level from the profile and
// the typed password hashed.
void derivados(QVariantMap &valores)
{
    // Without CodUsuarioGrupo the level comes out as "OPE", so altera too needs the profile among
    // its columns, or an "ADM" person would lose the level.
    valores.insert(QStringLiteral("cdatisan"),
                   usuario::nivelDoPerfil(valores.value(QStringLiteral("CodUsuarioGrupo")).toString()));
    // A missing cdsensan stays missing, so altera then leaves the stored password as it is.
    const auto senha = valores.constFind(QStringLiteral("cdsensan"));
    if (senha != valores.cend())
        valores.insert(QStringLiteral("cdsensan"), hashPassword(senha.value().toString()));
}
} // namespace

int CadastroUsuario::inclui(QVariantMap valores, int nridedis, const QString &dsidedis, const QString &tpvinsan,
                            const QVariant &usuario) const
{
    derivados(valores);
    return db::save(m_db, "CadastroUsuario::inclui", [&] {
        valores.insert(QStringLiteral("nridedis"), nridedis);
        valores.insert(QStringLiteral("Distrito"), usuario::distritoDaLegenda(dsidedis));
        // An empty link is stored as NULL and a longer one is cut to its first 10 characters.
        valores.insert(QStringLiteral("tpvinsan"), tpvinsan.isEmpty() ? QVariant() : QVariant(tpvinsan.left(10)));
        valores.insert(QStringLiteral("InseridoPor"), usuario);
        valores.insert(QStringLiteral("UltimaOperacao"), QStringLiteral("I"));
        valores.insert(QStringLiteral("InseridoEm"), db::Dialect::of(m_db).bindable(db::serverNow(m_db)));
        const int codigo = inserirPessoa(m_db, valores);
        return codigo;
    });
}

void CadastroUsuario::altera(QVariantMap valores, const QVariantMap &chave, const QVariant &usuario) const
{
    derivados(valores);
    db::save(m_db, "CadastroUsuario::altera", [&] {
        valores.insert(QStringLiteral("ModificadoPor"), usuario);
        valores.insert(QStringLiteral("ModificadoEm"), db::Dialect::of(m_db).bindable(db::serverNow(m_db)));
        valores.insert(QStringLiteral("UltimaOperacao"), QStringLiteral("A"));
        // The keys go into the statement as column names and only the values are bound: Nome
        // becomes "Nome = :Nome".
        QStringList sets;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            sets << it.key() + QStringLiteral(" = :") + it.key();
        QVariantMap binds = valores;
        // The old_ prefix keeps the key searched for apart from a cdauxsan or nridedis among the
        // new values, which would otherwise share its bind name.
        binds.insert(QStringLiteral("old_cdauxsan"), chave.value(QStringLiteral("cdauxsan")));
        binds.insert(QStringLiteral("old_nridedis"), chave.value(QStringLiteral("nridedis")));
        db::execute(m_db,
                    QStringLiteral("update qe701006 set ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" where cdauxsan = :old_cdauxsan and nridedis = :old_nridedis"),
                    binds);
    });
}

QVariantMap CadastroUsuario::pessoa(const QVariantMap &chave) const
{
    db::Query q(m_db, QStringLiteral("select * from qe701006 where cdauxsan = :c and nridedis = :d"));
    q.bind(QStringLiteral("c"), chave.value(QStringLiteral("cdauxsan")))
        .bind(QStringLiteral("d"), chave.value(QStringLiteral("nridedis")))
        .exec();
    const QList<QVariantMap> rows = q.rows();
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

std::optional<QByteArray> CadastroUsuario::assinatura(const QVariant &nridedis, const QVariant &cdauxsan) const
{
    db::Query q(m_db, QStringLiteral(" select imagen from assinatura where nridedis = :d and cdauxsan = :c"));
    q.bind(QStringLiteral("d"), nridedis).bind(QStringLiteral("c"), cdauxsan).exec();
    // Only a missing row gives nullopt; a row without a picture goes on to the return below.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

void CadastroUsuario::gravaAssinatura(const QVariant &nridedis, const QVariant &cdauxsan, const QByteArray &imagem) const
{
    db::save(m_db, "CadastroUsuario::gravaAssinatura", [&] {
        const QVariantMap chave = {{QStringLiteral("d"), nridedis}, {QStringLiteral("c"), cdauxsan}};
        // Delete and insert serve a first picture and a replacement alike. Both stand in one save,
        // so a failed insert does not cost the old picture.
        db::execute(m_db, QStringLiteral(" delete from assinatura where nridedis = :d and cdauxsan = :c"), chave);
        // The delete has no :imagen, so the picture is added to a copy of its binds.
        QVariantMap v = chave;
        v.insert(QStringLiteral("imagen"), imagem);
        db::execute(m_db, QStringLiteral("insert into assinatura (cdauxsan, nridedis, imagen) values (:c, :d, :imagen)"), v);
    });
}

} // namespace murva::shell
