#include "ics_export.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "field_mapping.h"
#include "ics_names.h"
#include "ics_zones.h"
#include "model/item_identity.h"
#include "model/item_texts.h"

namespace hibinote {

namespace {

struct CComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using CComponentPtr = std::unique_ptr<icalcomponent, CComponentFree>;

void AddX(icalcomponent* parent, const char* name, const std::string& value) {
  icalproperty* prop = icalproperty_new_x(value.c_str());
  icalproperty_set_x_name(prop, name);
  icalcomponent_add_property(parent, prop);
}

// The item's own UID; for an item that has none yet (a document that was
// never loaded from or saved to a file) one made from its texts and place,
// so that exporting the same schedule twice names its to-dos alike.
std::string Uid(const CSceduleData& item, int index) {
  if (IsUsableUid(item.m_strUid)) return item.m_strUid;
  uint64_t hash = 0xcbf29ce484222325ULL;
  const auto mix = [&hash](const std::string& text) {
    for (const char c : text) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
    hash ^= 0xFF;
    hash *= 0x100000001b3ULL;
  };
  for (const CItemText& text : kItemTexts) mix(item.*text.m_pMember);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%016llx-%d@hibinote", static_cast<unsigned long long>(hash),
                index + 1);
  return buffer;
}

// The zone's VTIMEZONE from the system's database, named by its location
// and cut to the years a deadline can fall in.
icalcomponent* ZoneComponent(const std::string& name) {
  icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
  icalcomponent* component = icalcomponent_new_clone(icaltimezone_get_component(zone));
  icaltimetype start = icaltime_null_time();
  start.year = kFirstYear - 1;
  start.month = 1;
  start.day = 1;
  start.zone = icaltimezone_get_utc_timezone();
  icaltimezone_truncate_vtimezone(component, start, icaltime_null_time(), 0);
  if (icalproperty* tzid = icalcomponent_get_first_property(component, ICAL_TZID_PROPERTY)) {
    icalproperty_set_tzid(tzid, name.c_str());
  }
  return component;
}

// A stored text as a TEXT value may hold it: RFC 5545 allows no control
// characters but the tab (line breaks are escaped). The verbatim copy
// keeps what is dropped here.
std::string TextValue(std::string_view cp932) { return WithoutControls(CalendarText(cp932)); }

// A TEXT value as RFC 5545 escapes it.
std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// A content line folded after at most 75 octets, never inside a UTF-8
// sequence, with its CR LF.
std::string Folded(std::string_view line) {
  std::string out;
  size_t width = 0;
  for (size_t i = 0; i < line.size();) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    length = std::min(length, line.size() - i);
    if (width + length > 75) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line.substr(i, length));
    width += length;
    i += length;
  }
  return out + "\r\n";
}

icalproperty_status Status(ETodoStatus status) {
  switch (status) {
    case ETodoStatus::Completed: return ICAL_STATUS_COMPLETED;
    case ETodoStatus::InProcess: return ICAL_STATUS_INPROCESS;
    case ETodoStatus::Cancelled: return ICAL_STATUS_CANCELLED;
    case ETodoStatus::NeedsAction: break;
  }
  return ICAL_STATUS_NEEDSACTION;
}

icalcomponent* Todo(const CSceduleData& item, int index, const icaltimetype& stamp, const std::string& zone) {
  icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
  icalcomponent_add_property(todo, icalproperty_new_uid(Uid(item, index).c_str()));
  icalcomponent_add_property(todo, icalproperty_new_dtstamp(stamp));

  // Standard properties, with verbatim copies where they cannot hold the texts.
  const struct {
    const std::string& m_strText;
    bool m_bMemo;
    icalproperty* (*m_fnNew)(const char*);
    const char* m_pszRaw;
  } texts[] = {
      {item.m_strTitle, false, icalproperty_new_summary, ics::kRawTitle},
      {item.m_strMemo, true, icalproperty_new_description, ics::kRawMemo},
      {item.m_strPerson, false, icalproperty_new_contact, ics::kRawPerson},
  };
  for (const auto& t : texts) {
    if (!t.m_strText.empty()) icalcomponent_add_property(todo, t.m_fnNew(TextValue(t.m_strText).c_str()));
    if (!TextIsCanonical(t.m_strText, t.m_bMemo)) AddX(todo, t.m_pszRaw, EncodeField(t.m_strText));
  }

  const CDeadlineTexts deadline = DeadlineTexts(item);
  const std::optional<CDue> due = DueFromDeadline(deadline);
  if (due) {
    icaltimetype when = due->m_bHasTime ? icaltime_null_time() : icaltime_null_date();
    when.year = due->m_nYear;
    when.month = due->m_nMonth;
    when.day = due->m_nDay;
    if (due->m_bHasTime) {
      when.hour = due->m_nHour;
      when.minute = due->m_nMinute;
    }
    if (!due->m_bHasTime) {
      icalcomponent_add_property(todo, icalproperty_new_due(when));
    } else if (!zone.empty()) {
      // Wall-clock time of this computer's zone, named so that other
      // programs show the same moment.
      icalproperty* prop = icalproperty_new_due(when);
      icalproperty_add_parameter(prop, icalparameter_new_tzid(zone.c_str()));
      icalcomponent_add_property(todo, prop);
    } else {
      // A zone without a name: the moment in UTC.
      std::tm local{};
      local.tm_year = when.year - 1900;
      local.tm_mon = when.month - 1;
      local.tm_mday = when.day;
      local.tm_hour = when.hour;
      local.tm_min = when.minute;
      local.tm_isdst = -1;
      const std::time_t t = std::mktime(&local);
      if (local.tm_mday != when.day || local.tm_hour != when.hour || local.tm_min != when.minute) {
        // An hour the zone skips when the clocks go forward names no
        // moment: the wall-clock time as the schedule holds it, floating.
        icalcomponent_add_property(todo, icalproperty_new_due(when));
      } else {
        icalcomponent_add_property(
            todo, icalproperty_new_due(icaltime_from_timet_with_zone(t, 0, icaltimezone_get_utc_timezone())));
      }
    }
  }
  if (DeadlineFromDue(due) != deadline) {
    std::vector<std::string> fields;
    for (const std::string& text : deadline) fields.push_back(EncodeField(text));
    AddX(todo, ics::kRawDeadline, JoinFields(fields));
  }

  const int priority = PriorityNumber(item.m_strPriority);
  if (priority != 0) icalcomponent_add_property(todo, icalproperty_new_priority(priority));
  if (PriorityLetter(priority) != item.m_strPriority) {
    AddX(todo, ics::kRawPriority, EncodeField(item.m_strPriority));
  }

  const CTodoProgress progress = TodoProgress(item.m_strProgress);
  icalcomponent_add_property(todo, icalproperty_new_percentcomplete(progress.m_nPercent));
  icalcomponent_add_property(todo, icalproperty_new_status(Status(progress.m_eStatus)));
  // Done items say when; the schedule keeps no time, so the export's.
  if (progress.m_eStatus == ETodoStatus::Completed)
    icalcomponent_add_property(todo, icalproperty_new_completed(stamp));
  if (ProgressText(progress) != item.m_strProgress) {
    AddX(todo, ics::kRawProgress, EncodeField(item.m_strProgress));
  }

  AddX(todo, ics::kReviewMode, std::to_string(item.m_nReviewMode));
  AddX(todo, ics::kCheckpoint, EncodeCheckpoint(item));
  for (const std::string& point : EncodeTrace(item)) AddX(todo, ics::kTrace, point);
  if (!item.m_strAppPath.empty()) AddX(todo, ics::kAppPath, EncodeField(item.m_strAppPath));
  if (!item.m_strAppParam.empty()) AddX(todo, ics::kAppParam, EncodeField(item.m_strAppParam));
  return todo;
}

std::string FontValue(const CListFont& font) {
  std::vector<std::string> fields;
  for (const int value :
       {int{font.m_nHeight}, int{font.m_nWidth}, int{font.m_nEscapement}, int{font.m_nOrientation},
        int{font.m_nWeight}, int{font.m_nPointSize}, int{font.m_bItalic}, int{font.m_bUnderline},
        int{font.m_bStrikeOut}, int{font.m_nCharSet}, int{font.m_nOutPrecision}, int{font.m_nClipPrecision},
        int{font.m_nQuality}, int{font.m_nPitchAndFamily}}) {
    fields.push_back(std::to_string(value));
  }
  fields.push_back(EncodeField(font.m_strFaceName));
  return JoinFields(fields);
}

// A component's text as the library writes it, handed to write.
bool WriteComponent(const icalcomponent* component, const FnWriteBytes& write) {
  char* text = icalcomponent_as_ical_string_r(const_cast<icalcomponent*>(component));
  const bool ok = text == nullptr || write(text);
  std::free(text);
  return ok;
}

}  // namespace

void ExportIcs(const CSceduleDoc& doc, std::time_t now, const FnWriteBytes& write) {
  CComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent* cal = calendar.get();
  icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal, icalproperty_new_prodid(ics::kProdId));

  AddX(cal, ics::kDateSep, EncodeField(doc.m_strDateSep));
  AddX(cal, ics::kFollowUp, EncodeField(doc.m_strFollowUp));
  AddX(cal, ics::kFollowDays, EncodeField(doc.m_strFollowDays));
  AddX(cal, ics::kFollowProgress, EncodeField(doc.m_strFollowProgress));
  AddX(cal, ics::kAutoDelete, EncodeField(doc.m_strAutoDelete));
  AddX(cal, ics::kReserved, EncodeField(doc.m_strReserved));
  AddX(cal, ics::kSubTitle, EncodeField(doc.m_strSubTitle));
  // Scrambled exactly as the schedule file keeps it: the imported schedule
  // asks for the same password, and the calendar file reveals no more
  // than the schedule file does.
  if (!doc.m_strPassword.empty()) AddX(cal, ics::kPassword, EncodeField(ScramblePassword(doc.m_strPassword)));
  std::vector<std::string> colors;
  for (const uint32_t color : doc.m_pColorArray) colors.push_back(std::to_string(color));
  AddX(cal, ics::kColors, JoinFields(colors));
  AddX(cal, ics::kFont, FontValue(doc.m_pListFont));

  const icaltimetype stamp = icaltime_from_timet_with_zone(now, 0, icaltimezone_get_utc_timezone());
  const std::string zone = LocalZoneName();
  bool timed = false;
  for (int i = 0; i < doc.ItemCount() && !timed; ++i) {
    const std::optional<CDue> due = DueFromDeadline(DeadlineTexts(doc.Item(i)));
    timed = due && due->m_bHasTime;
  }

  // The calendar's own lines, written as the library writes a component:
  // its properties, then its components, then its END line.
  char* text = icalcomponent_as_ical_string_r(cal);
  std::string head = text != nullptr ? text : "";
  std::free(text);
  const std::string end = "END:VCALENDAR\r\n";
  if (head.size() >= end.size() && head.compare(head.size() - end.size(), end.size(), end) == 0)
    head.resize(head.size() - end.size());
  // The calendar's name is a TEXT value, which the library escapes only in
  // part as an X- value: written here, after the PRODID line.
  if (!doc.m_strSubTitle.empty()) {
    const std::string line =
        Folded(std::string(ics::kCalName) + ":" + EscapedText(TextValue(doc.m_strSubTitle)));
    const std::string prodid = "\r\nPRODID:";
    const size_t at = head.find(prodid);
    const size_t lineEnd =
        at == std::string::npos ? std::string::npos : head.find("\r\n", at + prodid.size());
    if (lineEnd != std::string::npos) head.insert(lineEnd + 2, line);
  }
  calendar.reset();
  if (!write(head)) return;
  if (timed && !zone.empty()) {
    const CComponentPtr vtimezone(ZoneComponent(zone));
    if (!WriteComponent(vtimezone.get(), write)) return;
  }
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const CComponentPtr todo(Todo(doc.Item(i), i, stamp, zone));
    if (!WriteComponent(todo.get(), write)) return;
  }
  write(end);
}

std::string ExportIcs(const CSceduleDoc& doc, std::time_t now) {
  std::string out;
  ExportIcs(doc, now, [&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

}  // namespace hibinote
