// hibinote: the window program.

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>

#include "app/guarded_application.h"
#include "app/scedule_app.h"

int main(int argc, char** argv) {
  // A file-size limit must make a save fail with its message, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  hibinote::CGuardedApplication application(argc, argv);
  QApplication::setApplicationName("hibinote");
  // The program speaks Japanese whatever the system language: the
  // toolkit's own dialogs (file dialogs, buttons) too, where translated.
  QTranslator toolkit;
  if (toolkit.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&toolkit);
  }
  hibinote::CSceduleApp app;
  application.SetSettings(&app.Settings());
  if (!app.InitInstance(QApplication::arguments().mid(1))) return 1;
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
