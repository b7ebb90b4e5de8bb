#pragma once
// The window program's command line before anything is shown: --help and
// --version are answered on standard output without a display; "--" ends
// the options, so that a file whose name starts with '-' can be opened;
// everything else is the file to open, as one name.

#include <QStringList>
#include <iosfwd>
#include <optional>

namespace hibinote {

// Answers --help or --version, the only argument after the program name
// (argv as main receives it), on out; returns the exit code, or nothing
// when the program is to start.
std::optional<int> AnswerStartOption(int argc, char** argv, std::ostream& out);

// Refuses a start that cannot go on, with one line on err and the exit
// code 1: an unknown option (a first argument that starts with '-', other
// than "--" and the known ones), or no display to show the window on.
// The environment is read as given (QT_QPA_PLATFORM, DISPLAY,
// WAYLAND_DISPLAY; null for unset).
std::optional<int> RefuseStart(int argc, char** argv, const char* platform, const char* display,
                               const char* wayland, std::ostream& err);

// The arguments that name the file: a leading "--" is dropped.
QStringList FileArguments(QStringList args);

}  // namespace hibinote
