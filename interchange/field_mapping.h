#pragma once
// How an item's texts map onto the fields of a calendar to-do and back.
// Plain functions without the calendar library, so every rule is tested
// on its own.
//
// Each group of texts has a standard form (the to-do's own property) and
// a decoding of that form into canonical texts (the texts the item dialog
// would store). Texts that decoding would not give back exactly are also
// written verbatim into an X- property; on the way back the verbatim texts
// win only while they still encode to the standard value found, so an edit
// made by another program is never overridden by a stale copy.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/schedule_data.h"
#include "model/text_number.h"

namespace hibinote {

// ---- priority: "A" ... "G" onto RFC 5545's 1 ... 9 ----
//
//   letter  A  B  C  D  E  F  G        number  1 2 3 4 5 6 7 8 9  0/none
//   number  1  2  3  5  6  7  9        letter  A B C C D E F G G  D
//
// Three-level programs show 1-4 as high, 5 as medium and 6-9 as low: A-C,
// D and E-G. A round trip keeps 1, 5 and 9 exactly.

// The number of "A" ... "G"; 0 (undefined) for any other text.
int PriorityNumber(std::string_view letter);
// The letter an undefined priority takes: the middle of A ... G.
inline constexpr char kDefaultPriority[] = "D";
// The letter of 1 ... 9; the default for 0 (undefined) and anything else.
std::string PriorityLetter(int number);
bool PriorityDefined(int number);

// ---- progress: percent and status ----

enum class ETodoStatus { NeedsAction, InProcess, Completed, Cancelled };

struct CTodoProgress {
  int m_nPercent = 0;  // 0 ... 100
  ETodoStatus m_eStatus = ETodoStatus::NeedsAction;
  bool operator==(const CTodoProgress&) const = default;
};

// "完" is 100 % and completed; otherwise the number read (clamped to
// 0 ... 100), needs-action at 0 and in-process above.
CTodoProgress TodoProgress(std::string_view progress);
// "完" when completed or at 100 %; otherwise the percentage rounded down to
// a step of five in the list's form (" 0", " 5", "10" ... "95").
std::string ProgressText(const CTodoProgress& progress);

// ---- deadline: DUE ----

// A due date, and a time of day (24-hour clock) when hasTime.
struct CDue {
  int m_nYear = 0;  // four digits
  int m_nMonth = 0;
  int m_nDay = 0;
  bool m_bHasTime = false;
  int m_nHour = 0;
  int m_nMinute = 0;
  bool operator==(const CDue&) const = default;
};

// The years a due date can take are those of the two-digit window
// (kFirstYear ... kLastYear, InCenturyWindow of model/text_number.h).

// The six deadline texts in member order: year, month, day, AM/PM, hour, minute.
using CDeadlineTexts = std::array<std::string, 6>;
CDeadlineTexts DeadlineTexts(const CSceduleData& item);
void SetDeadlineTexts(CSceduleData& item, const CDeadlineTexts& texts);

// The due date the texts stand for; none when they do not make a date.
// A day past the month's end (31 February) is due on the month's last day.
// A time is taken only when AM/PM, hour and minute are all valid.
std::optional<CDue> DueFromDeadline(const CDeadlineTexts& texts);
// Canonical texts for a due date (empty ones for none); the minute is
// rounded down to a step of five, as the item dialog offers them.
CDeadlineTexts DeadlineFromDue(const std::optional<CDue>& due);

// ---- texts: SUMMARY, DESCRIPTION, CONTACT ----

// The Unicode text a stored text is written as: bytes CP932 cannot read
// become U+FFFD and every line break (CR LF, CR, LF) becomes LF, the form
// in which the calendar format keeps line breaks.
std::string CalendarText(std::string_view cp932);

struct CTextBack {
  bool m_bOk = true;
  std::string m_strCp932;
  std::string m_strBadChar;  // the first character CP932 cannot hold
};
// The stored text for a calendar text; memos get CR LF line breaks.
CTextBack StoredText(std::string_view utf8, bool memo);
// A calendar text's line breaks (CR LF, CR or LF) as a schedule keeps them:
// CR LF in a memo, LF elsewhere.
std::string StoredLineBreaks(std::string_view utf8, bool memo);

// True when the standard form gives back exactly these bytes.
bool TextIsCanonical(std::string_view cp932, bool memo);

// A calendar text without the control characters RFC 5545 allows in no
// TEXT value (all but line breaks and tabs), as readers drop them.
std::string WithoutControls(std::string_view utf8);
// What a calendar reader gets back of a text: WithoutControls, and no
// blanks or tabs at either end.
std::string AsRead(std::string_view utf8);
// The standard value a stored text stands for: AsRead of its CalendarText.
std::string TextAsRead(std::string_view cp932);

// ---- verbatim texts in X- properties ----

// The verbatim copy, while it still encodes to the standard value the
// calendar holds; none otherwise, so that an edit another program made to
// the standard property wins over a stale copy. encode gives the standard
// value a copy stands for (TextAsRead, PriorityNumber, TodoProgress,
// DueFromDeadline), standard is that value as the calendar has it.
template <typename TCopy, typename TStandard, typename FEncode>
std::optional<TCopy> CurrentVerbatim(std::optional<TCopy> copy, const TStandard& standard, FEncode encode) {
  if (copy && !(encode(*copy) == standard)) copy.reset();
  return copy;
}

// A stored text as one field of an X- value. Texts that read back through
// Unicode unchanged are written as UTF-8 with the ASCII punctuation
// escaped %XX; others are written byte by byte after a "#". The empty text
// is "-" (a calendar property may not be empty). No field holds "/", so
// fields can be joined with it.
std::string EncodeField(std::string_view cp932);
// The stored text of a field; none when the field is damaged or holds a
// character CP932 cannot hold.
std::optional<std::string> DecodeField(std::string_view field);

std::string JoinFields(const std::vector<std::string>& fields);
std::vector<std::string> SplitFields(std::string_view value);

// The traced history: one value per point, "year/month/day/plan/actual",
// with "*" for an entry a shorter list does not have.
inline constexpr char kAbsentField[] = "*";
std::vector<std::string> EncodeTrace(const CSceduleData& item);
// Fills the five lists from the values; false when one is damaged.
bool DecodeTrace(const std::vector<std::string>& values, CSceduleData& item);

// The checkpoint: "year/month/day/plan".
std::string EncodeCheckpoint(const CSceduleData& item);
bool DecodeCheckpoint(std::string_view value, CSceduleData& item);

}  // namespace hibinote
