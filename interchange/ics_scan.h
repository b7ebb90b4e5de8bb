#pragma once
// The outline of an iCalendar text, found in one pass without the calendar
// library: where each calendar's own properties are and where each of its
// components begins and ends. The import parses one component at a time
// from it, so that the work and the memory follow what the schedule can
// hold, and refuses texts the library should never see: not UTF-8, lines
// longer than any text of a schedule, nesting without end. It reads as
// leniently as other calendar readers: CRs before a line end (as double
// line-end conversion leaves them) end the line, and components outside
// any VCALENDAR belong to a calendar of their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hibinote {

// The longest logical line (folds joined) read: a memo of 65535 CP932
// bytes written as escaped UTF-8 takes at most about 200 KB.
inline constexpr size_t kMaxIcsLineBytes = size_t{256} << 10;
inline constexpr int kMaxIcsDepth = 16;
// Distinct component names remembered for the notes.
inline constexpr size_t kMaxIcsNames = 16;

enum class EIcsScanError {
  None,
  NotUtf8,       // m_nAt: the byte offset
  Nul,           // m_nAt: the byte offset of a NUL byte
  LineTooLong,   // m_nLine, m_nAt: its length
  TooDeep,       // m_nLine
  NoCalendar,    // no BEGIN:VCALENDAR at all
  Unterminated,  // m_nLine: the BEGIN without END, m_strName
  UnmatchedEnd,  // m_nLine: the END, m_strName: its name
};

// To-dos beyond this many are counted, not kept in the outline: more
// items are refused anyway, and more overrides are only counted.
inline constexpr size_t kMaxIcsTodosKept = 5460;

// A component directly inside a calendar.
struct CIcsBlock {
  size_t m_nNumber = 0;                // a VTODO's place among all VTODOs, from 1
  size_t m_nOffset = 0;                // its BEGIN line
  size_t m_nLength = 0;                // through its END line
  std::string m_strName;               // upper case: VTODO, VTIMEZONE, VFOO ...
  bool m_bOverride = false;            // a VTODO with RECURRENCE-ID
  std::string m_strTzid;               // a VTIMEZONE's TZID
  std::vector<std::string> m_vNested;  // names of the components inside it
};

struct CIcsCalendarOutline {
  // Components outside any VCALENDAR, one after another: no own lines.
  bool m_bImplicit = false;
  std::string m_strOwn;  // BEGIN:VCALENDAR, its own property lines, END:VCALENDAR
  // The first kMaxIcsTodosKept to-dos and as many overrides (RECURRENCE-ID).
  std::vector<CIcsBlock> m_vTodos;
  size_t m_nOverridesNotKept = 0;
  std::vector<CIcsBlock> m_vZones;
  // The other components, counted by name (at most kMaxIcsNames names).
  std::vector<std::pair<std::string, size_t>> m_vOthers;
  size_t m_nOtherCount = 0;
};

struct CIcsOutline {
  EIcsScanError m_eError = EIcsScanError::None;
  size_t m_nLine = 0;  // 1-based
  size_t m_nAt = 0;
  std::string m_strName;
  size_t m_nBom = 0;          // bytes of a UTF-8 byte-order mark skipped
  size_t m_nTodos = 0;        // VTODOs that are not overrides, in all calendars
  size_t m_nOutside = 0;      // components outside any VCALENDAR
  size_t m_nOutsideLine = 0;  // the first one's BEGIN line
  // The first to-do past kMaxIcsTodosKept - 1 others (its block is kept).
  size_t m_nFirstTooMany = 0;
  std::vector<CIcsCalendarOutline> m_vCalendars;
};

// The offset of the first byte that is not part of well-formed UTF-8 (or
// npos): overlong forms, surrogates and values past U+10FFFF are not.
size_t FirstInvalidUtf8(std::string_view text);
// The same for a calendar text, whose lines may be folded inside a
// character: RFC 5545 has readers join such folds into the character.
size_t FirstInvalidUtf8Unfolded(std::string_view text);

CIcsOutline ScanIcs(std::string_view text);

// The lines of a block as the calendar library is to read them: each run
// of CRs before a line end is one CR LF.
std::string IcsBlockText(std::string_view text, const CIcsBlock& block);
std::string IcsLineEnds(std::string_view lines);

// The values of a component's own property lines (not those of the
// components inside it) with one of these names (upper case), unfolded
// and as the text holds them: the part after the first colon outside
// quotes. In the order of the names, each in the order of its lines.
std::vector<std::vector<std::string>> IcsPropertyValues(std::string_view component,
                                                        const std::vector<std::string_view>& names);

}  // namespace hibinote
