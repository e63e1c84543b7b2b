/*
 * Polls the stop-signal flag ten times a second in the event loop and hands a signal to the batch
 * as an exit code; the timer is a child of the batch and ends with it.
 */
#include "UnitCliSignals.h"

#include "FFStopSignals.h"
#include "UnitCliBatch.h"

#include <QTimer>

void WatchInterrupts(TCliBatch &batch) {
  ff::InstallStopSignals();
  auto *timer = new QTimer(&batch);
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, &batch, [&batch] {
    if (const int signal = ff::StopSignalReceived()) batch.Interrupt(128 + signal);
  });
  timer->start();
}
