#pragma once
// The print loop of one schedule list: the printer unit from the printer's
// resolution, then page after page while items remain, each page laid out
// by CPrintJob and drawn in the printer's default colours. The print
// command, the preview and `hibinote --print-pdf` all print through it.

#include <QFont>

#include "view/print_layout.h"

class QPainter;
class QPrinter;

namespace hibinote {

class CSceduleDoc;

// The layout's fixed gaps are in printer pixels, so it is made for about
// 300 dots per inch: above some 620 the headings reach into the first row.
// The program's printer draws at 300; text stays sharp, as it is sent as
// outlines whatever the resolution.
inline constexpr int kPrintResolution = 300;
inline constexpr int kMaxPrintResolution = 600;

class CListPrinter {
 public:
  // ctx: the title-line date and the time-of-day setting.
  CListPrinter(const CSceduleDoc& doc, CListContext ctx);

  // The job's operations in the order Run calls them; OnPreparePrinting
  // belongs before the print dialog.
  void OnPreparePrinting();
  void OnBeginPrinting(const QPrinter& printer);
  bool OnPrepareDC(int page) const;
  // Lays page out and, when draw is set, paints it.
  void OnPrint(QPainter& painter, const QPrinter& printer, int page, bool draw);
  void OnEndPrinting() {}

  // Prints pages 1, 2, ... until every item is printed; pages before the
  // printer's chosen range are laid out but not drawn. False when the job
  // could not start (the printer would not open).
  bool Run(QPrinter& printer);
  int PagesDrawn() const { return m_nPagesDrawn; }

  CPrintJob m_job;

 private:
  const CSceduleDoc& m_doc;
  CListContext m_ctx;
  QFont m_font;
  int m_nPagesDrawn = 0;
};

}  // namespace hibinote
