// Finding items by a piece of their texts: width and case do not count,
// the title, memo and person are searched, and the search goes round.

#include <gtest/gtest.h>

#include "model/cp932.h"
#include "model/find_text.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

std::string C(const char* utf8) { return Cp932FromLiteral(utf8); }

struct CMatchCase {
  const char* m_pszTitle;
  const char* m_pszMemo;
  const char* m_pszPerson;
  const char* m_pszPattern;
  bool m_bFound;
};

TEST(FindText, WidthCaseAndFieldsTable) {
  const CMatchCase cases[] = {
      // Half-width katakana find full-width ones and back, marks joined.
      {"アンケート集計", "", "", "ｱﾝｹｰﾄ", true},
      {"ｱﾝｹｰﾄ集計", "", "", "アンケート", true},
      {"ガイド作成", "", "", "ｶﾞｲﾄﾞ", true},
      {"ｶﾞｲﾄﾞ作成", "", "", "ガイド", true},
      {"パンフレット", "", "", "ﾊﾟﾝﾌ", true},
      {"ヴァイオリン", "", "", "ｳﾞｧｲｵﾘﾝ", true},
      // A voiced letter is not its plain one.
      {"ガイド", "", "", "ｶｲﾄﾞ", false},
      {"カイド", "", "", "ｶﾞｲﾄﾞ", false},
      // Hiragana stay apart from katakana.
      {"あんけーと", "", "", "アンケート", false},
      // Latin letters: full-width and half-width, either case.
      {"ＡＢＣ社", "", "", "abc", true},
      {"abc社", "", "", "ＡＢＣ", true},
      {"Report", "", "", "ｒｅｐｏｒｔ", true},
      {"REPORT", "", "", "report", true},
      {"第３四半期", "", "", "3", true},
      {"a b", "", "", "a　b", true},
      // The memo and the person are searched as the title is.
      {"会議", "議事録はｻｰﾊﾞｰに", "", "サーバー", true},
      {"会議", "", "ＹＡＭＡＤＡ", "yamada", true},
      {"会議", "", "", "議事録", false},
      // A match never joins two fields.
      {"ab", "cd", "", "bc", false},
      // Nor starts inside a character: ア's trail byte is an 'A'.
      {"ア", "", "", "a", false},
      {"", "", "", "x", false},
  };
  for (const CMatchCase& c : cases) {
    SCOPED_TRACE(c.m_pszPattern);
    SCOPED_TRACE(c.m_pszTitle);
    CSceduleDoc doc;
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = C(c.m_pszTitle);
    item->m_strMemo = C(c.m_pszMemo);
    item->m_strPerson = C(c.m_pszPerson);
    doc.AddItem(std::move(item));
    CItemFinder finder;
    finder.SetPattern(C(c.m_pszPattern));
    EXPECT_EQ(finder.Matches(doc, 0), c.m_bFound);
  }
}

TEST(FindText, MatchesAreByteRangesOfWholeCharacters) {
  struct Case {
    const char* m_pszText;
    const char* m_pszPattern;
    std::vector<std::pair<size_t, size_t>> m_ranges;
  };
  const Case cases[] = {
      {"abcABC", "bc", {{1, 3}, {4, 6}}},
      // ｶﾞ is two bytes for one letter, as ガ is.
      {"ｶﾞｲﾄﾞ", "ガイド", {{0, 5}}},
      {"xｶﾞx", "ｶﾞ", {{1, 3}}},
      {"会議の会議", "会議", {{0, 4}, {6, 10}}},
      // Matches do not overlap.
      {"aaaa", "aa", {{0, 2}, {2, 4}}},
      {"abc", "", {}},
      {"abc", "abcd", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pszText);
    EXPECT_EQ(FindMatches(FoldText(C(c.m_pszPattern)), C(c.m_pszText)), c.m_ranges);
  }
}

TEST(FindText, FindGoesRoundAndTellsSo) {
  CSceduleDoc doc;
  for (const char* title : {"plan", "other", "PLAN B", "x", "ﾌﾟﾗﾝ"}) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = C(title);
    doc.AddItem(std::move(item));
  }
  struct Case {
    const char* m_pszPattern;
    int m_nStart;
    bool m_bForward;
    int m_nFound;
    bool m_bWrapped;
  };
  const Case cases[] = {
      {"plan", 0, true, 0, false},                                  // the start itself counts
      {"plan", 1, true, 2, false},                                  // next after 0
      {"plan", 3, true, 0, true},                                   // past the end, from the top
      {"plan", 5, true, 0, true},                                   // next after the last row
      {"plan", 1, false, 0, false},                                 // previous before 2
      {"plan", -1, false, 2, true},                                 // previous before the first row
      {"プラン", 0, true, 4, false}, {"プラン", 5, true, 4, true},  // the only match, found again
      {"none", 0, true, -1, false},  {"", 0, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m_pszPattern << " from " << c.m_nStart);
    CItemFinder finder;
    finder.SetPattern(C(c.m_pszPattern));
    const CItemFinder::CFound found = finder.Find(doc, c.m_nStart, c.m_bForward);
    EXPECT_EQ(found.m_nIndex, c.m_nFound);
    EXPECT_EQ(found.m_bWrapped, c.m_bWrapped);
  }
}

TEST(FindText, AnEditedItemIsSearchedAsItIsNow) {
  CSceduleDoc doc;
  for (const char* title : {"alpha", "beta"}) {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = title;
    doc.AddItem(std::move(item));
  }
  CItemFinder finder;
  finder.SetPattern("alp");
  EXPECT_EQ(finder.Find(doc, 0, true).m_nIndex, 0);
  // An edit, a removal and a new order, each without a word to the finder.
  doc.Item(0).m_strTitle = "gamma";
  EXPECT_EQ(finder.Find(doc, 0, true).m_nIndex, -1);
  doc.Item(1).m_strMemo = "ALPINE";
  EXPECT_EQ(finder.Find(doc, 0, true).m_nIndex, 1);
  std::swap(doc.m_pItemArray[0], doc.m_pItemArray[1]);
  EXPECT_EQ(finder.Find(doc, 1, true).m_nIndex, 0);
  doc.RemoveItem(0);
  EXPECT_EQ(finder.Find(doc, 0, true).m_nIndex, -1);
}

}  // namespace
}  // namespace hibinote
