#include "ics_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include "field_mapping.h"
#include "ics_names.h"
#include "model/archive.h"
#include "model/calendar.h"
#include "resources/interchange_messages.h"

namespace hibinote {

namespace {

struct CComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using CComponentPtr = std::unique_ptr<icalcomponent, CComponentFree>;

using CXProperties = std::map<std::string, std::vector<std::string>>;

CXProperties XProperties(icalcomponent* component) {
  CXProperties props;
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p != nullptr;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    const char* value = icalproperty_get_x(p);
    if (name != nullptr) props[name].emplace_back(value != nullptr ? value : "");
  }
  return props;
}

const std::string* First(const CXProperties& props, const char* name) {
  const auto it = props.find(name);
  return it == props.end() || it->second.empty() ? nullptr : &it->second.front();
}

template <typename T>
std::optional<T> ParseInt(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string DateText(int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

std::string TimeText(int hour, int minute) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
  return buffer;
}

std::string DueText(const CDue& due) {
  std::string text = DateText(due.m_nYear, due.m_nMonth, due.m_nDay);
  if (due.m_bHasTime) text += " " + TimeText(due.m_nHour, due.m_nMinute);
  return text;
}

std::string Str(int value) { return std::to_string(value); }

class CTodoReader {
 public:
  CTodoReader(icalcomponent* todo, int number, const CDate& today, CIcsImport& result)
      : m_todo(todo), m_x(XProperties(todo)), m_today(today), m_result(result) {
    const char* summary = icalcomponent_get_summary(todo);
    const char* uid = icalcomponent_get_uid(todo);
    if ((summary == nullptr || *summary == '\0') && uid != nullptr && *uid != '\0') {
      m_strName = FormatInterchangeMessage(kTodoNameByUid, {Str(number), uid});
    } else {
      m_strName = FormatInterchangeMessage(kTodoName, {Str(number), summary != nullptr ? summary : ""});
    }
  }

  const std::string& Name() const { return m_strName; }

  std::unique_ptr<CSceduleData> Read() {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = Text(ICAL_SUMMARY_PROPERTY, "SUMMARY", ics::kRawTitle, false);
    item->m_strMemo = Text(ICAL_DESCRIPTION_PROPERTY, "DESCRIPTION", ics::kRawMemo, true);
    item->m_strPerson = Text(ICAL_CONTACT_PROPERTY, "CONTACT", ics::kRawPerson, false);
    SetDeadlineTexts(*item, Deadline());
    item->m_strPriority = Priority();
    item->m_strProgress = Progress();
    History(*item);
    item->m_strAppPath = XText(ics::kAppPath);
    item->m_strAppParam = XText(ics::kAppParam);
    if (!item->m_strAppPath.empty()) {
      Note(kNoteApplication, {CalendarText(item->m_strAppPath)});
    }
    for (const auto& [text, what] : {std::pair{&item->m_strAppPath, ics::kAppPath},
                                     std::pair{&item->m_strAppParam, ics::kAppParam}}) {
      CheckLength(*text, what);
    }
    if (icalcomponent_get_first_property(m_todo, ICAL_RRULE_PROPERTY) != nullptr ||
        icalcomponent_get_first_property(m_todo, ICAL_RDATE_PROPERTY) != nullptr) {
      Note(kNoteRepeats, {});
    }
    if (icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY) != nullptr) Note(kNoteStartDropped, {});
    return item;
  }

 private:
  void Refuse(const char* text, std::initializer_list<std::string_view> more) {
    m_result.m_vRefusals.push_back(Format(text, more));
  }
  void Note(const char* text, std::initializer_list<std::string_view> more) {
    m_result.m_vNotes.push_back(Format(text, more));
  }
  // The message with the to-do's name as %1 and the others after it.
  std::string Format(const char* text, std::initializer_list<std::string_view> more) const {
    std::vector<std::string_view> args = {m_strName};
    args.insert(args.end(), more.begin(), more.end());
    return FormatInterchangeMessage(text, args);
  }

  void CheckLength(const std::string& text, const char* what) {
    if (text.size() > kMaxStringLength) Refuse(kMsgTextTooLong, {what, Str(static_cast<int>(text.size()))});
  }

  // A verbatim X- text; empty when absent, noted when damaged.
  std::optional<std::string> Raw(const char* name) {
    const std::string* value = First(m_x, name);
    if (value == nullptr) return std::nullopt;
    std::optional<std::string> text = DecodeField(*value);
    if (!text) Note(kNoteDamagedProperty, {name});
    return text;
  }
  std::string XText(const char* name) { return Raw(name).value_or(std::string()); }

  std::string Text(icalproperty_kind kind, const char* what, const char* rawName, bool memo) {
    icalproperty* prop = icalcomponent_get_first_property(m_todo, kind);
    const char* value = prop != nullptr ? icalvalue_get_text(icalproperty_get_value(prop)) : nullptr;
    const std::string text = value != nullptr ? value : "";
    if (const std::optional<std::string> raw = Raw(rawName); raw && CalendarText(*raw) == text) {
      CheckLength(*raw, what);
      return *raw;
    }
    CTextBack back = StoredText(text, memo);
    if (!back.m_bOk) {
      Refuse(kMsgTextNotStorable, {what, back.m_strBadChar});
      return "";
    }
    CheckLength(back.m_strCp932, what);
    return std::move(back.m_strCp932);
  }

  using CNotes = std::vector<std::pair<const char*, std::vector<std::string>>>;

  // The due date in local wall-clock time, with notes on how it was found.
  std::optional<CDue> FileDue(CNotes& notes) {
    icalproperty* prop = icalcomponent_get_first_property(m_todo, ICAL_DUE_PROPERTY);
    if (prop == nullptr &&
        (icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY) == nullptr ||
         icalcomponent_get_first_property(m_todo, ICAL_DURATION_PROPERTY) == nullptr)) {
      return std::nullopt;
    }
    const char* what = prop != nullptr ? "DUE" : "DTSTART";
    if (prop == nullptr) prop = icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY);
    // DUE, or DTSTART plus DURATION.
    const icaltimetype when = icalcomponent_get_due(m_todo);
    if (icaltime_is_null_time(when)) return std::nullopt;
    const bool validDate = when.month >= 1 && when.month <= 12 && when.day >= 1 &&
                           when.day <= DaysInMonth(when.year, when.month);
    const bool validTime = when.is_date || (when.hour >= 0 && when.hour <= 23 && when.minute >= 0 &&
                                            when.minute <= 59 && when.second >= 0 && when.second <= 60);
    if (!validDate || !validTime) {
      notes.push_back({kNoteDamagedProperty, {what}});
      return std::nullopt;
    }
    CDue due{when.year, when.month, when.day, !when.is_date, when.hour, when.minute};
    if (when.is_date) return due;
    icalparameter* tzid = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const std::string original = DueText(due);
    if (when.zone != nullptr) {
      const std::time_t t = icaltime_as_timet_with_zone(when, when.zone);
      std::tm local{};
      if (localtime_r(&t, &local) == nullptr) return std::nullopt;
      due = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, true, local.tm_hour, local.tm_min};
      const char* zone =
          icaltime_is_utc(when) ? "UTC" : icaltimezone_get_tzid(const_cast<icaltimezone*>(when.zone));
      notes.push_back({kNoteZoneConverted, {original, zone != nullptr ? zone : "", DueText(due)}});
    } else if (tzid != nullptr) {
      const char* name = icalparameter_get_tzid(tzid);
      notes.push_back({kNoteZoneUnknown, {name != nullptr ? name : "", original}});
    }
    if (due.m_nMinute % 5 != 0 || when.second != 0) {
      std::string exact = TimeText(due.m_nHour, due.m_nMinute);
      if (when.second != 0) exact += ":" + std::string(when.second < 10 ? "0" : "") + std::to_string(when.second);
      notes.push_back({kNoteMinuteRounded, {exact, TimeText(due.m_nHour, due.m_nMinute - due.m_nMinute % 5)}});
    }
    return due;
  }

  CDeadlineTexts Deadline() {
    CNotes notes;
    const std::optional<CDue> due = FileDue(notes);
    if (const std::string* raw = First(m_x, ics::kRawDeadline)) {
      const std::vector<std::string> fields = SplitFields(*raw);
      CDeadlineTexts texts;
      bool ok = fields.size() == texts.size();
      for (size_t i = 0; ok && i < texts.size(); ++i) {
        std::optional<std::string> text = DecodeField(fields[i]);
        ok = text.has_value();
        if (ok) texts[i] = std::move(*text);
      }
      if (!ok) {
        Note(kNoteDamagedProperty, {ics::kRawDeadline});
      } else if (DueFromDeadline(texts) == due) {
        return texts;
      }
    }
    for (const auto& [text, args] : notes) {
      std::vector<std::string_view> all = {m_strName};
      all.insert(all.end(), args.begin(), args.end());
      m_result.m_vNotes.push_back(FormatInterchangeMessage(text, all));
    }
    if (!due) {
      // A to-do of this program may have had no deadline.
      if (First(m_x, ics::kReviewMode) == nullptr && notes.empty()) Note(kNoteNoDue, {});
      return {};
    }
    if (!InCenturyWindow(due->m_nYear)) {
      Refuse(kMsgDueOutOfWindow, {DueText(*due)});
      return {};
    }
    return DeadlineFromDue(due);
  }

  std::string Priority() {
    icalproperty* prop = icalcomponent_get_first_property(m_todo, ICAL_PRIORITY_PROPERTY);
    const int number = prop != nullptr ? icalproperty_get_priority(prop) : 0;
    if (const std::optional<std::string> raw = Raw(ics::kRawPriority); raw && PriorityNumber(*raw) == number) {
      return *raw;
    }
    const std::string letter = PriorityLetter(number);
    if (!PriorityDefined(number)) Note(kNoteNoPriority, {letter});
    return letter;
  }

  std::string Progress() {
    CTodoProgress progress;
    if (icalproperty* prop = icalcomponent_get_first_property(m_todo, ICAL_PERCENTCOMPLETE_PROPERTY)) {
      progress.m_nPercent = std::clamp(icalproperty_get_percentcomplete(prop), 0, 100);
    }
    switch (icalcomponent_get_status(m_todo)) {
      case ICAL_STATUS_COMPLETED:
        progress.m_eStatus = ETodoStatus::Completed;
        break;
      case ICAL_STATUS_INPROCESS:
        progress.m_eStatus = ETodoStatus::InProcess;
        break;
      case ICAL_STATUS_CANCELLED:
        progress.m_eStatus = ETodoStatus::Cancelled;
        break;
      default:
        // A completion time without a status still means done.
        if (icalcomponent_get_first_property(m_todo, ICAL_COMPLETED_PROPERTY) != nullptr) {
          progress.m_eStatus = ETodoStatus::Completed;
        }
        break;
    }
    if (const std::optional<std::string> raw = Raw(ics::kRawProgress); raw && TodoProgress(*raw) == progress) {
      return *raw;
    }
    const std::string text = ProgressText(progress);
    if (progress.m_eStatus == ETodoStatus::Cancelled) Note(kNoteCancelled, {});
    if (text != kProgressDone && progress.m_nPercent % 5 != 0) {
      Note(kNoteProgressRounded, {Str(progress.m_nPercent), Str(TodoProgress(text).m_nPercent)});
    }
    return text;
  }

  // This program's review mode, checkpoint and history, or a fresh start.
  void History(CSceduleData& item) {
    const std::string* mode = First(m_x, ics::kReviewMode);
    const std::optional<int16_t> value = mode != nullptr ? ParseInt<int16_t>(*mode) : std::nullopt;
    if (mode != nullptr && !value) Note(kNoteDamagedProperty, {ics::kReviewMode});
    if (!value) {
      item.m_nReviewMode = 0;
      item.RestartTrace(m_today);
      return;
    }
    item.m_nReviewMode = *value;
    if (const std::string* checkpoint = First(m_x, ics::kCheckpoint)) {
      if (!DecodeCheckpoint(*checkpoint, item)) Note(kNoteDamagedProperty, {ics::kCheckpoint});
    }
    const auto it = m_x.find(ics::kTrace);
    if (it != m_x.end() && !DecodeTrace(it->second, item)) {
      Note(kNoteDamagedProperty, {ics::kTrace});
      item.RestartTrace(m_today);
    }
  }

  icalcomponent* m_todo;
  CXProperties m_x;
  const CDate& m_today;
  CIcsImport& m_result;
  std::string m_strName;
};

void ReadSettings(icalcomponent* calendar, CSceduleDoc& doc, CIcsImport& result) {
  const CXProperties x = XProperties(calendar);
  const auto damaged = [&result](const char* name) {
    result.m_vNotes.push_back(FormatInterchangeMessage(kNoteDamagedSetting, {name}));
  };
  const std::pair<const char*, std::string*> texts[] = {
      {ics::kDateSep, &doc.m_strDateSep},       {ics::kFollowUp, &doc.m_strFollowUp},
      {ics::kFollowDays, &doc.m_strFollowDays}, {ics::kFollowProgress, &doc.m_strFollowProgress},
      {ics::kAutoDelete, &doc.m_strAutoDelete}, {ics::kReserved, &doc.m_strReserved},
      {ics::kSubTitle, &doc.m_strSubTitle},
  };
  for (const auto& [name, member] : texts) {
    if (const std::string* value = First(x, name)) {
      std::optional<std::string> text = DecodeField(*value);
      if (text) {
        *member = std::move(*text);
      } else {
        damaged(name);
      }
    }
  }
  if (const std::string* value = First(x, ics::kPassword)) {
    const std::optional<std::string> stored = DecodeField(*value);
    if (stored) {
      doc.m_strPassword = UnscramblePassword(*stored);
    } else {
      damaged(ics::kPassword);
    }
  }
  if (const std::string* value = First(x, ics::kColors)) {
    std::vector<uint32_t> colors;
    bool ok = true;
    for (const std::string& field : SplitFields(*value)) {
      const std::optional<uint32_t> color = ParseInt<uint32_t>(field);
      ok = ok && color.has_value();
      if (color) colors.push_back(*color);
    }
    ok = ok && colors.size() <= kMaxCount;
    if (ok) {
      const std::vector<uint32_t>& defaults = DefaultColors();
      for (size_t i = colors.size(); i < defaults.size(); ++i) colors.push_back(defaults[i]);
      doc.m_pColorArray = std::move(colors);
    } else {
      damaged(ics::kColors);
    }
  }
  if (const std::string* value = First(x, ics::kFont)) {
    const std::vector<std::string> fields = SplitFields(*value);
    CListFont font;
    bool ok = fields.size() == 15;
    int16_t* words[] = {&font.m_nHeight, &font.m_nWidth, &font.m_nEscapement,
                        &font.m_nOrientation, &font.m_nWeight, &font.m_nPointSize};
    uint8_t* bytes[] = {&font.m_bItalic,        &font.m_bUnderline,     &font.m_bStrikeOut,
                        &font.m_nCharSet,       &font.m_nOutPrecision,  &font.m_nClipPrecision,
                        &font.m_nQuality,       &font.m_nPitchAndFamily};
    for (size_t i = 0; ok && i < 6; ++i) {
      const std::optional<int16_t> word = ParseInt<int16_t>(fields[i]);
      ok = word.has_value();
      if (ok) *words[i] = *word;
    }
    for (size_t i = 0; ok && i < 8; ++i) {
      const std::optional<uint8_t> byte = ParseInt<uint8_t>(fields[6 + i]);
      ok = byte.has_value();
      if (ok) *bytes[i] = *byte;
    }
    std::optional<std::string> face = ok ? DecodeField(fields[14]) : std::nullopt;
    if (face) {
      font.m_strFaceName = std::move(*face);
      font.MakeFont();
      doc.m_pListFont = font;
    } else {
      damaged(ics::kFont);
    }
  }
}

}  // namespace

CIcsImport ImportIcs(std::string_view text, const CDate& today, CSceduleDoc& doc) {
  CIcsImport result;
  const std::string terminated(text);
  CComponentPtr root(icalparser_parse_string(terminated.c_str()));
  std::vector<icalcomponent*> calendars;
  if (root != nullptr && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
    calendars.push_back(root.get());
  } else if (root != nullptr && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
      calendars.push_back(c);
    }
  }
  if (calendars.empty()) {
    result.m_bCalendar = false;
    return result;
  }
  ReadSettings(calendars.front(), doc, result);

  int number = 0;
  int others = 0;
  std::vector<std::string> otherKinds;
  std::string firstTooMany;
  for (icalcomponent* calendar : calendars) {
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c != nullptr;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
      const icalcomponent_kind kind = icalcomponent_isa(c);
      if (kind == ICAL_VTIMEZONE_COMPONENT) continue;
      if (kind != ICAL_VTODO_COMPONENT) {
        ++others;
        const std::string name = icalcomponent_kind_to_string(kind);
        if (std::find(otherKinds.begin(), otherKinds.end(), name) == otherKinds.end()) otherKinds.push_back(name);
        continue;
      }
      CTodoReader reader(c, ++number, today, result);
      if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
        result.m_vNotes.push_back(FormatInterchangeMessage(kNoteOccurrenceSkipped, {reader.Name()}));
        continue;
      }
      std::unique_ptr<CSceduleData> item = reader.Read();
      ++result.m_nTodos;
      if (result.m_nTodos == CSceduleDoc::kMaxItems + 1) firstTooMany = reader.Name();
      if (result.m_nTodos <= CSceduleDoc::kMaxItems) doc.AddItem(std::move(item));
    }
  }
  if (!firstTooMany.empty()) {
    result.m_vRefusals.push_back(
        FormatInterchangeMessage(kMsgTooManyTodos, {firstTooMany, Str(result.m_nTodos)}));
  }
  if (others > 0) {
    std::string kinds;
    for (const std::string& kind : otherKinds) kinds += (kinds.empty() ? "" : ", ") + kind;
    result.m_vNotes.push_back(FormatInterchangeMessage(kNoteOtherComponents, {Str(others), kinds}));
  }
  return result;
}

}  // namespace hibinote
