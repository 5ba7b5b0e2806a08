/*
 * Builds and takes down the surroundings of each shell test: a database with its schema, recorded
 * dialogs, and hooks that replace the modal loop and the program's end. The shell reaches these
 * through global setters, so TearDown must withdraw each hook before the object behind it goes.
 * The add and grant helpers insert rows through bound values and need SetUp to have run.
 */
#include "tests/shell_login/Fixture.h"

#include "platform/db/Query.h"
#include "shell/FormRegister.h"

namespace murva::test {

void ShellFixture::SetUp()
{
    shell::resetContext();
    shell::clearTerminated();
    m_db = std::make_unique<TestDatabase>();
    m_db->createSchema();
    // The shell gets the address of a connection that m_db owns, so it stays valid only as long as
    // m_db lives.
    shell::setShellConnection(&m_db->connection());
    dialogs = std::make_unique<FakeDialogs>();
    // Counting replaces ending the process, which would take the test run with it.
    shell::setTerminator([this] { ++terminated; });
    // Group 1 is the default profile of addUser, so users added without a profile belong to an
    // existing group.
    db::execute(db(), "INSERT INTO UsuarioGrupo (CodUsuarioGrupo, Nome, ind_inativo) VALUES (1, 'SUPERVISOR', 'NAO')");
    shell::seedForms(db());
}

void ShellFixture::TearDown()
{
    // Hooks and the connection pointer are cleared first; the database is freed only when the
    // shell no longer points to it.
    ui::setModalHandler({});
    shell::setTerminator({});
    shell::setDatabaseSelector({});
    shell::setShellConnection(nullptr);
    shell::clearTerminated();
    dialogs.reset();
    m_db.reset();
    shell::resetContext();
}

void ShellFixture::addUser(int code, int district, const QString &name, const QString &password,
                           const QString &level, int profile, const QString &bloqueado, const QString &controle,
                           int distrito, const QString &vinculo)
{
    // district goes to nridedis and distrito to Distrito, two separate columns. A null QString is
    // stored as SQL NULL, while an empty one stays an empty text.
    db::execute(db(),
                "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, tpvinsan, cdatisan, cdsensan, Bloqueado, "
                "Controle, CodUsuarioGrupo, Distrito) VALUES (:c, :d, :n, :v, :l, :p, :b, :ct, :g, :dt)",
                {{"c", code},
                 {"d", district},
                 {"n", name},
                 {"v", vinculo},
                 {"l", level},
                 {"p", password.isNull() ? QVariant() : QVariant(password)},
                 {"b", bloqueado.isNull() ? QVariant() : QVariant(bloqueado)},
                 {"ct", controle.isNull() ? QVariant() : QVariant(controle)},
                 {"g", profile},
                 {"dt", distrito}});
}

void ShellFixture::addSurvey(int numinca, const QString &desc, const QString &from, const QString &to)
{
    // Dates come as dd/MM/yyyy and are stored at midnight; the reference year is the last four
    // characters of the end date, "30/11/2023" giving "2023".
    db::execute(db(),
                "INSERT INTO qe701040 (numinca, descinca, dtinicioinca, dtfiminca, AnoReferencia) "
                "VALUES (:n, :d, :f, :t, :a)",
                {{"n", numinca},
                 {"d", desc},
                 {"f", QDateTime(QDate::fromString(from, "dd/MM/yyyy"), QTime(0, 0))},
                 {"t", QDateTime(QDate::fromString(to, "dd/MM/yyyy"), QTime(0, 0))},
                 {"a", to.right(4)}});
}

void ShellFixture::addOperation(int num, const QString &desc, const QString &from, const QString &to)
{
    // Every operation is tied to survey 1, whatever numbers addSurvey was given.
    db::execute(db(),
                "INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER, DAT_INIC_OPER, DAT_FIM_OPER, numinca) "
                "VALUES (:n, :d, :f, :t, 1)",
                {{"n", num},
                 {"d", desc},
                 {"f", QDateTime(QDate::fromString(from, "dd/MM/yyyy"), QTime(0, 0))},
                 {"t", QDateTime(QDate::fromString(to, "dd/MM/yyyy"), QTime(0, 0))}});
}

void ShellFixture::grant(int profile, int form, const QString &visualizar)
{
    // The next key is the highest one plus 1, and 1 when the table is empty.
    const qint64 key = db::scalar(db(), "SELECT coalesce(max(CodUsuarioGrupoFrm), 0) + 1 FROM UsuarioGrupoFrm")
                           .toLongLong();
    db::execute(db(),
                "INSERT INTO UsuarioGrupoFrm (CodUsuarioGrupoFrm, CodUsuarioGrupo, CodFormulario, Visualizar) "
                "VALUES (:k, :g, :f, :v)",
                {{"k", key}, {"g", profile}, {"f", form}, {"v", visualizar.isNull() ? QVariant() : QVariant(visualizar)}});
}

void ShellFixture::onModal(std::function<int(QDialog &)> handler)
{
    ui::setModalHandler(std::move(handler));
}

} // namespace murva::test
