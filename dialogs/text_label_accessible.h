#pragma once
// A label whose text is read as text, not only as a name: a screen reader
// can then go through it by line and by word, as through a read-only field.
// The prediction's lines use it. The toolkit's own label offers a name only.

#include <QAccessibleWidget>

class QLabel;

namespace hibinote {

class CTextLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit CTextLabelAccessible(QLabel* label);

  // Gives label this interface (installs the factory once). Before the
  // label's text is first set, which makes the toolkit cache its interface.
  static void MakeReadable(QLabel* label);

  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTextInterface: the label's text, without a cursor or a selection.
  void selection(int, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  using QAccessibleWidget::text;
  int characterCount() const override;
  // The label's rectangle: where the text lies, not each character.
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  QString Text() const;
};

}  // namespace hibinote
