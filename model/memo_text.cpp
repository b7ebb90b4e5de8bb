/*
 * Rewrites memo line breaks in one pass over the bytes, taking CRs out for editing and putting
 * them back for storing.
 */
#include "memo_text.h"

#include "archive.h"

namespace hibinote {

static_assert(kMaxMemoBytes == kMaxStringLength, "a memo is one stored string");

std::string MemoEditText(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays.
    if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') continue;
    text.push_back(stored[i]);
  }
  return text;
}

std::string MemoStoredText(std::string_view edited) {
  std::string text;
  text.reserve(edited.size() + edited.size() / 16);
  for (size_t i = 0; i < edited.size(); ++i) {
    // Looks back in the input, so an existing CR LF gains no second CR.
    if (edited[i] == '\n' && (i == 0 || edited[i - 1] != '\r')) text.push_back('\r');
    text.push_back(edited[i]);
  }
  return text;
}

bool MemoFits(std::string_view stored) { return stored.size() <= kMaxMemoBytes; }

}  // namespace hibinote
