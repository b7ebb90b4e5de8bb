// Dialog templates turned into widgets: placement by base units, control
// kinds by id, edit byte limits, radio groups, the arrow button's images,
// and the splash and version windows.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "app/about_dlg.h"
#include "app/splash_dlg.h"
#include "dialogs/arrow_button.h"
#include "dialogs/dialog_builder.h"
#include "dialogs/edit_validator.h"
#include "dialogs/font_mapping.h"
#include "dialogs/picture_widget.h"
#include "tests/gui/modal_helper.h"

namespace hibinote {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString Repeat(const char* utf8, int count) { return U(utf8).repeated(count); }

// Base units from the definition: the font's height, and the average width
// of the 52 letters rounded to the nearest pixel.
CDialogBaseUnits UnitsFromFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(U("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding half the divisor before the whole-number division rounds to nearest: a width of 390
  // gives (780 + 52) / 104 = 8, where 390 / 52 is 7.5.
  return {(2 * width + 52) / 104, metrics.height()};
}

// Rounds n / d to the nearest whole number, halves up (n, d > 0).
int RoundDiv(int n, int d) { return (2 * n + d) / (2 * d); }

// A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the base
// height. The four values are rounded separately, so the right edge is not rounded as a position
// of its own. At a base width of 7, a width of 125 units is 218.75 and becomes 219 pixels.
QRect Expected(const QRect& dlu, const CDialogBaseUnits& units) {
  return QRect(RoundDiv(dlu.x() * units.m_nX, 4), RoundDiv(dlu.y() * units.m_nY, 8),
               RoundDiv(dlu.width() * units.m_nX, 4), RoundDiv(dlu.height() * units.m_nY, 8));
}

// One key press per character, as typing delivers them.
void Type(QWidget* widget, const QString& text) {
  // A character outside the basic plane, such as an emoji, takes two UTF-16 units. Both go into
  // one key event, because split apart each half would be an invalid character and the field would
  // judge something nobody can type.
  for (int i = 0; i < text.size();) {
    const int len = text.at(i).isHighSurrogate() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, len));
    // sendEvent delivers the event before it returns, so the field's text can be checked right
    // after typing, without running the event loop.
    QApplication::sendEvent(widget, &press);
    i += len;
  }
}

// Rounding of dialog units to pixels: halves go up, never truncated.
struct CRoundCase {
  int m_nDlu;
  int m_nBase;
  bool m_bHorizontal;
  int m_nPixels;
};

void PrintTo(const CRoundCase& c, std::ostream* os) {
  *os << c.m_nDlu << " units at base " << c.m_nBase << (c.m_bHorizontal ? " across" : " down");
}

class DluRounding : public ::testing::TestWithParam<CRoundCase> {};

TEST_P(DluRounding, RoundsToNearest) {
  const CRoundCase& c = GetParam();
  // The same base goes into both axes, so a row needs one number only and the flag decides which
  // conversion is tested.
  const CDialogBaseUnits units{c.m_nBase, c.m_nBase};
  EXPECT_EQ(c.m_bHorizontal ? DluToPixelsX(c.m_nDlu, units) : DluToPixelsY(c.m_nDlu, units), c.m_nPixels);
}

// The remarks give the exact value before rounding. Both 3.5 and 19.5 lie exactly in the middle
// and must go up, while 12.25 and 320.25 go down.
INSTANTIATE_TEST_SUITE_P(Table, DluRounding,
                         ::testing::Values(CRoundCase{5, 7, true, 9},        // 8.75
                                           CRoundCase{2, 7, true, 4},        // 3.5
                                           CRoundCase{4, 7, true, 7},        // exact
                                           CRoundCase{261, 7, true, 457},    // 456.75
                                           CRoundCase{12, 13, false, 20},    // 19.5
                                           CRoundCase{7, 14, false, 12},     // 12.25
                                           CRoundCase{183, 14, false, 320},  // 320.25
                                           CRoundCase{1, 13, false, 2}));    // 1.625

TEST(DialogBaseUnits, FollowTheFontDefinition) {
  // Several sizes are tried, since a rounding error in the average letter width may show at one
  // size and vanish at another.
  for (int pixels : {10, 13, 16, 27}) {
    QFont font(U("IPAGothic"));
    font.setPixelSize(pixels);
    const CDialogBaseUnits expected = UnitsFromFont(font);
    const CDialogBaseUnits units = DialogBaseUnits(font);
    EXPECT_EQ(units.m_nX, expected.m_nX) << pixels;
    EXPECT_EQ(units.m_nY, expected.m_nY) << pixels;
  }
}

// A face name as stored in a document or template, and the family that must be used for it.
struct CFaceCase {
  const char* m_pszStored;
  const char* m_pszMapped;
};

void PrintTo(const CFaceCase& c, std::ostream* os) { *os << c.m_pszStored; }

class FaceMapping : public ::testing::TestWithParam<CFaceCase> {};

TEST_P(FaceMapping, MapsToAnInstalledFamily) {
  const CFaceCase& c = GetParam();
  const QString mapped = MapFaceName(U(c.m_pszStored));
  EXPECT_EQ(mapped, U(c.m_pszMapped));
}

// The two spellings of FixedSys show that upper and lower case do not matter. A name the mapping
// does not know passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Table, FaceMapping,
                         ::testing::Values(CFaceCase{"ＭＳ ゴシック", "IPAGothic"},
                                           CFaceCase{"ＭＳ 明朝", "IPAMincho"},
                                           CFaceCase{"FixedSys", "IPAGothic"},
                                           CFaceCase{"FIXEDSYS", "IPAGothic"},
                                           CFaceCase{"Some Other Face", "Some Other Face"}));

TEST(FaceMapping, MappedFamiliesAreInstalled) {
  for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝", "FixedSys"}) {
    const QString family = MapFaceName(U(face));
    // QFontInfo reports the family really in use. If the mapped one were not installed, Qt would
    // substitute another and the names would differ.
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family) << face;
  }
}

// Template fonts: the mapped face at whole pixels of the point size.
TEST(DialogFont, TemplatesUseTheMappedFaceAtTheirPointSize) {
  // The item dialog and the version dialog come from templates with different faces, so both
  // mappings are seen in real windows.
  CTemplateDialog input(IDD_INPUT);
  CAboutDlg about;
  const QFont reference = DialogFont("ＭＳ ゴシック", 10);
  EXPECT_EQ(input.font().family(), U("IPAMincho"));
  EXPECT_EQ(about.font().family(), U("IPAGothic"));
  EXPECT_EQ(input.font().pixelSize(), reference.pixelSize());
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  // The size is a whole number of pixels, rounded from points by the screen's resolution. At 96
  // dots per inch, 10 points are 13.33 and give 13 pixels, and 20 points are 26.67 and give 27.
  EXPECT_EQ(reference.pixelSize(), static_cast<int>(10 * dpi / 72 + 0.5));
  EXPECT_EQ(DialogFont("ＭＳ ゴシック", 20).pixelSize(), static_cast<int>(20 * dpi / 72 + 0.5));
}

// Placement: template places (written out here, not read from the template)
// map to pixels by the dialog font's base units.
struct CPlaceCase {
  int m_nTemplate;
  int m_nId;
  QRect m_dlu;
};

void PrintTo(const CPlaceCase& c, std::ostream* os) {
  *os << "template " << c.m_nTemplate << " control " << c.m_nId;
}

class Placement : public ::testing::TestWithParam<CPlaceCase> {};

// Builds each dialog at two font sizes and compares the control's rectangle with one computed from
// the table. Because the units are measured from the font the dialog really uses, the test does
// not depend on particular font metrics.
TEST_P(Placement, FollowsBaseUnitsAndScalesWithTheFont) {
  const CPlaceCase& c = GetParam();
  const CDialogTemplate* tpl = FindDialogTemplate(c.m_nTemplate);
  ASSERT_NE(tpl, nullptr);
  for (int points : {10, 20}) {
    // The option replaces the template's own point size, which makes the whole layout grow without
    // a second template.
    CTemplateOptions options;
    options.m_nPointSize = points;
    CTemplateDialog dialog(*tpl, nullptr, options);
    const CDialogBaseUnits units = UnitsFromFont(dialog.font());
    // Checked before the control itself, so that a wrong base unit can be told from a wrong
    // placement.
    EXPECT_EQ(dialog.BaseUnits().m_nX, units.m_nX);
    EXPECT_EQ(dialog.BaseUnits().m_nY, units.m_nY);
    QWidget* widget = dialog.Control(c.m_nId);
    ASSERT_NE(widget, nullptr) << c.m_nId;
    const QRect expected = Expected(c.m_dlu, units);
    EXPECT_EQ(widget->geometry(), expected)
        << "template " << c.m_nTemplate << " control " << c.m_nId << " at " << points << " points";
  }
}

// The table mixes three templates and the rectangles are in dialog units: left, top, width and
// height.
INSTANTIATE_TEST_SUITE_P(Table, Placement,
                         ::testing::Values(CPlaceCase{IDD_INPUT, 109, QRect(40, 5, 125, 12)},
                                           CPlaceCase{IDD_INPUT, 220, QRect(195, 5, 60, 12)},
                                           CPlaceCase{IDD_INPUT, 245, QRect(5, 95, 107, 10)},
                                           CPlaceCase{IDD_INPUT, 242, QRect(10, 132, 155, 10)},
                                           CPlaceCase{IDD_INPUT, 241, QRect(168, 144, 30, 15)},
                                           CPlaceCase{IDD_INPUT, 1, QRect(210, 135, 40, 14)},
                                           CPlaceCase{IDD_INPUT, 248, QRect(230, 40, 25, 8)},
                                           CPlaceCase{IDD_INPUT, 247, QRect(141, 50, 41, 8)},
                                           CPlaceCase{IDD_ABOUTBOX, 1, QRect(140, 115, 30, 15)},
                                           CPlaceCase{IDD_ABOUTBOX, 266, QRect(5, 10, 65, 40)},
                                           CPlaceCase{IDD_SPLASH, 266, QRect(5, 12, 60, 48)}));

TEST(Placement, LargerFontGivesLargerDialogAndControls) {
  CTemplateOptions large;
  large.m_nPointSize = 20;
  CTemplateDialog normal(IDD_INPUT);
  CTemplateDialog big(*FindDialogTemplate(IDD_INPUT), nullptr, large);
  const CDialogBaseUnits units = UnitsFromFont(normal.font());
  // 261 by 183 units is the size of the dialog itself; only its scaled size is compared, at the
  // template's own font.
  EXPECT_EQ(normal.size(), QSize(RoundDiv(261 * units.m_nX, 4), RoundDiv(183 * units.m_nY, 8)));
  // Twice the point size does not give exactly twice the pixels, because the font size and the
  // base units are rounded. The test therefore asks only for more than one and a half times.
  EXPECT_GT(big.width(), normal.width() * 3 / 2);
  EXPECT_GT(big.height(), normal.height() * 3 / 2);
  EXPECT_GT(big.Control(IDC_TITLE)->width(), normal.Control(IDC_TITLE)->width() * 3 / 2);
  EXPECT_GT(big.Control(IDC_PERSON)->x(), normal.Control(IDC_PERSON)->x() * 3 / 2);
}

// A drop-down list is one row high; its template height (with the open list)
// sets how many entries the open list shows.
TEST(Placement, DropDownListsAreOneRowAndOpenByTheirTemplateHeight) {
  CTemplateDialog dialog(IDD_INPUT);
  const CDialogBaseUnits units = UnitsFromFont(dialog.font());
  // The numbers beside these two lines are left, top, width and height in dialog units; the height
  // includes the opened list.
  QComboBox* year = dialog.DropList(IDC_YEAR);          // 10,36,21,129
  QComboBox* priority = dialog.DropList(IDC_PRIORITY);  // 30,80,25,70
  ASSERT_NE(year, nullptr);
  ASSERT_NE(priority, nullptr);
  EXPECT_EQ(year->pos(), QPoint(RoundDiv(10 * units.m_nX, 4), RoundDiv(36 * units.m_nY, 8)));
  EXPECT_EQ(year->width(), RoundDiv(21 * units.m_nX, 4));
  // The closed list must still be tall enough for one line of text in the dialog's font.
  EXPECT_GE(year->height(), QFontMetrics(dialog.font()).height());
  EXPECT_LT(year->height(), RoundDiv(20 * units.m_nY, 8));  // clear of the next row, 20 units below
  EXPECT_EQ(year->height(), priority->height());
  // 129 units of template height against 70 leave room for more entries in the opened year list.
  EXPECT_GT(year->maxVisibleItems(), priority->maxVisibleItems());
  EXPECT_GE(priority->maxVisibleItems(), 2);
}

TEST(Placement, ArrowButtonsTakeTheirImageSizeAtTheirPlace) {
  CTemplateDialog dialog(IDD_INPUT);
  const CDialogBaseUnits units = UnitsFromFont(dialog.font());
  for (auto [id, x] : {std::pair{IDC_PREV, 210}, std::pair{IDC_NEXT, 230}}) {
    QWidget* button = dialog.Control(id);
    ASSERT_NE(button, nullptr);
    // Only the position follows the base units. The size is that of the image, 36 by 28 pixels,
    // whatever the font.
    EXPECT_EQ(button->geometry(), QRect(RoundDiv(x * units.m_nX, 4), RoundDiv(115 * units.m_nY, 8), 36, 28))
        << id;
  }
}

// Every numbered control of the item dialog, by id, with its kind and text.
enum class EKind { Edit, DropList, Radio, Check, Push, DefPush, Arrow, Label };

// One control that must exist. The text is compared for buttons, arrows and labels; for fields and
// lists it stays empty and is not looked at.
struct CKindCase {
  int m_nId;
  EKind m_eKind;
  const char* m_pszText;
};

// The order matters as well as the content: a test below compares these ids with the template's
// numbered controls one after the other, so a new control has to be entered at its place in the
// template.
const CKindCase kInputKinds[] = {
    {109, EKind::Edit, ""},
    {220, EKind::Edit, ""},
    {110, EKind::DropList, ""},
    {111, EKind::DropList, ""},
    {112, EKind::DropList, ""},
    {170, EKind::DropList, ""},
    {169, EKind::DropList, ""},
    {171, EKind::DropList, ""},
    {108, EKind::DropList, ""},
    {129, EKind::DropList, ""},
    {245, EKind::Radio, "毎日レビューを実施する。"},
    {246, EKind::Radio, "チェックポイントを迎えるごとにレビューを実施する。"},
    {113, EKind::DropList, ""},
    {114, EKind::DropList, ""},
    {115, EKind::DropList, ""},
    {242, EKind::Check, "アプリケーションの起動を有効にする。"},
    {240, EKind::Edit, ""},
    {241, EKind::Push, "参照"},
    {243, EKind::Edit, ""},
    {244, EKind::Push, "参照"},
    {237, EKind::Arrow, "BWD_1"},
    {123, EKind::Arrow, "FWD_1"},
    {1, EKind::DefPush, "OK"},
    {3, EKind::Push, "中止"},
    {2, EKind::Push, "ｷｬﾝｾﾙ"},
    {250, EKind::Label, "年"},
    {249, EKind::Label, "月"},
    {248, EKind::Label, "日迄に"},
    {247, EKind::Label, "翌日までに"},
    {130, EKind::DropList, ""},
};

void PrintTo(const CKindCase& c, std::ostream* os) { *os << "control " << c.m_nId; }

// The dialog is shared by all rows of the table. The test body only reads from it; a row that
// changed a control would influence those run after it.
class InputControls : public ::testing::TestWithParam<CKindCase> {
 protected:
  // Built when the suite starts and not as a static object, because a widget can only be created
  // once the QApplication exists. It is destroyed with the suite, before the application goes.
  static void SetUpTestSuite() { s_pDialog = std::make_unique<CTemplateDialog>(IDD_INPUT); }
  static void TearDownTestSuite() { s_pDialog.reset(); }
  static std::unique_ptr<CTemplateDialog> s_pDialog;
};

std::unique_ptr<CTemplateDialog> InputControls::s_pDialog;

TEST_P(InputControls, FoundByIdWithTheirKind) {
  const CKindCase& c = GetParam();
  CTemplateDialog& dialog = *s_pDialog;
  QWidget* widget = dialog.Control(c.m_nId);
  ASSERT_NE(widget, nullptr) << c.m_nId;
  // Controls are named "ctl_" followed by their id. The close tests at the end of this file find
  // the OK button by that name.
  EXPECT_EQ(widget->objectName(), QStringLiteral("ctl_%1").arg(c.m_nId));
  EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("ctl_%1").arg(c.m_nId)), widget);
  const QString text = U(c.m_pszText);
  switch (c.m_eKind) {
    case EKind::Edit:
      ASSERT_NE(dialog.Edit(c.m_nId), nullptr);
      EXPECT_FALSE(dialog.Edit(c.m_nId)->isReadOnly());
      break;
    case EKind::DropList:
      ASSERT_NE(dialog.DropList(c.m_nId), nullptr);
      EXPECT_FALSE(dialog.DropList(c.m_nId)->isEditable());  // choose only
      break;
    case EKind::Radio:
      ASSERT_NE(dialog.RadioButton(c.m_nId), nullptr);
      EXPECT_EQ(dialog.RadioButton(c.m_nId)->text(), text);
      break;
    case EKind::Check:
      ASSERT_NE(dialog.CheckBox(c.m_nId), nullptr);
      EXPECT_EQ(dialog.CheckBox(c.m_nId)->text(), text);
      break;
    case EKind::Push:
    case EKind::DefPush:
      ASSERT_NE(dialog.PushButton(c.m_nId), nullptr);
      // A plain push button must not be handed out as an arrow button; the accessor gives null for
      // it.
      EXPECT_EQ(dialog.ArrowButton(c.m_nId), nullptr);
      EXPECT_EQ(dialog.PushButton(c.m_nId)->text(), text);
      // Only the entry marked DefPush may be the default button, so the row for OK expects true
      // and the other push buttons expect false.
      EXPECT_EQ(dialog.PushButton(c.m_nId)->isDefault(), c.m_eKind == EKind::DefPush);
      break;
    case EKind::Arrow:
      ASSERT_NE(dialog.ArrowButton(c.m_nId), nullptr);
      // The text of an arrow button is the base name of its images, such as BWD_1, and not a
      // caption.
      EXPECT_EQ(dialog.ArrowButton(c.m_nId)->text(), text);
      break;
    case EKind::Label:
      ASSERT_NE(dialog.Label(c.m_nId), nullptr);
      EXPECT_EQ(dialog.Label(c.m_nId)->text(), text);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, InputControls, ::testing::ValuesIn(kInputKinds));

TEST(InputTemplate, HoldsExactlyTheListedNumberedControlsInTabOrder) {
  CTemplateDialog dialog(IDD_INPUT);
  EXPECT_EQ(dialog.windowTitle(), U("処理事項入力"));
  std::vector<int> numbered;
  for (const CControlTemplate& ctl : dialog.Template().m_controls) {
    // Controls that share the id IDC_STATIC cannot be told apart by number, so they are left out
    // of the comparison.
    if (ctl.m_nId != IDC_STATIC) numbered.push_back(ctl.m_nId);
  }
  std::vector<int> listed;
  for (const CKindCase& c : kInputKinds) listed.push_back(c.m_nId);
  EXPECT_EQ(numbered, listed);
  // The focus chain runs in template order.
  std::vector<int> chain;
  QWidget* widget = dialog.Control(109);
  for (int i = 0; i < 5; ++i) {
    // The control's template id is stored in the widget as a property, which turns the focus chain
    // back into numbers.
    chain.push_back(widget->property("hibinote_control_id").toInt());
    // Qt's focus chain also holds widgets that the Tab key passes over, such as labels. They are
    // skipped until the next one with the TabFocus bit in its policy.
    do {
      widget = widget->nextInFocusChain();
    } while ((widget->focusPolicy() & Qt::TabFocus) == 0);
  }
  EXPECT_EQ(chain, std::vector<int>({109, 220, 110, 111, 112}));
}

TEST(InputTemplate, GroupBoxesAndLabelsCarryTheirTexts) {
  CTemplateDialog dialog(IDD_INPUT);
  std::set<QString> texts;
  for (int i = 0; i < dialog.ControlCount(); ++i) {
    // Labels and group boxes have no common class with a text, so each control is tried as both
    // and its text or title collected.
    if (auto* label = qobject_cast<QLabel*>(dialog.ControlAt(i))) texts.insert(label->text());
    if (auto* group = qobject_cast<QGroupBox*>(dialog.ControlAt(i))) texts.insert(group->title());
  }
  for (const char* text : {"期限", "チェックポイント", "アプリケーションとの関連付け", "処理事項", "優先度",
                           "進捗", "責任者", "時", "分", "％完了", "パス", "ﾊﾟﾗﾒｰﾀ"}) {
    // The texts are gathered in a set, so this tells only that a text occurs, not how often.
    EXPECT_EQ(texts.count(U(text)), 1u) << text;
  }
}

// Byte limits count CP932 bytes; typing stops at the limit; characters CP932
// cannot hold are refused.
struct CTypingCase {
  // The name also becomes part of the test's name, so it has to be unique and made of letters and
  // digits only.
  const char* m_pszName;
  int m_nId;
  std::vector<QString> m_pieces;  // typed in this order
  QString m_strExpected;
  QString m_strRefused;  // the character reported as refused, if any
};

void PrintTo(const CTypingCase& c, std::ostream* os) { *os << c.m_pszName; }

class ByteLimit : public ::testing::TestWithParam<CTypingCase> {};

TEST_P(ByteLimit, TypingStopsAtTheLimit) {
  const CTypingCase& c = GetParam();
  CTemplateDialog dialog(IDD_INPUT);
  QLineEdit* edit = dialog.Edit(c.m_nId);
  ASSERT_NE(edit, nullptr);
  // The spy listens before the first key is sent, so no refusal is missed.
  QSignalSpy refused(dialog.EditValidator(c.m_nId), &CEditValidator::CharacterRefused);
  for (const QString& piece : c.m_pieces) Type(edit, piece);
  EXPECT_EQ(edit->text(), c.m_strExpected);
  if (c.m_strRefused.isEmpty()) {
    // Lets a signal that was queued be delivered before the test claims that there was none.
    QCoreApplication::processEvents();
    EXPECT_EQ(refused.count(), 0);
  } else {
    // The refusal may already have been reported during typing or may still be on its way, so the
    // test waits up to five seconds only if none has come.
    ASSERT_TRUE(refused.count() > 0 || refused.wait(5000));
    EXPECT_EQ(refused.first().first().toString(), c.m_strRefused);
  }
}

// Gives one string for each key press, so that the limit is tested character by character.
std::vector<QString> Pieces(const char* utf8, int count) {
  return std::vector<QString>(size_t(count), U(utf8));
}

// Takes the first list by value and can therefore extend and return it without touching the
// caller's.
std::vector<QString> Join(std::vector<QString> a, const std::vector<QString>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The title holds 60 bytes and the person 14. At two bytes each, 30 of the 31 kana fit, while
// half-width kana count one. After 13 letters "山" would need bytes 14 and 15 and is dropped, "b"
// still fits and "c" does not. Running out of room is silent; only a character CP932 cannot hold
// is reported. The path has no limit but follows the same character rule.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteLimit,
    ::testing::Values(
        CTypingCase{"KanaIntoTitle", 109, Pieces("あ", 31), Repeat("あ", 30), {}},
        CTypingCase{"AsciiIntoTitle", 109, Pieces("a", 61), Repeat("a", 60), {}},
        CTypingCase{"NecCircledDigitsIntoTitle", 109, Pieces("①", 31), Repeat("①", 30), {}},
        CTypingCase{"AsciiIntoPerson", 220, Pieces("a", 15), Repeat("a", 14), {}},
        CTypingCase{"HalfWidthKanaCountsOne", 220, Pieces("ｱ", 16), Repeat("ｱ", 14), {}},
        CTypingCase{"DoubleByteRefusedAtOneByteLeft",
                    220,
                    Join(Pieces("a", 13), {U("山"), U("b"), U("c")}),
                    Repeat("a", 13) + U("b"),
                    {}},
        CTypingCase{
            "DoubleByteAfterFullIsRefused", 220, Join(Pieces("a", 14), {U("山")}), Repeat("a", 14), {}},
        CTypingCase{"EmojiRefused", 109, {U("a"), U("😀"), U("b")}, U("ab"), U("😀")},
        CTypingCase{"UnmappedSymbolRefused", 220, {U("€"), U("x")}, U("x"), U("€")},
        CTypingCase{"UnlimitedPathStillRefusesEmoji", 240, {U("C"), U("😀")}, U("C"), U("😀")}),
    [](const ::testing::TestParamInfo<CTypingCase>& row) { return std::string(row.param.m_pszName); });

TEST(ByteLimit, PasteKeepsWhatFits) {
  CTemplateDialog dialog(IDD_INPUT);
  QLineEdit* title = dialog.Edit(IDC_TITLE);
  Type(title, U("ab"));
  // insert() adds the whole text in one step, as a paste does. It must be cut to what fits and not
  // refused: 2 bytes of "ab" and 29 kana of 2 bytes make exactly 60.
  title->insert(Repeat("あ", 40));
  EXPECT_EQ(title->text(), U("ab") + Repeat("あ", 29));
  QLineEdit* person = dialog.Edit(IDC_PERSON);
  person->insert(U("abcdefghijklm山"));  // 15 bytes: the last character does not fit
  EXPECT_EQ(person->text(), U("abcdefghijklm"));
}

TEST(ByteLimit, StoredTextPastTheLimitIsKeptAndCanOnlyShrink) {
  CTemplateDialog dialog(IDD_INPUT);
  const QString stored = Repeat("あ", 35);  // 70 bytes
  // Text set by the program is not cut, so an overlong title from a document is shown whole and
  // can be read back unchanged.
  dialog.SetText(IDC_TITLE, stored);
  QLineEdit* title = dialog.Edit(IDC_TITLE);
  EXPECT_EQ(title->text(), stored);
  EXPECT_EQ(dialog.GetText(IDC_TITLE), stored);
  // With 70 bytes in a 60-byte field nothing can be added, but nothing already there may be lost
  // either.
  Type(title, U("x"));
  EXPECT_EQ(title->text(), stored);
  // Deleting is accepted although the result, 68 bytes, is still above the limit; otherwise an
  // overlong text could never be shortened.
  QTest::keyClick(title, Qt::Key_Backspace);
  EXPECT_EQ(title->text(), Repeat("あ", 34));
  Type(title, U("x"));
  EXPECT_EQ(title->text(), Repeat("あ", 34));
}

// Local templates for rules the item dialog does not show.
constexpr CControlTemplate kRuleControls[] = {
    {10, ECtlKind::Edit, "", 5, 5, 20, 12, kCsGroup},         // does not scroll
    {11, ECtlKind::Edit, "", 5, 20, 20, 12, kCsAutoHScroll},  // scrolls
    {12, ECtlKind::Edit, "", 5, 35, 80, 12, kCsAutoHScroll | kCsUpperCase | kCsPassword, 10},
    {20, ECtlKind::RadioButton, "a", 5, 50, 40, 10, kCsGroup},
    {21, ECtlKind::RadioButton, "b", 5, 60, 40, 10},
    {IDC_STATIC, ECtlKind::GroupBox, "g", 0, 45, 90, 30, kCsGroup},  // ends the first group
    {30, ECtlKind::RadioButton, "c", 50, 50, 40, 10},
    {31, ECtlKind::RadioButton, "d", 50, 60, 40, 10},
    {40, ECtlKind::RadioButton, "e", 5, 80, 40, 10, kCsGroup},
};
// A template of its own for these tests, built from the controls above and created the same way as
// the program's dialogs.
constexpr CDialogTemplate kRules{999, "rules",         0,  0,          100,
                                 100, "ＭＳ ゴシック", 10, kDsCaption, kRuleControls};
// Checked by the compiler, so a mistake in the local template stops the build instead of showing
// up as a puzzling test failure.
static_assert(templates::IsWellFormed(kRules));

TEST(EditRules, FieldThatDoesNotScrollStopsWhenFull) {
  CTemplateDialog dialog(kRules, nullptr);
  QLineEdit* fixed = dialog.Edit(10);
  QLineEdit* scrolling = dialog.Edit(11);
  // Forty wide letters are far more than a field of 20 units can show. Neither field has a byte
  // limit, so the only difference between them is the scrolling flag.
  Type(fixed, Repeat("W", 40));
  Type(scrolling, Repeat("W", 40));
  EXPECT_EQ(scrolling->text(), Repeat("W", 40));
  EXPECT_GT(fixed->text().size(), 0);
  // How many letters fit depends on the font, so the test does not name a number: some must be
  // accepted, but not all.
  EXPECT_LT(fixed->text().size(), 40);
  // The accepted text stays narrower than the field, which means that none of it is hidden.
  EXPECT_LT(fixed->fontMetrics().horizontalAdvance(fixed->text()), fixed->width());
}

TEST(EditRules, UpperCaseFieldTurnsLettersAsTyped) {
  CTemplateDialog dialog(kRules, nullptr);
  QLineEdit* edit = dialog.Edit(12);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  // Twelve characters are typed into a field limited to ten. The digit passes unchanged, and the
  // last two letters are dropped. text() returns the real characters although the field shows a
  // password.
  Type(edit, U("ab1cdefghijk"));
  EXPECT_EQ(edit->text(), U("AB1CDEFGHI"));
}

// Radio buttons clicked in this order, and the ones that must be checked at the end.
struct CRadioCase {
  std::vector<int> m_clicks;
  std::set<int> m_checked;
};

void PrintTo(const CRadioCase& c, std::ostream* os) {
  *os << "clicks";
  for (int id : c.m_clicks) *os << ' ' << id;
}

class RadioGroups : public ::testing::TestWithParam<CRadioCase> {};

TEST_P(RadioGroups, ExclusiveWithinAGroupIndependentAcross) {
  const CRadioCase& c = GetParam();
  CTemplateDialog dialog(kRules, nullptr);
  for (int id : c.m_clicks) dialog.RadioButton(id)->click();
  std::set<int> checked;
  // These are all the radio buttons of the local template, so one that stays checked by mistake is
  // found too.
  for (int id : {20, 21, 30, 31, 40}) {
    if (dialog.RadioButton(id)->isChecked()) checked.insert(id);
  }
  EXPECT_EQ(checked, c.m_checked);
}

// The groups are 20 and 21, then 30 and 31 after the group box, then 40 alone. For the clicks 20,
// 30, 31, 21 the button 31 replaces 30, and 21 replaces 20, which leaves 21 and 31. A second click
// on 21 does not switch it off.
INSTANTIATE_TEST_SUITE_P(Table, RadioGroups,
                         ::testing::Values(CRadioCase{{20}, {20}}, CRadioCase{{20, 21}, {21}},
                                           CRadioCase{{20, 30}, {20, 30}},
                                           CRadioCase{{20, 30, 31, 21}, {21, 31}},
                                           CRadioCase{{31, 40, 30}, {30, 40}}, CRadioCase{{21, 21}, {21}}));

TEST(RadioGroups, ItemDialogReviewModesAreOneGroup) {
  CTemplateDialog dialog(IDD_INPUT);
  QRadioButton* daily = dialog.RadioButton(IDC_REVIEW_DAILY);
  QRadioButton* checkpoint = dialog.RadioButton(IDC_REVIEW_CHECKPOINT);
  // The index counts from the first button of the group, and -1 means that none is checked, which
  // is the state of a new dialog.
  EXPECT_EQ(dialog.CheckedRadioIndex(IDC_REVIEW_DAILY), -1);
  daily->click();
  EXPECT_EQ(dialog.CheckedRadioIndex(IDC_REVIEW_DAILY), 0);
  checkpoint->click();
  EXPECT_FALSE(daily->isChecked());
  EXPECT_EQ(dialog.CheckedRadioIndex(IDC_REVIEW_DAILY), 1);
  // Takes the first and last id of the range and the one to check; the others in the range are
  // unchecked.
  dialog.CheckRadioButton(IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT, IDC_REVIEW_DAILY);
  EXPECT_TRUE(daily->isChecked());
  EXPECT_FALSE(checkpoint->isChecked());
  // 0 is not an id in the range, so all its buttons are unchecked, a state that clicking cannot
  // bring back.
  dialog.CheckRadioButton(IDC_REVIEW_DAILY, IDC_REVIEW_CHECKPOINT, 0);
  EXPECT_EQ(dialog.CheckedRadioIndex(IDC_REVIEW_DAILY), -1);
}

TEST(ListEntries, SortedListsOrderTheirEntriesAndNothingIsSelectedUntilChosen) {
  CTemplateDialog dialog(IDD_INPUT);
  // The entries are added in the wrong order on purpose: this list must sort them, while the year
  // list below keeps the order given.
  for (const char* text : {"PM", "AM"}) dialog.AddString(IDC_AMPM, U(text));  // sorted
  for (const char* text : {"95", "94"}) dialog.AddString(IDC_YEAR, U(text));  // in given order
  QComboBox* ampm = dialog.DropList(IDC_AMPM);
  QComboBox* year = dialog.DropList(IDC_YEAR);
  EXPECT_EQ(ampm->itemText(0), U("AM"));
  EXPECT_EQ(ampm->itemText(1), U("PM"));
  EXPECT_EQ(year->itemText(0), U("95"));
  EXPECT_EQ(year->itemText(1), U("94"));
  // A QComboBox by itself selects the first entry added to an empty list. The dialog must not, so
  // that an unset value is not shown as the first year.
  EXPECT_EQ(dialog.GetText(IDC_YEAR), QString());
  EXPECT_EQ(dialog.SelectString(IDC_YEAR, U("94")), 1);
  EXPECT_EQ(dialog.GetText(IDC_YEAR), U("94"));
  EXPECT_EQ(dialog.SelectString(IDC_YEAR, U("9")), -1);  // whole texts only
  // A failed search also drops the earlier choice: "94" was selected before, and now the text is
  // empty.
  EXPECT_EQ(dialog.GetText(IDC_YEAR), QString());
}

// CArrowButton: pressed beats focused beats disabled beats normal.
struct CImageCase {
  // A button state and the image that must be drawn for it.
  bool m_bPressed;
  bool m_bFocused;
  bool m_bEnabled;
  CArrowButton::EImage m_eImage;
};

void PrintTo(const CImageCase& c, std::ostream* os) {
  *os << (c.m_bPressed ? "pressed " : "") << (c.m_bFocused ? "focused " : "")
      << (c.m_bEnabled ? "enabled" : "disabled");
}

class ArrowImage : public ::testing::TestWithParam<CImageCase> {};

TEST_P(ArrowImage, ChosenInOrderPressedFocusedDisabled) {
  const CImageCase& c = GetParam();
  EXPECT_EQ(CArrowButton::ChooseImage(c.m_bPressed, c.m_bFocused, c.m_bEnabled), c.m_eImage);
}

using EImage = CArrowButton::EImage;
// The rows cover all eight combinations of the three flags. Rows with two or more conditions
// settle the order: pressed and focused gives Pressed, focused but disabled gives Focused.
INSTANTIATE_TEST_SUITE_P(Table, ArrowImage,
                         ::testing::Values(CImageCase{false, false, true, EImage::Normal},
                                           CImageCase{true, false, true, EImage::Pressed},
                                           CImageCase{false, true, true, EImage::Focused},
                                           CImageCase{false, false, false, EImage::Disabled},
                                           CImageCase{true, true, true, EImage::Pressed},
                                           CImageCase{true, false, false, EImage::Pressed},
                                           CImageCase{false, true, false, EImage::Focused},
                                           CImageCase{true, true, false, EImage::Pressed}));

TEST(ArrowButton, ShowsTheImageOfItsState) {
  QWidget window;
  // The buttons belong to the window and are deleted with it, so the test does not free them.
  auto* button = new CArrowButton(&window);
  auto* other = new QPushButton(QStringLiteral("x"), &window);
  other->move(50, 0);
  // Takes the base name; the button finds its four images by adding a letter, U for normal, F for
  // focused, D for pressed and X for disabled.
  ASSERT_TRUE(button->LoadImages(U("FWD_1")));
  EXPECT_EQ(button->size(), QSize(36, 28));
  EXPECT_EQ(button->ImageName(button->CurrentImage()), U("FWD_1U"));
  window.show();
  window.activateWindow();
  // A widget only has the keyboard focus while its window is active, so the test waits for that
  // before it checks the focused image.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([button] { return button->hasFocus(); }));
  EXPECT_EQ(button->ImageName(button->CurrentImage()), U("FWD_1F"));
  // Puts the button into the pressed state without a mouse. It still has the focus here, so this
  // also shows that pressed ranks higher.
  button->setDown(true);
  EXPECT_EQ(button->ImageName(button->CurrentImage()), U("FWD_1D"));
  button->setDown(false);
  // The focus is moved away before the button is disabled, because the focused image would win
  // over the disabled one.
  other->setFocus();
  button->setEnabled(false);
  EXPECT_EQ(button->ImageName(button->CurrentImage()), U("FWD_1X"));
  // An unknown base name has to be reported as a failure and not accepted with missing images.
  EXPECT_FALSE(button->LoadImages(U("NONE_1")));
}

// The version picture sits in frame 266 at (client width − 100, 5), 96 × 64.
TEST(VersionPicture, PlacedInFrame266) {
  CAboutDlg about;
  CSplashDlg splash;
  for (CTemplateDialog* dialog :
       {static_cast<CTemplateDialog*>(&about), static_cast<CTemplateDialog*>(&splash)}) {
    QWidget* frame = dialog->Control(IDC_PICTURE);
    ASSERT_NE(frame, nullptr);
    // The picture is a child of the frame, so its position below is measured from the frame's
    // corner and not from the dialog's.
    auto* picture = frame->findChild<CPictureWidget*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsLoaded());
    EXPECT_EQ(picture->geometry(), QRect(frame->width() - 100, 5, 96, 64)) << dialog->Template().m_nId;
  }
}

TEST(SplashDlg, ClosesItselfWithOne) {
  CSplashDlg splash;
  EXPECT_EQ(splash.Interval(), 1500);
  // Empty on screen: a blank, since the platform would show the program's
  // name for an empty title.
  EXPECT_EQ(splash.windowTitle(), QStringLiteral(" "));
  EXPECT_EQ(splash.windowModality(), Qt::ApplicationModal);
  QLabel* text = qobject_cast<QLabel*>(splash.ControlAt(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), U("ヒビノテ  Version 2.7/A"));
  // The normal interval was checked above; it is shortened to 1 ms before exec() so that the test
  // does not wait for it.
  splash.SetInterval(1);
  QSignalSpy finished(&splash, &QDialog::finished);
  // A guard so a splash that never closes fails instead of hanging.
  QTimer::singleShot(60000, &splash, [&splash] { splash.done(99); });
  EXPECT_EQ(splash.exec(), 1);
  // The dialog may finish only once, so its timer must not close it a second time.
  EXPECT_EQ(finished.count(), 1);
  // After closing, the picture is no longer loaded.
  EXPECT_FALSE(splash.Picture()->IsLoaded());
}

// One way to close the version dialog, and the number exec() must return for it.
struct CAboutCase {
  const char* m_pszName;
  std::function<void(QWidget*)> m_fnAct;
  int m_nResult;
};

void PrintTo(const CAboutCase& c, std::ostream* os) { *os << c.m_pszName; }

class AboutDlgClose : public ::testing::TestWithParam<CAboutCase> {};

TEST_P(AboutDlgClose, EndsWithTheButtonsNumber) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), U("バージョン情報"));
  QLabel* text = qobject_cast<QLabel*>(about.ControlAt(1));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), U("ヒビノテ Version 2.7/A"));
  QWidget* seen = nullptr;
  // A copy, so that the handler below holds the action itself when it runs inside exec().
  const auto act = GetParam().m_fnAct;
  // Has to be set up before exec(), which blocks until the dialog closes; the handler runs in the
  // dialog's own event loop.
  test::WhenModal([&seen, act](QWidget* modal) {
    seen = modal;
    act(modal);
  });
  EXPECT_EQ(about.exec(), GetParam().m_nResult);
  // Confirms that the handler acted on this dialog and not on some other modal window.
  EXPECT_EQ(seen, &about);
}

// Clicking OK and pressing Enter both end with 1, Enter by way of the default button. Escape and
// the close box both end with 2, the number of a cancel button, although the action never touches
// such a button.
INSTANTIATE_TEST_SUITE_P(
    Table, AboutDlgClose,
    ::testing::Values(CAboutCase{"ClickOk",
                                 [](QWidget* modal) {
                                   // The action only gets a QWidget, so the OK button, control 1,
                                   // is found by its object name.
                                   modal->findChild<QPushButton*>(QStringLiteral("ctl_1"))->click();
                                 },
                                 1},
                      CAboutCase{"Enter", [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); }, 1},
                      CAboutCase{"Escape", [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }, 2},
                      CAboutCase{"CloseBox", [](QWidget* modal) { modal->close(); }, 2}),
    [](const ::testing::TestParamInfo<CAboutCase>& row) { return std::string(row.param.m_pszName); });

}  // namespace
}  // namespace hibinote
