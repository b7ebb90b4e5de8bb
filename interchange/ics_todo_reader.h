#pragma once
// One VTODO read into an item: its texts, deadline, priority, progress,
// history and applications, each with the notes (or, when strict, the
// refusals) that name what the schedule cannot keep.

#include <libical/ical.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cp932_replacer.h"
#include "field_mapping.h"
#include "ics_import.h"
#include "ics_scan.h"
#include "ics_values.h"
#include "ics_zones.h"
#include "model/calendar.h"
#include "model/schedule_data.h"

namespace hibinote {

class CTodoReader {
 public:
  // component: the to-do's lines as the library read them.
  CTodoReader(icalcomponent* todo, std::string_view component, const CIcsBlock& block, int number,
              const CDate& today, const CIcsImportOptions& options, CIcsZones& zones,
              CCp932Replacer& replacer, CIcsImport& result);

  const std::string& Name() const { return m_strName; }

  // The item, or none when the to-do is left out (noted or refused).
  std::unique_ptr<CSceduleData> Read();

 private:
  void Refuse(const char* text, std::initializer_list<std::string_view> more);
  void Note(const char* text, std::initializer_list<std::string_view> more);
  // A note on something the schedule does not keep: a refusal when strict.
  void Loss(const char* text, std::initializer_list<std::string_view> more);
  // The message with the to-do's name as %1 and the others after it.
  std::string Format(const char* text, std::initializer_list<std::string_view> more) const;

  void CheckLength(const std::string& text, const char* what);

  // A verbatim X- text; empty when absent, noted when damaged.
  std::optional<std::string> Raw(const char* name);
  std::string XText(const char* name) { return Raw(name).value_or(std::string()); }
  // The verbatim deadline texts; none when absent, noted when damaged.
  std::optional<CDeadlineTexts> RawDeadline();

  // The text of kExactTexts[exact]; present tells whether the to-do has it.
  std::string Text(icalproperty_kind kind, size_t exact, const char* rawName, bool memo,
                   bool* present = nullptr);

  using CNotes = std::vector<std::pair<const char*, std::vector<std::string>>>;

  // The due date in local wall-clock time, with notes on how it was found.
  std::optional<CDue> FileDue(CNotes& notes);

  // Each field: its verbatim copy while it is current, else the standard
  // property's value in the schedule's form.
  CDeadlineTexts Deadline();
  std::string Priority();
  std::string Progress();

  // This program's review mode, checkpoint and history, or a fresh start.
  void History(CSceduleData& item);

  // A calendar names a program to start only when the user asked for it.
  void Applications(CSceduleData& item);

  // Every property and component the item does not keep, named once.
  void NotKept();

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

}  // namespace hibinote
