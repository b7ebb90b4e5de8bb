// The completion forecast's text, to the character, over a fixed today.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/predict.h"

namespace hibinote {
namespace {

struct CTracePoint {
  const char* m_pszYear;
  const char* m_pszMonth;
  const char* m_pszDay;
};

struct CPredictCase {
  const char* m_pszName;
  CDate m_today;
  const char* m_pszProgress;  // UTF-8
  std::vector<CTracePoint> m_trace;
  CTracePoint m_deadline;
  EPredictEnd m_eEnd;
  const char* m_pszText;  // UTF-8
};

CSceduleData MakeItem(const CPredictCase& c) {
  CSceduleData item;
  item.m_strProgress = Cp932FromLiteral(c.m_pszProgress);
  item.m_strYear = c.m_deadline.m_pszYear;
  item.m_strMonth = c.m_deadline.m_pszMonth;
  item.m_strDay = c.m_deadline.m_pszDay;
  for (const CTracePoint& p : c.m_trace) {
    item.AppendTrace(p.m_pszYear, p.m_pszMonth, p.m_pszDay, "0", "0");
  }
  return item;
}

std::string Utf8(const std::string& cp932) {
  const CCodecResult result = Cp932ToUtf8(cp932);
  EXPECT_TRUE(result.m_bOk);
  return result.m_strText;
}

constexpr CDate kToday{2026, 12, 20};

const CPredictCase kCases[] = {
    // 3.3333333f added 27 times to 10 stays just below 100.
    {"ThreeDaysAverageNeeds28Days",
     kToday,
     "10",
     {{"26", "12", "17"}, {"26", "12", "19"}},
     {"27", " 1", "31"},
     EPredictEnd::Rate,
     "現在の進捗度：10 % 完了\n\n平均の進捗度：3.33 %／日\n\n"
     "現状の進捗具合での予測完了日\n     27 年 1 月 17 日 \n\n"
     "現在設定されている期限\n     27 年  1 月 31 日 \n\n"
     "期限に間に合わせるためには 2.14%/日の割合で作業を進めてください。"},
    {"TracingBeganToday",
     kToday,
     "30",
     {{"26", "12", "20"}, {"26", "12", "20"}},
     {"26", "12", "31"},
     EPredictEnd::Rate,
     "現在の進捗度：30 % 完了\n\n平均の進捗度：30.00 %／日\n\n"
     "現状の進捗具合での予測完了日\n     26 年 12 月 23 日 \n\n"
     "現在設定されている期限\n     26 年 12 月 31 日 \n\n"
     "期限に間に合わせるためには 6.36%/日の割合で作業を進めてください。"},
    {"OnlyTheFirstPoint",
     kToday,
     "50",
     {{"26", "12", "20"}},
     {"27", " 1", "31"},
     EPredictEnd::NoCheckpoint,
     "現在の進捗度：50 % 完了\n\n平均の進捗度：50.00 %／日\n\n\n\n\n\nチェックポイント未通過です。"},
    {"ZeroWithTwoPoints",
     kToday,
     " 0",
     {{"26", "12", "10"}, {"26", "12", "15"}},
     {"27", " 1", "31"},
     EPredictEnd::NoProgress,
     "現在の進捗度： 0 % 完了\n\n平均の進捗度：0.00 %／日\n\n "
     "作業が全く進んでいないため、\n予測出来ません。"},
    {"Done",
     kToday,
     "完",
     {{"26", "12", "10"}, {"26", "12", "15"}},
     {"27", " 1", "31"},
     EPredictEnd::Done,
     "現在の進捗度：100 % 完了\n\n平均の進捗度：10.00 %／日\n\n\n\n\n\n本処理事項は作業を完了しています。"},
    // d2 = 0: the rate is not divided.
    {"DeadlineToday",
     kToday,
     "40",
     {{"26", "12", "10"}, {"26", "12", "15"}},
     {"26", "12", "20"},
     EPredictEnd::Rate,
     "現在の進捗度：40 % 完了\n\n平均の進捗度：4.00 %／日\n\n"
     "現状の進捗具合での予測完了日\n     27 年 1 月 4 日 \n\n"
     "現在設定されている期限\n     26 年 12 月 20 日 \n\n"
     "期限に間に合わせるためには 60.00%/日の割合で作業を進めてください。"},
    {"DeadlineYesterday",
     kToday,
     "40",
     {{"26", "12", "10"}, {"26", "12", "15"}},
     {"26", "12", "19"},
     EPredictEnd::Overdue,
     "現在の進捗度：40 % 完了\n\n平均の進捗度：4.00 %／日\n\n"
     "現状の進捗具合での予測完了日\n     27 年 1 月 4 日 \n\n"
     "現在設定されている期限\n     26 年 12 月 19 日 \n\n\n\n\n\n期限を超過しています。"},
    // 30 February 1995 is 2 March: five days ahead, 60 / 5 per day.
    {"ThirtiethOfFebruary95",
     {1995, 2, 25},
     "40",
     {{"95", "2", "15"}, {"95", "2", "20"}},
     {"95", " 2", "30"},
     EPredictEnd::Rate,
     "現在の進捗度：40 % 完了\n\n平均の進捗度：4.00 %／日\n\n"
     "現状の進捗具合での予測完了日\n     95 年 3 月 12 日 \n\n"
     "現在設定されている期限\n     95 年  2 月 30 日 \n\n"
     "期限に間に合わせるためには 12.00%/日の割合で作業を進めてください。"},
    // "10" is 2010, and so is every later year: not 1910.
    {"YearTenIs2010",
     {2011, 1, 5},
     "20",
     {{"10", "12", "26"}, {"11", "1", "1"}},
     {"11", " 1", "15"},
     EPredictEnd::Rate,
     "現在の進捗度：20 % 完了\n\n平均の進捗度：2.00 %／日\n\n"
     "現状の進捗具合での予測完了日\n     11 年 2 月 14 日 \n\n"
     "現在設定されている期限\n     11 年  1 月 15 日 \n\n"
     "期限に間に合わせるためには 8.00%/日の割合で作業を進めてください。"},
    // 5 % in about 12000 days: the finishing day lies beyond AddDays' reach.
    {"TooSlowToPredict",
     kToday,
     " 5",
     {{"94", " 1", " 1"}, {"26", "12", "15"}},
     {"27", " 1", "31"},
     EPredictEnd::TooSlow,
     "現在の進捗度： 5 % 完了\n\n平均の進捗度：0.00 %／日\n\n"
     "\n\n\n\n現在のペースでは完了日を予測できません。\n（完了までの日数が大きすぎます。）"},
    // "100" written out (not "完") past the deadline: nothing left to do, no "-0.00".
    {"HundredWrittenOut",
     kToday,
     "100",
     {{"26", "12", "10"}, {"26", "12", "15"}},
     {"26", "12", "19"},
     EPredictEnd::Rate,
     "現在の進捗度：100 % 完了\n\n平均の進捗度：10.00 %／日\n\n"
     "現状の進捗具合での予測完了日\n     26 年 12 月 20 日 \n\n"
     "現在設定されている期限\n     26 年 12 月 19 日 \n\n"
     "期限に間に合わせるためには 0.00%/日の割合で作業を進めてください。"},
    // A damaged file without any trace point: no crash, nothing to predict.
    {"NoTracePoint",
     kToday,
     "20",
     {},
     {"27", " 1", "31"},
     EPredictEnd::NoCheckpoint,
     "現在の進捗度：20 % 完了\n\n平均の進捗度：20.00 %／日\n\n\n\n\n\nチェックポイント未通過です。"},
};

TEST(Predict, TextOverAFixedToday) {
  for (const CPredictCase& c : kCases) {
    SCOPED_TRACE(c.m_pszName);
    const CSceduleData item = MakeItem(c);
    const CPrediction prediction = PredictCompletion(&item, c.m_today);
    EXPECT_EQ(Utf8(prediction.m_strText), c.m_pszText);
    EXPECT_EQ(prediction.m_eEnd, c.m_eEnd);
  }
}

TEST(Predict, NoItemLeavesTheTextEmpty) {
  const CPrediction prediction = PredictCompletion(nullptr, kToday);
  EXPECT_EQ(prediction.m_strText, "");
  EXPECT_EQ(prediction.m_eEnd, EPredictEnd::None);
}

// Counting seconds from a point at one time of day to a point at the same
// time of day loses an hour across the spring change and, truncated, a
// whole day. Calendar days do not, in any zone.
TEST(Predict, DaylightSavingChangeCostsNoDay) {
  const char* saved = std::getenv("TZ");
  const std::string savedTz = saved != nullptr ? saved : "";
  const CPredictCase cases[] = {
      // Remaining days across 8 March 2026 (New York): 19, so 76 / 19.
      {"DeadlineAcrossTheChange",
       {2026, 3, 1},
       "24",
       {{"26", "2", "19"}, {"26", "2", "25"}},
       {"26", " 3", "20"},
       EPredictEnd::Rate,
       "現在の進捗度：24 % 完了\n\n平均の進捗度：2.40 %／日\n\n"
       "現状の進捗具合での予測完了日\n     26 年 4 月 2 日 \n\n"
       "現在設定されている期限\n     26 年  3 月 20 日 \n\n"
       "期限に間に合わせるためには 4.00%/日の割合で作業を進めてください。"},
      // Elapsed days across it: 19, so 19 / 19.
      {"StartAcrossTheChange",
       {2026, 3, 20},
       "19",
       {{"26", "3", "1"}, {"26", "3", "10"}},
       {"26", " 6", "30"},
       EPredictEnd::Rate,
       "現在の進捗度：19 % 完了\n\n平均の進捗度：1.00 %／日\n\n"
       "現状の進捗具合での予測完了日\n     26 年 6 月 9 日 \n\n"
       "現在設定されている期限\n     26 年  6 月 30 日 \n\n"
       "期限に間に合わせるためには 0.79%/日の割合で作業を進めてください。"},
  };
  // Local noon on a date, in seconds, as the point-in-time method takes it.
  const auto noon = [](int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  };
  for (const char* tz : {"America/New_York", "Europe/Berlin", "UTC"}) {
    ::setenv("TZ", tz, 1);
    ::tzset();
    // New York really loses an hour on 8 March 2026 (Berlin only on the
    // 29th): there, divided seconds count 18 days where the calendar has 19.
    const long seconds = static_cast<long>(std::difftime(noon(2026, 3, 20), noon(2026, 3, 1)));
    EXPECT_EQ(seconds / 86400, std::string(tz) == "America/New_York" ? 18 : 19) << tz;
    EXPECT_EQ(CalendarDaysBetween({2026, 3, 1}, {2026, 3, 20}), 19);
    for (const CPredictCase& c : cases) {
      SCOPED_TRACE(std::string(tz) + " " + c.m_pszName);
      const CSceduleData item = MakeItem(c);
      EXPECT_EQ(Utf8(PredictCompletion(&item, c.m_today).m_strText), c.m_pszText);
    }
  }
  if (saved != nullptr) {
    ::setenv("TZ", savedTz.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(Predict, CalendarDaysRunOnPastTheMonthsEnd) {
  EXPECT_EQ(CalendarDaysBetween({1995, 2, 25}, {1995, 2, 30}), 5);
  EXPECT_EQ(CalendarDaysBetween({1996, 2, 25}, {1996, 2, 30}), 5);  // 1 March in a leap year
  EXPECT_EQ(CalendarDaysBetween({1999, 12, 31}, {2000, 1, 1}), 1);
  EXPECT_EQ(CalendarDaysBetween({2026, 12, 20}, {2026, 12, 19}), -1);
  EXPECT_EQ(CalendarDaysBetween({2026, 1, 1}, {2026, 13, 1}), 365);
}

}  // namespace
}  // namespace hibinote
