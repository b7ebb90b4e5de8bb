#pragma once
// One action item of a schedule: 17 texts kept as the CP932 bytes the
// dialogs produced, the progress-review mode and the traced history.
//
// Invariant kept by every operation here: the five history lists have the
// same length. A file may hold lists of unequal length; they are kept as
// read, and TraceCount() is the number of complete points. The lists are
// held as one record per point (trace_history.h) and read through views
// named as the lists are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar.h"
#include "trace_history.h"

namespace hibinote {

class CArchiveReader;
class CArchiveWriter;

class CSceduleData {
 public:
  CSceduleData() = default;
  CSceduleData(std::string priority, std::string year, std::string month, std::string day, std::string amPm,
               std::string hour, std::string minute, std::string title, std::string progress,
               std::string memo, std::string person, std::string checkYear, std::string checkMonth,
               std::string checkDay, std::string checkPlan, std::string appPath, std::string appParam,
               int16_t reviewMode);

  bool operator==(const CSceduleData&) const = default;
  // The same texts, review mode and history: what the schedule file holds
  // of the item, its identity aside.
  bool SameBody(const CSceduleData& other) const;
  // The same history, list for list (lists of unequal length included).
  bool SameTrace(const CSceduleData& other) const;
  // Takes other's history lists as they are.
  void CopyTrace(const CSceduleData& other);

  void Serialize(CArchiveWriter& ar) const;
  void Serialize(CArchiveReader& ar);  // in place: the lists may be shared later in the file

  // Empties the history and starts it with today, planned "0", actual "0".
  void RestartTrace(const CDate& today);
  // Appends the checkpoint date, the plan for it and the current progress.
  void AddTracePoint();
  // Replaces the actual value of the newest point (no-op without points).
  void SetLastTraceActual(std::string_view actual);
  size_t TraceCount() const { return m_trace.Count(); }

  // The history lists as views, valid until the history changes.
  CTraceList m_pTraceYear() const { return m_trace.List(ETraceList::Year); }
  CTraceList m_pTraceMonth() const { return m_trace.List(ETraceList::Month); }
  CTraceList m_pTraceDay() const { return m_trace.List(ETraceList::Day); }
  CTraceList m_pTracePlan() const { return m_trace.List(ETraceList::Plan); }
  CTraceList m_pTraceActual() const { return m_trace.List(ETraceList::Actual); }
  // The history as a whole: emptied, one point appended to each list, one
  // entry replaced, or all five lists replaced (they may differ in length,
  // as a file may hold them).
  void ClearTrace() { m_trace.Clear(); }
  void AppendTrace(std::string_view year, std::string_view month, std::string_view day, std::string_view plan,
                   std::string_view actual) {
    m_trace.Append(year, month, day, plan, actual);
  }
  void SetTraceText(ETraceList list, size_t index, std::string_view text) {
    m_trace.SetText(index, list, text);
  }
  void SetTraceLists(const std::vector<std::string>& year, const std::vector<std::string>& month,
                     const std::vector<std::string>& day, const std::vector<std::string>& plan,
                     const std::vector<std::string>& actual) {
    m_trace.Assign({year, month, day, plan, actual});
  }

  bool IsComplete() const;  // progress is exactly "完"
  long DayNumber() const;
  long CheckDayNumber() const;
  long TraceDayNumber(size_t index) const;

  std::string m_strPriority;
  std::string m_strYear;
  std::string m_strMonth;
  std::string m_strDay;
  std::string m_strAmPm;
  std::string m_strHour;
  std::string m_strMinute;
  std::string m_strTitle;
  std::string m_strProgress;
  std::string m_strMemo;
  std::string m_strPerson;
  std::string m_strCheckYear;
  std::string m_strCheckMonth;
  std::string m_strCheckDay;
  std::string m_strCheckPlan;
  std::string m_strAppPath;
  std::string m_strAppParam;
  int16_t m_nReviewMode = 0;  // 0 review every day, 1 review at checkpoints
  // The five history lists (m_pTraceYear ... m_pTraceActual above).
  CTraceHistory m_trace;
  // The item's identity, its calendar UID (ASCII or UTF-8, not CP932):
  // not in the schedule file but beside it (item_identity.h). Empty until
  // the item is given one.
  std::string m_strUid;
};

// "完" in CP932.
inline constexpr char kProgressDone[] = "\x8a\xae";

// A progress text that marks an item done: exactly "完". Asked for every
// item at every drawing and review, so the two bytes are compared directly.
inline bool IsDoneProgress(std::string_view progress) {
  return progress.size() == 2 && progress[0] == kProgressDone[0] && progress[1] == kProgressDone[1];
}

}  // namespace hibinote
