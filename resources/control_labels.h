#pragma once
// Which static texts name a template dialog's edit fields, lists and drop-
// down lists for a screen reader, as a sighted user reads the dialog: the
// caption before the field and, where one follows it, the unit after it
// ("期限" … "年"). The templates place these labels after their controls,
// so the order alone cannot tell.
//
// Every text is a label or group box caption of the same template; a test
// checks it, so that a changed template cannot leave a stale name.

#include "resources/dialog_templates.h"
#include "resources/review_strings.h"
#include "resources/settings_templates.h"

namespace hibinote {

struct CControlLabel {
  int m_nDialog;
  int m_nControl;
  const char* m_pszCaption;         // a label or a group box
  const char* m_pszUnit = nullptr;  // a label after the field, or none
};

inline constexpr CControlLabel kControlLabels[] = {
    // The item input dialog.
    {IDD_INPUT, IDC_TITLE, "処理事項"},
    {IDD_INPUT, IDC_PERSON, "責任者"},
    {IDD_INPUT, IDC_YEAR, "期限", "年"},
    {IDD_INPUT, IDC_MONTH, "期限", "月"},
    {IDD_INPUT, IDC_DAY, "期限", "日"},
    {IDD_INPUT, IDC_AMPM, "期限"},
    {IDD_INPUT, IDC_HOUR, "期限", "時"},
    {IDD_INPUT, IDC_MINUTE, "期限", "分"},
    {IDD_INPUT, IDC_PRIORITY, "優先度"},
    {IDD_INPUT, IDC_PROGRESS, "進捗"},
    {IDD_INPUT, IDC_CHECK_YEAR, "チェックポイント", "年"},
    {IDD_INPUT, IDC_CHECK_MONTH, "チェックポイント", "月"},
    {IDD_INPUT, IDC_CHECK_DAY, "チェックポイント", "日迄に"},
    {IDD_INPUT, IDC_CHECK_PLAN, "進捗", "％完了"},
    {IDD_INPUT, IDC_APP_PATH, "パス"},
    {IDD_INPUT, IDC_APP_PARAM, "ﾊﾟﾗﾒｰﾀ"},
    // The notices.
    {IDD_DUE_TODAY, IDC_DUE_TODAY_LIST, kDueTodayPrompt},
    {IDD_FOLLOW_UP, IDC_FOLLOW_UP_LIST, kFollowUpPrompt},
    {IDD_OVERDUE, IDC_OVERDUE_LIST, kOverduePrompt},
    {IDD_CHECK_POINT, IDC_CHECK_POINT_LIST, kCheckPointPrompt},
    // The checkpoint review.
    {IDD_CHECK_POINT_REVIEW, IDC_TITLE, "用件"},
    {IDD_CHECK_POINT_REVIEW, IDC_CHECK_PLAN, "予定", "％完了"},
    {IDD_CHECK_POINT_REVIEW, IDC_REVIEW_PROGRESS, "実績", "％完了"},
    {IDD_CHECK_POINT_REVIEW, IDC_CHECK_YEAR, "次のチェックポイント", "年"},
    {IDD_CHECK_POINT_REVIEW, IDC_CHECK_MONTH, "次のチェックポイント", "月"},
    {IDD_CHECK_POINT_REVIEW, IDC_CHECK_DAY, "次のチェックポイント", "日迄に"},
    {IDD_CHECK_POINT_REVIEW, IDC_REVIEW_NEXT_PLAN, "次のチェックポイント", "％完了"},
    // The progress chart.
    {IDD_PROGRESS_CHART, IDC_TITLE, "処理事項"},
    {IDD_PROGRESS_CHART, IDC_YEAR, "期    限", "年"},
    {IDD_PROGRESS_CHART, IDC_MONTH, "期    限", "月"},
    {IDD_PROGRESS_CHART, IDC_DAY, "期    限", "日"},
    // The card: its value fields are labels, named with what they show.
    {IDD_CARD, IDC_TITLE, "処理事項"},
    {IDD_CARD, IDC_CARD_DEADLINE, "期限"},
    {IDD_CARD, IDC_PROGRESS, "進捗", "％"},
    {IDD_CARD, IDC_PERSON, "責任者"},
    {IDD_CARD, IDC_PRIORITY, "優先度"},
    {IDD_CARD, IDC_MEMO, "メモ"},
    // The options and the password.
    {IDD_OPTIONS, IDC_OPT_DATE_SEP, "日付ﾄｰｸﾝｽﾀｲﾙ"},
    {IDD_OPTIONS, IDC_OPT_TOKEN_PREVIEW, "現在のﾄｰｸﾝ"},
    {IDD_OPTIONS, IDC_OPT_FOLLOW_PROGRESS, "進捗", "％以下の項目を"},
    {IDD_OPTIONS, IDC_OPT_FOLLOW_DAYS, "フォローアップ設定", "日前にフォローアップ"},
    {IDD_OPTIONS, IDC_OPT_SUBTITLE, "備忘録のサブタイトル"},
    {IDD_PASSWORD, IDC_PWD_ENTRY, "パスワード入力"},
};

}  // namespace hibinote
