#include "ics_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

#include <set>
#include <unordered_map>

#include "cp932_replacer.h"
#include "field_mapping.h"
#include "ics_exact_text.h"
#include "ics_names.h"
#include "ics_scan.h"
#include "ics_zones.h"
#include "model/archive.h"
#include "model/calendar.h"
#include "model/item_identity.h"
#include "model/password.h"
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

// The library can give back bytes that are no UTF-8 although the calendar
// was (a backslash before a character of several bytes eats its first
// byte): each such byte becomes U+FFFD.
std::string ValidUtf8(std::string_view text) {
  std::string out;
  for (;;) {
    const size_t bad = FirstInvalidUtf8(text);
    if (bad == std::string_view::npos) break;
    out.append(text.substr(0, bad));
    out += "\xEF\xBF\xBD";
    text.remove_prefix(bad + 1);
  }
  out.append(text);
  return out;
}

// A text from the calendar as a message may show it: control characters
// as \xNN, and cut after a few hundred bytes.
std::string Shown(std::string_view text) {
  constexpr size_t kMaxShown = 200;
  const std::string valid = ValidUtf8(text);
  const std::string_view utf8 = valid;
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (out.size() >= kMaxShown && (c & 0xC0) != 0x80) {
      out += "…";
      break;
    }
    if (c < 0x20 || c == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Properties read (or noted on their own) and bookkeeping of the calendar
// that no schedule needs: none of them is named as left out.
bool IsHandledProperty(icalproperty_kind kind) {
  switch (kind) {
    case ICAL_UID_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_SUMMARY_PROPERTY:
    case ICAL_DESCRIPTION_PROPERTY:
    case ICAL_CONTACT_PROPERTY:
    case ICAL_DUE_PROPERTY:
    case ICAL_DTSTART_PROPERTY:
    case ICAL_DURATION_PROPERTY:
    case ICAL_PRIORITY_PROPERTY:
    case ICAL_PERCENTCOMPLETE_PROPERTY:
    case ICAL_STATUS_PROPERTY:
    case ICAL_RRULE_PROPERTY:
    case ICAL_RDATE_PROPERTY:
    case ICAL_EXDATE_PROPERTY:
    case ICAL_RECURRENCEID_PROPERTY:
    case ICAL_CREATED_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
    case ICAL_SEQUENCE_PROPERTY:
    case ICAL_XLICERROR_PROPERTY: return true;
    default: return false;
  }
}

// The text properties read from their lines, for the blanks at their ends.
constexpr const char* kExactTexts[] = {"SUMMARY", "DESCRIPTION", "CONTACT"};

class CTodoReader {
 public:
  // component: the to-do's lines as the library read them.
  CTodoReader(icalcomponent* todo, std::string_view component, const CIcsBlock& block, int number,
              const CDate& today, const CIcsImportOptions& options, CIcsZones& zones,
              CCp932Replacer& replacer, CIcsImport& result)
      : m_todo(todo),
        m_block(block),
        m_x(XProperties(todo)),
        m_vLines(IcsPropertyValues(component, {std::begin(kExactTexts), std::end(kExactTexts)})),
        m_today(today),
        m_options(options),
        m_zones(zones),
        m_replacer(replacer),
        m_result(result) {
    const char* summary = icalcomponent_get_summary(todo);
    const char* uid = icalcomponent_get_uid(todo);
    if ((summary == nullptr || *summary == '\0') && uid != nullptr && *uid != '\0') {
      m_strName = FormatInterchangeMessage(kTodoNameByUid, {Str(number), Shown(uid)});
    } else {
      m_strName =
          FormatInterchangeMessage(kTodoName, {Str(number), Shown(summary != nullptr ? summary : "")});
    }
    m_bOurs = First(m_x, ics::kReviewMode) != nullptr;
  }

  const std::string& Name() const { return m_strName; }

  // The item, or none when the to-do is left out (noted or refused).
  std::unique_ptr<CSceduleData> Read() {
    auto item = std::make_unique<CSceduleData>();
    const CDeadlineTexts deadline = Deadline();
    if (m_bSkip) return nullptr;
    bool hasSummary = false;
    item->m_strTitle = Text(ICAL_SUMMARY_PROPERTY, 0, ics::kRawTitle, false, &hasSummary);
    if (!m_bOurs && !hasSummary) Note(kNoteNoSummary, {});
    item->m_strMemo = Text(ICAL_DESCRIPTION_PROPERTY, 1, ics::kRawMemo, true);
    item->m_strPerson = Text(ICAL_CONTACT_PROPERTY, 2, ics::kRawPerson, false);
    SetDeadlineTexts(*item, deadline);
    item->m_strPriority = Priority();
    item->m_strProgress = Progress();
    History(*item);
    Applications(*item);
    if (icalcomponent_get_first_property(m_todo, ICAL_RRULE_PROPERTY) != nullptr ||
        icalcomponent_get_first_property(m_todo, ICAL_RDATE_PROPERTY) != nullptr) {
      Loss(kNoteRepeats, {});
    }
    if (icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY) != nullptr)
      Loss(kNoteStartDropped, {});
    NotKept();
    return item;
  }

 private:
  void Refuse(const char* text, std::initializer_list<std::string_view> more) {
    m_result.m_vRefusals.push_back(Format(text, more));
  }
  void Note(const char* text, std::initializer_list<std::string_view> more) {
    m_result.m_vNotes.push_back(Format(text, more));
  }
  // A note on something the schedule does not keep: a refusal when strict.
  void Loss(const char* text, std::initializer_list<std::string_view> more) {
    if (m_options.m_bStrict) {
      m_result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {Format(text, more)}));
    } else {
      Note(text, more);
    }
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
    if (!text) Loss(kNoteDamagedProperty, {name});
    return text;
  }
  std::string XText(const char* name) { return Raw(name).value_or(std::string()); }
  // The verbatim deadline texts; none when absent, noted when damaged.
  std::optional<CDeadlineTexts> RawDeadline() {
    const std::string* raw = First(m_x, ics::kRawDeadline);
    if (raw == nullptr) return std::nullopt;
    const std::vector<std::string> fields = SplitFields(*raw);
    CDeadlineTexts texts;
    bool ok = fields.size() == texts.size();
    for (size_t i = 0; ok && i < texts.size(); ++i) {
      std::optional<std::string> text = DecodeField(fields[i]);
      ok = text.has_value();
      if (ok) texts[i] = std::move(*text);
    }
    if (!ok) {
      Loss(kNoteDamagedProperty, {ics::kRawDeadline});
      return std::nullopt;
    }
    return texts;
  }

  // The text of kExactTexts[exact]; present tells whether the to-do has it.
  std::string Text(icalproperty_kind kind, size_t exact, const char* rawName, bool memo,
                   bool* present = nullptr) {
    const char* what = kExactTexts[exact];
    icalproperty* prop = icalcomponent_get_first_property(m_todo, kind);
    const char* value = prop != nullptr ? icalvalue_get_text(icalproperty_get_value(prop)) : nullptr;
    const CExactText line = ExactText(value, m_vLines[exact]);
    if (present != nullptr) *present = line.m_oText.has_value();
    const std::string text = ValidUtf8(line.m_oText.value_or(""));
    if (const std::optional<std::string> raw = CurrentVerbatim(Raw(rawName), AsRead(text), TextAsRead)) {
      CheckLength(*raw, what);
      return *raw;
    }
    if (line.m_bBlanksLost) Loss(kNoteBlanksLost, {what});
    if (m_options.m_bStrict) {
      CTextBack back = StoredText(text, memo);
      if (!back.m_bOk) {
        Refuse(kMsgTextNotStorable, {what, back.m_strBadChar});
        return "";
      }
      CheckLength(back.m_strCp932, what);
      return std::move(back.m_strCp932);
    }
    std::vector<CReplacement> replaced;
    std::string stored = m_replacer.Store(text, memo, replaced);
    for (const CReplacement& r : replaced) {
      Note(kNoteReplaced, {what, Shown(r.m_strFrom), r.m_strTo, Str(r.m_nCount)});
    }
    CheckLength(stored, what);
    return stored;
  }

  using CNotes = std::vector<std::pair<const char*, std::vector<std::string>>>;

  // The due date in local wall-clock time, with notes on how it was found.
  std::optional<CDue> FileDue(CNotes& notes) {
    icalproperty* due = icalcomponent_get_first_property(m_todo, ICAL_DUE_PROPERTY);
    icalproperty* start = icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(m_todo, ICAL_DURATION_PROPERTY);
    if (due == nullptr && (start == nullptr || duration == nullptr)) return std::nullopt;
    const char* what = due != nullptr ? "DUE" : "DTSTART";
    icalproperty* prop = due != nullptr ? due : start;
    icaltimetype when = icalvalue_get_datetime(icalproperty_get_value(prop));
    if (icaltime_is_null_time(when)) return std::nullopt;
    const bool validDate = when.month >= 1 && when.month <= 12 && when.day >= 1 &&
                           when.day <= DaysInMonth(when.year, when.month);
    const bool validTime = when.is_date || (when.hour >= 0 && when.hour <= 23 && when.minute >= 0 &&
                                            when.minute <= 59 && when.second >= 0 && when.second <= 60);
    if (!validDate || !validTime || when.year < 1 || when.year > 9999) {
      notes.push_back({kNoteDamagedProperty, {what}});
      return std::nullopt;
    }
    icalparameter* tzid = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    const char* zoneName = tzid != nullptr ? icalparameter_get_tzid(tzid) : nullptr;
    icaltimezone* zone = nullptr;
    EZoneFound found = EZoneFound::Unknown;
    if (!when.is_date && icaltime_is_utc(when)) {
      zone = icaltimezone_get_utc_timezone();
      found = EZoneFound::Found;
    } else if (!when.is_date && zoneName != nullptr) {
      zone = m_zones.Find(zoneName, found);
    }
    if (due == nullptr) {
      // DTSTART plus DURATION.
      const icaldurationtype length = icalproperty_get_duration(duration);
      if (icaldurationtype_is_bad_duration(length) || length.weeks > 5300 || length.days > 36600) {
        notes.push_back({kNoteDamagedProperty, {"DURATION"}});
        return std::nullopt;
      }
      when = icaltime_add(when, length);
    }
    CDue result{when.year, when.month, when.day, !when.is_date, when.hour, when.minute};
    if (when.is_date) return result;
    const std::string original = DueText(result);
    if (zone != nullptr && InCenturyWindow(when.year)) {
      icaltimetype zoned = when;
      zoned.zone = zone;
      const std::time_t t = icaltime_as_timet_with_zone(zoned, zone);
      std::tm local{};
      if (localtime_r(&t, &local) == nullptr) return std::nullopt;
      result = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, true, local.tm_hour, local.tm_min};
      const char* shownZone = zone == icaltimezone_get_utc_timezone() ? "UTC" : zoneName;
      // This program's own calendars name the zone it wrote them in; going
      // back to local time is no news.
      if (!m_bOurs) {
        notes.push_back(
            {kNoteZoneConverted, {original, Shown(shownZone != nullptr ? shownZone : ""), DueText(result)}});
      }
    } else if (zoneName != nullptr && found == EZoneFound::TooFine) {
      notes.push_back({kNoteZoneTooFine, {Shown(zoneName), original}});
    } else if (zoneName != nullptr && zone == nullptr) {
      notes.push_back({kNoteZoneUnknown, {Shown(zoneName), original}});
    }
    if (result.m_nMinute % 5 != 0 || when.second != 0) {
      std::string exact = TimeText(result.m_nHour, result.m_nMinute);
      if (when.second != 0)
        exact += ":" + std::string(when.second < 10 ? "0" : "") + std::to_string(when.second);
      notes.push_back(
          {kNoteMinuteRounded, {exact, TimeText(result.m_nHour, result.m_nMinute - result.m_nMinute % 5)}});
    }
    return result;
  }

  CDeadlineTexts Deadline() {
    CNotes notes;
    const std::optional<CDue> due = FileDue(notes);
    if (const std::optional<CDeadlineTexts> texts = CurrentVerbatim(RawDeadline(), due, DueFromDeadline)) {
      return *texts;
    }
    if (due && !InCenturyWindow(due->m_nYear)) {
      if (m_options.m_bStrict) {
        Refuse(kMsgDueOutOfWindow, {DueText(*due)});
      } else {
        Note(kNoteOutOfWindowSkipped, {DueText(*due)});
      }
      m_bSkip = true;
      return {};
    }
    for (const auto& [text, args] : notes) {
      std::vector<std::string_view> all = {m_strName};
      all.insert(all.end(), args.begin(), args.end());
      const std::string message = FormatInterchangeMessage(text, all);
      const bool loss = text == kNoteMinuteRounded || text == kNoteDamagedProperty;
      if (loss && m_options.m_bStrict) {
        m_result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {message}));
      } else {
        m_result.m_vNotes.push_back(message);
      }
    }
    if (!due) {
      // A to-do of this program may have had no deadline.
      if (!m_bOurs && notes.empty()) Note(kNoteNoDue, {});
      return {};
    }
    return DeadlineFromDue(due);
  }

  std::string Priority() {
    icalproperty* prop = icalcomponent_get_first_property(m_todo, ICAL_PRIORITY_PROPERTY);
    const int number = prop != nullptr ? icalproperty_get_priority(prop) : 0;
    if (const std::optional<std::string> raw =
            CurrentVerbatim(Raw(ics::kRawPriority), number, PriorityNumber)) {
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
      case ICAL_STATUS_COMPLETED: progress.m_eStatus = ETodoStatus::Completed; break;
      case ICAL_STATUS_INPROCESS: progress.m_eStatus = ETodoStatus::InProcess; break;
      case ICAL_STATUS_CANCELLED: progress.m_eStatus = ETodoStatus::Cancelled; break;
      default:
        // A completion time without a status still means done.
        if (icalcomponent_get_first_property(m_todo, ICAL_COMPLETED_PROPERTY) != nullptr) {
          progress.m_eStatus = ETodoStatus::Completed;
        }
        break;
    }
    if (const std::optional<std::string> raw =
            CurrentVerbatim(Raw(ics::kRawProgress), progress, TodoProgress)) {
      return *raw;
    }
    const std::string text = ProgressText(progress);
    if (progress.m_eStatus == ETodoStatus::Cancelled) Note(kNoteCancelled, {});
    if (text != kProgressDone && progress.m_nPercent % 5 != 0) {
      Loss(kNoteProgressRounded, {Str(progress.m_nPercent), Str(TodoProgress(text).m_nPercent)});
    }
    return text;
  }

  // This program's review mode, checkpoint and history, or a fresh start.
  void History(CSceduleData& item) {
    const std::string* mode = First(m_x, ics::kReviewMode);
    const std::optional<int16_t> value = mode != nullptr ? ParseInt<int16_t>(*mode) : std::nullopt;
    if (mode != nullptr && !value) Loss(kNoteDamagedProperty, {ics::kReviewMode});
    if (!value) {
      item.m_nReviewMode = 0;
      item.RestartTrace(m_today);
      return;
    }
    item.m_nReviewMode = *value;
    if (const std::string* checkpoint = First(m_x, ics::kCheckpoint)) {
      if (!DecodeCheckpoint(*checkpoint, item)) Loss(kNoteDamagedProperty, {ics::kCheckpoint});
    }
    const auto it = m_x.find(ics::kTrace);
    if (it != m_x.end() && !DecodeTrace(it->second, item)) {
      Loss(kNoteDamagedProperty, {ics::kTrace});
      item.RestartTrace(m_today);
    }
  }

  // A calendar names a program to start only when the user asked for it.
  void Applications(CSceduleData& item) {
    const std::string path = XText(ics::kAppPath);
    const std::string param = XText(ics::kAppParam);
    if (path.empty() && param.empty()) return;
    const std::string shownPath = Shown(CalendarText(path));
    const std::string shownParam = Shown(CalendarText(param));
    if (!m_options.m_bWithApplications) {
      Loss(kNoteApplicationNotTaken, {shownPath, shownParam});
      return;
    }
    item.m_strAppPath = path;
    item.m_strAppParam = param;
    CheckLength(item.m_strAppPath, ics::kAppPath);
    CheckLength(item.m_strAppParam, ics::kAppParam);
    Note(kNoteApplicationTaken, {shownPath, shownParam});
  }

  // Every property and component the item does not keep, named once.
  void NotKept() {
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
      if (names.size() < kMaxIcsNames && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(std::move(name));
      }
    };
    for (icalproperty* p = icalcomponent_get_first_property(m_todo, ICAL_ANY_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(m_todo, ICAL_ANY_PROPERTY)) {
      const icalproperty_kind kind = icalproperty_isa(p);
      if (IsHandledProperty(kind)) continue;
      // Done is kept as "完"; only the time of it is lost, which this
      // program's own calendars derive from the history anyway.
      if (kind == ICAL_COMPLETED_PROPERTY && m_bOurs) continue;
      if (kind == ICAL_X_PROPERTY) {
        const char* name = icalproperty_get_x_name(p);
        const std::string x = name != nullptr ? name : "X-";
        if (x.rfind("X-HIBINOTE-", 0) == 0 || x.rfind("X-LIC-", 0) == 0) continue;
        add(Shown(x));
        continue;
      }
      const char* name = icalproperty_get_property_name(p);
      add(Shown(name != nullptr ? name : "?"));
    }
    for (const std::string& component : m_block.m_vNested) add(Shown(component));
    if (names.empty()) return;
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    Loss(kNoteNotKept, {list});
  }

  icalcomponent* m_todo;
  const CIcsBlock& m_block;
  CXProperties m_x;
  std::vector<std::vector<std::string>> m_vLines;  // of kExactTexts
  const CDate& m_today;
  const CIcsImportOptions& m_options;
  CIcsZones& m_zones;
  CCp932Replacer& m_replacer;
  CIcsImport& m_result;
  std::string m_strName;
  bool m_bOurs = false;  // written by this program
  bool m_bSkip = false;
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
    if (stored && IsTypeablePassword(UnscramblePassword(*stored))) {
      doc.m_strPassword = UnscramblePassword(*stored);
    } else if (stored) {
      // No one could open the schedule again.
      result.m_vRefusals.emplace_back(kMsgPasswordNotTypeable);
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
    int16_t* words[] = {&font.m_nHeight,      &font.m_nWidth,  &font.m_nEscapement,
                        &font.m_nOrientation, &font.m_nWeight, &font.m_nPointSize};
    uint8_t* bytes[] = {&font.m_bItalic,  &font.m_bUnderline,     &font.m_bStrikeOut,
                        &font.m_nCharSet, &font.m_nOutPrecision,  &font.m_nClipPrecision,
                        &font.m_nQuality, &font.m_nPitchAndFamily};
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

CIcsImport ImportIcs(std::string_view text, const CDate& today, CSceduleDoc& doc,
                     const CIcsImportOptions& options) {
  icalerror_set_errors_are_fatal(0);
  CIcsImport result;
  const CIcsOutline outline = ScanIcs(text);
  switch (outline.m_eError) {
    case EIcsScanError::None: break;
    case EIcsScanError::NotUtf8:
      result.m_vRefusals.push_back(
          FormatInterchangeMessage(kMsgNotUtf8, {Str(static_cast<int>(outline.m_nAt + 1))}));
      return result;
    case EIcsScanError::Nul:
      result.m_vRefusals.push_back(
          FormatInterchangeMessage(kMsgNulByte, {Str(static_cast<int>(outline.m_nAt + 1))}));
      return result;
    case EIcsScanError::LineTooLong:
      result.m_vRefusals.push_back(FormatInterchangeMessage(
          kMsgLineTooLong, {std::to_string(outline.m_nLine), std::to_string(outline.m_nAt),
                            std::to_string(kMaxIcsLineBytes)}));
      return result;
    case EIcsScanError::TooDeep:
      result.m_vRefusals.push_back(
          FormatInterchangeMessage(kMsgTooDeep, {std::to_string(outline.m_nLine), Str(kMaxIcsDepth)}));
      return result;
    case EIcsScanError::NoCalendar:
      result.m_bCalendar = false;
      result.m_strNotCalendar = kWhyNoCalendar;
      return result;
    case EIcsScanError::Unterminated:
      result.m_bCalendar = false;
      result.m_strNotCalendar = FormatInterchangeMessage(
          kWhyUnterminated, {std::to_string(outline.m_nLine), Shown(outline.m_strName)});
      return result;
    case EIcsScanError::UnmatchedEnd:
      result.m_bCalendar = false;
      result.m_strNotCalendar = FormatInterchangeMessage(
          kWhyUnmatchedEnd, {std::to_string(outline.m_nLine), Shown(outline.m_strName)});
      return result;
  }

  CCp932Replacer replacer;
  // The settings are the first calendar's own.
  const auto first = std::find_if(outline.m_vCalendars.begin(), outline.m_vCalendars.end(),
                                  [](const CIcsCalendarOutline& c) { return !c.m_bImplicit; });
  if (first != outline.m_vCalendars.end()) {
    CComponentPtr own(icalparser_parse_string(first->m_strOwn.c_str()));
    if (own != nullptr) {
      ReadSettings(own.get(), doc, result);
      // Another program's calendar name becomes the subtitle.
      const CXProperties x = XProperties(own.get());
      const std::string* parsed = First(x, ics::kCalName);
      const std::optional<std::string> name =
          ExactText(parsed != nullptr ? parsed->c_str() : nullptr,
                    IcsPropertyValues(first->m_strOwn, {ics::kCalName}).front())
              .m_oText;
      if (First(x, ics::kSubTitle) == nullptr && name && !AsRead(*name).empty()) {
        std::string line = ValidUtf8(WithoutControls(*name));
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::vector<CReplacement> replaced;
        std::string subtitle = replacer.Store(line, false, replaced);
        for (const CReplacement& r : replaced) {
          const std::string note = FormatInterchangeMessage(
              kNoteReplaced, {kCalendarName, ics::kCalName, Shown(r.m_strFrom), r.m_strTo, Str(r.m_nCount)});
          if (options.m_bStrict) {
            result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {note}));
          } else {
            result.m_vNotes.push_back(note);
          }
        }
        if (subtitle.size() <= kMaxStringLength) doc.m_strSubTitle = std::move(subtitle);
      }
    }
  }
  if (!result.m_vRefusals.empty()) return result;
  if (outline.m_nOutside > 0) {
    result.m_vNotes.push_back(FormatInterchangeMessage(
        kNoteOutsideCalendar, {std::to_string(outline.m_nOutside), std::to_string(outline.m_nOutsideLine)}));
  }

  // Counted before any to-do is built: a calendar of a million to-dos is
  // refused at the first one too many.
  const size_t total = outline.m_nTodos;
  if (total > static_cast<size_t>(CSceduleDoc::kMaxItems)) {
    for (const CIcsCalendarOutline& calendar : outline.m_vCalendars) {
      for (const CIcsBlock& block : calendar.m_vTodos) {
        if (block.m_nNumber != outline.m_nFirstTooMany) continue;
        const int number = static_cast<int>(block.m_nNumber);
        const std::string component = IcsBlockText(text, block);
        CComponentPtr todo(icalparser_parse_string(component.c_str()));
        std::string name = FormatInterchangeMessage(kTodoName, {Str(number), ""});
        if (todo != nullptr && icalcomponent_isa(todo.get()) == ICAL_VTODO_COMPONENT) {
          CIcsZones none(text, {});
          CIcsImport ignored;
          name = CTodoReader(todo.get(), component, block, number, today, options, none, replacer, ignored)
                     .Name();
        }
        result.m_vRefusals.push_back(
            FormatInterchangeMessage(kMsgTooManyTodos, {name, std::to_string(total)}));
        result.m_nTodos = static_cast<int>(std::min<size_t>(total, INT32_MAX));
        return result;
      }
    }
  }

  std::unordered_map<std::string, int> uidOwner;  // UID -> number of the to-do holding it
  size_t others = 0;
  std::vector<std::string> otherKinds;
  for (const CIcsCalendarOutline& calendar : outline.m_vCalendars) {
    CIcsZones zones(text, calendar.m_vZones);
    for (const CIcsBlock& block : calendar.m_vTodos) {
      const int number = static_cast<int>(block.m_nNumber);
      const std::string component = IcsBlockText(text, block);
      CComponentPtr todo(icalparser_parse_string(component.c_str()));
      if (todo == nullptr || icalcomponent_isa(todo.get()) != ICAL_VTODO_COMPONENT) {
        result.m_vNotes.push_back(FormatInterchangeMessage(
            kNoteDamagedProperty, {FormatInterchangeMessage(kTodoName, {Str(number), ""}), "VTODO"}));
        continue;
      }
      CTodoReader reader(todo.get(), component, block, number, today, options, zones, replacer, result);
      if (block.m_bOverride) {
        const std::string note = FormatInterchangeMessage(kNoteOccurrenceSkipped, {reader.Name()});
        if (options.m_bStrict) {
          result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {note}));
        } else {
          result.m_vNotes.push_back(note);
        }
        continue;
      }
      std::unique_ptr<CSceduleData> item = reader.Read();
      if (!item) continue;
      // Blanks at the ends of a UID do not survive a calendar reader, nor
      // bytes that are no UTF-8.
      const char* rawUid = icalcomponent_get_uid(todo.get());
      std::string uid = AsRead(rawUid != nullptr ? rawUid : "");
      if (FirstInvalidUtf8(uid) != std::string::npos) uid.clear();
      if (IsUsableUid(uid)) {
        const auto [owner, fresh] = uidOwner.emplace(uid, number);
        if (fresh) {
          item->m_strUid = uid;
        } else {
          item->m_strUid = NewItemUid();
          result.m_vNotes.push_back(FormatInterchangeMessage(
              kNoteDuplicateUid, {reader.Name(), Shown(uid), Str(owner->second), item->m_strUid}));
        }
      }
      ++result.m_nTodos;
      doc.AddItem(std::move(item));
    }
    if (calendar.m_nOverridesNotKept > 0) {
      const std::string note = FormatInterchangeMessage(kNoteMoreOccurrencesSkipped,
                                                        {std::to_string(calendar.m_nOverridesNotKept)});
      if (options.m_bStrict) {
        result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {note}));
      } else {
        result.m_vNotes.push_back(note);
      }
    }
    others += calendar.m_nOtherCount;
    for (const auto& [kind, count] : calendar.m_vOthers) {
      if (std::find(otherKinds.begin(), otherKinds.end(), kind) == otherKinds.end())
        otherKinds.push_back(kind);
    }
  }
  if (others > 0) {
    std::string kinds;
    for (const std::string& kind : otherKinds) kinds += (kinds.empty() ? "" : ", ") + Shown(kind);
    const std::string note = FormatInterchangeMessage(kNoteOtherComponents, {std::to_string(others), kinds});
    if (options.m_bStrict) {
      result.m_vRefusals.push_back(FormatInterchangeMessage(kMsgStrictLoss, {note}));
    } else {
      result.m_vNotes.push_back(note);
    }
  }
  // Items of to-dos without a usable UID get fresh ones at once.
  EnsureItemUids(doc);
  return result;
}

}  // namespace hibinote
