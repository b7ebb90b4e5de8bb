/*
 * Runs a print job page by page: Run opens the painter, sets the scale from the printer's
 * resolution, then lays out pages for as long as m_job says items remain. OnPrint gets each page's
 * operations from CPrintJob and paints the text ones in the enlarged list font. Rows per page and
 * the end flag stay in m_job between pages, so pages run in order from 1.
 */
#include "view/list_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "view/list_view.h"

namespace hibinote {

CListPrinter::CListPrinter(const CSceduleDoc& doc, CListContext ctx) : m_doc(doc), m_ctx(std::move(ctx)) {}

void CListPrinter::OnPreparePrinting() { m_job.Reset(); }

void CListPrinter::OnBeginPrinting(const QPrinter& printer) {
  // Qt reports the resolution only, never a quality word.
  m_job.Begin(PrinterUnitFactor(printer.resolution()), m_doc.m_pListFont.m_nHeight);
}

bool CListPrinter::OnPrepareDC(int page) const {
  return page <= CPrintJob::kOpenEndedLastPage && m_job.ContinuePrinting();
}

void CListPrinter::OnPrint(QPainter& painter, const QPrinter& printer, int page, bool draw) {
  // The printer font: the list font with a positive height of
  // trunc(factor x |height|) printer pixels.
  CListFont printerFont = m_doc.m_pListFont.CopyForPrinter();
  printerFont.m_nHeight = static_cast<int16_t>(m_job.PrinterFontHeight());
  printerFont.MakeFont();
  m_font = MakeListFont(printerFont);
  // CPrintJob's height decides the size, whatever MakeListFont chose; QFont rejects a pixel size
  // of 0, hence the floor of 1.
  m_font.setPixelSize(std::max(1, m_job.PrinterFontHeight()));

  const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
  const CPageRect pageRect{0, 0, paint.width(), paint.height()};
  std::vector<CDrawOp> ops;
  // Layout runs even for an undrawn page, as it sets the rows per page and the end flag the next
  // page depends on.
  m_job.PrintPage(page, pageRect, m_doc, m_ctx, ops);
  if (!draw) return;
  ++m_nPagesDrawn;
  painter.setFont(m_font);
  const QFontMetrics metrics(m_font, painter.device());
  for (const CDrawOp& op : ops) {
    if (op.m_eKind != CDrawOp::EKind::Text) continue;
    const QString text = QString::fromStdString(Cp932ToUtf8Lossy(op.m_strText));
    // Opaque text in the printer's default colours.
    painter.fillRect(op.m_nX1, op.m_nY1, metrics.horizontalAdvance(text), metrics.height(),
                     ToQColor(op.m_crBack));
    painter.setPen(ToQColor(op.m_crColor));
    painter.drawText(op.m_nX1, op.m_nY1 + metrics.ascent(), text);
  }
}

bool CListPrinter::Run(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  OnBeginPrinting(printer);
  const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
  const int to = printer.toPage() > 0 ? printer.toPage() : CPrintJob::kOpenEndedLastPage;
  m_nPagesDrawn = 0;
  for (int page = 1; page <= to && OnPrepareDC(page); ++page) {
    const bool draw = page >= from;
    // With a range of 3 to 4, page 3 uses the sheet begin() opened and only page 4 asks for a new
    // one.
    if (draw && m_nPagesDrawn > 0) printer.newPage();
    OnPrint(painter, printer, page, draw);
  }
  painter.end();
  OnEndPrinting();
  return true;
}

}  // namespace hibinote
