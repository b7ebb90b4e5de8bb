/*
 * Turns one VTODO into a schedule item, or into none when its due year lies outside the range the
 * schedule can hold. Read settles the deadline first, since that decides whether the to-do is left
 * out, and then takes the other fields in turn. Where a verbatim X- copy exists and is still
 * current it wins; otherwise the standard property is converted. What gets changed or dropped goes
 * to the shared result through Note, Loss or Refuse. A refusal alone does not end the reading, so
 * one pass can gather several.
 */
#include "ics_todo_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <set>

#include "ics_exact_text.h"
#include "ics_names.h"
#include "model/archive.h"
#include "resources/interchange_messages.h"

namespace hibinote {

namespace {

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

// An all-day deadline shows its date alone; a timed one adds the padded time, so hour 9 and minute
// 5 end the text with " 09:05".
std::string DueText(const CDue& due) {
  std::string text = DateText(due.m_nYear, due.m_nMonth, due.m_nDay);
  if (due.m_bHasTime) text += " " + TimeText(due.m_nHour, due.m_nMinute);
  return text;
}

// Properties read (or noted on their own) and bookkeeping of the calendar
// that no schedule needs: none of them is named as left out.
bool IsHandledProperty(icalproperty_kind kind) {
  // COMPLETED is absent on purpose: NotKept decides on it by who wrote the calendar. RRULE, RDATE
  // and DTSTART are present because Read reports them with messages of their own, and NotKept
  // would otherwise name them a second time.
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

}  // namespace

// The reader borrows the to-do and keeps references to the block, day, options, zones, replacer
// and result, so all of these must outlive it. The name is built here because each message made by
// Format starts from it.
CTodoReader::CTodoReader(icalcomponent* todo, std::string_view component, const CIcsBlock& block, int number,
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
  // A to-do without a title is named by its UID, so that messages can still tell it apart. With
  // neither, its number and an empty title remain.
  if ((summary == nullptr || *summary == '\0') && uid != nullptr && *uid != '\0') {
    m_strName = FormatInterchangeMessage(kTodoNameByUid, {Str(number), Shown(uid)});
  } else {
    // Named by the title it gets, which the line may hold more exactly.
    const std::optional<std::string> title = ExactText(summary, m_vLines[0]).m_oText;
    m_strName = FormatInterchangeMessage(kTodoName, {Str(number), Shown(title.value_or(""))});
  }
  // The mere presence of the review mode marks the calendar as this program's own, even if History
  // later finds the value damaged. The steps that keep quiet about such calendars rely on this
  // being set before Read.
  m_bOurs = First(m_x, ics::kReviewMode) != nullptr;
}

std::unique_ptr<CSceduleData> CTodoReader::Read() {
  auto item = std::make_unique<CSceduleData>();
  // Must come before the other fields: only Deadline sets m_bSkip, and leaving at once keeps a
  // skipped to-do from adding notes about texts that are not taken over anyway.
  const CDeadlineTexts deadline = Deadline();
  if (m_bSkip) return nullptr;
  bool hasSummary = false;
  // The numbers 0, 1 and 2 in these calls are positions in kExactTexts and must follow its order.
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
  if (icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY) != nullptr) Loss(kNoteStartDropped, {});
  NotKept();
  return item;
}

// Recorded whether or not the import is strict. What is a refusal only in strict mode goes through
// Loss instead.
void CTodoReader::Refuse(const char* text, std::initializer_list<std::string_view> more) {
  m_result.m_vRefusals.push_back(Format(text, more));
}

void CTodoReader::Note(const char* text, std::initializer_list<std::string_view> more) {
  m_result.m_vNotes.push_back(Format(text, more));
}

void CTodoReader::Loss(const char* text, std::initializer_list<std::string_view> more) {
  AddLoss(m_result, m_options, Format(text, more));
}

std::string CTodoReader::Format(const char* text, std::initializer_list<std::string_view> more) const {
  // The views point at m_strName and at the caller's strings, often temporaries that live only
  // until the call is over, so the list must not be kept beyond it.
  std::vector<std::string_view> args = {m_strName};
  args.insert(args.end(), more.begin(), more.end());
  return FormatInterchangeMessage(text, args);
}

void CTodoReader::CheckLength(const std::string& text, const char* what) {
  // Counts bytes of the stored text, not characters, and a text of exactly the limit passes. A
  // longer one is refused even when not strict; it is not cut here, and the caller goes on with it
  // unchanged.
  if (text.size() > kMaxStringLength) Refuse(kMsgTextTooLong, {what, Str(static_cast<int>(text.size()))});
}

std::optional<std::string> CTodoReader::Raw(const char* name) {
  // Only the first property of that name counts. Absent and damaged both come back empty, so
  // callers fall back to the standard property in either case; damage alone is reported.
  const std::string* value = First(m_x, name);
  if (value == nullptr) return std::nullopt;
  std::optional<std::string> text = DecodeField(*value);
  if (!text) Loss(kNoteDamagedProperty, {name});
  return text;
}

std::optional<CDeadlineTexts> CTodoReader::RawDeadline() {
  const std::string* raw = First(m_x, ics::kRawDeadline);
  if (raw == nullptr) return std::nullopt;
  const std::vector<std::string> fields = SplitFields(*raw);
  CDeadlineTexts texts;
  // All or nothing: a wrong number of fields or a single undecodable one drops the whole set,
  // because deadline texts mixed from two sources would not belong together.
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

std::string CTodoReader::Text(icalproperty_kind kind, size_t exact, const char* rawName, bool memo,
                              bool* present) {
  // The index picks both the name shown in messages and the matching entry of m_vLines, which the
  // constructor filled in the order of kExactTexts.
  const char* what = kExactTexts[exact];
  icalproperty* prop = icalcomponent_get_first_property(m_todo, kind);
  const char* value = prop != nullptr ? icalvalue_get_text(icalproperty_get_value(prop)) : nullptr;
  const CExactText line = ExactText(value, m_vLines[exact]);
  if (present != nullptr) *present = line.m_oText.has_value();
  // Repaired before anything else uses it, so that the comparison with the verbatim copy and the
  // conversion below both work on valid UTF-8.
  const std::string text = ValidUtf8(line.m_oText.value_or(""));
  // A current verbatim copy is already in the stored form, so it skips the conversion and its
  // notes; only its length is still checked.
  if (const std::optional<std::string> raw = CurrentVerbatim(Raw(rawName), AsRead(text), TextAsRead)) {
    CheckLength(*raw, what);
    return *raw;
  }
  // Asked only after the verbatim copy has been ruled out: had that been taken, the blanks would
  // have come with it and nothing would be lost.
  if (line.m_bBlanksLost) Loss(kNoteBlanksLost, {what});
  // Strict mode substitutes nothing: a character that cannot be stored refuses the text. The empty
  // string returned then is a placeholder that lets the remaining fields be read and add their own
  // refusals.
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
  // One note for each kind of replacement, with its count, rather than one for each place it
  // occurs.
  for (const CReplacement& r : replaced) {
    Note(kNoteReplaced, {what, Shown(r.m_strFrom), r.m_strTo, Str(r.m_nCount)});
  }
  CheckLength(stored, what);
  return stored;
}

// Notes are collected for the caller instead of being reported here, because Deadline throws them
// away when the verbatim deadline is still current.
std::optional<CDue> CTodoReader::FileDue(CNotes& notes) {
  icalproperty* due = icalcomponent_get_first_property(m_todo, ICAL_DUE_PROPERTY);
  icalproperty* start = icalcomponent_get_first_property(m_todo, ICAL_DTSTART_PROPERTY);
  icalproperty* duration = icalcomponent_get_first_property(m_todo, ICAL_DURATION_PROPERTY);
  // DUE wins over DTSTART with DURATION, and a DTSTART alone is no deadline. Coming back empty
  // without a note tells Deadline that the to-do simply has none.
  if (due == nullptr && (start == nullptr || duration == nullptr)) return std::nullopt;
  const char* what = due != nullptr ? "DUE" : "DTSTART";
  icalproperty* prop = due != nullptr ? due : start;
  icaltimetype when = icalvalue_get_datetime(icalproperty_get_value(prop));
  if (icaltime_is_null_time(when)) return std::nullopt;
  const bool validDate =
      when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= DaysInMonth(when.year, when.month);
  // An all-day value has no time to check. Second 60 is let through because iCalendar allows it
  // for leap seconds.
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
  // A time in this computer's own zone is its wall-clock time as written:
  // there is nothing to convert, and a time the zone skips when the clocks
  // go forward stays the time the schedule held.
  const bool inLocalZone = !when.is_date && !icaltime_is_utc(when) && zoneName != nullptr &&
                           *zoneName != '\0' && zoneName == m_zones.LocalName();
  // A UTC time carries its zone in the value itself, so no name is looked up. A time with neither
  // UTC mark nor TZID keeps zone null and stays as written, without a note.
  if (!when.is_date && icaltime_is_utc(when)) {
    zone = icaltimezone_get_utc_timezone();
    found = EZoneFound::Found;
  } else if (!when.is_date && zoneName != nullptr && !inLocalZone) {
    zone = m_zones.Find(zoneName, found);
  }
  if (due == nullptr) {
    // DTSTART plus DURATION.
    const icaldurationtype length = icalproperty_get_duration(duration);
    // Bounds the weeks and days at roughly a century each before they reach the date arithmetic; a
    // longer span is treated as damaged.
    if (icaldurationtype_is_bad_duration(length) || length.weeks > 5300 || length.days > 36600) {
      notes.push_back({kNoteDamagedProperty, {"DURATION"}});
      return std::nullopt;
    }
    // Added on the wall clock of the start's own zone, before any conversion: 22:00 plus three
    // hours is 01:00 on the next day there, and only that result is turned into local time.
    when = icaltime_add(when, length);
  }
  CDue result{when.year, when.month, when.day, !when.is_date, when.hour, when.minute};
  if (when.is_date) return result;
  const std::string original = DueText(result);
  // A year outside the window is not converted, since Deadline will turn it down. A year inside
  // can still leave the window here: 23:30 UTC on the last day of the last year may be the next
  // year locally, which is why Deadline tests the converted year.
  if (zone != nullptr && InCenturyWindow(when.year)) {
    icaltimetype zoned = when;
    zoned.zone = zone;
    const std::time_t t = icaltime_as_timet_with_zone(zoned, zone);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return std::nullopt;
    // The C library counts years from 1900 and months from 0, hence the two corrections.
    result = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, true, local.tm_hour, local.tm_min};
    const char* shownZone = zone == icaltimezone_get_utc_timezone() ? "UTC" : zoneName;
    // This program's own calendars name the zone it wrote them in; going
    // back to local time is no news.
    if (!m_bOurs) {
      notes.push_back(
          {kNoteZoneConverted, {original, Shown(shownZone != nullptr ? shownZone : ""), DueText(result)}});
    }
  } else if (zoneName != nullptr && found == EZoneFound::TooFine) {
    // Without a usable zone the time stays as the calendar wrote it, and the note says which zone
    // could not be applied.
    notes.push_back({kNoteZoneTooFine, {Shown(zoneName), original}});
  } else if (zoneName != nullptr && zone == nullptr && !inLocalZone) {
    notes.push_back({kNoteZoneUnknown, {Shown(zoneName), original}});
  }
  // The schedule works in steps of five minutes, rounded down: 09:17:05 is noted as becoming
  // 09:15, and 09:15:30 is noted too, for its seconds. Only the note is made here; the result
  // still carries minute 17.
  if (result.m_nMinute % 5 != 0 || when.second != 0) {
    std::string exact = TimeText(result.m_nHour, result.m_nMinute);
    if (when.second != 0)
      exact += ":" + std::string(when.second < 10 ? "0" : "") + std::to_string(when.second);
    notes.push_back(
        {kNoteMinuteRounded, {exact, TimeText(result.m_nHour, result.m_nMinute - result.m_nMinute % 5)}});
  }
  return result;
}

CDeadlineTexts CTodoReader::Deadline() {
  CNotes notes;
  const std::optional<CDue> due = FileDue(notes);
  // Returning here drops the collected notes on purpose: the verbatim texts are what the item
  // held, so no rounding or zone change has touched them.
  if (const std::optional<CDeadlineTexts> texts = CurrentVerbatim(RawDeadline(), due, DueFromDeadline)) {
    return *texts;
  }
  // The only place that leaves a to-do out. Strict mode refuses it, otherwise a note tells of it;
  // in both cases m_bSkip makes Read return no item, and the collected notes are not reported.
  if (due && !InCenturyWindow(due->m_nYear)) {
    if (m_options.m_bStrict) {
      Refuse(kMsgDueOutOfWindow, {DueText(*due), Str(kFirstYear), Str(kLastYear)});
    } else {
      Note(kNoteOutOfWindowSkipped, {DueText(*due), Str(kFirstYear), Str(kLastYear)});
    }
    m_bSkip = true;
    return {};
  }
  for (const auto& [text, args] : notes) {
    std::vector<std::string_view> all = {m_strName};
    all.insert(all.end(), args.begin(), args.end());
    const std::string message = FormatInterchangeMessage(text, all);
    // A rounded minute or a damaged property loses something the calendar said, so strict mode
    // refuses it. The zone messages stay plain notes in both modes.
    if (text == kNoteMinuteRounded || text == kNoteDamagedProperty) {
      AddLoss(m_result, m_options, message);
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

std::string CTodoReader::Priority() {
  icalproperty* prop = icalcomponent_get_first_property(m_todo, ICAL_PRIORITY_PROPERTY);
  // A missing PRIORITY counts as 0, which iCalendar defines as undefined, so both take the same
  // way below.
  const int number = prop != nullptr ? icalproperty_get_priority(prop) : 0;
  if (const std::optional<std::string> raw =
          CurrentVerbatim(Raw(ics::kRawPriority), number, PriorityNumber)) {
    return *raw;
  }
  const std::string letter = PriorityLetter(number);
  // The letter is chosen even for a number without a defined priority, and the note names it so
  // the user sees which one was put in.
  if (!PriorityDefined(number)) Note(kNoteNoPriority, {letter});
  return letter;
}

std::string CTodoReader::Progress() {
  CTodoProgress progress;
  if (icalproperty* prop = icalcomponent_get_first_property(m_todo, ICAL_PERCENTCOMPLETE_PROPERTY)) {
    // Clamped because a calendar may hold a percentage out of range: 140 counts as 100 and -5 as
    // 0.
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
  // Percent and status are compared together, so a change of either one in another program can
  // make the verbatim text outdated.
  if (const std::optional<std::string> raw =
          CurrentVerbatim(Raw(ics::kRawProgress), progress, TodoProgress)) {
    return *raw;
  }
  // A cancelled to-do is no work to do: done, so that no reminder speaks of it.
  if (progress.m_eStatus == ETodoStatus::Cancelled) {
    Note(kNoteCancelled, {});
    return kProgressDone;
  }
  const std::string text = ProgressText(progress);
  // The percent is read back from the chosen text, so the note shows what the item now holds: a 37
  // is named beside the percent its text stands for. A to-do that is done gets no such note,
  // whatever its percent.
  if (text != kProgressDone && progress.m_nPercent % 5 != 0) {
    Loss(kNoteProgressRounded, {Str(progress.m_nPercent), Str(TodoProgress(text).m_nPercent)});
  }
  return text;
}

void CTodoReader::History(CSceduleData& item) {
  const std::string* mode = First(m_x, ics::kReviewMode);
  const std::optional<int16_t> value = mode != nullptr ? ParseInt<int16_t>(*mode) : std::nullopt;
  if (mode != nullptr && !value) Loss(kNoteDamagedProperty, {ics::kReviewMode});
  // Without a readable mode the checkpoint and trace are not even looked at, and the item starts
  // afresh from the given day as one of another program would.
  if (!value) {
    item.m_nReviewMode = 0;
    item.RestartTrace(m_today);
    return;
  }
  item.m_nReviewMode = *value;
  if (const std::string* checkpoint = First(m_x, ics::kCheckpoint)) {
    // A damaged checkpoint is only reported; the review mode and the trace are still taken.
    if (!DecodeCheckpoint(*checkpoint, item)) Loss(kNoteDamagedProperty, {ics::kCheckpoint});
  }
  const auto it = m_x.find(ics::kTrace);
  // An absent trace is no damage and leaves the item as it was made. A damaged one is replaced by
  // a fresh start, so the item does not depend on what a failed decoding left in it.
  if (it != m_x.end() && !DecodeTrace(it->second, item)) {
    Loss(kNoteDamagedProperty, {ics::kTrace});
    item.RestartTrace(m_today);
  }
}

void CTodoReader::Applications(CSceduleData& item) {
  const std::string path = XText(ics::kAppPath);
  const std::string param = XText(ics::kAppParam);
  // Nothing named, nothing to report. A damaged property also arrives here as an empty text,
  // already noted by Raw.
  if (path.empty() && param.empty()) return;
  const std::string shownPath = Shown(CalendarText(path));
  const std::string shownParam = Shown(CalendarText(param));
  // Path and parameter are left out of the item unless the option is set, and the message shows
  // both, so the user knows what was named.
  if (!m_options.m_bWithApplications) {
    Loss(kNoteApplicationNotTaken, {shownPath, shownParam});
    return;
  }
  item.m_strAppPath = path;
  item.m_strAppParam = param;
  CheckLength(item.m_strAppPath, ics::kAppPath);
  CheckLength(item.m_strAppParam, ics::kAppParam);
  // Noted even when taken over as asked, so that a program coming from a calendar does not enter
  // the schedule unannounced.
  Note(kNoteApplicationTaken, {shownPath, shownParam});
}

void CTodoReader::NotKept() {
  std::vector<std::string> names;
  std::set<std::string> more;  // past the names listed: only counted
  const auto add = [&names, &more](std::string name) {
    // A name already listed must not reach the counted set as well. Both hold each name once, so
    // five properties of one name count as one.
    if (std::find(names.begin(), names.end(), name) != names.end()) return;
    if (names.size() < kMaxIcsNames) {
      names.push_back(std::move(name));
    } else {
      more.insert(std::move(name));
    }
  };
  // The library keeps the position of this walk inside the component, so nothing in the loop may
  // start another property search on m_todo: the walk would go on from the wrong place.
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
      // The program's own X- properties are dealt with by the other methods, and X-LIC- marks are
      // the library's own, not something the calendar's author wrote.
      if (x.rfind("X-HIBINOTE-", 0) == 0 || x.rfind("X-LIC-", 0) == 0) continue;
      add(Shown(x));
      continue;
    }
    const char* name = icalproperty_get_property_name(p);
    add(Shown(name != nullptr ? name : "?"));
  }
  // Nested components go into the same list as the properties, under the same limit.
  for (const std::string& component : m_block.m_vNested) add(Shown(component));
  if (names.empty()) return;
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  if (!more.empty()) list += " " + FormatInterchangeMessage(kMoreNames, {std::to_string(more.size())});
  // One message for the whole list, so strict mode adds a single refusal here however many names
  // there are.
  Loss(kNoteNotKept, {list});
}

}  // namespace hibinote
