// Selection rules and the model side of the core document commands.

#include <gtest/gtest.h>

#include "model/doc_commands.h"

namespace hibinote {
namespace {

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

int SetFlags(const CSceduleDoc& doc) {
  return static_cast<int>(std::count(doc.m_szSelect.begin(), doc.m_szSelect.end(), '1'));
}

TEST(DocCommands, EnablingBySelection) {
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
  ToggleSelection(doc, 5);
  EXPECT_EQ(doc.m_nSelCount, 0);
  EXPECT_EQ(FindSelectedItem(doc), -1);
}

TEST(DocCommands, SelectedItemsInListOrderAndRelease) {
  CSceduleDoc doc;
  WithItems(doc, 8);
  ToggleSelection(doc, 7);
  ToggleSelection(doc, 1);
  const auto items = SelectedItems(doc);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->m_strTitle, "item 1");
  EXPECT_EQ(items[1]->m_strTitle, "item 7");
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
    EXPECT_TRUE(doc.IsModified());
  }
  // With nothing selected nothing changes.
  CSceduleDoc none;
  WithItems(none, 3);
  EXPECT_EQ(DeleteSelectedItems(none), 0);
  EXPECT_EQ(none.ItemCount(), 3);
  EXPECT_FALSE(none.IsModified());
}

}  // namespace
}  // namespace hibinote
