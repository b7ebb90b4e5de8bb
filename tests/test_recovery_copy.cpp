// Recovery copies on real files: what a copy holds, the private folder and
// files, and which copies are left over from a program that has ended.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "file_test_util.h"
#include "model/doc_merge.h"
#include "model/recovery_copy.h"
#include "model/schedule_doc.h"

namespace hibinote {
namespace {

namespace fs = std::filesystem;

class RecoveryCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "hibinote-recovery-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_strRoot = templ;
    m_strFolder = RecoveryFolder(m_strRoot.c_str(), nullptr);
  }
  void TearDown() override { fs::remove_all(m_strRoot); }

  static mode_t Mode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  std::string m_strRoot;
  std::string m_strFolder;
};

TEST_F(RecoveryCopyTest, FolderFollowsTheStateHome) {
  EXPECT_EQ(RecoveryFolder("/state/", "/home/u"), "/state/hibinote/recovery");
  EXPECT_EQ(RecoveryFolder(nullptr, "/home/u"), "/home/u/.local/state/hibinote/recovery");
  EXPECT_EQ(RecoveryFolder("relative", "/home/u"), "/home/u/.local/state/hibinote/recovery");
  EXPECT_EQ(RecoveryFolder("", "relative"), "");
}

TEST_F(RecoveryCopyTest, ACopyHoldsTheDocumentItsUidsItsPathAndItsBase) {
  CSceduleDoc doc;
  auto item = std::make_unique<CSceduleData>("A", "27", " 1", " 2", "", "", "", "plan\nline", "30", "", "",
                                             "27", " 1", " 1", " 10", "", "", 0);
  doc.AddItem(std::move(item));
  doc.m_strPassword = "secret";
  doc.SetPathName("/data/my plan.scd");
  const auto base = CopyDocument(doc);
  doc.Item(0).m_strProgress = "60";

  const CRecoveryCopy copy = MakeRecoveryCopy(doc, base.get(), "plan");
  EXPECT_FALSE(doc.Item(0).m_strUid.empty());  // given one to keep
  const std::string text = FormatRecoveryCopy(copy);
  // The password stays scrambled, as in the schedule file.
  EXPECT_EQ(text.find("secret"), std::string::npos);

  CRecoveryCopy back;
  ASSERT_TRUE(ParseRecoveryCopy(text, back));
  EXPECT_EQ(back.m_strPath, "/data/my plan.scd");
  EXPECT_EQ(back.m_strTitle, "plan");
  CSceduleDoc recovered;
  ASSERT_TRUE(LoadRecoveryDocument(back.m_strSchedule, back.m_strIdentity, recovered));
  EXPECT_TRUE(recovered.SameContent(doc));
  EXPECT_EQ(recovered.Item(0).m_strUid, doc.Item(0).m_strUid);
  EXPECT_EQ(recovered.m_strPassword, "secret");
  CSceduleDoc loaded;
  ASSERT_TRUE(LoadRecoveryDocument(back.m_strBase, back.m_strBaseIdentity, loaded));
  EXPECT_EQ(loaded.Item(0).m_strProgress, "30");

  // Anything short of a whole copy is refused.
  for (size_t cut : {size_t{0}, size_t{5}, text.size() / 2, text.size() - 1}) {
    EXPECT_FALSE(ParseRecoveryCopy(text.substr(0, cut), back)) << cut;
  }
  EXPECT_FALSE(ParseRecoveryCopy(text + "x", back));
  std::string lying = text;
  lying.replace(lying.find("path 17"), 7, "path 99");
  EXPECT_FALSE(ParseRecoveryCopy(lying, back));
}

TEST_F(RecoveryCopyTest, CopiesArePrivateInAPrivateFolderAndNeverFollowALink) {
  CRecoverySession session;
  ASSERT_TRUE(session.Open(m_strFolder));
  EXPECT_EQ(Mode(m_strFolder), 0700u);
  EXPECT_EQ(Mode(m_strRoot + "/hibinote"), 0700u);
  const std::string path = session.NewCopyPath();
  ::umask(022);
  ASSERT_TRUE(WriteRecoveryFile(path, "first").Ok());
  EXPECT_EQ(Mode(path), 0600u);
  ASSERT_TRUE(WriteRecoveryFile(path, "second").Ok());
  EXPECT_EQ(test::ReadRaw(path), "second");
  EXPECT_EQ(Mode(path), 0600u);

  // A link planted where a copy goes is not written through.
  const std::string victim = m_strRoot + "/victim";
  test::WriteRaw(victim, "keep");
  const std::string planted = session.NewCopyPath();
  ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  EXPECT_FALSE(WriteRecoveryFile(planted, "copy").Ok());
  EXPECT_EQ(test::ReadRaw(victim), "keep");

  // A folder others may enter is not used.
  ASSERT_EQ(::chmod(m_strFolder.c_str(), 0755), 0);
  EXPECT_FALSE(PrepareRecoveryFolder(m_strFolder).Ok());
  CRecoverySession refused;
  EXPECT_FALSE(refused.Open(m_strFolder));
}

TEST_F(RecoveryCopyTest, OnlyCopiesOfEndedProgramsAreLeftOver) {
  std::string ended;
  {
    CRecoverySession gone;
    ASSERT_TRUE(gone.Open(m_strFolder));
    ended = gone.NewCopyPath();
    ASSERT_TRUE(WriteRecoveryFile(ended, "x").Ok());
  }
  CRecoverySession running;
  ASSERT_TRUE(running.Open(m_strFolder));
  const std::string mine = running.NewCopyPath();
  ASSERT_TRUE(WriteRecoveryFile(mine, "y").Ok());
  EXPECT_EQ(LeftOverRecoveryCopies(m_strFolder), std::vector<std::string>{ended});

  // An empty file, left when a program ended before its first copy was in
  // place, is not offered: it is cleared away.
  std::string empty;
  {
    CRecoverySession gone;
    ASSERT_TRUE(gone.Open(m_strFolder));
    empty = gone.NewCopyPath();
    test::WriteRaw(empty, "", 0600);
  }
  EXPECT_EQ(LeftOverRecoveryCopies(m_strFolder), std::vector<std::string>{ended});
  EXPECT_FALSE(fs::exists(empty));

  // Removing the last copy of an ended program takes its lock file too;
  // a running program's lock stays.
  RemoveRecoveryCopy(ended);
  RemoveRecoveryCopy(mine);
  EXPECT_TRUE(LeftOverRecoveryCopies(m_strFolder).empty());
  size_t locks = 0;
  for (const auto& entry : fs::directory_iterator(m_strFolder)) {
    locks += entry.path().extension() == ".lock" ? 1 : 0;
  }
  EXPECT_EQ(locks, 1u);
}

}  // namespace
}  // namespace hibinote
