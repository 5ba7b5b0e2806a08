#include "platform/ui/ShowDbError.h"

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

QString plainWords(const db::DbError &e)
{
    if (!e.ownWords().isEmpty())
        return e.ownWords();
    // An error raised without a type still failed: it reads as one.
    const QString words = plainMessage(db::errorKind(e));
    return words.isEmpty() ? kMensagemErro : words;
}

namespace {
QString withLead(const QString &lead, const QString &words)
{
    return lead.isEmpty() ? words : lead + QLatin1Char('\n') + words;
}
} // namespace

QString dbErrorText(const db::DbError &e, const QString &lead)
{
    // The error's code, table and statement go to the log, once for each
    // error the user reads; the user reads the plain words.
    db::logDbError(e);
    return withLead(lead, plainWords(e));
}

void showDbError(const db::DbError &e, QWidget *parent, const QString &lead, Kind kind)
{
    db::logDbError(e);
    dialogs().showDetailed(kind, withLead(lead, plainWords(e)), db::logLine(e), parent);
}

} // namespace murva::ui
