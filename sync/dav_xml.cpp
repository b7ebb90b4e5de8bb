/*
 * Reads a server's multistatus XML into a CMultiStatus, and escapes text for XML. ParseMultiStatus
 * turns away oversized text and document types, parses with libxml2's complaints caught in
 * CXmlErrors, then walks the response elements of the tree. ReadProp copies the properties of each
 * propstat with a 2xx status, using Is to match elements and Text to read them. The tree is freed
 * on return, so the results are copies. A failure may leave out partly filled, so the status has
 * to be looked at first.
 */
#include "sync/dav_xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <memory>

namespace hibinote {

namespace {

constexpr char kDav[] = "DAV:";
constexpr char kCalDav[] = "urn:ietf:params:xml:ns:caldav";

struct CDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Compares the namespace URI and not the prefix, which a server picks for itself: D:href and a
// plain href under a default DAV: namespace both match. An element with no namespace never does.
bool Is(const xmlNode* node, const char* ns, const char* name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         node->ns->href != nullptr && std::strcmp(Chars(node->ns->href), ns) == 0 &&
         std::strcmp(Chars(node->name), name) == 0;
}

// Joins the direct text children, since a value may be split over several nodes. Text inside child
// elements is left out.
std::string Text(const xmlNode* node) {
  std::string out;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content != nullptr) {
      out += Chars(c->content);
    }
  }
  return out;
}

std::string Trimmed(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// "HTTP/1.1 404 Not Found" -> 404
int StatusCode(const std::string& line) {
  // In the example the space is at 8 and the digits at 9 to 11, so the line needs at least 12
  // characters. The result 0 stands for no readable code, and it fails the 2xx test in
  // ParseMultiStatus.
  const size_t space = line.find(' ');
  if (space == std::string::npos || space + 4 > line.size()) return 0;
  int code = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

void ReadProp(const xmlNode* prop, CDavResource& res) {
  for (const xmlNode* p = prop->children; p != nullptr; p = p->next) {
    if (Is(p, kDav, "getetag")) {
      res.m_strEtag = Trimmed(Text(p));
    } else if (Is(p, kCalDav, "calendar-data")) {
      // Kept untrimmed, unlike the ETag and the token, because line ends and spaces are part of
      // the calendar text.
      res.m_strCalendarData = Text(p);
    } else if (Is(p, kDav, "sync-token")) {
      res.m_strSyncToken = Trimmed(Text(p));
    } else if (Is(p, kDav, "resourcetype")) {
      for (const xmlNode* t = p->children; t != nullptr; t = t->next) {
        if (Is(t, kDav, "collection")) res.m_bCollection = true;
        if (Is(t, kCalDav, "calendar")) res.m_bCalendar = true;
      }
    } else if (Is(p, kCalDav, "supported-calendar-component-set")) {
      // Set even when no comp follows, so that an empty set can be told from an answer that gave
      // no set.
      res.m_bComponentSetGiven = true;
      for (const xmlNode* c = p->children; c != nullptr; c = c->next) {
        if (!Is(c, kCalDav, "comp")) continue;
        xmlChar* name = xmlGetNoNsProp(c, reinterpret_cast<const xmlChar*>("name"));
        if (name != nullptr) {
          res.m_vComponents.emplace_back(Chars(name));
          xmlFree(name);
        }
      }
    } else if (Is(p, kDav, "supported-report-set")) {
      for (const xmlNode* s = p->children; s != nullptr; s = s->next) {
        if (!Is(s, kDav, "supported-report")) continue;
        // <report><sync-collection/></report>, or (as some servers write
        // it) <sync-collection/> without the report around it.
        for (const xmlNode* r = s->children; r != nullptr; r = r->next) {
          if (Is(r, kDav, "sync-collection")) res.m_bSyncCollection = true;
          if (!Is(r, kDav, "report")) continue;
          for (const xmlNode* k = r->children; k != nullptr; k = k->next) {
            if (Is(k, kDav, "sync-collection")) res.m_bSyncCollection = true;
          }
        }
      }
    }
  }
}

// libxml2's complaints about one text, kept for the message instead of
// going to standard error.
struct CXmlErrors {
  int m_nCode = 0;
  int m_nLine = 0;
  std::string m_strMessage;
  bool m_bHuge = false;
};

void KeepXmlError(void* user, xmlErrorPtr error) {
  auto* errors = static_cast<CXmlErrors*>(user);
  if (error == nullptr) return;
  const std::string message = error->message != nullptr ? error->message : "";
  // A text node past the parser's limit: the answer is too large, not bad.
  if (error->code == XML_ERR_NO_MEMORY || message.find("huge") != std::string::npos) errors->m_bHuge = true;
  // Only the first complaint is kept, as later ones often just follow from it. The size test
  // stands before this return so that a later complaint can still set m_bHuge.
  if (!errors->m_strMessage.empty()) return;
  errors->m_nCode = error->code;
  errors->m_nLine = error->line;
  for (const char c : message.substr(0, 200)) {
    errors->m_strMessage += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  }
  errors->m_strMessage = Trimmed(errors->m_strMessage);
}

void IgnoreXmlText(void*, const char*, ...) {}

// Routes libxml2's error output to errors while it lives.
class CXmlErrorScope {
 public:
  // libxml2 keeps the address of errors, so errors must outlive the scope. The destructor puts
  // back the library's defaults and not a handler set earlier, so scopes must not be nested.
  explicit CXmlErrorScope(CXmlErrors& errors) {
    xmlSetStructuredErrorFunc(&errors, KeepXmlError);
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlText);
  }
  ~CXmlErrorScope() {
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
  }
  CXmlErrorScope(const CXmlErrorScope&) = delete;
  CXmlErrorScope& operator=(const CXmlErrorScope&) = delete;
};

}  // namespace

CStatus ParseMultiStatus(std::string_view text, size_t maxResources, CMultiStatus& out) {
  out = CMultiStatus();
  if (text.size() > static_cast<size_t>(INT_MAX)) return Failure("the answer is too large");
  // A document type could declare entities; multistatus answers never need one.
  for (size_t at = text.find("<!"); at != std::string_view::npos; at = text.find("<!", at + 2)) {
    if (text.substr(at, 9) == "<!DOCTYPE" || text.substr(at, 9) == "<!doctype" ||
        text.substr(at, 8) == "<!ENTITY") {
      return Failure("the answer declares a document type, which a WebDAV answer never needs");
    }
  }
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  CXmlErrors errors;
  std::unique_ptr<xmlDoc, CDocFree> doc;
  {
    const CXmlErrorScope scope(errors);
    doc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
  }
  // Comes before the null check, because an oversized value can also leave no document and would
  // then be reported as malformed XML.
  if (errors.m_bHuge) return Failure("the answer holds a value larger than a sync accepts");
  if (!doc) {
    if (errors.m_strMessage.empty()) return Failure("the answer is not well-formed XML");
    return Failure("the answer is not well-formed XML (line " + std::to_string(errors.m_nLine) + ": " +
                   errors.m_strMessage + ")");
  }
  // The search above looks at single bytes. In UTF-16 text the two characters of "<!" are not
  // adjacent bytes, so a document type there shows only in the tree.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr)
    return Failure("the answer declares a document type");
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!Is(root, kDav, "multistatus")) return Failure("the answer is not a WebDAV multistatus");
  for (const xmlNode* r = root->children; r != nullptr; r = r->next) {
    if (Is(r, kDav, "sync-token")) {
      out.m_strSyncToken = Trimmed(Text(r));
      continue;
    }
    if (!Is(r, kDav, "response")) continue;
    // Tested before the next response is read: with a limit of 2, a third response fails the whole
    // answer, so a caller never takes a shortened list for a full one.
    if (out.m_vResources.size() >= maxResources) {
      return Failure("the answer lists more than " + std::to_string(maxResources) + " resources");
    }
    CDavResource res;
    for (const xmlNode* c = r->children; c != nullptr; c = c->next) {
      if (Is(c, kDav, "href") && res.m_strHref.empty()) {
        res.m_strHref = Trimmed(Text(c));
      } else if (Is(c, kDav, "status")) {
        res.m_nStatus = StatusCode(Trimmed(Text(c)));
      } else if (Is(c, kDav, "propstat")) {
        // Both children are collected before either is used, since the status decides whether the
        // values count. Properties a server lacks come in a propstat with a status such as 404,
        // and reading those could replace good values with empty ones.
        const xmlNode* prop = nullptr;
        int status = 0;
        for (const xmlNode* p = c->children; p != nullptr; p = p->next) {
          if (Is(p, kDav, "prop")) prop = p;
          if (Is(p, kDav, "status")) status = StatusCode(Trimmed(Text(p)));
        }
        if (prop != nullptr && status >= 200 && status < 300) {
          res.m_bHasProps = true;
          ReadProp(prop, res);
        }
      }
    }
    if (!res.m_strHref.empty()) out.m_vResources.push_back(std::move(res));
  }
  return {};
}

// Each character is replaced in a single pass, so the ampersand of an escape just written is not
// escaped again.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace hibinote
