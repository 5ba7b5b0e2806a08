/*
 * Reads and writes the laboratory's result types, exam methods, materials, decision table,
 * district settings and technical responsible through SQL on one connection. The check methods
 * only return a message and the writing methods do not call them, so a caller has to check first
 * and then write. Each write runs inside db::save, and new rows get their keys through
 * LabRules::insertWithKey. The parts depend on each other: a method's linked results supply the
 * rows of the decision table, which stores result codes as text and methods by id.
 */
#include "laboratory/ConfiguracaoResultado.h"

#include "laboratory/LabRules.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/TextHelpers.h"

namespace murva::laboratory {

namespace {
using shell::S;
} // namespace

// ------------------------------------------------------------ result types

QString ConfiguracaoResultado::checarTipo(const QString &nome, const QString &descricao, int ignorarId) const
{
    if (nome.trimmed().isEmpty())
        return S("Falta preencher o nome do resultado.");
    if (descricao.trimmed().isEmpty())
        return S("Falta preencher a descrição do resultado.");
    // Only the first two characters are compared, because inserirTipo and alterarTipo store no
    // more: "POS" is refused when "PO" exists. ignorarId lets a record under edit keep its own
    // code. With no match min() gives null, which reads as 0.
    const int holder = db::scalar(m_db, S("SELECT min(Id_Tipo_resultado) FROM Tipo_Resultado WHERE nome = :n"
                                          " AND Id_Tipo_resultado <> :i"),
                                  {{S("n"), nome.trimmed().left(2)}, {S("i"), ignorarId}})
                           .toInt();
    if (holder > 0)
        return S("Já foi cadastrado um resultado com este nome.");
    return {};
}

// Returns the new type's key. The code is cut to two characters, so "POS" is stored as "PO".
int ConfiguracaoResultado::inserirTipo(const QString &nome, const QString &descricao) const
{
    return db::save(m_db, "ConfiguracaoResultado::inserirTipo", [&] {
        const qint64 id = LabRules::insertWithKey(m_db, LabRules::Table::TipoResultado, [&](qint64 key) {
            // now() is spliced into the statement because it is an SQL expression for the database
            // to evaluate; as a bound value it would arrive as plain text.
            db::execute(m_db,
                        S("INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, descricao, inserido_por, Inserido_em)"
                          " VALUES (:k, :n, :d, :u, ")
                            + db::Dialect::of(m_db).now() + S(")"),
                        {{S("k"), key}, {S("n"), nome.trimmed().left(2)}, {S("d"), descricao.trimmed()},
                         {S("u"), m_usuario}});
        });
        return int(id);
    });
}

// Only Tipo_Resultado changes. The decision rows and samples that tipoEmUso searches hold the code
// itself as text, so after a rename they keep the old one.
void ConfiguracaoResultado::alterarTipo(int id, const QString &nome, const QString &descricao) const
{
    db::save(m_db, "ConfiguracaoResultado::alterarTipo", [&] {
        db::execute(m_db,
                    S("UPDATE Tipo_Resultado SET nome = :n, descricao = :d, Modificado_Por = :u, Modificado_em = ")
                        + db::Dialect::of(m_db).now() + S(" WHERE Id_Tipo_resultado = :k"),
                    {{S("k"), id}, {S("n"), nome.trimmed().left(2)}, {S("d"), descricao.trimmed()}, {S("u"), m_usuario}});
    });
}

// Searches by code and not by id, since that is what these tables store. The name is trimmed but
// not cut to two characters, so pass the code as stored. The samples are counted only when no
// decision row uses it.
bool ConfiguracaoResultado::tipoEmUso(const QString &nome) const
{
    const QVariantMap b = {{S("n"), nome.trimmed()}};
    return db::scalar(m_db, S("SELECT count(*) FROM resultado_exame WHERE resultado_1 = :n OR resultado_2 = :n"), b)
                   .toInt()
            > 0
        || db::scalar(m_db,
                      S("SELECT count(*) FROM qe701042 WHERE resultelisa = :n OR resultrifi = :n OR resultamostra = :n"),
                      b)
                   .toInt()
            > 0;
}

// Does not ask tipoEmUso itself; that is left to the caller.
void ConfiguracaoResultado::excluirTipo(int id) const
{
    db::save(m_db, "ConfiguracaoResultado::excluirTipo", [&] { db::execute(m_db, S("DELETE FROM Tipo_Resultado WHERE Id_Tipo_resultado = :k"), {{S("k"), id}}); });
}

// ----------------------------------------------------------------- methods

QString ConfiguracaoResultado::checarMetodo(const QString &nome, const QString &descricao,
                                            const QList<int> &resultados, bool novo) const
{
    // Asked only for a new method, because one being edited would find its own row and be refused.
    if (novo && !nome.isEmpty()
        && db::scalar(m_db, S("SELECT count(*) FROM tipo_metodo_exame WHERE nome = :n"), {{S("n"), nome}}).toInt() > 0)
        return S("O método ") + nome + S(" já existe.");
    if (nome.trimmed().isEmpty())
        return S("Falta digitar o nome!");
    if (descricao.trimmed().isEmpty())
        return S("Falta digitar a descrição!");
    // A method without results would give carregar no pairs, and so no decision rows to fill in.
    if (resultados.isEmpty())
        return S("Falta selecionar algum tipo de resultado para este método!");
    return {};
}

namespace {
// Replaces all of a method's links by the given list. It opens no transaction of its own and has
// to run inside the caller's db::save, so that a failed insert does not leave the method stripped
// of its old links.
void linkResults(const QSqlDatabase &db, int metodo, const QList<int> &resultados)
{
    db::execute(db, S("DELETE FROM Tipo_resultado_tipo_metodo_exame WHERE id_tipo_metodo_exame = :m"), {{S("m"), metodo}});
    // Each link keeps its place in the list as written.
    db::Query q(db, S("INSERT INTO Tipo_resultado_tipo_metodo_exame (Id_Tipo_resultado, id_tipo_metodo_exame, ordem)"
                      " VALUES (:r, :m, :o)"));
    // Ordinals start at 1: the list 7, 3 is written as 7 with ordem 1 and 3 with ordem 2, and
    // resultadosDoMetodo returns them in that order.
    for (int i = 0; i < resultados.size(); ++i)
        q.bind(S("r"), resultados.at(i)).bind(S("m"), metodo).bind(S("o"), i + 1).exec();
}
} // namespace

int ConfiguracaoResultado::inserirMetodo(const QString &nome, const QString &descricao,
                                         const QList<int> &resultados) const
{
    return db::save(m_db, "ConfiguracaoResultado::inserirMetodo", [&] {
        const qint64 id = LabRules::insertWithKey(m_db, LabRules::Table::MetodoExame, [&](qint64 key) {
            db::execute(m_db,
                        S("INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome, descricao, ind_inativo, inserido_por,"
                          " inserido_em) VALUES (:k, :n, :d, '', :u, ")
                            + db::Dialect::of(m_db).now() + S(")"),
                        {{S("k"), key}, {S("n"), nome.trimmed()}, {S("d"), descricao.trimmed()}, {S("u"), m_usuario}});
        });
        // The links need the method's key, so they come after its row. Sharing the transaction
        // keeps a method from being saved without its results.
        linkResults(m_db, int(id), resultados);
        return int(id);
    });
}

// The links are rewritten on every save, even when unchanged. Decision rows that use a result no
// longer linked stay in resultado_exame, but carregar does not show them, and the next
// gravarCombinacoes for that pair of methods removes them.
void ConfiguracaoResultado::alterarMetodo(int id, const QString &nome, const QString &descricao,
                                          const QList<int> &resultados) const
{
    db::save(m_db, "ConfiguracaoResultado::alterarMetodo", [&] {
        db::execute(m_db,
                    S("UPDATE tipo_metodo_exame SET nome = :n, descricao = :d, ind_inativo = '', modificado_por = :u,"
                      " modificado_em = ")
                        + db::Dialect::of(m_db).now() + S(" WHERE id_tipo_metodo_exame = :k"),
                    {{S("k"), id}, {S("n"), nome.trimmed()}, {S("d"), descricao.trimmed()}, {S("u"), m_usuario}});
        linkResults(m_db, id, resultados);
    });
}

// Two uses block the deletion: a decision row with the method in either position, and an exam
// batch made for it. The first one found gives the message.
QString ConfiguracaoResultado::bloqueioExclusaoMetodo(int id) const
{
    const QVariantMap b = {{S("m"), id}};
    if (db::scalar(m_db,
                   S("SELECT count(*) FROM resultado_exame WHERE id_tipo_metodo_exame_1 = :m OR id_tipo_metodo_exame_2 = :m"),
                   b)
            .toInt()
        > 0)
        return S("Já houve digitação para este método. O registro não poderá ser excluído.");
    if (db::scalar(m_db, S("SELECT count(*) FROM lote_exame WHERE id_tipo_metodo_exame = :m"), b).toInt() > 0)
        return S("Existe lote de exames utilizando este método. O registro não poderá ser excluído.");
    return {};
}

// Rows that refer to the method go before the method itself, so none is left pointing at a missing
// id. resultado_exame is not cleared here, so ask bloqueioExclusaoMetodo first: it refuses a
// method that still has decision rows.
void ConfiguracaoResultado::excluirMetodo(int id) const
{
    const QVariantMap b = {{S("m"), id}};
    db::save(m_db, "ConfiguracaoResultado::excluirMetodo", [&] {
        db::execute(m_db, S("DELETE FROM Tipo_resultado_tipo_metodo_exame WHERE id_tipo_metodo_exame = :m"), b);
        db::execute(m_db, S("DELETE FROM lote_exame WHERE id_tipo_metodo_exame = :m"), b);
        db::execute(m_db, S("DELETE FROM tipo_metodo_exame_tipo_amostra WHERE id_tipo_metodo_exame = :m"), b);
        db::execute(m_db, S("DELETE FROM tipo_metodo_exame WHERE id_tipo_metodo_exame = :m"), b);
    });
}

// A link without an ordinal counts as 0 and comes before those numbered from 1; ties fall back to
// the result's id. With ids 9 and 5 unnumbered and id 2 at ordinal 1, the order is 5, 9, 2.
QList<ResultadoDoMetodo> ConfiguracaoResultado::resultadosDoMetodo(int id) const
{
    // The links' written order (their ordinal, the same on both engines)
    // keeps the grid stable.
    db::Query q(m_db, S("SELECT r.Id_Tipo_resultado, r.nome FROM Tipo_resultado_tipo_metodo_exame l"
                        " JOIN Tipo_Resultado r ON r.Id_Tipo_resultado = l.Id_Tipo_resultado"
                        " WHERE l.id_tipo_metodo_exame = :m ORDER BY coalesce(l.ordem, 0), l.Id_Tipo_resultado"));
    q.bind(S("m"), id).exec();
    QList<ResultadoDoMetodo> out;
    while (q.next())
        out.append({q.value(0).toInt(), db::trimmed(q.value(1))});
    return out;
}

// --------------------------------------------------------------- materials

QString ConfiguracaoResultado::checarMaterial(const QString &nome, const QString &descricao) const
{
    if (nome.trimmed().isEmpty())
        return S("Falta digitar o nome do material biológico!");
    if (descricao.trimmed().isEmpty())
        return S("Falta digitar a descrição!");
    return {};
}

// Returns the new material's key. The methods allowed for it are set apart, per district, in
// gravarConfiguracao.
int ConfiguracaoResultado::inserirMaterial(const QString &nome, const QString &descricao) const
{
    return db::save(m_db, "ConfiguracaoResultado::inserirMaterial", [&] {
        const qint64 id = LabRules::insertWithKey(m_db, LabRules::Table::TipoAmostra, [&](qint64 key) {
            db::execute(m_db,
                        S("INSERT INTO tipo_amostra (id_tipo_amostra, nome, descricao, inserido_por, inserido_em)"
                          " VALUES (:k, :n, :d, :u, ")
                            + db::Dialect::of(m_db).now() + S(")"),
                        {{S("k"), key}, {S("n"), nome.trimmed()}, {S("d"), descricao.trimmed()}, {S("u"), m_usuario}});
        });
        return int(id);
    });
}

void ConfiguracaoResultado::alterarMaterial(int id, const QString &nome, const QString &descricao) const
{
    db::save(m_db, "ConfiguracaoResultado::alterarMaterial", [&] {
        // Saving also resets ind_inativo and Ind_digitacao_distrito, whatever they held before.
        db::execute(m_db,
                    S("UPDATE tipo_amostra SET nome = :n, descricao = :d, ind_inativo = '', Ind_digitacao_distrito = '',"
                      " inserido_por = :u, inserido_em = ")
                        + db::Dialect::of(m_db).now() + S(" WHERE id_tipo_amostra = :k"),
                    {{S("k"), id}, {S("n"), nome.trimmed()}, {S("d"), descricao.trimmed()}, {S("u"), m_usuario}});
    });
}

// There is no district filter: one district using the material is enough.
bool ConfiguracaoResultado::materialEmUso(int id) const
{
    return db::scalar(m_db, S("SELECT count(*) FROM tipo_metodo_exame_tipo_amostra WHERE id_tipo_amostra = :a"),
                      {{S("a"), id}})
               .toInt()
        > 0;
}

// Removes the material's method links in all districts, then the material, so no link outlives it.
// It does not ask materialEmUso, so links still in use would go too.
void ConfiguracaoResultado::excluirMaterial(int id) const
{
    db::save(m_db, "ConfiguracaoResultado::excluirMaterial", [&] {
        db::execute(m_db, S("DELETE FROM tipo_metodo_exame_tipo_amostra WHERE id_tipo_amostra = :a"), {{S("a"), id}});
        db::execute(m_db, S("DELETE FROM tipo_amostra WHERE id_tipo_amostra = :a"), {{S("a"), id}});
    });
}

// ---------------------------------------------------------- decision table

QList<Combinacao> ConfiguracaoResultado::carregar(int metodo1, int metodo2) const
{
    // The pairs come from the methods' current links and not from the stored rows. If the first
    // method gives PO and NE and the second PO, NE and IN, the table has six rows, starting PO/PO,
    // PO/NE, PO/IN.
    const QList<ResultadoDoMetodo> r1 = resultadosDoMetodo(metodo1);
    const QList<ResultadoDoMetodo> r2 = resultadosDoMetodo(metodo2);
    // Stored finals by pair of codes. Both sides of the lookup are trimmed, so padding in the
    // database does not hide a match. The order of the methods counts: a table saved for methods 1
    // and 2 is not found when asked for 2 and 1.
    QHash<QPair<QString, QString>, QString> held;
    db::Query q(m_db, S("SELECT resultado_1, resultado_2, resultado_final FROM resultado_exame"
                        " WHERE id_tipo_metodo_exame_1 = :a AND id_tipo_metodo_exame_2 = :b"));
    q.bind(S("a"), metodo1).bind(S("b"), metodo2).exec();
    while (q.next())
        held.insert({db::trimmed(q.value(0)), db::trimmed(q.value(1))}, db::trimmed(q.value(2)));
    QList<Combinacao> out;
    // A pair with no stored decision still gets a row, with an empty final result.
    // checarCombinacoes refuses such a row, so a newly linked result has to be decided before the
    // table passes the check.
    for (const ResultadoDoMetodo &a : r1)
        for (const ResultadoDoMetodo &b : r2)
            out.append({a.nome, b.nome, held.value({a.nome, b.nome})});
    return out;
}

QString ConfiguracaoResultado::checarCombinacoes(const QList<Combinacao> &rows) const
{
    // The valid codes are read once up front, so checking a long table costs a single query.
    QSet<QString> codes;
    db::Query q(m_db, S("SELECT nome FROM Tipo_Resultado"));
    q.exec();
    while (q.next())
        codes.insert(db::trimmed(q.value(0)));
    for (const Combinacao &c : rows) {
        const QString v = c.resultadoFinal.trimmed();
        if (v.isEmpty())
            return S("Falta preecher o resultado da combinação: ") + c.resultado1 + S(" e ") + c.resultado2;
        // NA is let through by name because opcoesResultadoFinal offers it without taking it from
        // Tipo_Resultado. The value must be the bare code in the same case: "PO" passes if it is
        // registered, "PO - Positivo" does not.
        if (!codes.contains(v) && v != QLatin1String("NA"))
            return S("O valor de resultado \"") + v + S("\" não é valido.");
    }
    return {};
}

// The old rows for this order of the two methods are deleted first, so an empty list clears the
// table for the pair. Both steps share one transaction, and a failure halfway keeps the former
// decisions.
void ConfiguracaoResultado::gravarCombinacoes(int metodo1, int metodo2, const QList<Combinacao> &rows) const
{
    db::save(m_db, "ConfiguracaoResultado::gravarCombinacoes", [&] {
        db::execute(m_db, S("DELETE FROM resultado_exame WHERE id_tipo_metodo_exame_1 = :a AND id_tipo_metodo_exame_2 = :b"),
                    {{S("a"), metodo1}, {S("b"), metodo2}});
        const QString now = db::Dialect::of(m_db).now();
        for (const Combinacao &c : rows) {
            // Each row gets a key of its own. Only the final result is trimmed; the two codes are
            // stored as given, in the form carregar returns them.
            LabRules::insertWithKey(m_db, LabRules::Table::ResultadoExame, [&](qint64 key) {
                db::execute(m_db,
                            S("INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1,"
                              " id_tipo_metodo_exame_2, resultado_2, resultado_final, Inserido_por, Inserido_em)"
                              " VALUES (:k, :a, :r1, :b, :r2, :f, :u, ")
                                + now + S(")"),
                            {{S("k"), key}, {S("a"), metodo1}, {S("r1"), c.resultado1}, {S("b"), metodo2},
                             {S("r2"), c.resultado2}, {S("f"), c.resultadoFinal.trimmed()}, {S("u"), m_usuario}});
            });
        }
    });
}

QStringList ConfiguracaoResultado::opcoesResultadoFinal() const
{
    // Each entry is the code, a dash and the description. Only the part before the dash belongs in
    // a row's resultadoFinal.
    QStringList out;
    db::Query q(m_db, S("SELECT nome, descricao FROM Tipo_Resultado ORDER BY nome"));
    q.exec();
    while (q.next())
        out << db::trimmed(q.value(0)) + S(" - ") + db::trimmed(q.value(1));
    // Added after the sorted types, so it comes last whatever codes exist.
    out << S("NA - Não se aplica");
    return out;
}

// ------------------------------------------------------ district settings

bool ConfiguracaoResultado::digitaNoDistrito(int distrito) const
{
    // The setting is the presence of a row; there is no flag column to read.
    return db::scalar(m_db, S("SELECT count(*) FROM digita_result_distrito WHERE numdistrito = :d"), {{S("d"), distrito}})
               .toInt()
        > 0;
}

// An empty set means that nothing is configured for this material in this district. Other
// districts' choices do not show through.
QSet<int> ConfiguracaoResultado::metodosDoMaterial(int distrito, int material) const
{
    db::Query q(m_db, S("SELECT id_tipo_metodo_exame FROM tipo_metodo_exame_tipo_amostra"
                        " WHERE numDistrito = :d AND id_tipo_amostra = :a"));
    q.bind(S("d"), distrito).bind(S("a"), material).exec();
    QSet<int> out;
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

// The two settings differ in scope: digita holds for the whole district, the methods only for this
// material in it. Switching digita off while saving one material therefore switches it off for the
// others as well, and the methods are written either way.
void ConfiguracaoResultado::gravarConfiguracao(int distrito, int material, bool digita,
                                               const QList<int> &metodos) const
{
    db::save(m_db, "ConfiguracaoResultado::gravarConfiguracao", [&] {
        if (digita) {
            // The row may already be there from saving another material, so it is inserted only
            // when absent.
            if (!digitaNoDistrito(distrito))
                LabRules::insertWithKey(m_db, LabRules::Table::DigitaResultDistrito, [&](qint64 key) {
                    db::execute(m_db, S("INSERT INTO digita_result_distrito (id_digita_result_distrito, numdistrito)"
                                        " VALUES (:k, :d)"),
                                {{S("k"), key}, {S("d"), distrito}});
                });
        } else {
            db::execute(m_db, S("DELETE FROM digita_result_distrito WHERE numdistrito = :d"), {{S("d"), distrito}});
        }
        // The method list is replaced, not merged: a method missing from metodos loses its link,
        // and an empty list leaves none. Other materials and other districts are not touched.
        db::execute(m_db, S("DELETE FROM tipo_metodo_exame_tipo_amostra WHERE id_tipo_amostra = :a AND numDistrito = :d"),
                    {{S("a"), material}, {S("d"), distrito}});
        db::Query q(m_db, S("INSERT INTO tipo_metodo_exame_tipo_amostra (id_tipo_metodo_exame, id_tipo_amostra, numDistrito)"
                            " VALUES (:m, :a, :d)"));
        for (int m : metodos)
            q.bind(S("m"), m).bind(S("a"), material).bind(S("d"), distrito).exec();
    });
}

// --------------------------------------------------- technical responsible

ConfiguracaoResultado::Responsavel ConfiguracaoResultado::responsavelAtual() const
{
    // The council is joined with LEFT JOIN, so a responsible without a matching council is still
    // found, with no council name. Should several users be marked, the lowest cdauxsan is taken,
    // which keeps the answer stable.
    db::Query q(m_db, S("SELECT u.cdauxsan, u.Nome, c.Nome, u.CodigoConselho FROM qe701006 u"
                        " LEFT JOIN conselho c ON c.Id_conselho = u.Id_conselho"
                        " WHERE u.nridedis = 0 AND u.CodigoConselho IS NOT NULL AND u.ResponsavelTecnico = 'SIM'"
                        " ORDER BY u.cdauxsan LIMIT 1"));
    q.exec();
    // Stays with empty texts when nobody is marked.
    Responsavel r;
    if (q.next())
        r = {q.value(0).toString(), db::trimmed(q.value(1)), db::trimmed(q.value(2)), db::trimmed(q.value(3))};
    return r;
}

// Clears the mark from all eligible users before setting the new one, so at most one code holds it
// afterwards. The reverse order would wipe the mark just set. The code must belong to a user with
// nridedis 0 and a CodigoConselho; otherwise the second update matches nothing and nobody is left
// marked.
void ConfiguracaoResultado::salvarResponsavel(int cdauxsan) const
{
    db::save(m_db, "ConfiguracaoResultado::salvarResponsavel", [&] {
        db::execute(m_db, S("UPDATE qe701006 SET ResponsavelTecnico = 'NAO' WHERE nridedis = 0 AND CodigoConselho IS NOT NULL"));
        db::execute(m_db,
                    S("UPDATE qe701006 SET ResponsavelTecnico = 'SIM' WHERE nridedis = 0 AND CodigoConselho IS NOT NULL"
                      " AND cdauxsan = :c"),
                    {{S("c"), cdauxsan}});
    });
}

} // namespace murva::laboratory
