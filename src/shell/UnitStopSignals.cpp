/*
 * Polls the stop flag ten times a second from a timer that belongs to the context, and hands the
 * first signal seen to the callback.
 */
#include "UnitStopSignals.h"

#include "FFStopSignals.h"

#include <QTimer>

namespace StopSignals {

void Watch(QObject *context, void (*onSignal)(int signal)) {
  ff::InstallStopSignals();
  auto *timer = new QTimer(context);
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, context, [timer, onSignal] {
    const int signal = ff::StopSignalReceived();
    if (!signal) return;
    // Stopped before the call: onSignal may run a nested event loop, where another tick would call
    // it again.
    timer->stop();
    onSignal(signal);
  });
  timer->start();
}

int Received() { return ff::StopSignalReceived(); }

}  // namespace StopSignals
