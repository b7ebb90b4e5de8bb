#pragma once
// The time zones a calendar's deadlines name: its own VTIMEZONEs, parsed
// only when a deadline asks for one, else the calendar library's built-in
// zone of that name. A zone whose rules would take more than a bounded
// number of changes to expand through the schedule's last year (rules
// finer than daily, or daily ones from centuries ago) is refused rather
// than expanded.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ics_scan.h"

struct _icaltimezone;

namespace hibinote {

// The most zone changes a VTIMEZONE may take to reach the year 2100.
inline constexpr long kMaxZoneChanges = 50000;

enum class EZoneFound { Found, Unknown, TooFine };

// The name of this process's time zone in the system's zone database: from
// TZ, else from the link /etc/localtime, else from /etc/timezone. Empty
// when the zone has no such name (TZ="JST-9") or is UTC.
std::string LocalZoneName();

class CIcsZones {
 public:
  CIcsZones(std::string_view text, const std::vector<CIcsBlock>& zones);
  ~CIcsZones();
  CIcsZones(const CIcsZones&) = delete;
  CIcsZones& operator=(const CIcsZones&) = delete;

  // The zone for a TZID; found is set to why there is none.
  _icaltimezone* Find(const std::string& tzid, EZoneFound& found);
  // LocalZoneName, asked once.
  const std::string& LocalName();

 private:
  std::string_view m_text;
  const std::vector<CIcsBlock>& m_zones;
  struct CEntry {
    _icaltimezone* m_pZone = nullptr;
    EZoneFound m_eFound = EZoneFound::Unknown;
  };
  std::map<std::string, CEntry> m_mapParsed;
  std::optional<std::string> m_oLocalName;
};

}  // namespace hibinote
