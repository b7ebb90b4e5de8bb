// The colour scheme and palette dialogs and the colour command.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/color_scheme_dlg.h"
#include "dialogs/color_select_dlg.h"
#include "dialogs/message_box.h"
#include "dialogs/option_dlg.h"
#include "dialogs/password_dlg.h"
#include "gui_wait.h"
#include "model/color_table.h"
#include "model/options.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "resources/commands.h"
#include "resources/settings_templates.h"
#include "view/list_view.h"
#include "tests/gui/command_fixture.h"

namespace hibinote {
namespace {

// Checks the colour scheme dialog, the palette it opens and the ID_COLORS command, mostly by
// comparing painted pixels with the stored colour values. A modal dialog blocks its caller, so the
// command test registers its steps with WhenModal before the call that opens the dialog, and nests
// a second registration for the palette. CNoModalGuard covers the opposite case, where no dialog
// may appear. The last test looks only at the titles of the option and password dialogs and at two
// password labels.
QString U(const char* s) { return QString::fromUtf8(s); }

// The colour in the middle of a widget as painted.
QColor Painted(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The variable's value is the directory for the pictures. The result of save() is not looked at,
// so a picture that cannot be written does not fail the test.
void Shot(QWidget* widget, const char* name) {
  if (qEnvironmentVariableIsSet("HIBINOTE_SHOTS")) {
    widget->grab().save(qEnvironmentVariable("HIBINOTE_SHOTS") + "/" + name + ".png");
  }
}

// Calls act if a modal dialog shows up while it lives; a test that must not
// open one fails instead of hanging on it.
class CNoModalGuard {
 public:
  // A modal dialog runs its own event loop, in which this timer still fires, so the dialog can be
  // rejected while the click that opened it has not yet returned. The timer is a member, so the
  // polling and the captured this end together with the guard.
  CNoModalGuard() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        m_bSeen = true;
        modal->reject();
      }
    });
    m_timer.start(5);
  }
  bool Seen() const { return m_bSeen; }

 private:
  QTimer m_timer;
  bool m_bSeen = false;
};

class ColorsTest : public test::CAppFixture {};

TEST_F(ColorsTest, ChangeWithoutAChoiceOpensNoPalette) {
  CColorSchemeDlg dialog(nullptr);
  dialog.m_crColors = ColorSchemeOf(CSceduleDoc());
  dialog.show();
  // No radio button is chosen when the dialog opens.
  for (const CColorUse& use : kColorUses) EXPECT_FALSE(dialog.RadioButton(use.m_nRadio)->isChecked());
  CNoModalGuard guard;
  dialog.PushButton(IDC_CLR_CHANGE)->click();
  // Runs what the click left queued before the guard is asked.
  test::ProcessUntilIdle();
  EXPECT_FALSE(guard.Seen());
  // ASSERT, because the lines below index the first entry.
  ASSERT_EQ(CMessageBox::Shown().size(), 1u);
  EXPECT_EQ(CMessageBox::Shown()[0].m_strText, U("変更する色が選択されていません"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_strCaption, U("操作エラー"));
  EXPECT_EQ(CMessageBox::Shown()[0].m_eIcon, EMsgIcon::Stop);
  // The samples show the defaults; one group holds the ten buttons.
  EXPECT_EQ(Painted(dialog.Frame(186)), QColor(255, 0, 0));
  EXPECT_EQ(Painted(dialog.Frame(187)), QColor(128, 0, 128));
  EXPECT_EQ(Painted(dialog.Frame(193)), QColor(255, 255, 255));
  EXPECT_EQ(Painted(dialog.Frame(194)), QColor(0, 0, 128));
  EXPECT_EQ(dialog.RadioGroup(182)->buttons().size(), 10);
  Shot(&dialog, "color_scheme_132");
}

TEST_F(ColorsTest, PaletteButtonsAndSelectWithoutAClick) {
  CColorSelectDlg palette;
  // Set before show(), so the frame for the selected colour starts out with it.
  palette.m_crSelected = Rgb(0, 128, 0);
  palette.show();
  EXPECT_EQ(Painted(palette.Frame(IDC_CLR_SELECTED)), QColor(0, 128, 0));
  for (const CPaletteColor& entry : kPalette) {
    QAbstractButton* button = palette.Button(entry.m_nId);
    // Painted() would dereference a null button, so the test stops here and names the ID.
    ASSERT_NE(button, nullptr) << entry.m_nId;
    EXPECT_EQ(Painted(button), ColorFromValue(entry.m_crColor)) << entry.m_nId;
  }
  Shot(&palette, "color_select_133");
  palette.PushButton(IDOK)->click();  // 選択 without a click keeps the colour
  EXPECT_EQ(palette.result(), IDOK);
  EXPECT_EQ(palette.m_crSelected, Rgb(0, 128, 0));

  CColorSelectDlg again;
  again.m_crSelected = Rgb(0, 128, 0);
  again.show();
  again.Button(164)->click();  // 水色
  // The click itself changes m_crSelected, from (0, 128, 0) to (0, 255, 255), before either
  // closing button is pressed.
  EXPECT_EQ(again.m_crSelected, Rgb(0, 255, 255));
  EXPECT_EQ(Painted(again.Frame(IDC_CLR_SELECTED)), QColor(0, 255, 255));
  again.PushButton(IDCANCEL)->click();
  EXPECT_EQ(again.result(), IDCANCEL);
}

// 背景色, 黒, 選択: the sample turns black; キャンセル leaves the document's
// background as it was, 終了 applies it and the list is drawn on black.
TEST_F(ColorsTest, BackgroundToBlackThenCancelOrFinish) {
  CSceduleApp& app = StartApp();
  CListFrame* frame = app.OnFileNew();
  frame->parentWidget()->showMaximized();
  QApplication::processEvents();
  CSceduleDoc& doc = frame->Document();

  // Cancel has to come first: it leaves the background white, so both rounds open the palette on
  // white. The other way round, the second palette would open on black.
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish);
    QColor paletteOpenedWith;
    QColor sampleAfter;
    test::WhenModal([&](QWidget* modal) {
      auto* scheme = qobject_cast<CColorSchemeDlg*>(modal);
      ASSERT_NE(scheme, nullptr);
      scheme->RadioButton(216)->click();
      // Registered before the click on the change button, since that click returns only when the
      // palette has closed. The sample can therefore be read right after it.
      test::WhenModal([&](QWidget* inner) {
        auto* palette = qobject_cast<CColorSelectDlg*>(inner);
        ASSERT_NE(palette, nullptr);
        paletteOpenedWith = Painted(palette->Frame(IDC_CLR_SELECTED));
        palette->Button(191)->click();  // 黒
        palette->PushButton(IDOK)->click();
      });
      scheme->PushButton(IDC_CLR_CHANGE)->click();
      sampleAfter = Painted(scheme->Frame(193));
      // The dialog's own array holds black, Rgb(0, 0, 0) or 0, in both rounds; the document is
      // compared only after the command has returned.
      EXPECT_EQ(scheme->m_crColors[kColorBackground], 0u);
      scheme->PushButton(finish ? IDOK : IDCANCEL)->click();
    });
    app.MainFrame()->OnCommand(ID_COLORS);
    EXPECT_EQ(paletteOpenedWith, QColor(255, 255, 255));  // the current background
    EXPECT_EQ(sampleAfter, QColor(0, 0, 0));
    // With finish false the document keeps white and stays unmodified; with true it holds 0 and is
    // modified.
    EXPECT_EQ(doc.m_pColorArray[kColorBackground], finish ? 0u : Rgb(255, 255, 255));
    EXPECT_EQ(doc.IsModified(), finish);
  }
  // The list is drawn on the new background.
  CListView* view = frame->View(0, 0);
  QApplication::processEvents();
  const QImage image = view->viewport()->grab().toImage();
  // Reads a point 200 pixels down, or the bottom row of a lower image: a height of 150 gives y =
  // 149.
  EXPECT_EQ(image.pixelColor(600, std::min(image.height() - 1, 200)), QColor(0, 0, 0));
  // The finishing round left the document modified, so the flag is cleared before everything is
  // closed.
  doc.SetModifiedFlag(false);
  app.MainFrame()->CloseAllDocuments(false);
}

TEST_F(ColorsTest, OptionsAndPasswordDialogsLook) {
  COptionDlg options(nullptr);
  options.m_values = OptionValuesFrom(CSceduleDoc(), CProgramSettings());
  options.show();
  Shot(&options, "options_126");
  EXPECT_EQ(options.windowTitle(), U("オプションの設定"));
  CPasswordDlg password;
  // Chosen before show(); in this mode the first label is off and the label for the repeated entry
  // is on.
  password.m_nEntryMode = 1;
  password.show();
  Shot(&password, "password_159");
  EXPECT_EQ(password.windowTitle(), U("パスワード設定"));
  EXPECT_FALSE(password.IsControlEnabled(IDC_PWD_FIRST_LABEL));
  EXPECT_TRUE(password.IsControlEnabled(IDC_PWD_AGAIN_LABEL));
}

}  // namespace
}  // namespace hibinote
