#include "UnitCliSignals.h"

#include "UnitCliBatch.h"

#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t FirstSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (FirstSignal) _exit(128 + signal);   // async-signal-safe: no cleanup, no output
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

void InstallStopSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) Install(signal);
}

int StopSignalReceived() { return FirstSignal; }

void WatchInterrupts(TCliBatch &batch) {
  InstallStopSignals();
  auto *timer = new QTimer(&batch);
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, &batch, [&batch] {
    if (FirstSignal) batch.Interrupt(128 + FirstSignal);
  });
  timer->start();
}
