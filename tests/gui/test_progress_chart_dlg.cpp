// The progress chart dialog: stepping through the items, the read-only
// fields, the painted chart at a few pixels, and scaling.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <memory>
#include <vector>

#include "dialogs/arrow_button.h"
#include "dialogs/progress_chart_dlg.h"
#include "model/cp932.h"
#include "model/schedule_data.h"
#include "screenshot.h"

namespace hibinote {
namespace {

// Builds schedule items with hand-made progress histories, opens the progress chart dialog on
// them, and checks its arrows, its fields, the painted pixels and the list of drawing operations
// behind them. The fixture owns the items and lends raw pointers to dialogs that live within one
// test body. Pixel checks count on a chart scale of exactly 1, while the scaling test works from
// ratios. The last test reaches the same dialog through its menu command and follows the
// document's selection and modified flag.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Red is the lowest byte here but the highest colour byte in a QRgb, so this value reads back from
// an image as 0x0080FF.
constexpr uint32_t kPlan = 0xFF8000;    // blue 255, green 128
constexpr uint32_t kActual = 0x0000FF;  // red

// Each point is month, day, planned percent and actual percent, with the year fixed at 26. Of the
// four, only the actual value is converted to CP932, because it may be 完 in place of a number.
std::unique_ptr<CSceduleData> Item(const char* title, const std::vector<std::vector<const char*>>& points) {
  auto item = std::make_unique<CSceduleData>();
  item->m_strTitle = Cp932FromLiteral(title);
  item->m_strYear = "27";
  item->m_strMonth = " 1";
  item->m_strDay = "15";
  for (const auto& p : points) {
    item->AppendTrace("26", p[0], p[1], p[2], Cp932FromLiteral(p[3]));
  }
  return item;
}

class ProgressChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pixel test draws this item: its newest point has plan 80 and actual 70, its middle one
    // plan 50 and actual 30.
    m_items.push_back(
        Item("三点の履歴", {{"12", " 1", "0", "0"}, {"12", " 8", " 50", "30"}, {"12", "15", " 80", "70"}}));
    m_items.push_back(Item("最初の点だけ", {{"12", "20", "0", "0"}}));
    m_items.push_back(Item("完了", {{"12", " 1", "0", "0"}, {"12", "10", "100", "完"}}));
  }
  // The count may be at most three, the number SetUp builds. The pointers stay valid as long as
  // the fixture does.
  std::vector<CSceduleData*> Items(size_t count) {
    std::vector<CSceduleData*> items;
    for (size_t i = 0; i < count; ++i) items.push_back(m_items[i].get());
    return items;
  }
  std::vector<std::unique_ptr<CSceduleData>> m_items;
};

TEST_F(ProgressChartTest, ArrowsStepThroughTheItems) {
  // A single item is first and last at once, so neither arrow has anywhere to go.
  CProgressChartDlg one(Items(1), kPlan, kActual);
  EXPECT_FALSE(one.IsControlEnabled(IDC_PREV));
  EXPECT_FALSE(one.IsControlEnabled(IDC_NEXT));

  CProgressChartDlg dlg(Items(3), kPlan, kActual);
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_PREV));
  EXPECT_TRUE(dlg.IsControlEnabled(IDC_NEXT));
  EXPECT_EQ(dlg.GetText(IDC_TITLE), U("三点の履歴"));
  EXPECT_EQ(dlg.GetText(IDC_YEAR), U("27"));
  EXPECT_EQ(dlg.GetText(IDC_MONTH), U(" 1"));
  EXPECT_EQ(dlg.GetText(IDC_DAY), U("15"));
  dlg.ArrowButton(IDC_NEXT)->click();
  EXPECT_EQ(dlg.CurrentIndex(), 1);
  EXPECT_EQ(dlg.GetText(IDC_TITLE), U("最初の点だけ"));
  EXPECT_TRUE(dlg.IsControlEnabled(IDC_PREV));
  EXPECT_TRUE(dlg.IsControlEnabled(IDC_NEXT));
  dlg.ArrowButton(IDC_NEXT)->click();
  EXPECT_EQ(dlg.CurrentIndex(), 2);
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_NEXT));
  dlg.ArrowButton(IDC_PREV)->click();
  dlg.ArrowButton(IDC_PREV)->click();
  EXPECT_EQ(dlg.CurrentIndex(), 0);
  EXPECT_FALSE(dlg.IsControlEnabled(IDC_PREV));
  EXPECT_TRUE(dlg.IsControlEnabled(IDC_NEXT));
}

TEST_F(ProgressChartTest, FieldsAreReadOnly) {
  CProgressChartDlg dlg(Items(1), kPlan, kActual);
  for (int id : {IDC_TITLE, IDC_YEAR, IDC_MONTH, IDC_DAY}) {
    SCOPED_TRACE(id);
    ASSERT_NE(dlg.Edit(id), nullptr);
    EXPECT_TRUE(dlg.Edit(id)->isReadOnly());
    EXPECT_FALSE(dlg.Edit(id)->isEnabled());
  }
}

// Dropping the alpha byte lets an opaque 0xFF0080FF compare equal to 0x0080FF.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST_F(ProgressChartTest, PaintedChartAtItsPixels) {
  CProgressChartDlg dlg(Items(3), kPlan, kActual);
  dlg.show();
  // The coordinates below are fixed pixels that hold only at scale 1, so the test stops here at
  // another scale.
  ASSERT_EQ(dlg.ChartScale(), 1.0);
  test::SaveScreenshot(&dlg, QStringLiteral("progress_chart"));
  const QImage image = dlg.grab().toImage();
  ASSERT_GE(image.width(), 402);
  ASSERT_GE(image.height(), 162);
  const QRgb plan = 0x0080FF, actual = 0xFF0000, grey = 0x808080, white = 0xFFFFFF, black = 0;
  // Bars start at x 60 and take 3 pixels a percent: plan 80 is 240 pixels, 60 to 299, and actual
  // 70 is 210 pixels, 60 to 269.
  EXPECT_EQ(Pixel(image, 100, 110), plan);  // plan 80: 60 … 299
  EXPECT_EQ(Pixel(image, 298, 110), plan);
  EXPECT_EQ(Pixel(image, 299, 110), black);  // the newest point's line over the bar's end
  EXPECT_NE(Pixel(image, 300, 110), plan);
  EXPECT_EQ(Pixel(image, 100, 145), actual);  // actual 70: 60 … 269
  EXPECT_NE(Pixel(image, 270, 145), actual);
  EXPECT_EQ(Pixel(image, 200, 75), grey);    // frame top
  EXPECT_EQ(Pixel(image, 200, 76), white);   // its highlight
  // A point's line stands on the last pixel of its value: 60 + 50 * 3 - 1 = 209 for the plan, and
  // 60 + 30 * 3 - 1 = 149 for the actual.
  EXPECT_EQ(Pixel(image, 209, 100), black);  // plan 50's line going down
  EXPECT_EQ(Pixel(image, 149, 145), black);  // … and on at actual 30
  EXPECT_EQ(Pixel(image, 149, 160), grey);   // the line stops short of y 160
  EXPECT_EQ(Pixel(image, 100, 105), black);  // the plan bar's top edge
}

TEST_F(ProgressChartTest, ScalesWithTheFontAndTheSize) {
  CProgressChartDlg dlg(Items(1), kPlan, kActual);
  EXPECT_EQ(dlg.size(), dlg.ReferenceSize());
  EXPECT_EQ(dlg.ChartScale(), 1.0);
  dlg.resize(dlg.ReferenceSize() * 2);
  EXPECT_DOUBLE_EQ(dlg.ChartScale(), 2.0);
  const auto ops = dlg.ChartOps();
  // The percentage scale's first label sits at (55, 165) at scale 1.
  bool found = false;
  for (const CChartOp& op : ops) {
    if (op.m_eKind == CChartOp::EKind::Text && op.m_strText == "0") {
      EXPECT_EQ(op.m_nX1, 110);
      EXPECT_EQ(op.m_nY1, 330);
      found = true;
    }
  }
  EXPECT_TRUE(found);

  CTemplateOptions larger;
  larger.m_nPointSize = 15;
  CProgressChartDlg big(Items(3), kPlan, kActual, nullptr, larger);
  EXPECT_GT(big.ChartScale(), 1.3);
  big.show();
  test::SaveScreenshot(&big, QStringLiteral("progress_chart_15pt"));
  const QImage image = big.grab().toImage();
  // The cast rounds down to a pixel row: a scale of 1.5 would give 112.5 and so row 112.
  const int frameTop = static_cast<int>(75 * big.ChartScale());
  EXPECT_EQ(Pixel(image, static_cast<int>(200 * big.ChartScale()), frameTop), 0x808080u);
  // The chart's text grows from the template's font, not from the larger one.
  CProgressChartDlg normal(Items(1), kPlan, kActual);
  EXPECT_EQ(normal.ChartFont(), normal.font());
  const int base = QFontInfo(normal.font()).pixelSize();
  // Starting from the 15-point font would count the enlargement twice. One pixel of tolerance
  // covers the rounding to whole pixel sizes.
  EXPECT_NEAR(QFontInfo(big.ChartFont()).pixelSize(), base * big.ChartScale(), 1.0);
}

}  // namespace
}  // namespace hibinote

#include "resources/commands.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

class ProgressChartCommandTest : public test::CCommandFixture {};

// The selected items in list order, the document's bar colours, and the
// selection cleared afterwards.
TEST_F(ProgressChartCommandTest, SelectedItemsThenSelectionCleared) {
  for (const char* title : {"a", "b", "c"}) {
    auto item = Item(title, {{"12", "1", "0", "0"}});
    Doc().AddItem(std::move(item));
  }
  Doc().m_pColorArray[kColorPlanBar] = kPlan;
  // Selected last item first, so that "a" before "c" below proves list order and not the order of
  // selection.
  Doc().SetSelected(2, true);
  Doc().SetSelected(0, true);
  // Cleared after the setup, so the check at the end speaks for the command alone.
  Doc().SetModifiedFlag(false);
  std::vector<QString> titles;
  Run(ID_PROGRESS_CHART, [&titles](QWidget* modal) {
    auto* dlg = qobject_cast<CProgressChartDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    titles.push_back(dlg->GetText(IDC_TITLE));
    dlg->ArrowButton(IDC_NEXT)->click();
    titles.push_back(dlg->GetText(IDC_TITLE));
    EXPECT_FALSE(dlg->IsControlEnabled(IDC_NEXT));
    const auto ops = dlg->ChartOps();
    // Drawing operations carry colours in the document's byte order, so they compare with kPlan
    // directly, unlike the pixels of an image.
    bool planBar = false;
    for (const CChartOp& op : ops)
      planBar = planBar || (op.m_eKind == CChartOp::EKind::Fill && op.m_crColor == kPlan);
    EXPECT_TRUE(planBar);
    // Closes the modal dialog, which lets the command go on to clear the selection checked after
    // Run.
    dlg->PushButton(IDOK)->click();
  });
  EXPECT_EQ(titles, (std::vector<QString>{U("a"), U("c")}));
  EXPECT_EQ(Doc().m_nSelCount, 0);
  EXPECT_FALSE(Doc().IsSelected(0));
  EXPECT_FALSE(Doc().IsSelected(2));
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
}  // namespace hibinote
