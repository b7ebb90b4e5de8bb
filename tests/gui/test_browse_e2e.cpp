// A user opens a schedule, writes a memo to one item, sorts the list by
// priority, reads the forecast and the chart of an item, browses the cards
// and saves; the file read back holds the memo with CR LF and the new
// order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/arrow_button.h"
#include "dialogs/card_dlg.h"
#include "dialogs/memo_dlg.h"
#include "dialogs/message_box.h"
#include "dialogs/predict_dlg.h"
#include "dialogs/progress_chart_dlg.h"
#include "dialogs/sort_dlg.h"
#include "gui_wait.h"
#include "model/cp932.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"
#include "view/list_layout.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// One long test drives the real window by keys and mouse clicks and checks the CSceduleDoc behind
// it after each step. The steps build on each other: the memo written in step 1 moves to the
// second row in step 2, and the forecast, cards and saved file are checked against that order. For
// each dialog a handler is given to WhenModal before the key or click that opens it, and a local
// variable set inside the handler tells the waiting test that it ran.
QString U(const char* s) { return QString::fromUtf8(s); }

// Japanese characters have no key code of their own, so each goes out as a key event with code 0
// that carries the text. A line feed becomes a real Return key. The loop takes one UTF-16 unit at
// a time, so a character outside the basic plane would arrive as two halves.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    if (ch == QLatin1Char('\n')) {
      QTest::keyClick(widget, Qt::Key_Return);
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// The progress is passed twice, as the item's current value and as the last entry of its trace, so
// the two agree. The trace lists are parallel: entry 0 of each belongs together, and so does entry
// 1.
std::unique_ptr<CSceduleData> Item(const char* title, const char* priority, const char* progress) {
  auto item = std::make_unique<CSceduleData>("", "27", " 1", "31", "", "", "", Cp932FromLiteral(title),
                                             progress, "", "", "26", "12", "19", " 50", "", "", 1);
  item->m_strPriority = priority;
  item->SetTraceLists({"26", "26"}, {"12", "12"}, {"17", "19"}, {"0", " 50"}, {"0", progress});
  return item;
}

class BrowseEndToEnd : public test::CAppFixture {};

TEST_F(BrowseEndToEnd, MemoSortForecastChartCardSaveAndReload) {
  QTemporaryDir files;
  const QString path = files.filePath("browse.scd");
  {
    CSceduleDoc seed;
    // Priority C comes before A on purpose: an ascending sort has to swap the two rows, so step 2
    // can't pass on an unsorted list.
    seed.AddItem(Item("見積書", "C", "10"));
    seed.AddItem(Item("会議室", "A", "30"));
    ASSERT_TRUE(seed.Save(path.toStdString()).Ok());
  }
  CSceduleApp& app = StartApp();
  CMainFrame* main = app.MainFrame();
  main->resize(1000, 800);
  CListFrame* frame = app.OpenDocumentFile(path);
  ASSERT_NE(frame, nullptr);
  frame->parentWidget()->showMaximized();
  CListView* view = frame->View(0, 0);
  CSceduleDoc& doc = frame->Document();
  QApplication::processEvents();
  // RowTop counts from the top of the whole list, a mouse click from the top of the viewport, so
  // the scroll position is taken off. Scrolled down by 20, a row is clicked 20 pixels higher. The
  // 5 keeps the point off the row's upper edge.
  const auto rowY = [&](int row) {
    return CListLayout(14).RowTop(row) + 5 - view->verticalScrollBar()->value();
  };
  // The view takes the focus again on each click, because a dialog closed before may have left it
  // elsewhere and the shortcuts that follow are sent to the view.
  const auto click = [&](int row) {
    QApplication::setActiveWindow(main);
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(300, rowY(row)));
  };

  // 1. Click the first row, Ctrl+M, type two lines, "保管して終了".
  click(0);
  ASSERT_TRUE(doc.IsSelected(0));
  bool memoDone = false;
  // A failed ASSERT leaves only this lambda, not the test. memoDone then stays false, and the wait
  // below doesn't see it become true.
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CMemoDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog->Edit(), U("先方に確認\n金曜まで"));
    dialog->MenuAction(1)->trigger();
    memoDone = true;
  });
  QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(memoDone);
  // The single Return typed above is stored as CR LF, while the card dialog in step 5 gives the
  // same memo back with a bare line feed.
  EXPECT_EQ(doc.Item(0).m_strMemo, Cp932FromLiteral("先方に確認\r\n金曜まで"));
  EXPECT_EQ(doc.m_nSelCount, 0);

  // 2. The toolbar's sort button: priority, ascending.
  bool sortDone = false;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CSortDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->RadioButton(IDC_SORT_PRIORITY), Qt::LeftButton);
    QTest::mouseClick(dialog->RadioButton(IDC_SORT_ASCENDING), Qt::LeftButton);
    QTest::mouseClick(dialog->PushButton(IDOK), Qt::LeftButton);
    sortDone = true;
  });
  QToolBar* bar = main->ToolBar();
  QTest::mouseClick(bar->widgetForAction(main->Action(ID_SORT)), Qt::LeftButton);
  HIBINOTE_WAIT_TRUE(sortDone);
  EXPECT_EQ(doc.Item(0).m_strTitle, Cp932FromLiteral("会議室"));

  // 3. The forecast of the second row (the item with the memo) with Ctrl+E.
  click(1);
  QString forecast;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CPredictDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The text is copied before OK closes the dialog. It also serves as the done flag, as the wait
    // below ends once it isn't empty.
    forecast = dialog->Text();
    QTest::mouseClick(dialog->PushButton(IDOK), Qt::LeftButton);
  });
  QTest::keyClick(view, Qt::Key_E, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(!forecast.isEmpty());
  // 10 % spread over three days gives 3.33 a day. Only the start of the text is compared.
  EXPECT_TRUE(forecast.startsWith(U("現在の進捗度：10 % 完了\n\n平均の進捗度：3.33 %／日")));
  EXPECT_EQ(doc.m_nSelCount, 0);

  // 4. Both rows' charts with Ctrl+P, stepping with the arrow.
  click(0);
  // A plain click adds to the selection, so both rows are now chosen. This relies on the forecast
  // having left nothing selected.
  click(1);
  bool chartDone = false;
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CProgressChartDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The charts come in list order after the sort, so the arrow leads from the A item to the C
    // item.
    EXPECT_EQ(dialog->GetText(IDC_TITLE), U("会議室"));
    QTest::mouseClick(dialog->ArrowButton(IDC_NEXT), Qt::LeftButton);
    EXPECT_EQ(dialog->GetText(IDC_TITLE), U("見積書"));
    QTest::mouseClick(dialog->PushButton(IDOK), Qt::LeftButton);
    chartDone = true;
  });
  QApplication::setActiveWindow(main);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
  HIBINOTE_WAIT_TRUE(chartDone);
  EXPECT_EQ(doc.m_nSelCount, 0);

  // 5. The cards from the toolbar, from the first item on.
  bool cardDone = false;
  // Nothing is selected here, as the check after the charts has shown, so the cards start at the
  // first row and one step on reaches the memo.
  test::WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CCardDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(IDC_TITLE), U("会議室"));
    QTest::mouseClick(dialog->ArrowButton(IDC_NEXT), Qt::LeftButton);
    EXPECT_EQ(dialog->GetText(IDC_MEMO), U("先方に確認\n金曜まで"));
    QTest::mouseClick(dialog->PushButton(IDOK), Qt::LeftButton);
    cardDone = true;
  });
  QTest::mouseClick(bar->widgetForAction(main->Action(ID_CARD)), Qt::LeftButton);
  HIBINOTE_WAIT_TRUE(cardDone);

  // 6. Ctrl+S, then the file read back.
  QApplication::setActiveWindow(main);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
  // The cleared modified flag is the sign that the save is done; the file is read back only after
  // it.
  HIBINOTE_WAIT_TRUE(!doc.IsModified());
  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(path.toStdString()).Ok());
  ASSERT_EQ(reread.ItemCount(), 2);
  EXPECT_EQ(reread.Item(0).m_strTitle, Cp932FromLiteral("会議室"));
  EXPECT_EQ(reread.Item(1).m_strMemo, Cp932FromLiteral("先方に確認\r\n金曜まで"));
  EXPECT_TRUE(reread.SameContent(doc));

  main->CloseAllDocuments(false);
  // The script is static and would outlast this test, so it is cleared for the next one.
  CMessageBox::ClearScript();
}

}  // namespace
}  // namespace hibinote
