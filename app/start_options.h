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

// The arguments that name the file: a leading "--" is dropped.
QStringList FileArguments(QStringList args);

}  // namespace hibinote
