#pragma once
#include <QString>
#include <QWidget>

namespace murva::ui {

// The buttons of the old message dialogs. Values combine as flags when a
// dialog offers several; the answer is one of them.
enum Button : unsigned {
    NoButton = 0,
    Ok = 1 << 0,
    Cancel = 1 << 1,
    Yes = 1 << 2,
    No = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
};
using Buttons = unsigned;

enum class Kind { Information, Warning, Error, Confirmation, Plain };

// Every message box of the program goes through here, so that tests can read
// what was shown and give the answers.
class DialogService {
public:
    virtual ~DialogService() = default;

    // The general form: a kind (icon), the text, the box's caption (empty: the
    // kind's Portuguese caption), the buttons and the default one.
    virtual Button show(Kind kind, const QString &text, const QString &caption, Buttons buttons,
                        Button defaultButton, QWidget *parent) = 0;

    Button information(const QString &text, const QString &caption = {}, QWidget *parent = nullptr);
    Button warning(const QString &text, const QString &caption = {}, QWidget *parent = nullptr);
    Button error(const QString &text, const QString &caption = {}, QWidget *parent = nullptr);
    // A question; Yes and No unless other buttons are given.
    Button confirm(const QString &text, Buttons buttons = Yes | No, Button defaultButton = Yes,
                   const QString &caption = {}, QWidget *parent = nullptr);
    // A box with no icon ("ShowMessage" of the old programs).
    Button plain(const QString &text, const QString &caption = {}, QWidget *parent = nullptr);

    // A box with one OK button that offers `details` (the error's logged
    // line) under its details button, for a technician on the phone.
    virtual Button showDetailed(Kind kind, const QString &text, const QString &details, QWidget *parent);

    static QString defaultCaption(Kind kind);
};

// Real boxes (QMessageBox with Portuguese button texts).
class WidgetDialogService : public DialogService {
public:
    Button show(Kind kind, const QString &text, const QString &caption, Buttons buttons,
                Button defaultButton, QWidget *parent) override;
    Button showDetailed(Kind kind, const QString &text, const QString &details, QWidget *parent) override;

private:
    Button run(Kind kind, const QString &text, const QString &caption, Buttons buttons, Button defaultButton,
               QWidget *parent, const QString &details);
};

// The caption of a box with no caption of its kind (the old programs'
// ShowMessage boxes): the program's title once the program has given it, not
// the name of its file.
void setProgramTitle(const QString &title);

// The service in use; real boxes unless a test installed its double.
DialogService &dialogs();
void setDialogService(DialogService *service); // nullptr restores the real one

// A form's check that fails: the box (information unless the form's boxes
// are of another kind), the focus on the field at fault (when it can take
// it), and false for the caller to return.
bool refuse(QWidget *parent, const QString &text, QWidget *focus, Kind kind = Kind::Information);

// Texts of the old programs write "\r" for a line break inside a message.
QString messageText(const QString &text);

} // namespace murva::ui
