/*
 * Answers a screen reader's text queries for chosen labels. MakeReadable marks a label with a
 * property and registers the factory; when the toolkit asks for an interface, the factory looks
 * for that mark and builds a CTextLabelAccessible. Each query reads the label's current text
 * afresh, so nothing here has to follow a change of text.
 */
#include "dialogs/text_label_accessible.h"

#include <QLabel>
#include <algorithm>

namespace hibinote {

namespace {

constexpr char kReadableProperty[] = "hibinote_readable_text";

QAccessibleInterface* TextLabelFactory(const QString&, QObject* object) {
  auto* label = qobject_cast<QLabel*>(object);
  // Null hands the object on, so unmarked labels and other widgets keep the toolkit's own
  // interface.
  if (label == nullptr || !label->property(kReadableProperty).toBool()) return nullptr;
  return new CTextLabelAccessible(label);
}

}  // namespace

CTextLabelAccessible::CTextLabelAccessible(QLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

void CTextLabelAccessible::MakeReadable(QLabel* label) {
  static const bool installed = [] {
    QAccessible::installFactory(TextLabelFactory);
    return true;
  }();
  (void)installed;
  label->setProperty(kReadableProperty, true);
}

void* CTextLabelAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast is needed because the text interface is a second base class with its own address
  // inside the object.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString CTextLabelAccessible::Text() const { return static_cast<QLabel*>(widget())->text(); }

void CTextLabelAccessible::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = 0;
}

QString CTextLabelAccessible::text(int startOffset, int endOffset) const {
  const QString all = Text();
  // Offsets are clamped, and a negative end means the end of the text: for "abcde", 1 to 3 gives
  // "bc", 4 to 2 gives an empty string.
  const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
  const int end = endOffset < 0 ? static_cast<int>(all.size())
                                : std::clamp(endOffset, start, static_cast<int>(all.size()));
  return all.mid(start, end - start);
}

int CTextLabelAccessible::characterCount() const { return static_cast<int>(Text().size()); }

QRect CTextLabelAccessible::characterRect(int offset) const {
  if (offset < 0 || offset >= characterCount()) return QRect();
  return rect();
}

QString CTextLabelAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One run without attributes over the whole text.
  *startOffset = offset < 0 || offset > characterCount() ? -1 : 0;
  *endOffset = *startOffset < 0 ? -1 : characterCount();
  return QString();
}

}  // namespace hibinote
