#pragma once
// What the login, the module selection and the menu need from the program
// around them: the main connection, the end of the program, and the choice
// between the processing and the research database.
#include "platform/db/Connection.h"


#include <QSqlDatabase>
#include <functional>

namespace murva::shell {

// The main connection ("MURva_ZPDR") as these forms use it. Set by the
// start-up (or by a test); the forms read it when they need it.
db::Connection *shellConnection();
void setShellConnection(db::Connection *connection);
QSqlDatabase shellDb();

// Ends the program: the message loop returns at its next turn. Tests replace
// the terminator to see that the program would have ended.
void terminateApplication();
bool applicationTerminated();
using Terminator = std::function<void()>;
void setTerminator(Terminator terminator); // empty restores the real one
void clearTerminated();

// Points the main connection at the processing (0) or the research (1)
// database. The start-up installs the data module's way of doing it.
using DatabaseSelector = std::function<void(int banco)>;
void selectDatabase(int banco);
void setDatabaseSelector(DatabaseSelector selector); // empty restores the data module's

// What the login and the module selection switch on the main form.
class MainMenuHost {
public:
    virtual ~MainMenuHost() = default;
    // The per-level settings of the login's OK (vinculo: the employment link).
    virtual void loginLevelSettings(const QString &vinculo) = 0;
    // Makes the canine-survey menu (0) or the insecticide-operation menu (1)
    // the form's menu.
    virtual void useMenu(int modulo) = 0;
    // Shows the collaring logo on top (true) or the leishmaniasis logo.
    virtual void showLogo(bool collaring) = 0;
    // The menu build (actMontarMenu).
    virtual void montarMenu() = 0;
};
MainMenuHost *menuHost();
void setMenuHost(MainMenuHost *host);

} // namespace murva::shell
