// The list geometry on its draw operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "model/cp932.h"
#include "model/find_text.h"
#include "model/schedule_doc.h"
#include "view/list_layout.h"

namespace hibinote {
namespace {

using EKind = CDrawOp::EKind;

// Builds the draw operations for a document against a fixed day, so that no expected text or
// colour depends on the clock. The default exposed range of 0 to 4000 covers the whole canvas of a
// short list. CDrawOp order is drawing order, and the tests rely on it.
std::vector<CDrawOp> Build(const CSceduleDoc& doc, int h, bool timeInDeadline = false, int yTop = 0,
                           int yBottom = 4000, const CFoldedText* highlight = nullptr) {
  CListContext ctx;
  ctx.m_strToday = CListLayout::TodayText(2026, 12, 20);
  ctx.m_class.m_today = {2026, 12, 20};
  // The day packed as year * 10000 + month * 100 + day, so dates compare as plain integers. It
  // must name the same day as m_today. The horizon is seven days later, and the deadline that
  // Item() sets, 26.12.25, falls between the two.
  ctx.m_class.m_nToday = 20261220;
  ctx.m_class.m_nHorizon = 20261227;
  ctx.m_class.m_bTimeInDeadline = timeInDeadline;
  ctx.m_pHighlight = highlight;
  std::vector<CDrawOp> ops;
  CListLayout(h).Build(doc, ctx, yTop, yBottom, ops);
  return ops;
}

// Collects the x of vertical lines or the y of horizontal ones in one colour. The positions stay
// in drawing order and are not sorted, so a comparison with the result also pins the order in
// which the lines are drawn.
std::vector<int> Lines(const std::vector<CDrawOp>& ops, uint32_t color, bool vertical) {
  std::vector<int> at;
  for (const CDrawOp& op : ops) {
    if (op.m_eKind != EKind::Line || op.m_crColor != color) continue;
    if (vertical && op.m_nX1 == op.m_nX2) at.push_back(op.m_nX1);
    if (!vertical && op.m_nY1 == op.m_nY2) at.push_back(op.m_nY1);
  }
  return at;
}

// The pointers refer into the caller's vector, which must outlive them and must not grow
// meanwhile. They keep drawing order: in an item's row, index 1 is the deadline and the last one
// is the title.
std::vector<const CDrawOp*> TextsAt(const std::vector<CDrawOp>& ops, int y) {
  std::vector<const CDrawOp*> texts;
  for (const CDrawOp& op : ops) {
    if (op.m_eKind == EKind::Text && op.m_nY1 == y) texts.push_back(&op);
  }
  return texts;
}

std::unique_ptr<CSceduleData> Item(const char* progress = "10", const char* memo = "m") {
  auto item = std::make_unique<CSceduleData>();
  item->m_strPriority = "A";
  item->m_strYear = "26";
  item->m_strMonth = "12";
  item->m_strDay = "25";
  item->m_strAmPm = "PM";
  // A one-digit hour is stored padded with a space to two characters.
  item->m_strHour = " 3";
  item->m_strMinute = "30";
  item->m_strProgress = progress;
  item->m_strMemo = memo;
  item->m_strPerson = "me";
  item->m_strTitle = "title";
  return item;
}

TEST(ListLayout, DefaultFontGridHeaderAndHeadings) {
  CSceduleDoc doc;
  const auto ops = Build(doc, 14);
  // Each column edge is two dark grey lines with a white one directly after them: 35 and 36, then
  // 37. The horizontal rules are built the same way, as 55 and 56, then 57.
  EXPECT_EQ(Lines(ops, kDarkGrey, true),
            (std::vector<int>{35, 36, 93, 94, 235, 236, 277, 278, 314, 315, 435, 436}));
  EXPECT_EQ(Lines(ops, kWhite, true), (std::vector<int>{37, 95, 237, 279, 316, 437}));
  EXPECT_EQ(Lines(ops, kDarkGrey, false), (std::vector<int>{55, 56, 89, 90}));
  EXPECT_EQ(Lines(ops, kWhite, false), (std::vector<int>{57, 91}));
  for (const CDrawOp& op : ops) {
    if (op.m_eKind != EKind::Line) continue;
    if (op.m_nX1 == op.m_nX2) {
      // Vertical lines start at the white line of the upper rule, so they cross the heading row
      // but not the title above it.
      EXPECT_EQ(op.m_nY1, 57);
      EXPECT_EQ(op.m_nY2, 4000);
    } else {
      EXPECT_EQ(op.m_nX1, 0);
      EXPECT_EQ(op.m_nX2, 2000);
    }
  }
  // Background, header down to 89, left margin.
  ASSERT_GE(ops.size(), 3u);
  // The fills must come first, as anything drawn before them would be painted over.
  EXPECT_EQ(ops[0], (CDrawOp{EKind::Fill, 0, 0, 2000, 4000, 0xFFFFFF, 0, "", 0}));
  EXPECT_EQ(ops[1], (CDrawOp{EKind::Fill, 0, 0, 2000, 89, kLightGrey, 0, "", 0}));
  EXPECT_EQ(ops[2], (CDrawOp{EKind::Fill, 0, 0, 35, 4000, kLightGrey, 0, "", 0}));

  const auto title = TextsAt(ops, 15);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->m_nX1, 41);
  EXPECT_EQ(Cp932ToUtf8(title[0]->m_strText).m_strText, "スケジュール一覧          2026年12月20日 日曜日");
  EXPECT_EQ(title[0]->m_crBack, kLightGrey);

  const auto headings = TextsAt(ops, 64);
  std::vector<int> xs;
  for (const CDrawOp* op : headings) xs.push_back(op->m_nX1);
  // Six headings, one in each column. For example, 134 lies between the edges at 95 and 235, and
  // the last column, from 437, has no right edge.
  EXPECT_EQ(xs, (std::vector<int>{40, 134, 244, 288, 349, 480}));
  EXPECT_EQ(Cp932ToUtf8(headings[3]->m_strText).m_strText, "ﾒﾓ");

  // No items: the empty-list text at (114, 96) in dark red.
  const auto empty = TextsAt(ops, 96);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]->m_nX1, 114);
  EXPECT_EQ(empty[0]->m_crColor, Rgb(128, 0, 0));
  EXPECT_EQ(Cp932ToUtf8(empty[0]->m_strText).m_strText, "処理項目なし。");
}

TEST(ListLayout, RowsTextsAndSelectionBar) {
  CSceduleDoc doc;
  for (int i = 0; i < 3; ++i) doc.AddItem(Item());
  doc.SetSelected(0, true);
  for (bool timeInDeadline : {false, true}) {
    SCOPED_TRACE(timeInDeadline);
    const auto ops = Build(doc, 14, timeInDeadline);
    for (int y : {96, 122, 148}) {
      std::vector<int> xs;
      for (const CDrawOp* op : TextsAt(ops, y)) xs.push_back(op->m_nX1);
      if (timeInDeadline) {
        // With the time shown, two more texts appear at 173 and 191, after the deadline at 102.
        // The other columns keep their places.
        EXPECT_EQ(xs, (std::vector<int>{58, 102, 173, 191, 249, 294, 323, 443})) << y;
      } else {
        EXPECT_EQ(xs, (std::vector<int>{58, 102, 249, 294, 323, 443})) << y;
      }
    }
    const auto row0 = TextsAt(ops, 96);
    EXPECT_EQ(row0[1]->m_strText, "26.12.25");
    EXPECT_EQ(row0[1]->m_crColor, kWhite);  // selected: colour 7 on colour 6
    EXPECT_EQ(row0[1]->m_crBack, Rgb(0, 0, 128));
    EXPECT_EQ(TextsAt(ops, 122)[1]->m_crColor, Rgb(0, 0, 128));  // normal, not selected
  }
  const auto ops = Build(doc, 14);
  // The left edge of 38 singles out the selection bar, because the background, header and margin
  // fills all start at 0.
  const auto bar = std::find_if(
      ops.begin(), ops.end(), [](const CDrawOp& op) { return op.m_eKind == EKind::Fill && op.m_nX1 == 38; });
  ASSERT_NE(bar, ops.end());
  // The bar is h + 5 high, here 96 + 19 = 115, which leaves 7 pixels before the next row at 122.
  EXPECT_EQ(*bar, (CDrawOp{EKind::Fill, 38, 96, 2000, 115, Rgb(0, 0, 128), 0, "", 0}));
  std::vector<std::pair<int, int>> marks;
  for (const CDrawOp& op : ops) {
    if (op.m_eKind == EKind::Bitmap) marks.emplace_back(op.m_nY1, op.m_nBitmap);
  }
  // The three items are equal, so selection alone makes the first row's bitmap differ. At this
  // font height the mark's offset is 0, so its top equals the row top.
  EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{96, 164}, {122, 165}, {148, 165}}));
}

TEST(ListLayout, RowMarkOffsetsAndRowGeometryByFontHeight) {
  struct Case {
    int h;
    int firstTop;
    int markTop;
  };
  // Rows start at h + 82; the mark sits at the row top plus the offset.
  const Case cases[] = {{24, 106, 114}, {20, 102, 107}, {17, 99, 101}, {9, 91, 90},
                        {14, 96, 96},   {8, 90, 88},    {16, 98, 100}, {30, 112, 119}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    CListLayout layout(c.h);
    EXPECT_EQ(layout.RowTop(0), c.firstTop);
    // Rows follow each other at a pitch of h + 12, which is 26 for height 14.
    EXPECT_EQ(layout.RowTop(1), c.firstTop + 12 + c.h);
    EXPECT_EQ(layout.BitmapOffsetTop(0), c.markTop);
    EXPECT_EQ(layout.BitmapOffsetTop(2) - layout.RowTop(2), c.markTop - c.firstTop);
  }
}

TEST(ListLayout, HitTest) {
  struct Case {
    int h;
    double y;
    int row;
  };
  // The very top pixel of the first row is no hit, but the top of each later row belongs to that
  // row: 96 gives -1, while 122 gives 1. At 200, (200 - 96) / 26 = 4 is past the last of three
  // items.
  const Case cases[] = {
      {14, 90, -1},  {14, 96, -1}, {14, 97, 0},  {14, 121, 0},
      {14, 122, 1},  {14, 147, 1}, {14, 148, 2}, {14, 200, -1},  // only three items
      {24, 106, -1}, {24, 107, 0}, {24, 142, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CListLayout(c.h).HitTest(c.y, 3), c.row) << "h " << c.h << " y " << c.y;
  }
}

TEST(ListLayout, CanvasGrowsWithTheRowsAndOnlyExposedRowsAreBuilt) {
  CSceduleDoc doc;
  for (int i = 0; i < CSceduleDoc::kMaxItems; ++i) doc.AddItem(Item());
  CListLayout layout(14);
  const int height = layout.CanvasHeight(doc.ItemCount(), 4000);
  EXPECT_GE(height, layout.RowTop(CSceduleDoc::kMaxItems - 1) + 26);
  // Ten rows end at 96 + 10 * 26 = 356, so the height passed in is kept as the minimum.
  EXPECT_EQ(CListLayout(14).CanvasHeight(10, 4000), 4000);

  const int lastTop = layout.RowTop(CSceduleDoc::kMaxItems - 1);
  // The exposed range is 326 pixels high and touches 13 rows at a pitch of 26, the topmost only in
  // part. The bounds below leave some room around that.
  const auto ops = Build(doc, 14, false, lastTop - 300, lastTop + 26);
  int rows = 0;
  // Each row built has one bitmap, so counting bitmaps counts rows.
  for (const CDrawOp& op : ops) rows += op.m_eKind == EKind::Bitmap;
  EXPECT_GE(rows, 12);
  EXPECT_LE(rows, 16);
  EXPECT_FALSE(TextsAt(ops, lastTop).empty());
  EXPECT_EQ(ops[0].m_nY2, height);  // background and lines cover the grown canvas
}

TEST(ListLayout, FocusRectFramesTheSelectionBarOfAnExistingExposedRow) {
  struct Case {
    int h, row, count, yTop, yBottom;
    bool drawn;
    int top, bottom;
  };
  // The exposed range is half-open, and so is the bar: a range ending at 96 or starting at 115
  // misses a bar of 96 to 115, while 114 to 115 still meets its last pixel line.
  const Case cases[] = {
      {14, 0, 3, 0, 4000, true, 96, 115},  // the band of the first row's bar
      {14, 2, 3, 0, 4000, true, 148, 167}, {24, 1, 3, 0, 4000, true, 142, 171},
      {14, 3, 3, 0, 4000, false, 0, 0},                                       // past the last item
      {14, -1, 3, 0, 4000, false, 0, 0},   {14, 0, 0, 0, 4000, false, 0, 0},  // empty list
      {14, 0, 3, 0, 96, false, 0, 0},                                         // exposed area ends at its top
      {14, 0, 3, 115, 200, false, 0, 0},                                      // starts below its bottom
      {14, 0, 3, 114, 115, true, 96, 115},                                    // its last line is exposed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "h " << c.h << " row " << c.row << " [" << c.yTop << ", " << c.yBottom << ")");
    std::vector<CDrawOp> ops;
    CListLayout(c.h).FocusRect(c.row, c.count, c.yTop, c.yBottom, ops);
    if (!c.drawn) {
      EXPECT_TRUE(ops.empty());
      continue;
    }
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0], (CDrawOp{EKind::FocusRect, 38, c.top, 2000, c.bottom, 0, 0, "", 0}));
  }
  // The bar it frames is the selection bar of the same row.
  CSceduleDoc doc;
  for (int i = 0; i < 3; ++i) doc.AddItem(Item());
  doc.SetSelected(2, true);
  const auto ops = Build(doc, 24);
  std::vector<CDrawOp> focus;
  CListLayout(24).FocusRect(2, 3, 0, 4000, focus);
  const auto bar = std::find_if(
      ops.begin(), ops.end(), [](const CDrawOp& op) { return op.m_eKind == EKind::Fill && op.m_nX1 == 38; });
  ASSERT_NE(bar, ops.end());
  ASSERT_EQ(focus.size(), 1u);
  // Only the coordinates are compared, since the kind and colours of the two operations differ.
  EXPECT_EQ(std::tie(bar->m_nX1, bar->m_nY1, bar->m_nX2, bar->m_nY2),
            std::tie(focus[0].m_nX1, focus[0].m_nY1, focus[0].m_nX2, focus[0].m_nY2));
}

TEST(ListLayout, FindMatchesAreHighlightedOverTheTitleText) {
  CSceduleDoc doc;
  for (const char* title : {"Plan the plan", "ｶﾞｲﾄﾞとガイド", "other"}) {
    auto item = Item();
    item->m_strTitle = Cp932FromLiteral(title);
    item->m_strMemo = "plan";  // found in the memo, but only the title shows a mark
    doc.AddItem(std::move(item));
  }
  // Selecting the second row makes its cases cover a highlight on top of the selection bar as
  // well.
  doc.SetSelected(1, true);
  struct Case {
    int h;
    const char* pattern;
    int row;
    std::vector<std::pair<int, int>> bytes;
  };
  // Offsets count CP932 bytes, with the end exclusive. In the second title the half-width word
  // takes 5 bytes, its voiced marks being bytes of their own, the particle takes 5 to 7, and the
  // full-width word takes 7 to 13. An empty pattern matches nothing.
  const Case cases[] = {
      {14, "PLAN", 0, {{0, 4}, {9, 13}}},
      {14, "ガイド", 1, {{0, 5}, {7, 13}}},  // half-width letters, a joined mark, full-width
      {24, "ガイド", 1, {{0, 5}, {7, 13}}},
      {14, "PLAN", 2, {}},
      {14, "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "h " << c.h << " " << c.pattern << " row " << c.row);
    // The context keeps only a pointer to the folded pattern, so it has to live until Build
    // returns.
    const CFoldedText pattern = FoldText(Cp932FromLiteral(c.pattern));
    const auto ops = Build(doc, c.h, false, 0, 4000, &pattern);
    const int y = CListLayout(c.h).RowTop(c.row);
    const std::vector<const CDrawOp*> texts = TextsAt(ops, y);
    ASSERT_FALSE(texts.empty());
    const CDrawOp& title = *texts.back();
    ASSERT_EQ(title.m_strText, doc.Item(c.row).m_strTitle);
    std::vector<std::pair<int, int>> bytes;
    bool afterTitle = false;
    for (const CDrawOp& op : ops) {
      // Comparing addresses works because the title pointer refers into this same vector. It
      // identifies the one operation, even if another has equal contents.
      if (&op == &title) afterTitle = true;
      if (op.m_eKind != EKind::Highlight || op.m_nY1 != y) continue;
      // Over the title text, drawn after it, in the find's colours.
      EXPECT_TRUE(afterTitle);
      EXPECT_EQ(op.m_nX1, title.m_nX1);
      EXPECT_EQ(op.m_strText, title.m_strText);
      EXPECT_EQ(op.m_crColor, kHighlightText);
      EXPECT_EQ(op.m_crBack, kHighlightBack);
      // A highlight carries the whole title text, and its second coordinate pair holds the first
      // and end byte of the match instead of a position.
      bytes.emplace_back(op.m_nX2, op.m_nY2);
    }
    EXPECT_EQ(bytes, c.bytes);
  }
  // Without the find bar nothing is highlighted.
  for (const CDrawOp& op : Build(doc, 14)) EXPECT_NE(op.m_eKind, EKind::Highlight);
}

TEST(ListLayout, TodayText) {
  // Month and day are written without padding, and the weekday follows from the date passed in.
  EXPECT_EQ(Cp932ToUtf8(CListLayout::TodayText(2023, 4, 3)).m_strText, "2023年4月3日 月曜日");
  EXPECT_EQ(Cp932ToUtf8(CListLayout::TodayText(2000, 1, 1)).m_strText, "2000年1月1日 土曜日");
  EXPECT_EQ(Cp932ToUtf8(CListLayout::TodayText(1995, 12, 28)).m_strText, "1995年12月28日 木曜日");
}

}  // namespace
}  // namespace hibinote
