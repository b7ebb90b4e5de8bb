/*
 * Edits one memo in a text field below a menu bar built from a table of entries. The caller sets
 * m_strMemo before opening; the first showing converts its bytes to editor text, and OnOK converts
 * the text back. m_strMemo takes the new text only after the encoding and length checks pass, so a
 * refused save leaves it as it was. Menu commands all arrive in OnCommand.
 */
#include "memo_dlg.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "dialogs/message_box.h"
#include "dialogs/qt_text.h"
#include "model/memo_text.h"
#include "resources/browse_strings.h"
#include "resources/input_strings.h"

namespace hibinote {

// A Popup entry must come before the commands and separators that belong to it, as they are added
// to the menu opened last, which is null at the start.
CMemoDlg::CMemoDlg(const CProgramSettings* settings, QWidget* parent, const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_MEMO), parent, options), m_pSettings(settings) {
  // Menu bar 118 sits above the edit field, which keeps the template's size.
  m_pMenuBar = new QMenuBar(this);
  m_pMenuBar->setObjectName(QStringLiteral("menu_118"));
  // Keeps the bar inside the window on platforms with a shared menu bar; the geometry below counts
  // on its height.
  m_pMenuBar->setNativeMenuBar(false);
  QMenu* menu = nullptr;
  for (const CMenuEntry& entry : kMenuMemo) {
    switch (entry.m_eKind) {
      case EMenuKind::Popup: menu = m_pMenuBar->addMenu(U(entry.m_pszText)); break;
      case EMenuKind::Command: {
        QAction* action = menu->addAction(U(entry.m_pszText));
        action->setObjectName(QStringLiteral("cmd_%1").arg(entry.m_nId));
        const int id = entry.m_nId;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        break;
      }
      case EMenuKind::Separator: menu->addSeparator(); break;
      default: break;
    }
  }
  const int barHeight = m_pMenuBar->sizeHint().height();
  // The size is taken before the window grows: a client height of 300 with a bar of 22 moves the
  // field down by 22 and makes the window 322 high.
  const QSize client = size();
  m_pMenuBar->setGeometry(0, 0, client.width(), barHeight);
  QPlainTextEdit* edit = Edit();
  edit->move(edit->x(), edit->y() + barHeight);
  setFixedSize(client.width(), client.height() + barHeight);
}

// The search covers children at any depth, so it finds actions owned by the popup menus under the
// name the constructor gave them.
QAction* CMemoDlg::MenuAction(int id) const {
  return m_pMenuBar->findChild<QAction*>(QStringLiteral("cmd_%1").arg(id));
}

QPlainTextEdit* CMemoDlg::Edit() const { return MultiLineEdit(IDC_MEMO); }

// Initialises once only. Showing the dialog again after hiding it keeps the edited text and does
// not connect the change signal twice.
void CMemoDlg::setVisible(bool visible) {
  if (visible && !m_bInitialised) OnInitDialog();
  CTemplateDialog::setVisible(visible);
}

void CMemoDlg::OnInitDialog() {
  m_bInitialised = true;
  m_strShown = FromCp932(MemoEditText(m_strMemo));
  Edit()->setPlainText(m_strShown);
  m_strInitial = m_strMemo;
  // Connected after the field is filled, so that loading the memo does not count as a change.
  connect(Edit(), &QPlainTextEdit::textChanged, this, [this] { m_bChanged = 1; });
  Edit()->setFocus();
}

void CMemoDlg::OnRestart() {
  QPlainTextEdit* edit = Edit();
  // The text as edited so far goes to the clipboard (an empty field
  // leaves the clipboard alone); the memo as opened comes back.
  edit->selectAll();
  edit->cut();
  // Inserting, unlike setPlainText, keeps the undo history, so the undo command can bring the
  // removed text back.
  edit->insertPlainText(FromCp932(MemoEditText(m_strInitial)));
}

void CMemoDlg::OnCommand(int id) {
  switch (id) {
    case ID_MEMO_RESTART: OnRestart(); break;
    case ID_MEMO_UNDO: Edit()->undo(); break;
    case ID_MEMO_CUT: Edit()->cut(); break;
    case ID_MEMO_COPY: Edit()->copy(); break;
    case ID_MEMO_PASTE: Edit()->paste(); break;
    default: CTemplateDialog::OnCommand(id); break;
  }
}

void CMemoDlg::OnOK() {
  const QString text = Edit()->toPlainText();
  // The comparison is by content, so typing that was undone again also counts as untouched.
  if (text == m_strShown) {
    m_strMemo = m_strInitial;  // untouched: the stored bytes stay exactly
    CTemplateDialog::OnOK();
    return;
  }
  const CCodecResult encoded = Utf8ToCp932(text.toStdString());
  if (!encoded.m_bOk) {
    // The offset counts UTF-8 bytes, so the cut is made in the UTF-8 text: after one kana it is 3,
    // while the QString position is 1.
    const QString rest = QString::fromStdString(text.toStdString().substr(encoded.m_nErrorOffset));
    const QString character = rest.left(!rest.isEmpty() && rest.at(0).isHighSurrogate() ? 2 : 1);
    CMessageBox::Show(this, U(kMsgCharNotStorable).arg(character), U(kCaptionInputError),
                      EMsgIcon::Exclamation, EMsgButtons::Ok, m_pSettings);
    return;
  }
  const std::string stored = MemoStoredText(encoded.m_strText);
  // The length is tested on the stored form, where a line break takes two bytes instead of the
  // editor's one character.
  if (!MemoFits(stored)) {
    CMessageBox::Show(this, U(kMsgMemoTooLong).arg(stored.size()), U(kCaptionInputError),
                      EMsgIcon::Exclamation, EMsgButtons::Ok, m_pSettings);
    return;
  }
  m_strMemo = stored;
  CTemplateDialog::OnOK();
}

}  // namespace hibinote
