/*
 * Replays a recorded command on a document, forwards or backwards. Redo removes items, reorders
 * the rest, inserts the added ones and then applies the edits; Undo runs the same steps in exactly
 * the opposite order, because every recorded index is valid only at its own stage. Both finish
 * with the settings and the selection. The record itself is only copied from, so one change can be
 * undone and redone repeatedly.
 */
#include "doc_change.h"

#include <algorithm>
#include <memory>

#include "schedule_doc.h"

namespace hibinote {

namespace {

void ApplySelection(const CSelectionState& state, CSceduleDoc& doc) {
  doc.m_szSelect = state.m_szSelect;
  const size_t needed = std::max<size_t>(CSceduleDoc::kMinSelectFlags, doc.m_pItemArray.size());
  // The flags are padded with '0' to one per item, and never below the minimum; a longer string is
  // not shortened.
  if (doc.m_szSelect.size() < needed) doc.m_szSelect.resize(needed, '0');
  doc.m_nSelCount = state.m_nSelCount;
  doc.m_nSelLast = state.m_nSelLast;
}

// An item takes its recorded state, but keeps an identity it was given
// since (a save gives one to an item that had none): identities are made
// once and kept.
void Restore(CSceduleData& item, const CSceduleData& state) {
  // Taken out first, because the assignment overwrites it. A recorded identity wins over this one.
  std::string uid = std::move(item.m_strUid);
  item = state;
  if (item.m_strUid.empty()) item.m_strUid = std::move(uid);
}

void Insert(CSceduleDoc& doc, int index, const CSceduleData& item) {
  auto& items = doc.m_pItemArray;
  // An index past the end appends instead.
  const auto at = std::min<size_t>(static_cast<size_t>(index), items.size());
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<CSceduleData>(item));
}

// Reorders the items so that the one at place order[j] goes to place j;
// backwards, the one at place j goes back to order[j].
void Reorder(CSceduleDoc& doc, const std::vector<int>& order, bool backwards) {
  // With order {2, 0, 1}, A B C becomes C A B, and backwards C A B becomes A B C again. The order
  // must hold each place exactly once, or a slot would be left null.
  auto& items = doc.m_pItemArray;
  if (order.empty() || order.size() != items.size()) return;
  std::vector<std::unique_ptr<CSceduleData>> moved(items.size());
  for (size_t j = 0; j < order.size(); ++j) {
    const auto k = static_cast<size_t>(order[j]);
    if (backwards) {
      moved[k] = std::move(items[j]);
    } else {
      moved[j] = std::move(items[k]);
    }
  }
  items = std::move(moved);
}

}  // namespace

CSelectionState SelectionOf(const CSceduleDoc& doc) {
  return {doc.m_szSelect, doc.m_nSelCount, doc.m_nSelLast};
}

bool CDocSettings::Same(const CDocSettings& o) const {
  return m_strDateSep == o.m_strDateSep && m_strFollowUp == o.m_strFollowUp &&
         m_strFollowDays == o.m_strFollowDays && m_strFollowProgress == o.m_strFollowProgress &&
         m_strAutoDelete == o.m_strAutoDelete && m_pColorArray == o.m_pColorArray &&
         m_strReserved == o.m_strReserved && m_pListFont.SameDescription(o.m_pListFont) &&
         m_pListFont.m_logFont == o.m_pListFont.m_logFont && m_strSubTitle == o.m_strSubTitle &&
         m_strPassword == o.m_strPassword;
}

CDocSettings SettingsOf(const CSceduleDoc& doc) {
  return {doc.m_strDateSep,    doc.m_strFollowUp, doc.m_strFollowDays, doc.m_strFollowProgress,
          doc.m_strAutoDelete, doc.m_pColorArray, doc.m_strReserved,   doc.m_pListFont,
          doc.m_strSubTitle,   doc.m_strPassword};
}

void ApplySettings(const CDocSettings& s, CSceduleDoc& doc) {
  const bool fontChanged = !(SettingsOf(doc).m_pListFont.SameDescription(s.m_pListFont) &&
                             doc.m_pListFont.m_logFont == s.m_pListFont.m_logFont);
  doc.m_strDateSep = s.m_strDateSep;
  doc.m_strFollowUp = s.m_strFollowUp;
  doc.m_strFollowDays = s.m_strFollowDays;
  doc.m_strFollowProgress = s.m_strFollowProgress;
  doc.m_strAutoDelete = s.m_strAutoDelete;
  doc.m_pColorArray = s.m_pColorArray;
  doc.m_strReserved = s.m_strReserved;
  doc.m_strSubTitle = s.m_strSubTitle;
  doc.m_strPassword = s.m_strPassword;
  // An equal font is not assigned, so its generation stays and views have nothing to remake.
  if (fontChanged) {
    // A new generation, never an old one: a view compares it with the
    // font it made last.
    const unsigned generation = doc.m_pListFont.m_nGeneration;
    doc.m_pListFont = s.m_pListFont;
    // The assignment above brought the recorded generation along. A document at 5 that takes a
    // font recorded at 3 ends at 6.
    doc.m_pListFont.m_nGeneration = generation + 1;
    doc.m_bFontChanged = 1;
  }
}

// A difference in the selection alone still counts as empty.
bool CDocChange::IsEmpty() const {
  return m_removed.empty() && m_order.empty() && m_added.empty() && m_edited.empty() &&
         !m_settingsBefore.has_value();
}

void CDocChange::Redo(CSceduleDoc& doc) const {
  // From the highest index down, so the lower ones stay valid: with 1 and 3 removed, taking out 1
  // first would make 3 point at the former item 4.
  for (auto it = m_removed.rbegin(); it != m_removed.rend(); ++it) doc.RemoveItem(it->first);
  Reorder(doc, m_order, false);
  // Ascending, so everything that belongs before an item is in place when its final index is used.
  for (const auto& [index, item] : m_added) Insert(doc, index, item);
  for (const CEdit& edit : m_edited) {
    if (edit.m_nIndex < doc.ItemCount()) Restore(doc.Item(edit.m_nIndex), edit.m_after);
  }
  if (m_settingsAfter) ApplySettings(*m_settingsAfter, doc);
  // After the items, since the flags are sized by their number.
  ApplySelection(m_selectAfter, doc);
  doc.SetModifiedFlag();
}

void CDocChange::Undo(CSceduleDoc& doc) const {
  // First, because these indexes still count the added items removed next.
  for (const CEdit& edit : m_edited) {
    if (edit.m_nIndex < doc.ItemCount()) Restore(doc.Item(edit.m_nIndex), edit.m_before);
  }
  for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) doc.RemoveItem(it->first);
  Reorder(doc, m_order, true);
  // Ascending indexes from before the command fit only now, with the additions gone and the old
  // order back.
  for (const auto& [index, item] : m_removed) Insert(doc, index, item);
  if (m_settingsBefore) ApplySettings(*m_settingsBefore, doc);
  ApplySelection(m_selectBefore, doc);
  doc.SetModifiedFlag();
}

}  // namespace hibinote
