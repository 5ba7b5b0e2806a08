#pragma once
// The door from the main menu to the screens of every subsystem. The program
// registers, by the screen's class name, how each built screen is opened
// (see app/ScreenCatalogue); the menu asks for a screen by that name, so no
// library depends on a later one.
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace murva::shell {

// What a command hands the screen: how it is shown ("modal" or "preview"),
// whether it is freed on close, and the values the command sets on it.
struct ScreenRequest {
    QString screen;      // class name, as "TfrmINQCAN"
    QString caption;     // the menu command's caption
    int formNumber = 0;  // the command's tag
    bool freed = false;
    bool preview = false;
    QVariantMap values;  // settings of the screen ("tag", "periodEnabled", ...)
    QWidget *parent = nullptr;
};

using ScreenOpener = std::function<void(const ScreenRequest &request)>;

void registerScreen(const QString &screen, ScreenOpener opener);

// Puts an opener in place while the object lives, then restores what was
// registered before it (another opener, or none), so that a test's stand-in
// never outlives the test.
class ScopedScreen {
public:
    ScopedScreen(QString screen, ScreenOpener opener);
    ~ScopedScreen();
    ScopedScreen(const ScopedScreen &) = delete;
    ScopedScreen &operator=(const ScopedScreen &) = delete;

private:
    QString m_screen;
    bool m_hadPrevious = false;
    ScreenOpener m_previous;
};
// Keeps the whole catalogue as it stands and puts it back when the object
// goes: a test that registers the program's screens leaves none behind.
class ScopedCatalogue {
public:
    ScopedCatalogue();
    ~ScopedCatalogue();
    ScopedCatalogue(const ScopedCatalogue &) = delete;
    ScopedCatalogue &operator=(const ScopedCatalogue &) = delete;

private:
    QHash<QString, ScreenOpener> m_saved;
};
bool hasScreen(const QString &screen);
// Opens the screen; false when no opener is registered for it.
bool openScreen(const ScreenRequest &request);
// Opens the screen; when none is registered, says that the screen is not
// yet available in this version ("Tela ainda não disponível...") and
// answers false.
bool openScreenOrSay(const ScreenRequest &request);
// Screens registered so far (the catalogue's tests list them).
QStringList registeredScreens();

// Tells the user that the command's screen is not part of this version yet,
// as every command without a built screen does.
void avisarTelaIndisponivel(const QString &caption, QWidget *parent = nullptr);

} // namespace murva::shell
