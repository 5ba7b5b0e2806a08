#include "app/ScreenCatalogue.h"
#include "platform/db/Dialect.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Grid.h"
#include "platform/ui/SaveWait.h"
#include "shell/ConfigBDE.h"
#include "shell/Installation.h"
#include "shell/Startup.h"
#include "volume/DemoCity.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace {

using namespace murva;

bool hasOption(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], name) == 0 || QByteArray(argv[i]).startsWith(QByteArray(name) + '='))
            return true;
    return false;
}

// "qe701 --configurar-banco ALIAS ...": writes or changes the alias's row of
// its configuration table in the data folder's Bin, as an administrator
// points a workstation at the central server, then lists the table's rows.
int configureDatabase(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Grava a linha de um banco na sua tabela de configuração (Bin/<banco>.dbf)."));
    p.addHelpOption();
    const QCommandLineOption alias(QStringLiteral("configurar-banco"),
                                   QStringLiteral("Banco a configurar: MURva_ZPDR, MURva_ZSCI, DadosPadrao ou SQLSRVVORK_Pesq."),
                                   QStringLiteral("banco"));
    const QCommandLineOption server(QStringLiteral("servidor"),
                                    QStringLiteral("Servidor PostgreSQL (host, host:porta ou pasta do soquete); vazio: banco embutido."),
                                    QStringLiteral("servidor"));
    const QCommandLineOption database(QStringLiteral("banco"), QStringLiteral("Nome do banco no servidor (ou arquivo embutido)."),
                                      QStringLiteral("nome"));
    const QCommandLineOption user(QStringLiteral("usuario"), QStringLiteral("Usuário do servidor."), QStringLiteral("usuario"));
    const QCommandLineOption password(QStringLiteral("senha"), QStringLiteral("Senha do servidor."), QStringLiteral("senha"));
    const QCommandLineOption isolation(QStringLiteral("isolamento"),
                                       QStringLiteral("Isolamento das transações: 0, 1 (padrão) ou 2."), QStringLiteral("n"),
                                       QStringLiteral("1"));
    const QCommandLineOption closeIdle(QStringLiteral("sem-manter-conexao"),
                                       QStringLiteral("Não manter a conexão aberta sem uso."));
    p.addOptions({alias, server, database, user, password, isolation, closeIdle});
    p.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    shell::ConfigRow row;
    row.alias = p.value(alias).trimmed();
    if (row.alias.isEmpty()) {
        err << "Informe o banco: --configurar-banco MURva_ZPDR\n";
        return 2;
    }
    bool ok = false;
    row.isolation = p.value(isolation).toInt(&ok);
    if (!ok || row.isolation < 0 || row.isolation > 2) {
        err << "Isolamento inválido: use 0, 1 ou 2.\n";
        return 2;
    }
    row.server = p.value(server).trimmed();
    row.database = p.isSet(database) ? p.value(database).trimmed() : row.alias;
    row.login = p.value(user).trimmed();
    row.password = p.value(password);
    row.keepConnection = !p.isSet(closeIdle);

    shell::TNAVUConfigBDE config;
    config.Path = QStringLiteral("C:\\MURVA\\Bin");
    config.Table = row.alias + QStringLiteral(".dbf");
    QList<shell::ConfigRow> rows;
    QString message;
    if (!config.AbrirArquivo(rows, message)) {
        err << message << '\n';
        return 1;
    }
    shell::TNAVUConfigBDE::GravarLinha(rows, row);
    if (!config.SalvarArquivo(rows, message)) {
        err << message << '\n';
        return 1;
    }
    out << config.tableFile() << '\n';
    for (const shell::ConfigRow &r : rows)
        out << "  " << r.alias << ": " << (r.server.isEmpty() ? QStringLiteral("embutido") : r.server) << " / " << r.database
            << (r.login.isEmpty() ? QString() : QStringLiteral(" / ") + r.login) << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace murva;
    if (hasOption(argc, argv, "--configurar-banco"))
        return configureDatabase(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qe701"));
    QApplication::setApplicationVersion(QStringLiteral("18.00.00"));

    // Qt's own dialogs (print preview, file choosers) in Portuguese.
    QTranslator qtPortuguese;
    if (qtPortuguese.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPortuguese);

    // A new embedded installation started with --demonstracao (or with
    // MURVA_DEMONSTRACAO=1) opens on the demonstration city; otherwise a new
    // installation starts empty, with its supervisor account only.
    if (hasOption(argc, argv, "--demonstracao") || qEnvironmentVariable("MURVA_DEMONSTRACAO") == QLatin1String("1"))
        shell::setNewInstallationFiller([](const QSqlDatabase &main, const QSqlDatabase &padrao) {
            if (!db::Dialect::of(main).isPostgres())
                volume::fillDemonstrationCity(main, padrao);
        });

    ui::installEnterPressesButtons();
    ui::installDatePickerTyping();
    ui::installSaveWaitNotice();
    // Every grid shows dates as "dd/mm/yyyy" and fits the columns its screen
    // gave no width.
    ui::setUpEveryGrid();
    app::registerScreens();
    return shell::runProgram();
}
