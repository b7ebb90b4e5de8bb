#pragma once
// Fixed texts of the item input dialog (UTF-8).

namespace hibinote {

// Most CP932 bytes the dialog takes for the title and the person.
inline constexpr int kTitleByteLimit = 60;
inline constexpr int kPersonByteLimit = 14;

// Missing required fields, in the order they are checked.
inline constexpr char kMsgNoTitle[] = "「処理事項」が設定されていません。";
inline constexpr char kMsgNoYear[] = "期限の「年」が設定されていません。";
inline constexpr char kMsgNoMonth[] = "期限の「月」が設定されていません。";
inline constexpr char kMsgNoDay[] = "期限の「日」が設定されていません。";
inline constexpr char kMsgNoAmPm[] = "期限の「AM/PM」が設定されていません。";
inline constexpr char kMsgNoHour[] = "期限の「時」が設定されていません。";
inline constexpr char kMsgNoMinute[] = "期限の「分」が設定されていません。";
inline constexpr char kMsgNoPriority[] = "「優先度」が設定されていません。";
inline constexpr char kMsgNoProgress[] = "「進捗」が設定されていません。";

inline constexpr char kAskClearTrace[] = "進捗管理方法が変更されました。\n今までの進捗状況をクリアしますか？";

// A character CP932 cannot hold (%1): typed, or in a chosen path (%2).
inline constexpr char kMsgCharNotStorable[] = "「%1」はこのプログラムでは保存できない文字です。";
inline constexpr char kMsgPathNotStorable[] =
    "%2\n"
    "このパスには、このプログラムでは保存できない文字「%1」が含まれています。\n"
    "別のファイルを選んでください。";

// List entries that are not numbers.
inline constexpr const char* kAmPmEntries[] = {"AM", "PM"};
inline constexpr const char* kPriorityEntries[] = {"A", "B", "C", "D", "E", "F", "G"};
inline constexpr char kProgressDoneEntry[] = "完";
inline constexpr char kPlanFullEntry[] = "100";

// File filters of the two browse buttons: "description | patterns |" entries, "||" ends.
inline constexpr char kFilterApplication[] = " exeファイル (*.exe) | *.exe | All Files (*.*) | *.* ||";
inline constexpr char kFilterParameter[] =
    " Word文書 (*.doc) | *.doc | Accessﾃﾞｰﾀﾍﾞｰｽ (*.mdb)| *.mdb |"
    " EXCELﾁｬｰﾄ (*.xlc) | *.xlc | EXCELﾜｰｸｼｰﾄ (*.xls) | *.xls | EXCELﾃﾞｰﾀ (*.xlc;*.xls) | *.xlc; *.xls |"
    " VC++ﾒｲｸﾌｧｲﾙ (*mak) | *.mak |"
    " C,C++ｿｰｽﾌｧｲﾙ (*.c;*.cpp;*.cxx) | *.c; *.cpp; *.cxx |"
    " C,C++ﾍｯﾀﾞﾌｧｲﾙ (*.h; *.hpp; *.hxx) | *.h; *.hpp; *.hxx |"
    " ﾃｷｽﾄ (*.txt) | *.txt | All Files (*.*) | *.* ||";
inline constexpr char kDefaultExtApplication[] = "exe";
inline constexpr char kBrowseTitle[] = "ファイルを開く";

}  // namespace hibinote
