#include "predict.h"

#include <charconv>
#include <cstdio>

#include "cp932.h"
#include "resources/predict_strings.h"
#include "text_number.h"

namespace hibinote {

namespace {

// Days since 1970-01-01 of the first of a month (proleptic Gregorian),
// with the month normalised into 1..12 first.
long DaysFromCivil(long year, long month) {
  year += (month - 1) >= 0 ? (month - 1) / 12 : -((12 - month) / 12);
  month = ((month - 1) % 12 + 12) % 12 + 1;
  const long y = month <= 2 ? year - 1 : year;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long mp = (month + 9) % 12;
  const long doy = (153 * mp + 2) / 5;  // day 1 of the month
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long DayIndex(const CDate& date) {
  return DaysFromCivil(date.m_nYear, date.m_nMonth) + (static_cast<long>(date.m_nDay) - 1);
}

CDate StoredDate(std::string_view year, std::string_view month, std::string_view day) {
  return {FullYear(ReadNumber(year)), ReadNumber(month), ReadNumber(day)};
}

// The progress read as a decimal number with an optional fraction, in the
// C locale whatever the process's locale is; no number reads 0.
double ReadDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  const char* first = text.data() + i;
  const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), value);
  return ec == std::errc() ? value : 0.0;
}

std::string Fixed2(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%3.2f", static_cast<double>(value));
  return buffer;
}

std::string Text(const char* utf8) { return Cp932FromLiteral(utf8); }

}  // namespace

long CalendarDaysBetween(const CDate& from, const CDate& to) { return DayIndex(to) - DayIndex(from); }

CPrediction PredictCompletion(const CSceduleData* item, const CDate& today) {
  CPrediction result;
  if (item == nullptr) return result;
  std::string& text = result.m_strText;
  const bool done = item->IsComplete();

  text += Text(kPredictProgressHead);
  text += done ? Text(kPredictProgressDone) : item->m_strProgress;
  text += Text(kPredictProgressTail);

  // A damaged file may hold no trace point at all: then tracing is taken
  // to begin today, which also ends in "no checkpoint passed" below.
  const size_t points = item->TraceCount();
  long d1 = 0;
  if (points > 0) {
    d1 = CalendarDaysBetween(
        StoredDate(item->m_pTraceYear()[0], item->m_pTraceMonth()[0], item->m_pTraceDay()[0]), today);
  }
  const int progress = done ? 100 : ReadNumber(item->m_strProgress);
  const float average =
      d1 != 0 ? static_cast<float>(progress) / static_cast<float>(d1) : static_cast<float>(progress);

  text += Text(kPredictAverageHead);
  text += Fixed2(average);
  text += Text(kPredictAverageTail);

  if (done) {
    text += Text(kPredictEndDone);
    result.m_eEnd = EPredictEnd::Done;
    return result;
  }
  if (points <= 1) {
    text += Text(kPredictEndNoCheckpoint);
    result.m_eEnd = EPredictEnd::NoCheckpoint;
    return result;
  }
  if (average <= 0.0f) {
    text += Text(kPredictEndNoProgress);
    result.m_eEnd = EPredictEnd::NoProgress;
    return result;
  }

  // AddDays takes a 16-bit count with today's day of month plus n at most
  // 32767; counting stops there, so a tiny average cannot spin for long.
  const long maxDays = 32767L - today.m_nDay;
  double x = ReadNumber(item->m_strProgress);
  long n = 0;
  while (x < 100.0 && n <= maxDays) {
    x += static_cast<double>(average);
    ++n;
  }
  if (n > maxDays) {
    text += Text(kPredictEndTooSlow);
    result.m_eEnd = EPredictEnd::TooSlow;
    return result;
  }

  text += Text(kPredictDateHead);
  const CDate finish = AddDaysTo(today, static_cast<int>(n));
  text += std::to_string(TwoDigitYear(finish.m_nYear)) + Text(kPredictYear);
  text += std::to_string(finish.m_nMonth) + Text(kPredictMonth);
  text += std::to_string(finish.m_nDay) + Text(kPredictDay);

  text += Text(kPredictDeadlineHead);
  text += item->m_strYear + Text(kPredictYear);
  text += item->m_strMonth + Text(kPredictMonth);
  text += item->m_strDay + Text(kPredictDay);

  const long d2 = CalendarDaysBetween(today, StoredDate(item->m_strYear, item->m_strMonth, item->m_strDay));
  float rate = 100.0f - static_cast<float>(ReadDecimal(item->m_strProgress));
  if (d2 != 0) rate = rate / static_cast<float>(d2);
  if (rate == 0.0f) rate = 0.0f;  // 0 / -n: no "-0.00"
  if (rate < 0.0f) {
    text += Text(kPredictEndOverdue);
    result.m_eEnd = EPredictEnd::Overdue;
  } else {
    text += Text(kPredictRateHead) + Fixed2(rate) + Text(kPredictRateTail);
    result.m_eEnd = EPredictEnd::Rate;
  }
  return result;
}

}  // namespace hibinote
