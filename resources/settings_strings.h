#pragma once
// Fixed texts of the options, password, colour and printing windows (UTF-8).

namespace hibinote {

inline constexpr char kOptionsCaption[] = "オプションの設定";
inline constexpr char kPasswordCaption[] = "パスワード設定";
inline constexpr char kColorSchemeCaption[] = "配色の登録";
inline constexpr char kColorSelectCaption[] = "色の選択";

inline constexpr char kMsgPasswordMismatch[] = "パスワード不一致";
inline constexpr char kMsgPasswordRefused[] = "パスワード入力エラー";
inline constexpr char kMsgNoColorChosen[] = "変更する色が選択されていません";
inline constexpr char kMsgPrintNotStarted[] = "印刷処理を開始できませんでした。";

// The options dialog's lists.
inline constexpr const char* kDateSeparators[] = {".", "/", "-", ",", "_"};

// hibinote --print-pdf: its usage and its messages on standard error.
inline constexpr char kPrintPdfUsage[] = "usage: hibinote --print-pdf OUT.pdf FILE [--dpi N]";
inline constexpr char kPrintPdfBadDpi[] = "hibinote: --dpi needs a whole number from 72 to 600";
inline constexpr char kPrintPdfNotWritten[] = "hibinote: %1 could not be written";

}  // namespace hibinote
