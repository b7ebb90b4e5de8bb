// The open-time review's rules without a window: deletion, the four lists,
// the notice lines and their order, the checkpoint review and the re-plan.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/review.h"
#include "model/schedule_doc.h"
#include "model/text_number.h"
#include "resources/review_strings.h"

namespace hibinote {
namespace {

// The cases' dates are placed around this day: the 19th is overdue, the 21st is tomorrow, the 27th
// is seven days ahead. Moving it means moving them too.
const CDate kToday{2026, 12, 20};

// Items hold their texts in CP932, so non-ASCII literals must pass through here before they are
// stored or compared.
std::string J(const char* utf8) { return Cp932FromLiteral(utf8); }

// An item due on the given date, in checkpoint mode, with its checkpoint
// and one history point on other days unless the test says otherwise.
std::unique_ptr<CSceduleData> MakeItem(const char* title, CDate due, const char* progress) {
  auto item = std::make_unique<CSceduleData>();
  item->m_strPriority = "A";
  // The list forms are two characters wide: 2026 becomes "26" and the first of a month becomes "
  // 1" with a leading blank.
  item->m_strYear = YearListText(due.m_nYear);
  item->m_strMonth = MonthDayListText(due.m_nMonth);
  item->m_strDay = MonthDayListText(due.m_nDay);
  item->m_strTitle = J(title);
  item->m_strProgress = J(progress);
  // The checkpoint falls five days after kToday, which keeps the item out of the checkpoint list
  // until a test moves it or makes the item daily.
  item->m_strCheckYear = "26";
  item->m_strCheckMonth = "12";
  item->m_strCheckDay = "25";
  item->m_strCheckPlan = "50";
  // 1 is checkpoint mode; tests that need a daily item set 0.
  item->m_nReviewMode = 1;
  // Leaves exactly one history point. It must not be today's, because an item already traced today
  // is not listed for its checkpoint.
  item->RestartTrace({2026, 12, 1});
  return item;
}

CClassifyContext Context(const CSceduleDoc& doc, CDate today = kToday, bool timeOfDay = false) {
  const CFixedClock clock(today);
  CProgramSettings settings;
  settings.m_bTimeInDeadline = timeOfDay ? 1 : 0;
  return MakeClassifyContext(doc, today, clock, &settings);
}

std::vector<std::string> Titles(const std::vector<CSceduleData*>& items) {
  std::vector<std::string> titles;
  // Keeps the order of the list, so comparing the result checks the order as well as the members.
  for (const CSceduleData* item : items) titles.push_back(Cp932ToUtf8Lossy(item->m_strTitle));
  return titles;
}

std::vector<std::string> Utf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(Cp932ToUtf8Lossy(line));
  return out;
}

TEST(ReviewContext, HorizonThresholdAndSwitchesComeFromTheDocument) {
  CSceduleDoc doc;
  doc.m_strFollowDays = "12";
  doc.m_strFollowProgress = "30";
  doc.m_strFollowUp = "TRUE";
  doc.m_strAutoDelete = "TRUE";
  CClassifyContext ctx = Context(doc, kToday, true);
  EXPECT_EQ(ctx.m_nToday, 20261220);
  // 20 December plus 12 days is 1 January 2027, so the days are added on the calendar and not to
  // the number 20261220, which would give 20261232.
  EXPECT_EQ(ctx.m_nHorizon, 20270101);
  EXPECT_EQ(ctx.m_nFollowThreshold, 30);
  EXPECT_TRUE(ctx.m_bFollowUp && ctx.m_bAutoDelete && ctx.m_bTimeInDeadline);
  // Only the exact texts switch the rules on.
  doc.m_strFollowUp = "true";
  // One trailing blank is enough to switch deletion off, just as lower case does for the
  // follow-up.
  doc.m_strAutoDelete = "TRUE ";
  // Settings may be null; the time of day then stays out of the deadline.
  ctx = MakeClassifyContext(doc, kToday, CFixedClock(kToday), nullptr);
  EXPECT_FALSE(ctx.m_bFollowUp || ctx.m_bAutoDelete || ctx.m_bTimeInDeadline);
}

TEST(ReviewAutoDelete, OnlyDoneItemsAndOnlyWhenExactlyTrue) {
  struct Case {
    const char* autoDelete;
    std::vector<const char*> progress;
    std::vector<std::string> kept;
  };
  // Done means the text 完 and not a high percentage, so 95 stays. In the second case items 0, 2
  // and 4 go, and t1 and t3 remain in their order.
  const Case cases[] = {
      {"TRUE", {"完"}, {}},
      {"TRUE", {"完", "95", "完", " 0", "完"}, {"t1", "t3"}},
      {"", {"完", "95"}, {"t0", "t1"}},
      {"FALSE", {"完"}, {"t0"}},
      {"TRUE", {"95"}, {"t0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.autoDelete) + " / " + std::to_string(c.progress.size()));
    CSceduleDoc doc;
    doc.m_strAutoDelete = c.autoDelete;
    for (size_t i = 0; i < c.progress.size(); ++i) {
      // Titles are numbered by position, so the kept list shows which items went and not just how
      // many.
      doc.AddItem(MakeItem(("t" + std::to_string(i)).c_str(), {2026, 12, 30}, c.progress[i]));
    }
    const int deleted = RunReviewClassification(doc, Context(doc));
    EXPECT_EQ(deleted, static_cast<int>(c.progress.size() - c.kept.size()));
    std::vector<std::string> kept;
    for (int i = 0; i < doc.ItemCount(); ++i) kept.push_back(doc.Item(i).m_strTitle);
    EXPECT_EQ(kept, c.kept);
    // Adding items this way does not mark the document as modified; deleting does, and a run that
    // deletes nothing leaves it unmodified.
    EXPECT_EQ(doc.IsModified(), deleted > 0);
  }
}

TEST(ReviewAutoDelete, TheOnlyItemLeavesAnEmptyDocumentThatSavesWithoutIt) {
  CSceduleDoc doc;
  doc.m_strAutoDelete = "TRUE";
  doc.AddItem(MakeItem("済み", {2026, 12, 1}, "完"));
  EXPECT_EQ(RunReviewClassification(doc, Context(doc)), 1);
  EXPECT_EQ(doc.ItemCount(), 0);
  // The list holds plain pointers to the document's items, so a deleted item must not be left in
  // it.
  EXPECT_TRUE(doc.m_pCheckPointItems.empty());
  std::string bytes;
  ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  CSceduleDoc reloaded;
  // A file without items is valid, and the deletion switch is still on after reading it back.
  ASSERT_EQ(reloaded.LoadFromBytes(bytes), EFileError::None);
  EXPECT_EQ(reloaded.ItemCount(), 0);
  EXPECT_EQ(reloaded.m_strAutoDelete, "TRUE");
}

// The order itself: a completed item that deletion takes is in no notice,
// not even the checkpoint list a daily or checkpoint-today item would
// join; with deletion off the same items are filed as usual. The document
// and a walk over facts alone go through the same order.
TEST(ReviewOrder, DeletedItemsAreInNoNotice) {
  struct Case {
    const char* autoDelete;
    std::vector<std::string> deleted;
    std::vector<std::string> checkPoint;
  };
  // With deletion on, both done items go and the open daily one is listed; with it off, all three
  // are listed, since being done does not keep an item off the checkpoint list.
  const Case cases[] = {
      {"TRUE", {"daily done", "checkpoint done"}, {"daily open"}},
      {"FALSE", {}, {"daily done", "checkpoint done", "daily open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoDelete);
    CSceduleDoc doc;
    doc.m_strAutoDelete = c.autoDelete;
    doc.AddItem(MakeItem("daily done", {2026, 12, 30}, "完"));
    doc.Item(0).m_nReviewMode = 0;
    doc.AddItem(MakeItem("checkpoint done", {2026, 12, 30}, "完"));
    // Moves the checkpoint from the 25th to today; without this the item would be on no checkpoint
    // list and prove nothing about the order.
    doc.Item(1).m_strCheckDay = "20";
    doc.AddItem(MakeItem("daily open", {2026, 12, 30}, "40"));
    doc.Item(2).m_nReviewMode = 0;
    const CClassifyContext ctx = Context(doc);

    std::vector<std::string> deleted, checkPoint;
    std::vector<size_t> visited;
    // The walk asks for the facts of an item by index, then hands the item either to the first
    // callback as deleted or to the second with its class. It removes nothing itself, so the
    // document still has three items for the run below.
    ReviewInOrder(
        static_cast<size_t>(doc.ItemCount()),
        [&doc](size_t i) { return ReviewFacts(doc.Item(static_cast<int>(i))); }, ctx,
        [&](size_t i, const CReviewFacts& item) {
          visited.push_back(i);
          deleted.emplace_back(item.m_strTitle);
        },
        [&](size_t i, const CReviewFacts& item, const CReviewClass& cls) {
          visited.push_back(i);
          if (cls.m_bCheckPoint) checkPoint.emplace_back(item.m_strTitle);
        });
    // Both callbacks write to the same list, so this shows that each item reaches one of them,
    // once and in order, whether or not it is deleted.
    EXPECT_EQ(visited, (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(deleted, c.deleted);
    EXPECT_EQ(checkPoint, c.checkPoint);

    // Has to follow the walk, because this run really removes the items. It must agree with the
    // walk: with deletion on, two go and 3 - 2 = 1 is left.
    EXPECT_EQ(RunReviewClassification(doc, ctx), static_cast<int>(c.deleted.size()));
    EXPECT_EQ(Titles(doc.m_pCheckPointItems), c.checkPoint);
    EXPECT_EQ(doc.ItemCount(), 3 - static_cast<int>(c.deleted.size()));
  }
}

// One item against the four lists.
TEST(ReviewClassify, ListsOfOneItem) {
  struct Case {
    const char* name;
    CDate due;
    const char* progress;
    const char* followUp;
    const char* threshold;
    bool overdue;
    bool dueToday;
    // The expected follow-up line, or none when the item must not be in that list.
    std::optional<std::string> followLine;
  };
  // The horizon is not set here, so the document's own seven days apply: the 27th is inside, the
  // 28th is not. The threshold is inclusive (30 against 30 is listed, 5 against 0 is not). One
  // item can be in two lists, as the first case is overdue and followed up. A done item is in none
  // of them, even with the threshold at 完. The year stored for 1999 must be read as 1999 and not
  // as 2099.
  const Case cases[] = {
      {"overdue 0, follow-up on", {2026, 12, 19}, " 0", "TRUE", " 0", true, false, " 0%完了 「項目」"},
      {"overdue 0, follow-up off", {2026, 12, 19}, " 0", "FALSE", " 0", true, false, std::nullopt},
      {"overdue 5, threshold 0", {2026, 12, 19}, " 5", "TRUE", " 0", true, false, std::nullopt},
      {"overdue but done", {2026, 12, 19}, "完", "TRUE", "完", false, false, std::nullopt},
      {"last century", {1999, 12, 31}, "10", "FALSE", " 0", true, false, std::nullopt},
      {"due today", {2026, 12, 20}, "50", "TRUE", "50", false, true, "50%完了 「項目」"},
      {"due today, done", {2026, 12, 20}, "完", "TRUE", "完", false, false, std::nullopt},
      {"in 7 days at the threshold", {2026, 12, 27}, "30", "TRUE", "30", false, false, "30%完了 「項目」"},
      {"in 8 days", {2026, 12, 28}, " 0", "TRUE", " 0", false, false, std::nullopt},
      {"follow-up text not exactly TRUE", {2026, 12, 27}, " 0", "True", " 0", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSceduleDoc doc;
    doc.m_strFollowUp = c.followUp;
    doc.m_strFollowProgress = J(c.threshold);
    doc.AddItem(MakeItem("項目", c.due, c.progress));
    RunReviewClassification(doc, Context(doc));
    // Each notice has a flag beside its list, and the two must agree: set exactly when the list
    // has an entry.
    EXPECT_EQ(doc.m_bOverdue != 0, c.overdue);
    EXPECT_EQ(doc.m_pOverdueItems.size(), c.overdue ? 1u : 0u);
    EXPECT_EQ(doc.m_bDueToday != 0, c.dueToday);
    EXPECT_EQ(doc.m_pDueTodayList.size(), c.dueToday ? 1u : 0u);
    EXPECT_EQ(doc.m_bFollowUp != 0, c.followLine.has_value());
    if (c.followLine) {
      EXPECT_EQ(Utf8(doc.m_pFollowUpList), std::vector<std::string>{*c.followLine});
    } else {
      EXPECT_TRUE(doc.m_pFollowUpList.empty());
    }
    EXPECT_FALSE(doc.m_bCheckPoint);
    // Filing items into the lists is not an edit; without a deletion the document needs no saving.
    EXPECT_FALSE(doc.IsModified());
  }
}

// The lines are built of CP932 pieces kept beside their texts.
TEST(ReviewNoticeLines, PiecesAreTheirTextsInCp932) {
  const std::pair<const char*, const char*> pieces[] = {{kLineDueAt, kLineDueAtCp932},
                                                        {kLineDueDate, kLineDueDateCp932},
                                                        {kLineDone, kLineDoneCp932},
                                                        {kLineClose, kLineCloseCp932}};
  // Whoever rewords one of these texts must change its CP932 bytes too, or this fails.
  for (const auto& [text, cp932] : pieces) EXPECT_EQ(Cp932FromLiteral(text), cp932) << text;
}

TEST(ReviewClassify, DueTodayLineInBothTimeForms) {
  CSceduleDoc doc;
  auto item = MakeItem("見積書送付", kToday, "50");
  item->m_strAmPm = "PM";
  item->m_strHour = " 3";
  item->m_strMinute = "30";
  doc.AddItem(std::move(item));
  // The hour keeps its list form " 3", which gives two blanks after PM and keeps the times in
  // line. Without the time, a single full-width blank stands before the title.
  EXPECT_EQ(Cp932ToUtf8Lossy(DueTodayLine(ReviewFacts(doc.Item(0)), true)), "PM  3:30迄  「見積書送付」");
  EXPECT_EQ(Cp932ToUtf8Lossy(DueTodayLine(ReviewFacts(doc.Item(0)), false)), "　「見積書送付」");
  // Here the form is chosen by the context's time setting, not by an argument as in the two direct
  // calls above.
  RunReviewClassification(doc, Context(doc, kToday, true));
  EXPECT_EQ(Utf8(doc.m_pDueTodayList), std::vector<std::string>{"PM  3:30迄  「見積書送付」"});
  // Year, month and day are compared as numbers: "26", "12", "20" and
  // "2026", "12", "020" are both today.
  CSceduleDoc other;
  auto odd = MakeItem("x", kToday, " 0");
  odd->m_strYear = "2026";
  odd->m_strDay = "020";
  other.AddItem(std::move(odd));
  RunReviewClassification(other, Context(other));
  EXPECT_EQ(Utf8(other.m_pDueTodayList), std::vector<std::string>{"　「x」"});
}

TEST(ReviewClassify, CheckpointList) {
  struct Case {
    const char* name;
    int16_t mode;
    CDate check;
    std::optional<CDate> lastTrace;  // none: empty history
    const char* progress;
    bool listed;
  };
  // A checkpoint item is listed on its checkpoint day and a daily item on any day, unless the
  // newest history point is already today's. Progress plays no part, so done items are listed as
  // well. An empty history counts as not traced today.
  const Case cases[] = {
      {"checkpoint today", 1, kToday, CDate{2026, 12, 1}, "40", true},
      {"checkpoint today, done", 1, kToday, CDate{2026, 12, 1}, "完", true},
      {"checkpoint today, traced today", 1, kToday, kToday, "40", false},
      {"checkpoint tomorrow", 1, {2026, 12, 21}, CDate{2026, 12, 1}, "40", false},
      {"checkpoint today, no history", 1, kToday, std::nullopt, "40", true},
      {"daily, traced yesterday", 0, {2026, 12, 19}, CDate{2026, 12, 19}, "40", true},
      {"daily, traced yesterday, done", 0, {2026, 12, 19}, CDate{2026, 12, 19}, "完", true},
      {"daily, traced today", 0, {2026, 12, 19}, kToday, "40", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSceduleDoc doc;
    auto item = MakeItem("x", {2027, 1, 31}, c.progress);
    item->m_nReviewMode = c.mode;
    item->m_strCheckYear = YearListText(c.check.m_nYear);
    item->m_strCheckMonth = MonthDayListText(c.check.m_nMonth);
    item->m_strCheckDay = MonthDayListText(c.check.m_nDay);
    if (c.lastTrace) {
      // Adds a second point and then overwrites its date, so the newest point carries the case's
      // day while the one of 1 December stays before it. This shows that the newest point decides.
      item->AddTracePoint();
      const size_t last = item->TraceCount() - 1;
      item->SetTraceText(ETraceList::Year, last, PlainText(TwoDigitYear(c.lastTrace->m_nYear)));
      item->SetTraceText(ETraceList::Month, last, PlainText(c.lastTrace->m_nMonth));
      item->SetTraceText(ETraceList::Day, last, PlainText(c.lastTrace->m_nDay));
    } else {
      item->ClearTrace();
    }
    doc.AddItem(std::move(item));
    // Classifies the one item directly, without the deletion step of a full run.
    ClassifyItem(doc, doc.Item(0), Context(doc));
    EXPECT_EQ(doc.m_bCheckPoint != 0, c.listed);
    EXPECT_EQ(doc.m_pCheckPointItems.size(), c.listed ? 1u : 0u);
    // The date is written even when the item is not listed: the last case starts with the 19th,
    // was traced today, and still ends with the 20th.
    if (c.mode == 0) {  // a daily item's checkpoint is today, in the list form
      EXPECT_EQ(doc.Item(0).m_strCheckYear, "26");
      EXPECT_EQ(doc.Item(0).m_strCheckMonth, "12");
      EXPECT_EQ(doc.Item(0).m_strCheckDay, "20");
    }
  }
}

TEST(ReviewClassify, DailyCheckpointDateTakesTheListForm) {
  CSceduleDoc doc;
  auto item = MakeItem("x", {2005, 4, 30}, " 0");
  item->m_nReviewMode = 0;
  doc.AddItem(std::move(item));
  ClassifyItem(doc, doc.Item(0), Context(doc, {2005, 4, 3}));
  // The year is padded with a zero but month and day with a blank, so 3 April 2005 becomes "05", "
  // 4", " 3".
  EXPECT_EQ(doc.Item(0).m_strCheckYear, "05");
  EXPECT_EQ(doc.Item(0).m_strCheckMonth, " 4");
  EXPECT_EQ(doc.Item(0).m_strCheckDay, " 3");
}

// A daily item traced yesterday is listed at the first opening of each day
// and not at a second opening the same day, once the notice has added the
// day's point.
TEST(ReviewClassify, DailyItemOncePerDay) {
  // Stands for the file: each opening reads it and writes it back, so what one opening adds is
  // what the next one sees.
  std::string bytes;
  {
    CSceduleDoc doc;
    auto item = MakeItem("毎日", {2027, 1, 31}, "40");
    item->m_nReviewMode = 0;
    item->RestartTrace({2026, 12, 19});
    doc.AddItem(std::move(item));
    ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  }
  // The start has a point for the 19th. The first opening on the 20th lists the item and adds a
  // point for the 20th; the second finds that point and lists nothing. The same happens on the
  // 21st, and the 1st of January lists it again.
  const std::pair<CDate, bool> openings[] = {
      {kToday, true}, {kToday, false}, {{2026, 12, 21}, true}, {{2026, 12, 21}, false}, {{2027, 1, 1}, true}};
  for (const auto& [day, listed] : openings) {
    SCOPED_TRACE(day.DayNumber());
    CSceduleDoc doc;
    ASSERT_EQ(doc.LoadFromBytes(bytes), EFileError::None);
    RunReviewClassification(doc, Context(doc, day));
    ASSERT_EQ(doc.m_pCheckPointItems.size(), listed ? 1u : 0u);
    // Must come before the save, or the next opening that day would not find the point and would
    // list the item again. With an empty list it adds nothing.
    AddCheckPointTracePoints(doc.m_pCheckPointItems);
    ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  }
  CSceduleDoc doc;
  ASSERT_EQ(doc.LoadFromBytes(bytes), EFileError::None);
  EXPECT_EQ(doc.Item(0).TraceCount(), 4u);  // the start and three days
}

TEST(ReviewCheckpointNotice, IgnoreStillAddsOnePointPerItem) {
  CSceduleDoc doc;
  for (const char* title : {"a", "b"}) {
    auto item = MakeItem(title, {2027, 1, 31}, "40");
    item->m_strCheckYear = "26";
    item->m_strCheckMonth = "12";
    item->m_strCheckDay = "20";
    item->m_strCheckPlan = " 5";
    doc.AddItem(std::move(item));
  }
  RunReviewClassification(doc, Context(doc));
  ASSERT_EQ(Titles(doc.m_pCheckPointItems), (std::vector<std::string>{"a", "b"}));
  // No review is run and no answer given: showing the notice is what adds the point.
  // Classification alone adds none, which is why the count below is 2 and not 3.
  AddCheckPointTracePoints(doc.m_pCheckPointItems);
  for (int i = 0; i < 2; ++i) {
    const CSceduleData& item = doc.Item(i);
    ASSERT_EQ(item.TraceCount(), 2u);
    // Index 0 is the point from MakeItem. The new one takes its date and plan from the item's
    // checkpoint and its actual value from the progress.
    EXPECT_EQ(item.m_pTraceYear()[1], "26");
    EXPECT_EQ(item.m_pTraceMonth()[1], "12");
    EXPECT_EQ(item.m_pTraceDay()[1], "20");
    EXPECT_EQ(item.m_pTracePlan()[1], " 5");
    EXPECT_EQ(item.m_pTraceActual()[1], "40");
  }
}

TEST(ReviewNoticeLines, SortedNotInItemOrder) {
  CSceduleDoc doc;
  doc.m_strFollowUp = "TRUE";
  doc.m_strFollowProgress = "50";
  // All are due today and none is above the threshold of 50, so each item appears in both lists
  // sorted below.
  for (const auto& [title, progress] : std::vector<std::pair<const char*, const char*>>{
           {"請求書", "50"}, {"見積書", " 0"}, {"ｱﾝｹｰﾄ", "10"}, {"会議", " 5"}, {"会議", " 0"}}) {
    doc.AddItem(MakeItem(title, kToday, progress));
  }
  RunReviewClassification(doc, Context(doc));
  // Byte order of the CP932 texts: blank < digits, and the half-width
  // katakana (0xB1) after the kanji's lead bytes 0x89..0x90.
  EXPECT_EQ(Utf8(SortedNoticeLines(doc.m_pFollowUpList)),
            (std::vector<std::string>{" 0%完了 「会議」", " 0%完了 「見積書」", " 5%完了 「会議」",
                                      "10%完了 「ｱﾝｹｰﾄ」", "50%完了 「請求書」"}));
  // The start of the line is the same for all of them, so the titles decide. Equal lines are both
  // kept.
  EXPECT_EQ(
      Utf8(SortedNoticeLines(doc.m_pDueTodayList)),
      (std::vector<std::string>{"　「会議」", "　「会議」", "　「見積書」", "　「請求書」", "　「ｱﾝｹｰﾄ」"}));
}

TEST(ReviewNoticeLines, TimesSortByTheClock) {
  // Plain byte order would put 9:00 before 12:05 in the morning and 1:05 before 12:00 in the
  // afternoon. By the clock AM 12:05 is just after midnight and PM 12:00 is noon, so each comes
  // first in its half. A line without a time goes before all of them, and equal lines are both
  // kept.
  const std::vector<std::string> lines = {"PM 12:00迄  「b」", "AM 11:55迄  「c」", "PM  1:05迄  「d」",
                                          "AM 12:05迄  「e」", " :迄  「no time」", "AM  9:00迄  「a」",
                                          "AM  9:00迄  「a」"};
  std::vector<std::string> cp932;
  for (const std::string& line : lines) cp932.push_back(J(line.c_str()));
  EXPECT_EQ(Utf8(SortedNoticeLines(cp932)),
            (std::vector<std::string>{" :迄  「no time」", "AM 12:05迄  「e」", "AM  9:00迄  「a」",
                                      "AM  9:00迄  「a」", "AM 11:55迄  「c」", "PM 12:00迄  「b」",
                                      "PM  1:05迄  「d」"}));
}

// ---- checkpoint review ----

// What the item and its newest point look like after one answer.
TEST(CheckPointReview, WhatOneAnswerStores) {
  struct Case {
    const char* name;
    int result;
    bool changed;
    const char* progress;   // entered
    const char* checkDay;   // entered
    const char* checkPlan;  // entered
    bool stored;
  };
  // An answer is stored when it is OK and the change flag is set; the last three cases each miss
  // one of the two.
  const Case cases[] = {
      {"done only", kReviewOk, true, "完", "20", "100", true},
      {"next checkpoint", kReviewOk, true, "60", "27", " 80", true},
      {"OK without a choice", kReviewOk, false, "60", "27", " 80", false},
      {"cancel", kReviewCancel, true, "60", "27", " 80", false},
      {"stop", kReviewStop, true, "60", "27", " 80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = MakeItem("x", {2027, 1, 31}, "40");
    item->m_strCheckDay = "20";
    item->AddTracePoint();  // the notice's point
    // A full copy, so that any change to an item whose answer is not stored shows up, its history
    // included.
    const CSceduleData before = *item;
    // The callback plays the dialog: it edits the fields in place, and its answer decides whether
    // they reach the item. The plan it is shown is still the one of the checkpoint just reached,
    // because the new plan is entered in another field.
    const bool anyOk = RunCheckPointReview({item.get()}, [&](CCheckPointReviewFields& f) {
      EXPECT_EQ(f.m_strPlanDue, "50");
      f.m_strProgress = J(c.progress);
      f.m_strCheckDay = c.checkDay;
      f.m_strCheckPlan = c.checkPlan;
      return CCheckPointAnswer{c.result, c.changed};
    });
    // Tells whether OK was pressed, not whether something was stored: OK without a choice stores
    // nothing and still gives true.
    EXPECT_EQ(anyOk, c.result == kReviewOk);
    if (!c.stored) {
      EXPECT_EQ(*item, before);
      continue;
    }
    EXPECT_EQ(item->m_strProgress, J(c.progress));
    EXPECT_EQ(item->m_pTraceActual().back(), J(c.progress));
    EXPECT_EQ(item->m_strCheckDay, c.checkDay);
    EXPECT_EQ(item->m_strCheckPlan, c.checkPlan);
    // The newest point keeps the checkpoint just reached and its plan.
    EXPECT_EQ(item->TraceCount(), 2u);
    EXPECT_EQ(item->m_pTraceDay().back(), "20");
    EXPECT_EQ(item->m_pTracePlan().back(), "50");
  }
}

TEST(CheckPointReview, LoadsTheItemAsTheDialogShowsIt) {
  auto item = MakeItem("x", {2027, 1, 31}, " 5");
  item->m_strCheckPlan = " 5";
  // A daily item is what makes the last of the expected fields true.
  item->m_nReviewMode = 0;
  const CCheckPointReviewFields f = LoadCheckPointReview(*item);
  EXPECT_EQ(f, (CCheckPointReviewFields{"x", " 5", " 5", "26", "12", "25", " 5", true}));
}

// The change flag is the dialog's and survives from item to item; 中止 ends
// the run.
TEST(CheckPointReview, ChangeFlagCarriesAcrossTheRun) {
  // Owns the items for the whole test; the run works on the plain pointers in the second list.
  std::vector<std::unique_ptr<CSceduleData>> owned;
  std::vector<CSceduleData*> items;
  for (const char* title : {"a", "b", "c", "d"}) {
    owned.push_back(MakeItem(title, {2027, 1, 31}, "40"));
    owned.back()->AddTracePoint();
    items.push_back(owned.back().get());
  }
  // a: OK untouched (stores nothing); b: a choice and OK; c: OK untouched,
  // stored with its own values because the flag is still set; d: 中止.
  const int results[] = {kReviewOk, kReviewOk, kReviewOk, kReviewStop};
  // Lives outside the callback and is never reset, so once b sets it, it is still set for c and d.
  bool changed = false;
  size_t at = 0;
  const bool anyOk = RunCheckPointReview(items, [&](CCheckPointReviewFields& f) {
    // a gets " 50" while the flag is unset, so its "50" stays. b sets the flag. c gets " 50" and
    // it is stored, the trace that shows the flag was carried over. d gets " 50" too, but its
    // answer ends the run and "50" stays.
    if (at == 1) {
      f.m_strProgress = "70";
      changed = true;
    } else if (f.m_strCheckPlan == "50") {
      f.m_strCheckPlan = " 50";  // the dialog's list reads the three-character form
    }
    // The position moves on here, once for each call, after the test above has used it.
    return CCheckPointAnswer{results[at++], changed};
  });
  EXPECT_TRUE(anyOk);
  EXPECT_EQ(items[0]->m_strCheckPlan, "50");
  EXPECT_EQ(items[1]->m_strProgress, "70");
  EXPECT_EQ(items[1]->m_pTraceActual().back(), "70");
  EXPECT_EQ(items[2]->m_strCheckPlan, " 50");
  EXPECT_EQ(items[2]->m_strProgress, "40");
  EXPECT_EQ(items[3]->m_strCheckPlan, "50");
  // The stopped item was still shown; the run ends on its answer, not before it.
  EXPECT_EQ(at, 4u);
}

TEST(CheckPointReview, AnItemWithoutHistoryGetsItsPointFirst) {
  auto item = MakeItem("x", {2027, 1, 31}, "40");
  item->m_strCheckDay = "20";
  item->ClearTrace();
  CCheckPointReviewFields f = LoadCheckPointReview(*item);
  f.m_strProgress = "60";
  f.m_strCheckDay = "27";
  // The missing point has to be made from the item's old checkpoint before the fields are written
  // over it. In the other order the point would hold the 27th instead of the 20th. Its actual
  // value is the newly entered 60.
  StoreCheckPointReview(*item, f);
  ASSERT_EQ(item->TraceCount(), 1u);
  EXPECT_EQ(item->m_pTraceDay()[0], "20");
  EXPECT_EQ(item->m_pTracePlan()[0], "50");
  EXPECT_EQ(item->m_pTraceActual()[0], "60");
  EXPECT_EQ(item->m_strCheckDay, "27");
}

// ---- re-plan ----

class ReplanTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Also called between the cases of one test, because SetUp runs once per test and a case leaves
  // its items changed. The pointers are cleared along with their owners so that none outlives its
  // item.
  void Reset() {
    m_owned.clear();
    m_items.clear();
    for (const char* title : {"一", "二", "三"}) {
      // The deadline of the 1st is stored as " 1", so an item left alone differs from one moved to
      // "30".
      m_owned.push_back(MakeItem(title, {2026, 12, 1}, "20"));
      m_owned.back()->m_strMemo = J("メモ\r\n二行目");
      m_owned.back()->m_strAppPath = "/usr/bin/true";
      m_owned.back()->m_strAppParam = "--x";
      m_items.push_back(m_owned.back().get());
    }
  }
  // The user moves the deadline to the 30th and answers as told.
  bool Run(std::vector<int> selected, std::vector<int> results, std::vector<int> memoAnswers) {
    // Counted apart, since the two questions are not asked equally often: the memo question
    // follows only a dialog answered with OK.
    size_t r = 0, m = 0;
    return RunReplan(
        m_items, selected,
        [&](const CReplanFields& preset) {
          m_presets.push_back(preset);
          // at() throws when more answers are asked for than a case lists, so a question too many
          // fails the test. The false leaves the history uncleared.
          CReplanAnswer answer{results.at(r++), preset, false};
          // The day is changed whatever the result, so storing fields after a cancel or stop would
          // be seen.
          answer.m_fields.m_strDay = "30";
          return answer;
        },
        [&] { return memoAnswers.at(m++); }, kToday);
  }
  std::vector<std::unique_ptr<CSceduleData>> m_owned;
  std::vector<CSceduleData*> m_items;
  std::vector<CReplanFields> m_presets;
};

TEST_F(ReplanTest, MemoQuestionAndStop) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    std::vector<int> results;
    std::vector<int> memo;
    bool changed;
    std::vector<std::string> days;  // of the three items afterwards
    // Whether the item's memo is still non-empty afterwards.
    std::vector<bool> memoKept;
  };
  // Cancelling the memo question drops the new deadline as well, so nothing counts as changed.
  // Cancelling the dialog skips one item and goes on with the next, while stop ends the run and
  // keeps what was stored before it. In the last case {2, 0} is worked as 0, 2: OK goes to item 0
  // and stop to item 2.
  const Case cases[] = {
      {"yes keeps the memo", {0}, {kReviewOk}, {kReviewYes}, true, {"30", " 1", " 1"}, {true, true, true}},
      {"no empties it", {0}, {kReviewOk}, {kReviewNo}, true, {"30", " 1", " 1"}, {false, true, true}},
      {"cancel leaves the item",
       {0},
       {kReviewOk},
       {kReviewCancel},
       false,
       {" 1", " 1", " 1"},
       {true, true, true}},
      {"dialog cancel goes on",
       {0, 2},
       {kReviewCancel, kReviewOk},
       {kReviewYes},
       true,
       {" 1", " 1", "30"},
       {true, true, true}},
      {"stop on the second of three",
       {0, 1, 2},
       {kReviewOk, kReviewStop},
       {kReviewNo},
       true,
       {"30", " 1", " 1"},
       {false, true, true}},
      {"selection in ascending order",
       {2, 0},
       {kReviewOk, kReviewStop},
       {kReviewYes},
       true,
       {"30", " 1", " 1"},
       {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without fresh items the deadline and memo changed by one case would still be there in the
    // next.
    Reset();
    EXPECT_EQ(Run(c.selected, c.results, c.memo), c.changed);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m_items[i]->m_strDay, c.days[i]) << i;
      EXPECT_EQ(!m_items[i]->m_strMemo.empty(), c.memoKept[i]) << i;
    }
  }
}

TEST_F(ReplanTest, ShowsAndTakesBackTheModeAndTheApplication) {
  m_items[0]->m_nReviewMode = 0;
  RunReplan(
      m_items, {0},
      [&](const CReplanFields& preset) {
        // Holds because the item is not touched until the dialog and the memo question have been
        // answered.
        EXPECT_EQ(preset, LoadReplan(*m_items[0]));
        EXPECT_EQ(preset.m_nReviewMode, 0);
        EXPECT_EQ(preset.m_strAppPath, "/usr/bin/true");
        // The true asks for the history to be cleared along with the change of mode.
        CReplanAnswer answer{kReviewOk, preset, true};
        answer.m_fields.m_nReviewMode = 1;
        answer.m_fields.m_strAppPath = "/usr/bin/env";
        // An empty parameter replaces the old one; it does not mean "leave as it is".
        answer.m_fields.m_strAppParam = "";
        return answer;
      },
      [] { return static_cast<int>(kReviewYes); }, kToday);
  const CSceduleData& item = *m_items[0];
  EXPECT_EQ(item.m_nReviewMode, 1);
  EXPECT_EQ(item.m_strAppPath, "/usr/bin/env");
  EXPECT_EQ(item.m_strAppParam, "");
  // The mode change with the history cleared: one point for today.
  ASSERT_EQ(item.TraceCount(), 1u);
  EXPECT_EQ(item.TraceDayNumber(0), kToday.DayNumber());
  EXPECT_EQ(item.m_pTracePlan()[0], "0");
  // Without clearing, the history stays.
  m_items[1]->AddTracePoint();
  RunReplan(
      m_items, {1},
      [&](const CReplanFields& preset) {
        CReplanAnswer answer{kReviewOk, preset, false};
        answer.m_fields.m_nReviewMode = 0;
        return answer;
      },
      [] { return static_cast<int>(kReviewYes); }, kToday);
  EXPECT_EQ(m_items[1]->m_nReviewMode, 0);
  EXPECT_EQ(m_items[1]->TraceCount(), 2u);
}

TEST(YearLists, NinetyFourToTenYearsAheadWithinTheWindow) {
  struct Case {
    int today;
    size_t count;
    const char* last;
  };
  // The list runs from 94 to ten years ahead but not past 93. For 2026 that is 94 to 99 and 00 to
  // 36, 6 + 37 = 43 entries. For 2090 the ten years would reach 2100, so it stops at 93 with the
  // full 100.
  for (const Case& c : {Case{2026, 43, "36"}, Case{1995, 12, "05"}, Case{2090, 100, "93"}}) {
    const std::vector<std::string> years = YearListEntries(c.today);
    ASSERT_EQ(years.size(), c.count) << c.today;
    EXPECT_EQ(years.front(), "94");
    EXPECT_EQ(years.back(), c.last);
  }
}

TEST(ReplanSelection, AscendingAndAtMost255) {
  std::vector<int> many;
  // Descending on purpose: the selection has to be sorted before it is cut. Cutting first would
  // keep 299 down to 45, and the front would be 45 instead of 0.
  for (int i = 299; i >= 0; --i) many.push_back(i);
  const std::vector<int> taken = ReplanSelection(many);
  ASSERT_EQ(taken.size(), 255u);
  EXPECT_EQ(taken.front(), 0);
  EXPECT_EQ(taken.back(), 254);
}

}  // namespace
}  // namespace hibinote
