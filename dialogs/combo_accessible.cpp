/*
 * Makes a combo box report its label as name and its current entry as value. NameByLabel marks the
 * box with a property, and the factory builds this interface for marked boxes only.
 */
#include "dialogs/combo_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace hibinote {

namespace {

constexpr char kNamedProperty[] = "hibinote_named_by_label";

QAccessibleInterface* ComboFactory(const QString&, QObject* object) {
  auto* combo = qobject_cast<QComboBox*>(object);
  // Null leaves the object to the toolkit's other factories, so unmarked boxes keep their usual
  // interface.
  if (combo == nullptr || !combo->property(kNamedProperty).toBool()) return nullptr;
  return new CComboAccessible(combo);
}

}  // namespace

CComboAccessible::CComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

void CComboAccessible::NameByLabel(QComboBox* combo) {
  // The static's initializer runs on the first call only, so the factory is installed once however
  // many lists are named.
  static const bool installed = [] {
    QAccessible::installFactory(ComboFactory);
    return true;
  }();
  (void)installed;
  combo->setProperty(kNamedProperty, true);
}

QComboBox* CComboAccessible::Combo() const { return static_cast<QComboBox*>(widget()); }

QString CComboAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return Combo()->currentText();
  // A list without an accessible name is still announced, by its current entry.
  if (t == QAccessible::Name && Combo()->accessibleName().isEmpty()) return Combo()->currentText();
  return QAccessibleWidget::text(t);
}

QAccessible::State CComboAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.expandable = true;
  state.expanded = Combo()->view() != nullptr && Combo()->view()->isVisible();
  return state;
}

QStringList CComboAccessible::actionNames() const {
  return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void CComboAccessible::doAction(const QString& actionName) {
  if (actionName == showMenuAction() || actionName == pressAction()) {
    Combo()->showPopup();
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

}  // namespace hibinote
