#pragma once
// What of the engine's log lines the log box shows: FFmpeg's routine notes
// (a deprecated pixel format the scaler met, the encoder's thread count, its
// processor features and statistics) are left to the log window.
#include <QString>

namespace EngineLog {
// True for a warning that tells the user nothing to act on.
bool IsRoutine(const QString &message);
// True for the engine's error line about a task that failed: the row's end line
// tells the same with the file's name.
bool IsTaskEnd(const QString &message);
// The message without FFmpeg's "[name @ 0x…] " context.
QString WithoutContext(const QString &message);
}  // namespace EngineLog
