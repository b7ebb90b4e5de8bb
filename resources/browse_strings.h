#pragma once
// Fixed texts and the menu bar of the memo dialogs, and the texts of the
// card view and the sort (UTF-8).

#include "resources/commands.h"

namespace hibinote {

// Commands of the memo editor's menu bar 118 (1 and 2 end the dialog).
enum EMemoCommand : uint16_t {
  ID_MEMO_RESTART = 32780,
  ID_MEMO_UNDO = 32785,
  ID_MEMO_CUT = 32786,
  ID_MEMO_COPY = 32787,
  ID_MEMO_PASTE = 32788,
};

inline constexpr CMenuEntry kMenuMemo[] = {
    {EMenuKind::Popup, 0, "ﾒﾓ(&M)"},
    {EMenuKind::Command, ID_MEMO_RESTART, "最初からやり直し(&R)"},
    {EMenuKind::Separator, 0, nullptr},
    {EMenuKind::Command, 1, "保管して終了(&E)"},
    {EMenuKind::Command, 2, "保管せずに終了(&Q）"},
    {EMenuKind::EndPopup, 0, nullptr},
    {EMenuKind::Popup, 0, "編集(&E)"},
    {EMenuKind::Command, ID_MEMO_UNDO, "やり直し(&U)\tCtrl+Z"},
    {EMenuKind::Separator, 0, nullptr},
    {EMenuKind::Command, ID_MEMO_CUT, "切り取り(&T)\tCtrl+X"},
    {EMenuKind::Command, ID_MEMO_COPY, "コピー(&C)\tCtrl+C"},
    {EMenuKind::Command, ID_MEMO_PASTE, "貼りつけ(&P)\tCtrl+V"},
    {EMenuKind::EndPopup, 0, nullptr},
};

inline constexpr char kMsgNoMemo[] = "表示すべきメモはありません．";
inline constexpr char kCaptionMemoView[] = "メモ表示";
// A memo is stored as one text of at most 65535 bytes; %1 is its size.
inline constexpr char kMsgMemoTooLong[] =
    "メモが長すぎるため保管できません。\n"
    "（%1 バイト、保管できるのは 65535 バイトまでです。）\n"
    "メモを短くしてから保管してください。";

inline constexpr char kMsgNoItems[] = "処理事項がありません。";

}  // namespace hibinote
