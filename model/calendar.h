#pragma once
// Today and today plus n days, with an injectable clock so that every date
// rule can be tested with a fixed "today".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hibinote {

// A calendar date with a four-digit year.
struct CDate {
  int m_nYear = 0;
  int m_nMonth = 0;
  int m_nDay = 0;
  bool operator==(const CDate&) const = default;
  long DayNumber() const;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// The date n days after (n < 0: before) the given one.
CDate AddDaysTo(const CDate& date, int n);

// YYYY-MM-DD naming a real day the two-digit years can hold
// (kFirstYear ... kLastYear), as the command lines take a day.
std::optional<CDate> ParseIsoDay(std::string_view text);
// The complaint about a text ParseIsoDay refuses, shown as given:
// "'shown' is not a day from 1994-01-01 to 2093-12-31 (YYYY-MM-DD)".
std::string NotAnIsoDay(std::string_view shown);

// Source of "today". The program uses CSystemClock; tests use CFixedClock.
class CClock {
 public:
  virtual ~CClock() = default;
  virtual CDate Today() const = 0;
};

class CSystemClock final : public CClock {
 public:
  CDate Today() const override;  // local time
};

class CFixedClock final : public CClock {
 public:
  explicit CFixedClock(CDate today) : m_today(today) {}
  CDate Today() const override { return m_today; }
  void Set(CDate today) { m_today = today; }

 private:
  CDate m_today;
};

// Date arithmetic in the stored two-digit-year form. February's length is
// taken from the Gregorian rule for each year the arithmetic passes.
class CCalendar {
 public:
  explicit CCalendar(const CClock& clock);

  // Sets m_nYear (two digits), m_nMonth and m_nDay to today + n days.
  // Negative n counts backwards.
  void AddDays(int n);

  // The result as a full date and as a century-carried day number.
  CDate Result() const { return {m_nFullYear, m_nMonth, m_nDay}; }
  long DayNumber() const { return Result().DayNumber(); }

  int16_t m_nMonthDays[12];
  int16_t m_nYear = 0;
  int16_t m_nMonth = 0;
  int16_t m_nDay = 0;

 private:
  const CClock& m_clock;
  int m_nFullYear = 0;
};

}  // namespace hibinote
