#pragma once
// The start's offer of recovery copies: every copy left over in one list,
// all selected; recover (the default button) or discard acts on the
// selected copies and takes them off the list, decide later (also Esc and
// the close box) leaves the rest for the next start.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <vector>

class QTreeWidget;

namespace hibinote {

enum class ERecoveryChoice { Later, Recover, Discard };

struct CRecoveryEntry {
  QString m_strName;  // the schedule's path, or the untitled window's title
  QDateTime m_when;   // when the copy was last written
};

class CRecoveryDlg : public QDialog {
  Q_OBJECT

 public:
  CRecoveryDlg(QWidget* parent, const std::vector<CRecoveryEntry>& entries);

  // One choice per entry, in the entries' order.
  const std::vector<ERecoveryChoice>& Choices() const { return m_choices; }
  QTreeWidget* List() const { return m_pList; }

 private:
  void Decide(ERecoveryChoice choice);

  QTreeWidget* m_pList;
  std::vector<ERecoveryChoice> m_choices;
};

}  // namespace hibinote
