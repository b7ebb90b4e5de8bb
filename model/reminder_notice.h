#pragma once
// The desktop notification that stands for one schedule's reminders: the
// schedule's name as the summary and, in the body, each notice that lists
// something under a short heading with the number of its lines, then its
// first few lines as the notice shows them and how many more. Plain UTF-8
// text; whoever sends it escapes it for a server that reads markup.

#include <string>
#include <string_view>
#include <vector>

namespace hibinote {

struct CReminderNotice {
  std::string m_strSummary;
  std::string m_strBody;
  bool m_bUrgent = false;  // something is overdue
  bool operator==(const CReminderNotice&) const = default;
};

// What a notice lists, in CP932 as the file holds it (titles, or the
// due-today and follow-up lines), in the notice's order.
struct CReminderLists {
  std::vector<std::string> m_overdue;
  std::vector<std::string> m_checkPoint;
  std::vector<std::string> m_dueToday;
  std::vector<std::string> m_followUp;
  bool Empty() const {
    return m_overdue.empty() && m_checkPoint.empty() && m_dueToday.empty() && m_followUp.empty();
  }
};

inline constexpr size_t kReminderLinesShown = 3;
// A longer line is cut there (in characters) and ends in "…".
inline constexpr size_t kReminderLineChars = 80;

// name: the schedule's name, UTF-8. damaged, when given, is set when a
// text held bytes that are not CP932 (they show as U+FFFD).
CReminderNotice MakeReminderNotice(std::string_view name, const CReminderLists& lists,
                                   bool* damaged = nullptr);
// A protected schedule: its name, and that it is protected; nothing else.
CReminderNotice MakeProtectedNotice(std::string_view name);
// A schedule that could not be read: its name and the message.
CReminderNotice MakeFailureNotice(std::string_view name, std::string_view message);

}  // namespace hibinote
