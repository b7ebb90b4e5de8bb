/*
 * Settles the command line before the window starts: one function prints an answer and yields exit
 * code 0, the other strips the marker ahead of a file name.
 */
#include "start_options.h"

#include <ostream>
#include <string_view>

#include "app/print_pdf_command.h"
#include "resources/version.h"

namespace hibinote {

std::optional<int> AnswerStartOption(int argc, char** argv, std::ostream& out) {
  // With a second argument, "--help" is not answered here.
  if (argc != 2) return std::nullopt;
  const std::string_view option(argv[1]);
  if (option == "--version") {
    out << "hibinote " HIBINOTE_VERSION "\n";
    return 0;
  }
  if (option == "--help") {
    out << "usage: hibinote [FILE]\n"
           "       hibinote -- FILE       a FILE whose name starts with '-'\n"
           "       hibinote "
        << kPrintPdfOption
        << " OUT.pdf FILE [--dpi N]\n"
           "       hibinote --help | --version\n"
           "Opens FILE (everything after the program name, taken as one file\n"
           "name) in the running program, or starts with no schedule.\n";
    return 0;
  }
  return std::nullopt;
}

QStringList FileArguments(QStringList args) {
  // One marker is dropped at most, so "-- --" still names a file called "--".
  if (!args.isEmpty() && args.front() == "--") args.removeFirst();
  return args;
}

}  // namespace hibinote
