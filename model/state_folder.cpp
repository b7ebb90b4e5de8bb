/*
 * Picks a base folder from two environment values and appends the program's own folder name to it.
 */
#include "state_folder.h"

namespace hibinote {

std::string StateFolder(const char* xdgStateHome, const char* home) {
  std::string base;
  // Null, empty and relative values all fail this test and fall through to home.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
    base = xdgStateHome;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return std::string();
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/hibinote";
}

}  // namespace hibinote
