#include "platform/ui/ShowDbError.h"
#include "platform/db/Failure.h"
#include "platform/ui/UserAction.h"

namespace murva::ui {

QString dbErrorText(const db::DbError &e, const QString &lead)
{
    // The database's own text and the statement go to the log, once for
    // each error the user reads; the user reads the plain words.
    db::logDbError(e);
    const QString words = e.message();
    return lead.isEmpty() ? words : lead + QLatin1Char('\n') + words;
}

void showDbError(const db::DbError &e, QWidget *parent, const QString &lead, Kind kind)
{
    if (toldInThisAction(e)) {
        db::logDbError(e);
        return;
    }
    dialogs().show(kind, dbErrorText(e, lead), {}, Ok, Ok, parent);
}

} // namespace murva::ui
