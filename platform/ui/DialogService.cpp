/*
 * Builds the program's modal message boxes and turns the button pressed into a Button value. The
 * shorthand calls fill in kind, buttons and default, then go through the virtual show(), so a
 * service set with setDialogService() receives them too. In the widget service, show() and
 * showDetailed() both end in run(), which creates the box, waits for the answer and maps it back.
 * The service pointer and the program title are shared by the whole process and carry no lock.
 */
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <QWidget>

namespace murva::ui {

namespace {
DialogService *g_service = nullptr;

QString &programTitle()
{
    static QString title;
    return title;
}

struct ButtonInfo {
    Button button;
    QMessageBox::ButtonRole role;
    const char *text;
};

// run() walks this table in order and adds the buttons whose flag is set; the place of each on
// screen follows its role and the platform's style. The texts are read as UTF-8, which "&Não"
// needs.
const ButtonInfo kButtons[] = {
    {Yes, QMessageBox::YesRole, "&Sim"},
    {No, QMessageBox::NoRole, "&Não"},
    {Ok, QMessageBox::AcceptRole, "OK"},
    {Cancel, QMessageBox::RejectRole, "Cancelar"},
    {Abort, QMessageBox::RejectRole, "&Abortar"},
    {Retry, QMessageBox::AcceptRole, "&Repetir"},
    {Ignore, QMessageBox::AcceptRole, "&Ignorar"},
};
} // namespace

QString DialogService::defaultCaption(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QStringLiteral("Informação");
    case Kind::Warning: return QStringLiteral("Aviso");
    case Kind::Error: return QStringLiteral("Erro");
    case Kind::Confirmation: return QStringLiteral("Confirmação");
    case Kind::Plain: break;
    }
    return programTitle().isEmpty() ? QStringLiteral("MURVA") : programTitle();
}

void setProgramTitle(const QString &title)
{
    programTitle() = title;
}

Button DialogService::information(const QString &text, const QString &caption, QWidget *parent)
{
    return show(Kind::Information, text, caption, Ok, Ok, parent);
}

Button DialogService::warning(const QString &text, const QString &caption, QWidget *parent)
{
    return show(Kind::Warning, text, caption, Ok, Ok, parent);
}

Button DialogService::error(const QString &text, const QString &caption, QWidget *parent)
{
    return show(Kind::Error, text, caption, Ok, Ok, parent);
}

Button DialogService::confirm(const QString &text, Buttons buttons, Button defaultButton,
                              const QString &caption, QWidget *parent)
{
    return show(Kind::Confirmation, text, caption, buttons, defaultButton, parent);
}

Button DialogService::plain(const QString &text, const QString &caption, QWidget *parent)
{
    return show(Kind::Plain, text, caption, Ok, Ok, parent);
}

// A service that overrides only show() still gets these boxes, but without the details, which are
// dropped here.
Button DialogService::showDetailed(Kind kind, const QString &text, const QString &, QWidget *parent)
{
    return show(kind, text, {}, Ok, Ok, parent);
}

Button WidgetDialogService::show(Kind kind, const QString &text, const QString &caption,
                                 Buttons buttons, Button defaultButton, QWidget *parent)
{
    return run(kind, text, caption, buttons, defaultButton, parent, {});
}

Button WidgetDialogService::showDetailed(Kind kind, const QString &text, const QString &details, QWidget *parent)
{
    return run(kind, text, {}, Ok, Ok, parent, details);
}

Button WidgetDialogService::run(Kind kind, const QString &text, const QString &caption, Buttons buttons,
                                Button defaultButton, QWidget *parent, const QString &details)
{
    // With no parent given, the box is modal over the active window, or has no parent when none is
    // active.
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? defaultCaption(kind) : caption);
    box.setText(messageText(text));
    if (!details.isEmpty())
        box.setDetailedText(details);
    switch (kind) {
    case Kind::Information: box.setIcon(QMessageBox::Information); break;
    case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case Kind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (buttons == NoButton)
        buttons = Ok;
    // Pairs each created button with its flag, since clickedButton() gives back only a pointer.
    QList<QPair<QAbstractButton *, Button>> made;
    for (const ButtonInfo &b : kButtons) {
        if (!(buttons & b.button))
            continue;
        QPushButton *pb = box.addButton(QString::fromUtf8(b.text), b.role);
        made.append({pb, b.button});
        if (b.button == defaultButton)
            box.setDefaultButton(pb);
        // Esc and the close box answer Cancel when it is offered, else No: Yes | No gives No,
        // while Yes | No | Cancel skips No here and gives Cancel.
        if (b.button == Cancel || (b.button == No && !(buttons & Cancel)))
            box.setEscapeButton(pb);
    }
    box.exec();
    for (const auto &m : made)
        if (box.clickedButton() == m.first)
            return m.second;
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

DialogService &dialogs()
{
    static WidgetDialogService real;
    // The installed service is only pointed to, not owned, so it must outlive its use or be reset
    // with nullptr first.
    return g_service ? *g_service : real;
}

void setDialogService(DialogService *service)
{
    g_service = service;
}

bool refuse(QWidget *parent, const QString &text, QWidget *focus, Kind kind)
{
    dialogs().show(kind, text, {}, Ok, Ok, parent);
    // Runs after the box has closed, so the focus lands on the field and stays there.
    if (focus && focus->isEnabled())
        focus->setFocus();
    return false;
}

QString messageText(const QString &text)
{
    QString t = text;
    // The pair goes first: were the lone "\r" replaced before it, "a\r\nb" would become "a\n\nb",
    // with an extra blank line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace murva::ui
