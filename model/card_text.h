#pragma once
// The card view's deadline text: year, month and day joined by the
// document's date separator, and with the time-of-day setting on, two
// blanks, AM/PM, one blank and hour:minute. The stored texts are used as
// they stand (" 5" keeps its blank).

#include <string>

#include "schedule_data.h"

namespace hibinote {

std::string CardDeadlineText(const CSceduleData& item, const std::string& dateSep, bool timeInDeadline);

}  // namespace hibinote
