#pragma once
// A schedule with one item of each kind the open-time review knows, for a
// fixed today (2026-12-20): overdue (with a memo), due today at 3:30 PM,
// lagging behind, checkpoint today, daily review traced yesterday,
// completed (deleted on opening) and one that needs nothing.

#include <memory>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/row_class.h"
#include "model/schedule_doc.h"
#include "model/text_number.h"

namespace hibinote::test {

inline constexpr CDate kReviewToday{2026, 12, 20};

// A row's class with today and the horizon as day numbers
// (CDate::DayNumber) and the document's threshold text.
inline ERowClass ClassifyRowOn(const CSceduleData& item, long today, long horizon,
                               const std::string& followProgress) {
  CClassifyContext ctx;
  ctx.m_today = {static_cast<int>(today / 10000), static_cast<int>(today / 100 % 100),
                 static_cast<int>(today % 100)};
  ctx.m_nToday = today;
  ctx.m_nHorizon = horizon;
  ctx.m_nFollowThreshold = ReadNumber(followProgress);
  return ClassifyRow(item, ctx);
}

inline std::unique_ptr<CSceduleData> ReviewItem(const char* title, CDate due, const char* progress,
                                                int16_t mode, CDate check, CDate traced) {
  auto item = std::make_unique<CSceduleData>(
      "B", YearListText(due.m_nYear), MonthDayListText(due.m_nMonth), MonthDayListText(due.m_nDay), "", "",
      "", Cp932FromLiteral(title), Cp932FromLiteral(progress), "", Cp932FromLiteral("山田"),
      YearListText(check.m_nYear), MonthDayListText(check.m_nMonth), MonthDayListText(check.m_nDay), "50", "",
      "", mode);
  item->RestartTrace(traced);
  return item;
}

inline void FillReviewSchedule(CSceduleDoc& doc) {
  doc.m_strFollowUp = "TRUE";
  doc.m_strFollowDays = " 7";
  doc.m_strFollowProgress = "10";
  doc.m_strAutoDelete = "TRUE";
  auto overdue = ReviewItem("企画書を提出する", {2026, 12, 15}, "20", 1, {2026, 12, 25}, {2026, 12, 1});
  overdue->m_strMemo = Cp932FromLiteral("先方に確認済み");
  doc.AddItem(std::move(overdue));
  auto dueToday = ReviewItem("定例会議の資料", {2026, 12, 20}, "50", 1, {2026, 12, 22}, {2026, 12, 1});
  dueToday->m_strAmPm = "PM";
  dueToday->m_strHour = " 3";
  dueToday->m_strMinute = "30";
  doc.AddItem(std::move(dueToday));
  doc.AddItem(ReviewItem("予算案の検討", {2026, 12, 24}, " 5", 1, {2026, 12, 23}, {2026, 12, 1}));
  doc.AddItem(ReviewItem("月次報告書", {2027, 1, 15}, "40", 1, {2026, 12, 20}, {2026, 12, 13}));
  doc.AddItem(ReviewItem("日報", {2027, 1, 31}, "60", 0, {2026, 12, 19}, {2026, 12, 19}));
  doc.AddItem(ReviewItem("完了した作業", {2026, 12, 10}, "完", 1, {2026, 12, 10}, {2026, 12, 10}));
  doc.AddItem(ReviewItem("来年の計画", {2027, 3, 1}, "10", 1, {2027, 1, 10}, {2026, 12, 1}));
}

// The review schedule sixty times over, its titles numbered (and tagged),
// each item but one with a history of 80 points: a file of about 400 KiB.
inline void FillLongReviewSchedule(CSceduleDoc& doc, const char* tag = "") {
  CSceduleDoc kinds;
  FillReviewSchedule(kinds);
  doc.m_strFollowUp = kinds.m_strFollowUp;
  doc.m_strFollowDays = kinds.m_strFollowDays;
  doc.m_strFollowProgress = kinds.m_strFollowProgress;
  doc.m_strAutoDelete = kinds.m_strAutoDelete;
  std::vector<std::string> year, month, day, plan, actual;
  for (int p = 0; p < 80; ++p) {
    year.push_back("2026");
    month.push_back(std::to_string(1 + p % 12));
    day.push_back(std::to_string(1 + p % 28));
    plan.push_back(std::to_string(p));
    actual.push_back(std::to_string(p / 2));
  }
  for (int copy = 0; copy < 60; ++copy) {
    for (int i = 0; i < kinds.ItemCount(); ++i) {
      auto item = std::make_unique<CSceduleData>(kinds.Item(i));
      item->m_strTitle += std::to_string(copy) + Cp932FromLiteral(tag);
      if (i != 3) item->SetTraceLists(year, month, day, plan, actual);
      doc.AddItem(std::move(item));
    }
  }
}

}  // namespace hibinote::test
