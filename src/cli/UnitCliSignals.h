#pragma once
// Ctrl-C (SIGINT) and SIGTERM ask the batch to stop; a second Ctrl-C ends
// the program at once. The handler only sets a flag that the event loop polls.
class TCliBatch;

void WatchInterrupts(TCliBatch &batch);
