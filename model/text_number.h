#pragma once
// Reading the item texts as numbers, and dates as comparable day numbers.
//
// Item values are stored as the texts the dialogs offer (" 5", "10", "完").
// A number is read like C's atoi: leading blanks and tabs skipped, an
// optional sign, then decimal digits up to the first other byte; no digit
// reads 0.
//
// Years are two-digit texts. Every comparison carries a century so that
// "00" sorts after "99": yy >= 94 is 1900 + yy, otherwise 2000 + yy
// (window 1994-2093). Day numbers are full year * 10000 + month * 100 + day.

#include <string>
#include <string_view>
#include <vector>

namespace hibinote {

int ReadNumberSlow(std::string_view text);
// The texts the lists offer (" 5", "12", "05", "5") are read at once.
inline int ReadNumber(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() == 2 && digit(text[1])) {
    if (digit(text[0])) return (text[0] - '0') * 10 + (text[1] - '0');
    if (text[0] == ' ') return text[1] - '0';
  } else if (text.size() == 1 && digit(text[0])) {
    return text[0] - '0';
  }
  return ReadNumberSlow(text);
}

// The years a two-digit year text can stand for.
inline constexpr int kFirstYear = 1994;
inline constexpr int kLastYear = 2093;
inline bool InCenturyWindow(int year) { return year >= kFirstYear && year <= kLastYear; }

// Two-digit year (as read from a text) to a four-digit year.
// Values outside 0..99 are taken as already carrying their century.
int FullYear(int twoDigitYear);

// Four-digit year to its stored two-digit form (year - 2000 from 2000 on,
// otherwise year - 1900).
int TwoDigitYear(int year);

long MakeDayNumber(int fullYear, int month, int day);

// Day number of a date stored as three texts (two-digit year).
long TextDayNumber(std::string_view year, std::string_view month, std::string_view day);

// "95", "05": two digits with a leading zero, as in the year lists.
std::string YearListText(int year);
// The year lists' entries: "94" up to ten years after today's year, within
// the two-digit window (1994-2093).
std::vector<std::string> YearListEntries(int todayYear);
// " 5", "12": one leading blank below 10, as in the month and day lists.
std::string MonthDayListText(int value);
// "5", "12": plain decimal, as in the trace history.
std::string PlainText(int value);

}  // namespace hibinote
