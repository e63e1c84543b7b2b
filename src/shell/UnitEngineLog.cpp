/*
 * Sorts and trims engine messages by their text alone; the patterns are built on first use and
 * never change.
 */
#include "UnitEngineLog.h"

#include <QRegularExpression>
#include <QStringList>

namespace EngineLog {

bool IsRoutine(const QString &message) {
  static const QStringList routine = {
      QStringLiteral("deprecated pixel format used"),
      QStringLiteral("Application has requested"),
      QStringLiteral("using cpu capabilities"),
      QStringLiteral("using SAR="),
      QStringLiteral("No accelerated colorspace conversion"),
      QStringLiteral("Timestamps are unset in a packet"),
      QStringLiteral("-qscale is ignored"),
  };
  // A note counts wherever it stands in the message, so a context prefix does not hide it.
  for (const QString &note : routine)
    if (message.contains(note, Qt::CaseInsensitive)) return true;
  return false;
}

bool IsTaskEnd(const QString &message) {
  static const QRegularExpression taskEnd(QStringLiteral("^Task \\d+: "));
  return taskEnd.match(message).hasMatch();
}

QString WithoutContext(const QString &message) {
  // The group repeats, so "[a @ 0x1f] [b @ 2c] text" becomes "text"; trimming first lets the
  // anchor meet the bracket.
  static const QRegularExpression context(QStringLiteral("^(\\[[^\\]]* @ (0x)?[0-9a-fA-F]+\\] *)+"));
  return message.trimmed().remove(context);
}

}  // namespace EngineLog
