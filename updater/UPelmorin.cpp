#include "updater/UPelmorin.h"
#include "updater/UpdaterSettings.h"
#include "platform/db/Query.h"
#include "platform/system/CloseRequest.h"
#include "platform/system/DataFolder.h"
#include "platform/system/ErrorLog.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ShowDbError.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace murva::updater {

QString gVer;
QString gScript;
TfrmPelmorin *frmPelmorin = nullptr;

namespace {
const QString kSelect = QStringLiteral("select * from ControleVer");
const QString kFaltando = QStringLiteral("Arquivo de atualização faltando, uma recuperação forçada será feita.");
const QString kNaoRecuperou =
    QStringLiteral("O sistema não conseguiu se recuperar do erro, tente novamente daqui alguns minutos.");
const QString kSucesso = QStringLiteral("O MURva foi atualizado com sucesso.");
const QString kContinuaAberto = QStringLiteral(
    "O MURVA - Sistema Murva continua aberto. Feche o programa e clique em \"Iniciar a Atualização\".");
const QString kNaoIniciou =
    QStringLiteral("Não foi possível iniciar o comando de atualização. O MURva não foi atualizado.");
const QString kFalhou = QStringLiteral("O comando de atualização falhou. O MURva não foi atualizado.");
// Why the updater ended the command itself.
QString passouDoTempo(int ms)
{
    const int minutos = (ms + 59999) / 60000;
    return minutos == 1 ? QStringLiteral("O comando não terminou em 1 minuto e foi interrompido.")
                        : QStringLiteral("O comando não terminou em %1 minutos e foi interrompido.").arg(minutos);
}
const QString kInterrompido = QStringLiteral("O comando foi interrompido em \"Sair\".");

CommandRunner &commandRunner()
{
    static CommandRunner runner;
    return runner;
}

CommandRun runCommand(const QString &program, const QStringList &arguments, int timeoutMs,
                      const std::function<bool()> &cancelled)
{
    if (commandRunner())
        return commandRunner()(program, arguments);
    CommandRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // The updater keeps its own files private; what the command installs in
    // the program's folder is made as the user's other commands make it.
    sys::startAsTheUser(process);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return run;
    run.started = true;
    // The window works while the command copies: "Sair" stays there to end a
    // command that hangs, and a time limit ends one that nobody watches.
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.waitForFinished(50)) {
        QCoreApplication::processEvents();
        if (cancelled())
            run.stopped = CommandRun::Stop::Cancelled;
        else if (deadline.hasExpired())
            run.stopped = CommandRun::Stop::TimedOut;
        else
            continue;
        sys::stopProcessGroup(process);
        break;
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    run.succeeded = run.stopped == CommandRun::Stop::None && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    return run;
}
} // namespace

void setCommandRunner(CommandRunner runner)
{
    commandRunner() = std::move(runner);
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

TfrmPelmorin::TfrmPelmorin(QWidget *parent) : QWidget(parent), m_dadosMurva(QStringLiteral("DadosMurva"))
{
    setObjectName(QStringLiteral("frmPelmorin"));
    // Only the program's own database is read: opening another program's
    // file would change its journal mode.
    m_dadosMurva.setProgramDatabaseOnly(true);
    setWindowTitle(QStringLiteral("Pelmorin MURva- Ver.0.0.002"));
    resize(520, 300);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("ATENÇÃO: Para atualizar o sistema fecha todos os programas aberto e \n"
                                       "clique em atualizar sistema."));

    BitBtn1 = new QPushButton(QStringLiteral("Iniciar a Atualização"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("Versão: 2.0.0 de 12/07/2021"), StatusBar1), 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    // The button repeats the whole check, the database read included.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runCheck(); });
    // While the update command runs, "Sair" ends the command first; the check
    // then says that the update failed and ends the program.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (m_commandRunning)
            m_cancelRequested = true;
        else
            endProgram();
    });
}

TfrmPelmorin::~TfrmPelmorin()
{
    if (frmPelmorin == this)
        frmPelmorin = nullptr;
}

QString TfrmPelmorin::versionFile() const
{
    return sys::mapPath(QStringLiteral("C:\\murva\\bin\\versaoMurva.txt"));
}

bool TfrmPelmorin::openDatabase()
{
    const DatabaseSettings settings = readDatabaseSettings();
    QString problem = settings.error;
    if (problem.isEmpty() && settings.params.engine == db::Engine::Sqlite
        && !QFileInfo::exists(settings.params.database))
        // Opening would create an empty file where the main program keeps its database.
        problem = QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(settings.params.database);
    if (problem.isEmpty()) {
        m_dadosMurva.setParams(settings.params);
        if (!m_dadosMurva.open()) {
            problem = ui::dbErrorText(db::DbError(m_dadosMurva.params().engine, m_dadosMurva.lastError()));
        } else {
            try {
                db::Query(m_dadosMurva.database(), kSelect).exec();
            } catch (const db::DbError &e) {
                problem = ui::dbErrorText(e);
            }
        }
    }
    if (problem.isEmpty())
        return true;
    ui::dialogs().error(QStringLiteral("Não foi possível conectar ao banco de dados do MURva.\n") + problem,
                        {}, nullptr);
    return false;
}

void TfrmPelmorin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // A window restored by the window manager is not a new showing.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, [this] { runCheck(); }, Qt::QueuedConnection);
}

void TfrmPelmorin::closeEvent(QCloseEvent *event)
{
    // The window stays until the command it waits for has ended: closed now,
    // the form would be freed under its own check.
    if (m_commandRunning) {
        m_cancelRequested = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfrmPelmorin::addLine(const QString &line)
{
    Memo1->appendPlainText(line);
}

bool TfrmPelmorin::readVersionRow()
{
    try {
        db::Query q(m_dadosMurva.database(), kSelect);
        q.exec();
        if (q.next()) {
            const QVariant ver = q.value(QStringLiteral("Ver"));
            gVer = ver.isNull() ? QString() : QString::number(ver.toLongLong());
            gScript = q.value(QStringLiteral("script")).toString();
        } else {
            gVer.clear();
            gScript.clear();
        }
        return true;
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, QStringLiteral("Erro ao ler a versão no banco de dados."));
        return false;
    }
}

TfrmPelmorin::Outcome TfrmPelmorin::runCheck()
{
    auto finish = [this](Outcome outcome) {
        if (outcome != Outcome::StayOpen)
            endProgram();
        Q_EMIT checkFinished(outcome);
        return outcome;
    };

    if (!readVersionRow())
        return finish(Outcome::StayOpen);

    const QString path = versionFile();
    if (!QFileInfo::exists(path)) {
        addLine(kFaltando);
        ExecutaScript();
    }

    QString line;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            addLine(kNaoRecuperou);
            return finish(Outcome::StayOpen);
        }
        line = QString::fromUtf8(file.readLine());
        if (file.error() != QFileDevice::NoError) {
            ui::dialogs().error(QStringLiteral("Erro ao ler o arquivo %1.\n%2").arg(path, file.errorString()), {},
                                this);
            return finish(Outcome::StayOpen);
        }
    }

    const QString ver = trimBlanks(gVer);
    if (ver == trimBlanks(line))
        return finish(Outcome::Current);

    if (ExecutaScript() != QLatin1String("OK")) {
        // Said already; the window waits for the user to close the program.
        if (m_mainProgramOpen)
            return finish(Outcome::StayOpen);
        // Recording the new number for a command that did not run whole
        // would hide the failed update until the next version: the next
        // start tries again.
        if (!m_commandStarted) {
            ui::dialogs().error(kNaoIniciou, {}, this);
        } else {
            addLine(kFalhou);
            if (!m_failure.isEmpty())
                addLine(m_failure);
            ui::dialogs().error(m_failure.isEmpty() ? kFalhou : kFalhou + QLatin1Char('\n') + m_failure, {}, this);
        }
        return finish(Outcome::NotUpdated);
    }

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(ver.toUtf8()) != ver.toUtf8().size() || !out.commit()) {
        ui::dialogs().error(QStringLiteral("Erro ao gravar o arquivo %1.\n%2").arg(path, out.errorString()), {},
                            this);
        return finish(Outcome::StayOpen);
    }
    ui::dialogs().information(kSucesso, {}, this);
    return finish(Outcome::Updated);
}

QString TfrmPelmorin::ExecutaScript()
{
    m_mainProgramOpen = false;
    m_commandStarted = false;
    m_failure.clear();
    if (sys::isRunning(kTituloMurva)) {
        Memo1->clear();
        addLine(QStringLiteral("Feche o MURVA - Sistema Murva."));
        // The command replaces the program's files: it runs only once the
        // program has closed. Meanwhile the buttons wait with the window.
        sys::requestClose(kTituloMurva);
        BitBtn1->setEnabled(false);
        BitBtn2->setEnabled(false);
        const bool fechou = sys::waitUntilClosed(kTituloMurva, m_closeTimeoutMs);
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(true);
        if (!fechou) {
            m_mainProgramOpen = true;
            addLine(kContinuaAberto);
            ui::dialogs().warning(kContinuaAberto, {}, this);
            return QStringLiteral("false");
        }
    } else {
        Memo1->clear();
        addLine(QStringLiteral("Já esta disponível uma nova versão do sistema "));
        addLine(QStringLiteral("MURVA - Sistema Murva, "));
        addLine(QStringLiteral("é extremamente importante que ele seja "));
        addLine(QStringLiteral("atualizado. "));
        addLine(QStringLiteral("Click no botão abaixo para começar. "));
    }
    // The command is one argument of the interpreter, as it was one quoted
    // string of the old command line. The updater waits for it and looks at
    // how it ended: a success shown for a command that failed would leave the
    // workstation on the old programs with the new number recorded. "-e"
    // stops it at the first step that fails, whatever joins the steps.
    BitBtn1->setEnabled(false);
    m_commandRunning = true;
    m_cancelRequested = false;
    const CommandRun run = runCommand(kInterpretador, {QStringLiteral("-e"), QStringLiteral("-c"), trimBlanks(gScript)},
                                      m_commandTimeoutMs, [this] { return m_cancelRequested; });
    m_commandRunning = false;
    BitBtn1->setEnabled(true);
    m_commandStarted = run.started;
    if (!run.succeeded) {
        // Its last lines: the step that failed says why there; then why the
        // updater ended it, when it did.
        QStringList lines = trimBlanks(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() > 10)
            lines = lines.mid(lines.size() - 10);
        if (run.stopped == CommandRun::Stop::TimedOut)
            lines << passouDoTempo(m_commandTimeoutMs);
        else if (run.stopped == CommandRun::Stop::Cancelled)
            lines << kInterrompido;
        m_failure = lines.join(QLatin1Char('\n'));
        return QStringLiteral("false");
    }
    return QStringLiteral("OK");
}

void TfrmPelmorin::endProgram()
{
    m_ended = true;
    close();
}

} // namespace murva::updater
