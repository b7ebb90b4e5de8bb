#pragma once
// Finding items by a piece of their title, memo or person, as the find bar
// does: texts are compared folded, so that case and width do not count.
// Latin letters match in either case, full-width or half-width (Ａ, ａ, A
// and a are one letter), full-width digits, signs and the ideographic
// space match their ASCII forms, and half-width katakana match full-width
// ones, a voiced or semi-voiced mark joined to its letter (ｶﾞ is ガ, ﾊﾟ is
// パ). Hiragana and katakana stay apart.
//
// Texts are the CP932 bytes the document keeps; each folded unit is one
// character, so a match never starts inside a character.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hibinote {

class CSceduleDoc;

using CFoldedText = std::u16string;

// The folded form of a CP932 text. offsets, when given, receives the byte
// offset where each unit's character starts, and one more: the text's size.
CFoldedText FoldText(std::string_view cp932, std::vector<size_t>* offsets = nullptr);

// The byte ranges [first, second) of text where the folded pattern is,
// left to right, none overlapping; none for an empty pattern.
std::vector<std::pair<size_t, size_t>> FindMatches(const CFoldedText& pattern, std::string_view cp932);

// The search over a document's items. The folded texts of the items are
// kept between searches and made again only for an item whose texts
// changed, so that a keystroke's search reads each item once.
class CItemFinder {
 public:
  void SetPattern(std::string_view cp932);
  const CFoldedText& Pattern() const { return m_strPattern; }
  bool HasPattern() const { return !m_strPattern.empty(); }

  // Whether item index's title, memo or person holds the pattern.
  bool Matches(const CSceduleDoc& doc, int index);

  struct CFound {
    int m_nIndex = -1;        // -1: no item holds the pattern
    bool m_bWrapped = false;  // the search passed the end (or the start) of the list
  };
  // The first matching item from start on, forward or backward, going on
  // from the other end of the list.
  CFound Find(const CSceduleDoc& doc, int start, bool forward);

 private:
  struct CEntry {
    std::string m_strTitle;
    std::string m_strMemo;
    std::string m_strPerson;
    CFoldedText m_strFolded;  // title, memo and person, apart
  };
  const CEntry& Entry(const CSceduleDoc& doc, int index);

  CFoldedText m_strPattern;
  std::vector<CEntry> m_entries;
};

}  // namespace hibinote
