/*
 * Turns a schedule into iCalendar or CSV text, and a calendar's to-dos into a new schedule. Both
 * commands first refuse an output that is the input file, then read and convert everything in
 * memory, and write only at the end, so a failure before that leaves the output file as it was.
 * Errors go to stderr with exit status 1, while wrong options go through the caller's usage
 * function.
 */
#include "interchange_command.h"

#include <sys/stat.h>

#include <ctime>
#include <iostream>
#include <optional>

#include "interchange/csv_export.h"
#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/file_io.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/interchange_messages.h"

namespace hibinote {

namespace {

// Writing over the file being read would lose it (export -o FILE, a typo).
bool SameFile(const std::string& a, const std::string& b) {
  // Device and inode are compared rather than names, so a.scd, ./a.scd and a link to it all count
  // as the same file. If either file does not exist the answer is false, which lets a new output
  // file through.
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int RefuseSameFile(const std::string& out) {
  std::cerr << FormatInterchangeMessage(kMsgOutIsInput, {EscapeForMessage(out)}) << "\n";
  return 1;
}

}  // namespace

int RunExport(const CCommandLine& line, FnUsage usage) {
  // Equal when both options are given or neither is; the message then tells the two cases apart.
  if (line.Has("--ics") == line.Has("--csv")) {
    return usage(line.Has("--ics") ? "'export' takes one of --ics and --csv"
                                   : "'export' needs --ics or --csv");
  }
  const std::optional<bool> ics = line.Has("--ics");
  const bool passwordFromStdin = line.Has("--password-stdin");
  std::optional<std::string> out;
  if (line.Has("-o")) out = line.m_options.at("-o");
  const std::optional<std::string> file = line.m_operands[0];

  if (out && SameFile(*file, *out)) return RefuseSameFile(*out);
  CSceduleDoc doc;
  const CFileResult loaded = doc.Load(*file);
  if (!loaded.Ok()) return ReportFileError(loaded);
  // Checked before the conversion, so nothing of a protected schedule is put out without its
  // password.
  if (!PasswordGiven(doc, passwordFromStdin)) {
    std::cerr << kMsgPasswordError << "\n";
    return 1;
  }
  std::string data;
  if (*ics) {
    data = ExportIcs(doc, std::time(nullptr));
  } else {
    bool damaged = false;
    data = ExportCsv(doc, &damaged);
    // Damaged texts only cause a warning: the export goes on and can still return 0.
    if (damaged) {
      std::cerr << "hibinote-cli: warning: " << EscapeForMessage(*file)
                << " holds texts with bytes that are not CP932; written as U+FFFD\n";
    }
  }
  if (out) {
    const CFileResult written = WriteFileAtomically(*out, data);
    return written.Ok() ? 0 : ReportFileError(written);
  }
  std::cout << data;
  // Flushed before the test below, since a write error may show only when the buffer is sent.
  std::cout.flush();
  return std::cout.good() ? 0 : 1;
}

int RunImport(const CCommandLine& line, FnUsage usage) {
  if (!line.Has("--ics")) return usage("'import' needs --ics");
  const std::vector<std::string>& files = line.m_operands;
  const std::string& in = files[0];
  const std::string& out = files[1];

  if (SameFile(in, out)) return RefuseSameFile(out);
  std::string text;
  const CFileResult read = ReadWholeFile(in, text);
  if (!read.Ok()) return ReportFileError(read);
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(text, CSystemClock().Today(), doc);
  if (!result.m_bCalendar)
    std::cerr << FormatInterchangeMessage(kMsgNotCalendar, {EscapeForMessage(in)}) << "\n";
  // All refusals are printed before giving up, so the user sees every reason in one run.
  for (const std::string& refusal : result.m_vRefusals) std::cerr << refusal << "\n";
  // One failed import writes no schedule at all, not even the to-dos that were read well.
  if (!result.Ok()) {
    std::cerr << FormatInterchangeMessage(kMsgNothingWritten, {EscapeForMessage(out)}) << "\n";
    return 1;
  }
  const CFileResult saved = doc.Save(out);
  if (!saved.Ok()) return ReportFileError(saved);
  // Notes and the count come after the save, so success is reported only for a schedule that was
  // written.
  for (const std::string& note : result.m_vNotes) std::cout << note << "\n";
  std::cout << FormatInterchangeMessage(kMsgImported,
                                        {std::to_string(result.m_nTodos), EscapeForMessage(out)})
            << "\n";
  return 0;
}

}  // namespace hibinote
