/*
 * Sends one HTTP request at a time over a single curl handle and returns the status, body and two
 * headers, or a failure kind with a message. Send resets the handle, sets its options from the
 * request and the settings, and runs the transfer, while WriteBody gathers the answer in a CSink
 * and FailureOf sorts curl's error codes. InitHttp belongs before the first client. Each Send uses
 * the same handle, so one client must not serve two threads at once.
 */
#include "sync/http_client.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace hibinote {

namespace {

struct CSink {
  std::string* m_pBody;
  size_t m_nMax;
  bool m_bTooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<CSink*>(user);
  const size_t bytes = size * count;
  // Tested before appending, so the body never passes the limit: with 8 bytes held and a limit of
  // 10, a chunk of 2 fits and one of 3 ends the transfer.
  if (sink->m_pBody->size() + bytes > sink->m_nMax) {
    sink->m_bTooLarge = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  sink->m_pBody->append(data, bytes);
  return bytes;
}

struct CSlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string Header(CURL* curl, const char* name) {
  curl_header* header = nullptr;
  // Index 0 with request -1 asks for the first such header of the last response. The value belongs
  // to curl, so it is copied out before a later call can drop it.
  if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || header == nullptr) {
    return std::string();
  }
  return header->value != nullptr ? std::string(header->value) : std::string();
}

EHttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return EHttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT: return EHttpFailure::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return EHttpFailure::Tls;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return EHttpFailure::Dropped;
    default: return EHttpFailure::Other;
  }
}

}  // namespace

void CHttpClient::WipePassword() {
  // explicit_bzero: a store the compiler may not drop as dead.
  explicit_bzero(m_settings.m_login.m_strPassword.data(), m_settings.m_login.m_strPassword.size());
  // Clearing comes second, since the wipe needs the old size.
  m_settings.m_login.m_strPassword.clear();
}

bool InitHttp() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

CHttpClient::CHttpClient(CHttpSettings settings)
    : m_settings(std::move(settings)), m_pCurl(curl_easy_init()) {}

CHttpClient::~CHttpClient() {
  if (m_pCurl != nullptr) curl_easy_cleanup(static_cast<CURL*>(m_pCurl));
  WipePassword();
}

CHttpResponse CHttpClient::Send(const CHttpRequest& request) {
  CHttpResponse response;
  auto* curl = static_cast<CURL*>(m_pCurl);
  if (curl == nullptr) {
    response.m_eFailure = EHttpFailure::Other;
    response.m_strError = "libcurl could not start";
    return response;
  }
  // The handle keeps its connection between requests; the options are set
  // anew each time.
  curl_easy_reset(curl);
  CSink sink{&response.m_strBody, request.m_nMaxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, request.m_strUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back as an ordinary answer with its Location, so nothing is sent to an
  // address the caller did not name.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!m_settings.m_strCaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_settings.m_strCaFile.c_str());
  // To curl a timeout of 0 means no limit on the whole request, so the setting has to be above
  // zero for the bound below to hold.
  const long timeout = m_settings.m_nTimeoutSeconds;
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
  // The timeout bounds each request as a whole: a server that trickles
  // its answer holds the sync no longer than one that stays silent.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "hibinote-sync");
  if (m_settings.m_login.m_bFound) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.m_login.m_strLogin.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.m_login.m_strPassword.c_str());
  }
  // Replaces only the method's name; the options below decide whether a body goes out. POSTFIELDS
  // alone would make the request a POST.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.m_strMethod.c_str());
  if (request.m_strMethod == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (!request.m_strBody.empty() || request.m_strMethod == "PUT") {
    // An empty PUT comes here too and goes out with a length of 0. curl does not copy the body, so
    // request must stay alive until the transfer ends; the explicit size lets the body hold NUL
    // bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.m_strBody.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.m_strBody.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_NOBODY, request.m_strMethod == "HEAD" ? 1L : 0L);
  }
  std::unique_ptr<curl_slist, CSlistFree> headers;
  // No "Expect: 100-continue" round trip before a body.
  curl_slist* list = curl_slist_append(nullptr, "Expect:");
  for (const std::string& header : request.m_vHeaders) list = curl_slist_append(list, header.c_str());
  // curl holds just the pointer, so the list must live until the transfer is over.
  headers.reset(list);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.m_nStatus);
  // Covers transfers that did not complete. A 404 or 500 is a completed one and passes on below,
  // for the caller to judge by m_nStatus.
  if (code != CURLE_OK) {
    // The sink's flag is asked first, because curl reports a refused chunk as a write error, which
    // FailureOf would call Other.
    response.m_eFailure = sink.m_bTooLarge ? EHttpFailure::TooLarge : FailureOf(code);
    response.m_strError = detail[0] != '\0' ? detail : curl_easy_strerror(code);
    response.m_strBody.clear();
    return response;
  }
  response.m_strEtag = Header(curl, "ETag");
  response.m_strLocation = Header(curl, "Location");
  return response;
}

}  // namespace hibinote
