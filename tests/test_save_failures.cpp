// Saving when the file system says no: every failure must name the right
// error, leave the old file byte for byte and leave no temporary file.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "model/cp932.h"
#include "model/file_io.h"
#include "model/ini_file.h"
#include "model/item_identity.h"
#include "model/reminder_state.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"

extern char** environ;

namespace hibinote {
inline void PrintTo(EFileError error, std::ostream* os) { *os << FileErrorName(error); }
}  // namespace hibinote

namespace {

using namespace hibinote;
namespace fs = std::filesystem;
using test::HasBytes;
using test::Names;
using test::ReadRaw;
using test::WriteRaw;

// The names in a folder but for the hidden identity files a good save
// leaves beside each schedule (their own tests are in test_item_identity).
std::vector<std::string> SavedNames(const std::string& folder) {
  std::vector<std::string> names = Names(folder);
  std::erase_if(names, [](const std::string& name) {
    return name.size() > 6 && name.front() == '.' && name.ends_with(".uids");
  });
  return names;
}

// The texts the user must see, written out here so that a wrong entry in
// the message table is caught too.
std::string ExpectedMessage(EFileError error, const std::string& path) {
  switch (error) {
    case EFileError::NotFound:
      return path +
             "\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定してください。";
    case EFileError::AccessDeniedWrite:
      return "他のマシンがオープンしたか又は書き込み禁止のため、" + path + " へ書き込むことができません。";
    case EFileError::DiskFull: return "デスティネーション ディスクはいっぱいです。";
    case EFileError::WriteFault: return path + " へ書き込み中に予期しないエラーが発生しました。";
    case EFileError::CreateFailed: return "無効なファイル名です。";
    case EFileError::SaveFailed: return "ドキュメントの保存に失敗しました。";
    default: return "";
  }
}

std::unique_ptr<CSceduleData> MakeItem(const char* priority, const char* title, const char* memo,
                                       const char* progress) {
  auto item = std::make_unique<CSceduleData>(
      priority, "25", " 6", "30", "PM", " 3", "00", Cp932FromLiteral(title), Cp932FromLiteral(progress),
      Cp932FromLiteral(memo), Cp932FromLiteral("山田"), "25", " 6", "20", "50", "", "", 1);
  item->SetTraceLists({"25", "25"}, {"6", "6"}, {"1", "15"}, {"0", "30"}, {"0", "20"});
  return item;
}

// The file already on disk.
void FillOld(CSceduleDoc& doc) {
  doc.AddItem(MakeItem("A", "見積書を送付する", "単価は前回と同じ。", "40"));
  doc.AddItem(MakeItem("B", "会議の資料を準備する", "", "完"));
}

// The document being saved: larger than the old one and different all along.
void FillNew(CSceduleDoc& doc) {
  doc.m_strSubTitle = Cp932FromLiteral("営業部 スケジュール一覧");
  doc.m_strFollowUp = "TRUE";
  doc.AddItem(MakeItem("C", "新製品の企画書をレビューする", "論点:\r\n1. 価格設定\r\n2. 発売時期", "20"));
  doc.AddItem(MakeItem("A", "サーバーの更新作業を行う", "作業は週末に行う。\r\n事前に告知する。", "50"));
  doc.AddItem(MakeItem("D", "月次報告書を作成する", "", " 5"));
  doc.AddItem(MakeItem("B", "大阪支店の顧客を訪問する", "手土産を忘れずに。", "完"));
}

std::string BytesOf(void (*fill)(CSceduleDoc&)) {
  CSceduleDoc doc;
  fill(doc);
  std::string bytes;
  EXPECT_EQ(doc.SaveToBytes(bytes), EFileError::None);
  return bytes;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A private folder, removed with everything in it.
class CTempDir {
 public:
  CTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hibinote-save-XXXXXX";
    if (::mkdtemp(templ.data()) != nullptr) m_strPath = templ;
  }
  ~CTempDir() {
    if (m_strPath.empty()) return;
    // Folders made read-only by a test must be writable again to be emptied.
    std::error_code ec;
    ::chmod(m_strPath.c_str(), 0700);
    for (auto it = fs::recursive_directory_iterator(m_strPath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(m_strPath, ec);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_strPath; }
  std::string operator/(const std::string& name) const { return m_strPath + "/" + name; }

 private:
  std::string m_strPath;
};

// Everything under a folder: kind, mode and contents of each entry.
using CTree = std::map<std::string, std::string>;

CTree Snapshot(const std::string& root) {
  CTree tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string path = it->path().string();
    const std::string key = path.substr(root.size());
    struct stat st {};
    ::lstat(path.c_str(), &st);
    std::ostringstream value;
    value << std::oct << (st.st_mode & 07777) << ' ';
    if (S_ISLNK(st.st_mode)) {
      value << "link " << fs::read_symlink(it->path(), ec).string();
    } else if (S_ISDIR(st.st_mode)) {
      value << "dir";
    } else {
      value << "file " << ReadRaw(path);
    }
    tree[key] = value.str();
  }
  return tree;
}

// Names the entries that differ, without dumping whole files.
::testing::AssertionResult SameTree(const CTree& before, const CTree& after) {
  std::string diff;
  for (const auto& [key, value] : before) {
    const auto found = after.find(key);
    if (found == after.end()) {
      diff += " removed " + key + ";";
    } else if (found->second != value) {
      diff += " changed " + key + " (" + std::to_string(value.size()) + " -> " +
              std::to_string(found->second.size()) + " bytes of description);";
    }
  }
  for (const auto& [key, value] : after) {
    if (before.find(key) == before.end()) diff += " added " + key + ";";
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "folder changed:" << diff;
}

// Entries of a folder (hidden ones too), sorted.

// The temporary file a save leaves when it is killed: "." + name + ".XXXXXX".
bool IsTempName(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

// A write seam that writes at most a few bytes per call (so that a save
// takes many calls) and fails or stops at a chosen call.
struct CSeam {
  size_t m_nChunk = 7;
  int m_nFailWrite = 0;  // 1-based call that fails; 0 for none
  int m_nWriteErrno = 0;
  int m_nFsyncErrno = 0;  // fsync fails with this when non-zero
  bool m_bKill = false;   // a signal instead of failing
  int m_nSignal = SIGKILL;
  bool m_bUnnamedTemp = true;
  // Called on every write with the file being written.
  std::function<void(int fd)> m_fnWatch;
  int m_nWrites = 0;
  int m_nFsyncs = 0;

  CFileOps Ops() {
    CFileOps ops{[this](int fd, const void* data, size_t size) -> ssize_t {
                   ++m_nWrites;
                   if (m_fnWatch) m_fnWatch(fd);
                   if (m_nWrites == m_nFailWrite) {
                     if (m_bKill) {
                       ::raise(m_nSignal);
                     } else {
                       errno = m_nWriteErrno;
                       return -1;
                     }
                   }
                   return ::write(fd, data, std::min(size, m_nChunk));
                 },
                 [this](int fd) {
                   ++m_nFsyncs;
                   if (m_bKill && m_nFailWrite < 0) ::raise(m_nSignal);
                   if (m_nFsyncErrno != 0) {
                     errno = m_nFsyncErrno;
                     return -1;
                   }
                   return ::fsync(fd);
                 }};
    ops.m_bUnnamedTemp = m_bUnnamedTemp;
    return ops;
  }
};

// Whether the folder's file system offers unnamed temporary files.
bool HasUnnamedFiles(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Runs fn in a forked child and returns the child's wait status.
int RunInChild(const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return pid < 0 ? -1 : status;
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

struct CRun {
  int m_nStatus = -1;
  std::string m_strOut;
  std::string m_strErr;
};

// Runs a program with no input, its output going to files in io_dir.
CRun RunProgram(const std::vector<std::string>& argv, const std::string& io_dir) {
  const std::string out = io_dir + "/stdout";
  const std::string err = io_dir + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  CRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  while (::waitpid(pid, &run.m_nStatus, 0) < 0 && errno == EINTR) {
  }
  run.m_strOut = ReadRaw(out);
  run.m_strErr = ReadRaw(err);
  return run;
}

class SaveFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.Path().empty()) << "mkdtemp failed";
    m_strOld = BytesOf(FillOld);
    m_strNew = BytesOf(FillNew);
    // Old and new must differ in length and content for a mix to show.
    ASSERT_GT(m_strNew.size(), 300u);
    ASSERT_NE(m_strOld.size(), m_strNew.size());
  }

  // The outcome every failed save must have.
  void ExpectFailed(const CFileResult& result, const CSceduleDoc& doc, EFileError expected,
                    const std::string& path) {
    EXPECT_EQ(result.m_eError, expected);
    EXPECT_EQ(result.m_strPath, path);
    EXPECT_EQ(FormatFileMessage(result.m_eError, result.m_strPath), ExpectedMessage(expected, path));
    EXPECT_TRUE(doc.IsModified()) << "a failed save must leave the document modified";
    EXPECT_NE(doc.GetPathName(), path) << "a failed save must not adopt the path";
  }

  CTempDir m_dir;
  std::string m_strOld;
  std::string m_strNew;
};

// ---- paths that cannot be saved to ----

struct CPathCase {
  const char* m_pszName;
  // Prepares the folder (and maybe the document) and returns the target.
  std::function<std::string(const CTempDir&, CSceduleDoc&)> m_fnSetup;
  EFileError m_eExpected;
};

TEST_F(SaveFailures, PathsThatCannotBeSavedTo) {
  const CPathCase cases[] = {
      {"folder does not exist",
       [&](const CTempDir& dir, CSceduleDoc&) {
         WriteRaw(dir / "old.scd", m_strOld);
         return dir / "missing/x.scd";
       },
       EFileError::NotFound},
      {"folder part is a regular file",
       [&](const CTempDir& dir, CSceduleDoc&) {
         WriteRaw(dir / "file.txt", "plain text\n");
         return dir / "file.txt/x.scd";
       },
       EFileError::NotFound},
      {"target is a folder",
       [&](const CTempDir& dir, CSceduleDoc&) {
         fs::create_directory(dir / "old.scd");
         WriteRaw(dir / "old.scd/inner", m_strOld);
         return dir / "old.scd";
       },
       EFileError::CreateFailed},
      {"folder that makes no files (/proc)",
       [&](const CTempDir& dir, CSceduleDoc&) {
         WriteRaw(dir / "old.scd", m_strOld);
         return std::string("/proc/hibinote-save-test.scd");
       },
       EFileError::CreateFailed},
      {"text too long for the format",
       [&](const CTempDir& dir, CSceduleDoc& doc) {
         WriteRaw(dir / "old.scd", m_strOld);
         doc.Item(0).m_strMemo.assign(70000, 'x');
         return dir / "old.scd";
       },
       EFileError::SaveFailed},
  };
  for (const CPathCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    CSceduleDoc doc;
    FillNew(doc);
    doc.SetModifiedFlag(true);
    const std::string path = c.m_fnSetup(dir, doc);
    const CTree before = Snapshot(dir.Path());
    const CFileResult result = doc.Save(path);
    ExpectFailed(result, doc, c.m_eExpected, path);
    EXPECT_TRUE(SameTree(before, Snapshot(dir.Path())));
  }
}

// ---- a write or the fsync fails ----

struct CErrnoCase {
  int m_nErrno;
  EFileError m_eExpected;  // None: the call is retried and the save succeeds
};

TEST_F(SaveFailures, FailingWriteAtEveryCall) {
  const CErrnoCase cases[] = {
      {EIO, EFileError::WriteFault}, {ENOSPC, EFileError::DiskFull}, {EDQUOT, EFileError::DiskFull},
      {EFBIG, EFileError::DiskFull}, {EINTR, EFileError::None},
  };
  const std::string path = m_dir / "old.scd";
  CSeam count;
  {
    CSceduleDoc doc;
    FillNew(doc);
    ASSERT_TRUE(doc.Save(m_dir / "count.scd", count.Ops()).Ok());
    ASSERT_TRUE(HasBytes(m_dir / "count.scd", m_strNew));
    fs::remove(m_dir / "count.scd");
  }
  ASSERT_GT(count.m_nWrites, 40);
  for (const bool oldPresent : {true, false}) {
    for (const CErrnoCase& c : cases) {
      for (int n = 1; n <= count.m_nWrites; ++n) {
        SCOPED_TRACE(::testing::Message() << "errno " << c.m_nErrno << ", write " << n << " of "
                                          << count.m_nWrites << (oldPresent ? ", replacing" : ", new file"));
        fs::remove(path);
        if (oldPresent) WriteRaw(path, m_strOld, 0640);
        const CTree before = Snapshot(m_dir.Path());
        CSceduleDoc doc;
        FillNew(doc);
        doc.SetModifiedFlag(true);
        CSeam seam;
        seam.m_nFailWrite = n;
        seam.m_nWriteErrno = c.m_nErrno;
        const CFileResult result = doc.Save(path, seam.Ops());
        ASSERT_EQ(seam.m_nWrites, c.m_eExpected == EFileError::None ? count.m_nWrites + 1 : n)
            << "the save must stop at the failing write, and only there";
        if (c.m_eExpected == EFileError::None) {
          ASSERT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
          ASSERT_TRUE(HasBytes(path, m_strNew));
          ASSERT_EQ(SavedNames(m_dir.Path()), std::vector<std::string>{"old.scd"});
          continue;
        }
        ExpectFailed(result, doc, c.m_eExpected, path);
        EXPECT_EQ(result.m_nErrno, c.m_nErrno);
        ASSERT_TRUE(SameTree(before, Snapshot(m_dir.Path())));
      }
    }
  }
}

TEST_F(SaveFailures, FailingFsync) {
  const CErrnoCase cases[] = {
      {EIO, EFileError::WriteFault},
      {ENOSPC, EFileError::DiskFull},
      {EDQUOT, EFileError::DiskFull},
  };
  const std::string path = m_dir / "old.scd";
  for (const bool oldPresent : {true, false}) {
    for (const CErrnoCase& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "errno " << c.m_nErrno << (oldPresent ? ", replacing" : ", new file"));
      fs::remove(path);
      if (oldPresent) WriteRaw(path, m_strOld);
      const CTree before = Snapshot(m_dir.Path());
      CSceduleDoc doc;
      FillNew(doc);
      doc.SetModifiedFlag(true);
      CSeam seam;
      seam.m_nFsyncErrno = c.m_nErrno;
      const CFileResult result = doc.Save(path, seam.Ops());
      EXPECT_EQ(seam.m_nFsyncs, 1);
      ExpectFailed(result, doc, c.m_eExpected, path);
      EXPECT_EQ(result.m_nErrno, c.m_nErrno);
      EXPECT_TRUE(SameTree(before, Snapshot(m_dir.Path())));
    }
  }
}

// ---- the file-size limit: real EFBIG from the kernel ----

// Exit codes of the child: the error kind, or this when errno was not EFBIG.
constexpr int kWrongErrno = 100;

TEST_F(SaveFailures, FileSizeLimitAtEveryByte) {
  const std::string path = m_dir / "old.scd";
  // Plain writes, then a few bytes per write, with each kind of temporary file.
  for (const auto& [chunked, unnamed] :
       {std::pair{false, true}, std::pair{true, true}, std::pair{true, false}}) {
    for (size_t limit = 0; limit <= m_strNew.size(); ++limit) {
      SCOPED_TRACE(::testing::Message() << "limit " << limit << " of " << m_strNew.size()
                                        << (chunked ? ", few bytes per write" : ", plain writes")
                                        << (unnamed ? ", unnamed" : ", named") << " temporary file");
      WriteRaw(path, m_strOld);
      const CTree before = Snapshot(m_dir.Path());
      const int status = RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        rl.rlim_cur = limit;
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 99;
        CSceduleDoc doc;
        FillNew(doc);
        CSeam seam;
        seam.m_bUnnamedTemp = unnamed;
        if (!chunked) seam.m_nChunk = m_strNew.size();
        const CFileResult result = doc.Save(path, seam.Ops());
        if (!result.Ok() && result.m_nErrno != EFBIG) return kWrongErrno;
        if (result.m_eError == EFileError::DiskFull && FormatFileMessage(result.m_eError, result.m_strPath) !=
                                                           ExpectedMessage(EFileError::DiskFull, path)) {
          return kWrongErrno + 1;
        }
        return static_cast<int>(result.m_eError);
      });
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      const int code = WEXITSTATUS(status);
      if (limit == m_strNew.size()) {
        ASSERT_EQ(code, static_cast<int>(EFileError::None)) << "the new file fits exactly";
        ASSERT_TRUE(HasBytes(path, m_strNew));
        ASSERT_EQ(SavedNames(m_dir.Path()), std::vector<std::string>{"old.scd"});
        continue;
      }
      ASSERT_NE(code, kWrongErrno) << "errno of the failure is not EFBIG";
      ASSERT_EQ(code, static_cast<int>(EFileError::DiskFull)) << "child returned error kind " << code;
      ASSERT_TRUE(SameTree(before, Snapshot(m_dir.Path())));
    }
  }
}

// ---- killed in the middle ----

TEST_F(SaveFailures, KilledAtEveryWriteLeavesOldOrNew) {
  const std::string path = m_dir / "old.scd";
  CSeam count;
  {
    CSceduleDoc doc;
    FillNew(doc);
    ASSERT_TRUE(doc.Save(m_dir / "count.scd", count.Ops()).Ok());
    fs::remove(m_dir / "count.scd");
  }
  ASSERT_GT(count.m_nWrites, 40);
  const bool unnamedPossible = HasUnnamedFiles(m_dir.Path());
  for (const bool unnamed : {true, false}) {
    if (unnamed && !unnamedPossible) continue;
    // SIGKILL cannot be caught; the others remove the temporary file.
    for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
      for (const bool oldPresent : {true, false}) {
        // n = -1 kills in the fsync; n past the last write lets the save finish.
        for (int n = -1; n <= count.m_nWrites + 1; ++n) {
          if (n == 0) continue;
          SCOPED_TRACE(::testing::Message()
                       << strsignal(signal) << " at " << (n < 0 ? "fsync" : "write " + std::to_string(n))
                       << (oldPresent ? ", replacing" : ", new file")
                       << (unnamed ? ", unnamed temporary file" : ", named temporary file"));
          for (const std::string& name : Names(m_dir.Path())) fs::remove(m_dir / name);
          if (oldPresent) WriteRaw(path, m_strOld);
          const int status = RunInChild([&] {
            CSceduleDoc doc;
            FillNew(doc);
            CSeam seam;
            seam.m_bKill = true;
            seam.m_nSignal = signal;
            seam.m_nFailWrite = n;
            seam.m_bUnnamedTemp = unnamed;
            return doc.Save(path, seam.Ops()).Ok() ? 0 : 1;
          });
          const bool finished = n > count.m_nWrites;
          if (finished) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
          } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
          }
          std::error_code ec;
          if (fs::exists(path, ec)) {
            const std::string now = ReadRaw(path);
            ASSERT_TRUE(now == m_strNew || (oldPresent && now == m_strOld))
                << "target holds " << now.size() << " bytes that are neither the old nor the new file";
          } else {
            ASSERT_FALSE(oldPresent) << "the old file vanished";
            ASSERT_FALSE(finished) << "a finished save left no file";
          }
          if (finished) {
            ASSERT_TRUE(HasBytes(path, m_strNew));
          }
          for (const std::string& name : SavedNames(m_dir.Path())) {
            if (name == "old.scd") continue;
            // Only a named temporary file killed outright may stay.
            ASSERT_TRUE(signal == SIGKILL && !unnamed) << "left behind: " << name;
            ASSERT_TRUE(IsTempName(name, "old.scd")) << name;
          }
        }
      }
    }
  }
}

// A signal the program ignores does not stop the save or lose the file.
TEST_F(SaveFailures, IgnoredSignalLetsTheSaveFinish) {
  const std::string path = m_dir / "old.scd";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    WriteRaw(path, m_strOld);
    const int status = RunInChild([&] {
      ::signal(SIGHUP, SIG_IGN);
      CSceduleDoc doc;
      FillNew(doc);
      CSeam seam;
      seam.m_bKill = true;
      seam.m_nSignal = SIGHUP;
      seam.m_nFailWrite = 3;
      seam.m_bUnnamedTemp = unnamed;
      return doc.Save(path, seam.Ops()).Ok() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(HasBytes(path, m_strNew));
    EXPECT_EQ(SavedNames(m_dir.Path()), std::vector<std::string>{"old.scd"});
  }
}

// A name that looks like a temporary file from an earlier, killed save may
// be another program's (or another save's, running now): it stays.
TEST_F(SaveFailures, TemporaryFilesOfEarlierSavesStay) {
  const std::string path = m_dir / "old.scd";
  WriteRaw(path, m_strOld);
  WriteRaw(m_dir / ".old.scd.aB3xYz", "left by a kill");
  for (const bool unnamed : {true, false}) {
    CSceduleDoc doc;
    FillNew(doc);
    CSeam seam;
    seam.m_bUnnamedTemp = unnamed;
    ASSERT_TRUE(doc.Save(path, seam.Ops()).Ok());
    EXPECT_TRUE(HasBytes(path, m_strNew));
    EXPECT_EQ(SavedNames(m_dir.Path()), (std::vector<std::string>{".old.scd.aB3xYz", "old.scd"}));
    EXPECT_TRUE(HasBytes(m_dir / ".old.scd.aB3xYz", "left by a kill"));
  }
}

// Nobody else may read the document while it is written, whatever mode the
// file ends with; and with unnamed temporary files no name shows meanwhile.
TEST_F(SaveFailures, TemporaryFileIsPrivateWhileWritten) {
  const std::string path = m_dir / "old.scd";
  const bool unnamedPossible = HasUnnamedFiles(m_dir.Path());
  for (const bool unnamed : {true, false}) {
    if (unnamed && !unnamedPossible) continue;
    for (const mode_t mode : {mode_t{0644}, mode_t{0666}, mode_t{0600}, mode_t{0}}) {  // 0: a new file
      SCOPED_TRACE(::testing::Message() << (unnamed ? "unnamed" : "named") << ", "
                                        << (mode == 0 ? "new file" : "mode ") << std::oct << mode);
      fs::remove(path);
      if (mode != 0) WriteRaw(path, m_strOld, mode);
      const mode_t saved = ::umask(022);
      CSceduleDoc doc;
      FillNew(doc);
      CSeam seam;
      seam.m_bUnnamedTemp = unnamed;
      std::vector<std::string> seen;
      seam.m_fnWatch = [&](int fd) {
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        if ((st.st_mode & 07777) != 0600) seen.push_back("mode " + std::to_string(st.st_mode & 07777));
        for (const std::string& name : SavedNames(m_dir.Path())) {
          if (name == "old.scd") continue;
          if (unnamed) seen.push_back("name " + name);
          if (ModeOf(m_dir / name) != 0600) seen.push_back("mode of " + name);
        }
      };
      const CFileResult result = doc.Save(path, seam.Ops());
      ::umask(saved);
      ASSERT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
      EXPECT_GT(seam.m_nWrites, 40);
      EXPECT_EQ(seen, std::vector<std::string>{});
      EXPECT_EQ(ModeOf(path), mode == 0 ? 0644u : mode);
      EXPECT_TRUE(HasBytes(path, m_strNew));
      EXPECT_EQ(SavedNames(m_dir.Path()), std::vector<std::string>{"old.scd"});
    }
  }
}

// A replaced file keeps its mode but never the set-user or set-group bit:
// saved by root, a set-user file would become a set-user-root program.
TEST_F(SaveFailures, SetIdBitsAreNotCarriedOver) {
  const std::string path = m_dir / "old.scd";
  const struct {
    mode_t m_nBefore;
    mode_t m_nAfter;
  } cases[] = {{04755, 0755}, {02755, 0755}, {06750, 0750}, {04600, 0600}, {01644, 01644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << c.m_nBefore);
    WriteRaw(path, m_strOld, 0600);
    ASSERT_EQ(::chmod(path.c_str(), c.m_nBefore), 0);
    if (ModeOf(path) != c.m_nBefore) GTEST_SKIP() << "this file system drops the set-id bits itself";
    CSceduleDoc doc;
    FillNew(doc);
    ASSERT_TRUE(doc.Save(path).Ok());
    EXPECT_EQ(ModeOf(path), c.m_nAfter);
    EXPECT_TRUE(HasBytes(path, m_strNew));
  }
}

// Owner and group stay where the saver may give them: root keeps both, a
// member of the file's group keeps the group. Needs root to set it up.
TEST_F(SaveFailures, OwnerAndGroupAreKeptWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  struct COwnerCase {
    const char* m_pszName;
    uid_t m_nUid;  // the saver
    gid_t m_nGid;
    std::vector<gid_t> m_groups;  // the saver's other groups
    uid_t m_nExpectUid;
    gid_t m_nExpectGid;
  };
  const COwnerCase cases[] = {
      {"root", 0, 0, {}, 1000, 2000},
      {"the owner, in the group", 1000, 1000, {2000}, 1000, 2000},
      {"another member of the group", 1001, 1001, {2000}, 1001, 2000},
      {"the owner, not in the group", 1000, 1000, {}, 1000, 1000},
  };
  // The folder: reachable and writable by everyone, not sticky (renaming
  // over another user's file is then allowed).
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0711), 0);
  const std::string folder = m_dir / "shared";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::string path = folder + "/old.scd";
  for (const COwnerCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    WriteRaw(path, m_strOld, 0664);
    ASSERT_EQ(::chown(path.c_str(), 1000, 2000), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const int status = RunInChild([&] {
      if (c.m_nUid != 0) {
        if (::setgroups(c.m_groups.size(), c.m_groups.data()) != 0 || ::setgid(c.m_nGid) != 0 ||
            ::setuid(c.m_nUid) != 0) {
          return 99;
        }
      }
      CSceduleDoc doc;
      FillNew(doc);
      return doc.Save(path).Ok() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.m_nExpectUid);
    EXPECT_EQ(st.st_gid, c.m_nExpectGid);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_TRUE(HasBytes(path, m_strNew));
    EXPECT_EQ(SavedNames(folder), std::vector<std::string>{"old.scd"});
  }
}

// ---- write-protected by the permission bits ----

// Saves over folder/old.scd as an unprivileged user who owns the folder and
// the file, and expects the access-denied refusal with both untouched.
void ExpectWriteProtected(const CTempDir& dir, const std::string& old, mode_t folderMode, mode_t fileMode) {
  const std::string folder = dir / "mine";
  const std::string path = folder + "/old.scd";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  WriteRaw(path, old, fileMode);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), folderMode), 0);
  const CTree before = Snapshot(folder);

  if (root) {
    // Permission bits do not stop root: save as an unprivileged user.
    const std::string setpriv = FindInPath("setpriv");
    if (setpriv.empty()) GTEST_SKIP() << "setpriv is not installed";
    // mkdtemp makes the folder 0700; that user must reach the files and the
    // tool (copied here so its own folder's mode does not matter).
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
    const std::string cli = dir / "hibinote-cli";
    fs::copy_file(HIBINOTE_CLI_PATH, cli);
    ASSERT_EQ(::chmod(cli.c_str(), 0755), 0);
    const std::string io = dir / "io";
    ASSERT_EQ(::mkdir(io.c_str(), 0700), 0);
    const CRun run =
        RunProgram({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", cli, "new", path}, io);
    ASSERT_TRUE(WIFEXITED(run.m_nStatus)) << "status " << run.m_nStatus;
    EXPECT_EQ(WEXITSTATUS(run.m_nStatus), 1) << run.m_strErr;
    EXPECT_EQ(run.m_strErr, ExpectedMessage(EFileError::AccessDeniedWrite, path) + "\n");
    EXPECT_EQ(run.m_strOut, "");
  } else {
    CSceduleDoc doc;
    FillNew(doc);
    doc.SetModifiedFlag(true);
    const CFileResult result = doc.Save(path);
    EXPECT_EQ(result.m_eError, EFileError::AccessDeniedWrite);
    EXPECT_EQ(FormatFileMessage(result.m_eError, result.m_strPath),
              ExpectedMessage(EFileError::AccessDeniedWrite, path));
    EXPECT_TRUE(doc.IsModified());
  }
  EXPECT_TRUE(HasBytes(path, old));
  EXPECT_TRUE(SameTree(before, Snapshot(folder)));
}

TEST_F(SaveFailures, ReadOnlyFolderRefusesTheSave) { ExpectWriteProtected(m_dir, m_strOld, 0555, 0644); }

// Renaming needs only the folder's permission: a file the user made
// read-only in a writable folder must still be refused.
TEST_F(SaveFailures, ReadOnlyFileRefusesTheSave) { ExpectWriteProtected(m_dir, m_strOld, 0755, 0444); }

// ---- saves that succeed ----

TEST_F(SaveFailures, ReplacingKeepsPermissionBits) {
  const std::string path = m_dir / "old.scd";
  for (const mode_t mode : {0600, 0640, 0604, 0660, 0705}) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
    WriteRaw(path, m_strOld, mode);
    CSceduleDoc doc;
    FillNew(doc);
    doc.SetModifiedFlag(true);
    const CFileResult result = doc.Save(path);
    ASSERT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_TRUE(HasBytes(path, m_strNew));
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(SavedNames(m_dir.Path()), std::vector<std::string>{"old.scd"});
  }
}

TEST_F(SaveFailures, NewFileGetsModeFromUmask) {
  const std::string path = m_dir / "new.scd";
  for (const mode_t mask : {022, 027, 002, 077}) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
    fs::remove(path);
    const mode_t saved = ::umask(mask);
    CSceduleDoc doc;
    FillNew(doc);
    const CFileResult result = doc.Save(path);
    ::umask(saved);
    ASSERT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    EXPECT_TRUE(HasBytes(path, m_strNew));
  }
}

// The temporary name must not push the longest valid names past the limit.
TEST_F(SaveFailures, SavesUnderAnyValidFileName) {
  for (const size_t length : {size_t{1}, size_t{200}, size_t{247}, size_t{248}, size_t{255}}) {
    SCOPED_TRACE(::testing::Message() << "name of " << length << " bytes");
    const std::string name = length > 4 ? std::string(length - 4, 'n') + ".scd" : std::string(length, 'n');
    ASSERT_EQ(name.size(), length);
    const std::string path = m_dir / name;
    WriteRaw(path, m_strOld);
    CSceduleDoc doc;
    FillNew(doc);
    const CFileResult result = doc.Save(path);
    EXPECT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
    EXPECT_TRUE(HasBytes(path, result.Ok() ? m_strNew : m_strOld));
    EXPECT_EQ(SavedNames(m_dir.Path()), std::vector<std::string>{name});
    fs::remove(path);
  }
}

// ---- files the programs keep for themselves ----

// The unprivileged user a test running as root saves as.
constexpr uid_t kNobody = 65534;

struct COwner {
  uid_t m_nUid;
  gid_t m_nGid;
  mode_t m_nMode;
};

COwner OwnerOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1), 0};
  return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

// Runs fn as root and, where the test runs as root, as an unprivileged
// owner of the folder too (otherwise the test's user is that owner).
struct CSaverCase {
  const char* m_pszName;
  uid_t m_nUid;
};

std::vector<CSaverCase> Savers() {
  if (::geteuid() != 0) return {{"as the owner", ::geteuid()}};
  return {{"as root", 0}, {"as the owner", kNobody}};
}

int RunAs(uid_t uid, const std::function<int()>& fn) {
  return RunInChild([&] {
    if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) {
      return 99;
    }
    return fn();
  });
}

// Makes a folder the saver owns.
void MakeOwnedFolder(const std::string& folder, uid_t uid) {
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
  ASSERT_EQ(::chown(folder.c_str(), uid, uid), 0) << folder;
}

void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

std::string ExpectedSideMessage(EFileError error, const std::string& path) {
  if (error == EFileError::IsLink) {
    return path + " はシンボリック リンクです。リンクの先には書き込まず、読み込みもしません。";
  }
  if (error == EFileError::NotRegular) return path + " は通常のファイルではありません。";
  return "";
}

// Something planted where a file of the programs' own belongs, by anyone
// who may write to its folder; victim is a file the saver may write.
struct CPlantCase {
  const char* m_pszName;
  std::function<void(const std::string& place, const std::string& victim)> m_fnPlant;
  EFileError m_eExpected;
};

// A file the programs keep, as one of them saves it into a folder.
struct CSideCase {
  const char* m_pszName;
  const char* m_pszFile;
  std::function<CFileResult(const std::string& folder)> m_fnSave;
};

std::vector<CSideCase> SideFiles() {
  return {
      {"identity file", ".s.scd.uids",
       [](const std::string& folder) {
         CSceduleDoc doc;
         doc.AddItem(std::make_unique<CSceduleData>());
         EnsureItemUids(doc);
         return SaveItemIdentity(folder + "/s.scd", doc);
       }},
      {"conflicts calendar", "s.conflicts.ics",
       [](const std::string& folder) {
         return WriteSideFile(folder + "/s.conflicts.ics", "BEGIN:VCALENDAR\r\n",
                              NeighbourFileMode(folder + "/s.scd"));
       }},
      {"reminders state", "reminders",
       [](const std::string& folder) {
         CReminderState state;
         state.MarkShown("/home/u/s.scd", {2026, 12, 20});
         return state.Save(folder + "/reminders");
       }},
      {"settings", "hibinote.ini",
       [](const std::string& folder) {
         CIniFile ini;
         ini.SetString("Recent File List", "File1", "/home/u/s.scd");
         return ini.Save(folder + "/hibinote.ini");
       }},
      {"a state file", "state",
       [](const std::string& folder) { return WriteSideFile(folder + "/state", "x\n", PrivateFileMode()); }},
  };
}

std::vector<CPlantCase> Plants() {
  return {
      {"link to a file of the saver's",
       [](const std::string& place, const std::string& victim) {
         ASSERT_EQ(::symlink(victim.c_str(), place.c_str()), 0);
       },
       EFileError::IsLink},
      {"relative link to a link to it",
       [](const std::string& place, const std::string& victim) {
         const std::string hop = fs::path(place).parent_path().string() + "/hop";
         ASSERT_EQ(::symlink(victim.c_str(), hop.c_str()), 0);
         ASSERT_EQ(::symlink("hop", place.c_str()), 0);
       },
       EFileError::IsLink},
      {"dangling link",
       [](const std::string& place, const std::string& victim) {
         ASSERT_EQ(::symlink((victim + ".new").c_str(), place.c_str()), 0);
       },
       EFileError::IsLink},
      {"link to /dev/zero",
       [](const std::string& place, const std::string&) {
         ASSERT_EQ(::symlink("/dev/zero", place.c_str()), 0);
       },
       EFileError::IsLink},
      {"link to /proc/self/fd/0",
       [](const std::string& place, const std::string&) {
         ASSERT_EQ(::symlink("/proc/self/fd/0", place.c_str()), 0);
       },
       EFileError::IsLink},
      {"named pipe",
       [](const std::string& place, const std::string&) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); },
       EFileError::NotRegular},
      {"folder",
       [](const std::string& place, const std::string&) { ASSERT_EQ(::mkdir(place.c_str(), 0700), 0); },
       EFileError::NotRegular},
      {"socket", [](const std::string& place, const std::string&) { MakeSocket(place); },
       EFileError::NotRegular},
  };
}

TEST_F(SaveFailures, SideFilesAreNeverWrittenThroughWhatStandsInTheirPlace) {
  for (const CSaverCase& saver : Savers()) {
    for (const CSideCase& side : SideFiles()) {
      for (const CPlantCase& plant : Plants()) {
        SCOPED_TRACE(::testing::Message()
                     << side.m_pszName << ", " << plant.m_pszName << ", " << saver.m_pszName);
        CTempDir dir;
        ASSERT_FALSE(dir.Path().empty());
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
        const std::string folder = dir / "shared";
        const std::string home = dir / "home";
        MakeOwnedFolder(folder, saver.m_nUid);
        MakeOwnedFolder(home, saver.m_nUid);
        // The file the link aims at: one the saver may write, as ~/.bashrc.
        const std::string victim = home + "/.bashrc";
        WriteRaw(victim, "export PATH=/usr/bin\n", 0644);
        ASSERT_EQ(::chown(victim.c_str(), saver.m_nUid, saver.m_nUid), 0);
        WriteRaw(folder + "/s.scd", m_strOld, 0600);
        ASSERT_EQ(::chown((folder + "/s.scd").c_str(), saver.m_nUid, saver.m_nUid), 0);
        const std::string place = folder + "/" + side.m_pszFile;
        plant.m_fnPlant(place, victim);
        const CTree before = Snapshot(dir.Path());
        const COwner victimBefore = OwnerOf(victim);

        const int status =
            RunAs(saver.m_nUid, [&] { return static_cast<int>(side.m_fnSave(folder).m_eError); });
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        ASSERT_NE(WEXITSTATUS(status), 99) << "cannot become the owner";
        EXPECT_EQ(static_cast<EFileError>(WEXITSTATUS(status)), plant.m_eExpected);
        EXPECT_TRUE(SameTree(before, Snapshot(dir.Path())));
        EXPECT_TRUE(HasBytes(victim, "export PATH=/usr/bin\n"));
        const COwner victimAfter = OwnerOf(victim);
        EXPECT_EQ(victimAfter.m_nUid, victimBefore.m_nUid);
        EXPECT_EQ(victimAfter.m_nMode, victimBefore.m_nMode);
        EXPECT_FALSE(fs::exists(victim + ".new"));
      }
    }
  }
}

// Reading them is as careful: what is not a regular file of its own is
// refused at once (a pipe with no writer, a device without end), named as
// what it is.
TEST_F(SaveFailures, SideFilesAreReadOnlyAsRegularFilesOfTheirOwn) {
  for (const CPlantCase& plant : Plants()) {
    SCOPED_TRACE(plant.m_pszName);
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string victim = dir / "victim";
    WriteRaw(victim, "secret\n", 0600);
    const std::string place = dir / "reminders";
    plant.m_fnPlant(place, victim);
    std::string text = "left from before";
    const CFileResult read = ReadSideFile(place, text);
    EXPECT_EQ(read.m_eError, plant.m_eExpected);
    EXPECT_EQ(text, "");
    EXPECT_EQ(FormatFileMessage(read.m_eError, read.m_strPath),
              ExpectedSideMessage(plant.m_eExpected, place));
    const CFileResult loaded = CReminderState().Load(place);
    EXPECT_EQ(loaded.m_eError, plant.m_eExpected);
  }
  // A device in the file's place (only root can make one).
  if (::geteuid() == 0) {
    const std::string device = m_dir / "zero";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
    std::string text;
    EXPECT_EQ(ReadSideFile(device, text).m_eError, EFileError::NotRegular);
    EXPECT_EQ(WriteSideFile(device, "x", PrivateFileMode()).m_eError, EFileError::NotRegular);
  }
  std::string text;
  EXPECT_EQ(ReadSideFile("/dev/zero", text).m_eError, EFileError::NotRegular);
  WriteRaw(m_dir / "plain", "a\nb\n", 0600);
  ASSERT_TRUE(ReadSideFile(m_dir / "plain", text).Ok());
  EXPECT_EQ(text, "a\nb\n");
}

// Beside a schedule: never more open than the schedule, whatever the
// umask and whatever mode the file had before; in the state folder: the
// user's alone.
TEST_F(SaveFailures, SideFilesAreNoMoreOpenThanTheSchedule) {
  struct CModeCase {
    mode_t m_nSchedule;
    mode_t m_nBefore;  // the identity file's mode before; 0: none
    mode_t m_nExpected;
  };
  const CModeCase cases[] = {
      {0600, 0, 0600}, {0640, 0, 0640},    {0644, 0, 0644},    {0666, 0, 0666},
      {0755, 0, 0644}, {0600, 0644, 0600}, {0604, 0666, 0604}, {0640, 0600, 0640},
  };
  const std::string path = m_dir / "s.scd";
  const std::string uids = m_dir / ".s.scd.uids";
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    for (const CModeCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << std::oct << "umask " << mask << ", schedule " << c.m_nSchedule
                                        << ", identity file before " << c.m_nBefore);
      fs::remove(uids);
      fs::remove(path);
      if (c.m_nBefore != 0) WriteRaw(uids, "", c.m_nBefore);
      WriteRaw(path, m_strOld, c.m_nSchedule);
      const mode_t saved = ::umask(mask);
      CSceduleDoc doc;
      FillNew(doc);
      const CFileResult result = doc.Save(path);
      const CFileResult identity = doc.IdentityResult();
      const CFileResult conflicts = WriteSideFile(m_dir / "s.conflicts.ics", "x", NeighbourFileMode(path));
      ::umask(saved);
      ASSERT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
      ASSERT_TRUE(identity.Ok()) << FileErrorName(identity.m_eError);
      ASSERT_TRUE(conflicts.Ok()) << FileErrorName(conflicts.m_eError);
      EXPECT_EQ(ModeOf(path), c.m_nSchedule);
      EXPECT_EQ(ModeOf(uids), c.m_nExpected);
      EXPECT_EQ(ModeOf(m_dir / "s.conflicts.ics"), c.m_nExpected);
      fs::remove(m_dir / "s.conflicts.ics");
    }
    SCOPED_TRACE(::testing::Message() << std::oct << "umask " << mask);
    const mode_t saved = ::umask(mask);
    const std::string state = m_dir / "state";
    CReminderState reminders;
    reminders.MarkShown("/home/u/s.scd", {2026, 12, 20});
    const CFileResult first = reminders.Save(state + "/hibinote/reminders");
    WriteRaw(m_dir / "loose", "", 0666);
    const CFileResult again = WriteSideFile(m_dir / "loose", "x", PrivateFileMode());
    ::umask(saved);
    ASSERT_TRUE(first.Ok()) << FileErrorName(first.m_eError);
    ASSERT_TRUE(again.Ok()) << FileErrorName(again.m_eError);
    EXPECT_EQ(ModeOf(state), 0700u);
    EXPECT_EQ(ModeOf(state + "/hibinote"), 0700u);
    EXPECT_EQ(ModeOf(state + "/hibinote/reminders"), 0600u);
    EXPECT_EQ(ModeOf(m_dir / "loose"), 0600u) << "a looser file is made private";
    fs::remove_all(state);
  }
}

// Saved by root for another user, the identity file is the schedule's
// owner's too; a saver who cannot give the schedule's group gives its own
// group no more than others may.
TEST_F(SaveFailures, SideFilesGetTheSchedulesOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0711), 0);
  const std::string folder = m_dir / "shared";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const std::string path = folder + "/s.scd";
  struct CCase {
    const char* m_pszName;
    uid_t m_nUid;  // the saver
    std::vector<gid_t> m_groups;
    mode_t m_nSchedule;
    COwner m_expected;  // of the conflicts file
  };
  const CCase cases[] = {
      {"root", 0, {}, 0640, {1000, 2000, 0640}},
      {"a member of the group", 1001, {2000}, 0664, {1001, 2000, 0664}},
      {"not a member of the group", 1001, {}, 0664, {1001, 1001, 0644}},
      {"not a member, group may do less than others", 1001, {}, 0606, {1001, 1001, 0606}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    WriteRaw(path, m_strOld, c.m_nSchedule);
    ASSERT_EQ(::chown(path.c_str(), 1000, 2000), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.m_nSchedule), 0);
    fs::remove(folder + "/s.conflicts.ics");
    const int status = RunInChild([&] {
      if (c.m_nUid != 0 && (::setgroups(c.m_groups.size(), c.m_groups.data()) != 0 ||
                            ::setgid(c.m_nUid) != 0 || ::setuid(c.m_nUid) != 0)) {
        return 99;
      }
      return WriteSideFile(folder + "/s.conflicts.ics", "x", NeighbourFileMode(path)).Ok() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const COwner owner = OwnerOf(folder + "/s.conflicts.ics");
    EXPECT_EQ(owner.m_nUid, c.m_expected.m_nUid);
    EXPECT_EQ(owner.m_nGid, c.m_expected.m_nGid);
    EXPECT_EQ(owner.m_nMode, c.m_expected.m_nMode);
  }
  // The identity file of a schedule root saves for its owner.
  WriteRaw(path, m_strOld, 0640);
  ASSERT_EQ(::chown(path.c_str(), 1000, 2000), 0);
  CSceduleDoc doc;
  FillNew(doc);
  ASSERT_TRUE(doc.Save(path).Ok());
  ASSERT_TRUE(doc.IdentityResult().Ok());
  const COwner uids = OwnerOf(folder + "/.s.scd.uids");
  EXPECT_EQ(uids.m_nUid, 1000u);
  EXPECT_EQ(uids.m_nGid, 2000u);
  EXPECT_EQ(uids.m_nMode, 0640u);
}

// A read-only schedule gives a read-only identity file; made writable
// again, the schedule saves with its identities, and the user's own
// read-only settings stay as they are.
TEST_F(SaveFailures, AReadOnlyScheduleDoesNotLockItsIdentities) {
  const uid_t owner = ::geteuid() == 0 ? kNobody : ::geteuid();
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0711), 0);
  const std::string folder = m_dir / "mine";
  MakeOwnedFolder(folder, owner);
  const std::string path = folder + "/s.scd";
  const int status = RunAs(owner, [&] {
    CSceduleDoc doc;
    FillNew(doc);
    if (!doc.Save(path).Ok() || ::chmod(path.c_str(), 0444) != 0) return 10;
    if (doc.Save(path).Ok()) return 11;  // the schedule itself stays protected
    CSceduleDoc reread;
    if (!reread.Load(path).Ok()) return 12;
    if (!SaveItemIdentity(path, reread).Ok() || ModeOf(folder + "/.s.scd.uids") != 0444) return 13;
    if (::chmod(path.c_str(), 0644) != 0 || !reread.Save(path).Ok()) return 14;
    if (!reread.IdentityResult().Ok()) return 15;
    if (ModeOf(folder + "/.s.scd.uids") != 0644) return 16;
    CIniFile ini;
    if (!ini.Save(folder + "/hibinote.ini").Ok() || ::chmod((folder + "/hibinote.ini").c_str(), 0444) != 0)
      return 17;
    if (ini.Save(folder + "/hibinote.ini").m_eError != EFileError::AccessDeniedWrite) return 18;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct CLinkCase {
  const char* m_pszName;
  const char* m_pszLink;      // the path saved to, relative to the test folder
  const char* m_pszPointsTo;  // the link's text
  const char* m_pszChain;     // a second link that the first one names, or null
};

TEST_F(SaveFailures, SavingThroughSymbolicLinkReplacesItsFile) {
  const CLinkCase cases[] = {
      {"absolute link to another folder", "links/l.scd", "", nullptr},
      {"relative link in the same folder", "real/l.scd", "old.scd", nullptr},
      {"relative link to another folder", "links/l.scd", "../real/old.scd", nullptr},
      {"link to a link", "links/l.scd", "l2.scd", "../real/old.scd"},
  };
  for (const CLinkCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    const std::string real = dir / "real/old.scd";
    WriteRaw(real, m_strOld, 0640);
    const std::string link = dir / c.m_pszLink;
    const std::string pointsTo = *c.m_pszPointsTo != '\0' ? c.m_pszPointsTo : real;
    ASSERT_EQ(::symlink(pointsTo.c_str(), link.c_str()), 0);
    if (c.m_pszChain != nullptr) {
      const std::string second = fs::path(link).parent_path().string() + "/" + pointsTo;
      ASSERT_EQ(::symlink(c.m_pszChain, second.c_str()), 0);
    }
    CTree before = Snapshot(dir.Path());

    CSceduleDoc doc;
    FillNew(doc);
    const CFileResult result = doc.Save(link);
    ASSERT_TRUE(result.Ok()) << FileErrorName(result.m_eError);
    EXPECT_TRUE(HasBytes(real, m_strNew));
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(ModeOf(dir / "real/.old.scd.uids"), 0640u) << "as open as the file itself";
    // Only the file's contents changed: links, folders and names stay.
    const CTree after = Snapshot(dir.Path());
    before.erase("/real/old.scd");
    CTree rest = after;
    rest.erase("/real/old.scd");
    // The identities go beside the file itself, where every link finds them.
    rest.erase("/real/.old.scd.uids");
    EXPECT_TRUE(SameTree(before, rest));
    EXPECT_EQ(after.count("/real/old.scd"), 1u);
    EXPECT_EQ(after.count("/real/.old.scd.uids"), 1u);
  }
}

}  // namespace
