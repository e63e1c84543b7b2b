#include "UnitCliSignals.h"

#include "UnitCliBatch.h"

#include <QTimer>
#include <csignal>

namespace {
volatile std::sig_atomic_t InterruptFlag = 0;

extern "C" void OnInterrupt(int) { InterruptFlag = 1; }

void Install(int signal) {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;   // the next signal of this kind ends the program
  sigaction(signal, &action, nullptr);
}
}  // namespace

void WatchInterrupts(TCliBatch &batch) {
  Install(SIGINT);
  Install(SIGTERM);
  auto *timer = new QTimer(&batch);
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, &batch, [&batch] {
    if (InterruptFlag) batch.Interrupt();
  });
  timer->start();
}
