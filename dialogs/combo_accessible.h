#pragma once
// A drop-down list read by its label: the toolkit's own interface names a
// list box by its current entry on this platform ("26" for the deadline's
// year), so a screen reader never says which field it is in. Here the
// name is the accessible name the dialog gave the list, and the current
// entry its value.

#include <QAccessibleWidget>

class QComboBox;

namespace hibinote {

class CComboAccessible : public QAccessibleWidget {
 public:
  explicit CComboAccessible(QComboBox* combo);

  // Gives combo this interface (installs the factory once). Before the
  // toolkit first asks for the list's interface, which it then keeps.
  static void NameByLabel(QComboBox* combo);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  QComboBox* Combo() const;
};

}  // namespace hibinote
