#pragma once
// One user action, one message about a server that went away. A screen that
// fills five lists as it opens meets the lost server five times; the user is
// told once, and told again at the next action.
#include "platform/db/Query.h"

namespace murva::ui {

// Whether the error, about to be shown, says again what a message of this
// same user action already said: the database server is unavailable. The
// first such error of an action returns false and marks the action told;
// the action ends when the event loop it ran from waits for the user again
// (or at endUserAction()).
bool toldInThisAction(const db::DbError &e);

// Ends the current user action at once: the next lost server is told again.
// The event loop does it by itself; a test without one calls it between the
// actions it plays.
void endUserAction();

} // namespace murva::ui
