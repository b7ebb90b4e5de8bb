#pragma once
// The scrolling list of one schedule document. Painting asks CListLayout
// for the draw operations of the exposed rows only, so large schedules
// scroll smoothly; printing will reuse the same layout.

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <functional>
#include <vector>

#include "model/calendar.h"
#include "view/list_layout.h"

class QPrinter;

namespace hibinote {

class CClock;
class CListPrinter;
class CSceduleDoc;
class CSceduleData;
struct CProgramSettings;

class CListView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  CListView(CSceduleDoc* doc, const CProgramSettings* settings, const CClock* clock,
            QWidget* parent = nullptr);

  CSceduleDoc* GetDocument() const { return m_pDoc; }

  // After creation: scroll extent, then the password check.
  void OnInitialUpdate();
  // Paints the canvas rows [canvasTop, canvasBottom) with the painter
  // already translated to canvas coordinates.
  void OnDraw(QPainter& painter, int canvasTop, int canvasBottom);

  // The list font in use and the layout it implies.
  const QFont& ListFont();
  CListLayout Layout() const;
  CListContext Context() const;
  int CanvasHeight() const;
  // Re-reads the canvas size (after items were added or removed, or the font changed).
  void UpdateScrollRanges();

  // Canvas y of a window point, and the row under it (or -1).
  int HitTest(const QPoint& windowPos) const;

  // The keyboard's row (list_keyboard.cpp): outlined while the view has
  // the focus; -1 when the list is empty.
  int FocusRow() const;
  void SetFocusRow(int row, bool scrollIntoView);

  // While the find bar works on this view: the matches of its folded text
  // are highlighted in the titles, and the rows it finds are told to a
  // screen reader as the focus row is, though the bar has the keyboard.
  void SetFind(const CFoldedText* pattern, bool target);
  bool IsFindTarget() const { return m_bFindTarget; }
  // Whether the focus row is outlined and told to a screen reader: the
  // view has the focus, or the find bar finds rows in it.
  bool ShowsFocusRow() const { return hasFocus() || m_bFindTarget; }

  // How a change of the document that the view makes (the open-time
  // review's) is recorded for undo: run runs the change. Without one the
  // change just runs.
  using FRecordChange = std::function<void(uint16_t name, const std::function<void()>& run)>;
  void SetChangeRecorder(FRecordChange record) { m_fnRecordChange = std::move(record); }

  // The open-time review's notices (the rules are model/review.h), with
  // the redraw and the save that follow them.
  void ShowNotices();
  // The password check of the first update; false locks the view.
  bool CheckPassword();

  // Printing (the page loop is CListPrinter's). OnPreparePrinting starts
  // the job afresh and shows the print dialog: false when not confirmed.
  bool OnPreparePrinting(CListPrinter& job, QPrinter& printer);
  void OnFilePrint(QPrinter& printer);
  // The preview with pages (1 or 2) side by side; returns the count the
  // user left it with.
  int OnFilePrintPreview(QPrinter& printer, int pages);

  QString m_strToday;  // title-line date as shown
  int16_t m_nTodayYear = 0;
  int16_t m_nTodayMonth = 0;
  int16_t m_nTodayDay = 0;
  int16_t m_bLocked = 0;
  int16_t m_bPrinting = 0;
  int16_t m_bAutoDeleted = 0;
  int16_t m_bNeedUpdate = 0;

 Q_SIGNALS:
  void firstDrawDone();
  // The selection changed: every view of the document redraws.
  void selectionChanged();
  // A command the mouse asks for, sent after the mouse event is finished.
  void commandPosted(int id);
  // The view took the keyboard (a click, Tab, F6).
  void focused();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void PostCommand(int id);
  void PaintOps(QPainter& painter, const std::vector<CDrawOp>& ops);
  const QPixmap& RowMark(int bitmap);
  void PaintFocusRect(QPainter& painter, const CDrawOp& op);
  void EnsureRowVisible(int row);
  void UpdateRowBand(int row);

  CSceduleDoc* m_pDoc;
  const CProgramSettings* m_pSettings;
  const CClock* m_pClock;
  std::string m_strTodayCp932;
  CDate m_today;              // captured once, with its four-digit year
  CClassifyContext m_review;  // the open-time review's context, made at its start
  QFont m_font;
  unsigned m_nFontGeneration = ~0u;
  QPixmap m_markSelected;
  QPixmap m_markNormal;
  std::vector<CDrawOp> m_ops;  // reused between paints
  int m_nFocusRow = 0;         // kept within the items by FocusRow()
  const CFoldedText* m_pHighlight = nullptr;
  bool m_bFindTarget = false;
  FRecordChange m_fnRecordChange;
};

// A colour value of the document (red in the low byte) as a QColor.
QColor ToQColor(uint32_t value);

// The system font for a stored list font description.
QFont MakeListFont(const CListFont& font);

}  // namespace hibinote
