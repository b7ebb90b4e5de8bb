/*
 * Shows the schedule list in a scrolling widget and turns mouse input into selection changes and
 * posted commands. A paint passes the exposed band to OnDraw, which has CListLayout build the
 * operations and PaintOps draw them. The first draw also classifies the document and queues the
 * notices, which depend on its results. The password check comes before all this: once m_bLocked
 * is set, drawing, mouse input and printing return early. Widget coordinates become canvas
 * coordinates by adding the scroll bar values.
 */
#include "list_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTimer>
#include <optional>

#include "dialogs/check_point_dlg.h"
#include "dialogs/font_mapping.h"
#include "dialogs/message_box.h"
#include "dialogs/notice_list_dlg.h"
#include "dialogs/overdue_dlg.h"
#include "dialogs/password_dlg.h"
#include "dialogs/qt_text.h"
#include "model/calendar.h"
#include "model/doc_commands.h"
#include "model/password.h"
#include "model/cp932.h"
#include "model/program_settings.h"
#include "model/review.h"
#include "model/schedule_doc.h"
#include "model/text_number.h"
#include "resources/app_strings.h"
#include "resources/commands.h"
#include "resources/review_strings.h"
#include "resources/settings_strings.h"
#include "view/list_accessible.h"
#include "view/list_printer.h"

namespace hibinote {

// Red is in the low byte and blue in the third, the reverse of Qt's own packed order: 0x000080
// becomes red 128.
QColor ToQColor(uint32_t value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

QFont MakeListFont(const CListFont& font) {
  const QString face = QString::fromStdString(Cp932ToUtf8Lossy(font.m_logFont.lfFaceName));
  QFont made(MapFaceName(face));
  // The stored height is in pixels: negative is the character height.
  const int h = font.m_logFont.lfHeight < 0 ? -font.m_logFont.lfHeight : font.m_logFont.lfHeight;
  // Either sign of the height gives the same pixel size, so -16 and 16 both make 16; a height of 0
  // becomes 14.
  made.setPixelSize(h > 0 ? h : 14);
  // The clamp keeps the cast within Qt's named weights, Thin (100) to Black (900).
  made.setWeight(static_cast<QFont::Weight>(std::clamp<int>(font.m_logFont.lfWeight, 100, 900)));
  made.setItalic(font.m_logFont.lfItalic != 0);
  made.setUnderline(font.m_logFont.lfUnderline != 0);
  made.setStrikeOut(font.m_logFont.lfStrikeOut != 0);
  made.setStyleHint(QFont::TypeWriter);
  return made;
}

CListView::CListView(CSceduleDoc* doc, const CProgramSettings* settings, const CClock* clock, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDoc(doc), m_pSettings(settings), m_pClock(clock) {
  setObjectName("listView");
  setFrameShape(QFrame::NoFrame);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Today is captured once; only the follow-up horizon reads the clock again.
  const CDate today = m_pClock->Today();
  // The date parts, m_today and the title-line text all come from this one reading, so they agree
  // even when the program runs past midnight.
  m_nTodayYear = static_cast<int16_t>(TwoDigitYear(today.m_nYear));
  m_nTodayMonth = static_cast<int16_t>(today.m_nMonth);
  m_nTodayDay = static_cast<int16_t>(today.m_nDay);
  m_today = today;
  m_strTodayCp932 = CListLayout::TodayText(today.m_nYear, today.m_nMonth, today.m_nDay);
  m_strToday = QString::fromStdString(Cp932ToUtf8Lossy(m_strTodayCp932));
  // A screen reader reads the list as a table, told of every change.
  CListAccessible::Install();
  // Code that emits selectionChanged therefore need not notify the reader itself.
  connect(this, &CListView::selectionChanged, this, [this] { NotifyListAccessible(*this); });
}

void CListView::OnInitialUpdate() {
  UpdateScrollRanges();
  if (!CheckPassword()) m_bLocked = 1;
}

// The font is rebuilt only when the generation number differs, so whoever changes the document's
// list font must change that number as well, or the old font stays in use.
const QFont& CListView::ListFont() {
  if (m_nFontGeneration != m_pDoc->m_pListFont.m_nGeneration) {
    m_font = MakeListFont(m_pDoc->m_pListFont);
    m_nFontGeneration = m_pDoc->m_pListFont.m_nGeneration;
  }
  return m_font;
}

// Built anew at each call, so a changed font height takes effect without any notice to the view.
CListLayout CListView::Layout() const {
  const int h = m_pDoc->m_pListFont.m_nHeight;
  return CListLayout(h < 0 ? -h : h);
}

// Printing uses this context too. The find highlight is left out here and added by OnDraw, so
// matches are marked on the screen but not on paper.
CListContext CListView::Context() const {
  CListContext ctx;
  ctx.m_strToday = m_strTodayCp932;
  ctx.m_class = MakeClassifyContext(*m_pDoc, m_today, *m_pClock, m_pSettings);
  return ctx;
}

int CListView::CanvasHeight() const {
  return Layout().CanvasHeight(m_pDoc->ItemCount(), m_pDoc->m_sizeDoc.cy);
}

// Has to run again whenever the viewport, the item count or the row height changes. A canvas of
// 4000 in a viewport 600 high gives a vertical range of 0 to 3400; a viewport larger than the
// canvas gives 0.
void CListView::UpdateScrollRanges() {
  const QSize view = viewport()->size();
  const int width = std::max<int>(m_pDoc->m_sizeDoc.cx, kCanvasWidth);
  horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, CanvasHeight() - view.height()));
  horizontalScrollBar()->setPageStep(m_pDoc->m_sizeDoc.cx / 10);
  horizontalScrollBar()->setSingleStep(m_pDoc->m_sizeDoc.cx / 100);
  verticalScrollBar()->setPageStep(m_pDoc->m_sizeDoc.cy / 10);
  verticalScrollBar()->setSingleStep(m_pDoc->m_sizeDoc.cy / 100);
}

void CListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRanges();
}

// Moves the pixels already drawn and leaves only the uncovered strip to be painted, so OnDraw
// often gets a band much smaller than the window.
void CListView::scrollContentsBy(int dx, int dy) { viewport()->scroll(dx, dy); }

// Only the vertical offset counts, since a row is hit across its whole width.
int CListView::HitTest(const QPoint& windowPos) const {
  const double y = windowPos.y() + verticalScrollBar()->value();
  return Layout().HitTest(y, m_pDoc->ItemCount());
}

// The signal goes out from the event loop, after the current handler has returned, so a command
// may open a dialog or close the document without a mouse or key handler still on the stack. If
// the view is destroyed first, Qt drops the call.
void CListView::PostCommand(int id) {
  QMetaObject::invokeMethod(
      this, [this, id] { Q_EMIT commandPosted(id); }, Qt::QueuedConnection);
}

void CListView::mousePressEvent(QMouseEvent* event) {
  QAbstractScrollArea::mousePressEvent(event);
  if (m_bLocked) return;
  const int row = HitTest(event->position().toPoint());
  if (row < 0) return;
  // The row is under the pointer already, so the list does not scroll. Any button moves the focus
  // row, also one that selects nothing.
  SetFocusRow(row, false);
  if (event->button() == Qt::LeftButton) {
    ToggleSelection(*m_pDoc, row);
    // Only this row's band needs painting here; the other panes follow.
    const CListLayout layout = Layout();
    const int top = layout.RowTop(row) - verticalScrollBar()->value();
    viewport()->update(QRect(0, top, kCanvasWidth, layout.RowPitch()));
    Q_EMIT selectionChanged();
  } else if (event->button() == Qt::RightButton) {
    SelectOnly(*m_pDoc, row);
    Q_EMIT selectionChanged();
    // Paints at once, so that the new selection is on the screen before the posted command runs.
    viewport()->repaint();
    PostCommand(ID_UPDATE);
  }
}

void CListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractScrollArea::mouseDoubleClickEvent(event);
  if (m_bLocked || event->button() != Qt::LeftButton) return;
  const int row = HitTest(event->position().toPoint());
  if (row < 0) return;
  // The first press of the double click has already toggled this row. Selecting it alone gives the
  // same result whichever state that left.
  SelectOnly(*m_pDoc, row);
  Q_EMIT selectionChanged();
  // The right button counts here when it is still held down during the left double click.
  PostCommand((event->buttons() & Qt::RightButton) ? ID_MEMO_VIEW : ID_EXECUTE);
}

// Runs from the timer that OnDraw starts, after the classification has filled the lists and
// m_review. The dialogs are modal and follow one another, and the redraw and the save wait until
// the last one is closed.
void CListView::ShowNotices() {
  CSceduleDoc& doc = *m_pDoc;
  doc.m_bFirstDraw = 0;
  if (m_bAutoDeleted) {
    CMessageBox::Show(this, U(kMsgAutoDeleted), U(kAppTitle), EMsgIcon::Information, EMsgButtons::Ok,
                      m_pSettings);
  }
  // What the user confirms here can be taken back as a command can.
  const auto record = [this](uint16_t name, const std::function<void()>& run) {
    // The callback refers to locals of this method, so the recorder has to run it before it
    // returns and must not keep it.
    if (m_fnRecordChange) {
      m_fnRecordChange(name, run);
    } else {
      run();
    }
  };
  if (doc.m_bOverdue) {
    record(kUndoReplan, [&] {
      COverdueDlg notice(m_pSettings, m_pClock, this);
      notice.m_pListItems = doc.m_pOverdueItems;
      // Closing the notice with another result leaves the modified flag as it was.
      if (notice.exec() == kReviewReplanned) {
        doc.SetModifiedFlag();
        m_bNeedUpdate = 1;
      }
    });
  }
  if (doc.m_bCheckPoint) {
    record(kUndoCheckPoint, [&] {
      // Opening the notice traces every listed item, reviewed or not.
      AddCheckPointTracePoints(doc.m_pCheckPointItems);
      CCheckPointDlg notice(m_pClock, this);
      notice.m_pListItems = doc.m_pCheckPointItems;
      notice.exec();
      // Set however the dialog was closed, because the trace points were added before it opened.
      doc.SetModifiedFlag();
      m_bNeedUpdate = 1;
    });
  }
  if (doc.m_bDueToday) {
    CMessageBox::Beep(EMsgIcon::Information, m_pSettings);
    CDueTodayDlg notice(this);
    notice.m_pListItems = SortedNoticeLines(doc.m_pDueTodayList);
    notice.exec();
  }
  // Needs both the document's flag and the setting as it stood when the first draw classified the
  // items.
  if (doc.m_bFollowUp && m_review.m_bFollowUp) {
    CFollowUpDlg notice(this);
    notice.m_pListItems = SortedNoticeLines(doc.m_pFollowUpList);
    notice.exec();
  }
  if (m_bNeedUpdate || m_bAutoDeleted) {
    viewport()->update();
    // Also reaches the screen reader through the connection made in the constructor.
    Q_EMIT selectionChanged();  // every other view of the document redraws
    m_bNeedUpdate = 0;
  }
  // The ordinary save command; it reports its own failures, and a failed
  // save leaves the document modified so that closing still asks. A
  // document without a file (an imported calendar) stays untitled and
  // modified: saving it would ask for a name nobody asked to give.
  if (doc.IsModified() && !doc.GetPathName().empty()) Q_EMIT commandPosted(ID_FILE_SAVE);
}

void CListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  const int scrollX = horizontalScrollBar()->value();
  const int scrollY = verticalScrollBar()->value();
  // From here on the painter works in canvas coordinates, which is why the clip is shifted the
  // other way.
  painter.translate(-scrollX, -scrollY);
  painter.setClipRect(exposed.translated(scrollX, scrollY));
  // QRect::bottom() is the last row inside, so 1 is added for the exclusive end. With a scroll
  // value of 100, exposed rows 0 to 49 become the band 100 to 150.
  OnDraw(painter, exposed.top() + scrollY, exposed.bottom() + 1 + scrollY);
}

void CListView::OnDraw(QPainter& painter, int canvasTop, int canvasBottom) {
  m_bPrinting = 0;
  // Returns before the classification, so a document whose password was refused is not reviewed.
  if (m_bLocked) return;
  const bool firstDraw = m_pDoc->m_bFirstDraw != 0;
  m_pDoc->m_bFontChanged = 0;
  if (firstDraw) {
    m_review = MakeClassifyContext(*m_pDoc, m_today, *m_pClock, m_pSettings);
    // Has to come before Build, as it can change the items to be drawn. The canvas height follows
    // the item count, hence the new scroll ranges.
    if (RunReviewClassification(*m_pDoc, m_review) > 0) m_bAutoDeleted = 1;
    if (m_bAutoDeleted) UpdateScrollRanges();
  }
  // The vector is a member, so its memory is used again by the next paint.
  m_ops.clear();
  CListContext ctx = Context();
  ctx.m_pHighlight = m_pHighlight;
  Layout().Build(*m_pDoc, ctx, canvasTop, canvasBottom, m_ops);
  // Added after Build because the outline inverts the pixels already there.
  if (ShowsFocusRow()) Layout().FocusRect(FocusRow(), m_pDoc->ItemCount(), canvasTop, canvasBottom, m_ops);
  PaintOps(painter, m_ops);
  // Commands and the other panes change the list without telling the view.
  NotifyListAccessible(*this);
  // The flag is cleared before the timer starts, so another paint in the meantime neither
  // classifies again nor queues a second set of notices.
  if (firstDraw && m_pDoc->m_bFirstDraw) {
    // The notices are modal; they must not run inside a paint event.
    m_pDoc->m_bFirstDraw = 0;
    QTimer::singleShot(0, this, [this] {
      ShowNotices();
      Q_EMIT firstDrawDone();
    });
  }
}

const QPixmap& CListView::RowMark(int bitmap) {
  QPixmap& mark = bitmap == kBitmapSelected ? m_markSelected : m_markNormal;
  const qreal ratio = devicePixelRatioF();
  // Rendered again when the window moves to a screen with another scale; otherwise the cached mark
  // is used.
  if (mark.isNull() || mark.devicePixelRatio() != ratio) {
    const CSize16 size = bitmap == kBitmapSelected ? m_pDoc->m_sizeBitmap1 : m_pDoc->m_sizeBitmap2;
    // The pixmap is made in device pixels: a mark of 16 by 16 at a ratio of 1.5 gets 24 by 24.
    // With the ratio set before painting, the drawing below still uses the logical size.
    mark = QPixmap(QSize(size.cx, size.cy) * ratio);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    QSvgRenderer(QString(":/images/rowmark_%1.svg").arg(bitmap)).render(&p, QRectF(0, 0, size.cx, size.cy));
  }
  return mark;
}

void CListView::PaintOps(QPainter& painter, const std::vector<CDrawOp>& ops) {
  const QFont& font = ListFont();
  painter.setFont(font);
  // Measured for the viewport, so that the widths fit the device the text is drawn on.
  const QFontMetrics metrics(font, viewport());
  const QRect clip = painter.clipBoundingRect().toAlignedRect();
  for (const CDrawOp& op : ops) {
    switch (op.m_eKind) {
      case CDrawOp::EKind::Fill:
        // This QRect constructor includes both corners, while the operation's far edges are
        // exclusive, hence the -1.
        painter.fillRect(QRect(QPoint(op.m_nX1, op.m_nY1), QPoint(op.m_nX2 - 1, op.m_nY2 - 1)),
                         ToQColor(op.m_crColor));
        break;
      case CDrawOp::EKind::Line:
        // Lines are axis-aligned and stop short of their end point.
        if (op.m_nX1 == op.m_nX2) {
          painter.fillRect(op.m_nX1, op.m_nY1, 1, op.m_nY2 - op.m_nY1, ToQColor(op.m_crColor));
        } else {
          painter.fillRect(op.m_nX1, op.m_nY1, op.m_nX2 - op.m_nX1, 1, ToQColor(op.m_crColor));
        }
        break;
      case CDrawOp::EKind::Text: {
        // Texts outside the clip are skipped before the costly conversion and measuring.
        if (op.m_nY1 >= clip.bottom() + 1 || op.m_nY1 + metrics.height() <= clip.top()) break;
        const QString text = QString::fromStdString(Cp932ToUtf8Lossy(op.m_strText));
        // Clears exactly the text's own box, so the background must match what lies beneath.
        painter.fillRect(op.m_nX1, op.m_nY1, metrics.horizontalAdvance(text), metrics.height(),
                         ToQColor(op.m_crBack));
        painter.setPen(ToQColor(op.m_crColor));
        // drawText takes the baseline, while the operation gives the top, so the ascent is added.
        painter.drawText(op.m_nX1, op.m_nY1 + metrics.ascent(), text);
        break;
      }
      case CDrawOp::EKind::Highlight: {
        if (op.m_nY1 >= clip.bottom() + 1 || op.m_nY1 + metrics.height() <= clip.top()) break;
        const std::string_view bytes(op.m_strText);
        const auto begin = static_cast<size_t>(op.m_nX2);
        const auto end = static_cast<size_t>(op.m_nY2);
        const QString before = QString::fromStdString(Cp932ToUtf8Lossy(bytes.substr(0, begin)));
        const QString match = QString::fromStdString(Cp932ToUtf8Lossy(bytes.substr(begin, end - begin)));
        // The match starts where the text before it ends. For bytes 4 to 6, the first four bytes
        // are converted and measured, and then the two matched bytes are drawn at that distance.
        // Both offsets must fall between characters, or the conversion would split a double-byte
        // one.
        const int x = op.m_nX1 + metrics.horizontalAdvance(before);
        painter.fillRect(x, op.m_nY1, metrics.horizontalAdvance(match), metrics.height(),
                         ToQColor(op.m_crBack));
        painter.setPen(ToQColor(op.m_crColor));
        painter.drawText(x, op.m_nY1 + metrics.ascent(), match);
        break;
      }
      case CDrawOp::EKind::Bitmap: painter.drawPixmap(op.m_nX1, op.m_nY1, RowMark(op.m_nBitmap)); break;
      case CDrawOp::EKind::FocusRect: PaintFocusRect(painter, op); break;
    }
  }
}

bool CListView::CheckPassword() {
  if (!NeedsPassword(*m_pDoc)) return true;
  // One attempt per opening; a cancelled dialog is a refusal too. The
  // view's own window is not shown yet: the dialog centres on the active one.
  QWidget* owner = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this;
  CPasswordDlg dialog(owner);
  dialog.m_nEntryMode = 0;
  // Stays without a value when the dialog is cancelled, which keeps that apart from an empty
  // entry.
  std::optional<std::string> entry;
  if (dialog.exec() == IDOK) entry = dialog.m_strEntry;
  if (PasswordAccepted(*m_pDoc, entry)) return true;
  // Locked before the message, so that nothing is drawn or reviewed
  // meanwhile; the document is neither changed nor saved.
  m_bLocked = 1;
  CMessageBox::Show(owner, U(kMsgPasswordRefused), U(kAppTitle), EMsgIcon::Stop, EMsgButtons::Ok,
                    m_pSettings);
  // Posted, not emitted at once, so the close runs only after the opening code has returned.
  PostCommand(ID_FILE_CLOSE);
  return false;
}

bool CListView::OnPreparePrinting(CListPrinter& job, QPrinter& printer) {
  // Must precede the dialog, as CListPrinter requires.
  job.OnPreparePrinting();
  QPrintDialog dialog(&printer, this);
  // The job is open-ended: its pages are not counted in advance.
  dialog.setMinMax(1, CPrintJob::kOpenEndedLastPage);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  return dialog.exec() == QDialog::Accepted;
}

void CListView::OnFilePrint(QPrinter& printer) {
  if (m_bLocked) return;
  CListPrinter job(*m_pDoc, Context());
  if (!OnPreparePrinting(job, printer)) return;
  // Stays set after the job and is reset by the next OnDraw.
  m_bPrinting = 1;
  if (!job.Run(printer)) {
    CMessageBox::Show(this, U(kMsgPrintNotStarted), U(kAppTitle), EMsgIcon::Exclamation, EMsgButtons::Ok,
                      m_pSettings);
  }
}

int CListView::OnFilePrintPreview(QPrinter& printer, int pages) {
  // A locked view hands the caller's page choice back unchanged.
  if (m_bLocked) return pages;
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setObjectName("printPreview");
  // The dialog can ask more than once, for instance after the paper is changed, so each request
  // runs a new job from the first page.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
    CListPrinter job(*m_pDoc, Context());
    job.OnPreparePrinting();
    m_bPrinting = 1;
    job.Run(*target);
  });
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  // If Qt's dialog has no such child, the preview still opens and the page choice comes back as it
  // was passed.
  if (preview != nullptr) {
    preview->setViewMode(pages >= 2 ? QPrintPreviewWidget::FacingPagesView
                                    : QPrintPreviewWidget::SinglePageView);
  }
  dialog.exec();
  if (preview != nullptr) {
    // The user's last choice of one or two pages is kept for next time.
    if (preview->viewMode() == QPrintPreviewWidget::SinglePageView) pages = 1;
    // The view of all pages matches neither test, so the earlier choice is kept.
    if (preview->viewMode() == QPrintPreviewWidget::FacingPagesView) pages = 2;
  }
  return pages;
}

}  // namespace hibinote
