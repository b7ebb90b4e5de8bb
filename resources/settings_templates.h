/*
 * Describes four dialogs as compile-time data: rows of controls with their positions, a header for
 * each dialog, and two tables that tie control ids to colours. A header refers to its row array,
 * so the rows stand before it, and the static assertions at the end check the finished headers.
 * The colour dialogs' rows repeat the ids of kColorUses and the ids and texts of kPalette as
 * literals. Nothing here compares the two, so a change to one has to be made in the other by hand.
 */
#pragma once
// Dialog templates of the options (126), password (159), colour scheme
// (132) and palette (133) dialogs, and the tables their code reads.

#include <cstdint>

#include "resources/dialog_templates.h"
#include "resources/settings_strings.h"

namespace hibinote {

// Dialog ids and control ids are separate sets and may overlap: 126 is IDD_OPTIONS here and
// IDC_OPT_DATE_SEP below.
enum ESettingsDialogId : int {
  IDD_OPTIONS = 126,
  IDD_COLOR_SCHEME = 132,
  IDD_COLOR_SELECT = 133,
  IDD_PASSWORD = 159,
};

// A control id has meaning within its own dialog only. 193 is IDC_CLR_SELECTED in the palette
// dialog and also the background colour's sample in the scheme dialog, so a lookup must know which
// dialog it is in.
enum ESettingsControlId : int {
  // Options.
  IDC_OPT_DATE_SEP = 126,
  IDC_OPT_TOKEN_PREVIEW = 127,
  IDC_OPT_SUBTITLE = 150,
  IDC_OPT_FOLLOW_UP = 172,
  // Days and progress form one rule with the labels around them: items at or below the chosen
  // percentage are followed up the chosen number of days before the deadline.
  IDC_OPT_FOLLOW_DAYS = 173,
  // This list's row carries kCsSort and the days list's row does not, so do not assume that
  // entries keep the order in which they were added.
  IDC_OPT_FOLLOW_PROGRESS = 174,
  IDC_OPT_AUTO_DELETE = 178,
  IDC_OPT_PASSWORD = 258,
  IDC_OPT_BEEP = 263,
  IDC_OPT_TIME_IN_DEADLINE = 274,
  IDC_OPT_MAXIMIZE_CHILD = 306,
  // Password.
  IDC_PWD_ENTRY = 253,
  // Both password labels belong to the single field IDC_PWD_ENTRY: one asks for the password, the
  // other asks for it again.
  IDC_PWD_FIRST_LABEL = 254,
  IDC_PWD_AGAIN_LABEL = 255,
  // Colour scheme.
  IDC_CLR_CHANGE = 190,
  // Palette: the sample of the chosen colour.
  IDC_CLR_SELECTED = 193,
};

// The ten uses of the colour table: radio button and sample field of the
// scheme dialog, by table index.
struct CColorUse {
  // Id of the radio button that picks this use; it must match a RadioButton row of
  // kColorSchemeControls.
  int m_nRadio;
  // Id of the black-framed field beside that radio button.
  int m_nSample;
};
// The position in this table is the colour's index, so the order must not change. The ids do not
// follow the index: entry 6 has radio 222 and entry 7 has radio 221. Go through the table rather
// than computing an id.
inline constexpr CColorUse kColorUses[10] = {
    {182, 186}, {183, 187}, {184, 188}, {185, 189}, {215, 191},
    {216, 193}, {222, 194}, {221, 192}, {236, 195}, {237, 196},
};

// The palette's eighteen buttons, row by row; colours are red + 256 green +
// 65536 blue.
struct CPaletteColor {
  int m_nId;
  // UTF-8 name of the colour, the same text as in the button's row of kColorSelectControls.
  const char* m_pszText;
  // The top byte stays zero, since PaletteRgb fills the lower three.
  uint32_t m_crColor;
};
// Nothing is masked, so each part must lie in 0 to 255; a larger one would run into the next
// colour's bits. Sky blue (164, 200, 240) gives 164 + 51200 + 15728640 = 15780004.
inline constexpr uint32_t PaletteRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
// Entry i sits at x = 10 + 15 * (i % 6), y = 25 + 15 * (i / 6) in template 133; entry 7, id 161,
// is at 25, 40. The ids are not in this order, so find a clicked button by m_nId.
inline constexpr CPaletteColor kPalette[18] = {
    {160, "赤", PaletteRgb(255, 0, 0)},     {168, "緑", PaletteRgb(0, 128, 0)},
    {162, "青", PaletteRgb(0, 0, 255)},     {163, "黄", PaletteRgb(255, 255, 0)},
    {171, "空", PaletteRgb(164, 200, 240)}, {175, "白", PaletteRgb(255, 255, 255)},
    {166, "茶", PaletteRgb(128, 0, 0)},     {161, "黄緑", PaletteRgb(0, 255, 0)},
    {169, "黄土", PaletteRgb(128, 128, 0)}, {167, "紺", PaletteRgb(0, 0, 128)},
    {172, "海", PaletteRgb(0, 128, 128)},   {176, "銀", PaletteRgb(192, 192, 192)},
    {174, "灰", PaletteRgb(128, 128, 128)}, {173, "白緑", PaletteRgb(192, 220, 192)},
    {165, "紫1", PaletteRgb(255, 0, 255)},  {170, "紫2", PaletteRgb(128, 0, 128)},
    {164, "水色", PaletteRgb(0, 255, 255)}, {191, "黒", PaletteRgb(0, 0, 0)},
};

namespace templates {

// The tables read as the templates' rows.
// clang-format off

// Template 126. The three lists are drop-down lists: their heights hold
// the open list.
inline constexpr CControlTemplate kOptionsControls[] = {
    {IDC_OPT_AUTO_DELETE, K::CheckBox, "完了した項目を自動削除する", 5, 5, 115, 10, kCsGroup},
    {IDC_OPT_FOLLOW_UP, K::CheckBox, "ﾌｫﾛｰｱｯﾌﾟを有効にする", 5, 15, 95, 10},
    {IDC_OPT_DATE_SEP, K::DropList, "", 190, 10, 20, 55, kCsSort | kCsVScroll},
    {IDC_OPT_TOKEN_PREVIEW, K::Edit, "", 175, 26, 55, 12, kCsReadOnly},
    {IDC_OPT_FOLLOW_PROGRESS, K::DropList, "", 155, 56, 20, 105, kCsSort | kCsVScroll},
    {IDC_OPT_FOLLOW_DAYS, K::DropList, "", 134, 73, 21, 105, kCsVScroll},
    {IDC_OPT_SUBTITLE, K::Edit, "", 10, 81, 110, 12, kCsAutoHScroll},
    {IDC_OPT_PASSWORD, K::CheckBox, "パスワードを設定する", 5, 45, 93, 10},
    {IDOK, K::DefPushButton, "OK", 130, 96, 40, 14},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 175, 96, 40, 14},
    {IDC_STATIC, K::Label, "日付ﾄｰｸﾝｽﾀｲﾙ", 135, 13, 50, 8},
    {IDC_STATIC, K::Label, "現在のﾄｰｸﾝ", 135, 28, 40, 8},
    {IDC_STATIC, K::GroupBox, "日付フォーマット", 130, 0, 105, 41},
    {IDC_STATIC, K::Label, "進捗", 138, 58, 17, 8},
    {IDC_STATIC, K::Label, "％以下の項目を", 175, 58, 57, 8},
    {IDC_STATIC, K::Label, "日前にフォローアップ", 158, 74, 81, 8},
    {IDC_STATIC, K::GroupBox, "フォローアップ設定", 130, 45, 105, 45},
    {IDC_STATIC, K::GroupBox, "備忘録のサブタイトル", 5, 70, 120, 28},
    {IDC_OPT_BEEP, K::CheckBox, "ビープ音を鳴らす", 5, 25, 75, 10},
    {IDC_OPT_TIME_IN_DEADLINE, K::CheckBox, "期限に時刻を含む", 5, 35, 83, 10},
    {IDC_OPT_MAXIMIZE_CHILD, K::CheckBox, "起動時に備忘録を最大化する", 5, 56, 108, 10},
};
// An open list may reach below the dialog: the progress list starts at 56 and is 105 high, which
// ends at 161 in a dialog 118 high.
inline constexpr CDialogTemplate kOptions{
    IDD_OPTIONS, kOptionsCaption, 0, 0, 241, 118, "ＭＳ ゴシック", 10,
    kDsCaption | kDsSysMenu | kDsModalFrame, kOptionsControls};

// Template 159. The entry is masked, upper case, at most 10 bytes.
inline constexpr CControlTemplate kPasswordControls[] = {
    {IDC_PWD_ENTRY, K::Edit, "", 10, 30, 80, 12, kCsGroup | kCsAutoHScroll | kCsPassword | kCsUpperCase, 10},
    {IDOK, K::DefPushButton, "OK", 10, 55, 35, 14},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 55, 55, 35, 14},
    {IDC_PWD_FIRST_LABEL, K::Label, "パスワード入力", 10, 5, 57, 8},
    {IDC_PWD_AGAIN_LABEL, K::Label, "パスワード再入力", 10, 15, 65, 8},
};
// The one header here without kDsSysMenu, which leaves OK and cancel as the dialog's own ways out.
inline constexpr CDialogTemplate kPassword{
    IDD_PASSWORD, kPasswordCaption, 0, 0, 102, 79, "ＭＳ ゴシック", 10,
    kDsCaption | kDsModalFrame, kPasswordControls};

// Template 132. The ten radio buttons are one group; the texts end in the
// blanks shown.
inline constexpr CControlTemplate kColorSchemeControls[] = {
    {182, K::RadioButton, "期限超過 ", 10, 20, 43, 10, kCsGroup},
    {183, K::RadioButton, "期限当日 ", 10, 35, 45, 10},
    {184, K::RadioButton, "フォロー ", 10, 51, 45, 10},
    {185, K::RadioButton, "通常     ", 85, 20, 30, 10},
    {215, K::RadioButton, "タイトル", 85, 35, 41, 10},
    {186, K::Frame, "", 55, 20, 20, 10, kCsBlackFrame},
    {187, K::Frame, "", 55, 35, 20, 10, kCsBlackFrame},
    {188, K::Frame, "", 55, 51, 20, 9, kCsBlackFrame},
    {189, K::Frame, "", 130, 20, 20, 10, kCsBlackFrame},
    {IDC_STATIC, K::GroupBox, "テキスト配色", 5, 5, 150, 60},
    {191, K::Frame, "", 130, 35, 20, 10, kCsBlackFrame},
    {216, K::RadioButton, "背景色", 10, 85, 35, 10},
    {193, K::Frame, "", 55, 85, 20, 10, kCsBlackFrame},
    {IDC_STATIC, K::GroupBox, "その他の配色", 5, 70, 165, 50},
    {IDC_CLR_CHANGE, K::DefPushButton, "色変更", 160, 10, 45, 14},
    {IDOK, K::PushButton, "終了", 160, 30, 45, 14},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 160, 44, 45, 14},
    {192, K::Frame, "", 130, 50, 20, 10, kCsBlackFrame},
    {221, K::RadioButton, "反転文字", 85, 50, 41, 10},
    {194, K::Frame, "", 55, 100, 20, 10, kCsBlackFrame},
    {222, K::RadioButton, "選択バー", 10, 100, 40, 10},
    {195, K::Frame, "", 145, 85, 20, 10, kCsBlackFrame},
    {236, K::RadioButton, "予定進捗バー", 85, 85, 55, 10},
    {196, K::Frame, "", 145, 100, 20, 10, kCsBlackFrame},
    {237, K::RadioButton, "実績進捗バー", 85, 100, 55, 10},
};
// The default button is IDC_CLR_CHANGE, not IDOK, which is a plain button in this dialog.
inline constexpr CDialogTemplate kColorScheme{
    IDD_COLOR_SCHEME, kColorSchemeCaption, 0, 0, 206, 123, "ＭＳ ゴシック", 10,
    kDsCaption | kDsSysMenu | kDsModalFrame, kColorSchemeControls};

// Template 133. The palette buttons show their colour only; the black
// frames are drawn over the palette's grid.
inline constexpr CControlTemplate kColorSelectControls[] = {
    {IDC_STATIC, K::GroupBox, "パレット", 5, 10, 100, 70},
    {160, K::OwnerDrawButton, "赤", 10, 25, 15, 15, kCsGroup},
    {168, K::OwnerDrawButton, "緑", 25, 25, 15, 15},
    {162, K::OwnerDrawButton, "青", 40, 25, 15, 15},
    {163, K::OwnerDrawButton, "黄", 55, 25, 15, 15},
    {171, K::OwnerDrawButton, "空", 70, 25, 15, 15},
    {175, K::OwnerDrawButton, "白", 85, 25, 15, 15},
    {166, K::OwnerDrawButton, "茶", 10, 40, 15, 15},
    {161, K::OwnerDrawButton, "黄緑", 25, 40, 15, 15},
    {169, K::OwnerDrawButton, "黄土", 40, 40, 15, 15},
    {167, K::OwnerDrawButton, "紺", 55, 40, 15, 15},
    {172, K::OwnerDrawButton, "海", 70, 40, 15, 15},
    {176, K::OwnerDrawButton, "銀", 85, 40, 15, 15},
    {174, K::OwnerDrawButton, "灰", 10, 55, 15, 15},
    {173, K::OwnerDrawButton, "白緑", 25, 55, 15, 15},
    {165, K::OwnerDrawButton, "紫1", 40, 55, 15, 15},
    {170, K::OwnerDrawButton, "紫2", 55, 55, 15, 15},
    {164, K::OwnerDrawButton, "水色", 70, 55, 15, 15},
    {191, K::OwnerDrawButton, "黒", 85, 55, 15, 15},
    {IDOK, K::DefPushButton, "選択", 110, 45, 40, 14, kCsGroup},
    {IDCANCEL, K::PushButton, "ｷｬﾝｾﾙ", 110, 60, 40, 14},
    {IDC_CLR_SELECTED, K::Frame, "", 111, 21, 39, 19, kCsGrayFrame},
    {IDC_STATIC, K::Label, "選択された色", 105, 5, 49, 8},
    {IDC_STATIC, K::Frame, "", 10, 40, 90, 15, kCsBlackFrame},
    {IDC_STATIC, K::Frame, "", 10, 25, 90, 45, kCsBlackFrame},
    {IDC_STATIC, K::Frame, "", 10, 25, 15, 45, kCsBlackFrame},
    {IDC_STATIC, K::Frame, "", 70, 25, 15, 45, kCsBlackFrame},
    {IDC_STATIC, K::Frame, "", 40, 25, 15, 45, kCsBlackFrame},
    {IDC_STATIC, K::Frame, "", 110, 20, 40, 20, kCsBlackFrame},
};
// The black frames make the grid of a 90 by 45 palette. Those at x = 10, 40 and 70, each 15 wide,
// draw both edges of every other column; the one at y = 40 draws both edges of the middle row. If
// a button moves, its frames must move too.
inline constexpr CDialogTemplate kColorSelect{
    IDD_COLOR_SELECT, kColorSelectCaption, 0, 0, 157, 84, "ＭＳ ゴシック", 10,
    kDsCaption | kDsSysMenu | kDsModalFrame, kColorSelectControls};

// clang-format on

static_assert(IsWellFormed(kOptions));
// These checks run while compiling, so a malformed table stops the build. They also require the
// tables and IsWellFormed to stay constant expressions.
static_assert(IsWellFormed(kPassword));
static_assert(IsWellFormed(kColorScheme));
static_assert(IsWellFormed(kColorSelect));

}  // namespace templates

}  // namespace hibinote
