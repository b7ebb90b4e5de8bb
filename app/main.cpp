// hibinote: the window program.

#include <QApplication>

#include "app/scedule_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("hibinote");
  hibinote::CSceduleApp app;
  if (!app.InitInstance(QApplication::arguments().mid(1))) return 1;
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
