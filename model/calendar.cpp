/*
 * Moves dates by whole days and checks days given as text. CCalendar::AddDays asks its clock for
 * today, lets AddDaysTo carry the day over month and year ends, and keeps both the full year, for
 * Result, and the two-digit one. ParseIsoDay and the arithmetic share DaysInMonth, so they follow
 * one leap-year rule.
 */
#include "calendar.h"

#include <cstdio>
#include <ctime>

#include "text_number.h"

namespace hibinote {

long CDate::DayNumber() const { return MakeDayNumber(m_nYear, m_nMonth, m_nDay); }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range gets 31 days instead of an index outside kDays.
  if (month < 1 || month > 12) return 31;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

CDate CSystemClock::Today() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CCalendar::CCalendar(const CClock& clock)
    : m_nMonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}, m_clock(clock) {}

CDate AddDaysTo(const CDate& date, int n) {
  int year = date.m_nYear;
  int month = date.m_nMonth;
  long day = static_cast<long>(date.m_nDay) + n;
  // Every 400 Gregorian years have exactly this many days; skip whole
  // cycles so that absurd day counts from a damaged file stay cheap.
  constexpr long kCycleDays = 146097;
  // Division rounds towards zero, so the rest keeps its sign and the loops below finish it: day
  // 146100 becomes 400 years and day 3.
  if (day > kCycleDays || day < -kCycleDays) {
    const long cycles = day / kCycleDays;
    year += static_cast<int>(400 * cycles);
    day -= cycles * kCycleDays;
  }
  // 31 January plus 30 starts as day 61; less January's 31 and February's 28 it ends as 2 March in
  // a common year.
  while (day > DaysInMonth(year, month)) {
    day -= DaysInMonth(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // Day 0 is the last day of the month before: 1 March less one day becomes 0 plus February's
  // length.
  while (day < 1) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    day += DaysInMonth(year, month);
  }
  return {year, month, static_cast<int>(day)};
}

void CCalendar::AddDays(int n) {
  const CDate result = AddDaysTo(m_clock.Today(), n);
  m_nMonthDays[1] = static_cast<int16_t>(DaysInMonth(result.m_nYear, 2));
  m_nFullYear = result.m_nYear;
  m_nYear = static_cast<int16_t>(TwoDigitYear(result.m_nYear));
  m_nMonth = static_cast<int16_t>(result.m_nMonth);
  m_nDay = static_cast<int16_t>(result.m_nDay);
}

std::optional<CDate> ParseIsoDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Digits are checked first because the lambda below subtracts '0' unchecked.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const auto number = [text](size_t at, size_t length) {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const CDate day{number(0, 4), number(5, 2), number(8, 2)};
  if (!InCenturyWindow(day.m_nYear) || day.m_nMonth < 1 || day.m_nMonth > 12 || day.m_nDay < 1 ||
      day.m_nDay > DaysInMonth(day.m_nYear, day.m_nMonth)) {
    return std::nullopt;
  }
  return day;
}

std::string NotAnIsoDay(std::string_view shown) {
  char range[64];
  std::snprintf(range, sizeof range, "%04d-01-01 to %04d-12-31", kFirstYear, kLastYear);
  return "'" + std::string(shown) + "' is not a day from " + range + " (YYYY-MM-DD)";
}

}  // namespace hibinote
