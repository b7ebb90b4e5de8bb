#pragma once
// What a sync needs of a collection of to-dos: its properties, the list of
// its members with their ETags, their data, and conditional writes. The
// CalDAV client is the one the tool uses; the sync's model tests hold a
// collection in memory below it.

#include <string>
#include <vector>

#include "model/result.h"
#include "sync/collection_url.h"

namespace hibinote {

struct CCollectionInfo {
  bool m_bSyncCollection = false;
  std::string m_strSyncToken;
};

struct CRemoteRef {
  std::string m_strPath;  // as the server names it, on our origin
  std::string m_strEtag;
};

struct CRemoteListing {
  bool m_bComplete = true;              // false: a delta since the token given
  std::vector<CRemoteRef> m_vPresent;   // new or changed (delta) or every member (complete)
  std::vector<std::string> m_vRemoved;  // paths (delta only)
  std::string m_strSyncToken;           // "" when the server tracks no changes
};

struct CRemoteData {
  std::string m_strPath;
  std::string m_strEtag;
  std::string m_strData;
  bool m_bFound = false;
};

// Refused: the server would not take this member (its content or size),
// which says nothing of the others.
enum class EWriteResult { Done, Changed, Refused, Failed };

struct CWriteOutcome {
  EWriteResult m_eResult = EWriteResult::Failed;
  std::string m_strEtag;  // the new ETag, when the server gave one
  std::string m_strError;
  long m_nStatus = 0;
};

class CCollection {
 public:
  virtual ~CCollection() = default;

  virtual const CCollectionUrl& Url() const = 0;
  // Each fails with the message, naming the collection.
  virtual CStatus Probe(CCollectionInfo& info) = 0;
  // A delta since token when the collection still knows it, else every member.
  virtual CStatus List(const CCollectionInfo& info, const std::string& token, CRemoteListing& out) = 0;
  virtual CStatus Fetch(const std::vector<std::string>& paths, std::vector<CRemoteData>& out) = 0;
  // etag "" creates (If-None-Match: *), else replaces exactly that version.
  virtual CWriteOutcome Put(const std::string& path, const std::string& body, const std::string& etag) = 0;
  virtual CWriteOutcome Delete(const std::string& path, const std::string& etag) = 0;
  // What the collection's answers named that is no member (shown as text).
  virtual std::vector<std::string> TakeIgnored() { return {}; }
};

}  // namespace hibinote
