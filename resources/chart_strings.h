#pragma once
// Fixed texts of the progress chart (UTF-8).

namespace hibinote {

inline constexpr char kChartCheckpoints[] = "CP";
inline constexpr char kChartPlan[] = "予定";
inline constexpr char kChartActual[] = "実績";
// The percentage scale, one label every ten percent.
inline constexpr const char* kChartScale[11] = {"0",  "10", "20", "30", "40",    "50",
                                                "60", "70", "80", "90", "100(%)"};
inline constexpr char kChartDateSep[] = "/";

}  // namespace hibinote
