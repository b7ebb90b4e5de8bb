#pragma once
// Fixed texts of the completion forecast (UTF-8). The forecast is built in
// model/predict.cpp from these pieces and the item's stored texts.

namespace hibinote {

inline constexpr char kPredictProgressHead[] = "現在の進捗度：";
inline constexpr char kPredictProgressDone[] = "100";
inline constexpr char kPredictProgressTail[] = " % 完了\n\n";
inline constexpr char kPredictAverageHead[] = "平均の進捗度：";
inline constexpr char kPredictAverageTail[] = " %／日\n\n";
inline constexpr char kPredictEndDone[] = "\n\n\n\n本処理事項は作業を完了しています。";
inline constexpr char kPredictEndNoCheckpoint[] = "\n\n\n\nチェックポイント未通過です。";
inline constexpr char kPredictEndNoProgress[] = " 作業が全く進んでいないため、\n予測出来ません。";
// The pace is so slow that the finishing day lies beyond the calendar's reach.
inline constexpr char kPredictEndTooSlow[] =
    "\n\n\n\n現在のペースでは完了日を予測できません。\n（完了までの日数が大きすぎます。）";
inline constexpr char kPredictDateHead[] = "現状の進捗具合での予測完了日\n     ";
inline constexpr char kPredictYear[] = " 年 ";
inline constexpr char kPredictMonth[] = " 月 ";
inline constexpr char kPredictDay[] = " 日 \n\n";
inline constexpr char kPredictDeadlineHead[] = "現在設定されている期限\n     ";
inline constexpr char kPredictEndOverdue[] = "\n\n\n\n期限を超過しています。";
inline constexpr char kPredictRateHead[] = "期限に間に合わせるためには ";
inline constexpr char kPredictRateTail[] = "%/日の割合で作業を進めてください。";

}  // namespace hibinote
