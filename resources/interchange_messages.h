#pragma once
// Texts of calendar export and import (UTF-8). %1, %2, ... are filled in
// by FormatInterchangeMessage.

#include <string>
#include <string_view>
#include <vector>

namespace hibinote {

// How a to-do is named: its place in the calendar file and its summary,
// or its UID when it has no summary.
inline constexpr char kTodoName[] = "%1 番目の ToDo「%2」";
inline constexpr char kTodoNameByUid[] = "%1 番目の ToDo (UID %2)";
// The calendar itself, where its name is noted.
inline constexpr char kCalendarName[] = "カレンダー";

// Refusals: the schedule cannot hold this; nothing is written.
inline constexpr char kMsgDueOutOfWindow[] = "%1: 期限 %2 は保存できません。期限は %3 年から %4 年までです。";
inline constexpr char kMsgTextNotStorable[] = "%1: %2 の「%3」はこのプログラムでは保存できない文字です。";
inline constexpr char kMsgTextTooLong[] =
    "%1: %2 が長すぎます (%3 バイト)。65535 バイトまでしか保存できません。";
inline constexpr char kMsgTooManyTodos[] =
    "%1: ToDo が %2 件あります。処理事項は 5459 件までしか登録できません。";
inline constexpr char kMsgNotCalendar[] = "%1 は iCalendar (RFC 5545) のファイルではありません。";
// Why a text is no calendar, after kMsgNotCalendar.
inline constexpr char kWhyNoCalendar[] = "BEGIN:VCALENDAR の行がありません。";
inline constexpr char kWhyUnterminated[] = "%1 行目の BEGIN:%2 に対応する END:%2 がありません。";
inline constexpr char kWhyUnmatchedEnd[] = "%1 行目の END:%2 に対応する BEGIN:%2 がありません。";
// Refusals of the whole text before any to-do is read.
inline constexpr char kMsgNotUtf8[] =
    "UTF-8 のテキストではありません (%1 バイト目)。iCalendar のファイルは UTF-8 で書かれています。"
    "Shift_JIS などで書かれたファイルは UTF-8 に直してから読み込んでください。";
inline constexpr char kMsgNulByte[] = "%1 バイト目に NUL 文字があります。テキストのファイルではありません。";
inline constexpr char kMsgLineTooLong[] =
    "%1 行目が長すぎます (%2 バイト)。1 行は %3 バイトまでしか読み込めません。";
inline constexpr char kMsgTooDeep[] = "%1 行目: コンポーネントの入れ子が深すぎます (%2 段まで)。";
inline constexpr char kMsgPasswordNotTypeable[] =
    "備忘録のパスワードがパスワード入力欄では入力できない文字を含むため、読み込めません。"
    "入力欄で入力できるのは英大文字・数字・記号・全角文字で 10 バイトまでです。";
// --strict: a loss the notes would name refuses the calendar.
inline constexpr char kMsgStrictLoss[] = "%1 (--strict のため読み込みませんでした)";
inline constexpr char kMsgNothingWritten[] = "%1 は書き込みませんでした。";
// The file to write is the file being read.
inline constexpr char kMsgOutIsInput[] =
    "%1 は読み込むファイルそのものです。書き込み先には別のファイルを指定してください。";

// Writing the result.
inline constexpr char kMsgStdoutFailed[] = "標準出力に書き込めませんでした (%1)。";
inline constexpr char kMsgIdentityNotKept[] =
    "警告: 処理事項の UID を %1 に保存できませんでした (%2)。次の書き出しでは別の UID になります。";
// hibinote-cli runs the interchange tool under limits; hitting one ends it.
inline constexpr char kMsgCpuLimit[] =
    "処理が CPU 時間の上限 (%1 秒) に達したため中止しました。何も書き込んでいません。";
inline constexpr char kMsgMemoryLimit[] =
    "処理がメモリーの上限 (%1 MB) に達したため中止しました。何も書き込んでいません。";
inline constexpr char kMsgToolDied[] =
    "処理が異常終了しました (シグナル %1)。メモリーの上限 (%2 MB) "
    "に達した可能性があります。何も書き込んでいません。";

// Notes on what changed on the way in; the import still succeeds.
inline constexpr char kNoteRepeats[] =
    "%1: 繰り返し (RRULE) は保存できません。記録されている期限の 1 回分だけを読み込みました。";
inline constexpr char kNoteStartDropped[] =
    "%1: 開始日時 (DTSTART) は保存できないため、読み込みませんでした。";
inline constexpr char kNoteNoDue[] = "%1: 期限がありません。期限は空のままです。";
inline constexpr char kNoteZoneConverted[] = "%1: 期限 %2 (%3) をこのコンピューターの時刻 %4 に直しました。";
inline constexpr char kNoteZoneUnknown[] =
    "%1: 時間帯 %2 が見つかりません。期限 %3 をこのコンピューターの時刻として読み込みました。";
inline constexpr char kNoteMinuteRounded[] = "%1: 期限の時刻 %2 を 5 分単位に切り捨てて %3 にしました。";
inline constexpr char kNoteNoPriority[] = "%1: 優先度がありません。優先度 %2 にしました。";
inline constexpr char kNoteProgressRounded[] = "%1: 進捗 %2% を 5% 単位に切り捨てて %3% にしました。";
inline constexpr char kNoteCancelled[] =
    "%1: 取り消し (CANCELLED) の ToDo です。完了 (完) として読み込みました。";
inline constexpr char kNoteDamagedProperty[] = "%1: %2 が壊れているため、読み込みませんでした。";
inline constexpr char kNoteOccurrenceSkipped[] =
    "%1: 繰り返しの 1 回分 (RECURRENCE-ID) です。保存できないため、読み込みませんでした。";
inline constexpr char kNoteMoreOccurrencesSkipped[] =
    "ほかにも繰り返しの 1 回分 (RECURRENCE-ID) が %1 件あります。保存できないため、読み込みませんでした。";
inline constexpr char kNoteOtherComponents[] = "ToDo 以外の %1 件 (%2) は読み込みませんでした。";
inline constexpr char kNoteOutsideCalendar[] =
    "VCALENDAR の外にあるコンポーネント %1 件 (%2 行目から) を VCALENDAR "
    "の中にあるものとして読み込みました。";
inline constexpr char kNoteBlanksLost[] =
    "%1: %2 の先頭または末尾の空白は保存できないため、読み込みませんでした。";
inline constexpr char kNoteDamagedSetting[] = "備忘録の設定 %1 が壊れているため、既定値にしました。";
inline constexpr char kNoteOutOfWindowSkipped[] =
    "%1: 期限 %2 は %3 年から %4 年までの範囲外のため、この ToDo は読み込みませんでした。";
inline constexpr char kNoteReplaced[] =
    "%1: %2 の「%3」はこのプログラムでは保存できないため「%4」に置き換えました (%5 か所)。";
inline constexpr char kNoteNotKept[] = "%1: %2 は保存できないため、読み込みませんでした。";
// After the names a note lists, the count of those it leaves out.
inline constexpr char kMoreNames[] = "ほか %1 種類";
inline constexpr char kNoteNoSummary[] = "%1: 件名 (SUMMARY) がありません。件名は空のままです。";
inline constexpr char kNoteUidNotKept[] =
    "%1: UID %2 は保存できません (%3 バイトまでの UTF-8 に限ります)。新しい UID %4 を付けました。";
inline constexpr char kNoteDuplicateUid[] =
    "%1: UID %2 は %3 番目の ToDo と同じです。新しい UID %4 を付けました。";
inline constexpr char kNoteApplicationNotTaken[] =
    "%1: アプリケーション「%2」(パラメーター「%3」) は取り込みませんでした。"
    "カレンダーはプログラムを起動できません。取り込むには --with-applications を付けてください。";
inline constexpr char kNoteApplicationTaken[] =
    "%1: アプリケーション「%2」をパラメーター「%3」で関連付けました。ダブルクリックで起動します。";
inline constexpr char kNoteZoneTooFine[] =
    "%1: 時間帯 %2 の規則 (VTIMEZONE) が細かすぎるため使えません。"
    "期限 %3 をこのコンピューターの時刻として読み込みました。";
inline constexpr char kMsgImported[] = "%1 件の ToDo を %2 に読み込みました。";

// Fills %1, %2, ... in order.
inline std::string FormatInterchangeMessage(std::string_view text,
                                            const std::vector<std::string_view>& args) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out.append(args[n]);
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace hibinote
