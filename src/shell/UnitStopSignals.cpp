#include "UnitStopSignals.h"

#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t FirstSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (FirstSignal) _exit(128 + signal);   // async-signal-safe: no cleanup
  FirstSignal = signal;
}

void Install(int signal) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}
}  // namespace

namespace StopSignals {

void Watch(QObject *context, void (*onSignal)(int signal)) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) Install(signal);
  auto *timer = new QTimer(context);
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, context, [timer, onSignal] {
    if (!FirstSignal) return;
    timer->stop();
    onSignal(FirstSignal);
  });
  timer->start();
}

int Received() { return FirstSignal; }

}  // namespace StopSignals
