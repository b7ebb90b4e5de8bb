#pragma once
// The list on paper, as draw operations in printer device units: the unit
// factor from the printer's resolution, the narrowed page rectangle, and
// the open-ended job that prints the title line, the headings and as many
// rows as fit on each page until every item is printed. Texts only, in the
// printer's default colours: no fills, grid, row marks or selection bars.
// Plain C++, so that the page geometry is tested on its operations.

#include <vector>

#include "view/list_layout.h"

namespace hibinote {

// The printer's print-quality setting as the classic driver reports it: a
// positive value is dots per inch; the words are these negative values.
enum EPrintQuality : int {
  kPrintQualityDraft = -1,
  kPrintQualityLow = -2,
  kPrintQualityMedium = -3,
  kPrintQualityHigh = -4,
};

// Factor from the list font's height to the printer font's height and
// column unit: high 2.25, medium 1.5, low 1.0, draft 0.75; dots per inch
// times 1/140 held in single precision; anything else 1.0.
float PrinterUnitFactor(int printQuality);

struct CPageRect {
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nRight = 0;
  int m_nBottom = 0;
  bool operator==(const CPageRect&) const = default;
};

// The drawing rectangle of a page narrowed to left 100, top 60 and 100 above
// the page's bottom; the right edge is kept.
CPageRect NarrowPageRect(const CPageRect& page);

// One print job's state, as the print loop drives it: Reset before the job
// (the print dialog), Begin once, then PrintPage for pages 1, 2, ... while
// ContinuePrinting holds.
class CPrintJob {
 public:
  static constexpr int kOpenEndedLastPage = 65535;

  // OnPreparePrinting: rows per page and the end mark cleared.
  void Reset();
  // OnBeginPrinting: the factor for this printer and the list font height.
  void Begin(float scale, int listFontHeight);
  // OnPrepareDC: another page only while items remain.
  bool ContinuePrinting() const { return m_bPrintDone == 0; }

  // The printer font's height: trunc(factor x |list font height|).
  int PrinterFontHeight() const;
  // The row column unit: |list font height| x factor, untruncated.
  double ColumnUnit() const;
  // Top of row r of a page, in device units.
  int RowTop(const CPageRect& rect, int r) const;

  // OnPrint for page p (from 1): appends the page's texts to ops, sets the
  // end mark, and fixes the rows per page on the first page printed.
  // Returns the number of rows this page printed.
  int PrintPage(int page, const CPageRect& pageRect, const CSceduleDoc& doc, const CListContext& ctx,
                std::vector<CDrawOp>& ops);

  float m_fPrintScale = 0;
  int m_nListFontHeight = 0;
  int m_nPrintLeft = 0;
  int m_nRowsPerPage = 0;
  int m_bPrintDone = 0;
};

}  // namespace hibinote
