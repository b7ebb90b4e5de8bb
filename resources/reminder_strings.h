#pragma once
// Texts of the desktop reminders (UTF-8): the program's name as the
// notifications carry it, the short headings of the notices in a
// notification's body, and the notices that stand for a schedule whose
// contents are not shown.

namespace hibinote {

inline constexpr char kReminderAppName[] = "ヒビノテ";
inline constexpr char kReminderOpenAction[] = "開く";

// The body's headings, in the order of the open-time notices; the number
// of lines follows each in "（N件）".
inline constexpr char kReminderOverdue[] = "期限超過";
inline constexpr char kReminderCheckPoint[] = "チェックポイント";
inline constexpr char kReminderDueToday[] = "今日が期限";
inline constexpr char kReminderFollowUp[] = "遅れ気味";
// After the lines shown, how many more: "ほか N 件".
inline constexpr char kReminderMoreBefore[] = "ほか ";
inline constexpr char kReminderMoreAfter[] = " 件";

inline constexpr char kReminderProtected[] =
    "パスワードで保護されています。内容はウィンドウで開いて確認してください。";

}  // namespace hibinote
