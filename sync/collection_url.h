#pragma once
// The address of a calendar collection, checked before anything is sent:
// http or https only, no login inside the address (logins come from the
// netrc file), plain http only to this machine unless the user allows it.
// Every message shows the address in its display form, which never holds
// a login.

#include <string>
#include <string_view>

#include "model/result.h"

namespace hibinote {

struct CCollectionUrl {
  std::string m_strScheme;  // "http" or "https"
  std::string m_strHost;    // as curl gives it ("[::1]" for an IPv6 address)
  std::string m_strPort;    // "" for the scheme's own
  std::string m_strPath;    // percent-encoded, ends in '/'

  std::string Origin() const;   // scheme://host[:port]
  std::string Display() const;  // Origin() + path
  // The host as a netrc file names it (without brackets).
  std::string NetrcHost() const;
};

bool IsLoopbackHost(std::string_view host);

// Fills out, or fails with the complaint.
CStatus ParseCollectionUrl(const std::string& text, bool allowHttp, CCollectionUrl& out);

// A resource named by the server (an absolute path or a full URL) as a
// path on the collection's origin, or "" when it is no member of the
// collection (another host, outside it, a backslash, a name that decodes
// to a path further down or up): a server answer never sends the login
// to another host or outside the collection.
std::string ResourcePath(const CCollectionUrl& url, std::string_view href);

// Whether a server's href names the collection itself (in any spelling).
bool IsCollectionHref(const CCollectionUrl& url, std::string_view href);

// The path for a new resource holding the to-do with this UID.
std::string NewResourcePath(const CCollectionUrl& url, std::string_view uid);

// Percent escapes decoded, so that two spellings of one path compare equal.
std::string DecodedPath(std::string_view path);

}  // namespace hibinote
