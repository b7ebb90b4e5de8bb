/*
 * Lays out printed pages as text operations in printer pixels. Begin fixes the scale, from which
 * the font height, column unit and row positions follow; PrintPage then places title, headings and
 * as many rows as fit. The first page laid out after Reset sets m_nRowsPerPage, from which later
 * pages work out their first item, so page 1 must come first.
 */
#include "view/print_layout.h"

#include "model/cp932.h"
#include "resources/app_strings.h"

namespace hibinote {

namespace {

int Trunc(double v) { return static_cast<int>(v); }

CDrawOp PaperText(int x, int y, std::string text) {
  CDrawOp op;
  op.m_eKind = CDrawOp::EKind::Text;
  op.m_nX1 = x;
  op.m_nY1 = y;
  op.m_crColor = kBlack;
  op.m_crBack = kWhite;
  op.m_strText = std::move(text);
  return op;
}

const std::vector<std::string>& Headings() {
  static const std::vector<std::string> headings = [] {
    std::vector<std::string> texts;
    for (const char* heading : kListHeadings) texts.push_back(Cp932FromLiteral(heading));
    return texts;
  }();
  return headings;
}

}  // namespace

float PrinterUnitFactor(int printQuality) {
  switch (printQuality) {
    case kPrintQualityHigh: return 2.25f;
    case kPrintQualityMedium: return 1.5f;
    case kPrintQualityLow: return 1.0f;
    case kPrintQualityDraft: return 0.75f;
    default: break;
  }
  // 1/140 as a single-precision number, multiplied in single precision.
  if (printQuality > 0) return static_cast<float>(printQuality) * 0.0071428571f;
  return 1.0f;
}

// Leaves margins of 100 at the left, 60 at the top and 100 at the bottom: a 2000 by 3000 page
// becomes (100, 60) to (2000, 2900).
CPageRect NarrowPageRect(const CPageRect& page) {
  return CPageRect{100, 60, page.m_nRight, page.m_nBottom - 100};
}

void CPrintJob::Reset() {
  m_nRowsPerPage = 0;
  m_bPrintDone = 0;
}

void CPrintJob::Begin(float scale, int listFontHeight) {
  m_fPrintScale = scale;
  m_nListFontHeight = listFontHeight < 0 ? -listFontHeight : listFontHeight;
}

// The product is taken in double from the single-precision factor: at
// 300 dpi 14 x factor lies just below 30, and the font is 29 high.
int CPrintJob::PrinterFontHeight() const {
  return Trunc(static_cast<double>(m_fPrintScale) * m_nListFontHeight);
}

// Kept untruncated, unlike the font height, so rounding does not add up across the columns.
double CPrintJob::ColumnUnit() const { return m_nListFontHeight * static_cast<double>(m_fPrintScale); }

int CPrintJob::RowTop(const CPageRect& rect, int r) const {
  // With a font 29 high and the top at 60, row 0 lies at 41 + 70 + 60 = 171 and row 1 at 212.
  return Trunc(static_cast<double>(12 + PrinterFontHeight()) * (r + 1) + 70.0) + rect.m_nTop;
}

int CPrintJob::PrintPage(int page, const CPageRect& pageRect, const CSceduleDoc& doc, const CListContext& ctx,
                         std::vector<CDrawOp>& ops) {
  const int h = PrinterFontHeight();
  const CPageRect rect = NarrowPageRect(pageRect);
  const int n = doc.ItemCount();
  int printed = 0;
  if (n > 0) {
    const int left = rect.m_nLeft;
    const int top = rect.m_nTop;
    ops.push_back(PaperText(left + 41, top + 15, doc.m_strSubTitle + std::string(10, ' ') + ctx.m_strToday));
    const int headingY = h + top + 20;
    ops.push_back(PaperText(left + 40, headingY, Headings()[0]));
    const double steps[5] = {5, 14, 4, 3.5, 11.5};
    const int adds[5] = {41, 4, 6, 30, 40};
    double x = 41;
    for (int k = 0; k < 5; ++k) {
      // x accumulates the steps alone, while adds shifts a single heading: at h 29 the second is
      // at 41 + 145 + 100 + 41 = 327.
      x += steps[k] * h;
      ops.push_back(PaperText(Trunc(x) + left + adds[k], headingY, Headings()[static_cast<size_t>(k) + 1]));
    }
    // Every page after the first starts a whole number of first pages on.
    int item = (page - 1) * m_nRowsPerPage;
    const double w = ColumnUnit();
    for (int r = 0; RowTop(rect, r) < rect.m_nBottom && item < n; ++r, ++item) {
      m_nPrintLeft = left;
      // An empty slot still uses up its row, which stays blank, and counts as printed.
      if (doc.m_pItemArray[static_cast<size_t>(item)] != nullptr) {
        CListLayout::RowTexts(doc.Item(item), doc.m_strDateSep, ctx.m_class.m_bTimeInDeadline,
                              RowTop(rect, r), w, m_nPrintLeft, kBlack, kWhite, ops);
      }
      ++printed;
    }
    // A page too short for a single row would never get further.
    m_bPrintDone = item >= n || printed == 0 ? 1 : 0;
  } else {
    m_bPrintDone = 1;
  }
  if (m_nRowsPerPage == 0) m_nRowsPerPage = printed;
  return printed;
}

}  // namespace hibinote
