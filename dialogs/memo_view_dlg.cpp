/*
 * Shows a memo as plain text, filled in once on the first show, and copies the selection without
 * closing the dialog.
 */
#include "memo_view_dlg.h"

#include <QPalette>
#include <QPlainTextEdit>

#include "dialogs/qt_text.h"
#include "model/memo_text.h"

namespace hibinote {

CMemoViewDlg::CMemoViewDlg(QWidget* parent, const CTemplateOptions& options)
    : CTemplateDialog(*FindDialogTemplate(IDD_MEMO_VIEW), parent, options) {
  // The selection stays visible while the Copy button has the focus.
  QPalette palette = Edit()->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  Edit()->setPalette(palette);
}

QPlainTextEdit* CMemoViewDlg::Edit() const { return MultiLineEdit(IDC_MEMO); }

void CMemoViewDlg::setVisible(bool visible) {
  // Later shows keep the text already there, so m_strMemo must be set before the first one;
  // changing it afterwards has no effect on the field.
  if (visible && !m_bInitialised) {
    m_bInitialised = true;
    Edit()->setPlainText(FromCp932(MemoEditText(m_strMemo)));
  }
  CTemplateDialog::setVisible(visible);
}

void CMemoViewDlg::OnCommand(int id) {
  // Handled here and not passed on to the base class.
  if (id == IDC_MEMO_VIEW_COPY) {
    Edit()->copy();
  } else {
    CTemplateDialog::OnCommand(id);
  }
}

}  // namespace hibinote
