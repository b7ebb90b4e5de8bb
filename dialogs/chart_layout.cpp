/*
 * Turns one schedule item into a flat list of draw operations, and into text that says the same.
 * Build writes in the fixed coordinates of scale 1, and COpWriter passes each of them through the
 * layout's Px before appending the operation. The operations are painted in list order, so later
 * ones cover earlier ones. Bars, trace lines and spoken percentages all go through TracePercent,
 * so picture and text agree.
 */
#include "chart_layout.h"

#include <algorithm>

#include "model/cp932.h"
#include "model/text_number.h"
#include "resources/accessible_strings.h"
#include "resources/chart_strings.h"

namespace hibinote {

namespace {

// Builds the operations at scale 1 coordinates and scales them on the way in.
class COpWriter {
 public:
  // The pen width is the scale cut to a whole number, but at least one pixel: scale 0.5 gives 1,
  // scale 2.7 gives 2. Layout and list are held by reference and must outlive the writer.
  COpWriter(const CChartLayout& layout, std::vector<CChartOp>& ops)
      : m_layout(layout), m_ops(ops), m_nWidth(std::max(1, static_cast<int>(layout.Scale()))) {}

  void Pen(uint32_t color) { m_crPen = color; }

  void Line(int x1, int y1, int x2, int y2) {
    CChartOp op = Op(CChartOp::EKind::Line, x1, y1, x2, y2, m_crPen);
    op.m_nWidth = m_nWidth;
    m_ops.push_back(std::move(op));
  }
  // A polyline: each segment covers its start, the last point is left out.
  void Poly(std::initializer_list<std::pair<int, int>> points) {
    // The first point only sets the start, so n points give n - 1 lines.
    const std::pair<int, int>* previous = nullptr;
    for (const auto& point : points) {
      if (previous != nullptr) Line(previous->first, previous->second, point.first, point.second);
      previous = &point;
    }
  }
  void Fill(int x1, int y1, int x2, int y2, uint32_t color) {
    m_ops.push_back(Op(CChartOp::EKind::Fill, x1, y1, x2, y2, color));
  }
  void Text(int x, int y, std::string text) {
    CChartOp op = Op(CChartOp::EKind::Text, x, y, x, y, kChartBlack);
    op.m_crBack = kChartTextBack;
    op.m_strText = std::move(text);
    m_ops.push_back(std::move(op));
  }

 private:
  CChartOp Op(CChartOp::EKind kind, int x1, int y1, int x2, int y2, uint32_t color) const {
    CChartOp op;
    op.m_eKind = kind;
    op.m_nX1 = m_layout.Px(x1);
    op.m_nY1 = m_layout.Px(y1);
    op.m_nX2 = m_layout.Px(x2);
    op.m_nY2 = m_layout.Px(y2);
    op.m_crColor = color;
    return op;
  }

  const CChartLayout& m_layout;
  std::vector<CChartOp>& m_ops;
  int m_nWidth;
  uint32_t m_crPen = kChartGrey;
};

struct CChartTexts {
  std::string m_strCheckpoints = Cp932FromLiteral(kChartCheckpoints);
  std::string m_strPlan = Cp932FromLiteral(kChartPlan);
  std::string m_strActual = Cp932FromLiteral(kChartActual);
  std::string m_strDateSep = Cp932FromLiteral(kChartDateSep);
};

// The literals are converted to CP932 once, on the first call, and shared by Build and Describe.
const CChartTexts& Texts() {
  static const CChartTexts texts;
  return texts;
}

}  // namespace

int CChartLayout::TracePercent(std::string_view value) {
  // The finished mark is not a number, so it is compared before the value is read as one.
  if (value == kProgressDone) return 100;
  return std::clamp(ReadNumber(value), 0, 100);
}

double CChartLayout::ScaleFor(int width, int height, int refWidth, int refHeight) {
  if (refWidth <= 0 || refHeight <= 0 || width <= 0 || height <= 0) return 1.0;
  if (width == refWidth && height == refHeight) return 1.0;
  // The smaller ratio lets the chart fit both ways: 800 x 300 against 400 x 200 gives min(2.0,
  // 1.5) = 1.5.
  return std::min(static_cast<double>(width) / refWidth, static_cast<double>(height) / refHeight);
}

std::string CChartLayout::Describe(const CSceduleData& item) {
  const CChartTexts& texts = Texts();
  std::string text;
  for (size_t i = 0; i < item.TraceCount(); ++i) {
    if (!text.empty()) text += "\n";
    text += item.m_pTraceMonth()[i];
    text += texts.m_strDateSep;
    text += item.m_pTraceDay()[i];
    text +=
        " " + texts.m_strPlan + " " + std::to_string(TracePercent(item.m_pTracePlan()[i])) + kChartPercent;
    text += " " + texts.m_strActual + " " + std::to_string(TracePercent(item.m_pTraceActual()[i])) +
            kChartPercent;
  }
  return text;
}

void CChartLayout::Build(const CSceduleData& item, uint32_t planColor, uint32_t actualColor,
                         std::vector<CChartOp>& ops) const {
  const CChartTexts& texts = Texts();
  COpWriter out(*this, ops);

  out.Text(20, 80, texts.m_strCheckpoints);
  out.Text(13, 103, texts.m_strPlan);
  out.Text(13, 137, texts.m_strActual);
  // Each label starts 5 to the left of its percentage: 50 % lies at 210, its label at 205.
  for (int k = 0; k <= 10; ++k) out.Text(55 + 30 * k, 165, kChartScale[k]);

  out.Pen(kChartGrey);
  out.Poly({{10, 75}, {400, 75}, {400, 160}, {10, 160}});
  out.Line(10, 160, 10, 75);
  out.Line(10, 92, 400, 92);
  out.Line(40, 75, 40, 160);
  out.Line(10, 125, 400, 125);

  // The white lines repeat the grey ones one pixel to the right and below, which gives the frame
  // its etched look.
  out.Pen(kChartWhite);
  out.Poly({{401, 76}, {401, 161}, {11, 161}});
  out.Line(11, 76, 401, 76);
  out.Line(11, 126, 401, 126);
  out.Line(41, 76, 41, 161);
  out.Line(11, 161, 11, 76);

  // The grid has a white line on PercentX of every tenth percent and a grey one just left of it.
  for (int k = 0; k <= 10; ++k) out.Line(60 + 30 * k, 95, 60 + 30 * k, 160);
  out.Pen(kChartGrey);
  for (int k = 0; k <= 10; ++k) out.Line(59 + 30 * k, 95, 59 + 30 * k, 160);
  out.Pen(kChartWhite);
  out.Line(11, 93, 401, 93);
  out.Pen(kChartBlack);

  // A damaged file may hold no trace point: then only the frame is drawn.
  const size_t points = item.TraceCount();
  if (points == 0) return;
  const size_t last = points - 1;
  // The bars use the last trace point only. A plan of 40 gives rp = 180, so the fill covers x 60
  // to 179; at 0 % rectangle and edge lines are empty.
  const int rp = PercentX(TracePercent(item.m_pTracePlan()[last]));
  const int ra = PercentX(TracePercent(item.m_pTraceActual()[last]));
  out.Fill(60, 105, rp, 115, planColor);
  out.Fill(60, 140, ra, 150, actualColor);
  out.Line(59, 105, rp - 1, 105);
  out.Line(59, 115, rp - 1, 115);
  out.Line(59, 140, ra - 1, 140);
  out.Line(59, 150, ra - 1, 150);

  for (size_t i = 0; i < points; ++i) {
    const int xp = PercentX(TracePercent(item.m_pTracePlan()[i]));
    const int xa = PercentX(TracePercent(item.m_pTraceActual()[i]));
    out.Text(xp - 15, 79,
             std::string(item.m_pTraceMonth()[i]) + texts.m_strDateSep + std::string(item.m_pTraceDay()[i]));
    // With plan 40 and actual 30 the line drops at x 179 through the plan bar, slants to x 149
    // between the bars and drops through the actual bar.
    out.Poly({{xp - 1, 90}, {xp - 1, 105}, {xp - 1, 115}, {xa - 1, 140}, {xa - 1, 150}, {xa - 1, 160}});
  }
}

}  // namespace hibinote
