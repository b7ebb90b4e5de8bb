// hibinote: the window program.

#include <stdlib.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/guarded_application.h"
#include "app/instance_channel.h"
#include "app/print_pdf_command.h"
#include "app/quit_signals.h"
#include "app/schedule_app.h"
#include "app/shell_opener.h"
#include "app/start_options.h"

int main(int argc, char** argv) {
  // A file-size limit must make a save fail with its message, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> answered = hibinote::AnswerStartOption(argc, argv, std::cout))
    return *answered;
  // One line and status 1 rather than the toolkit's abort.
  if (const std::optional<int> refused =
          hibinote::RefuseStart(argc, argv, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                std::getenv("WAYLAND_DISPLAY"), std::cerr)) {
    return *refused;
  }
  // Printing into a PDF shows no window and needs no display.
  const bool printPdf = argc > 1 && std::string(argv[1]) == hibinote::kPrintPdfOption;
  if (printPdf) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  hibinote::CGuardedApplication application(argc, argv);
  QApplication::setApplicationName("hibinote");
  if (printPdf) return hibinote::RunPrintPdf(QApplication::arguments().mid(1), std::cin, std::cerr);
  // The program speaks Japanese whatever the system language: the
  // toolkit's own dialogs (file dialogs, buttons) too, where translated.
  QTranslator toolkit;
  if (toolkit.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&toolkit);
  }
  const QStringList args = hibinote::FileArguments(QApplication::arguments().mid(1));
  hibinote::CQuitSignals quitSignals;
  // While the program runs for this user and display, a new start hands
  // its file over and ends.
  hibinote::CInstanceChannel channel(hibinote::CInstanceChannel::DefaultSocketPath());
  if (channel.Start(hibinote::CInstanceChannel::HandOverPath(args)) ==
      hibinote::CInstanceChannel::EStart::HandedOver) {
    return 0;
  }
  hibinote::CSceduleApp app;
  application.SetSettings(&app.Settings());
  hibinote::CShellOpener shell(&app);
  QObject::connect(&channel, &hibinote::CInstanceChannel::openRequested, &shell,
                   &hibinote::CShellOpener::Open);
  // The recovery copies first, at once; then the windows close without asking.
  QObject::connect(&quitSignals, &hibinote::CQuitSignals::quitRequested, &app,
                   &hibinote::CSceduleApp::EndBySignal);
  QObject::connect(&quitSignals, &hibinote::CQuitSignals::quitRequested, &shell,
                   &hibinote::CShellOpener::Quit);
  if (!app.InitInstance(args)) return 1;
  // Inside the event loop: a quit carried out before it runs would close
  // the windows and leave the program waiting.
  QTimer::singleShot(0, &shell, &hibinote::CShellOpener::Start);
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
