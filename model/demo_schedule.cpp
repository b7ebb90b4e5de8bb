/*
 * Builds a sample schedule from a constant table that stores dates as day offsets, so the rows
 * keep their distance from whatever day is passed as today. FillDemoSchedule first sets the
 * document's settings, then turns each table row into an item with its progress history and
 * appends it in table order. Japanese text is written as UTF-8 literals and converted to CP932 on
 * its way into the document. Fields passed on without that conversion must stay plain ASCII.
 */
#include "demo_schedule.h"

#include "cp932.h"
#include "text_number.h"

namespace hibinote {

namespace {

struct CDemoTrace {
  // Counted backwards, unlike the two offsets of CDemoItem: 20 means twenty days before today.
  int m_nDaysAgo;
  const char* m_pszPlan;
  const char* m_pszActual;
};

struct CDemoItem {
  const char* m_pszPriority;
  // Relative to today: negative is already past, 0 is today.
  int m_nDueInDays;
  const char* m_pszAmPm;  // with hour and minute; empty for no time of day
  const char* m_pszHour;
  const char* m_pszMinute;
  const char* m_pszTitle;
  // Padded with a space to two characters (" 5"), or the mark 完; the trace points write the same
  // number unpadded ("5").
  const char* m_pszProgress;
  const char* m_pszMemo;
  const char* m_pszPerson;
  int m_nCheckInDays;
  const char* m_pszCheckPlan;
  const char* m_pszAppPath;
  const char* m_pszAppParam;
  int16_t m_nReviewMode;
  // An initializer_list only refers to its elements. They live as long as the table because kItems
  // is brace-initialized in place at namespace scope.
  std::initializer_list<CDemoTrace> m_trace;
};

const CDemoItem kItems[] = {
    {"A",
     -3,
     "",
     "",
     "",
     "見積書を作成して送付する",
     "40",
     "先方の担当は営業部の小川様。\r\n単価は前回と同じで可。",
     "山田",
     2,
     "70",
     "",
     "",
     1,
     {{20, "0", "0"}, {10, "30", "20"}, {3, "60", "40"}}},
    {"B",
     0,
     "PM",
     " 3",
     "00",
     "定例会議の資料を準備する",
     "80",
     "",
     "佐藤",
     0,
     "100",
     "",
     "",
     0,
     {{5, "0", "0"}, {2, "50", "60"}}},
    {"C", 2, "", "", "", "経費精算を提出する", "10", "", "鈴木", 1, "50", "", "", 1, {{1, "0", "0"}}},
    {"A",
     5,
     "AM",
     "10",
     "30",
     "新製品の企画書をレビューする",
     "20",
     "論点:\r\n1. 価格設定\r\n2. 発売時期\r\n3. 販売チャネル",
     "高橋",
     3,
     "60",
     "",
     "",
     1,
     {{14, "0", "0"}, {7, "20", "10"}, {1, "40", "20"}}},
    {"B",
     14,
     "",
     "",
     "",
     "サーバーの更新作業を行う",
     "50",
     "",
     "田中",
     4,
     "70",
     "/etc/hosts",
     "",
     1,
     {{28, "0", "0"}, {21, "20", "25"}, {14, "40", "35"}, {7, "50", "50"}}},
    {"C",
     20,
     "",
     "",
     "",
     "月次報告書を作成する",
     "完",
     "",
     "伊藤",
     0,
     "100",
     "",
     "",
     0,
     {{10, "0", "0"}, {3, "80", "完"}}},
    {"D",
     -1,
     "PM",
     " 1",
     "30",
     "大阪支店の顧客を訪問する",
     "完",
     "手土産を忘れずに。",
     "渡辺",
     -1,
     "100",
     "",
     "",
     1,
     {{8, "0", "0"}, {1, "100", "完"}}},
    {"E", 9, "", "", "", "年末の挨拶状を手配する", " 0", "", "中村", 0, " 0", "", "", 0, {{0, "0", "0"}}},
    {"F", 30, "", "", "", "社内研修に申し込む", " 5", "", "小林", 10, "50", "", "", 1, {{2, "0", "5"}}},
    {"B",
     -10,
     "AM",
     " 9",
     "00",
     "取引先との契約更新を確認する",
     "60",
     "法務部の確認待ち。",
     "加藤",
     -2,
     "80",
     "",
     "",
     1,
     {{30, "0", "0"}, {20, "30", "30"}, {10, "60", "60"}}},
    {"G",
     45,
     "",
     "",
     "",
     "ホームページを改訂する",
     "30",
     "",
     "吉田",
     7,
     "40",
     "",
     "",
     1,
     {{35, "0", "0"}, {28, "10", "10"}, {21, "20", "15"}, {14, "30", "25"}, {7, "35", "30"}}},
    {"A",
     1,
     "",
     "",
     "",
     "来期の予算案を検討する",
     "70",
     "",
     "山本",
     0,
     "100",
     "",
     "",
     0,
     {{6, "0", "0"}, {3, "40", "50"}}},
};

}  // namespace

// Items already in doc stay, while the settings below are overwritten. A text CP932 cannot hold
// throws std::logic_error, with the rows before it already appended.
void FillDemoSchedule(CSceduleDoc& doc, const CDate& today) {
  doc.m_strSubTitle = Cp932FromLiteral("営業部 スケジュール一覧");
  doc.m_strFollowUp = "TRUE";
  doc.m_strFollowDays = " 7";
  doc.m_strFollowProgress = "30";
  doc.m_strAutoDelete = "FALSE";
  for (const CDemoItem& demo : kItems) {
    const CDate due = AddDaysTo(today, demo.m_nDueInDays);
    const CDate check = AddDaysTo(today, demo.m_nCheckInDays);
    // Nearly all arguments are strings, so two swapped neighbours would still compile.
    auto item = std::make_unique<CSceduleData>(
        demo.m_pszPriority, YearListText(due.m_nYear), MonthDayListText(due.m_nMonth),
        MonthDayListText(due.m_nDay), demo.m_pszAmPm, demo.m_pszHour, demo.m_pszMinute,
        Cp932FromLiteral(demo.m_pszTitle), Cp932FromLiteral(demo.m_pszProgress),
        Cp932FromLiteral(demo.m_pszMemo), Cp932FromLiteral(demo.m_pszPerson), YearListText(check.m_nYear),
        MonthDayListText(check.m_nMonth), MonthDayListText(check.m_nDay), demo.m_pszCheckPlan,
        demo.m_pszAppPath, demo.m_pszAppParam, demo.m_nReviewMode);
    // Each row lists its points from oldest to newest, and they are appended in that order.
    for (const CDemoTrace& point : demo.m_trace) {
      // With today 2024-03-15, a point 20 days ago falls on 2024-02-24.
      const CDate when = AddDaysTo(today, -point.m_nDaysAgo);
      item->AppendTrace(PlainText(TwoDigitYear(when.m_nYear)), PlainText(when.m_nMonth),
                        PlainText(when.m_nDay), point.m_pszPlan, Cp932FromLiteral(point.m_pszActual));
    }
    // The history has to be complete by now, since the move leaves item null.
    doc.AddItem(std::move(item));
  }
}

}  // namespace hibinote
