// hibinote-cli sync against a real CalDAV server (Radicale) started by the
// tests on a free loopback port, with another client played by the tests
// through the same HTTP library.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "caldav_server.h"
#include "cli_run.h"
#include "model/cp932.h"
#include "model/edit_marker.h"
#include "model/schedule_doc.h"
#include "sync/caldav_client.h"
#include "sync/collection_url.h"

namespace {

// Starts the sync the process describes without waiting for it; its output
// goes nowhere (its errors too when quiet). The pid, or -1.
pid_t SpawnSync(hibinote::test::CCliProcess process, bool quiet) {
  std::vector<char*> argv;
  for (std::string& a : process.m_argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = process.m_env;
  env.push_back("HOME=" + process.m_strHome);
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

using namespace hibinote;
using namespace hibinote::test;
namespace fs = std::filesystem;

std::unique_ptr<CSceduleData> NewItem(const std::string& title, const std::string& progress = "10") {
  auto item = std::make_unique<CSceduleData>("B", "27", " 3", "14", "", "", "", title, progress,
                                             "memo\r\nline", "anna", "27", " 3", " 1", " 50", "", "", 1);
  item->RestartTrace({2027, 2, 1});
  return item;
}

// A to-do as another organiser writes it.
std::string ForeignTodo(const std::string& uid, const std::string& summary) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
         "\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:" + summary +
         "\r\nDUE;VALUE=DATE:20270320\r\nPRIORITY:5\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

std::string SummaryOf(const std::string& ics) {
  const size_t at = ics.find("\nSUMMARY");
  if (at == std::string::npos) return "";
  const size_t colon = ics.find(':', at);
  return ics.substr(colon + 1, ics.find_first_of("\r\n", colon) - colon - 1);
}

// The calendar text with another SUMMARY.
std::string WithSummary(const std::string& ics, const std::string& summary) {
  const size_t at = ics.find("\nSUMMARY");
  const size_t end = ics.find_first_of("\r\n", at + 1);
  return ics.substr(0, at + 1) + "SUMMARY:" + summary + ics.substr(end);
}

// The unfolded lines of a calendar text's first to-do, its alarms included.
std::vector<std::string> TodoLines(const std::string& ics) {
  std::vector<std::string> lines;
  bool inside = false;
  size_t at = 0;
  while (at < ics.size()) {
    size_t end = ics.find('\n', at);
    if (end == std::string::npos) end = ics.size();
    std::string line = ics.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (inside && !lines.empty()) lines.back() += line.substr(1);
      continue;
    }
    if (line == "BEGIN:VTODO") inside = true;
    if (inside) lines.push_back(line);
    if (line == "END:VTODO") break;
  }
  return lines;
}

// The lines of a to-do whose property is not one of names.
std::vector<std::string> LinesWithout(const std::vector<std::string>& lines,
                                      const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::string name = line.substr(0, line.find_first_of(";:"));
    if (std::find(names.begin(), names.end(), name) == names.end()) out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string ValueOf(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines) {
    if (line.substr(0, line.find_first_of(";:")) == name) return line.substr(line.find(':') + 1);
  }
  return "(none)";
}

// A to-do of another organiser with everything such programs keep: a
// zone, a series, an alarm, links, people and their own properties.
std::string RichTodo() {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Tasks//EN\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
         "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
         "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
         "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
         "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
         "BEGIN:VTODO\r\nUID:rich@example\r\nDTSTAMP:20270101T000000Z\r\nCREATED:20261201T101010Z\r\n"
         "LAST-MODIFIED:20261215T101010Z\r\nSEQUENCE:3\r\nSUMMARY:Caf\xc3\xa9 \xe2\x98\x95\r\n"
         "DESCRIPTION:from the phone\r\nPRIORITY:4\r\n"
         "DTSTART;TZID=Europe/Berlin:20270301T090000\r\nDUE;TZID=Europe/Berlin:20270320T093017\r\n"
         "RRULE:FREQ=WEEKLY;COUNT=4\r\nSTATUS:NEEDS-ACTION\r\nPERCENT-COMPLETE:0\r\n"
         "CATEGORIES:work,phone\r\nLOCATION:Room 4\r\nRELATED-TO;RELTYPE=PARENT:parent@example\r\n"
         "CLASS:PRIVATE\r\nURL:https://example.org/task\r\nGEO:48.1;11.5\r\n"
         "ORGANIZER;CN=Anna:mailto:anna@example.org\r\nATTENDEE;CN=Bob:mailto:bob@example.org\r\n"
         "COMMENT:keep me\r\nRESOURCES:projector\r\nX-OTHER-APP-FLAG:yes\r\n"
         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
         "END:VTODO\r\nEND:VCALENDAR\r\n";
}

class SyncFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "hibinote-sync-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    m_dir = templ;
    fs::create_directories(m_dir + "/home");
    fs::create_directories(m_dir + "/run");
    ::chmod((m_dir + "/run").c_str(), 0700);
    m_server = std::make_unique<CCalDavServer>(ServerKind(), m_dir + "/server");
    if (UsesTls()) {
      // A certificate of its own for 127.0.0.1, which no system store trusts.
      m_strCa = m_dir + "/cert.pem";
      const CCliRun made = RunProgram({{"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                        "-keyout", m_dir + "/key.pem", "-out", m_strCa, "-days", "2", "-subj",
                                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                                       m_dir,
                                       m_dir + "/openssl-",
                                       {}});
      ASSERT_EQ(made.m_nExit, 0) << made.m_strErr;
      m_server->UseTls(m_strCa, m_dir + "/key.pem");
    }
    if (RequestLimit() != 0) m_server->LimitRequestBytes(RequestLimit());
    const std::string started = m_server->Start();
    ASSERT_EQ(started, "");
    WriteNetrc(kSecret, 0600);
    m_file = m_dir + "/home/work.scd";
    ASSERT_TRUE(InitHttp());
    ASSERT_EQ(MakeCollection(m_server->CollectionPath(), "VTODO"), 201);
  }
  void TearDown() override {
    m_server.reset();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  virtual EServerKind ServerKind() const { return EServerKind::Radicale; }
  virtual bool UsesTls() const { return false; }
  virtual size_t RequestLimit() const { return 0; }

  void WriteNetrc(const std::string& password, mode_t mode) {
    const std::string path = m_dir + "/home/.netrc";
    std::ofstream(path, std::ios::trunc)
        << "machine 127.0.0.1\n  login " << kUser << "\n  password \"" << password << "\"\n";
    ::chmod(path.c_str(), mode);
  }

  // The tests' own client: another organiser on the same account.
  CHttpResponse Raw(const std::string& method, const std::string& path, const std::string& body,
                    std::vector<std::string> headers = {}) {
    CHttpSettings settings;
    settings.m_login = {true, kUser, kSecret};
    settings.m_strCaFile = m_strCa;
    CHttpClient http(settings);
    CHttpRequest request;
    request.m_strMethod = method;
    request.m_strUrl = m_server->Origin() + path;
    request.m_strBody = body;
    request.m_vHeaders = std::move(headers);
    return http.Send(request);
  }
  long MakeCollection(const std::string& path, const std::string& component) {
    return Raw("MKCALENDAR", path,
               "<?xml version=\"1.0\"?><C:mkcalendar xmlns:D=\"DAV:\" "
               "xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
               "<D:set><D:prop><C:supported-calendar-component-set><C:comp name=\"" +
                   component + "\"/></C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>",
               {"Content-Type: application/xml"})
        .m_nStatus;
  }
  // Another organiser's change of a member, whatever its version.
  bool Replace(const std::string& path, const std::string& ics) {
    const long status = Raw("PUT", path, ics, {"Content-Type: text/calendar"}).m_nStatus;
    return status == 201 || status == 204;
  }
  bool Remove(const std::string& path) {
    const long status = Raw("DELETE", path, "").m_nStatus;
    return status == 200 || status == 204;
  }
  long PutForeign(const std::string& name, const std::string& uid, const std::string& summary) {
    return Raw("PUT", m_server->CollectionPath() + name, ForeignTodo(uid, summary),
               {"Content-Type: text/calendar; charset=utf-8"})
        .m_nStatus;
  }

  // What the server holds: path -> calendar text.
  std::map<std::string, std::string> ServerMembers() {
    CHttpSettings settings;
    settings.m_login = {true, kUser, kSecret};
    settings.m_strCaFile = m_strCa;
    CHttpClient http(settings);
    CCollectionUrl url;
    EXPECT_TRUE(ParseCollectionUrl(m_server->CollectionUrl(), false, url).Ok());
    CCalDavClient dav(http, url);
    CCollectionInfo info;
    EXPECT_TRUE(dav.Probe(info).Ok());
    CRemoteListing listing;
    EXPECT_TRUE(dav.List(info, "", listing).Ok());
    std::vector<std::string> paths;
    for (const CRemoteRef& ref : listing.m_vPresent) paths.push_back(ref.m_strPath);
    std::vector<CRemoteData> data;
    EXPECT_TRUE(dav.Fetch(paths, data).Ok());
    std::map<std::string, std::string> members;
    for (const CRemoteData& d : data) members[d.m_strPath] = d.m_strData;
    return members;
  }
  std::vector<std::string> ServerSummaries() {
    std::vector<std::string> out;
    for (const auto& [path, ics] : ServerMembers()) out.push_back(SummaryOf(ics));
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string PathOfSummary(const std::string& summary) {
    for (const auto& [path, ics] : ServerMembers()) {
      if (SummaryOf(ics) == summary) return path;
    }
    return "";
  }
  // Changes on the server leave a new sync token; a sync that writes
  // nothing leaves it as it was.
  std::string SyncToken() {
    const CHttpResponse r = Raw(
        "PROPFIND", m_server->CollectionPath(),
        "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:sync-token/></D:prop></D:propfind>",
        {"Depth: 0", "Content-Type: application/xml"});
    const size_t at = r.m_strBody.find("sync-token>");
    return at == std::string::npos ? r.m_strBody : r.m_strBody.substr(at, r.m_strBody.find('<', at) - at);
  }

  void Schedule(const std::vector<std::string>& titles) {
    CSceduleDoc doc;
    for (const std::string& title : titles) ASSERT_TRUE(doc.AddItem(NewItem(title)));
    ASSERT_TRUE(doc.Save(m_file).Ok());
  }
  std::vector<std::string> Titles() {
    CSceduleDoc doc;
    EXPECT_TRUE(doc.Load(m_file).Ok());
    std::vector<std::string> titles;
    for (int i = 0; i < doc.ItemCount(); ++i) titles.push_back(doc.Item(i).m_strTitle);
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  template <typename Fn>
  void Edit(Fn fn) {
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Load(m_file).Ok());
    fn(doc);
    ASSERT_TRUE(doc.Save(m_file).Ok());
  }
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string ReadConflicts() { return SlurpFile(m_dir + "/home/work.conflicts.ics"); }
  static int IndexOf(const CSceduleDoc& doc, const std::string& title) {
    for (int i = 0; i < doc.ItemCount(); ++i) {
      if (doc.Item(i).m_strTitle == title) return i;
    }
    return -1;
  }

  CCliProcess Process(std::vector<std::string> args, const std::string& url = "") {
    std::vector<std::string> argv = {HIBINOTE_CLI_PATH, "sync"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(m_file);
    argv.push_back(url.empty() ? m_server->CollectionUrl() : url);
    return {argv,
            m_dir + "/home",
            m_dir + "/io-",
            {"XDG_STATE_HOME=" + m_dir + "/state", "XDG_RUNTIME_DIR=" + m_dir + "/run", "no_proxy=*",
             "NO_PROXY=*"}};
  }
  CCliRun Sync(std::vector<std::string> args = {}, const std::string& url = "") {
    return RunProgram(Process(std::move(args), url));
  }
  // A sync that stops itself at point (after that many answered writes, or
  // "schedule": between the schedule's save and the state's), then is
  // killed there.
  void KillSyncAt(const std::string& point, const char* stopped) {
    CCliProcess process = Process({});
    process.m_env.push_back("HIBINOTE_TEST_SYNC_STOP_AFTER=" + point);
    const pid_t pid = SpawnSync(process, false);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << stopped;
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
  }

  std::string m_dir;
  std::string m_file;
  std::string m_strCa;  // the server's certificate, when it speaks TLS
  std::unique_ptr<CCalDavServer> m_server;
};

// The cases every server must pass: Radicale and xandikos.
class SyncTest : public SyncFixture, public ::testing::WithParamInterface<EServerKind> {
 protected:
  EServerKind ServerKind() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Servers, SyncTest, ::testing::Values(EServerKind::Radicale, EServerKind::Xandikos),
                         [](const ::testing::TestParamInfo<EServerKind>& param) {
                           return param.param == EServerKind::Radicale ? "Radicale" : "Xandikos";
                         });

// Cases that need Radicale's logins or its files.
class RadicaleSyncTest : public SyncFixture {};

TEST_P(SyncTest, FirstSyncGoesBothWaysAndASecondChangesNothing) {
  Schedule({"write the report", "call the bank"});
  ASSERT_EQ(PutForeign("phone-1.ics", "phone-1@example", "buy milk"), 201);

  const CCliRun first = Sync();
  ASSERT_EQ(first.m_nExit, 0) << first.m_strErr;
  EXPECT_NE(first.m_strOut.find("to the server 2 added"), std::string::npos) << first.m_strOut;
  EXPECT_NE(first.m_strOut.find("from the server 1 added"), std::string::npos) << first.m_strOut;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"buy milk", "call the bank", "write the report"}));
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"buy milk", "call the bank", "write the report"}));

  // Nothing changed: no write reaches the server, the schedule stays the same file.
  const std::string token = SyncToken();
  struct stat before {};
  ASSERT_EQ(::stat(m_file.c_str(), &before), 0);
  std::vector<std::string> states = Names(m_dir + "/state/hibinote/sync");
  std::erase_if(states, [](const std::string& name) { return !name.ends_with(".state"); });  // the lock
  ASSERT_EQ(states.size(), 1u);
  const std::string state = m_dir + "/state/hibinote/sync/" + states[0];
  struct stat stateBefore {};
  ASSERT_EQ(::stat(state.c_str(), &stateBefore), 0);
  const CCliRun idle = Sync();
  ASSERT_EQ(idle.m_nExit, 0) << idle.m_strErr;
  EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
  EXPECT_EQ(SyncToken(), token);
  struct stat after {};
  ASSERT_EQ(::stat(m_file.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  struct stat stateAfter {};
  ASSERT_EQ(::stat(state.c_str(), &stateAfter), 0);
  EXPECT_EQ(stateBefore.st_ino, stateAfter.st_ino);  // nor the state
  EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));
}

TEST_P(SyncTest, ItemsComeBackWholeOnAnotherMachine) {
  CSceduleDoc doc;
  auto item = NewItem(Cp932FromLiteral("見積書を作成する"), "40");
  item->AddTracePoint();
  item->m_strAppPath = "C:\\tools\\calc.exe";
  ASSERT_TRUE(doc.AddItem(std::move(item)));
  ASSERT_TRUE(doc.AddItem(NewItem("done item", kProgressDone)));
  ASSERT_TRUE(doc.Save(m_file).Ok());
  ASSERT_TRUE(doc.Load(m_file).Ok());
  ASSERT_EQ(Sync().m_nExit, 0);

  // The second machine: another schedule, and no state of the first.
  const std::string first = m_file;
  m_file = m_dir + "/home/other.scd";
  ASSERT_TRUE(CSceduleDoc().Save(m_file).Ok());
  const CCliRun second = Sync();
  ASSERT_EQ(second.m_nExit, 0) << second.m_strErr;
  CSceduleDoc copy;
  ASSERT_TRUE(copy.Load(m_file).Ok());
  ASSERT_EQ(copy.ItemCount(), 2);
  for (int i = 0; i < doc.ItemCount(); ++i) {
    const int at = IndexOf(copy, doc.Item(i).m_strTitle);
    ASSERT_GE(at, 0);
    // Everything but the application, which a to-do from the server never
    // brings: the note names it instead.
    CSceduleData expected = doc.Item(i);
    expected.m_strAppPath.clear();
    expected.m_strAppParam.clear();
    EXPECT_TRUE(copy.Item(at).SameBody(expected)) << i;
    EXPECT_EQ(copy.Item(at).m_strUid, doc.Item(i).m_strUid);
  }
  EXPECT_NE((second.m_strOut + second.m_strErr).find("C:\\tools\\calc.exe"), std::string::npos)
      << second.m_strOut << second.m_strErr;

  // Without its state the first machine finds every item equal: one each.
  fs::remove_all(m_dir + "/state");
  m_file = first;
  const CCliRun again = Sync();
  ASSERT_EQ(again.m_nExit, 0) << again.m_strErr;
  EXPECT_NE(again.m_strOut.find("in step"), std::string::npos) << again.m_strOut;
  EXPECT_EQ(ServerMembers().size(), 2u);
}

TEST_P(SyncTest, AToDoAndAnItemWithTheSameUidAreOne) {
  Schedule({"shared task"});
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(m_file).Ok());
  const std::string uid = doc.Item(0).m_strUid;
  ASSERT_FALSE(uid.empty());
  // The server holds the same to-do, as another organiser wrote it, under another name.
  ASSERT_EQ(PutForeign("elsewhere.ics", uid, "shared task renamed there"), 201);
  // A private schedule: its conflicts (whole texts of its items) are as private.
  ASSERT_EQ(::chmod(m_file.c_str(), 0600), 0);

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(ServerMembers().size(), 1u);
  EXPECT_EQ(Titles().size(), 1u);
  // Both sides had it without a common past: the schedule's version wins,
  // the server's is kept.
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"shared task"}));
  const std::string conflicts = ReadConflicts();
  EXPECT_NE(conflicts.find("shared task renamed there"), std::string::npos) << conflicts;
  struct stat st {};
  ASSERT_EQ(::stat((m_dir + "/home/work.conflicts.ics").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A link planted where the conflicts belong: the sync stops before the
// server's version could be lost, names the link, and writes nothing
// through it.
TEST_P(SyncTest, ALinkInTheConflictsPlaceStopsTheSyncAndIsLeftAlone) {
  Schedule({"shared task"});
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(m_file).Ok());
  const std::string uid = doc.Item(0).m_strUid;
  ASSERT_EQ(PutForeign("elsewhere.ics", uid, "shared task renamed there"), 201);
  const std::string victim = m_dir + "/bashrc";
  std::ofstream(victim) << "export PATH=/usr/bin\n";
  const std::string place = m_dir + "/home/work.conflicts.ics";
  fs::create_symlink(victim, place);

  const CCliRun run = Sync();
  EXPECT_EQ(run.m_nExit, 1);
  EXPECT_NE(run.m_strErr.find(place + " はシンボリック リンクです。"), std::string::npos) << run.m_strErr;
  EXPECT_EQ(SlurpFile(victim), "export PATH=/usr/bin\n");
  EXPECT_TRUE(fs::is_symlink(place));
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"shared task renamed there"}))
      << "the server's version stays until it can be kept";
}

TEST_P(SyncTest, AMemberOfAnotherToDoUnderTheItemsNameStays) {
  Schedule({"mine"});
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(m_file).Ok());
  // Another organiser holds its own to-do in the file this item would take.
  ASSERT_EQ(PutForeign(doc.Item(0).m_strUid + ".ics", "theirs@example", "theirs"), 201);
  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"mine", "theirs"}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"mine", "theirs"}));
  EXPECT_NE(Sync().m_strOut.find("in step"), std::string::npos);
}

TEST_P(SyncTest, MembersAScheduleCannotTakeAreLeftAlone) {
  Schedule({"mine"});
  // A member with two to-dos (Radicale refuses one), a to-do dated outside
  // what a schedule holds.
  const std::string two =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
      "BEGIN:VTODO\r\nUID:a@example\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:first\r\nEND:VTODO\r\n"
      "BEGIN:VTODO\r\nUID:b@example\r\nDTSTAMP:20270101T000000Z\r\nSUMMARY:second\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";
  std::string far = ForeignTodo("far@example", "far away");
  far.replace(far.find("20270320"), 8, "21500320");
  if (ServerKind() == EServerKind::Xandikos) {
    ASSERT_TRUE(Replace(m_server->CollectionPath() + "two.ics", two));
  }
  ASSERT_TRUE(Replace(m_server->CollectionPath() + "far.ics", far));
  const std::map<std::string, std::string> before = ServerMembers();

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_NE(run.m_strOut.find("far.ics holds no to-do that a schedule can take"), std::string::npos)
      << run.m_strOut;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"mine"}));
  // They stay on the server as they were; a second sync says nothing of them.
  std::map<std::string, std::string> after = ServerMembers();
  after.erase(PathOfSummary("mine"));
  EXPECT_EQ(after, before);
  const CCliRun idle = Sync();
  EXPECT_EQ(idle.m_strOut.find("note:"), std::string::npos) << idle.m_strOut;
}

// The client's ways of listing a collection agree: change tracking from
// nothing, from a token the server forgot, and a calendar-query for
// servers without change tracking.
TEST_P(SyncTest, EveryWayOfListingGivesTheSameMembers) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PutForeign("t" + std::to_string(i) + ".ics", "t" + std::to_string(i) + "@example", "t"), 201);
  }
  CHttpSettings settings;
  settings.m_login = {true, kUser, kSecret};
  CHttpClient http(settings);
  CCollectionUrl url;
  ASSERT_TRUE(ParseCollectionUrl(m_server->CollectionUrl(), false, url).Ok());
  CCalDavClient dav(http, url);
  CCollectionInfo info;
  ASSERT_TRUE(dav.Probe(info).Ok());
  ASSERT_TRUE(info.m_bSyncCollection);
  const auto members = [](const CRemoteListing& listing) {
    std::map<std::string, std::string> out;
    for (const CRemoteRef& ref : listing.m_vPresent) out[ref.m_strPath] = ref.m_strEtag;
    return out;
  };
  CRemoteListing tracked;
  ASSERT_TRUE(dav.List(info, "", tracked).Ok());
  EXPECT_TRUE(tracked.m_bComplete);
  EXPECT_EQ(members(tracked).size(), 3u);
  EXPECT_FALSE(tracked.m_strSyncToken.empty());

  CRemoteListing forgotten;
  ASSERT_TRUE(dav.List(info, tracked.m_strSyncToken + "-forgotten", forgotten).Ok());
  EXPECT_TRUE(forgotten.m_bComplete);
  EXPECT_EQ(members(forgotten), members(tracked));

  CCollectionInfo plain = info;
  plain.m_bSyncCollection = false;
  CRemoteListing queried;
  ASSERT_TRUE(dav.List(plain, "", queried).Ok());
  EXPECT_TRUE(queried.m_bComplete);
  EXPECT_EQ(members(queried), members(tracked));

  // A delta since the token holds just what changed.
  ASSERT_TRUE(Remove(m_server->CollectionPath() + "t0.ics"));
  ASSERT_EQ(PutForeign("t3.ics", "t3@example", "t"), 201);
  CRemoteListing delta;
  ASSERT_TRUE(dav.List(info, tracked.m_strSyncToken, delta).Ok());
  EXPECT_FALSE(delta.m_bComplete);
  ASSERT_EQ(delta.m_vPresent.size(), 1u);
  EXPECT_EQ(delta.m_vPresent[0].m_strPath, m_server->CollectionPath() + "t3.ics");
  EXPECT_EQ(delta.m_vRemoved, (std::vector<std::string>{m_server->CollectionPath() + "t0.ics"}));
}

TEST_P(SyncTest, ChangesOnEitherSideReachTheOther) {
  Schedule({"keep", "change here", "delete here", "change there", "delete there"});
  ASSERT_EQ(Sync().m_nExit, 0);

  Edit([](CSceduleDoc& doc) {
    doc.Item(IndexOf(doc, "change here")).m_strTitle = "changed here";
    doc.RemoveItem(IndexOf(doc, "delete here"));
    ASSERT_TRUE(doc.AddItem(NewItem("added here")));
  });
  const std::string changeThere = PathOfSummary("change there");
  const std::string deleteThere = PathOfSummary("delete there");
  ASSERT_FALSE(changeThere.empty());
  std::string ics = ServerMembers()[changeThere];
  ics = WithSummary(ics, "changed there");
  ASSERT_TRUE(Replace(changeThere, ics));
  ASSERT_TRUE(Remove(deleteThere));
  ASSERT_EQ(PutForeign("new-there.ics", "new-there@example", "added there"), 201);

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_NE(run.m_strOut.find(
                "to the server 1 added, 1 changed, 1 deleted; from the server 1 added, 1 changed, 1 deleted"),
            std::string::npos)
      << run.m_strOut;
  const std::vector<std::string> expected = {"added here", "added there", "changed here", "changed there",
                                             "keep"};
  EXPECT_EQ(Titles(), expected);
  EXPECT_EQ(ServerSummaries(), expected);
  EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));

  const std::string token = SyncToken();
  const CCliRun idle = Sync();
  EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
  EXPECT_EQ(SyncToken(), token);
}

// The server may change what an item says, never what program it starts.
TEST_P(SyncTest, AServersChangeKeepsTheSchedulesApplication) {
  Schedule({"report"});
  Edit([](CSceduleDoc& doc) { doc.Item(0).m_strAppPath = "/usr/bin/gnumeric"; });
  ASSERT_EQ(Sync().m_nExit, 0);
  const std::string path = PathOfSummary("report");
  ASSERT_FALSE(path.empty());
  std::string ics = WithSummary(ServerMembers()[path], "report as changed there");
  const std::string stored = "X-HIBINOTE-APP-PATH:%2Fusr%2Fbin%2Fgnumeric";
  const size_t app = ics.find(stored);
  ASSERT_NE(app, std::string::npos) << ics;
  ics.replace(app, stored.size(), "X-HIBINOTE-APP-PATH:%2Fbin%2Fsh");
  ASSERT_TRUE(Replace(path, ics));

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(m_file).Ok());
  ASSERT_EQ(doc.ItemCount(), 1);
  EXPECT_EQ(doc.Item(0).m_strTitle, "report as changed there") << run.m_strOut;
  EXPECT_EQ(doc.Item(0).m_strAppPath, "/usr/bin/gnumeric");
  // The application is kept, so no note says it was left out.
  EXPECT_EQ(run.m_strOut.find("--with-applications"), std::string::npos) << run.m_strOut;
}

TEST_P(SyncTest, BothSidesChangedTheScheduleWinsAndTheServersVersionIsKept) {
  Schedule({"plan"});
  ASSERT_EQ(Sync().m_nExit, 0);
  Edit([](CSceduleDoc& doc) { doc.Item(0).m_strTitle = "plan as changed here"; });
  const std::string path = PathOfSummary("plan");
  std::string ics = ServerMembers()[path];
  ics = WithSummary(ics, "plan as changed there");
  ASSERT_TRUE(Replace(path, ics));

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_NE(run.m_strOut.find(m_dir + "/home/work.conflicts.ics"), std::string::npos) << run.m_strOut;
  // The output names the item and the field that both sides changed.
  EXPECT_NE(run.m_strOut.find("\"plan as changed here\""), std::string::npos) << run.m_strOut;
  EXPECT_NE(run.m_strOut.find("changed on both sides in title"), std::string::npos) << run.m_strOut;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"plan as changed here"}));
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"plan as changed here"}));
  const std::string conflicts = ReadConflicts();
  EXPECT_NE(conflicts.find("SUMMARY:plan as changed there"), std::string::npos) << conflicts;
  EXPECT_EQ(conflicts.rfind("BEGIN:VCALENDAR", 0), 0u);
  EXPECT_NE(conflicts.find("END:VCALENDAR"), std::string::npos);

  // A second conflict adds to the same calendar.
  Edit([](CSceduleDoc& doc) { doc.Item(0).m_strTitle = "plan third"; });
  ics = ServerMembers()[path];
  ics = WithSummary(ics, "plan fourth");
  ASSERT_TRUE(Replace(path, ics));
  ASSERT_EQ(Sync().m_nExit, 0);
  const std::string both = ReadConflicts();
  EXPECT_NE(both.find("SUMMARY:plan as changed there"), std::string::npos);
  EXPECT_NE(both.find("SUMMARY:plan fourth"), std::string::npos);
  EXPECT_EQ(both.find("END:VCALENDAR"), both.rfind("END:VCALENDAR"));
  // The kept versions come back as a schedule of their own.
  const std::string back = m_dir + "/home/back.scd";
  const CCliRun imported =
      RunCli(HIBINOTE_CLI_PATH, {"import", "--ics", m_dir + "/home/work.conflicts.ics", back}, m_dir);
  ASSERT_EQ(imported.m_nExit, 0) << imported.m_strErr << imported.m_strOut;
  m_file = back;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"plan as changed there", "plan fourth"}));
}

TEST_P(SyncTest, ChangeWinsOverDeletion) {
  Schedule({"edited there", "edited here"});
  ASSERT_EQ(Sync().m_nExit, 0);
  const std::string there = PathOfSummary("edited there");
  const std::string here = PathOfSummary("edited here");
  // Deleted here, changed there; and changed here, deleted there.
  Edit([](CSceduleDoc& doc) {
    doc.RemoveItem(IndexOf(doc, "edited there"));
    doc.Item(IndexOf(doc, "edited here")).m_strTitle = "edited here again";
  });
  std::string ics = ServerMembers()[there];
  ics = WithSummary(ics, "edited there again");
  ASSERT_TRUE(Replace(there, ics));
  ASSERT_TRUE(Remove(here));

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  const std::vector<std::string> expected = {"edited here again", "edited there again"};
  EXPECT_EQ(Titles(), expected);
  EXPECT_EQ(ServerSummaries(), expected);
}

// Another client's to-do changed in the schedule keeps everything else it
// holds, byte for byte; fields the user did not touch are not rewritten
// from the schedule's narrower form.
TEST_P(SyncTest, AnEditKeepsWhatOtherProgramsKeepInTheToDo) {
  Schedule({"mine"});
  ASSERT_TRUE(Replace(m_server->CollectionPath() + "rich.ics", RichTodo()));
  std::string bare = ForeignTodo("bare@example", "no priority");
  const std::string open = "PRIORITY:5\r\nSTATUS:NEEDS-ACTION";
  bare.replace(bare.find(open), open.size(), "STATUS:CANCELLED");
  ASSERT_TRUE(Replace(m_server->CollectionPath() + "bare.ics", bare));
  const CCliRun first = Sync();
  ASSERT_EQ(first.m_nExit, 0) << first.m_strErr;
  // A cancelled to-do is no work to do: done here, with a notice.
  EXPECT_NE(first.m_strOut.find("CANCELLED"), std::string::npos) << first.m_strOut;
  const std::string richPath = m_server->CollectionPath() + "rich.ics";
  const std::string barePath = m_server->CollectionPath() + "bare.ics";
  const std::vector<std::string> rich = TodoLines(ServerMembers()[richPath]);
  const std::vector<std::string> bareBefore = TodoLines(ServerMembers()[barePath]);
  ASSERT_FALSE(rich.empty());
  {
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Load(m_file).Ok());
    EXPECT_EQ(doc.Item(IndexOf(doc, "no priority")).m_strProgress, kProgressDone);
  }

  Edit([](CSceduleDoc& doc) {
    for (int i = 0; i < doc.ItemCount(); ++i) {
      if (doc.Item(i).m_strUid == "rich@example") doc.Item(i).m_strProgress = "50";
    }
    doc.Item(IndexOf(doc, "no priority")).m_strTitle = "no priority, renamed";
  });
  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_NE(run.m_strOut.find("to the server 0 added, 2 changed"), std::string::npos) << run.m_strOut;
  const std::vector<std::string> after = TodoLines(ServerMembers()[richPath]);
  const std::vector<std::string> stamps = {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
  std::vector<std::string> changed = stamps;
  changed.insert(changed.end(), {"PERCENT-COMPLETE", "STATUS"});
  EXPECT_EQ(LinesWithout(after, changed), LinesWithout(rich, changed));
  EXPECT_EQ(ValueOf(after, "SEQUENCE"), "4");
  EXPECT_EQ(ValueOf(after, "PERCENT-COMPLETE"), "50");
  EXPECT_EQ(ValueOf(after, "STATUS"), "IN-PROCESS");
  EXPECT_NE(ValueOf(after, "LAST-MODIFIED"), "20261215T101010Z");
  EXPECT_EQ(ValueOf(after, "X-WR-CALNAME"), "(none)");

  // No priority stays none, and cancelled stays cancelled while the
  // progress is not edited.
  const std::vector<std::string> bareAfter = TodoLines(ServerMembers()[barePath]);
  changed = stamps;
  changed.push_back("SUMMARY");
  EXPECT_EQ(LinesWithout(bareAfter, changed), LinesWithout(bareBefore, changed));
  EXPECT_EQ(ValueOf(bareAfter, "SUMMARY"), "no priority\\, renamed");
  EXPECT_EQ(ValueOf(bareAfter, "PRIORITY"), "(none)");
  EXPECT_EQ(ValueOf(bareAfter, "STATUS"), "CANCELLED");
  EXPECT_NE(Sync().m_strOut.find("in step"), std::string::npos);
}

// A new item travels without the schedule's settings: they are the
// schedule's, not each to-do's.
TEST_P(SyncTest, AnUploadCarriesNoScheduleSettings) {
  Schedule({"plain"});
  Edit([](CSceduleDoc& doc) { doc.m_strSubTitle = "my list"; });
  ASSERT_EQ(Sync().m_nExit, 0);
  const auto members = ServerMembers();
  ASSERT_EQ(members.size(), 1u);
  const std::string& ics = members.begin()->second;
  for (const char* setting : {"X-WR-CALNAME", "X-HIBINOTE-FOLLOW-UP", "X-HIBINOTE-AUTO-DELETE",
                              "X-HIBINOTE-COLORS", "X-HIBINOTE-SUBTITLE"}) {
    EXPECT_EQ(ics.find(setting), std::string::npos) << setting << "\n" << ics;
  }
  EXPECT_NE(ics.find("SUMMARY:plain"), std::string::npos) << ics;
}

// Edits of different fields on both sides are both kept, everywhere.
TEST_P(SyncTest, EditsOfDifferentFieldsOnBothSidesAreBothKept) {
  Schedule({"report"});
  ASSERT_EQ(Sync().m_nExit, 0);
  Edit([](CSceduleDoc& doc) { doc.Item(0).m_strProgress = "60"; });
  const std::string path = PathOfSummary("report");
  std::string ics = WithSummary(ServerMembers()[path], "report renamed there");
  const size_t due = ics.find("DUE");
  ASSERT_NE(due, std::string::npos) << ics;
  ics.replace(due, ics.find_first_of("\r\n", due) - due, "DUE;VALUE=DATE:20270410");
  ASSERT_TRUE(Replace(path, ics));

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(m_file).Ok());
  ASSERT_EQ(doc.ItemCount(), 1);
  EXPECT_EQ(doc.Item(0).m_strTitle, "report renamed there");
  EXPECT_EQ(doc.Item(0).m_strMonth, " 4");
  EXPECT_EQ(doc.Item(0).m_strDay, "10");
  EXPECT_EQ(doc.Item(0).m_strProgress, "60");
  const std::vector<std::string> server = TodoLines(ServerMembers()[path]);
  EXPECT_EQ(ValueOf(server, "SUMMARY"), "report renamed there");
  bool dueKept = false;
  for (const std::string& line : server) dueKept = dueKept || line == "DUE;VALUE=DATE:20270410";
  EXPECT_TRUE(dueKept);
  EXPECT_EQ(ValueOf(server, "PERCENT-COMPLETE"), "60");
  EXPECT_NE(Sync().m_strOut.find("in step"), std::string::npos);
}

// A collection that lost every to-do the last sync saw (deleted and made
// anew, restored from an old copy) does not empty the schedule, nor does
// an emptied schedule empty the collection, unless asked.
TEST_P(SyncTest, AnEmptiedSideIsNotCopiedToTheOther) {
  Schedule({"one", "two", "three"});
  ASSERT_EQ(Sync().m_nExit, 0);
  ASSERT_TRUE(Remove(m_server->CollectionPath()));
  ASSERT_EQ(MakeCollection(m_server->CollectionPath(), "VTODO"), 201);
  const std::string before = SlurpFile(m_file);
  const CCliRun refused = Sync();
  EXPECT_EQ(refused.m_nExit, 1) << refused.m_strOut;
  EXPECT_NE(refused.m_strErr.find("none of the 3 to-dos"), std::string::npos) << refused.m_strErr;
  EXPECT_NE(refused.m_strErr.find("--allow-mass-delete"), std::string::npos) << refused.m_strErr;
  EXPECT_EQ(SlurpFile(m_file), before);
  EXPECT_TRUE(ServerMembers().empty());
  const CCliRun allowed = Sync({"--allow-mass-delete"});
  ASSERT_EQ(allowed.m_nExit, 0) << allowed.m_strErr;
  EXPECT_TRUE(Titles().empty());

  // The other way: the schedule lost its items.
  Schedule({"four", "five"});
  ASSERT_EQ(Sync().m_nExit, 0);
  Edit([](CSceduleDoc& doc) {
    while (doc.ItemCount() > 0) doc.RemoveItem(0);
  });
  const CCliRun emptied = Sync();
  EXPECT_EQ(emptied.m_nExit, 1) << emptied.m_strOut;
  EXPECT_NE(emptied.m_strErr.find("none of the 2 items"), std::string::npos) << emptied.m_strErr;
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"five", "four"}));
}

// One item deleted is a deletion, however small the schedule: the only
// item the last sync saw goes on the other side without being asked. A
// side that kept no more than one in ten of many is refused as emptied.
TEST_F(RadicaleSyncTest, OnlyLosingNearlyEverythingNeedsAllowMassDelete) {
  Schedule({"only"});
  ASSERT_EQ(Sync().m_nExit, 0);
  Edit([](CSceduleDoc& doc) { doc.RemoveItem(0); });
  const CCliRun here = Sync();
  ASSERT_EQ(here.m_nExit, 0) << here.m_strErr;
  EXPECT_NE(here.m_strOut.find("to the server 0 added, 0 changed, 1 deleted"), std::string::npos)
      << here.m_strOut;
  EXPECT_TRUE(ServerMembers().empty());

  Schedule({"only there"});
  ASSERT_EQ(Sync().m_nExit, 0);
  ASSERT_TRUE(Remove(PathOfSummary("only there")));
  const CCliRun there = Sync();
  ASSERT_EQ(there.m_nExit, 0) << there.m_strErr;
  EXPECT_NE(there.m_strOut.find("from the server 0 added, 0 changed, 1 deleted"), std::string::npos)
      << there.m_strOut;
  EXPECT_TRUE(Titles().empty());

  // Eight of ten gone here are deletions; nine of ten gone there are
  // refused, naming what is left.
  std::vector<std::string> titles;
  for (int i = 0; i < 10; ++i) titles.push_back("task " + std::to_string(i));
  Schedule(titles);
  ASSERT_EQ(Sync().m_nExit, 0);
  Edit([](CSceduleDoc& doc) {
    while (doc.ItemCount() > 2) doc.RemoveItem(2);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(doc.AddItem(NewItem("new " + std::to_string(i))));
  });
  const CCliRun deleted = Sync();
  ASSERT_EQ(deleted.m_nExit, 0) << deleted.m_strErr;
  EXPECT_NE(deleted.m_strOut.find("to the server 8 added, 0 changed, 8 deleted"), std::string::npos)
      << deleted.m_strOut;
  const std::vector<std::string> all = ServerSummaries();
  ASSERT_EQ(all.size(), 10u);
  for (size_t i = 1; i < all.size(); ++i) ASSERT_TRUE(Remove(PathOfSummary(all[i])));
  const std::string before = SlurpFile(m_file);
  const CCliRun refused = Sync();
  EXPECT_EQ(refused.m_nExit, 1) << refused.m_strOut;
  EXPECT_NE(refused.m_strErr.find("holds only 1 of the 10 to-dos"), std::string::npos) << refused.m_strErr;
  EXPECT_EQ(SlurpFile(m_file), before);
  const CCliRun allowed = Sync({"--allow-mass-delete"});
  ASSERT_EQ(allowed.m_nExit, 0) << allowed.m_strErr;
  EXPECT_EQ(Titles(), (std::vector<std::string>{all[0]}));
}

// Without its identity file the schedule's items keep the UIDs the server
// knows them by: nothing on the server changes, and an edit made there
// meanwhile arrives as an edit, not as a second item.
TEST_P(SyncTest, ALostIdentityFileChangesNothingOnTheServer) {
  Schedule({"alpha", "beta", "gamma"});
  ASSERT_EQ(Sync().m_nExit, 0);
  const std::string path = PathOfSummary("beta");
  ASSERT_TRUE(Replace(path, WithSummary(ServerMembers()[path], "beta edited there")));
  const auto before = ServerMembers();
  const std::string token = SyncToken();
  ASSERT_TRUE(fs::remove(m_dir + "/home/.work.scd.uids"));

  const CCliRun run = Sync();
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_EQ(ServerMembers(), before);
  EXPECT_EQ(SyncToken(), token);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha", "beta edited there", "gamma"}));
  EXPECT_NE(Sync().m_strOut.find("in step"), std::string::npos);

  // Lost again, and the schedule saved meanwhile (which keeps the fresh
  // UIDs its load gave): the items still take back the server's.
  ASSERT_TRUE(fs::remove(m_dir + "/home/.work.scd.uids"));
  Edit([](CSceduleDoc& doc) { doc.Item(IndexOf(doc, "gamma")).m_strMemo = "changed after the loss"; });
  std::set<std::string> paths;
  for (const auto& [member, ics] : ServerMembers()) paths.insert(member);
  const CCliRun again = Sync();
  ASSERT_EQ(again.m_nExit, 0) << again.m_strErr;
  EXPECT_NE(again.m_strOut.find("to the server 0 added, 1 changed, 0 deleted"), std::string::npos)
      << again.m_strOut;
  std::set<std::string> after;
  for (const auto& [member, ics] : ServerMembers()) after.insert(member);
  EXPECT_EQ(after, paths);
}

// Two syncs of a new schedule at once (a timer's and one started by hand)
// upload each item once.
TEST_P(SyncTest, TwoSyncsAtOnceLeaveNoDuplicate) {
  std::vector<std::string> titles;
  for (int i = 0; i < 40; ++i) titles.push_back("item " + std::to_string(100 + i));
  Schedule(titles);
  const auto start = [this](pid_t& pid) {
    pid = SpawnSync(Process({}), true);
    ASSERT_GT(pid, 0);
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    pid_t a = 0, b = 0;
    start(a);
    start(b);
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    ASSERT_EQ(::waitpid(b, &status, 0), b);
    EXPECT_EQ(ServerMembers().size(), titles.size());
    EXPECT_EQ(Titles(), titles);
    if (round == 0) {
      // Anew for the next round: an empty collection and no state.
      ASSERT_TRUE(Remove(m_server->CollectionPath()));
      ASSERT_EQ(MakeCollection(m_server->CollectionPath(), "VTODO"), 201);
      fs::remove_all(m_dir + "/state");
      ::unlink((m_dir + "/home/.work.scd.uids").c_str());
    }
  }
  const CCliRun idle = Sync();
  EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut << idle.m_strErr;
}

// Fails the test unless every failure below leaves the schedule as it was.
class SyncFailureTest : public SyncFixture {
 protected:
  void ExpectRefused(const CCliRun& run, const std::vector<std::string>& words) {
    EXPECT_EQ(run.m_nExit, 1) << run.m_strOut << run.m_strErr;
    for (const std::string& word : words)
      EXPECT_NE(run.m_strErr.find(word), std::string::npos) << run.m_strErr;
    for (const char* secret : {kSecret, "hidden-pw"}) EXPECT_EQ(run.m_strErr.find(secret), std::string::npos);
    EXPECT_EQ(run.m_strOut.find(kSecret), std::string::npos);
    EXPECT_EQ(ReadFile(m_file), m_before);
  }
  void Prepare() {
    Schedule({"one", "two"});
    m_before = ReadFile(m_file);
  }
  static std::string ReadFile(const std::string& path) { return SlurpFile(path); }
  std::string m_before;
};

TEST_F(SyncFailureTest, ServerAndLoginFailuresAreNamedAndChangeNothing) {
  Prepare();
  ASSERT_EQ(MakeCollection("/anna/events/", "VEVENT"), 201);
  const std::string origin = m_server->Origin();
  CSilentServer silent;
  CDroppingProxy proxy(m_server->Port(), 400);
  const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/anna/tasks/";
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/anna/tasks/";
  int closed = 0;
  {
    const int fd = ListenLoopback(closed);
    ::close(fd);  // nobody listens there any more
  }
  const std::string closedUrl = "http://127.0.0.1:" + std::to_string(closed) + "/anna/tasks/";
  const struct {
    const char* m_pszName;
    std::string m_strUrl;
    std::vector<std::string> m_vArgs;
    std::vector<std::string> m_vWords;
  } cases[] = {
      {"no such collection",
       origin + "/anna/nothing/",
       {},
       {origin + "/anna/nothing/", "no such collection", "404"}},
      {"events only", origin + "/anna/events/", {}, {origin + "/anna/events/", "no to-dos"}},
      {"not a calendar", origin + "/anna/", {}, {origin + "/anna/", "not a calendar"}},
      {"nobody listens", closedUrl, {}, {closedUrl, "cannot reach"}},
      {"no answer", silentUrl, {"--timeout", "1"}, {silentUrl, "did not answer within 1 seconds"}},
      {"dropped mid-answer", proxyUrl, {}, {proxyUrl, "closed the connection"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    ExpectRefused(Sync(c.m_vArgs, c.m_strUrl), c.m_vWords);
  }
  EXPECT_TRUE(ServerMembers().empty());
}

// Answers a sync cannot use are refused with what is wrong, whatever
// they cost to send: a failure, a redirect, something that is no
// multistatus, an answer that declares entities, one too large.
TEST_F(SyncFailureTest, AnswersOfAFaultyServerAreRefused) {
  Prepare();
  const auto http = [](const std::string& status, const std::string& body, const std::string& more = "") {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           more + "Connection: close\r\n\r\n" + body;
  };
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><d:multistatus "
      "xmlns:d=\"DAV:\"><d:response><d:href>&c;</d:href>"
      "</d:response></d:multistatus>";
  const struct {
    const char* m_pszName;
    std::string m_strAnswer;
    std::vector<std::string> m_vWords;
  } cases[] = {
      {"server failure", http("500 Internal Server Error", "oops"), {"server failed", "HTTP 500"}},
      {"unavailable", http("503 Service Unavailable", ""), {"server failed", "HTTP 503"}},
      {"redirect",
       http("301 Moved Permanently", "", "Location: http://elsewhere.example/\r\n"),
       {"redirects"}},
      {"not xml", http("207 Multi-Status", "<html>gateway"), {"not well-formed"}},
      {"entities", http("207 Multi-Status", bomb), {"document type"}},
      {"too large",
       http("207 Multi-Status", std::string(size_t{3} << 20, ' ')),
       {"larger than a sync accepts"}},
      {"forbidden", http("403 Forbidden", ""), {"refused the login", "HTTP 403"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CFixedAnswerServer server(c.m_strAnswer);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/anna/tasks/";
    std::vector<std::string> words = c.m_vWords;
    words.push_back(url);
    ExpectRefused(Sync({}, url), words);
  }
}

// --timeout bounds each request as a whole: a server that trickles a
// well-formed answer (faster than any stall limit) is given up at the
// timeout, not when it has finished.
TEST_F(SyncFailureTest, ATricklingServerIsGivenUpAtTheTimeout) {
  Prepare();
  const std::string body =
      "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
      "<d:response><d:href>/anna/tasks/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>"
      "<c:calendar/></d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
      "</d:response></d:multistatus>";
  CFixedAnswerServer server("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                            true);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/anna/tasks/";
  ExpectRefused(Sync({"--timeout", "2"}, url), {url, "did not answer within 2 seconds"});
}

// A server that names something other than a member of the collection (a
// backslash path that some servers read as a way out of it) has it left
// out, with a note.
TEST_F(SyncFailureTest, AnHrefThatIsNoMemberIsIgnoredWithANote) {
  Prepare();
  const std::string body =
      "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
      "<d:response><d:href>/anna/tasks/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>"
      "<c:calendar/></d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
      "<d:response><d:href>/anna/tasks/..\\other\\j.ics</d:href><d:propstat><d:prop><d:getetag>\"e\"</"
      "d:getetag>"
      "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>";
  CFixedAnswerServer server("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/anna/tasks/";
  const CCliRun run = Sync({}, url);
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  EXPECT_NE(run.m_strOut.find("the server named /anna/tasks/..\\other\\j.ics, which is no member of the "
                              "collection; ignored"),
            std::string::npos)
      << run.m_strOut;
  EXPECT_EQ(run.m_strOut.find("anna/tasks/\","), std::string::npos) << run.m_strOut;  // the collection itself
  EXPECT_EQ(Titles(), (std::vector<std::string>{"one", "two"}));
}

// The netrc file must be a regular file: a FIFO in its place (which would
// block a reader for ever) is refused at once.
TEST_F(SyncFailureTest, ANetrcThatIsNoRegularFileIsRefused) {
  Prepare();
  const std::string fifo = m_dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefused(Sync({"--netrc-file", fifo}), {fifo, "not a regular file"});
}

TEST_F(SyncFailureTest, AMalformedCommandLineIsAUsageError) {
  Prepare();
  const std::vector<std::vector<std::string>> lines = {
      {"sync", m_file},
      {"sync", m_file, m_server->CollectionUrl(), "extra"},
      {"sync", "--timeout", "0", m_file, m_server->CollectionUrl()},
      {"sync", "--timeout", "soon", m_file, m_server->CollectionUrl()},
      {"sync", "--password", "x", m_file, m_server->CollectionUrl()},
  };
  for (const std::vector<std::string>& line : lines) {
    SCOPED_TRACE(line.size());
    std::vector<std::string> argv = {HIBINOTE_CLI_PATH};
    argv.insert(argv.end(), line.begin(), line.end());
    const CCliRun run = RunProgram({argv, m_dir + "/home", m_dir + "/io-", {}});
    EXPECT_EQ(run.m_nExit, 2) << run.m_strErr;
    EXPECT_NE(run.m_strErr.find("usage: hibinote-cli sync"), std::string::npos) << run.m_strErr;
  }
  EXPECT_TRUE(SlurpFile(m_file) == m_before);
}

// A task list shared read-only: reading works, the first write is
// refused with its own message, and the schedule stays as it was.
TEST_F(SyncFailureTest, AReadOnlyTaskListIsNamedAsSuch) {
  Prepare();
  ASSERT_EQ(Sync().m_nExit, 0);
  const std::string rights = m_dir + "/rights";
  std::ofstream(rights) << "[principal]\nuser: .+\ncollection: {user}\npermissions: R\n"
                        << "[tasks]\nuser: .+\ncollection: {user}/tasks\npermissions: r\n"
                        << "[root]\nuser: .*\ncollection:\npermissions: R\n";
  m_server->Stop();
  m_server->UseRights(rights);
  ASSERT_EQ(m_server->Start(), "");
  Edit([](CSceduleDoc& doc) { doc.Item(0).m_strTitle = "one, changed"; });
  m_before = SlurpFile(m_file);
  ExpectRefused(Sync(), {"does not let this login change", "HTTP 403", m_server->CollectionPath()});
}

TEST_F(SyncFailureTest, ARefusedLoginIsNamedWithoutTheSecret) {
  Prepare();
  WriteNetrc("wrong password", 0600);
  ExpectRefused(Sync(), {m_server->CollectionUrl(), "refused the login", "401", "netrc"});
  ::unlink((m_dir + "/home/.netrc").c_str());
  ExpectRefused(Sync(), {"refused the login", "machine 127.0.0.1"});
}

TEST_F(SyncFailureTest, LoginsAndAddressesAreChecked) {
  Prepare();
  const std::string withLogin =
      "http://anna:hidden-pw@127.0.0.1:" + std::to_string(m_server->Port()) + "/anna/tasks/";
  const struct {
    const char* m_pszName;
    std::string m_strUrl;
    std::vector<std::string> m_vArgs;
    std::vector<std::string> m_vWords;
  } cases[] = {
      {"login in the address", withLogin, {}, {"holds a login", "~/.netrc", "http://127.0.0.1:"}},
      {"plain http elsewhere", "http://calendar.invalid/tasks/", {}, {"plain http", "--allow-http"}},
      {"not http", "ftp://127.0.0.1/tasks/", {}, {"neither https nor http"}},
      {"missing netrc given",
       m_server->CollectionUrl(),
       {"--netrc-file", m_dir + "/none"},
       {m_dir + "/none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    ExpectRefused(Sync(c.m_vArgs, c.m_strUrl), c.m_vWords);
  }
  // A netrc that others may read is refused, whichever way it is named.
  WriteNetrc(kSecret, 0640);
  ExpectRefused(Sync(), {".netrc", "chmod 600"});
  ExpectRefused(Sync({"--netrc-file", m_dir + "/home/.netrc"}), {"chmod 600"});
  // Given explicitly and private, it is read.
  WriteNetrc(kSecret, 0600);
  fs::rename(m_dir + "/home/.netrc", m_dir + "/login");
  EXPECT_EQ(Sync({"--netrc-file", m_dir + "/login"}).m_nExit, 0);
}

TEST_F(SyncFailureTest, RefusesAScheduleHeldModifiedByTheWindowProgram) {
  Prepare();
  ::setenv("XDG_RUNTIME_DIR", (m_dir + "/run").c_str(), 1);
  CEditMarker marker;
  ASSERT_TRUE(marker.Hold(m_file));
  ExpectRefused(Sync(), {m_file, "unsaved changes"});
  EXPECT_TRUE(ServerMembers().empty());
  marker.Release();
  EXPECT_EQ(Sync().m_nExit, 0);
}

TEST_F(SyncFailureTest, AProtectedScheduleNeedsItsPasswordWhichStaysHome) {
  CSceduleDoc doc;
  ASSERT_TRUE(doc.AddItem(NewItem("private")));
  doc.m_strPassword = "OPEN SESAME";
  ASSERT_TRUE(doc.Save(m_file).Ok());
  m_before = SlurpFile(m_file);
  ExpectRefused(Sync(), {"--password-stdin"});
  ExpectRefused(RunProgram(Process({"--password-stdin"}), "wrong\n"), {});
  EXPECT_TRUE(ServerMembers().empty());
  const CCliRun run = RunProgram(Process({"--password-stdin"}), "open sesame\n");
  ASSERT_EQ(run.m_nExit, 0) << run.m_strErr;
  const auto members = ServerMembers();
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members.begin()->second.find("PASSWORD"), std::string::npos) << members.begin()->second;
}

// The network goes away at some point of a sync (after a number of bytes
// of the server's answers): the schedule stays as it was, and a later sync
// finishes the job without duplicates, whichever step was cut.
TEST_F(RadicaleSyncTest, ANetworkLostMidwayLosesNothing) {
  std::vector<std::string> titles;
  for (int i = 0; i < 40; ++i) titles.push_back("here " + std::to_string(100 + i));
  Schedule(titles);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(PutForeign("phone-" + std::to_string(i) + ".ics", "phone-" + std::to_string(i) + "@example",
                         "there " + std::to_string(i)),
              201);
    titles.push_back("there " + std::to_string(i));
  }
  std::sort(titles.begin(), titles.end());
  const std::string before = SlurpFile(m_file);
  // Larger and larger budgets cut later and later steps: the probe, the
  // list, the fetch, the uploads. Each run that was cut must have failed
  // and left the schedule as it was.
  int cuts = 0;
  for (size_t budget = 500; budget < 40000; budget += 1500) {
    SCOPED_TRACE(budget);
    CDroppingProxy proxy(m_server->Port(), budget);
    const CCliRun run =
        Sync({}, "http://127.0.0.1:" + std::to_string(proxy.Port()) + m_server->CollectionPath());
    // The sync finished (its last request, a check of its own writes, may
    // be cut without harm).
    if (run.m_nExit == 0) break;
    ++cuts;
    EXPECT_TRUE(proxy.Cut());
    EXPECT_EQ(run.m_nExit, 1) << run.m_strOut;
    EXPECT_TRUE(SlurpFile(m_file) == before);
  }
  EXPECT_GE(cuts, 5);
  const CCliRun next = Sync();
  ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
  EXPECT_EQ(ServerMembers().size(), 50u);
  EXPECT_EQ(Titles(), titles);
  EXPECT_EQ(ServerSummaries(), titles);
  EXPECT_NE(Sync().m_strOut.find("in step"), std::string::npos);
}

// Over https the server's certificate is always checked: one that no CA
// of the system vouches for is refused unless given with --cacert.
class TlsSyncTest : public SyncFailureTest {
 protected:
  bool UsesTls() const override { return true; }
};

TEST_F(TlsSyncTest, AnUntrustedCertificateIsRefusedAndAGivenCaIsTrusted) {
  Prepare();
  ASSERT_EQ(m_server->CollectionUrl().rfind("https://", 0), 0u);
  ExpectRefused(Sync(), {m_server->CollectionUrl(), "certificate", "--cacert"});
  EXPECT_TRUE(ServerMembers().empty());
  // A certificate for another name is refused even with its CA given.
  const std::string otherName = "https://localhost:" + std::to_string(m_server->Port()) + "/anna/tasks/";
  ExpectRefused(Sync({"--cacert", m_strCa}, otherName), {otherName});
  const CCliRun trusted = Sync({"--cacert", m_strCa});
  ASSERT_EQ(trusted.m_nExit, 0) << trusted.m_strErr;
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"one", "two"}));
}

// A server that will not take one item (here: too large for it) keeps
// the others in step; the item stays in the schedule and is offered again.
class LimitedServerSyncTest : public RadicaleSyncTest {
 protected:
  size_t RequestLimit() const override { return 6000; }
};

TEST_F(LimitedServerSyncTest, AnItemTheServerRefusesStopsNoOther) {
  CSceduleDoc doc;
  ASSERT_TRUE(doc.AddItem(NewItem("small")));
  auto big = NewItem("big");
  big->m_strMemo = std::string(8000, 'x');
  ASSERT_TRUE(doc.AddItem(std::move(big)));
  ASSERT_TRUE(doc.AddItem(NewItem("also small")));
  ASSERT_TRUE(doc.Save(m_file).Ok());
  ASSERT_TRUE(doc.Load(m_file).Ok());
  const std::string bigUid = doc.Item(1).m_strUid;
  ASSERT_EQ(PutForeign("phone.ics", "phone@example", "from the phone"), 201);

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const CCliRun sync = Sync();
    ASSERT_EQ(sync.m_nExit, 0) << sync.m_strErr;
    EXPECT_NE(sync.m_strOut.find("refused the to-do (HTTP 413)"), std::string::npos) << sync.m_strOut;
    EXPECT_NE(sync.m_strOut.find(bigUid), std::string::npos) << sync.m_strOut;
    EXPECT_EQ(sync.m_strOut.find("in step"), std::string::npos) << sync.m_strOut;
    EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"also small", "from the phone", "small"}));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"also small", "big", "from the phone", "small"}));
  }
}

// A long sync on a terminal says how far it is on standard error; into a
// file or a pipe it says nothing of the kind.
TEST_F(RadicaleSyncTest, ProgressIsShownOnATerminalOnly) {
  std::vector<std::string> titles;
  for (int i = 0; i < 30; ++i) titles.push_back("task " + std::to_string(100 + i));
  Schedule(titles);
  CCliProcess process = Process({});
  std::string line;
  for (const std::string& arg : process.m_argv) line += (line.empty() ? "" : " ") + arg;
  // script(1) gives the sync a terminal of its own.
  process.m_argv = {"/usr/bin/script", "-qec", line, "/dev/null"};
  const CCliRun run = RunProgram(process);
  ASSERT_EQ(run.m_nExit, 0) << run.m_strOut << run.m_strErr;
  EXPECT_NE(run.m_strOut.find("30/30 to-dos"), std::string::npos) << run.m_strOut;
  Edit([](CSceduleDoc& doc) {
    for (int i = 0; i < doc.ItemCount(); ++i) doc.Item(i).m_strMemo = "again";
  });
  const CCliRun plain = Sync();
  ASSERT_EQ(plain.m_nExit, 0) << plain.m_strErr;
  EXPECT_EQ(plain.m_strErr.find("to-dos"), std::string::npos) << plain.m_strErr;
  EXPECT_EQ(plain.m_strOut.find("30/30"), std::string::npos) << plain.m_strOut;
}

// Killed at some point while it uploads, the sync leaves the schedule
// whole; the next one finishes without duplicates.
TEST_F(RadicaleSyncTest, AKilledSyncIsFinishedByTheNextWithoutDuplicates) {
  std::vector<std::string> titles;
  for (int i = 0; i < 150; ++i) titles.push_back("task " + std::to_string(1000 + i));
  Schedule(titles);
  ASSERT_EQ(PutForeign("phone-1.ics", "phone-1@example", "from the phone"), 201);
  const std::string before = SlurpFile(m_file);

  const pid_t pid = SpawnSync(Process({}), false);
  ASSERT_GT(pid, 0);
  // Kill it once a few dozen of its uploads are on the server.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_server->StoredMembers() < 40 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the sync ended before it was killed";
  EXPECT_LT(m_server->StoredMembers(), 151u);
  EXPECT_EQ(SlurpFile(m_file), before);  // whole, and not yet changed

  const CCliRun next = Sync();
  ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
  EXPECT_EQ(ServerMembers().size(), 151u);
  std::vector<std::string> all = titles;
  all.push_back("from the phone");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(Titles(), all);
  EXPECT_EQ(ServerSummaries(), all);
  const CCliRun idle = Sync();
  EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
}

}  // namespace

// Killed between its writes and its saves, the sync leaves the server
// newer than its state. The user's later change of such an item in the
// schedule (a deletion, a title set back, an item deleted there taken
// back from a copy) must win at the next sync, not the killed sync's
// write. The sync stops itself after its first write the server took
// (a hook for tests), and is killed there.
TEST_F(RadicaleSyncTest, AnEditAfterAKilledSyncIsNotUndoneByItsWrites) {
  enum class ELater { DeleteHere, RevertHere, TakeBackDeleted };
  struct CCase {
    const char* m_pszName;
    ELater m_eLater;
    std::vector<std::string> m_vHere;   // titles after the next sync
    std::vector<std::string> m_vThere;  // summaries after it
  };
  // Before the killed sync alpha and beta are renamed (in the last case
  // beta is deleted); X is the renamed one it wrote, "other" the other.
  const CCase cases[] = {
      {"deleted here", ELater::DeleteHere, {"gamma", "other edited"}, {"gamma", "other edited"}},
      {"set back here", ELater::RevertHere, {"X", "gamma", "other edited"}, {"X", "gamma", "other edited"}},
      {"taken back here", ELater::TakeBackDeleted, {"alpha", "beta", "gamma"}, {"alpha", "beta", "gamma"}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    fs::remove_all(m_dir + "/state");
    fs::remove(m_dir + "/home/.work.scd.uids");
    for (const auto& [path, ics] : ServerMembers()) ASSERT_TRUE(Remove(path));
    Schedule({"alpha", "beta", "gamma"});
    ASSERT_EQ(Sync().m_nExit, 0);
    const std::string copy = SlurpFile(m_file);
    const std::string copyUids = SlurpFile(m_dir + "/home/.work.scd.uids");
    if (c.m_eLater == ELater::TakeBackDeleted) {
      Edit([](CSceduleDoc& doc) { doc.RemoveItem(IndexOf(doc, "beta")); });
    } else {
      Edit([](CSceduleDoc& doc) {
        doc.Item(IndexOf(doc, "alpha")).m_strTitle = "alpha edited";
        doc.Item(IndexOf(doc, "beta")).m_strTitle = "beta edited";
      });
    }
    const std::string before = SlurpFile(m_file);

    ASSERT_NO_FATAL_FAILURE(KillSyncAt("1", "the sync ended before its first write was answered"));
    EXPECT_EQ(SlurpFile(m_file), before);  // not yet saved

    // The item the killed sync wrote, and the other.
    std::string written, other;
    for (const std::string& summary : ServerSummaries()) {
      if (summary == "alpha edited" || summary == "beta edited") written = summary;
    }
    if (c.m_eLater != ELater::TakeBackDeleted) {
      ASSERT_FALSE(written.empty());
      other = written == "alpha edited" ? "beta edited" : "alpha edited";
    } else {
      ASSERT_EQ(ServerSummaries(), (std::vector<std::string>{"alpha", "gamma"}));
    }
    const std::string old = written.substr(0, written.find(' '));
    switch (c.m_eLater) {
      case ELater::DeleteHere: Edit([&](CSceduleDoc& doc) { doc.RemoveItem(IndexOf(doc, written)); }); break;
      case ELater::RevertHere:
        Edit([&](CSceduleDoc& doc) { doc.Item(IndexOf(doc, written)).m_strTitle = old; });
        break;
      case ELater::TakeBackDeleted: {
        std::ofstream(m_file, std::ios::binary | std::ios::trunc) << copy;
        std::ofstream(m_dir + "/home/.work.scd.uids", std::ios::binary | std::ios::trunc) << copyUids;
        break;
      }
    }

    const CCliRun next = Sync();
    ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
    EXPECT_EQ(next.m_strOut.find("taken back"), std::string::npos) << next.m_strOut;
    const auto expected = [&](std::vector<std::string> titles) {
      for (std::string& title : titles) {
        if (title == "X") title = old;
        if (title == "other edited") title = other;
      }
      std::sort(titles.begin(), titles.end());
      return titles;
    };
    EXPECT_EQ(Titles(), expected(c.m_vHere));
    EXPECT_EQ(ServerSummaries(), expected(c.m_vThere));
    EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));
    const CCliRun idle = Sync();
    EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
    std::vector<std::string> left = Names(m_dir + "/state/hibinote/sync");
    std::erase_if(left, [](const std::string& name) { return !name.ends_with(".journal"); });
    EXPECT_TRUE(left.empty());  // spent once the state is saved
  }
}

// Killed between the schedule's save and the state's, the sync leaves in
// the schedule what it merged in from the server. That version is the one
// both sides agreed on: the user's later deletion of the item, or setting
// back what came from the server, must win at the next sync.
TEST_F(RadicaleSyncTest, AMergeSavedInTheScheduleBeforeAKillIsTheAgreedVersion) {
  enum class ELater { Nothing, DeleteHere, SetBackHere };
  const struct {
    const char* m_pszName;
    ELater m_eLater;
    std::vector<std::string> m_vTitles;  // on both sides after the next sync
  } cases[] = {
      {"kept", ELater::Nothing, {"alpha from the phone"}},
      {"deleted here", ELater::DeleteHere, {}},
      {"set back here", ELater::SetBackHere, {"alpha"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    fs::remove_all(m_dir + "/state");
    fs::remove(m_dir + "/home/.work.scd.uids");
    for (const auto& [path, ics] : ServerMembers()) ASSERT_TRUE(Remove(path));
    Schedule({"alpha"});
    ASSERT_EQ(Sync().m_nExit, 0);
    // Changed on both sides, in different fields: the sync merges them.
    const std::string path = PathOfSummary("alpha");
    ASSERT_TRUE(Replace(path, WithSummary(ServerMembers().at(path), "alpha from the phone")));
    Edit([](CSceduleDoc& doc) { doc.Item(0).m_strProgress = "60"; });

    ASSERT_NO_FATAL_FAILURE(KillSyncAt("schedule", "the sync ended before it saved its state"));
    ASSERT_EQ(Titles(), (std::vector<std::string>{"alpha from the phone"}));
    ASSERT_EQ(ServerSummaries(), (std::vector<std::string>{"alpha from the phone"}));

    switch (c.m_eLater) {
      case ELater::Nothing: break;
      case ELater::DeleteHere: Edit([](CSceduleDoc& doc) { doc.RemoveItem(0); }); break;
      case ELater::SetBackHere: Edit([](CSceduleDoc& doc) { doc.Item(0).m_strTitle = "alpha"; }); break;
    }
    const CCliRun next = Sync();
    ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
    EXPECT_EQ(next.m_strOut.find("taken back"), std::string::npos) << next.m_strOut;
    EXPECT_EQ(Titles(), c.m_vTitles);
    EXPECT_EQ(ServerSummaries(), c.m_vTitles);
    EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Load(m_file).Ok());
    if (doc.ItemCount() == 1) {
      EXPECT_EQ(doc.Item(0).m_strProgress, "60");
    }
    const CCliRun idle = Sync();
    EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
  }
}

// Killed while it saves the schedule, after the schedule's file and
// before its identity file, the sync leaves the to-dos it took from the
// server (new, or changed there) in the schedule with no UIDs kept for
// them; the next load gives them fresh ones. The next sync must know them
// as the server's to-dos they are, not send them back and take them again.
TEST_F(RadicaleSyncTest, ToDosTakenBeforeAKillInTheSchedulesSaveAreNotDoubled) {
  Schedule({"alpha"});
  ASSERT_EQ(Sync().m_nExit, 0);
  const std::string uids = SlurpFile(m_dir + "/home/.work.scd.uids");
  const std::string path = PathOfSummary("alpha");
  ASSERT_TRUE(Replace(path, WithSummary(ServerMembers().at(path), "alpha from the phone")));
  ASSERT_EQ(PutForeign("phone-1.ics", "phone-1@example", "from the phone"), 201);
  ASSERT_EQ(PutForeign("phone-2.ics", "phone-2@example", "from the phone too"), 201);

  ASSERT_NO_FATAL_FAILURE(KillSyncAt("schedule", "the sync ended before it saved its state"));
  const std::vector<std::string> all = {"alpha from the phone", "from the phone", "from the phone too"};
  ASSERT_EQ(Titles(), all);
  // As the kill before the identity file's save left it: the sync had
  // sent nothing, so it had no journal yet either.
  std::ofstream(m_dir + "/home/.work.scd.uids", std::ios::binary | std::ios::trunc) << uids;
  const std::string folder = m_dir + "/state/hibinote/sync";
  for (const std::string& name : Names(folder)) {
    if (name.ends_with(".journal")) fs::remove(folder + "/" + name);
  }

  const CCliRun next = Sync();
  ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
  EXPECT_EQ(Titles(), all) << next.m_strOut;
  EXPECT_EQ(ServerSummaries(), all);
  EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Load(m_file).Ok());
  std::set<std::string> held;
  for (int i = 0; i < doc.ItemCount(); ++i) held.insert(doc.Item(i).m_strUid);
  EXPECT_EQ(held.count("phone-1@example"), 1u);
  EXPECT_EQ(held.count("phone-2@example"), 1u);
  const CCliRun idle = Sync();
  EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
}

// Killed after it saved its state and before it removed its journal, the
// sync leaves a spent journal. A later sync that ends early must not keep
// it for a time when the state is gone (deleted by the user, to send the
// schedule again): begun over no state, it would pass for that state's.
TEST_F(RadicaleSyncTest, ASpentJournalIsNotTakenOnceTheStateIsDeleted) {
  Schedule({"alpha"});
  CCliProcess process = Process({});
  process.m_env.push_back("HIBINOTE_TEST_SYNC_STOP_AFTER=schedule");
  const pid_t pid = SpawnSync(process, false);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the sync ended before it saved its state";
  const std::string folder = m_dir + "/state/hibinote/sync";
  std::string journal;
  for (const std::string& name : Names(folder)) {
    if (name.ends_with(".journal")) journal = folder + "/" + name;
  }
  ASSERT_FALSE(journal.empty());
  const std::string spent = SlurpFile(journal);
  ::kill(pid, SIGCONT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // As a kill just before the journal's removal would have left it.
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << spent;
  ::chmod(journal.c_str(), 0600);

  // A sync that ends early, after it has read the state and the journal.
  WriteNetrc("wrong", 0600);
  EXPECT_NE(Sync().m_nExit, 0);
  WriteNetrc(kSecret, 0600);

  // The task list is emptied; the user deletes the sync state to send
  // the schedule there again.
  for (const auto& [path, ics] : ServerMembers()) ASSERT_TRUE(Remove(path));
  for (const std::string& name : Names(folder)) {
    if (name.ends_with(".state")) fs::remove(folder + "/" + name);
  }
  const CCliRun next = Sync();
  ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
  EXPECT_EQ(Titles(), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(ServerSummaries(), (std::vector<std::string>{"alpha"}));
}

// Killed between the schedule's save and the state's, the sync leaves in
// the schedule what it took from the server alone. Those versions are the
// agreed ones: the user's later deletion, or setting back what came from
// the server, must win at the next sync.
TEST_F(RadicaleSyncTest, ToDosTakenBeforeAKillAreTheAgreedVersion) {
  enum class ELater { DeleteChanged, SetBackChanged, DeleteNew };
  const struct {
    const char* m_pszName;
    ELater m_eLater;
    std::vector<std::string> m_vTitles;  // on both sides after the next sync
  } cases[] = {
      {"a change deleted here", ELater::DeleteChanged, {"from the phone"}},
      {"a change set back here", ELater::SetBackChanged, {"alpha", "from the phone"}},
      {"a new one deleted here", ELater::DeleteNew, {"alpha from the phone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    fs::remove_all(m_dir + "/state");
    fs::remove(m_dir + "/home/.work.scd.uids");
    for (const auto& [path, ics] : ServerMembers()) ASSERT_TRUE(Remove(path));
    Schedule({"alpha"});
    ASSERT_EQ(Sync().m_nExit, 0);
    const std::string path = PathOfSummary("alpha");
    ASSERT_TRUE(Replace(path, WithSummary(ServerMembers().at(path), "alpha from the phone")));
    ASSERT_EQ(PutForeign("phone-1.ics", "phone-1@example", "from the phone"), 201);

    ASSERT_NO_FATAL_FAILURE(KillSyncAt("schedule", "the sync ended before it saved its state"));
    ASSERT_EQ(Titles(), (std::vector<std::string>{"alpha from the phone", "from the phone"}));

    switch (c.m_eLater) {
      case ELater::DeleteChanged:
        Edit([](CSceduleDoc& doc) { doc.RemoveItem(IndexOf(doc, "alpha from the phone")); });
        break;
      case ELater::SetBackChanged:
        Edit([](CSceduleDoc& doc) { doc.Item(IndexOf(doc, "alpha from the phone")).m_strTitle = "alpha"; });
        break;
      case ELater::DeleteNew:
        Edit([](CSceduleDoc& doc) { doc.RemoveItem(IndexOf(doc, "from the phone")); });
        break;
    }
    const CCliRun next = Sync();
    ASSERT_EQ(next.m_nExit, 0) << next.m_strErr;
    EXPECT_EQ(next.m_strOut.find("taken back"), std::string::npos) << next.m_strOut;
    EXPECT_EQ(Titles(), c.m_vTitles);
    EXPECT_EQ(ServerSummaries(), c.m_vTitles);
    EXPECT_FALSE(fs::exists(m_dir + "/home/work.conflicts.ics"));
    const CCliRun idle = Sync();
    EXPECT_NE(idle.m_strOut.find("in step"), std::string::npos) << idle.m_strOut;
  }
}
