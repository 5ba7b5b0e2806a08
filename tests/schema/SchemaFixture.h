#pragma once
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

namespace murva::test {

// The three databases of an installation on the engine under test: the
// central database, the older register database and the address reference
// database, the last two reachable from the central connection by their
// cross-database names (attached files on SQLite, schemas on PostgreSQL),
// each with its schema created.
class SystemDatabases {
public:
    explicit SystemDatabases(bool createSchemas = true);
    ~SystemDatabases();

    QSqlDatabase main() { return m_main->db(); }
    QSqlDatabase zsci() { return m_zsci->database(); }
    QSqlDatabase padrao() { return m_padrao->database(); }
    db::Connection &mainConnection() { return m_main->connection(); }
    db::Connection &zsciConnection() { return *m_zsci; }
    db::Connection &padraoConnection() { return *m_padrao; }

    void createSchemas();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_main;
    std::unique_ptr<db::Connection> m_zsci;
    std::unique_ptr<db::Connection> m_padrao;
};

} // namespace murva::test
