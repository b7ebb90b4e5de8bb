// The parts of the sync that need no server: netrc files, collection
// addresses, multistatus answers, the sync state and its journal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "model/schedule_doc.h"
#include "sync/collection_url.h"
#include "sync/dav_xml.h"
#include "sync/netrc.h"
#include "sync/sync_engine.h"
#include "sync/sync_journal.h"
#include "sync/sync_state.h"

namespace {

using namespace hibinote;
namespace fs = std::filesystem;

// The table runs FindNetrcLogin on text alone, with no file involved. Words are read across line
// breaks, host names compare without regard to case, and a quoted password loses its quotes and
// the backslash before an inner quote. The default entry answers for a host that no machine entry
// names, as c.example gets anon.
TEST(Netrc, FindsTheLoginOfTheHostAsCurlDoes) {
  const struct {
    const char* m_pszText;
    // Lower case in the table, while one text spells the same host B.Example and still has to
    // match.
    const char* m_pszHost;
    bool m_bFound;
    // Empty when no entry matches, so the loop also checks that a failed search hands back no
    // half-read login.
    const char* m_pszLogin;
    const char* m_pszPassword;
  } cases[] = {
      {"machine a.example login ann password one\nmachine b.example login bob password two\n", "b.example",
       true, "bob", "two"},
      {"machine B.Example login bob password two", "b.example", true, "bob", "two"},
      {"machine a.example\n  login ann\n  password \"with space \\\" quote\"\n", "a.example", true, "ann",
       "with space \" quote"},
      {"machine a.example login ann password one\ndefault login anon password any\n", "c.example", true,
       "anon", "any"},
      {"machine a.example login ann password one\n", "c.example", false, "", ""},
      // The first matching entry counts; a macro's lines are not entries.
      {"machine a.example login first password 1\nmachine a.example login second password 2\n", "a.example",
       true, "first", "1"},
      {"macdef init\nmachine a.example login fake password fake\n\nmachine a.example login real password "
       "ok\n",
       "a.example", true, "real", "ok"},
      {"# comment machine a.example login x password y\nmachine a.example login ann password one\n",
       "a.example", true, "ann", "one"},
      // A host named like a keyword's value is not a host.
      {"machine x login a.example password p\n", "a.example", false, "", ""},
  };
  for (const auto& c : cases) {
    // Puts the netrc text into a failure message, since one assertion line serves the whole table.
    SCOPED_TRACE(c.m_pszText);
    const CNetrcLogin login = FindNetrcLogin(c.m_pszText, c.m_pszHost);
    EXPECT_EQ(login.m_bFound, c.m_bFound);
    EXPECT_EQ(login.m_strLogin, c.m_pszLogin);
    EXPECT_EQ(login.m_strPassword, c.m_pszPassword);
  }
}

// Permissions are judged before the password is handed out, and the third argument of
// ReadNetrcLogin decides whether a missing file is an error or just no login.
TEST(Netrc, AFileOthersMayReadIsRefusedAndAMissingOneIsNoLogin) {
  // The process id in the folder name keeps test runs that go on at the same time out of each
  // other's files.
  const std::string dir = fs::temp_directory_path() / ("hibinote-netrc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/netrc";
  std::ofstream(path) << "machine h login u password secret-word\n";
  // Mode 0620 lets the group write but not read, so the refusal covers more than reading by
  // others.
  for (const mode_t mode : {0644, 0640, 0604, 0620}) {
    ::chmod(path.c_str(), mode);
    CNetrcLogin login;
    const CStatus read = ReadNetrcLogin(path, "h", true, login);
    EXPECT_FALSE(read.Ok());
    // The error has to name the remedy, because the user sees only this text.
    EXPECT_NE(read.Error().find("chmod 600"), std::string::npos) << mode;
    // An error text may end up in a log or on a screen, so the password must not be quoted in it.
    EXPECT_EQ(read.Error().find("secret-word"), std::string::npos);
    EXPECT_FALSE(login.m_bFound);
  }
  ::chmod(path.c_str(), 0600);
  CNetrcLogin login;
  // Same file and same arguments as in the loop: the mode 0600 alone makes the difference.
  EXPECT_TRUE(ReadNetrcLogin(path, "h", true, login).Ok());
  EXPECT_EQ(login.m_strPassword, "secret-word");
  // The variable still holds the login of the read before, so this call must also clear it; a
  // caller would otherwise go on with an old password.
  EXPECT_TRUE(ReadNetrcLogin(dir + "/missing", "h", false, login).Ok());
  EXPECT_FALSE(login.m_bFound);
  // With true, the caller has asked for this very file, and its absence is an error.
  EXPECT_FALSE(ReadNetrcLogin(dir + "/missing", "h", true, login).Ok());
  fs::remove_all(dir);
}

// Plain http passes for loopback hosts without the flag and for others with it, and the flag opens
// no further scheme: ftp is refused although it is set. The host is compared whole, so
// 127.0.0.1.example does not count as loopback. User names, passwords and queries in the address
// are refused too.
TEST(CollectionUrl, AcceptsHttpsAndLoopbackHttpOnly) {
  const struct {
    const char* m_pszUrl;
    bool m_bAllowHttp;
    const char* m_pszDisplay;  // "" when refused
  } cases[] = {
      {"https://cloud.example/remote.php/dav/calendars/anna/tasks/", false,
       "https://cloud.example/remote.php/dav/calendars/anna/tasks/"},
      {"https://Cloud.Example:8443/dav/tasks", false, "https://cloud.example:8443/dav/tasks/"},
      {"http://127.0.0.1:5232/anna/tasks/", false, "http://127.0.0.1:5232/anna/tasks/"},
      {"http://localhost/anna/tasks/", false, "http://localhost/anna/tasks/"},
      {"http://[::1]:5232/anna/tasks/", false, "http://[::1]:5232/anna/tasks/"},
      {"http://cloud.example/tasks/", false, ""},
      {"http://127.0.0.1.example/tasks/", false, ""},
      {"http://cloud.example/tasks/", true, "http://cloud.example/tasks/"},
      {"https://anna:pw@cloud.example/tasks/", false, ""},
      {"https://anna@cloud.example/tasks/", false, ""},
      {"ftp://cloud.example/tasks/", true, ""},
      {"https://cloud.example/tasks/?x=1", false, ""},
      {"not a url", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszUrl);
    CCollectionUrl url;
    const CStatus parsed = ParseCollectionUrl(c.m_pszUrl, c.m_bAllowHttp, url);
    if (*c.m_pszDisplay == '\0') {
      EXPECT_FALSE(parsed.Ok());
      // A refusal without words would leave the user with nothing to correct.
      EXPECT_NE(parsed.Error(), "");
      // The address itself may carry a password, so the error must not repeat the part before the
      // host.
      EXPECT_EQ(parsed.Error().find("pw@"), std::string::npos);
      EXPECT_EQ(parsed.Error().find("anna@"), std::string::npos);
    } else {
      EXPECT_TRUE(parsed.Ok()) << parsed.Error();
      EXPECT_EQ(url.Display(), c.m_pszDisplay);
    }
  }
}

// The hrefs come from the server's answers, and the paths taken from them are used for later
// requests. ResourcePath therefore gives a path only for a direct member of the collection on the
// same scheme and host, and an empty string otherwise.
TEST(CollectionUrl, ResourcesOfTheServerStayInTheCollection) {
  CCollectionUrl url;
  ASSERT_TRUE(ParseCollectionUrl("https://cloud.example/dav/tasks/", false, url).Ok());
  const struct {
    const char* m_pszHref;
    // Accepted paths come back in the server's own spelling. In /dav/%74asks/a.ics the escape %74
    // is a t, so the folder matches once decoded, yet the escape stays in the result.
    const char* m_pszPath;
  } cases[] = {
      {"/dav/tasks/a.ics", "/dav/tasks/a.ics"},
      {"https://cloud.example/dav/tasks/a.ics", "/dav/tasks/a.ics"},
      {"https://CLOUD.example/dav/tasks/b%40c.ics", "/dav/tasks/b%40c.ics"},
      {"https://evil.example/dav/tasks/a.ics", ""},
      {"http://cloud.example/dav/tasks/a.ics", ""},
      {"/dav/tasks/", ""},
      {"/dav/other/a.ics", ""},
      {"/dav/tasks/../other/a.ics", ""},
      {"/dav/tasks/%2E%2E/x.ics", ""},
      {"/dav/tasks/a b.ics", ""},
      {"/dav/tasks/a.ics\r\nX: y", ""},
      // Backslashes, which some servers take for slashes, and names that
      // decode to something other than a member.
      {"/dav/tasks/..\\other\\j.ics", ""},
      {"/dav/tasks/a%5C..%5Cb.ics", ""},
      {"/dav/tasks/sub%2Fa.ics", ""},
      {"/dav/tasks/sub/a.ics", ""},
      {"/dav/tasks/%2E%2E", ""},
      {"/dav/tasks/a%0Ab.ics", ""},
      {"/dav/%74asks/a.ics", "/dav/%74asks/a.ics"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszHref);
    EXPECT_EQ(ResourcePath(url, c.m_pszHref), c.m_pszPath);
  }
  EXPECT_TRUE(IsCollectionHref(url, "/dav/tasks/"));
  // The collection may be named with or without its last slash and by full address or path alone,
  // since servers differ in this.
  EXPECT_TRUE(IsCollectionHref(url, "https://cloud.example/dav/tasks"));
  EXPECT_FALSE(IsCollectionHref(url, "/dav/tasks/a.ics"));
  // A uid may hold any characters, so those with a meaning in a path are escaped: @ becomes %40,
  // the slash %2F and the blank %20. The uid thus stays one path segment and cannot point into
  // another folder.
  EXPECT_EQ(NewResourcePath(url, "0b1c-2d@host/x y"), "/dav/tasks/0b1c-2d%40host%2Fx%20y.ics");
  // A leading dot is escaped as well, which keeps a uid made of dots from becoming a step to a
  // parent folder.
  EXPECT_EQ(NewResourcePath(url, ".hidden"), "/dav/tasks/%2Ehidden.ics");
}

// One answer holds the three kinds of response a sync meets: a member with its data, a removed
// member, and the collection describing itself. The token stands outside the responses and belongs
// to the whole answer.
TEST(MultiStatus, ReadsEtagsDataRemovalsAndTheToken) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
      "<d:response><d:href>/t/a.ics</d:href><d:propstat><d:prop><d:getetag>\"e1\"</d:getetag>"
      "<c:calendar-data><![CDATA[BEGIN:VCALENDAR\r\n]]>&amp;more</c:calendar-data></d:prop>"
      "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
      "<d:propstat><d:prop><d:displayname/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>"
      "</d:response>"
      "<d:response><d:href>/t/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>"
      "<d:response><d:href>/t/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/>"
      "</d:resourcetype><c:supported-calendar-component-set><c:comp "
      "name=\"VTODO\"/></c:supported-calendar-component-set>"
      "<d:supported-report-set><d:supported-report><d:report><d:sync-collection/></d:report></"
      "d:supported-report>"
      "</d:supported-report-set></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
      "<d:sync-token>tok-2</d:sync-token></d:multistatus>";
  CMultiStatus status;
  // The second argument bounds the number of responses. Ten leaves room for the three here, while
  // the same text under a bound of two is refused further down.
  ASSERT_TRUE(ParseMultiStatus(text, 10, status).Ok());
  ASSERT_EQ(status.m_vResources.size(), 3u);
  // The quotes are part of an etag and must be kept, because the server compares the value as it
  // was sent.
  EXPECT_EQ(status.m_vResources[0].m_strEtag, "\"e1\"");
  // XML turns every CR LF into LF.
  EXPECT_EQ(status.m_vResources[0].m_strCalendarData, "BEGIN:VCALENDAR\n&more");
  // The first response also has a propstat with status 404 for displayname. That one property is
  // missing, but the member itself still counts as having properties.
  EXPECT_TRUE(status.m_vResources[0].m_bHasProps);
  // Here the status stands directly under the response, so it speaks for the member: 404 means it
  // is gone.
  EXPECT_EQ(status.m_vResources[1].m_nStatus, 404);
  EXPECT_FALSE(status.m_vResources[1].m_bHasProps);
  EXPECT_TRUE(status.m_vResources[2].m_bCalendar);
  EXPECT_TRUE(status.m_vResources[2].m_bSyncCollection);
  // The component names tell whether the collection takes tasks at all; they come from the name
  // attributes, not from element text.
  EXPECT_EQ(status.m_vResources[2].m_vComponents, (std::vector<std::string>{"VTODO"}));
  EXPECT_EQ(status.m_strSyncToken, "tok-2");
  // More members than allowed is refused, not read.
  EXPECT_FALSE(ParseMultiStatus(text, 2, status).Ok());
  // A report named without the report element around it counts too.
  ASSERT_TRUE(
      ParseMultiStatus("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/t/</d:href><d:propstat><d:prop>"
                       "<d:supported-report-set><d:supported-report><d:sync-collection/></d:supported-report>"
                       "</d:supported-report-set></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
                       "</d:response></d:multistatus>",
                       10, status)
          .Ok());
  // The same variable held three resources before, so a size of one also shows that parsing
  // replaces the earlier content instead of adding to it.
  ASSERT_EQ(status.m_vResources.size(), 1u);
  EXPECT_TRUE(status.m_vResources[0].m_bSyncCollection);
}

// Small texts can demand much memory, deep recursion or a network request from a parser. The
// entity b, for one, stands for seven times a, or 70 characters, and further levels would multiply
// that again. Such answers must fail as a whole, as must a well-formed document with a root other
// than multistatus.
TEST(MultiStatus, AnswersThatCouldCostMoreThanTheirSizeAreRefused) {
  std::string deep = "<d:multistatus xmlns:d=\"DAV:\">";
  // At five bytes a tag this is only about 500 KB of text, but 100000 levels of nesting.
  for (int i = 0; i < 100000; ++i) deep += "<d:x>";
  const struct {
    const char* m_pszName;
    std::string m_strText;
  } cases[] = {
      {"entity expansion",
       "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>"
       "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>&b;</d:href></d:response></d:multistatus>"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE m SYSTEM \"http://127.0.0.1:9/x.dtd\"><d:multistatus "
       "xmlns:d=\"DAV:\"/>"},
      {"nesting", deep},
      {"not xml", "<html>proxy error"},
      {"another root", "<d:error xmlns:d=\"DAV:\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CMultiStatus status;
    EXPECT_FALSE(ParseMultiStatus(c.m_strText, 10, status).Ok());
  }
}

// libxml2 speaks through the message, never on standard error, and a
// value past its limits is named as too large, not as malformed.
TEST(MultiStatus, TheParsersComplaintsGoIntoTheMessage) {
  const std::string head =
      "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
      "<d:response><d:href>/c/a.ics</d:href><d:propstat><d:prop><c:calendar-data>";
  const std::string tail =
      "</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>"
      "</d:multistatus>";
  // As a server sends a calendar: lines, with escaped characters.
  std::string big;
  while (big.size() < size_t{50} << 20) big += "DESCRIPTION:this &amp; that&#13;\n";
  const struct {
    const char* m_pszName;
    std::string m_strText;
    const char* m_pszWords;
  } cases[] = {
      {"50 MB of calendar data", head + big + tail, "larger than a sync accepts"},
      {"cut off", head + "BEGIN:VCALENDAR", "not well-formed XML (line 1: "},
      {"unclosed", "<d:multistatus xmlns:d=\"DAV:\">\n<d:response>\n</d:multistatus>",
       "not well-formed XML (line 3: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    CMultiStatus status;
    ::testing::internal::CaptureStderr();
    const CStatus parsed = ParseMultiStatus(c.m_strText, 10, status);
    // Fetching the text also ends the capture. It has to come before anything that could leave the
    // loop, because googletest allows only one capture of standard error at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(parsed.Ok());
    EXPECT_NE(parsed.Error().find(c.m_pszWords), std::string::npos) << parsed.Error();
  }
}

// The state is a text file of lines with tab-separated fields, so tabs, line ends and percent
// signs inside values have to be escaped on writing and restored exactly on reading. Each odd text
// below contains something that would break a line or a field if it were written as it is.
TEST(SyncState, RoundTripsOddTextsAndRefusesDamage) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-state-" + std::to_string(::getpid()));
  // The folders a/b do not exist yet; SaveSyncState has to create them.
  const std::string path = SyncStatePath(dir + "/a/b", "/home/u/work\tplan.scd", "https://x/t/");
  EXPECT_NE(path.find("/work_plan.scd-"), std::string::npos);  // no control byte in the name
  // Another collection gives another state file for the same schedule, so the two syncs do not
  // overwrite each other's records.
  EXPECT_NE(path, SyncStatePath(dir + "/a/b", "/home/u/work\tplan.scd", "https://x/u/"));
  CSyncState state;
  state.m_strUrl = "https://x/t/";
  state.m_strSchedule = "/home/u/100% done.scd";
  state.m_strSyncToken = "tok\twith\nbreaks";
  // Path, etag and digest. The digest starts with a zero digit, which would show a loss of leading
  // digits.
  state.m_mapItems["uid 1"] = {"/t/uid%201.ics", "\"e 1\"", 0x0123456789abcdefULL};
  state.m_mapItems["ü"] = {"/t/x.ics", "", 0};
  // The base of a merge and of an upload: an item with odd texts and history, and the member's text.
  CSceduleData& base = state.m_mapItems["uid 1"].m_base;
  state.m_mapItems["uid 1"].m_bHasBase = true;
  // The name base refers to the item inside the state, so these assignments change what is saved
  // below.
  base.m_strTitle = "two  blanks\tand % and =";
  base.m_strMemo = "line\r\nline";
  // A negative number checks that the sign survives.
  base.m_nReviewMode = -3;
  // Lists of unequal length, as a file may hold them.
  base.SetTraceLists({"27", ""}, {" 1", "= x"}, {}, {"0"}, {});
  // The %41 is meant literally. If the percent sign were not escaped on writing, reading would
  // turn it into the letter A.
  state.m_mapItems["uid 1"].m_strText = "BEGIN:VCALENDAR\r\n folded\tline %41\r\nEND:VCALENDAR\r\n";
  // Members of the collection that are not items of the schedule are kept apart, as path and etag
  // only.
  state.m_mapOthers["/t/event.ics"] = "\"e2\"";
  ASSERT_TRUE(SaveSyncState(path, state).Ok());
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/a/b").c_str(), &st), 0);
  // The folder is made for the user alone, so that others cannot even list which schedules are
  // synced.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  CSyncState back;
  std::string complaint;
  ASSERT_TRUE(LoadSyncState(path, back, complaint)) << complaint;
  EXPECT_EQ(back.m_strSchedule, state.m_strSchedule);
  EXPECT_EQ(back.m_strSyncToken, state.m_strSyncToken);
  ASSERT_EQ(back.m_mapItems.size(), 2u);
  EXPECT_EQ(back.m_mapItems["uid 1"].m_strEtag, "\"e 1\"");
  EXPECT_EQ(back.m_mapItems["uid 1"].m_nDigest, 0x0123456789abcdefULL);
  EXPECT_TRUE(back.m_mapItems["uid 1"].m_bHasBase);
  EXPECT_TRUE(back.m_mapItems["uid 1"].m_base == base);
  EXPECT_EQ(back.m_mapItems["uid 1"].m_strText, state.m_mapItems["uid 1"].m_strText);
  // An item saved without a base must come back without one; an empty base would look like an
  // agreed empty item to a merge.
  EXPECT_FALSE(back.m_mapItems["ü"].m_bHasBase);
  EXPECT_EQ(back.m_mapOthers, state.m_mapOthers);

  // An empty file is damage, unlike a missing one. The other texts have a digest that is no
  // number, a foreign first line, a last line without its line end, a base for an item not named
  // before, and a base with too little in it.
  for (const char* damaged : {"", "hibinote-sync-state 1\nitem\tu\t/p\te\txyz\n", "other state\n",
                              "hibinote-sync-state 1\nurl\tx", "hibinote-sync-state 2\nbase\tnobody\tx\n",
                              "hibinote-sync-state 2\nitem\tu\t/p\te\t0000000000000000\nbase\tu\tshort\n"}) {
    std::ofstream(path, std::ios::trunc) << damaged;
    EXPECT_FALSE(LoadSyncState(path, back, complaint)) << damaged;
  }
  ::unlink(path.c_str());
  // No file means that no sync has been saved yet, which is a valid start with an empty state.
  EXPECT_TRUE(LoadSyncState(path, back, complaint));
  EXPECT_TRUE(back.m_mapItems.empty());
  fs::remove_all(dir);
}

// A state naming far more items than a schedule and its task list hold
// is damage: each item costs far more memory than its line costs bytes.
TEST(SyncState, AStateOfTooManyItemsIsRefused) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-state-many-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/work.scd-0.state";
  // The bound follows kMaxItems, so raising the size of a schedule raises this limit with it.
  const size_t many = 4 * CSceduleDoc::kMaxItems;
  // Both sides of the limit are tried: exactly many items are taken, one more is refused.
  for (const size_t count : {many, many + 1}) {
    SCOPED_TRACE(count);
    std::string text = "hibinote-sync-state 2\n";
    // The fields are uid, path, an empty etag and a digest of 16 digits. The uids differ, since
    // repeated ones would not add up to the count.
    for (size_t i = 0; i < count; ++i) text += "item\t" + std::to_string(i) + "\t/\t\t0000000000000000\n";
    std::ofstream(path, std::ios::trunc) << text;
    CSyncState back;
    std::string complaint;
    const bool taken = count == many;
    EXPECT_EQ(LoadSyncState(path, back, complaint), taken);
    // A refused state leaves nothing behind, not even the items read before the limit was reached.
    EXPECT_EQ(back.m_mapItems.size(), taken ? count : 0u);
    EXPECT_EQ(complaint,
              taken ? "" : "the sync state " + path + " is damaged (line " + std::to_string(count + 1) + ")");
  }
  fs::remove_all(dir);
}

// The schedule's extension gives way to .conflicts.ics. Only a dot inside the file name starts an
// extension: the one in the folder u.v does not count, nor does the one that begins .hidden, so
// these names are kept whole.
TEST(SyncConflicts, TheCalendarIsNamedAfterTheSchedule) {
  EXPECT_EQ(ConflictsPath("/home/u/work.scd"), "/home/u/work.conflicts.ics");
  EXPECT_EQ(ConflictsPath("work.scd"), "work.conflicts.ics");
  EXPECT_EQ(ConflictsPath("/home/u.v/work"), "/home/u.v/work.conflicts.ics");
  EXPECT_EQ(ConflictsPath("/home/u/.hidden"), "/home/u/.hidden.conflicts.ics");
}

// A linked schedule's conflicts go beside the file it points to, where its
// identities are too.
TEST(SyncConflicts, ALinkedSchedulesCalendarIsBesideItsFile) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-conflicts-" + std::to_string(::getpid()));
  fs::create_directories(dir + "/real");
  std::ofstream(dir + "/real/work.scd") << "";
  fs::create_symlink(dir + "/real/work.scd", dir + "/link.scd");
  EXPECT_EQ(ConflictsPath(dir + "/link.scd"), dir + "/real/work.conflicts.ics");
  fs::remove_all(dir);
}

// Reads the file byte for byte, so that CR LF pairs are compared as they are on disk. A file that
// cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The state is the user's alone, and a link planted in its place is
// neither read through nor written over.
TEST(SyncState, IsPrivateAndNeverGoesThroughALink) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-state-link-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/work.scd-0.state";
  const std::string victim = dir + "/victim";
  CSyncState state;
  state.m_strUrl = "https://x/t/";
  // This umask would leave a new file readable by everyone, so the mode 0600 found below must come
  // from the save itself. The old value is put back before the first assertion that may end the
  // test.
  const mode_t saved = ::umask(022);
  const CStatus written = SaveSyncState(path, state);
  ::umask(saved);
  ASSERT_TRUE(written.Ok()) << written.Error();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The file behind the link has the form of a state, so the refusal is for the link and not for
  // its content.
  std::ofstream(victim) << "hibinote-sync-state 1\nurl\thttps%3A//elsewhere/\n";
  const std::string before = Slurp(victim);
  // The saved state has to go first, as a link cannot be created over an existing name.
  fs::remove(path);
  fs::create_symlink(victim, path);
  CSyncState back;
  std::string complaint;
  EXPECT_FALSE(LoadSyncState(path, back, complaint));
  // The Japanese words say that it is a symbolic link.
  EXPECT_EQ(complaint, "cannot read the sync state " + path + ": シンボリック リンクです");
  const CStatus refused = SaveSyncState(path, state);
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Error(), "cannot write the sync state " + path + ": シンボリック リンクです");
  EXPECT_EQ(Slurp(victim), before);
  // The link is still there: the save neither wrote through it nor put a new file in its place.
  EXPECT_TRUE(fs::is_symlink(path));
  fs::remove_all(dir);
}

// The journal of a sync's writes reads back what was written down: the
// last answered write of each item and a later one whose answer never
// came, odd bytes and all; a record cut off by a kill is dropped, and the
// next record goes after the whole ones.
TEST(SyncJournal, ReadsBackTheWritesAndDropsARecordCutOff) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-journal-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The journal lies beside the state and differs only in its extension.
  const std::string path = SyncJournalPath(dir + "/work.scd-0123.state");
  EXPECT_EQ(path, dir + "/work.scd-0123.journal");
  CSceduleData loaded;
  loaded.m_strTitle = "tab\there % and\r\nbreak";
  loaded.m_nReviewMode = 2;
  // The third entry of a list may have a leading blank or be missing; the texts must come back
  // unchanged, blanks included.
  loaded.SetTraceLists({"27"}, {" 3"}, {" 1"}, {"10"}, {"5"});
  const std::string body = "BEGIN:VCALENDAR\r\n folded\tline %41\r\nEND:VCALENDAR\r\n";
  {
    CSyncJournal journal;
    // The last argument is the content of the state the sync began with. It ties the journal to
    // that state, so a reader must open it with the same text.
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state bytes");
    const mode_t saved = ::umask(022);
    // Upload writes the record down before the request is sent, and Done follows once the server
    // has answered. After a kill in between, the record without an answer shows which write may or
    // may not have arrived.
    const CStatus first = journal.Upload("uid 1", "/t/uid%201.ics", body, loaded);
    ::umask(saved);
    ASSERT_TRUE(first.Ok()) << first.Error();
    ASSERT_TRUE(journal.Done("uid 1", "/t/uid%201.ics", "\"e 1\"").Ok());
    // A second write of the same item, left without an answer. It must stand beside the answered
    // one and not replace it.
    ASSERT_TRUE(journal.Upload("uid 1", "/t/uid%201.ics", "second", CSceduleData()).Ok());
    ASSERT_TRUE(journal.Upload("new", "/t/new.ics", "third", loaded).Ok());
    ASSERT_TRUE(journal.Deletion("gone", "/t/gone.ics").Ok());
    // A deletion leaves no member and so no etag.
    ASSERT_TRUE(journal.Done("gone", "/t/gone.ics", "").Ok());
    ASSERT_TRUE(journal.Deletion("going", "/t/going.ics").Ok());
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Killed while it wrote a record down: that write was never sent.
  std::ofstream(path, std::ios::app) << "put\tcut\t/t/cut.ics\tBEGIN:VCAL";

  // The first round reads past the cut-off record and adds one more; the second proves that the
  // file is whole again after that.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    CSyncJournal journal;
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state bytes");
    std::string complaint;
    journal.Load(complaint);
    EXPECT_EQ(complaint, "");
    const auto& items = journal.Items();
    // The items are uid 1, new, gone and going; the second round also finds after, written in the
    // first.
    ASSERT_EQ(items.size(), round == 0 ? 4u : 5u);
    const CJournalItem& one = items.at("uid 1");
    ASSERT_TRUE(one.m_done && one.m_pending);
    EXPECT_TRUE(one.m_done->m_bDone);
    EXPECT_EQ(one.m_done->m_strEtag, "\"e 1\"");
    EXPECT_EQ(one.m_done->m_strPath, "/t/uid%201.ics");
    // The body belongs to the answered write, although a later upload of the same item carried
    // another.
    EXPECT_EQ(one.m_done->m_strBody, body);
    EXPECT_TRUE(one.m_done->m_loaded == loaded);
    EXPECT_EQ(one.m_pending->m_strBody, "second");
    EXPECT_FALSE(one.m_pending->m_bDone);
    EXPECT_TRUE(items.at("new").m_pending && !items.at("new").m_done);
    EXPECT_TRUE(items.at("gone").m_done && items.at("gone").m_done->m_bDelete);
    EXPECT_TRUE(items.at("going").m_pending && items.at("going").m_pending->m_bDelete);
    EXPECT_EQ(items.count("cut"), 0u);
    // The next record goes after the whole ones.
    if (round == 0) {
      // Load has found where the whole records end. Appended to the very end of the file, this
      // record would join the cut-off text on one line and be unreadable.
      ASSERT_TRUE(journal.Upload("after", "/t/after.ics", "fourth", loaded).Ok());
    }
  }
  fs::remove_all(dir);
}

// An answered upload keeps the item as merged and sent, and the schedule's
// save with it is written down item by item, as is each item the schedule
// took from the server; a save of an item no answered upload of the
// journal merged is damage.
TEST(SyncJournal, KeepsTheItemAsSentAndWhetherTheScheduleWasSavedWithIt) {
  const std::string dir =
      fs::temp_directory_path() / ("hibinote-journal-saved-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/work.scd-0.journal";
  CSceduleData loaded;
  loaded.m_strTitle = "as loaded";
  // The merged item differs from the loaded one in memo and lists, so a mix-up of the two would
  // show in the comparisons below.
  CSceduleData merged = loaded;
  merged.m_strMemo = "from the server\r\n%";
  merged.SetTraceLists({"27"}, {" 3"}, {" 1"}, {"10"}, {"5"});
  {
    CSyncJournal journal;
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
    ASSERT_TRUE(journal.Upload("a", "/t/a.ics", "body a", loaded).Ok());
    // The optional last argument is the item as merged. Item c is answered without it, so nothing
    // tells what the two sides agreed on.
    ASSERT_TRUE(journal.Done("a", "/t/a.ics", "e", &merged).Ok());
    ASSERT_TRUE(journal.Upload("b", "/t/b.ics", "body b", loaded).Ok());
    ASSERT_TRUE(journal.Done("b", "/t/b.ics", "f", &merged).Ok());
    ASSERT_TRUE(journal.Upload("c", "/t/c.ics", "body c", loaded).Ok());
    ASSERT_TRUE(journal.Done("c", "/t/c.ics", "g").Ok());
    // The first list names uploaded items now saved in the schedule; the second holds items taken
    // from the server, with path, etag, text and content. Item b is left out on purpose and must
    // read back as not saved.
    ASSERT_TRUE(journal.Saved({"a"}, {{"d", "/t/d%20.ics", "\"e d\"", "text\r\nof d\t%", merged}}).Ok());
    ASSERT_TRUE(journal.Saved({}, {}).Ok());
  }
  // Opens the file afresh, as the next sync would. The journal is returned by pointer, and
  // references into its items hold only as long as that pointer lives.
  const auto load = [&](std::string& complaint) {
    auto journal = std::make_unique<CSyncJournal>();
    journal->Open(path, "/home/u/work.scd", "https://x/t/", "state");
    journal->Load(complaint);
    return journal;
  };
  std::string complaint;
  {
    const auto journal = load(complaint);
    EXPECT_EQ(complaint, "");
    const auto& items = journal->Items();
    ASSERT_EQ(items.size(), 4u);
    const CJournalWrite& a = *items.at("a").m_done;
    EXPECT_TRUE(a.m_bHasAgreed && a.m_bSaved);
    EXPECT_TRUE(a.m_agreed == merged);
    EXPECT_TRUE(a.m_loaded == loaded);
    const CJournalWrite& b = *items.at("b").m_done;
    // The answer came and the merged item is known, but the schedule was not saved with it. The
    // next sync can tell this from item a by the flag alone.
    EXPECT_TRUE(b.m_bHasAgreed && !b.m_bSaved);
    EXPECT_TRUE(b.m_agreed == merged);
    const CJournalWrite& c = *items.at("c").m_done;
    EXPECT_TRUE(!c.m_bHasAgreed && !c.m_bSaved);
    // Nothing was uploaded for d, yet it reads back as an answered and saved write, so later code
    // can treat both kinds alike.
    ASSERT_TRUE(items.at("d").m_done && !items.at("d").m_pending);
    const CJournalWrite& d = *items.at("d").m_done;
    EXPECT_TRUE(d.m_bDone && d.m_bHasAgreed && d.m_bSaved && !d.m_bDelete);
    EXPECT_EQ(d.m_strPath, "/t/d%20.ics");
    EXPECT_EQ(d.m_strEtag, "\"e d\"");
    EXPECT_EQ(d.m_strBody, "text\r\nof d\t%");
    EXPECT_TRUE(d.m_agreed == merged);
  }
  // The lines name an item answered without a merged one, an unknown item, a field that should be
  // empty, and one field too few.
  for (const char* line : {"saved\tc\t\n", "saved\tnone\t\n", "saved\ta\tx\n", "saved\ta\n"}) {
    SCOPED_TRACE(line);
    // The content is put back after each line, so that every damaged line is the thirteenth: four
    // of heading, six for the three uploads and their answers, two for the save. The empty save
    // added none.
    const std::string before = Slurp(path);
    std::ofstream(path, std::ios::app) << line;
    // One bad line discards the whole journal, even the good records before it.
    EXPECT_TRUE(load(complaint)->Items().empty());
    EXPECT_EQ(complaint, "the sync journal " + path + " is damaged (line 13); ignored");
    std::ofstream(path, std::ios::trunc) << before;
  }
  fs::remove_all(dir);
}

// A journal naming far more items than a schedule and its task list hold
// (damaged, or made up) is not taken in: each item costs the sync far more
// memory than its line costs bytes.
TEST(SyncJournal, AJournalOfTooManyItemsIsIgnored) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-journal-many-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/work.scd-0.journal";
  {
    CSyncJournal journal;
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
    // One real record makes the journal write its own heading, which the made-up lines are then
    // added to.
    ASSERT_TRUE(journal.Deletion("0", "/t/0.ics").Ok());
  }
  const size_t many = 4 * CSceduleDoc::kMaxItems;
  const std::string before = Slurp(path);
  for (const size_t count : {many, many + 1}) {
    SCOPED_TRACE(count);
    std::string lines = before;
    // Counting starts at 1 because item 0 is already in the file, so the total comes to count.
    for (size_t i = 1; i < count; ++i) lines += "delete\t" + std::to_string(i) + "\t/\n";
    std::ofstream(path, std::ios::trunc) << lines;
    CSyncJournal journal;
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
    std::string complaint;
    journal.Load(complaint);
    const bool taken = count == many;
    EXPECT_EQ(journal.Items().size(), taken ? count : 0u);
    // Four lines of heading come first, so item number count stands on line count + 4.
    EXPECT_EQ(complaint, taken ? ""
                               : "the sync journal " + path + " is damaged (line " +
                                     std::to_string(count + 4) + "); ignored");
  }
  fs::remove_all(dir);
}

// A journal another user owns (left by a sync run as root, say) is named
// and not trusted; the first write replaces it with one of the user's.
TEST(SyncJournal, AnotherUsersJournalIsIgnoredAndReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string dir =
      fs::temp_directory_path() / ("hibinote-journal-owner-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/work.scd-0.journal";
  {
    CSyncJournal journal;
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
    ASSERT_TRUE(journal.Upload("u", "/t/u.ics", "body", CSceduleData()).Ok());
    // The journal is whole and answered, so its owner is what sets it apart when it is read below.
    ASSERT_TRUE(journal.Done("u", "/t/u.ics", "e").Ok());
  }
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  CSyncJournal journal;
  journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
  std::string complaint;
  journal.Load(complaint);
  EXPECT_EQ(complaint, "the sync journal " + path + " is another user's; ignored");
  EXPECT_TRUE(journal.Items().empty());
  // A journal that was ignored must not block the sync: the first write has to succeed with a new
  // file.
  const CStatus wrote = journal.Upload("x", "/t/x.ics", "new", CSceduleData());
  ASSERT_TRUE(wrote.Ok()) << wrote.Error();
  struct stat st {};
  // Looks at the entry itself and would not follow a link to some other file.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CSyncJournal again;
  again.Open(path, "/home/u/work.scd", "https://x/t/", "state");
  again.Load(complaint);
  EXPECT_EQ(complaint, "");
  // Only the new write is there; nothing of the ignored journal was carried over.
  ASSERT_EQ(again.Items().size(), 1u);
  EXPECT_EQ(again.Items().count("x"), 1u);
  fs::remove_all(dir);
}

// A journal that is damaged, unreadable or another schedule's or
// collection's is named and taken as none, as is one begun over an older
// state (whose sync saved the state after it); the first write replaces
// it, and a link in its place is neither read through nor written over.
TEST(SyncJournal, OnlyTheJournalOfThisScheduleCollectionAndStateCounts) {
  const std::string dir = fs::temp_directory_path() / ("hibinote-journal-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = dir + "/work.scd-0.journal";
  const auto make = [&]() {
    fs::remove(path);
    CSyncJournal journal;
    journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
    ASSERT_TRUE(journal.Upload("u", "/t/u.ics", "body", CSceduleData()).Ok());
    ASSERT_TRUE(journal.Done("u", "/t/u.ics", "e").Ok());
  };
  const auto edited = [&](const std::string& from, const std::string& to) {
    // The returned function runs later, when the parameters are gone, so it copies both texts;
    // path outlives it and is held by reference.
    return [&path, from, to]() {
      std::string text = Slurp(path);
      // Replaces the first place found. A text that does not occur would make replace throw, so a
      // case cannot pass by changing nothing.
      text.replace(text.find(from), from.size(), to);
      std::ofstream(path, std::ios::trunc) << text;
    };
  };
  const struct {
    const char* m_pszName;
    // Runs after the journal is made and before it is opened, to bring the file into the state the
    // case is about.
    std::function<void()> m_fnSpoil;
    const char* m_pszSchedule;
    const char* m_pszUrl;
    const char* m_pszState;
    std::string m_strComplaint;  // "" for none
  } cases[] = {
      {"this one", [] {}, "/home/u/work.scd", "https://x/t/", "state", ""},
      {"another schedule's", [] {}, "/home/u/other.scd", "https://x/t/", "state",
       "the sync journal " + path + " is another schedule's; ignored"},
      {"another collection's", [] {}, "/home/u/work.scd", "https://x/u/", "state",
       "the sync journal " + path + " is another collection's; ignored"},
      {"spent", [] {}, "/home/u/work.scd", "https://x/t/", "a newer state", ""},
      {"missing", [&] { fs::remove(path); }, "/home/u/work.scd", "https://x/t/", "state", ""},
      {"another format", edited("hibinote-sync-journal 1", "hibinote-sync-journal 9"), "/home/u/work.scd",
       "https://x/t/", "state", "the sync journal " + path + " is damaged (line 1); ignored"},
      {"an answer to nothing", edited("done\tu\t/t/u.ics", "done\tv\t/t/u.ics"), "/home/u/work.scd",
       "https://x/t/", "state", "the sync journal " + path + " is damaged (line 6); ignored"},
      {"an answer for another member", edited("done\tu\t/t/u.ics", "done\tu\t/t/w.ics"), "/home/u/work.scd",
       "https://x/t/", "state", "the sync journal " + path + " is damaged (line 6); ignored"},
      {"a bad escape", edited("body", "bo%zy"), "/home/u/work.scd", "https://x/t/", "state",
       "the sync journal " + path + " is damaged (line 5); ignored"},
      {"a short header", [&] { std::ofstream(path, std::ios::trunc) << "hibinote-sync-journal 1\n"; },
       "/home/u/work.scd", "https://x/t/", "state",
       "the sync journal " + path + " is damaged (line 1); ignored"},
      {"a folder", [&] { fs::remove(path), fs::create_directory(path); }, "/home/u/work.scd", "https://x/t/",
       "state", "cannot read the sync journal " + path + ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszName);
    make();
    c.m_fnSpoil();
    CSyncJournal journal;
    journal.Open(path, c.m_pszSchedule, c.m_pszUrl, c.m_pszState);
    std::string complaint;
    journal.Load(complaint);
    // Only the beginning is compared, because the reason given for the folder comes from the
    // system and its wording may differ.
    EXPECT_EQ(complaint.substr(0, c.m_strComplaint.size()), c.m_strComplaint);
    // An empty expectation would match the beginning of any text, so the absence of a complaint is
    // checked on its own.
    EXPECT_EQ(complaint.empty(), c.m_strComplaint.empty()) << complaint;
    const bool current = std::string(c.m_pszName) == "this one";
    EXPECT_EQ(journal.Items().size(), current ? 1u : 0u);
    // A spent one is of no use any more.
    EXPECT_EQ(fs::exists(path), std::string(c.m_pszName) != "spent" && std::string(c.m_pszName) != "missing");
    // A folder cannot be replaced by a file, so the write fails here and the rest of the loop does
    // not apply. The folder is empty and can be removed like a file.
    if (fs::is_directory(path)) {
      EXPECT_FALSE(journal.Upload("x", "/t/x.ics", "new", CSceduleData()).Ok());
      fs::remove(path);
      continue;
    }
    // The first write goes on with this journal, or begins a new one.
    ASSERT_TRUE(journal.Upload("x", "/t/x.ics", "new", CSceduleData()).Ok());
    CSyncJournal again;
    // Opened with the names of this case and not those of make, since a newly begun journal
    // belongs to them.
    again.Open(path, c.m_pszSchedule, c.m_pszUrl, c.m_pszState);
    again.Load(complaint);
    EXPECT_EQ(complaint, "");
    // The current journal keeps u and gains x; in the other cases the new one holds x alone.
    EXPECT_EQ(again.Items().size(), current ? 2u : 1u);
    ASSERT_TRUE(again.Remove().Ok());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(again.Remove().Ok());  // none is none
  }

  const std::string victim = dir + "/victim";
  std::ofstream(victim) << "someone's file\n";
  fs::remove(path);
  fs::create_symlink(victim, path);
  CSyncJournal journal;
  journal.Open(path, "/home/u/work.scd", "https://x/t/", "state");
  std::string complaint;
  journal.Load(complaint);
  EXPECT_EQ(complaint, "cannot read the sync journal " + path + ": シンボリック リンクです; ignored");
  const CStatus refused = journal.Upload("x", "/t/x.ics", "new", CSceduleData());
  EXPECT_FALSE(refused.Ok());
  // The user must learn that the sync stopped: without a record of a write, the write itself is
  // not sent.
  EXPECT_NE(refused.Error().find("nothing more was sent"), std::string::npos) << refused.Error();
  EXPECT_EQ(Slurp(victim), "someone's file\n");
  EXPECT_TRUE(fs::is_symlink(path));

  // A FIFO put in its place after it was read is refused at the next
  // write, without waiting for a reader that never comes.
  fs::remove(path);
  make();
  CSyncJournal current;
  current.Open(path, "/home/u/work.scd", "https://x/t/", "state");
  // After this, the journal counts as read and current, so the next write would append to the file
  // already known.
  current.Load(complaint);
  ASSERT_EQ(complaint, "");
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO to write normally blocks until someone reads. The write runs in a child process
  // so that such a wait cannot hang the whole test run.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Leaves at once with _exit, so the child neither runs the remaining tests nor the cleanup of
  // its parent. Exit code 1 stands for the expected refusal.
  if (child == 0) _exit(current.Upload("x", "/t/x.ics", "new", CSceduleData()).Ok() ? 0 : 1);
  int status = 0;
  pid_t done = 0;
  // Polls up to 500 times with 10 ms between, about five seconds, before the child counts as
  // stuck.
  for (int waited = 0; waited < 500 && done == 0; ++waited) {
    done = ::waitpid(child, &status, WNOHANG);
    if (done == 0) ::usleep(10000);
  }
  if (done == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // Records the failure without ending the test, so the folder is still removed.
    ADD_FAILURE() << "the write waited on the FIFO";
  } else {
    // A normal exit is required as well, because a child that crashed has not refused the write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the write went into the FIFO";
  }
  fs::remove_all(dir);
}

}  // namespace
