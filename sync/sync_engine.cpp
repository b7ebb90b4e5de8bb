#include "sync/sync_engine.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interchange/ics_export.h"
#include "interchange/ics_import.h"
#include "model/edit_marker.h"
#include "model/file_io.h"
#include "model/file_stamp.h"
#include "model/item_identity.h"
#include "model/password.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "sync/caldav_client.h"
#include "sync/netrc.h"
#include "sync/sync_state.h"

namespace hibinote {

namespace {

std::string AbsolutePath(const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) != nullptr) return real;
  return path;
}

// A to-do of the server, read into an item.
struct CRemoteItem {
  std::string m_strPath;
  std::string m_strEtag;
  std::string m_strData;
  std::unique_ptr<CSceduleData> m_pItem;
  uint64_t m_nDigest = 0;
  std::vector<std::string> m_vNotes;  // what the import held differently, or why it refused
};

// An item's application is this machine's to start: a to-do from the
// server never brings one (a calendar is data, never a program), so items
// are compared without it and the server's version of an item keeps the
// schedule's application.
uint64_t SyncDigest(const CSceduleData& item) {
  if (item.m_strAppPath.empty() && item.m_strAppParam.empty()) return ItemFingerprint(item);
  CSceduleData bare = item;
  bare.m_strAppPath.clear();
  bare.m_strAppParam.clear();
  return ItemFingerprint(bare);
}

// The item as one calendar resource: a document of its own, with default
// settings (a schedule's password and colours are not the server's to keep).
std::string ResourceBody(const CSceduleData& item, std::time_t now) {
  CSceduleDoc one;
  one.AddItem(std::make_unique<CSceduleData>(item));
  return ExportIcs(one, now);
}

// The VTODO blocks of a calendar text, each line ended by CR LF (an XML
// answer brings them with LF alone).
std::string TodoBlocks(const std::string& data) {
  std::string out;
  bool inTodo = false;
  size_t at = 0;
  while (at < data.size()) {
    size_t end = data.find('\n', at);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "BEGIN:VTODO") inTodo = true;
    if (inTodo) out += line + "\r\n";
    if (line == "END:VTODO") inTodo = false;
  }
  return out;
}

class CSyncRun {
 public:
  CSyncRun(const CSyncRequest& request, const CDate& today, std::time_t now, std::ostream& out,
           std::ostream& err)
      : m_request(request), m_today(today), m_now(now), m_out(out), m_err(err) {}

  int Run();

 private:
  int Fail(const std::string& message) {
    m_err << "hibinote-cli: sync: " << message << "\n";
    return 1;
  }
  void Note(const std::string& message) { m_out << "note: " << message << "\n"; }

  // Reads a fetched member; false when it holds no to-do of ours to take.
  bool ReadRemote(CRemoteData& data, CRemoteItem& out);
  std::string Upload(const std::string& uid, const CSceduleData& item, std::string path, std::string etag,
                     bool mayConflict);
  void KeepConflict(const CRemoteItem& remote);
  void TakeOwnChanges(const CCollectionInfo& info);
  std::string WriteConflicts();

  const CSyncRequest& m_request;
  CDate m_today;
  std::time_t m_now;
  std::ostream& m_out;
  std::ostream& m_err;

  std::unique_ptr<CCalDavClient> m_pDav;
  CSyncState m_state;
  std::string m_strConflicts;  // VTODO blocks to keep
  int m_nConflicts = 0;
  int m_nRefused = 0;  // uploads the server refused
  // The members this run wrote or deleted (decoded paths).
  std::set<std::string> m_setWritten;
};

// The token listed before this run's own writes would make the next sync
// list them again (and rewrite the state of an idle sync). When the
// changes since that token are this run's writes alone, the token after
// them is taken.
void CSyncRun::TakeOwnChanges(const CCollectionInfo& info) {
  CRemoteListing since;
  if (!m_pDav->List(info, m_state.m_strSyncToken, since).empty() || since.m_bComplete) return;
  std::unordered_map<std::string, CSyncEntry*> byPath;
  for (auto& [uid, entry] : m_state.m_mapItems) byPath[DecodedPath(entry.m_strPath)] = &entry;
  for (const std::string& path : since.m_vRemoved) {
    if (m_setWritten.count(DecodedPath(path)) == 0) return;
  }
  for (const CRemoteRef& ref : since.m_vPresent) {
    const std::string key = DecodedPath(ref.m_strPath);
    const auto entry = byPath.find(key);
    if (m_setWritten.count(key) == 0 || entry == byPath.end()) return;
    // Without the ETag a write answered with, a later change by someone
    // else could not be told from it.
    if (entry->second->m_strEtag.empty() || entry->second->m_strEtag != ref.m_strEtag) return;
  }
  m_state.m_strSyncToken = since.m_strSyncToken;
}

bool CSyncRun::ReadRemote(CRemoteData& data, CRemoteItem& out) {
  CSceduleDoc doc;
  const CIcsImport imported = ImportIcs(data.m_strData, m_today, doc);
  out.m_vNotes = imported.Ok() ? imported.m_vNotes : imported.m_vRefusals;
  // A member holds one to-do; one with several would lose the others when
  // the item is written back over it, so it is left alone.
  if (imported.Ok() && doc.ItemCount() > 1) {
    out.m_vNotes.push_back("it holds " + std::to_string(doc.ItemCount()) + " to-dos, where one is expected");
  }
  if (!imported.Ok() || doc.ItemCount() != 1) return false;
  out.m_strPath = data.m_strPath;
  out.m_strEtag = data.m_strEtag;
  out.m_strData = std::move(data.m_strData);
  out.m_pItem = std::make_unique<CSceduleData>(doc.Item(0));
  // A to-do without a usable UID could not be told again at the next sync.
  if (!IsUsableUid(out.m_pItem->m_strUid)) return false;
  out.m_nDigest = SyncDigest(*out.m_pItem);
  return true;
}

void CSyncRun::KeepConflict(const CRemoteItem& remote) {
  m_strConflicts += TodoBlocks(remote.m_strData);
  ++m_nConflicts;
}

std::string CSyncRun::WriteConflicts() {
  if (m_strConflicts.empty()) return "";
  const std::string path = ConflictsPath(m_request.m_strSchedule);
  std::string text;
  const CFileResult read = ReadSideFile(path, text);
  static constexpr char kEnd[] = "END:VCALENDAR";
  const size_t end = text.rfind(kEnd);
  if (!read.Ok() || end == std::string::npos) {
    text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hibinote//sync conflicts//EN\r\n";
  } else {
    text.resize(end);
  }
  text += m_strConflicts;
  text += "END:VCALENDAR\r\n";
  const CFileResult written = WriteSideFile(path, text, NeighbourFileMode(m_request.m_strSchedule));
  if (!written.Ok()) return FormatFileMessage(written.m_eError, path);
  m_strConflicts.clear();
  return "";
}

// Puts the item at path: over version etag, or new when etag is "". When
// the server's copy changed meanwhile (412), its version is kept as a
// conflict and the write repeated over it, a bounded number of times.
std::string CSyncRun::Upload(const std::string& uid, const CSceduleData& item, std::string path,
                             std::string etag, bool mayConflict) {
  const std::string body = ResourceBody(item, m_now);
  const uint64_t digest = SyncDigest(item);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const CWriteOutcome put = m_pDav->Put(path, body, etag);
    if (put.m_eResult == EWriteResult::Failed) return put.m_strError;
    if (put.m_eResult == EWriteResult::Refused) {
      // One member the server will not take must not stop the others; the
      // state does not record it, so the next sync tries again.
      Note(put.m_strError + "; the item " + uid + " stays in the schedule and is sent again next sync");
      ++m_nRefused;
      return "";
    }
    if (put.m_eResult == EWriteResult::Done) {
      m_state.m_mapItems[uid] = CSyncEntry{path, put.m_strEtag, digest};
      m_setWritten.insert(DecodedPath(path));
      return "";
    }
    std::vector<CRemoteData> fetched;
    if (const std::string bad = m_pDav->Fetch({path}, fetched); !bad.empty()) return bad;
    if (fetched.empty() || !fetched[0].m_bFound) {
      etag.clear();  // gone meanwhile: make it anew
      continue;
    }
    CRemoteItem remote;
    const std::string newEtag = fetched[0].m_strEtag;
    const bool readable = ReadRemote(fetched[0], remote);
    if (readable && remote.m_pItem->m_strUid == uid && remote.m_nDigest == digest) {
      m_state.m_mapItems[uid] = CSyncEntry{path, newEtag, digest};
      return "";
    }
    if (!readable || remote.m_pItem->m_strUid != uid) {
      // Someone else's member under the name: it stays, the item goes beside it.
      path = NewResourcePath(m_pDav->Url(), uid + "-" + std::to_string(attempt + 1));
      etag.clear();
      continue;
    }
    if (mayConflict && !remote.m_strData.empty()) {
      KeepConflict(remote);
      if (const std::string bad = WriteConflicts(); !bad.empty()) return bad;
    }
    etag = newEtag;
  }
  return m_pDav->Url().Display() + ": the server's copy of " + path + " keeps changing; try again later";
}

int CSyncRun::Run() {
  const std::string& schedule = m_request.m_strSchedule;
  CCollectionUrl url;
  if (const std::string bad = ParseCollectionUrl(m_request.m_strUrl, m_request.m_bAllowHttp, url);
      !bad.empty()) {
    return Fail(bad);
  }
  const std::string shown = url.Display();
  if (IsScheduleHeldModified(schedule)) {
    return Fail(schedule +
                " is open in the window program with unsaved changes; save or close it there, then sync");
  }

  CSceduleDoc doc;
  const CFileStamp loaded = CFileStamp::Of(schedule);
  const CFileResult load = doc.Load(schedule);
  if (!load.Ok()) return Fail(FormatFileMessage(load.m_eError, schedule));
  // Items given a UID by this load must keep it, or a stopped sync would
  // upload them again under new ones.
  if (doc.IdentityMatch().m_nMade > 0 && !doc.IdentityResult().Ok()) {
    return Fail(FormatFileMessage(doc.IdentityResult().m_eError, doc.IdentityResult().m_strPath) +
                " (the items' identities must be kept before they go to the server)");
  }
  if (!doc.m_strPassword.empty()) {
    if (!m_request.m_bPasswordStdin || !PasswordAccepted(doc, ReadPasswordLine(std::cin))) {
      m_err << kMsgPasswordError << "\n";
      if (!m_request.m_bPasswordStdin) {
        m_err
            << "hibinote-cli: the schedule is protected by a password; give it on the first line of standard "
               "input with --password-stdin\n";
      }
      return 1;
    }
  }

  const bool netrcGiven = !m_request.m_strNetrcFile.empty();
  CHttpSettings settings;
  settings.m_strCaFile = m_request.m_strCaFile;
  settings.m_nTimeoutSeconds = m_request.m_nTimeoutSeconds;
  const std::string netrc = netrcGiven ? m_request.m_strNetrcFile : DefaultNetrcPath();
  if (const std::string bad = ReadNetrcLogin(netrc, url.NetrcHost(), netrcGiven, settings.m_login);
      !bad.empty()) {
    return Fail(bad);
  }
  CHttpClient http(std::move(settings));
  m_pDav = std::make_unique<CCalDavClient>(http, url);

  const std::string folder = SyncStateFolder();
  if (folder.empty()) return Fail("cannot place the sync state: neither XDG_STATE_HOME nor HOME is set");
  const std::string absolute = AbsolutePath(schedule);
  const std::string statePath = SyncStatePath(folder, absolute, shown);
  std::string complaint;
  std::string stateText;
  if (!LoadSyncState(statePath, m_state, complaint, &stateText)) {
    Note(complaint + "; syncing as the first time (items equal on both sides stay one)");
    m_state = CSyncState();
  }
  m_state.m_strUrl = shown;
  m_state.m_strSchedule = absolute;

  // 1. What the server holds, and what changed there since the last sync.
  CCollectionInfo info;
  if (const std::string bad = m_pDav->Probe(info); !bad.empty()) return Fail(bad);
  CRemoteListing listing;
  if (const std::string bad = m_pDav->List(info, m_state.m_strSyncToken, listing); !bad.empty())
    return Fail(bad);

  std::unordered_map<std::string, std::string> uidByPath;  // decoded path -> UID
  for (const auto& [uid, entry] : m_state.m_mapItems) uidByPath[DecodedPath(entry.m_strPath)] = uid;
  std::unordered_map<std::string, std::string> otherByPath;  // decoded -> stored key
  for (const auto& [path, etag] : m_state.m_mapOthers) otherByPath[DecodedPath(path)] = path;

  std::set<std::string> removedUids;
  std::vector<std::string> toFetch;
  std::set<std::string> present;
  for (const CRemoteRef& ref : listing.m_vPresent) {
    const std::string key = DecodedPath(ref.m_strPath);
    present.insert(key);
    if (const auto known = uidByPath.find(key); known != uidByPath.end()) {
      if (m_state.m_mapItems[known->second].m_strEtag == ref.m_strEtag && !ref.m_strEtag.empty()) continue;
    } else if (const auto other = otherByPath.find(key); other != otherByPath.end()) {
      if (m_state.m_mapOthers[other->second] == ref.m_strEtag && !ref.m_strEtag.empty()) continue;
    }
    toFetch.push_back(ref.m_strPath);
  }
  const auto removedPath = [&](const std::string& key) {
    if (const auto known = uidByPath.find(key); known != uidByPath.end()) removedUids.insert(known->second);
    if (const auto other = otherByPath.find(key); other != otherByPath.end())
      m_state.m_mapOthers.erase(other->second);
  };
  if (listing.m_bComplete) {
    for (const auto& [key, uid] : uidByPath) {
      if (present.count(key) == 0) removedPath(key);
    }
    for (const auto& [key, stored] : std::unordered_map<std::string, std::string>(otherByPath)) {
      if (present.count(key) == 0) removedPath(key);
    }
  } else {
    for (const std::string& path : listing.m_vRemoved) removedPath(DecodedPath(path));
  }

  std::vector<CRemoteData> fetched;
  if (const std::string bad = m_pDav->Fetch(toFetch, fetched); !bad.empty()) return Fail(bad);
  std::unordered_map<std::string, CRemoteItem> remote;  // by UID: new or changed on the server
  for (CRemoteData& data : fetched) {
    const std::string key = DecodedPath(data.m_strPath);
    if (!data.m_bFound) {  // gone between the list and the fetch
      removedPath(key);
      continue;
    }
    const std::string path = data.m_strPath;
    const std::string etag = data.m_strEtag;
    CRemoteItem item;
    if (!ReadRemote(data, item)) {
      if (otherByPath.count(key) == 0) {
        Note(shown + ": " + path + " holds no to-do that a schedule can take; left alone");
        for (const std::string& why : item.m_vNotes) Note(path + ": " + why);
      }
      m_state.m_mapOthers[path] = etag;
      continue;
    }
    for (const std::string& note : item.m_vNotes) Note(path + ": " + note);
    const std::string uid = item.m_pItem->m_strUid;
    if (remote.count(uid) != 0) {
      Note(shown + ": " + path + " holds the to-do " + uid + " a second time; left alone");
      m_state.m_mapOthers[path] = etag;
      continue;
    }
    // A member that moved holds its item still.
    removedUids.erase(uid);
    m_state.m_mapOthers.erase(path);
    remote.emplace(uid, std::move(item));
  }

  // 2. Each item by UID: what changed on either side, and what to do.
  std::unordered_map<std::string, int> local;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const std::string& uid = doc.Item(i).m_strUid;
    if (uid.empty() || !local.emplace(uid, i).second) {
      return Fail(schedule + " holds item " + std::to_string(i + 1) + " without an identity of its own");
    }
  }
  std::set<std::string> uids;
  for (const auto& [uid, index] : local) uids.insert(uid);
  for (const auto& [uid, entry] : m_state.m_mapItems) uids.insert(uid);
  for (const auto& [uid, item] : remote) uids.insert(uid);

  int upAdded = 0, upChanged = 0, upDeleted = 0, downAdded = 0, downChanged = 0, downDeleted = 0;
  std::vector<std::pair<int, std::unique_ptr<CSceduleData>>> replace;
  std::vector<int> drop;
  std::vector<std::unique_ptr<CSceduleData>> add;

  for (const std::string& uid : uids) {
    const auto s = m_state.m_mapItems.find(uid);
    const auto l = local.find(uid);
    const auto r = remote.find(uid);
    const bool inState = s != m_state.m_mapItems.end();
    const bool inLocal = l != local.end();
    const bool fromServer = r != remote.end();
    const bool goneThere = !fromServer && removedUids.count(uid) != 0;
    const CSceduleData* item = inLocal ? &doc.Item(l->second) : nullptr;
    const uint64_t digest = inLocal ? SyncDigest(*item) : 0;
    const bool changedHere = inLocal && (!inState || s->second.m_nDigest != digest);
    const bool changedThere = fromServer && (!inState || r->second.m_nDigest != s->second.m_nDigest);
    const auto record = [&](const CRemoteItem& from) {
      m_state.m_mapItems[uid] = CSyncEntry{from.m_strPath, from.m_strEtag, from.m_nDigest};
    };

    if (inLocal && fromServer && digest == r->second.m_nDigest) {
      record(r->second);  // the same on both sides (also a step repeated after a stop)
      continue;
    }
    if (inLocal && changedHere && fromServer && changedThere) {
      // Both changed: the schedule's version goes to the server, the
      // server's is kept beside the schedule first.
      KeepConflict(r->second);
      if (const std::string bad = WriteConflicts(); !bad.empty()) return Fail(bad);
      const int refused = m_nRefused;
      if (const std::string bad = Upload(uid, *item, r->second.m_strPath, r->second.m_strEtag, true);
          !bad.empty()) {
        return Fail(bad);
      }
      if (m_nRefused == refused) ++upChanged;
      continue;
    }
    if (inLocal && changedHere) {
      std::string path = inState ? s->second.m_strPath : NewResourcePath(url, uid);
      std::string etag = inState && !goneThere ? s->second.m_strEtag : std::string();
      if (fromServer) {  // the server's copy only moved or got a new ETag
        path = r->second.m_strPath;
        etag = r->second.m_strEtag;
      }
      const int refused = m_nRefused;
      if (const std::string bad = Upload(uid, *item, path, etag, true); !bad.empty()) return Fail(bad);
      if (m_nRefused == refused) ++(inState && !goneThere ? upChanged : upAdded);
      continue;
    }
    if (inLocal && fromServer) {  // changed there only
      auto changed = std::make_unique<CSceduleData>(*r->second.m_pItem);
      changed->m_strAppPath = item->m_strAppPath;
      changed->m_strAppParam = item->m_strAppParam;
      replace.emplace_back(l->second, std::move(changed));
      record(r->second);
      ++downChanged;
      continue;
    }
    if (inLocal && goneThere) {  // deleted there, unchanged here
      drop.push_back(l->second);
      m_state.m_mapItems.erase(uid);
      ++downDeleted;
      continue;
    }
    if (inLocal) continue;  // unchanged on both sides
    if (fromServer && inState && !changedThere) {
      s->second.m_strPath = r->second.m_strPath;  // only moved or given a new ETag there
      s->second.m_strEtag = r->second.m_strEtag;
    } else if (fromServer) {
      // New there, or changed there after the schedule deleted it: the
      // change wins over the deletion.
      if (inState) Note("the to-do " + uid + " changed on the server after it was deleted here; taken back");
      add.push_back(std::make_unique<CSceduleData>(*r->second.m_pItem));
      record(r->second);
      ++downAdded;
      continue;
    }
    if (inState && !goneThere) {  // deleted here, unchanged there
      const CWriteOutcome del = m_pDav->Delete(s->second.m_strPath, s->second.m_strEtag);
      if (del.m_eResult == EWriteResult::Failed) return Fail(del.m_strError);
      if (del.m_eResult == EWriteResult::Done) m_setWritten.insert(DecodedPath(s->second.m_strPath));
      if (del.m_eResult == EWriteResult::Changed) {
        std::vector<CRemoteData> again;
        if (const std::string bad = m_pDav->Fetch({s->second.m_strPath}, again); !bad.empty())
          return Fail(bad);
        CRemoteItem back;
        if (!again.empty() && again[0].m_bFound && ReadRemote(again[0], back)) {
          Note("the to-do " + uid + " changed on the server after it was deleted here; taken back");
          add.push_back(std::make_unique<CSceduleData>(*back.m_pItem));
          m_state.m_mapItems[uid] = CSyncEntry{back.m_strPath, back.m_strEtag, back.m_nDigest};
          ++downAdded;
          continue;
        }
      }
      m_state.m_mapItems.erase(uid);
      ++upDeleted;
      continue;
    }
    m_state.m_mapItems.erase(uid);  // deleted on both sides
  }

  // 3. The schedule, when the server changed it, and only if it is still
  // the file that was loaded.
  const bool changed = !replace.empty() || !drop.empty() || !add.empty();
  bool full = false;
  if (changed) {
    for (auto& [index, item] : replace) doc.Item(index) = std::move(*item);
    std::sort(drop.begin(), drop.end());
    for (auto it = drop.rbegin(); it != drop.rend(); ++it) doc.RemoveItem(*it);
    for (auto& item : add) {
      if (!doc.CanAddItem()) {
        m_state.m_mapItems.erase(item->m_strUid);
        full = true;
        --downAdded;
        continue;
      }
      doc.AddItem(std::move(item));
    }
    if (IsScheduleHeldModified(schedule) || !CFileStamp::Of(schedule).SameAs(loaded)) {
      return Fail(schedule + " changed while the sync ran; it was left as it is; sync again");
    }
    const CFileResult saved = doc.Save(schedule);
    if (!saved.Ok()) return Fail(FormatFileMessage(saved.m_eError, schedule));
  }
  if (full) {
    Note(schedule + " is full (" + std::to_string(CSceduleDoc::kMaxItems) +
         " items); the server's other new to-dos were not added and stay on the server");
  }

  // 4. The state, last. A token is kept only when everything it covers
  // was taken; else the next sync lists the same changes again.
  if (!full) m_state.m_strSyncToken = listing.m_strSyncToken;
  if (!full && !m_setWritten.empty() && info.m_bSyncCollection) TakeOwnChanges(info);
  if (const std::string bad = SaveSyncState(statePath, m_state, stateText); !bad.empty()) return Fail(bad);

  const int up = upAdded + upChanged + upDeleted;
  const int down = downAdded + downChanged + downDeleted;
  if (up == 0 && down == 0 && m_nRefused == 0) {
    m_out << schedule << " and " << shown << " are in step\n";
  } else {
    m_out << "synced " << schedule << " with " << shown << ": to the server " << upAdded << " added, "
          << upChanged << " changed, " << upDeleted << " deleted; from the server " << downAdded << " added, "
          << downChanged << " changed, " << downDeleted << " deleted\n";
  }
  if (m_nConflicts > 0) {
    m_out << m_nConflicts << (m_nConflicts == 1 ? " item was" : " items were")
          << " changed on both sides: the schedule's version is on the server, the server's is kept in "
          << ConflictsPath(schedule) << "\n";
  }
  if (m_nRefused > 0) {
    m_out << m_nRefused << (m_nRefused == 1 ? " item" : " items")
          << " the server refused (named above) stay in the schedule only\n";
  }
  return 0;
}

}  // namespace

std::string ConflictsPath(const std::string& schedule) {
  std::string base = ResolveSymbolicLink(schedule);
  const size_t slash = base.rfind('/');
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) base.resize(dot);
  return base + ".conflicts.ics";
}

int RunSync(const CSyncRequest& request, const CDate& today, std::time_t now, std::ostream& out,
            std::ostream& err) {
  CSyncRun run(request, today, now, out, err);
  return run.Run();
}

}  // namespace hibinote
