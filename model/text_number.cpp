/*
 * Converts between item texts and integers, and packs dates into integers that sort in time order.
 * TextDayNumber chains the steps: ReadNumber on each text, FullYear for the century, then
 * MakeDayNumber. The list functions go the other way, from a number to its padded text.
 */
#include "text_number.h"

#include <algorithm>
#include <climits>

namespace hibinote {

int ReadNumberSlow(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {  // clamp instead of overflowing on absurd texts
      // One past INT_MAX leaves room for further digits in the long long and, negated, is exactly
      // INT_MIN, so each sign clamps to its own limit.
      value = static_cast<long long>(INT_MAX) + 1;
    }
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int FullYear(int twoDigitYear) {
  if (twoDigitYear < 0 || twoDigitYear > 99) return twoDigitYear;
  // 94 gives 1994, 93 gives 2093.
  return twoDigitYear >= kFirstYear % 100 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

int TwoDigitYear(int year) { return year >= 2000 ? year - 2000 : year - 1900; }

long MakeDayNumber(int fullYear, int month, int day) {
  // 2026, 3, 5 gives 20260305. The parts are not range checked.
  return static_cast<long>(fullYear) * 10000L + static_cast<long>(month) * 100L + day;
}

long TextDayNumber(std::string_view year, std::string_view month, std::string_view day) {
  return MakeDayNumber(FullYear(ReadNumber(year)), ReadNumber(month), ReadNumber(day));
}

std::string YearListText(int year) {
  int yy = TwoDigitYear(year);
  std::string text = std::to_string(yy);
  if (yy >= 0 && yy < 10) text.insert(0, 1, '0');
  return text;
}

std::vector<std::string> YearListEntries(int todayYear) {
  constexpr int kAhead = 10;
  std::vector<std::string> entries;
  // For todayYear 2026 the entries run from "94" to "36"; for a year before 1984 there are none.
  for (int year = kFirstYear; year <= std::min(todayYear + kAhead, kLastYear); ++year)
    entries.push_back(YearListText(year));
  return entries;
}

std::string MonthDayListText(int value) {
  std::string text = std::to_string(value);
  if (value >= 0 && value < 10) text.insert(0, 1, ' ');
  return text;
}

std::string PlainText(int value) { return std::to_string(value); }

}  // namespace hibinote
