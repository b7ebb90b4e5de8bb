#pragma once
// A to-do another program wrote, changed in the fields the user changed
// and nothing else. The calendar text is worked on line by line: every
// property and component that is not replaced goes back byte for byte
// (folded as it came), so that what other programs keep in a to-do (its
// alarms, categories, links, series, their own X- properties) and the
// exact form of values the schedule holds more narrowly (a zone, seconds,
// a priority of 4, characters CP932 cannot hold) stay as they were.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "model/item_merge.h"
#include "model/schedule_data.h"

namespace hibinote {

// The to-do text with the properties of the given fields replaced by the
// item's (as `export --ics` writes them), DTSTAMP and LAST-MODIFIED set to
// now and SEQUENCE one higher. Only the main to-do (the one without a
// RECURRENCE-ID) changes. A VTIMEZONE the new deadline names is added
// when the calendar lacks it.
std::string PatchTodo(std::string_view text, const CSceduleData& item, const std::vector<EItemField>& fields,
                      std::time_t now);

// A new item as a calendar resource of its own: the to-do of `export
// --ics`, without the schedule's settings (they belong to the schedule,
// not to each to-do).
std::string TodoResource(const CSceduleData& item, std::time_t now);

// Whether the main to-do carries this program's review mode and history
// (X-HIBINOTE-REVIEW-MODE); a to-do without them brings none of those fields.
bool TodoCarriesHistory(std::string_view text);

}  // namespace hibinote
