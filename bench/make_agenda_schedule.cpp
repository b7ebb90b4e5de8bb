// Writes a schedule for timing the agenda: COUNT items dated around a day
// (60 days before to 120 after), Japanese titles of the length a real list
// has, a memo line each, five-point histories, both review modes.
//
// usage: hibinote_make_agenda_schedule FILE COUNT YYYY-MM-DD

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "model/text_number.h"

using namespace hibinote;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE COUNT YYYY-MM-DD\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[2]);
  CDate today{};
  if (count < 1 || count > CSceduleDoc::kMaxItems ||
      std::sscanf(argv[3], "%d-%d-%d", &today.m_nYear, &today.m_nMonth, &today.m_nDay) != 3) {
    std::fprintf(stderr, "bad COUNT or day\n");
    return 2;
  }
  const std::string title = Cp932FromLiteral("見積書送付 顧客対応と資料作成 ");
  const std::string memo = Cp932FromLiteral("メモ 一行目");
  const std::string person = Cp932FromLiteral("山田");
  const char* progress[] = {" 0", " 5", "10", "25", "40", "55", "70", "85", "95"};
  CSceduleDoc doc;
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
    for (int point = 0; point < 5; ++point) {
      const CDate traced = AddDaysTo(today, -7 * (5 - point));
      item->AppendTrace(PlainText(TwoDigitYear(traced.m_nYear)), PlainText(traced.m_nMonth),
                        PlainText(traced.m_nDay), PlainText(20 * point), PlainText(15 * point));
    }
    doc.AddItem(std::move(item));
  }
  const CFileResult saved = doc.Save(argv[1]);
  if (!saved.Ok()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
