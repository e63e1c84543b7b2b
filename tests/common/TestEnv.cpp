/*
 * Hands out folders, most of them fixed at compile time, and runs ffprobe and ffmpeg as child
 * processes. Probe's JSON is what ProbeStream and ProbeDuration read. Failures come back as an
 * empty object, a null image, false or 0, so callers have to check.
 */
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <vector>

namespace TestEnv {

QString FixturesDir() { return QStringLiteral(VCONV_FIXTURES_DIR); }
QString Fixture(const QString &name) { return FixturesDir() + "/" + name; }
QString AppDir() { return QStringLiteral(VCONV_APP_DIR); }
QString SourceDir() { return QStringLiteral(VCONV_SOURCE_DIR); }

QString NewTempDir() {
  // The static list owns the folders: a QTemporaryDir deletes its folder when destroyed, so
  // returned paths stay usable until exit.
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  dirs.push_back(std::make_unique<QTemporaryDir>());
  return dirs.back()->path();
}

QJsonObject Probe(const QString &file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_format", "-show_streams", "-of", "json", file});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject ProbeStream(const QJsonObject &probe, const QString &codecType) {
  for (const auto &s : probe.value("streams").toArray())
    if (s.toObject().value("codec_type").toString() == codecType) return s.toObject();
  return {};
}

double ProbeDuration(const QJsonObject &probe) {
  // ffprobe writes the duration as a JSON string, hence the detour through toString; a missing one
  // gives 0.
  return probe.value("format").toObject().value("duration").toString().toDouble();
}

bool Ffmpeg(const QStringList &args) {
  QProcess p;
  p.start("ffmpeg", QStringList{"-y", "-loglevel", "error"} + args);
  return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QImage GrabFrame(const QString &file, double atSeconds) {
  const QString out = NewTempDir() + "/frame.png";
  // With -ss before -i ffmpeg seeks in the input instead of decoding everything up to that second.
  if (!Ffmpeg({"-ss", QString::number(atSeconds), "-i", file, "-frames:v", "1", out})) return {};
  return QImage(out).convertToFormat(QImage::Format_RGB888);
}

}  // namespace TestEnv
