#pragma once
// Names of this program's X- properties in calendar files. Changing one
// breaks reading the calendars written before.

#include "resources/version.h"

namespace hibinote::ics {

// On the VCALENDAR: the document's settings.
inline constexpr char kDateSep[] = "X-HIBINOTE-DATE-SEP";
inline constexpr char kFollowUp[] = "X-HIBINOTE-FOLLOW-UP";
inline constexpr char kFollowDays[] = "X-HIBINOTE-FOLLOW-DAYS";
inline constexpr char kFollowProgress[] = "X-HIBINOTE-FOLLOW-PROGRESS";
inline constexpr char kAutoDelete[] = "X-HIBINOTE-AUTO-DELETE";
inline constexpr char kReserved[] = "X-HIBINOTE-RESERVED";
inline constexpr char kSubTitle[] = "X-HIBINOTE-SUBTITLE";
inline constexpr char kPassword[] = "X-HIBINOTE-PASSWORD";  // scrambled as in the file
inline constexpr char kColors[] = "X-HIBINOTE-COLORS";
inline constexpr char kFont[] = "X-HIBINOTE-FONT";
// The calendar's display name in other programs (the subtitle).
inline constexpr char kCalName[] = "X-WR-CALNAME";

// On each VTODO. The review mode is always written; it marks a to-do that
// carries this program's history (possibly none).
inline constexpr char kReviewMode[] = "X-HIBINOTE-REVIEW-MODE";
inline constexpr char kCheckpoint[] = "X-HIBINOTE-CHECKPOINT";
inline constexpr char kTrace[] = "X-HIBINOTE-TRACE";
inline constexpr char kAppPath[] = "X-HIBINOTE-APP-PATH";
inline constexpr char kAppParam[] = "X-HIBINOTE-APP-PARAM";
// Verbatim texts, written only where the standard property cannot give
// them back exactly.
inline constexpr char kRawTitle[] = "X-HIBINOTE-TITLE";
inline constexpr char kRawMemo[] = "X-HIBINOTE-MEMO";
inline constexpr char kRawPerson[] = "X-HIBINOTE-PERSON";
inline constexpr char kRawPriority[] = "X-HIBINOTE-PRIORITY";
inline constexpr char kRawProgress[] = "X-HIBINOTE-PROGRESS";
inline constexpr char kRawDeadline[] = "X-HIBINOTE-DEADLINE";

inline constexpr char kProdId[] = "-//Hibinote//hibinote-cli " HIBINOTE_VERSION "//JA";

}  // namespace hibinote::ics
