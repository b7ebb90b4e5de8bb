#pragma once
// The schedule the whole-process benchmarks time: COUNT items dated around
// a day (60 days before to 120 after), Japanese titles of the length a
// real list has, a memo line each, histories of POINTS points a week
// apart, both review modes.

#include <memory>
#include <string>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "model/text_number.h"

namespace hibinote::bench {

inline void FillAgendaSchedule(CSceduleDoc& doc, int count, const CDate& today, int points) {
  const std::string title = Cp932FromLiteral("見積書送付 顧客対応と資料作成 ");
  const std::string memo = Cp932FromLiteral("メモ 一行目");
  const std::string person = Cp932FromLiteral("山田");
  const char* progress[] = {" 0", " 5", "10", "25", "40", "55", "70", "85", "95"};
  doc.m_strFollowUp = "TRUE";
  doc.m_strFollowProgress = "25";
  for (int n = 0; n < count; ++n) {
    const CDate due = AddDaysTo(today, (n * 37) % 181 - 60);
    const CDate check = AddDaysTo(today, (n * 11) % 15 - 7);
    const bool timed = n % 3 == 0;
    auto item = std::make_unique<CSceduleData>(
        std::string(1, static_cast<char>('A' + n % 7)), YearListText(due.m_nYear),
        MonthDayListText(due.m_nMonth), MonthDayListText(due.m_nDay), timed ? "PM" : "",
        timed ? MonthDayListText(1 + n % 12) : "", timed ? "30" : "", title + std::to_string(n),
        n % 50 == 0 ? Cp932FromLiteral("完") : progress[n % 9], memo, person, YearListText(check.m_nYear),
        MonthDayListText(check.m_nMonth), MonthDayListText(check.m_nDay), MonthDayListText(5 * (n % 21)), "",
        "", static_cast<int16_t>(n % 4 == 0 ? 0 : 1));
    for (int point = 0; point < points; ++point) {
      const CDate traced = AddDaysTo(today, -7 * (points - point));
      item->AppendTrace(PlainText(TwoDigitYear(traced.m_nYear)), PlainText(traced.m_nMonth),
                        PlainText(traced.m_nDay), PlainText(5 * (20 * point / points)),
                        PlainText(5 * (15 * point / points)));
    }
    doc.AddItem(std::move(item));
  }
}

}  // namespace hibinote::bench
