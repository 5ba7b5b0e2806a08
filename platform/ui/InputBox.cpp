/*
 * Builds a one-line question dialog and runs it through execModal(), so an installed modal handler
 * can answer it. inputQuery() does the work and keeps Cancel apart from an empty answer;
 * inputBox() folds Cancel into the default.
 */
#include "platform/ui/InputBox.h"

#include "platform/ui/ModalRunner.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::ui {

TInputBox::TInputBox(const QString &caption, const QString &prompt, const QString &valor, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBox"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(prompt, this);
    edtValor = new QLineEdit(valor, this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    label->setBuddy(edtValor);
    layout->addWidget(label);
    layout->addWidget(edtValor);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last because the height hint needs the whole layout.
    resize(360, sizeHint().height());
}

std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &valor, QWidget *parent)
{
    TInputBox box(caption, prompt, valor, parent);
    // Esc and the window's close button reject the dialog too, so they count as Cancel.
    if (execModal(box) != QDialog::Accepted)
        return std::nullopt;
    return box.edtValor->text();
}

QString inputBox(const QString &caption, const QString &prompt, const QString &valor, QWidget *parent)
{
    // The caller cannot tell Cancel from OK on unchanged text; where that matters, use
    // inputQuery().
    return inputQuery(caption, prompt, valor, parent).value_or(valor);
}

} // namespace murva::ui
