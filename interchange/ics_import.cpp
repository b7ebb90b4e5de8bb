/*
 * Reads a calendar text into schedule items in two stages. A scan first outlines the calendars,
 * to-dos and zones by position; then each to-do's text is cut out and parsed by libical singly, so
 * a damaged one costs only itself. Settings come before items, and each early return comes before
 * the first item is added. The result gathers refusals, notes and losses along the way, while the
 * UID table and the kinds of skipped components run across all calendars.
 */
#include "ics_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cp932_replacer.h"
#include "field_mapping.h"
#include "ics_scan.h"
#include "ics_settings.h"
#include "ics_todo_reader.h"
#include "ics_values.h"
#include "ics_zones.h"
#include "model/item_identity.h"
#include "resources/interchange_messages.h"

namespace hibinote {

CIcsImport ImportIcs(std::string_view text, const CDate& today, CSceduleDoc& doc,
                     const CIcsImportOptions& options) {
  // The setting holds for the whole process: were errors fatal, libical would abort the program on
  // malformed input instead of returning null.
  icalerror_set_errors_are_fatal(0);
  CIcsImport result;
  const CIcsOutline outline = ScanIcs(text);
  // The first four errors are refusals; the last three clear m_bCalendar and give the reason
  // separately, so a caller can tell the two outcomes apart.
  switch (outline.m_eError) {
    case EIcsScanError::None: break;
    case EIcsScanError::NotUtf8:
      // The scan counts from 0 and the message from 1: a bad first byte is reported as 1.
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
  // With implicit calendars alone, no settings are read and doc keeps those it came with.
  if (first != outline.m_vCalendars.end()) ReadCalendarSettings(*first, options, replacer, doc, result);
  if (!result.m_vRefusals.empty()) return result;
  if (outline.m_nOutside > 0) {
    result.m_vNotes.push_back(FormatInterchangeMessage(
        kNoteOutsideCalendar, {std::to_string(outline.m_nOutside), std::to_string(outline.m_nOutsideLine)}));
  }

  // Counted before any to-do is built: a calendar of a million to-dos is
  // refused at the first one too many.
  const size_t total = outline.m_nTodos;
  // A total of exactly kMaxItems still passes.
  if (total > static_cast<size_t>(CSceduleDoc::kMaxItems)) {
    for (const CIcsCalendarOutline& calendar : outline.m_vCalendars) {
      for (const CIcsBlock& block : calendar.m_vTodos) {
        if (block.m_nNumber != outline.m_nFirstTooMany) continue;
        const int number = static_cast<int>(block.m_nNumber);
        const std::string component = IcsBlockText(text, block);
        CComponentPtr todo(icalparser_parse_string(component.c_str()));
        std::string name = FormatInterchangeMessage(kTodoName, {Str(number), ""});
        if (todo != nullptr && icalcomponent_isa(todo.get()) == ICAL_VTODO_COMPONENT) {
          // Built only for its name: it gets no zones and a throwaway result, so nothing it
          // records there reaches the caller.
          CIcsZones none(text, {});
          CIcsImport ignored;
          name = CTodoReader(todo.get(), component, block, number, today, options, none, replacer, ignored)
                     .Name();
        }
        result.m_vRefusals.push_back(
            FormatInterchangeMessage(kMsgTooManyTodos, {name, std::to_string(total)}));
        // Here the count is of to-dos found, not read. It is capped before narrowing: 3000000000
        // becomes 2147483647.
        result.m_nTodos = static_cast<int>(std::min<size_t>(total, INT32_MAX));
        return result;
      }
    }
  }

  // Declared outside the calendar loop, so a UID repeated in a second calendar of the same text
  // counts as a duplicate too.
  std::unordered_map<std::string, int> uidOwner;  // UID -> number of the to-do holding it
  size_t others = 0;
  std::vector<std::string> otherKinds;
  for (const CIcsCalendarOutline& calendar : outline.m_vCalendars) {
    // Made anew per calendar, so a to-do's zone names are looked up among its own calendar's
    // definitions.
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
      // Left out before the UID check, since a changed occurrence normally carries its series' UID
      // and would be taken for a duplicate.
      if (block.m_bOverride) {
        const std::string note = FormatInterchangeMessage(kNoteOccurrenceSkipped, {reader.Name()});
        AddLoss(result, options, note);
        continue;
      }
      std::unique_ptr<CSceduleData> item = reader.Read();
      // A to-do without an item claims no UID, so a later one with the same UID can still keep it.
      if (!item) continue;
      // Blanks at the ends of a UID do not survive a calendar reader, nor
      // bytes that are no UTF-8.
      const char* rawUid = icalcomponent_get_uid(todo.get());
      std::string uid = AsRead(rawUid != nullptr ? rawUid : "");
      // Taken before uid may be cleared below: a non-empty shownUid is what tells a damaged UID
      // from a missing one, which gets no note.
      const std::string shownUid = Shown(uid);
      if (FirstInvalidUtf8(uid) != std::string::npos) uid.clear();
      if (!IsUsableUid(uid) && !shownUid.empty()) {
        // Too long for the identity file, or damaged: the to-do goes out
        // again under another UID.
        item->m_strUid = NewItemUid();
        AddLoss(result, options,
                FormatInterchangeMessage(kNoteUidNotKept, {reader.Name(), shownUid,
                                                           std::to_string(kMaxUidBytes), item->m_strUid}));
      } else if (IsUsableUid(uid)) {
        // emplace leaves an existing entry alone, so the first holder wins: if to-dos 2 and 5
        // share a UID, 2 keeps it, 5 gets a new one and the note names 2.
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
      AddLoss(result, options, note);
    }
    // Counts add up while kinds are listed once, in order of first appearance: 3 VEVENTs in one
    // calendar and 2 in the next give 5 and "VEVENT".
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
    AddLoss(result, options, note);
  }
  // Items of to-dos without a usable UID get fresh ones at once.
  EnsureItemUids(doc);
  return result;
}

}  // namespace hibinote
