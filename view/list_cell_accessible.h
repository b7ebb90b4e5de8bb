#pragma once
// One cell of the accessible list (CListAccessible), or a column header
// when its row is -1. It holds no text of its own: every question reads the
// document through the view, so that it never tells a stale text.

#include <QAccessibleInterface>
#include <QAccessibleTableCellInterface>
#include <QPointer>

namespace hibinote {

class CListView;

class CListCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  CListCellAccessible(CListView* view, int row, int column);

  int Row() const { return m_nRow; }
  int Column() const { return m_nColumn; }
  // Index among the table's children: the headers first, then row by row.
  int Index() const;

  // QAccessibleInterface
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

  // QAccessibleTableCellInterface
  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return m_nColumn; }
  int rowIndex() const override { return m_nRow; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<CListView> m_pView;
  int m_nRow;
  int m_nColumn;
};

}  // namespace hibinote
