#include "UnitSizeEstimate.h"

#include "EntyMediaInfo.h"
#include "UnitTools.h"

#include <stdexcept>

namespace {
// The text before the first capital "K" (the whole text when there is none).
QString BeforeK(const QString &value) {
  const int k = value.indexOf(QLatin1Char('K'));
  return k < 0 ? QString() : value.left(k);
}

int64_t SecondsOf(const TMediaInfo &item, int64_t sourceDuration) {
  if (item.DurationEft) {
    const TDurationEft &trim = *item.DurationEft;
    return trim.Enabled && trim.TimeLength > 0 ? trim.TimeLength / 1000000 : 0;
  }
  return sourceDuration > 0 ? sourceDuration / 1000000 : 0;
}

// Uncompressed sound: bytes per second from the sample rate, the channels
// and the sample size the codec name tells (pcm_s16le 2 bytes, pcm_u8 1 ...).
int64_t PcmBytesPerSecond(const TMediaInfo &item) {
  const QString codec = item.ACodec;
  int bits = 16;
  if (codec.contains(QLatin1String("law"))) {
    bits = 8;
  } else {
    QString digits;
    for (QChar c : codec.mid(4))
      if (c.isDigit()) digits += c;
      else if (!digits.isEmpty()) break;
    if (digits.toInt() > 0) bits = digits.toInt();
  }
  bool okRate = false, okChannels = false;
  const int64_t rate = item.ASampleRate.toLongLong(&okRate);
  const int64_t channels = item.AChannels.toLongLong(&okChannels);
  return (okRate ? rate : 22050) * (okChannels ? channels : 2) * bits / 8;
}

// Uncompressed sound is as large as its samples, whatever bitrate the
// profile names; other sound by its bitrate (192 kbit/s when it has none).
int64_t SoundBytesPerSecond(const TMediaInfo &item) {
  if (item.ACodec.startsWith(QLatin1String("pcm_"))) return PcmBytesPerSecond(item);
  bool ok = false;
  int64_t a = BeforeK(item.ABitrate).toLongLong(&ok);
  if (!ok) a = 192;
  return a / 8 * 1024;
}

bool WritesVideo(const TMediaInfo &item) {
  return !item.Profile->VideoCodecs.empty() && !item.SourceSize.isEmpty();
}
}  // namespace

void ResolveDefaultBitrates(TMediaInfo &item) {
  if (item.VBitrate == QLatin1String("default") && item.VideoCodc) item.VBitrate = item.VideoCodc->Bitrate;
  if (item.ABitrate == QLatin1String("default") && item.AudioCodc) item.ABitrate = item.AudioCodc->Bitrate;
}

int64_t EstimateOutputBytes(TMediaInfo &item, int64_t sourceDuration) {
  if (!item.Profile) return 0;
  ResolveDefaultBitrates(item);
  const int64_t seconds = SecondsOf(item, sourceDuration);
  int64_t v = 0;
  if (WritesVideo(item) && !item.VBitrate.isEmpty()) {
    bool ok = false;
    const QString digits = BeforeK(item.VBitrate);
    v = digits.toLongLong(&ok);
    if (!ok)
      throw std::invalid_argument(
          QStringLiteral("'%1' is not a valid integer value").arg(digits).toStdString());
    v /= 8;
  }
  return (v * 1024 + SoundBytesPerSecond(item)) * seconds;
}

QString EstimateSizeText(TMediaInfo &item, int64_t sourceDuration) {
  return TPFTools::FormatSize(EstimateOutputBytes(item, sourceDuration));
}
