#pragma once
// The few CalDAV requests a sync needs, on one collection: its
// properties, the list of its members with their ETags (by RFC 6578
// change tracking where the server offers it, else a calendar-query), the
// data of chosen members, and conditional writes. Each failure comes back
// as a message that names the address, never the login.

#include <string>
#include <utility>
#include <vector>

#include "sync/collection.h"
#include "sync/collection_url.h"
#include "sync/dav_xml.h"
#include "sync/http_client.h"

namespace hibinote {

class CCalDavClient : public CCollection {
 public:
  CCalDavClient(CHttpClient& http, CCollectionUrl url);

  const CCollectionUrl& Url() const override { return m_url; }
  CStatus Probe(CCollectionInfo& info) override;
  CStatus List(const CCollectionInfo& info, const std::string& token, CRemoteListing& out) override;
  CStatus Fetch(const std::vector<std::string>& paths, std::vector<CRemoteData>& out) override;
  CWriteOutcome Put(const std::string& path, const std::string& body, const std::string& etag) override;
  CWriteOutcome Delete(const std::string& path, const std::string& etag) override;

  int WriteCount() const { return m_nWrites; }
  // The hrefs of answers that named no member of the collection (and so
  // were left out), as the server wrote them; taken by the caller.
  std::vector<std::string> TakeIgnored() override { return std::exchange(m_vIgnored, {}); }

  // The bounds on what a server's answer may cost.
  static constexpr size_t kMaxMembers = 100000;
  static constexpr size_t kMaxListBytes = size_t{64} << 20;
  static constexpr size_t kMaxResourceBytes = size_t{1} << 20;
  static constexpr size_t kFetchBatch = 200;
  static constexpr size_t kMaxFetchBytes = size_t{256} << 20;  // of one sync's fetches together

 private:
  CHttpResponse Report(const std::string& depth, const std::string& body, size_t maxBytes);
  std::string Problem(const std::string& url, const CHttpResponse& response) const;
  std::string WriteProblem(const std::string& url, const CHttpResponse& response) const;
  CStatus ListByQuery(CRemoteListing& out);

  CHttpClient& m_http;
  CCollectionUrl m_url;
  void Ignore(const std::string& href);

  int m_nWrites = 0;
  size_t m_nFetchedBytes = 0;
  std::vector<std::string> m_vIgnored;
};

}  // namespace hibinote
