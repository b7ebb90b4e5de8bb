/*
 * Turns a schedule document into a flat list of draw operations whose positions all derive from
 * the font height. Build emits the background, the header, the grid and then the rows that meet
 * the requested band; the order matters, since later operations paint over earlier ones. Row texts
 * come from one template, which also supplies the cell texts without positions. Hit testing, row
 * marks and the focus outline use the same row formula as the drawing, so a change to the pitch or
 * the 70 pixel base has to reach all of them.
 */
#include "list_layout.h"

#include <algorithm>

#include "model/cp932.h"
#include "model/row_class.h"
#include "resources/app_strings.h"

namespace hibinote {

namespace {

int Trunc(double v) { return static_cast<int>(v); }

CDrawOp Fill(int x1, int y1, int x2, int y2, uint32_t color) {
  CDrawOp op;
  op.m_eKind = CDrawOp::EKind::Fill;
  op.m_nX1 = x1;
  op.m_nY1 = y1;
  op.m_nX2 = x2;
  op.m_nY2 = y2;
  op.m_crColor = color;
  return op;
}

// Uses Fill for the coordinates and colour; only the kind differs.
CDrawOp Line(int x1, int y1, int x2, int y2, uint32_t color) {
  CDrawOp op = Fill(x1, y1, x2, y2, color);
  op.m_eKind = CDrawOp::EKind::Line;
  return op;
}

CDrawOp Text(int x, int y, std::string text, uint32_t color, uint32_t back) {
  CDrawOp op;
  op.m_eKind = CDrawOp::EKind::Text;
  op.m_nX1 = x;
  op.m_nY1 = y;
  op.m_crColor = color;
  op.m_crBack = back;
  op.m_strText = std::move(text);
  return op;
}

// The second pair of coordinates holds the size here, not the far corner.
CDrawOp Bitmap(int x, int y, int bitmap, CSize16 size) {
  CDrawOp op;
  op.m_eKind = CDrawOp::EKind::Bitmap;
  op.m_nX1 = x;
  op.m_nY1 = y;
  op.m_nX2 = size.cx;
  op.m_nY2 = size.cy;
  op.m_nBitmap = bitmap;
  return op;
}

// Fixed texts of the list in CP932, converted once.
struct CListTexts {
  std::string m_strHeadings[6];
  std::string m_strEmpty;
  CListTexts() {
    for (int i = 0; i < 6; ++i) m_strHeadings[i] = Cp932FromLiteral(kListHeadings[i]);
    m_strEmpty = Cp932FromLiteral(kEmptyList);
  }
};

// Converted at the first call and kept until the program ends, so the references handed out stay
// valid.
const CListTexts& Texts() {
  static const CListTexts texts;
  return texts;
}

// The widths of the deadline, progress, memo and person columns in units w.
constexpr double kColumnSteps[4] = {14.0, 4.0, 3.5, 11.5};

// A colour table shorter than expected falls back to the default for that entry. The index must
// exist in the defaults, as that access is not checked.
uint32_t ColorAt(const CSceduleDoc& doc, int index) {
  const auto& table = doc.m_pColorArray;
  return static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)]
                                                   : DefaultColors()[static_cast<size_t>(index)];
}

}  // namespace

// With h = 16, w is 12 and the lines are 35, 101, 264, 312, 354 and 492. The extra 5 belongs to
// the second line alone and is not carried on in g.
std::array<int, 6> CListLayout::ColumnLines() const {
  std::array<int, 6> lines{};
  lines[0] = 35;
  double g = 36 + 5 * m_dW;
  lines[1] = Trunc(g) + 5;
  for (size_t k = 0; k < 4; ++k) {
    g += kColumnSteps[k] * m_dW;
    lines[k + 2] = Trunc(g);
  }
  return lines;
}

// With h = 16 the pitch is 28, so row 0 starts at 98 and row 1 at 126. Passing the item count
// gives the bottom of the last row, which callers rely on.
int CListLayout::RowTop(int i) const { return Trunc(static_cast<double>(RowPitch()) * (i + 1) + 70.0); }

int CListLayout::CanvasHeight(int itemCount, int minimum) const {
  return std::max(minimum, RowTop(itemCount) + RowPitch());
}

int CListLayout::BitmapOffsetTop(int i) const {
  const double b = static_cast<double>(RowPitch()) * (i + 1) + 70.0;
  const int h = m_nH;
  double offset;
  if (h <= 8) {
    offset = -2;
  } else if (h <= 10) {
    offset = -1;
  } else if (h == 24) {
    // Tested before the general case for 18 and above, which would give 6 instead of 8 for this
    // height.
    offset = 8;
  } else if (h >= 18) {
    offset = 0.25 * h;
  } else if (h >= 16) {
    offset = 2;
  } else {
    offset = 0;
  }
  return Trunc(b + offset);
}

int CListLayout::HitTest(double canvasY, int itemCount) const {
  // This limit equals RowTop(0). Without it the strip above would hit row 0, because truncation
  // goes towards zero: with h = 16, y = 84 gives 0.5 - 1 = -0.5, which becomes 0.
  if (!(canvasY > m_nH + 82)) return -1;
  const int i = Trunc((canvasY - 70.0) / (m_nH + 12) - 1.0);
  return i >= 0 && i < itemCount ? i : -1;
}

void CListLayout::FocusRect(int i, int itemCount, int yTop, int yBottom, std::vector<CDrawOp>& ops) const {
  if (i < 0 || i >= itemCount) return;
  const int top = RowTop(i);
  // Ends 7 pixels above the next row, as the selection bar in Build does, so the two bands must
  // change together. With h = 16, row 0 spans 98 to 119.
  const int bottom = RowTop(i + 1) - 7;
  if (bottom <= yTop || top >= yBottom) return;
  CDrawOp op = Fill(38, top, kCanvasWidth, bottom, 0);
  op.m_eKind = CDrawOp::EKind::FocusRect;
  ops.push_back(op);
}

std::string CListLayout::TodayText(int year, int month, int day) {
  // Weekday from the day count since 1 January 1970, a Thursday.
  const auto daysFromCivil = [](int y, int m, int d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  // Day 0 gives index 4, Thursday, with Sunday as 0. The second modulo keeps days before 1970 in
  // range: day -1 gives 3.
  const int weekday = ((daysFromCivil(year, month, day) + 4) % 7 + 7) % 7;
  const std::string text = std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) +
                           "日 " + kWeekdays[weekday] + "曜日";
  return Cp932FromLiteral(text);
}

namespace {

// The texts of a row in drawing order, each with its heading column and x;
// painting, printing and the accessible table all read them from here.
template <typename F>
void ForEachRowText(const CSceduleData& item, const std::string& dateSep, bool timeInDeadline, double w,
                    int left, F&& emit) {
  // x collects the unrounded steps and is truncated only when a text is emitted, so rounding
  // errors do not add up. With w = 12 and left = 0 the priority stands at 59, the date at 109 and
  // the title at 500.
  double x = 47.5 + w;
  emit(0, Trunc(x) + left, item.m_strPriority);
  x += 3.75 * w;
  emit(1, Trunc(x) + left + 5, item.m_strYear + dateSep + item.m_strMonth + dateSep + item.m_strDay);
  x += 7 * w;
  // Only the text is left out when the time is off; x still advances, so the later columns keep
  // their places.
  if (timeInDeadline) emit(1, Trunc(x) + left + 3, item.m_strAmPm);
  x += 1.75 * w;
  if (timeInDeadline) emit(1, Trunc(x) + left + 2, item.m_strHour + ":" + item.m_strMinute);
  x += 5.75 * w;
  emit(2, Trunc(x) + left, item.m_strProgress);
  x += 3.75 * w;
  emit(3, Trunc(x) + Trunc(0.5 * w) + left, std::string(item.m_strMemo.empty() ? " " : "*"));
  x += 3.25 * w;
  emit(4, Trunc(x) + left, item.m_strPerson);
  x += 11.5 * w;
  // The title has to stay the last text, because Build takes its x from the last operation added.
  emit(5, Trunc(x) + left, item.m_strTitle);
}

}  // namespace

void CListLayout::RowTexts(const CSceduleData& item, const std::string& dateSep, bool timeInDeadline, int y,
                           double w, int left, uint32_t color, uint32_t back, std::vector<CDrawOp>& ops) {
  ForEachRowText(item, dateSep, timeInDeadline, w, left,
                 [&](int, int x, const std::string& text) { ops.push_back(Text(x, y, text, color, back)); });
}

std::array<std::string, 6> CListLayout::RowCellTexts(const CSceduleData& item, const std::string& dateSep,
                                                     bool timeInDeadline) {
  std::array<std::string, 6> cells;
  // The unit and offset are dummies, as the callback ignores x. Column 1 can be emitted three
  // times, which is why texts are joined.
  ForEachRowText(item, dateSep, timeInDeadline, 1.0, 0, [&](int column, int, const std::string& text) {
    std::string& cell = cells[static_cast<size_t>(column)];
    if (!cell.empty()) cell += ' ';
    cell += text;
  });
  return cells;
}

void CListLayout::Build(const CSceduleDoc& doc, const CListContext& ctx, int yTop, int yBottom,
                        std::vector<CDrawOp>& ops) const {
  const int n = doc.ItemCount();
  const int canvasH = CanvasHeight(n, doc.m_sizeDoc.cy);
  const uint32_t background = ColorAt(doc, kColorBackground);
  const double w = m_dW;

  // The header and the mark strip are painted over this background, so it must come first.
  ops.push_back(Fill(0, 0, kCanvasWidth, canvasH, background));
  ops.push_back(Fill(0, 0, kCanvasWidth, HeaderBottom(), kLightGrey));
  ops.push_back(Fill(0, 0, 35, canvasH, kLightGrey));

  // Grid: each separator is a groove of two grey lines and one white line.
  std::vector<int> grey;
  for (int x : ColumnLines()) {
    grey.push_back(x);
    grey.push_back(x + 1);
  }
  // Each white line lies two pixels right of its groove's first grey line. With h = 16 the second
  // groove is grey at 101 and 102 and white at 103.
  std::vector<int> white = {37};
  double wx = 38 + 5 * w;
  white.push_back(Trunc(wx) + 5);
  for (double step : kColumnSteps) {
    wx += step * w;
    white.push_back(Trunc(wx));
  }
  for (int x : grey) ops.push_back(Line(x, 57, x, canvasH, kDarkGrey));
  for (int y : {55, 56, Trunc(m_nH + 75.0), Trunc(m_nH + 76.0)}) {
    ops.push_back(Line(0, y, kCanvasWidth, y, kDarkGrey));
  }
  for (int x : white) ops.push_back(Line(x, 57, x, canvasH, kWhite));
  for (int y : {57, Trunc(m_nH + 77.0)}) ops.push_back(Line(0, y, kCanvasWidth, y, kWhite));

  const uint32_t titleColor = ColorAt(doc, kColorTitle);
  ops.push_back(
      Text(41, 15, doc.m_strSubTitle + std::string(10, ' ') + ctx.m_strToday, titleColor, kLightGrey));
  const std::string* headings = Texts().m_strHeadings;
  double hx = 41;
  ops.push_back(Text(40, 64, headings[0], titleColor, kLightGrey));
  const double steps[5] = {5, 14, 4, 3.5, 11.5};
  // These shifts place single headings and are not added to hx. With w = 12 the second heading
  // stands at 101 + 41 = 142 and the third at 269 + 4 = 273.
  const int adds[5] = {41, 4, 6, 30, 40};
  for (int k = 0; k < 5; ++k) {
    hx += steps[k] * w;
    ops.push_back(Text(Trunc(hx) + adds[k], 64, headings[k + 1], titleColor, kLightGrey));
  }

  // The notice takes the place of the first row: its y equals RowTop(0).
  if (n == 0) {
    ops.push_back(
        Text(Trunc(4.75 * m_nH + 47.5), Trunc(m_nH + 82.0), Texts().m_strEmpty, kDarkRed, background));
    return;
  }

  // Only the rows whose band meets [yTop, yBottom).
  const int pitch = RowPitch();
  // A rough range with a spare row at either end, which the test in the loop trims. With h = 16
  // and a band from 210 to 238, rows 3 to 7 are tried and only row 4, at 210, is drawn.
  int first = std::max(0, (yTop - 70) / pitch - 2);
  int last = std::min(n - 1, (yBottom - 70) / pitch + 1);
  for (int i = first; i <= last; ++i) {
    const int y = RowTop(i);
    if (y + pitch <= yTop || y >= yBottom) continue;
    const CSceduleData& item = doc.Item(i);
    const ERowClass cls = ClassifyRow(item, ctx.m_class);
    uint32_t color = ColorAt(doc, static_cast<int>(cls));
    // Texts paint an opaque background, so back has to follow the bar or each text would cut a
    // hole into it.
    uint32_t back = background;
    if (doc.IsSelected(i)) {
      const uint32_t bar = ColorAt(doc, kColorSelectBar);
      ops.push_back(Fill(38, y, kCanvasWidth, RowTop(i + 1) - 7, bar));
      back = bar;
      color = ColorAt(doc, kColorSelectText);
      ops.push_back(Bitmap(9, BitmapOffsetTop(i), kBitmapSelected, doc.m_sizeBitmap1));
    } else {
      ops.push_back(Bitmap(9, BitmapOffsetTop(i), kBitmapNormal, doc.m_sizeBitmap2));
    }
    RowTexts(item, doc.m_strDateSep, ctx.m_class.m_bTimeInDeadline, y, m_dW, 0, color, back, ops);
    if (ctx.m_pHighlight != nullptr && !ctx.m_pHighlight->empty()) {
      // The title is the row's last text.
      const int titleX = ops.back().m_nX1;
      // Matches are byte ranges of the title. The operation carries the whole title so that the
      // painter can measure the part before the match.
      for (const auto& [begin, end] : FindMatches(*ctx.m_pHighlight, item.m_strTitle)) {
        CDrawOp op = Text(titleX, y, item.m_strTitle, kHighlightText, kHighlightBack);
        op.m_eKind = CDrawOp::EKind::Highlight;
        op.m_nX2 = static_cast<int>(begin);
        op.m_nY2 = static_cast<int>(end);
        ops.push_back(std::move(op));
      }
    }
  }
}

}  // namespace hibinote
