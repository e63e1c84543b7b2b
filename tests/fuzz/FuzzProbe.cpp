// The probe over hostile media files: the bytes are written to a file that
// the decoder opens, describes and takes a thumbnail of, as a new row does.
// The seeds are the small clips the tests make; libFuzzer mutates them.
#include "EntyMediaInfo.h"
#include "FFDecoder.h"
#include "UnitMediaProbe.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static QTemporaryDir folder;
  if (!folder.isValid()) return 0;
  const QString path = folder.path() + QStringLiteral("/input.bin");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TFFDecoder decoder;
  if (!decoder.LibrariesLoaded() && !decoder.LoadLibraries(QString())) return 0;
  if (!decoder.OpenFile(path)) return 0;
  TMediaInfo item;
  QImage thumbnail;
  ProbeMedia(decoder, item, thumbnail);
  return 0;
}
