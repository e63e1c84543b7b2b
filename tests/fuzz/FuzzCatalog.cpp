// The catalog reader over hostile bytes: the first byte picks which file of a
// small valid catalog the rest replaces (the index, a profile, a video or an
// audio codec file), so the XML parser, the strength of every read, the
// comma lists, the codec entries and the range checks all see the bytes.
// The same bytes also go through the comma-list rule directly.
#include "UnitCommaText.h"
#include "UnitPfDataService.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const char *const kIndex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general><name>n</name><catalog>"
    "<c name=\"c\" icon=\"0\" viewname=\"v\"><p href=\"p.xml\"/><p href=\"p.xml\"/></c></catalog></general>\n";
const char *const kProfile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<profile unique_id=\"u\"><name>n</name><full_name>f</full_name>"
    "<desc>d</desc><icon>i</icon><catalog>c</catalog><ext_name items=\"mp4,mkv\">mp4</ext_name>"
    "<vcodec default=\"V\"><e href=\"v.xml\" name=\"V\"><size items=\"a\" item_data=\"320x240\">320x240</size></e></vcodec>"
    "<acodec default=\"A\"><e href=\"a.xml\" name=\"A\"><sample_rate>44100</sample_rate></e></acodec></profile>\n";
const char *const kVideo =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<c><vcodec><codec>libx264</codec>"
    "<size items=\"a, b\" item_data=\"ignore_me,640x480\">ignore_me</size><bitrate items=\"500K,1000K\">1000K</bitrate>"
    "<frame_rate items=\"25\" item_data=\"25\">25</frame_rate><zoom items=\"z\" item_data=\"stretch\">stretch</zoom>"
    "<h264 profile=\"main\" level=\"3.1\"/></vcodec></c>\n";
const char *const kAudio =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<c><acodec><codec>aac</codec><bitrate items=\"64K,128K\">128K</bitrate>"
    "<sample_rate items=\"22050,44100\">44100</sample_rate>"
    "<channels items=\"m,s\" item_data=\"1,2\">2</channels></acodec></c>\n";

bool Write(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  ParseCommaText(QString::fromUtf8(bytes));
  if (size < 1) return 0;

  static QTemporaryDir folder;
  if (!folder.isValid()) return 0;
  const QString profile = folder.path() + QStringLiteral("/Profile/");
  QDir().mkpath(profile);
  const char *const files[] = {kIndex, kProfile, kVideo, kAudio};
  const char *const names[] = {"general.xml", "p.xml", "v.xml", "a.xml"};
  const int replaced = data[0] % 4;
  for (int i = 0; i < 4; ++i)
    Write(profile + QLatin1String(names[i]), i == replaced ? bytes.mid(1) : QByteArray(files[i]));

  TPfDataService service;
  service.BaseFolder = folder.path() + QLatin1Char('/');
  service.ErrorReporter = [](const QString &) {};
  service.LoadCatalog(QStringLiteral("Profile/"), QStringLiteral("general.xml"));
  return 0;
}
