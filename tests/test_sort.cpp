// The sort command's resulting order, and what it leaves alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/sort.h"

namespace hibinote {
namespace {

// One item: a title that names it and the fields the keys read.
struct CRow {
  const char* m_pszTitle;
  const char* m_pszPriority;
  const char* m_pszProgress;  // UTF-8
  const char* m_pszYear;
  const char* m_pszMonth;
  const char* m_pszDay;
  const char* m_pszAmPm;
  const char* m_pszHour;
  const char* m_pszMinute;
};

struct CSortCase {
  const char* m_pszName;
  std::vector<CRow> m_rows;
  CSortChoice m_choice;
  bool m_bSorted;
  std::vector<std::string> m_order;  // titles afterwards
};

constexpr CSortChoice kPriorityUp{ESortKey::Priority, ESortOrder::Ascending};
constexpr CSortChoice kPriorityDown{ESortKey::Priority, ESortOrder::Descending};
constexpr CSortChoice kDeadlineUp{ESortKey::Deadline, ESortOrder::Ascending};
constexpr CSortChoice kDeadlineDown{ESortKey::Deadline, ESortOrder::Descending};
constexpr CSortChoice kProgressUp{ESortKey::Progress, ESortOrder::Ascending};
constexpr CSortChoice kProgressDown{ESortKey::Progress, ESortOrder::Descending};

const std::vector<CRow> kPriorities = {
    {"c1", "C", " 0", "26", " 1", " 1", "", "", ""}, {"a1", "A", " 0", "26", " 1", " 1", "", "", ""},
    {"c2", "C", " 0", "26", " 1", " 1", "", "", ""}, {"b1", "B", " 0", "26", " 1", " 1", "", "", ""},
    {"a2", "A", " 0", "26", " 1", " 1", "", "", ""},
};
const std::vector<CRow> kProgress = {
    {"p10", "A", "10", "26", " 1", " 1", "", "", ""}, {"done", "A", "完", "26", " 1", " 1", "", "", ""},
    {"p5", "A", " 5", "26", " 1", " 1", "", "", ""},  {"p95", "A", "95", "26", " 1", " 1", "", "", ""},
    {"p0", "A", " 0", "26", " 1", " 1", "", "", ""},
};
// One day with and without times, and the turn of the century.
const std::vector<CRow> kDeadlines = {
    {"pm12", "A", " 0", "95", " 6", " 1", "PM", "12", "00"},
    {"y2000", "A", " 0", "00", " 1", " 1", "", "", ""},
    {"am9", "A", " 0", "95", " 6", " 1", "AM", " 9", "00"},
    {"pm11", "A", " 0", "95", " 6", " 1", "PM", "11", "00"},
    {"am12", "A", " 0", "95", " 6", " 1", "AM", "12", "30"},
    {"notime", "A", " 0", "95", " 6", " 1", "", "", ""},
    {"y1999", "A", " 0", "99", "12", "31", "PM", "11", "55"},
    {"am9b", "A", " 0", "95", " 6", " 1", "AM", " 9", "00"},
    {"pm1", "A", " 0", "95", " 6", " 1", "PM", " 1", "05"},
    {"y2010", "A", " 0", "10", " 1", " 1", "", "", ""},
    {"june2", "A", " 0", "95", " 6", " 2", "", "", ""},
};

const CSortCase kCases[] = {
    {"PriorityAscendingKeepsEqualOrder", kPriorities, kPriorityUp, true, {"a1", "a2", "b1", "c1", "c2"}},
    {"PriorityDescendingKeepsEqualOrder", kPriorities, kPriorityDown, true, {"c1", "c2", "b1", "a1", "a2"}},
    {"ProgressAscendingDoneLast", kProgress, kProgressUp, true, {"p0", "p5", "p10", "p95", "done"}},
    {"ProgressDescendingDoneFirst", kProgress, kProgressDown, true, {"done", "p95", "p10", "p5", "p0"}},
    {"DeadlineAscending",
     kDeadlines,
     kDeadlineUp,
     true,
     {"notime", "am12", "am9", "am9b", "pm12", "pm1", "pm11", "june2", "y1999", "y2000", "y2010"}},
    {"DeadlineDescending",
     kDeadlines,
     kDeadlineDown,
     true,
     {"y2010", "y2000", "y1999", "june2", "pm11", "pm1", "pm12", "am9", "am9b", "am12", "notime"}},
    {"OnlyAKeyDoesNothing",
     kPriorities,
     {ESortKey::Priority, ESortOrder::None},
     false,
     {"c1", "a1", "c2", "b1", "a2"}},
    {"OnlyADirectionDoesNothing",
     kPriorities,
     {ESortKey::None, ESortOrder::Ascending},
     false,
     {"c1", "a1", "c2", "b1", "a2"}},
    {"OneItem", {{"only", "B", " 0", "26", " 1", " 1", "", "", ""}}, kPriorityDown, true, {"only"}},
};

void Fill(CSceduleDoc& doc, const std::vector<CRow>& rows) {
  for (const CRow& row : rows) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = row.m_pszTitle;
    item->m_strPriority = row.m_pszPriority;
    item->m_strProgress = Cp932FromLiteral(row.m_pszProgress);
    item->m_strYear = row.m_pszYear;
    item->m_strMonth = row.m_pszMonth;
    item->m_strDay = row.m_pszDay;
    item->m_strAmPm = row.m_pszAmPm;
    item->m_strHour = row.m_pszHour;
    item->m_strMinute = row.m_pszMinute;
    ASSERT_TRUE(doc.AddItem(std::move(item)));
  }
}

std::vector<std::string> Titles(const CSceduleDoc& doc) {
  std::vector<std::string> titles;
  for (int i = 0; i < doc.ItemCount(); ++i) titles.push_back(doc.Item(i).m_strTitle);
  return titles;
}

TEST(Sort, ResultingOrder) {
  for (const CSortCase& c : kCases) {
    SCOPED_TRACE(c.m_pszName);
    CSceduleDoc doc;
    Fill(doc, c.m_rows);
    // Rows 0 and 2 selected: the flags stay with the rows, not the items.
    doc.SetSelected(0, true);
    if (doc.ItemCount() > 2) doc.SetSelected(2, true);
    const std::string flags = doc.m_szSelect;
    const int selCount = doc.m_nSelCount;
    const int selLast = doc.m_nSelLast;
    doc.SetModifiedFlag(false);

    EXPECT_EQ(SortItems(doc, c.m_choice), c.m_bSorted);
    EXPECT_EQ(Titles(doc), c.m_order);
    EXPECT_EQ(doc.IsModified(), c.m_bSorted);
    EXPECT_EQ(doc.m_szSelect, flags);
    EXPECT_EQ(doc.m_nSelCount, selCount);
    EXPECT_EQ(doc.m_nSelLast, selLast);
  }
}

// Descending then ascending gives the ascending order with equal keys in
// the order they had before both sorts.
TEST(Sort, DescendingThenAscending) {
  CSceduleDoc doc;
  Fill(doc, kPriorities);
  ASSERT_TRUE(SortItems(doc, kPriorityDown));
  ASSERT_TRUE(SortItems(doc, kPriorityUp));
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"a1", "a2", "b1", "c1", "c2"}));
}

TEST(Sort, ChoiceFromTheDialogsButtons) {
  struct Case {
    int m_nKey;
    int m_nOrder;
    CSortChoice m_choice;
  };
  const Case cases[] = {
      {0, 0, {ESortKey::Priority, ESortOrder::Ascending}},
      {1, 1, {ESortKey::Deadline, ESortOrder::Descending}},
      {2, 0, {ESortKey::Progress, ESortOrder::Ascending}},
      {-1, 0, {ESortKey::None, ESortOrder::Ascending}},
      {1, -1, {ESortKey::None, ESortOrder::None}},
      {-1, -1, {ESortKey::None, ESortOrder::None}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortChoiceFromButtons(c.m_nKey, c.m_nOrder), c.m_choice) << c.m_nKey << " " << c.m_nOrder;
  }
}

}  // namespace
}  // namespace hibinote

namespace hibinote {
namespace {

// The neighbour-swap passes the command is defined by, on the stored
// texts; for priority and progress the sort must give exactly their order.
void PassSort(std::vector<CSceduleData>& items, ESortKey key, bool ascending) {
  const auto text = [key](const CSceduleData& item) {
    return key == ESortKey::Priority ? item.m_strPriority : item.m_strProgress;
  };
  const size_t n = items.size();
  for (size_t p = 1; p < n; ++p) {
    for (size_t j = 0; j + p < n; ++j) {
      const int order = text(items[j]).compare(text(items[j + 1]));
      if (ascending ? order > 0 : order < 0) std::swap(items[j], items[j + 1]);
    }
  }
}

TEST(Sort, SameOrderAsTheSwapPasses) {
  const char* priorities[] = {"A", "B", "C", "G"};
  const std::string progress[] = {" 0", " 5", "10", "95", kProgressDone};
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 50; ++round) {
    std::vector<CSceduleData> items(next() % 12 + 1);
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].m_strTitle = std::to_string(i);
      items[i].m_strPriority = priorities[next() % 4];
      items[i].m_strProgress = progress[next() % 5];
    }
    for (ESortKey key : {ESortKey::Priority, ESortKey::Progress}) {
      for (bool ascending : {true, false}) {
        CSceduleDoc doc;
        for (const CSceduleData& item : items) ASSERT_TRUE(doc.AddItem(std::make_unique<CSceduleData>(item)));
        std::vector<CSceduleData> expected = items;
        PassSort(expected, key, ascending);
        SortItems(doc, {key, ascending ? ESortOrder::Ascending : ESortOrder::Descending});
        std::vector<std::string> want;
        for (const CSceduleData& item : expected) want.push_back(item.m_strTitle);
        EXPECT_EQ(Titles(doc), want) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace hibinote
