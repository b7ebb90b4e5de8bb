#pragma once
// Saving over a file that another program changed: the fields both sides
// changed to different values, one row each (item, field, theirs, mine),
// answered for all of them at once. Keeping mine is the default; cancel
// saves nothing and changes nothing.

#include <QDialog>
#include <QString>
#include <vector>

class QTreeWidget;

namespace hibinote {

enum class EConflictChoice { Cancel, KeepMine, TakeTheirs };

struct CConflictRow {
  QString m_strItem;
  QString m_strField;
  QString m_strTheirs;
  QString m_strMine;
};

class CMergeConflictDlg : public QDialog {
  Q_OBJECT

 public:
  CMergeConflictDlg(QWidget* parent, const QString& fileName, const std::vector<CConflictRow>& rows);

  EConflictChoice Choice() const { return m_eChoice; }
  QTreeWidget* List() const { return m_pList; }

 private:
  QTreeWidget* m_pList;
  EConflictChoice m_eChoice = EConflictChoice::Cancel;
};

}  // namespace hibinote
