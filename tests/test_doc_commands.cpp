// Selection rules and the model side of the core document commands.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "model/doc_commands.h"
#include "model/item_texts.h"

namespace hibinote {
namespace {

// Checks the selection rules and the add, delete, update and font commands directly on documents
// in memory. The selection lives in three places that have to agree: the flags in m_szSelect, the
// count m_nSelCount and m_nSelLast, the upper end of the scans for selected rows. The tests
// therefore check them side by side after a command. The item text tests cover the table and the
// copying of fields that these commands build on.
CSceduleDoc& WithItems(CSceduleDoc& doc, int n) {
  for (int i = 0; i < n; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = "item " + std::to_string(i);
    doc.AddItem(std::move(item));
  }
  return doc;
}

std::vector<std::string> Titles(const CSceduleDoc& doc) {
  std::vector<std::string> titles;
  for (int i = 0; i < doc.ItemCount(); ++i) titles.push_back(doc.Item(i).m_strTitle);
  return titles;
}

// Counts the flags themselves instead of trusting m_nSelCount, so that a flag left behind shows
// up.
int SetFlags(const CSceduleDoc& doc) {
  return static_cast<int>(std::count(doc.m_szSelect.begin(), doc.m_szSelect.end(), '1'));
}

TEST(DocCommands, EnablingBySelection) {
  // The first three columns stand for 0, 1 and 2 selected out of 3 items; noItems is an empty list
  // with nothing selected.
  struct Case {
    EEnable rule;
    bool none, one, two, noItems;
  };
  const Case cases[] = {
      {EEnable::Always, true, true, true, true},
      {EEnable::HasItems, true, true, true, false},
      {EEnable::AnySelected, false, true, true, false},
      {EEnable::AnySelectedWithItems, false, true, true, false},
      {EEnable::OneSelected, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rule));
    EXPECT_EQ(IsEnabled(c.rule, 3, 0), c.none);
    EXPECT_EQ(IsEnabled(c.rule, 3, 1), c.one);
    EXPECT_EQ(IsEnabled(c.rule, 3, 2), c.two);
    EXPECT_EQ(IsEnabled(c.rule, 0, 0), c.noItems);
  }
}

TEST(DocCommands, SelectAllTwiceAndClickAfterClearing) {
  CSceduleDoc doc;
  WithItems(doc, 8);
  ToggleSelection(doc, 2);
  SelectAllOrNone(doc);  // something selected: select none
  EXPECT_EQ(doc.m_nSelCount, 0);
  EXPECT_EQ(doc.m_nSelLast, 0);
  EXPECT_EQ(SetFlags(doc), 0);
  // Nothing is selected now, so the same call selects all 8 rows and m_nSelLast becomes the last
  // index, 7.
  SelectAllOrNone(doc);
  EXPECT_EQ(doc.m_nSelCount, 8);
  EXPECT_EQ(doc.m_nSelLast, 7);
  EXPECT_EQ(SetFlags(doc), 8);
  SelectAllOrNone(doc);
  EXPECT_EQ(SetFlags(doc), 0);
  // With m_nSelLast at 0, a click on row 5 raises it so the scans find the row.
  ToggleSelection(doc, 5);
  EXPECT_EQ(doc.m_nSelLast, 5);
  EXPECT_EQ(FindSelectedItem(doc), 5);
  // A second click on the row takes the selection back, and the search then gives -1.
  ToggleSelection(doc, 5);
  EXPECT_EQ(doc.m_nSelCount, 0);
  EXPECT_EQ(FindSelectedItem(doc), -1);
}

TEST(DocCommands, SelectedItemsInListOrderAndRelease) {
  CSceduleDoc doc;
  WithItems(doc, 8);
  // Selected from the bottom up, yet SelectedItems returns them in row order: 1, then 7.
  ToggleSelection(doc, 7);
  ToggleSelection(doc, 1);
  const auto items = SelectedItems(doc);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->m_strTitle, "item 1");
  EXPECT_EQ(items[1]->m_strTitle, "item 7");
  // The two earlier selections are dropped, which leaves a single flag, and m_nSelLast comes down
  // from 7 to 3.
  SelectOnly(doc, 3);
  EXPECT_EQ(SetFlags(doc), 1);
  EXPECT_EQ(doc.m_nSelLast, 3);
  EXPECT_EQ(FindSelectedItem(doc), 3);
  DeselectItem(doc, 3);
  EXPECT_EQ(doc.m_nSelCount, 0);
  ToggleSelection(doc, 0);
  ToggleSelection(doc, 6);
  ClearSelection(doc);
  EXPECT_EQ(doc.m_nSelCount, 0);
  EXPECT_EQ(SetFlags(doc), 0);
}

TEST(DocCommands, Delete) {
  struct Case {
    const char* name;
    std::vector<int> select;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"all", {0, 1, 2, 3, 4}, {}},
      {"the row at m_nSelLast", {4}, {"item 0", "item 1", "item 2", "item 3"}},
      {"a middle row", {2}, {"item 0", "item 1", "item 3", "item 4"}},
      {"two apart", {1, 3}, {"item 0", "item 2", "item 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSceduleDoc doc;
    WithItems(doc, 5);
    // The row that takes all five goes through SelectAllOrNone, so deletion is also tried on a
    // selection made that way.
    if (c.select.size() == 5) {
      SelectAllOrNone(doc);
    } else {
      for (int i : c.select) ToggleSelection(doc, i);
    }
    EXPECT_EQ(DeleteSelectedItems(doc), static_cast<int>(c.select.size()));
    EXPECT_EQ(Titles(doc), c.left);
    EXPECT_EQ(doc.m_nSelCount, 0);
    EXPECT_EQ(doc.m_nSelLast, 0);
    EXPECT_EQ(SetFlags(doc), 0);  // the row moved into a deleted place is not selected
    // This comes from the deletion: WithItems leaves the flag off, as the last check of this test
    // shows.
    EXPECT_TRUE(doc.IsModified());
  }
  // With nothing selected nothing changes.
  CSceduleDoc none;
  WithItems(none, 3);
  EXPECT_EQ(DeleteSelectedItems(none), 0);
  EXPECT_EQ(none.ItemCount(), 3);
  EXPECT_FALSE(none.IsModified());
}

// The table of texts is what the constructor, the file body, the dialog and
// the dump go over: each member once, in the constructor's argument order.
TEST(ItemTexts, TableFollowsTheConstructorOrderAndNamesEachMemberOnce) {
  // Each text carries its own argument position, so an entry of the table that is out of order
  // shows as a wrong number.
  const CSceduleData item("t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10", "t11", "t12",
                          "t13", "t14", "t15", "t16", 1);
  // A set drops duplicates, so a name used twice makes it smaller than the table.
  std::set<std::string> names;
  for (size_t i = 0; i < kItemTexts.size(); ++i) {
    EXPECT_EQ(item.*kItemTexts[i].m_pMember, "t" + std::to_string(i)) << kItemTexts[i].m_pszName;
    names.insert(kItemTexts[i].m_pszName);
  }
  EXPECT_EQ(names.size(), kItemTexts.size());
  EXPECT_EQ(item.m_strTitle, "t7");
  EXPECT_EQ(item.m_strMemo, "t9");
  EXPECT_EQ(item.m_strAppParam, "t16");
  // The constant serves as an index here: the entry after that many texts must be appPath.
  EXPECT_EQ(std::string(kItemTexts[kTextsBeforeTrace].m_pszName), "appPath");
}

TEST(ItemTexts, DialogFieldsAreEveryTextButTheMemoAndTheMode) {
  CSceduleData from("A", "27", " 1", " 2", "PM", " 3", "30", "title", "50", "memo", "person", "27", " 1",
                    " 1", "40", "/bin/app", "-x", 0);
  // Gives the source a history, so that the empty one in the target shows it was not copied.
  from.RestartTrace(CDate{2026, 12, 20});
  CSceduleData to;
  to.m_strMemo = "kept";
  to.m_nReviewMode = 1;
  CopyDialogFields(from, to);
  EXPECT_EQ(to.m_strMemo, "kept");
  EXPECT_EQ(to.TraceCount(), 0u);
  // Memo and history are the only parts filled in by hand; whatever else the comparison covers
  // must have come through CopyDialogFields.
  to.m_strMemo = from.m_strMemo;
  to.m_trace = from.m_trace;
  EXPECT_EQ(to, from);
}

TEST(DocCommands, AddFromFieldsStartsTheHistoryAndStopsAtTheLimit) {
  CSceduleDoc doc;
  CSceduleData fields;
  fields.m_strTitle = "new";
  fields.m_strMemo = "not taken";
  fields.m_nReviewMode = 1;
  ASSERT_TRUE(AddItemFromFields(doc, fields, CDate{2026, 12, 20}));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.ItemCount(), 1);
  const CSceduleData& added = doc.Item(0);
  EXPECT_EQ(added.m_strTitle, "new");
  EXPECT_EQ(added.m_strMemo, "");
  EXPECT_EQ(added.m_nReviewMode, 1);
  // A new item starts with a single history point on the day given, with a two-digit year and an
  // actual progress of 0.
  ASSERT_EQ(added.TraceCount(), 1u);
  EXPECT_EQ(added.m_pTraceYear()[0], "26");
  EXPECT_EQ(added.m_pTraceMonth()[0], "12");
  EXPECT_EQ(added.m_pTraceActual()[0], "0");

  // Together with the item added above this makes exactly kMaxItems, so the next one must be
  // refused.
  WithItems(doc, CSceduleDoc::kMaxItems - 1);
  // The first addition set the flag; cleared here, it shows that a refused one does not mark the
  // document.
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(AddItemFromFields(doc, fields, CDate{2026, 12, 20}));
  EXPECT_EQ(doc.ItemCount(), CSceduleDoc::kMaxItems);
  EXPECT_FALSE(doc.IsModified());
}

TEST(DocCommands, UpdateMarksModifiedOnlyOnARealChange) {
  CSceduleDoc doc;
  WithItems(doc, 3);
  // These pointers stay good because no case adds or removes an item.
  std::vector<CSceduleData*> items{&doc.Item(0), &doc.Item(2)};
  struct Case {
    const char* name;
    std::function<void()> edit;
    bool modified;
  };
  // The edits are not taken back between the rows. Each row is judged against a snapshot of its
  // own, so what an earlier one changed does not count again.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a text set to what it was", [&] { doc.Item(2).m_strTitle = "item 2"; }, false},
      {"a text", [&] { doc.Item(2).m_strPerson = "x"; }, true},
      {"the review mode", [&] { doc.Item(0).m_nReviewMode = 1; }, true},
      {"the history",
       [&] {
         doc.Item(0).RestartTrace(CDate{2026, 12, 20});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.SetModifiedFlag(false);
    // The copies have to be taken before the edit. The comparison is by content, so setting a
    // title to the same text leaves the document unmodified.
    const std::vector<CSceduleData> before = SnapshotItems(items);
    c.edit();
    EXPECT_EQ(MarkModifiedIfChanged(doc, items, before), c.modified);
    EXPECT_EQ(doc.IsModified(), c.modified);
  }
}

TEST(DocCommands, SetListFontTakesTheRecordAndAsksForARedraw) {
  CSceduleDoc doc;
  CLogFont chosen = doc.m_pListFont.m_logFont;
  chosen.lfHeight = -20;
  chosen.lfWeight = 700;
  chosen.lfEscapement = 5;
  SetListFont(doc, chosen, 150);
  EXPECT_EQ(doc.m_pListFont.m_nHeight, -20);
  EXPECT_EQ(doc.m_pListFont.m_nWeight, 700);
  // The chosen angle is remembered in m_nEscapement, while the record the font is made from has 0.
  EXPECT_EQ(doc.m_pListFont.m_nEscapement, 5);
  EXPECT_EQ(doc.m_pListFont.m_logFont.lfEscapement, 0);  // the font is always made upright
  EXPECT_EQ(doc.m_pListFont.m_nPointSize, 150);
  EXPECT_EQ(doc.m_bFontChanged, 1);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
}  // namespace hibinote
