#pragma once
// The selection rules every document command follows, and the model side
// of the core commands: finding, releasing, selecting and deleting items.

#include <vector>

#include "resources/commands.h"
#include "schedule_doc.h"

namespace hibinote {

// Whether a command with that rule is enabled: n items, s selected.
bool IsEnabled(EEnable rule, int itemCount, int selCount);

// The one selected item: the first set flag scanning from m_nSelLast down;
// -1 when none.
int FindSelectedItem(const CSceduleDoc& doc);
// Clears the flag of that item and counts it off.
void DeselectItem(CSceduleDoc& doc, int index);
// The selected items in list order (flags 0 .. m_nSelLast).
std::vector<CSceduleData*> SelectedItems(CSceduleDoc& doc);
// After a command on all selected items: none selected, flags up to
// m_nSelLast cleared.
void ClearSelection(CSceduleDoc& doc);
// Select all when nothing is selected, otherwise select none.
void SelectAllOrNone(CSceduleDoc& doc);
// The row alone becomes selected (double and right click).
void SelectOnly(CSceduleDoc& doc, int index);
// Left click: toggles the row, raising m_nSelLast to it when selecting.
void ToggleSelection(CSceduleDoc& doc, int index);
// Removes every selected item (scanning down from m_nSelLast), clears the
// flags the removals made stale, and resets the selection. Returns the
// number removed; the document is marked modified when it is not 0.
int DeleteSelectedItems(CSceduleDoc& doc);

// The add command: a new item from the item dialog's fields (no memo) whose
// history starts today, appended and the document marked modified. False,
// and nothing changed, when the document holds all the items it can.
bool AddItemFromFields(CSceduleDoc& doc, const CSceduleData& fields, const CDate& today);

// The update command works on the items in place; the document is marked
// modified only when one of them really differs from before.
std::vector<CSceduleData> SnapshotItems(const std::vector<CSceduleData*>& items);
bool MarkModifiedIfChanged(CSceduleDoc& doc, const std::vector<CSceduleData*>& items,
                           const std::vector<CSceduleData>& before);

// The font command: the chosen logical font (with its point size in tenths)
// becomes the list font, made anew; the view applies it on its next drawing.
void SetListFont(CSceduleDoc& doc, const CLogFont& logFont, int16_t pointSizeTenths);

}  // namespace hibinote
