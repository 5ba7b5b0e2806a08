#pragma once
#include <QSqlDatabase>
#include <QVariantMap>

namespace murva::shell {

// The code of a new staff member: the lowest code from 1 that no row of
// qe701006 holds, over every district and status (an inactive row keeps its
// code). With 1..N all in use it is N + 1: the old rule answered 0 there,
// and 0 would have been handed out again and again.
int menorCodigoLivre(const QSqlDatabase &db);

// Inserts a staff row with the columns given (cdauxsan aside) under the
// lowest free code, inside the caller's transaction, and returns the code.
// Two saves at once, of one district or of two, never take the same code.
// Throws DbError.
int inserirPessoa(const QSqlDatabase &db, const QVariantMap &colunas);

} // namespace murva::shell
