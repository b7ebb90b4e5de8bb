// The list on paper, on its draw operations.

#include <gtest/gtest.h>

#include <memory>

#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "view/print_layout.h"

namespace hibinote {
namespace {

using EKind = CDrawOp::EKind;

// A4 at 300 dots per inch.
constexpr CPageRect kA4At300{0, 0, 2480, 3508};

CListContext Context(bool timeInDeadline = false) {
  CListContext ctx;
  ctx.m_strToday = CListLayout::TodayText(2026, 12, 20);
  ctx.m_class.m_nToday = 20261220;
  ctx.m_class.m_nHorizon = 20261227;
  ctx.m_class.m_bTimeInDeadline = timeInDeadline;
  return ctx;
}

void AddItems(CSceduleDoc& doc, int count) {
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strPriority = "A";
    item->m_strYear = "26";
    item->m_strMonth = "12";
    item->m_strDay = i % 2 == 0 ? "19" : "25";  // overdue and normal rows alike
    item->m_strProgress = "10";
    item->m_strTitle = "item " + std::to_string(i);
    ASSERT_TRUE(doc.AddItem(std::move(item)));
  }
}

std::vector<const CDrawOp*> TextsAt(const std::vector<CDrawOp>& ops, int y) {
  std::vector<const CDrawOp*> texts;
  for (const CDrawOp& op : ops) {
    if (op.m_eKind == EKind::Text && op.m_nY1 == y) texts.push_back(&op);
  }
  return texts;
}

CPrintJob Job(float scale) {
  CPrintJob job;
  job.Reset();
  job.Begin(scale, -14);  // the default list font
  return job;
}

TEST(PrintLayout, UnitFactorFromQualityWordsAndResolution) {
  const struct {
    int quality;
    float factor;
  } cases[] = {
      {kPrintQualityHigh, 2.25f},
      {kPrintQualityMedium, 1.5f},
      {kPrintQualityLow, 1.0f},
      {kPrintQualityDraft, 0.75f},
      {0, 1.0f},
      {-5, 1.0f},
      {140, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_FLOAT_EQ(PrinterUnitFactor(c.quality), c.factor);
  }
  // 300 dpi in single precision: just below 2.1428572.
  const float at300 = PrinterUnitFactor(300);
  EXPECT_LT(at300, 2.1428572f);
  EXPECT_GT(static_cast<double>(at300), 2.142857);
  EXPECT_LT(static_cast<double>(at300), 300.0 / 140.0);
  EXPECT_EQ(NarrowPageRect(kA4At300), (CPageRect{100, 60, 2480, 3408}));
}

// The worked figures at 300 dpi with list font height 14.
TEST(PrintLayout, FiguresAt300Dpi) {
  CSceduleDoc doc;
  AddItems(doc, 3);
  doc.SetSelected(1, true);  // paper shows no selection
  CPrintJob job = Job(PrinterUnitFactor(300));
  EXPECT_EQ(job.PrinterFontHeight(), 29);  // not 30
  EXPECT_LT(job.ColumnUnit(), 30.0);
  EXPECT_GT(job.ColumnUnit(), 29.9999);
  std::vector<CDrawOp> ops;
  EXPECT_EQ(job.PrintPage(1, kA4At300, doc, Context(), ops), 3);

  // Texts only, black on the paper's white.
  for (const CDrawOp& op : ops) {
    EXPECT_EQ(op.m_eKind, EKind::Text);
    EXPECT_EQ(op.m_crColor, kBlack);
    EXPECT_EQ(op.m_crBack, kWhite);
  }
  const auto title = TextsAt(ops, 75);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]->m_nX1, 141);
  EXPECT_EQ(title[0]->m_strText, doc.m_strSubTitle + std::string(10, ' ') + Context().m_strToday);

  // Headings at 60 + 29 + 20, spaced by the printer font height.
  const auto headings = TextsAt(ops, 109);
  ASSERT_EQ(headings.size(), 6u);
  std::vector<int> xs;
  for (const CDrawOp* op : headings) xs.push_back(op->m_nX1);
  // X = 41, then +145, +406, +116, +101.5, +333.5 (H = 29), each plus 100 and its own offset.
  EXPECT_EQ(xs, (std::vector<int>{140, 327, 696, 814, 939, 1283}));
  EXPECT_EQ(headings[5]->m_strText, Cp932FromLiteral("処理事項"));

  // Rows from 171, 41 apart; the priority column at 177.
  for (int r = 0; r < 3; ++r) {
    const auto row = TextsAt(ops, 171 + 41 * r);
    ASSERT_EQ(row.size(), 6u) << r;  // no time of day
    EXPECT_EQ(row[0]->m_nX1, 177);
    EXPECT_EQ(row[0]->m_strText, "A");
    EXPECT_EQ(row[5]->m_strText, "item " + std::to_string(r));
  }
  EXPECT_EQ(job.m_nPrintLeft, 100);
  EXPECT_EQ(job.m_nRowsPerPage, 3);
  EXPECT_FALSE(job.ContinuePrinting());
}

// Draft quality: the screen's column unit, moved right by the margin.
TEST(PrintLayout, DraftUsesTheScreenColumnUnit) {
  CSceduleDoc doc;
  AddItems(doc, 1);
  CPrintJob job = Job(PrinterUnitFactor(kPrintQualityDraft));
  EXPECT_DOUBLE_EQ(job.ColumnUnit(), 10.5);
  EXPECT_EQ(job.PrinterFontHeight(), 10);
  std::vector<CDrawOp> paper;
  job.PrintPage(1, kA4At300, doc, Context(true), paper);
  std::vector<CDrawOp> screen;
  CListLayout::RowTexts(doc.Item(0), doc.m_strDateSep, true, 0, 10.5, 0, kBlack, kWhite, screen);
  const auto row = TextsAt(paper, 22 + 70 + 60);
  ASSERT_EQ(row.size(), screen.size());
  for (size_t i = 0; i < screen.size(); ++i) EXPECT_EQ(row[i]->m_nX1, screen[i].m_nX1 + 100) << i;
}

// Rows per page are fixed by the first page: page 2 starts after them even
// when its own rectangle holds fewer rows, and the job ends after the last item.
TEST(PrintLayout, PagesFollowTheFirstPagesRowCount) {
  CSceduleDoc doc;
  AddItems(doc, 150);
  CPrintJob job = Job(PrinterUnitFactor(300));
  // Narrowed bottom 2600: rows 0..59 start above it, row 60 at 2631 does not.
  const CPageRect sixty{0, 0, 2480, 2700};
  std::vector<CDrawOp> ops;
  EXPECT_EQ(job.PrintPage(1, sixty, doc, Context(), ops), 60);
  EXPECT_EQ(job.m_nRowsPerPage, 60);
  EXPECT_TRUE(job.ContinuePrinting());

  ops.clear();
  const CPageRect shorter{0, 0, 2480, 1500};
  const int rows = job.PrintPage(2, shorter, doc, Context(), ops);
  EXPECT_LT(rows, 60);
  EXPECT_EQ(TextsAt(ops, 171)[5]->m_strText, "item 60");  // the 61st item
  EXPECT_EQ(job.m_nRowsPerPage, 60);

  ops.clear();
  EXPECT_EQ(job.PrintPage(3, sixty, doc, Context(), ops), 30);  // items 120..149
  EXPECT_EQ(TextsAt(ops, 171)[5]->m_strText, "item 120");
  EXPECT_FALSE(job.ContinuePrinting());
}

TEST(PrintLayout, JobEndsAfterTheLastItem) {
  const struct {
    int items;
    int pages;
  } cases[] = {{0, 1}, {1, 1}, {79, 1}, {80, 2}, {120, 2}, {158, 2}, {159, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    CSceduleDoc doc;
    AddItems(doc, c.items);
    CPrintJob job = Job(PrinterUnitFactor(300));
    int pages = 0;
    int rows = 0;
    while (job.ContinuePrinting() && pages < 10) {
      std::vector<CDrawOp> ops;
      rows += job.PrintPage(++pages, kA4At300, doc, Context(), ops);
      // An empty document prints one page that carries nothing at all.
      if (c.items == 0) EXPECT_TRUE(ops.empty());
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(rows, c.items);
  }
}

// A page too short for one row ends the job instead of printing headings
// for ever; Reset starts a new job from page 1.
TEST(PrintLayout, PageWithoutRoomForARowEndsTheJob) {
  CSceduleDoc doc;
  AddItems(doc, 5);
  CPrintJob job = Job(PrinterUnitFactor(300));
  std::vector<CDrawOp> ops;
  EXPECT_EQ(job.PrintPage(1, CPageRect{0, 0, 2480, 250}, doc, Context(), ops), 0);
  EXPECT_FALSE(job.ContinuePrinting());
  job.Reset();
  EXPECT_TRUE(job.ContinuePrinting());
  EXPECT_EQ(job.m_nRowsPerPage, 0);
  EXPECT_EQ(job.PrintPage(1, kA4At300, doc, Context(), ops), 5);
}

}  // namespace
}  // namespace hibinote
