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
}  // namespace

void ResolveDefaultBitrates(TMediaInfo &item) {
  if (item.VBitrate == QLatin1String("default") && item.VideoCodc) item.VBitrate = item.VideoCodc->Bitrate;
  if (item.ABitrate == QLatin1String("default") && item.AudioCodc) item.ABitrate = item.AudioCodc->Bitrate;
}

int64_t EstimateOutputBytes(TMediaInfo &item, int64_t sourceDuration) {
  ResolveDefaultBitrates(item);
  int64_t v = 0;
  if (!item.VBitrate.isEmpty()) {
    bool ok = false;
    const QString digits = BeforeK(item.VBitrate);
    v = digits.toLongLong(&ok);
    if (!ok)
      throw std::invalid_argument(
          QStringLiteral("'%1' is not a valid integer value").arg(digits).toStdString());
    v /= 8;
  }
  bool ok = false;
  int64_t a = BeforeK(item.ABitrate).toLongLong(&ok);
  if (!ok) a = 192;
  a /= 8;
  return (v + a) * SecondsOf(item, sourceDuration) * 1024;
}

QString EstimateSizeText(TMediaInfo &item, int64_t sourceDuration) {
  return TPFTools::FormatSize(EstimateOutputBytes(item, sourceDuration));
}
