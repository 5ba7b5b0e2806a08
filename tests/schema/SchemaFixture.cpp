/*
 * Builds the three linked databases that the schema tests run on. The connections are configured
 * first, then linked, then opened, and the schemas are created last if asked for; a failed link or
 * opening throws, so no test runs on half a set.
 */
#include "tests/schema/SchemaFixture.h"
#include "platform/db/Schema.h"

#include <stdexcept>

namespace murva::test {

SystemDatabases::SystemDatabases(bool create)
{
    m_main = std::make_unique<TestDatabase>();
    const db::ConnectionParams central = m_main->params();
    const QString name = m_main->connectionName();

    // Each database of its own, as the configuration gives them; then linked.
    m_zsci = std::make_unique<db::Connection>(name + QStringLiteral("_zsci"));
    m_padrao = std::make_unique<db::Connection>(name + QStringLiteral("_padrao"));
    db::ConnectionParams own = central;
    own.database = m_dir.filePath(QStringLiteral("MURva_ZSCI.sqlite"));
    // Just SQLite gets a file of its own for each database, in the temporary directory.
    if (central.engine == db::Engine::Sqlite)
        m_zsci->setParams(own);
    own.database = m_dir.filePath(QStringLiteral("DadosPadrao.sqlite"));
    if (central.engine == db::Engine::Sqlite)
        m_padrao->setParams(own);
    if (!db::linkOtherDatabases(m_main->connection(), *m_zsci, *m_padrao))
        throw std::runtime_error("Bancos auxiliares não foram ligados ao principal");
    if (!m_zsci->open() || !m_padrao->open() || !m_main->connection().open())
        throw std::runtime_error("Bancos não abriram");
    if (create)
        createSchemas();
}

SystemDatabases::~SystemDatabases()
{
    // All three connections close before m_dir, destroyed after this body, removes the files.
    m_padrao.reset();
    m_zsci.reset();
    m_main.reset();
}

void SystemDatabases::createSchemas()
{
    db::ensureSchema(main(), db::SchemaTarget::Main);
    db::ensureSchema(zsci(), db::SchemaTarget::Zsci);
    db::ensureSchema(padrao(), db::SchemaTarget::Padrao);
}

} // namespace murva::test
