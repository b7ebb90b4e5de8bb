/*
 * Runs the requests of a to-do sync against one CalDAV collection: PROPFIND checks it, REPORT
 * lists and reads its members, PUT and DELETE change them. Probe fills the CCollectionInfo by
 * which List chooses between a sync-collection report and a plain calendar-query. The paths List
 * gives can be handed to Fetch, and the ETags make Put and Delete conditional. Reads end in a
 * CStatus, writes in a CWriteOutcome that tells a conflict from a failure. The ignored hrefs, the
 * write count and the fetched byte total add up over the client's calls and are not reset here.
 */
#include "sync/caldav_client.h"

#include <algorithm>
#include <utility>

namespace hibinote {

namespace {

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr char kXmlType[] = "Content-Type: application/xml; charset=utf-8";

// The size test keeps a lone quote mark from passing as both the opening and the closing one. abc
// becomes "abc", while "abc" and the weak form W/"abc" stay as they are.
std::string Quoted(const std::string& etag) {
  // ETags come quoted from the server; a bare one is quoted here.
  if (etag.size() >= 2 && (etag.front() == '"' || etag.rfind("W/\"", 0) == 0) && etag.back() == '"')
    return etag;
  return "\"" + etag + "\"";
}

bool Is2xx(long status) { return status >= 200 && status < 300; }

}  // namespace

CCalDavClient::CCalDavClient(CHttpClient& http, CCollectionUrl url) : m_http(http), m_url(std::move(url)) {}

// Notes an href that gave no usable path. The collection's own href is left out, since servers
// list it among its members, and after 20 entries further ones are dropped.
void CCalDavClient::Ignore(const std::string& href) {
  if (IsCollectionHref(m_url, href) || m_vIgnored.size() >= 20) return;
  // Shown as text: control bytes escaped, cut short.
  std::string shown;
  // The cut to 200 bytes comes before the escaping, so a shown text can still grow to 800
  // characters when each byte is escaped.
  for (const char c : href.substr(0, 200)) {
    // Without this cast, bytes from 0x80 up could be negative as plain char, pass the test below
    // 0x20 and index kHex out of range.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    } else {
      shown += c;
    }
  }
  m_vIgnored.push_back(std::move(shown));
}

// Put and Delete use this instead of Problem, which would take a 403 for a refused login and send
// the user to the netrc file.
std::string CCalDavClient::WriteProblem(const std::string& url, const CHttpResponse& response) const {
  // A login that may read but not write (a task list shared read-only).
  if (response.m_eFailure == EHttpFailure::None && response.m_nStatus == 403) {
    return url + ": the server does not let this login change the collection (HTTP 403)";
  }
  return Problem(url, response);
}

// Turns an answer the caller has already judged a failure into one line of text. Transport
// failures come first, because the HTTP status matters only once a whole answer has arrived.
std::string CCalDavClient::Problem(const std::string& url, const CHttpResponse& response) const {
  switch (response.m_eFailure) {
    case EHttpFailure::None: break;
    case EHttpFailure::Connect: return url + ": cannot reach the server (" + response.m_strError + ")";
    case EHttpFailure::Tls:
      return url + ": the server's certificate is not trusted or TLS failed (" + response.m_strError +
             "); for a private CA give --cacert FILE";
    case EHttpFailure::Timeout:
      return url + ": the server did not answer within " + std::to_string(m_http.TimeoutSeconds()) +
             " seconds";
    case EHttpFailure::Dropped:
      return url + ": the server closed the connection before its answer was complete (" +
             response.m_strError + ")";
    case EHttpFailure::TooLarge: return url + ": the server's answer is larger than a sync accepts";
    case EHttpFailure::Other: return url + ": the request failed (" + response.m_strError + ")";
  }
  const long status = response.m_nStatus;
  const std::string code = "HTTP " + std::to_string(status);
  // Single codes are tested before the ranges, so these get their own advice and do not fall
  // through to the bare "answered" text at the end.
  if (status == 401 || status == 403) {
    const std::string where =
        m_http.HasLogin() ? "check the entry for " + m_url.NetrcHost() + " in the netrc file"
                          : "add 'machine " + m_url.NetrcHost() + " login NAME password SECRET' to ~/.netrc";
    return url + ": the server refused the login (" + code + "); " + where;
  }
  if (status == 404 || status == 410) return url + ": no such collection on the server (" + code + ")";
  // Redirects are reported, not followed. The new address itself is not shown, only that the
  // server named one.
  if (status >= 300 && status < 400) {
    return url + ": the server redirects (" + code + ")" +
           (response.m_strLocation.empty() ? std::string() : " to another address") +
           "; give the collection's own address";
  }
  if (status >= 500) return url + ": the server failed (" + code + ")";
  return url + ": the server answered " + code;
}

// Writes to info only once all checks have passed, so a failed probe leaves the caller's values
// alone.
CStatus CCalDavClient::Probe(CCollectionInfo& info) {
  CHttpRequest request;
  request.m_strMethod = "PROPFIND";
  request.m_strUrl = m_url.Display();
  request.m_vHeaders = {"Depth: 0", kXmlType};
  request.m_strBody = std::string(kXmlHead) +
                      "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
                      "<D:resourcetype/><C:supported-calendar-component-set/><D:supported-report-set/>"
                      "<D:sync-token/></D:prop></D:propfind>";
  const CHttpResponse response = m_http.Send(request);
  const std::string shown = m_url.Display();
  // 207 Multi-Status is the only success here; even a plain 200 is reported as a problem.
  if (response.m_eFailure != EHttpFailure::None || response.m_nStatus != 207)
    return Failure(Problem(shown, response));
  CMultiStatus status;
  if (const CStatus parsed = ParseMultiStatus(response.m_strBody, 16, status); !parsed.Ok()) {
    return Failure(shown + ": " + parsed.Error());
  }
  // Depth 0: the answer is about the collection alone.
  const CDavResource* self = nullptr;
  for (const CDavResource& res : status.m_vResources) {
    if (self == nullptr && res.m_bHasProps) self = &res;
  }
  if (self == nullptr || !self->m_bHasProps)
    return Failure(shown + ": the server told nothing about the collection");
  if (!self->m_bCalendar) return Failure(shown + ": this is not a calendar collection");
  // A server need not state its component set, and by the CalDAV standard every component type is
  // then accepted. Only a set that is given and lacks VTODO refuses the collection.
  if (self->m_bComponentSetGiven && std::find(self->m_vComponents.begin(), self->m_vComponents.end(),
                                              "VTODO") == self->m_vComponents.end()) {
    return Failure(shown + ": this calendar holds no to-dos (VTODO); give a task list's address");
  }
  info.m_bSyncCollection = self->m_bSyncCollection;
  info.m_strSyncToken = self->m_strSyncToken;
  return {};
}

// An empty depth sends no Depth header. The sync-collection report needs none, as its sync-level
// element sets the scope, while the calendar reports pass "1" to reach the members.
CHttpResponse CCalDavClient::Report(const std::string& depth, const std::string& body, size_t maxBytes) {
  CHttpRequest request;
  request.m_strMethod = "REPORT";
  request.m_strUrl = m_url.Display();
  request.m_vHeaders = {kXmlType};
  if (!depth.empty()) request.m_vHeaders.push_back("Depth: " + depth);
  request.m_strBody = body;
  request.m_nMaxBytes = maxBytes;
  return m_http.Send(request);
}

// The way for servers without sync-collection: it asks for the ETags of all members holding a
// VTODO and gets neither removals nor a sync token.
CStatus CCalDavClient::ListByQuery(CRemoteListing& out) {
  const std::string body = std::string(kXmlHead) +
                           "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
                           "<D:prop><D:getetag/></D:prop><C:filter><C:comp-filter name=\"VCALENDAR\">"
                           "<C:comp-filter name=\"VTODO\"/></C:comp-filter></C:filter></C:calendar-query>";
  const CHttpResponse response = Report("1", body, kMaxListBytes);
  const std::string shown = m_url.Display();
  if (response.m_eFailure != EHttpFailure::None || response.m_nStatus != 207)
    return Failure(Problem(shown, response));
  CMultiStatus status;
  if (const CStatus parsed = ParseMultiStatus(response.m_strBody, kMaxMembers, status); !parsed.Ok()) {
    return Failure(shown + ": " + parsed.Error());
  }
  // Cleared only after the answer has parsed, so a failure here leaves the listing as the caller
  // passed it.
  out = CRemoteListing();
  for (const CDavResource& res : status.m_vResources) {
    const std::string path = ResourcePath(m_url, res.m_strHref);
    if (path.empty()) Ignore(res.m_strHref);
    if (path.empty() || !res.m_bHasProps) continue;
    out.m_vPresent.push_back({path, res.m_strEtag});
  }
  return {};
}

// An empty token asks for the whole collection, any other for the changes since it. Without
// sync-collection support the token is not used.
CStatus CCalDavClient::List(const CCollectionInfo& info, const std::string& token, CRemoteListing& out) {
  if (!info.m_bSyncCollection) return ListByQuery(out);
  out = CRemoteListing();
  // In a list of changes, a member that is not named is simply unchanged; only in a complete
  // listing does its absence mean that it is gone.
  out.m_bComplete = token.empty();
  std::string since = token;
  const std::string shown = m_url.Display();
  // A server may cut a long answer short (507 on the collection) and hand
  // out a token to go on from; a bounded number of rounds follows it.
  for (int round = 0; round < 1000; ++round) {
    // The token is an opaque text of the server's and may hold characters such as & or <, hence
    // the escaping.
    const std::string body = std::string(kXmlHead) + "<D:sync-collection xmlns:D=\"DAV:\"><D:sync-token>" +
                             XmlEscape(since) +
                             "</D:sync-token><D:sync-level>1</D:sync-level><D:prop><D:getetag/></D:prop>"
                             "</D:sync-collection>";
    const CHttpResponse response = Report("", body, kMaxListBytes);
    // This can recurse only once, because the second call starts with an empty token and fails the
    // since test. It also clears the listing and marks it complete. A 401 is left out, since a
    // refused login says nothing about the token.
    if (response.m_eFailure == EHttpFailure::None && !since.empty() && round == 0 &&
        response.m_nStatus >= 400 && response.m_nStatus != 401) {
      // The server forgot the token (403 valid-sync-token, though some
      // answer 400, 409 or even 500): list everything. A failure of the
      // server itself fails that listing too and is reported then.
      return List(info, std::string(), out);
    }
    if (response.m_eFailure != EHttpFailure::None || response.m_nStatus != 207)
      return Failure(Problem(shown, response));
    CMultiStatus status;
    if (const CStatus parsed = ParseMultiStatus(response.m_strBody, kMaxMembers, status); !parsed.Ok()) {
      return Failure(shown + ": " + parsed.Error());
    }
    bool truncated = false;
    for (const CDavResource& res : status.m_vResources) {
      const std::string path = ResourcePath(m_url, res.m_strHref);
      // The 507 that marks a cut answer stands on the collection's own href, which gives no member
      // path, so it is looked for only here.
      if (path.empty()) {
        if (res.m_nStatus == 507) truncated = true;
        Ignore(res.m_strHref);
        continue;
      }
      if (res.m_nStatus == 404 || res.m_nStatus == 410) {
        out.m_vRemoved.push_back(path);
      } else if (res.m_bHasProps) {
        out.m_vPresent.push_back({path, res.m_strEtag});
      }
      // Counts over all rounds, whereas the limit given to ParseMultiStatus applies to one answer
      // at a time.
      if (out.m_vPresent.size() + out.m_vRemoved.size() > kMaxMembers) {
        return Failure(shown + ": the collection has more than " + std::to_string(kMaxMembers) + " members");
      }
    }
    out.m_strSyncToken = status.m_strSyncToken;
    // Going on needs a new token, as the same one would bring the same page again. With token A
    // answered by a cut page and token B, the next round asks since B and adds to the same
    // listing.
    if (!truncated || status.m_strSyncToken.empty() || status.m_strSyncToken == since) return {};
    since = status.m_strSyncToken;
  }
  return Failure(shown + ": the server's list of changes does not end");
}

// Appends one entry for each path, in the order given, whether or not the server had it. Entries
// of earlier batches stay in out when a later batch fails.
CStatus CCalDavClient::Fetch(const std::vector<std::string>& paths, std::vector<CRemoteData>& out) {
  const std::string shown = m_url.Display();
  for (size_t first = 0; first < paths.size(); first += kFetchBatch) {
    // The last batch may be short: one path more than two full batches makes three requests, the
    // third with a single href.
    const size_t last = std::min(paths.size(), first + kFetchBatch);
    std::string body = std::string(kXmlHead) +
                       "<C:calendar-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
                       "<D:prop><D:getetag/><C:calendar-data/></D:prop>";
    for (size_t i = first; i < last; ++i) body += "<D:href>" + XmlEscape(paths[i]) + "</D:href>";
    body += "</C:calendar-multiget>";
    const CHttpResponse response = Report("1", body, kMaxListBytes);
    if (response.m_eFailure != EHttpFailure::None || response.m_nStatus != 207)
      return Failure(Problem(shown, response));
    CMultiStatus status;
    if (const CStatus parsed = ParseMultiStatus(response.m_strBody, kFetchBatch * 2, status); !parsed.Ok()) {
      return Failure(shown + ": " + parsed.Error());
    }
    for (size_t i = first; i < last; ++i) {
      CRemoteData data;
      data.m_strPath = paths[i];
      // Compared in decoded form, because a server may spell the same path with other percent
      // escapes, such as %40 for @.
      const std::string key = DecodedPath(paths[i]);
      // Answers are matched by path, not by position, since a server may reorder or omit them.
      for (CDavResource& res : status.m_vResources) {
        if (!res.m_bHasProps || res.m_strCalendarData.empty()) continue;
        if (DecodedPath(ResourcePath(m_url, res.m_strHref)) != key) continue;
        if (res.m_strCalendarData.size() > kMaxResourceBytes) {
          return Failure(shown + ": a member of the collection is larger than a sync accepts");
        }
        // The total covers all Fetch calls of this client, so splitting the paths over several
        // calls does not raise the limit.
        m_nFetchedBytes += res.m_strCalendarData.size();
        if (m_nFetchedBytes > kMaxFetchBytes)
          return Failure(shown + ": the collection's to-dos are larger than a sync accepts");
        data.m_strEtag = res.m_strEtag;
        // Moving takes the text out of the answer, so a path given twice in one batch may be found
        // only the first time.
        data.m_strData = std::move(res.m_strCalendarData);
        data.m_bFound = true;
        break;
      }
      out.push_back(std::move(data));
    }
  }
  return {};
}

// With an empty etag the to-do is created only if nothing exists at the path; otherwise it is
// replaced only if the server still holds that version.
CWriteOutcome CCalDavClient::Put(const std::string& path, const std::string& body, const std::string& etag) {
  CHttpRequest request;
  request.m_strMethod = "PUT";
  request.m_strUrl = m_url.Origin() + path;
  request.m_vHeaders = {"Content-Type: text/calendar; charset=utf-8",
                        etag.empty() ? std::string("If-None-Match: *") : "If-Match: " + Quoted(etag)};
  request.m_strBody = body;
  request.m_nMaxBytes = 64 << 10;
  // Counted before sending, so refused and failed writes count too.
  ++m_nWrites;
  const CHttpResponse response = m_http.Send(request);
  CWriteOutcome outcome;
  if (response.m_eFailure == EHttpFailure::None && Is2xx(response.m_nStatus)) {
    outcome.m_eResult = EWriteResult::Done;
    // May be empty, as a server need not send an ETag after a PUT, for instance when it stored the
    // text in altered form.
    outcome.m_strEtag = response.m_strEtag;
  } else if (response.m_eFailure == EHttpFailure::None && response.m_nStatus == 412) {
    // 412 means the condition did not hold: the member was changed or removed meanwhile, or one
    // already exists where a new one was to go.
    outcome.m_eResult = EWriteResult::Changed;
  } else if (response.m_eFailure == EHttpFailure::None &&
             (response.m_nStatus == 400 || response.m_nStatus == 409 || response.m_nStatus == 413 ||
              response.m_nStatus == 415 || response.m_nStatus == 422)) {
    // These codes are taken to concern this one to-do, not the login or the collection, and so get
    // a result of their own.
    outcome.m_eResult = EWriteResult::Refused;
    outcome.m_strError =
        request.m_strUrl + ": the server refused the to-do (HTTP " + std::to_string(response.m_nStatus) + ")";
  } else {
    // After a timeout or a dropped connection the server may still have carried out the write.
    outcome.m_strError = WriteProblem(request.m_strUrl, response);
  }
  outcome.m_nStatus = response.m_nStatus;
  return outcome;
}

// An empty etag deletes whatever version is there; otherwise a member changed since then is kept
// and reported as Changed.
CWriteOutcome CCalDavClient::Delete(const std::string& path, const std::string& etag) {
  CHttpRequest request;
  request.m_strMethod = "DELETE";
  request.m_strUrl = m_url.Origin() + path;
  if (!etag.empty()) request.m_vHeaders = {"If-Match: " + Quoted(etag)};
  request.m_nMaxBytes = 64 << 10;
  ++m_nWrites;
  const CHttpResponse response = m_http.Send(request);
  CWriteOutcome outcome;
  // A 404 counts as done, since the member is gone, which is what the call was to achieve.
  if (response.m_eFailure == EHttpFailure::None && (Is2xx(response.m_nStatus) || response.m_nStatus == 404)) {
    outcome.m_eResult = EWriteResult::Done;
  } else if (response.m_eFailure == EHttpFailure::None && response.m_nStatus == 412) {
    outcome.m_eResult = EWriteResult::Changed;
  } else {
    outcome.m_strError = WriteProblem(request.m_strUrl, response);
  }
  return outcome;
}

}  // namespace hibinote
