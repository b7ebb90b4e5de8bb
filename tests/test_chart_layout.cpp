// The progress chart's geometry on its draw operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/chart_layout.h"
#include "model/cp932.h"

namespace hibinote {
namespace {

using EKind = CChartOp::EKind;

// The two bar colours must differ from each other, because Bar finds a bar by its colour alone.
constexpr uint32_t kPlan = 0x00FF00;
constexpr uint32_t kActual = 0x0000FF;

// One trace point as texts, so that padded, damaged and non-numeric values can be given as they
// would be stored.
struct CPoint {
  const char* m_pszMonth;
  const char* m_pszDay;
  const char* m_pszPlan;
  const char* m_pszActual;  // UTF-8
};

CSceduleData Item(const std::vector<CPoint>& points) {
  CSceduleData item;
  for (const CPoint& p : points) {
    // The year is the same for all points, as the date labels show only month and day. The actual
    // value is converted to CP932 because it can be the done mark, which isn't ASCII.
    item.AppendTrace("26", p.m_pszMonth, p.m_pszDay, p.m_pszPlan, Cp932FromLiteral(p.m_pszActual));
  }
  return item;
}

std::vector<CChartOp> Build(const CSceduleData& item, double scale = 1.0) {
  std::vector<CChartOp> ops;
  CChartLayout(scale).Build(item, kPlan, kActual, ops);
  return ops;
}

// Returns the matching operations in drawing order, as pointers into ops. The vector must outlive
// the result and stay unchanged, so callers keep it in a variable instead of passing a temporary.
std::vector<const CChartOp*> Of(const std::vector<CChartOp>& ops, EKind kind, uint32_t color) {
  std::vector<const CChartOp*> found;
  for (const CChartOp& op : ops) {
    if (op.m_eKind == kind && op.m_crColor == color) found.push_back(&op);
  }
  return found;
}

// Black lines after the bar edges: the polylines of the trace points, as
// (x1, y1, x2, y2) per segment.
std::vector<std::vector<int>> PointLines(const std::vector<CChartOp>& ops) {
  std::vector<std::vector<int>> lines;
  const auto black = Of(ops, EKind::Line, kChartBlack);
  // The first four black lines are the bar edges, two for each bar. With four or fewer black lines
  // the result is empty.
  for (size_t i = 4; i < black.size(); ++i) {
    lines.push_back({black[i]->m_nX1, black[i]->m_nY1, black[i]->m_nX2, black[i]->m_nY2});
  }
  return lines;
}

// The date labels: texts at y = 79.
std::vector<std::pair<int, std::string>> DateLabels(const std::vector<CChartOp>& ops) {
  std::vector<std::pair<int, std::string>> labels;
  for (const CChartOp& op : ops) {
    // The height is what tells date labels from other texts, so this holds only at scale 1.
    if (op.m_eKind == EKind::Text && op.m_nY1 == 79) labels.emplace_back(op.m_nX1, op.m_strText);
  }
  return labels;
}

std::vector<int> Bar(const std::vector<CChartOp>& ops, uint32_t color) {
  const auto fills = Of(ops, EKind::Fill, color);
  // EXPECT is used because gtest's ASSERT macros can't be used in a function that returns a value.
  // The check for an empty list then keeps fills[0] valid.
  EXPECT_EQ(fills.size(), 1u);
  if (fills.empty()) return {};
  return {fills[0]->m_nX1, fills[0]->m_nY1, fills[0]->m_nX2, fills[0]->m_nY2};
}

TEST(ChartLayout, FrameGridAndLabels) {
  const auto ops = Build(Item({{"12", "20", "0", "0"}}));
  std::vector<std::pair<int, int>> texts;
  for (const CChartOp& op : ops) {
    if (op.m_eKind != EKind::Text) continue;
    EXPECT_EQ(op.m_crColor, kChartBlack);
    EXPECT_EQ(op.m_crBack, kChartTextBack);
    // Texts at y = 165 are the labels under the grid, one for each of the 11 lines and 30 pixels
    // apart.
    if (op.m_nY1 == 165) texts.emplace_back(op.m_nX1, static_cast<int>(op.m_strText.size()));
  }
  ASSERT_EQ(texts.size(), 11u);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(texts[static_cast<size_t>(k)].first, 55 + 30 * k);
  EXPECT_EQ(ops[0].m_strText, "CP");
  EXPECT_EQ(ops[0].m_nX1, 20);
  EXPECT_EQ(ops[0].m_nY1, 80);

  // Grey: the frame's four sides, header, label column, row divider, 11 grid lines.
  const auto grey = Of(ops, EKind::Line, kChartGrey);
  ASSERT_EQ(grey.size(), 4u + 3u + 11u);
  EXPECT_EQ((std::vector<int>{grey[0]->m_nX1, grey[0]->m_nY1, grey[0]->m_nX2, grey[0]->m_nY2}),
            (std::vector<int>{10, 75, 400, 75}));
  // The grid lines follow the 4 frame sides and 3 dividers, hence the index offset of 7. They run
  // from x = 59 to 359, so 100 percent spans 300 pixels, or 3 pixels for each percent.
  for (int k = 0; k < 11; ++k) {
    const CChartOp& g = *grey[7 + static_cast<size_t>(k)];
    EXPECT_EQ((std::vector<int>{g.m_nX1, g.m_nY1, g.m_nX2, g.m_nY2}),
              (std::vector<int>{59 + 30 * k, 95, 59 + 30 * k, 160}));
  }
  const auto white = Of(ops, EKind::Line, kChartWhite);
  ASSERT_EQ(white.size(), 6u + 11u + 1u);
  EXPECT_EQ(white.back()->m_nY1, 93);
  for (const CChartOp& op : ops) EXPECT_EQ(op.m_nWidth, 1);
}

// The bars show the newest point and end at 60 + 3 * percent, so a plan of 50 ends at 210 and an
// actual of 30 at 150. A point's polyline runs one pixel further left, down through the plan
// value, across to the actual value and on to the bottom. The date label follows the plan: 45 + 3
// * 50 = 195. The done mark counts as 100 percent and ends at 360, although it isn't a number.
TEST(ChartLayout, TracePoints) {
  struct Case {
    const char* m_pszName;
    std::vector<CPoint> m_points;
    std::vector<int> m_plan;
    std::vector<int> m_actual;
    std::vector<std::pair<int, std::string>> m_labels;
    std::vector<std::vector<int>> m_lines;  // the newest point's polyline
  };
  const Case cases[] = {
      {"FirstPointOnly",
       {{"12", " 5", "0", "0"}},
       {60, 105, 60, 115},
       {60, 140, 60, 150},
       {{45, "12/ 5"}},
       {{59, 90, 59, 105}, {59, 105, 59, 115}, {59, 115, 59, 140}, {59, 140, 59, 150}, {59, 150, 59, 160}}},
      {"PlanFiftyActualThirty",
       {{"12", "1", "0", "0"}, {"12", "8", " 50", "30"}},
       {60, 105, 210, 115},
       {60, 140, 150, 150},
       {{45, "12/1"}, {195, "12/8"}},
       {{209, 90, 209, 105},
        {209, 105, 209, 115},
        {209, 115, 149, 140},
        {149, 140, 149, 150},
        {149, 150, 149, 160}}},
      {"ActualDone",
       {{"12", "1", "0", "0"}, {"12", "8", " 90", "完"}},
       {60, 105, 330, 115},
       {60, 140, 360, 150},
       {{45, "12/1"}, {315, "12/8"}},
       {{329, 90, 329, 105},
        {329, 105, 329, 115},
        {329, 115, 359, 140},
        {359, 140, 359, 150},
        {359, 150, 359, 160}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const auto ops = Build(Item(c.m_points));
    // A bar of zero length is still drawn as a fill with equal left and right sides, which is why
    // Bar can ask for exactly one.
    EXPECT_EQ(Bar(ops, kPlan), c.m_plan);
    EXPECT_EQ(Bar(ops, kActual), c.m_actual);
    EXPECT_EQ(DateLabels(ops), c.m_labels);
    // The bar edges run from 59 to one short of each bar's right end.
    const auto black = Of(ops, EKind::Line, kChartBlack);
    ASSERT_GE(black.size(), 4u);
    EXPECT_EQ(black[0]->m_nX1, 59);
    EXPECT_EQ(black[0]->m_nX2, c.m_plan[2] - 1);
    EXPECT_EQ(black[2]->m_nX2, c.m_actual[2] - 1);
    const auto lines = PointLines(ops);
    // Each point adds five segments in the order of the history, so the last five are the newest
    // point's. The assertion also guarantees that end() - 5 stays inside the list.
    ASSERT_EQ(lines.size(), 5 * c.m_points.size());
    EXPECT_EQ(std::vector<std::vector<int>>(lines.end() - 5, lines.end()), c.m_lines);
  }
}

// Twice the size: every coordinate doubles, lines get two pixels thick.
TEST(ChartLayout, ScalesInProportion) {
  const CSceduleData item = Item({{"12", "1", "0", "0"}, {"12", "8", "50", "30"}});
  const auto one = Build(item);
  const auto two = Build(item, 2.0);
  // Both lists are read by the same index below, so a difference in length has to stop the test.
  ASSERT_EQ(one.size(), two.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(two[i].m_nX1, 2 * one[i].m_nX1);
    EXPECT_EQ(two[i].m_nY1, 2 * one[i].m_nY1);
    EXPECT_EQ(two[i].m_nX2, 2 * one[i].m_nX2);
    EXPECT_EQ(two[i].m_nY2, 2 * one[i].m_nY2);
    if (two[i].m_eKind == EKind::Line) EXPECT_EQ(two[i].m_nWidth, 2);
  }
  const auto third = Build(item, 1.5);
  // Fractions are cut off, not rounded up: 105 * 1.5 = 157.5 becomes 157 and 115 * 1.5 = 172.5
  // becomes 172.
  EXPECT_EQ(Bar(third, kPlan), (std::vector<int>{90, 157, 315, 172}));
  EXPECT_EQ(CChartLayout::ScaleFor(416, 202, 416, 202), 1.0);
  // The smaller of the two ratios wins, so the chart fits both ways: 832 / 416 is 2 and 500 / 202
  // is about 2.5, which gives 2.
  EXPECT_EQ(CChartLayout::ScaleFor(832, 500, 416, 202), 2.0);
  EXPECT_EQ(CChartLayout::ScaleFor(208, 202, 416, 202), 0.5);
}

// Damaged values stay inside the frame; no points draws the frame only.
TEST(ChartLayout, DamagedHistory) {
  const auto ops = Build(Item({{"12", "1", "250", "-40"}}));
  // Percentages are held between 0 and 100: 250 ends at 360 like 100, and -40 ends at 60 like 0.
  EXPECT_EQ(Bar(ops, kPlan), (std::vector<int>{60, 105, 360, 115}));
  EXPECT_EQ(Bar(ops, kActual), (std::vector<int>{60, 140, 60, 150}));
  // A new item has no trace points, so there are neither bars nor black lines.
  const auto none = Build(CSceduleData());
  EXPECT_TRUE(Of(none, EKind::Fill, kPlan).empty());
  EXPECT_TRUE(Of(none, EKind::Line, kChartBlack).empty());
}

}  // namespace
}  // namespace hibinote
