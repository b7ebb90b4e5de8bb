#pragma once
// A text value as its line holds it. The calendar library trims white
// space from both ends of every value before it reads the escapes, and
// drops a value of blanks alone; the line in the calendar text still has
// them, so they are taken from there wherever the rest of the line reads
// as the library read it. From such a line the escapes the library reads
// as a blank are read as their writers meant them.

#include <optional>
#include <string>
#include <vector>

namespace hibinote {

struct CExactText {
  std::optional<std::string> m_oText;  // none: no such property
  // A line had blanks at its ends that could not be given back.
  bool m_bBlanksLost = false;
};

// parsed: the library's text of the first such property (nullptr when it
// kept none); lines: the values of the property's lines, unfolded, in
// order (IcsPropertyValues).
CExactText ExactText(const char* parsed, const std::vector<std::string>& lines);

}  // namespace hibinote
