#pragma once
// Runs hibinote-cli as a child process with stdin from a string; stdout
// and stderr go through files in a folder of the test's, so no pipe can
// fill up. HOME and XDG_CONFIG_HOME point into that folder.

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

inline CCliRun RunCli(const std::string& tool, const std::vector<std::string>& args, const std::string& ioDir,
                      const std::string& input = "") {
  const std::string in = ioDir + "/cli-stdin";
  const std::string out = ioDir + "/cli-stdout";
  const std::string err = ioDir + "/cli-stderr";
  std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
  std::vector<std::string> env = {"HOME=" + ioDir, "XDG_CONFIG_HOME=" + ioDir};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) env.push_back(entry);
  }
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(arg.data());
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
    run.m_strErr = "cannot start " + tool;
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

}  // namespace hibinote::test
