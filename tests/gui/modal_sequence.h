#pragma once
// Answers modal dialogs one after another, in the order they are shown:
// step k acts on the k-th dialog shown while the sequence lives. Unlike
// polling for the active modal widget, it also sees a dialog object that
// is shown again at once (one dialog object reused for several items).
// A dialog a step leaves open is rejected at the deadline, so a test fails
// instead of hanging.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

namespace hibinote::test {

class CModalSequence : public QObject {
 public:
  using CStep = std::function<void(QDialog*)>;

  explicit CModalSequence(std::vector<CStep> steps) : m_steps(std::move(steps)) {
    qApp->installEventFilter(this);
  }
  ~CModalSequence() override { qApp->removeEventFilter(this); }

  size_t Answered() const { return m_nNext; }
  bool AllAnswered() const { return m_nNext == m_steps.size(); }
  // What each step saw: the class of the dialog.
  std::vector<QString> m_seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() == QEvent::Show && dialog != nullptr && dialog->isModal()) {
      m_seen.push_back(QString::fromLatin1(dialog->metaObject()->className()));
      if (m_nNext >= m_steps.size()) {
        ADD_FAILURE() << "an unexpected " << dialog->metaObject()->className() << " was shown";
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return false;
      }
      const size_t step = m_nNext++;
      QPointer<QDialog> guard(dialog);
      // Act once the dialog's own event loop runs.
      QTimer::singleShot(0, dialog, [this, step, guard] {
        if (guard != nullptr) m_steps[step](guard.data());
      });
      QTimer::singleShot(5000, dialog, [guard, step] {
        if (guard != nullptr && guard->isVisible()) {
          ADD_FAILURE() << "step " << step << " left its " << guard->metaObject()->className() << " open";
          guard->reject();
        }
      });
    }
    return false;
  }

 private:
  std::vector<CStep> m_steps;
  size_t m_nNext = 0;
};

}  // namespace hibinote::test
