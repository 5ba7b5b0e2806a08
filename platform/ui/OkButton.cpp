/*
 * Adds a dialog's closing button: a click goes straight to QDialog::accept, which ends a modal run
 * as Accepted.
 */
#include "platform/ui/OkButton.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace murva::ui {

QPushButton *addOkButtonRow(QDialog *dialog, QBoxLayout *layout)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    // The caller's layout takes ownership of the row here.
    layout->addLayout(row);
    return ok;
}

} // namespace murva::ui
