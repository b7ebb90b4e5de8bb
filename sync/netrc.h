#pragma once
// The login for a server, read from a netrc file as curl and git read it:
// "machine HOST login NAME password SECRET", or a "default" entry. A file
// that others may read or write is refused, since it holds passwords.

#include <string>

#include "model/result.h"

namespace hibinote {

struct CNetrcLogin {
  bool m_bFound = false;  // false: no entry for the host (the request goes without a login)
  std::string m_strLogin;
  std::string m_strPassword;
};

// ~/.netrc ($HOME, else the password database), or "" when unknown.
std::string DefaultNetrcPath();

// Looks up host (case-insensitive) in the file at path. A missing file is
// no error when mustExist is false (no login then). A complaint names
// the file but never a secret.
CStatus ReadNetrcLogin(const std::string& path, const std::string& host, bool mustExist, CNetrcLogin& out);

// The same on text already read (for tests and the reader above).
CNetrcLogin FindNetrcLogin(const std::string& text, const std::string& host);

}  // namespace hibinote
