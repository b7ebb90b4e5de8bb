// Memo line breaks between the file and the edit field, the memo's size
// limit, and the card's deadline text.

#include <gtest/gtest.h>

#include <string>

#include "model/card_text.h"
#include "model/memo_text.h"

namespace hibinote {
namespace {

TEST(MemoText, LineBreaksBetweenFileAndEdit) {
  struct Case {
    std::string m_strStored;
    std::string m_strEdit;
    std::string m_strBack;  // the edit text stored again
  };
  const Case cases[] = {
      {"", "", ""},
      {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
      {"\r\n\r\n", "\n\n", "\r\n\r\n"},
      // A lone CR or LF from elsewhere: the edit shows it, storing makes it CR LF.
      {"a\rb\nc", "a\rb\nc", "a\rb\r\nc"},
      // CP932 double-byte text ("メモ") around the breaks.
      {"\x83\x81\x83\x82\r\n\x83\x81", "\x83\x81\x83\x82\n\x83\x81", "\x83\x81\x83\x82\r\n\x83\x81"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemoEditText(c.m_strStored), c.m_strEdit);
    EXPECT_EQ(MemoStoredText(c.m_strEdit), c.m_strBack);
  }
  EXPECT_EQ(MemoStoredText("a\r\nb"), "a\r\nb");
}

TEST(MemoText, SizeLimitIsTheStoredStringsLength) {
  EXPECT_TRUE(MemoFits(std::string(65535, 'x')));
  EXPECT_FALSE(MemoFits(std::string(65536, 'x')));
}

TEST(CardText, Deadline) {
  CSceduleData item;
  item.m_strYear = "95";
  item.m_strMonth = " 5";
  item.m_strDay = " 7";
  item.m_strAmPm = "PM";
  item.m_strHour = " 3";
  item.m_strMinute = "30";
  EXPECT_EQ(CardDeadlineText(item, ".", true), "95. 5. 7  PM  3:30");
  EXPECT_EQ(CardDeadlineText(item, ".", false), "95. 5. 7");
  item.m_strMonth = "12";
  item.m_strDay = "24";
  EXPECT_EQ(CardDeadlineText(item, "/", false), "95/12/24");
}

}  // namespace
}  // namespace hibinote
