#include "platform/ui/ShowDbError.h"
#include "platform/ui/FailureScope.h"
#include "platform/db/Failure.h"
#include "platform/system/DataFolder.h"
#include "platform/system/ErrorLog.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/UserAction.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace murva::ui {

QString plainMessage(db::ErrorKind kind)
{
    using db::ErrorKind;
    if (db::isContention(kind))
        return kMensagemEmUso;
    switch (kind) {
    case ErrorKind::None: return {};
    case ErrorKind::KeyViolation: return kMensagemDuplicado;
    case ErrorKind::ForeignKey: return kMensagemVinculado;
    case ErrorKind::NotNull: return kMensagemObrigatorio;
    case ErrorKind::TooLong: return kMensagemLongo;
    case ErrorKind::InvalidValue: return kMensagemInvalido;
    case ErrorKind::MissingTable: return kMensagemSemTabela;
    case ErrorKind::AccessDenied: return kMensagemAcesso;
    case ErrorKind::Unavailable: return kMensagemIndisponivel;
    default: break;
    }
    return kMensagemErro;
}

QString refusalWords(db::DbError::Refusal refusal, const QString &column, const QStringList &figures)
{
    using R = db::DbError::Refusal;
    switch (refusal) {
    case R::None: break;
    case R::TooLong:
        return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres.").arg(column, figures.value(0));
    case R::Nul:
        if (column.isEmpty())
            return QStringLiteral("O texto informado contém um caractere inválido (NUL).");
        return QStringLiteral("O campo \"%1\" contém um caractere inválido (NUL).").arg(column);
    case R::NotANumber: return QStringLiteral("O campo \"%1\" aceita somente números.").arg(column);
    case R::NotAWholeNumber: return QStringLiteral("O campo \"%1\" aceita somente números inteiros.").arg(column);
    case R::OutOfRange:
        return QStringLiteral("O campo \"%1\" aceita valores de %2 a %3.").arg(column, figures.value(0), figures.value(1));
    case R::InvalidDate: return sys::invalidDateMessage();
    }
    return {};
}

QString notOurDatabaseWords(const QSqlError &refusal)
{
    // The connection's refusal names the file, or the database and its server.
    const QString server = refusal.driverText();
    const QString place = server.isEmpty()
        ? QStringLiteral("O arquivo \"%1\"").arg(refusal.databaseText())
        : QStringLiteral("O banco de dados \"%1\" do servidor %2").arg(refusal.databaseText(), server);
    return place + QStringLiteral(" não é um banco de dados do MURva ou está danificado; nada foi alterado nele.");
}

QString plainWords(const db::DbError &e)
{
    if (!e.ownWords().isEmpty())
        return e.ownWords();
    if (e.refusal() != db::DbError::Refusal::None)
        return refusalWords(e.refusal(), e.refusedColumn(), e.refusalFigures());
    if (e.outcomeUnknown())
        return kMensagemGravacaoIncerta;
    const db::ErrorKind kind = db::errorKind(e);
    if (kind == db::ErrorKind::DiskFull || kind == db::ErrorKind::DiskError) {
        // An embedded database's folder (the data folder, where an error
        // came without it); on a server, the server's own.
        QString folder;
        if (e.engine() == db::Engine::Sqlite)
            folder = e.folder().isEmpty() ? sys::dataFolder() : e.folder();
        return sys::diskWords(kind == db::ErrorKind::DiskFull, folder);
    }
    if (kind == db::ErrorKind::NotOurDatabase)
        return notOurDatabaseWords(e.error());
    // An error raised without a type still failed: it reads as one.
    const QString words = plainMessage(kind);
    return words.isEmpty() ? kMensagemErro : words;
}

namespace {
// Database errors told since the program started, and the innermost
// action that gives its failure words.
// Counted from any thread; the actions run on the window's thread only.
std::atomic<int> g_told = 0;
FailureScope *g_scope = nullptr;

QString scopeWords()
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        return {};
    for (const FailureScope *s = g_scope; s; s = s->outer())
        if (!s->words().isEmpty())
            return s->words();
    return {};
}
} // namespace

FailureScope::FailureScope(const QString &words) : m_start(g_told), m_words(words), m_outer(g_scope)
{
    g_scope = this;
}

FailureScope::~FailureScope() { g_scope = m_outer; }

bool FailureScope::failed() const { return g_told != m_start; }

QString boxWords(const db::DbError &e, const QString &words)
{
    if (!words.isEmpty())
        return words;
    const QString action = scopeWords();
    return action.isEmpty() ? plainWords(e) : action;
}

QString boxDetails(const db::DbError &e, const QString &words)
{
    // Where the screen gives the box's words, the kind's words wait under
    // the details button with the logged line, for a technician on the phone.
    const QString line = db::logLine(e);
    return boxWords(e, words) == plainWords(e) ? line : plainWords(e) + QLatin1Char('\n') + line;
}

QString dbErrorText(const db::DbError &e, const QString &words)
{
    // The error's code, table and statement go to the log, once for each
    // error the user reads; the user reads the plain words.
    db::logDbError(e);
    ++g_told;
    return boxWords(e, words);
}

void showDbError(const db::DbError &e, QWidget *parent, const QString &words, Kind kind)
{
    db::logDbError(e);
    ++g_told;
    // While the server is down one user action tells it once.
    if (toldInThisAction(e))
        return;
    dialogs().showDetailed(kind, boxWords(e, words), boxDetails(e, words), parent);
}

} // namespace murva::ui
