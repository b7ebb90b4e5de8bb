#pragma once
// Saves a widget's picture to $HIBINOTE_SCREENSHOT_DIR/<name>.png when that
// variable is set, so that a run under Xvfb leaves pictures to look at.

#include <QDir>
#include <QString>
#include <QWidget>

namespace hibinote::test {

inline void SaveScreenshot(QWidget* widget, const QString& name) {
  const QByteArray dir = qgetenv("HIBINOTE_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

}  // namespace hibinote::test
