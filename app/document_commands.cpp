#include "document_commands.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

#include "app/list_frame.h"
#include "app/scedule_app.h"
#include "dialogs/font_dlg.h"
#include "dialogs/input_dlg.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "resources/app_strings.h"
#include "resources/commands.h"
#include "view/list_view.h"

namespace hibinote {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString FromCp932(const std::string& text) { return QString::fromStdString(Cp932ToUtf8Lossy(text)); }

// Commands whose dialogs exist; the rest stay disabled until they do.
bool IsBuilt(int id) {
  switch (id) {
    case ID_ADD: case ID_UPDATE: case ID_DELETE: case ID_EXECUTE: case ID_SELECT_ALL: case ID_FONT:
      return true;
    default:
      return false;
  }
}

}  // namespace

CDocumentCommands::CDocumentCommands(CListFrame* frame, CSceduleApp* app)
    : QObject(frame), m_pFrame(frame), m_pApp(app) {}

CSceduleDoc& CDocumentCommands::Doc() const { return m_pFrame->Document(); }

int CDocumentCommands::Message(const QString& text, const char* caption, EMsgIcon icon,
                               EMsgButtons buttons) const {
  // The document's boxes have no owner window.
  return CMessageBox::Show(nullptr, text, U(caption), icon, buttons, &m_pApp->Settings());
}

bool CDocumentCommands::IsEnabled(int id) const {
  const CCommandRule* rule = DocumentCommandRule(static_cast<uint16_t>(id));
  if (rule == nullptr || !IsBuilt(id)) return false;
  return hibinote::IsEnabled(rule->m_eRule, Doc().ItemCount(), Doc().m_nSelCount);
}

bool CDocumentCommands::OnCommand(int id) {
  if (DocumentCommandRule(static_cast<uint16_t>(id)) == nullptr) return false;
  if (!IsEnabled(id)) return true;  // a posted command whose rule no longer holds
  switch (id) {
    case ID_ADD: OnAdd(); break;
    case ID_UPDATE: OnUpdate(); break;
    case ID_DELETE: OnDelete(); break;
    case ID_EXECUTE: OnExecute(); break;
    case ID_SELECT_ALL: OnSelectAll(); break;
    case ID_FONT: OnFont(); break;
    default: break;
  }
  return true;
}

void CDocumentCommands::OnAdd() {
  CSceduleDoc& doc = Doc();
  if (!doc.CanAddItem()) {
    // The file format holds no more items than this.
    Message(U(kMsgTooManyItems), kAppTitle, EMsgIcon::Exclamation, EMsgButtons::Ok);
    return;
  }
  const CDate today = m_pApp->Clock().Today();  // read once, for presets and history
  CInputDlg dialog(&m_pApp->Settings(), &m_pApp->Clock(), m_pFrame);
  dialog.PresetNewItem(today);
  if (dialog.exec() != kIdOk) return;
  auto item = std::make_unique<CSceduleData>(
      dialog.m_strPriority, dialog.m_strYear, dialog.m_strMonth, dialog.m_strDay, dialog.m_strAmPm,
      dialog.m_strHour, dialog.m_strMinute, dialog.m_strTitle, dialog.m_strProgress, std::string(),
      dialog.m_strPerson, dialog.m_strCheckYear, dialog.m_strCheckMonth, dialog.m_strCheckDay,
      dialog.m_strCheckPlan, dialog.m_strAppPath, dialog.m_strAppParam, dialog.m_nReviewMode);
  item->RestartTrace(today);
  doc.AddItem(std::move(item));
  doc.SetModifiedFlag();
  Q_EMIT changed();
}

void CDocumentCommands::OnUpdate() {
  CSceduleDoc& doc = Doc();
  CInputDlg dialog(&m_pApp->Settings(), &m_pApp->Clock(), m_pFrame);
  dialog.m_pItemList = SelectedItems(doc);
  if (dialog.exec() == kIdOk && dialog.m_bChanged != 0) doc.SetModifiedFlag();
  ClearSelection(doc);
  Q_EMIT changed();
}

void CDocumentCommands::OnDelete() {
  if (Message(U(kAskDelete), kCaptionConfirm, EMsgIcon::Question, EMsgButtons::YesNo) != kIdYes) return;
  DeleteSelectedItems(Doc());
  Q_EMIT changed();
}

void CDocumentCommands::OnExecute() {
  CSceduleDoc& doc = Doc();
  const int index = FindSelectedItem(doc);
  if (index < 0) return;
  const CSceduleData& item = doc.Item(index);
  if (item.m_strAppPath.empty()) {
    Message(U(kMsgNoApplication), kAppTitle, EMsgIcon::Exclamation, EMsgButtons::Ok);
  } else {
    const QString path = FromCp932(item.m_strAppPath);
    const ELaunch result = m_launcher.Launch({path, FromCp932(item.m_strAppParam)});
    if (result != ELaunch::Started) {
      const char* text = result == ELaunch::NotFound ? kMsgAppNotFound : kMsgAppStartFailed;
      Message(U(text).replace("%1", path), kAppTitle, EMsgIcon::Exclamation, EMsgButtons::Ok);
    }
  }
  DeselectItem(doc, index);
  Q_EMIT changed();
}

void CDocumentCommands::OnSelectAll() {
  SelectAllOrNone(Doc());
  Q_EMIT changed();
}

void CDocumentCommands::OnFont() {
  CSceduleDoc& doc = Doc();
  CListFont& font = doc.m_pListFont;
  font.RefreshFaceName();
  CFontDlg dialog(font.m_logFont, m_pFrame);
  if (dialog.exec() != QDialog::Accepted) return;
  font.m_logFont = dialog.LogFont();
  font.FromLogFont();
  font.m_nPointSize = static_cast<int16_t>(dialog.PointSizeTenths());
  font.MakeFont();
  doc.m_bFontChanged = 1;
  doc.SetModifiedFlag();
  Q_EMIT changed();
}

}  // namespace hibinote
