#pragma once
#include <QSqlDatabase>

namespace murva::shell {

// The form register: a row of `formulario` for every form number of the main
// menu, and, when the profile has no rights yet, every form granted to it with
// all rights (the supervisor profile of a new installation). Runs again
// without changing anything.
void seedForms(const QSqlDatabase &db);
// How many forms the register holds once seeded.
int formsInRegister();
void grantAllForms(const QSqlDatabase &db, int codUsuarioGrupo);

} // namespace murva::shell
