#pragma once
// Three-way merge of a whole schedule: the window's version (mine) and the
// file's (theirs) against the version the window loaded (base). Items are
// matched by UID and merged field by field with MergeItem; the document's
// settings are merged the same way, setting by setting. An item added on
// either side is kept; one deleted on one side is deleted only when the
// other side left it as it was in base, and kept otherwise.

#include <memory>
#include <string>
#include <vector>

#include "item_merge.h"
#include "schedule_doc.h"

namespace hibinote {

// The document settings a schedule is merged by.
enum class EDocField : int {
  DateSeparator,
  FollowUp,  // whether to follow up, after how many days, below what progress
  AutoDelete,
  Colors,
  Reserved,
  ListFont,
  SubTitle,
  Password,
};

inline constexpr EDocField kDocFields[] = {
    EDocField::DateSeparator, EDocField::FollowUp, EDocField::AutoDelete, EDocField::Colors,
    EDocField::Reserved,      EDocField::ListFont, EDocField::SubTitle,   EDocField::Password,
};

const char* DocFieldName(EDocField field);
bool SameDocField(const CSceduleDoc& a, const CSceduleDoc& b, EDocField field);
void CopyDocField(const CSceduleDoc& from, CSceduleDoc& to, EDocField field);

// A field changed on both sides to different values: the merge holds mine
// there. m_strUid is the item's, empty for a document setting.
struct CDocConflict {
  std::string m_strUid;
  bool m_bSetting = false;
  EItemField m_eItemField = EItemField::Priority;
  EDocField m_eDocField = EDocField::DateSeparator;
};

struct CDocMerge {
  std::unique_ptr<CSceduleDoc> m_pMerged;  // mine's value at every conflict
  std::vector<CDocConflict> m_conflicts;
  // Items kept although one side deleted them, because the other changed them.
  std::vector<std::string> m_keptDeleted;
};

// Items without a UID on any side are taken as they are: mine's stay, and
// theirs are added. Mine's order is kept; an item only theirs holds goes
// after the item it follows there.
CDocMerge MergeDocuments(const CSceduleDoc& base, const CSceduleDoc& mine, const CSceduleDoc& theirs);

// Replaces merged's value at a conflict by theirs'.
void TakeTheirs(CSceduleDoc& merged, const CSceduleDoc& theirs, const CDocConflict& conflict);

// The item of that UID, or null.
const CSceduleData* FindItemByUid(const CSceduleDoc& doc, const std::string& uid);

// A copy of what the document holds: the file's contents and the UIDs.
std::unique_ptr<CSceduleDoc> CopyDocument(const CSceduleDoc& doc);

// Moves from's items and settings into doc, keeping doc's path and
// window state; the selection follows the items by UID.
void TakeContent(CSceduleDoc& doc, CSceduleDoc&& from);

}  // namespace hibinote
