#include "find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "dialogs/qt_text.h"
#include "resources/app_strings.h"

namespace hibinote {

namespace {

// "次へ(&N)" is said "次へ": the key in brackets is the button's, not its name.
QString WithoutMnemonic(const char* text) { return U(text).remove(QRegularExpression("\\(&.\\)|&")); }

}  // namespace

CFindBar::CFindBar(QWidget* parent)
    : QWidget(parent),
      m_pEdit(new QLineEdit(this)),
      m_pNext(new QPushButton(U(kFindNext), this)),
      m_pPrev(new QPushButton(U(kFindPrev), this)),
      m_pClose(new QToolButton(this)) {
  setObjectName("findBar");
  setAccessibleName(U(kFindBarName));
  auto* label = new QLabel(U(kFindLabel), this);
  label->setObjectName("findLabel");
  label->setBuddy(m_pEdit);
  m_pEdit->setObjectName("findEdit");
  m_pEdit->setAccessibleName(U(kFindLabel).remove(QLatin1Char(':')));
  m_pEdit->setClearButtonEnabled(true);
  m_pEdit->installEventFilter(this);
  m_pNext->setObjectName("findNext");
  m_pNext->setAccessibleName(WithoutMnemonic(kFindNext));
  m_pNext->setToolTip(WithoutMnemonic(kFindNext) + " (F3)");
  m_pNext->setAutoDefault(false);
  m_pPrev->setObjectName("findPrev");
  m_pPrev->setAccessibleName(WithoutMnemonic(kFindPrev));
  m_pPrev->setToolTip(WithoutMnemonic(kFindPrev) + " (Shift+F3)");
  m_pPrev->setAutoDefault(false);
  m_pClose->setObjectName("findClose");
  m_pClose->setText(QStringLiteral("×"));
  m_pClose->setAccessibleName(U(kFindClose));
  m_pClose->setToolTip(U(kFindClose) + " (Esc)");
  m_pClose->setAutoRaise(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(label);
  layout->addWidget(m_pEdit, 1);
  layout->addWidget(m_pNext);
  layout->addWidget(m_pPrev);
  layout->addWidget(m_pClose);
  // Keyboard order: the field, next, previous, close.
  setTabOrder(m_pEdit, m_pNext);
  setTabOrder(m_pNext, m_pPrev);
  setTabOrder(m_pPrev, m_pClose);
  // Every change of the text: typed, pasted, cleared by the field's
  // button or set by an assistive tool through the field's interface.
  connect(m_pEdit, &QLineEdit::textChanged, this, &CFindBar::findTextChanged);
  connect(m_pNext, &QPushButton::clicked, this, [this] { Q_EMIT findRequested(true); });
  connect(m_pPrev, &QPushButton::clicked, this, [this] { Q_EMIT findRequested(false); });
  connect(m_pClose, &QToolButton::clicked, this, &CFindBar::closeRequested);
  hide();
}

void CFindBar::Open() {
  show();
  m_pEdit->setFocus(Qt::ShortcutFocusReason);
  m_pEdit->selectAll();
}

void CFindBar::SetNotFound(bool notFound) {
  if (notFound == m_bNotFound) return;
  m_bNotFound = notFound;
  // A pale red field, as other programs' find bars show it.
  m_pEdit->setStyleSheet(notFound ? QStringLiteral("QLineEdit { background: #ffd0d0; color: black; }")
                                  : QString());
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Q_EMIT findRequested(!(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CFindBar::keyPressEvent(QKeyEvent* event) {
  // Esc from the field or a button of the bar.
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT closeRequested();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace hibinote
