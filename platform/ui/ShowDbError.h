#pragma once
// The one way a database error reaches the user, and the words the user
// reads for each kind of error.
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"

#include <QString>
#include <QWidget>

namespace murva::ui {

// What the user reads for each kind.
inline const QString kMensagemDuplicado = QStringLiteral("Registro já cadastrado (chave duplicada).");
inline const QString kMensagemVinculado = QStringLiteral("Registro em uso por outro registro; a operação não foi feita.");
inline const QString kMensagemObrigatorio = QStringLiteral("Campo obrigatório não preenchido.");
inline const QString kMensagemLongo = QStringLiteral("Texto maior do que o campo aceita.");
inline const QString kMensagemInvalido = QStringLiteral("Valor inválido: confira as datas e os números informados.");
inline const QString kMensagemSemTabela =
    QStringLiteral("Tabela não encontrada no banco de dados; reinstale ou contate o administrador.");
inline const QString kMensagemAcesso = QStringLiteral("Acesso ao banco de dados recusado; confira o usuário e a senha.");
inline const QString kMensagemEmUso = QStringLiteral("Registro em uso por outro usuário; tente novamente.");
inline const QString kMensagemIndisponivel = QStringLiteral("Servidor de banco de dados indisponível; tente novamente.");
inline const QString kMensagemErro =
    QStringLiteral("Erro no banco de dados; a operação não foi feita. Os detalhes estão em murva-erros.log.");
// A write whose connection was lost while it ran: the server may have done it.
inline const QString kMensagemGravacaoIncerta =
    QStringLiteral("A conexão com o banco de dados caiu durante a gravação; confira se os dados foram gravados "
                   "antes de tentar novamente.");
// A grid whose rows could not be read, leading the kind's words.
inline const QString kLinhasNaoLidas = QStringLiteral("Não foi possível ler as linhas da lista.");
// Anything else that went wrong in an event handler and reached no screen.
inline const QString kErroInesperado =
    QStringLiteral("Erro inesperado; a operação não foi feita. Os detalhes estão em murva-erros.log.");

// The words of a value refused before it was written (db::ValueRefused),
// the same on both engines: the column's name and the figures the refusal
// gives (a size; the lowest and highest values).
QString refusalWords(db::DbError::Refusal refusal, const QString &column, const QStringList &figures = {});

// The plain words for the error's kind (empty for None only).
QString plainMessage(db::ErrorKind kind);
// The words of a connection's refusal of a database another program made,
// or of a damaged file (db::ErrorKind::NotOurDatabase), naming it.
QString notOurDatabaseWords(const QSqlError &refusal);
// The words for the error: the program's own where it raised it itself, else
// its kind's.
QString plainWords(const db::DbError &e);

// Shows the error in plain Portuguese words for its kind through the dialog
// service, with the line it writes to the error log of the data folder under
// "Detalhes" for a technician. `lead` is the screen's own words, shown first
// on a line of their own ("Erro ao gravar!"), where the screen has some.
void showDbError(const db::DbError &e, QWidget *parent = nullptr, const QString &lead = {},
                 Kind kind = Kind::Error);

// The words showDbError would show, for screens that put them elsewhere (a
// status bar, a label). Logs the error as showDbError does.
QString dbErrorText(const db::DbError &e, const QString &lead = {});

} // namespace murva::ui
