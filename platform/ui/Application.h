#pragma once
// The program's application object: the last guard of the event loop, and
// where the database layer learns how its failures reach the user.
#include "platform/db/Query.h"

#include <QApplication>
#include <QString>
#include <exception>

namespace murva::ui {

// Every program with windows (qe701, pelmorin, the tests) runs on it:
// - a database error or any exception that escapes an event handler ends
//   there: the user reads the plain words (once, however many events met
//   it before the box came up), the log gets its line, and the program and
//   its other open forms go on;
// - a grid whose rows could not be read says so in plain words, once;
// - a DbError's message() gives the plain words;
// - every password field shows "*" for each character typed.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// What the guard does with what it caught, for a program whose event loop
// runs on another object: logs it and tells the user once it is back to its
// events. The log keeps the exception's type and the class of the object
// whose event it escaped; its text only when it is the program's own fixed
// text (a DbError's line, sys::FixedTextError), since any other text may
// have been built from typed values.
void tellEscaped(const std::exception_ptr &error, const QObject *receiver = nullptr);

// Told of each exception the guard caught, with the object whose event it
// escaped, before the guard goes on as above: a test program fails the test
// that met it (tests/support). None in the program.
using EscapeWitness = void (*)(const std::exception_ptr &error, const QObject *receiver);
void setEscapeWitness(EscapeWitness witness);

// An error met where no box may come up at once: while a view paints, a
// report lays out its pages, a list fills itself, or off the window's
// thread. Logged now; shown as showDbError shows it (`lead` alone where
// given) once the program is back to its events, one box however many
// errors came before it.
void showDbErrorLater(const db::DbError &e, const QString &lead = {});

// Forgets the boxes still waiting for the event loop (a test ends; the next
// one must not meet them).
void dropWaitingBoxes();

} // namespace murva::ui
