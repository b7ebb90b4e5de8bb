#pragma once
// The document password as this program handles it: at most 10 bytes,
// every letter upper case, compared exactly. It only gates opening the
// schedule in this program; the file itself is not encrypted (the stored
// copy is merely scrambled, see schedule_doc.h).

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace hibinote {

class CSceduleDoc;

inline constexpr int kPasswordMaxBytes = 10;

// CP932 text with its ASCII letters turned to upper case, as the password
// field turns them while they are typed. The second byte of a double-byte
// character is left alone even where it looks like a letter.
std::string UpperCasePassword(std::string_view cp932);

// The first line of the input as the password field would take it: a
// trailing CR dropped, in CP932, letters upper case. None when the input
// ends at once or holds a character CP932 cannot.
std::optional<std::string> ReadPasswordLine(std::istream& in);

// Whether the password field could have typed this stored password: at
// most 10 bytes of CP932 without control characters or lower-case letters.
// A password no user can type would lock the schedule for good.
bool IsTypeablePassword(std::string_view cp932);

// Whether opening the document asks for its password: it has one and has
// not been drawn yet (a further view of a drawn document does not ask).
bool NeedsPassword(const CSceduleDoc& doc);
// One attempt: nullopt is a cancelled dialog, which is refused too.
bool PasswordAccepted(const CSceduleDoc& doc, const std::optional<std::string>& entry);

// The password box of the options dialog checked: the two entries (nullopt
// for a cancelled dialog) decide the outcome.
struct CPasswordChoice {
  bool m_bMismatch = false;   // the entries differ: "パスワード不一致"
  bool m_bChecked = false;    // the box's state afterwards
  std::string m_strPassword;  // the password afterwards
};
// current: the password before the click (empty while the box was clear).
// A cancelled first entry asks no second one and changes nothing; a
// cancelled second entry counts as empty.
CPasswordChoice ChoosePassword(const std::string& current, const std::optional<std::string>& first,
                               const std::optional<std::string>& second);

}  // namespace hibinote
