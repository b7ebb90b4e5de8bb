#pragma once
// Texts that only a screen reader hears (UTF-8): what colour, position or
// a picture tells a sighted user, said in words.

namespace hibinote {

// A list row's colour class, in the order of the row classes (overdue,
// due today, follow-up); a normal row has none.
inline constexpr const char* kRowClassWords[3] = {"期限超過", "本日期限", "フォローアップ"};

// The arrow buttons, which show only a picture.
inline constexpr char kArrowPrevious[] = "前へ";
inline constexpr char kArrowNext[] = "次へ";

// The progress chart in words: one line per trace point, "12/20 予定 40% 実績 30%".
inline constexpr char kChartPercent[] = "%";

}  // namespace hibinote
