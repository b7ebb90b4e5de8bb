// The sync's decisions as data: what each item's sides call for, and
// what a listing and the members fetched after it say of the server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sync/sync_decision.h"

namespace {

using namespace hibinote;

// Each row sets one item's state on both sides against the action DecideItem must choose. An edit
// outranks a deletion in either direction: an item changed here but gone there is UploadNew, and
// one deleted here but changed there is DownloadNew. Merge is expected just where both sides
// changed and the contents differ.
TEST(SyncDecision, EveryCombinationOfSidesHasItsAction) {
  using R = ERemote;
  using A = ESyncAction;
  const struct {
    const char* m_pszName;
    // The flags are positional, so reordering the members of CItemSides would silently change what
    // the rows mean. For example, {true, true, false, R::Fetched, false, true} is an item present
    // here and known, unedited here, fetched from the server, not changed there and the same on
    // both sides: there is nothing to transfer, so the action is Record.
    CItemSides m_sides;  // here, known, changed here, there, changed there, same
    ESyncAction m_eAction;
  } cases[] = {
      {"new here", {true, false, true, R::Absent, false, false}, A::UploadNew},
      {"new on both sides alike", {true, false, true, R::Fetched, true, true}, A::Record},
      {"new on both sides, unlike", {true, false, true, R::Fetched, true, false}, A::Merge},
      {"unchanged", {true, true, false, R::Unchanged, false, false}, A::None},
      {"changed here", {true, true, true, R::Unchanged, false, false}, A::Upload},
      {"changed there", {true, true, false, R::Fetched, true, false}, A::Download},
      {"only moved there", {true, true, false, R::Fetched, false, true}, A::Record},
      {"changed on both sides", {true, true, true, R::Fetched, true, false}, A::Merge},
      {"changed alike on both sides", {true, true, true, R::Fetched, true, true}, A::Record},
      {"changed here, moved there", {true, true, true, R::Fetched, false, false}, A::Upload},
      {"deleted there", {true, true, false, R::Gone, false, false}, A::DeleteHere},
      {"changed here, deleted there", {true, true, true, R::Gone, false, false}, A::UploadNew},
      {"new there", {false, false, false, R::Fetched, true, false}, A::DownloadNew},
      {"deleted here", {false, true, false, R::Unchanged, false, false}, A::DeleteThere},
      {"deleted here, changed there", {false, true, false, R::Fetched, true, false}, A::DownloadNew},
      {"deleted here, moved there", {false, true, false, R::Fetched, false, false}, A::DeleteThere},
      {"deleted on both sides", {false, true, false, R::Gone, false, false}, A::Forget},
      {"nowhere", {false, false, false, R::Absent, false, false}, A::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    // Comparing names rather than enum values makes a failure print the two actions as words.
    EXPECT_STREQ(SyncActionName(DecideItem(c.m_sides)), SyncActionName(c.m_eAction));
  }
}

// Builds the state left by an earlier sync. Every item gets the ETag "e1", so a listing that
// repeats "e1" means unchanged and "e2" means changed. The quotes are part of the ETag.
CSyncState StateOf(std::vector<std::pair<std::string, std::string>> items, std::string other = "") {
  CSyncState state;
  for (const auto& [uid, path] : items) state.m_mapItems[uid] = CSyncEntry(path, "\"e1\"", 1);
  // Members without a usable UID are kept by path, apart from the items; an empty argument adds
  // none.
  if (!other.empty()) state.m_mapOthers[other] = "\"o1\"";
  return state;
}

// Leaves m_bComplete at its default. Only the delta case below clears it.
CRemoteListing Complete(std::vector<CRemoteRef> present) {
  CRemoteListing listing;
  listing.m_vPresent = std::move(present);
  return listing;
}

// An empty uid stands for a member that was found but could not be read as an item.
CMemberRead Read(std::string path, std::string uid) {
  CMemberRead read;
  read.m_strPath = std::move(path);
  read.m_strEtag = "\"e2\"";
  read.m_bFound = true;
  // Must come before the move below, which leaves uid with an unspecified value.
  read.m_bReadable = !uid.empty();
  read.m_strUid = std::move(uid);
  return read;
}

TEST(SyncDecision, ListingsAndFetchedMembersTellWhatTheServerHolds) {
  CMemberRead missing = Read("/c/a.ics", "");
  // Not found differs from unreadable: here A counts as gone, while an unreadable member at A's
  // path leaves A alone.
  missing.m_bFound = false;
  CRemoteListing delta;
  delta.m_bComplete = false;
  // A delta names its removals. Its empty m_vPresent says nothing about other items, whereas a
  // complete listing makes A gone merely by omitting it.
  delta.m_vRemoved = {"/c/a.ics"};
  const struct {
    const char* m_pszName;
    CSyncState m_state;
    CRemoteListing m_listing;
    std::vector<std::string> m_vFetch;  // what the listing asks to fetch
    std::vector<CMemberRead> m_vReads;  // what the fetch then found
    std::vector<std::string> m_vFetched;
    std::vector<std::string> m_vGone;
    size_t m_nUnreadable;
    size_t m_nDuplicates;
  } cases[] = {
      {"unchanged ETag: nothing to fetch",
       StateOf({{"A", "/c/a.ics"}}),
       Complete({{"/c/a.ics", "\"e1\""}}),
       {},
       {},
       {},
       {},
       0,
       0},
      {"another spelling of the same path",
       StateOf({{"A", "/c/a%20b.ics"}}),
       Complete({{"/c/a b.ics", "\"e1\""}}),
       {},
       {},
       {},
       {},
       0,
       0},
      {"changed",
       StateOf({{"A", "/c/a.ics"}}),
       Complete({{"/c/a.ics", "\"e2\""}}),
       {"/c/a.ics"},
       {Read("/c/a.ics", "A")},
       {"A"},
       {},
       0,
       0},
      {"moved member",
       StateOf({{"A", "/c/a.ics"}}),
       Complete({{"/c/moved.ics", "\"e2\""}}),
       {"/c/moved.ics"},
       {Read("/c/moved.ics", "A")},
       {"A"},
       {},
       0,
       0},
      {"UID changed at one path",
       StateOf({{"A", "/c/a.ics"}}),
       Complete({{"/c/a.ics", "\"e2\""}}),
       {"/c/a.ics"},
       {Read("/c/a.ics", "B")},
       {"B"},
       {"A"},
       0,
       0},
      {"two members with one UID",
       StateOf({}),
       Complete({{"/c/x.ics", "\"e2\""}, {"/c/y.ics", "\"e2\""}}),
       {"/c/x.ics", "/c/y.ics"},
       {Read("/c/x.ics", "C"), Read("/c/y.ics", "C")},
       {"C"},
       {},
       0,
       1},
      {"not listed any more",
       StateOf({{"A", "/c/a.ics"}, {"B", "/c/b.ics"}}),
       Complete({{"/c/b.ics", "\"e1\""}}),
       {},
       {},
       {},
       {"A"},
       0,
       0},
      {"removed in a delta", StateOf({{"A", "/c/a.ics"}}), delta, {}, {}, {}, {"A"}, 0, 0},
      {"gone between the listing and the fetch",
       StateOf({{"A", "/c/a.ics"}}),
       Complete({{"/c/a.ics", "\"e2\""}}),
       {"/c/a.ics"},
       {missing},
       {},
       {"A"},
       0,
       0},
      // Rewritten in a form the schedule cannot take: left alone, not deleted.
      {"unreadable at a known path",
       StateOf({{"A", "/c/a.ics"}}),
       Complete({{"/c/a.ics", "\"e2\""}}),
       {"/c/a.ics"},
       {Read("/c/a.ics", "")},
       {},
       {},
       1,
       0},
      {"an unreadable member unchanged",
       StateOf({}, "/c/event.ics"),
       Complete({{"/c/event.ics", "\"o1\""}}),
       {},
       {},
       {},
       {},
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const CFetchPlan plan = PlanFetch(c.m_state, c.m_listing);
    EXPECT_EQ(plan.m_vFetch, c.m_vFetch);
    // Whether an item is gone can be settled only after the reads. In the moved case /c/a.ics is
    // no longer listed, but the member read at /c/moved.ics carries UID A, so A is fetched and not
    // gone.
    const CRemoteSides sides = ClassifyMembers(c.m_state, plan, c.m_vReads);
    std::vector<std::string> fetched;
    // The map holds a UID once, so two members with UID C give one fetched entry and one
    // duplicate.
    for (const auto& [uid, index] : sides.m_mapFetched) fetched.push_back(uid);
    EXPECT_EQ(fetched, c.m_vFetched);
    EXPECT_EQ(std::vector<std::string>(sides.m_setGone.begin(), sides.m_setGone.end()), c.m_vGone);
    EXPECT_EQ(sides.m_vUnreadable.size(), c.m_nUnreadable);
    EXPECT_EQ(sides.m_vDuplicates.size(), c.m_nDuplicates);
  }
}

// Losing items on one side stops the sync only when that side looks as if
// it lost everything: more than one item, and nine in ten or more.
TEST(SyncDecision, OnlyLosingNearlyEverythingIsAMassDeletion) {
  // The rows sit on both sides of the threshold. Nine tenths of 5459 is 4913.1, so 4913 gone is
  // still allowed and 4914 is not; rounding the limit down to 4913 would fail that row. Losing 1
  // of 1 is a full loss yet passes, because a single item is never a mass deletion.
  const struct {
    size_t m_nKnown;
    size_t m_nGone;
    bool m_bMass;
  } cases[] = {
      {0, 0, false},       {1, 0, false},      {1, 1, false},  {2, 1, false},    {2, 2, true},
      {3, 2, false},       {3, 3, true},       {9, 8, false},  {9, 9, true},     {10, 8, false},
      {10, 9, true},       {20, 17, false},    {20, 18, true}, {100, 89, false}, {100, 90, true},
      {5459, 4913, false}, {5459, 4914, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMassDeletion(c.m_nKnown, c.m_nGone), c.m_bMass) << c.m_nGone << " of " << c.m_nKnown;
  }
}

}  // namespace
