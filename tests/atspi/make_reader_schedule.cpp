// Writes the small schedule the screen-reader run opens: one item due on
// the given day and one due 40 days later, both reviewed at a checkpoint
// that has not come yet, so that the due-today notice is the only one.
//
// usage: hibinote_make_reader_schedule FILE YYYY-MM-DD

#include <cstdio>
#include <memory>
#include <string>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "model/text_number.h"

using namespace hibinote;

namespace {

std::unique_ptr<CSceduleData> Item(const char* priority, const CDate& due, const char* title,
                                   const char* progress, const char* memo, const char* person,
                                   const CDate& check, const CDate& traced) {
  auto item = std::make_unique<CSceduleData>(
      priority, YearListText(due.m_nYear), MonthDayListText(due.m_nMonth), MonthDayListText(due.m_nDay), "",
      "", "", Cp932FromLiteral(title), progress, Cp932FromLiteral(memo), Cp932FromLiteral(person),
      YearListText(check.m_nYear), MonthDayListText(check.m_nMonth), MonthDayListText(check.m_nDay), "50", "",
      "", static_cast<int16_t>(1));
  item->AppendTrace(PlainText(TwoDigitYear(traced.m_nYear)), PlainText(traced.m_nMonth),
                    PlainText(traced.m_nDay), " 0", " 0");
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  CDate today{};
  if (argc != 3 || std::sscanf(argv[2], "%d-%d-%d", &today.m_nYear, &today.m_nMonth, &today.m_nDay) != 3) {
    std::fprintf(stderr, "usage: %s FILE YYYY-MM-DD\n", argv[0]);
    return 2;
  }
  const CDate weekAgo = AddDaysTo(today, -7);
  CSceduleDoc doc;
  doc.AddItem(Item("A", today, "本日の報告", "10", "", "山田", AddDaysTo(today, 3), weekAgo));
  doc.AddItem(
      Item("B", AddDaysTo(today, 40), "来月の計画", " 0", "資料", "佐藤", AddDaysTo(today, 5), weekAgo));
  if (!doc.Save(argv[1]).Ok()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
