/*
 * Describes the program's dialogs as compile-time constants, so showing one means reading tables
 * rather than running layout code. A control array lists the rows of one dialog, and a
 * CDialogTemplate adds the frame, font and size and points at that array through a span.
 * IsWellFormed checks the templates while compiling, and at run time FindDialogTemplate searches
 * kAll by id. Nothing here allocates or changes, so the data can be read at any time and in any
 * order. A new dialog needs an id, a control array, a template, an entry in kAll and its own
 * static_assert.
 */
#pragma once
// Dialog templates as data: caption, size and place in dialog units, font,
// frame flags and the controls in template (tab) order. One builder
// (dialogs/dialog_builder.h) turns a template into widgets. Texts are UTF-8.

#include <cstdint>
#include <span>

#include "resources/app_strings.h"
#include "resources/input_strings.h"
#include "resources/review_strings.h"

namespace hibinote {

// Dialog template ids.
enum EDialogId : int {
  // Dialog ids must differ from one another, because FindDialogTemplate returns the first match in
  // kAll and no check here compares them.
  IDD_ABOUTBOX = 100,
  IDD_INPUT = 101,
  IDD_MEMO = 110,
  IDD_MEMO_VIEW = 113,
  IDD_SORT = 114,
  IDD_DUE_TODAY = 122,
  IDD_FOLLOW_UP = 125,
  IDD_OVERDUE = 139,
  IDD_CHECK_POINT = 146,
  IDD_CHECK_POINT_REVIEW = 147,
  IDD_PROGRESS_CHART = 149,
  IDD_PREDICT = 158,
  IDD_SPLASH = 166,
  IDD_CARD = 185,
};

// Control ids. The unnumbered labels, group boxes and lines share IDC_STATIC.
enum EControlId : int {
  // Shared by controls that code does not look up. IsWellFormed leaves this value out of its
  // uniqueness test, so a template may hold many of them, but they cannot be told apart by id.
  IDC_STATIC = -1,
  // IDOK and IDCANCEL have the values of the standard Win32 dialog buttons.
  IDOK = 1,
  IDCANCEL = 2,
  IDC_STOP = 3,
  IDC_PRIORITY = 108,
  // An id has to be unique only within one template, and its kind may change between templates:
  // IDC_TITLE is a writable edit in kInput and a read-only one in kCard, and IDC_YEAR is a drop
  // list in kInput but an edit in kProgressChart. Code shared between dialogs must not assume the
  // kind from the id.
  IDC_TITLE = 109,
  IDC_YEAR = 110,
  IDC_MONTH = 111,
  IDC_DAY = 112,
  IDC_CHECK_YEAR = 113,
  IDC_CHECK_MONTH = 114,
  IDC_CHECK_DAY = 115,
  // Two enumerators may share a value, but a switch with both as case labels does not compile. It
  // works because no template holds both: kOverdue has this one, kInput and the checkpoint review
  // have IDC_CHECK_MONTH. IsWellFormed would reject a template with the two together.
  IDC_REPLAN = 114,  // the overdue notice's "見直し"; the same number as IDC_CHECK_MONTH
  // The three sort keys are 121, 133 and 134, not a run of consecutive numbers, so loop over the
  // ids by name and not from first to last.
  IDC_SORT_PRIORITY = 121,
  IDC_NEXT = 123,
  IDC_MEMO = 125,
  // A drop list in kInput, but a plain label that shows the value in kCard.
  IDC_PROGRESS = 129,
  IDC_CHECK_PLAN = 130,
  IDC_SORT_DEADLINE = 133,
  IDC_SORT_PROGRESS = 134,
  IDC_SORT_ASCENDING = 135,
  IDC_SORT_DESCENDING = 136,
  IDC_DUE_TODAY_LIST = 168,
  IDC_HOUR = 169,
  IDC_AMPM = 170,
  IDC_MINUTE = 171,
  IDC_FOLLOW_UP_LIST = 175,
  IDC_SORT_KEY_GROUP = 209,
  IDC_OVERDUE_LIST = 212,
  IDC_SELECT_ALL = 213,
  IDC_PERSON = 220,
  IDC_CHECK_POINT_LIST = 224,
  IDC_REVIEW_PROGRESS = 225,
  IDC_REVIEW_NEXT_PLAN = 226,
  IDC_PREV = 237,
  IDC_APP_PATH = 240,
  IDC_BROWSE_APP = 241,
  IDC_APP_ENABLE = 242,
  IDC_APP_PARAM = 243,
  IDC_BROWSE_PARAM = 244,
  IDC_REVIEW_DAILY = 245,
  IDC_REVIEW_CHECKPOINT = 246,
  IDC_NEXT_DAY = 247,
  // These three labels have ids of their own, unlike most unit labels, so code can reach them by
  // id. They appear in both kInput and the checkpoint review.
  IDC_CHECK_DAY_LABEL = 248,
  IDC_CHECK_MONTH_LABEL = 249,
  IDC_CHECK_YEAR_LABEL = 250,
  IDC_TOMORROW = 251,
  IDC_PICTURE = 266,
  IDC_PREDICT_TEXT = 267,
  IDC_CARD_DEADLINE = 302,
  // Above 32767, so it does not fit a signed 16-bit integer; keep ids in an int, as m_nId does.
  IDC_MEMO_VIEW_COPY = 32787,
};

// The kind decides how m_pszText is read. Edits, drop lists, list boxes and frames in these
// templates leave it empty, since their content comes at run time or they have none.
enum class ECtlKind : uint8_t {
  Edit,      // single line, or several lines with kCsMultiLine
  // The rectangle may run past the dialog. In the checkpoint review the day list starts at y 85
  // with height 150 and so ends at 235, while the client area is 154 high. Do not use this height
  // to judge overlap or to size the dialog.
  DropList,  // choose-only combo box; its height includes the open list
  ListBox,
  RadioButton,  // automatic
  CheckBox,     // automatic
  PushButton,
  DefPushButton,
  Label,
  GroupBox,
  // IsWellFormed enforces this, and it also rejects a control of another kind that carries exactly
  // one frame style.
  Frame,  // exactly one of the frame styles below
  OwnerDrawButton,
  // The number is written as digits in a string, such as "127", because the row has no separate
  // field for it; it has to be converted before use.
  Icon,  // text: the icon resource number
};

// Control style flags; each kind reads the ones that concern it.
enum ECtlStyle : uint32_t {
  // Each flag below has a bit of its own, so flags combine with | and can be tested singly with &.
  kCsNone = 0,
  // In kSort, IDC_SORT_PRIORITY opens the first radio group and IDC_SORT_ASCENDING the second; the
  // group box between them has no flag and does not end the first. Without the second flag all
  // five buttons would form one group, and choosing an order would clear the key.
  kCsGroup = 1u << 0,  // starts a group: a radio group runs to the next control with it
  kCsDisabled = 1u << 1,
  kCsVScroll = 1u << 2,
  kCsHScroll = 1u << 3,
  kCsNoBorder = 1u << 4,
  // Edits.
  kCsAutoHScroll = 1u << 5,  // without it, typing stops when the field is full
  kCsReadOnly = 1u << 6,
  kCsMultiLine = 1u << 7,
  kCsWantReturn = 1u << 8,
  kCsAutoVScroll = 1u << 9,
  kCsNoHideSel = 1u << 10,
  kCsPassword = 1u << 11,
  kCsUpperCase = 1u << 12,
  // Lists.
  kCsSort = 1u << 13,
  // Set on the lists of kOverdue and kCheckPoint, where the user picks the items to act on. The
  // lists of kDueToday and kFollowUp only inform and do without it.
  kCsMultipleSel = 1u << 14,
  // Labels (left-aligned and word-wrapped by default).
  kCsCenter = 1u << 15,
  kCsRight = 1u << 16,
  // Frames.
  kCsGrayFrame = 1u << 17,
  kCsBlackFrame = 1u << 18,
  kCsBlackRect = 1u << 19,
  kCsEtchedHorz = 1u << 20,  // sunken horizontal line along the top edge
};

// The mask IsWellFormed uses to pick out the frame bits. A new frame style must be added here as
// well, or a frame that uses it counts as having no style and the build stops.
inline constexpr uint32_t kCsFrameStyles = kCsGrayFrame | kCsBlackFrame | kCsBlackRect | kCsEtchedHorz;

// Dialog frame flags.
enum EDlgStyle : uint32_t {
  kDsNone = 0,
  kDsCaption = 1u << 0,  // a title bar; with an empty caption it shows no text
  // kSplash and kDueToday leave this out, so they offer no close box.
  kDsSysMenu = 1u << 1,  // system menu and close box
  kDsModalFrame = 1u << 2,
  kDsSysModal = 1u << 3,
  kDsThickFrame = 1u << 4,  // sizing border
  // Without this flag m_nX and m_nY have no effect: kInput, kMemo and kCard give 0, 0 and are
  // centred, not put at the owner's corner.
  kDsPositioned = 1u << 5,  // m_nX, m_nY place it relative to the owner; else centred
};

// One row of a control array. The rows are filled by position, so the order of the members is part
// of the format: moving one would shift values into the wrong field, often without a compile error
// since most are ints. The last two have defaults, so a row may stop after the height.
struct CControlTemplate {
  int m_nId;
  ECtlKind m_eKind;
  // Not owned. The rows point at string constants that live as long as the program, so nobody may
  // free or change them.
  const char* m_pszText;
  int m_nX, m_nY, m_nWidth, m_nHeight;  // dialog units
  uint32_t m_nStyle = kCsNone;
  // CP932 stores an ASCII letter in one byte and a kanji in two, so a limit of 10 admits ten
  // letters or five kanji. The same five kanji take 15 bytes in UTF-8, so the length of a UTF-8
  // string cannot be compared with this limit directly.
  int m_nByteLimit = 0;  // edits: most CP932 bytes the user can type; 0 = no limit
};

// Frame and font of one dialog together with a view of its controls. It is filled by position like
// CControlTemplate, but only the controls member can be left out without losing the frame data.
struct CDialogTemplate {
  int m_nId;
  const char* m_pszCaption;
  int m_nX, m_nY, m_nWidth, m_nHeight;  // dialog units; the size is the client area
  // Dialog units are by definition derived from the font, so changing the face or the point size
  // rescales the positions and sizes of the whole template.
  const char* m_pszFaceName;
  int m_nPointSize;
  uint32_t m_nStyle;
  // A view, not a copy: it takes its length from the array it is built from, and that array must
  // outlive it. The arrays here are namespace-scope constants, so this holds. Reordering an array
  // changes the tab order and can split or join radio groups.
  std::span<const CControlTemplate> m_controls;
};

namespace templates {

using K = ECtlKind;

// Template 100: the version window.
inline constexpr CControlTemplate kAboutControls[] = {
    {IDOK, K::DefPushButton, "OK", 140, 115, 30, 15, kCsGroup},
    {IDC_STATIC, K::Label, kVersionText, 75, 10, 150, 40},
    {IDC_PICTURE, K::Frame, "", 5, 10, 65, 40, kCsGrayFrame},
    {IDC_STATIC, K::Frame, "", 0, 90, 225, 1, kCsEtchedHorz},
};
// The etched line at y 90 crosses the full width of 225 and separates the text from the button,
// which ends at 115 + 15 = 130 within the height of 144.
inline constexpr CDialogTemplate kAbout{IDD_ABOUTBOX,
                                        kAboutCaption,
                                        40,
                                        30,
                                        225,
                                        144,
                                        "ＭＳ ゴシック",
                                        10,
                                        kDsCaption | kDsSysMenu | kDsModalFrame | kDsPositioned,
                                        kAboutControls};

// Template 166: the start-up window.
inline constexpr CControlTemplate kSplashControls[] = {
    {IDC_STATIC, K::Label, kSplashVersionText, 70, 18, 135, 54},
    {IDC_PICTURE, K::Frame, "", 5, 12, 60, 48, kCsGrayFrame},
    {IDC_STATIC, K::Frame, "", 0, 85, 220, 1, kCsEtchedHorz},
};
// There is no button and no close box, so closing the window is left to the code that shows it.
// The empty caption still gives a title bar because kDsCaption is set.
inline constexpr CDialogTemplate kSplash{IDD_SPLASH,
                                         "",
                                         60,
                                         30,
                                         221,
                                         137,
                                         "ＭＳ ゴシック",
                                         10,
                                         kDsCaption | kDsSysModal | kDsModalFrame | kDsPositioned,
                                         kSplashControls};

// Template 101: the item input dialog. The layout gives the unnumbered
// labels a place only; their sizes here fit their texts.
inline constexpr CControlTemplate kInputControls[] = {
    {IDC_TITLE, K::Edit, "", 40, 5, 125, 12, kCsGroup | kCsAutoHScroll, kTitleByteLimit},
    {IDC_PERSON, K::Edit, "", 195, 5, 60, 12, kCsNone, kPersonByteLimit},
    {IDC_YEAR, K::DropList, "", 10, 36, 21, 129, kCsVScroll},
    {IDC_MONTH, K::DropList, "", 50, 36, 21, 109, kCsVScroll},
    {IDC_DAY, K::DropList, "", 90, 36, 21, 140, kCsVScroll},
    {IDC_AMPM, K::DropList, "", 10, 56, 25, 34, kCsVScroll | kCsSort},
    {IDC_HOUR, K::DropList, "", 50, 56, 20, 109, kCsVScroll | kCsSort},
    {IDC_MINUTE, K::DropList, "", 90, 56, 20, 109, kCsVScroll | kCsSort},
    {IDC_PRIORITY, K::DropList, "", 30, 80, 25, 70, kCsVScroll | kCsSort},
    {IDC_PROGRESS, K::DropList, "", 90, 80, 25, 105, kCsVScroll},
    {IDC_REVIEW_DAILY, K::RadioButton, "毎日レビューを実施する。", 5, 95, 107, 10, kCsGroup},
    {IDC_REVIEW_CHECKPOINT, K::RadioButton, "チェックポイントを迎えるごとにレビューを実施する。", 5, 105, 197,
     10},
    {IDC_CHECK_YEAR, K::DropList, "", 141, 35, 21, 95, kCsGroup | kCsVScroll},
    {IDC_CHECK_MONTH, K::DropList, "", 175, 35, 21, 115, kCsVScroll},
    {IDC_CHECK_DAY, K::DropList, "", 208, 36, 21, 100, kCsVScroll},
    {IDC_APP_ENABLE, K::CheckBox, "アプリケーションの起動を有効にする。", 10, 132, 155, 10},
    {IDC_APP_PATH, K::Edit, "", 41, 146, 125, 12, kCsAutoHScroll},
    {IDC_BROWSE_APP, K::PushButton, "参照", 168, 144, 30, 15},
    {IDC_APP_PARAM, K::Edit, "", 41, 161, 125, 12, kCsAutoHScroll},
    {IDC_BROWSE_PARAM, K::PushButton, "参照", 168, 160, 30, 15},
    {IDC_PREV, K::OwnerDrawButton, "BWD_1", 210, 115, 25, 15},
    {IDC_NEXT, K::OwnerDrawButton, "FWD_1", 230, 115, 25, 15},
    {IDOK, K::DefPushButton, "OK", 210, 135, 40, 14},
    {IDC_STOP, K::PushButton, "中止", 210, 150, 40, 14},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 210, 164, 40, 14},
    {IDC_STATIC, K::Label, "年", 33, 40, 9, 8},
    {IDC_STATIC, K::Label, "月", 75, 40, 9, 8},
    {IDC_STATIC, K::Label, "日", 115, 40, 9, 8},
    {IDC_STATIC, K::Label, "処理事項", 5, 7, 33, 8},
    {IDC_STATIC, K::Label, "優先度", 5, 82, 25, 8},
    {IDC_STATIC, K::Label, "進捗", 65, 83, 17, 8},
    {IDC_STATIC, K::Label, "時", 75, 60, 9, 8},
    {IDC_STATIC, K::Label, "分", 115, 60, 9, 8},
    {IDC_STATIC, K::Label, "責任者", 170, 7, 25, 8},
    {IDC_STATIC, K::GroupBox, "期限", 5, 20, 120, 55},
    {IDC_CHECK_YEAR_LABEL, K::Label, "年", 164, 40, 9, 8},
    {IDC_CHECK_MONTH_LABEL, K::Label, "月", 198, 40, 9, 8},
    {IDC_CHECK_DAY_LABEL, K::Label, "日迄に", 230, 40, 25, 8},
    {IDC_STATIC, K::Label, "進捗", 164, 63, 17, 8},
    {IDC_STATIC, K::Label, "％完了", 216, 63, 25, 8},
    {IDC_STATIC, K::Label, "パス", 10, 149, 17, 8},
    {IDC_STATIC, K::Label, "ﾊﾟﾗﾒｰﾀ", 7, 163, 25, 8},
    {IDC_STATIC, K::GroupBox, "アプリケーションとの関連付け", 5, 120, 200, 59},
    {IDC_NEXT_DAY, K::Label, "翌日までに", 141, 50, 41, 8},
    {IDC_STATIC, K::GroupBox, "チェックポイント", 135, 20, 121, 55},
    {IDC_CHECK_PLAN, K::DropList, "", 186, 60, 26, 75, kCsVScroll},
};
// The array order is not the visual order. IDC_CHECK_PLAN is drawn in the checkpoint box but
// stands last, so Tab reaches it after the buttons. The kCsGroup on IDC_CHECK_YEAR ends the pair
// of review radio buttons, so it must stay on the first control after them.
inline constexpr CDialogTemplate kInput{
    IDD_INPUT,     "処理事項入力", 0, 0, 261, 183, "ＭＳ 明朝", 10, kDsCaption | kDsSysMenu | kDsModalFrame,
    kInputControls};

// The notices of the open-time review. Their line lists are filled in the
// order the review gives them (sorted by the model), so the lists here do
// not sort again.

// Template 122: items due today.
inline constexpr CControlTemplate kDueTodayControls[] = {
    {IDC_STATIC, K::Icon, "127", 10, 5, 21, 20},
    {IDC_STATIC, K::Label, kDueTodayPrompt, 35, 10, 115, 8},
    {IDC_DUE_TODAY_LIST, K::ListBox, "", 5, 30, 145, 78, kCsGroup | kCsVScroll},
    {IDOK, K::DefPushButton, kNoticeAcknowledge, 55, 115, 50, 14, kCsGroup},
};
// The acknowledge button is the only button, and without kDsSysMenu there is no close box beside
// it.
inline constexpr CDialogTemplate kDueToday{IDD_DUE_TODAY,
                                           kDueTodayCaption,
                                           50,
                                           30,
                                           157,
                                           133,
                                           "ＭＳ ゴシック",
                                           10,
                                           kDsCaption | kDsModalFrame | kDsPositioned,
                                           kDueTodayControls};

// Template 125: items lagging behind.
inline constexpr CControlTemplate kFollowUpControls[] = {
    {IDC_STATIC, K::Icon, "128", 5, 5, 21, 20},
    {IDC_STATIC, K::Label, kFollowUpPrompt, 30, 5, 125, 18},
    {IDC_FOLLOW_UP_LIST, K::ListBox, "", 5, 30, 149, 78, kCsGroup | kCsVScroll},
    {IDOK, K::DefPushButton, kNoticeAcknowledge, 55, 115, 50, 14, kCsGroup},
};
// The prompt label is 18 units high and has room for two lines of 8, where the one in kDueToday
// has room for one. A longer prompt text needs this height checked.
inline constexpr CDialogTemplate kFollowUp{IDD_FOLLOW_UP,
                                           kFollowUpCaption,
                                           50,
                                           30,
                                           161,
                                           135,
                                           "ＭＳ ゴシック",
                                           10,
                                           kDsCaption | kDsSysMenu | kDsModalFrame | kDsPositioned,
                                           kFollowUpControls};

// Template 139: overdue items, offered for re-planning.
inline constexpr CControlTemplate kOverdueControls[] = {
    {IDC_STATIC, K::Icon, "104", 5, 7, 21, 20},
    {IDC_STATIC, K::Label, kOverduePrompt, 33, 5, 135, 18},
    {IDC_OVERDUE_LIST, K::ListBox, "", 10, 30, 155, 65, kCsGroup | kCsVScroll | kCsMultipleSel},
    {IDC_SELECT_ALL, K::PushButton, kOverdueSelectAll, 20, 100, 36, 14, kCsGroup},
    {IDC_REPLAN, K::DefPushButton, kOverdueReplan, 60, 100, 36, 14},
    {IDCANCEL, K::PushButton, kNoticeIgnore, 100, 100, 36, 14},
};
// The default button is IDC_REPLAN, not IDOK, and no IDOK exists here. Code that takes IDOK as the
// sign of acceptance would miss it; the dialog ends in IDC_REPLAN or IDCANCEL.
inline constexpr CDialogTemplate kOverdue{IDD_OVERDUE,
                                          kOverdueCaption,
                                          50,
                                          30,
                                          173,
                                          119,
                                          "ＭＳ ゴシック",
                                          10,
                                          kDsCaption | kDsSysMenu | kDsModalFrame | kDsPositioned,
                                          kOverdueControls};

// Template 146: items whose checkpoint is today.
inline constexpr CControlTemplate kCheckPointControls[] = {
    {IDC_STATIC, K::Icon, "2", 5, 5, 21, 20},
    {IDC_STATIC, K::Label, kCheckPointPrompt, 26, 5, 144, 18},
    {IDC_CHECK_POINT_LIST, K::ListBox, "", 10, 30, 150, 55, kCsGroup | kCsVScroll | kCsMultipleSel},
    {IDOK, K::DefPushButton, kCheckPointReview, 30, 95, 50, 14, kCsGroup},
    {IDCANCEL, K::PushButton, kNoticeIgnore, 85, 95, 50, 14},
};
// Unlike kOverdue, the accepting button here is IDOK, with the review text as its label. Several
// items can be selected, but there is no select-all button.
inline constexpr CDialogTemplate kCheckPoint{IDD_CHECK_POINT,
                                             kCheckPointCaption,
                                             50,
                                             30,
                                             170,
                                             113,
                                             "ＭＳ ゴシック",
                                             10,
                                             kDsCaption | kDsSysMenu | kDsModalFrame | kDsPositioned,
                                             kCheckPointControls};

// Template 147: the review of one item at its checkpoint.
inline constexpr CControlTemplate kCheckPointReviewControls[] = {
    {IDC_REVIEW_PROGRESS, K::DropList, "", 40, 48, 26, 115, kCsGroup | kCsVScroll},
    {IDC_CHECK_YEAR, K::DropList, "", 20, 85, 21, 135, kCsGroup | kCsVScroll},
    {IDC_CHECK_MONTH, K::DropList, "", 60, 85, 21, 115, kCsVScroll},
    {IDC_CHECK_DAY, K::DropList, "", 100, 85, 21, 150, kCsVScroll},
    {IDC_REVIEW_NEXT_PLAN, K::DropList, "", 55, 110, 26, 135, kCsGroup | kCsVScroll},
    {IDOK, K::DefPushButton, "OK", 15, 135, 40, 14, kCsGroup},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 60, 135, 40, 14},
    {IDC_STOP, K::PushButton, "中止", 105, 135, 40, 14},
    {IDC_TITLE, K::Edit, "", 25, 5, 135, 12, kCsGroup | kCsReadOnly | kCsAutoHScroll},
    {IDC_STATIC, K::GroupBox, "次のチェックポイント", 10, 70, 149, 60},
    {IDC_CHECK_PLAN, K::DropList, "", 39, 33, 28, 120, kCsDisabled | kCsVScroll},
    {IDC_STATIC, K::Label, "予定", 15, 35, 17, 8},
    {IDC_STATIC, K::Label, "％完了", 70, 35, 25, 8},
    {IDC_STATIC, K::Label, "実績", 15, 49, 17, 8},
    {IDC_STATIC, K::Label, "％完了", 70, 50, 25, 8},
    {IDC_CHECK_YEAR_LABEL, K::Label, "年", 43, 90, 9, 8},
    {IDC_CHECK_MONTH_LABEL, K::Label, "月", 85, 90, 9, 8},
    {IDC_CHECK_DAY_LABEL, K::Label, "日迄に", 125, 90, 25, 8},
    {IDC_STATIC, K::Label, "％完了", 85, 112, 25, 8},
    {IDC_STATIC, K::Label, "用件", 5, 8, 17, 8},
    {IDC_TOMORROW, K::Label, "明日までに", 20, 100, 41, 8},
    {IDC_STATIC, K::GroupBox, "進捗", 10, 20, 95, 45},
};
// The plan for the current checkpoint, IDC_CHECK_PLAN, is disabled and serves only for comparison;
// the plan for the next one goes into IDC_REVIEW_NEXT_PLAN. In kInput the same IDC_CHECK_PLAN is
// open for input. IDCANCEL and IDC_STOP are separate ways out, so a caller has three results to
// tell apart.
inline constexpr CDialogTemplate kCheckPointReviewTemplate{IDD_CHECK_POINT_REVIEW,
                                                           kCheckPointReviewCaption,
                                                           0,
                                                           0,
                                                           167,
                                                           154,
                                                           "ＭＳ ゴシック",
                                                           10,
                                                           kDsCaption | kDsSysMenu | kDsModalFrame,
                                                           kCheckPointReviewControls};

// Template 110: the memo editor; its menu bar 118 is kMenuMemo
// (resources/browse_strings.h).
inline constexpr CControlTemplate kMemoControls[] = {
    {IDC_MEMO, K::Edit, "", 0, 0, 205, 150, kCsMultiLine | kCsWantReturn | kCsVScroll | kCsAutoVScroll},
};
// The edit covers the whole client area of 205 by 150, which leaves no place for buttons. The
// template has neither IDOK nor IDCANCEL, so code must not look for them here.
inline constexpr CDialogTemplate kMemo{
    IDD_MEMO,     "メモの登録(更新)", 0, 0, 205, 150, "ＭＳ ゴシック", 10, kDsCaption | kDsSysMenu,
    kMemoControls};

// Template 113: the memo viewer.
inline constexpr CControlTemplate kMemoViewControls[] = {
    {IDOK, K::DefPushButton, "閉じる", 10, 5, 32, 10, kCsGroup},
    {IDC_MEMO_VIEW_COPY, K::PushButton, "コピー", 45, 5, 32, 10},
    {IDC_MEMO, K::Edit, "", 0, 20, 190, 135, kCsMultiLine | kCsReadOnly | kCsVScroll | kCsNoHideSel},
};
// The edit starts at y 20, below the buttons, and ends at 20 + 135 = 155, exactly the client
// height. kCsNoHideSel keeps selected text visible when the focus moves to a button.
inline constexpr CDialogTemplate kMemoView{IDD_MEMO_VIEW,
                                           "メモ参照",
                                           0,
                                           0,
                                           190,
                                           155,
                                           "ＭＳ ゴシック",
                                           10,
                                           kDsCaption | kDsSysMenu | kDsModalFrame,
                                           kMemoViewControls};

// Template 114: the sort. Two radio groups, none checked at opening.
inline constexpr CControlTemplate kSortControls[] = {
    {IDOK, K::DefPushButton, "ｿｰﾄ開始", 15, 62, 50, 14, kCsGroup},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 80, 62, 50, 14},
    {IDC_SORT_KEY_GROUP, K::GroupBox, "キー", 5, 5, 65, 52},
    {IDC_SORT_PRIORITY, K::RadioButton, "優先度", 13, 17, 50, 10, kCsGroup},
    {IDC_SORT_DEADLINE, K::RadioButton, "期限", 13, 29, 50, 10},
    {IDC_SORT_PROGRESS, K::RadioButton, "進捗", 13, 41, 50, 10},
    {IDC_STATIC, K::GroupBox, "ソート順", 75, 5, 65, 40},
    {IDC_SORT_ASCENDING, K::RadioButton, "昇順", 83, 17, 50, 10, kCsGroup},
    {IDC_SORT_DESCENDING, K::RadioButton, "降順", 83, 29, 50, 10},
};
// Since neither group starts with a checked button, the code that reads the choice must handle a
// group with nothing chosen.
inline constexpr CDialogTemplate kSort{
    IDD_SORT,     "ソート", 0, 0, 145, 82, "ＭＳ ゴシック", 10, kDsCaption | kDsSysMenu | kDsModalFrame,
    kSortControls};

// Template 149: the progress chart; the chart itself is painted below the
// controls (dialogs/chart_layout.h).
inline constexpr CControlTemplate kProgressChartControls[] = {
    {IDC_STATIC, K::Label, "処理事項", 6, 7, 31, 8},
    {IDC_TITLE, K::Edit, "", 40, 5, 155, 12, kCsReadOnly | kCsDisabled | kCsAutoHScroll},
    {IDC_STATIC, K::Label, "期    限", 5, 24, 32, 8},
    {IDC_YEAR, K::Edit, "", 40, 21, 12, 12, kCsReadOnly | kCsDisabled},
    {IDC_STATIC, K::Label, "年", 53, 24, 8, 8},
    {IDC_MONTH, K::Edit, "", 61, 21, 12, 12, kCsReadOnly | kCsDisabled},
    {IDC_STATIC, K::Label, "月", 74, 24, 8, 8},
    {IDC_DAY, K::Edit, "", 83, 21, 12, 12, kCsReadOnly | kCsDisabled},
    {IDC_STATIC, K::Label, "日", 96, 24, 8, 8},
    {IDC_PREV, K::OwnerDrawButton, "BWD_1", 135, 20, 20, 15},
    {IDC_NEXT, K::OwnerDrawButton, "FWD_1", 165, 20, 20, 15},
    {IDOK, K::DefPushButton, "閉じる", 200, 4, 30, 17},
};
// The lowest control ends at y 20 + 15 = 35, which leaves the units from 35 to 124 for the chart
// at the initial size. The sizing border lets the user change that area, so the painting cannot
// rely on a fixed height. The fields are disabled as well as read-only, so they do not take the
// focus.
inline constexpr CDialogTemplate kProgressChart{IDD_PROGRESS_CHART,
                                                "進捗管理図",
                                                20,
                                                40,
                                                238,
                                                124,
                                                "ＭＳ 明朝",
                                                10,
                                                kDsCaption | kDsSysMenu | kDsThickFrame | kDsPositioned,
                                                kProgressChartControls};

// Template 158: the completion forecast.
inline constexpr CControlTemplate kPredictControls[] = {
    {IDOK, K::DefPushButton, "OK", 60, 105, 50, 14, kCsGroup},
    {IDC_STATIC, K::Icon, "2", 3, 5, 20, 20},
    {IDC_PREDICT_TEXT, K::Label, "", 25, 5, 145, 100},
};
// The text label is empty and gets its forecast through IDC_PREDICT_TEXT. It runs from y 5 to 105,
// where the button begins, so about twelve lines of 8 units fit.
inline constexpr CDialogTemplate kPredict{IDD_PREDICT,
                                          "作業完了日の予測",
                                          50,
                                          20,
                                          170,
                                          123,
                                          "ＭＳ 明朝",
                                          10,
                                          kDsCaption | kDsSysMenu | kDsModalFrame | kDsPositioned,
                                          kPredictControls};

// Template 185: the card view, ruled by nine black lines one unit thick.
inline constexpr CControlTemplate kCardControls[] = {
    {IDC_PREV, K::OwnerDrawButton, "BWD_1", 175, 60, 20, 13, kCsGroup},
    {IDC_NEXT, K::OwnerDrawButton, "FWD_1", 200, 60, 20, 13},
    {IDOK, K::PushButton, "閉じる", 175, 90, 45, 18},
    {IDC_TITLE, K::Edit, "", 40, 1, 155, 13, kCsReadOnly | kCsAutoHScroll},
    {IDC_STATIC, K::Label, "処理事項", 2, 5, 31, 8},
    {IDC_CARD_DEADLINE, K::Label, "", 42, 18, 108, 10},
    {IDC_STATIC, K::Label, "期限", 5, 20, 17, 8},
    {IDC_STATIC, K::Label, "進捗", 5, 35, 17, 8},
    {IDC_PROGRESS, K::Label, "", 45, 35, 13, 8},
    {IDC_STATIC, K::Label, "％", 60, 35, 9, 8},
    {IDC_STATIC, K::Label, "責任者", 80, 35, 25, 8},
    {IDC_PERSON, K::Label, "", 110, 35, 55, 8},
    {IDC_STATIC, K::Label, "優先度", 175, 35, 25, 8},
    {IDC_PRIORITY, K::Label, "", 205, 35, 10, 8},
    {IDC_MEMO, K::Edit, "", 5, 60, 155, 70, kCsMultiLine | kCsReadOnly | kCsVScroll | kCsHScroll},
    {IDC_STATIC, K::Label, "メモ", 5, 50, 17, 8},
    {IDC_STATIC, K::Frame, "", 0, 15, 225, 1, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 0, 30, 225, 1, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 0, 45, 225, 1, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 35, 0, 1, 45, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 75, 30, 1, 15, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 105, 30, 1, 15, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 170, 30, 1, 15, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 200, 30, 1, 15, kCsBlackRect},
    {IDC_STATIC, K::Frame, "", 170, 45, 1, 90, kCsBlackRect},
};
// The lines are black rectangles with a width or height of 1. Those at y 15, 30 and 45 close the
// three rows, and the one at x 170 runs from 45 for 90 units down to the lower edge at 135. Moving
// a field means moving the lines around it too. The close button has the id IDOK but is a plain
// push button, so no button is marked as default.
inline constexpr CDialogTemplate kCard{IDD_CARD,
                                       "処理事項（カード表示）",
                                       0,
                                       0,
                                       225,
                                       135,
                                       "ＭＳ ゴシック",
                                       10,
                                       kDsCaption | kDsSysMenu | kDsModalFrame,
                                       kCardControls};

// The list FindDialogTemplate searches. A template left out here still compiles, but its id then
// yields nullptr. The order does not matter as long as the ids differ.
inline constexpr const CDialogTemplate* kAll[] = {
    &kAbout,   &kInput, &kSplash,   &kMemo,     &kMemoView, &kSort,       &kProgressChart,
    &kPredict, &kCard,  &kDueToday, &kFollowUp, &kOverdue,  &kCheckPoint, &kCheckPointReviewTemplate};

// A template is well formed when numbered ids are unique, every frame has
// exactly one frame style and only edits carry a byte limit.
constexpr bool IsWellFormed(const CDialogTemplate& tpl) {
  // A template without controls passes, because the loop body never runs.
  for (size_t i = 0; i < tpl.m_controls.size(); ++i) {
    const CControlTemplate& c = tpl.m_controls[i];
    // Unnumbered controls may repeat, so only numbered ids are compared.
    if (c.m_nId != IDC_STATIC) {
      // Starting at i + 1 compares each pair once and keeps a control from matching itself. The
      // number of comparisons grows with the square of the control count, which costs only compile
      // time in the static_asserts below.
      for (size_t j = i + 1; j < tpl.m_controls.size(); ++j) {
        if (tpl.m_controls[j].m_nId == c.m_nId) return false;
      }
    }
    const uint32_t frame = c.m_nStyle & kCsFrameStyles;
    // Subtracting 1 clears the lowest set bit and sets those below it, so the AND is zero only
    // when at most one bit was set. kCsGrayFrame alone gives 0x20000 & 0x1FFFF = 0; with
    // kCsBlackFrame added, 0x60000 & 0x5FFFF = 0x40000, and the row is refused. The test for 0 is
    // needed because no bits at all would pass the second part.
    const bool oneFrameStyle = frame != 0 && (frame & (frame - 1)) == 0;
    // Comparing the two conditions covers both directions: a frame without a single style fails,
    // and so does a label or button that carries one.
    if ((c.m_eKind == K::Frame) != oneFrameStyle) return false;
    if (c.m_nByteLimit != 0 && c.m_eKind != K::Edit) return false;
    // Zero is allowed. Positions are not checked, nor whether a control fits inside the dialog, so
    // a misplaced control still compiles.
    if (c.m_nWidth < 0 || c.m_nHeight < 0) return false;
  }
  return true;
}

// A template is checked only if it has its own line here, since the asserts do not walk kAll. A
// failure stops the build and names the template, but not the control at fault.
static_assert(IsWellFormed(kAbout));
static_assert(IsWellFormed(kSplash));
static_assert(IsWellFormed(kInput));
static_assert(IsWellFormed(kDueToday));
static_assert(IsWellFormed(kFollowUp));
static_assert(IsWellFormed(kOverdue));
static_assert(IsWellFormed(kCheckPoint));
static_assert(IsWellFormed(kCheckPointReviewTemplate));
static_assert(IsWellFormed(kMemo));
static_assert(IsWellFormed(kMemoView));
static_assert(IsWellFormed(kSort));
static_assert(IsWellFormed(kProgressChart));
static_assert(IsWellFormed(kPredict));
static_assert(IsWellFormed(kCard));

}  // namespace templates

// The template with the given id, or nullptr.
constexpr const CDialogTemplate* FindDialogTemplate(int id) {
  // The result points at a constant that lives as long as the program, so the caller may keep it
  // and must not delete it. The list is short enough for a linear search.
  for (const CDialogTemplate* tpl : templates::kAll) {
    // The argument is a plain int, so a control id is accepted too: IDC_CHECK_MONTH is 114 and
    // would return kSort, whose id is also 114.
    if (tpl->m_nId == id) return tpl;
  }
  // Reached for an id that no entry of kAll has, so callers must test the result before using it.
  return nullptr;
}

}  // namespace hibinote
