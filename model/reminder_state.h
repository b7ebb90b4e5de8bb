#pragma once
// Which schedules the desktop reminders have shown on a day, so that each
// is shown at most once a day. One line per schedule, "YYYY-MM-DD", a tab
// and the schedule's path; lines of any other shape are ignored. Only the
// day last marked is kept: an earlier day's lines can no longer matter.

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

  bool WasShown(const std::string& schedule, const CDate& day) const;
  // A path with a line break cannot be held and is not remembered. True
  // when the state changed (and wants saving).
  bool MarkShown(const std::string& schedule, const CDate& day);

 private:
  std::string m_strDay;  // YYYY-MM-DD of the lines kept
  std::vector<std::string> m_schedules;
};

// $XDG_STATE_HOME/hibinote/reminders, else ~/.local/state/hibinote/reminders
// (an XDG_STATE_HOME that is not absolute is ignored, as the base directory
// rules ask). Empty when neither variable gives a folder.
std::string ReminderStatePath(const char* xdgStateHome, const char* home);

// YYYY-MM-DD (read back by ParseIsoDay of calendar.h).
std::string IsoDayText(const CDate& day);

}  // namespace hibinote
