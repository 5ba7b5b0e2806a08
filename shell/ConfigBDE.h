#pragma once
#include "platform/db/Connection.h"

#include <QString>

namespace murva::shell {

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

    // The embedded SQLite file that stands for a database with no server.
    static QString embeddedFile(const QString &databaseName);

private:
    QString m_parametros;
};

} // namespace murva::shell
