#pragma once
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

namespace murva::shell {

// One row of a connection configuration table, as an administrator fills it
// in; the table's other columns take the connections' built-in values.
struct ConfigRow {
    QString alias;    // the database name the row configures ("MURva_ZPDR")
    QString database; // str_dtb_name: the server's database, or the embedded file
    QString server;   // str_serv_name: "host", "host:port" or a socket folder; empty: embedded
    QString login;
    QString password;
    QString appName = QStringLiteral("MURVA");
    int isolation = 1; // 0 dirty read, 1 read committed, 2 repeatable read
    bool keepConnection = true;
};

// Configures one named connection from its local configuration table (a
// dBase file per connection in the installation's "Bin" folder), tests it
// and reports a code with a message:
//   0 configured and tested; 1 no row for the database name;
//   2 the table could not be read; 3 the test connection failed.
class TNAVUConfigBDE {
public:
    enum TOperacao { opNovo, opDeletar, opEditar, opAbrirArquivo, opSalvarArquivo, opNovoArquivo };

    QString Path;   // folder of the table, as the installation names it ("C:\MURVA\Bin")
    QString Table;  // file name with extension ("MURva_ZPDR.dbf")
    unsigned Operacoes = 0x3F;

    // The row is the one whose str_alias is the database name: the
    // connection's own name unless another is given (the main connection
    // is pointed at the research database under that database's name).
    quint8 ConfigurarBanco(db::Connection &connection, QString &message, const QString &databaseName = {});

    // The parameter text of the last configured row: 24 lines "KEY=value",
    // each ended by a carriage return, in the order of the old database layer.
    const QString &parametros() const { return m_parametros; }

    // The table's file in the data folder, and whether it is there.
    QString tableFile() const;
    bool tableExists() const;

    static QString NomeComputador();

    // The table's rows for the component's new, edit and save operations:
    // the rows of the table (none when the file is not there yet; false with
    // the reader's message when it is there but unreadable) ...
    bool AbrirArquivo(QList<ConfigRow> &rows, QString &message) const;
    // ... a row put in the place of the alias's row (compared without case)
    // or added as a new one ...
    static void GravarLinha(QList<ConfigRow> &rows, const ConfigRow &row);
    // ... and the table written whole, every column the configuration reads,
    // through a temporary file renamed on success.
    bool SalvarArquivo(const QList<ConfigRow> &rows, QString &message) const;

    // The embedded SQLite file that stands for a database with no server.
    static QString embeddedFile(const QString &databaseName);

private:
    QString m_parametros;
};

} // namespace murva::shell
