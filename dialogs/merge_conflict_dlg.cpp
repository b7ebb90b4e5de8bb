/*
 * Shows conflicting fields in a table, their value beside mine, and takes one answer for the whole
 * list. The constructor builds everything. Both accepting buttons close with the same dialog
 * result, so m_eChoice is what tells the two sides apart.
 */
#include "dialogs/merge_conflict_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/qt_text.h"
#include "resources/app_strings.h"

namespace hibinote {

CMergeConflictDlg::CMergeConflictDlg(QWidget* parent, const QString& fileName,
                                     const std::vector<CConflictRow>& rows)
    : QDialog(parent), m_pList(new QTreeWidget(this)) {
  setObjectName("mergeConflictDlg");
  setWindowTitle(U(kConflictCaption));
  auto* prompt = new QLabel(U(kConflictPrompt).replace("%1", fileName), this);
  prompt->setWordWrap(true);
  m_pList->setObjectName("conflictList");
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::NoSelection);
  m_pList->setHeaderLabels(
      {U(kConflictColumnItem), U(kConflictColumnField), U(kConflictColumnTheirs), U(kConflictColumnMine)});
  m_pList->setAccessibleName(U(kConflictCaption));
  for (const CConflictRow& row : rows) {
    // The tree given as parent appends the row and owns it.
    new QTreeWidgetItem(m_pList, {row.m_strItem, row.m_strField, row.m_strTheirs, row.m_strMine});
  }
  // Must follow the filling, since widths are measured from the rows present.
  for (int column = 0; column < 4; ++column) m_pList->resizeColumnToContents(column);

  auto* buttons = new QDialogButtonBox(this);
  // Two buttons share AcceptRole, so each needs its own clicked handler; the box's accepted signal
  // could not distinguish them.
  QPushButton* mine = buttons->addButton(U(kConflictKeepMine), QDialogButtonBox::AcceptRole);
  QPushButton* theirs = buttons->addButton(U(kConflictTakeTheirs), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(U(kButtonCancel), QDialogButtonBox::RejectRole);
  mine->setObjectName("conflictKeepMine");
  theirs->setObjectName("conflictTakeTheirs");
  cancel->setObjectName("conflictCancel");
  mine->setDefault(true);
  connect(mine, &QPushButton::clicked, this, [this] {
    // Set before accept(), which emits accepted and finished, so their handlers already see the
    // choice.
    m_eChoice = EConflictChoice::KeepMine;
    accept();
  });
  connect(theirs, &QPushButton::clicked, this, [this] {
    m_eChoice = EConflictChoice::TakeTheirs;
    accept();
  });
  // Leaves m_eChoice untouched, as Esc does.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(m_pList);
  layout->addWidget(buttons);
  const QFontMetrics metrics(font());
  // Scales with the font: 7 by 15 pixel metrics give 700 by 240.
  resize(metrics.averageCharWidth() * 100, metrics.lineSpacing() * 16);
}

}  // namespace hibinote
