#pragma once
// What the last sync of one schedule with one collection saw: the
// collection's sync token and, for each member, its path, its ETag, the
// UID and digest of the item it held, that item as both sides agreed on
// it (the base of a three-way merge) and the member's calendar text (the
// base of an upload, so that what other programs keep in it stays). It lives under
// $XDG_STATE_HOME/hibinote/sync/ and is replaced atomically, after the
// schedule, so that a sync stopped anywhere leaves a state that is at
// worst older than the truth, never newer.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "model/result.h"
#include "model/schedule_data.h"

namespace hibinote {

struct CSyncEntry {
  CSyncEntry() = default;
  CSyncEntry(std::string path, std::string etag, uint64_t digest)
      : m_strPath(std::move(path)), m_strEtag(std::move(etag)), m_nDigest(digest) {}

  std::string m_strPath;  // on the collection's origin, as the server names it
  std::string m_strEtag;
  uint64_t m_nDigest = 0;  // of the item as both sides last held it
  // Both unknown in a state written before they were kept.
  bool m_bHasBase = false;
  CSceduleData m_base;    // the item as both sides last held it
  std::string m_strText;  // the member's calendar text as last seen, "" when unknown
};

struct CSyncState {
  std::string m_strUrl;                          // the collection, display form
  std::string m_strSchedule;                     // the schedule's absolute path
  std::string m_strSyncToken;                    // "" when none
  std::map<std::string, CSyncEntry> m_mapItems;  // by UID
  // Members that hold no to-do this program can read, by path: their ETag,
  // so that they are fetched again only when they change.
  std::map<std::string, std::string> m_mapOthers;
};

// $XDG_STATE_HOME/hibinote/sync (or ~/.local/state/...), "" when unknown.
std::string SyncStateFolder();

// The file for this pair: the schedule's name and a digest of both.
std::string SyncStatePath(const std::string& folder, const std::string& schedule, const std::string& url);

// The lock file that keeps a second sync of the schedule from running
// beside the first, whatever the collection.
std::string SyncLockPath(const std::string& folder, const std::string& schedule);

// Creates the folder and its parents, private.
CStatus MakeStateFolder(const std::string& folder);

// A missing file is an empty state (true); a damaged one is refused
// (false, with the complaint), and the sync treats it as a first sync.
// text, when given, receives the file's bytes.
bool LoadSyncState(const std::string& path, CSyncState& out, std::string& complaint,
                   std::string* text = nullptr);

// The file's bytes for a state.
std::string FormatSyncState(const CSyncState& state);

// Creates the folders (private) and replaces the file, unless it holds
// these bytes already (previous: as loaded).
CStatus SaveSyncState(const std::string& path, const CSyncState& state, const std::string& previous = "");

}  // namespace hibinote
