/*
 * Formats the outcome of one job as text, either a compact JSON object or a line for people; both
 * functions only read the job, whose status, error and time must be set by then.
 */
#include "UnitCliReport.h"

#include "UnitCliJob.h"

#include <QJsonDocument>
#include <QJsonObject>

QString JobJson(const TCliJob &job, const QString &profileId) {
  QJsonObject o;
  o[QStringLiteral("input")] = job.Input;
  o[QStringLiteral("output")] = job.Out.OutputFile;
  o[QStringLiteral("profile")] = profileId;
  o[QStringLiteral("status")] = job.Status;
  o[QStringLiteral("error")] = job.Error;
  // Written only when true, so a reader has to take a missing key as false.
  if (job.Incomplete) o[QStringLiteral("incomplete")] = true;
  // Rounds to milliseconds: 2.34567 becomes 2346 / 1000.0 = 2.346.
  o[QStringLiteral("seconds")] = qRound(job.Seconds * 1000) / 1000.0;
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString JobLine(const TCliJob &job) {
  // An incomplete file also has the status "finished", so this test must come first or its error
  // text would not be shown.
  if (job.Status == QLatin1String("finished") && job.Incomplete)
    return QStringLiteral("incomplete: %1 -> %2: %3").arg(job.Input, job.Out.OutputFile, job.Error);
  if (job.Status == QLatin1String("finished"))
    return QStringLiteral("finished: %1 -> %2 (%3 s)").arg(job.Input, job.Out.OutputFile).arg(job.Seconds, 0, 'f', 1);
  return QStringLiteral("%1: %2: %3").arg(job.Status, job.Input, job.Error);
}
