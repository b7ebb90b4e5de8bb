/*
 * Turns the address a user gives into a checked CCollectionUrl and measures the server's hrefs
 * against it. ParseCollectionUrl splits the text with curl's URL parser and writes out only once
 * all its checks have passed. ResourcePath and IsCollectionHref first strip the origin and then
 * compare decoded paths, so the spelling of an escape makes no difference. Both lean on the stored
 * path ending in a slash, which ParseCollectionUrl sees to. NewResourcePath goes the other way,
 * from a UID to an encoded path.
 */
#include "sync/collection_url.h"

#include <curl/curl.h>

#include <memory>

namespace hibinote {

namespace {

struct CUrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// One part of the URL, or "" when it has none.
std::string Part(CURLU* u, CURLUPart part, unsigned int flags = 0) {
  // With no flags curl leaves percent escapes as they are and gives a port only if the text names
  // one, which keeps m_strPort empty for the scheme's own. The string is curl's and goes back
  // through curl_free once copied.
  char* value = nullptr;
  if (curl_url_get(u, part, &value, flags) != CURLUE_OK || value == nullptr) return std::string();
  std::string out = value;
  curl_free(value);
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string CCollectionUrl::Origin() const {
  return m_strScheme + "://" + m_strHost + (m_strPort.empty() ? std::string() : ":" + m_strPort);
}

std::string CCollectionUrl::Display() const { return Origin() + m_strPath; }

std::string CCollectionUrl::NetrcHost() const {
  if (m_strHost.size() >= 2 && m_strHost.front() == '[' && m_strHost.back() == ']') {
    return m_strHost.substr(1, m_strHost.size() - 2);
  }
  return m_strHost;
}

bool IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(host);
  if (h == "localhost" || h == "[::1]" || h == "::1") return true;
  // 127.0.0.0/8, written as four decimal numbers.
  if (h.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (const char c : h) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

CStatus ParseCollectionUrl(const std::string& text, bool allowHttp, CCollectionUrl& out) {
  std::unique_ptr<CURLU, CUrlFree> u(curl_url());
  if (!u) return Failure("out of memory");
  // The text itself is never echoed: it might hold a login.
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return Failure("the collection address is not a URL (it must look like https://HOST/PATH/)");
  }
  CCollectionUrl url;
  url.m_strScheme = Lower(Part(u.get(), CURLUPART_SCHEME));
  url.m_strHost = Lower(Part(u.get(), CURLUPART_HOST));
  url.m_strPort = Part(u.get(), CURLUPART_PORT);
  url.m_strPath = Part(u.get(), CURLUPART_PATH);
  // Built from scheme, host, port and path alone, so the messages below can show it without a
  // login or a query that the text may hold.
  const std::string shown = url.Origin() + url.m_strPath;
  if (!Part(u.get(), CURLUPART_USER).empty() || !Part(u.get(), CURLUPART_PASSWORD).empty()) {
    return Failure(
        "the collection address " + shown +
        " holds a login; take it out and put it in ~/.netrc (machine HOST login NAME password SECRET)");
  }
  if (url.m_strScheme != "https" && url.m_strScheme != "http") {
    return Failure("the collection address " + shown + " is neither https nor http");
  }
  if (url.m_strHost.empty()) return Failure("the collection address " + shown + " names no host");
  if (!Part(u.get(), CURLUPART_QUERY).empty() || !Part(u.get(), CURLUPART_FRAGMENT).empty()) {
    return Failure("the collection address " + shown + " must not hold a query or a fragment");
  }
  if (url.m_strScheme == "http" && !allowHttp && !IsLoopbackHost(url.m_strHost)) {
    return Failure("the collection address " + shown +
                   " is plain http, which sends the login and the schedule unencrypted; use https, or give "
                   "--allow-http");
  }
  // The slash keeps neighbours out: ResourcePath tests for a prefix, and with /cal instead of
  // /cal/ the path /calendar/x.ics would pass that test.
  if (url.m_strPath.empty() || url.m_strPath.back() != '/') url.m_strPath += '/';
  out = std::move(url);
  return {};
}

// Works in one pass, so decoded text is not decoded again: %2541 gives %41, not A. A percent sign
// without two hex digits after it stays as it is.
std::string DecodedPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      const int hi = HexValue(path[i + 1]);
      const int lo = HexValue(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += path[i];
  }
  return out;
}

namespace {

// The href as a path on the collection's origin; false when it names
// another origin.
bool OnOrigin(const CCollectionUrl& url, std::string_view href, std::string& path) {
  path = std::string(href);
  const size_t scheme = path.find("://");
  if (scheme != std::string::npos && path.find('/') > scheme) {
    const std::string origin = url.Origin();
    if (Lower(path.substr(0, origin.size())) != Lower(origin)) return false;
    path = path.substr(origin.size());
  }
  return true;
}

}  // namespace

bool IsCollectionHref(const CCollectionUrl& url, std::string_view href) {
  std::string path;
  if (!OnOrigin(url, href, path)) return false;
  std::string decoded = DecodedPath(path);
  // The href may lack the last slash: /c%61l decodes to /cal, gains its slash here and matches
  // /cal/.
  if (decoded.empty() || decoded.back() != '/') decoded += '/';
  return decoded == DecodedPath(url.m_strPath);
}

std::string ResourcePath(const CCollectionUrl& url, std::string_view href) {
  std::string path;
  if (!OnOrigin(url, href, path)) return std::string();
  for (const char c : path) {
    // Nothing a request line could be bent with, and no backslash, which
    // some servers and proxies take for a slash.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '?' || c == '#' || c == '\\')
      return std::string();
  }
  // A member is a name directly in the collection, however it is spelled.
  const std::string decoded = DecodedPath(path);
  const std::string collection = DecodedPath(url.m_strPath);
  if (decoded.rfind(collection, 0) != 0) return std::string();
  const std::string name = decoded.substr(collection.size());
  // With the collection at /cal/, the href /cal/%2E%2E leaves the name ".." and is refused here,
  // and /cal/a%2Fb.ics leaves a/b.ics and is refused below for its slash. A test of the raw text
  // alone would miss both.
  if (name.empty() || name == "." || name == "..") return std::string();
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '\\') return std::string();
  }
  return path;
}

// Bytes outside the kept set become escapes, the percent sign among them, so two different UIDs
// never share a path: a/b@c gives the name a%2Fb%40c.ics.
std::string NewResourcePath(const CCollectionUrl& url, std::string_view uid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (const char c : uid) {
    // Unsigned, because a byte of 0x80 or more may be a negative char, and b >> 4 would then index
    // outside kHex.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
        (b == '.' && !name.empty()) || b == '~') {
      name += c;
    } else {
      name += '%';
      name += kHex[b >> 4];
      name += kHex[b & 15];
    }
  }
  return url.m_strPath + name + ".ics";
}

}  // namespace hibinote
