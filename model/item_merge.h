#pragma once
// Three-way merge of one item, field by field. base is the version both
// sides last agreed on, mine the schedule's (the window's, the file's the
// sync reads), theirs the other writer's (a server's to-do, the file on
// disk). A field changed on one side only takes that side's value; a field
// changed on both sides to different values is a conflict: the merge keeps
// mine there and names the field, so that the caller can keep theirs
// elsewhere or ask. One rule for the sync and for the window's save.

#include <array>
#include <cstddef>
#include <vector>

#include "schedule_data.h"

namespace hibinote {

// The fields an item is merged by. A field groups the texts that only make
// sense together (a deadline is its date and time of day).
enum class EItemField : int {
  Priority,
  Deadline,  // year, month, day, AM/PM, hour, minute
  Title,
  Progress,
  Memo,
  Person,
  CheckPoint,  // the checkpoint's year, month and day
  CheckPlan,
  Application,  // the path and its parameters
  ReviewMode,
  History,  // the five history lists
};

inline constexpr std::array<EItemField, 11> kItemFields{
    EItemField::Priority,    EItemField::Deadline,   EItemField::Title,      EItemField::Progress,
    EItemField::Memo,        EItemField::Person,     EItemField::CheckPoint, EItemField::CheckPlan,
    EItemField::Application, EItemField::ReviewMode, EItemField::History,
};

// A stable ASCII name ("priority", "deadline", …) for notes and logs.
const char* ItemFieldName(EItemField field);

bool SameField(const CSceduleData& a, const CSceduleData& b, EItemField field);
void CopyField(const CSceduleData& from, CSceduleData& to, EItemField field);
// The fields in which other differs from base, in kItemFields order.
std::vector<EItemField> ChangedFields(const CSceduleData& base, const CSceduleData& other);

struct CItemMerge {
  CSceduleData m_merged;                 // mine's UID; mine's value where both changed
  std::vector<EItemField> m_conflicts;   // changed on both sides to different values
  std::vector<EItemField> m_fromTheirs;  // changed on their side only, so taken
};

CItemMerge MergeItem(const CSceduleData& base, const CSceduleData& mine, const CSceduleData& theirs);

}  // namespace hibinote
