/*
 * Restores a document's settings from the properties on the calendar itself, not those of its
 * to-dos. ReadCalendarSettings parses the own lines that the scan kept, and ReadSettings copies
 * this program's X- properties into the document. Only then is the calendar's display name weighed
 * against the subtitle just read, so the order of the two steps matters. An absent property leaves
 * the document's value as it was; one that cannot be decoded does the same and adds a note.
 */
#include "ics_settings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field_mapping.h"
#include "ics_exact_text.h"
#include "ics_names.h"
#include "ics_values.h"
#include "model/archive.h"
#include "model/password.h"
#include "resources/interchange_messages.h"

namespace hibinote {

namespace {

void ReadSettings(icalcomponent* calendar, CSceduleDoc& doc, CIcsImport& result) {
  const CXProperties x = XProperties(calendar);
  const auto damaged = [&result](const char* name) {
    result.m_vNotes.push_back(FormatInterchangeMessage(kNoteDamagedSetting, {name}));
  };
  const std::pair<const char*, std::string*> texts[] = {
      {ics::kDateSep, &doc.m_strDateSep},       {ics::kFollowUp, &doc.m_strFollowUp},
      {ics::kFollowDays, &doc.m_strFollowDays}, {ics::kFollowProgress, &doc.m_strFollowProgress},
      {ics::kAutoDelete, &doc.m_strAutoDelete}, {ics::kReserved, &doc.m_strReserved},
      {ics::kSubTitle, &doc.m_strSubTitle},
  };
  for (const auto& [name, member] : texts) {
    if (const std::string* value = First(x, name)) {
      std::optional<std::string> text = DecodeField(*value);
      if (text) {
        *member = std::move(*text);
      } else {
        damaged(name);
      }
    }
  }
  if (const std::string* value = First(x, ics::kPassword)) {
    const std::optional<std::string> stored = DecodeField(*value);
    // The property holds the scrambled form and the document the unscrambled one, so the test is
    // made on the unscrambled text.
    if (stored && IsTypeablePassword(UnscramblePassword(*stored))) {
      doc.m_strPassword = UnscramblePassword(*stored);
    } else if (stored) {
      // No one could open the schedule again.
      result.m_vRefusals.emplace_back(kMsgPasswordNotTypeable);
    } else {
      damaged(ics::kPassword);
    }
  }
  if (const std::string* value = First(x, ics::kColors)) {
    std::vector<uint32_t> colors;
    bool ok = true;
    // One bad field makes the whole list count as damaged, since dropping it alone would shift the
    // colors after it to other positions.
    for (const std::string& field : SplitFields(*value)) {
      const std::optional<uint32_t> color = ParseInt<uint32_t>(field);
      ok = ok && color.has_value();
      if (color) colors.push_back(*color);
    }
    ok = ok && colors.size() <= kMaxCount;
    if (ok) {
      const std::vector<uint32_t>& defaults = DefaultColors();
      // A shorter list is completed from the same positions of the defaults: after 3 colors read,
      // filling starts at defaults[3]. A longer one is kept in full.
      for (size_t i = colors.size(); i < defaults.size(); ++i) colors.push_back(defaults[i]);
      doc.m_pColorArray = std::move(colors);
    } else {
      damaged(ics::kColors);
    }
  }
  if (const std::string* value = First(x, ics::kFont)) {
    const std::vector<std::string> fields = SplitFields(*value);
    CListFont font;
    // Six words at 0 to 5, eight bytes at 6 to 13 and the face name at 14 make 15 fields. With
    // another count ok is false from the start, which keeps the loops and fields[14] from reading
    // past the end.
    bool ok = fields.size() == 15;
    int16_t* words[] = {&font.m_nHeight,      &font.m_nWidth,  &font.m_nEscapement,
                        &font.m_nOrientation, &font.m_nWeight, &font.m_nPointSize};
    uint8_t* bytes[] = {&font.m_bItalic,  &font.m_bUnderline,     &font.m_bStrikeOut,
                        &font.m_nCharSet, &font.m_nOutPrecision,  &font.m_nClipPrecision,
                        &font.m_nQuality, &font.m_nPitchAndFamily};
    for (size_t i = 0; ok && i < 6; ++i) {
      const std::optional<int16_t> word = ParseInt<int16_t>(fields[i]);
      ok = word.has_value();
      if (ok) *words[i] = *word;
    }
    for (size_t i = 0; ok && i < 8; ++i) {
      const std::optional<uint8_t> byte = ParseInt<uint8_t>(fields[6 + i]);
      ok = byte.has_value();
      if (ok) *bytes[i] = *byte;
    }
    std::optional<std::string> face = ok ? DecodeField(fields[14]) : std::nullopt;
    // The font was filled as a local object, so a failure in any field leaves the document's font
    // untouched.
    if (face) {
      font.m_strFaceName = std::move(*face);
      font.MakeFont();
      doc.m_pListFont = font;
    } else {
      damaged(ics::kFont);
    }
  }
}

}  // namespace

void ReadCalendarSettings(const CIcsCalendarOutline& calendar, const CIcsImportOptions& options,
                          CCp932Replacer& replacer, CSceduleDoc& doc, CIcsImport& result) {
  CComponentPtr own(icalparser_parse_string(calendar.m_strOwn.c_str()));
  if (own == nullptr) return;
  ReadSettings(own.get(), doc, result);
  // Another program's calendar name becomes the subtitle.
  const CXProperties x = XProperties(own.get());
  const std::string* parsed = First(x, ics::kCalName);
  // Takes both the parser's reading and the raw lines. Calling front() is valid because
  // IcsPropertyValues returns one list for the one name asked, even if that list is empty.
  const CExactText exact = ExactText(parsed != nullptr ? parsed->c_str() : nullptr,
                                     IcsPropertyValues(calendar.m_strOwn, {ics::kCalName}).front());
  const std::optional<std::string>& name = exact.m_oText;
  if (!name || AsRead(*name).empty()) return;
  // This program's verbatim copy wins while it still is the name the
  // calendar shows; a name another program gave it since wins over it.
  if (First(x, ics::kSubTitle) != nullptr && TextAsRead(doc.m_strSubTitle) == AsRead(ValidUtf8(*name)))
    return;
  // Reached only once the name has won over the stored subtitle, so lost blanks are not reported
  // for a name that is ignored.
  if (exact.m_bBlanksLost) {
    AddLoss(result, options, FormatInterchangeMessage(kNoteBlanksLost, {kCalendarName, ics::kCalName}));
  }
  std::string line = ValidUtf8(WithoutControls(*name));
  // Line breaks left in the name turn into blanks, which keeps the subtitle on a single line.
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::vector<CReplacement> replaced;
  std::string subtitle = replacer.Store(line, false, replaced);
  for (const CReplacement& r : replaced) {
    AddLoss(result, options,
            FormatInterchangeMessage(kNoteReplaced, {kCalendarName, ics::kCalName, Shown(r.m_strFrom),
                                                     r.m_strTo, Str(r.m_nCount)}));
  }
  if (subtitle.size() <= kMaxStringLength) doc.m_strSubTitle = std::move(subtitle);
}

}  // namespace hibinote
