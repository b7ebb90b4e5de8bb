#pragma once
// What one command changed in a document, found by comparing the document
// before and after it: the items it removed, added, reordered or changed
// in place, the document's settings and the selection. Undo and Redo take
// the document between the two states, item for item (identities
// included), so that the list, the printout and the file see exactly the
// state the command left or found.
//
// A change applies to the state it was recorded from (Redo) or to (Undo);
// the document's undo history keeps them in order, so that holds. The
// recorder (doc_recorder.h) makes one.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "list_font.h"
#include "schedule_data.h"

namespace hibinote {

class CSceduleDoc;

// The document's own settings, as the file keeps them.
struct CDocSettings {
  std::string m_strDateSep;
  std::string m_strFollowUp;
  std::string m_strFollowDays;
  std::string m_strFollowProgress;
  std::string m_strAutoDelete;
  std::vector<uint32_t> m_pColorArray;
  std::string m_strReserved;
  CListFont m_pListFont;
  std::string m_strSubTitle;
  std::string m_strPassword;

  // Equal as the file and the list see them (the font's description, its
  // logical font and point size).
  bool Same(const CDocSettings& other) const;
};
CDocSettings SettingsOf(const CSceduleDoc& doc);
// The settings become the document's; a changed font is remade for the views.
void ApplySettings(const CDocSettings& settings, CSceduleDoc& doc);

// The selection flags with their count and the highest flag scanned.
struct CSelectionState {
  std::string m_szSelect;
  int m_nSelCount = 0;
  int m_nSelLast = 0;
};
CSelectionState SelectionOf(const CSceduleDoc& doc);

class CDocChange {
 public:
  bool IsEmpty() const;
  // From the state after the command to the state before it, and back.
  // Both mark the document modified; whether it is saved is the history's
  // to tell.
  void Undo(CSceduleDoc& doc) const;
  void Redo(CSceduleDoc& doc) const;

  // Items removed, by their index before the command, ascending.
  std::vector<std::pair<int, CSceduleData>> m_removed;
  // The order of the items kept: entry j is the place among them, before
  // the command, of the one now j-th among them. Empty when unchanged.
  std::vector<int> m_order;
  // Items added, by their index after the command, ascending.
  std::vector<std::pair<int, CSceduleData>> m_added;
  // Items kept but changed, by their index after the command.
  struct CEdit {
    int m_nIndex = 0;
    CSceduleData m_before;
    CSceduleData m_after;
  };
  std::vector<CEdit> m_edited;
  std::optional<CDocSettings> m_settingsBefore;
  std::optional<CDocSettings> m_settingsAfter;
  CSelectionState m_selectBefore;
  CSelectionState m_selectAfter;
};

}  // namespace hibinote
