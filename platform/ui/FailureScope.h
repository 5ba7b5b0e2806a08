#pragma once
// The box of a database error whose screen gives its words, and one user
// action of several steps that each show their own box.
//
// Where the screen gives the box's words (showDbError's `lead`, as "Erro ao
// gravar!"), those words alone are the box's text, in the box's kind; the
// plain words for the error's kind wait under "Detalhes" with the line the
// error log of the data folder keeps. Without words the box reads the kind's.
#include "platform/db/Query.h"

#include <QString>

namespace murva::ui {

// While it lives: whether any database error of the action's steps reached
// the user (a box, or the text of a screen), so that the action shows no
// success after a failure; and, where given, the action's own words for its
// failure, which a box of those steps without words of its own then shows
// (a list read again after a deletion fails: "Operação FALHOU!..."). Scopes
// nest: the innermost one with words gives them. On the window's thread.
class FailureScope {
public:
    explicit FailureScope(const QString &words = {});
    ~FailureScope();
    FailureScope(const FailureScope &) = delete;
    FailureScope &operator=(const FailureScope &) = delete;

    bool failed() const;

    const QString &words() const { return m_words; }
    FailureScope *outer() const { return m_outer; }

private:
    int m_start;
    QString m_words;
    FailureScope *m_outer;
};

// What showDbError's box shows for the error and the screen's words, and
// what it offers under its details button.
QString boxWords(const db::DbError &e, const QString &words);
QString boxDetails(const db::DbError &e, const QString &words);

} // namespace murva::ui
