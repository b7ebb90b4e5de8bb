#pragma once
// The sync's writes to the server as they happen: each upload and deletion
// is written down (and on disk) before it is sent, and marked done once
// the server has answered. A sync stopped between its writes and the save
// of its state leaves the journal behind; the next sync reads it, so that
// the server's copies of its own uploads are taken as the version both
// sides agreed on, not as someone else's change, and a later edit or
// deletion in the schedule is not undone by them.
//
// Once the sync has saved the schedule, it says so for each item it wrote
// (the schedule then holds the version the sync merged and uploaded) and
// writes down each item the schedule took from the server: those are the
// versions both sides agreed on.
//
// It lives beside the sync state, private, and names the schedule, the
// collection and the state it was begun over: once that state has been
// replaced, the journal is spent. Records are appended; one cut off by a
// kill was never sent, and is dropped.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/result.h"
#include "model/schedule_data.h"

namespace hibinote {

struct CJournalWrite {
  bool m_bDelete = false;
  std::string m_strPath;
  std::string m_strBody;  // an upload's calendar text
  CSceduleData m_loaded;  // an upload: the item as the schedule held it (no UID)
  bool m_bDone = false;   // the server answered that it was done
  std::string m_strEtag;  // the ETag it answered with, "" when none
  // An answered upload: the item as the sync merged and sent it (no UID),
  // and whether the schedule was saved with it since.
  bool m_bHasAgreed = false;
  CSceduleData m_agreed;
  bool m_bSaved = false;
};

// An item the schedule took from the server: what the state learns of it.
struct CJournalTaken {
  std::string m_strUid;
  std::string m_strPath;
  std::string m_strEtag;
  std::string m_strText;  // the member's calendar text
  CSceduleData m_agreed;  // the item as the schedule now holds it (no UID)
};

// One item's writes that the state does not know of (an item taken from
// the server is one answered write, its text as the body).
struct CJournalItem {
  std::optional<CJournalWrite> m_done;     // the last write the server took
  std::optional<CJournalWrite> m_pending;  // a later one whose answer never came
};

// NAME-DIGEST.journal beside NAME-DIGEST.state.
std::string SyncJournalPath(const std::string& statePath);

class CSyncJournal {
 public:
  CSyncJournal() = default;
  CSyncJournal(const CSyncJournal&) = delete;
  CSyncJournal& operator=(const CSyncJournal&) = delete;
  ~CSyncJournal();

  // The journal of this schedule, collection and state (its bytes as
  // loaded). Nothing is read yet: without Load, a journal found there is
  // replaced at the first write.
  void Open(const std::string& path, const std::string& schedule, const std::string& url,
            const std::string& stateText);
  // Reads it. Missing or spent: no writes (a spent one is removed).
  // Damaged, unreadable, another user's, or another schedule's or
  // collection's: no writes, and the complaint says so.
  void Load(std::string& complaint);

  const std::map<std::string, CJournalItem>& Items() const { return m_mapItems; }

  // Each record is on disk before these return.
  CStatus Upload(const std::string& uid, const std::string& path, const std::string& body,
                 const CSceduleData& loaded);
  CStatus Deletion(const std::string& uid, const std::string& path);
  // agreed: for an upload this run merged and sent, the item as sent.
  CStatus Done(const std::string& uid, const std::string& path, const std::string& etag,
               const CSceduleData* agreed = nullptr);
  // The schedule is saved: it holds the uploaded items as their answered
  // uploads sent them, and the taken ones as the server's copies.
  CStatus Saved(const std::vector<std::string>& uploaded, const std::vector<CJournalTaken>& taken);

  // Once a state that holds every write is saved: the journal goes.
  CStatus Remove();

 private:
  CStatus Append(const std::string& line);
  CStatus Start();
  std::string Header() const;
  CStatus Fault(const std::string& what, int err) const;

  std::string m_strPath;
  std::string m_strSchedule;
  std::string m_strUrl;
  std::string m_strState;  // digest of the state's bytes
  std::map<std::string, CJournalItem> m_mapItems;
  bool m_bAppend = false;  // the file holds a current journal to go on with
  size_t m_nKeep = 0;      // its whole records' bytes
  int m_fd = -1;
};

}  // namespace hibinote
