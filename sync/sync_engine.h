#pragma once
// Two-way sync of a schedule with a CalDAV collection, one to-do resource
// per item, items and to-dos matched by UID.
//
// Order of work, so that a sync stopped at any point loses nothing and the
// next one finishes without duplicates: list the server's changes, fetch
// them, keep the server's side of every conflict in NAME.conflicts.ics,
// write to the server (each write conditional on the ETag last seen), then
// replace the schedule (atomically, only when it changed), and last the
// sync state. An item whose digest equals the server's copy is the same
// item, whatever the state says, which is what makes a repeated step
// harmless.

#include <ctime>
#include <iosfwd>
#include <string>

#include "model/calendar.h"

namespace hibinote {

struct CSyncRequest {
  std::string m_strSchedule;
  std::string m_strUrl;
  std::string m_strNetrcFile;  // "" for ~/.netrc (which may be missing)
  std::string m_strCaFile;
  bool m_bAllowHttp = false;
  bool m_bPasswordStdin = false;
  long m_nTimeoutSeconds = 30;
};

// Runs one sync; prints the outcome on out and every problem on err, each
// naming the collection without a login. Returns the exit status: 0, or 1
// with the schedule unchanged.
int RunSync(const CSyncRequest& request, const CDate& today, std::time_t now, std::ostream& out,
            std::ostream& err);

// NAME.conflicts.ics beside NAME.scd (through a link, beside the file it
// points to).
std::string ConflictsPath(const std::string& schedule);

}  // namespace hibinote
