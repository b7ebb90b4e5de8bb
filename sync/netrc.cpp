/*
 * Finds the login for one host in netrc text and hands it back as a copy. ReadNetrcLogin opens and
 * checks the file, reads it whole and passes the text to FindNetrcLogin, which walks the flat word
 * list that Tokens makes. Line ends mean nothing after that split, so an entry runs until the next
 * "machine" or "default" word. Buffers that held passwords are overwritten once the result has
 * been copied out.
 */
#include "sync/netrc.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace hibinote {

namespace {

constexpr off_t kMaxNetrcBytes = off_t{1} << 20;

bool SameHost(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the match does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Splits into tokens: blanks separate them, a double-quoted token may hold
// blanks and backslash escapes, and "macdef" swallows its lines up to the
// next empty line.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  const size_t n = text.size();
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (i < n) {
    while (i < n && blank(text[i])) ++i;
    if (i >= n) break;
    // Only a # that starts a token opens a comment: pass#1 stays whole.
    if (text[i] == '#') {  // a comment to the end of the line
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    std::string token;
    if (text[i] == '"') {
      ++i;
      while (i < n && text[i] != '"') {
        // The escaped character is taken as it is, so "a\"b" gives a"b and does not end at the
        // inner quote.
        if (text[i] == '\\' && i + 1 < n) ++i;
        token += text[i++];
      }
      if (i < n) ++i;
    } else {
      while (i < n && !blank(text[i])) token += text[i++];
    }
    if (token == "macdef") {
      // Without an empty line after the macro, the rest of the text is skipped.
      const size_t end = text.find("\n\n", i);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

}  // namespace

std::string DefaultNetrcPath() {
  const char* home = std::getenv("HOME");
  std::string folder = home != nullptr ? home : "";
  if (folder.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) folder = pw->pw_dir;
  }
  return folder.empty() ? std::string() : folder + "/.netrc";
}

CNetrcLogin FindNetrcLogin(const std::string& text, const std::string& host) {
  std::vector<std::string> tokens = Tokens(text);
  CNetrcLogin machine;
  CNetrcLogin fallback;
  CNetrcLogin* current = nullptr;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& word = tokens[i];
    const bool hasValue = i + 1 < tokens.size();
    if (word == "machine" && hasValue) {
      // The first matching entry counts, as in curl.
      const std::string& name = tokens[++i];
      // A null current makes the words of other hosts' entries, and of later matches, count for
      // nothing.
      current = !machine.m_bFound && SameHost(name, host) ? &machine : nullptr;
      if (current != nullptr) current->m_bFound = true;
    } else if (word == "default") {
      current = !fallback.m_bFound ? &fallback : nullptr;
      if (current != nullptr) current->m_bFound = true;
    } else if ((word == "login" || word == "password" || word == "account") && hasValue) {
      // The value is consumed even when the entry is ignored, or a password such as "default"
      // would be read as a keyword.
      const std::string& value = tokens[++i];
      if (current == nullptr) continue;
      if (word == "login") current->m_strLogin = value;
      if (word == "password") current->m_strPassword = value;
    }
  }
  // A matching machine wins even when "default" stands before it. With neither, m_bFound stays
  // false.
  CNetrcLogin found = machine.m_bFound ? machine : fallback;
  for (std::string* password : {&machine.m_strPassword, &fallback.m_strPassword}) {
    explicit_bzero(password->data(), password->size());
  }
  for (std::string& token : tokens) explicit_bzero(token.data(), token.size());
  return found;
}

CStatus ReadNetrcLogin(const std::string& path, const std::string& host, bool mustExist, CNetrcLogin& out) {
  out = CNetrcLogin();
  if (path.empty()) {
    if (mustExist) return Failure("no netrc file: HOME is not set");
    return {};
  }
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the checks below use the
  // descriptor, so they judge the very file that is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Kept at once, since building the message could change errno.
    const int err = errno;
    if (err == ENOENT && !mustExist) return {};
    return Failure("cannot read " + path + ": " + std::strerror(err));
  }
  struct stat st {};
  // Collected rather than returned, so that each path below reaches the close.
  std::string complaint;
  if (::fstat(fd, &st) != 0) {
    complaint = "cannot read " + path + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    complaint = path + " is not a regular file";
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Mode 0644 leaves 044 under the mask and is refused; 0600 leaves 0 and passes.
    complaint =
        path + " holds passwords but others may read or change it; make it private with: chmod 600 " + path;
  } else if (st.st_size > kMaxNetrcBytes) {
    complaint = path + " is too large for a netrc file";
  }
  std::string text;
  if (complaint.empty()) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // A file that shrank after fstat gives fewer bytes; this cuts the unfilled tail.
    text.resize(done);
  }
  ::close(fd);
  if (!complaint.empty()) return Failure(complaint);
  out = FindNetrcLogin(text, host);
  // Wipe the copy of the file: it holds every password in it.
  explicit_bzero(text.data(), text.size());
  return {};
}

}  // namespace hibinote
