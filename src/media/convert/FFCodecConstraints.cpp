/*
 * Fits a video output plan to what its encoder and the asked H.264 profile and level permit.
 * ApplyCodecConstraints builds a short-lived TConstraints, whose Run finds the source stream,
 * estimates the output's size and rate, picks a pixel format and, for libx264 only, appends
 * options to the plan. The estimate has to come first, because the level search and the reference
 * limit work from it. The level table also serves the public text and lookup functions, so a
 * change to it reaches them all.
 */
#include "FFCodecConstraints.h"

#include "FFLogger.h"
#include "FFOutputSetup.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ff {

namespace {

// The limits of each H.264 level (Table A-1), weakest first. Rates and
// buffers are the Baseline/Main figures; the High profiles scale them.
struct TH264Level {
  // Ten times the level number, so 31 is level 3.1; 9 stands for level 1b.
  int Idc;
  int64_t MaxMbps;     // macroblocks per second
  int MaxFs;           // macroblocks per picture
  int MaxDpbMbs;       // macroblocks the decoded picture buffer holds
  int64_t MaxBr;       // kbit/s
  int64_t MaxCpb;      // kbit
};
// The searches walk this table by position and stop at the first fit, so the order must be by
// strength, not by Idc: 1b (9) stands between 1.0 (10) and 1.1 (11).
constexpr TH264Level kLevels[] = {
    {10, 1485, 99, 396, 64, 175},           {9, 1485, 99, 396, 128, 350},
    {11, 3000, 396, 900, 192, 500},         {12, 6000, 396, 2376, 384, 1000},
    {13, 11880, 396, 2376, 768, 2000},      {20, 11880, 396, 2376, 2000, 2000},
    {21, 19800, 792, 4752, 4000, 4000},     {22, 20250, 1620, 8100, 4000, 4000},
    {30, 40500, 1620, 8100, 10000, 10000},  {31, 108000, 3600, 18000, 14000, 14000},
    {32, 216000, 5120, 20480, 20000, 20000}, {40, 245760, 8192, 32768, 20000, 25000},
    {41, 245760, 8192, 32768, 50000, 62500}, {42, 522240, 8704, 34816, 50000, 62500},
    {50, 589824, 22080, 110400, 135000, 135000}, {51, 983040, 36864, 184320, 240000, 240000},
    {52, 2073600, 36864, 184320, 240000, 240000}};
constexpr int kLevelCount = int(sizeof kLevels / sizeof kLevels[0]);

const QStringList &ProfileNames() {
  static const QStringList names{"baseline", "main", "high", "high10", "high422", "high444"};
  return names;
}

// How much more rate and buffer a profile may use than Baseline and Main.
double RateFactor(const QString &profile) {
  // The comparison is case-sensitive, so callers pass the name trimmed and in lower case. Level
  // 4.0 with "high" gives 20000 * 1.25 = 25000 kbit/s.
  if (profile == QLatin1String("high")) return 1.25;
  if (profile == QLatin1String("high10")) return 3.0;
  if (profile == QLatin1String("high422") || profile == QLatin1String("high444")) return 4.0;
  return 1.0;
}

int LevelIndex(int idc) {
  for (int i = 0; i < kLevelCount; ++i)
    if (kLevels[i].Idc == idc) return i;
  // ApplyLevel uses the result as an index without testing for -1; it may, because H264LevelIdc
  // lets only levels of the table through.
  return -1;
}

// Rounds up, as a partly filled macroblock is coded whole: 1080 rows take 68.
int Macroblocks(int pixels) { return (pixels + 15) / 16; }

// Tests picture size, side length, macroblock rate and bitrate; an fps or bitrate of 0 or less is
// not tested. For level 3.1, 1280x720 is 80 * 45 = 3600 macroblocks, exactly MaxFs, and 30 frames
// per second give exactly 108000, so it holds, while 31 would not. The side limit is sqrt(8 *
// 3600), about 169.7 macroblocks.
bool LevelHolds(const TH264Level &l, int width, int height, double fps, int64_t bitrate, double factor) {
  const int w = Macroblocks(width), h = Macroblocks(height);
  const double side = std::sqrt(8.0 * l.MaxFs);
  if (w * h > l.MaxFs || w > side || h > side) return false;
  if (fps > 0 && double(w) * h * fps > double(l.MaxMbps)) return false;
  return bitrate <= 0 || double(bitrate) <= double(l.MaxBr) * 1000.0 * factor;
}

AVPixelFormat WantedPixelFormat(const QString &profile) {
  if (profile == QLatin1String("high10")) return AV_PIX_FMT_YUV420P10;
  if (profile == QLatin1String("high422")) return AV_PIX_FMT_YUV422P;
  if (profile == QLatin1String("high444")) return AV_PIX_FMT_YUV444P;
  // Reached for an empty profile too, so 8-bit 4:2:0 is the default.
  return AV_PIX_FMT_YUV420P;
}

bool Offers(const AVCodec *codec, AVPixelFormat format) {
  // An encoder that lists no formats counts as not offering the wanted one, and ChoosePixelFormat
  // then leaves the plan's format unset.
  if (!codec->pix_fmts) return false;
  for (const AVPixelFormat *p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
    if (*p == format) return true;
  return false;
}

QString OptionValue(const TOptionList &options, const char *name, const QString &fallback) {
  QString value = fallback;
  // The loop runs on after a match, so the last entry of a name wins.
  for (const auto &[n, v] : options)
    if (n == name) value = QString::fromUtf8(v);
  return value;
}

// Holds references to the caller's options, plan and error text, so it must not outlive the call
// that made it.
struct TConstraints {
  const TOutputOptions &O;
  const AVFormatContext *Input;
  TOutputPlan &P;
  QString &Error;
  const AVStream *Source = nullptr;
  // 0 means unknown; the level is then taken as asked and the reference limit is left out.
  int Width = 0, Height = 0;  // of the output, as far as the plan tells
  double Fps = 0;

  bool Fail(const QString &text) {
    Error = text;
    return false;
  }

  void FindSource() {
    const int v = av_find_best_stream(const_cast<AVFormatContext *>(Input), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) Source = Input->streams[v];
  }

  void EstimateGeometry() {
    // A size set in the plan wins. Otherwise the source size less the crop is used, such as 1088
    // rows with CropBottom 8 giving 1080, but only without video filters, since these may change
    // the size.
    if (P.Width > 0 && P.Height > 0) {
      Width = P.Width;
      Height = P.Height;
    } else if (Source && P.VideoFilters.isEmpty()) {
      Width = Source->codecpar->width - P.CropLeft - P.CropRight;
      Height = Source->codecpar->height - P.CropTop - P.CropBottom;
    }
    AVRational rate = P.FrameRate;
    if (rate.num <= 0 && Source) rate = av_guess_frame_rate(const_cast<AVFormatContext *>(Input),
                                                           const_cast<AVStream *>(Source), nullptr);
    // With no usable rate from the plan or the source, 25 is assumed so that the level search has
    // a rate to test.
    Fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
  }

  void ChoosePixelFormat(const QString &profile) {
    if (P.PixelFormat != AV_PIX_FMT_NONE) return;  // given by the target or the extra options
    const AVPixelFormat wanted = WantedPixelFormat(profile);
    if (Offers(P.VideoCodec, wanted)) P.PixelFormat = wanted;
  }

  // Both texts are checked before the first option is appended, so a failure leaves VideoOptions
  // as it was. Other encoders pass untouched.
  bool ApplyH264(const QString &profile) {
    if (strcmp(P.VideoCodec->name, "libx264") != 0) return true;
    if (!profile.isEmpty() && !IsH264ProfileName(profile))
      return Fail(QStringLiteral("Unknown H.264 profile '%1'.").arg(O.VideoProfile));
    int requested = 0;
    // The assignment inside the condition is intended: H264LevelIdc returns 0 for an unknown text,
    // while a blank text skips the call and leaves 0, meaning no level was asked for.
    if (!O.VideoLevel.trimmed().isEmpty() && !(requested = H264LevelIdc(O.VideoLevel)))
      return Fail(QStringLiteral("Unknown H.264 level '%1'.").arg(O.VideoLevel));
    if (!profile.isEmpty()) P.VideoOptions.emplace_back("profile", profile.toUtf8());
    // The Baseline profile has no B-frames.
    if (profile == QLatin1String("baseline")) P.VideoOptions.emplace_back("bf", "0");
    if (requested) ApplyLevel(requested, profile);
    return true;
  }

  // Searches upwards from the asked level and never goes below it. For 1920x1080 at 30 frames per
  // second and level 3.1, the picture has 120 * 68 = 8160 macroblocks; 3.1 (3600) and 3.2 (5120)
  // are too small, and 4.0 holds it with 8192 and 244800 of 245760 per second, if the bitrate fits
  // too.
  void ApplyLevel(int requested, const QString &profile) {
    const double factor = RateFactor(profile);
    const int64_t bitrate = O.VideoBitrate > 0 ? O.VideoBitrate : 0;
    int index = -1;
    if (Width <= 0 || Height <= 0) {
      index = LevelIndex(requested);
    } else {
      for (int i = LevelIndex(requested); i < kLevelCount && index < 0; ++i)
        if (LevelHolds(kLevels[i], Width, Height, Fps, bitrate, factor)) index = i;
      if (index < 0) {
        TFFLogger::Post(llWarning, QStringLiteral("No H.264 level holds %1x%2 at %3 frames per second; the encoder "
                                                  "chooses the level.").arg(Width).arg(Height).arg(Fps));
        // Returns before any level, reference or rate option is added.
        return;
      }
      if (kLevels[index].Idc != requested)
        TFFLogger::Post(llInfo, QStringLiteral("H.264 level %1 cannot hold %2x%3 at %4 frames per second and %5 "
                                                  "kbit/s; level %6 is written.")
                                       .arg(H264LevelText(requested)).arg(Width).arg(Height).arg(Fps)
                                       .arg(bitrate / 1000).arg(H264LevelText(kLevels[index].Idc)));
    }
    const TH264Level &l = kLevels[index];
    P.VideoOptions.emplace_back("level", H264LevelText(l.Idc).toUtf8());
    LimitReferences(l);
    LimitRate(l, factor);
  }

  // The decoded picture buffer holds the reference frames (and, with a
  // B-frame pyramid, at least four pictures).
  void LimitReferences(const TH264Level &l) {
    if (Width <= 0 || Height <= 0) return;
    // At level 1.1 a 352x288 picture has 22 * 18 = 396 macroblocks, so 900 / 396 leaves room for 2
    // pictures: refs drops from the default 3 to 2 and the pyramid is switched off.
    const int pictures = std::min(16, l.MaxDpbMbs / (Macroblocks(Width) * Macroblocks(Height)));
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max. A refs
    // text that is no number reads as 0 and becomes 1.
    const int refs = std::clamp(OptionValue(P.VideoOptions, "refs", QStringLiteral("3")).toInt(), 1, std::max(1, pictures));
    P.VideoOptions.emplace_back("refs", QByteArray::number(refs));
    if (pictures < 4) P.VideoOptions.emplace_back("b-pyramid", "none");
  }

  void LimitRate(const TH264Level &l, double factor) {
    // The table counts in kbit, the options in bits. The user's own limits can only lower these
    // values: level 4.0 with "high" allows 25000000 bit/s, and a VideoMaxRate of 8000000 brings
    // that down to 8000000.
    int64_t maxRate = int64_t(double(l.MaxBr) * 1000.0 * factor);
    int64_t bufSize = int64_t(double(l.MaxCpb) * 1000.0 * factor);
    if (O.VideoMaxRate > 0) maxRate = std::min<int64_t>(maxRate, O.VideoMaxRate);
    if (O.VideoBufferSize > 0) bufSize = std::min<int64_t>(bufSize, O.VideoBufferSize);
    if (O.VideoBitrate > maxRate) {
      TFFLogger::Post(llWarning, QStringLiteral("A video bitrate of %1 kbit/s is above what H.264 level %2 allows; "
                                                "%3 kbit/s is used.")
                                     .arg(O.VideoBitrate / 1000).arg(H264LevelText(l.Idc)).arg(maxRate / 1000));
      P.VideoOptions.emplace_back("b", QByteArray::number(qlonglong(maxRate)));
    }
    P.VideoOptions.emplace_back("maxrate", QByteArray::number(qlonglong(maxRate)));
    P.VideoOptions.emplace_back("bufsize", QByteArray::number(qlonglong(bufSize)));
  }

  bool Run() {
    // Without wanted video, an encoder or a source stream there is nothing to constrain, which
    // counts as success.
    if (!P.VideoWanted || !P.VideoCodec) return true;
    FindSource();
    if (!Source) return true;
    const QString profile = O.VideoProfile.trimmed().toLower();
    EstimateGeometry();
    ChoosePixelFormat(profile);
    return ApplyH264(profile);
  }
};

}  // namespace

bool IsH264ProfileName(const QString &name) { return ProfileNames().contains(name.trimmed().toLower()); }

bool IsPixelFormatName(const QString &name) {
  return !name.isEmpty() && av_get_pix_fmt(name.toUtf8().constData()) != AV_PIX_FMT_NONE;
}

// "3" gives 30 and "3.1" gives 31. The minor part must be one character, so "3.10" is refused, and
// "0.9" is refused because its 9 would be mistaken for level 1b.
int H264LevelIdc(const QString &text) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("1b")) return 9;
  const QStringList parts = t.split(QLatin1Char('.'));
  if (parts.size() > 2) return 0;
  bool okMajor = false, okMinor = true;
  const int major = parts[0].toInt(&okMajor);
  const int minor = parts.size() == 2 ? parts[1].toInt(&okMinor) : 0;
  if (!okMajor || !okMinor || (parts.size() == 2 && parts[1].size() != 1)) return 0;
  const int idc = major * 10 + minor;
  return LevelIndex(idc) >= 0 && idc != 9 ? idc : 0;
}

QString H264LevelText(int levelIdc) {
  if (levelIdc == 9) return QStringLiteral("1b");
  return QStringLiteral("%1.%2").arg(levelIdc / 10).arg(levelIdc % 10);
}

// The first fit in table order is the lowest level. 176x144 at 15 frames per second and 100 kbit/s
// without a profile gives 9 (1b): level 1.0 has the macroblock rate but only 64 kbit/s.
int LowestH264Level(int width, int height, double framesPerSecond, int64_t bitrate, const QString &profile) {
  const double factor = RateFactor(profile.trimmed().toLower());
  for (const TH264Level &l : kLevels)
    if (LevelHolds(l, width, height, framesPerSecond, bitrate, factor)) return l.Idc;
  return 0;
}

TEncoderSizeRule EncoderSizeRule(const AVCodec *codec) {
  struct TNamed {
    const char *Encoder;
    TEncoderSizeRule Rule;
  };
  // Narrower Theora pictures and smaller HEVC or RealVideo ones are written
  // but cannot be decoded (or not opened at all).
  static const TNamed rules[] = {{"libtheora", {18, 2, 1}},
                                 {"libx265", {16, 16, 1}},
                                 {"rv10", {16, 16, 16}},
                                 {"rv20", {8, 8, 4}}};
  // Matched by encoder name, not codec id, so another encoder of the same format gets the default
  // rule, as does a null codec.
  for (const TNamed &n : rules)
    if (codec && strcmp(codec->name, n.Encoder) == 0) return n.Rule;
  return TEncoderSizeRule();
}

bool ApplyCodecConstraints(const TOutputOptions &options, const AVFormatContext *input, TOutputPlan &plan,
                           QString &errorText) {
  TConstraints c{options, input, plan, errorText};
  return c.Run();
}

}  // namespace ff
