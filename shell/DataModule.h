#pragma once
#include "platform/db/Connection.h"
#include "shell/ConfigBDE.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <optional>
#include <utility>

namespace murva::shell {

// The data module: the program's named connections and the server's date.
// Every screen reaches the central database through dtbZoo.
class TdmdZoo : public QObject {
    Q_OBJECT
public:
    explicit TdmdZoo(QObject *parent = nullptr);
    ~TdmdZoo() override;

    db::Connection dtbZoo{QStringLiteral("MURva_ZPDR")};
    db::Connection dbZsci______{QStringLiteral("MURva_ZSCI")};
    db::Connection DatabasePadrao{QStringLiteral("DadosPadrao")};
    // The local dBase folders of the exports.
    QString dtbDBF;             // "C:\MURva\Arquivo_exportado"
    QString dtbExportacaoDados; // "c:\murva\bin"

    TNAVUConfigBDE BDE_MURva_ZPDR;
    TNAVUConfigBDE BDE_MURva_ZSCI;
    TNAVUConfigBDE BDE_DadosPadrao;

    // The server's date and time, read once at start (qryDataServer).
    QDateTime qryDataServerdataServer;

    // The central version that the start read with its questions, handed
    // once to the splash's check; empty when the start did not read it (a
    // schema ran since, the statement failed), and after it was taken.
    std::optional<QVariant> takeStartVersion() { return std::exchange(m_startVersion, std::nullopt); }

    // Configures and tests the three connections, sets the formats, reads
    // the server's date. False when an error escaped the configuration: the
    // caller then shows "Erro ao conectar com o banco de dados" and ends;
    // or when a database is another program's or a damaged file: then it
    // has said so, naming it, and wrote nothing (databaseRefused()).
    bool DataModuleCreate();
    bool databaseRefused() const { return m_refused; }

    // Reads the server's date again (a screen that needs the current time).
    QDateTime reopenDataServer();

    // Points the main connection at another database: its configuration
    // table "<alias>.dbf" in Bin, else the embedded file of that name; the
    // database gets the program's tables when it has none. The main
    // database is "MURva_ZPDR", the research database "SQLSRVVORK_Pesq".
    bool apontarBanco(const QString &alias);
    QString bancoAtual() const { return m_alias; }

    // The ordinary result codes of the last configuration of each
    // connection (the start-up does not look at them).
    quint8 resultZPDR = 0, resultZSCI = 0, resultPadrao = 0;

private:
    void useBuiltIn(db::Connection &connection, const QString &fileBase);
    // Brings the databases' schemas and installation rows up to date, from
    // the start's answers (asked here when the central connection did not
    // give them as it opened); true when a schema ran.
    bool prepareDatabases(bool linked, QVariantList &answers);
    // Tells and returns true when one of the three databases is refused.
    bool refuseForeignDatabase(bool linked);
    void fillNewInstallation();
    QString m_alias = QStringLiteral("MURva_ZPDR");
    std::optional<QVariant> m_startVersion;
    bool m_refused = false;
};

// The title of the running program, by which the updater finds it.
inline const QString kApplicationTitle = QStringLiteral("MURVA - Sistema Murva");

} // namespace murva::shell

inline murva::shell::TdmdZoo *dmdZoo = nullptr;

namespace murva::shell {
// The main connection (dmdZoo->dtbZoo), connected on demand.
QSqlDatabase mainDb();
} // namespace murva::shell
