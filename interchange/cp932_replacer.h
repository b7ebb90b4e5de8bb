#pragma once
// Calendar texts into CP932 with every character CP932 cannot hold
// replaced: by a close character where one exists (e for é, - for the en
// dash, ・ for a bullet, ～ for the wave dash), by nothing for marks that
// only modify the character before them, else by 〓. Each replacement is
// counted, so the import can name it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hibinote {

struct CReplacement {
  std::string m_strFrom;  // UTF-8 as shown to the user
  std::string m_strTo;    // UTF-8; empty when dropped
  int m_nCount = 0;
};

// "〓" (U+3013), the character for one CP932 has nothing close to.
inline constexpr char kGetaMark[] = "\xE3\x80\x93";

// The close character for a code point CP932 cannot hold (UTF-8; may be
// empty for a mark that is dropped), or kGetaMark.
std::string CloseCharacter(uint32_t codePoint);

class CCp932Replacer {
 public:
  // The stored text for well-formed UTF-8: line breaks (CR LF, CR, LF)
  // become CR LF in a memo and LF elsewhere; replacements are added to
  // replaced, one entry per distinct original.
  std::string Store(std::string_view utf8, bool memo, std::vector<CReplacement>& replaced);

 private:
  // The CP932 bytes of one character, or none; asked of the codec once each.
  const std::string* Encode(uint32_t codePoint, std::string_view utf8);

  std::unordered_map<uint32_t, std::string> m_mapKnown;
  std::unordered_map<uint32_t, bool> m_mapMissing;
  // Characters the codec takes into the code of another: that other one.
  std::unordered_map<uint32_t, std::string> m_mapOneWay;
};

}  // namespace hibinote
