#pragma once
// The sort command's reordering of a document's items by priority,
// deadline or progress, ascending or descending. Equal keys keep their
// relative order in both directions. Priority and progress compare their
// stored texts byte by byte ("完" after every number); deadlines compare in
// time order: the year with its century (yy >= 94 is 19yy, else 20yy),
// then month and day, then the time of day, where a deadline without a
// time comes first, 12 AM is the first hour and 12 PM is noon.
//
// Only the order of the items changes: the selection flags stay at their
// row positions.

#include <cstdint>

#include "schedule_doc.h"

namespace hibinote {

enum class ESortKey : int16_t { None = 0, Priority = 1, Deadline = 2, Progress = 3 };
enum class ESortOrder : int16_t { None = 0, Ascending = 1, Descending = 2 };

struct CSortChoice {
  ESortKey m_nKey = ESortKey::None;
  ESortOrder m_nOrder = ESortOrder::None;
  bool operator==(const CSortChoice&) const = default;
};

// The sort dialog's buttons to its result: keyIndex and orderIndex are the
// checked button's index in its group (priority, deadline, progress;
// ascending, descending), -1 when none. Without both, the key is None.
CSortChoice SortChoiceFromButtons(int keyIndex, int orderIndex);

// True when a lies strictly before b for the key, ascending.
bool SortKeyLess(ESortKey key, const CSceduleData& a, const CSceduleData& b);

// Sorts when the choice names a key and an order; then marks the document
// modified (also when nothing moved) and returns true. Otherwise nothing
// changes and it returns false.
bool SortItems(CSceduleDoc& doc, const CSortChoice& choice);

}  // namespace hibinote
