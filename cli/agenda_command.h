#pragma once
// hibinote-cli agenda: what the open-time review would show on a day,
// without changing the file.

#include <optional>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/file_error.h"
#include "model/reminder_notice.h"

namespace hibinote {

// args: what follows "agenda" on the command line. Returns the exit code.
int RunAgenda(const std::vector<std::string>& args);

// The agenda of one file on a day, as agenda computes it, for the
// reminders: the four notices' lines (CP932), or why there are none.
struct CFileAgenda {
  enum class EState { Ok, Unreadable, Protected, PasswordRefused };
  EState m_eState = EState::Ok;
  CFileResult m_load;  // why it is unreadable
  CReminderLists m_lists;
};
// password: the entry given for a protected file (nullopt: an empty one,
// refused), or nullptr when none is given.
CFileAgenda ComputeFileAgenda(const std::string& path, const CDate& today, bool timeOfDay,
                              const std::optional<std::string>* password);

}  // namespace hibinote
