#pragma once
// Fixed texts of the open-time review: the notices, their messages and the
// pieces of the notice lines (UTF-8). The window program and the
// command-line agenda show the same texts.

namespace hibinote {

// The message after completed items were deleted.
inline constexpr char kMsgAutoDeleted[] =
    "進捗度「完」の項目を削除しました。\n終了時は、ファイルを保存してから終了してください。";

// Notice 139: overdue items.
inline constexpr char kOverdueCaption[] = "期限ですよ";
inline constexpr char kOverduePrompt[] = "以下の項目は期限を超過しています。\n計画を見直しますか？";
inline constexpr char kOverdueSelectAll[] = "全選択";
inline constexpr char kOverdueReplan[] = "見直し";
inline constexpr char kNoticeIgnore[] = "無視";
inline constexpr char kMsgNothingSelected[] = "更新する項目が選択されていません．";
inline constexpr char kAskKeepMemo[] = "メモが設定されています。そのままメモを残しますか？";

// Notice 146: items whose checkpoint is today.
inline constexpr char kCheckPointCaption[] = "チェックポイント";
inline constexpr char kCheckPointPrompt[] =
    "チェックポイントが今日に設定されて\nいる項目です。レビューをしてください。";
inline constexpr char kCheckPointReview[] = "レビュー";

// Notice 122: items due today.
inline constexpr char kDueTodayCaption[] = "期限ですよ！";
inline constexpr char kDueTodayPrompt[] = "今日、期限となる項目です。";

// Notice 125: items lagging behind.
inline constexpr char kFollowUpCaption[] = "フォローアップ！！";
inline constexpr char kFollowUpPrompt[] = "以下の項目は遅れ気味です。\n急ぎましょう！！";

inline constexpr char kNoticeAcknowledge[] = "了解";

// Dialog 147: the checkpoint review.
inline constexpr char kCheckPointReviewCaption[] = "チェックポイントのレビュー";

// Pieces of the notice lines. Due today with the time of day:
// AM/PM, " ", hour, ":", minute, kLineDueAt, title, kLineClose;
// without it: kLineDueDate, title, kLineClose. Follow-up: progress,
// kLineDone, title, kLineClose.
inline constexpr char kLineDueAt[] = "迄  「";
inline constexpr char kLineDueDate[] = "　「";
inline constexpr char kLineDone[] = "%完了 「";
inline constexpr char kLineClose[] = "」";
// The same in CP932, the bytes the lines are built of.
inline constexpr char kLineDueAtCp932[] = "\x96\x98  \x81\x75";
inline constexpr char kLineDueDateCp932[] = "\x81\x40\x81\x75";
inline constexpr char kLineDoneCp932[] = "%\x8a\xae\x97\xb9 \x81\x75";
inline constexpr char kLineCloseCp932[] = "\x81\x76";

}  // namespace hibinote
