#pragma once
// A schedule from the VTODOs of an iCalendar file (RFC 5545), written by
// this program or by other to-do tools. What a schedule cannot hold is
// refused, naming the to-do; what it holds differently is noted.

#include <string>
#include <string_view>
#include <vector>

#include "model/calendar.h"
#include "model/schedule_doc.h"

namespace hibinote {

struct CIcsImport {
  bool m_bCalendar = true;              // false: the text is no calendar at all
  std::vector<std::string> m_vRefusals;  // UTF-8, each naming its to-do
  std::vector<std::string> m_vNotes;     // UTF-8
  int m_nTodos = 0;                      // items made

  bool Ok() const { return m_bCalendar && m_vRefusals.empty(); }
};

// Fills doc, a new document, from the calendar text; today starts the
// history of to-dos that bring none. Times in other zones are converted to
// the local time of this process. When the result is not Ok, doc is to be
// discarded.
CIcsImport ImportIcs(std::string_view text, const CDate& today, CSceduleDoc& doc);

}  // namespace hibinote
