#pragma once
// The property the calendar import must keep for any text: it returns (no
// crash, no stall: the fuzzer's timeout and memory limit watch that), and
// a schedule it accepts saves, exports and imports again to the same bytes
// and the same UIDs.

#include <ctime>
#include <string>
#include <string_view>

#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/calendar.h"
#include "model/schedule_doc.h"

namespace hibinote {

inline bool IcsImportHolds(std::string_view text, std::string* why) {
  const CDate today{2025, 6, 10};
  const auto fail = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  // The first byte picks the options, so both ways are fuzzed.
  CIcsImportOptions options;
  if (!text.empty()) {
    options.m_bWithApplications = (text[0] & 1) != 0;
    options.m_bStrict = (text[0] & 2) != 0;
  }
  CSceduleDoc doc;
  const CIcsImport first = ImportIcs(text, today, doc, options);
  if (first.Ok() != (first.m_bCalendar && first.m_vRefusals.empty())) return fail("Ok() disagrees");
  if (!first.m_bCalendar && first.m_strNotCalendar.empty()) return fail("no calendar, and no reason given");
  if (!first.Ok()) return true;
  if (first.m_nTodos != doc.ItemCount()) return fail("the count of to-dos is not the count of items");
  std::string bytes;
  if (doc.SaveToBytes(bytes) != EFileError::None) return fail("an accepted calendar does not save");
  for (int i = 0; i < doc.ItemCount(); ++i) {
    if (doc.Item(i).m_strUid.empty()) return fail("an item without UID");
  }
  const std::string again = ExportIcs(doc, std::time_t{1750000000});
  CSceduleDoc back;
  CIcsImportOptions own;
  own.m_bWithApplications = true;
  const CIcsImport second = ImportIcs(again, today, back, own);
  if (!second.Ok()) return fail("the export of an accepted calendar is refused");
  std::string backBytes;
  if (back.SaveToBytes(backBytes) != EFileError::None || backBytes != bytes) {
    return fail("export then import changes the schedule");
  }
  for (int i = 0; i < doc.ItemCount(); ++i) {
    if (back.Item(i).m_strUid != doc.Item(i).m_strUid) return fail("export then import changes a UID");
  }
  return true;
}

}  // namespace hibinote
