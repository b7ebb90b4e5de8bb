/*
 * Gives the import its view of the library's data: X- properties copied into a map, texts repaired
 * and made fit for messages, and losses filed as notes or, when strict, as refusals.
 */
#include "ics_values.h"

#include <cstdio>

#include "ics_scan.h"
#include "resources/interchange_messages.h"

namespace hibinote {

CXProperties XProperties(icalcomponent* component) {
  CXProperties props;
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    const char* value = icalproperty_get_x(p);
    // A property without a value is kept as an empty text, so First still finds its name.
    if (name != nullptr) props[name].emplace_back(value != nullptr ? value : "");
  }
  return props;
}

const std::string* First(const CXProperties& props, const char* name) {
  const auto it = props.find(name);
  return it == props.end() || it->second.empty() ? nullptr : &it->second.front();
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  for (;;) {
    const size_t bad = FirstInvalidUtf8(text);
    if (bad == std::string_view::npos) break;
    out.append(text.substr(0, bad));
    out += "\xEF\xBF\xBD";
    // Skips a single byte, so each pass shortens the text and the loop ends; two stray bytes in a
    // row become two marks.
    text.remove_prefix(bad + 1);
  }
  out.append(text);
  return out;
}

std::string Shown(std::string_view text) {
  constexpr size_t kMaxShown = 200;
  const std::string valid = ValidUtf8(text);
  const std::string_view utf8 = valid;
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Cuts only where a character begins: at 199 bytes a four-byte one still goes in whole, making
    // 203, and the next one brings the ellipsis.
    if (out.size() >= kMaxShown && (c & 0xC0) != 0x80) {
      out += "…";
      break;
    }
    if (c < 0x20 || c == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

void AddLoss(CIcsImport& result, const CIcsImportOptions& options, const std::string& note) {
  if (options.m_bStrict) {
    result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {note}));
  } else {
    result.m_vNotes.push_back(note);
  }
}

}  // namespace hibinote
