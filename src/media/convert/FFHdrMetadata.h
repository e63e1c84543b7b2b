#pragma once
// The mastering display and content light levels of an HDR source, carried
// into an HDR output: in the output stream's side data (the containers
// write it) and, for x265, in the SEI messages of the stream itself.
#include "FFCommon.h"

#include <QByteArray>
#include <QString>

#include <atomic>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

namespace ff {

struct THdrMetadata {
  bool HasMastering = false;
  AVMasteringDisplayMetadata Mastering{};
  bool HasLight = false;
  AVContentLightMetadata Light{};
};

// From the stream's side data, else from the first picture of the stream in
// the file at path (a phone's or camera's HEVC gives them in the picture's
// SEI only). stop interrupts the reading.
THdrMetadata ReadHdrMetadata(const AVStream *stream, const QString &path, const QString &format,
                             const std::atomic<bool> *stop);

// x265's "master-display" and "max-cll" parameters, joined by ':'; empty
// when there is nothing to say.
QByteArray X265HdrParams(const THdrMetadata &hdr);

// Adds them to the output stream's side data.
void AddHdrSideData(const THdrMetadata &hdr, AVStream *out);

}  // namespace ff
