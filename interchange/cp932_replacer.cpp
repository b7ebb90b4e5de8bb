#include "cp932_replacer.h"

#include <algorithm>
#include <cstdio>

#include "interchange/field_mapping.h"
#include "model/cp932.h"

namespace hibinote {

namespace {

// The first byte tells the length and each further byte carries six bits, highest first: U+301C
// becomes E3 80 9C.
std::string Utf8Of(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Decodes the character at i of well-formed UTF-8; i moves past it.
uint32_t DecodeAt(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text is shortened rather than read past it. With i inside
  // the text, i moves by at least one byte, which ends the callers' loops.
  if (i + length > s.size()) length = s.size() - i;
  uint32_t value = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += length;
  return value;
}

// Marks that belong to the character before them: they go with its
// replacement instead of being replaced on their own.
bool IsModifier(uint32_t cp) {
  // In order: variation selectors, the zero-width joiner, the enclosing keycap, skin tones, tag
  // characters and combining accents.
  return (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F) || (cp >= 0x0300 && cp <= 0x036F);
}

// Characters that show nothing; listed by their number.
bool IsInvisible(uint32_t cp) {
  return IsModifier(cp) || cp == 0x200B || cp == 0x200C || cp == 0x200E || cp == 0x200F || cp == 0x2060 ||
         cp == 0xFEFF || cp == 0x00AD;
}

std::string Shown(uint32_t cp) {
  // An invisible character would leave an empty name in the list of replacements, so U+200B is
  // shown as the text "U+200B".
  if (!IsInvisible(cp)) return Utf8Of(cp);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace

// The result is UTF-8 and may be empty or several letters long. Its characters should exist in
// CP932, since Store leaves out any that Encode refuses.
std::string CloseCharacter(uint32_t cp) {
  // Latin letters with marks: the letter alone.
  static constexpr const char* kLatin1[] = {
      "A", "A", "A", "A", "A", "A", "AE", "C",     "E", "E", "E", "E", "I", "I", "I",  "I",   // C0-CF
      "D", "N", "O", "O", "O", "O", "O",  nullptr, "O", "U", "U", "U", "U", "Y", "TH", "ss",  // D0-DF
      "a", "a", "a", "a", "a", "a", "ae", "c",     "e", "e", "e", "e", "i", "i", "i",  "i",   // E0-EF
      "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", "th", "y",   // F0-FF
  };
  // The null entries are the signs × and ÷, which are not letters and fall through to the switch.
  if (cp >= 0xC0 && cp <= 0xFF && kLatin1[cp - 0xC0] != nullptr) return kLatin1[cp - 0xC0];
  if (cp >= 0x100 && cp <= 0x17F) {
    // Latin Extended-A comes in pairs of capital and small letters.
    static constexpr char kBase[] =
        "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTt"
        "TtTtUuUuUuUuUu"
        "UuWwYyYZzZzZzs";
    // The letter stands at cp - 0x100: U+0160 has index 96, an S. U+0138 is a single k, so the
    // pairs after it start at odd indices until the lone n of U+0149 shifts them back.
    const size_t index = cp - 0x100;
    // The table yields one letter per index, so the characters that become two must be caught
    // before it.
    if (cp == 0x152) return "OE";
    if (cp == 0x153) return "oe";
    if (cp == 0x132) return "IJ";
    if (cp == 0x133) return "ij";
    if (index < sizeof kBase - 1) return std::string(1, kBase[index]);
  }
  if (IsModifier(cp) || IsInvisible(cp)) return "";
  switch (cp) {
    case 0x00A0:  // no-break space
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F: return " ";
    // Many of these are the same sign under a second Unicode number, the one CP932 has: U+301C,
    // for example, goes in as U+FF5E.
    case 0x00A2: return "\xEF\xBF\xA0";  // ￠
    case 0x00A3: return "\xEF\xBF\xA1";  // ￡
    case 0x00A5: return "\xEF\xBF\xA5";  // ￥
    case 0x00AC: return "\xEF\xBF\xA2";  // ￢
    case 0x00A6: return "\xEF\xBF\xA4";  // ￤
    case 0x00B7:
    case 0x2022:
    case 0x2023:
    case 0x2027:
    case 0x2043:
    case 0x25E6: return "\xE3\x83\xBB";  // ・
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2212:
    case 0xFE63: return "-";
    case 0x2014: return "\xE2\x80\x95";  // ―
    case 0x2016: return "\xE2\x88\xA5";  // ∥
    case 0x301C: return "\xEF\xBD\x9E";  // ～
    case 0x00AB: return "\xE2\x89\xAA";  // ≪
    case 0x00BB: return "\xE2\x89\xAB";  // ≫
    case 0x201A: return ",";
    case 0x201E: return "\xE2\x80\x9D";  // ”
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2028:
    case 0x2029: return " ";
    case 0x00A9: return "(C)";
    case 0x00AE: return "(R)";
    case 0x2122: return "TM";
    default: break;
  }
  return kGetaMark;
}

const std::string* CCp932Replacer::Encode(uint32_t cp, std::string_view utf8) {
  if (const auto known = m_mapKnown.find(cp); known != m_mapKnown.end()) return &known->second;
  if (m_mapMissing.count(cp) != 0) return nullptr;
  CCodecResult result = Utf8ToCp932(utf8);
  // A few characters the codec takes into the code of another (〜 into
  // that of ～, − into that of －): the text would change unsaid.
  std::string back = result.m_bOk ? Cp932ToUtf8(result.m_strText).m_strText : std::string();
  if (!result.m_bOk || back != utf8) {
    if (result.m_bOk) m_mapOneWay.emplace(cp, std::move(back));
    m_mapMissing.emplace(cp, true);
    return nullptr;
  }
  return &m_mapKnown.emplace(cp, std::move(result.m_strText)).first->second;
}

std::string CCp932Replacer::Store(std::string_view utf8, bool memo, std::vector<CReplacement>& replaced) {
  const std::string text = StoredLineBreaks(utf8, memo);
  CCodecResult whole = Utf8ToCp932(text);
  if (whole.m_bOk && Cp932ToUtf8(whole.m_strText).m_strText == text) return std::move(whole.m_strText);

  // The prefix before the first failure is good as it is, unless a
  // character in it would come back as another.
  size_t i = whole.m_bOk ? text.size() : std::min(whole.m_nErrorOffset, text.size());
  while (i > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  std::string out = Utf8ToCp932(std::string_view(text).substr(0, i)).m_strText;
  if (Cp932ToUtf8(out).m_strText != std::string_view(text).substr(0, i)) {
    i = 0;
    out.clear();
  }
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out.push_back(text[i++]);
      continue;
    }
    const size_t start = i;
    const uint32_t cp = DecodeAt(text, i);
    if (const std::string* bytes = Encode(cp, std::string_view(text).substr(start, i - start))) {
      out += *bytes;
      continue;
    }
    std::string from = Shown(cp);
    // What modifies this character, or joins another to it, is part of it.
    while (i < text.size()) {
      size_t next = i;
      const uint32_t more = DecodeAt(text, next);
      if (!IsModifier(more) || IsModifier(cp)) break;
      from += Utf8Of(more);
      i = next;
      if (more == 0x200D && i < text.size()) {
        const size_t joined = i;
        DecodeAt(text, i);
        from += std::string(text.substr(joined, i - joined));
      }
    }
    // A character the codec takes into the code of another keeps that
    // code, as schedules stored it before: only now it is named.
    const auto oneWay = m_mapOneWay.find(cp);
    const std::string to = oneWay != m_mapOneWay.end() ? oneWay->second : CloseCharacter(cp);
    for (size_t k = 0; k < to.size();) {
      const size_t s = k;
      const uint32_t part = DecodeAt(to, k);
      const std::string* bytes = Encode(part, std::string_view(to).substr(s, k - s));
      if (bytes != nullptr) out += *bytes;
    }
    auto entry = std::find_if(replaced.begin(), replaced.end(),
                              [&](const CReplacement& r) { return r.m_strFrom == from; });
    if (entry == replaced.end()) {
      replaced.push_back({from, to, 1});
    } else {
      ++entry->m_nCount;
    }
  }
  return out;
}

}  // namespace hibinote
