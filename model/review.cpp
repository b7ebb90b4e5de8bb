/*
 * Decides which notices an item belongs in and carries the answers of the later dialogs back into
 * the items. The tests work on a snapshot of facts read from an item, so ClassifyForReview and
 * ReviewInOrder need no document; FileItem then puts the outcome into the document, as item
 * pointers for overdue and checkpoint and as finished lines for due today and follow-up.
 * RunCheckPointReview and RunReplan walk lists of item pointers and leave the questions to
 * callbacks. Trace points link the passes: one dated today keeps an item out of the checkpoint
 * list.
 */
#include "review.h"

#include <algorithm>

#include "item_texts.h"
#include "resources/review_strings.h"
#include "text_number.h"

namespace hibinote {

namespace {

bool TracedOn(const CReviewFacts& item, const CDate& today) {
  return item.m_bTraced && IsOnDay(item.m_nTraceYear, item.m_nTraceMonth, item.m_nTraceDay, today);
}

// Only the last entry of a trace list counts. 0 stands for an empty list, which m_bTraced tells
// apart from a real date.
int LastNumber(const CTraceList& list) { return list.empty() ? 0 : ReadNumber(list.back()); }

// A notice line's time of day as minutes after midnight, or -1 when the
// line does not start with one ("AM 12:05" is 5, "PM 12:00" is 720).
int LineMinutes(const std::string& line) {
  // AM/PM, blank, two-character hour, ':', two-character minute.
  if (line.size() < 9 || line[2] != ' ' || line[5] != ':') return -1;
  const std::string_view half(line.data(), 2);
  if (half != "AM" && half != "PM") return -1;
  const int hour = ReadNumber(std::string_view(line).substr(3, 2));
  const int minute = ReadNumber(std::string_view(line).substr(6, 2));
  if (hour < 1 || hour > 12 || minute < 0 || minute > 59) return -1;
  // hour % 12 turns 12 into 0, so noon and midnight need no case of their own: "PM 03:30" is 720 +
  // 180 + 30 = 930.
  return (half == "PM" ? 720 : 0) + (hour % 12) * 60 + minute;
}

}  // namespace

// The texts are copied beside the numbers because the notice lines are built from this snapshot,
// not from the item.
CReviewFacts ReviewFacts(const CSceduleData& item) {
  CReviewFacts f;
  f.m_strTitle = item.m_strTitle;
  f.m_strProgress = item.m_strProgress;
  f.m_strAmPm = item.m_strAmPm;
  f.m_strHour = item.m_strHour;
  f.m_strMinute = item.m_strMinute;
  f.m_nYear = ReadNumber(item.m_strYear);
  f.m_nMonth = ReadNumber(item.m_strMonth);
  f.m_nDay = ReadNumber(item.m_strDay);
  f.m_nCheckYear = ReadNumber(item.m_strCheckYear);
  f.m_nCheckMonth = ReadNumber(item.m_strCheckMonth);
  f.m_nCheckDay = ReadNumber(item.m_strCheckDay);
  f.m_nTraceYear = LastNumber(item.m_pTraceYear());
  f.m_nTraceMonth = LastNumber(item.m_pTraceMonth());
  f.m_nTraceDay = LastNumber(item.m_pTraceDay());
  f.m_nProgress = ReadNumber(item.m_strProgress);
  f.m_bDone = item.IsComplete();
  // All three lists must have an entry, or the last date would be incomplete.
  f.m_bTraced = !item.m_pTraceYear().empty() && !item.m_pTraceMonth().empty() && !item.m_pTraceDay().empty();
  f.m_nReviewMode = item.m_nReviewMode;
  return f;
}

// The four answers are independent, so one item can appear in several notices. The checkpoint test
// does not look at m_bDone: a done item can still be listed there.
CReviewClass ClassifyForReview(const CReviewFacts& item, const CClassifyContext& ctx) {
  CReviewClass c;
  const long due = MakeDayNumber(FullYear(item.m_nYear), item.m_nMonth, item.m_nDay);
  c.m_bOverdue = IsOverdue(item.m_bDone, due, ctx);
  // A daily item's checkpoint is today: ClassifyItem writes it so.
  if (item.m_nReviewMode == 0 ||
      IsOnDay(item.m_nCheckYear, item.m_nCheckMonth, item.m_nCheckDay, ctx.m_today)) {
    // A trace point dated today means the checkpoint was already dealt with, so a second run on
    // the same day does not list it again.
    c.m_bCheckPoint = !TracedOn(item, ctx.m_today);
  }
  c.m_bDueToday = !item.m_bDone && IsOnDay(item.m_nYear, item.m_nMonth, item.m_nDay, ctx.m_today);
  c.m_bFollowUp = ctx.m_bFollowUp && NeedsFollowUp(item.m_bDone, item.m_nProgress, due, ctx);
  return c;
}

bool WouldAutoDelete(const CReviewFacts& item, const CClassifyContext& ctx) {
  return ctx.m_bAutoDelete && item.m_bDone;
}

// Walks the indices upwards with count fixed at the start, so deleted must not remove the item on
// the spot; it can only note the index. An item goes to exactly one of the two callbacks.
void ReviewInOrder(size_t count, const CReviewFactsOf& facts, const CClassifyContext& ctx,
                   const CReviewDeleted& deleted, const CReviewListed& listed) {
  for (size_t i = 0; i < count; ++i) {
    // A copy taken before the callbacks run, so listed may change the item without affecting its
    // own classification.
    const CReviewFacts item = facts(i);
    if (WouldAutoDelete(item, ctx)) {
      deleted(i, item);
    } else {
      listed(i, item, ClassifyForReview(item, ctx));
    }
  }
}

namespace {

// Only adds: flags are set and entries appended, nothing is cleared. Filing an item twice lists it
// twice, so the document's lists have to be empty before a new run. The pointers stored are to the
// items themselves, which must outlive the lists.
void FileItem(CSceduleDoc& doc, CSceduleData& item, const CReviewFacts& facts, const CReviewClass& c,
              const CClassifyContext& ctx) {
  if (c.m_bOverdue) {
    doc.m_pOverdueItems.push_back(&item);
    doc.m_bOverdue = 1;
  }
  if (c.m_bCheckPoint) {
    doc.m_pCheckPointItems.push_back(&item);
    doc.m_bCheckPoint = 1;
  }
  if (c.m_bDueToday) {
    doc.m_bDueToday = 1;
    doc.m_pDueTodayList.push_back(DueTodayLine(facts, ctx.m_bTimeInDeadline));
  }
  if (c.m_bFollowUp) {
    doc.m_bFollowUp = 1;
    doc.m_pFollowUpList.push_back(FollowUpLine(facts));
  }
  // Last: the facts look at the texts this replaces.
  if (item.m_nReviewMode == 0) {
    item.m_strCheckYear = YearListText(ctx.m_today.m_nYear);
    item.m_strCheckMonth = MonthDayListText(ctx.m_today.m_nMonth);
    item.m_strCheckDay = MonthDayListText(ctx.m_today.m_nDay);
  }
}

}  // namespace

void ClassifyItem(CSceduleDoc& doc, CSceduleData& item, const CClassifyContext& ctx) {
  const CReviewFacts facts = ReviewFacts(item);
  FileItem(doc, item, facts, ClassifyForReview(facts, ctx), ctx);
}

int RunReviewClassification(CSceduleDoc& doc, const CClassifyContext& ctx) {
  // Filled in ascending order, as ReviewInOrder counts up; the removal below relies on that. With
  // 1 and 3 noted, 3 goes first and 1 still names the same item.
  std::vector<int> deleted;
  ReviewInOrder(
      static_cast<size_t>(doc.ItemCount()),
      [&doc](size_t i) { return ReviewFacts(doc.Item(static_cast<int>(i))); }, ctx,
      [&deleted](size_t i, const CReviewFacts&) { deleted.push_back(static_cast<int>(i)); },
      [&doc, &ctx](size_t i, const CReviewFacts& facts, const CReviewClass& c) {
        FileItem(doc, doc.Item(static_cast<int>(i)), facts, c, ctx);
      });
  // From the last down, so that the indices still name their items; the
  // filed items are held by address and stay where they are.
  for (auto at = deleted.rbegin(); at != deleted.rend(); ++at) doc.RemoveItem(*at);
  // Only deletions set the flag here; the new checkpoint dates of daily items do not.
  if (!deleted.empty()) doc.SetModifiedFlag();
  return static_cast<int>(deleted.size());
}

std::string DueTodayLine(const CReviewFacts& item, bool timeOfDay) {
  std::string line;
  line.reserve(item.m_strTitle.size() + 16);
  if (timeOfDay) {
    // This start has the shape LineMinutes reads back, "AM 09:30". Changing it, or giving an hour
    // or minute that is not two characters, makes SortedNoticeLines treat the line as having no
    // time.
    line.append(item.m_strAmPm).append(" ").append(item.m_strHour).append(":").append(item.m_strMinute);
    line.append(kLineDueAtCp932);
  } else {
    line.append(kLineDueDateCp932);
  }
  return line.append(item.m_strTitle).append(kLineCloseCp932);
}

std::string FollowUpLine(const CReviewFacts& item) {
  std::string line;
  line.reserve(item.m_strProgress.size() + item.m_strTitle.size() + 12);
  return line.append(item.m_strProgress)
      .append(kLineDoneCp932)
      .append(item.m_strTitle)
      .append(kLineCloseCp932);
}

// Lines without a time have the key -1 and come first, in byte order. Of "PM 01:00..." (780) and
// "AM 12:05..." (5), the second comes first, though plain byte order agrees here only because "A"
// is below "P"; "AM 12:05" against "AM 01:00" (60) shows the difference.
std::vector<std::string> SortedNoticeLines(std::vector<std::string> lines) {
  // Each line's time is read once, not at every comparison; std::string
  // compares its bytes as unsigned char.
  std::vector<std::pair<int, size_t>> keys;
  keys.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) keys.emplace_back(LineMinutes(lines[i]), i);
  std::sort(keys.begin(), keys.end(), [&lines](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return lines[a.second] < lines[b.second];
  });
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  // The comparison reads lines through the index, so the strings may be moved out only after the
  // sort is over.
  for (const auto& key : keys) sorted.push_back(std::move(lines[key.second]));
  return sorted;
}

void AddCheckPointTracePoints(const std::vector<CSceduleData*>& items) {
  for (CSceduleData* item : items) item->AddTracePoint();
}

CCheckPointReviewFields LoadCheckPointReview(const CSceduleData& item) {
  CCheckPointReviewFields f;
  f.m_strTitle = item.m_strTitle;
  // Starts as the same text as m_strCheckPlan below, but StoreCheckPointReview writes back only
  // the latter.
  f.m_strPlanDue = item.m_strCheckPlan;
  f.m_strProgress = item.m_strProgress;
  f.m_strCheckYear = item.m_strCheckYear;
  f.m_strCheckMonth = item.m_strCheckMonth;
  f.m_strCheckDay = item.m_strCheckDay;
  f.m_strCheckPlan = item.m_strCheckPlan;
  f.m_bDaily = item.m_nReviewMode == 0;
  return f;
}

void StoreCheckPointReview(CSceduleData& item, const CCheckPointReviewFields& f) {
  // The point belongs to the checkpoint just reached: append it before the
  // next checkpoint replaces that date.
  if (item.m_pTraceActual().empty()) item.AddTracePoint();
  item.m_strCheckYear = f.m_strCheckYear;
  item.m_strCheckMonth = f.m_strCheckMonth;
  item.m_strCheckDay = f.m_strCheckDay;
  item.m_strCheckPlan = f.m_strCheckPlan;
  item.m_strProgress = f.m_strProgress;
  // Goes to the last trace point, which is why an item without one was given one above.
  item.SetLastTraceActual(f.m_strProgress);
}

// True means that some item was answered with OK, even if nothing was changed. Stop ends the walk
// but keeps what earlier items have stored; other answers skip just that item.
bool RunCheckPointReview(const std::vector<CSceduleData*>& items,
                         const std::function<CCheckPointAnswer(CCheckPointReviewFields&)>& review) {
  bool anyOk = false;
  for (CSceduleData* item : items) {
    CCheckPointReviewFields fields = LoadCheckPointReview(*item);
    const CCheckPointAnswer answer = review(fields);
    if (answer.m_nResult == kReviewStop) break;
    if (answer.m_nResult != kReviewOk) continue;
    anyOk = true;
    if (answer.m_bChanged) StoreCheckPointReview(*item, fields);
  }
  return anyOk;
}

CReplanFields LoadReplan(const CSceduleData& item) {
  CReplanFields f;
  // The source comes first: the same helper loads here and, with the arguments swapped, stores in
  // StoreReplan.
  CopyDialogFields(item, f);
  return f;
}

void StoreReplan(CSceduleData& item, const CReplanFields& f, bool clearTrace, bool keepMemo,
                 const CDate& today) {
  CopyDialogFields(f, item);
  if (!keepMemo) item.m_strMemo.clear();
  if (clearTrace) item.RestartTrace(today);
}

// Sorting comes first because std::unique merges only neighbours: 5, 2, 5 becomes 2, 5. The cut to
// 255 comes last, so duplicates use up no places and the lowest indices are kept.
std::vector<int> ReplanSelection(std::vector<int> selected) {
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  if (selected.size() > 255) selected.resize(255);
  return selected;
}

bool RunReplan(const std::vector<CSceduleData*>& items, const std::vector<int>& selected,
               const std::function<CReplanAnswer(const CReplanFields&)>& edit,
               const std::function<int()>& askMemo, const CDate& today) {
  bool changed = false;
  for (const int index : ReplanSelection(selected)) {
    // Indices outside the list are passed over, though they have already counted towards the 255.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) continue;
    CSceduleData& item = *items[static_cast<size_t>(index)];
    const CReplanAnswer answer = edit(LoadReplan(item));
    if (answer.m_nResult == kReviewStop) break;
    if (answer.m_nResult != kReviewOk) continue;
    // An item without a memo is not asked about. Nothing is stored before the memo answer, so a
    // cancel there discards the edited fields too.
    bool keepMemo = true;
    if (!item.m_strMemo.empty()) {
      const int choice = askMemo();
      if (choice != kReviewYes && choice != kReviewNo) continue;  // Cancel: the item stays
      keepMemo = choice == kReviewYes;
    }
    StoreReplan(item, answer.m_fields, answer.m_bClearTrace, keepMemo, today);
    changed = true;
  }
  return changed;
}

}  // namespace hibinote
