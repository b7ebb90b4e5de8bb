#pragma once
// A schedule from the VTODOs of an iCalendar file (RFC 5545), written by
// this program or by other to-do tools. A calendar is data: it brings no
// program to start unless asked, and its cost is bounded by what the
// schedule can hold. What a schedule cannot hold is replaced or left out
// and named in the notes; with the strict option any such loss refuses
// the calendar instead.

#include <string>
#include <string_view>
#include <vector>

#include "model/calendar.h"
#include "model/schedule_doc.h"

namespace hibinote {

struct CIcsImportOptions {
  // Take the applications (path and parameters) the to-dos name.
  bool m_bWithApplications = false;
  // Refuse the calendar where a note would name a loss.
  bool m_bStrict = false;
};

struct CIcsImport {
  bool m_bCalendar = true;               // false: the text is no calendar at all
  std::string m_strNotCalendar;          // then: what was missing (UTF-8)
  std::vector<std::string> m_vRefusals;  // UTF-8, each naming its to-do
  std::vector<std::string> m_vNotes;     // UTF-8
  int m_nTodos = 0;                      // items made

  bool Ok() const { return m_bCalendar && m_vRefusals.empty(); }
};

// Fills doc, a new document, from the calendar text; today starts the
// history of to-dos that bring none. Times in other zones are converted to
// the local time of this process. Each item takes its to-do's UID (a UID
// an earlier to-do holds gets a fresh one, noted). When the result is not
// Ok, doc is to be discarded.
CIcsImport ImportIcs(std::string_view text, const CDate& today, CSceduleDoc& doc,
                     const CIcsImportOptions& options = {});

}  // namespace hibinote
