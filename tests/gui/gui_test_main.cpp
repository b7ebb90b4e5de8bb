// GUI tests run on the offscreen platform with private configuration and
// runtime folders.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/guarded_application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", QDir(config.path()).absolutePath().toLocal8Bit().constData(), 1);
  // The program's socket, and that of any program a test starts, stays private.
  QTemporaryDir runtime;
  setenv("XDG_RUNTIME_DIR", QDir(runtime.path()).absolutePath().toLocal8Bit().constData(), 1);
  // Recovery copies and other state, too.
  QTemporaryDir state;
  setenv("XDG_STATE_HOME", QDir(state.path()).absolutePath().toLocal8Bit().constData(), 1);
  // The program's own application object, so events are delivered as there.
  hibinote::CGuardedApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
