/*
 * Merges two edited copies of a schedule against their common base, matching items by UID and
 * settings by field group. MergeDocuments starts from a copy of mine, takes over what only theirs
 * changed, and lists the rest as conflicts in which mine's value stands until TakeTheirs replaces
 * it. Items are handled in two passes, first mine's in mine's order, then those that only theirs
 * holds. CopyDocument supplies the working copy, and TakeContent puts a document's content into
 * another while keeping the selection by UID.
 */
#include "doc_merge.h"

#include <unordered_map>
#include <unordered_set>

namespace hibinote {
namespace {

using CUidIndex = std::unordered_map<std::string, const CSceduleData*>;

// Holds plain pointers into doc, so it is usable only while doc keeps its items. Items without a
// UID are left out, and emplace keeps the first of any duplicates.
CUidIndex IndexByUid(const CSceduleDoc& doc) {
  CUidIndex index;
  for (const auto& item : doc.m_pItemArray) {
    if (!item->m_strUid.empty()) index.emplace(item->m_strUid, item.get());
  }
  return index;
}

const CSceduleData* Find(const CUidIndex& index, const std::string& uid) {
  if (uid.empty()) return nullptr;
  const auto it = index.find(uid);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace

// Without a default label, compilers that warn about unhandled enumerators point here when a field
// is added. A value outside the enumeration gives "".
const char* DocFieldName(EDocField field) {
  switch (field) {
    case EDocField::DateSeparator: return "dateSeparator";
    case EDocField::FollowUp: return "followUp";
    case EDocField::AutoDelete: return "autoDelete";
    case EDocField::Colors: return "colors";
    case EDocField::Reserved: return "reserved";
    case EDocField::ListFont: return "listFont";
    case EDocField::SubTitle: return "subTitle";
    case EDocField::Password: return "password";
  }
  return "";
}

bool SameDocField(const CSceduleDoc& a, const CSceduleDoc& b, EDocField field) {
  switch (field) {
    case EDocField::DateSeparator: return a.m_strDateSep == b.m_strDateSep;
    // The three follow-up values count as one field, so a difference in one of them makes the
    // whole group differ.
    case EDocField::FollowUp:
      return a.m_strFollowUp == b.m_strFollowUp && a.m_strFollowDays == b.m_strFollowDays &&
             a.m_strFollowProgress == b.m_strFollowProgress;
    case EDocField::AutoDelete: return a.m_strAutoDelete == b.m_strAutoDelete;
    case EDocField::Colors: return a.m_pColorArray == b.m_pColorArray;
    case EDocField::Reserved: return a.m_strReserved == b.m_strReserved;
    case EDocField::ListFont: return a.m_pListFont.SameDescription(b.m_pListFont);
    case EDocField::SubTitle: return a.m_strSubTitle == b.m_strSubTitle;
    case EDocField::Password: return a.m_strPassword == b.m_strPassword;
  }
  return true;
}

void CopyDocField(const CSceduleDoc& from, CSceduleDoc& to, EDocField field) {
  switch (field) {
    case EDocField::DateSeparator: to.m_strDateSep = from.m_strDateSep; break;
    // Copied together, so a merge cannot pair one side's days with the other side's progress.
    case EDocField::FollowUp:
      to.m_strFollowUp = from.m_strFollowUp;
      to.m_strFollowDays = from.m_strFollowDays;
      to.m_strFollowProgress = from.m_strFollowProgress;
      break;
    case EDocField::AutoDelete: to.m_strAutoDelete = from.m_strAutoDelete; break;
    case EDocField::Colors: to.m_pColorArray = from.m_pColorArray; break;
    case EDocField::Reserved: to.m_strReserved = from.m_strReserved; break;
    case EDocField::ListFont: {
      // A new generation, so that views remake their font.
      const unsigned generation = to.m_pListFont.m_nGeneration;
      to.m_pListFont = from.m_pListFont;
      to.m_pListFont.m_nGeneration = generation + 1;
      break;
    }
    case EDocField::SubTitle: to.m_strSubTitle = from.m_strSubTitle; break;
    case EDocField::Password: to.m_strPassword = from.m_strPassword; break;
  }
}

const CSceduleData* FindItemByUid(const CSceduleDoc& doc, const std::string& uid) {
  if (uid.empty()) return nullptr;
  for (const auto& item : doc.m_pItemArray) {
    if (item->m_strUid == uid) return item.get();
  }
  return nullptr;
}

// The inputs are not changed. An item without a UID cannot be matched and therefore counts as
// added on its side.
CDocMerge MergeDocuments(const CSceduleDoc& base, const CSceduleDoc& mine, const CSceduleDoc& theirs) {
  CDocMerge result;
  result.m_pMerged = CopyDocument(mine);
  CSceduleDoc& merged = *result.m_pMerged;
  const CUidIndex baseItems = IndexByUid(base);
  const CUidIndex theirItems = IndexByUid(theirs);
  const CUidIndex myItems = IndexByUid(mine);

  for (EDocField field : kDocFields) {
    // Nothing to take when theirs left the field alone or both sides agree. With base "/", mine
    // "/" and theirs "-", the merge gets "-"; had mine been ".", it would be a conflict and "."
    // would stay.
    if (SameDocField(base, theirs, field) || SameDocField(mine, theirs, field)) continue;
    if (SameDocField(base, mine, field)) {
      CopyDocField(theirs, merged, field);
    } else {
      // The item field is only a filler here, as the true marks a conflict of settings.
      result.m_conflicts.push_back({std::string(), true, EItemField::Priority, field});
    }
  }

  // Mine's items, in mine's order, each merged with theirs or dropped.
  std::vector<std::unique_ptr<CSceduleData>> items;
  // The UIDs the merge already holds; the second pass uses them to skip items and to find
  // insertion places.
  std::unordered_set<std::string> placed;
  for (auto& item : merged.m_pItemArray) {
    const std::string& uid = item->m_strUid;
    const CSceduleData* inBase = Find(baseItems, uid);
    const CSceduleData* inTheirs = Find(theirItems, uid);
    // Unknown to base as well means added here, so it is kept without a report.
    if (inTheirs == nullptr) {
      // Deleted by them: kept only when changed here.
      if (inBase != nullptr && inBase->SameBody(*item)) continue;
      if (inBase != nullptr) result.m_keptDeleted.push_back(uid);
      if (!uid.empty()) placed.insert(uid);
      items.push_back(std::move(item));
      continue;
    }
    // Starts from mine's item, so when base has none, mine's values stand beside the conflicts
    // listed.
    CItemMerge one{*item, {}, {}};
    if (inBase != nullptr) {
      one = MergeItem(*inBase, *item, *inTheirs);
    } else {
      // Added on both sides under one UID: every differing field is a conflict.
      for (EItemField field : kItemFields) {
        if (!SameField(*item, *inTheirs, field)) one.m_conflicts.push_back(field);
      }
    }
    for (EItemField field : one.m_conflicts) result.m_conflicts.push_back({uid, false, field, EDocField{}});
    placed.insert(uid);
    items.push_back(std::make_unique<CSceduleData>(std::move(one.m_merged)));
  }

  // Theirs' items that mine lacks: added there, or deleted here.
  for (size_t i = 0; i < theirs.m_pItemArray.size(); ++i) {
    const CSceduleData& item = *theirs.m_pItemArray[i];
    if (!item.m_strUid.empty() && placed.count(item.m_strUid) != 0) continue;
    if (Find(myItems, item.m_strUid) != nullptr) continue;  // merged above
    const CSceduleData* inBase = Find(baseItems, item.m_strUid);
    // The mirror of the first pass: a deletion here holds only if theirs did not change the item,
    // otherwise it comes back and is reported.
    if (inBase != nullptr && inBase->SameBody(item)) continue;  // deleted here, unchanged there
    if (inBase != nullptr) result.m_keptDeleted.push_back(item.m_strUid);
    // After the nearest earlier item of theirs that the merge holds.
    size_t at = 0;
    // Walks back to the closest predecessor already placed. With theirs A B X C and merged items A
    // C B, X follows B and gives A C B X. Without such a predecessor it goes to the front.
    for (size_t j = i; j-- > 0;) {
      const std::string& before = theirs.m_pItemArray[j]->m_strUid;
      if (before.empty() || placed.count(before) == 0) continue;
      for (size_t k = 0; k < items.size(); ++k) {
        if (items[k]->m_strUid == before) {
          at = k + 1;
          break;
        }
      }
      break;
    }
    // Lets the next new item follow this one, so a run of additions keeps theirs' order.
    if (!item.m_strUid.empty()) placed.insert(item.m_strUid);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<CSceduleData>(item));
  }
  // The old array holds null pointers where items were moved out, so it has to be replaced as a
  // whole.
  merged.m_pItemArray = std::move(items);
  // Flags go by index and the indexes have changed, so the merge starts with nothing selected.
  merged.m_szSelect.assign(std::max<size_t>(CSceduleDoc::kMinSelectFlags, merged.m_pItemArray.size()), '0');
  merged.m_nSelCount = 0;
  merged.m_nSelLast = CSceduleDoc::kMinSelectFlags - 1;
  return result;
}

void TakeTheirs(CSceduleDoc& merged, const CSceduleDoc& theirs, const CDocConflict& conflict) {
  if (conflict.m_bSetting) {
    CopyDocField(theirs, merged, conflict.m_eDocField);
    return;
  }
  const CSceduleData* from = FindItemByUid(theirs, conflict.m_strUid);
  // Theirs has no such item, so merged stays as it is.
  if (from == nullptr) return;
  for (auto& item : merged.m_pItemArray) {
    if (item->m_strUid == conflict.m_strUid) CopyField(*from, *item, conflict.m_eItemField);
  }
}

// A deep copy of items and settings with the path name and modified flag, but with no item
// selected.
std::unique_ptr<CSceduleDoc> CopyDocument(const CSceduleDoc& doc) {
  auto copy = std::make_unique<CSceduleDoc>();
  for (const auto& item : doc.m_pItemArray)
    copy->m_pItemArray.push_back(std::make_unique<CSceduleData>(*item));
  for (EDocField field : kDocFields) CopyDocField(doc, *copy, field);
  // CopyDocField raised the generation; the copy gets the source's number back.
  copy->m_pListFont.m_nGeneration = doc.m_pListFont.m_nGeneration;
  copy->m_szSelect.assign(std::max<size_t>(CSceduleDoc::kMinSelectFlags, copy->m_pItemArray.size()), '0');
  copy->SetPathName(doc.GetPathName());
  copy->SetModifiedFlag(doc.IsModified());
  return copy;
}

// Leaves doc's path name and modified flag untouched; from is left without its items.
void TakeContent(CSceduleDoc& doc, CSceduleDoc&& from) {
  std::unordered_set<std::string> selected;
  // Must run before the items are replaced, while flags and UIDs still belong together.
  for (int i = 0; i < doc.ItemCount(); ++i) {
    if (doc.IsSelected(i) && !doc.Item(i).m_strUid.empty()) selected.insert(doc.Item(i).m_strUid);
  }
  doc.m_pItemArray = std::move(from.m_pItemArray);
  for (EDocField field : kDocFields) {
    // Copying only what differs keeps the generation of an equal font, so views need not remake
    // it.
    if (!SameDocField(doc, from, field)) CopyDocField(from, doc, field);
  }
  doc.m_szSelect.assign(std::max<size_t>(CSceduleDoc::kMinSelectFlags, doc.m_pItemArray.size()), '0');
  doc.m_nSelCount = 0;
  doc.m_nSelLast = CSceduleDoc::kMinSelectFlags - 1;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    // The selection follows the item to its new index. Items without a UID were not collected and
    // end up unselected.
    if (selected.count(doc.Item(i).m_strUid) != 0) doc.SetSelected(i, true);
  }
  // Pointers into the old items are gone with them.
  doc.m_pOverdueItems.clear();
  doc.m_pCheckPointItems.clear();
}

}  // namespace hibinote
