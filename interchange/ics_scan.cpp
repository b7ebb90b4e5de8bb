/*
 * Splits a calendar text into components by its BEGIN and END lines alone, so that single pieces
 * can go to the calendar library. ScanIcs first checks the whole text for encoding and NUL bytes,
 * then walks it by logical lines with a stack of open components. Blocks are recorded as offsets
 * into the caller's text, so IcsBlockText needs that same text to cut one out, while a calendar's
 * own lines are copied into the outline. An error ends the scan and leaves no calendars in the
 * outline. IcsPropertyValues runs the same line walker over one component to fetch raw values.
 */
#include "ics_scan.h"

#include <algorithm>

namespace hibinote {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name must be given in upper case and be followed by a colon or semicolon, so "ENDING:x" does
// not count as END. A true result also proves that line[name.size()] exists, which callers rely on
// when they index head[5] or head[3].
bool StartsWithName(std::string_view line, std::string_view name) {
  if (line.size() <= name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (Upper(line[i]) != name[i]) return false;
  }
  return line[name.size()] == ':' || line[name.size()] == ';';
}

std::string UpperTrimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// One logical line: its physical lines joined without the folds.
class CLogicalLines {
 public:
  explicit CLogicalLines(std::string_view text, size_t start) : m_text(text), m_nPos(start) {}

  // Moves to the next logical line; false at the end of the text.
  bool Next() {
    if (m_nPos >= m_text.size()) return false;
    m_nStart = m_nPos;
    m_nLineNumber = m_nPhysical + 1;
    m_nLength = 0;
    m_strHead.clear();
    bool first = true;
    for (;;) {
      size_t end = m_text.find('\n', m_nPos);
      const size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
      if (end == std::string_view::npos) end = m_text.size();
      const size_t contentEnd = ContentEnd(m_nPos, end);
      const size_t contentStart = first ? m_nPos : m_nPos + 1;  // a fold drops its blank
      const std::string_view content =
          m_text.substr(contentStart, contentEnd - std::min(contentEnd, contentStart));
      m_nLength += content.size();
      // Only the first 96 bytes are stored while m_nLength counts on, so a huge line costs no
      // memory and can be refused by its length before Unfolded copies it.
      if (m_strHead.size() < kHeadBytes) m_strHead.append(content.substr(0, kHeadBytes - m_strHead.size()));
      ++m_nPhysical;
      m_nPos = next;
      first = false;
      // A blank or tab at the start of the next physical line means that it continues this one:
      // "SUM", then " MARY:x" reads as "SUMMARY:x".
      if (m_nPos >= m_text.size() || (m_text[m_nPos] != ' ' && m_text[m_nPos] != '\t')) break;
    }
    return true;
  }

  // The whole logical line unfolded (for the few values needed in full).
  std::string Unfolded() const {
    std::string out;
    out.reserve(m_nLength);
    size_t pos = m_nStart;
    bool first = true;
    while (pos < m_nPos) {
      size_t end = m_text.find('\n', pos);
      if (end == std::string_view::npos || end > m_nPos) end = m_nPos;
      const size_t next = end < m_nPos ? end + 1 : m_nPos;
      const size_t contentEnd = ContentEnd(pos, end);
      const size_t contentStart = first ? pos : pos + 1;
      if (contentEnd > contentStart) out.append(m_text.substr(contentStart, contentEnd - contentStart));
      pos = next;
      first = false;
    }
    return out;
  }

  std::string_view Raw() const { return m_text.substr(m_nStart, m_nPos - m_nStart); }
  const std::string& Head() const { return m_strHead; }
  size_t Length() const { return m_nLength; }
  size_t Start() const { return m_nStart; }
  size_t End() const { return m_nPos; }
  size_t LineNumber() const { return m_nLineNumber; }

 private:
  // The end of a physical line's content: before the CRs of its line end.
  size_t ContentEnd(size_t start, size_t end) const {
    while (end > start && m_text[end - 1] == '\r') --end;
    return end;
  }

  static constexpr size_t kHeadBytes = 96;
  std::string_view m_text;
  size_t m_nPos;
  size_t m_nStart = 0;
  size_t m_nLength = 0;
  size_t m_nPhysical = 0;
  size_t m_nLineNumber = 1;
  std::string m_strHead;
};

// The components of RFC 5545 that only calendars hold.
bool IsCalendarComponent(const std::string& name) {
  return name == "VTODO" || name == "VEVENT" || name == "VJOURNAL" || name == "VFREEBUSY" ||
         name == "VTIMEZONE";
}

void AddName(std::vector<std::string>& names, const std::string& name) {
  if (names.size() < kMaxIcsNames && std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(name);
  }
}

}  // namespace

// The result is the offset of the lead byte even when a later byte of the character is the faulty
// one; FirstInvalidUtf8Unfolded depends on this to read the character again.
size_t FirstInvalidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: the usual case.
    while (i + 8 <= n) {
      uint64_t word = 0;
      for (size_t k = 0; k < 8; ++k) word |= uint64_t{s[i + k]} << (8 * k);
      // A set top bit in any of the eight bytes ends the fast path. The code below then takes one
      // character and comes back to it.
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, value = c & 0x1F, minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, value = c & 0x0F, minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, value = c & 0x07, minimum = 0x10000;
    } else {
      // Bytes 80 to BF cannot start a character, C0 and C1 would only begin overlong forms, and F5
      // and above lie past U+10FFFF.
      return i;
    }
    if (i + length > n) return i;
    for (size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
      value = (value << 6) | (s[i + k] & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 gives 0, below the minimum 800, ED A0
    // 80 gives the surrogate D800, and F4 90 80 80 gives 110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return i;
    i += length;
  }
  return std::string_view::npos;
}

// Lets the strict check run until it stops, then reads the character there once more with folds
// allowed inside it. If it proves whole, the strict check goes on behind it; otherwise its lead
// byte is the answer.
size_t FirstInvalidUtf8Unfolded(std::string_view text) {
  const size_t n = text.size();
  size_t from = 0;
  for (;;) {
    const size_t bad = FirstInvalidUtf8(text.substr(from));
    if (bad == std::string_view::npos) return bad;
    const size_t at = from + bad;
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
      return at;
    }
    size_t pos = at + 1;
    for (size_t k = 1; k < length; ++k, ++pos) {
      // A fold (a line end, then a blank or a tab) inside the character.
      while (pos < n && (text[pos] == '\r' || text[pos] == '\n')) {
        size_t lf = pos;
        while (lf < n && text[lf] == '\r') ++lf;
        // CRs must lead to an LF and then a blank or tab, or the character is really cut off. E3
        // 81 CR LF blank 82 passes and becomes U+3042; the while loop also takes several folds in
        // a row.
        if (lf + 1 >= n || text[lf] != '\n' || (text[lf + 1] != ' ' && text[lf + 1] != '\t')) return at;
        pos = lf + 2;
      }
      if (pos >= n || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return at;
      value = (value << 6) | (static_cast<unsigned char>(text[pos]) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return at;
    from = pos;
  }
}

CIcsOutline ScanIcs(std::string_view text) {
  CIcsOutline outline;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") outline.m_nBom = 3;
  if (const size_t bad = FirstInvalidUtf8Unfolded(text); bad != std::string_view::npos) {
    // A calendar in another encoding is told so; other bytes are no calendar.
    const bool looksLikeCalendar = text.find("BEGIN:VCALENDAR") != std::string_view::npos ||
                                   text.find("begin:vcalendar") != std::string_view::npos;
    outline.m_eError = looksLikeCalendar ? EIcsScanError::NotUtf8 : EIcsScanError::NoCalendar;
    outline.m_nAt = bad;
    return outline;
  }
  // NUL is valid UTF-8 and passes the check above, but the calendar's own lines go to the parser
  // as a C string, which would end there.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    outline.m_eError = EIcsScanError::Nul;
    outline.m_nAt = nul;
    return outline;
  }
  struct COpen {
    std::string m_strName;
    size_t m_nLine;
  };
  std::vector<COpen> stack;
  // Points into m_vCalendars, which may move when it grows, so each emplace_back has to set it
  // anew.
  CIcsCalendarOutline* calendar = nullptr;
  CIcsBlock block;  // the component directly inside the calendar being read
  bool inBlock = false;
  size_t blockDepth = 0;           // the depth of its BEGIN: 1, or 0 outside any VCALENDAR
  bool inCalendar = false;         // inside a VCALENDAR
  bool calendarComponent = false;  // a component only calendars hold, outside any
  size_t todoNumber = 0;
  size_t overridesKept = 0;
  CLogicalLines lines(text, outline.m_nBom);
  // Clearing the calendars leaves the calendar pointer dangling, so the scan must return right
  // after a call.
  const auto fail = [&outline](EIcsScanError error, size_t line, std::string name = {}) {
    outline.m_eError = error;
    outline.m_nLine = line;
    outline.m_strName = std::move(name);
    outline.m_vCalendars.clear();
  };
  // Files the finished block by its kind. The offset passed in lies just behind the END line, so
  // the length covers BEGIN through END with their line ends.
  const auto endBlock = [&](size_t end) {
    block.m_nLength = end - block.m_nOffset;
    if (block.m_strName == "VTODO") {
      // Overrides use up numbers too: with two of them before it, the 5460th plain to-do has
      // number 5462, and that is what m_nFirstTooMany then holds.
      block.m_nNumber = ++todoNumber;
      if (block.m_bOverride) {
        if (overridesKept < kMaxIcsTodosKept) {
          ++overridesKept;
          calendar->m_vTodos.push_back(std::move(block));
        } else {
          ++calendar->m_nOverridesNotKept;
        }
      } else if (++outline.m_nTodos <= kMaxIcsTodosKept) {
        if (outline.m_nTodos == kMaxIcsTodosKept) outline.m_nFirstTooMany = block.m_nNumber;
        calendar->m_vTodos.push_back(std::move(block));
      }
    } else if (block.m_strName == "VTIMEZONE") {
      calendar->m_vZones.push_back(std::move(block));
    } else {
      ++calendar->m_nOtherCount;
      auto it = std::find_if(calendar->m_vOthers.begin(), calendar->m_vOthers.end(),
                             [&](const auto& other) { return other.first == block.m_strName; });
      if (it != calendar->m_vOthers.end()) {
        ++it->second;
      } else if (calendar->m_vOthers.size() < kMaxIcsNames) {
        calendar->m_vOthers.emplace_back(block.m_strName, 1);
      }
    }
    block = CIcsBlock{};
    inBlock = false;
  };
  while (lines.Next()) {
    if (lines.Length() > kMaxIcsLineBytes) {
      fail(EIcsScanError::LineTooLong, lines.LineNumber());
      outline.m_nAt = lines.Length();
      return outline;
    }
    const std::string& head = lines.Head();
    const bool begin = StartsWithName(head, "BEGIN") && head[5] == ':';
    const bool end = !begin && StartsWithName(head, "END") && head[3] == ':';
    const size_t depth = stack.size();
    if (begin || end) {
      // The head would cut a very long component name, and at different places for BEGIN and END,
      // so the two would no longer match.
      const std::string full = lines.Length() > head.size() ? lines.Unfolded() : head;
      const std::string name = UpperTrimmed(std::string_view(full).substr(begin ? 6 : 4));
      if (begin) {
        if (depth >= static_cast<size_t>(kMaxIcsDepth)) {
          fail(EIcsScanError::TooDeep, lines.LineNumber());
          return outline;
        }
        stack.push_back({name, lines.LineNumber()});
        if (depth == 0 && name == "VCALENDAR") {
          outline.m_vCalendars.emplace_back();
          calendar = &outline.m_vCalendars.back();
          calendar->m_strOwn = IcsLineEnds(lines.Raw());
          inCalendar = true;
        } else if (depth == 0 || (depth == 1 && inCalendar)) {
          if (depth == 0) {
            // Read as if inside a calendar: the one before, when it holds
            // such components too.
            if (calendar == nullptr || !calendar->m_bImplicit) {
              // Outside any calendar, two to-dos, then a VCALENDAR, then one more to-do give three
              // outlines: the first two share an implicit one, the last gets its own.
              calendar = &outline.m_vCalendars.emplace_back();
              calendar->m_bImplicit = true;
            }
            if (outline.m_nOutside++ == 0) outline.m_nOutsideLine = lines.LineNumber();
            calendarComponent = calendarComponent || IsCalendarComponent(name);
          }
          block = CIcsBlock{};
          block.m_nOffset = lines.Start();
          block.m_strName = name;
          inBlock = true;
          blockDepth = depth;
        } else if (inBlock) {
          AddName(block.m_vNested, name);
        }
        continue;
      }
      if (depth == 0 || stack.back().m_strName != name) {
        fail(EIcsScanError::UnmatchedEnd, lines.LineNumber(), name);
        return outline;
      }
      stack.pop_back();
      // The depth was taken before the pop: a VTODO inside a VCALENDAR began at depth 1 and meets
      // its END at depth 2. For a VTODO outside, the two are 0 and 1.
      if (inBlock && depth == blockDepth + 1) {
        endBlock(lines.End());
      } else if (depth == 1 && inCalendar) {
        calendar->m_strOwn += IcsLineEnds(lines.Raw());
        // The text may stop without a line end; adding one keeps m_strOwn made of whole lines.
        if (calendar->m_strOwn.back() != '\n') calendar->m_strOwn += "\r\n";
        inCalendar = false;
      }
      continue;
    }
    // Limits the match to the block's own lines, so that properties of a nested component, such as
    // an alarm, cannot set these fields.
    if (inBlock && depth == blockDepth + 1) {
      if (block.m_strName == "VTODO" && StartsWithName(head, "RECURRENCE-ID")) block.m_bOverride = true;
      if (block.m_strName == "VTIMEZONE" && StartsWithName(head, "TZID") && block.m_strTzid.empty()) {
        const std::string full = lines.Unfolded();
        const size_t colon = full.find(':');
        if (colon != std::string::npos) block.m_strTzid = full.substr(colon + 1);
        while (!block.m_strTzid.empty() &&
               (block.m_strTzid.back() == ' ' || block.m_strTzid.back() == '\t')) {
          block.m_strTzid.pop_back();
        }
      }
    } else if (inCalendar && depth == 1) {
      calendar->m_strOwn += IcsLineEnds(lines.Raw());
      if (calendar->m_strOwn.back() != '\n') calendar->m_strOwn += "\r\n";
    }
  }
  // Several components can be open when the text breaks off; the innermost is reported, with the
  // line of its BEGIN.
  if (!stack.empty()) {
    fail(EIcsScanError::Unterminated, stack.back().m_nLine, stack.back().m_strName);
    return outline;
  }
  // Components outside a calendar make one only when some of them are
  // of the kinds only calendars hold (not, say, a VCARD).
  const bool any = std::any_of(outline.m_vCalendars.begin(), outline.m_vCalendars.end(),
                               [](const CIcsCalendarOutline& c) { return !c.m_bImplicit; });
  if (!any && !calendarComponent) fail(EIcsScanError::NoCalendar, 0);
  return outline;
}

// CRs are held back until the next character shows what they belong to. Before an LF a run shrinks
// to one, so CR CR LF becomes CR LF. Before another character or at the end of the text the run is
// kept whole, and a bare LF gains no CR.
std::string IcsLineEnds(std::string_view lines) {
  std::string out;
  out.reserve(lines.size());
  size_t crs = 0;
  for (const char c : lines) {
    if (c == '\r') {
      ++crs;
      continue;
    }
    if (crs > 0) out.append(c == '\n' ? 1 : crs, '\r');
    crs = 0;
    out.push_back(c);
  }
  out.append(crs, '\r');
  return out;
}

std::string IcsBlockText(std::string_view text, const CIcsBlock& block) {
  return IcsLineEnds(text.substr(block.m_nOffset, block.m_nLength));
}

// The component text must include its BEGIN line, since lines count as its own at depth 1. The
// result has one list per name, empty where nothing matched, so callers can index it by the
// position of the name.
std::vector<std::vector<std::string>> IcsPropertyValues(std::string_view component,
                                                        const std::vector<std::string_view>& names) {
  std::vector<std::vector<std::string>> values(names.size());
  CLogicalLines lines(component, 0);
  size_t depth = 0;
  while (lines.Next()) {
    const std::string& head = lines.Head();
    if (StartsWithName(head, "BEGIN") && head[5] == ':') {
      ++depth;
      continue;
    }
    if (StartsWithName(head, "END") && head[3] == ':') {
      if (depth > 0) --depth;
      continue;
    }
    if (depth != 1) continue;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!StartsWithName(head, names[i])) continue;
      const std::string full = lines.Unfolded();
      bool quoted = false;
      // A quoted parameter may hold colons: X;P="a:b":c yields c. The search starts at the
      // delimiter behind the name, so X:c yields c too. A line without such a colon adds nothing.
      for (size_t at = names[i].size(); at < full.size(); ++at) {
        if (full[at] == '"') quoted = !quoted;
        if (full[at] == ':' && !quoted) {
          values[i].push_back(full.substr(at + 1));
          break;
        }
      }
      break;
    }
  }
  return values;
}

}  // namespace hibinote
