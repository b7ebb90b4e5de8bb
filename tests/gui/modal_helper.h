#pragma once
// Acts on the next modal widget once it is shown: tests answer file
// dialogs, their own dialogs and the program's windows this way.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace hibinote::test {

// Calls act(widget) as soon as a modal widget is active; polls the event
// loop until one appears.
inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

}  // namespace hibinote::test
