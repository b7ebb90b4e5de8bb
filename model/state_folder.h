#pragma once
// The programs' state that is not the user's document (the day's
// reminders, the last sync, recovery copies) lives in one folder:
// $XDG_STATE_HOME/hibinote, else HOME/.local/state/hibinote. A variable
// that is not an absolute path is ignored, as the base directory rules ask.

#include <string>

namespace hibinote {

// The folder, without a trailing slash; empty when neither variable gives one.
std::string StateFolder(const char* xdgStateHome, const char* home);

}  // namespace hibinote
