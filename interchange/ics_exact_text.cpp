#include "ics_exact_text.h"

#include <string_view>

namespace hibinote {

namespace {

// The white space the library trims (that of isspace in the C locale).
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A text value's escapes read as the library reads them: an unknown
// escape becomes a blank in place of the byte after the backslash, and a
// backslash at the end is dropped.
std::string Unescaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out.push_back(value[i]);
      continue;
    }
    if (++i == value.size()) break;
    switch (value[i]) {
      case 'n':
      case 'N': out.push_back('\n'); break;
      case 't':
      case 'T': out.push_back('\t'); break;
      case 'r':
      case 'R': out.push_back('\r'); break;
      case 'b':
      case 'B': out.push_back('\b'); break;
      case 'f':
      case 'F': out.push_back('\f'); break;
      case ';':
      case ',':
      case '"':
      case '\\': out.push_back(value[i]); break;
      default: out.push_back(' '); break;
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
      continue;
    }
    if (i + 1 == value.size()) {
      out.push_back('\\');
      break;
    }
    const std::string known = Unescaped(value.substr(i, 2));
    if (value[i + 1] == ':') {
      out.push_back(':');
    } else if (known == " " && value[i + 1] != ' ') {
      out.append(value.substr(i, 2));
    } else {
      out += known;
    }
    ++i;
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
