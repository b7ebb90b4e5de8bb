/*
 * Decides from the raw arguments and environment strings whether the program ends before a window
 * opens. AnswerStartOption and RefuseStart both return the exit code to end with, or nullopt to go
 * on. AnswerStartOption has to be asked first, because RefuseStart counts --help and --version as
 * unknown options. FileArguments then drops the separator that RefuseStart let through.
 */
#include "start_options.h"

#include <ostream>
#include <string_view>

#include "app/print_pdf_command.h"
#include "resources/version.h"

namespace hibinote {

std::optional<int> AnswerStartOption(int argc, char** argv, std::ostream& out) {
  // With a further argument, as in "--help x", nothing is answered here and RefuseStart rejects
  // the option.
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

std::optional<int> RefuseStart(int argc, char** argv, const char* platform, const char* display,
                               const char* wayland, std::ostream& err) {
  const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  const std::string_view first = argc > 1 ? std::string_view(argv[1]) : std::string_view();
  // A lone "-" has size 1 and passes as a file name.
  if (first.size() > 1 && first[0] == '-' && first != "--" && first != kPrintPdfOption) {
    err << "hibinote: unknown option " << first
        << " (hibinote --help lists them; -- FILE opens a file named so)\n";
    return 1;
  }
  if (first == kPrintPdfOption) return std::nullopt;  // no window
  const std::string_view qpa = set(platform) ? std::string_view(platform) : std::string_view();
  // The toolkit's default here is the X display, then Wayland.
  const bool x11 = qpa.empty() || qpa.substr(0, 3) == "xcb";
  // With only WAYLAND_DISPLAY set, an empty platform goes on but "xcb" is refused; "offscreen"
  // needs no display.
  if (x11 && !set(display) && !(qpa.empty() && set(wayland))) {
    err << "hibinote: no display to show the window on (DISPLAY is not set)\n";
    return 1;
  }
  return std::nullopt;
}

QStringList FileArguments(QStringList args) {
  // Only the first one goes: "-- --" leaves "--" as the file.
  if (!args.isEmpty() && args.front() == "--") args.removeFirst();
  return args;
}

}  // namespace hibinote
