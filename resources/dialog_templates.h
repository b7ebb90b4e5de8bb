#pragma once
// Dialog templates as data: caption, size and place in dialog units, font,
// frame flags and the controls in template (tab) order. One builder
// (dialogs/dialog_builder.h) turns a template into widgets. Texts are UTF-8.

#include <cstdint>
#include <span>

#include "resources/app_strings.h"
#include "resources/input_strings.h"

namespace hibinote {

// Dialog template ids.
enum EDialogId : int {
  IDD_ABOUTBOX = 100,
  IDD_INPUT = 101,
  IDD_SPLASH = 166,
};

// Control ids. The unnumbered labels, group boxes and lines share IDC_STATIC.
enum EControlId : int {
  IDC_STATIC = -1,
  IDOK = 1,
  IDCANCEL = 2,
  IDC_STOP = 3,
  IDC_PRIORITY = 108,
  IDC_TITLE = 109,
  IDC_YEAR = 110,
  IDC_MONTH = 111,
  IDC_DAY = 112,
  IDC_CHECK_YEAR = 113,
  IDC_CHECK_MONTH = 114,
  IDC_CHECK_DAY = 115,
  IDC_NEXT = 123,
  IDC_PROGRESS = 129,
  IDC_CHECK_PLAN = 130,
  IDC_HOUR = 169,
  IDC_AMPM = 170,
  IDC_MINUTE = 171,
  IDC_PERSON = 220,
  IDC_PREV = 237,
  IDC_APP_PATH = 240,
  IDC_BROWSE_APP = 241,
  IDC_APP_ENABLE = 242,
  IDC_APP_PARAM = 243,
  IDC_BROWSE_PARAM = 244,
  IDC_REVIEW_DAILY = 245,
  IDC_REVIEW_CHECKPOINT = 246,
  IDC_NEXT_DAY = 247,
  IDC_CHECK_DAY_LABEL = 248,
  IDC_CHECK_MONTH_LABEL = 249,
  IDC_CHECK_YEAR_LABEL = 250,
  IDC_PICTURE = 266,
};

enum class ECtlKind : uint8_t {
  kEdit,           // single line, or several lines with kCsMultiLine
  kDropList,       // choose-only combo box; its height includes the open list
  kListBox,
  kRadioButton,    // automatic
  kCheckBox,       // automatic
  kPushButton,
  kDefPushButton,
  kLabel,
  kGroupBox,
  kFrame,          // exactly one of the frame styles below
  kOwnerDrawButton,
  kIcon,           // text: the icon resource number
};

// Control style flags; each kind reads the ones that concern it.
enum ECtlStyle : uint32_t {
  kCsNone = 0,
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

inline constexpr uint32_t kCsFrameStyles = kCsGrayFrame | kCsBlackFrame | kCsBlackRect | kCsEtchedHorz;

// Dialog frame flags.
enum EDlgStyle : uint32_t {
  kDsNone = 0,
  kDsCaption = 1u << 0,     // a title bar; with an empty caption it shows no text
  kDsSysMenu = 1u << 1,     // system menu and close box
  kDsModalFrame = 1u << 2,
  kDsSysModal = 1u << 3,
  kDsThickFrame = 1u << 4,  // sizing border
  kDsPositioned = 1u << 5,  // m_nX, m_nY place it relative to the owner; else centred
};

struct CControlTemplate {
  int m_nId;
  ECtlKind m_eKind;
  const char* m_pszText;
  int m_nX, m_nY, m_nWidth, m_nHeight;  // dialog units
  uint32_t m_nStyle = kCsNone;
  int m_nByteLimit = 0;  // edits: most CP932 bytes the user can type; 0 = no limit
};

struct CDialogTemplate {
  int m_nId;
  const char* m_pszCaption;
  int m_nX, m_nY, m_nWidth, m_nHeight;  // dialog units; the size is the client area
  const char* m_pszFaceName;
  int m_nPointSize;
  uint32_t m_nStyle;
  std::span<const CControlTemplate> m_controls;
};

namespace templates {

using K = ECtlKind;

// Template 100: the version window.
inline constexpr CControlTemplate kAboutControls[] = {
    {IDOK, K::kDefPushButton, "OK", 140, 115, 30, 15, kCsGroup},
    {IDC_STATIC, K::kLabel, kVersionText, 75, 10, 150, 40},
    {IDC_PICTURE, K::kFrame, "", 5, 10, 65, 40, kCsGrayFrame},
    {IDC_STATIC, K::kFrame, "", 0, 90, 225, 1, kCsEtchedHorz},
};
inline constexpr CDialogTemplate kAbout{
    IDD_ABOUTBOX, kAboutCaption, 40, 30, 225, 144, "ＭＳ ゴシック", 10,
    kDsCaption | kDsSysMenu | kDsModalFrame | kDsPositioned, kAboutControls};

// Template 166: the start-up window.
inline constexpr CControlTemplate kSplashControls[] = {
    {IDC_STATIC, K::kLabel, kSplashVersionText, 70, 18, 135, 54},
    {IDC_PICTURE, K::kFrame, "", 5, 12, 60, 48, kCsGrayFrame},
    {IDC_STATIC, K::kFrame, "", 0, 85, 220, 1, kCsEtchedHorz},
};
inline constexpr CDialogTemplate kSplash{
    IDD_SPLASH, "", 60, 30, 221, 137, "ＭＳ ゴシック", 10,
    kDsCaption | kDsSysModal | kDsModalFrame | kDsPositioned, kSplashControls};

// Template 101: the item input dialog. The layout gives the unnumbered
// labels a place only; their sizes here fit their texts.
inline constexpr CControlTemplate kInputControls[] = {
    {IDC_TITLE, K::kEdit, "", 40, 5, 125, 12, kCsGroup | kCsAutoHScroll, kTitleByteLimit},
    {IDC_PERSON, K::kEdit, "", 195, 5, 60, 12, kCsNone, kPersonByteLimit},
    {IDC_YEAR, K::kDropList, "", 10, 36, 21, 129, kCsVScroll},
    {IDC_MONTH, K::kDropList, "", 50, 36, 21, 109, kCsVScroll},
    {IDC_DAY, K::kDropList, "", 90, 36, 21, 140, kCsVScroll},
    {IDC_AMPM, K::kDropList, "", 10, 56, 25, 34, kCsVScroll | kCsSort},
    {IDC_HOUR, K::kDropList, "", 50, 56, 20, 109, kCsVScroll | kCsSort},
    {IDC_MINUTE, K::kDropList, "", 90, 56, 20, 109, kCsVScroll | kCsSort},
    {IDC_PRIORITY, K::kDropList, "", 30, 80, 25, 70, kCsVScroll | kCsSort},
    {IDC_PROGRESS, K::kDropList, "", 90, 80, 25, 105, kCsVScroll},
    {IDC_REVIEW_DAILY, K::kRadioButton, "毎日レビューを実施する。", 5, 95, 107, 10, kCsGroup},
    {IDC_REVIEW_CHECKPOINT, K::kRadioButton, "チェックポイントを迎えるごとにレビューを実施する。", 5,
     105, 197, 10},
    {IDC_CHECK_YEAR, K::kDropList, "", 141, 35, 21, 95, kCsGroup | kCsVScroll},
    {IDC_CHECK_MONTH, K::kDropList, "", 175, 35, 21, 115, kCsVScroll},
    {IDC_CHECK_DAY, K::kDropList, "", 208, 36, 21, 100, kCsVScroll},
    {IDC_APP_ENABLE, K::kCheckBox, "アプリケーションの起動を有効にする。", 10, 132, 155, 10},
    {IDC_APP_PATH, K::kEdit, "", 41, 146, 125, 12, kCsAutoHScroll},
    {IDC_BROWSE_APP, K::kPushButton, "参照", 168, 144, 30, 15},
    {IDC_APP_PARAM, K::kEdit, "", 41, 161, 125, 12, kCsAutoHScroll},
    {IDC_BROWSE_PARAM, K::kPushButton, "参照", 168, 160, 30, 15},
    {IDC_PREV, K::kOwnerDrawButton, "BWD_1", 210, 115, 25, 15},
    {IDC_NEXT, K::kOwnerDrawButton, "FWD_1", 230, 115, 25, 15},
    {IDOK, K::kDefPushButton, "OK", 210, 135, 40, 14},
    {IDC_STOP, K::kPushButton, "中止", 210, 150, 40, 14},
    {IDCANCEL, K::kPushButton, "ｷｬﾝｾﾙ", 210, 164, 40, 14},
    {IDC_STATIC, K::kLabel, "年", 33, 40, 9, 8},
    {IDC_STATIC, K::kLabel, "月", 75, 40, 9, 8},
    {IDC_STATIC, K::kLabel, "日", 115, 40, 9, 8},
    {IDC_STATIC, K::kLabel, "処理事項", 5, 7, 33, 8},
    {IDC_STATIC, K::kLabel, "優先度", 5, 82, 25, 8},
    {IDC_STATIC, K::kLabel, "進捗", 65, 83, 17, 8},
    {IDC_STATIC, K::kLabel, "時", 75, 60, 9, 8},
    {IDC_STATIC, K::kLabel, "分", 115, 60, 9, 8},
    {IDC_STATIC, K::kLabel, "責任者", 170, 7, 25, 8},
    {IDC_STATIC, K::kGroupBox, "期限", 5, 20, 120, 55},
    {IDC_CHECK_YEAR_LABEL, K::kLabel, "年", 164, 40, 9, 8},
    {IDC_CHECK_MONTH_LABEL, K::kLabel, "月", 198, 40, 9, 8},
    {IDC_CHECK_DAY_LABEL, K::kLabel, "日迄に", 230, 40, 25, 8},
    {IDC_STATIC, K::kLabel, "進捗", 164, 63, 17, 8},
    {IDC_STATIC, K::kLabel, "％完了", 216, 63, 25, 8},
    {IDC_STATIC, K::kLabel, "パス", 10, 149, 17, 8},
    {IDC_STATIC, K::kLabel, "ﾊﾟﾗﾒｰﾀ", 7, 163, 25, 8},
    {IDC_STATIC, K::kGroupBox, "アプリケーションとの関連付け", 5, 120, 200, 59},
    {IDC_NEXT_DAY, K::kLabel, "翌日までに", 141, 50, 41, 8},
    {IDC_STATIC, K::kGroupBox, "チェックポイント", 135, 20, 121, 55},
    {IDC_CHECK_PLAN, K::kDropList, "", 186, 60, 26, 75, kCsVScroll},
};
inline constexpr CDialogTemplate kInput{
    IDD_INPUT, "処理事項入力", 0, 0, 261, 183, "ＭＳ 明朝", 10,
    kDsCaption | kDsSysMenu | kDsModalFrame, kInputControls};

inline constexpr const CDialogTemplate* kAll[] = {&kAbout, &kInput, &kSplash};

// A template is well formed when numbered ids are unique, every frame has
// exactly one frame style and only edits carry a byte limit.
constexpr bool IsWellFormed(const CDialogTemplate& tpl) {
  for (size_t i = 0; i < tpl.m_controls.size(); ++i) {
    const CControlTemplate& c = tpl.m_controls[i];
    if (c.m_nId != IDC_STATIC) {
      for (size_t j = i + 1; j < tpl.m_controls.size(); ++j) {
        if (tpl.m_controls[j].m_nId == c.m_nId) return false;
      }
    }
    const uint32_t frame = c.m_nStyle & kCsFrameStyles;
    const bool oneFrameStyle = frame != 0 && (frame & (frame - 1)) == 0;
    if ((c.m_eKind == K::kFrame) != oneFrameStyle) return false;
    if (c.m_nByteLimit != 0 && c.m_eKind != K::kEdit) return false;
    if (c.m_nWidth < 0 || c.m_nHeight < 0) return false;
  }
  return true;
}

static_assert(IsWellFormed(kAbout));
static_assert(IsWellFormed(kSplash));
static_assert(IsWellFormed(kInput));

}  // namespace templates

// The template with the given id, or nullptr.
constexpr const CDialogTemplate* FindDialogTemplate(int id) {
  for (const CDialogTemplate* tpl : templates::kAll) {
    if (tpl->m_nId == id) return tpl;
  }
  return nullptr;
}

}  // namespace hibinote
