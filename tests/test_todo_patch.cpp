// An upload over another program's to-do: only the properties of the
// fields the user changed are replaced, everything else goes back byte
// for byte, folds included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "interchange/ics_import.h"
#include "interchange/todo_patch.h"

namespace hibinote {
namespace {

const CDate kToday{2027, 1, 10};

// A to-do as another organiser writes it, with a long folded line, an
// alarm, and a second, overriding to-do of the same series.
const std::string kForeign =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\n"
    "BEGIN:VTODO\r\nUID:u@example\r\nDTSTAMP:20270101T000000Z\r\nSEQUENCE:7\r\n"
    "SUMMARY:Caf\xc3\xa9 \xe2\x98\x95\r\nDESCRIPTION:a long description that goes on and on past the fold "
    "of seventy-\r\n five octets\r\nPRIORITY:4\r\nDUE:20270320T093017Z\r\nSTATUS:CANCELLED\r\n"
    "CONTACT:bob\r\nX-OTHER:kept\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
    "DESCRIPTION:alarm\r\nEND:VALARM\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:u@example\r\nRECURRENCE-ID:20270327T093017Z\r\nSUMMARY:once\r\nEND:VTODO\r\n"
    "END:VCALENDAR\r\n";

std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Names of the properties of the text's lines (continuations stay with theirs).
std::vector<std::string> LinesNotNamed(const std::string& text, const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  bool skipping = false;
  for (const std::string& line : PhysicalLines(text)) {
    if (line[0] == ' ') {
      if (!skipping) kept.push_back(line);
      continue;
    }
    const std::string name = line.substr(0, line.find_first_of(";:"));
    skipping = std::find(names.begin(), names.end(), name) != names.end();
    if (!skipping) kept.push_back(line);
  }
  return kept;
}

// In UTC a new deadline needs no zone of its own.
class CUtcZone {
 public:
  CUtcZone() {
    if (const char* tz = std::getenv("TZ")) m_strOld = tz, m_bHad = true;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~CUtcZone() {
    if (m_bHad) {
      ::setenv("TZ", m_strOld.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string m_strOld;
  bool m_bHad = false;
};

TEST(TodoPatch, OnlyTheChangedFieldsPropertiesAreReplaced) {
  const CUtcZone utc;
  CSceduleDoc doc;
  ASSERT_TRUE(ImportIcs(kForeign, kToday, doc).Ok());
  ASSERT_EQ(doc.ItemCount(), 1);
  const CSceduleData base = doc.Item(0);
  const std::vector<std::string> stamps = {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
  const struct {
    EItemField m_eField;
    std::function<void(CSceduleData&)> m_fnEdit;
    std::vector<std::string> m_vReplaced;  // property names that may change
    std::vector<std::string> m_vWanted;    // lines the patch must hold
  } cases[] = {
      {EItemField::Progress,
       [](CSceduleData& i) { i.m_strProgress = "50"; },
       {"STATUS", "PERCENT-COMPLETE", "COMPLETED"},
       {"STATUS:IN-PROCESS", "PERCENT-COMPLETE:50"}},
      {EItemField::Title, [](CSceduleData& i) { i.m_strTitle = "tea"; }, {"SUMMARY"}, {"SUMMARY:tea"}},
      {EItemField::Priority, [](CSceduleData& i) { i.m_strPriority = "A"; }, {"PRIORITY"}, {"PRIORITY:1"}},
      {EItemField::Person, [](CSceduleData& i) { i.m_strPerson = ""; }, {"CONTACT"}, {}},
      {EItemField::Memo,
       [](CSceduleData& i) { i.m_strMemo = "short"; },
       {"DESCRIPTION"},
       {"DESCRIPTION:short"}},
      {EItemField::Deadline, [](CSceduleData& i) { i.m_strDay = "21"; }, {"DUE"}, {}},
      // A to-do of another program gets this program's history only with
      // a change of it: the review mode marks it as carried.
      {EItemField::History,
       [](CSceduleData& i) { i.AddTracePoint(); },
       {"X-HIBINOTE-REVIEW-MODE", "X-HIBINOTE-CHECKPOINT", "X-HIBINOTE-TRACE"},
       {"X-HIBINOTE-REVIEW-MODE:0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ItemFieldName(c.m_eField));
    CSceduleData item = base;
    c.m_fnEdit(item);
    ASSERT_EQ(ChangedFields(base, item), std::vector<EItemField>{c.m_eField});
    const std::string patched = PatchTodo(kForeign, item, {c.m_eField}, 1798761600);  // 2027-01-01
    std::vector<std::string> names = stamps;
    names.insert(names.end(), c.m_vReplaced.begin(), c.m_vReplaced.end());
    const std::vector<std::string> before = LinesNotNamed(kForeign, names);
    const std::vector<std::string> after = LinesNotNamed(patched, names);
    EXPECT_EQ(after, before) << patched;
    // The alarm's description is the alarm's, not the item's memo.
    EXPECT_NE(patched.find("DESCRIPTION:alarm\r\n"), std::string::npos) << patched;
    const std::vector<std::string> lines = PhysicalLines(patched);
    for (const std::string& wanted : c.m_vWanted) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted << "\n" << patched;
    }
    EXPECT_NE(patched.find("\r\nSEQUENCE:8\r\n"), std::string::npos) << patched;
    EXPECT_NE(patched.find("\r\nDTSTAMP:20270101T000000Z\r\n"), std::string::npos) << patched;
    EXPECT_NE(patched.find("\r\nLAST-MODIFIED:20270101T000000Z\r\n"), std::string::npos) << patched;
    // The override keeps its own lines; the main to-do is the one patched.
    EXPECT_NE(patched.find("RECURRENCE-ID:20270327T093017Z\r\nSUMMARY:once\r\nEND:VTODO"), std::string::npos);
    // Read back, the patch holds the item.
    CSceduleDoc back;
    ASSERT_TRUE(ImportIcs(patched, kToday, back).Ok());
    ASSERT_EQ(back.ItemCount(), 1);
    EXPECT_TRUE(SameField(back.Item(0), item, c.m_eField));
  }
}

// Other programs show a styled copy of a description in its place: a new
// memo takes the copies away, any other change leaves them.
TEST(TodoPatch, ANewMemoTakesTheStyledCopiesOfTheOldAlong) {
  const std::string html =
      "X-ALT-DESC;FMTTYPE=text/html:<html><body><p>old <b>memo</b></p></body></htm\r\n l>\r\n"
      "STYLED-DESCRIPTION;VALUE=TEXT;FMTTYPE=text/html:<p>old <b>memo</b></p>\r\n";
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\nBEGIN:VTODO\r\n"
      "UID:h@example\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:t\r\nDESCRIPTION:old memo\r\n" +
      html + "END:VTODO\r\nEND:VCALENDAR\r\n";
  CSceduleDoc doc;
  ASSERT_TRUE(ImportIcs(text, kToday, doc).Ok());
  ASSERT_EQ(doc.ItemCount(), 1);
  CSceduleData memo = doc.Item(0);
  memo.m_strMemo = "new memo";
  const std::string patched = PatchTodo(text, memo, {EItemField::Memo}, 1798761600);
  EXPECT_EQ(patched.find("X-ALT-DESC"), std::string::npos) << patched;
  EXPECT_EQ(patched.find("STYLED-DESCRIPTION"), std::string::npos) << patched;
  EXPECT_NE(patched.find("\r\nDESCRIPTION:new memo\r\n"), std::string::npos) << patched;
  CSceduleData title = doc.Item(0);
  title.m_strTitle = "u";
  EXPECT_NE(PatchTodo(text, title, {EItemField::Title}, 1798761600).find("\r\n" + html), std::string::npos);
}

// SEQUENCE goes one up, and stays within the 32 bits of an INTEGER.
TEST(TodoPatch, SequenceGoesUpWithinItsRange) {
  const struct {
    const char* m_pszBefore;  // the value, or null for no SEQUENCE
    const char* m_pszAfter;
  } cases[] = {
      {nullptr, "1"},
      {"0", "1"},
      {"41", "42"},
      {"-3", "1"},
      {"2147483646", "2147483647"},
      {"2147483647", "2147483647"},
      {"99999999999999999999", "2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszBefore != nullptr ? c.m_pszBefore : "none");
    const std::string sequence =
        c.m_pszBefore != nullptr ? std::string("SEQUENCE:") + c.m_pszBefore + "\r\n" : "";
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\nBEGIN:VTODO\r\n"
        "UID:s@example\r\nDTSTAMP:20270101T000000Z\r\n" +
        sequence + "SUMMARY:t\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    CSceduleDoc doc;
    ASSERT_TRUE(ImportIcs(text, kToday, doc).Ok());
    CSceduleData item = doc.Item(0);
    item.m_strTitle = "u";
    const std::string patched = PatchTodo(text, item, {EItemField::Title}, 1798761600);
    EXPECT_NE(patched.find(std::string("\r\nSEQUENCE:") + c.m_pszAfter + "\r\n"), std::string::npos)
        << patched;
  }
}

// Every form of to-do the import reads is one the patch finds: an upload
// that left the to-do as it was would lose the change.
TEST(TodoPatch, FindsTheToDoInEveryFormTheImportReads) {
  const std::string todo =
      "BEGIN:VTODO\r\nUID:f@example\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:old\r\nX-OTHER:kept\r\nEND:"
      "VTODO\r\n";
  const std::string calendar =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\n" + todo + "END:VCALENDAR\r\n";
  std::string doubled;  // double line-end conversion: CR CR LF
  for (const char c : calendar) doubled += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const struct {
    const char* m_pszName;
    std::string m_strText;
  } cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + calendar},
      {"CR CR LF line ends", doubled},
      {"outside any calendar", todo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CSceduleDoc doc;
    ASSERT_TRUE(ImportIcs(c.m_strText, kToday, doc).Ok());
    ASSERT_EQ(doc.ItemCount(), 1);
    CSceduleData item = doc.Item(0);
    item.m_strTitle = "new";
    const std::string patched = PatchTodo(c.m_strText, item, {EItemField::Title}, 1798761600);
    CSceduleDoc back;
    ASSERT_TRUE(ImportIcs(patched, kToday, back).Ok()) << patched;
    ASSERT_EQ(back.ItemCount(), 1);
    EXPECT_EQ(back.Item(0).m_strTitle, "new") << patched;
    EXPECT_NE(patched.find("\r\nX-OTHER:kept\r\n"), std::string::npos) << patched;
    EXPECT_NE(patched.find("\r\nSEQUENCE:1\r\n"), std::string::npos) << patched;
    // What came before the to-do's lines stays.
    EXPECT_EQ(patched.substr(0, 3) == "\xEF\xBB\xBF", c.m_strText.substr(0, 3) == "\xEF\xBB\xBF");
  }
  EXPECT_FALSE(TodoCarriesHistory("\xEF\xBB\xBF" + calendar));
  std::string ours = calendar;
  ours.insert(ours.find("END:VTODO"), "X-HIBINOTE-REVIEW-MODE:0\r\n");
  EXPECT_TRUE(TodoCarriesHistory("\xEF\xBB\xBF" + ours));
  EXPECT_TRUE(TodoCarriesHistory(ours.substr(ours.find("BEGIN:VTODO"))));
}

TEST(TodoPatch, ANewItemsResourceHoldsNoScheduleSettings) {
  CSceduleData item("B", "27", " 3", "14", "", "", "", "title", "10", "", "", "", "", "", "", "", "", 0);
  item.RestartTrace(kToday);
  item.m_strUid = "n@example";
  const std::string text = TodoResource(item, 1798761600);
  EXPECT_EQ(text.find("X-WR-CALNAME"), std::string::npos) << text;
  EXPECT_EQ(text.find("X-HIBINOTE-FOLLOW-UP"), std::string::npos) << text;
  EXPECT_EQ(text.find("X-HIBINOTE-COLORS"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << text;
  CSceduleDoc back;
  ASSERT_TRUE(ImportIcs(text, kToday, back).Ok());
  ASSERT_EQ(back.ItemCount(), 1);
  EXPECT_TRUE(back.Item(0).SameBody(item));
  EXPECT_EQ(back.Item(0).m_strUid, "n@example");
  EXPECT_TRUE(TodoCarriesHistory(text));
  EXPECT_FALSE(TodoCarriesHistory(kForeign));
}

}  // namespace
}  // namespace hibinote
