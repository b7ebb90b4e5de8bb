#pragma once
// A document window with a fixed today and scripted message boxes, for
// running one command and answering its dialog.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/scedule_app.h"
#include "dialogs/message_box.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "tests/gui/modal_helper.h"

namespace hibinote::test {

class CCommandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    CMessageBox::ClearShown();
    CMessageBox::SetScript([](const CMessageRequest&) { return kIdOk; });
    m_app = std::make_unique<CSceduleApp>(&m_clock);
    m_app->InitInstance({}, false);
    m_frame = m_app->OnFileNew();
    // The items a test adds are not what the new document was opened
    // with: its review (of an empty list) is over.
    Doc().m_bFirstDraw = 0;
  }
  void TearDown() override {
    Doc().SetModifiedFlag(false);
    m_app->MainFrame()->CloseAllDocuments(false);
    m_app.reset();
    CMessageBox::ClearScript();
  }
  CSceduleDoc& Doc() { return m_frame->Document(); }
  // Runs a command; act answers the modal dialog it opens (null: none).
  void Run(int id, std::function<void(QWidget*)> act) {
    if (act) WhenModal(std::move(act));
    m_app->MainFrame()->OnCommand(id);
  }

  QTemporaryDir m_config;
  CFixedClock m_clock{CDate{2026, 12, 20}};
  std::unique_ptr<CSceduleApp> m_app;
  CListFrame* m_frame = nullptr;
};

}  // namespace hibinote::test
