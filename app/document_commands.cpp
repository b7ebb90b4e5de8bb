/*
 * Runs the commands of one document window, from the id to the changed document. OnCommand checks
 * that the id has a rule and that the rule holds, then calls the handler. A typical handler shows
 * a modal dialog, passes the change of the model to Record, and emits changed() so that the window
 * catches up. Handlers that only show something or release the selection skip Record. The document
 * is asked from the frame on each call and is not kept here.
 */
#include "document_commands.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

#include "dialogs/qt_text.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "dialogs/card_dlg.h"
#include "dialogs/color_scheme_dlg.h"
#include "dialogs/font_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/memo_dlg.h"
#include "dialogs/memo_view_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/predict_dlg.h"
#include "dialogs/progress_chart_dlg.h"
#include "dialogs/sort_dlg.h"
#include "model/color_table.h"
#include "model/cp932.h"
#include "model/doc_commands.h"
#include "model/options.h"
#include "model/program_settings.h"
#include "model/schedule_doc.h"
#include "model/sort.h"
#include "resources/app_strings.h"
#include "resources/browse_strings.h"
#include "resources/commands.h"
#include "view/list_view.h"

namespace hibinote {

CDocumentCommands::CDocumentCommands(CListFrame* frame, const CProgramSettings* settings, const CClock* clock)
    : QObject(frame), m_pFrame(frame), m_pSettings(settings), m_pClock(clock) {}

CSceduleDoc& CDocumentCommands::Doc() const { return m_pFrame->Document(); }

// The callers' lambdas capture locals by reference, so run has to be finished when RecordChange
// returns. OnSort even reads a result from its lambda on the next lines.
void CDocumentCommands::Record(uint16_t id, const std::function<void()>& run) {
  m_pFrame->RecordChange(id, run);
}

int CDocumentCommands::Message(const QString& text, const char* caption, EMsgIcon icon,
                               EMsgButtons buttons) const {
  // The document's boxes have no owner window.
  return CMessageBox::Show(nullptr, text, U(caption), icon, buttons, m_pSettings);
}

// An id without a rule counts as disabled. The last call is qualified because the member of the
// same name would otherwise hide the free function.
bool CDocumentCommands::IsEnabled(int id) const {
  const CCommandRule* rule = DocumentCommandRule(static_cast<uint16_t>(id));
  if (rule == nullptr) return false;
  return hibinote::IsEnabled(rule->m_eRule, Doc().ItemCount(), Doc().m_nSelCount);
}

// True means that the id was claimed, not that something ran: a disabled command returns true, and
// so would an id that has a rule but no case below.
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
    case ID_OPTIONS: OnOptions(); break;
    case ID_COLORS: OnColors(); break;
    case ID_MEMO_SET: OnMemoSet(); break;
    case ID_MEMO_VIEW: OnMemoView(); break;
    case ID_PROGRESS_CHART: OnProgressChart(); break;
    case ID_PREDICT: OnPredict(); break;
    case ID_SORT: OnSort(); break;
    case ID_CARD: OnCard(); break;
    case ID_EDIT_FIND: m_pFrame->OpenFind(); break;
    case ID_EDIT_REPEAT: m_pFrame->FindAgain(true); break;
    case ID_EDIT_FIND_PREV: m_pFrame->FindAgain(false); break;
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
  // The date from before the dialog goes to both places. A dialog opened at 23:59 and confirmed at
  // 00:01 still presets and records the earlier day.
  const CDate today = m_pClock->Today();  // read once, for presets and history
  CInputDlg dialog(m_pSettings, m_pClock, m_pFrame);
  dialog.PresetNewItem(today);
  if (dialog.exec() != kIdOk) return;
  Record(ID_ADD, [&] { AddItemFromFields(doc, dialog.m_fields, today); });
  Q_EMIT changed();
}

// Unlike the other handlers, this one opens its dialog inside Record: the dialog edits the
// document's items in place, so recording must have begun before it writes. Cancel also passes
// through Record, because the selection is cleared either way.
void CDocumentCommands::OnUpdate() {
  CSceduleDoc& doc = Doc();
  CInputDlg dialog(m_pSettings, m_pClock, m_pFrame);
  const std::vector<CSceduleData*> items = SelectedItems(doc);
  // Copies of the items' values, taken before the dialog can touch them. MarkModifiedIfChanged
  // compares against them, so OK without an edit can be told from a real change.
  const std::vector<CSceduleData> before = SnapshotItems(items);
  dialog.m_pItemList = items;
  // The dialog writes into the items on OK.
  Record(ID_UPDATE, [&] {
    if (dialog.exec() == kIdOk) MarkModifiedIfChanged(doc, items, before);
    ClearSelection(doc);
  });
  Q_EMIT changed();
}

// Any answer but Yes returns before Record and without the signal, so the selection stays for
// another try.
void CDocumentCommands::OnDelete() {
  if (Message(U(kAskDelete), kCaptionConfirm, EMsgIcon::Question, EMsgButtons::YesNo) != kIdYes) return;
  Record(ID_DELETE, [this] { DeleteSelectedItems(Doc()); });
  Q_EMIT changed();
}

// Starts the application of the first item that FindSelectedItem reports. The row is released
// whether the start worked, failed or had no path to use; as nothing else in the document changes,
// Record is not involved.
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

// The face name is refreshed first, since the dialog starts from m_logFont. The dialog's result
// reaches the document only through SetListFont, so leaving it early needs no restoring.
void CDocumentCommands::OnFont() {
  CSceduleDoc& doc = Doc();
  CListFont& font = doc.m_pListFont;
  font.RefreshFaceName();
  CFontDlg dialog(font.m_logFont, m_pFrame);
  if (dialog.exec() != QDialog::Accepted) return;
  Record(ID_FONT,
         [&] { SetListFont(doc, dialog.LogFont(), static_cast<int16_t>(dialog.PointSizeTenths())); });
  Q_EMIT changed();
}

void CDocumentCommands::OnOptions() {
  CSceduleDoc& doc = Doc();
  // The application's own settings, fetched through the frame because m_pSettings is const and
  // ApplyOptionValues has to write to them.
  CProgramSettings& settings = m_pFrame->App()->Settings();
  COptionDlg dialog(m_pSettings, m_pFrame);
  dialog.m_values = OptionValuesFrom(doc, settings);
  // Cancel applies nothing, not even a password set or removed there.
  if (dialog.exec() != kIdOk) return;
  // Kept before ApplyOptionValues overwrites it; afterwards the old value could no longer be
  // compared.
  const int16_t timeBefore = settings.m_bTimeInDeadline;
  Record(ID_OPTIONS, [&] { ApplyOptionValues(dialog.m_values, doc, settings); });
  Q_EMIT changed();
  if (settings.m_bTimeInDeadline != timeBefore) {
    // Every list shows the time of day or not: the other windows follow.
    for (CListFrame* frame : m_pFrame->App()->MainFrame()->Frames()) {
      // This window is left out because changed() has already been emitted for it.
      if (frame != m_pFrame) frame->UpdateAllViews();
    }
  }
}

void CDocumentCommands::OnColors() {
  CSceduleDoc& doc = Doc();
  CColorSchemeDlg dialog(m_pSettings, m_pFrame);
  dialog.m_crColors = ColorSchemeOf(doc);
  // "終了" applies; cancel, Esc and the close box change nothing.
  if (dialog.exec() != kIdOk) return;
  Record(ID_COLORS, [&] { ApplyColorScheme(dialog.m_crColors, doc); });
  Q_EMIT changed();
}

// The dialog edits its own copy of the memo, so it can run before Record. After typing and then
// cancelling, stored is false: the item keeps its old memo, the row is released, and the document
// still counts as modified through m_bChanged.
void CDocumentCommands::OnMemoSet() {
  CSceduleDoc& doc = Doc();
  const int index = FindSelectedItem(doc);
  if (index < 0) return;
  CSceduleData& item = doc.Item(index);
  CMemoDlg dialog(m_pSettings, m_pFrame);
  dialog.m_strMemo = item.m_strMemo;
  const bool stored = dialog.exec() == kIdOk;
  // The row's release belongs to the command, for undo as for redo.
  Record(ID_MEMO_SET, [&] {
    if (stored) item.m_strMemo = dialog.m_strMemo;
    DeselectItem(doc, index);
  });
  // An edit counts even when it was not saved.
  if (dialog.m_bChanged != 0) doc.SetModifiedFlag();
  Q_EMIT changed();
}

// Shows the memo, or a message when it is empty, and releases the row in both cases. The text is
// not changed, so there is nothing to record.
void CDocumentCommands::OnMemoView() {
  CSceduleDoc& doc = Doc();
  const int index = FindSelectedItem(doc);
  if (index < 0) return;
  const CSceduleData& item = doc.Item(index);
  if (item.m_strMemo.empty()) {
    Message(U(kMsgNoMemo), kCaptionMemoView, EMsgIcon::Information, EMsgButtons::Ok);
  } else {
    CMemoViewDlg dialog(m_pFrame);
    dialog.m_strMemo = item.m_strMemo;
    dialog.exec();
  }
  DeselectItem(doc, index);
  Q_EMIT changed();
}

// Charts all selected items together, in the document's own bar colours. With nothing selected no
// dialog opens, but the selection is still cleared and the signal sent.
void CDocumentCommands::OnProgressChart() {
  CSceduleDoc& doc = Doc();
  const std::vector<CSceduleData*> items = SelectedItems(doc);
  if (!items.empty()) {
    CProgressChartDlg dialog(items, doc.m_pColorArray[kColorPlanBar], doc.m_pColorArray[kColorActualBar],
                             m_pFrame);
    dialog.exec();
  }
  ClearSelection(doc);
  Q_EMIT changed();
}

void CDocumentCommands::OnPredict() {
  CSceduleDoc& doc = Doc();
  const int index = FindSelectedItem(doc);
  if (index < 0) return;
  // The dialog gets a pointer into the document, not a copy, so the item must stay in place until
  // exec() returns.
  CPredictDlg dialog(&doc.Item(index), m_pClock->Today(), m_pFrame);
  dialog.exec();
  DeselectItem(doc, index);
  Q_EMIT changed();
}

void CDocumentCommands::OnSort() {
  CSortDlg dialog(m_pFrame);
  if (dialog.exec() != kIdOk) return;
  // Set only after the dialog has closed, so the wait cursor covers the sorting alone. Qt stacks
  // override cursors, so each set needs its restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool sorted = false;
  Record(ID_SORT, [&] { sorted = SortItems(Doc(), dialog.m_choice); });
  QApplication::restoreOverrideCursor();
  // SortItems reports through the captured flag whether it did anything; when it did not, the
  // views are left alone.
  if (sorted) Q_EMIT changed();
}

// The cards read the document through a const pointer, so this handler neither records nor emits
// changed().
void CDocumentCommands::OnCard() {
  const CSceduleDoc& doc = Doc();
  if (doc.ItemCount() == 0) {
    // The program's standard box: owned by the main window, no beep.
    CMessageBox::Show(m_pFrame->window(), U(kMsgNoItems), U(kAppTitle), EMsgIcon::Exclamation,
                      EMsgButtons::Ok, nullptr);
    return;
  }
  // Settings may be null here; the time of day is then left off.
  const bool timeInDeadline = m_pSettings != nullptr && m_pSettings->m_bTimeInDeadline != 0;
  CCardDlg dialog(&doc, timeInDeadline, m_pFrame);
  dialog.exec();
}

}  // namespace hibinote
