#pragma once
// What every part of the calendar import reads with: the library's
// components owned, X- properties by name, numbers, texts as messages
// show them, and the notes of what a schedule cannot keep.

#include <libical/ical.h>

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ics_import.h"

namespace hibinote {

struct CComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using CComponentPtr = std::unique_ptr<icalcomponent, CComponentFree>;

// A component's X- properties: each name with its values in order.
using CXProperties = std::map<std::string, std::vector<std::string>>;
CXProperties XProperties(icalcomponent* component);
// The first value of the name, or null.
const std::string* First(const CXProperties& props, const char* name);

template <typename T>
std::optional<T> ParseInt(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

inline std::string Str(int value) { return std::to_string(value); }

// The library can give back bytes that are no UTF-8 although the calendar
// was (a backslash before a character of several bytes eats its first
// byte): each such byte becomes U+FFFD.
std::string ValidUtf8(std::string_view text);
// A text from the calendar as a message may show it: control characters
// as \xNN, and cut after a few hundred bytes.
std::string Shown(std::string_view text);

// A note on something the schedule does not keep: a refusal when strict.
void AddLoss(CIcsImport& result, const CIcsImportOptions& options, const std::string& note);

}  // namespace hibinote
