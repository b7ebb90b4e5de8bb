#include "sync/sync_engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interchange/field_mapping.h"
#include "interchange/ics_import.h"
#include "interchange/todo_patch.h"
#include "model/edit_marker.h"
#include "model/file_io.h"
#include "model/file_stamp.h"
#include "model/item_identity.h"
#include "model/item_merge.h"
#include "model/password.h"
#include "model/result.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"
#include "resources/interchange_messages.h"
#include "sync/caldav_client.h"
#include "sync/netrc.h"
#include "sync/sync_decision.h"
#include "sync/sync_journal.h"
#include "sync/sync_lock.h"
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
  bool m_bHistory = false;            // it carries this program's review mode and history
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

// The server's version of an item as the merge takes it: with the
// application of the version it is compared with (ref), and, for a to-do
// that carries no history of this program, ref's review mode, checkpoint
// and history (the import could only have started them afresh).
CSceduleData Theirs(const CRemoteItem& remote, const CSceduleData& ref) {
  CSceduleData theirs = *remote.m_pItem;
  CopyField(ref, theirs, EItemField::Application);
  if (!remote.m_bHistory) {
    for (EItemField field :
         {EItemField::ReviewMode, EItemField::CheckPoint, EItemField::CheckPlan, EItemField::History}) {
      CopyField(ref, theirs, field);
    }
  }
  return theirs;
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

// The note of an application the import left out.
bool IsApplicationNote(const std::string& note) {
  const std::string_view format = kNoteApplicationNotTaken;
  const std::string_view tail = format.substr(format.find("%3") + 2);
  return note.size() >= tail.size() && note.compare(note.size() - tail.size(), tail.size(), tail) == 0;
}

// What the state learns of an upload the journal holds: the schedule's
// item as the sync loaded it is the version both sides agreed on (the
// server's copy, if it differs, holds what the sync merged in from there),
// unless the schedule was saved with the item as merged and sent.
CSyncEntry JournalEntry(const CJournalWrite& write, const std::string& etag, const std::string& text) {
  const CSceduleData& agreed = write.m_bSaved ? write.m_agreed : write.m_loaded;
  CSyncEntry entry{write.m_strPath, etag, SyncDigest(agreed)};
  entry.m_bHasBase = true;
  entry.m_base = agreed;
  entry.m_strText = text;
  return entry;
}

std::string ItemName(const CSceduleData& item) {
  return "\"" + CalendarText(item.m_strTitle) + "\" (" + item.m_strUid + ")";
}

class CSyncRun {
 public:
  CSyncRun(const CSyncRequest& request, CCollection* collection, const CDate& today, std::time_t now,
           std::ostream& out, std::ostream& err)
      : m_request(request), m_pDav(collection), m_today(today), m_now(now), m_out(out), m_err(err) {}

  int Run();

 private:
  int Fail(const std::string& message) {
    m_err << "hibinote-cli: sync: " << message << "\n";
    return 1;
  }
  void Note(const std::string& message) { m_out << "note: " << message << "\n"; }

  // Reads a fetched member; false when it holds no to-do of ours to take.
  bool ReadRemote(CRemoteData& data, CRemoteItem& out);
  // What the state keeps of an item both sides now hold alike.
  void Agree(const std::string& uid, const CSceduleData& item, const std::string& path,
             const std::string& etag, const std::string& text) {
    CSyncEntry& entry = m_state.m_mapItems[uid];
    entry = CSyncEntry{path, etag, SyncDigest(item)};
    entry.m_bHasBase = true;
    entry.m_base = item;
    entry.m_base.m_strUid.clear();
    entry.m_strText = text;
  }
  // Merges the server's version into item (base: the last agreed version,
  // or none); a field changed on both sides is kept as a conflict.
  CStatus MergeIn(CSceduleData& item, const CSceduleData* base, const CRemoteItem& remote,
                  CSceduleData& theirs);
  CStatus WriteItem(const std::string& uid, const CSceduleData& loaded, CSceduleData& item,
                    const CSceduleData* base, std::string path, std::string etag, std::string text,
                    std::optional<CSceduleData> reference);
  // The state as the journal of a stopped sync says: its answered writes
  // before the listing, and those whose answer never came once the
  // server's copies are fetched.
  void TakeJournal();
  CStatus TakeUnanswered(const CRemoteSides& sides, std::vector<CRemoteItem>& items);
  void AtPoint(ESyncPoint point) {
    if (m_request.m_fnAtPoint) m_request.m_fnAtPoint(point, m_nWrites);
  }
  void KeepConflict(const CRemoteItem& remote);
  void TakeOwnChanges(const CCollectionInfo& info);
  CStatus WriteConflicts();
  // Returns the number of items that took their UIDs back.
  int RecoverIdentities(CSceduleDoc& doc, const CRemoteSides& sides, const std::vector<CRemoteItem>& items);

  const CSyncRequest& m_request;
  CCollection* m_pDav;  // given, or the CalDAV client made by Run
  CDate m_today;
  std::time_t m_now;
  std::ostream& m_out;
  std::ostream& m_err;

  CSyncState m_state;
  std::string m_strConflicts;  // VTODO blocks to keep
  int m_nConflicts = 0;
  int m_nRefused = 0;  // uploads the server refused
  // The members this run wrote or deleted (decoded paths).
  std::set<std::string> m_setWritten;
  CSyncJournal m_journal;
  int m_nWrites = 0;                     // that the server took
  std::vector<std::string> m_vUploaded;  // UIDs of the uploads it took
};

// The token listed before this run's own writes would make the next sync
// list them again (and rewrite the state of an idle sync). When the
// changes since that token are this run's writes alone, the token after
// them is taken.
void CSyncRun::TakeOwnChanges(const CCollectionInfo& info) {
  CRemoteListing since;
  if (!m_pDav->List(info, m_state.m_strSyncToken, since).Ok() || since.m_bComplete) return;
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
  out.m_bHistory = TodoCarriesHistory(out.m_strData);
  // A to-do without a usable UID could not be told again at the next sync.
  return IsUsableUid(out.m_pItem->m_strUid);
}

void CSyncRun::KeepConflict(const CRemoteItem& remote) {
  m_strConflicts += TodoBlocks(remote.m_strData);
  ++m_nConflicts;
}

CStatus CSyncRun::WriteConflicts() {
  if (m_strConflicts.empty()) return {};
  const std::string path = ConflictsPath(m_request.m_strSchedule);
  std::string text;
  const CFileResult read = ReadSideFile(path, text);
  // Conflicts kept earlier are never written over.
  if (!read.Ok() && read.m_eError != EFileError::NotFound)
    return Failure(FormatFileMessage(read.m_eError, path));
  static constexpr char kEnd[] = "END:VCALENDAR";
  const size_t end = text.rfind(kEnd);
  if (end == std::string::npos) {
    text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hibinote//sync conflicts//EN\r\n";
  } else {
    text.resize(end);
  }
  text += m_strConflicts;
  text += "END:VCALENDAR\r\n";
  const CFileResult written = WriteSideFile(path, text, NeighbourFileMode(m_request.m_strSchedule));
  if (!written.Ok()) return Failure(FormatFileMessage(written.m_eError, path));
  m_strConflicts.clear();
  return {};
}

CStatus CSyncRun::MergeIn(CSceduleData& item, const CSceduleData* base, const CRemoteItem& remote,
                          CSceduleData& theirs) {
  theirs = Theirs(remote, base != nullptr ? *base : item);
  std::vector<EItemField> conflicts;
  if (base != nullptr) {
    CItemMerge merge = MergeItem(*base, item, theirs);
    const std::string uid = item.m_strUid;
    item = std::move(merge.m_merged);
    item.m_strUid = uid;
    conflicts = std::move(merge.m_conflicts);
  } else {
    // Without a common past every field that differs is a conflict.
    conflicts = ChangedFields(theirs, item);
  }
  if (conflicts.empty()) return {};
  KeepConflict(remote);
  if (const CStatus kept = WriteConflicts(); !kept.Ok()) return kept;
  std::string names;
  for (EItemField field : conflicts) names += (names.empty() ? "" : ", ") + std::string(ItemFieldName(field));
  Note("the to-do " + ItemName(item) + " changed on both sides in " + names +
       ": the schedule's value is on the server, the server's to-do is kept in " +
       ConflictsPath(m_request.m_strSchedule));
  return {};
}

// Puts item on the server at path: over version etag, whose text is the
// member's (text "" with etag "": a new member). reference is what that
// text holds as an item; only the fields item differs from it in are
// written. When the server's copy changed meanwhile (412), it is merged
// in and the write repeated over it, a bounded number of times; item
// ends as both sides hold it.
CStatus CSyncRun::WriteItem(const std::string& uid, const CSceduleData& loaded, CSceduleData& item,
                            const CSceduleData* base, std::string path, std::string etag, std::string text,
                            std::optional<CSceduleData> reference) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string body;
    if (text.empty() || !reference) {
      body = TodoResource(item, m_now);
    } else {
      const std::vector<EItemField> fields = ChangedFields(*reference, item);
      if (fields.empty()) {
        Agree(uid, item, path, etag, text);
        return {};
      }
      body = PatchTodo(text, item, fields, m_now);
    }
    if (const CStatus noted = m_journal.Upload(uid, path, body, loaded); !noted.Ok()) return noted;
    const CWriteOutcome put = m_pDav->Put(path, body, etag);
    if (put.m_eResult == EWriteResult::Failed) return Failure(put.m_strError);
    if (put.m_eResult == EWriteResult::Refused) {
      // One member the server will not take must not stop the others; the
      // state does not record it, so the next sync tries again.
      Note(put.m_strError + "; the item " + uid + " stays in the schedule and is sent again next sync");
      ++m_nRefused;
      return {};
    }
    if (put.m_eResult == EWriteResult::Done) {
      if (const CStatus noted = m_journal.Done(uid, path, put.m_strEtag, &item); !noted.Ok()) return noted;
      m_vUploaded.push_back(uid);
      Agree(uid, item, path, put.m_strEtag, body);
      m_setWritten.insert(DecodedPath(path));
      ++m_nWrites;
      AtPoint(ESyncPoint::Written);
      return {};
    }
    std::vector<CRemoteData> fetched;
    if (const CStatus got = m_pDav->Fetch({path}, fetched); !got.Ok()) return got;
    if (fetched.empty() || !fetched[0].m_bFound) {
      etag.clear();  // gone meanwhile: make it anew
      text.clear();
      continue;
    }
    CRemoteItem remote;
    if (!ReadRemote(fetched[0], remote) || remote.m_pItem->m_strUid != uid) {
      // Someone else's member under the name: it stays, the item goes beside it.
      path = NewResourcePath(m_pDav->Url(), uid + "-" + std::to_string(attempt + 1));
      etag.clear();
      text.clear();
      continue;
    }
    CSceduleData theirs;
    if (const CStatus merged = MergeIn(item, base, remote, theirs); !merged.Ok()) return merged;
    etag = remote.m_strEtag;
    text = remote.m_strData;
    reference = theirs;
  }
  return Failure(m_pDav->Url().Display() + ": the server's copy of " + path +
                 " keeps changing; try again later");
}

void CSyncRun::TakeJournal() {
  for (const auto& [uid, item] : m_journal.Items()) {
    if (!item.m_done) continue;
    if (item.m_done->m_bDelete) {
      m_state.m_mapItems.erase(uid);
    } else {
      // No ETag: the member is fetched again, since the server's copy may
      // hold what the stopped sync merged in and the schedule never got.
      m_state.m_mapItems[uid] = JournalEntry(*item.m_done, "", item.m_done->m_strBody);
    }
  }
}

CStatus CSyncRun::TakeUnanswered(const CRemoteSides& sides, std::vector<CRemoteItem>& items) {
  for (const auto& [uid, item] : m_journal.Items()) {
    if (!item.m_pending) continue;
    const CJournalWrite& write = *item.m_pending;
    if (write.m_bDelete) {
      // Gone, by that deletion or another: the item is gone on both sides.
      if (sides.m_setGone.count(uid) != 0) m_state.m_mapItems.erase(uid);
      continue;
    }
    // An upload whose answer never came is the server's copy when that
    // holds the item as uploaded.
    const auto fetched = sides.m_mapFetched.find(uid);
    if (fetched == sides.m_mapFetched.end()) continue;
    const CRemoteItem& remote = items[fetched->second];
    if (DecodedPath(remote.m_strPath) != DecodedPath(write.m_strPath)) continue;
    CRemoteData sent{write.m_strPath, "", write.m_strBody, true};
    CRemoteItem uploaded;
    if (!ReadRemote(sent, uploaded) ||
        SyncDigest(Theirs(uploaded, write.m_loaded)) != SyncDigest(Theirs(remote, write.m_loaded)))
      continue;
    m_state.m_mapItems[uid] = JournalEntry(write, remote.m_strEtag, remote.m_strData);
    // So that a sync stopped again knows it too.
    if (const CStatus noted = m_journal.Done(uid, write.m_strPath, remote.m_strEtag); !noted.Ok())
      return noted;
  }
  return {};
}

// Items whose identity file was lost or damaged got fresh UIDs at the
// load. Those the state recognises, by their whole fingerprint or else by
// their title, take back the UIDs they have on the server; so do those
// whole alike to the server's copy of a to-do no item holds (a sync
// stopped while it saved the schedule took them from the server, and
// their identities were not kept).
int CSyncRun::RecoverIdentities(CSceduleDoc& doc, const CRemoteSides& sides,
                                const std::vector<CRemoteItem>& items) {
  std::set<std::string> held;
  for (int i = 0; i < doc.ItemCount(); ++i) held.insert(doc.Item(i).m_strUid);
  std::unordered_multimap<uint64_t, std::string> byDigest;
  std::unordered_multimap<uint64_t, std::string> byTitle;
  for (const auto& [uid, entry] : m_state.m_mapItems) {
    if (held.count(uid) != 0) continue;
    byDigest.emplace(entry.m_nDigest, uid);
    if (entry.m_bHasBase) byTitle.emplace(TitleFingerprint(entry.m_base), uid);
  }
  for (const auto& [uid, index] : sides.m_mapFetched) {
    if (held.count(uid) != 0) continue;
    const auto known = m_state.m_mapItems.find(uid);
    const bool based = known != m_state.m_mapItems.end() && known->second.m_bHasBase;
    byDigest.emplace(SyncDigest(based ? Theirs(items[index], known->second.m_base) : *items[index].m_pItem),
                     uid);
  }
  if (byDigest.empty()) return 0;
  std::set<std::string> taken;
  int recovered = 0;
  for (const bool byWhole : {true, false}) {
    for (int i = 0; i < doc.ItemCount(); ++i) {
      CSceduleData& item = doc.Item(i);
      if (m_state.m_mapItems.count(item.m_strUid) != 0 || sides.m_mapFetched.count(item.m_strUid) != 0)
        continue;
      const auto range =
          byWhole ? byDigest.equal_range(SyncDigest(item)) : byTitle.equal_range(TitleFingerprint(item));
      for (auto it = range.first; it != range.second; ++it) {
        if (taken.insert(it->second).second) {
          item.m_strUid = it->second;
          ++recovered;
          break;
        }
      }
    }
  }
  if (recovered == 0) return 0;
  Note(std::to_string(recovered) + (recovered == 1 ? " item" : " items") +
       " without their identities (the file " + ItemIdentityPath(m_request.m_strSchedule) +
       " was missing or damaged) keep the UIDs the server knows them by");
  return recovered;
}

int CSyncRun::Run() {
  const std::string& schedule = m_request.m_strSchedule;
  CCollectionUrl url;
  if (m_pDav != nullptr) {
    url = m_pDav->Url();
  } else if (const CStatus parsed = ParseCollectionUrl(m_request.m_strUrl, m_request.m_bAllowHttp, url);
             !parsed.Ok()) {
    return Fail(parsed.Error());
  }
  const std::string shown = url.Display();
  if (IsScheduleHeldModified(schedule)) {
    return Fail(schedule +
                " is open in the window program with unsaved changes; save or close it there, then sync");
  }
  const std::string folder = SyncStateFolder();
  if (folder.empty()) return Fail("cannot place the sync state: neither XDG_STATE_HOME nor HOME is set");
  const std::string absolute = AbsolutePath(schedule);
  // One sync of a schedule at a time: two at once would both upload its
  // new items, each under UIDs of its own.
  if (const CStatus made = MakeStateFolder(folder); !made.Ok()) return Fail(made.Error());
  CSyncLock lock;
  bool busy = false;
  if (const CStatus taken = lock.Take(SyncLockPath(folder, absolute), 10000, busy); !taken.Ok())
    return Fail(taken.Error());
  if (busy) return Fail("another sync of " + schedule + " is running; try again when it has ended");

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

  std::optional<CHttpClient> http;
  std::unique_ptr<CCalDavClient> dav;
  if (m_pDav == nullptr) {
    const bool netrcGiven = !m_request.m_strNetrcFile.empty();
    CHttpSettings settings;
    settings.m_strCaFile = m_request.m_strCaFile;
    settings.m_nTimeoutSeconds = m_request.m_nTimeoutSeconds;
    const std::string netrc = netrcGiven ? m_request.m_strNetrcFile : DefaultNetrcPath();
    if (const CStatus read = ReadNetrcLogin(netrc, url.NetrcHost(), netrcGiven, settings.m_login);
        !read.Ok()) {
      return Fail(read.Error());
    }
    http.emplace(settings);
    // The client holds the one copy it needs; this one goes.
    explicit_bzero(settings.m_login.m_strPassword.data(), settings.m_login.m_strPassword.size());
    dav = std::make_unique<CCalDavClient>(*http, url);
    m_pDav = dav.get();
  }

  const std::string statePath = SyncStatePath(folder, absolute, shown);
  std::string complaint;
  std::string stateText;
  const bool stateRead = LoadSyncState(statePath, m_state, complaint, &stateText);
  m_journal.Open(SyncJournalPath(statePath), absolute, shown, stateText);
  if (!stateRead) {
    // The journal of a state that cannot be read says nothing either.
    Note(complaint + "; syncing as the first time (items equal on both sides stay one)");
    m_state = CSyncState();
  } else {
    m_journal.Load(complaint);
    if (!complaint.empty()) Note(complaint);
    TakeJournal();
  }
  m_state.m_strUrl = shown;
  m_state.m_strSchedule = absolute;

  // 1. What the server holds, and what changed there since the last sync.
  CCollectionInfo info;
  if (const CStatus probed = m_pDav->Probe(info); !probed.Ok()) return Fail(probed.Error());
  CRemoteListing listing;
  if (const CStatus listed = m_pDav->List(info, m_state.m_strSyncToken, listing); !listed.Ok())
    return Fail(listed.Error());
  for (const std::string& href : m_pDav->TakeIgnored()) {
    Note(shown + ": the server named " + href + ", which is no member of the collection; ignored");
  }
  const CFetchPlan plan = PlanFetch(m_state, listing);
  std::vector<CRemoteData> fetched;
  if (const CStatus got = m_pDav->Fetch(plan.m_vFetch, fetched); !got.Ok()) return Fail(got.Error());
  std::vector<CRemoteItem> items(fetched.size());
  std::vector<CMemberRead> reads(fetched.size());
  for (size_t i = 0; i < fetched.size(); ++i) {
    reads[i].m_strPath = fetched[i].m_strPath;
    reads[i].m_strEtag = fetched[i].m_strEtag;
    reads[i].m_bFound = fetched[i].m_bFound;
    if (!fetched[i].m_bFound) continue;
    reads[i].m_bReadable = ReadRemote(fetched[i], items[i]);
    if (reads[i].m_bReadable) reads[i].m_strUid = items[i].m_pItem->m_strUid;
  }
  const CRemoteSides sides = ClassifyMembers(m_state, plan, reads);
  for (const std::string& key : sides.m_vGoneOthers) m_state.m_mapOthers.erase(key);
  for (size_t i : sides.m_vUnreadable) {
    bool known = false;
    for (const auto& [path, etag] : m_state.m_mapOthers)
      known = known || DecodedPath(path) == DecodedPath(reads[i].m_strPath);
    if (!known) {
      Note(shown + ": " + reads[i].m_strPath + " holds no to-do that a schedule can take; left alone");
      for (const std::string& why : items[i].m_vNotes) Note(reads[i].m_strPath + ": " + why);
    }
    m_state.m_mapOthers[reads[i].m_strPath] = reads[i].m_strEtag;
  }
  for (size_t i : sides.m_vDuplicates) {
    Note(shown + ": " + reads[i].m_strPath + " holds the to-do " + reads[i].m_strUid +
         " a second time; left alone");
    m_state.m_mapOthers[reads[i].m_strPath] = reads[i].m_strEtag;
  }
  for (const auto& [uid, index] : sides.m_mapFetched) m_state.m_mapOthers.erase(reads[index].m_strPath);
  if (const CStatus taken = TakeUnanswered(sides, items); !taken.Ok()) return Fail(taken.Error());

  // 2. Each item by UID: what changed on either side, and what to do.
  // Whoever loaded the schedule since its identities were lost (this sync,
  // the window program) gave its items fresh UIDs.
  if (RecoverIdentities(doc, sides, items) > 0) {
    if (const CFileResult kept = SaveItemIdentity(schedule, doc); !kept.Ok())
      return Fail(FormatFileMessage(kept.m_eError, kept.m_strPath));
  }
  std::unordered_map<std::string, int> local;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const std::string& uid = doc.Item(i).m_strUid;
    if (uid.empty() || !local.emplace(uid, i).second) {
      return Fail(schedule + " holds item " + std::to_string(i + 1) + " without an identity of its own");
    }
  }

  // Never wipe a side because the other lost everything: an emptied or
  // re-made collection, or a schedule emptied by mistake.
  if (!m_state.m_mapItems.empty() && !m_request.m_bAllowMassDelete) {
    size_t goneThere = 0;
    size_t goneHere = 0;
    for (const auto& [uid, entry] : m_state.m_mapItems) {
      if (sides.m_setGone.count(uid) != 0) ++goneThere;
      if (local.count(uid) == 0) ++goneHere;
    }
    const size_t count = m_state.m_mapItems.size();
    const std::string known = std::to_string(count);
    const auto left = [count](size_t gone) {
      return gone == count ? std::string("none") : "only " + std::to_string(count - gone);
    };
    if (IsMassDeletion(count, goneThere)) {
      return Fail(shown + " holds " + left(goneThere) + " of the " + known +
                  " to-dos the last sync saw there (was the collection emptied, made anew or restored from "
                  "an old copy?); nothing was changed. To delete them from " +
                  schedule +
                  " too, sync with --allow-mass-delete; to send the schedule to the collection "
                  "again, delete the sync state " +
                  statePath + " and sync");
    }
    if (IsMassDeletion(count, goneHere)) {
      return Fail(schedule + " holds " + left(goneHere) + " of the " + known +
                  " items the last sync saw in it; nothing was changed. To delete them from " + shown +
                  " too, sync with --allow-mass-delete");
    }
  }

  std::set<std::string> uids;
  for (const auto& [uid, index] : local) uids.insert(uid);
  for (const auto& [uid, entry] : m_state.m_mapItems) uids.insert(uid);
  for (const auto& [uid, index] : sides.m_mapFetched) uids.insert(uid);

  int upAdded = 0, upChanged = 0, upDeleted = 0, downAdded = 0, downChanged = 0, downDeleted = 0;
  std::vector<std::pair<int, std::unique_ptr<CSceduleData>>> replace;
  std::vector<int> drop;
  std::vector<std::unique_ptr<CSceduleData>> add;

  const bool progress = m_request.m_bShowProgress && uids.size() >= 20;
  auto shownAt = std::chrono::steady_clock::now();
  size_t done = 0;
  for (const std::string& uid : uids) {
    if (progress && std::chrono::steady_clock::now() - shownAt > std::chrono::milliseconds(250)) {
      shownAt = std::chrono::steady_clock::now();
      m_err << "\r" << done << "/" << uids.size() << " to-dos" << std::flush;
    }
    ++done;
    const auto s = m_state.m_mapItems.find(uid);
    const auto l = local.find(uid);
    const auto r = sides.m_mapFetched.find(uid);
    const bool inState = s != m_state.m_mapItems.end();
    const CSceduleData* mine = l != local.end() ? &doc.Item(l->second) : nullptr;
    CRemoteItem* remote = r != sides.m_mapFetched.end() ? &items[r->second] : nullptr;
    const CSceduleData* base = inState && s->second.m_bHasBase ? &s->second.m_base : nullptr;
    const CSceduleData* ref = base != nullptr ? base : mine;

    CItemSides item;
    item.m_bHere = mine != nullptr;
    item.m_bKnown = inState;
    item.m_bChangedHere = mine != nullptr && (!inState || s->second.m_nDigest != SyncDigest(*mine));
    std::optional<CSceduleData> theirs;
    if (remote != nullptr) {
      item.m_eThere = ERemote::Fetched;
      theirs = ref != nullptr ? Theirs(*remote, *ref) : *remote->m_pItem;
      const uint64_t digest = SyncDigest(*theirs);
      item.m_bChangedThere = !inState || s->second.m_nDigest != digest;
      item.m_bSame = mine != nullptr && SyncDigest(*mine) == digest;
    } else if (sides.m_setGone.count(uid) != 0) {
      item.m_eThere = ERemote::Gone;
    } else if (inState) {
      item.m_eThere = ERemote::Unchanged;
    }
    const ESyncAction action = DecideItem(item);
    // The application of a to-do the schedule keeps its own for is not left out.
    if (remote != nullptr) {
      const bool appKept = mine != nullptr && action != ESyncAction::DownloadNew &&
                           !(mine->m_strAppPath.empty() && mine->m_strAppParam.empty());
      for (const std::string& note : remote->m_vNotes) {
        if (!(appKept && IsApplicationNote(note))) Note(remote->m_strPath + ": " + note);
      }
    }

    switch (action) {
      case ESyncAction::None:
        // A state from before bases were kept learns this one.
        if (inState && base == nullptr && mine != nullptr) {
          s->second.m_bHasBase = true;
          s->second.m_base = *mine;
          s->second.m_base.m_strUid.clear();
        }
        break;
      case ESyncAction::Record:
        Agree(uid, *mine, remote->m_strPath, remote->m_strEtag, remote->m_strData);
        break;
      case ESyncAction::Upload:
      case ESyncAction::Merge: {
        CSceduleData merged = *mine;
        std::string path, etag, text;
        std::optional<CSceduleData> reference;
        if (remote != nullptr) {
          path = remote->m_strPath;
          etag = remote->m_strEtag;
          text = remote->m_strData;
          if (action == ESyncAction::Merge) {
            CSceduleData seen;
            if (const CStatus merge = MergeIn(merged, base, *remote, seen); !merge.Ok())
              return Fail(merge.Error());
            reference = seen;
          } else {
            reference = *theirs;
          }
        } else {
          path = s->second.m_strPath;
          etag = s->second.m_strEtag;
          text = s->second.m_strText;
          if (base != nullptr) reference = *base;
          if (text.empty() || base == nullptr) {
            // A state from before texts were kept: the server's copy is
            // the base to patch.
            std::vector<CRemoteData> again;
            if (const CStatus got = m_pDav->Fetch({path}, again); !got.Ok()) return Fail(got.Error());
            CRemoteItem copy;
            if (!again.empty() && again[0].m_bFound && ReadRemote(again[0], copy) &&
                copy.m_pItem->m_strUid == uid) {
              etag = copy.m_strEtag;
              text = copy.m_strData;
              reference = Theirs(copy, *ref);
            } else {
              etag.clear();
              text.clear();
            }
          }
        }
        const int refused = m_nRefused;
        if (const CStatus written = WriteItem(uid, *mine, merged, base, path, etag, text, reference);
            !written.Ok())
          return Fail(written.Error());
        if (!merged.SameBody(*mine) || merged.m_strAppPath != mine->m_strAppPath) {
          replace.emplace_back(l->second, std::make_unique<CSceduleData>(merged));
          ++downChanged;
        }
        if (m_nRefused == refused && m_setWritten.count(DecodedPath(m_state.m_mapItems[uid].m_strPath)) != 0)
          ++upChanged;
        break;
      }
      case ESyncAction::UploadNew: {
        CSceduleData merged = *mine;
        const std::string path = NewResourcePath(url, uid);
        const int refused = m_nRefused;
        if (const CStatus written = WriteItem(uid, *mine, merged, nullptr, path, "", "", std::nullopt);
            !written.Ok())
          return Fail(written.Error());
        if (!merged.SameBody(*mine)) {
          replace.emplace_back(l->second, std::make_unique<CSceduleData>(merged));
          ++downChanged;
        }
        if (m_nRefused == refused) ++upAdded;
        break;
      }
      case ESyncAction::Download: {
        // Unchanged here: the schedule's item is the last agreed version.
        CSceduleData merged = *mine;
        CSceduleData seen;
        if (const CStatus merge = MergeIn(merged, base != nullptr ? base : mine, *remote, seen); !merge.Ok())
          return Fail(merge.Error());
        Agree(uid, merged, remote->m_strPath, remote->m_strEtag, remote->m_strData);
        replace.emplace_back(l->second, std::make_unique<CSceduleData>(merged));
        ++downChanged;
        break;
      }
      case ESyncAction::DownloadNew:
        if (inState)
          Note("the to-do " + uid + " changed on the server after it was deleted here; taken back");
        Agree(uid, *remote->m_pItem, remote->m_strPath, remote->m_strEtag, remote->m_strData);
        add.push_back(std::make_unique<CSceduleData>(*remote->m_pItem));
        ++downAdded;
        break;
      case ESyncAction::DeleteHere:
        drop.push_back(l->second);
        m_state.m_mapItems.erase(uid);
        ++downDeleted;
        break;
      case ESyncAction::DeleteThere: {
        const std::string path = remote != nullptr ? remote->m_strPath : s->second.m_strPath;
        const std::string etag = remote != nullptr ? remote->m_strEtag : s->second.m_strEtag;
        if (const CStatus noted = m_journal.Deletion(uid, path); !noted.Ok()) return Fail(noted.Error());
        const CWriteOutcome del = m_pDav->Delete(path, etag);
        if (del.m_eResult == EWriteResult::Failed) return Fail(del.m_strError);
        if (del.m_eResult == EWriteResult::Done) {
          if (const CStatus noted = m_journal.Done(uid, path, ""); !noted.Ok()) return Fail(noted.Error());
          m_setWritten.insert(DecodedPath(path));
          ++m_nWrites;
          AtPoint(ESyncPoint::Written);
        }
        if (del.m_eResult == EWriteResult::Changed) {
          std::vector<CRemoteData> again;
          if (const CStatus got = m_pDav->Fetch({path}, again); !got.Ok()) return Fail(got.Error());
          CRemoteItem back;
          if (!again.empty() && again[0].m_bFound && ReadRemote(again[0], back)) {
            Note("the to-do " + uid + " changed on the server after it was deleted here; taken back");
            Agree(uid, *back.m_pItem, back.m_strPath, back.m_strEtag, back.m_strData);
            add.push_back(std::make_unique<CSceduleData>(*back.m_pItem));
            ++downAdded;
            break;
          }
        }
        m_state.m_mapItems.erase(uid);
        ++upDeleted;
        break;
      }
      case ESyncAction::Forget: m_state.m_mapItems.erase(uid); break;
    }
  }

  if (progress) m_err << "\r" << uids.size() << "/" << uids.size() << " to-dos\n" << std::flush;

  // 3. The schedule, when the server changed it, and only if it is still
  // the file that was loaded.
  AtPoint(ESyncPoint::BeforeSchedule);
  const bool changed = !replace.empty() || !drop.empty() || !add.empty();
  bool full = false;
  if (changed) {
    // The items the schedule takes from the server, by UID.
    std::vector<std::string> took;
    for (const auto& [index, item] : replace) took.push_back(item->m_strUid);
    for (const auto& item : add) took.push_back(item->m_strUid);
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
    // What the state learns of them, should it not be saved. Should this
    // fail, the state saved next holds it all the same.
    const std::set<std::string> uploaded(m_vUploaded.begin(), m_vUploaded.end());
    std::vector<CJournalTaken> taken;
    for (const std::string& uid : took) {
      const auto entry = m_state.m_mapItems.find(uid);
      if (entry == m_state.m_mapItems.end() || !entry->second.m_bHasBase || uploaded.count(uid) != 0)
        continue;
      taken.push_back({uid, entry->second.m_strPath, entry->second.m_strEtag, entry->second.m_strText,
                       entry->second.m_base});
    }
    if (const CStatus noted = m_journal.Saved(m_vUploaded, taken); !noted.Ok()) Note(noted.Error());
  }
  if (full) {
    Note(schedule + " is full (" + std::to_string(CSceduleDoc::kMaxItems) +
         " items); the server's other new to-dos were not added and stay on the server");
  }

  // 4. The state, last. A token is kept only when everything it covers
  // was taken; else the next sync lists the same changes again.
  if (!full) m_state.m_strSyncToken = listing.m_strSyncToken;
  if (!full && !m_setWritten.empty() && info.m_bSyncCollection) TakeOwnChanges(info);
  AtPoint(ESyncPoint::BeforeState);
  if (const CStatus saved = SaveSyncState(statePath, m_state, stateText); !saved.Ok())
    return Fail(saved.Error());
  // The state holds every write now.
  if (const CStatus removed = m_journal.Remove(); !removed.Ok()) Note(removed.Error());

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
  CSyncRun run(request, nullptr, today, now, out, err);
  return run.Run();
}

int RunSync(const CSyncRequest& request, CCollection& collection, const CDate& today, std::time_t now,
            std::ostream& out, std::ostream& err) {
  CSyncRun run(request, &collection, today, now, out, err);
  return run.Run();
}

}  // namespace hibinote
