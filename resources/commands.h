#pragma once
// Command ids, menu texts, status-bar prompts, the toolbar and the
// accelerator table (UTF-8). Code refers to commands by these names only.

#include <cstdint>

namespace hibinote {

// When a command is enabled; model/doc_commands decides from the item and
// selection counts.
enum class EEnable { Always, HasItems, AnySelected, AnySelectedWithItems, OneSelected };

enum ECommand : uint16_t {
  ID_SORT = 32768,
  ID_MEMO_SET = 32775,
  ID_OPTIONS = 32792,
  ID_COLORS = 32793,
  ID_FONT = 32795,
  ID_PROGRESS_CHART = 32798,
  ID_SELECT_ALL = 32799,
  ID_APP_EXIT_SAVE = 32800,
  ID_EXECUTE = 32802,
  ID_PREDICT = 32803,
  ID_ADD = 32804,
  ID_UPDATE = 32805,
  ID_DELETE = 32806,
  ID_MEMO_VIEW = 32807,
  ID_CARD = 32808,
  // Calendars and spreadsheets, through the interchange tool.
  ID_FILE_EXPORT_ICS = 32830,
  ID_FILE_EXPORT_CSV = 32831,
  ID_FILE_IMPORT_ICS = 32832,
  // The find bar's step back to the previous match.
  ID_EDIT_FIND_PREV = 32833,
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_PREVIEW = 57608,
  ID_FILE_MRU_FILE1 = 57616,
  ID_FILE_MRU_FILE2 = 57617,
  ID_FILE_MRU_FILE3 = 57618,
  ID_FILE_MRU_FILE4 = 57619,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_FIND = 57636,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_REPEAT = 57640,  // the find bar's next match
  ID_EDIT_UNDO = 57643,
  ID_EDIT_REDO = 57644,
  ID_WINDOW_ARRANGE = 57649,
  ID_WINDOW_CASCADE = 57650,
  ID_WINDOW_TILE_HORZ = 57651,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_HELP_INDEX = 57666,
  ID_HELP_USING = 57667,
  ID_CONTEXT_HELP = 57668,
  ID_HELP = 57669,
  ID_DEFAULT_HELP = 57670,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
};

// Status-bar prompt of a command; nullptr where the command has none.
struct CCommandPrompt {
  uint16_t m_nId;
  const char* m_pszPrompt;
};

inline constexpr CCommandPrompt kCommandPrompts[] = {
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成"},
    {ID_FILE_OPEN, "保存されているﾌｧｲﾙを開く"},
    {ID_FILE_CLOSE, "作業中のｳｨﾝﾄﾞｳを閉じる"},
    {ID_FILE_SAVE, "作業中のﾌｧｲﾙを上書きして保存"},
    {ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙを新しい名前で保存"},
    {ID_FILE_EXPORT_ICS, "作業中の備忘録を iCalendar (.ics) のファイルに書き出します。"},
    {ID_FILE_EXPORT_CSV, "作業中の備忘録を CSV のファイルに書き出します。"},
    {ID_FILE_IMPORT_ICS, "iCalendar (.ics) のファイルから新しい備忘録を作ります。"},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀと印刷の設定変更"},
    {ID_FILE_PRINT, "作業中の文書を印刷"},
    {ID_FILE_PRINT_PREVIEW, "印刷ｲﾒｰｼﾞを表示"},
    {ID_FILE_MRU_FILE1, "この文書を開く"},
    {ID_FILE_MRU_FILE2, "この文書を開く"},
    {ID_FILE_MRU_FILE3, "この文書を開く"},
    {ID_FILE_MRU_FILE4, "この文書を開く"},
    {ID_WINDOW_ARRANGE, "ｳｨﾝﾄﾞｳの下部にｱｲｺﾝを整列"},
    {ID_WINDOW_CASCADE, "ｳｨﾝﾄﾞｳを重ねて表示"},
    {ID_WINDOW_TILE_HORZ, "ｳｨﾝﾄﾞｳを水平に並べて表示"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑ情報､ﾊﾞｰｼﾞｮﾝ､版権の表示"},
    {ID_HELP_INDEX, "ﾍﾙﾌﾟ項目を表示"},
    {ID_HELP_USING, "ﾍﾙﾌﾟの使い方の説明を表示"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙﾊﾞｰの表示または非表示"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽﾊﾞｰの表示または非表示"},
    {ID_SORT, "処理事項をソートします。"},
    {ID_MEMO_SET, "メモを編集し、保存します。"},
    {ID_FONT, "一覧表事項目のフォントを設定します。"},
    {ID_PROGRESS_CHART, "チェックポイント毎にトレースされた進捗状況をグラフ表示します。"},
    {ID_SELECT_ALL, "処理事項の全項目の選択／解除を切り替えます。"},
    {ID_APP_EXIT_SAVE, "ヒビノテを終了し、備忘録の保存を確認"},
    {ID_EXECUTE, "処理事項に関連付けられているアプリケーションを起動します。"},
    {ID_ADD, "スケジュールを追加します。"},
    {ID_UPDATE, "スケジュールを書換えます。"},
    {ID_DELETE, "スケジュールを削除します。"},
    {ID_MEMO_VIEW, "登録されているメモを参照します。"},
    // Undo and redo name the command they take back or do again (below);
    // these are their prompts while there is none.
    {ID_EDIT_UNDO, "元に戻せる操作はありません。"},
    {ID_EDIT_REDO, "やり直せる操作はありません。"},
    {ID_EDIT_FIND, "題名・メモ・責任者の文字で処理事項を検索します。"},
    {ID_EDIT_REPEAT, "次に一致する処理事項へ移ります。"},
    {ID_EDIT_FIND_PREV, "前に一致する処理事項へ移ります。"},
};

inline const char* CommandPrompt(uint16_t id) {
  for (const CCommandPrompt& p : kCommandPrompts) {
    if (p.m_nId == id) return p.m_pszPrompt;
  }
  // The 0 of a toolbar gap ends here too, so the result has to be tested before it is used as
  // text.
  return nullptr;
}

inline constexpr char kPromptIdle[] = "ﾚﾃﾞｨ";

// The prompts of undo and redo, %1 the command's name (kUndoNames).
inline constexpr char kPromptUndoCommand[] = "%1を元に戻します";
inline constexpr char kPromptRedoCommand[] = "%1をやり直します";

// The name of each command that changes a document, as undo and redo say it.
struct CUndoName {
  uint16_t m_nId;
  const char* m_pszName;
};
// The open-time review's changes have no command id of their own.
inline constexpr uint16_t kUndoReplan = 1;
inline constexpr uint16_t kUndoCheckPoint = 2;
// Nor have a reload of the file and a save's merge with it.
inline constexpr uint16_t kUndoReload = 3;
inline constexpr uint16_t kUndoMerge = 4;
inline constexpr CUndoName kUndoNames[] = {
    {ID_ADD, "追加"},
    {ID_UPDATE, "更新"},
    {ID_DELETE, "削除"},
    {ID_MEMO_SET, "メモの設定"},
    {ID_SORT, "ソート"},
    {ID_OPTIONS, "オプション設定"},
    {ID_COLORS, "配色"},
    {ID_FONT, "フォント"},
    {kUndoReplan, "期限超過の再計画"},
    {kUndoCheckPoint, "チェックポイントの記録"},
    {kUndoReload, "再読み込み"},
    {kUndoMerge, "変更の統合"},
};

inline const char* UndoName(uint16_t id) {
  for (const CUndoName& n : kUndoNames) {
    if (n.m_nId == id) return n.m_pszName;
  }
  return nullptr;
}

// Menus: an entry is a command, a separator, a submenu start/end, the
// recent-file list or the window list.
enum class EMenuKind : uint8_t { Command, Separator, Popup, EndPopup, RecentFiles, WindowList };

// A menu bar is a flat array of these, read in order: Popup opens a level and EndPopup closes the
// innermost one, so the two must balance. In kMenuDocument the display-options popup sits inside
// the settings popup, and each has its own EndPopup.
struct CMenuEntry {
  EMenuKind m_eKind;
  // 0 for separators, popups, their ends and the window list; RecentFiles carries
  // ID_FILE_MRU_FILE1, the first id of its run.
  uint16_t m_nId;         // Command
  // An & marks the letter that picks the entry. The key after the tab is display text; the binding
  // itself is a row in kAccelerators, so a change of key must be made in both.
  const char* m_pszText;  // Command and Popup; the text after a tab is the key shown
};

// These three shorten the two tables below and are undefined after them, so they do not reach the
// files that include this header; browse_strings.h writes its entries out in full.
#define HIBINOTE_POPUP(text) \
  { EMenuKind::Popup, 0, text }
#define HIBINOTE_END \
  { EMenuKind::EndPopup, 0, nullptr }
#define HIBINOTE_SEP \
  { EMenuKind::Separator, 0, nullptr }

// Menu 2: no document open.
inline constexpr CMenuEntry kMenuNoDocument[] = {
    HIBINOTE_POPUP("ﾌｧｲﾙ(&F)"),
    {EMenuKind::Command, ID_FILE_NEW, "新規作成(&N)\tCtrl+N"},
    {EMenuKind::Command, ID_FILE_OPEN, "開く(&O)...\tCtrl+O"},
    {EMenuKind::Command, ID_FILE_IMPORT_ICS, "iCalendar から読み込み(&I)..."},
    HIBINOTE_SEP,
    {EMenuKind::RecentFiles, ID_FILE_MRU_FILE1, nullptr},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_APP_EXIT_SAVE, "終了(&X)"},
    HIBINOTE_END,
    HIBINOTE_POPUP("表示(&V)"),
    {EMenuKind::Command, ID_VIEW_TOOLBAR, "ツールバー(&T)"},
    {EMenuKind::Command, ID_VIEW_STATUS_BAR, "ステータス バー(&S)"},
    HIBINOTE_END,
    HIBINOTE_POPUP("ﾍﾙﾌﾟ(&H)"),
    {EMenuKind::Command, ID_HELP_INDEX, "目次(&C)"},
    {EMenuKind::Command, ID_HELP_USING, "ヘルプの使い方(&H)"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_APP_ABOUT, "バージョン情報(&A)..."},
    HIBINOTE_END,
};

// Menu 3: a document window is active.
inline constexpr CMenuEntry kMenuDocument[] = {
    HIBINOTE_POPUP("ﾌｧｲﾙ(&F)"),
    {EMenuKind::Command, ID_FILE_NEW, "新規作成(&N)\tCtrl+N"},
    {EMenuKind::Command, ID_FILE_OPEN, "開く(&O)\tCtrl+O"},
    {EMenuKind::Command, ID_FILE_CLOSE, "閉じる(&C)"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"},
    {EMenuKind::Command, ID_FILE_SAVE_AS, "名前をつけて保存(&A)"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_FILE_IMPORT_ICS, "iCalendar から読み込み(&I)..."},
    {EMenuKind::Command, ID_FILE_EXPORT_ICS, "iCalendar に書き出し(&E)..."},
    {EMenuKind::Command, ID_FILE_EXPORT_CSV, "CSV に書き出し(&T)..."},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_FILE_PRINT, "印刷(&P)..."},
    {EMenuKind::Command, ID_FILE_PRINT_PREVIEW, "印刷プレビュー(&V)"},
    {EMenuKind::Command, ID_FILE_PRINT_SETUP, "プリンタの設定(&R)..."},
    HIBINOTE_SEP,
    {EMenuKind::RecentFiles, ID_FILE_MRU_FILE1, nullptr},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_APP_EXIT_SAVE, "終了(&X)\tAlt+F4"},
    HIBINOTE_END,
    HIBINOTE_POPUP("処理事項(&P)"),
    {EMenuKind::Command, ID_EDIT_UNDO, "元に戻す(&Z)\tCtrl+Z"},
    {EMenuKind::Command, ID_EDIT_REDO, "やり直し(&Y)\tCtrl+Y"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_ADD, "追加(&A)\tCtrl+A"},
    {EMenuKind::Command, ID_UPDATE, "更新(&U)\tCtrl+U"},
    {EMenuKind::Command, ID_DELETE, "削除(&D)\tCtrl+D"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_EXECUTE, "実行(&X)\tCtrl+R"},
    {EMenuKind::Command, ID_SELECT_ALL, "全選択(&L)\tCtrl+L"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_EDIT_FIND, "検索(&F)\tCtrl+F"},
    {EMenuKind::Command, ID_EDIT_REPEAT, "次を検索(&N)\tF3"},
    {EMenuKind::Command, ID_EDIT_FIND_PREV, "前を検索(&B)\tShift+F3"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_MEMO_SET, "メモの設定(&M)\tCtrl+M"},
    {EMenuKind::Command, ID_MEMO_VIEW, "メモの表示(&V)"},
    {EMenuKind::Command, ID_PROGRESS_CHART, "進捗経過の表示(&P)\tCtrl+P"},
    {EMenuKind::Command, ID_PREDICT, "完了日の予測(&E)\tCtrl+E"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_SORT, "ソート(&S)"},
    {EMenuKind::Command, ID_CARD, "カード表示(&C)"},
    HIBINOTE_END,
    HIBINOTE_POPUP("設定(&C)"),
    {EMenuKind::Command, ID_OPTIONS, "ｵﾌﾟｼｮﾝ設定(&O)"},
    HIBINOTE_POPUP("表示ｵﾌﾟｼｮﾝ(&V)"),
    {EMenuKind::Command, ID_VIEW_TOOLBAR, "ツールバー(&T)"},
    {EMenuKind::Command, ID_VIEW_STATUS_BAR, "ステータス バー(&U)"},
    HIBINOTE_END,
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_COLORS, "配色(&C)"},
    {EMenuKind::Command, ID_FONT, "フォント(&F)"},
    HIBINOTE_END,
    HIBINOTE_POPUP("ｳｨﾝﾄﾞｳ(&W)"),
    {EMenuKind::Command, ID_WINDOW_CASCADE, "重ねて表示(&C)"},
    {EMenuKind::Command, ID_WINDOW_TILE_HORZ, "並べて表示(&T)"},
    {EMenuKind::Command, ID_WINDOW_ARRANGE, "アイコンの整列(&A)"},
    {EMenuKind::WindowList, 0, nullptr},
    HIBINOTE_END,
    HIBINOTE_POPUP("ﾍﾙﾌﾟ(&H)"),
    {EMenuKind::Command, ID_HELP_INDEX, "目次(&C)"},
    {EMenuKind::Command, ID_HELP_USING, "ヘルプの使い方(&H)"},
    HIBINOTE_SEP,
    {EMenuKind::Command, ID_APP_ABOUT, "バージョン情報(&A)..."},
    HIBINOTE_END,
};

#undef HIBINOTE_POPUP
#undef HIBINOTE_END
#undef HIBINOTE_SEP

inline constexpr char kMenuRecentEmpty[] = "以前開いたファイル";
// Must agree with the ids ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE4, their prompts and the keys File1
// to File4. Raised to 5 alone, the last slot would be 57620, an id with no name or prompt.
inline constexpr int kRecentFileCount = 4;
// Where the settings file keeps them: keys File1 to File4.
inline constexpr char kRecentFileSection[] = "Recent File List";
// The settings file's switch for deadlines with a time of day: key Time, 0 or 1.
inline constexpr char kTimeSettingSection[] = "Time Setting";

// Toolbar: buttons left to right, id 0 for a separator gap; each names its
// image in resources/images.
struct CToolbarButton {
  uint16_t m_nId;
  const char* m_pszImage;
};
inline constexpr CToolbarButton kToolbarButtons[] = {
    {ID_APP_EXIT_SAVE, "toolbar_00"},
    {0, nullptr},
    {ID_FILE_NEW, "toolbar_01"},
    {ID_FILE_SAVE, "toolbar_02"},
    {ID_FILE_OPEN, "toolbar_03"},
    {ID_FILE_PRINT, "toolbar_04"},
    {0, nullptr},
    {ID_ADD, "toolbar_05"},
    {ID_DELETE, "toolbar_06"},
    {ID_UPDATE, "toolbar_07"},
    {0, nullptr},
    {ID_EDIT_UNDO, "toolbar_undo"},
    {ID_EDIT_REDO, "toolbar_redo"},
    {0, nullptr},
    {ID_MEMO_SET, "toolbar_08"},
    {ID_MEMO_VIEW, "toolbar_09"},
    {ID_EXECUTE, "toolbar_10"},
    {0, nullptr},
    {ID_SELECT_ALL, "toolbar_11"},
    {ID_PROGRESS_CHART, "toolbar_12"},
    {0, nullptr},
    {ID_SORT, "toolbar_13"},
    {ID_CARD, "toolbar_14"},
    {0, nullptr},
    {ID_APP_ABOUT, "toolbar_15"},
};
inline constexpr int kToolbarButtonSize = 30;
// The sixteen commands in kToolbarButtons take sixteen images and the gaps take none: ID_FILE_NEW
// is third in the array but the second command. Adding or moving a command there means changing
// the image strip in the same way.
inline constexpr int kToolbarImageSize = 24;

// Accelerators (key sequences in portable text form).
struct CAccelerator {
  const char* m_pszKey;
  uint16_t m_nId;
};

inline constexpr CAccelerator kAccelerators[] = {
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+S", ID_FILE_SAVE},
    {"Alt+F4", ID_APP_EXIT_SAVE},
    {"Ctrl+A", ID_ADD},
    {"Ctrl+U", ID_UPDATE},
    {"Del", ID_DELETE},
    {"Ctrl+D", ID_DELETE},
    {"Ctrl+R", ID_EXECUTE},
    {"Ctrl+L", ID_SELECT_ALL},
    {"Ctrl+M", ID_MEMO_SET},
    {"Ctrl+P", ID_PROGRESS_CHART},
    {"Ctrl+E", ID_PREDICT},
    {"F6", ID_NEXT_PANE},
    {"Shift+F6", ID_PREV_PANE},
    {"Shift+F1", ID_CONTEXT_HELP},
    {"Ctrl+Z", ID_EDIT_UNDO},
    {"Ctrl+Y", ID_EDIT_REDO},
    {"Ctrl+Shift+Z", ID_EDIT_REDO},
    {"Ctrl+F", ID_EDIT_FIND},
    {"F3", ID_EDIT_REPEAT},
    {"Shift+F3", ID_EDIT_FIND_PREV},
};

// When the document commands are enabled (n items, s selected).
struct CCommandRule {
  uint16_t m_nId;
  EEnable m_eRule;
};

inline constexpr CCommandRule kDocumentCommands[] = {
    {ID_ADD, EEnable::Always},
    {ID_UPDATE, EEnable::AnySelectedWithItems},
    {ID_DELETE, EEnable::AnySelectedWithItems},
    {ID_EXECUTE, EEnable::OneSelected},
    {ID_SELECT_ALL, EEnable::HasItems},
    {ID_MEMO_SET, EEnable::OneSelected},
    {ID_MEMO_VIEW, EEnable::OneSelected},
    {ID_PROGRESS_CHART, EEnable::AnySelected},
    {ID_PREDICT, EEnable::OneSelected},
    {ID_SORT, EEnable::HasItems},
    {ID_CARD, EEnable::HasItems},
    {ID_OPTIONS, EEnable::Always},
    {ID_COLORS, EEnable::Always},
    {ID_FONT, EEnable::Always},
    {ID_EDIT_FIND, EEnable::Always},
    {ID_EDIT_REPEAT, EEnable::HasItems},
    {ID_EDIT_FIND_PREV, EEnable::HasItems},
};

// Null means only that the table has no rule for the id, as with ID_FILE_SAVE; it does not say
// whether that command is enabled.
inline const CCommandRule* DocumentCommandRule(uint16_t id) {
  // The loop variable must stay a reference: its address is returned, and it has to point into the
  // table, not at a copy that ends with the loop.
  for (const CCommandRule& rule : kDocumentCommands) {
    if (rule.m_nId == id) return &rule;
  }
  return nullptr;
}

// Status-bar indicators, each shown only while its lock is on.
inline constexpr const char* kIndicators[] = {"KANA", "CAP", "NUM", "SCRL"};

}  // namespace hibinote
