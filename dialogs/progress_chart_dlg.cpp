/*
 * Shows one item at a time as a progress chart, with buttons to step through the list. The current
 * index is the only thing that stepping changes: ShowItem refreshes the texts from it and asks for
 * a repaint. Each paint then builds the drawing operations anew from that item and the dialog's
 * present size, and PaintOps carries them out in order, later ones over earlier ones.
 */
#include "progress_chart_dlg.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>
#include <cstdlib>

#include "dialogs/qt_text.h"
#include "model/schedule_data.h"

namespace hibinote {

namespace {

// Red is in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
// The top byte is ignored.
QColor ColorOf(uint32_t value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// A line from (x1, y1) up to but not including (x2, y2), as the classic
// device context draws it: every pixel of the run but the last.
void PaintLine(QPainter& painter, const CChartOp& op) {
  const QColor color = ColorOf(op.m_crColor);
  const int w = std::max(1, op.m_nWidth);
  int x = op.m_nX1;
  int y = op.m_nY1;
  const int dx = std::abs(op.m_nX2 - x);
  const int dy = -std::abs(op.m_nY2 - y);
  if (dx == 0 && dy == 0) return;
  if (dy == 0) {
    // Running backwards, the start pixel is kept and the end pixel left out: from 10 to 5 fills 6
    // to 10, while from 5 to 10 fills 5 to 9.
    const int left = op.m_nX2 > x ? x : op.m_nX2 + 1;
    painter.fillRect(QRect(left, y, dx, w), color);
    return;
  }
  if (dx == 0) {
    const int top = op.m_nY2 > y ? y : op.m_nY2 + 1;
    painter.fillRect(QRect(x, top, w, -dy), color);
    return;
  }
  const int sx = op.m_nX2 > x ? 1 : -1;
  const int sy = op.m_nY2 > y ? 1 : -1;
  // Bresenham's stepping in whole numbers, with dy held negative. From (0,0) to (3,1) the error
  // starts at 2 and the pixels are (0,0), (1,0) and (2,1); the loop stops on reaching (3,1)
  // without painting it.
  int error = dx + dy;
  while (x != op.m_nX2 || y != op.m_nY2) {
    painter.fillRect(QRect(x, y, w, w), color);
    // Both tests use the error from before either step, so a single pass can move diagonally.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace

CProgressChartDlg::CProgressChartDlg(std::vector<CSceduleData*> items, uint32_t planColor,
                                     uint32_t actualColor, QWidget* parent, const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_PROGRESS_CHART), parent, options),
      m_pItemList(std::move(items)),
      m_crPlan(planColor),
      m_crActual(actualColor) {
  // The chart's pixels are those of the template at its own font.
  const CDialogTemplate& tpl = Template();
  m_fontReference = DialogFont(tpl.m_pszFaceName, tpl.m_nPointSize);
  const CDialogBaseUnits units = DialogBaseUnits(m_fontReference);
  // The size at which the scale is measured, worked out from the template font even if the options
  // gave the controls another.
  m_sizeReference = QSize(DluToPixelsX(tpl.m_nWidth, units), DluToPixelsY(tpl.m_nHeight, units));

  // Both stay disabled for an empty list or a single item, which also keeps ShowItem, which needs
  // an item, from being reached with an empty list.
  EnableControl(IDC_PREV, false);
  EnableControl(IDC_NEXT, false);
  if (!m_pItemList.empty()) {
    if (m_pItemList.size() >= 2) EnableControl(IDC_NEXT, true);
    m_nIndex = 0;
    ShowItem();
  }
}

double CProgressChartDlg::ChartScale() const {
  return CChartLayout::ScaleFor(width(), height(), m_sizeReference.width(), m_sizeReference.height());
}

std::vector<CChartOp> CProgressChartDlg::ChartOps() const {
  std::vector<CChartOp> ops;
  // An empty list gives no operations, so only the plain dialog is painted.
  if (m_pItemList.empty()) return ops;
  CChartLayout(ChartScale()).Build(*m_pItemList[static_cast<size_t>(m_nIndex)], m_crPlan, m_crActual, ops);
  return ops;
}

void CProgressChartDlg::ShowItem() {
  const CSceduleData& item = *m_pItemList[static_cast<size_t>(m_nIndex)];
  SetText(IDC_TITLE, FromCp932(item.m_strTitle));
  SetText(IDC_YEAR, FromCp932(item.m_strYear));
  SetText(IDC_MONTH, FromCp932(item.m_strMonth));
  SetText(IDC_DAY, FromCp932(item.m_strDay));
  // The painted chart, said in words for a screen reader.
  setAccessibleDescription(FromCp932(CChartLayout::Describe(item)));
  update();
}

void CProgressChartDlg::OnPrevious() {
  if (m_nIndex > 0) --m_nIndex;
  // Greyed on reaching the first item. Having stepped back, there is an item ahead again, so Next
  // is enabled.
  EnableControl(IDC_PREV, m_nIndex != 0);
  EnableControl(IDC_NEXT, true);
  ShowItem();
}

void CProgressChartDlg::OnNext() {
  // With 3 items the last index is 2; arriving there greys Next.
  const int last = static_cast<int>(m_pItemList.size()) - 1;
  if (m_nIndex < last) ++m_nIndex;
  EnableControl(IDC_NEXT, m_nIndex != last);
  EnableControl(IDC_PREV, true);
  ShowItem();
}

void CProgressChartDlg::OnCommand(int id) {
  if (id == IDC_PREV) {
    OnPrevious();
  } else if (id == IDC_NEXT) {
    OnNext();
  } else {
    CTemplateDialog::OnCommand(id);
  }
}

void CProgressChartDlg::PaintOps(QPainter& painter, const std::vector<CChartOp>& ops, const QFont& font) {
  const QFontMetrics metrics(font);
  painter.setFont(font);
  for (const CChartOp& op : ops) {
    switch (op.m_eKind) {
      case CChartOp::EKind::Fill:
        // The right and bottom edges are exclusive: 10 to 20 fills 10 columns. Empty or reversed
        // rectangles are skipped.
        if (op.m_nX2 > op.m_nX1 && op.m_nY2 > op.m_nY1) {
          painter.fillRect(QRect(op.m_nX1, op.m_nY1, op.m_nX2 - op.m_nX1, op.m_nY2 - op.m_nY1),
                           ColorOf(op.m_crColor));
        }
        break;
      case CChartOp::EKind::Line: PaintLine(painter, op); break;
      case CChartOp::EKind::Text: {
        const QString text = FromCp932(op.m_strText);
        // Opaque text: the background box first, then the letters.
        painter.fillRect(QRect(op.m_nX1, op.m_nY1, metrics.horizontalAdvance(text), metrics.height()),
                         ColorOf(op.m_crBack));
        painter.setPen(ColorOf(op.m_crColor));
        // The operation gives the top of the text but drawText wants the baseline, hence the
        // ascent.
        painter.drawText(op.m_nX1, op.m_nY1 + metrics.ascent(), text);
        break;
      }
    }
  }
}

QFont CProgressChartDlg::ChartFont() const {
  // The text grows with the chart from the template's own font, whatever
  // font the controls were made with.
  const double scale = ChartScale();
  QFont chartFont = m_fontReference;
  if (scale != 1.0) {
    // QFontInfo gives the real pixel height even for a font set in points, where
    // QFont::pixelSize() would return -1. At 12 pixels and scale 1.5 the text becomes 18; the
    // lower limit of 1 is there because setPixelSize needs a positive size.
    const int pixels = QFontInfo(m_fontReference).pixelSize();
    chartFont.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * scale))));
  }
  return chartFont;
}

void CProgressChartDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first, so that the chart lies on top of whatever it draws.
  CTemplateDialog::paintEvent(event);
  QPainter painter(this);
  PaintOps(painter, ChartOps(), ChartFont());
}

}  // namespace hibinote
