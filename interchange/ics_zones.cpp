/*
 * Finds the time zone behind a TZID, taking the calendar's own definition first and the system's
 * database after it. A definition is parsed only when first asked for, and its clock changes are
 * estimated before the library gets it as a zone, so that one with too many is turned away.
 * Outcomes are remembered by name, and the zones built here belong to the map until the destructor
 * frees them. The local zone's name is worked out separately, from the environment and system
 * files.
 */
#include "ics_zones.h"

#include <libical/ical.h>

#include <climits>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace hibinote {

namespace {

constexpr int kLastYearNeeded = 2100;

// The library ends its lists of rule parts with a marker value; a list that is completely full has
// none, hence the second bound.
int ListLength(const short* list, int size) {
  int n = 0;
  while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

// An upper bound of the changes one observance makes through 2100; -1 for
// rules finer than daily.
long ObservanceChanges(icalcomponent* observance) {
  const icaltimetype start = icalcomponent_get_dtstart(observance);
  // Without a start the rule is counted for the last year alone.
  const int firstYear = icaltime_is_null_time(start) ? kLastYearNeeded : start.year;
  long changes = 1;
  for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_RDATE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(observance, ICAL_RDATE_PROPERTY)) {
    ++changes;
  }
  for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
    const icalrecurrencetype rule = icalproperty_get_rrule(p);
    // The library orders frequencies from seconds upward, so anything below daily repeats by the
    // hour, minute or second.
    if (rule.freq < ICAL_DAILY_RECURRENCE) return -1;
    if (ListLength(rule.by_hour, ICAL_BY_HOUR_SIZE) > 1 ||
        ListLength(rule.by_minute, ICAL_BY_MINUTE_SIZE) > 1 ||
        ListLength(rule.by_second, ICAL_BY_SECOND_SIZE) > 1) {
      return -1;
    }
    int lastYear = kLastYearNeeded;
    if (!icaltime_is_null_time(rule.until)) lastYear = std::min(lastYear, rule.until.year);
    const long years = std::max(0, lastYear - firstYear + 1);
    const long days = ListLength(rule.by_day, ICAL_BY_DAY_SIZE);
    const long monthDays = ListLength(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const long yearDays = ListLength(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
    const long months = ListLength(rule.by_month, ICAL_BY_MONTH_SIZE);
    const long weeks = ListLength(rule.by_week_no, ICAL_BY_WEEKNO_SIZE);
    long perYear = 366;
    switch (rule.freq) {
      case ICAL_YEARLY_RECURRENCE: {
        // Months (or the whole year) times the days picked in each.
        const long inMonth = std::max({days * 5, monthDays, 1L});
        perYear =
            months > 0 ? months * inMonth : std::max({days * 53, monthDays * 12, yearDays, weeks * 7, 1L});
        break;
      }
      case ICAL_MONTHLY_RECURRENCE: perYear = 12 * std::max({days * 5, monthDays, 1L}); break;
      case ICAL_WEEKLY_RECURRENCE: perYear = 53 * std::max(days, 1L); break;
      default: break;
    }
    // With at most one hour, minute and second left in the rule, it can take effect only once a
    // day, so a year holds 366 at most.
    perYear = std::min(perYear, 366L);
    const long interval = std::max<long>(rule.interval, 1);
    // The 1 makes up for the division rounding down: every fourth year over five years gives 5 / 4
    // = 1, yet the first and the fifth year both count.
    long total = years * perYear / interval + 1;
    if (rule.count > 0) total = std::min<long>(total, rule.count);
    changes += total;
    // The caller only asks whether the limit is passed, so the remaining rules need no counting.
    if (changes > kMaxZoneChanges) return changes;
  }
  return changes;
}

bool IsUtcName(std::string_view name) {
  for (const char* utc : {"UTC", "Etc/UTC", "Etc/UCT", "UCT", "GMT", "Etc/GMT", "Universal", "Etc/Universal",
                          "Zulu", "Etc/Zulu", "Etc/GMT0", "GMT0"}) {
    if (name == utc) return true;
  }
  return false;
}

}  // namespace

std::string LocalZoneName() {
  std::string name;
  // A TZ that is set decides alone, even when empty; the system's files are asked only without it.
  // ":Europe/Rome" and the full path under /usr/share/zoneinfo/ both come down to "Europe/Rome".
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    name = tz;
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    if (name.rfind("/usr/share/zoneinfo/", 0) == 0) name.erase(0, std::strlen("/usr/share/zoneinfo/"));
  } else {
    char target[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0) {
      const std::string link(target, static_cast<size_t>(length));
      const size_t at = link.find("zoneinfo/");
      if (at != std::string::npos) name = link.substr(at + std::strlen("zoneinfo/"));
    }
    if (name.empty()) {
      std::ifstream file("/etc/timezone");
      std::getline(file, name);
    }
  }
  // An empty name stands for UTC as well as for a zone the library cannot supply. CTodoReader
  // matches only non-empty names, so it then treats no zone as the local one.
  if (name.empty() || IsUtcName(name)) return std::string();
  icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
  if (zone == nullptr || icaltimezone_get_component(zone) == nullptr) return std::string();
  return name;
}

CIcsZones::CIcsZones(std::string_view text, const std::vector<CIcsBlock>& zones)
    : m_text(text), m_zones(zones) {}

CIcsZones::~CIcsZones() {
  for (auto& [tzid, entry] : m_mapParsed) {
    // Only zones built from the calendar are in the map; those of the system's database belong to
    // the library. Pointers from Find must therefore not be used after this object is gone.
    if (entry.m_pZone != nullptr) icaltimezone_free(entry.m_pZone, 1);
  }
}

const std::string& CIcsZones::LocalName() {
  // An empty name is remembered too, so the lookup runs once.
  if (!m_oLocalName) m_oLocalName = LocalZoneName();
  return *m_oLocalName;
}

icaltimezone* CIcsZones::Find(const std::string& tzid, EZoneFound& found) {
  if (auto it = m_mapParsed.find(tzid); it != m_mapParsed.end()) {
    found = it->second.m_eFound;
    if (it->second.m_pZone != nullptr) return it->second.m_pZone;
    // A zone turned away stays turned away, while an entry that merely has no zone goes on to the
    // system's database below.
    if (found == EZoneFound::TooFine) return nullptr;
  } else {
    CEntry entry;
    const auto block = std::find_if(m_zones.begin(), m_zones.end(),
                                    [&tzid](const CIcsBlock& b) { return b.m_strTzid == tzid; });
    if (block != m_zones.end()) {
      const std::string component = IcsBlockText(m_text, *block);
      icalcomponent* parsed = icalparser_parse_string(component.c_str());
      if (parsed != nullptr && icalcomponent_isa(parsed) == ICAL_VTIMEZONE_COMPONENT) {
        long changes = 0;
        // A negative count ends the loop at once, so nothing is added to it and it still means too
        // fine afterwards.
        for (icalcomponent* o = icalcomponent_get_first_component(parsed, ICAL_ANY_COMPONENT);
             o != nullptr && changes >= 0 && changes <= kMaxZoneChanges;
             o = icalcomponent_get_next_component(parsed, ICAL_ANY_COMPONENT)) {
          const icalcomponent_kind kind = icalcomponent_isa(o);
          if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
          const long more = ObservanceChanges(o);
          changes = more < 0 ? -1 : changes + more;
        }
        if (changes < 0 || changes > kMaxZoneChanges) {
          entry.m_eFound = EZoneFound::TooFine;
          icalcomponent_free(parsed);
        } else {
          icaltimezone* zone = icaltimezone_new();
          // On success the zone takes over the parsed component, which must not be freed here any
          // more; on failure both are still ours to free.
          if (zone != nullptr && icaltimezone_set_component(zone, parsed)) {
            entry.m_pZone = zone;
            entry.m_eFound = EZoneFound::Found;
          } else {
            if (zone != nullptr) icaltimezone_free(zone, 1);
            icalcomponent_free(parsed);
          }
        }
      } else if (parsed != nullptr) {
        icalcomponent_free(parsed);
      }
    }
    found = entry.m_eFound;
    m_mapParsed.emplace(tzid, entry);
    // A definition that is too fine ends the search with null, even if the system knows a zone of
    // the same name: its times could differ from what the calendar defined.
    if (entry.m_pZone != nullptr || found == EZoneFound::TooFine) return entry.m_pZone;
  }
  // Not in the calendar: a zone of the system's database by its name.
  icaltimezone* builtin = icaltimezone_get_builtin_timezone(tzid.c_str());
  if (builtin == nullptr) builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str());
  found = builtin != nullptr ? EZoneFound::Found : EZoneFound::Unknown;
  return builtin;
}

}  // namespace hibinote
