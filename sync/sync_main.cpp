// hibinote-sync: the sync command of hibinote-cli, which starts this tool
// for it; it alone links the HTTP and XML libraries.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "model/command_line.h"
#include "model/tool_main.h"
#include "model/calendar.h"
#include "sync/http_client.h"
#include "sync/sync_engine.h"

using namespace hibinote;

namespace {

constexpr char kSyncUsage[] =
    "usage: hibinote-cli sync [--password-stdin] [--netrc-file F] [--cacert FILE] [--allow-http]\n"
    "                         [--timeout SECONDS] [--allow-mass-delete] FILE URL\n"
    "('hibinote-cli --help' lists every command)\n";

int Usage(const std::string& complaint) { return ReportUsage(complaint, kSyncUsage); }

int Run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "sync") return Usage("this tool runs the sync command only");
  static const COptionSpec options[] = {{"--password-stdin", false}, {"--netrc-file", true},
                                        {"--cacert", true},          {"--allow-http", false},
                                        {"--timeout", true},         {"--allow-mass-delete", false}};
  CCommandLine line;
  const std::string complaint =
      ParseCommandLine(std::vector<std::string>(args.begin() + 1, args.end()), options, line);
  if (!complaint.empty()) return Usage(complaint);
  if (line.m_operands.size() != 2) return Usage("'sync' takes exactly FILE and URL");
  CSyncRequest request;
  request.m_strSchedule = line.m_operands[0];
  request.m_strUrl = line.m_operands[1];
  request.m_bPasswordStdin = line.Has("--password-stdin");
  request.m_bAllowHttp = line.Has("--allow-http");
  request.m_bAllowMassDelete = line.Has("--allow-mass-delete");
  request.m_bShowProgress = ::isatty(STDERR_FILENO) == 1;
  if (line.Has("--netrc-file")) {
    request.m_strNetrcFile = line.m_options.at("--netrc-file");
    if (request.m_strNetrcFile.empty()) return Usage("--netrc-file needs a file");
  }
  if (line.Has("--cacert")) {
    request.m_strCaFile = line.m_options.at("--cacert");
    if (request.m_strCaFile.empty()) return Usage("--cacert needs a file");
  }
  if (line.Has("--timeout")) {
    const std::string& text = line.m_options.at("--timeout");
    long seconds = 0;
    for (const char c : text) {
      if (c < '0' || c > '9' || seconds > 3600) return Usage("--timeout takes whole seconds from 1 to 3600");
      seconds = seconds * 10 + (c - '0');
    }
    if (text.empty() || seconds < 1 || seconds > 3600)
      return Usage("--timeout takes whole seconds from 1 to 3600");
    request.m_nTimeoutSeconds = seconds;
  }
  // For the tests that kill a sync between its uploads and its saves: it
  // stops itself (SIGSTOP) once the server has taken that many writes, or,
  // given "schedule", once the schedule is saved and the state not yet.
  if (const char* stop = std::getenv("HIBINOTE_TEST_SYNC_STOP_AFTER"); stop != nullptr && *stop != '\0') {
    const bool schedule = std::string(stop) == "schedule";
    const int after = std::atoi(stop);
    request.m_fnAtPoint = [schedule, after](ESyncPoint point, int writes) {
      if (schedule ? point == ESyncPoint::BeforeState : point == ESyncPoint::Written && writes == after)
        std::raise(SIGSTOP);
    };
  }
  if (!InitHttp()) {
    std::cerr << "hibinote-cli: sync: libcurl could not start\n";
    return 1;
  }
  return RunSync(request, CSystemClock().Today(), std::time(nullptr), std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // The login passes through this process's memory: no core dump of it,
  // and no other process of the user's may read it through ptrace.
  ::prctl(PR_SET_DUMPABLE, 0);
  // A server that drops the connection must not end the tool by SIGPIPE.
  return RunToolMain(argc, argv, EBrokenPipe::FailsWrite, Run);
}
