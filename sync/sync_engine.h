#pragma once
// Two-way sync of a schedule with a CalDAV collection, one to-do resource
// per item, items and to-dos matched by UID.
//
// Items are merged field by field against the version both sides last
// agreed on (model/item_merge.h), and an upload patches the server's last
// copy of the to-do, so that what other programs keep in it stays.
//
// Order of work, so that a sync stopped at any point loses nothing and the
// next one finishes without duplicates: list the server's changes, fetch
// them, keep the server's side of every conflict in NAME.conflicts.ics,
// write to the server (each write conditional on the ETag last seen), then
// replace the schedule (atomically, only when it changed), and last the
// sync state. Each write is journaled before it is sent (sync_journal.h),
// and what the schedule took once it is saved, so that the next sync after
// a stop knows its own uploads and the versions both sides agreed on. An
// item whose digest equals the server's copy is the same item, whatever
// the state says, which is what makes a repeated step harmless.

#include <ctime>
#include <functional>
#include <iosfwd>
#include <string>

#include "model/calendar.h"

namespace hibinote {

// Where a sync can be stopped for a test.
enum class ESyncPoint {
  Written,         // the server took a write (its answer is journaled)
  BeforeSchedule,  // every write sent, the schedule not yet replaced
  BeforeState,     // the schedule replaced (when it changed), the state not yet
};

struct CSyncRequest {
  std::string m_strSchedule;
  std::string m_strUrl;
  std::string m_strNetrcFile;  // "" for ~/.netrc (which may be missing)
  std::string m_strCaFile;
  bool m_bAllowHttp = false;
  bool m_bPasswordStdin = false;
  // Lets a sync go on when one side holds none of the items the last sync
  // saw (which deletes them all on the other side).
  bool m_bAllowMassDelete = false;
  // Shows "n/N to-dos" on err while the items are gone through (for a
  // terminal: a long first sync says how far it is).
  bool m_bShowProgress = false;
  long m_nTimeoutSeconds = 30;
  // For tests of a sync stopped midway: called where a kill leaves the
  // files as they are, with the number of writes the server took so far.
  // Unset in use.
  std::function<void(ESyncPoint point, int writes)> m_fnAtPoint;
};

// Runs one sync; prints the outcome on out and every problem on err, each
// naming the collection without a login. Returns the exit status: 0, or 1
// with the schedule unchanged.
int RunSync(const CSyncRequest& request, const CDate& today, std::time_t now, std::ostream& out,
            std::ostream& err);

class CCollection;

// The same with a collection given (the sync's model tests hold one in
// memory): the request's URL, netrc and TLS settings are not used.
int RunSync(const CSyncRequest& request, CCollection& collection, const CDate& today, std::time_t now,
            std::ostream& out, std::ostream& err);

// NAME.conflicts.ics beside NAME.scd (through a link, beside the file it
// points to).
std::string ConflictsPath(const std::string& schedule);

}  // namespace hibinote
