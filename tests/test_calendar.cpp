// Text numbers, century-carried day numbers and calendar arithmetic.

#include <gtest/gtest.h>

#include "model/calendar.h"
#include "model/schedule_data.h"
#include "model/text_number.h"

namespace hibinote {
namespace {

// ReadNumber skips leading blanks and tabs, takes an optional sign, then reads digits up to the
// first other character, so "12ab3" gives 12. Text that doesn't start with a number gives 0, and a
// value too large for int stops at 2147483647.
TEST(TextNumber, ReadsLikeTheDialogTexts) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {" 5", 5},
      {"  5", 5},
      {"10", 10},
      {"  0", 0},
      {"100", 100},
      {"\t 7x", 7},
      {"", 0},
      {"完", 0},
      {"-3", -3},
      {"+4", 4},
      {"12ab3", 12},
      {"AM", 0},
      {"99999999999999", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

// Two-digit years 94 to 99 fall in the 1900s and 0 to 93 in the 2000s, so 94 means 1994 but 93
// means 2093. TwoDigitYear has to undo FullYear across that window.
TEST(TextNumber, CenturyWindowAndListForms) {
  struct Case {
    int yy;
    int year;
  };
  for (const Case& c :
       {Case{94, 1994}, Case{99, 1999}, Case{0, 2000}, Case{5, 2005}, Case{26, 2026}, Case{93, 2093}}) {
    EXPECT_EQ(FullYear(c.yy), c.year);
    EXPECT_EQ(TwoDigitYear(c.year), c.yy);
  }
  // List texts are two characters wide: years are filled with a zero, months and days with a
  // blank. PlainText adds no filling.
  EXPECT_EQ(YearListText(2005), "05");
  EXPECT_EQ(YearListText(1995), "95");
  EXPECT_EQ(MonthDayListText(5), " 5");
  EXPECT_EQ(MonthDayListText(12), "12");
  EXPECT_EQ(PlainText(5), "5");
}

TEST(DayNumber, CompareAcrossTheCentury) {
  struct Case {
    const char *y, *m, *d;
    long number;
  };
  const Case cases[] = {
      {"95", " 5", "20", 19950520}, {"00", " 1", " 4", 20000104}, {"26", "12", "20", 20261220},
      {"95", " 2", "31", 19950231}, {"94", " 1", " 1", 19940101}, {"93", "12", "31", 20931231},
  };
  // The number is year * 10000 + month * 100 + day, after the century is resolved. The day isn't
  // checked against the length of the month.
  for (const Case& c : cases) EXPECT_EQ(TextDayNumber(c.y, c.m, c.d), c.number);
  // A deadline in "00" is later than one in "99".
  EXPECT_GT(TextDayNumber("00", " 1", " 1"), TextDayNumber("99", "12", "31"));
  // 31 February sorts after every real February date.
  EXPECT_GT(TextDayNumber("95", " 2", "31"), TextDayNumber("95", " 2", "28"));

  CSceduleData item;
  item.m_strYear = "01";
  item.m_strMonth = " 3";
  item.m_strDay = "15";
  item.m_strCheckYear = "99";
  item.m_strCheckMonth = "12";
  item.m_strCheckDay = " 1";
  // RestartTrace leaves a single trace point, so index 1 below lies past the end and gives 0.
  item.RestartTrace({2001, 3, 1});
  EXPECT_EQ(item.DayNumber(), 20010315);
  EXPECT_EQ(item.CheckDayNumber(), 19991201);
  EXPECT_EQ(item.TraceDayNumber(0), 20010301);
  EXPECT_EQ(item.TraceDayNumber(1), 0);
}

TEST(Calendar, AddDays) {
  struct Case {
    CDate today;
    int n;
    CDate result;
    // Years from 2000 on count from 2000 and don't wrap at 100: 2100 gives 100 and 2116 gives 116.
    int16_t twoDigitYear;
  };
  const Case cases[] = {
      {{1995, 6, 10}, 0, {1995, 6, 10}, 95},
      {{1995, 1, 28}, 5, {1995, 2, 2}, 95},
      {{1995, 2, 27}, 2, {1995, 3, 1}, 95},
      {{1996, 2, 27}, 2, {1996, 2, 29}, 96},
      {{2000, 2, 27}, 2, {2000, 2, 29}, 0},
      {{1999, 12, 20}, 15, {2000, 1, 4}, 0},
      {{1995, 10, 31}, 31, {1995, 12, 1}, 95},
      // February is taken from its own year, by the Gregorian rule.
      {{1995, 12, 20}, 71, {1996, 2, 29}, 96},
      {{2028, 2, 27}, 2, {2028, 2, 29}, 28},
      {{2100, 2, 27}, 2, {2100, 3, 1}, 100},
      {{1995, 12, 28}, 7, {1996, 1, 4}, 96},
      {{2026, 12, 20}, 365, {2027, 12, 20}, 27},
      {{2026, 3, 1}, -1, {2026, 2, 28}, 26},
      {{2026, 12, 20}, 32767, {2116, 9, 6}, 116},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.today.m_nYear << "-" << c.today.m_nMonth << "-" << c.today.m_nDay << " + " << c.n);
    CFixedClock clock(c.today);
    CCalendar cal(clock);
    // For example, 71 days from 20 December 1995 are 11 to the end of December, 31 for January and
    // 29 for February 1996.
    cal.AddDays(c.n);
    EXPECT_EQ(cal.Result(), c.result);
    EXPECT_EQ(cal.m_nYear, c.twoDigitYear);
    EXPECT_EQ(cal.m_nMonth, c.result.m_nMonth);
    EXPECT_EQ(cal.m_nDay, c.result.m_nDay);
    EXPECT_EQ(cal.DayNumber(), c.result.DayNumber());
  }
}

TEST(Calendar, HugeCountsStayCheapAndExact) {
  // 400 Gregorian years are exactly 146097 days.
  EXPECT_EQ(AddDaysTo({2026, 12, 20}, 146097), (CDate{2426, 12, 20}));
  EXPECT_EQ(AddDaysTo({2026, 12, 20}, -146097), (CDate{1626, 12, 20}));
  // Three cycles lead to 20 December 3226, and 12 more days cross into 3227.
  EXPECT_EQ(AddDaysTo({2026, 12, 20}, 146097 * 3 + 12), (CDate{3227, 1, 1}));
}

TEST(TraceHistory, RestartAddAndSetActual) {
  CSceduleData item;
  item.m_strCheckYear = "05";
  item.m_strCheckMonth = " 3";
  item.m_strCheckDay = " 9";
  item.m_strCheckPlan = "  5";
  item.m_strProgress = "10";
  item.SetTraceLists({"1", "2"}, {}, {}, {}, {});  // replaced wholesale
  // Restarting drops the lists set above and writes one point from the numeric date, with unpadded
  // texts and zero plan and actual.
  item.RestartTrace({2005, 3, 1});
  EXPECT_EQ(item.m_pTraceYear(), std::vector<std::string>{"5"});
  EXPECT_EQ(item.m_pTraceMonth(), std::vector<std::string>{"3"});
  EXPECT_EQ(item.m_pTraceDay(), std::vector<std::string>{"1"});
  EXPECT_EQ(item.m_pTracePlan(), std::vector<std::string>{"0"});
  EXPECT_EQ(item.m_pTraceActual(), std::vector<std::string>{"0"});
  // The new point takes the check date, check plan and progress texts with their padding, so one
  // history can hold both "5" and "05". Compare such values through ReadNumber, not as texts.
  item.AddTracePoint();
  EXPECT_EQ(item.TraceCount(), 2u);
  EXPECT_EQ(item.m_pTraceYear()[1], "05");
  EXPECT_EQ(item.m_pTraceDay()[1], " 9");
  EXPECT_EQ(item.m_pTracePlan()[1], "  5");
  EXPECT_EQ(item.m_pTraceActual()[1], "10");
  item.SetLastTraceActual(kProgressDone);
  EXPECT_EQ(item.m_pTraceActual(), (std::vector<std::string>{"0", kProgressDone}));
  EXPECT_EQ(ReadNumber(item.m_pTracePlan()[1]), ReadNumber(" 5"));

  CSceduleData done;
  done.m_strProgress = kProgressDone;
  EXPECT_TRUE(done.IsComplete());
  // The done mark reads as 0, so completion can't be told from the number.
  EXPECT_EQ(ReadNumber(done.m_strProgress), 0);
}

}  // namespace
}  // namespace hibinote
