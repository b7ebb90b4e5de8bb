// The three-way merge of a schedule: items by UID, then field by field;
// additions and deletions on either side; the document's settings.

#include <gtest/gtest.h>

#include <functional>

#include "model/doc_merge.h"

namespace hibinote {
namespace {

// The "10" after the title is the progress, which is why untouched items show up as "title a:10"
// in the expected summaries. All other fields are the same for every item, so two items differ
// only by UID and title until a test edits them.
std::unique_ptr<CSceduleData> Item(const std::string& uid, const std::string& title) {
  auto item = std::make_unique<CSceduleData>("B", "27", " 3", "14", "", "", "", title, "10", "", "", "27",
                                             " 3", " 1", " 50", "", "", 1);
  // The UID is set apart from the constructor's arguments. It may be empty, as for the item added
  // on this side in the table below.
  item->m_strUid = uid;
  return item;
}

// Base holds a, b, c; each side is base changed by its edit.
std::unique_ptr<CSceduleDoc> Base() {
  // Every call builds a new document with its own items, so the base, mine and theirs of a test
  // start equal and an edit to one cannot reach the others.
  auto doc = std::make_unique<CSceduleDoc>();
  for (const char* uid : {"a", "b", "c"}) doc->AddItem(Item(uid, std::string("title ") + uid));
  return doc;
}

// The pointer is borrowed from the document and is good only while the item stays in it. With
// several items of one UID the first wins; an unknown UID gives null, which Retitle and Progress
// do not test for, so they need a UID that is present.
CSceduleData* Find(CSceduleDoc& doc, const std::string& uid) {
  for (auto& item : doc.m_pItemArray) {
    if (item->m_strUid == uid) return item.get();
  }
  return nullptr;
}

void Retitle(CSceduleDoc& doc, const char* uid, const char* title) { Find(doc, uid)->m_strTitle = title; }
void Progress(CSceduleDoc& doc, const char* uid, const char* progress) {
  Find(doc, uid)->m_strProgress = progress;
}
void Remove(CSceduleDoc& doc, const char* uid) {
  for (int i = 0; i < doc.ItemCount(); ++i) {
    // The loop goes on after a removal, with the count read again on each turn. It expects a UID
    // to occur once: the item that moves into place i is not looked at.
    if (doc.Item(i).m_strUid == uid) doc.RemoveItem(i);
  }
}

// "uid:title:progress" per item, in order.
std::vector<std::string> Summary(const CSceduleDoc& doc) {
  std::vector<std::string> lines;
  for (const auto& item : doc.m_pItemArray) {
    // An empty UID leaves the line starting with a colon, as in ":new here:10".
    lines.push_back(item->m_strUid + ":" + item->m_strTitle + ":" + item->m_strProgress);
  }
  return lines;
}

using CEdit = std::function<void(CSceduleDoc&)>;

// One row of the table: m_mine and m_theirs each edit their own copy of the base, and the other
// members are what the merge must give.
struct CCase {
  const char* m_pszName;
  CEdit m_mine;
  CEdit m_theirs;
  std::vector<std::string> m_merged;
  size_t m_nConflicts;
  // UIDs of items deleted on one side but changed on the other. They stay in the merged document
  // and are listed here, not counted in m_nConflicts.
  std::vector<std::string> m_keptDeleted;
};

TEST(DocMerge, ItemsByUidThenFieldByField) {
  // Leaves its side equal to the base, so whatever the other side did must win.
  const CEdit none = [](CSceduleDoc&) {};
  const std::vector<CCase> cases = {
      {"nothing changed", none, none, {"a:title a:10", "b:title b:10", "c:title c:10"}, 0, {}},
      {"different items",
       [](CSceduleDoc& d) { Retitle(d, "a", "mine"); },
       [](CSceduleDoc& d) { Retitle(d, "c", "theirs"); },
       {"a:mine:10", "b:title b:10", "c:theirs:10"},
       0,
       {}},
      {"one item, different fields",
       [](CSceduleDoc& d) { Retitle(d, "b", "mine"); },
       [](CSceduleDoc& d) { Progress(d, "b", "70"); },
       {"a:title a:10", "b:mine:70", "c:title c:10"},
       0,
       {}},
      {"one field, the same value",
       [](CSceduleDoc& d) { Retitle(d, "b", "same"); },
       [](CSceduleDoc& d) { Retitle(d, "b", "same"); },
       {"a:title a:10", "b:same:10", "c:title c:10"},
       0,
       {}},
      {"one field, different values: mine held, conflict named",
       [](CSceduleDoc& d) { Retitle(d, "b", "mine"); },
       [](CSceduleDoc& d) { Retitle(d, "b", "theirs"); },
       {"a:title a:10", "b:mine:10", "c:title c:10"},
       1,
       {}},
      {"added on both sides, theirs after its neighbour",
       [](CSceduleDoc& d) { d.AddItem(Item("", "new here")); },
       [](CSceduleDoc& d) { d.m_pItemArray.insert(d.m_pItemArray.begin() + 1, Item("t", "new there")); },
       {"a:title a:10", "t:new there:10", "b:title b:10", "c:title c:10", ":new here:10"},
       0,
       {}},
      {"deleted by them, unchanged here: deleted",
       none,
       [](CSceduleDoc& d) { Remove(d, "b"); },
       {"a:title a:10", "c:title c:10"},
       0,
       {}},
      {"deleted here, unchanged there: deleted",
       [](CSceduleDoc& d) { Remove(d, "a"); },
       none,
       {"b:title b:10", "c:title c:10"},
       0,
       {}},
      {"deleted by them, changed here: kept",
       [](CSceduleDoc& d) { Progress(d, "b", "90"); },
       [](CSceduleDoc& d) { Remove(d, "b"); },
       {"a:title a:10", "b:title b:90", "c:title c:10"},
       0,
       {"b"}},
      {"deleted here, changed there: kept in its place",
       [](CSceduleDoc& d) { Remove(d, "b"); },
       [](CSceduleDoc& d) { Progress(d, "b", "90"); },
       {"a:title a:10", "b:title b:90", "c:title c:10"},
       0,
       {"b"}},
      {"deleted on both sides",
       [](CSceduleDoc& d) { Remove(d, "c"); },
       [](CSceduleDoc& d) { Remove(d, "c"); },
       {"a:title a:10", "b:title b:10"},
       0,
       {}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    auto base = Base();
    auto mine = Base();
    auto theirs = Base();
    c.m_mine(*mine);
    c.m_theirs(*theirs);
    const CDocMerge merge = MergeDocuments(*base, *mine, *theirs);
    // Compares the order as well as the texts, so an item put back in the wrong place fails too.
    EXPECT_EQ(Summary(*merge.m_pMerged), c.m_merged);
    EXPECT_EQ(merge.m_conflicts.size(), c.m_nConflicts);
    EXPECT_EQ(merge.m_keptDeleted, c.m_keptDeleted);
  }
}

TEST(DocMerge, AConflictNamesItsItemAndFieldAndTheirsCanBeTaken) {
  auto base = Base();
  auto mine = Base();
  auto theirs = Base();
  Retitle(*mine, "c", "mine");
  Progress(*mine, "c", "20");
  Retitle(*theirs, "c", "theirs");
  Progress(*theirs, "c", "30");
  mine->m_strSubTitle = "my list";
  theirs->m_strSubTitle = "their list";
  theirs->m_strFollowDays = "14";  // theirs alone: taken without a question

  CDocMerge merge = MergeDocuments(*base, *mine, *theirs);
  // An assertion that stops the test, since the lines below index the list. Both sides changed the
  // subtitle, title and progress; the follow days changed on one side only and add no fourth
  // conflict.
  ASSERT_EQ(merge.m_conflicts.size(), 3u);
  // The order is checked as well: the setting comes before the item's fields, and the title before
  // the progress.
  EXPECT_TRUE(merge.m_conflicts[0].m_bSetting);
  EXPECT_EQ(merge.m_conflicts[0].m_eDocField, EDocField::SubTitle);
  EXPECT_EQ(merge.m_conflicts[1].m_strUid, "c");
  EXPECT_EQ(merge.m_conflicts[1].m_eItemField, EItemField::Title);
  EXPECT_EQ(merge.m_conflicts[2].m_eItemField, EItemField::Progress);
  // Until TakeTheirs is called, a conflict holds my value.
  EXPECT_EQ(merge.m_pMerged->m_strSubTitle, "my list");
  EXPECT_EQ(merge.m_pMerged->m_strFollowDays, "14");

  // Theirs for the title and the subtitle, mine for the progress.
  TakeTheirs(*merge.m_pMerged, *theirs, merge.m_conflicts[0]);
  TakeTheirs(*merge.m_pMerged, *theirs, merge.m_conflicts[1]);
  // The third conflict was never passed to TakeTheirs, so the progress is still my 20 and not
  // their 30.
  EXPECT_EQ(Summary(*merge.m_pMerged).back(), "c:theirs:20");
  EXPECT_EQ(merge.m_pMerged->m_strSubTitle, "their list");
  // The merge works on copies: neither side changed.
  EXPECT_EQ(Summary(*mine).back(), "c:mine:20");
  EXPECT_EQ(mine->m_strSubTitle, "my list");
}

TEST(DocMerge, EverySettingIsMergedOnItsOwn) {
  // The order matters: the test picks entries 0 and 6 by position further down.
  const std::vector<std::pair<EDocField, CEdit>> edits = {
      {EDocField::DateSeparator, [](CSceduleDoc& d) { d.m_strDateSep = "/"; }},
      {EDocField::FollowUp, [](CSceduleDoc& d) { d.m_strFollowUp = "TRUE"; }},
      {EDocField::AutoDelete, [](CSceduleDoc& d) { d.m_strAutoDelete = "TRUE"; }},
      {EDocField::Colors, [](CSceduleDoc& d) { d.m_pColorArray[3] = 0x123456; }},
      {EDocField::Reserved, [](CSceduleDoc& d) { d.m_strReserved = "TRUE"; }},
      {EDocField::ListFont, [](CSceduleDoc& d) { d.m_pListFont.m_nWeight = 700; }},
      {EDocField::SubTitle, [](CSceduleDoc& d) { d.m_strSubTitle = "x"; }},
      {EDocField::Password, [](CSceduleDoc& d) { d.m_strPassword = "pw"; }},
  };
  // A setting added to kDocFields fails here until it gets an edit of its own in the table.
  ASSERT_EQ(edits.size(), std::size(kDocFields));
  for (const auto& [field, edit] : edits) {
    SCOPED_TRACE(DocFieldName(field));
    auto base = Base();
    auto theirs = Base();
    edit(*theirs);
    // The edit must show up in its own field and in no other.
    for (EDocField other : kDocFields) EXPECT_EQ(SameDocField(*base, *theirs, other), other != field);
    // Theirs alone: taken; with a different change of mine to another
    // setting, both are kept.
    auto mine = Base();
    // My change has to be to a different setting from theirs, or it would be a conflict. It is the
    // subtitle, except when theirs is the subtitle; then it is the date separator.
    const EDocField mineField = field == EDocField::SubTitle ? EDocField::DateSeparator : EDocField::SubTitle;
    // Position 6 in the table is the subtitle's edit and position 0 the date separator's.
    edits[mineField == EDocField::SubTitle ? 6 : 0].second(*mine);
    const CDocMerge merge = MergeDocuments(*base, *mine, *theirs);
    EXPECT_TRUE(merge.m_conflicts.empty());
    EXPECT_TRUE(SameDocField(*merge.m_pMerged, *theirs, field));
    EXPECT_TRUE(SameDocField(*merge.m_pMerged, *mine, mineField));
  }
}

TEST(DocMerge, TakeContentKeepsTheSelectionByUid) {
  auto doc = Base();
  doc->SetPathName("/data/plan.scd");
  doc->SetSelected(2, true);  // c
  auto replacement = Base();
  replacement->m_pItemArray.insert(replacement->m_pItemArray.begin(), Item("z", "first now"));
  replacement->m_strSubTitle = "new";
  // The replacement is moved from and not used again.
  TakeContent(*doc, std::move(*replacement));
  EXPECT_EQ(doc->ItemCount(), 4);
  EXPECT_EQ(doc->m_nSelCount, 1);
  // The item z put in front moves c from row 2 to row 3, and the selection must follow it there;
  // kept by row, it would land on b.
  EXPECT_TRUE(doc->IsSelected(3));
  EXPECT_EQ(doc->m_strSubTitle, "new");
  // The replacement was given no path, yet the document keeps its own.
  EXPECT_EQ(doc->GetPathName(), "/data/plan.scd");
}

}  // namespace
}  // namespace hibinote
