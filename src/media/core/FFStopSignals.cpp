/*
 * Records the first stop signal for polling through StopSignalReceived and exits directly on
 * another.
 */
#include "FFStopSignals.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t FirstSignal = 0;

extern "C" void OnStopSignal(int signal) {
  if (FirstSignal) _exit(128 + signal);
  FirstSignal = signal;
}

void Install(int signal) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls that can restart do so, so the program must check the flag itself.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}
}  // namespace

namespace ff {

void InstallStopSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) Install(signal);
}

int StopSignalReceived() { return FirstSignal; }

}  // namespace ff
