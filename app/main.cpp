#include "app/ScreenCatalogue.h"
#include "platform/db/Dialect.h"
#include "platform/report/Font.h"
#include "platform/ui/DateField.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Grid.h"
#include "platform/system/ErrorLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/SaveWait.h"
#include "shell/ConfigBDE.h"
#include "shell/Installation.h"
#include "shell/Startup.h"
#include "volume/DemoCity.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace murva;

bool hasOption(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], name) == 0 || QByteArray(argv[i]).startsWith(QByteArray(name) + '='))
            return true;
    return false;
}

bool asksForHelp(int argc, char **argv)
{
    return hasOption(argc, argv, "--help") || hasOption(argc, argv, "-h") || hasOption(argc, argv, "-?")
        || hasOption(argc, argv, "--ajuda");
}

// "qe701 --help": answered on the terminal, with no window (and so with no
// display): the options, where the configuration is written and what the
// isolation values mean.
int printHelp(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qe701"));
    QString home = qEnvironmentVariable("MURVA_HOME");
    if (home.isEmpty())
        home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QTextStream out(stdout);
    out << QStringLiteral(
        "Uso: qe701 [--demonstracao]\n"
        "     qe701 --configurar-banco BANCO [--servidor S] [--banco NOME] [--usuario U]\n"
        "           [--senha -] [--isolamento 0|1|2] [--sem-manter-conexao]\n"
        "\n"
        "Sem opções abre o MURVA (a janela de login).\n"
        "\n"
        "  --demonstracao         Uma instalação nova no banco embutido abre com a cidade\n"
        "                         de demonstração (o mesmo que MURVA_DEMONSTRACAO=1).\n"
        "  --configurar-banco BANCO\n"
        "                         Grava ou troca a linha do banco na sua tabela de\n"
        "                         configuração e lista as linhas da tabela; não abre janela.\n"
        "                         BANCO: MURva_ZPDR (o banco central), MURva_ZSCI,\n"
        "                         DadosPadrao ou SQLSRVVORK_Pesq.\n"
        "  --servidor S           Servidor PostgreSQL: host, host:porta ou a pasta do seu\n"
        "                         soquete; vazio: o arquivo SQLite embutido.\n"
        "  --banco NOME           Nome do banco no servidor (ou do arquivo embutido);\n"
        "                         padrão: o nome do BANCO.\n"
        "  --usuario U            Usuário no servidor.\n"
        "  --senha -              Senha do usuário no servidor, nunca na linha de comando\n"
        "                         (onde outros usuários da máquina a veem): lida da\n"
        "                         entrada padrão (qe701 ... --senha - < arquivo) ou,\n"
        "                         num terminal, pedida sem eco.\n"
        "  --isolamento N         Isolamento das transações (padrão 1):\n"
        "                           0  leitura não confirmada (o PostgreSQL a trata como 1)\n"
        "                           1  leitura confirmada (read committed)\n"
        "                           2  leitura repetível (repeatable read)\n"
        "                         Qualquer um serve: uma gravação que colide com outra é\n"
        "                         refeita inteira.\n"
        "  --sem-manter-conexao   Não manter a conexão aberta sem uso.\n"
        "  -h, --help             Mostra esta ajuda.\n"
        "\n"
        "Pasta de dados: $MURVA_HOME, sem ela ~/.local/share/qe701; agora:\n"
        "  %1\n"
        "A configuração de cada BANCO fica em %1/Bin/BANCO.dbf, com a senha\n"
        "em texto: o arquivo é gravado legível só pelo seu usuário (0600) e a pasta Bin\n"
        "fica só dele (0700). Sem tabela ou sem linha, o banco é o arquivo embutido\n"
        "BANCO.sqlite da pasta de dados. Erros de banco: %1/murva-erros.log.\n"
        "A pasta de dados, os bancos embutidos, o registro de erros e os arquivos\n"
        "temporários das exportações são só do seu usuário (arquivos 0600, pastas 0700).\n")
               .arg(QDir::cleanPath(home));
    return 0;
}

// The server's password of "--senha -": a line of standard input, read
// without echo when it is a terminal. False when none came.
bool readPassword(QString &password)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios before{};
    if (terminal) {
        std::fputs("Senha do servidor: ", stderr);
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &before);
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n')
        line.append(char(c));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        std::fputs("\n", stderr);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    password = QString::fromLocal8Bit(line);
    return c != EOF || !line.isEmpty();
}

// "qe701 --configurar-banco ALIAS ...": writes or changes the alias's row of
// its configuration table in the data folder's Bin, as an administrator
// points a workstation at the central server, then lists the table's rows.
int configureDatabase(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Grava a linha de um banco na sua tabela de configuração (Bin/<banco>.dbf)."));
    const QCommandLineOption alias(QStringLiteral("configurar-banco"),
                                   QStringLiteral("Banco a configurar: MURva_ZPDR, MURva_ZSCI, DadosPadrao ou SQLSRVVORK_Pesq."),
                                   QStringLiteral("banco"));
    const QCommandLineOption server(QStringLiteral("servidor"),
                                    QStringLiteral("Servidor PostgreSQL (host, host:porta ou pasta do soquete); vazio: banco embutido."),
                                    QStringLiteral("servidor"));
    const QCommandLineOption database(QStringLiteral("banco"), QStringLiteral("Nome do banco no servidor (ou arquivo embutido)."),
                                      QStringLiteral("nome"));
    const QCommandLineOption user(QStringLiteral("usuario"), QStringLiteral("Usuário do servidor."), QStringLiteral("usuario"));
    const QCommandLineOption password(QStringLiteral("senha"),
                                      QStringLiteral("\"-\": a senha do servidor vem da entrada padrão (pedida sem eco num terminal)."),
                                      QStringLiteral("-"));
    const QCommandLineOption isolation(QStringLiteral("isolamento"),
                                       QStringLiteral("Isolamento das transações: 0, 1 (padrão) ou 2."), QStringLiteral("n"),
                                       QStringLiteral("1"));
    const QCommandLineOption closeIdle(QStringLiteral("sem-manter-conexao"),
                                       QStringLiteral("Não manter a conexão aberta sem uso."));
    p.addOptions({alias, server, database, user, password, isolation, closeIdle});
    p.process(app);
    sys::keepDataFolderPrivate();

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
    if (p.isSet(password)) {
        // On a command line another user of the machine reads it (ps) and
        // the shell's history keeps it.
        if (p.value(password) != QLatin1String("-")) {
            err << "A senha não vai na linha de comando, onde outros usuários a veem: use --senha - e\n"
                   "digite-a quando pedida ou envie-a pela entrada padrão.\n";
            return 2;
        }
        if (!readPassword(row.password)) {
            err << "Nenhuma senha lida da entrada padrão.\n";
            return 2;
        }
    }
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
    // Neither needs a window, nor a display.
    if (asksForHelp(argc, argv))
        return printHelp(argc, argv);
    if (hasOption(argc, argv, "--configurar-banco"))
        return configureDatabase(argc, argv);

    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qe701"));
    // Before any file is made: the data folder, the embedded databases, the
    // log and the exports' temporaries are the user's alone.
    sys::keepDataFolderPrivate();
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
            if (db::Dialect::of(main).isEmbedded())
                volume::fillDemonstrationCity(main, padrao);
        });

    // The screens, laid out at widths drawn for one face, show the face the
    // reports carry, at the desktop's own size: the same on every machine.
    report::useOnScreens();

    ui::installEnterPressesButtons();
    ui::installDatePickerTyping();
    ui::installSaveWaitNotice();
    // Every grid shows dates as "dd/mm/yyyy" and fits the columns its screen
    // gave no width.
    ui::setUpEveryGrid();
    app::registerScreens();
    return shell::runProgram();
}
