#pragma once
// The find bar above a document's list: a text field and buttons for the
// next and previous match and for closing. It only collects and signals;
// the window finds (CListFrame) and the model matches (model/find_text.h).
// Enter and Shift+Enter go to the next and previous match, Esc closes.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace hibinote {

class CFindBar : public QWidget {
  Q_OBJECT

 public:
  explicit CFindBar(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return m_pEdit; }
  // Shows the bar with its text selected, ready for a new one.
  void Open();
  // The field tells that its text is in no item.
  void SetNotFound(bool notFound);
  bool IsNotFound() const { return m_bNotFound; }

 Q_SIGNALS:
  void findTextChanged(const QString& text);
  void findRequested(bool forward);
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* m_pEdit;
  QPushButton* m_pNext;
  QPushButton* m_pPrev;
  QToolButton* m_pClose;
  bool m_bNotFound = false;
};

}  // namespace hibinote
