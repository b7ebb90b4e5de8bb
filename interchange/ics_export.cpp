#include "ics_export.h"

#include <libical/ical.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "field_mapping.h"
#include "ics_names.h"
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

// A stable UID: the item's place and a hash of its texts, so that exporting
// the same schedule twice names its to-dos alike.
std::string Uid(const CSceduleData& item, int index) {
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
  std::snprintf(buffer, sizeof buffer, "%016llx-%d@hibinote", static_cast<unsigned long long>(hash), index + 1);
  return buffer;
}

icalproperty_status Status(ETodoStatus status) {
  switch (status) {
    case ETodoStatus::Completed:
      return ICAL_STATUS_COMPLETED;
    case ETodoStatus::InProcess:
      return ICAL_STATUS_INPROCESS;
    case ETodoStatus::Cancelled:
      return ICAL_STATUS_CANCELLED;
    case ETodoStatus::NeedsAction:
      break;
  }
  return ICAL_STATUS_NEEDSACTION;
}

icalcomponent* Todo(const CSceduleData& item, int index, const icaltimetype& stamp) {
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
    if (!t.m_strText.empty()) icalcomponent_add_property(todo, t.m_fnNew(CalendarText(t.m_strText).c_str()));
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
    // A floating time: the deadline is wall-clock time wherever the user is.
    icalcomponent_add_property(todo, icalproperty_new_due(when));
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
  for (const int value : {int{font.m_nHeight}, int{font.m_nWidth}, int{font.m_nEscapement},
                          int{font.m_nOrientation}, int{font.m_nWeight}, int{font.m_nPointSize},
                          int{font.m_bItalic}, int{font.m_bUnderline}, int{font.m_bStrikeOut},
                          int{font.m_nCharSet}, int{font.m_nOutPrecision}, int{font.m_nClipPrecision},
                          int{font.m_nQuality}, int{font.m_nPitchAndFamily}}) {
    fields.push_back(std::to_string(value));
  }
  fields.push_back(EncodeField(font.m_strFaceName));
  return JoinFields(fields);
}

}  // namespace

std::string ExportIcs(const CSceduleDoc& doc, std::time_t now) {
  CComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent* cal = calendar.get();
  icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal, icalproperty_new_prodid(ics::kProdId));
  if (!doc.m_strSubTitle.empty()) AddX(cal, ics::kCalName, CalendarText(doc.m_strSubTitle));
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
  for (int i = 0; i < doc.ItemCount(); ++i) icalcomponent_add_component(cal, Todo(doc.Item(i), i, stamp));

  char* text = icalcomponent_as_ical_string_r(cal);
  std::string out = text != nullptr ? text : "";
  std::free(text);
  return out;
}

}  // namespace hibinote
