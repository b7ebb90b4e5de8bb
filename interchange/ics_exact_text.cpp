#include "ics_exact_text.h"

#include <optional>
#include <string_view>

namespace hibinote {

namespace {

// The white space the library trims (that of isspace in the C locale).
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// What the library reads an escape as; none for one it has no meaning for.
std::optional<char> KnownEscape(char c) {
  switch (c) {
    case 'n':
    case 'N': return '\n';
    case 't':
    case 'T': return '\t';
    case 'r':
    case 'R': return '\r';
    case 'b':
    case 'B': return '\b';
    case 'f':
    case 'F': return '\f';
    case ';':
    case ',':
    case '"':
    case '\\': return c;
    default: return std::nullopt;
  }
}

// A text value's escapes read as the library reads them: an unknown
// escape becomes a blank in place of the byte after the backslash, and a
// backslash at the end is dropped.
std::string Unescaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out.push_back(value[i]);
    } else if (++i < value.size()) {
      out.push_back(KnownEscape(value[i]).value_or(' '));
    }
  }
  return out;
}

// The same as this program reads them: nothing is lost where the library
// reads a blank. An escaped colon, which several writers make although
// RFC 5545 forbids it, is the colon; any other backslash the library has
// no meaning for stays, with the byte after it, as a writer that escaped
// no backslashes left it (a Windows path keeps its letters).
std::string Decoded(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out.push_back(value[i]);
    } else if (i + 1 == value.size()) {
      out.push_back('\\');
    } else {
      const char c = value[++i];
      if (const std::optional<char> known = KnownEscape(c)) {
        out.push_back(*known);
      } else if (c == ':' || c == ' ') {
        out.push_back(c);
      } else {
        out.push_back('\\');
        out.push_back(c);
      }
    }
  }
  return out;
}

}  // namespace

CExactText ExactText(const char* parsed, const std::vector<std::string>& lines) {
  bool blanks = false;
  for (const std::string& line : lines) {
    const std::string_view value = line;
    size_t lead = 0;
    while (lead < value.size() && IsTrimmed(value[lead])) ++lead;
    size_t end = value.size();
    while (end > lead && IsTrimmed(value[end - 1])) --end;
    const std::string_view core = value.substr(lead, end - lead);
    const std::string_view trail = value.substr(end);
    blanks = blanks || lead > 0 || !trail.empty();
    // A backslash before the trailing blanks escaped the first of them:
    // the library drops both, and what it stood for is not known.
    size_t backslashes = 0;
    while (backslashes < core.size() && core[core.size() - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1 && !trail.empty()) continue;
    const bool same = parsed == nullptr ? core.empty() && lead > 0 : Unescaped(core) == parsed;
    if (!same) continue;
    return {std::string(value.substr(0, lead)) + Decoded(core) + std::string(trail), false};
  }
  // A property the library dropped is not the blanks' loss.
  if (parsed == nullptr) return {std::nullopt, false};
  return {std::string(parsed), blanks};
}

}  // namespace hibinote
