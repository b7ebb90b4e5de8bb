#pragma once
// The one way the GUI tests build the application: a private settings
// folder, a fixed today and scripted message boxes (CAppFixture), and on
// it a document window for running one command and answering its dialog
// (CCommandFixture). A fixture that needs more starts from these and adds
// its own steps.

#include <gtest/gtest.h>

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/message_box.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "tests/gui/modal_helper.h"

namespace hibinote::test {

class CAppFixture : public ::testing::Test {
 protected:
  // Message boxes answer m_nAnswer, read at each box, until a test sets a
  // script of its own.
  void SetUp() override {
    ASSERT_TRUE(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    CMessageBox::ClearShown();
    CMessageBox::SetScript([this](const CMessageRequest&) { return m_nAnswer; });
  }
  // Leaves without prompts: nothing of a test is kept.
  void TearDown() override {
    CloseApp();
    CMessageBox::ClearScript();
  }

  // The application started as main() starts it, without the splash.
  CSceduleApp& StartApp(const QStringList& args = {}) {
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance(args, false);
    return *m_app;
  }
  // A new document window (m_frame) whose review (of an empty list) is
  // over, so that the items a test adds open no notice.
  CListFrame* NewDocument() {
    m_frame = m_app->OnFileNew();
    Doc().m_bFirstDraw = 0;
    return m_frame;
  }
  void CloseApp() {
    if (m_app) {
      for (CListFrame* frame : m_app->MainFrame()->Frames()) frame->Document().SetModifiedFlag(false);
      m_app->MainFrame()->CloseAllDocuments(false);
    }
    m_app.reset();
    m_frame = nullptr;
  }

  CSceduleDoc& Doc() { return m_frame->Document(); }
  CListView* View() { return m_frame->View(0, 0); }
  // Runs a command; act answers the modal dialog it opens (null: none).
  void Run(int id, std::function<void(QWidget*)> act) {
    if (act) WhenModal(std::move(act));
    m_app->MainFrame()->OnCommand(id);
  }

  QTemporaryDir m_config;
  CFixedClock m_clock{CDate{2026, 12, 20}};
  std::unique_ptr<CSceduleApp> m_app;
  CListFrame* m_frame = nullptr;
  int m_nAnswer = kIdOk;
};

class CCommandFixture : public CAppFixture {
 protected:
  void SetUp() override {
    CAppFixture::SetUp();
    StartApp();
    NewDocument();
  }
};

}  // namespace hibinote::test
