// hibinote: the window program.

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/scedule_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("hibinote");
  // The program speaks Japanese whatever the system language: the
  // toolkit's own dialogs (file dialogs, buttons) too, where translated.
  QTranslator toolkit;
  if (toolkit.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&toolkit);
  }
  hibinote::CSceduleApp app;
  if (!app.InitInstance(QApplication::arguments().mid(1))) return 1;
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
