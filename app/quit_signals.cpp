/*
 * Carries the end signals into the event loop: OnSignal writes a byte to a pipe, and a socket
 * notifier on its other end drains it and emits quitRequested.
 */
#include "quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace hibinote {

namespace {

// The handler may only write to a pipe; the event loop reads the other end.
int g_nSignalPipe[2] = {-1, -1};

void OnSignal(int) {
  // write may change errno, which the interrupted code may still be about to read.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_nSignalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

CQuitSignals::CQuitSignals(QObject* parent) : QObject(parent) {
  // Non-blocking, so a full pipe cannot hang the handler and the read loop below ends once the
  // pipe is empty.
  if (pipe2(g_nSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    qWarning("hibinote: no pipe for the end signals");
    return;
  }
  m_pNotifier = new QSocketNotifier(g_nSignalPipe[0], QSocketNotifier::Read, this);
  connect(m_pNotifier, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Signals that piled up are drained together and give one quitRequested.
    while (read(g_nSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT quitRequested();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

CQuitSignals::~CQuitSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace hibinote
