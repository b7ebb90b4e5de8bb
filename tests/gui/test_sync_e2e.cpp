// A schedule open in the window program and synced beside it with a real
// Radicale: the sync leaves a modified schedule alone, and the window asks
// before it saves over what the sync wrote.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../caldav_server.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "resources/commands.h"

namespace hibinote {
namespace {

using test::CCalDavServer;
using test::CCliRun;
using test::EServerKind;
using test::RunProgram;

std::unique_ptr<CSceduleData> NewItem(const char* title) {
  auto item = std::make_unique<CSceduleData>("B", "27", " 3", "14", "", "", "", title, "10", "", "", "27",
                                             " 3", " 1", " 50", "", "", 1);
  item->RestartTrace({2026, 12, 1});
  return item;
}

class SyncBesideTheWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_strDir = m_dir.path().toStdString();
    m_server = std::make_unique<CCalDavServer>(EServerKind::Radicale, m_strDir + "/server");
    ASSERT_EQ(m_server->Start(), "");
    ASSERT_TRUE(InitHttp());
    CHttpSettings settings;
    settings.m_login = {true, test::kUser, test::kSecret};
    CHttpClient http(settings);
    CHttpRequest make;
    make.m_strMethod = "MKCALENDAR";
    make.m_strUrl = m_server->CollectionUrl();
    make.m_strBody =
        "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop>"
        "<C:supported-calendar-component-set><C:comp name=\"VTODO\"/></C:supported-calendar-component-set>"
        "</D:prop></D:set></C:mkcalendar>";
    ASSERT_EQ(http.Send(make).m_nStatus, 201);
    CHttpRequest put;
    put.m_strMethod = "PUT";
    put.m_strUrl = m_server->CollectionUrl() + "phone.ics";
    put.m_vHeaders = {"Content-Type: text/calendar"};
    put.m_strBody =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:phone@example\r\n"
        "DTSTAMP:20270101T000000Z\r\nSUMMARY:from the phone\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(http.Send(put).m_nStatus, 201);
    std::filesystem::create_directories(m_strDir + "/home");
    const std::string netrc = m_strDir + "/home/.netrc";
    std::ofstream(netrc) << "machine 127.0.0.1 login " << test::kUser << " password \"" << test::kSecret
                         << "\"\n";
    ::chmod(netrc.c_str(), 0600);

    m_path = m_strDir + "/home/plan.scd";
    CSceduleDoc doc;
    ASSERT_TRUE(doc.AddItem(NewItem("first")));
    ASSERT_TRUE(doc.AddItem(NewItem("second")));
    ASSERT_TRUE(doc.Save(m_path).Ok());
    CMessageBox::ClearShown();
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance({QString::fromStdString(m_path)}, false);
    m_frame = m_app->MainFrame()->ActiveFrame();
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    if (m_app) {
      for (CListFrame* frame : m_app->MainFrame()->Frames()) frame->Document().SetModifiedFlag(false);
      m_app->MainFrame()->CloseAllDocuments(false);
    }
    m_app.reset();
    CMessageBox::ClearScript();
    m_server.reset();
  }
  // The command-line tool, as a user runs it in a terminal beside the window
  // (the same runtime folder, so the same marks).
  CCliRun Sync() {
    return RunProgram({{HIBINOTE_CLI_PATH, "sync", m_path, m_server->CollectionUrl()},
                       m_strDir + "/home",
                       m_strDir + "/io-",
                       {"XDG_STATE_HOME=" + m_strDir + "/state", "no_proxy=*", "NO_PROXY=*"}});
  }
  void DeleteFirst() {
    CMessageBox::SetScript([](const CMessageRequest&) { return kIdYes; });
    ClearSelection(m_frame->Document());
    ToggleSelection(m_frame->Document(), 0);
    m_app->MainFrame()->OnCommand(ID_DELETE);
    CMessageBox::ClearShown();
  }
  int ItemsOnDisk() {
    CSceduleDoc doc;
    EXPECT_TRUE(doc.Load(m_path).Ok());
    return doc.ItemCount();
  }

  QTemporaryDir m_dir;
  std::string m_strDir;
  std::string m_path;
  std::unique_ptr<CCalDavServer> m_server;
  CFixedClock m_clock{CDate{2026, 12, 20}};
  std::unique_ptr<CSceduleApp> m_app;
  CListFrame* m_frame = nullptr;
};

TEST_F(SyncBesideTheWindowTest, NeitherWritesBeneathTheOther) {
  // Modified in the window: the sync refuses and changes nothing.
  DeleteFirst();
  const CCliRun refused = Sync();
  EXPECT_EQ(refused.m_nExit, 1);
  EXPECT_NE(refused.m_strErr.find("unsaved changes"), std::string::npos) << refused.m_strErr;
  EXPECT_EQ(ItemsOnDisk(), 2);

  // Saved: the sync runs and brings the phone's to-do into the file.
  CMessageBox::SetScript([](const CMessageRequest&) { return kIdNo; });
  ASSERT_TRUE(m_app->SaveDocument(m_frame, false));
  const CCliRun synced = Sync();
  ASSERT_EQ(synced.m_nExit, 0) << synced.m_strErr;
  EXPECT_EQ(ItemsOnDisk(), 2);  // "second" and the phone's

  // The window deletes "second" in its copy: the save merges it with what
  // the sync wrote, without a question, and keeps both changes.
  DeleteFirst();
  EXPECT_TRUE(m_app->SaveDocument(m_frame, false));
  EXPECT_TRUE(CMessageBox::Shown().empty());
  EXPECT_EQ(ItemsOnDisk(), 1);
  CSceduleDoc onDisk;
  ASSERT_TRUE(onDisk.Load(m_path).Ok());
  EXPECT_EQ(onDisk.Item(0).m_strTitle, "from the phone");
}

}  // namespace
}  // namespace hibinote
