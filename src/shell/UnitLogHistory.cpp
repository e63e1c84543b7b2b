/*
 * Keeps the lines in one process-wide list and passes each new line to an optional listener.
 */
#include "UnitLogHistory.h"

namespace {
QStringList &Store() {
  static QStringList lines;
  return lines;
}

std::function<void(const QString &)> &Listener() {
  static std::function<void(const QString &)> listener;
  return listener;
}
}  // namespace

void LogHistory::Append(const QString &line) {
  Store().append(line);
  // The line is stored first, so a listener that reads Lines() finds it there.
  if (Listener()) Listener()(line);
}

const QStringList &LogHistory::Lines() { return Store(); }

void LogHistory::SetListener(std::function<void(const QString &)> listener) { Listener() = std::move(listener); }
