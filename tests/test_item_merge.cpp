// The three-way merge of one item: every field, on each side and on both.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "model/item_merge.h"
#include "model/item_texts.h"

namespace hibinote {
namespace {

CSceduleData Base() {
  CSceduleData item("C", "26", "12", "31", "PM", "3", "30", "title", "40", "memo\r\nline", "person", "26",
                    "12", "20", "50", "/usr/bin/true", "-v", 1);
  item.AppendTrace("26", "12", "1", "0", "0");
  item.m_strUid = "uid-base";
  return item;
}

// One edit per field; a second, different edit for the both-sides case.
struct CFieldEdit {
  EItemField field;
  std::function<void(CSceduleData&)> edit;
  std::function<void(CSceduleData&)> otherEdit;
};

const std::vector<CFieldEdit>& Edits() {
  static const std::vector<CFieldEdit> edits = {
      {EItemField::Priority, [](auto& i) { i.m_strPriority = "A"; }, [](auto& i) { i.m_strPriority = "G"; }},
      {EItemField::Deadline, [](auto& i) { i.m_strDay = "30"; }, [](auto& i) { i.m_strMinute = "45"; }},
      {EItemField::Title, [](auto& i) { i.m_strTitle = "mine"; }, [](auto& i) { i.m_strTitle = "theirs"; }},
      {EItemField::Progress, [](auto& i) { i.m_strProgress = "60"; },
       [](auto& i) { i.m_strProgress = kProgressDone; }},
      {EItemField::Memo, [](auto& i) { i.m_strMemo = ""; }, [](auto& i) { i.m_strMemo = "other"; }},
      {EItemField::Person, [](auto& i) { i.m_strPerson = "anna"; }, [](auto& i) { i.m_strPerson = "ben"; }},
      {EItemField::CheckPoint, [](auto& i) { i.m_strCheckMonth = "11"; },
       [](auto& i) { i.m_strCheckDay = "2"; }},
      {EItemField::CheckPlan, [](auto& i) { i.m_strCheckPlan = "70"; },
       [](auto& i) { i.m_strCheckPlan = "80"; }},
      {EItemField::Application, [](auto& i) { i.m_strAppParam = ""; },
       [](auto& i) { i.m_strAppPath = "/bin/ls"; }},
      {EItemField::ReviewMode, [](auto& i) { i.m_nReviewMode = 0; }, [](auto& i) { i.m_nReviewMode = 2; }},
      {EItemField::History, [](auto& i) { i.AddTracePoint(); }, [](auto& i) { i.SetLastTraceActual("5"); }},
  };
  return edits;
}

TEST(ItemMerge, EveryTextBelongsToOneField) {
  // A text that no field holds would never travel; one held twice would
  // make two fields conflict on one edit.
  for (const CItemText& text : kItemTexts) {
    CSceduleData base = Base(), changed = Base();
    changed.*text.m_pMember += "x";
    EXPECT_EQ(ChangedFields(base, changed).size(), 1u) << text.m_pszName;
  }
  EXPECT_EQ(Edits().size(), kItemFields.size());
}

TEST(ItemMerge, EachFieldOnOneSideOrBoth) {
  for (const CFieldEdit& edit : Edits()) {
    SCOPED_TRACE(ItemFieldName(edit.field));
    const CSceduleData base = Base();
    CSceduleData changed = base;
    edit.edit(changed);
    ASSERT_EQ(ChangedFields(base, changed), std::vector<EItemField>{edit.field});

    // Changed by them only: taken, and named as taken.
    CItemMerge theirsOnly = MergeItem(base, base, changed);
    EXPECT_TRUE(theirsOnly.m_merged.SameBody(changed));
    EXPECT_EQ(theirsOnly.m_fromTheirs, std::vector<EItemField>{edit.field});
    EXPECT_TRUE(theirsOnly.m_conflicts.empty());

    // Changed by me only: kept.
    CItemMerge mineOnly = MergeItem(base, changed, base);
    EXPECT_TRUE(mineOnly.m_merged.SameBody(changed));
    EXPECT_TRUE(mineOnly.m_fromTheirs.empty());
    EXPECT_TRUE(mineOnly.m_conflicts.empty());

    // The same change on both sides is no conflict.
    CItemMerge same = MergeItem(base, changed, changed);
    EXPECT_TRUE(same.m_merged.SameBody(changed));
    EXPECT_TRUE(same.m_conflicts.empty());

    // Different changes: mine kept, the field named.
    CSceduleData other = base;
    edit.otherEdit(other);
    ASSERT_FALSE(SameField(changed, other, edit.field));
    CItemMerge both = MergeItem(base, changed, other);
    EXPECT_TRUE(both.m_merged.SameBody(changed));
    EXPECT_EQ(both.m_conflicts, std::vector<EItemField>{edit.field});
    EXPECT_TRUE(both.m_fromTheirs.empty());
  }
}

TEST(ItemMerge, EditsOfDifferentFieldsAreAllKept) {
  // Another organiser moved the deadline and renamed the to-do; the
  // schedule changed the progress: all three survive, with no conflict.
  const CSceduleData base = Base();
  CSceduleData mine = base, theirs = base;
  mine.m_strProgress = "60";
  theirs.m_strDay = "30";
  theirs.m_strTitle = "renamed";
  theirs.m_strUid = "uid-theirs";
  CItemMerge merge = MergeItem(base, mine, theirs);
  EXPECT_TRUE(merge.m_conflicts.empty());
  EXPECT_EQ(merge.m_merged.m_strProgress, "60");
  EXPECT_EQ(merge.m_merged.m_strDay, "30");
  EXPECT_EQ(merge.m_merged.m_strTitle, "renamed");
  EXPECT_EQ(merge.m_merged.m_strUid, "uid-base");
  EXPECT_EQ(merge.m_fromTheirs, (std::vector<EItemField>{EItemField::Deadline, EItemField::Title}));
}

TEST(ItemMerge, UnequalHistoryListsAreOneField) {
  // A file may hold history lists of unequal length: they are compared and
  // taken as they are, never trimmed to the complete points.
  const CSceduleData base = Base();
  CSceduleData theirs = base;
  theirs.SetTraceLists({"26"}, {"12"}, {"1"}, {"0", "90"}, {"0"});
  CItemMerge merge = MergeItem(base, base, theirs);
  EXPECT_EQ(merge.m_merged.m_pTracePlan(), (std::vector<std::string>{"0", "90"}));
  EXPECT_EQ(merge.m_merged.m_pTraceYear(), std::vector<std::string>{"26"});
  EXPECT_EQ(merge.m_fromTheirs, std::vector<EItemField>{EItemField::History});
}

}  // namespace
}  // namespace hibinote
