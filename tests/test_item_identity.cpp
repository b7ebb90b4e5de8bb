// Each item's UID: kept beside the schedule through loads, saves, sorts,
// edits and deletions; recognised again after an outside edit; made
// afresh once when the file is missing or damaged.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "file_test_util.h"
#include "model/doc_commands.h"
#include "model/item_identity.h"
#include "model/schedule_doc.h"
#include "model/sort.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;
using test::Names;
using test::ReadRaw;
using test::WriteRaw;

// Runs document commands and file operations against a schedule and its hidden identity file in a
// temporary folder made anew for each test. Most tests build a document in memory, save it, and
// load it into a second document, so that UIDs can reach the second only through the files.
// Writing the body alone leaves the identity file missing or out of date, which drives the
// matching paths in a load. A load or save reports the schedule's result by its return value,
// while the document holds the identity file's result separately.
class ItemIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the template would start at the root folder.
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hibinote-uid-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of a string
    // that outlives the call.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strDir = templ;
    m_strPath = m_strDir + "/plan.scd";
  }
  void TearDown() override {
    ::chmod(m_strDir.c_str(), 0700);
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(m_strDir, ec);
  }

  static std::unique_ptr<CSceduleData> Item(const std::string& title, const std::string& priority = "C") {
    auto item = std::make_unique<CSceduleData>();
    item->m_strTitle = title;
    item->m_strPriority = priority;
    item->m_strProgress = "10";
    return item;
  }
  static void Fill(CSceduleDoc& doc, const std::vector<std::string>& titles) {
    // ASSERT_TRUE returns from this helper only. The calling test goes on, with the failure
    // recorded and fewer items than it asked for.
    for (const std::string& title : titles) ASSERT_TRUE(doc.AddItem(Item(title)));
  }
  static std::vector<std::string> Uids(const CSceduleDoc& doc) {
    std::vector<std::string> uids;
    for (int i = 0; i < doc.ItemCount(); ++i) uids.push_back(doc.Item(i).m_strUid);
    return uids;
  }
  // The UID of each title.
  static std::map<std::string, std::string> ByTitle(const CSceduleDoc& doc) {
    // Titles must differ within the document: a later item with the same title overwrites the
    // entry of the earlier one.
    std::map<std::string, std::string> map;
    for (int i = 0; i < doc.ItemCount(); ++i) map[doc.Item(i).m_strTitle] = doc.Item(i).m_strUid;
    return map;
  }
  // The save comes first because it may give UIDs to items of doc that lack them, so callers
  // compare against doc after this call. The identity result is checked on its own, since a good
  // Save does not imply that the identity file was written.
  void SaveAndReload(CSceduleDoc& doc, CSceduleDoc& reread) const {
    ASSERT_TRUE(doc.Save(m_strPath).Ok());
    ASSERT_TRUE(doc.IdentityResult().Ok());
    ASSERT_TRUE(reread.Load(m_strPath).Ok());
  }
  // Writes the schedule as a program that knows no identities would.
  void SaveBodyOnly(const CSceduleDoc& doc) const {
    std::string bytes;
    // SaveToBytes gives the schedule alone, and only m_strPath is written. An identity file
    // already there keeps describing the rows as they were before.
    ASSERT_EQ(doc.SaveToBytes(bytes), EFileError::None);
    WriteRaw(m_strPath, bytes);
  }

  std::string m_strDir;
  std::string m_strPath;
};

TEST_F(ItemIdentity, NewUidsAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string uid = NewItemUid();
    // The text form is 8-4-4-4-12 hex digits: 32 digits and 4 dashes make 36, with dashes at
    // offsets 8, 13, 18 and 23.
    ASSERT_EQ(uid.size(), 36u) << uid;
    // Offset 14 opens the third group and holds the version digit.
    EXPECT_EQ(uid[14], '4') << uid;
    // Offset 19 opens the fourth group. Its top two bits are the variant 10, so the digit is
    // binary 1000 to 1011, that is 8, 9, a or b; upper case would fail here.
    EXPECT_NE(std::string("89ab").find(uid[19]), std::string::npos) << uid;
    for (const size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(uid[dash], '-') << uid;
    EXPECT_TRUE(seen.insert(uid).second) << uid;
  }
}

TEST_F(ItemIdentity, PathIsHiddenBesideTheFileALinkPointsTo) {
  // These two paths need not exist: the name is formed from the text, keeping the folder part and
  // wrapping the last part in a dot and the suffix.
  EXPECT_EQ(ItemIdentityPath("/a/b/plan.scd"), "/a/b/.plan.scd.uids");
  EXPECT_EQ(ItemIdentityPath("plan.scd"), ".plan.scd.uids");
  fs::create_directory(m_strDir + "/real");
  WriteRaw(m_strDir + "/real/x.scd", "");
  fs::create_symlink(m_strDir + "/real/x.scd", m_strDir + "/link.scd");
  // Both the folder and the name come from the link's target, so opening the schedule by either
  // path finds the same identities.
  EXPECT_EQ(ItemIdentityPath(m_strDir + "/link.scd"), m_strDir + "/real/.x.scd.uids");
}

TEST_F(ItemIdentity, EnsureGivesMissingAndDuplicateUidsFreshOnes) {
  CSceduleDoc doc;
  Fill(doc, {"a", "b", "c", "d", "e"});
  doc.Item(0).m_strUid = "keep@example.org";
  doc.Item(1).m_strUid = "keep@example.org";  // the second holder loses it
  doc.Item(2).m_strUid = "";
  // A line feed inside a UID makes it unusable, as the identity file holds one record to a line.
  doc.Item(3).m_strUid = std::string("bad\nuid");
  doc.Item(4).m_strUid = "other";
  // Items 1, 2 and 3 are replaced, for being a duplicate, empty and unusable. Items 0 and 4 keep
  // theirs, and neither has the generated form: any usable, unique text is respected.
  EXPECT_EQ(EnsureItemUids(doc), 3);
  EXPECT_EQ(doc.Item(0).m_strUid, "keep@example.org");
  EXPECT_EQ(doc.Item(4).m_strUid, "other");
  const std::vector<std::string> uids = Uids(doc);
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 5u);
  EXPECT_EQ(EnsureItemUids(doc), 0) << "a second pass changes nothing";
}

// Sort, edit, delete of another item and save: every UID stays with its item.
TEST_F(ItemIdentity, UidsFollowTheirItemsThroughCommandsAndSaves) {
  CSceduleDoc doc;
  Fill(doc, {"one", "two", "three", "four"});
  // With the default C for the other two, ascending order puts four (A) first and one (G) last.
  // Two and three tie between them.
  doc.Item(0).m_strPriority = "G";
  doc.Item(3).m_strPriority = "A";
  CSceduleDoc first;
  SaveAndReload(doc, first);
  const std::map<std::string, std::string> before = ByTitle(first);
  EXPECT_EQ(ByTitle(doc), before) << "the save gave the items the UIDs the file now holds";

  ASSERT_TRUE(SortItems(first, {ESortKey::Priority, ESortOrder::Ascending}));
  ASSERT_EQ(first.Item(0).m_strTitle, "four");
  // Row 1 is whichever of the tied items came first. The checks go by title, so they do not depend
  // on how the sort breaks the tie.
  first.Item(1).m_strProgress = "50";  // an edit of texts
  first.Item(1).m_strTitle += "!";
  const std::string editedUid = first.Item(1).m_strUid;
  // Row 2 is the other tied item. Deleting it leaves four, the edited item and one.
  first.SetSelected(2, true);
  ASSERT_EQ(DeleteSelectedItems(first), 1);

  std::map<std::string, std::string> expected;
  for (int i = 0; i < first.ItemCount(); ++i) expected[first.Item(i).m_strTitle] = first.Item(i).m_strUid;
  CSceduleDoc second;
  SaveAndReload(first, second);
  EXPECT_EQ(ByTitle(second), expected);
  EXPECT_EQ(second.Item(1).m_strUid, editedUid);
  for (const auto& [title, uid] : expected) {
    // The added mark is taken off to find the title the item had before the edit: "two!" is looked
    // up as "two".
    const std::string original = title.back() == '!' ? title.substr(0, title.size() - 1) : title;
    EXPECT_EQ(uid, before.at(original)) << title;
  }
  // Zero made shows that the UIDs came from the file and were not made again on loading.
  EXPECT_EQ(second.IdentityMatch().m_nMade, 0);
}

TEST_F(ItemIdentity, AddedItemGetsANewUid) {
  CSceduleDoc doc;
  CSceduleData fields;
  fields.m_strTitle = "new";
  ASSERT_TRUE(AddItemFromFields(doc, fields, CDate{2026, 12, 20}));
  // The UID is there as soon as the command has run, before any save or load.
  EXPECT_TRUE(IsUsableUid(doc.Item(0).m_strUid));
  EXPECT_EQ(doc.Item(0).m_strUid.size(), 36u);
}

// A missing file: UIDs are made once, written at once, kept from then on,
// even by a program that only reads.
TEST_F(ItemIdentity, MissingFileMakesUidsOnceAndKeepsThem) {
  CSceduleDoc doc;
  Fill(doc, {"a", "b"});
  SaveBodyOnly(doc);
  // Guards the premise: the body was written without an identity file, so the load below really
  // meets a missing one.
  ASSERT_EQ(Names(m_strDir), std::vector<std::string>{"plan.scd"});
  CSceduleDoc first;
  ASSERT_TRUE(first.Load(m_strPath).Ok());
  EXPECT_EQ(first.IdentityMatch().m_nMade, 2);
  // A missing file is an ordinary case and is kept apart from a damaged one, though both lead to
  // fresh UIDs.
  EXPECT_FALSE(first.IdentityMatch().m_bDamaged);
  EXPECT_TRUE(first.IdentityResult().Ok());
  EXPECT_EQ(Names(m_strDir), (std::vector<std::string>{".plan.scd.uids", "plan.scd"}));
  const std::string written = ReadRaw(m_strDir + "/.plan.scd.uids");
  CSceduleDoc second;
  ASSERT_TRUE(second.Load(m_strPath).Ok());
  // Equal UIDs in a second document prove that the first load wrote them to disk, as nothing was
  // saved in between.
  EXPECT_EQ(Uids(second), Uids(first));
  EXPECT_EQ(second.IdentityMatch().m_nMade, 0);
  EXPECT_EQ(ReadRaw(m_strDir + "/.plan.scd.uids"), written) << "a load that made nothing writes nothing";
}

// An outside program rewrote the schedule without the identity file.
TEST_F(ItemIdentity, StaleFileStillRecognisesItems) {
  CSceduleDoc doc;
  Fill(doc, {"alpha", "beta", "gamma", "delta"});
  CSceduleDoc saved;
  SaveAndReload(doc, saved);
  // The UIDs before any outside edit, against which the cases below are judged.
  const std::map<std::string, std::string> uid = ByTitle(saved);

  struct CCase {
    const char* m_pszName;
    std::function<void(CSceduleDoc&)> m_fnEdit;
    // title after the edit -> title whose UID it must keep ("" for a fresh one)
    std::map<std::string, std::string> m_expected;
  };
  const CCase cases[] = {
      {"moved",
       [](CSceduleDoc& d) { std::swap(d.m_pItemArray[0], d.m_pItemArray[3]); },
       {{"alpha", "alpha"}, {"beta", "beta"}, {"gamma", "gamma"}, {"delta", "delta"}}},
      {"an earlier item deleted, a later one's progress changed",
       [](CSceduleDoc& d) {
         // Removal comes first, so row 2 is then delta. Its progress differs from the recorded one
         // and its row has moved from 3 to 2, which leaves the title to recognise it by.
         d.RemoveItem(0);
         d.Item(2).m_strProgress = "90";
       },
       {{"beta", "beta"}, {"gamma", "gamma"}, {"delta", "delta"}}},
      {"changed all over in place",
       [](CSceduleDoc& d) {
         // Neither the title nor the whole content matches the record any more. What remains is
         // its place between two recognised neighbours, in a schedule that still has four items.
         d.Item(1).m_strTitle = "BETA";
         d.Item(1).m_strPriority = "A";
       },
       {{"alpha", "alpha"}, {"BETA", "beta"}, {"gamma", "gamma"}, {"delta", "delta"}}},
      {"one replaced by a new item while another went",
       [](CSceduleDoc& d) {
         // Here too row 1 changes its title and another field, but the count has dropped from 4 to
         // 3. Place alone must then not hand beta's UID to epsilon.
         d.RemoveItem(3);
         d.Item(1).m_strTitle = "epsilon";
         d.Item(1).m_strProgress = "0";
       },
       {{"alpha", "alpha"}, {"epsilon", ""}, {"gamma", "gamma"}}},
  };
  const std::string identity = ReadRaw(ItemIdentityPath(m_strPath));
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    // Put back for each case because a load that makes UIDs rewrites this file, and the next case
    // would then start from the edited rows.
    WriteRaw(ItemIdentityPath(m_strPath), identity);
    CSceduleDoc outside;
    ASSERT_TRUE(outside.Load(m_strPath).Ok());
    c.m_fnEdit(outside);
    // Only the schedule takes the edit. The identity file still describes the four original items,
    // which is the stale state under test.
    SaveBodyOnly(outside);
    CSceduleDoc reread;
    ASSERT_TRUE(reread.Load(m_strPath).Ok());
    const std::map<std::string, std::string> got = ByTitle(reread);
    // Equal counts, with the lookups by title below, rule out extra or lost rows.
    ASSERT_EQ(got.size(), c.m_expected.size());
    for (const auto& [title, from] : c.m_expected) {
      if (from.empty()) {
        // A fresh UID must differ from all the old ones, including those of items that are gone,
        // or the new item would pass for a deleted one.
        for (const auto& [old, oldUid] : uid) EXPECT_NE(got.at(title), oldUid) << title << " took " << old;
      } else {
        EXPECT_EQ(got.at(title), uid.at(from)) << title;
      }
    }
    // Restore the schedule for the next case.
    SaveBodyOnly(saved);
  }
}

TEST_F(ItemIdentity, DamagedFileNeverStopsTheSchedule) {
  CSceduleDoc doc;
  Fill(doc, {"a", "b", "c"});
  CSceduleDoc saved;
  SaveAndReload(doc, saved);
  const std::string good = ReadRaw(ItemIdentityPath(m_strPath));
  // The heading that names the form, with its line feed. Items' records start on the next line.
  const std::string firstLine = good.substr(0, good.find('\n') + 1);
  // The first item's record with its line feed. The length is end + 1 - start: a heading of 27
  // bytes and a line feed at offset 97 give 97 + 1 - 27 = 71.
  const std::string secondLine =
      good.substr(firstLine.size(), good.find('\n', firstLine.size()) + 1 - firstLine.size());
  struct CCase {
    const char* m_pszName;
    std::string m_strText;
    int m_nKept;
  };
  // The number is how many of the three items keep their UIDs. One bad record costs only its own
  // item: replacing the first leaves 2, and so does cutting 5 bytes off the last. A repeated
  // record counts once, so three copies keep 1 and the other two items get fresh UIDs.
  const CCase cases[] = {
      {"empty", "", 0},
      {"not an identity file", "\x89PNG\r\n\x1a\n", 0},
      {"a damaged line among good ones",
       firstLine + "x y z\n" + good.substr(firstLine.size() + secondLine.size()), 2},
      {"cut off in the middle of a line", good.substr(0, good.size() - 5), 2},
      {"a bad escape", firstLine + "%Z1 0000000000000000 0000000000000000\n", 0},
      {"one UID twice", firstLine + secondLine + secondLine + secondLine, 1},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    WriteRaw(ItemIdentityPath(m_strPath), c.m_strText);
    CSceduleDoc reread;
    ASSERT_TRUE(reread.Load(m_strPath).Ok());
    EXPECT_EQ(reread.IdentityMatch().m_nKept, c.m_nKept);
    // Each item is counted once, as kept or as made; with 1 kept, 2 must be made.
    EXPECT_EQ(reread.IdentityMatch().m_nKept + reread.IdentityMatch().m_nMade, 3);
    const std::vector<std::string> uids = Uids(reread);
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 3u);
  }
  // A folder in the identity file's place: the schedule still opens.
  fs::remove(ItemIdentityPath(m_strPath));
  // A folder can neither be read as identities nor be written over as a file, so both halves of
  // the load's identity work fail.
  fs::create_directory(ItemIdentityPath(m_strPath));
  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(m_strPath).Ok());
  EXPECT_TRUE(reread.IdentityMatch().m_bDamaged);
  EXPECT_EQ(reread.IdentityMatch().m_nMade, 3);
  EXPECT_FALSE(reread.IdentityResult().Ok()) << "the UIDs made could not be kept, and the document says so";
}

// Whatever stands in the identity file's place that is not a regular file
// of its own is named as what it is, never read through or written over;
// the schedule opens all the same.
TEST_F(ItemIdentity, OddThingsInTheFilesPlaceAreNamedAndLeftAlone) {
  CSceduleDoc doc;
  Fill(doc, {"a", "b", "c"});
  CSceduleDoc saved;
  SaveAndReload(doc, saved);
  const std::string place = ItemIdentityPath(m_strPath);
  const std::string victim = m_strDir + "/victim";
  // The victim gets a valid identity file for this very schedule. Reading through the link would
  // therefore keep 3 UIDs, and the check for 0 would catch it.
  const std::string good = ReadRaw(place);
  struct CCase {
    const char* m_pszName;
    std::function<void()> m_fnPlant;
    EFileError m_eExpected;
    const char* m_pszReason;
  };
  // The kind must be found out before reading. Opening a pipe with no writer for reading can block
  // for good, and /dev/zero never ends. A link is named as a link whatever it points to, so the
  // one to /dev/zero gives IsLink and not NotRegular.
  const CCase cases[] = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }, EFileError::NotRegular,
       "通常のファイルではありません"},
      {"folder", [&] { fs::create_directory(place); }, EFileError::NotRegular,
       "通常のファイルではありません"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", place); }, EFileError::IsLink,
       "シンボリック リンクです"},
      {"link to /proc/self/fd/0", [&] { fs::create_symlink("/proc/self/fd/0", place); }, EFileError::IsLink,
       "シンボリック リンクです"},
      {"link to an identity file elsewhere", [&] { fs::create_symlink(victim, place); }, EFileError::IsLink,
       "シンボリック リンクです"},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    WriteRaw(victim, good, 0644);
    // remove_all takes away a link itself and not its target, and also copes with the folder or
    // pipe of the previous case.
    fs::remove_all(place);
    c.m_fnPlant();
    CSceduleDoc reread;
    ASSERT_TRUE(reread.Load(m_strPath).Ok());
    EXPECT_EQ(reread.ItemCount(), 3);
    EXPECT_TRUE(reread.IdentityMatch().m_bDamaged);
    EXPECT_EQ(reread.IdentityMatch().m_nKept, 0) << "nothing is read through it";
    EXPECT_EQ(reread.IdentityResult().m_eError, c.m_eExpected);
    EXPECT_EQ(FileErrorReason(reread.IdentityResult()), c.m_pszReason);
    // Saving meets the same obstacle as loading. The schedule's own result stays clean, and the
    // identity result must name the obstacle again.
    EXPECT_EQ(reread.Save(m_strPath).m_eError, EFileError::None) << "the schedule itself saves";
    EXPECT_EQ(reread.IdentityResult().m_eError, c.m_eExpected);
    EXPECT_EQ(ReadRaw(victim), good) << "the link's target is left as it was";
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. A changed mode would show that
    // something reached the target through the link.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
  fs::remove_all(place);
}

TEST_F(ItemIdentity, UidsWithBlanksAndPercentSurviveTheFile) {
  CSceduleDoc doc;
  Fill(doc, {"a", "b", "c"});
  // A blank separates the fields of a record and a percent sign starts an escape, so both must be
  // escaped when written. The literal %20 must come back as those three characters and not as a
  // blank.
  doc.Item(0).m_strUid = "with blank%20and %";
  doc.Item(1).m_strUid = "\xe6\x97\xa5\xe6\x9c\xac@example.org";  // UTF-8
  // The longest UID allowed, to exercise the upper limit.
  doc.Item(2).m_strUid = std::string(kMaxUidBytes, 'u');
  CSceduleDoc reread;
  SaveAndReload(doc, reread);
  EXPECT_EQ(Uids(reread), Uids(doc));
}

// A failed save of the schedule leaves both files as they were; a failed
// identity file after a good save is reported by the document.
TEST_F(ItemIdentity, SaveFailuresLeaveBothFilesOrSaySo) {
  CSceduleDoc doc;
  Fill(doc, {"a", "b"});
  CSceduleDoc saved;
  SaveAndReload(doc, saved);
  const std::string oldBody = ReadRaw(m_strPath);
  const std::string oldIdentity = ReadRaw(ItemIdentityPath(m_strPath));

  saved.Item(0).m_strMemo.assign(70000, 'x');  // too long for the format
  // The added item would change both files if either were written, so the byte comparisons below
  // can show a partial save.
  saved.AddItem(Item("c"));
  EXPECT_FALSE(saved.Save(m_strPath).Ok());
  EXPECT_EQ(ReadRaw(m_strPath), oldBody);
  EXPECT_EQ(ReadRaw(ItemIdentityPath(m_strPath)), oldIdentity);

  // With the memo short again the schedule can be saved, which leaves the identity file as the
  // only thing that can fail.
  saved.Item(0).m_strMemo.clear();
  fs::remove(ItemIdentityPath(m_strPath));
  fs::create_directory(ItemIdentityPath(m_strPath));
  fs::create_directory(ItemIdentityPath(m_strPath) + "/keep");  // rename cannot replace it
  EXPECT_TRUE(saved.Save(m_strPath).Ok());
  EXPECT_FALSE(saved.IdentityResult().Ok());
  // The result carries the path of the file that failed, so a message built from it does not blame
  // the schedule.
  EXPECT_EQ(saved.IdentityResult().m_strPath, ItemIdentityPath(m_strPath));
}

// A duplicate row in the schedule keeps both rows apart.
// Items alike but for their long histories, in a file larger than the
// reader's buffer, moved by a program that keeps no identities: only the
// digests the load takes from the bytes it reads can tell them apart.
TEST_F(ItemIdentity, LongItemsAreKnownByAllTheyHold) {
  CSceduleDoc doc;
  constexpr int kItems = 60;
  // The items share title, priority and progress. Only the last field of their 200 history
  // entries, the index i, differs.
  for (int i = 0; i < kItems; ++i) {
    ASSERT_TRUE(doc.AddItem(Item("same")));
    for (int p = 0; p < 200; ++p)
      doc.Item(i).AppendTrace("26", "12", std::to_string(p % 28), "50", std::to_string(i));
  }
  CSceduleDoc saved;
  SaveAndReload(doc, saved);
  std::map<std::string, std::string> uidOfHistory;
  for (int i = 0; i < kItems; ++i)
    uidOfHistory[std::string(saved.Item(i).m_pTraceActual()[0])] = saved.Item(i).m_strUid;
  // The first history entry must identify an item by itself, or the map would have merged some and
  // the lookups below would prove nothing.
  ASSERT_EQ(uidOfHistory.size(), size_t{kItems});
  // Row i moves to row 59 - i. With an even count no item stays where it was, so matching by place
  // would give a wrong UID in every row.
  std::reverse(saved.m_pItemArray.begin(), saved.m_pItemArray.end());
  SaveBodyOnly(saved);
  // Guards the premise that the file passes 131072 bytes, so that an item's digest has to be
  // carried across buffer refills.
  ASSERT_GT(ReadRaw(m_strPath).size(), size_t{1} << 17);

  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(m_strPath).Ok());
  EXPECT_EQ(reread.IdentityMatch().m_nKept, kItems);
  for (int i = 0; i < kItems; ++i) {
    EXPECT_EQ(reread.Item(i).m_strUid, uidOfHistory.at(std::string(reread.Item(i).m_pTraceActual()[0]))) << i;
  }
}

// An identity file of the earlier form, whose fingerprints were taken
// another way, is still matched, and written anew in the present form.
TEST_F(ItemIdentity, AFileOfTheEarlierFormIsStillRead) {
  CSceduleDoc doc;
  Fill(doc, {"same", "same", "other"});
  doc.Item(0).m_strProgress = "20";
  doc.Item(1).m_strProgress = "30";
  SaveBodyOnly(doc);
  // Items 0 and 1 swapped since the file was written.
  const char* uids[] = {"uid-b", "uid-a", "uid-c"};
  // Record k describes item order[k]: uid-b goes with item 1 and uid-a with item 0. The two share
  // a title, so only the fingerprint of the whole item, which covers the progress of 20 or 30,
  // tells them apart. Matching by place or title alone would swap them.
  const int order[] = {1, 0, 2};
  std::string text = "hibinote item identities 1\n";
  for (int k = 0; k < 3; ++k) {
    const CSceduleData& item = doc.Item(order[k]);
    char line[128];
    // Fingerprints are padded to 16 hex digits. With a 5-byte UID a line takes 40 bytes and its
    // terminator, well within the buffer.
    std::snprintf(line, sizeof line, "%s %016llx %016llx\n", uids[k],
                  static_cast<unsigned long long>(ItemFingerprint(item)),
                  static_cast<unsigned long long>(TitleFingerprint(item)));
    text += line;
  }
  WriteRaw(ItemIdentityPath(m_strPath), text);

  CSceduleDoc reread;
  ASSERT_TRUE(reread.Load(m_strPath).Ok());
  EXPECT_EQ(Uids(reread), (std::vector<std::string>{"uid-a", "uid-b", "uid-c"}));
  EXPECT_TRUE(reread.IdentityResult().Ok());
  // rfind from position 0 tests for a prefix. The file is rewritten here although no UID was made,
  // because its form was the earlier one.
  EXPECT_EQ(ReadRaw(ItemIdentityPath(m_strPath)).rfind("hibinote item identities 2\n", 0), 0u);
  CSceduleDoc again;
  ASSERT_TRUE(again.Load(m_strPath).Ok());
  // Loading once more checks that the fingerprints in the rewritten file match the items too,
  // beyond the new heading.
  EXPECT_EQ(Uids(again), Uids(reread));
}

TEST_F(ItemIdentity, TwinItemsKeepTheirOwnUids) {
  CSceduleDoc doc;
  Fill(doc, {"same", "same", "same"});
  CSceduleDoc first;
  SaveAndReload(doc, first);
  const std::vector<std::string> uids = Uids(first);
  // Identical items give identical fingerprints, so a record must be used up by the first item it
  // is given to. Otherwise all three would share one UID.
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 3u);
  CSceduleDoc second;
  ASSERT_TRUE(second.Load(m_strPath).Ok());
  // Compared in row order: with nothing else to tell the twins apart, their order has to decide.
  EXPECT_EQ(Uids(second), uids);
}

// A schedule loaded without its identity file takes the UIDs a version
// that has them knows, and writes them; one whose file gave UIDs is left.
TEST_F(ItemIdentity, LostIdentitiesAreMatchedAgainstAKnownVersion) {
  CSceduleDoc saved;
  Fill(saved, {"a", "b", "c"});
  CSceduleDoc known;
  SaveAndReload(saved, known);
  const std::string identity = m_strDir + "/.plan.scd.uids";
  // An empty text does not stand for an empty file here: it selects the branch that leaves a valid
  // identity file in place.
  const struct {
    const char* name;
    const char* text;  // null: no identity file
    bool matched;
  } cases[] = {
      {"missing", nullptr, true},
      {"damaged", "\x01\x02 not one\n", true},
      {"kept", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The other writer changed a title and added an item.
    CSceduleDoc other;
    // Against the known a, b and c, rows 0 and 2 are unchanged, row 1 has a new title and row 3 is
    // new.
    Fill(other, {"a", "b2", "c", "d"});
    SaveBodyOnly(other);
    if (c.text == nullptr) {
      fs::remove(identity);
    } else if (*c.text != '\0') {
      WriteRaw(identity, c.text);
    } else {
      // This writes both files, so the other writer's schedule has to be put back over the known
      // one. The identity file left behind is stale but readable.
      ASSERT_TRUE(known.Save(m_strPath).Ok());
      SaveBodyOnly(other);
    }
    CSceduleDoc loaded;
    ASSERT_TRUE(loaded.Load(m_strPath).Ok());
    const std::vector<std::string> before = Uids(loaded);
    // The load has already made UIDs, and written them, where the file was missing or damaged. The
    // match replaces those made for want of a record, and does nothing when the file supplied
    // some.
    EXPECT_EQ(MatchLostIdentities(known, m_strPath, loaded), c.matched);
    if (!c.matched) {
      EXPECT_EQ(Uids(loaded), before);
      continue;
    }
    const std::vector<std::string> uids = Uids(loaded);
    EXPECT_EQ(uids[0], known.Item(0).m_strUid);
    EXPECT_EQ(uids[2], known.Item(2).m_strUid);
    // Rows 1 and 3 are held only to being distinct from the rest: whether b2 counts as b is not
    // pinned down here.
    EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 4u);
    CSceduleDoc again;
    ASSERT_TRUE(again.Load(m_strPath).Ok());
    // The match must also have replaced the file written by the first load, or this load would
    // bring back the UIDs made then.
    EXPECT_EQ(Uids(again), uids) << "the identity file holds them";
  }
}

}  // namespace
}  // namespace hibinote
