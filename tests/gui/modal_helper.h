#pragma once
// Acts on the next modal widget once it is shown: tests answer file
// dialogs, their own dialogs and the program's windows this way.
//
// A test must fail, not hang: when no modal widget appears within the
// deadline the helper reports it and stops waiting, and a modal widget
// that act left open is reported and closed once the deadline has passed,
// so the exec() that the test is blocked in returns.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace hibinote::test {

inline constexpr int kModalDeadlineMs = 5000;

// Closes modal if it is still open; the result is a rejection.
inline void CloseLeftOpen(QPointer<QWidget> modal) {
  if (modal == nullptr || !modal->isVisible()) return;
  ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " was left open";
  if (auto* dialog = qobject_cast<QDialog*>(modal.data())) {
    dialog->reject();
  } else {
    modal->close();
  }
}

// Calls act(widget) as soon as a modal widget is active; polls the event
// loop until one appears or the deadline passes.
inline void WhenModal(std::function<void(QWidget*)> act, int deadlineMs = kModalDeadlineMs) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act, deadlineMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && clock->elapsed() < deadlineMs) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (modal == nullptr) {
      ADD_FAILURE() << "no modal widget appeared within " << deadlineMs << " ms";
      return;
    }
    const QPointer<QWidget> guard(modal);
    QTimer::singleShot(deadlineMs, [guard] { CloseLeftOpen(guard); });
    act(modal);
  });
  timer->start();
}

}  // namespace hibinote::test
