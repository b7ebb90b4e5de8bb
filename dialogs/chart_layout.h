#pragma once
// The progress chart of one item as draw operations in client pixels:
// the frame, the percentage grid, the planned and actual bars of the
// newest trace point, and for every trace point its date and a line from
// its planned down to its actual position. Plain C++ so that it is tested
// on the operations; the dialog only paints them.
//
// At scale 1 every position is the fixed pixel of the chart at the
// dialog's default size; a larger or smaller dialog passes its scale and
// every coordinate becomes trunc(coordinate × scale).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/schedule_data.h"

namespace hibinote {

struct CChartOp {
  enum class EKind : uint8_t { Fill, Line, Text };
  EKind m_eKind = EKind::Fill;
  // Fill: the rectangle [x1, x2) x [y1, y2). Line: from (x1, y1) up to but
  // not including (x2, y2), m_nWidth pixels thick. Text: top-left (x1, y1).
  int m_nX1 = 0;
  int m_nY1 = 0;
  int m_nX2 = 0;
  int m_nY2 = 0;
  int m_nWidth = 1;
  uint32_t m_crColor = 0;  // red + 256 green + 65536 blue
  uint32_t m_crBack = 0;   // text: opaque background
  std::string m_strText;   // text: CP932 bytes

  bool operator==(const CChartOp&) const = default;
};

inline constexpr uint32_t kChartGrey = 0x808080;
inline constexpr uint32_t kChartWhite = 0xFFFFFF;
inline constexpr uint32_t kChartBlack = 0x000000;
inline constexpr uint32_t kChartTextBack = 0xC0C0C0;

struct CChartRect {
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nRight = 0;
  int m_nBottom = 0;
  bool operator==(const CChartRect&) const = default;
};

class CChartLayout {
 public:
  explicit CChartLayout(double scale = 1.0) : m_dScale(scale > 0.0 ? scale : 1.0) {}

  double Scale() const { return m_dScale; }
  int Px(int coordinate) const { return static_cast<int>(coordinate * m_dScale); }

  // The x of a percentage at scale 1: 0 % at 60, 100 % at 360.
  static int PercentX(int percent) { return 60 + 3 * percent; }
  // A trace value as a percentage: "完" is 100; clamped to 0..100 so that a
  // damaged value cannot draw outside the frame.
  static int TracePercent(std::string_view value);

  // Everything the chart paints, in painting order.
  void Build(const CSceduleData& item, uint32_t planColor, uint32_t actualColor,
             std::vector<CChartOp>& ops) const;

  // What the chart shows, in words and numbers for a screen reader: one
  // line per trace point, oldest first, "12/20 予定 40% 実績 30%", with the
  // percentages as they are drawn. CP932; empty without trace points.
  static std::string Describe(const CSceduleData& item);

  // The part erased and repainted when another item is shown.
  CChartRect ChartArea() const { return {Px(42), Px(77), Px(399), Px(160)}; }
  // Client size the chart needs at this scale (frame, highlights and scale labels).
  int Width() const { return Px(402); }
  int Height() const { return Px(180); }

  // The scale for a client area of width x height when the default size is
  // refWidth x refHeight: the smaller of the two ratios, exactly 1 there.
  static double ScaleFor(int width, int height, int refWidth, int refHeight);

 private:
  double m_dScale;
};

}  // namespace hibinote
