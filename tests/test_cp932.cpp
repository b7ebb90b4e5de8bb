// The CP932 boundary: exact conversion both ways, failures reported.

#include <gtest/gtest.h>

#include "model/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <random>

namespace hibinote {
namespace {

// The whole text through iconv in one call: what the codec must agree with.
CCodecResult IconvWhole(std::string_view input, const char* to = "UTF-8", const char* from = "CP932") {
  // iconv_open takes the target encoding before the source. With the default arguments this
  // decodes CP932 to UTF-8; the encoding test passes the two names the other way round.
  iconv_t cd = iconv_open(to, from);
  // Success leaves m_bOk as constructed, so this helper relies on its default being true.
  CCodecResult result;
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  // The buffer must be large enough that a return of -1 means bad input and not a full buffer. A
  // one-byte half-width katakana becomes three bytes in UTF-8, so four per input byte leaves room.
  std::string out(input.size() * 4 + 16, '\0');
  char* outPtr = out.data();
  size_t outLeft = out.size();
  // iconv moves the pointers and counts as it goes and stops in front of the sequence it cannot
  // convert. For "ab\x88" one byte is left of three, so the error offset is 2.
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    result.m_bOk = false;
    result.m_nErrorOffset = input.size() - inLeft;
  }
  // Text converted before a failure is kept, so the comparisons cover the partial output too.
  out.resize(out.size() - outLeft);
  result.m_strText = out;
  iconv_close(cd);
  return result;
}

// Builds the expected lossy text by decoding up to each failure, adding U+FFFD and starting again
// after it. It ends because every failure removes at least one byte and an empty input converts
// without error.
std::string LossyByIconv(std::string_view input) {
  std::string text;
  for (;;) {
    const CCodecResult part = IconvWhole(input);
    text += part.m_strText;
    if (part.m_bOk) return text;
    text += "\xEF\xBF\xBD";
    // Just the one failing byte is dropped, so the byte after a bad lead byte is decoded again by
    // itself: "\x88\x20" gives U+FFFD and then a space.
    input.remove_prefix(part.m_nErrorOffset + 1);
  }
}

// Every one- and two-byte sequence, and random texts of every kind of
// byte, decode exactly as iconv decodes them in one call: the same text,
// the same first error, the same replacements.
TEST(Cp932, DecodesEveryCharacterAsIconvDoes) {
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a) {
    inputs.emplace_back(1, static_cast<char>(a));
    // The braces make a two-character string, so zero bytes are kept. Together with the single
    // bytes this gives 256 + 65536 inputs.
    for (int b = 0; b < 256; ++b) inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 random(7);
  // The pool sits on the edges of the code page's ranges: lead bytes around 0x81, 0x9F, 0xE0 and
  // 0xFC, trail bytes at 0x40, 0x7E and 0x80, half-width katakana at 0xA1 and 0xDF.
  const std::string pool =
      "aZ \\~\x7f\x80\x81\x82\x88\x9f\xa0\xa1\xdf\xe0\xea\xef\xf0\xfc\xfd\xff\x40\x7e\xae";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) text += pool[random() % pool.size()];
    inputs.push_back(text);
  }
  for (const std::string& input : inputs) {
    const CCodecResult expected = IconvWhole(input);
    const CCodecResult actual = Cp932ToUtf8(input);
    ASSERT_EQ(actual.m_bOk, expected.m_bOk) << testing::PrintToString(input);
    ASSERT_EQ(actual.m_strText, expected.m_strText) << testing::PrintToString(input);
    // The offset has a meaning only after a failure, so it is not compared for good input.
    if (!expected.m_bOk)
      ASSERT_EQ(actual.m_nErrorOffset, expected.m_nErrorOffset) << testing::PrintToString(input);
    ASSERT_EQ(Cp932ToUtf8Lossy(input), LossyByIconv(input)) << testing::PrintToString(input);
  }
}

// Encodes by size alone, with no check for surrogates, which the encoding test needs as input. For
// 0x5B8C the three-byte branch gives E5 AE 8C.
std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Every character of the plane (surrogates written as if they were
// characters), some past it, byte sequences that are not UTF-8 and random
// mixes encode exactly as iconv encodes them in one call: the same bytes
// and the same first failure.
TEST(Cp932, EncodesEveryCharacterAsIconvDoes) {
  std::vector<std::string> inputs;
  // The neighbours show that the "a" before a failing character is still converted and that the
  // failure is reported at offset 1, not 0.
  for (char32_t c = 0; c < 0x10000; ++c) inputs.push_back("a" + Utf8Of(c) + "b");
  for (char32_t c : {0x10000u, 0x1F600u, 0x10FFFFu}) inputs.push_back(Utf8Of(c));
  // These cover overlong forms, values past 0x10FFFF, a five-byte form, stray continuation bytes,
  // bytes that cannot occur in UTF-8 and sequences cut short.
  for (const char* bad : {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF4\x90\x80\x80",
                          "\xF8\x88\x80\x80\x80", "\x80", "\xBF", "\xFE", "\xFF", "\xC3", "\xE3\x81",
                          "\xE3\x81"
                          "a",
                          "\xE3"
                          "a\x81",
                          "\xF0\x9F\x98"}) {
    inputs.emplace_back(bad);
    // A cut sequence at the end of the text and one followed by another byte are different errors
    // to iconv, so each is tried both ways.
    inputs.push_back(std::string("x") + bad + "y");
  }
  std::mt19937 random(11);
  const std::vector<std::string> pool = {"a", "\\",   "~",    "\r\n", "完", "ｱ",        "①",  "～", "−",
                                         "¬", "\xC3", "\x80", "한",   "😀",  "\xE3\x81", "髙", "∵"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 8);
    // Joined pieces can complete one another: "\xC3" followed by "\x80" is a valid character,
    // while either alone is an error.
    for (int k = 0; k < length; ++k) text += pool[random() % pool.size()];
    inputs.push_back(text);
  }
  for (const std::string& input : inputs) {
    const CCodecResult expected = IconvWhole(input, "CP932", "UTF-8");
    const CCodecResult actual = Utf8ToCp932(input);
    ASSERT_EQ(actual.m_bOk, expected.m_bOk) << testing::PrintToString(input);
    ASSERT_EQ(actual.m_strText, expected.m_strText) << testing::PrintToString(input);
    if (!expected.m_bOk)
      ASSERT_EQ(actual.m_nErrorOffset, expected.m_nErrorOffset) << testing::PrintToString(input);
  }
}

TEST(Cp932, ConvertsBothWays) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x73"
  // directly before "1" would be read as one longer escape.
  const Case cases[] = {
      {"", ""},
      {"abc 123", "abc 123"},
      {"完", "\x8a\xae"},
      {"スケジュール一覧", "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x8b\x88\xea\x97\x97"},
      {"ﾚﾃﾞｨ", "\xda\xc3\xde\xa8"},
      {"①", "\x87\x40"},  // a vendor extension of the code page
      {"～", "\x81\x60"},
      {"\\~", "\\~"},  // single bytes stay ASCII
      {"行1\r\n行2",
       "\x8d\x73"
       "1\r\n\x8d\x73"
       "2"},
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
  // The offset is where the failing sequence starts, not where the fault shows: "\x88\x20zz"
  // reports 0 although the unfit trail byte is at 1.
  const Case cases[] = {
      {"emoji", "ab\xF0\x9F\x98\x80", true, 2},   {"hangul", "x\xED\x95\x9C", true, 1},
      {"invalid UTF-8", "a\xC3", true, 1},        {"lead byte at the end", "ab\x88", false, 2},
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
  EXPECT_EQ(Cp932ToUtf8Lossy("a\x88\x20"
                             "b",
                             &damaged),
            "a\xEF\xBF\xBD b");
  EXPECT_TRUE(damaged);
  // damaged is still true from the call above, so this also checks that a good text sets it back
  // to false.
  EXPECT_EQ(Cp932ToUtf8Lossy("\x8a\xae", &damaged), "完");
  EXPECT_FALSE(damaged);
}

}  // namespace
}  // namespace hibinote
