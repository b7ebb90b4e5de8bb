#include "document_commands.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

#include "dialogs/qt_text.h"
#include "app/list_frame.h"
#include "dialogs/font_dlg.h"
#include "dialogs/input_dlg.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/schedule_doc.h"
#include "resources/app_strings.h"
#include "resources/commands.h"
#include "view/list_view.h"

namespace hibinote {

CDocumentCommands::CDocumentCommands(CListFrame* frame, const CProgramSettings* settings,
                                     const CClock* clock)
    : QObject(frame), m_pFrame(frame), m_pSettings(settings), m_pClock(clock) {}

CSceduleDoc& CDocumentCommands::Doc() const { return m_pFrame->Document(); }

int CDocumentCommands::Message(const QString& text, const char* caption, EMsgIcon icon,
                               EMsgButtons buttons) const {
  // The document's boxes have no owner window.
  return CMessageBox::Show(nullptr, text, U(caption), icon, buttons, m_pSettings);
}

bool CDocumentCommands::IsEnabled(int id) const {
  const CCommandRule* rule = DocumentCommandRule(static_cast<uint16_t>(id));
  if (rule == nullptr || !IsCommandBuilt(rule->m_nId)) return false;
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
  const CDate today = m_pClock->Today();  // read once, for presets and history
  CInputDlg dialog(m_pSettings, m_pClock, m_pFrame);
  dialog.PresetNewItem(today);
  if (dialog.exec() != kIdOk) return;
  AddItemFromFields(doc, dialog.m_fields, today);
  Q_EMIT changed();
}

void CDocumentCommands::OnUpdate() {
  CSceduleDoc& doc = Doc();
  CInputDlg dialog(m_pSettings, m_pClock, m_pFrame);
  const std::vector<CSceduleData*> items = SelectedItems(doc);
  const std::vector<CSceduleData> before = SnapshotItems(items);
  dialog.m_pItemList = items;
  if (dialog.exec() == kIdOk) MarkModifiedIfChanged(doc, items, before);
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
  SetListFont(doc, dialog.LogFont(), static_cast<int16_t>(dialog.PointSizeTenths()));
  Q_EMIT changed();
}

}  // namespace hibinote
