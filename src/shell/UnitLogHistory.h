#pragma once
// Every log line of the session, in order: the program's own lines (those
// the log box shows) and the engine's lines below warning, which only the
// log window shows. UI thread only.
#include <QString>
#include <QStringList>
#include <functional>

namespace LogHistory {
void Append(const QString &line);
const QStringList &Lines();
// Called with every new line; one listener (the open log window), empty to drop it.
void SetListener(std::function<void(const QString &line)> listener);
}  // namespace LogHistory
