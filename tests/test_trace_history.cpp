// The history held as one record per point: every text reads back as
// written whatever its length, one entry changes alone, equal texts are
// equal however they are held, and lists of unequal length stay so.

#include "model/trace_history.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace hibinote {
namespace {

using CLists = std::array<std::vector<std::string>, kTraceLists>;

// The cast takes list number l as an ETraceList, so the enumerators must count up from 0 in the
// order of Append's arguments. SCOPED_TRACE puts the number of the differing list into a failure.
void ExpectLists(const CTraceHistory& history, const CLists& lists) {
  for (size_t l = 0; l < kTraceLists; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(history.List(static_cast<ETraceList>(l)), lists[l]);
  }
}

// Each case stands between two ordinary points, so a text that spilled over into a neighbouring
// record, or shifted it, shows up as well as one that reads back wrong.
TEST(TraceHistory, TextsOfAnyLengthReadBack) {
  // 300 is more than one byte can count; the case of 255 below is the most it can.
  const std::string big(300, 'x');
  struct Case {
    const char* name;
    std::array<std::string, kTraceLists> point;
  };
  // The lengths matter more than the texts. The first case adds up to 2+2+2+3+2 = 11 bytes, and
  // the twelve-byte case adds one more to the same point, so both sides of that limit are tried.
  // The long texts come first and last in the point because the place of the others depends on
  // where the long one stands.
  const Case cases[] = {
      {"what the program writes", {"26", "12", "31", "100", "\x8a\xae"}},
      {"plain history form", {"5", "3", "1", "0", "0"}},
      {"all empty", {"", "", "", "", ""}},
      {"eleven bytes with the longest last", {"2", "1", "1", "1", "1234567"}},
      {"twelve bytes", {"26", "12", "31", "100", "\x8a\xae!"}},
      {"one long text first", {big, "1", "2", "3", "4"}},
      {"one long text last", {"1", "2", "3", "4", big}},
      {"a length of 255", {"", "", std::string(255, 'z'), "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTraceHistory history;
    history.Append("94", "1", "2", "3", "4");
    history.Append(c.point[0], c.point[1], c.point[2], c.point[3], c.point[4]);
    history.Append("0", "", "7", "", "8");
    CLists lists;
    const std::array<std::string, kTraceLists> first = {"94", "1", "2", "3", "4"};
    const std::array<std::string, kTraceLists> last = {"0", "", "7", "", "8"};
    // Append takes a point across the lists, while List gives one list down the points, so the
    // expected texts are turned round here.
    for (size_t l = 0; l < kTraceLists; ++l) lists[l] = {first[l], c.point[l], last[l]};
    ExpectLists(history, lists);
    EXPECT_EQ(history.Count(), 3u);
    // A copy holds the same texts and stays apart from the original.
    CTraceHistory copy = history;
    EXPECT_EQ(copy, history);
    // The copy was made before this change. If the two shared storage for long texts, the change
    // would show in the copy's lists.
    history.SetText(1, ETraceList::Day, "changed");
    ExpectLists(copy, lists);
    EXPECT_NE(copy, history);
  }
}

// Changes one text of a single point to something shorter, equally long or longer, and then back,
// checking the other four texts after the change.
TEST(TraceHistory, ChangingOneEntryKeepsTheOthers) {
  const std::array<std::string, kTraceLists> start = {"26", "12", "31", "100", "\x8a\xae"};
  struct Case {
    ETraceList list;
    std::string text;
  };
  // The starting point holds 11 bytes. An empty year leaves 9, "2026" makes 13, "95" keeps 11 and
  // "100" as the actual value makes 12, so the changes both stay within the limit and cross it.
  const Case cases[] = {
      {ETraceList::Year, ""},          {ETraceList::Year, "2026"},
      {ETraceList::Month, "1"},        {ETraceList::Day, " 9"},
      {ETraceList::Plan, "  5"},       {ETraceList::Plan, ""},
      {ETraceList::Actual, "95"},      {ETraceList::Actual, "100"},  // no longer fits
      {ETraceList::Month, "December"}, {ETraceList::Day, std::string(70, 'd')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTraceHistory history;
    history.Append(start[0], start[1], start[2], start[3], start[4]);
    history.SetText(0, c.list, c.text);
    CLists expected;
    for (size_t l = 0; l < kTraceLists; ++l) expected[l] = {start[l]};
    expected[static_cast<size_t>(c.list)] = {c.text};
    ExpectLists(history, expected);
    // Set back, it is the same history as one that never changed.
    history.SetText(0, c.list, start[static_cast<size_t>(c.list)]);
    // Compared with a history built directly, so traces left by the detour through another length
    // would make the two unequal.
    CTraceHistory untouched;
    untouched.Append(start[0], start[1], start[2], start[3], start[4]);
    EXPECT_EQ(history, untouched);
  }
}

TEST(TraceHistory, EqualityIsByTheListsTexts) {
  CTraceHistory a;
  a.Append("26", "1", "2", "0", "0");
  a.Append("26", "1", "9", "50", "40");
  struct Case {
    const char* name;
    CLists lists;
    bool equal;
  };
  // In the case of moved texts, the second point's last two texts are "5" and "040" instead of
  // "50" and "40". Both join to "5040", so only the lengths tell them apart. The longer list gains
  // just an empty text, which must still count as an entry.
  const Case cases[] = {
      {"the same", {{{"26", "26"}, {"1", "1"}, {"2", "9"}, {"0", "50"}, {"0", "40"}}}, true},
      {"one byte apart", {{{"26", "26"}, {"1", "1"}, {"2", "9"}, {"0", "50"}, {"0", "41"}}}, false},
      {"texts moved between lists",
       {{{"26", "26"}, {"1", "1"}, {"2", "9"}, {"0", "5"}, {"0", "040"}}},
       false},
      {"one list shorter", {{{"26", "26"}, {"1", "1"}, {"2", "9"}, {"0", "50"}, {"0"}}}, false},
      {"one list longer", {{{"26", "26"}, {"1", "1"}, {"2", "9"}, {"0", "50", ""}, {"0", "40"}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTraceHistory b;
    b.Assign(c.lists);
    EXPECT_EQ(a == b, c.equal);
    // Asked both ways round, since a comparison that walks only the left side's entries could miss
    // a longer list on the right.
    EXPECT_EQ(b == a, c.equal);
  }
  // Texts that once did not fit and now do equal texts that always did.
  CTraceHistory spilled = a;
  spilled.SetText(1, ETraceList::Plan, std::string(20, 'p'));
  EXPECT_NE(spilled, a);
  spilled.SetText(1, ETraceList::Plan, "50");
  EXPECT_EQ(spilled, a);
}

TEST(TraceHistory, ListsOfUnequalLengthStaySo) {
  CTraceHistory history;
  // The lists hold 3, 2, 0, 1 and 5 entries. Count is 0 here and 1 after the Append, which is the
  // length of the shortest list both times, not of the longest.
  history.Assign({{{"24", "24", "24"}, {"3", "3"}, {}, {"0"}, {"0", "10", "20", "30", "\x8a\xae"}}});
  ExpectLists(history, {{{"24", "24", "24"}, {"3", "3"}, {}, {"0"}, {"0", "10", "20", "30", "\x8a\xae"}}});
  EXPECT_EQ(history.Count(), 0u);
  // Each list grows at its own end.
  history.Append("25", "4", "1", "5", "40");
  ExpectLists(history, {{{"24", "24", "24", "25"},
                         {"3", "3", "4"},
                         {"1"},
                         {"0", "5"},
                         {"0", "10", "20", "30", "\x8a\xae", "40"}}});
  EXPECT_EQ(history.Count(), 1u);
  // A list copied onto another of the same history.
  history.CopyList(ETraceList::Day, history, ETraceList::Actual);
  EXPECT_EQ(history.List(ETraceList::Day), history.List(ETraceList::Actual));
  history.CopyList(ETraceList::Actual, history, ETraceList::Plan);
  ExpectLists(history, {{{"24", "24", "24", "25"},
                         {"3", "3", "4"},
                         {"0", "10", "20", "30", "\x8a\xae", "40"},
                         {"0", "5"},
                         {"0", "5"}}});
  history.Clear();
  ExpectLists(history, {});
}

}  // namespace
}  // namespace hibinote
