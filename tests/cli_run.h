#pragma once
// Runs hibinote-cli as a child process with stdin from a string; stdout
// and stderr go through files in a folder of the test's, so no pipe can
// fill up. HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME point into that folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace hibinote::test {

struct CCliRun {
  int m_nExit = -1;  // -1 when the tool did not exit normally
  std::string m_strOut;
  std::string m_strErr;
};

inline std::string SlurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How a program is run: its whole command line (a wrapper such as sh may
// come first), the folder HOME and XDG_CONFIG_HOME point to (and
// XDG_CACHE_HOME into), the prefix of the files standard input, output and
// error go through, and environment entries set besides (NAME=value,
// replacing an inherited NAME).
struct CCliProcess {
  std::vector<std::string> m_argv;
  std::string m_strHome;
  std::string m_strIoPrefix;
  std::vector<std::string> m_env;
};

inline CCliRun RunProgram(CCliProcess process, const std::string& input = "") {
  const std::string in = process.m_strIoPrefix + "stdin";
  const std::string out = process.m_strIoPrefix + "stdout";
  const std::string err = process.m_strIoPrefix + "stderr";
  std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
  std::vector<std::string> env = process.m_env;
  env.push_back("HOME=" + process.m_strHome);
  env.push_back("XDG_CONFIG_HOME=" + process.m_strHome);
  env.push_back("XDG_CACHE_HOME=" + process.m_strHome + "/.cache");
  const auto isSet = [&env](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& own : env) {
      if (own.rfind(name, 0) == 0) return true;
    }
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    if (!isSet(*e)) env.push_back(*e);
  }
  std::vector<char*> argp;
  for (std::string& arg : process.m_argv) argp.push_back(arg.data());
  argp.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  CCliRun run;
  if (spawned != 0) {
    run.m_strErr = "cannot start " + process.m_argv[0];
    return run;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.m_nExit = WEXITSTATUS(status);
  run.m_strOut = SlurpFile(out);
  run.m_strErr = SlurpFile(err);
  return run;
}

// The tool with args, HOME and the standard files in ioDir.
inline CCliRun RunCli(const std::string& tool, const std::vector<std::string>& args, const std::string& ioDir,
                      const std::string& input = "") {
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram({argv, ioDir, ioDir + "/cli-", {}}, input);
}

}  // namespace hibinote::test
