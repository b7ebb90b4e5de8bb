#pragma once
// Fixed texts of the window program (UTF-8).

#include "resources/version.h"

namespace hibinote {

inline constexpr char kAppTitle[] = "ヒビノテ";
inline constexpr char kDocBaseName[] = "備忘録";
inline constexpr char kFilterScd[] = "SCDﾌｧｲﾙ(*.scd)";
inline constexpr char kFilterAll[] = "すべてのﾌｧｲﾙ (*.*)";
inline constexpr char kDefaultExtension[] = "scd";
inline constexpr char kOpenTitle[] = "開く";
inline constexpr char kSaveAsTitle[] = "名前を付けて保存";
// Calendars and spreadsheets.
inline constexpr char kFilterIcs[] = "iCalendar ﾌｧｲﾙ(*.ics)";
inline constexpr char kFilterCsv[] = "CSV ﾌｧｲﾙ(*.csv)";
inline constexpr char kImportTitle[] = "iCalendar から読み込み";
inline constexpr char kExportIcsTitle[] = "iCalendar に書き出し";
inline constexpr char kExportCsvTitle[] = "CSV に書き出し";
inline constexpr char kImportedTitle[] = "読み込みの結果";
inline constexpr char kImportRefusedTitle[] = "読み込めませんでした";
inline constexpr char kExportFailedTitle[] = "書き出せませんでした";
inline constexpr char kExportWarningTitle[] = "書き出しの注意";
// Exporting: onto the open schedule itself (refused), over another file
// (asked), and done (%1 the file written).
inline constexpr char kExportOntoSchedule[] =
    "%1 はこの画面で開いている備忘録のファイルです。\n書き出すと備忘録が失われるため、書き出しません。"
    "別のファイル名を指定してください。";
inline constexpr char kAskExportOverwrite[] = "%1 は既に存在します。\n置き換えますか？";
inline constexpr char kNoteExported[] = "%1 に書き出しました。";
inline constexpr char kIdentityNotSaved[] =
    "備忘録は保存しましたが、処理事項の UID を %1 に保存できませんでした。"
    "次に開いたときに UID が作り直されることがあります。";
inline constexpr char kInterchangeMissing[] =
    "hibinote-interchange を起動できません (%1)。hibinote と同じフォルダーに置いてください。";
inline constexpr char kAskSaveChanges[] = "%1 への変更を保存しますか？";
inline constexpr char kUntitled[] = "Untitled";
// Saving over a file that another program changed since it was opened.
inline constexpr char kAskOverwriteChanged[] =
    "%1 は開いた後にほかのプログラムによって変更されています。\n上書きして保存しますか？";
// The program's settings file could not be read or written (%1 its path);
// the file message of the error follows on the next line.
inline constexpr char kSettingsNotRead[] = "設定ファイル %1 を読み込めないため、設定を保存しませんでした。";
inline constexpr char kSettingsNotWritten[] = "設定ファイル %1 に設定を保存できませんでした。";
inline constexpr char kEmptyList[] = "処理項目なし。";
inline constexpr char kSplitRowsTip[] = "上下に分割";
// Prompts of the window menu's entries.
inline constexpr char kPromptActivateWindow[] = "このｳｨﾝﾄﾞｳをｱｸﾃｨﾌﾞ化";
// The document window's system menu, in its order: restore, move, size,
// minimise, maximise, stay on top, close.
inline constexpr const char* kSystemMenuPrompts[] = {"ｳｨﾝﾄﾞｳを通常のｻｲｽﾞに戻す",
                                                     "ｳｨﾝﾄﾞｳを移動",
                                                     "ｳｨﾝﾄﾞｳのｻｲｽﾞを変更",
                                                     "ｳｨﾝﾄﾞｳのｱｲｺﾝ化",
                                                     "ｳｨﾝﾄﾞｳの最大表示",
                                                     " ",
                                                     "作業中のｳｨﾝﾄﾞｳを閉じ文書保管を確認"};
// Message-box buttons, whatever the system language.
inline constexpr char kButtonOk[] = "OK";
inline constexpr char kButtonYes[] = "はい(&Y)";
inline constexpr char kButtonNo[] = "いいえ(&N)";
inline constexpr char kButtonCancel[] = "キャンセル";
// The list-font dialog.
inline constexpr char kFontBold[] = "太字";
inline constexpr char kFontItalic[] = "斜体";
inline constexpr char kFontUnderline[] = "下線";
inline constexpr char kFontStrikeOut[] = "取り消し線";
inline constexpr char kFontSample[] = "Aaあア亜 123";
inline constexpr char kFontFaceLabel[] = "フォント名:";
inline constexpr char kFontSizeLabel[] = "サイズ:";
inline constexpr char kFontCancel[] = "ｷｬﾝｾﾙ";
inline constexpr char kSplitColsTip[] = "左右に分割";
// The find bar above the list.
inline constexpr char kFindBarName[] = "検索バー";
// No key of its own: Ctrl+F comes here, Alt+F is the file menu.
inline constexpr char kFindLabel[] = "検索:";
inline constexpr char kFindNext[] = "次へ(&N)";
inline constexpr char kFindPrev[] = "前へ(&B)";
inline constexpr char kFindClose[] = "検索バーを閉じる";
// In the status bar: %1 is the text searched for.
inline constexpr char kFindNotFound[] = "「%1」は見つかりません。";
inline constexpr char kFindWrappedToTop[] = "末尾まで検索しました。先頭から続けます。";
inline constexpr char kFindWrappedToBottom[] = "先頭まで検索しました。末尾から続けます。";
inline constexpr char kVersionText[] = "ヒビノテ Version " HIBINOTE_VERSION "/A";
inline constexpr char kSplashVersionText[] = "ヒビノテ  Version " HIBINOTE_VERSION "/A";
inline constexpr char kAboutCaption[] = "バージョン情報";
inline constexpr char kHelpCaption[] = "ヒビノテ ヘルプ";

// Document commands.
inline constexpr char kCaptionConfirm[] = "確認";
inline constexpr char kCaptionInputError[] = "入力エラー";
inline constexpr char kCaptionOperationError[] = "操作エラー";
inline constexpr char kAskDelete[] = "項目を消去します。よろしいですか？";
inline constexpr char kMsgNoApplication[] = "この処理事項にはアプリケーションが関連付けられていません。";
// A path that is gone, or that nothing could start (%1 is the path).
inline constexpr char kMsgAppNotFound[] = "%1\nこのファイルは見つかりません。\nパスを確認してください。";
inline constexpr char kMsgAppStartFailed[] = "%1\nアプリケーションを起動できませんでした。";
inline constexpr char kMsgTooManyItems[] =
    "処理事項は 5459 件までしか登録できません。\n不要な項目を削除してから追加してください。";
inline constexpr char kFontCaption[] = "フォント";

// List headings, left to right.
inline constexpr const char* kListHeadings[6] = {"優先度", "期限", "進捗", "ﾒﾓ", "責任者", "処理事項"};
// Weekday letters, Sunday first, for the title line's date.
inline constexpr const char* kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Recovery copies of unsaved documents, offered at the next start.
inline constexpr char kRecoveryCaption[] = "保存されていない変更の復元";
inline constexpr char kRecoveryPrompt[] =
    "前回、保存されないまま終了した変更があります。\n"
    "復元すると、変更された状態の備忘録が開きます (保存するまでファイルは変わりません)。";
inline constexpr char kRecoveryColumnFile[] = "備忘録";
inline constexpr char kRecoveryColumnTime[] = "変更の時刻";
inline constexpr char kRecoveryRecover[] = "復元(&R)";
inline constexpr char kRecoveryDiscard[] = "破棄(&D)";
inline constexpr char kRecoveryLater[] = "後で決める(&L)";
inline constexpr char kRecoveryDamaged[] = "復元用のコピー %1 は壊れているため、復元できません。";
inline constexpr char kRecoveryNotWritten[] =
    "復元用のコピーを %1 に保存できません。保存していない変更は、異常終了すると失われます。";
// A window that follows its file (%1 the file's name).
inline constexpr char kNoteReloaded[] = "%1 がほかのプログラムで変更されたため、読み込み直しました。";
inline constexpr char kNoteChangedOnDisk[] =
    "%1 がほかのプログラムで変更されました。保存すると、両方の変更をまとめます。";
inline constexpr char kNoteNotReloaded[] = "%1 が変更されましたが、読み込めないため、表示は前のままです。";
inline constexpr char kNoteChangedUnreadable[] =
    "%1 が変更されましたが、読み込めません。保存時に上書きを確認します。";
inline constexpr char kNoteMerged[] = "%1 をほかのプログラムの変更とまとめて保存しました。";
// Fields changed on both sides, when saving over a changed file.
inline constexpr char kConflictCaption[] = "変更の食い違い";
inline constexpr char kConflictPrompt[] =
    "%1 の次の項目は、開いた後にほかのプログラムでも違う内容に変更されています。"
    "どちらを残しますか？ ほかの変更はどちらもそのまま残ります。";
inline constexpr char kConflictColumnItem[] = "処理事項";
inline constexpr char kConflictColumnField[] = "項目";
inline constexpr char kConflictColumnTheirs[] = "ほかのプログラムの内容";
inline constexpr char kConflictColumnMine[] = "この画面の内容";
inline constexpr char kConflictKeepMine[] = "この画面の内容を残す(&M)";
inline constexpr char kConflictTakeTheirs[] = "ほかのプログラムの内容を取る(&T)";
inline constexpr char kConflictSettings[] = "(備忘録の設定)";
// The merge's fields, as the user knows them.
inline constexpr const char* kItemFieldNames[11] = {"優先度",
                                                    "期限",
                                                    "処理事項",
                                                    "進捗",
                                                    "メモ",
                                                    "責任者",
                                                    "チェックポイント",
                                                    "チェックポイントの予定",
                                                    "アプリケーション",
                                                    "進捗の評価",
                                                    "進捗の履歴"};
inline constexpr const char* kDocFieldNames[8] = {"日付の区切り", "フォローアップ", "完了項目の自動削除",
                                                  "色",           "予備",           "フォント",
                                                  "サブタイトル", "パスワード"};
inline constexpr char kConflictHidden[] = "(表示しません)";

}  // namespace hibinote
