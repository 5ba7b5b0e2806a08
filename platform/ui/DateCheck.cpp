/*
 * Checks date fields in the order given and refuses the first invalid one, leaving later fields
 * unread; null entries are skipped.
 */
#include "platform/ui/DateCheck.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DialogService.h"

#include <QLineEdit>

namespace murva::ui {

bool checkDateFields(QWidget *parent, std::initializer_list<QLineEdit *> fields)
{
    for (QLineEdit *field : fields)
        if (field && sys::readTypedDate(field->text()).isInvalid())
            return refuse(parent, sys::invalidDateMessage(), field);
    return true;
}

} // namespace murva::ui
