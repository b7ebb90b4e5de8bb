/*
 * Implements the selection state of a document and the commands that act on it. The state is one
 * '0' or '1' per row in m_szSelect, the number of set flags in m_nSelCount, and m_nSelLast as the
 * upper bound for scans; code that changes one has to keep the others in step. Commands find their
 * items through the flags, change the document, and set its modified flag when its content has
 * changed. For an update, SnapshotItems has to run before the edit and MarkModifiedIfChanged after
 * it.
 */
#include "doc_commands.h"

#include <algorithm>

#include "item_identity.h"
#include "item_texts.h"

namespace hibinote {

namespace {

char& Flag(CSceduleDoc& doc, int index) { return doc.m_szSelect[static_cast<size_t>(index)]; }

// Highest flag index the scans may look at.
int ScanTop(const CSceduleDoc& doc) {
  // The size is cast before 1 is subtracted, so an empty flag array gives -1 and the scans do
  // nothing instead of wrapping to a huge index.
  return std::min(doc.m_nSelLast, static_cast<int>(doc.m_szSelect.size()) - 1);
}

}  // namespace

bool IsEnabled(EEnable rule, int n, int s) {
  switch (rule) {
    case EEnable::Always: return true;
    case EEnable::HasItems: return n > 0;
    case EEnable::AnySelected: return s > 0;
    // Differs from AnySelected only when the list is empty but the count is not: n = 0, s = 1 is
    // refused here and accepted there.
    case EEnable::AnySelectedWithItems: return s > 0 && n >= 1;
    case EEnable::OneSelected: return s == 1 && n >= 1;
  }
  return false;
}

int FindSelectedItem(const CSceduleDoc& doc) {
  for (int i = ScanTop(doc); i >= 0; --i) {
    // The first set flag decides. If it lies past the last item the answer is -1, and lower flags
    // are not tried.
    if (doc.m_szSelect[static_cast<size_t>(i)] == '1') return i < doc.ItemCount() ? i : -1;
  }
  return -1;
}

void DeselectItem(CSceduleDoc& doc, int index) {
  // A flag that is not set returns early, so releasing the same row twice cannot count it off
  // twice. m_nSelLast stays, as it is only an upper bound.
  if (index < 0 || index >= static_cast<int>(doc.m_szSelect.size()) || Flag(doc, index) != '1') return;
  Flag(doc, index) = '0';
  --doc.m_nSelCount;
}

std::vector<CSceduleData*> SelectedItems(CSceduleDoc& doc) {
  std::vector<CSceduleData*> items;
  const int top = std::min(ScanTop(doc), doc.ItemCount() - 1);
  for (int i = 0; i <= top; ++i) {
    // The pointers refer to items the document still owns; do not use them once those items are
    // removed.
    if (Flag(doc, i) == '1') items.push_back(&doc.Item(i));
  }
  return items;
}

void ClearSelection(CSceduleDoc& doc) {
  doc.m_nSelCount = 0;
  for (int i = 0; i <= ScanTop(doc); ++i) Flag(doc, i) = '0';
}

void SelectAllOrNone(CSceduleDoc& doc) {
  const int n = doc.ItemCount();
  // Any selection at all, even one row of ten, means this call selects none.
  const bool selectAll = doc.m_nSelCount == 0;
  for (int i = 0; i < n; ++i) Flag(doc, i) = selectAll ? '1' : '0';
  doc.m_nSelCount = selectAll ? n : 0;
  doc.m_nSelLast = selectAll ? n - 1 : 0;
  // Selecting all of an empty list would leave -1 here.
  if (doc.m_nSelLast < 0) doc.m_nSelLast = 0;
}

void SelectOnly(CSceduleDoc& doc, int index) {
  if (index < 0 || index >= doc.ItemCount()) return;
  for (int i = 0; i < doc.ItemCount(); ++i) Flag(doc, i) = '0';
  Flag(doc, index) = '1';
  doc.m_nSelCount = 1;
  doc.m_nSelLast = index;
}

void ToggleSelection(CSceduleDoc& doc, int index) {
  if (index < 0 || index >= doc.ItemCount()) return;
  doc.SetSelected(index, !doc.IsSelected(index));
}

int DeleteSelectedItems(CSceduleDoc& doc) {
  int removed = 0;
  int stop = 0;
  // Going downwards keeps the indexes still to be visited valid after a removal. With flags 1 and
  // 3 set and a count of 2, item 3 goes first, then item 1; the count reaches 0, stop becomes 1
  // and flags 1 to 3 are cleared.
  for (int i = ScanTop(doc); i >= 0; --i) {
    if (Flag(doc, i) != '1') continue;
    // A set flag without an item is still counted off below, but removes nothing.
    if (i < doc.ItemCount()) {
      doc.RemoveItem(i);
      doc.SetModifiedFlag();
      ++removed;
    }
    if (--doc.m_nSelCount <= 0) {
      stop = i;
      break;
    }
  }
  // The flags at and above the lowest removal now describe other items.
  for (int i = stop; i <= ScanTop(doc); ++i) Flag(doc, i) = '0';
  doc.m_nSelLast = 0;
  doc.m_nSelCount = 0;
  return removed;
}

bool AddItemFromFields(CSceduleDoc& doc, const CSceduleData& fields, const CDate& today) {
  if (!doc.CanAddItem()) return false;
  auto item = std::make_unique<CSceduleData>();
  CopyDialogFields(fields, *item);
  item->RestartTrace(today);
  // The new item gets its own uid instead of sharing one with the source fields.
  item->m_strUid = NewItemUid();
  if (!doc.AddItem(std::move(item))) return false;
  doc.SetModifiedFlag();
  return true;
}

std::vector<CSceduleData> SnapshotItems(const std::vector<CSceduleData*>& items) {
  std::vector<CSceduleData> copies;
  copies.reserve(items.size());
  for (const CSceduleData* item : items) copies.push_back(*item);
  return copies;
}

bool MarkModifiedIfChanged(CSceduleDoc& doc, const std::vector<CSceduleData*>& items,
                           const std::vector<CSceduleData>& before) {
  // A differing size already counts as a change and skips the loop, which keeps before[i] in
  // range. Both lists must be in the same order, as they are compared by index.
  bool changed = items.size() != before.size();
  for (size_t i = 0; !changed && i < items.size(); ++i) changed = !(*items[i] == before[i]);
  if (changed) doc.SetModifiedFlag();
  return changed;
}

void SetListFont(CSceduleDoc& doc, const CLogFont& logFont, int16_t pointSizeTenths) {
  CListFont& font = doc.m_pListFont;
  font.m_logFont = logFont;
  font.FromLogFont();
  // Set after FromLogFont so that the chosen size is the one that stands, and before MakeFont so
  // that the font is made with it.
  font.m_nPointSize = pointSizeTenths;
  font.MakeFont();
  doc.m_bFontChanged = 1;
  doc.SetModifiedFlag();
}

}  // namespace hibinote
