#pragma once
// The messages shown when a schedule file cannot be read or written; %1
// stands for the file's path. Both the window program and the command-line
// tool show these texts (UTF-8 here); model/file_error maps each error
// kind to one of them.

namespace hibinote {

inline constexpr char kMsgBadFormat[] = "予期しないファイル フォーマットです。";
// Shown wherever memory runs out, by both programs; they then carry on or exit.
inline constexpr char kMsgOutOfMemory[] = "メモリが不足しています。";
inline constexpr char kMsgNotFound[] =
    "%1\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定してください。";
inline constexpr char kMsgAccessDeniedRead[] =
    "他のマシンがオープンしたため、%1 から読み込むことができません。";
inline constexpr char kMsgAccessDeniedWrite[] =
    "他のマシンがオープンしたか又は書き込み禁止のため、%1 へ書き込むことができません。";
inline constexpr char kMsgDiskFull[] = "デスティネーション ディスクはいっぱいです。";
inline constexpr char kMsgReadFault[] = "%1 から読み込み中に予期しないエラーが発生しました。";
inline constexpr char kMsgWriteFault[] = "%1 へ書き込み中に予期しないエラーが発生しました。";
inline constexpr char kMsgOpenFailed[] = "ドキュメントのオープンに失敗しました。";
inline constexpr char kMsgCreateFailed[] = "無効なファイル名です。";
inline constexpr char kMsgSaveFailed[] = "ドキュメントの保存に失敗しました。";

// A file the programs keep beside a schedule or in the state folder is
// written only as a regular file of its own, never through a link.
inline constexpr char kMsgIsLink[] =
    "%1 はシンボリック リンクです。リンクの先には書き込まず、読み込みもしません。";
inline constexpr char kMsgNotRegular[] = "%1 は通常のファイルではありません。";
// The same, for a message that names the file already.
inline constexpr char kReasonIsLink[] = "シンボリック リンクです";
inline constexpr char kReasonNotRegular[] = "通常のファイルではありません";

inline constexpr char kMsgPasswordError[] = "パスワード入力エラー";

}  // namespace hibinote
