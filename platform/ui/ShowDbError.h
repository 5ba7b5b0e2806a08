#pragma once
// The one way a database error reaches the user.
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"

#include <QString>
#include <QWidget>

namespace murva::ui {

// Shows the error in plain Portuguese words for its kind through the dialog
// service and writes the database's own text and the statement to the error
// log of the data folder. `lead` is the screen's own words, shown first on a
// line of their own ("Erro ao gravar!"), where the screen has some.
void showDbError(const db::DbError &e, QWidget *parent = nullptr, const QString &lead = {},
                 Kind kind = Kind::Error);

// The words showDbError would show, for screens that put them elsewhere (a
// status bar, a label). Logs the error as showDbError does.
QString dbErrorText(const db::DbError &e, const QString &lead = {});

} // namespace murva::ui
