/*
 * Builds a Qt dialog from a dialog template and gives access to its controls by their ids. The
 * font is chosen first, its metrics give the base units, and these turn every template position
 * into pixels. Build then makes one widget per template control and records it in m_controls,
 * which the lookups, text functions and radio functions search. Button clicks arrive at the
 * virtual OnCommand, where derived dialogs add their own commands, and from there OK and cancel
 * close the dialog with their ids as results.
 */
#include "dialogs/dialog_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dialogs/accessible_names.h"
#include "dialogs/arrow_button.h"
#include "dialogs/classic_palette.h"
#include "dialogs/classic_style.h"
#include "dialogs/combo_accessible.h"
#include "dialogs/edit_validator.h"
#include "dialogs/font_mapping.h"
#include "dialogs/picture_widget.h"

namespace hibinote {

namespace {

// Multiplies and divides rounding halves away from zero, as dialog-unit
// mapping on the classic system does.
int MulDiv(int value, int mul, int div) {
  // The product is formed as a double, so it cannot overflow an int and keeps its fraction: 7 * 6
  // / 4 is 10.5 and gives 11.
  return static_cast<int>(std::lround(static_cast<double>(value) * mul / div));
}

const CDialogTemplate& TemplateById(int id) {
  const CDialogTemplate* tpl = FindDialogTemplate(id);
  // An unknown id throws here, before any part of the dialog is constructed.
  if (tpl == nullptr) throw std::invalid_argument("unknown dialog template");
  return *tpl;
}

// With several bits in style, one of them being set is enough; MakeEdit uses this for its two
// sideways scrolling styles.
bool Has(const CControlTemplate& ctl, uint32_t style) { return (ctl.m_nStyle & style) != 0; }

// Arrow buttons are the owner-drawn buttons with these captions.
bool IsArrowCaption(const QString& text) {
  return text == QLatin1String("BWD_1") || text == QLatin1String("FWD_1");
}

// Icon resources by number.
QString IconPath(const QString& number) {
  // The notices' icons; other numbers have no picture.
  for (const char* known : {"2", "104", "127", "128"}) {
    // For example "104" gives ":/images/icon_104.svg".
    if (number == QLatin1String(known)) return QStringLiteral(":/images/icon_%1.svg").arg(number);
  }
  return QString();
}

constexpr int kIconSize = 32;

// A closed drop-down list is one row: the text height and the field's
// border, as the classic combo box sizes itself.
int ClosedListHeight(const QFontMetrics& metrics) { return metrics.height() + 8; }

}  // namespace

CDialogBaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // This is the average letter width rounded to the nearest pixel: 52 letters 338 pixels wide
  // average 6.5, and (338 / 26 + 1) / 2 = 14 / 2 = 7.
  return CDialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

// A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the font
// height. At 7 x 13 pixels, 50 units across are 87.5, rounded to 88, and 8 units down are 13.
int DluToPixelsX(int dlu, const CDialogBaseUnits& units) { return MulDiv(dlu, units.m_nX, 4); }

int DluToPixelsY(int dlu, const CDialogBaseUnits& units) { return MulDiv(dlu, units.m_nY, 8); }

QRect DluToPixels(const QRect& dlu, const CDialogBaseUnits& units) {
  // Position and size are rounded separately, so the right edge may differ from a converted right
  // edge. With 6 pixels per 4 units, x 1 and width 1 each become 2 and end at 4, while 2 units
  // alone are 3.
  return QRect(DluToPixelsX(dlu.x(), units), DluToPixelsY(dlu.y(), units), DluToPixelsX(dlu.width(), units),
               DluToPixelsY(dlu.height(), units));
}

QFont DialogFont(const char* faceName, int pointSize) {
  double dpi = 96.0;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
  QFont font(MapFaceName(QString::fromUtf8(faceName)));
  // A point is 1/72 inch, so 9 points at 96 dpi are 12 pixels. Qt does not accept a pixel size of
  // zero, hence the minimum of 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * dpi / 72.0))));
  return font;
}

CTemplateDialog::CTemplateDialog(int templateId, QWidget* parent)
    : CTemplateDialog(TemplateById(templateId), parent) {}

CTemplateDialog::CTemplateDialog(const CDialogTemplate& tpl, QWidget* parent, const CTemplateOptions& options)
    : QDialog(parent), m_tpl(tpl) {
  // The controls have to exist before they can be named, so Build comes first. Its entries point
  // into the template's control list, which must stay unchanged while the dialog lives.
  Build(options);
  NameDialogControls(*this);
}

CTemplateDialog::~CTemplateDialog() = default;

void CTemplateDialog::Build(const CTemplateOptions& options) {
  // A point size in the options replaces the template's. Since the units come from this font, the
  // whole dialog grows or shrinks with it, not only its text. Font, units and sizes must be
  // computed in this order.
  m_font =
      DialogFont(m_tpl.m_pszFaceName, options.m_nPointSize > 0 ? options.m_nPointSize : m_tpl.m_nPointSize);
  m_units = DialogBaseUnits(m_font);
  setFont(m_font);
  setPalette(ClassicDialogPalette());
  setObjectName(QStringLiteral("dlg_%1").arg(m_tpl.m_nId));

  // CustomizeWindowHint switches off the default title bar decorations, so the window gets only
  // those the template's style asks for below.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if ((m_tpl.m_nStyle & kDsCaption) != 0) {
    flags |= Qt::WindowTitleHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  if ((m_tpl.m_nStyle & kDsSysMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // A system-modal template becomes a window that stays on top and blocks the other windows of
  // this application.
  if ((m_tpl.m_nStyle & kDsSysModal) != 0) {
    flags |= Qt::WindowStaysOnTopHint;
    setWindowModality(Qt::ApplicationModal);
  }
  setWindowFlags(flags);
  // The platform shows the program's name in place of an empty title; a
  // blank keeps an empty caption empty.
  const QString caption = QString::fromUtf8(m_tpl.m_pszCaption);
  setWindowTitle(caption.isEmpty() && (m_tpl.m_nStyle & kDsCaption) != 0 ? QStringLiteral(" ") : caption);

  const QSize client(DluToPixelsX(m_tpl.m_nWidth, m_units), DluToPixelsY(m_tpl.m_nHeight, m_units));
  // Only a template with a thick frame can be resized by the user.
  if ((m_tpl.m_nStyle & kDsThickFrame) != 0) {
    resize(client);
  } else {
    setFixedSize(client);
  }

  // The current radio group is carried from one control to the next. Other controls between two
  // radio buttons do not end it unless they have the group style, so the order of the template's
  // controls decides which buttons belong together.
  QButtonGroup* group = nullptr;
  m_controls.reserve(m_tpl.m_controls.size());
  for (const CControlTemplate& ctl : m_tpl.m_controls) {
    // The entry goes to MakeControl by reference because an edit field also stores its validator
    // in it.
    CControl entry{&ctl, nullptr};
    // A control that starts a group ends the radio group before it.
    if (Has(ctl, kCsGroup)) group = nullptr;
    QWidget* widget = MakeControl(ctl, options, entry);
    if (ctl.m_eKind == ECtlKind::RadioButton) {
      if (group == nullptr) {
        group = new QButtonGroup(this);
        group->setExclusive(true);
      }
      // The group keeps them exclusive; left auto-exclusive, a radio button
      // also tells a screen reader that it is one (not a check box).
      auto* radio = static_cast<QRadioButton*>(widget);
      // The button is registered under its control id, so the group's own ids match the
      // template's.
      group->addButton(radio, ctl.m_nId);
      entry.m_pRadioGroup = group;
    }
    // Taken before the entry is appended, this is the control's position in the template. It gives
    // controls with the id IDC_STATIC distinct object names, and ControlAt takes the same number.
    const int index = static_cast<int>(m_controls.size());
    widget->setObjectName(ctl.m_nId == IDC_STATIC ? QStringLiteral("ctl_static_%1").arg(index)
                                                  : QStringLiteral("ctl_%1").arg(ctl.m_nId));
    widget->setProperty("hibinote_control_id", ctl.m_nId);
    widget->setStyle(CClassicStyle::Instance());
    if (Has(ctl, kCsDisabled)) widget->setEnabled(false);
    entry.m_pWidget = widget;
    m_controls.push_back(entry);
  }
  // Group boxes and frames only draw; they lie under the controls they surround.
  for (const CControl& entry : m_controls) {
    const ECtlKind kind = entry.m_pTemplate->m_eKind;
    if (kind == ECtlKind::GroupBox || kind == ECtlKind::Frame) {
      entry.m_pWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
      entry.m_pWidget->lower();
    }
  }
}

// Every widget is created with the dialog as parent, so Qt deletes it along with the dialog. The
// simple kinds only need their text and rectangle; the others have a function of their own.
QWidget* CTemplateDialog::MakeControl(const CControlTemplate& ctl, const CTemplateOptions& options,
                                      CControl& entry) {
  const QString text = QString::fromUtf8(ctl.m_pszText);
  const QRect place = DluToPixels(QRect(ctl.m_nX, ctl.m_nY, ctl.m_nWidth, ctl.m_nHeight), m_units);
  const auto placed = [&place](QWidget* widget) {
    widget->setGeometry(place);
    return widget;
  };
  switch (ctl.m_eKind) {
    case ECtlKind::Edit: return MakeEdit(ctl, text, place, entry);
    case ECtlKind::DropList: return MakeDropList(ctl, place);
    case ECtlKind::ListBox: return MakeListBox(ctl, place);
    case ECtlKind::RadioButton: return placed(new QRadioButton(text, this));
    case ECtlKind::CheckBox: return placed(new QCheckBox(text, this));
    case ECtlKind::PushButton:
    case ECtlKind::DefPushButton: return MakePushButton(ctl, text, place);
    case ECtlKind::OwnerDrawButton: return MakeOwnerDrawButton(ctl, text, place, options);
    case ECtlKind::Label: return MakeLabel(ctl, text, place);
    case ECtlKind::GroupBox: return placed(new QGroupBox(text, this));
    case ECtlKind::Frame: return MakeFrame(ctl, place);
    case ECtlKind::Icon: return MakeIcon(text, place);
  }
  return placed(new QWidget(this));  // a kind the templates do not use
}

QWidget* CTemplateDialog::MakeEdit(const CControlTemplate& ctl, const QString& text, const QRect& place,
                                   CControl& entry) {
  QWidget* widget = nullptr;
  // The two branches use unrelated Qt classes, which is why Edit and MultiLineEdit are separate
  // lookups and only one of them finds a given field.
  if (Has(ctl, kCsMultiLine)) {
    auto* edit = new QPlainTextEdit(this);
    edit->setReadOnly(Has(ctl, kCsReadOnly));
    // Read-only text is still selected from the keyboard (Shift and the
    // arrows), so that it can be copied without a mouse.
    if (Has(ctl, kCsReadOnly)) {
      edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    edit->setVerticalScrollBarPolicy(Has(ctl, kCsVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Has(ctl, kCsHScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Lines wrap at the field's edge unless the field scrolls sideways.
    edit->setLineWrapMode(Has(ctl, kCsHScroll | kCsAutoHScroll) ? QPlainTextEdit::NoWrap
                                                                : QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control instead of putting a tab character into the text, so the
    // keyboard can leave the field.
    edit->setTabChangesFocus(true);
    if (Has(ctl, kCsNoBorder)) edit->setFrameShape(QFrame::NoFrame);
    edit->setPlainText(text);
    widget = edit;
  } else {
    auto* edit = new QLineEdit(this);
    edit->setFrame(!Has(ctl, kCsNoBorder));
    edit->setReadOnly(Has(ctl, kCsReadOnly));
    if (Has(ctl, kCsPassword)) edit->setEchoMode(QLineEdit::Password);
    edit->setText(text);
    // Only a single-line field the user can type in gets a validator. For all others the entry's
    // pointer stays null, and SetText checks for that.
    if (!Has(ctl, kCsReadOnly)) {
      entry.m_pValidator =
          new CEditValidator(edit, ctl.m_nByteLimit, !Has(ctl, kCsAutoHScroll), Has(ctl, kCsUpperCase));
      edit->setValidator(entry.m_pValidator);
    }
    widget = edit;
  }
  if (Has(ctl, kCsReadOnly)) {
    // Read-only fields show the face colour, as static text does.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    widget->setPalette(palette);
  }
  widget->setGeometry(place);
  return widget;
}

QWidget* CTemplateDialog::MakeDropList(const CControlTemplate& ctl, const QRect& place) {
  auto* combo = new QComboBox(this);
  // Before any entry is added: the first entry already asks for the list's
  // interface, which the toolkit keeps from then on.
  CComboAccessible::NameByLabel(combo);
  combo->setEditable(false);
  // Qt knows nothing of this property; AddString reads it to find the place of a new entry.
  combo->setProperty("hibinote_sorted", Has(ctl, kCsSort));
  // The template height includes the open list; the closed field is one row.
  const QFontMetrics metrics(m_font);
  const int closed = ClosedListHeight(metrics);
  combo->setGeometry(place.x(), place.y(), place.width(), closed);
  // The rest of the template height sets how many rows open at once. With a height of 100 and a 13
  // pixel font the closed field takes 21, leaving (100 - 21) / 13 = 6 rows. A template height that
  // covers only the closed field still gives one row.
  combo->setMaxVisibleItems(std::max(1, (place.height() - closed) / std::max(1, metrics.height())));
  return combo;
}

QWidget* CTemplateDialog::MakeListBox(const CControlTemplate& ctl, const QRect& place) {
  auto* list = new QListWidget(this);
  list->setProperty("hibinote_sorted", Has(ctl, kCsSort));
  // MultiSelection toggles each entry with a plain click, without a modifier key.
  list->setSelectionMode(Has(ctl, kCsMultipleSel) ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy(Has(ctl, kCsVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Has(ctl, kCsHScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setGeometry(place);
  return list;
}

QWidget* CTemplateDialog::MakePushButton(const CControlTemplate& ctl, const QString& text,
                                         const QRect& place) {
  auto* button = new QPushButton(text, this);
  // Enter presses the default button.
  button->setDefault(ctl.m_eKind == ECtlKind::DefPushButton);
  const int id = ctl.m_nId;
  // The id is captured by value. OnCommand is virtual and is called at the click, so the derived
  // dialog's version runs although the connection is made in the base constructor.
  connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  button->setGeometry(place);
  return button;
}

QWidget* CTemplateDialog::MakeOwnerDrawButton(const CControlTemplate& ctl, const QString& text,
                                              const QRect& place, const CTemplateOptions& options) {
  QAbstractButton* button = nullptr;
  if (IsArrowCaption(text)) {
    auto* arrow = new CArrowButton(this);
    arrow->LoadImages(text);
    // An arrow is only moved to its place and keeps its own size; the template's width and height
    // are not applied.
    arrow->move(place.topLeft());
    button = arrow;
  } else {
    if (options.m_fnMakeOwnerDraw) button = options.m_fnMakeOwnerDraw(ctl, this);
    // Without a factory in the options, or when it returns null for this control, an ordinary push
    // button with the template's text takes its place. A button from the factory is positioned and
    // connected in the same way.
    if (button == nullptr) button = new QPushButton(text, this);
    button->setGeometry(place);
  }
  const int id = ctl.m_nId;
  connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  return button;
}

QWidget* CTemplateDialog::MakeLabel(const CControlTemplate& ctl, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, this);
  // Plain text keeps characters such as "<" in an item's text from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (Has(ctl, kCsCenter)) horizontal = Qt::AlignHCenter;
  // Right is tested after centre and wins if a template sets both.
  if (Has(ctl, kCsRight)) horizontal = Qt::AlignRight;
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

QWidget* CTemplateDialog::MakeFrame(const CControlTemplate& ctl, const QRect& place) {
  auto* frame = new QFrame(this);
  // A frame takes one of three forms: an etched line, a filled black rectangle, or a one-pixel
  // outline in grey or black. The etched line is tested first, and its template height is replaced
  // by 2 pixels.
  if (Has(ctl, kCsEtchedHorz)) {
    // An etched line along the top edge: a shadow line over a light one.
    frame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    frame->setLineWidth(1);
    frame->setGeometry(place.x(), place.y(), place.width(), 2);
    return frame;
  }
  QPalette palette = frame->palette();
  if (Has(ctl, kCsBlackRect)) {
    palette.setColor(QPalette::Window, Qt::black);
    // A child widget does not paint its own background by default; without this the black Window
    // colour would not show.
    frame->setAutoFillBackground(true);
  } else {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    // A plain frame draws its outline in the WindowText colour.
    palette.setColor(QPalette::WindowText, Has(ctl, kCsGrayFrame) ? QColor(128, 128, 128) : QColor(0, 0, 0));
  }
  frame->setPalette(palette);
  frame->setGeometry(place);
  return frame;
}

QWidget* CTemplateDialog::MakeIcon(const QString& text, const QRect& place) {
  auto* icon = new CPictureWidget(IconPath(text), QSize(kIconSize, kIconSize), this);
  // The picture has a fixed size, so only the top-left corner of the template's rectangle counts.
  // A number without a picture passes an empty path.
  icon->move(place.topLeft());
  return icon;
}

void CTemplateDialog::showEvent(QShowEvent* event) {
  // Only the first show places the window. Shown again, the dialog stays where the user left it.
  if (!m_bPlaced) {
    m_bPlaced = true;
    PlaceWindow();
  }
  QDialog::showEvent(event);
}

void CTemplateDialog::PlaceWindow() {
  if ((m_tpl.m_nStyle & kDsPositioned) == 0) return;  // the toolkit centres it on its parent
  QPoint origin;
  if (QWidget* owner = parentWidget()) {
    // The template's position counts from the client area of the parent's top-level window, even
    // if the parent is a widget deep inside it. Without a parent it counts from the usable area of
    // the primary screen.
    origin = owner->window()->mapToGlobal(QPoint(0, 0));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    origin = screen->availableGeometry().topLeft();
  }
  // At 7 x 13 pixel units a template position of (10, 10) is 18 pixels right of and 16 below the
  // origin.
  move(origin + QPoint(DluToPixelsX(m_tpl.m_nX, m_units), DluToPixelsY(m_tpl.m_nY, m_units)));
}

const CTemplateDialog::CControl* CTemplateDialog::Find(int id) const {
  // IDC_STATIC does not identify a single control, so it is never found; ControlAt reaches such a
  // control by its position. For other ids the first match in template order is returned.
  if (id == IDC_STATIC) return nullptr;
  for (const CControl& entry : m_controls) {
    if (entry.m_pTemplate->m_nId == id) return &entry;
  }
  return nullptr;
}

QWidget* CTemplateDialog::Control(int id) const {
  const CControl* entry = Find(id);
  return entry != nullptr ? entry->m_pWidget : nullptr;
}

QWidget* CTemplateDialog::ControlAt(int index) const {
  // An index out of range gives null, like an unknown id in Control.
  if (index < 0 || index >= ControlCount()) return nullptr;
  return m_controls[static_cast<size_t>(index)].m_pWidget;
}

const CControlTemplate* CTemplateDialog::ControlTemplate(int id) const {
  const CControl* entry = Find(id);
  return entry != nullptr ? entry->m_pTemplate : nullptr;
}

// The typed lookups return null both for an unknown id and for a control of another type, so
// callers must be sure of the template or test the result.
QLineEdit* CTemplateDialog::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QPlainTextEdit* CTemplateDialog::MultiLineEdit(int id) const {
  return qobject_cast<QPlainTextEdit*>(Control(id));
}
QComboBox* CTemplateDialog::DropList(int id) const { return qobject_cast<QComboBox*>(Control(id)); }
QListWidget* CTemplateDialog::ListBox(int id) const { return qobject_cast<QListWidget*>(Control(id)); }
QAbstractButton* CTemplateDialog::Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }
QPushButton* CTemplateDialog::PushButton(int id) const { return qobject_cast<QPushButton*>(Control(id)); }
QRadioButton* CTemplateDialog::RadioButton(int id) const { return qobject_cast<QRadioButton*>(Control(id)); }
QCheckBox* CTemplateDialog::CheckBox(int id) const { return qobject_cast<QCheckBox*>(Control(id)); }
QLabel* CTemplateDialog::Label(int id) const { return qobject_cast<QLabel*>(Control(id)); }
QGroupBox* CTemplateDialog::GroupBox(int id) const { return qobject_cast<QGroupBox*>(Control(id)); }
QFrame* CTemplateDialog::Frame(int id) const {
  const CControl* entry = Find(id);
  // QLabel and QPlainTextEdit also derive from QFrame, so the cast alone would accept them; the
  // template's kind decides.
  if (entry == nullptr || entry->m_pTemplate->m_eKind != ECtlKind::Frame) return nullptr;
  return qobject_cast<QFrame*>(entry->m_pWidget);
}

// Tells how many pixels the widest entry lacks in the closed field, or 0 if all entries fit. An
// entry 50 wide plus the margin of 4 in a field of 40 lacks 14.
int CTemplateDialog::DropListShortfall(int id) const {
  QComboBox* combo = DropList(id);
  if (combo == nullptr) return 0;
  const QFontMetrics metrics(combo->font());
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.rect = QRect(QPoint(0, 0), combo->size());
  // The style is asked for the text part of the closed box, because the border and the drop-down
  // arrow take some of its width.
  const QRect field =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  // The label is drawn a few pixels inside the field.
  constexpr int kLabelMargin = 4;
  return std::max(0, widest + kLabelMargin - field.width());
}
CArrowButton* CTemplateDialog::ArrowButton(int id) const { return qobject_cast<CArrowButton*>(Control(id)); }
CPictureWidget* CTemplateDialog::Icon(int id) const { return qobject_cast<CPictureWidget*>(Control(id)); }

CEditValidator* CTemplateDialog::EditValidator(int id) const {
  const CControl* entry = Find(id);
  return entry != nullptr ? entry->m_pValidator : nullptr;
}

QButtonGroup* CTemplateDialog::RadioGroup(int id) const {
  // The group is set for radio buttons only, so the result is null for other controls.
  const CControl* entry = Find(id);
  return entry != nullptr ? entry->m_pRadioGroup : nullptr;
}

QString CTemplateDialog::GetText(int id) const {
  QWidget* widget = Control(id);
  // Each kind of control keeps its text elsewhere, so the casts try them in turn. An unknown id
  // gives an empty string, as does a drop-down list with nothing selected.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) return text->toPlainText();
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    return combo->currentIndex() >= 0 ? combo->currentText() : QString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (widget != nullptr) return widget->windowTitle();
  return QString();
}

void CTemplateDialog::SetText(int id, const QString& text) {
  // Find is used instead of Control because the entry also holds the validator.
  const CControl* entry = Find(id);
  if (entry == nullptr) return;
  QWidget* widget = entry->m_pWidget;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (entry->m_pValidator != nullptr) {
      // Text set by the program goes through the validator rather than straight into the field.
      entry->m_pValidator->SetTextUnlimited(text);
    } else {
      edit->setText(text);
    }
    // A text too long for a field that only shows it shows its beginning;
    // a field the user edits keeps the caret after the text.
    if (edit->isReadOnly()) edit->setCursorPosition(0);
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
    lines->setPlainText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // For a drop-down list this selects an existing entry and adds none. Text that matches no
    // entry gives index -1, which clears the selection.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  }
}

void CTemplateDialog::EnableControl(int id, bool enable) {
  if (QWidget* widget = Control(id)) widget->setEnabled(enable);
}

bool CTemplateDialog::IsControlEnabled(int id) const {
  QWidget* widget = Control(id);
  // Qt also reports a control as disabled while its parent is, so this can be false although the
  // control itself was never disabled.
  return widget != nullptr && widget->isEnabled();
}

// Returns the index of the new entry, or -1 if the id is not a list. In a sorted list a later
// insertion can shift that index.
int CTemplateDialog::AddString(int id, const QString& text) {
  QWidget* widget = Control(id);
  const bool sorted = widget != nullptr && widget->property("hibinote_sorted").toBool();
  auto insertAt = [&](int count, auto textAt) {
    // An unsorted list appends. In a sorted one the entry goes behind those that are smaller or
    // equal without regard to case: "B" added to "a", "c" gets index 1.
    if (!sorted) return count;
    int index = 0;
    while (index < count && textAt(index).compare(text, Qt::CaseInsensitive) <= 0) ++index;
    return index;
  };
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    const int index = insertAt(combo->count(), [combo](int i) { return combo->itemText(i); });
    combo->insertItem(index, text);
    // A new entry selects nothing by itself.
    if (combo->count() == 1) combo->setCurrentIndex(-1);
    return index;
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    const int index = insertAt(list->count(), [list](int i) { return list->item(i)->text(); });
    list->insertItem(index, text);
    return index;
  }
  return -1;
}

int CTemplateDialog::SelectString(int id, const QString& text) {
  QWidget* widget = Control(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    const int index = combo->findText(text, Qt::MatchExactly);
    // Without a match the index is -1, and the list ends with nothing selected.
    combo->setCurrentIndex(index);
    return index;
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    // A list with multiple selection could otherwise keep earlier entries selected beside the new
    // one.
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() == text) {
        list->setCurrentRow(i);
        // The explicit call leaves the entry selected in both selection modes, not merely current.
        list->item(i)->setSelected(true);
        return i;
      }
    }
    list->setCurrentRow(-1);
  }
  return -1;
}

// The range follows the template's order, not the size of the ids: it runs from the control
// firstId through lastId, and controls in it that are not radio buttons are skipped. If checkId is
// not among them, all buttons of the range end unchecked.
void CTemplateDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  bool inRange = false;
  for (const CControl& entry : m_controls) {
    const int id = entry.m_pTemplate->m_nId;
    if (id == firstId) inRange = true;
    if (inRange) {
      if (auto* radio = qobject_cast<QRadioButton*>(entry.m_pWidget)) {
        // An exclusive group will not uncheck its checked button by itself.
        QButtonGroup* group = entry.m_pRadioGroup;
        if (group != nullptr) group->setExclusive(false);
        // Two buttons can be checked for a moment. Going from the third to the first of a group,
        // the third stays checked until the loop reaches it.
        radio->setChecked(id == checkId);
        if (group != nullptr) group->setExclusive(true);
      }
    }
    if (id == lastId) break;
  }
}

// Returns a position within the group, not a control id, and -1 if nothing is checked. The id of
// any button of the group will do, because the count starts at the group's first button.
int CTemplateDialog::CheckedRadioIndex(int firstId) const {
  QButtonGroup* group = RadioGroup(firstId);
  if (group == nullptr) return -1;
  const QList<QAbstractButton*> buttons = group->buttons();
  for (int i = 0; i < buttons.size(); ++i) {
    if (buttons.at(i)->isChecked()) return i;
  }
  return -1;
}

// Ids other than OK and cancel are ignored here. An override handles its own ids and passes the
// rest on, or these two buttons stop closing the dialog.
void CTemplateDialog::OnCommand(int id) {
  if (id == IDOK) {
    OnOK();
  } else if (id == IDCANCEL) {
    OnCancel();
  }
}

void CTemplateDialog::OnOK() { done(IDOK); }

void CTemplateDialog::OnCancel() { done(IDCANCEL); }

// Qt calls reject for Esc and for the close box, so both take the same path as the cancel button
// and reach an overridden OnCancel. OnCancel ends with done, since calling reject there would
// recurse without end.
void CTemplateDialog::reject() { OnCancel(); }

}  // namespace hibinote
