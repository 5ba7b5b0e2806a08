#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace murva::shell {

// The code of a new staff member: the lowest code from 1 that no row of
// qe701006 holds, over every district and status (an inactive row keeps its
// code). With 1..N all in use it is N + 1: the old rule answered 0 there,
// and 0 would have been handed out again and again.
int menorCodigoLivre(const QSqlDatabase &db);

// Inserts a staff row with the columns given (cdauxsan aside) under the
// lowest free code, inside the caller's transaction, and returns the code.
// Two saves at once, of one district or of two, never take the same code.
// Throws DbError.
int inserirPessoa(const QSqlDatabase &db, const QVariantMap &colunas);

// What the register derives from the login context and the profile, apart
// from the form so that it reads plainly.
namespace usuario {
// The access level a profile gives: "ADM" for profiles 5, 6 and 7, else "OPE".
QString nivelDoPerfil(const QString &codUsuarioGrupo);
// The kind of unit of a person registered from a district caption: 0 the
// central unit ("CCZ"), 10 the laboratory ("KRVE"), else the caption's
// first digit. An unknown caption gives a NULL.
QVariant distritoDaLegenda(const QString &dsidedis);
// The distrito.CodDistrito the district field shows for the logged user:
// 1..9 for the districts, 0 for the central unit, 10 for the laboratory;
// -1 when none of them fits.
int chaveDistrito(const QString &nridedis, const QString &dsidedis);
} // namespace usuario

// The user register's writes, each one transaction; the form gathers the
// typed columns and shows the outcome.
class CadastroUsuario {
public:
    explicit CadastroUsuario(QSqlDatabase db);

    // Whether a person of the district who is not inactive (Controle not "E")
    // has the name, in the full-name column or in the older login-name
    // column, case and accents aside.
    bool jaCadastrado(const QString &nome, int nridedis) const;

    // A new person under the lowest free code, in the logged user's district
    // (`dsidedis` gives the kind of unit), of the employment link `tpvinsan`,
    // inserted by `usuario` at the server's time. `valores` holds the typed
    // columns, CodUsuarioGrupo giving the access level and cdsensan the typed
    // password, stored hashed. Returns the code. Throws DbError, or
    // PasswordHashError before anything is written.
    int inclui(QVariantMap valores, int nridedis, const QString &dsidedis, const QString &tpvinsan,
               const QVariant &usuario) const;
    // The person found by `chave` (cdauxsan and nridedis as read) takes the
    // typed columns, changed by `usuario` at the server's time; cdsensan,
    // when given, is the new typed password. The person keeps his district,
    // unit and employment link. Throws DbError or PasswordHashError.
    void altera(QVariantMap valores, const QVariantMap &chave, const QVariant &usuario) const;

    // The person's row as stored (column names in lower case); empty when
    // no row has the key (cdauxsan and nridedis).
    QVariantMap pessoa(const QVariantMap &chave) const;

    // The person's stored signature picture: none when no signature row
    // exists, an empty picture when the row holds none.
    std::optional<QByteArray> assinatura(const QVariant &nridedis, const QVariant &cdauxsan) const;
    // The person's signature picture in place of the stored one.
    void gravaAssinatura(const QVariant &nridedis, const QVariant &cdauxsan, const QByteArray &imagem) const;

private:
    QSqlDatabase m_db;
};

} // namespace murva::shell
