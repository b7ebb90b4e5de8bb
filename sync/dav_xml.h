#pragma once
// The multistatus answers of WebDAV (RFC 4918) and CalDAV (RFC 4791,
// RFC 6578), read into plain values. The text is the server's: it is
// parsed without network access, without a document type (so without
// entities to expand) and within libxml2's depth and size limits.

#include <string>
#include <string_view>
#include <vector>

#include "model/result.h"

namespace hibinote {

struct CDavResource {
  std::string m_strHref;
  int m_nStatus = 0;         // the response's own status (404 for a removed one), or 0
  bool m_bHasProps = false;  // a propstat with a 2xx status came
  std::string m_strEtag;
  std::string m_strCalendarData;
  // For the collection itself:
  bool m_bCollection = false;
  bool m_bCalendar = false;
  bool m_bComponentSetGiven = false;
  std::vector<std::string> m_vComponents;  // "VTODO", "VEVENT", ...
  bool m_bSyncCollection = false;          // supported-report-set names it
  std::string m_strSyncToken;              // the property
};

struct CMultiStatus {
  std::vector<CDavResource> m_vResources;
  std::string m_strSyncToken;  // a sync-collection answer's new token
};

// Fails with what is wrong with the text. maxResources bounds the work.
CStatus ParseMultiStatus(std::string_view text, size_t maxResources, CMultiStatus& out);

// Text safe to place inside an XML element.
std::string XmlEscape(std::string_view text);

}  // namespace hibinote
