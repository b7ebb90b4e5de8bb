// The CP932 boundary: exact conversion both ways, failures reported.

#include <gtest/gtest.h>

#include "model/cp932.h"

namespace hibinote {
namespace {

TEST(Cp932, ConvertsBothWays) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"", ""},
      {"abc 123", "abc 123"},
      {"完", "\x8a\xae"},
      {"スケジュール一覧", "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x8b\x88\xea\x97\x97"},
      {"ﾚﾃﾞｨ", "\xda\xc3\xde\xa8"},
      {"①", "\x87\x40"},           // a vendor extension of the code page
      {"～", "\x81\x60"},
      {"\\~", "\\~"},              // single bytes stay ASCII
      {"行1\r\n行2", "\x8d\x73" "1\r\n\x8d\x73" "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const CCodecResult to = Utf8ToCp932(c.utf8);
    ASSERT_TRUE(to.m_bOk);
    EXPECT_EQ(to.m_strText, c.cp932);
    const CCodecResult back = Cp932ToUtf8(c.cp932);
    ASSERT_TRUE(back.m_bOk);
    EXPECT_EQ(back.m_strText, c.utf8);
  }
}

TEST(Cp932, ReportsWhatCannotBeConverted) {
  struct Case {
    const char* name;
    std::string input;
    bool toCp932;
    size_t offset;
  };
  const Case cases[] = {
      {"emoji", "ab\xF0\x9F\x98\x80", true, 2},
      {"hangul", "x\xED\x95\x9C", true, 1},
      {"invalid UTF-8", "a\xC3", true, 1},
      {"lead byte at the end", "ab\x88", false, 2},
      {"bad trail byte", "\x88\x20zz", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CCodecResult r = c.toCp932 ? Utf8ToCp932(c.input) : Cp932ToUtf8(c.input);
    EXPECT_FALSE(r.m_bOk);
    EXPECT_EQ(r.m_nErrorOffset, c.offset);
  }
  EXPECT_THROW(Cp932FromLiteral("😀"), std::logic_error);
  bool damaged = false;
  EXPECT_EQ(Cp932ToUtf8Lossy("a\x88\x20" "b", &damaged), "a\xEF\xBF\xBD b");
  EXPECT_TRUE(damaged);
  EXPECT_EQ(Cp932ToUtf8Lossy("\x8a\xae", &damaged), "完");
  EXPECT_FALSE(damaged);
}

}  // namespace
}  // namespace hibinote
