#pragma once
// A report of several lines (the notices of a calendar import, the
// refusals of one) in a read-only field the user can select in, with a
// button that copies all of it.

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace hibinote {

class CReportTextDlg : public QDialog {
  Q_OBJECT

 public:
  CReportTextDlg(QWidget* parent, const QString& title, const QString& text);

  QPlainTextEdit* Text() const { return m_pText; }

 private:
  QPlainTextEdit* m_pText;
};

}  // namespace hibinote
