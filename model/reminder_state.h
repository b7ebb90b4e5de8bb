#pragma once
// Which schedules the desktop reminders have shown on a day, so that each
// is shown at most once a day, and which got a notification of an error
// instead (a missing or damaged file), so that the error is shown once a
// day but the reminder still comes once the file can be read. One record
// per schedule, each ended by a NUL so that a path may hold any other
// byte: "YYYY-MM-DD", a tab, "shown" or "error", a tab and the path.
// Files of the older form, one line "YYYY-MM-DD", tab, path per shown
// schedule, are read too. Records of any other shape are ignored. Only the
// day last marked is kept: an earlier day's records can no longer matter.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar.h"
#include "file_io.h"

namespace hibinote {

class CReminderState {
 public:
  // A missing file is an empty state; other read errors are returned.
  CFileResult Load(const std::string& path);
  // Written through the atomic replace: a failed write keeps the old state.
  CFileResult Save(const std::string& path) const;

  void Parse(std::string_view text);
  std::string Text() const;

  // The day's reminder of the schedule was shown.
  bool WasShown(const std::string& schedule, const CDate& day) const;
  // A notification of the schedule's error was shown that day.
  bool WasErrorShown(const std::string& schedule, const CDate& day) const;
  // True when the state changed (and wants saving); an empty path is not
  // remembered.
  bool MarkShown(const std::string& schedule, const CDate& day);
  bool MarkErrorShown(const std::string& schedule, const CDate& day);

 private:
  bool Mark(std::vector<std::string>& list, const std::string& schedule, const CDate& day);
  void Add(std::string_view day, std::string_view kind, std::string_view schedule);

  std::string m_strDay;  // YYYY-MM-DD of the records kept
  std::vector<std::string> m_schedules;
  std::vector<std::string> m_errors;
};

// $XDG_STATE_HOME/hibinote/reminders, else ~/.local/state/hibinote/reminders
// (an XDG_STATE_HOME that is not absolute is ignored, as the base directory
// rules ask). Empty when neither variable gives a folder.
std::string ReminderStatePath(const char* xdgStateHome, const char* home);

// YYYY-MM-DD (read back by ParseIsoDay of calendar.h).
std::string IsoDayText(const CDate& day);

}  // namespace hibinote
