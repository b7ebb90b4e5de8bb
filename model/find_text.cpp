/*
 * Folds CP932 text into 16-bit units so that a plain substring search ignores case and width. The
 * tables are built once from the codec, and patterns and texts alike pass through AppendFolded, so
 * both sides follow the same rules. CItemFinder keeps a folded copy of each item by index; Find
 * steps through Matches, which refreshes the copy before searching it. A pattern must be set
 * first, since an empty one matches nothing.
 */
#include "find_text.h"

#include <algorithm>
#include <array>
#include <memory>

#include "cp932.h"
#include "schedule_doc.h"

namespace hibinote {

namespace {

// Between the folded title, memo and person: no character folds to it.
constexpr char16_t kFieldBreak = 0xFFFF;

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The caller makes sure that at + 1 is inside the text. A lead byte is at least 0x81, so units of
// real pairs never meet the one-byte units below 0x100.
char16_t DoubleByteUnit(std::string_view bytes, size_t at) {
  return static_cast<char16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
}

// The folding tables, made once from the codec's own tables.
struct CFoldTables {
  std::array<char16_t, 0x10000> m_double{};  // a two-byte character's unit
  std::array<char16_t, 64> m_halfKana{};     // 0xA1 … 0xDF as full-width units
  std::array<char16_t, 0x10000> m_voiced{};  // a full-width letter with ﾞ, 0 when none
  std::array<char16_t, 0x10000> m_semiVoiced{};

  CFoldTables() {
    // Each unit starts as itself, so a two-byte character that gets no entry below folds to
    // itself.
    for (size_t c = 0; c < m_double.size(); ++c) m_double[c] = static_cast<char16_t>(c);
    // Full-width ASCII: U+FF01 … U+FF5E are U+0021 … U+007E.
    const auto asciiOf = [this](char32_t wide, char ascii) {
      const CCodecResult coded = Utf8ToCp932(Utf8Of(wide));
      if (!coded.m_bOk || coded.m_strText.size() != 2) return;
      const char folded = ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii - 'A' + 'a') : ascii;
      // Ａ is 0x8260 in CP932, so that slot becomes 0x61, the unit AppendFolded also gives a plain
      // A or a.
      m_double[DoubleByteUnit(coded.m_strText, 0)] = static_cast<char16_t>(folded);
    };
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) asciiOf(c, static_cast<char>(c - 0xFF01 + 0x21));
    asciiOf(0x3000, ' ');

    // JIS X 0201 katakana in byte order, from 0xA1.
    const std::string wide = Cp932FromLiteral(
        "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    // The index is the byte less 0xA0, so slot 0 stays unused. ｶ is 0xB6, slot 22, and カ is the
    // 22nd character of the literal, whose order must therefore not change.
    for (size_t i = 0; i + 1 < wide.size() && i / 2 < 63; i += 2)
      m_halfKana[i / 2 + 1] = DoubleByteUnit(wide, i);
    // The literal alternates a plain letter and its marked form, two bytes each: カガ sets the entry
    // of カ to ガ.
    const auto pairs = [](const char* utf8, std::array<char16_t, 0x10000>& table) {
      const std::string coded = Cp932FromLiteral(utf8);
      for (size_t i = 0; i + 3 < coded.size(); i += 4) {
        table[DoubleByteUnit(coded, i)] = DoubleByteUnit(coded, i + 2);
      }
    };
    pairs("カガキギクグケゲコゴサザシジスズセゼソゾタダチヂツヅテデトドハバヒビフブヘベホボウヴ", m_voiced);
    pairs("ハパヒピフプヘペホポ", m_semiVoiced);
  }
};

const CFoldTables& Tables() {
  static const auto tables = std::make_unique<CFoldTables>();
  return *tables;
}

void AppendFolded(std::string_view text, CFoldedText& out, std::vector<size_t>* offsets) {
  const CFoldTables& t = Tables();
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    // One offset for each unit appended below, also where ｶﾞ makes one unit of two bytes;
    // FindMatches relies on this pairing.
    if (offsets != nullptr) offsets->push_back(i);
    if (IsLeadByte(b) && i + 1 < text.size() && IsTrailByte(static_cast<uint8_t>(text[i + 1]))) {
      out += t.m_double[DoubleByteUnit(text, i)];
      i += 2;
    } else if (b >= 0xA1 && b <= 0xDF) {
      char16_t unit = t.m_halfKana[b - 0xA0];
      ++i;
      if (i < text.size()) {
        const auto mark = static_cast<uint8_t>(text[i]);
        // The mark is taken only when the letter has a joined form: B6 DE gives ガ, while B1 DE
        // gives ア and, on the next round, the mark as a unit of its own.
        const char16_t joined = mark == 0xDE ? t.m_voiced[unit] : mark == 0xDF ? t.m_semiVoiced[unit] : 0;
        if (joined != 0) {
          unit = joined;
          ++i;
        }
      }
      out += unit;
    } else {
      // A lead byte without a valid trail byte, as at the end of a cut text, is kept here as a
      // single unit.
      out += static_cast<char16_t>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
      ++i;
    }
  }
}

}  // namespace

CFoldedText FoldText(std::string_view cp932, std::vector<size_t>* offsets) {
  CFoldedText folded;
  folded.reserve(cp932.size());
  if (offsets != nullptr) offsets->clear();
  AppendFolded(cp932, folded, offsets);
  if (offsets != nullptr) offsets->push_back(cp932.size());
  return folded;
}

std::vector<std::pair<size_t, size_t>> FindMatches(const CFoldedText& pattern, std::string_view cp932) {
  std::vector<std::pair<size_t, size_t>> found;
  // An empty pattern would be found again at the same place without end in the loop below.
  if (pattern.empty()) return found;
  std::vector<size_t> offsets;
  const CFoldedText folded = FoldText(cp932, &offsets);
  for (size_t at = folded.find(pattern); at != CFoldedText::npos;
       at = folded.find(pattern, at + pattern.size())) {
    // The extra last offset keeps a match at the very end in range. ｱｶﾞ (B1 B6 DE) has offsets 0,
    // 1 and 3, so ガ is found at [1, 3).
    found.emplace_back(offsets[at], offsets[at + pattern.size()]);
  }
  return found;
}

void CItemFinder::SetPattern(std::string_view cp932) { m_strPattern = FoldText(cp932); }

// The index must be in range, which Matches checks. The reference holds only until a later call
// grows m_entries.
const CItemFinder::CEntry& CItemFinder::Entry(const CSceduleDoc& doc, int index) {
  if (m_entries.size() < static_cast<size_t>(doc.ItemCount()))
    m_entries.resize(static_cast<size_t>(doc.ItemCount()));
  CEntry& entry = m_entries[static_cast<size_t>(index)];
  const CSceduleData& item = doc.Item(index);
  // An item's texts are compared with the ones folded last: an edit, an
  // undo or a sort makes that item's entry again, nothing else does.
  if (entry.m_strFolded.empty() || entry.m_strTitle != item.m_strTitle || entry.m_strMemo != item.m_strMemo ||
      entry.m_strPerson != item.m_strPerson) {
    entry.m_strTitle = item.m_strTitle;
    entry.m_strMemo = item.m_strMemo;
    entry.m_strPerson = item.m_strPerson;
    entry.m_strFolded.clear();
    AppendFolded(item.m_strTitle, entry.m_strFolded, nullptr);
    // The breaks stop a pattern from matching across two fields. They also leave a made entry
    // never empty, so an empty m_strFolded means not made yet.
    entry.m_strFolded += kFieldBreak;
    AppendFolded(item.m_strMemo, entry.m_strFolded, nullptr);
    entry.m_strFolded += kFieldBreak;
    AppendFolded(item.m_strPerson, entry.m_strFolded, nullptr);
  }
  return entry;
}

bool CItemFinder::Matches(const CSceduleDoc& doc, int index) {
  if (m_strPattern.empty() || index < 0 || index >= doc.ItemCount()) return false;
  return Entry(doc, index).m_strFolded.find(m_strPattern) != CFoldedText::npos;
}

CItemFinder::CFound CItemFinder::Find(const CSceduleDoc& doc, int start, bool forward) {
  const int n = doc.ItemCount();
  if (n == 0 || m_strPattern.empty()) return {};
  start = std::clamp(start, -1, n);
  // Each item once, from start on; the count of steps tells the wrap.
  for (int step = 0; step < n; ++step) {
    const int at = forward ? start + step : start - step;
    // The remainder of a negative number is negative, hence the added n. With 5 items, going
    // backward from 1 gives 1, 0, -1, -2, -3, which are items 1, 0, 4, 3 and 2, wrapped from -1
    // on.
    const int index = ((at % n) + n) % n;
    if (Matches(doc, index)) return {index, forward ? at >= n : at < 0};
  }
  return {};
}

}  // namespace hibinote
