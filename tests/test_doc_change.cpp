// A command's change to a document, taken back and done again: every
// command's model operation, recorded, undone and redone, leaves the
// document exactly as it was before and after, identities included.

#include <gtest/gtest.h>

#include <functional>

#include "model/color_table.h"
#include "model/cp932.h"
#include "model/doc_recorder.h"
#include "model/doc_commands.h"
#include "model/options.h"
#include "model/review.h"
#include "model/sort.h"

namespace hibinote {
namespace {

void Fill(CSceduleDoc& doc, int n) {
  for (int i = 0; i < n; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = "item " + std::to_string(i);
    item->m_strPriority = std::string(1, static_cast<char>('A' + (i * 7) % 5));
    item->m_strYear = "27";
    item->m_strMonth = " 1";
    item->m_strDay = std::to_string(10 + (i * 3) % 17);
    item->m_strProgress = std::to_string((i * 13) % 90);
    item->m_strUid = "uid-" + std::to_string(i);
    item->RestartTrace({2026, 12, 1});
    doc.AddItem(std::move(item));
  }
}

// What the file, the list and the selection show of a document.
struct CState {
  std::vector<CSceduleData> m_items;
  CDocSettings m_settings;
  std::string m_szSelect;
  int m_nSelCount = 0;
  int m_nSelLast = 0;
};

CState StateOf(const CSceduleDoc& doc) {
  CState state{{}, SettingsOf(doc), doc.m_szSelect, doc.m_nSelCount, doc.m_nSelLast};
  for (int i = 0; i < doc.ItemCount(); ++i) state.m_items.push_back(doc.Item(i));
  return state;
}

void ExpectState(const CSceduleDoc& doc, const CState& expected) {
  const CState now = StateOf(doc);
  ASSERT_EQ(now.m_items.size(), expected.m_items.size());
  for (size_t i = 0; i < now.m_items.size(); ++i) {
    EXPECT_EQ(now.m_items[i], expected.m_items[i]) << "item " << i;
  }
  EXPECT_TRUE(now.m_settings.Same(expected.m_settings));
  EXPECT_EQ(now.m_szSelect, expected.m_szSelect);
  EXPECT_EQ(now.m_nSelCount, expected.m_nSelCount);
  EXPECT_EQ(now.m_nSelLast, expected.m_nSelLast);
}

struct CCommandCase {
  const char* m_pszName;
  std::function<void(CSceduleDoc&)> m_fnRun;
  // What the change holds: removed, added, edited items; order; settings.
  size_t m_nRemoved;
  size_t m_nAdded;
  size_t m_nEdited;
  bool m_bOrder;
  bool m_bSettings;
};

TEST(DocChange, EveryCommandIsUndoneAndRedoneExactly) {
  const CDate today{2026, 12, 20};
  const CCommandCase cases[] = {
      {"delete one",
       [](CSceduleDoc& doc) {
         ToggleSelection(doc, 4);
         DeleteSelectedItems(doc);
       },
       1, 0, 0, false, false},
      {"delete many, first and last among them",
       [](CSceduleDoc& doc) {
         for (int i : {0, 3, 4, 11, 39}) ToggleSelection(doc, i);
         DeleteSelectedItems(doc);
       },
       5, 0, 0, false, false},
      {"add",
       [today](CSceduleDoc& doc) {
         CSceduleData fields;
         fields.m_strTitle = "new";
         AddItemFromFields(doc, fields, today);
       },
       0, 1, 0, false, false},
      {"edit two in place",
       [](CSceduleDoc& doc) {
         doc.Item(2).m_strProgress = "50";
         doc.Item(30).m_strMemo = "memo\r\nline";
         ClearSelection(doc);
       },
       0, 0, 2, false, false},
      {"sort by deadline, descending",
       [](CSceduleDoc& doc) {
         SortItems(doc, {ESortKey::Deadline, ESortOrder::Descending});
       },
       0, 0, 0, true, false},
      {"colours",
       [](CSceduleDoc& doc) {
         CColorScheme colors = ColorSchemeOf(doc);
         colors[kColorOverdue] = Rgb(1, 2, 3);
         ApplyColorScheme(colors, doc);
       },
       0, 0, 0, false, true},
      {"font",
       [](CSceduleDoc& doc) {
         CLogFont font = doc.m_pListFont.m_logFont;
         font.lfHeight = -24;
         SetListFont(doc, font, 180);
       },
       0, 0, 0, false, true},
      {"subtitle, follow-up and password",
       [](CSceduleDoc& doc) {
         CProgramSettings settings;
         COptionValues values = OptionValuesFrom(doc, settings);
         values.m_strSubTitle = Cp932FromLiteral("新しい題");
         values.m_bCheckFollowUp = 1;
         values.m_strFollowDays = "14";
         values.m_bCheckPassword = 1;
         values.m_strPassword = "SECRET";
         ApplyOptionValues(values, doc, settings);
       },
       0, 0, 0, false, true},
      {"the re-plan of an overdue item and a checkpoint's trace",
       [](CSceduleDoc& doc) {
         doc.Item(7).m_strDay = "25";
         AddCheckPointTracePoints({&doc.Item(8), &doc.Item(9)});
       },
       0, 0, 3, false, false},
      {"reload: every item a new object, one of them changed",
       [](CSceduleDoc& doc) {
         std::vector<std::unique_ptr<CSceduleData>> fresh;
         for (const auto& item : doc.m_pItemArray) fresh.push_back(std::make_unique<CSceduleData>(*item));
         fresh[5]->m_strTitle = "changed on disk";
         doc.m_pItemArray = std::move(fresh);
       },
       // Objects replaced are told as removed and added: exact, if not small.
       40, 40, 0, false, false},
      {"merge: one removed, one added in the middle, two swapped",
       [](CSceduleDoc& doc) {
         // Made before the removal frees an object it could take the place of.
         auto item = std::make_unique<CSceduleData>();
         item->m_strTitle = "theirs";
         item->m_strUid = "uid-theirs";
         doc.RemoveItem(10);
         std::swap(doc.m_pItemArray[20], doc.m_pItemArray[21]);
         doc.m_pItemArray.insert(doc.m_pItemArray.begin() + 15, std::move(item));
         doc.Item(0).m_strPerson = "me";
       },
       1, 1, 1, true, false},
  };
  for (const CCommandCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CSceduleDoc doc;
    Fill(doc, 40);
    // A selection that the command may keep, clear or make stale.
    ToggleSelection(doc, 7);
    ToggleSelection(doc, 3);
    ClearSelection(doc);
    doc.SetModifiedFlag(false);
    const CState before = StateOf(doc);
    const CDocRecorder recorder(doc);
    c.m_fnRun(doc);
    const CState after = StateOf(doc);
    const CDocChange change = recorder.Finish(doc);
    ASSERT_FALSE(change.IsEmpty());
    EXPECT_EQ(change.m_removed.size(), c.m_nRemoved);
    EXPECT_EQ(change.m_added.size(), c.m_nAdded);
    EXPECT_EQ(change.m_edited.size(), c.m_nEdited);
    EXPECT_EQ(!change.m_order.empty(), c.m_bOrder);
    EXPECT_EQ(change.m_settingsBefore.has_value(), c.m_bSettings);

    change.Undo(doc);
    ExpectState(doc, before);
    EXPECT_TRUE(doc.IsModified());
    change.Redo(doc);
    ExpectState(doc, after);
    change.Undo(doc);
    ExpectState(doc, before);
    // The file is the one the document had before the command.
    CSceduleDoc fresh;
    Fill(fresh, 40);
    EXPECT_TRUE(doc.SameContent(fresh));
  }
}

TEST(DocChange, UndoOfADeleteBringsTheSelectionBack) {
  CSceduleDoc doc;
  Fill(doc, 12);
  for (int i : {2, 5, 9}) ToggleSelection(doc, i);
  const CDocRecorder recorder(doc);
  DeleteSelectedItems(doc);
  const CDocChange change = recorder.Finish(doc);
  EXPECT_EQ(doc.m_nSelCount, 0);
  change.Undo(doc);
  EXPECT_EQ(doc.ItemCount(), 12);
  EXPECT_EQ(doc.m_nSelCount, 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(doc.IsSelected(i), i == 2 || i == 5 || i == 9) << i;
  EXPECT_EQ(doc.Item(5).m_strUid, "uid-5");
  // The selection rules go on from the state brought back.
  EXPECT_EQ(FindSelectedItem(doc), 9);
  EXPECT_EQ(DeleteSelectedItems(doc), 3);
  EXPECT_EQ(doc.ItemCount(), 9);
}

TEST(DocChange, AFontUndoneIsMadeAnewForTheViews) {
  CSceduleDoc doc;
  const CListFont original = doc.m_pListFont;
  const CDocRecorder recorder(doc);
  CLogFont font = doc.m_pListFont.m_logFont;
  font.lfHeight = -20;
  SetListFont(doc, font, 150);
  const CDocChange change = recorder.Finish(doc);
  const unsigned made = doc.m_pListFont.m_nGeneration;
  doc.m_bFontChanged = 0;
  change.Undo(doc);
  EXPECT_TRUE(doc.m_pListFont.SameDescription(original));
  EXPECT_EQ(doc.m_pListFont.m_nHeight, original.m_nHeight);
  // A generation the views have not seen, not the original's.
  EXPECT_GT(doc.m_pListFont.m_nGeneration, made);
  EXPECT_EQ(doc.m_bFontChanged, 1);
}

// A save gives an identity to an item that had none; taking back an edit
// made before it keeps that identity, so that a calendar still knows it.
TEST(DocChange, AnIdentityMadeSinceTheCommandIsKept) {
  CSceduleDoc doc;
  Fill(doc, 3);
  doc.Item(1).m_strUid.clear();
  const CDocRecorder recorder(doc);
  doc.Item(1).m_strProgress = "70";
  const CDocChange change = recorder.Finish(doc);
  doc.Item(1).m_strUid = "made-at-save";
  change.Undo(doc);
  EXPECT_EQ(doc.Item(1).m_strProgress, "13");
  EXPECT_EQ(doc.Item(1).m_strUid, "made-at-save");
  change.Redo(doc);
  EXPECT_EQ(doc.Item(1).m_strProgress, "70");
  EXPECT_EQ(doc.Item(1).m_strUid, "made-at-save");
  // An identity the state holds is the one it takes.
  doc.Item(0).m_strUid = "other";
  const CDocRecorder again(doc);
  doc.Item(0).m_strUid = "uid-0";
  again.Finish(doc).Undo(doc);
  EXPECT_EQ(doc.Item(0).m_strUid, "other");
}

TEST(DocChange, NothingChangedIsEmpty) {
  CSceduleDoc doc;
  Fill(doc, 5);
  const CDocRecorder recorder(doc);
  // Selecting is not a change of the document.
  ToggleSelection(doc, 1);
  // An edit that puts back what was there.
  doc.Item(2).m_strTitle = "other";
  doc.Item(2).m_strTitle = "item 2";
  EXPECT_TRUE(recorder.Finish(doc).IsEmpty());
}

}  // namespace
}  // namespace hibinote
