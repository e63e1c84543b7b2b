#include "UnitOptionBuilder.h"

#include "EntyMediaInfo.h"
#include "FFCodecConstraints.h"
#include "UnitCatalogTexts.h"
#include "UnitTools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {
const QString IgnoreMe = QStringLiteral("ignore_me");

int IntOr(const QString &text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : fallback;
}

void SetAudioNumbers(const TMediaInfo &item, TOutputOptions &o) {
  o.AudioChannels = IntOr(item.AChannels, 2);
  o.AudioSampleRate = UnitCatalogTexts::IsSourceSampleRate(item.ASampleRate) ? -1 : IntOr(item.ASampleRate, 22050);
  o.AudioVolume = item.AVolume * 256 / 100;
}

void SetVideoTexts(const TMediaInfo &item, TOutputOptions &o) {
  o.VideoFrameSizeIsSource = item.VSize == IgnoreMe;
  o.VideoFrameSize = o.VideoFrameSizeIsSource ? item.SourceSize : item.VSize;
  if (item.VAspect != IgnoreMe) o.VideoAspect = item.VAspect;
  if (item.VFrameRate != IgnoreMe) o.VideoFrameRate = item.VFrameRate;
  if (item.VZoom != IgnoreMe) o.VideoZoom = item.VZoom;
}

// "default" stands for the bitrate of the item's current entry.
QString ResolvedBitrate(const QString &value, const QString *entryBitrate) {
  return value == QLatin1String("default") && entryBitrate ? *entryBitrate : value;
}

// Exactly the first case that applies.
void ApplySpecialCase(const TMediaInfo &item, TOutputOptions &o) {
  const QString profileName = item.Profile ? item.Profile->Name : QString();
  if (o.VideoCodec == QLatin1String("libx264")) {
    o.VideoPreset = QStringLiteral("libx264-default");
  } else if (profileName == QLatin1String("DivX")) {
    o.VideoTag = QStringLiteral("DIVX");
  } else if (profileName == QLatin1String("MPEG-2") || profileName == QLatin1String("MPEG-1")) {
    o.VideoFrameRate = QStringLiteral("25");
    o.TargetNorm = 1;
    o.TargetFallbackNorm = 1;
  } else if (o.FileExt == QLatin1String(".rm")) {
    o.VideoFrameRate.clear();
    o.AudioCodec.clear();
  }
}

// A disc profile names its standard among its extensions (vcd, svcd, dvd);
// its other extensions (.mpg, .vob) get the same disc target.
int DiscTargetOfProfile(const TProfile *profile) {
  if (!profile) return 0;
  const QStringList discs{QStringLiteral("vcd"), QStringLiteral("svcd"), QStringLiteral("dvd")};
  for (const QString &ext : profile->ExtNameItems)
    if (discs.contains(ext)) return int(discs.indexOf(ext)) + 1;
  return 0;
}

void ApplyTargetAndContainer(const TMediaInfo &item, TOutputOptions &o) {
  if (QStringLiteral(".vob.vcd.svcd.dvd.mpg").contains(o.FileExt)) {
    if (const int disc = DiscTargetOfProfile(item.Profile)) o.Target = disc;
    else if (o.FileExt == QLatin1String(".vcd")) o.Target = 1;
    else if (o.FileExt == QLatin1String(".svcd")) o.Target = 2;
    else if (o.FileExt == QLatin1String(".dvd")) o.Target = 3;
    if (item.VideoCodc && item.VideoCodc->Name == QLatin1String("NTSC")) {
      o.TargetNorm = 2;
      o.TargetFallbackNorm = 2;
    } else if (item.VideoCodc && item.VideoCodc->Name == QLatin1String("PAL")) {
      o.TargetNorm = 1;
      o.TargetFallbackNorm = 1;
    }
  } else if (QStringLiteral(".flv.swf").contains(o.FileExt)) {
    o.VideoCodec.clear();
  }
}

// The H.264 profile and level the entry asks for (without a level of its
// own, the codec file's level value stands), and its pixel format.
void SetProfileAndLevel(const TMediaInfo &item, TOutputOptions &o) {
  const TVideoCodc *e = item.VideoCodc;
  if (!e) return;
  o.VideoProfile = e->H264Profile;
  if (!e->H264Level.isEmpty()) o.VideoLevel = e->H264Level;
  else if (ff::H264LevelIdc(e->Level)) o.VideoLevel = e->Level;
  o.VideoPixelFormat = e->PixelFormat;
}

// A fresh suffix until the name is free: an existing file is never overwritten.
QString OutputFileName(const TMediaInfo &item, const TOutputBuildContext &context, const QString &fileExt) {
  QString folder = context.OutputFolder;
  while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
  auto taken = context.NameTaken ? context.NameTaken
                                 : [](const QString &name) { return QFileInfo::exists(name); };
  QString name;
  do {
    // A long source name is shortened so that the name stays within the file system's limit.
    const QString end = QStringLiteral("_(new)_") + TPFTools::RandomSuffix() + fileExt;
    name = folder + QLatin1Char('/') + TPFTools::FitFileName(item.FileName, end);
  } while (taken(name));
  return name;
}

// The margins are percentages of the source picture as the editor shows it
// (upright, as SourceSize is), so they are counted in the source's pixels;
// the source's own size then becomes the size that remains.
void ApplyCrop(const TMediaInfo &item, const TOutputBuildContext &context, TOutputOptions &o) {
  const TCropEft &crop = *item.CropEft;
  int w = 0, h = 0;
  if (!SplitFrameSize(item.SourceSize, w, h)) {
    if (context.Log)
      *context.Log << QCoreApplication::translate("UnitOptionBuilder", "***%1: 画面尺寸 \"%2\" 无法识别, 不进行裁剪")
                          .arg(item.FileName, item.SourceSize);
    return;
  }
  // A margin of 0 is not applied (the engine applies margins > 0 only).
  o.CropTop = CropPixels(h, crop.Top);
  o.CropBottom = CropPixels(h, crop.Bottom);
  o.CropLeft = CropPixels(w, crop.Left);
  o.CropRight = CropPixels(w, crop.Right);
  const int keptW = w - std::max(0, o.CropLeft) - std::max(0, o.CropRight);
  const int keptH = h - std::max(0, o.CropTop) - std::max(0, o.CropBottom);
  if (o.VideoFrameSizeIsSource && keptW > 0 && keptH > 0)
    o.VideoFrameSize = QStringLiteral("%1x%2").arg(keptW).arg(keptH);
}
}  // namespace

int BitrateKilo(const QString &value, int fallback) {
  const int k = value.indexOf(QLatin1Char('K'));
  if (k <= 0) return fallback;
  return IntOr(value.left(k), fallback);
}

int CropPixels(int dimension, long double percent) {
  const long double exact = static_cast<long double>(dimension) * percent / 100.0L;
  const long long truncated = static_cast<long long>(std::trunc(exact));
  return int(2 * (truncated / 2));
}

bool SplitFrameSize(const QString &size, int &width, int &height) {
  const QStringList parts = size.split(QLatin1Char('x'));
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  width = parts[0].toInt(&okW, 10);
  height = parts[1].toInt(&okH, 10);
  return okW && okH && width > 0 && height > 0;
}

TOutputOptions BuildOutputOptions(const TMediaInfo &item, const TOutputBuildContext &context) {
  TOutputOptions o;
  TPFTools::ResetOutputOptions(o);
  o.FileExt = QLatin1Char('.') + item.OutExt;
  SetAudioNumbers(item, o);
  SetVideoTexts(item, o);
  o.VideoBitrate =
      BitrateKilo(ResolvedBitrate(item.VBitrate, item.VideoCodc ? &item.VideoCodc->Bitrate : nullptr), 200) * 1000;
  o.AudioBitrate =
      BitrateKilo(ResolvedBitrate(item.ABitrate, item.AudioCodc ? &item.AudioCodc->Bitrate : nullptr), 64) * 1000;
  o.VideoCodec = item.VCodec;
  o.AudioCodec = item.ACodec;
  ApplySpecialCase(item, o);
  ApplyTargetAndContainer(item, o);
  SetProfileAndLevel(item, o);
  // A profile without video entries is an audio format; left alone, the
  // container's default video codec would turn the audio file into a video.
  if (item.Profile && item.Profile->VideoCodecs.empty()) o.VideoDisable = true;
  // A trim that was never applied (all zero) would ask for an empty output.
  if (item.DurationEft && item.DurationEft->Enabled) o.RecordingTime = item.DurationEft->TimeLength;
  o.AudioHook = false;
  o.VideoInputHook = true;
  o.VideoOutputHook = true;
  o.OutputFile = OutputFileName(item, context, o.FileExt);
  if (item.CropEft) ApplyCrop(item, context, o);
  return o;
}

TInputOptions BuildInputOptions(const TMediaInfo &item, const QString &sourceFileName, const QString &forceFormat) {
  TInputOptions in;
  TPFTools::ResetInputOptions(in);
  in.InputFile = sourceFileName;
  in.ForceFormat = forceFormat;
  if (item.DurationEft && item.DurationEft->Enabled) in.StartOffset = item.DurationEft->StartTime;
  return in;
}
