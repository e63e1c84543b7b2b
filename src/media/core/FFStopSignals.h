#pragma once
// The process's stop signals (SIGINT, SIGTERM, SIGHUP), shared by both
// programs: the handler only keeps the first signal in a flag that the
// program's event loop looks at; a second signal ends the process at once
// with 128 + its number (no cleanup: only async-signal-safe calls there).

namespace ff {

void InstallStopSignals();
// The first signal seen, 0 when none came.
int StopSignalReceived();

}  // namespace ff
