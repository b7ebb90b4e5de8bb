/*
 * Lists the leftover copies and turns each button press into choices kept by entry index. The
 * constructor ties each row to its entry; Decide then writes the choice for the selected rows and
 * removes them, until an empty list accepts the dialog. Every choice starts as Later, so a
 * rejection keeps what was already decided, and the caller must read Choices() whatever the result
 * code.
 */
#include "dialogs/recovery_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/qt_text.h"
#include "resources/app_strings.h"

namespace hibinote {

CRecoveryDlg::CRecoveryDlg(QWidget* parent, const std::vector<CRecoveryEntry>& entries)
    : QDialog(parent), m_pList(new QTreeWidget(this)), m_choices(entries.size(), ERecoveryChoice::Later) {
  setObjectName("recoveryDlg");
  setWindowTitle(U(kRecoveryCaption));
  auto* prompt = new QLabel(U(kRecoveryPrompt), this);
  prompt->setWordWrap(true);
  m_pList->setObjectName("recoveryList");
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pList->setHeaderLabels({U(kRecoveryColumnFile), U(kRecoveryColumnTime)});
  m_pList->setAccessibleName(U(kRecoveryCaption));
  for (size_t i = 0; i < entries.size(); ++i) {
    auto* row = new QTreeWidgetItem(
        m_pList,
        {entries[i].m_strName, QLocale::system().toString(entries[i].m_when, "yyyy-MM-dd HH:mm:ss")});
    // The entry's index, not the row's position, since positions shift: once row 0 of three is
    // gone, entry 2 sits in row 1.
    row->setData(0, Qt::UserRole, static_cast<int>(i));
    row->setSelected(true);
  }
  m_pList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_pList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // A stretched last section would override the time column's fit to its contents.
  m_pList->header()->setStretchLastSection(false);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* recover = buttons->addButton(U(kRecoveryRecover), QDialogButtonBox::AcceptRole);
  QPushButton* discard = buttons->addButton(U(kRecoveryDiscard), QDialogButtonBox::DestructiveRole);
  QPushButton* later = buttons->addButton(U(kRecoveryLater), QDialogButtonBox::RejectRole);
  recover->setObjectName("recoveryRecover");
  discard->setObjectName("recoveryDiscard");
  later->setObjectName("recoveryLater");
  recover->setDefault(true);
  recover->setAutoDefault(true);
  // Without auto-default, Enter on a focused Discard or Later goes to the default button, Recover.
  discard->setAutoDefault(false);
  later->setAutoDefault(false);
  connect(recover, &QPushButton::clicked, this, [this] { Decide(ERecoveryChoice::Recover); });
  connect(discard, &QPushButton::clicked, this, [this] { Decide(ERecoveryChoice::Discard); });
  connect(later, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(m_pList);
  layout->addWidget(buttons);
  const QFontMetrics metrics(font());
  resize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 16);
  recover->setFocus();
}

void CRecoveryDlg::Decide(ERecoveryChoice choice) {
  // selectedItems() returns its own list, so deleting a row, which also takes it out of the tree,
  // does not disturb the loop.
  for (QTreeWidgetItem* row : m_pList->selectedItems()) {
    m_choices[static_cast<size_t>(row->data(0, Qt::UserRole).toInt())] = choice;
    delete row;
  }
  if (m_pList->topLevelItemCount() == 0) {
    accept();
  } else {
    // Keeps one row selected, so that the next press has something to act on.
    m_pList->topLevelItem(0)->setSelected(true);
  }
}

}  // namespace hibinote
