#pragma once
// SIGINT (Ctrl-C), SIGTERM and SIGHUP ask the batch to stop: no further file
// starts, every running one stops and closes its output properly, and the
// program exits with 128 + the signal's number (130, 143, 129). A second
// signal during that stop ends the program at once; what was being written
// then stays under its temporary ".part" name. The handler only sets a flag
// that the event loop polls.
class TCliBatch;

// From the program's start: a signal before the batch runs (while the
// catalog loads, say) is kept and ends the program once it can.
void InstallStopSignals();
// The first signal seen, 0 when none came.
int StopSignalReceived();
void WatchInterrupts(TCliBatch &batch);
