#pragma once
// SIGINT (Ctrl-C), SIGTERM and SIGHUP ask the batch to stop: no further file
// starts, every running one stops and closes its output properly, and the
// program exits with 128 + the signal's number (130, 143, 129). A second
// signal during that stop ends the program at once; what was being written
// then stays under its temporary ".part" name. The handler only sets a flag
// that the event loop polls.
class TCliBatch;

// The handlers (FFStopSignals) are installed from the program's start: a
// signal before the batch runs (while the catalog loads, say) is kept and
// ends the program once it can.
void WatchInterrupts(TCliBatch &batch);
