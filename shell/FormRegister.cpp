/*
 * Fills the form register from an SQL script in the program's resources and gives a profile its
 * first rights over every form. The number of rows expected is counted from the script itself, so
 * the script is the only place to add a form.
 */
#include "shell/FormRegister.h"

#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "shell/Installation.h"

#include <QFile>

namespace murva::shell {

namespace {
QString formsScript()
{
    QFile file(QStringLiteral(":/shell/forms.sql"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// Counts the exact text "INSERT INTO formulario", so each form needs its own statement spelt that
// way. The count is made once and kept while the program runs.
int formsInRegister()
{
    static const int rows = int(formsScript().count(QStringLiteral("INSERT INTO formulario")));
    return rows;
}

void seedForms(const QSqlDatabase &db)
{
    // Runs at every start: a register that already holds as many rows as the
    // file costs one query.
    const QString script = formsScript();
    if (script.isEmpty())
        return;
    if (db::scalar(db, QStringLiteral("SELECT count(*) FROM formulario")).toInt() < formsInRegister())
        db::runSchema(db, script);
    // Comes after the script because the rights are selected from the rows of formulario.
    grantAllForms(db, 1);
}

// Does nothing when the profile is missing or already holds even one right, so rights edited later
// are not overwritten. With 40 as the largest key, form 7 gets key 40 + 7 + 1 = 48.
void grantAllForms(const QSqlDatabase &db, int codUsuarioGrupo)
{
    const QVariantMap grupo{{QStringLiteral("grupo"), codUsuarioGrupo}};
    if (db::scalar(db, QStringLiteral("SELECT count(*) FROM UsuarioGrupo WHERE CodUsuarioGrupo = :grupo"), grupo)
            .toInt()
        == 0)
        return;
    if (db::scalar(db, QStringLiteral("SELECT count(*) FROM UsuarioGrupoFrm WHERE CodUsuarioGrupo = :grupo"), grupo)
            .toInt()
        > 0)
        return;
    // One statement: the keys follow the largest one, a form's number apart.
    db::Query q(db, QStringLiteral("INSERT INTO UsuarioGrupoFrm (CodUsuarioGrupoFrm, CodUsuarioGrupo, CodFormulario, "
                                   "Inserir, Alterar, Excluir, Consultar, Visualizar, TipoFrm) "
                                   "SELECT (SELECT coalesce(max(CodUsuarioGrupoFrm), 0) FROM UsuarioGrupoFrm) "
                                   "+ f.CodFormulario + 1, :grupo, f.CodFormulario, 'SIM', 'SIM', 'SIM', 'SIM', 'SIM', "
                                   "f.TipoFrm FROM formulario f"));
    q.writes(QStringLiteral("UsuarioGrupoFrm"), {{QStringLiteral("grupo"), QStringLiteral("CodUsuarioGrupo")}})
        .bind(grupo)
        .exec();
}

} // namespace murva::shell
