/*
 * Normalises, checks and compares passwords as CP932 bytes. ReadPasswordLine brings an entry into
 * the upper-case form, and PasswordAccepted then compares it byte for byte with the document's.
 * ChoosePassword settles a new password from two entries and leaves storing it to the caller.
 */
#include "password.h"

#include "cp932.h"
#include "schedule_doc.h"

namespace hibinote {

namespace {

// Lead bytes of CP932 double-byte characters.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

std::string UpperCasePassword(std::string_view cp932) {
  std::string out(cp932);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(c)) {
      // A trail byte can lie between 0x61 and 0x7A, and changing it would make another character.
      ++i;  // its trail byte is not a letter
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

bool IsTypeablePassword(std::string_view cp932) {
  // The limit counts bytes, so five double-byte characters fill it. Text that upper-casing leaves
  // unchanged has no lower-case ASCII letter.
  if (cp932.size() > static_cast<size_t>(kPasswordMaxBytes) || UpperCasePassword(cp932) != cp932)
    return false;
  for (const char c : cp932) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return Cp932ToUtf8(cp932).m_bOk;
}

std::optional<std::string> ReadPasswordLine(std::istream& in) {
  std::string line;
  // An empty line is still an entry and gives an empty string, not nullopt.
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const CCodecResult cp932 = Utf8ToCp932(line);
  if (!cp932.m_bOk) return std::nullopt;
  return UpperCasePassword(cp932.m_strText);
}

bool NeedsPassword(const CSceduleDoc& doc) { return !doc.m_strPassword.empty() && doc.m_bFirstDraw != 0; }

bool PasswordAccepted(const CSceduleDoc& doc, const std::optional<std::string>& entry) {
  // With nothing to ask, even a missing entry is accepted.
  if (!NeedsPassword(doc)) return true;
  return entry.has_value() && *entry == doc.m_strPassword;
}

CPasswordChoice ChoosePassword(const std::string& current, const std::optional<std::string>& first,
                               const std::optional<std::string>& second) {
  CPasswordChoice choice;
  choice.m_strPassword = current;
  if (!first.has_value()) return choice;
  // After a cancelled second entry, a first entry of "ABC" is a mismatch, while an empty first
  // entry matches and clears the password.
  const std::string repeated = second.value_or(std::string());
  if (*first == repeated) {
    choice.m_strPassword = *first;
    choice.m_bChecked = !first->empty();
    return choice;
  }
  choice.m_bMismatch = true;
  return choice;
}

}  // namespace hibinote
