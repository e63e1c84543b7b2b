/*
 * Checks that the FFmpeg libraries in use match this build and contain the encoders, muxers and
 * filters listed here. Load does this under a lock, versions first, and sets gLoaded only when
 * both checks pass. A failure is not remembered, so the next Load checks again. Loaded reads the
 * atomic flag without taking the lock.
 */
#include "FFLibraries.h"

#include "FFCommon.h"

#include <atomic>
#include <mutex>

namespace FFLibraries {
namespace {
std::atomic<bool> gLoaded{false};
std::mutex gLoadLock;

struct LibCheck {
  const char *name;
  unsigned runtime;
  unsigned built;
};

QString CheckVersions() {
  const LibCheck libs[] = {
      {"LibAVCodec", avcodec_version(), LIBAVCODEC_VERSION_INT},
      {"LibAVFormat", avformat_version(), LIBAVFORMAT_VERSION_INT},
      {"LibAVUtil", avutil_version(), LIBAVUTIL_VERSION_INT},
      {"LibAVFilter", avfilter_version(), LIBAVFILTER_VERSION_INT},
      {"LibSWScale", swscale_version(), LIBSWSCALE_VERSION_INT},
      {"LibSWResample", swresample_version(), LIBSWRESAMPLE_VERSION_INT},
  };
  // Only major versions must agree, as FFmpeg keeps its binary interface within one. Built against
  // 61.3, a runtime of 61.19 passes and one of 60.31 is reported.
  for (const LibCheck &lib : libs)
    if (AV_VERSION_MAJOR(lib.runtime) != AV_VERSION_MAJOR(lib.built))
      return QStringLiteral("%1 version mismatch: found %2, built against %3.")
          .arg(QLatin1String(lib.name))
          .arg(AV_VERSION_MAJOR(lib.runtime))
          .arg(AV_VERSION_MAJOR(lib.built));
  return {};
}

// Stops at the first name that is missing, so the message names one component even if several are
// absent.
QString CheckComponents() {
  for (const char *name : {"libx264", "mpeg4", "aac", "libmp3lame", "mpeg1video", "mpeg2video", "mp2", "ac3"})
    if (!avcodec_find_encoder_by_name(name))
      return QStringLiteral("Encoder \"%1\" not found in LibAVCodec.").arg(QLatin1String(name));
  for (const char *name : {"mp4", "avi", "matroska", "mpeg", "vob", "mp3"})
    if (!av_guess_format(name, nullptr, nullptr))
      return QStringLiteral("Muxer \"%1\" not found in LibAVFormat.").arg(QLatin1String(name));
  for (const char *name : {"scale", "crop", "buffer", "buffersink", "abuffer", "abuffersink", "aresample", "volume",
                           "aformat", "format", "fps", "setdar"})
    if (!avfilter_get_by_name(name))
      return QStringLiteral("Filter \"%1\" not found in LibAVFilter.").arg(QLatin1String(name));
  return {};
}
}  // namespace

// The first argument is ignored. errorText is written only on failure, and callers arriving during
// a check wait for its outcome.
bool Load(const QString &, QString &errorText) {
  std::lock_guard<std::mutex> guard(gLoadLock);
  if (gLoaded) return true;
  QString error = CheckVersions();
  if (error.isEmpty()) error = CheckComponents();
  if (!error.isEmpty()) {
    errorText = error;
    return false;
  }
  gLoaded = true;
  return true;
}

bool Loaded() { return gLoaded; }

QString NotLoadedText() { return QStringLiteral("LibAVCodec not loaded."); }

}  // namespace FFLibraries
