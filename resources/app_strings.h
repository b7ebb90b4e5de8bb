#pragma once
// Fixed texts of the window program (UTF-8).

namespace hibinote {

inline constexpr char kAppTitle[] = "ヒビノテ";
inline constexpr char kDocBaseName[] = "備忘録";
inline constexpr char kFilterScd[] = "SCDﾌｧｲﾙ(*.scd)";
inline constexpr char kFilterAll[] = "すべてのﾌｧｲﾙ (*.*)";
inline constexpr char kDefaultExtension[] = "scd";
inline constexpr char kOpenTitle[] = "開く";
inline constexpr char kSaveAsTitle[] = "名前を付けて保存";
inline constexpr char kAskSaveChanges[] = "%1 への変更を保存しますか？";
inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kEmptyList[] = "処理項目なし。";
inline constexpr char kVersionText[] = "ヒビノテ Version 2.7/A";
inline constexpr char kSplashVersionText[] = "ヒビノテ  Version 2.7/A";
inline constexpr char kAboutCaption[] = "バージョン情報";
inline constexpr char kHelpCaption[] = "ヒビノテ ヘルプ";

// List headings, left to right.
inline constexpr const char* kListHeadings[6] = {"優先度", "期限", "進捗", "ﾒﾓ", "責任者", "処理事項"};
// Weekday letters, Sunday first, for the title line's date.
inline constexpr const char* kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};

}  // namespace hibinote
