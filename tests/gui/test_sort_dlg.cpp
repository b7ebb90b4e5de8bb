// The sort dialog and its command: nothing chosen at opening, a key and a
// direction both needed, the rows reordered with the selection in place.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/sort_dlg.h"
#include "resources/commands.h"
#include "screenshot.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// Decodes UTF-8 so that the Japanese captions compare with Qt's own strings, not with raw bytes.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A key without a direction gives the empty choice, but a direction without a key is kept:
// clicking just descending yields {None, Descending}. OK accepts the dialog in all five cases.
TEST(SortDlg, ChoiceFromTheButtons) {
  struct Case {
    int m_nKey;  // radio button to click, 0 for none
    int m_nOrder;
    CSortChoice m_choice;
  };
  const Case cases[] = {
      {0, 0, {}},
      {IDC_SORT_DEADLINE, 0, {}},
      {0, IDC_SORT_DESCENDING, {ESortKey::None, ESortOrder::Descending}},
      {IDC_SORT_PROGRESS, IDC_SORT_ASCENDING, {ESortKey::Progress, ESortOrder::Ascending}},
      {IDC_SORT_PRIORITY, IDC_SORT_DESCENDING, {ESortKey::Priority, ESortOrder::Descending}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_nKey * 1000 + c.m_nOrder);
    // A new dialog for each case, so no button clicked in an earlier one can still be checked.
    CSortDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), U("ソート"));
    for (int id :
         {IDC_SORT_PRIORITY, IDC_SORT_DEADLINE, IDC_SORT_PROGRESS, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING}) {
      EXPECT_FALSE(dlg.RadioButton(id)->isChecked()) << id;
    }
    if (c.m_nKey != 0) dlg.RadioButton(c.m_nKey)->click();
    if (c.m_nOrder != 0) dlg.RadioButton(c.m_nOrder)->click();
    dlg.PushButton(IDOK)->click();
    EXPECT_EQ(dlg.result(), kIdOk);
    EXPECT_EQ(dlg.m_choice, c.m_choice);
  }
  CSortDlg dlg;
  dlg.show();
  test::SaveScreenshot(&dlg, QStringLiteral("sort"));
  EXPECT_EQ(dlg.PushButton(IDOK)->text(), U("ｿｰﾄ開始"));
  EXPECT_EQ(dlg.PushButton(IDCANCEL)->text(), U("ｷｬﾝｾﾙ"));
}

class SortCommandTest : public test::CCommandFixture {
 protected:
  void SetUp() override {
    CCommandFixture::SetUp();
    // The title repeats the priority, so Order() spells the row order. The start, "CAB", is sorted
    // in neither direction.
    for (const char* priority : {"C", "A", "B"}) {
      auto item = std::make_unique<CSceduleData>();
      item->m_strTitle = priority;
      item->m_strPriority = priority;
      Doc().AddItem(std::move(item));
    }
    // Cleared so that IsModified() later reports on the command alone.
    Doc().SetModifiedFlag(false);
  }
  std::string Order() {
    std::string order;
    for (int i = 0; i < Doc().ItemCount(); ++i) order += Doc().Item(i).m_strTitle;
    return order;
  }
  // The callback runs after Choose() has returned, so it captures its arguments by value. A key or
  // order of 0 leaves that group unclicked.
  std::function<void(QWidget*)> Choose(int key, int order, int button = IDOK) {
    return [key, order, button](QWidget* modal) {
      auto* dlg = qobject_cast<CSortDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      if (key != 0) dlg->RadioButton(key)->click();
      if (order != 0) dlg->RadioButton(order)->click();
      dlg->PushButton(button)->click();
    };
  }
};

// The selection belongs to the row, not the item. Row 0 holds C at first and A after the ascending
// sort; C is then in row 2, which must not be selected.
TEST_F(SortCommandTest, SortsAndKeepsTheSelectionAtItsRows) {
  Doc().SetSelected(0, true);
  Run(ID_SORT, Choose(IDC_SORT_PRIORITY, IDC_SORT_DESCENDING));
  EXPECT_EQ(Order(), "CBA");
  EXPECT_TRUE(Doc().IsModified());
  Run(ID_SORT, Choose(IDC_SORT_PRIORITY, IDC_SORT_ASCENDING));
  EXPECT_EQ(Order(), "ABC");
  EXPECT_TRUE(Doc().IsSelected(0));
  EXPECT_FALSE(Doc().IsSelected(2));
  EXPECT_EQ(Doc().m_nSelCount, 1);
}

// Three runs on one document: no direction, no key, then a full choice that is cancelled. One
// check at the end covers them, since a sort in any run would break up "CAB".
TEST_F(SortCommandTest, NothingChangesWithoutAKeyAndADirection) {
  Run(ID_SORT, Choose(IDC_SORT_PRIORITY, 0));
  Run(ID_SORT, Choose(0, IDC_SORT_ASCENDING));
  Run(ID_SORT, Choose(IDC_SORT_PRIORITY, IDC_SORT_ASCENDING, IDCANCEL));
  EXPECT_EQ(Order(), "CAB");
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
}  // namespace hibinote
