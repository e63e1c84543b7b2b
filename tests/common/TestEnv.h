#pragma once
// Shared helpers of the tests: where the generated media and the
// installation folder are, and ffprobe as the oracle for outputs.
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace TestEnv {

QString FixturesDir();              // generated test media, made once per build
QString Fixture(const QString &name);
QString AppDir();                   // the installation folder <build>/app
QString SourceDir();                // the project's source tree

// A fresh empty folder under the system temp folder; removed at exit.
QString NewTempDir();

// ffprobe -show_format -show_streams as JSON; empty object when ffprobe fails.
QJsonObject Probe(const QString &file);
// First stream of the given codec_type ("video", "audio") or an empty object.
QJsonObject ProbeStream(const QJsonObject &probe, const QString &codecType);
double ProbeDuration(const QJsonObject &probe);   // seconds, format duration
// Runs ffmpeg with the given arguments (-y -loglevel error added); true on exit 0.
bool Ffmpeg(const QStringList &args);
// Decodes the frame at the given second of a video file to an RGB image.

QImage GrabFrame(const QString &file, double atSeconds);

}  // namespace TestEnv
