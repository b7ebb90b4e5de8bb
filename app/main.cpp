// hibinote: the window program.

#include <stdlib.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>

#include "app/print_pdf_command.h"
#include "app/scedule_app.h"

int main(int argc, char** argv) {
  // Printing into a PDF shows no window and needs no display.
  const bool printPdf = argc > 1 && std::string(argv[1]) == hibinote::kPrintPdfOption;
  if (printPdf) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setApplicationName("hibinote");
  if (printPdf) return hibinote::RunPrintPdf(QApplication::arguments().mid(1), std::cin, std::cerr);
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
