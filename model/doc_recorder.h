#pragma once
// The record a document command is run inside: taken before the command,
// it tells afterwards what the command changed, as a CDocChange.

#include <vector>

#include "doc_change.h"

namespace hibinote {

// Taken before a command runs: Finish then tells what it changed. Items
// are known by their objects, so a command that edits in place, deletes,
// adds or reorders is told apart from one that replaces items (a new item
// made where a removed one was freed is told as an edit); either way the
// change is exact.
class CDocRecorder {
 public:
  explicit CDocRecorder(const CSceduleDoc& doc);
  CDocChange Finish(const CSceduleDoc& doc) const;

 private:
  std::vector<const CSceduleData*> m_pItems;
  std::vector<CSceduleData> m_items;
  CDocSettings m_settings;
  CSelectionState m_select;
};

}  // namespace hibinote
