/*
 * Runs the command-line program as a child process and turns what it leaves behind into values
 * that tests can compare. RunCli collects exit code and text; JsonLines and MostAtOnce read that
 * text, while OutputFiles and DecodesToTheEnd look at the files.
 */
#include "CliRun.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using namespace TestEnv;

QString Program() { return AppDir() + "/vconv-cli"; }

TRun RunCli(const QStringList &args, int timeoutMs, const QStringList &environment) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Only the first "=" divides, so "A=b=c" sets A to "b=c".
  for (const QString &entry : environment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
  p.setProcessEnvironment(env);
  p.start(Program(), args);
  TRun r;
  if (!p.waitForFinished(timeoutMs)) {
    // A run over its time is killed and then waited for, so it ends as a crash and Exit becomes
    // -1, which no expected code equals.
    p.kill();
    p.waitForFinished();
  }
  r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromUtf8(p.readAllStandardOutput());
  r.Err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QList<QJsonObject> JsonLines(const QString &out) {
  QList<QJsonObject> objects;
  for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    // Lines that are not a JSON object are passed over, so callers count objects, not lines.
    if (doc.isObject()) objects << doc.object();
  }
  return objects;
}

QStringList OutputFiles(const QString &folder) {
  QStringList files;
  for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) files << folder + "/" + name;
  return files;
}

int MostAtOnce(const QString &out) {
  static const QRegularExpression progress("^(.*): \\d+%  ETA ");
  QSet<QString> running;
  int most = 0;
  for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith("finished: ")) {
      // "finished: " is 10 characters long. The path is cut down to its file name because progress
      // lines carry only that; inputs of the same name therefore count as one.
      running.remove(QFileInfo(line.mid(10).section(" -> ", 0, 0)).fileName());
    } else if (const auto m = progress.match(line); m.hasMatch()) {
      running.insert(m.captured(1));
      most = qMax(most, int(running.size()));
    }
  }
  return most;
}

// -xerror turns a decoding error into a failing exit; the null output decodes everything and
// writes no file.
bool DecodesToTheEnd(const QString &file) { return Ffmpeg({"-v", "error", "-xerror", "-i", file, "-f", "null", "-"}); }

QString MakeCliApp() {
  const QString app = NewTempDir();
  if (!QDir(app).mkpath("Profile") || !QDir(app).mkpath("LibAV")) return QString();
  const QString catalog = SourceDir() + "/tests/cli/catalog";
  for (const QString &name : QDir(catalog).entryList({"*.xml"}, QDir::Files))
    if (!QFile::copy(catalog + "/" + name, app + "/Profile/" + name)) return QString();
  return app;
}
