#pragma once
// The open-time review's rules, over the document, today and the settings
// (a CClassifyContext): which completed items are deleted, which notice
// each item is listed in, the notice lines and their order, the history
// point the checkpoint notice appends, and what the checkpoint review and
// the overdue re-plan store back into an item. The list view runs these in
// order and opens the notices; the dialogs only show and collect.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "row_class.h"
#include "schedule_doc.h"

namespace hibinote {

// Dialog results as the review reads them.
enum EReviewResult : int {
  kReviewOk = 1,
  kReviewCancel = 2,
  kReviewStop = 3,  // "中止": the run ends here
  kReviewYes = 6,   // the memo question
  kReviewNo = 7,
  kReviewReplanned = 114,  // the overdue notice changed at least one item
};

// ---- the first half: deletion and classification ----

// What the review reads of one item, read once: its dates, progress and
// newest history date as numbers (ReadNumber of each text; years as
// stored, two digits), and the texts of its notice lines as views into
// the item or into a file's bytes.
struct CReviewNumbers {
  int m_nYear = 0;
  int m_nMonth = 0;
  int m_nDay = 0;
  int m_nCheckYear = 0;
  int m_nCheckMonth = 0;
  int m_nCheckDay = 0;
  int m_nTraceYear = 0;  // the last of each date list, 0 for an empty one
  int m_nTraceMonth = 0;
  int m_nTraceDay = 0;
  int m_nProgress = 0;
  bool m_bDone = false;    // progress is exactly "完"
  bool m_bTraced = false;  // each of the three date lists has a point
  int16_t m_nReviewMode = 0;
  bool operator==(const CReviewNumbers&) const = default;
};
struct CReviewFacts : CReviewNumbers {
  std::string_view m_strTitle;
  std::string_view m_strProgress;
  std::string_view m_strAmPm;
  std::string_view m_strHour;
  std::string_view m_strMinute;
  bool operator==(const CReviewFacts&) const = default;
};
// Views into item: valid while its texts stay as they are.
CReviewFacts ReviewFacts(const CSceduleData& item);

// The notices an item is listed in.
struct CReviewClass {
  bool m_bOverdue = false;
  bool m_bCheckPoint = false;
  bool m_bDueToday = false;
  bool m_bFollowUp = false;
  bool operator==(const CReviewClass&) const = default;
};
// The classification ClassifyItem files an item by.
CReviewClass ClassifyForReview(const CReviewFacts& item, const CClassifyContext& ctx);

bool WouldAutoDelete(const CReviewFacts& item, const CClassifyContext& ctx);

// The first half of the review in its one order, over count items seen
// through facts: an item the automatic deletion takes goes to deleted and
// takes no further part (it is in no notice); every other goes to listed
// with the notices it is filed in. Items are visited first to last, each
// once; the facts handed on are the ones the decision was made from.
using CReviewFactsOf = std::function<CReviewFacts(size_t index)>;
using CReviewDeleted = std::function<void(size_t index, const CReviewFacts& item)>;
using CReviewListed = std::function<void(size_t index, const CReviewFacts& item, const CReviewClass& c)>;
void ReviewInOrder(size_t count, const CReviewFactsOf& facts, const CClassifyContext& ctx,
                   const CReviewDeleted& deleted, const CReviewListed& listed);

// Files one item into the document's review lists and flags, in this order:
// overdue; checkpoint (a daily item first gets today as its checkpoint
// date; listed unless its newest history point is dated today; done items
// too); due today; follow-up (only when the notice is on).
void ClassifyItem(CSceduleDoc& doc, CSceduleData& item, const CClassifyContext& ctx);

// ReviewInOrder over the document, as its first drawing runs it: the
// completed items deletion takes are removed (the document is then
// modified), every other is filed by ClassifyItem. Returns the number of
// items deleted.
int RunReviewClassification(CSceduleDoc& doc, const CClassifyContext& ctx);

// ---- notice lines ----

// "PM  3:30迄  「title」" with the time of day, "　「title」" without (CP932).
std::string DueTodayLine(const CReviewFacts& item, bool timeOfDay);
// " 0%完了 「title」" (CP932).
std::string FollowUpLine(const CReviewFacts& item);

// The order the due-today and follow-up notices show their lines in: the
// CP932 bytes compared as unsigned, as a sorted list box of these texts
// orders them, except that lines that start with a time of day ("AM 12:05")
// are ordered by the time itself, 12 AM first and 12 PM at noon; a line
// without a time sorts before those with one.
std::vector<std::string> SortedNoticeLines(std::vector<std::string> lines);

// ---- the checkpoint notice and review ----

// Opening the checkpoint notice: every listed item gets one history point
// (its checkpoint date and plan, its progress as it stands).
void AddCheckPointTracePoints(const std::vector<CSceduleData*>& items);

// What the checkpoint review dialog shows and collects for one item.
struct CCheckPointReviewFields {
  std::string m_strTitle;
  std::string m_strPlanDue;   // plan for the checkpoint just reached
  std::string m_strProgress;  // progress reached
  std::string m_strCheckYear;
  std::string m_strCheckMonth;
  std::string m_strCheckDay;
  std::string m_strCheckPlan;  // plan for the next checkpoint
  bool m_bDaily = false;       // the date lists are disabled
  bool operator==(const CCheckPointReviewFields&) const = default;
};

CCheckPointReviewFields LoadCheckPointReview(const CSceduleData& item);
// The OK of a review with the change flag set: the next checkpoint and
// its plan, the progress, and the newest history point's actual value. An
// item without history first gets its point, so nothing entered is lost.
void StoreCheckPointReview(CSceduleData& item, const CCheckPointReviewFields& fields);

// One dialog's answer: its result and its change flag, which the one
// dialog object of a run carries from item to item.
struct CCheckPointAnswer {
  int m_nResult = kReviewCancel;
  bool m_bChanged = false;
};
// One review run over the listed items in order: OK with the change flag
// stores, cancel skips, 中止 ends the run. True when any review ended
// with OK.
bool RunCheckPointReview(const std::vector<CSceduleData*>& items,
                         const std::function<CCheckPointAnswer(CCheckPointReviewFields&)>& review);

// ---- the overdue re-plan ----

// The item dialog's fields in preset mode, in an item's shape: the texts
// other than the memo, and the review mode (CopyDialogFields). The memo
// and the history are not used.
using CReplanFields = CSceduleData;

CReplanFields LoadReplan(const CSceduleData& item);
// Writes the dialog's fields back. clearTrace (the user agreed to clear
// the progress after changing the mode) restarts the history with today,
// as the update command does; keepMemo false empties the memo.
void StoreReplan(CSceduleData& item, const CReplanFields& fields, bool clearTrace, bool keepMemo,
                 const CDate& today);

// The selected lines the re-plan works on: ascending, at most 255.
std::vector<int> ReplanSelection(std::vector<int> selected);

struct CReplanAnswer {
  int m_nResult = kReviewCancel;  // the item dialog's result
  CReplanFields m_fields;         // read back after OK
  bool m_bClearTrace = false;
};
// The re-plan of the selected overdue items in turn: the item dialog
// (edit) is preset from each; after OK an item with a memo asks whether to
// keep it (askMemo: Yes, No or Cancel; Cancel leaves the item as it was);
// 中止 ends the run. True when any item was changed.
bool RunReplan(const std::vector<CSceduleData*>& items, const std::vector<int>& selected,
               const std::function<CReplanAnswer(const CReplanFields&)>& edit,
               const std::function<int()>& askMemo, const CDate& today);

}  // namespace hibinote
