#pragma once
// SIGTERM (logout, shutdown, kill), SIGINT and SIGHUP end the window program
// properly: a run under way stops as the stop command stops it (its outputs
// closed and named, or removed when nothing was written), the player stops,
// and the program quits with 128 + the signal's number. A second signal
// while that goes on ends the program at once. The handler only sets a flag
// that the event loop looks at, in nested loops (dialogs, a stop's wait) too.
class QObject;

namespace StopSignals {

// Installs the handlers; onSignal(signal) then runs on the UI thread, once.
void Watch(QObject *context, void (*onSignal)(int signal));
// The first signal seen, 0 when none came.
int Received();

}  // namespace StopSignals
