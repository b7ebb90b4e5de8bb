#pragma once
// What a sync does with each item, as data: pure functions from what the
// last sync saw (the state), what the server lists and holds now, and
// what the schedule holds, to one action per UID. No request is made
// here; the engine carries the actions out.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sync/collection.h"
#include "sync/sync_state.h"

namespace hibinote {

// ---- the server's side ----

// What to fetch after a listing, and what the listing alone says is gone.
struct CFetchPlan {
  std::vector<std::string> m_vFetch;       // paths, as the server names them
  std::set<std::string> m_setGoneUids;     // known items whose member is not listed
  std::vector<std::string> m_vGoneOthers;  // state keys of unreadable members gone
};

CFetchPlan PlanFetch(const CSyncState& state, const CRemoteListing& listing);

// A fetched member as read: found, and holding one to-do of ours with a
// usable UID (readable), or not.
struct CMemberRead {
  std::string m_strPath;
  std::string m_strEtag;
  bool m_bFound = false;
  bool m_bReadable = false;
  std::string m_strUid;  // when readable
};

struct CRemoteSides {
  std::map<std::string, size_t> m_mapFetched;  // UID -> the member (index into the reads)
  std::set<std::string> m_setGone;             // known UIDs the server holds no more
  std::vector<size_t> m_vUnreadable;           // members left alone (kept as others)
  std::vector<size_t> m_vDuplicates;           // a second member of one UID: left alone
  std::vector<std::string> m_vGoneOthers;      // state keys of others gone
};

// A member that moved holds its item still; a member at a known path that
// now holds another UID means the old item is gone there (unless it moved).
CRemoteSides ClassifyMembers(const CSyncState& state, const CFetchPlan& plan,
                             const std::vector<CMemberRead>& reads);

// ---- one item ----

enum class ERemote {
  Absent,     // not on the server, nor known to have been
  Unchanged,  // its member was not fetched: the ETag the last sync saw
  Fetched,    // its member was fetched: new, changed or only moved
  Gone,       // the last sync saw it; the server holds it no more
};

struct CItemSides {
  bool m_bHere = false;         // the schedule holds it
  bool m_bKnown = false;        // the last sync saw it on both sides
  bool m_bChangedHere = false;  // differs from what the last sync saw, or new
  ERemote m_eThere = ERemote::Absent;
  bool m_bChangedThere = false;  // fetched and differs from the last sync's, or new
  bool m_bSame = false;          // held on both sides alike (when fetched)
};

enum class ESyncAction {
  None,         // unchanged on both sides
  Record,       // alike on both sides (also only moved there): the state takes the server's version
  Upload,       // changed here only: the server's copy is patched
  UploadNew,    // new here, or changed here after the server deleted it
  Download,     // changed there only
  DownloadNew,  // new there, or changed there after the schedule deleted it
  Merge,        // changed on both sides, or on both without a common past
  DeleteHere,   // deleted there, unchanged here
  DeleteThere,  // deleted here, unchanged there
  Forget,       // deleted on both sides
};

const char* SyncActionName(ESyncAction action);

// Whether losing gone of the known items on one side looks like that side
// lost them all (emptied, made anew, restored from an old copy) rather
// than like deletions: more than one goes, and nine in ten or more. One
// item deleted is a deletion, however small the schedule.
bool IsMassDeletion(size_t known, size_t gone);

ESyncAction DecideItem(const CItemSides& sides);

}  // namespace hibinote
