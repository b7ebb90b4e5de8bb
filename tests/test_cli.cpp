// hibinote-cli run as a child process: exit codes, the texts on stdout and
// stderr, the files it writes and the JSON it prints.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"
#include "file_test_util.h"
#include "model/cp932.h"
#include "model/item_texts.h"
#include "model/schedule_data.h"
#include "model/schedule_doc.h"

// Runs the built tool as a separate process and compares its exit code and captured texts with
// fixed strings, with bytes kept by the test, or with what the model classes read from the same
// file. Before each test the fixture makes a temporary folder, lets the tool write a sample
// schedule there and keeps its bytes, along with the bytes of an empty document serialized in this
// process. Valid, cut and altered input files are made from these two baselines, so a test never
// depends on files left by another. The larger tests walk a table of cases under SCOPED_TRACE, so
// a failure names its case. Many also compare the folder listing or the file's bytes after a run,
// which catches stray temporary files and unwanted writes.
extern char** environ;

namespace {

using namespace hibinote;
namespace fs = std::filesystem;
using test::HasBytes;
using test::Names;
using test::ReadRaw;
using test::WriteRaw;
using Json = nlohmann::ordered_json;

// The expected messages are compared as whole UTF-8 strings, so this source must stay UTF-8. They
// carry no line end; the tests add it.
constexpr char kBadFormat[] = "予期しないファイル フォーマットです。";
constexpr char kOpenFailed[] = "ドキュメントのオープンに失敗しました。";
constexpr char kPasswordError[] = "パスワード入力エラー";
// Unlike the messages around it, this one already ends in its line end, so it is appended as it
// stands.
constexpr char kPasswordHint[] =
    "hibinote-cli: the schedule is protected by a password; give it on the first line of standard input "
    "with --password-stdin\n";
constexpr char kCannotCreate[] = "無効なファイル名です。";
constexpr char kDiskFull[] = "デスティネーション ディスクはいっぱいです。";
constexpr char kOutOfMemory[] = "メモリが不足しています。";

// Runs the tool in `folder` (so that a relative name may start with '-').
std::vector<std::string> InFolder(const std::string& folder) {
  // With sh -c, the first word after the script becomes $0 and the rest "$@"; Cli puts the tool's
  // path right after this prefix, so exec starts the tool with its own arguments unsplit. Because
  // exec replaces the shell, the exit code seen is the tool's. The folder stands between single
  // quotes and so must not contain one.
  return {"/bin/sh", "-c", "cd '" + folder + "' && exec \"$0\" \"$@\""};
}

// Runs the tool under a shell limit, e.g. "ulimit -v 131072".
std::vector<std::string> Limited(const std::string& limit) {
  // A limit set in the shell survives exec and so applies to the tool. If the shell cannot set it,
  // && keeps the tool from running at all, rather than running it without the limit.
  return {"/bin/sh", "-c", limit + " && exec \"$0\" \"$@\""};
}

// The path is put in as given, so a caller that expects an escaped name must pass the escaped
// form. The last line end is left to the caller.
std::string NotFoundMessage(const std::string& path) {
  return path +
         "\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定してください。";
}

// ASSERT_TRUE cannot be used in a function that returns a value, so a text that does not convert
// marks the test as failed and the comparison goes on with whatever was produced.
std::string Utf8(std::string_view cp932) {
  const CCodecResult result = Cp932ToUtf8(cp932);
  EXPECT_TRUE(result.m_bOk);
  return result.m_strText;
}

// Lists the keys in the order they were printed, which works because ordered_json keeps insertion
// order; plain nlohmann::json would sort them. Comparing the list as a whole catches missing,
// extra and misplaced keys at once.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

using CRun = test::CCliRun;

// googletest builds a new object for each test, so the members are never shared between tests. The
// captured output goes to a folder of its own, beside the one for schedules, so that listings of
// the latter show only what the tool or the test wrote there.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so it needs a writable buffer. An empty TMPDIR counts
    // as unset; otherwise the folder would be made in the root directory.
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hibinote-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    // Set only once mkdtemp has succeeded. TearDown reads an empty value as "nothing to remove".
    m_strDir = templ;
    m_strIo = templ + "/io";
    m_strFiles = templ + "/files";
    // Both folders must exist before the first call of Cli, which captures output in one and here
    // writes the sample into the other.
    fs::create_directory(m_strIo);
    fs::create_directory(m_strFiles);
    const CRun sample = Cli({"sample", File("sample.scd")});
    ASSERT_EQ(sample.m_nExit, 0) << sample.m_strErr;
    m_strSample = ReadRaw(File("sample.scd"));
    // Guards the tests that cut or extend the sample: a nearly empty file would let them pass
    // without proving much. A failed ASSERT here skips the test body, but TearDown still runs.
    ASSERT_GT(m_strSample.size(), 200u);
    // The empty document comes from the model in this process, not from the tool, so it can serve
    // as an independent reference for what "new" writes.
    ASSERT_EQ(CSceduleDoc().SaveToBytes(m_strNew), EFileError::None);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    if (!m_strDir.empty()) fs::remove_all(m_strDir, ec);
  }

  std::string File(const std::string& name) const { return m_strFiles + "/" + name; }

  // Runs the tool with input on stdin; output goes through files, so no
  // pipe can fill up. HOME and XDG_CONFIG_HOME point into the test folder.
  CRun Cli(const std::vector<std::string>& args, const std::string& input = "",
           const std::vector<std::string>& prefix = {}) {
    // The order is prefix, tool, arguments: a prefix such as setpriv or sh is the program actually
    // started, and it runs the tool in turn.
    std::vector<std::string> argv = prefix;
    argv.push_back(HIBINOTE_CLI_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    CRun run = test::RunProgram({argv, m_strDir, m_strIo + "/", {}}, input);
    // argv[0] is the prefix program when there is one. The check tells a program that never
    // started from a tool that ran and failed.
    EXPECT_NE(run.m_strErr, "cannot start " + argv[0]);
    return run;
  }

  // The tool's dump of a file, parsed; fails the test if it is not JSON.
  Json Dump(const std::string& path) {
    const CRun run = Cli({"dump", path});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strErr, "");
    m_strLastOut = run.m_strOut;
    // With exceptions turned off, text that is not JSON gives a discarded value; the caller has to
    // test for an object before it reads keys.
    return Json::parse(run.m_strOut, nullptr, false);
  }

  std::string m_strDir;
  std::string m_strIo;
  std::string m_strFiles;
  std::string m_strSample;
  std::string m_strNew;
  std::string m_strLastOut;
};

// An unreadable file: permission bits do not stop root, so as root the
// tool runs as an unprivileged user.
TEST_F(CliTest, UnreadableFileIsAccessDenied) {
  const std::string path = File("locked.scd");
  WriteRaw(path, m_strSample, 0600);
  std::vector<std::string> prefix;
  if (::geteuid() == 0) {
    const char* setpriv = "/usr/bin/setpriv";
    if (::access(setpriv, X_OK) != 0) GTEST_SKIP() << "setpriv is missing";
    // The ids given to setpriv own none of the files here, and --clear-groups drops root's
    // supplementary groups, so no group right can open the file either.
    prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    // mkdtemp makes the folder with mode 0700. The other user needs the execute bit on both
    // folders to reach the file; without it the refusal would come from the folder and not from
    // the file's own mode.
    for (const std::string& dir : {m_strDir, m_strFiles}) ASSERT_EQ(::chmod(dir.c_str(), 0711), 0);
  } else {
    // Mode 0 takes the read right even from the owner, which is enough when the test does not run
    // as root.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  }
  const CRun run = Cli({"check", path}, "", prefix);
  EXPECT_EQ(run.m_nExit, 1);
  // A refused permission is expected to give the text that speaks of another machine having the
  // file open.
  EXPECT_EQ(run.m_strErr, "他のマシンがオープンしたため、" + path + " から読み込むことができません。\n");
  EXPECT_EQ(run.m_strOut, "");
}

// ---- new ----

TEST_F(CliTest, NewWritesTheEmptyDocument) {
  // Fixes the size of the reference itself, so the comparison below cannot succeed against an
  // empty or cut one.
  ASSERT_EQ(m_strNew.size(), 158u);
  // Once onto a fresh name, once over an existing file.
  WriteRaw(File("over.scd"), m_strSample);
  // over.scd begins as the longer sample, so the byte comparison would also reveal old bytes left
  // behind the new document.
  for (const char* name : {"fresh.scd", "over.scd"}) {
    SCOPED_TRACE(name);
    const CRun run = Cli({"new", File(name)});
    EXPECT_EQ(run.m_nExit, 0) << run.m_strErr;
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_EQ(run.m_strErr, "");
    EXPECT_TRUE(HasBytes(File(name), m_strNew));
  }
  // The sample's items have identities beside it; the empty documents none.
  EXPECT_EQ(Names(m_strFiles),
            (std::vector<std::string>{".sample.scd.uids", "fresh.scd", "over.scd", "sample.scd"}))
      << "no temporary file may stay behind";
}

// check only reads: a schedule without its identity file stays without
// one, where dump, which may print UIDs later, makes and keeps them.
TEST_F(CliTest, CheckLeavesTheIdentitiesAlone) {
  WriteRaw(File("plain.scd"), m_strSample);
  // The identity file lies beside the schedule, under its name with a leading dot and ".uids" at
  // the end. WriteRaw makes only the schedule, so this one is absent at first.
  const std::string ids = File(".plain.scd.uids");
  const CRun check = Cli({"check", File("plain.scd")});
  EXPECT_EQ(check.m_nExit, 0) << check.m_strErr;
  EXPECT_EQ(check.m_strOut, "ok: 12 items\n");
  EXPECT_FALSE(fs::exists(ids));
  // dump has to come after check: once it has made the identity file, nothing could be said about
  // check any more.
  const CRun dump = Cli({"dump", File("plain.scd")});
  EXPECT_EQ(dump.m_nExit, 0) << dump.m_strErr;
  EXPECT_TRUE(fs::exists(ids));
}

// ---- check, and the errors check and dump share ----

struct CCheckCase {
  const char* m_pszName;
  std::function<std::string()> m_fnFile;  // makes the file, returns its path
  // Expected from check, and from dump too where it is not 0.
  int m_nExit;
  std::string m_strOut;                                    // check's stdout
  // A function and not a string, because the not-found message contains the path, which is known
  // only while the test runs.
  std::function<std::string(const std::string&)> m_fnErr;  // stderr from the path
};

TEST_F(CliTest, CheckAndDumpReportEachKindOfFile) {
  const auto none = [](const std::string&) { return std::string(); };
  const auto badFormat = [](const std::string&) { return std::string(kBadFormat) + "\n"; };
  const auto notFound = [](const std::string& path) { return NotFoundMessage(path) + "\n"; };
  // Returns a maker that writes the file when its case is run, not when the table is built. It
  // captures the name and the byte source by value because it outlives this call.
  const auto written = [this](const char* name, std::function<std::string()> bytes) {
    return [this, name, bytes] {
      WriteRaw(File(name), bytes());
      return File(name);
    };
  };
  // The cases mark both sides of the end of a document: bytes after a complete one are ignored,
  // while a single missing byte, such as 157 of the empty document's 158, makes the file a bad
  // format.
  const CCheckCase cases[] = {
      {"new document", written("new.scd", [this] { return m_strNew; }), 0, "ok: 0 items\n", none},
      {"sample", [this] { return File("sample.scd"); }, 0, "ok: 12 items\n", none},
      {"sample followed by extra bytes", written("extra.scd", [this] { return m_strSample + "xyz"; }), 0,
       "ok: 12 items\n", none},
      {"empty file", written("empty.scd", [] { return std::string(); }), 1, "", badFormat},
      {"new document less its last byte",
       written("cut.scd", [this] { return m_strNew.substr(0, m_strNew.size() - 1); }), 1, "", badFormat},
      {"sample cut in half",
       written("half.scd", [this] { return m_strSample.substr(0, m_strSample.size() / 2); }), 1, "",
       badFormat},
      {"sample less its last byte",
       written("short.scd", [this] { return m_strSample.substr(0, m_strSample.size() - 1); }), 1, "",
       badFormat},
      {"unknown class name",
       written("class.scd",
               [this] {
                 std::string bytes = m_strNew;
                 // Offset 7 is the last letter of the match, so "CObArray" becomes "CObArrax". The
                 // length stays the same and only the class name is wrong.
                 bytes[bytes.find("CObArray") + 7] = 'x';
                 return bytes;
               }),
       1, "", badFormat},
      {"text file", written("notes.txt", [] { return std::string("just some notes\n"); }), 1, "", badFormat},
      {"missing file", [this] { return File("missing.scd"); }, 1, "", notFound},
      {"missing folder", [this] { return File("nowhere/missing.scd"); }, 1, "", notFound},
      {"a folder", [this] { return m_strFiles; }, 1, "",
       [](const std::string&) { return std::string(kOpenFailed) + "\n"; }},
  };
  for (const CCheckCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    const std::string path = c.m_fnFile();
    // Taken before the first run, so that the comparison at the end of the loop covers check and,
    // in the failing cases, dump as well.
    const std::string before = ReadRaw(path);
    const CRun check = Cli({"check", path});
    EXPECT_EQ(check.m_nExit, c.m_nExit);
    EXPECT_EQ(check.m_strOut, c.m_strOut);
    EXPECT_EQ(check.m_strErr, c.m_fnErr(path));
    // dump runs only where reading must fail, to show that it reports the same error as check.
    if (c.m_nExit != 0) {
      const CRun dump = Cli({"dump", path});
      EXPECT_EQ(dump.m_nExit, c.m_nExit);
      EXPECT_EQ(dump.m_strOut, "") << "nothing is dumped from a file that cannot be read";
      EXPECT_EQ(dump.m_strErr, c.m_fnErr(path));
    }
    EXPECT_TRUE(HasBytes(path, before)) << "reading must not change the file";
  }
}

// ---- dump ----

TEST_F(CliTest, DumpOfSampleHasEveryFieldInOrder) {
  // Not const: a missing key then reads as null and fails the comparison.
  Json root = Dump(File("sample.scd"));
  // Must hold before the keys are read, since operator[] with a key throws on a value that is
  // neither an object nor null.
  ASSERT_TRUE(root.is_object()) << m_strLastOut;
  // The same file is read again by the model in this process, which gives the expected values. The
  // literals mixed in below, such as " 7" or the subtitle, pin some of them without relying on the
  // model.
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(File("sample.scd")).Ok());

  EXPECT_EQ(Keys(root),
            (std::vector<std::string>{"dateSep", "followUp", "followDays", "followProgress", "autoDelete",
                                      "reserved", "subTitle", "hasPassword", "colors", "font", "items"}));
  EXPECT_EQ(root["dateSep"], Utf8(doc.m_strDateSep));
  EXPECT_EQ(root["followUp"], Utf8(doc.m_strFollowUp));
  EXPECT_EQ(root["followDays"], " 7") << "texts keep their blanks";
  EXPECT_EQ(root["followProgress"], Utf8(doc.m_strFollowProgress));
  EXPECT_EQ(root["autoDelete"], Utf8(doc.m_strAutoDelete));
  EXPECT_EQ(root["reserved"], Utf8(doc.m_strReserved));
  EXPECT_EQ(root["subTitle"], "営業部 スケジュール一覧");
  EXPECT_EQ(root["hasPassword"], false);
  EXPECT_EQ(root["colors"], Json(doc.m_pColorArray));
  // Japanese text is written as UTF-8 itself, not as \u escapes.
  EXPECT_NE(m_strLastOut.find("営業部 スケジュール一覧"), std::string::npos);

  Json& font = root["font"];
  EXPECT_EQ(Keys(font),
            (std::vector<std::string>{"height", "width", "escapement", "orientation", "weight", "pointSize",
                                      "italic", "underline", "strikeOut", "charSet", "outPrecision",
                                      "clipPrecision", "quality", "pitchAndFamily", "faceName"}));
  const CListFont& lf = doc.m_pListFont;
  EXPECT_EQ(font["height"], lf.m_nHeight);
  EXPECT_EQ(font["width"], lf.m_nWidth);
  EXPECT_EQ(font["escapement"], lf.m_nEscapement);
  EXPECT_EQ(font["orientation"], lf.m_nOrientation);
  EXPECT_EQ(font["weight"], lf.m_nWeight);
  EXPECT_EQ(font["pointSize"], lf.m_nPointSize);
  EXPECT_EQ(font["italic"], lf.m_bItalic);
  EXPECT_EQ(font["underline"], lf.m_bUnderline);
  EXPECT_EQ(font["strikeOut"], lf.m_bStrikeOut);
  EXPECT_EQ(font["charSet"], lf.m_nCharSet);
  EXPECT_EQ(font["outPrecision"], lf.m_nOutPrecision);
  EXPECT_EQ(font["clipPrecision"], lf.m_nClipPrecision);
  EXPECT_EQ(font["quality"], lf.m_nQuality);
  EXPECT_EQ(font["pitchAndFamily"], lf.m_nPitchAndFamily);
  EXPECT_EQ(font["faceName"], "FixedSys");
  // Repeats the height as a literal, so a model that misread the number would not go unnoticed by
  // agreeing with the tool.
  EXPECT_EQ(font["height"], -14);

  Json& items = root["items"];
  ASSERT_TRUE(items.is_array());
  // Checked before indexing: on a non-const array, operator[] past the end would fill it with
  // nulls rather than fail.
  ASSERT_EQ(items.size(), 12u);
  ASSERT_EQ(static_cast<int>(items.size()), doc.ItemCount());
  const std::vector<std::string> itemKeys = {"priority", "year",      "month",      "day",      "amPm",
                                             "hour",     "minute",    "title",      "progress", "memo",
                                             "person",   "checkYear", "checkMonth", "checkDay", "checkPlan",
                                             "appPath",  "appParam",  "reviewMode", "trace"};
  // Both totals are checked after the loop. More than 12 points over 12 items means that at least
  // one item has a history of two points or more.
  size_t tracePoints = 0;
  size_t blankLed = 0;
  for (int i = 0; i < doc.ItemCount(); ++i) {
    SCOPED_TRACE(::testing::Message() << "item " << i);
    Json& entry = items[static_cast<size_t>(i)];
    const CSceduleData& item = doc.Item(i);
    EXPECT_EQ(Keys(entry), itemKeys);
    // The table pairs a JSON name with a pointer to the member, so a text added to it is compared
    // here without a new line; the key list above still has to be extended by hand.
    for (const CItemText& field : kItemTexts) {
      const std::string& value = item.*field.m_pMember;
      EXPECT_EQ(entry[field.m_pszName], Utf8(value)) << field.m_pszName;
      // Counts values that start with a blank. At least one is needed to show that blanks are not
      // trimmed on the way to JSON.
      if (!value.empty() && value[0] == ' ') ++blankLed;
    }
    EXPECT_EQ(entry["reviewMode"], item.m_nReviewMode);
    Json& trace = entry["trace"];
    ASSERT_TRUE(trace.is_array());
    ASSERT_EQ(trace.size(), item.TraceCount());
    // The model keeps a history as five parallel lists, so index p picks the parts of one point
    // from each of them.
    for (size_t p = 0; p < trace.size(); ++p) {
      EXPECT_EQ(Keys(trace[p]), (std::vector<std::string>{"year", "month", "day", "plan", "actual"}));
      EXPECT_EQ(trace[p]["year"], Utf8(item.m_pTraceYear()[p]));
      EXPECT_EQ(trace[p]["month"], Utf8(item.m_pTraceMonth()[p]));
      EXPECT_EQ(trace[p]["day"], Utf8(item.m_pTraceDay()[p]));
      EXPECT_EQ(trace[p]["plan"], Utf8(item.m_pTracePlan()[p]));
      EXPECT_EQ(trace[p]["actual"], Utf8(item.m_pTraceActual()[p]));
      ++tracePoints;
    }
  }
  // The sample must exercise what is checked above.
  EXPECT_GT(tracePoints, 12u);
  EXPECT_GT(blankLed, 0u);
  EXPECT_EQ(items[0]["title"], "見積書を作成して送付する");
  // The line break within a memo must arrive as CR LF, not shortened to LF.
  EXPECT_EQ(items[0]["memo"], "先方の担当は営業部の小川様。\r\n単価は前回と同じで可。");
}

// Histories are printed without a tree of their own: the bytes are what
// dump(2) of the whole tree prints, whatever the texts hold (quotes,
// backslashes, control bytes, Japanese, bytes that are not CP932), and an
// item without history has an empty list.
TEST_F(CliTest, DumpPrintsHistoriesAsTheWholeTreeWould) {
  // The first of each pair is the bytes stored in the schedule, the second the UTF-8 expected in
  // the JSON. "\x81" is a CP932 lead byte with nothing after it, so it cannot be converted and is
  // expected as U+FFFD.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"", ""},
      {"26", "26"},
      {Cp932FromLiteral("完"), "完"},
      {"a\"b", "a\"b"},
      {"back\\slash", "back\\slash"},
      {"tab\there", "tab\there"},
      {"\x01\x1f", "\x01\x1f"},
      {"\x7f~", "\x7f~"},
      {"\x81", "\xEF\xBF\xBD"},
      {" 5", " 5"},
  };
  CSceduleDoc doc;
  auto item = std::make_unique<CSceduleData>();
  item->m_strTitle = "odd";
  for (size_t i = 0; i < texts.size(); ++i) {
    // Shifts the texts by one from point to point, so that over ten points each text stands once
    // in each of the five fields. Point 8, for example, holds texts 8, 9, 0, 1 and 2.
    const auto at = [&](size_t k) { return texts[(i + k) % texts.size()].first; };
    item->AppendTrace(at(0), at(1), at(2), at(3), at(4));
  }
  ASSERT_TRUE(doc.AddItem(std::move(item)));
  auto bare = std::make_unique<CSceduleData>();
  bare->m_strTitle = "bare";
  ASSERT_TRUE(doc.AddItem(std::move(bare)));
  ASSERT_TRUE(doc.Save(File("odd.scd")).Ok());

  const CRun run = Cli({"dump", File("odd.scd")});
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  const Json root = Json::parse(run.m_strOut, nullptr, false);
  ASSERT_FALSE(root.is_discarded()) << run.m_strOut;
  // Printing the parsed tree again must give the same bytes, including indentation, escapes and
  // the final line end. It depends on ordered_json keeping the keys in the order they were read.
  EXPECT_EQ(root.dump(2) + "\n", run.m_strOut);
  const Json& trace = root["items"][0]["trace"];
  ASSERT_EQ(trace.size(), texts.size());
  // In the order of AppendTrace's arguments, so k picks the same field here as it did when the
  // history was built.
  const char* names[] = {"year", "month", "day", "plan", "actual"};
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(trace[i][names[k]], texts[(i + k) % texts.size()].second) << i << " " << names[k];
    }
  }
  EXPECT_EQ(root["items"][1]["trace"], Json::array());
  // The point with the byte that is not CP932 is named, once per text.
  std::string named;
  // Builds the expected warnings with the same shift. "\x81" is text 8, which falls into points 4
  // to 8 (4 + 4, 5 + 3, up to 8 + 0), so five lines are expected, in rising order of points.
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t k = 0; k < 5; ++k) {
      if (texts[(i + k) % texts.size()].first == "\x81") {
        named += "hibinote-cli: warning: items[0].trace[" + std::to_string(i) +
                 "] holds bytes that are not CP932; shown as U+FFFD\n";
      }
    }
  }
  EXPECT_EQ(run.m_strErr, named);
}

// ---- a protected schedule ----

struct CPasswordCase {
  const char* m_pszName;
  const char* m_pszFile;
  bool m_bOption;  // --password-stdin
  // The exact bytes sent to standard input, with the line end only where the case has one.
  std::string m_strInput;
  int m_nExit;
};

TEST_F(CliTest, DumpOfProtectedScheduleNeedsThePassword) {
  // The model holds the password in CP932, while the tool takes it in UTF-8; this is why the case
  // that sends these very bytes is refused.
  const std::string password = Cp932FromLiteral("ひみつ1");
  {
    CSceduleDoc doc;
    doc.m_strPassword = password;
    doc.m_strSubTitle = Cp932FromLiteral("秘密の予定");
    doc.AddItem(std::make_unique<CSceduleData>("A", "25", " 6", "30", "", "", "", Cp932FromLiteral("面談"),
                                               "10", "", Cp932FromLiteral("佐藤"), "25", " 6", "20", "50", "",
                                               "", 0));
    ASSERT_TRUE(doc.Save(File("locked.scd")).Ok());
  }
  const std::string stored = ReadRaw(File("locked.scd"));
  ASSERT_EQ(stored.find(password), std::string::npos) << "the file must not hold the password in plain";

  // Only the first line counts, and it must match in full: text after the first line end is
  // ignored, but a blank in front, a missing or extra character, or an empty first line is
  // refused. An unprotected schedule opens whatever was sent.
  const CPasswordCase cases[] = {
      {"right password without the option", "locked.scd", false, "ひみつ1\n", 1},
      {"no option and no input", "locked.scd", false, "", 1},
      {"right password", "locked.scd", true, "ひみつ1\n", 0},
      {"right password without line end", "locked.scd", true, "ひみつ1", 0},
      {"right password, more lines after it", "locked.scd", true, "ひみつ1\nひみつ2\n", 0},
      {"wrong last character", "locked.scd", true, "ひみつ2\n", 1},
      {"full-width digit", "locked.scd", true, "ひみつ１\n", 1},
      {"prefix of the password", "locked.scd", true, "ひみつ\n", 1},
      {"password and more", "locked.scd", true, "ひみつ12\n", 1},
      {"leading blank", "locked.scd", true, " ひみつ1\n", 1},
      {"empty line before it", "locked.scd", true, "\nひみつ1\n", 1},
      {"empty input", "locked.scd", true, "", 1},
      {"CP932 bytes instead of UTF-8", "locked.scd", true, password + "\n", 1},
      {"unprotected schedule with the option", "sample.scd", true, "whatever\n", 0},
  };
  for (const CPasswordCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    std::vector<std::string> args = {"dump"};
    if (c.m_bOption) args.push_back("--password-stdin");
    args.push_back(File(c.m_pszFile));
    const CRun run = Cli(args, c.m_strInput);
    EXPECT_EQ(run.m_nExit, c.m_nExit) << run.m_strErr;
    if (c.m_nExit != 0) {
      // Without the option the tool says how to give the password.
      EXPECT_EQ(run.m_strErr, std::string(kPasswordError) + "\n" + (c.m_bOption ? "" : kPasswordHint));
      EXPECT_EQ(run.m_strOut, "") << "nothing of a protected schedule is shown without its password";
      // A refused run printed no JSON, so the checks below do not apply to it.
      continue;
    }
    EXPECT_EQ(run.m_strErr, "");
    Json root = Json::parse(run.m_strOut, nullptr, false);
    ASSERT_TRUE(root.is_object()) << run.m_strOut;
    const bool locked = std::string(c.m_pszFile) == "locked.scd";
    EXPECT_EQ(root["hasPassword"], locked);
    EXPECT_EQ(root["items"].size(), locked ? 1u : 12u);
    if (locked) {
      EXPECT_EQ(root["subTitle"], "秘密の予定");
    }
    // Searches for the kana without the digit, which also catches a partial print. The subtitle
    // and the item write their words in kanji, so they cannot match by accident. The next check
    // looks for the CP932 form.
    EXPECT_EQ(run.m_strOut.find("ひみつ"), std::string::npos) << "the password must never be printed";
    EXPECT_EQ(run.m_strOut.find(password), std::string::npos);
  }
}

// ---- command line ----

struct CUsageCase {
  std::vector<std::string> m_args;  // "F" stands for a file that does not exist
  int m_nExit;
};

TEST_F(CliTest, CommandLineIsCheckedBeforeAnyWork) {
  const CUsageCase cases[] = {
      {{}, 2},
      {{"frobnicate", "F"}, 2},
      {{"--frobnicate"}, 2},
      {{"-h"}, 2},
      {{"check", "--verbose", "F"}, 2},
      {{"new", "--force", "F"}, 2},
      {{"new", "--help", "F"}, 2},  // "new --help" alone is the command's help
      {{"check"}, 2},
      {{"new"}, 2},
      {{"sample"}, 2},
      {{"dump"}, 2},
      {{"dump", "--password-stdin"}, 2},
      {{"check", "--password-stdin", "F"}, 2},
      {{"new", "F", "F"}, 2},
      {{"--help", "new", "F"}, 2},
      {{"check", "F", "--verbose"}, 2},
      {{"check", "--", "F", "F"}, 2},
      {{"check", "--"}, 2},
      {{"dump", "--password-stdin=yes", "F"}, 2},
      {{"new", "-", "F"}, 2},
  };
  // Listed before the loop and compared after each run, so a command line that creates f.scd is
  // caught in its own case.
  const std::vector<std::string> before = Names(m_strFiles);
  for (const CUsageCase& c : cases) {
    std::vector<std::string> args = c.m_args;
    std::string shown;
    for (std::string& arg : args) {
      // Replaced in a copy, since the table is const and the real path is known only at run time.
      if (arg == "F") arg = File("f.scd");
      shown += " " + arg;
    }
    SCOPED_TRACE("hibinote-cli" + shown);
    const CRun run = Cli(args);
    EXPECT_EQ(run.m_nExit, c.m_nExit);
    EXPECT_EQ(run.m_strOut, "");
    // Searched anywhere in the text, because a complaint about the particular mistake may stand in
    // front of the usage.
    EXPECT_NE(run.m_strErr.find("usage: hibinote-cli"), std::string::npos) << run.m_strErr;
    EXPECT_EQ(Names(m_strFiles), before) << "a rejected command line must not write anything";
  }
}

// hibinote-cli and the tools it starts for export, import and sync share
// one main: a usage error is "hibinote-cli: COMPLAINT" and the usage of
// the tool that found it, exit 2, and nothing is written.
TEST_F(CliTest, EveryToolReportsUsageErrorsAlike) {
  struct CToolUsageCase {
    std::vector<std::string> m_args;
    std::string m_strComplaint;
    std::string m_strUsage;
  };
  const CToolUsageCase cases[] = {
      {{}, "no command given", "usage: hibinote-cli COMMAND"},
      {{"check"}, "'check' takes exactly one FILE", "usage: hibinote-cli COMMAND"},
      {{"export", "--ics"}, "'export' takes exactly one FILE", "usage: hibinote-cli export --ics|--csv"},
      {{"import", "--ics", "F"},
       "'import' takes exactly 2 operands",
       "usage: hibinote-cli export --ics|--csv"},
      {{"sync", "F"}, "'sync' takes exactly FILE and URL", "usage: hibinote-cli sync [--password-stdin]"},
  };
  const std::vector<std::string> before = Names(m_strFiles);
  for (const CToolUsageCase& c : cases) {
    std::vector<std::string> args = c.m_args;
    for (std::string& arg : args) {
      // Here "F" is a schedule that exists, so the complaint can only come from the arguments and
      // not from a missing file.
      if (arg == "F") arg = File("sample.scd");
    }
    SCOPED_TRACE(c.m_strComplaint);
    const CRun run = Cli(args);
    EXPECT_EQ(run.m_nExit, 2);
    EXPECT_EQ(run.m_strOut, "");
    // rfind with position 0 tests for a prefix. The usage has to follow directly on the line after
    // the complaint; what comes after its beginning is left open.
    EXPECT_EQ(run.m_strErr.rfind("hibinote-cli: " + c.m_strComplaint + "\n" + c.m_strUsage, 0), 0u)
        << run.m_strErr;
    EXPECT_EQ(Names(m_strFiles), before);
  }
}

// A help that cannot be written is a failure, in hibinote-cli and in the
// interchange tool alike: said on standard error, exit 1, never a silent 0.
TEST_F(CliTest, HelpThatCannotBeWrittenFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writes to /dev/full fail with "no space left". The shell redirects only standard output, so
  // the complaint on standard error is still captured.
  const std::vector<std::string> toFull = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"--version"}, {"check", "--help"}, {"export", "--help"}, {"import", "--help"}}) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const CRun run = Cli(args, "", toFull);
    EXPECT_EQ(run.m_nExit, 1);
    // Compared up to the bracket only; the reason inside it is not pinned.
    EXPECT_EQ(run.m_strErr.rfind("hibinote-cli: cannot write to standard output (", 0), 0u) << run.m_strErr;
  }
}

// ---- file names and the end of the options ----

TEST_F(CliTest, DoubleDashEndsTheOptions) {
  // Both files have names that look like options, the second one exactly like a real option, so
  // they can tell whether "--" really ends option parsing.
  WriteRaw(File("-dash.scd"), m_strSample);
  WriteRaw(File("--password-stdin"), m_strSample);
  struct CDashCase {
    std::vector<std::string> m_args;
    int m_nExit;
    std::string m_strOut;  // prefix of stdout
  };
  // Without "--", a name that starts with a dash is taken for an option and ends in exit 2;
  // "./-dash.scd" avoids this because it starts with a dot. The same case shows that an option may
  // also follow the file.
  const CDashCase cases[] = {
      {{"check", "--", "-dash.scd"}, 0, "ok: 12 items\n"},
      {{"check", "--", "--password-stdin"}, 0, "ok: 12 items\n"},
      {{"dump", "--password-stdin", "--", "-dash.scd"}, 0, "{"},
      {{"dump", "--", "-dash.scd"}, 0, "{"},
      {{"dump", "-dash.scd", "--password-stdin"}, 2, ""},
      {{"dump", "./-dash.scd", "--password-stdin"}, 0, "{"},
      {{"new", "--", "-new.scd"}, 0, ""},
      {{"check", "-dash.scd"}, 2, ""},
  };
  for (const CDashCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.m_args) shown += " " + arg;
    SCOPED_TRACE("hibinote-cli" + shown);
    const CRun run = Cli(c.m_args, "", InFolder(m_strFiles));
    EXPECT_EQ(run.m_nExit, c.m_nExit) << run.m_strErr;
    // Compares only as many characters as expected, so "{" is enough for a dump and an empty
    // expectation accepts any output.
    EXPECT_EQ(run.m_strOut.substr(0, c.m_strOut.size()), c.m_strOut);
    if (c.m_nExit == 0) EXPECT_EQ(run.m_strErr, "");
  }
  // The name was given relative to the folder, so this also shows that the tool ran there.
  EXPECT_TRUE(HasBytes(File("-new.scd"), m_strNew));
  EXPECT_TRUE(HasBytes(File("-dash.scd"), m_strSample));
}

TEST_F(CliTest, FileNamesInMessagesAreEscaped) {
  struct CNameCase {
    std::string m_strName;
    std::string m_strShown;
  };
  // Readable UTF-8 stays as it is; control characters and bytes that are not valid UTF-8 become \x
  // and two hex digits, byte by byte, and a backslash is doubled so that it cannot be mistaken for
  // an escape. The CP932 name shows both: bytes 97 5C 92 E8 are shown as \x97\\\x92\xe8. When
  // adding cases, keep in mind that a hex escape in a C++ literal swallows all hex digits that
  // follow it.
  const CNameCase cases[] = {
      {"plain.scd", "plain.scd"},
      {"予定表.scd", "予定表.scd"},
      {"latin1-\xe9t\xe9.scd", "latin1-\\xe9t\\xe9.scd"},
      {"cp932-\x97\\\x92\xe8.scd", "cp932-\\x97\\\\\\x92\\xe8.scd"},
      {"cut-\xe4\xba.scd", "cut-\\xe4\\xba.scd"},
      {"overlong-\xc0\xaf.scd", "overlong-\\xc0\\xaf.scd"},
      {"surrogate-\xed\xa0\x80.scd", "surrogate-\\xed\\xa0\\x80.scd"},
      {"line\nbreak.scd", "line\\x0abreak.scd"},
      {"escape-\x1b[31m.scd", "escape-\\x1b[31m.scd"},
      {"c1-\xc2\x9b.scd", "c1-\\xc2\\x9b.scd"},
  };
  for (const CNameCase& c : cases) {
    SCOPED_TRACE(c.m_strShown);
    // The tool gets the raw bytes, while the expected message is built from the shown form.
    const std::string missing = File(c.m_strName);
    const CRun check = Cli({"check", missing});
    EXPECT_EQ(check.m_nExit, 1);
    EXPECT_EQ(check.m_strErr, NotFoundMessage(File(c.m_strShown)) + "\n");
    // Into a folder that does not exist: the save's message names it too.
    const CRun made = Cli({"new", File("gone/" + c.m_strName)});
    EXPECT_EQ(made.m_nExit, 1);
    EXPECT_EQ(made.m_strErr, NotFoundMessage(File("gone/" + c.m_strShown)) + "\n");
  }
}

TEST_F(CliTest, NewWhereNoFileCanBeCreated) {
  // /proc accepts no new files, not even from root, so the test does not depend on who runs it.
  for (const char* path : {"/proc/hibinote-test.scd", "/proc/self/hibinote-test.scd"}) {
    SCOPED_TRACE(path);
    const CRun run = Cli({"new", path});
    EXPECT_EQ(run.m_nExit, 1);
    EXPECT_EQ(run.m_strErr, std::string(kCannotCreate) + "\n");
    EXPECT_EQ(run.m_strOut, "");
  }
}

// ---- limits of the process ----

// A file-size limit makes the write fail: reported as a full disk, the old
// file kept, no temporary file left, instead of the tool being killed.
TEST_F(CliTest, FileSizeLimitIsReportedAsDiskFull) {
  // Starts as the empty document, so one comparison serves both commands: a failed "sample" must
  // leave it alone, and "new" writes the same bytes again.
  WriteRaw(File("over.scd"), m_strNew);
  for (const char* command : {"sample", "new"}) {
    // 512 bytes: more than the message (stderr is a file too), less than the sample.
    for (const char* limit : {"ulimit -f 1"}) {
      SCOPED_TRACE(std::string(command) + " under " + limit);
      const CRun run = Cli({command, File("over.scd")}, "", Limited(limit));
      // The empty document's 158 bytes stay under the limit, so "new" must still succeed and shows
      // that the limit alone is not taken for an error.
      const bool fits = std::string(command) == "new";
      // Crossing the limit raises SIGXFSZ, which by default ends the process. Exit 1 with a
      // message is possible only if the signal does not kill the tool and the write returns an
      // error instead.
      EXPECT_EQ(run.m_nExit, fits ? 0 : 1) << "killed by the signal?";
      EXPECT_EQ(run.m_strErr, fits ? "" : std::string(kDiskFull) + "\n");
      EXPECT_TRUE(HasBytes(File("over.scd"), m_strNew));
      // No identity file for over.scd is expected either, so a failed "sample" must not leave one.
      EXPECT_EQ(Names(m_strFiles), (std::vector<std::string>{".sample.scd.uids", "over.scd", "sample.scd"}));
    }
  }
}

// Files that would take more memory than the machine gives: refused as
// damaged, read only as far as their body, or reported as out of memory,
// never an abort; a check builds no item, so a sound file passes it
// whatever its size. Each run is under an address-space limit.
TEST_F(CliTest, HostileAndHugeFilesWithinAMemoryLimit) {
  const std::string amplified = test::SharedListsFile(5459, 16, 65535);
  WriteRaw(File("amplified.scd"), amplified);
  WriteRaw(File("tail.scd"), m_strSample);
  // Extends the file to 1 TiB as a hole that takes almost no disk space. Reading it whole would
  // break the memory limit, so the case passes only if reading stops after the document. off_t{1}
  // makes the shift in off_t; a plain int would overflow.
  ASSERT_EQ(::truncate(File("tail.scd").c_str(), off_t{1} << 40), 0);
  // Honest and long: 5459 items with 200 history points each, held in a
  // record per point, fits.
  WriteRaw(File("long.scd"), test::LongHistoriesFile(5459, 200, 0));
  // Honest but large: texts too long to be packed in the records.
  WriteRaw(File("huge.scd"), test::LongHistoriesFile(5459, 100, 16));
  // Loads in the limit; its JSON as one tree would not fit, printed item by item it does.
  WriteRaw(File("medium.scd"), test::LongHistoriesFile(5459, 40, 1));
  struct CHugeCase {
    const char* m_pszCommand;
    const char* m_pszFile;
    int m_nExit;
    std::string m_strOut;
    std::string m_strErr;
  };
  // huge.scd has no matching dump success: check counts its items without building them, while
  // dump has to build them and runs out of memory under the same limit.
  const CHugeCase cases[] = {
      {"check", "amplified.scd", 1, "", std::string(kBadFormat) + "\n"},
      {"dump", "amplified.scd", 1, "", std::string(kBadFormat) + "\n"},
      {"check", "tail.scd", 0, "ok: 12 items\n", ""},
      {"check", "long.scd", 0, "ok: 5459 items\n", ""},
      {"check", "huge.scd", 0, "ok: 5459 items\n", ""},
      {"check", "medium.scd", 0, "ok: 5459 items\n", ""},
      {"dump", "huge.scd", 1, "", std::string(kOutOfMemory) + "\n"},
      {"dump", "medium.scd", 0, "", ""},
  };
  for (const CHugeCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_pszCommand) + " " + c.m_pszFile);
    // ulimit -v counts in KiB, so this is 128 MiB of address space. It binds only the tool; the
    // test process parses the large output without it.
    const CRun run = Cli({c.m_pszCommand, File(c.m_pszFile)}, "", Limited("ulimit -v 131072"));
    EXPECT_EQ(run.m_nExit, c.m_nExit) << "-1: killed or aborted";
    // A successful dump is judged by its structure, so the empty output in its table row is not
    // compared.
    if (std::string(c.m_pszCommand) == "dump" && c.m_nExit == 0) {
      const Json root = Json::parse(run.m_strOut, nullptr, false);
      ASSERT_TRUE(root.is_object());
      EXPECT_EQ(root["items"].size(), 5459u);
      // The last item is looked at, which shows that the output printed item by item is complete
      // to its end.
      EXPECT_EQ(root["items"][5458]["trace"].size(), 40u);
    } else {
      EXPECT_EQ(run.m_strOut, c.m_strOut);
    }
    EXPECT_EQ(run.m_strErr, c.m_strErr);
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const CRun help = Cli({"--help"});
  EXPECT_EQ(help.m_nExit, 0);
  EXPECT_EQ(help.m_strErr, "");
  EXPECT_EQ(help.m_strOut.rfind("usage: hibinote-cli", 0), 0u) << help.m_strOut;
  // "--" with two blanks after it finds the help's entry for the end of the options; a bare "--"
  // would already match "--help" or "--password-stdin".
  for (const char* command : {"new", "sample", "check", "dump", "--password-stdin", "--  "}) {
    EXPECT_NE(help.m_strOut.find(command), std::string::npos) << command;
  }
  const CRun version = Cli({"--version"});
  EXPECT_EQ(version.m_nExit, 0);
  EXPECT_EQ(version.m_strErr, "");
  EXPECT_EQ(version.m_strOut.rfind("hibinote-cli ", 0), 0u) << version.m_strOut;
  // Longer than the name, a blank and a line end, so some version text must stand between them
  // without the test fixing which.
  EXPECT_GT(version.m_strOut.size(), std::string("hibinote-cli \n").size());
  EXPECT_EQ(version.m_strOut.back(), '\n');
}

}  // namespace
