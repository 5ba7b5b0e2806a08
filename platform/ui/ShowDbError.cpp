#include "platform/ui/ShowDbError.h"

namespace murva::ui {

QString dbErrorText(const db::DbError &e, const QString &lead)
{
    const QString words = e.message();
    return lead.isEmpty() ? words : lead + QLatin1Char('\n') + words;
}

void showDbError(const db::DbError &e, QWidget *parent, const QString &lead, Kind kind)
{
    dialogs().show(kind, dbErrorText(e, lead), {}, Ok, Ok, parent);
}

} // namespace murva::ui
