// The description of the open file that FileInfoText gives: the container,
// its duration and bit rate, then one line per stream in FFmpeg's words.
#include "FFPlayerSession.h"

#include "FFDecodeUtil.h"

namespace {
// Fractions of a millisecond are cut off, and hours are not wrapped into days: 3723456000 gives
// 01:02:03.456.
QString TimeText(int64_t us) {
  if (us < 0) us = 0;
  int64_t ms = us / 1000;
  return QString::asprintf("%.2d:%.2d:%.2d.%.3d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60),
                           int(ms % 1000));
}
}  // namespace

// Reads FFormat, FileName and Duration, so Open calls it last. Streams that are not played are
// listed too.
QString TFFPlayerSession::BuildInfoText() const {
  const AVFormatContext *fmt = FFormat.get();
  QStringList lines;
  lines << QStringLiteral("File: %1").arg(FileName);
  lines << QStringLiteral("Format: %1 (%2)")
               .arg(QString::fromUtf8(fmt->iformat->name),
                    QString::fromUtf8(fmt->iformat->long_name ? fmt->iformat->long_name : fmt->iformat->name));
  QString duration = Duration > 0 ? TimeText(Duration) : QStringLiteral("N/A");
  QString bitrate = fmt->bit_rate > 0 ? QStringLiteral("%1 kb/s").arg(fmt->bit_rate / 1000) : QStringLiteral("N/A");
  lines << QStringLiteral("Duration: %1, bitrate: %2").arg(duration, bitrate);
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream *st = fmt->streams[i];
    // A scratch context without a codec, freed at the end of each round; it only carries the
    // parameters to avcodec_string. A stream that fails here is left out, and the others keep
    // their own index as number.
    ff::CodecContext ctx(avcodec_alloc_context3(nullptr));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0) continue;
    char buf[512] = {0};
    avcodec_string(buf, sizeof buf, ctx.get(), 0);
    QString line = QStringLiteral("Stream #%1: %2").arg(i).arg(QString::fromUtf8(buf));
    // Four significant digits: 30000/1001 is shown as 29.97 and 25/1 as 25.
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
      line += QStringLiteral(", %1 fps").arg(av_q2d(st->avg_frame_rate), 0, 'g', 4);
    // Upright streams return 0 and get no remark.
    if (const int rotation = ff::StreamRotation(st))
      line += QStringLiteral(", shown turned %1 degrees").arg(rotation);
    if (const AVDictionaryEntry *lang = av_dict_get(st->metadata, "language", nullptr, 0))
      line += QStringLiteral(" (%1)").arg(QString::fromUtf8(lang->value));
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}
