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

// The sample rate choice of lossless profiles: the source's own rate.
const QString SourceRate = QStringLiteral("原始采样率");

int64_t SampleRateOf(const TMediaInfo &item) {
  if (item.ASampleRate == SourceRate && item.SourceSampleRate > 0) return item.SourceSampleRate;
  bool ok = false;
  const int64_t rate = item.ASampleRate.toLongLong(&ok);
  return ok ? rate : 22050;
}

int64_t ChannelsOf(const TMediaInfo &item) {
  bool ok = false;
  const int64_t channels = item.AChannels.toLongLong(&ok);
  return ok ? channels : 2;
}

// The sample size the PCM codec name tells (pcm_s16le 16, pcm_u8 8, A-law 8);
// 16-bit PCM at the source's own rate keeps a deeper source's 24 bits, as
// the conversion does.
int PcmBits(const TMediaInfo &item) {
  const QString codec = item.ACodec;
  if (codec.contains(QLatin1String("law"))) return 8;
  QString digits;
  for (QChar c : codec.mid(4))
    if (c.isDigit()) digits += c;
    else if (!digits.isEmpty()) break;
  const int bits = digits.toInt() > 0 ? digits.toInt() : 16;
  if (bits == 16 && codec == QLatin1String("pcm_s16le") && item.ASampleRate == SourceRate && item.SourceSampleBits > 16)
    return 24;
  return bits;
}

// FLAC keeps a source's 24 bits, else writes 16.
int FlacBits(const TMediaInfo &item) { return item.SourceSampleBits > 16 ? 24 : 16; }

// Uncompressed sound is as large as its samples, whatever bitrate the
// profile names; FLAC about half of that; other sound by its bitrate
// (192 kbit/s when it has none).
int64_t SoundBytesPerSecond(const TMediaInfo &item) {
  const int64_t samples = SampleRateOf(item) * ChannelsOf(item);
  if (item.ACodec.startsWith(QLatin1String("pcm_"))) return samples * PcmBits(item) / 8;
  if (item.ACodec == QLatin1String("flac")) return samples * FlacBits(item) / 8 / 2;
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
