#pragma once
// The geometry of the schedule list as draw operations: fills, lines, texts
// with an opaque background, and row-mark bitmaps, in canvas pixels. Pure
// C++ so that painting, printing, tests and benchmarks share it.
//
// Every position follows from the list font's pixel height h: the column
// unit is w = 0.75 h on the screen, rows are 12 + h apart below a header of
// h + 82 pixels, computed in double precision and truncated to pixels.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/find_text.h"
#include "model/row_class.h"
#include "model/schedule_doc.h"

namespace hibinote {

struct CDrawOp {
  enum class EKind : uint8_t { Fill, Line, Text, Bitmap, FocusRect, Highlight };
  EKind m_eKind = EKind::Fill;
  // Fill: the rectangle [x1, x2) x [y1, y2). Line: from (x1, y1) up to but
  // not including (x2, y2). Text: top-left corner (x1, y1). Bitmap: top-left
  // corner (x1, y1), size x2 by y2. FocusRect: the outline of [x1, x2) x
  // [y1, y2), every other pixel inverted (the keyboard focus row).
  // Highlight: the bytes [x2, y2) of m_strText, the text a Text op draws at
  // (x1, y1), drawn again over it in m_crColor on m_crBack (a find's match;
  // where they fall in pixels is the font's to tell).
  int m_nX1 = 0;
  int m_nY1 = 0;
  int m_nX2 = 0;
  int m_nY2 = 0;
  uint32_t m_crColor = 0;  // fill, line and text colour
  uint32_t m_crBack = 0;   // text: opaque background
  std::string m_strText;   // text: CP932 bytes
  int m_nBitmap = 0;       // bitmap: resource 164 (selected) or 165

  bool operator==(const CDrawOp&) const = default;
};

constexpr uint32_t kLightGrey = 0xC0C0C0;
constexpr uint32_t kDarkGrey = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kDarkRed = 0x000080;  // red 128 in the low byte
constexpr int kBitmapSelected = 164;
constexpr int kBitmapNormal = 165;
constexpr int kCanvasWidth = 2000;
// A find's matches in the title: black on yellow, whatever the row's colours.
constexpr uint32_t kHighlightText = kBlack;
constexpr uint32_t kHighlightBack = 0x00FFFF;

// What a drawing needs besides the document.
struct CListContext {
  std::string m_strToday;    // title-line date, CP932 ("2026年12月20日 日曜日")
  CClassifyContext m_class;  // today, the follow-up horizon, the time-of-day setting
  // While the find bar is open: its folded text, whose matches in each
  // row's title are highlighted. Null or empty: none.
  const CFoldedText* m_pHighlight = nullptr;
};

class CListLayout {
 public:
  explicit CListLayout(int h) : m_nH(h < 1 ? 1 : h), m_dW(0.75 * m_nH) {}

  int H() const { return m_nH; }
  double W() const { return m_dW; }
  int RowPitch() const { return 12 + m_nH; }
  int RowTop(int i) const;
  int HeaderBottom() const { return static_cast<int>(m_nH + 75.0); }
  // At least the document's canvas, and tall enough for every row plus one
  // row's margin, so that no row is out of reach.
  int CanvasHeight(int itemCount, int minimum = 4000) const;
  int BitmapOffsetTop(int i) const;  // top of row i's mark
  // Row under canvas y, or -1 (header, below the last row).
  int HitTest(double canvasY, int itemCount) const;

  // The x of the first grey line of each column groove, left to right:
  // the row-mark strip ends at the first, the title column starts after
  // the last.
  std::array<int, 6> ColumnLines() const;

  // The keyboard focus row's outline, around the band its selection bar
  // fills; added only when row i exists and meets [yTop, yBottom).
  void FocusRect(int i, int itemCount, int yTop, int yBottom, std::vector<CDrawOp>& ops) const;

  // Draw operations that may touch canvas rows [yTop, yBottom): the
  // background, header, grid and title always, item rows only where they
  // intersect.
  void Build(const CSceduleDoc& doc, const CListContext& ctx, int yTop, int yBottom,
             std::vector<CDrawOp>& ops) const;

  // The texts of one row with their top at y, in the given colours; w and
  // left are the column unit and offset (the printer passes its own).
  static void RowTexts(const CSceduleData& item, const std::string& dateSep, bool timeInDeadline, int y,
                       double w, int left, uint32_t color, uint32_t back, std::vector<CDrawOp>& ops);

  // The same texts by column of the heading (priority, deadline, progress,
  // memo mark, person, title), as they stand in the row; the deadline's
  // date, morning or afternoon and time are joined by blanks.
  static std::array<std::string, 6> RowCellTexts(const CSceduleData& item, const std::string& dateSep,
                                                 bool timeInDeadline);

  // The title-line date for a day: "2026年12月20日 日曜日" in CP932.
  static std::string TodayText(int year, int month, int day);

 private:
  int m_nH;
  double m_dW;
};

}  // namespace hibinote
