/*
 * Carries out export and import and returns the process's exit status: 0 on success, 1 for a
 * failure reported here, or what the usage and file error reporters return. Both commands check
 * their options first, then refuse an output that is the input, and only then read. Export loads a
 * schedule and streams it to a file or standard output through one producer function. Import reads
 * the whole calendar into memory, builds a schedule from it and saves that only when the result is
 * accepted. Errors and warnings go to standard error.
 */
#include "interchange_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>

#include "interchange/csv_export.h"
#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/buffered_fd_writer.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/file_io.h"
#include "model/item_identity.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/interchange_messages.h"

namespace hibinote {

namespace {

// "-" names standard input or output.
constexpr char kStdio[] = "-";

// Calendars to import are read whole; none may be larger than this.
constexpr uint64_t kMaxCalendarBytes = uint64_t{256} << 20;

// Writing over the file being read would lose it (export -o FILE, a typo).
bool SameFile(const std::string& a, const std::string& b) {
  if (a == kStdio || b == kStdio) return false;
  struct stat sa {};
  struct stat sb {};
  // Device and inode decide, so a link or another spelling of the path counts as the same file. If
  // either stat fails, as for an output that does not exist yet, the answer is false and the
  // command goes on.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int RefuseSameFile(const std::string& out) {
  std::cerr << FormatInterchangeMessage(kMsgOutIsInput, {EscapeForMessage(out)}) << "\n";
  return 1;
}

// Writes all of data to standard output; a failed write (a full disk,
// /dev/full, a closed pipe) is reported and gives exit 1.
int WriteStdout(const FnProduceBytes& produce) {
  // The writer below goes straight to the descriptor, so text still held by std::cout has to leave
  // first or it would come out after this data.
  std::cout.flush();
  CBufferedFdWriter writer(STDOUT_FILENO,
                           [](int fd, const void* data, size_t size) { return ::write(fd, data, size); });
  produce([&writer](std::string_view piece) { return writer.Write(piece); });
  if (!writer.Flush()) {
    std::cerr << FormatInterchangeMessage(kMsgStdoutFailed, {std::strerror(writer.Errno())}) << "\n";
    return 1;
  }
  return 0;
}

// The view is written before the call returns, so data need only live that long.
int WriteStdout(std::string_view data) {
  return WriteStdout([data](const FnWriteBytes& write) { write(data); });
}

// A stream of bounded size from standard input.
CFileResult ReadStdin(std::string& out) {
  out.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return {};
    if (n < 0) {
      // A signal interrupted the read before it took any bytes, so it is tried again.
      if (errno == EINTR) continue;
      return {EFileError::ReadFault, errno, kStdio};
    }
    out.append(buffer, static_cast<size_t>(n));
    // The limit is tested after each piece, so out can pass it by at most one buffer (65536 bytes)
    // before the read is refused. A stream of exactly 256 MiB is still accepted.
    if (out.size() > kMaxCalendarBytes) return {EFileError::OpenFailed, EFBIG, kStdio};
  }
}

// The identities a load had to make could not be kept: the next export
// would give the to-dos other UIDs.
void WarnIdentityNotKept(const CSceduleDoc& doc) {
  const CFileResult& kept = doc.IdentityResult();
  if (kept.Ok()) return;
  std::cerr << FormatInterchangeMessage(kMsgIdentityNotKept,
                                        {EscapeForMessage(kept.m_strPath), FileErrorReason(kept)})
            << "\n";
}

}  // namespace

int RunExport(const CCommandLine& line, FnUsage usage) {
  // Equal answers mean both options or neither; the inner test picks the complaint that fits.
  if (line.Has("--ics") == line.Has("--csv")) {
    return usage(line.Has("--ics") ? "'export' takes one of --ics and --csv"
                                   : "'export' needs --ics or --csv");
  }
  const bool ics = line.Has("--ics");
  ECsvEncoding encoding = ECsvEncoding::Utf8WithBom;
  if (line.Has("--encoding")) {
    const std::string& name = line.m_options.at("--encoding");
    if (ics) return usage("'--encoding' is for --csv only (a calendar is always UTF-8)");
    if (name == "cp932") {
      encoding = ECsvEncoding::Cp932;
    } else if (name != "utf-8") {
      return usage("'--encoding' takes utf-8 or cp932");
    }
  }
  const bool passwordFromStdin = line.Has("--password-stdin");
  std::optional<std::string> out;
  // "-o -" leaves out empty, just as a missing -o does, so one test further down chooses between
  // file and standard output.
  if (line.Has("-o") && line.m_options.at("-o") != kStdio) out = line.m_options.at("-o");
  const std::string& file = line.m_operands[0];

  if (out && SameFile(file, *out)) return RefuseSameFile(*out);
  CSceduleDoc doc;
  const CFileResult loaded = doc.Load(file);
  if (!loaded.Ok()) return ReportFileError(loaded);
  WarnIdentityNotKept(doc);
  if (!PasswordGiven(doc, passwordFromStdin)) {
    std::cerr << kMsgPasswordError << "\n";
    return 1;
  }
  // Written as made, a to-do or a row at a time; a second call (the
  // atomic write may start over) makes the same bytes.
  const std::time_t now = std::time(nullptr);
  // Set by ExportCsv through the producer, so it means something only after the write below has
  // run. The producer holds references to locals and must not outlive this function.
  bool damaged = false;
  const FnProduceBytes produce = [&](const FnWriteBytes& write) {
    if (ics) {
      ExportIcs(doc, now, write);
    } else {
      ExportCsv(doc, &damaged, encoding, write);
    }
  };
  int status = 0;
  if (out) {
    const CFileResult written = WriteFileAtomically(*out, produce);
    if (!written.Ok()) status = ReportFileError(written);
  } else {
    status = WriteStdout(produce);
  }
  // A warning only: the exit status stays that of the write.
  if (damaged) {
    std::cerr << "hibinote-cli: warning: " << EscapeForMessage(file)
              << " holds texts with bytes that are not CP932; written as U+FFFD\n";
  }
  return status;
}

int RunImport(const CCommandLine& line, FnUsage usage) {
  if (!line.Has("--ics")) return usage("'import' needs --ics");
  const std::vector<std::string>& files = line.m_operands;
  const std::string& in = files[0];
  const std::string& out = files[1];
  if (out == kStdio) return usage("'import' writes a schedule file, not standard output");

  if (SameFile(in, out)) return RefuseSameFile(out);
  std::string text;
  const CFileResult read = in == kStdio ? ReadStdin(text) : ReadWholeFile(in, text, kMaxCalendarBytes);
  if (!read.Ok()) return ReportFileError(read);
  CIcsImportOptions options;
  options.m_bWithApplications = line.Has("--with-applications");
  options.m_bStrict = line.Has("--strict");
  CSceduleDoc doc;
  const CIcsImport result = ImportIcs(text, CSystemClock().Today(), doc, options);
  const std::string shownIn = in == kStdio ? std::string("(standard input)") : EscapeForMessage(in);
  if (!result.m_bCalendar) {
    std::cerr << FormatInterchangeMessage(kMsgNotCalendar, {shownIn}) << result.m_strNotCalendar << "\n";
  }
  for (const std::string& refusal : result.m_vRefusals) std::cerr << refusal << "\n";
  // Returning before Save leaves a file already at the output path as it was.
  if (!result.Ok()) {
    std::cerr << FormatInterchangeMessage(kMsgNothingWritten, {EscapeForMessage(out)}) << "\n";
    return 1;
  }
  const CFileResult saved = doc.Save(out);
  if (!saved.Ok()) return ReportFileError(saved);
  if (!doc.IdentityResult().Ok()) WarnIdentityNotKept(doc);
  std::string report;
  for (const std::string& note : result.m_vNotes) report += note + "\n";
  report +=
      FormatInterchangeMessage(kMsgImported, {std::to_string(result.m_nTodos), EscapeForMessage(out)}) + "\n";
  // The schedule is saved by now; exit 1 from here means that only the report could not be
  // written.
  return WriteStdout(report);
}

}  // namespace hibinote
