#pragma once
// HTTP requests over one reused libcurl connection. TLS verification is
// always on (the system's CA store, or the file given); redirects are not
// followed; every answer is cut off at a size limit, and no request runs
// longer than the timeout. The login goes in the
// request only, never into a message.

#include <string>
#include <vector>

#include "sync/netrc.h"

namespace hibinote {

enum class EHttpFailure {
  None,      // an HTTP answer came (whatever its status)
  Connect,   // no connection (name, refused, unreachable)
  Tls,       // the certificate or the TLS handshake failed
  Timeout,   // no whole answer within the timeout
  Dropped,   // the connection ended before the answer was complete
  TooLarge,  // the answer passed the request's size limit
  Other,
};

struct CHttpRequest {
  std::string m_strMethod;  // "PROPFIND", "GET", ...
  std::string m_strUrl;     // without a login
  std::vector<std::string> m_vHeaders;
  std::string m_strBody;
  size_t m_nMaxBytes = size_t{1} << 20;  // of the answer's body
};

struct CHttpResponse {
  EHttpFailure m_eFailure = EHttpFailure::None;
  std::string m_strError;  // libcurl's words for a failure
  long m_nStatus = 0;
  std::string m_strEtag;
  std::string m_strLocation;
  std::string m_strBody;
};

struct CHttpSettings {
  std::string m_strCaFile;      // "" for the system's CA store
  long m_nTimeoutSeconds = 30;  // of each request, from connecting to the answer's end
  CNetrcLogin m_login;
};

class CHttpClient {
 public:
  explicit CHttpClient(CHttpSettings settings);
  ~CHttpClient();
  CHttpClient(const CHttpClient&) = delete;
  CHttpClient& operator=(const CHttpClient&) = delete;

  CHttpResponse Send(const CHttpRequest& request);
  long TimeoutSeconds() const { return m_settings.m_nTimeoutSeconds; }
  bool HasLogin() const { return m_settings.m_login.m_bFound; }
  // Overwrites the password in memory once no request needs it any more.
  void WipePassword();

 private:
  CHttpSettings m_settings;
  void* m_pCurl = nullptr;
};

// Once per process, before the first client.
bool InitHttp();

}  // namespace hibinote
