/*
 * Brings a database to the state the program needs to start: the reference lists, a survey, a
 * profile, a user and the form register. ensureInstallation runs these steps inside one db::save
 * call, and each step looks at what its table holds before writing, so a repeated run adds nothing
 * to filled tables. installationComplete asks the same questions in a single query, which means
 * that a step added to one must be added to the other. The filler is only stored and handed out
 * here.
 */
#include "shell/Installation.h"
#include "platform/db/Insert.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "shell/FormRegister.h"
#include "shell/Password.h"

#include <QDate>

namespace murva::shell {

namespace {
// One value for the whole program, replaced by each call of setNewInstallationFiller.
NewInstallationFiller g_filler;
} // namespace

void setNewInstallationFiller(NewInstallationFiller filler)
{
    g_filler = std::move(filler);
}

// Returns a reference to the stored value, so a filler set later shows through a reference taken
// earlier.
const NewInstallationFiller &newInstallationFiller()
{
    return g_filler;
}

// Each entry holds a table name, its columns and its rows. Values are matched to columns by
// position alone, so a column added or moved must be added or moved in every row of that table.
// Both ensureReferenceRows and installationCompleteColumn walk this list, so a new table here is
// filled and checked without further code.
const QList<ReferenceTable> &referenceTables()
{
    static const QList<ReferenceTable> tables = {
        {QStringLiteral("Tipo_Resultado"),
         {QStringLiteral("Id_Tipo_resultado"), QStringLiteral("nome"), QStringLiteral("descricao"), QStringLiteral("ind_inativo")},
         {{1, QStringLiteral("NR"), QStringLiteral("NÃO REAGENTE"), QStringLiteral("NAO")},
          {2, QStringLiteral("RE"), QStringLiteral("REAGENTE"), QStringLiteral("NAO")},
          {3, QStringLiteral("PO"), QStringLiteral("POSITIVO"), QStringLiteral("NAO")},
          {4, QStringLiteral("NE"), QStringLiteral("NEGATIVO"), QStringLiteral("NAO")},
          {5, QStringLiteral("IN"), QStringLiteral("INDETERMINADO"), QStringLiteral("NAO")},
          {6, QStringLiteral("MO"), QStringLiteral("MONITORAR"), QStringLiteral("NAO")},
          {7, QStringLiteral("TR"), QStringLiteral("TÉCNICA NÃO REALIZADA"), QStringLiteral("NAO")}}},
        // Offered by the field screens while both flags differ from "NAO".
        {QStringLiteral("tipo_amostra"),
         {QStringLiteral("id_tipo_amostra"), QStringLiteral("nome"), QStringLiteral("ind_inativo"),
          QStringLiteral("Ind_digitacao_distrito")},
         {{0, QStringLiteral("PAPEL FILTRO"), QStringLiteral("SIM"), QStringLiteral("SIM")},
          {1, QStringLiteral("SORO"), QStringLiteral("SIM"), QStringLiteral("SIM")},
          {2, QStringLiteral("SANGUE TOTAL (DPP)"), QStringLiteral("SIM"), QStringLiteral("SIM")},
          {3, QStringLiteral("SANGUE TOTAL VENOSO (DPP)"), QStringLiteral("SIM"), QStringLiteral("SIM")},
          {4, QStringLiteral("PLASMA (DPP)"), QStringLiteral("SIM"), QStringLiteral("SIM")},
          {5, QStringLiteral("NENHUMA"), QStringLiteral("SIM"), QStringLiteral("SIM")}}},
        // The block register's type, status and life-cycle lists, which no screen writes: without them no
        // block can be saved, and the older sample screen takes a block only when its status is "ATIVO".
        {QStringLiteral("qe701008_tipo"),
         {QStringLiteral("id_qe701008_tipo"), QStringLiteral("nome"), QStringLiteral("Ind_Status")},
         {{1, QStringLiteral("RESIDENCIAL"), QStringLiteral("ATIVO")},
          {2, QStringLiteral("COMERCIAL"), QStringLiteral("ATIVO")},
          {3, QStringLiteral("MISTA"), QStringLiteral("ATIVO")},
          {4, QStringLiteral("INSTITUCIONAL"), QStringLiteral("ATIVO")},
          {5, QStringLiteral("ÁREA VERDE"), QStringLiteral("ATIVO")}}},
        {QStringLiteral("qe701008_Status"),
         {QStringLiteral("id_qe701008_Status"), QStringLiteral("nome"), QStringLiteral("Ind_Status")},
         {{1, QStringLiteral("ATIVO"), QStringLiteral("ATIVO")}, {2, QStringLiteral("INATIVO"), QStringLiteral("ATIVO")}}},
        {QStringLiteral("qe701008_ciclo_vida_quadra"),
         {QStringLiteral("id_qe701008_ciclo_vida_quadra"), QStringLiteral("Nome"), QStringLiteral("Status")},
         {{1, QStringLiteral("ORIGINAL"), QStringLiteral("ATIVO")},
          {2, QStringLiteral("DESMEMBRADA"), QStringLiteral("ATIVO")},
          {3, QStringLiteral("REMEMBRADA"), QStringLiteral("ATIVO")},
          {4, QStringLiteral("EXTINTA"), QStringLiteral("ATIVO")}}},
        // The BCMRI weights of a house sprayed inside only, outside only and
        // both, as the BCMRI outputs describe them; without them every
        // agent's weighted count and daily mean come out empty.
        {QStringLiteral("parametro"),
         {QStringLiteral("nome_parametro"), QStringLiteral("valor_parametro")},
         {{QStringLiteral("intra"), QStringLiteral("0.50")},
          {QStringLiteral("peri"), QStringLiteral("0.50")},
          {QStringLiteral("periIntra"), QStringLiteral("1")}}},
    };
    return tables;
}

// A table that holds even one row is left alone: if Tipo_Resultado has a single row, the other six
// are not added. An entry added to a list later therefore reaches only databases where that table
// is still empty.
void ensureReferenceRows(const QSqlDatabase &db)
{
    for (const ReferenceTable &t : referenceTables()) {
        if (db::scalar(db, QStringLiteral("SELECT count(*) FROM ") + t.table).toInt() > 0)
            continue;
        for (const QVariantList &row : t.rows) {
            // Pairs each value with the column at the same index: the first Tipo_Resultado row
            // becomes Id_Tipo_resultado 1, nome "NR" and so on. A row must not be longer than the
            // column list, because at() does not allow an index past its end.
            QVariantMap values;
            for (int i = 0; i < row.size(); ++i)
                values.insert(t.columns.at(i), row.at(i));
            db::insertRow(db, t.table, values);
        }
    }
}

// Builds an SQL expression, not a full statement, that gives 1 when every check holds and 0
// otherwise. It has no alias and needs no bound values, so it can stand as one column of a larger
// SELECT.
QString installationCompleteColumn()
{
    // What ensureInstallation() would otherwise ask table by table: at an
    // ordinary start everything is there.
    QStringList checks;
    for (const ReferenceTable &t : referenceTables())
        checks << QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(t.table);
    // These checks follow the steps of ensureInstallation after the reference tables. The form
    // count uses the same limit as seedForms. The last check passes when profile 1 does not exist,
    // because grantAllForms would then do nothing, and fails when the profile exists without any
    // rights.
    checks << QStringLiteral("EXISTS (SELECT 1 FROM qe701040)") << QStringLiteral("EXISTS (SELECT 1 FROM UsuarioGrupo)")
           << QStringLiteral("EXISTS (SELECT 1 FROM qe701006)")
           << QStringLiteral("(SELECT count(*) FROM formulario) >= %1").arg(formsInRegister())
           << QStringLiteral("(NOT EXISTS (SELECT 1 FROM UsuarioGrupo WHERE CodUsuarioGrupo = 1)"
                             " OR EXISTS (SELECT 1 FROM UsuarioGrupoFrm WHERE CodUsuarioGrupo = 1))");
    return QStringLiteral("CASE WHEN ") + checks.join(QStringLiteral(" AND ")) + QStringLiteral(" THEN 1 ELSE 0 END");
}

bool installationComplete(const QSqlDatabase &db)
{
    try {
        // A table that does not exist yet makes the query throw, which counts as incomplete.
        return db::scalar(db, QStringLiteral("SELECT ") + installationCompleteColumn()).toInt() == 1;
    } catch (const db::DbError &) {
        return false; // the full pass then reports what fails
    }
}

// The order matters: the profile comes before the user, whose row refers to it, and before
// seedForms, which grants rights only to a profile that exists.
void ensureInstallation(const QSqlDatabase &db)
{
    db::save(db, "ensureInstallation", [&] {
        ensureReferenceRows(db);
        if (db::scalar(db, QStringLiteral("SELECT count(*) FROM qe701040")).toInt() == 0) {
            // Read once, so the name, both dates and the reference year agree even if the year
            // turns during the run. In 2030 the row is "INQUERITO 2030", from 1 January to 31
            // December 2030, with the reference year stored as text.
            const int year = QDate::currentDate().year();
            db::execute(db,
                        QStringLiteral("INSERT INTO qe701040 (numinca, descinca, tipoinca, catinca, dtinicioinca, "
                                       "dtfiminca, AnoReferencia) VALUES (1, :d, 'LV', 'Censitário', :i, :f, :a)"),
                        {{QStringLiteral("d"), QStringLiteral("INQUERITO %1").arg(year)},
                         {QStringLiteral("i"), QDate(year, 1, 1).startOfDay()},
                         {QStringLiteral("f"), QDate(year, 12, 31).startOfDay()},
                         {QStringLiteral("a"), QString::number(year)}});
        }
        // The key is fixed at 1 because the user row below and the grant in seedForms both use
        // that number.
        if (db::scalar(db, QStringLiteral("SELECT count(*) FROM UsuarioGrupo")).toInt() == 0) {
            db::execute(db, QStringLiteral("INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, Descricao, ind_inativo) "
                                           "VALUES (1, :n, :d, 'NAO')"),
                        {{QStringLiteral("n"), kSupervisorName},
                         {QStringLiteral("d"), QStringLiteral("Perfil do supervisor da instalação: todos os formulários.")}});
        }
        // Written only when the table has no user at all. The code is bound to both cdauxsan and
        // InseridoPor, so the row names itself as its own creator, and the password is stored as
        // the result of hashPassword, not as plain text.
        if (db::scalar(db, QStringLiteral("SELECT count(*) FROM qe701006")).toInt() == 0) {
            db::execute(db,
                        QStringLiteral("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Nome, tpvinsan, cdatisan, "
                                       "cdsensan, Bloqueado, Controle, UltimaOperacao, CodUsuarioGrupo, Distrito, "
                                       "InseridoPor, InseridoEm) VALUES (:c, 0, :n, :nome, 'NAVU', 'SUP', :s, '0', 'A', "
                                       "'I', 1, 0, :c, :em)"),
                        {{QStringLiteral("c"), kSupervisorCode},
                         {QStringLiteral("n"), kSupervisorName},
                         {QStringLiteral("nome"), QStringLiteral("SUPERVISOR DA INSTALAÇÃO")},
                         {QStringLiteral("s"), hashPassword(kSupervisorPassword)},
                         {QStringLiteral("em"), QDateTime::currentDateTime()}});
        }
        // Last, since it grants every form to profile 1, which must be in the table by then.
        seedForms(db);
    });
}

} // namespace murva::shell
