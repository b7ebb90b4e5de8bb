/*
 * Builds notification records from a schedule's name and its lists of CP932 lines.
 * MakeReminderNotice runs one body text through AppendSection for the four lists, overdue first,
 * and AppendCut adds the decoded lines to it. One damage flag gathers over all sections. The
 * protected and failure notices skip that path and are never urgent.
 */
#include "reminder_notice.h"

#include <algorithm>

#include "cp932.h"
#include "resources/reminder_strings.h"

namespace hibinote {

namespace {

// Cuts text after max characters (UTF-8, which the decoder makes valid).
// A control character a file may hold (a NUL, a line break) would end or
// break the body's lines: each shows as a blank.
void AppendCut(std::string& out, const std::string& text, size_t max) {
  size_t chars = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes are copied uncounted, so a cut cannot fall inside a character.
    if ((byte & 0xC0) == 0x80) {
      out.push_back(c);
      continue;
    }
    // Tested when a further character starts: a line of exactly max characters gets no mark, one
    // more brings the "…".
    if (chars == max) {
      out.append("…");
      return;
    }
    ++chars;
    out.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
  }
}

void AppendSection(std::string& body, const char* heading, const std::vector<std::string>& lines,
                   bool& damaged) {
  if (lines.empty()) return;
  // Separates sections without a leading break when earlier lists were empty.
  if (!body.empty()) body.push_back('\n');
  // Counts the whole list: with five lines the heading says 5, three are shown and the closing
  // line says 2 more.
  body.append(heading).append("（").append(std::to_string(lines.size())).append("件）");
  const size_t shown = std::min(lines.size(), kReminderLinesShown);
  for (size_t i = 0; i < shown; ++i) {
    bool bad = false;
    body.append("\n  ");
    AppendCut(body, Cp932ToUtf8Lossy(lines[i], &bad), kReminderLineChars);
    // Lines beyond those shown are not decoded and cannot set the flag.
    damaged |= bad;
  }
  if (lines.size() > shown) {
    body.append("\n  ").append(kReminderMoreBefore).append(std::to_string(lines.size() - shown));
    body.append(kReminderMoreAfter);
  }
}

}  // namespace

CReminderNotice MakeReminderNotice(std::string_view name, const CReminderLists& lists, bool* damaged) {
  CReminderNotice notice;
  notice.m_strSummary = std::string(name);
  bool bad = false;
  AppendSection(notice.m_strBody, kReminderOverdue, lists.m_overdue, bad);
  AppendSection(notice.m_strBody, kReminderCheckPoint, lists.m_checkPoint, bad);
  AppendSection(notice.m_strBody, kReminderDueToday, lists.m_dueToday, bad);
  AppendSection(notice.m_strBody, kReminderFollowUp, lists.m_followUp, bad);
  notice.m_bUrgent = !lists.m_overdue.empty();
  // Also writes false, so the caller need not preset it.
  if (damaged != nullptr) *damaged = bad;
  return notice;
}

CReminderNotice MakeProtectedNotice(std::string_view name) {
  return CReminderNotice{std::string(name), kReminderProtected, false};
}

CReminderNotice MakeFailureNotice(std::string_view name, std::string_view message) {
  return CReminderNotice{std::string(name), std::string(message), false};
}

}  // namespace hibinote
