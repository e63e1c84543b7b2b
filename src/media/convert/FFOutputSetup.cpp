/*
 * Builds the plan for one output from the user's options, checking values against the container
 * and encoders chosen on the way. BuildOutputPlan resets the plan and hands it to a TSetup, whose
 * Run chains the steps and stops at the first that fails, leaving the reason in the error text.
 * Codec, preset, size and filter choices are first gathered as strings, since target, fields and
 * ExtOptions lines compete for them. Once container and encoders are known, presets, target
 * values, remaining lines and fields are added to the option lists in an order that decides which
 * value prevails.
 */
#include "FFOutputSetup.h"

#include "FFCodecConstraints.h"
#include "FFDecodeUtil.h"
#include "FFLogger.h"
#include "FFOutputValues.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <QTimeZone>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <utility>

namespace ff {

using namespace setup;


const AVCodec *FindEncoder(const QString &name, AVMediaType type, QString &errorText) {
  // The name is tried as an encoder's own name first ("libx264"), then as a codec's name ("hevc"),
  // which gives the library's default encoder for that codec.
  const QByteArray n = name.trimmed().toUtf8();
  const AVCodec *codec = avcodec_find_encoder_by_name(n.constData());
  if (!codec) {
    const AVCodecDescriptor *desc = avcodec_descriptor_get_by_name(n.constData());
    if (desc) codec = avcodec_find_encoder(desc->id);
  }
  const char *kind = type == AVMEDIA_TYPE_VIDEO ? "video" : type == AVMEDIA_TYPE_AUDIO ? "audio" : "subtitle";
  if (!codec) {
    errorText = QStringLiteral("Unknown %1 encoder '%2'.").arg(QLatin1String(kind), name);
    return nullptr;
  }
  // A name can be found and still be of the wrong kind: "aac" given as the video codec ends here.
  if (codec->type != type) {
    errorText = QStringLiteral("'%1' is not a %2 encoder.").arg(name, QLatin1String(kind));
    return nullptr;
  }
  return codec;
}

namespace {

// The members are references to BuildOutputPlan's arguments, so the steps write straight into the
// caller's plan. After a failure that plan is partly filled and must not be followed.
struct TSetup {
  const TOutputOptions &O;
  const AVFormatContext *Input;
  TOutputPlan &P;
  QString &Error;
  TSetup(const TOutputOptions &o, const AVFormatContext *input, TOutputPlan &p, QString &error)
      : O(o), Input(input), P(p), Error(error) {}

  // Values gathered before they are checked against the final codecs.
  QString VideoCodecName, AudioCodecName, SubtitleCodecName;
  // An empty string here means not chosen yet, which lets an ExtOptions line fill it.
  QString VideoPresetName, AudioPresetName, SubtitlePresetName;
  QString FrameSize, Filters;
  bool HaveTarget = false;
  TTargetChoice Target{};
  QList<TExtLine> Passed;  // ExtOptions lines for the engine

  // Returns false in every case, so a step can set the message and stop the chain in one return
  // statement.
  bool Fail(const QString &text) {
    Error = text;
    return false;
  }

  // Runs first, so whatever it sets is a default that later steps may overwrite. Target 0 means no
  // disc target and leaves the plan as it is.
  bool ApplyTarget() {
    if (O.Target == 0) return true;
    if (O.Target < 0 || O.Target > 3) return Fail(QStringLiteral("Unknown target %1.").arg(O.Target));
    HaveTarget = true;
    Target = TargetChoice(O.Target, GuessNorm(Input, O.TargetNorm, O.TargetFallbackNorm));
    VideoCodecName = QLatin1String(Target.VideoCodec);
    AudioCodecName = QLatin1String(Target.AudioCodec);
    P.Width = Target.Width;
    P.Height = Target.Height;
    P.DiscAspects = {{4, 3}};
    // Target 1 allows the 4:3 shape alone; targets 2 and 3 allow 16:9 as well.
    if (O.Target != 1) P.DiscAspects << qMakePair(16, 9);
    P.FrameRate = Target.Rate;
    P.PixelFormat = AV_PIX_FMT_YUV420P;
    P.SampleRate = Target.SampleRate;
    if (Target.Channels > 0) P.Channels = Target.Channels;
    return true;
  }

  // A forced format wins over the target's, and the file name is consulted only when neither is
  // given. The codec steps need P.Format, so this must come before them.
  bool ChooseFormat() {
    if (!O.ForceFormat.isEmpty()) {
      P.Format = av_guess_format(O.ForceFormat.toUtf8().constData(), nullptr, nullptr);
      if (!P.Format) return Fail(QStringLiteral("Unknown output format '%1'.").arg(O.ForceFormat));
    } else if (HaveTarget) {
      P.Format = av_guess_format(Target.Format, nullptr, nullptr);
    } else {
      P.Format = av_guess_format(nullptr, P.FileName.toUtf8().constData(), nullptr);
      if (!P.Format)
        return Fail(QStringLiteral("Unable to find a suitable output format for '%1' (extension '%2').")
                        .arg(P.FileName, QFileInfo(P.FileName).suffix()));
    }
    return true;
  }

  // Codec names replace the target's only where the field is set. Presets, size and filters are
  // plain copies, because no earlier step has set them.
  void ApplyCodecFields() {
    if (!O.VideoCodec.isEmpty()) VideoCodecName = O.VideoCodec;
    if (!O.AudioCodec.isEmpty()) AudioCodecName = O.AudioCodec;
    if (!O.SubtitleCodec.isEmpty()) SubtitleCodecName = O.SubtitleCodec;
    VideoPresetName = O.VideoPreset;
    AudioPresetName = O.AudioPreset;
    SubtitlePresetName = O.SubtitlePreset;
    FrameSize = O.VideoFrameSize;
    Filters = O.VideoFilters;
  }

  void ApplyExtOptions() {
    // The test is on the option fields, not on the gathered names: a target may already have
    // filled VideoCodecName, and a "vcodec" line must still replace that, though not a codec given
    // in its own field.
    const bool vcodecSet = !O.VideoCodec.isEmpty(), acodecSet = !O.AudioCodec.isEmpty(),
               scodecSet = !O.SubtitleCodec.isEmpty();
    for (const TExtLine &l : ParseExtOptions(O.ExtOptions)) {
      const QString &n = l.Name;
      if (n == "vcodec" || n == "acodec" || n == "scodec") {
        if (n == "vcodec" && !vcodecSet) VideoCodecName = l.Value;
        if (n == "acodec" && !acodecSet) AudioCodecName = l.Value;
        if (n == "scodec" && !scodecSet) SubtitleCodecName = l.Value;
      } else if (n == "vpre") {
        // The first line wins here, as it fills the string that the next one tests; the same holds
        // for the other presets, "s" and the filters. With several "vcodec" lines the last one
        // wins instead.
        if (VideoPresetName.isEmpty()) VideoPresetName = l.Value;
      } else if (n == "apre") {
        if (AudioPresetName.isEmpty()) AudioPresetName = l.Value;
      } else if (n == "spre") {
        if (SubtitlePresetName.isEmpty()) SubtitlePresetName = l.Value;
      } else if (n == "s") {
        if (FrameSize.isEmpty()) FrameSize = l.Value;
      } else if (n == "vf" || n == "vfilters") {
        if (Filters.isEmpty()) Filters = l.Value;
      } else if (n == "newvideo") {
        ++P.ExtraVideo;
      } else if (n == "newaudio") {
        ++P.ExtraAudio;
      } else if (n == "newsubtitle") {
        ++P.ExtraSubtitle;
      } else {
        // What is left may belong to an encoder or to the muxer, which are not known yet;
        // ApplyPassedOptions sorts it out later, in the order given.
        Passed << l;
      }
    }
  }

  // True with a null codec is a valid result: the output simply has no encoder for that kind.
  // False is kept for a name that was given and cannot be used, so a wrong choice is not replaced
  // by the container's default.
  bool ResolveCodec(const QString &name, AVMediaType type, AVCodecID containerDefault, const AVCodec *&codec) {
    codec = nullptr;
    if (!name.isEmpty()) {
      if (name == QLatin1String("copy"))
        return Fail(QStringLiteral("Stream copy ('copy') is not supported; choose an encoder."));
      codec = FindEncoder(name, type, Error);
      if (!codec) return false;
      // Only 0 is a clear no. A negative answer means the muxer cannot tell, and the codec is then
      // let through.
      if (avformat_query_codec(P.Format, codec->id, FF_COMPLIANCE_NORMAL) == 0)
        return Fail(QStringLiteral("The %1 container cannot hold %2.").arg(QLatin1String(P.Format->name), name));
      return true;
    }
    // Audio containers name a picture codec for cover art; a converted
    // video does not become one.
    if (type == AVMEDIA_TYPE_VIDEO && (containerDefault == AV_CODEC_ID_PNG || containerDefault == AV_CODEC_ID_MJPEG) &&
        strcmp(P.Format->name, "image2") != 0 && strcmp(P.Format->name, "image2pipe") != 0 &&
        strcmp(P.Format->name, "apng") != 0 && strcmp(P.Format->name, "mjpeg") != 0)
      return true;
    if (containerDefault != AV_CODEC_ID_NONE) codec = avcodec_find_encoder(containerDefault);
    return true;
  }

  bool ResolveCodecs() {
    if (!ResolveCodec(VideoCodecName, AVMEDIA_TYPE_VIDEO,
                      av_guess_codec(P.Format, nullptr, P.FileName.toUtf8().constData(), nullptr, AVMEDIA_TYPE_VIDEO),
                      P.VideoCodec))
      return false;
    if (!ResolveCodec(AudioCodecName, AVMEDIA_TYPE_AUDIO,
                      av_guess_codec(P.Format, nullptr, P.FileName.toUtf8().constData(), nullptr, AVMEDIA_TYPE_AUDIO),
                      P.AudioCodec))
      return false;
    // No container default is passed for subtitles, so an encoder is found only when one was
    // named, and SubtitleWanted follows from that.
    if (!ResolveCodec(SubtitleCodecName, AVMEDIA_TYPE_SUBTITLE, AV_CODEC_ID_NONE, P.SubtitleCodec)) return false;
    P.SubtitleWanted = P.SubtitleCodec != nullptr;
    return true;
  }

  // Subtitles are not converted; asking for them where the input has some
  // is refused rather than silently writing a file without them.
  bool CheckSubtitles() {
    // Called at the end of Run because an "sn" line or the SubtitleDisable field can still
    // withdraw the wish, and then there is nothing to refuse.
    if (!P.SubtitleWanted) return true;
    if (av_find_best_stream(const_cast<AVFormatContext *>(Input), AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0) < 0)
      return true;
    return Fail(QStringLiteral("Subtitle conversion (scodec '%1') is not supported; disable subtitles (sn).")
                    .arg(SubtitleCodecName));
  }

  // The preset is looked up by the encoder's own name, so the codec must be resolved first. All
  // its options are checked before the first is inserted: a bad one leaves the list unchanged.
  bool AddPreset(const QString &name, const AVCodec *codec, TOptionList &into) {
    if (name.isEmpty()) return true;
    if (!codec) return true;  // no stream of that kind is written
    TOptionList preset;
    if (!FindPreset(name, QLatin1String(codec->name), preset, Error)) return false;
    TOptionChecker check(P.Format);
    for (const auto &[n, v] : preset) {
      QString e;
      // An empty text after a failed check means that the encoder has no such option; otherwise
      // the text tells what is wrong with the value.
      if (!check.Codec(codec, n, v, e))
        return Fail(e.isEmpty() ? QStringLiteral("Preset '%1': option '%2' is not an option of encoder %3.")
                                      .arg(name, QString::fromUtf8(n), QLatin1String(codec->name))
                                : e);
    }
    into.insert(into.end(), preset.begin(), preset.end());
    return true;
  }

  // Target values that the final codecs or container do not know are
  // dropped (a target with another encoder given), the rest go first.
  void AddTargetOptions() {
    if (!HaveTarget) return;
    TOptionChecker check(P.Format);
    QString ignored;
    auto keep = [&](const TOptionList &from, const AVCodec *codec, TOptionList &into) {
      TOptionList kept;
      for (const auto &o : from)
        if (check.Codec(codec, o.first, o.second, ignored)) kept.push_back(o);
      // Inserted at the front because the presets are already in the list. Options are applied in
      // order, so with "b" from both the target and a preset, the preset's value comes later and
      // prevails.
      into.insert(into.begin(), kept.begin(), kept.end());
    };
    keep(Target.Video, P.VideoCodec, P.VideoOptions);
    keep(Target.Audio, P.AudioCodec, P.AudioOptions);
    // FormatOptions is still empty at this point, so appending puts the target's values ahead of
    // those from ExtOptions and the fields.
    for (const auto &o : Target.Muxer)
      if (check.Muxer(o.first, o.second, ignored)) P.FormatOptions.push_back(o);
  }

  // Names of the ffmpeg tool that are not AVOptions but our fields.
  bool PassToolOption(const QString &name, const QString &value, bool &handled) {
    // Two answers are given: handled tells whether the name was one of these, the return value
    // whether its value was usable. A bad value therefore returns false with handled true, and an
    // unknown name returns true with handled false.
    handled = true;
    if (name == "r") return ParseRate(value, P.FrameRate, Error);
    // toInt gives 0 for text that is not a number, so "abc", "0" and "-1" are all refused by the
    // one comparison.
    if (name == "ar") return (P.SampleRate = value.toInt()) > 0 || Fail(QStringLiteral("Invalid sample rate '%1'.").arg(value));
    if (name == "ac") return (P.Channels = value.toInt()) > 0 || Fail(QStringLiteral("Invalid channel count '%1'.").arg(value));
    if (name == "aspect") return ParseAspect(value, P.Aspect, Error);
    if (name == "pix_fmt") {
      P.PixelFormat = av_get_pix_fmt(value.toUtf8().constData());
      return P.PixelFormat != AV_PIX_FMT_NONE || Fail(QStringLiteral("Unknown pixel format '%1'.").arg(value));
    }
    // "vb" and "ab" each reach one encoder as "b". A plain "b" line is not caught here and is
    // offered to every encoder by ApplyPassedOptions.
    if (name == "vb") return Pass(P.VideoCodec, P.VideoOptions, "b", value);
    if (name == "ab") return Pass(P.AudioCodec, P.AudioOptions, "b", value);
    if (name == "an") return (P.AudioWanted = false, true);
    if (name == "vn") return (P.VideoWanted = false, true);
    // Both flags must go: SubtitleWanted stands for converting with a named encoder, KeepSubtitles
    // for taking the source's subtitles along.
    if (name == "sn") return (P.SubtitleWanted = P.KeepSubtitles = false, true);
    handled = false;
    return true;
  }

  // For options meant for one given encoder: one it does not know is an error here, whereas
  // ApplyPassedOptions goes on to try the next place.
  bool Pass(const AVCodec *codec, TOptionList &into, const QByteArray &name, const QString &value) {
    TOptionChecker check(P.Format);
    const QByteArray v = value.toUtf8();
    if (!check.Codec(codec, name, v, Error)) {
      if (Error.isEmpty())
        Error = QStringLiteral("Option '%1' is not an option of encoder %2.")
                    .arg(QString::fromUtf8(name), QLatin1String(codec ? codec->name : "(none)"));
      return false;
    }
    into.emplace_back(name, v);
    return true;
  }

  bool ApplyPassedOptions() {
    TOptionChecker check(P.Format);
    for (const TExtLine &l : Passed) {
      QString name = l.Name, spec;
      // The split is at the first colon: "b:v" gives name "b" and spec "v". With "b:v:0" the spec
      // is "v:0", which matches no kind, so the line ends as unrecognized.
      const int colon = name.indexOf(':');
      if (colon >= 0) {
        spec = name.mid(colon + 1);
        name = name.left(colon);
      }
      bool handled = false;
      if (spec.isEmpty() && !PassToolOption(name, l.Value, handled)) return false;
      if (handled) continue;
      const QByteArray n = name.toUtf8(), v = l.Value.toUtf8();
      bool used = false;
      QString e;
      // Without a spec the option goes to each encoder that knows it, so one line can land in
      // several lists. An error text means the option is known but its value is bad, and that
      // stops the setup even if another encoder would take it.
      if ((spec.isEmpty() || spec == "v") && check.Codec(P.VideoCodec, n, v, e)) used = true, P.VideoOptions.emplace_back(n, v);
      if (!e.isEmpty()) return Fail(e);
      if ((spec.isEmpty() || spec == "a") && check.Codec(P.AudioCodec, n, v, e)) used = true, P.AudioOptions.emplace_back(n, v);
      if (!e.isEmpty()) return Fail(e);
      if ((spec.isEmpty() || spec == "s") && check.Codec(P.SubtitleCodec, n, v, e))
        used = true, P.SubtitleOptions.emplace_back(n, v);
      if (!e.isEmpty()) return Fail(e);
      // The muxer comes last and only for a line without a spec that no encoder took; a name known
      // to both an encoder and the muxer thus stays with the encoder.
      if (spec.isEmpty() && !used && check.Muxer(n, v, e)) used = true, P.FormatOptions.emplace_back(n, v);
      if (!e.isEmpty()) return Fail(e);
      if (!used) return Fail(QStringLiteral("Unrecognized option '%1'.").arg(l.Name));
    }
    return true;
  }

  bool AddMuxerInt(const char *name, int64_t value, bool mpegOnly) {
    TOptionChecker check(P.Format);
    const QByteArray v = QByteArray::number(qlonglong(value));
    QString e;
    if (check.Muxer(name, v, e)) {
      P.FormatOptions.emplace_back(name, v);
      return true;
    }
    if (!e.isEmpty()) return Fail(e);
    // Reached when the muxer has no such option. The rate and preload settings are then dropped
    // with a warning, while packet size and delay make the setup fail.
    if (mpegOnly) {  // meaningful for MPEG streams only: nothing to change elsewhere
      TFFLogger::Post(llWarning, QStringLiteral("Option '%1' does not apply to the %2 container; ignored.")
                                     .arg(QLatin1String(name), QLatin1String(P.Format->name)));
      return true;
    }
    return Fail(QStringLiteral("Option '%1' does not apply to the %2 container.").arg(QLatin1String(name),
                                                                                        QLatin1String(P.Format->name)));
  }

  // Runs after ApplyPassedOptions, so a field that is set overwrites the plan's value or adds its
  // option behind the one from ExtOptions. For most numbers here zero or less means not set and
  // leaves the earlier choice alone.
  bool ApplyFields() {
    if (O.PacketSize > 0 && !AddMuxerInt("packetsize", O.PacketSize, false)) return false;
    if (O.MuxRate > 0 && !AddMuxerInt("muxrate", O.MuxRate, true)) return false;
    // The muxer takes microseconds and AV_TIME_BASE is 1000000, so 0.5 seconds becomes 500000.
    if (O.MuxDelay > 0 && !AddMuxerInt("max_delay", int64_t(double(O.MuxDelay) * AV_TIME_BASE), false)) return false;
    if (O.MuxPreload > 0 && !AddMuxerInt("preload", int64_t(double(O.MuxPreload) * AV_TIME_BASE), true)) return false;
    // The disable fields can only switch a kind off; left false, they do not undo an "an", "vn" or
    // "sn" line.
    if (O.AudioDisable) P.AudioWanted = false;
    // Zero is a real volume, so only a negative value counts as not set.
    if (O.AudioVolume >= 0) P.Volume = O.AudioVolume;
    if (O.AudioChannels > 0) P.Channels = O.AudioChannels;
    if (O.AudioSampleRate > 0) P.SampleRate = O.AudioSampleRate;
    if (P.AudioCodec && O.AudioBitrate > 0 && !Pass(P.AudioCodec, P.AudioOptions, "b", QString::number(O.AudioBitrate)))
      return false;
    if (P.AudioCodec && O.AudioBitrateTolerance > 0 &&
        !Pass(P.AudioCodec, P.AudioOptions, "bt", QString::number(O.AudioBitrateTolerance)))
      return false;
    P.AudioLanguage = O.AudioLanguage.toUtf8();
    if (O.AudioSync < 0) return Fail(QStringLiteral("Invalid audio sync method %1.").arg(O.AudioSync));
    P.AudioSync = O.AudioSync;
    if (!O.AudioTag.isEmpty() && !ParseTag(O.AudioTag, "audio", P.AudioTag, Error)) return false;
    if (O.VideoDisable) P.VideoWanted = false;
    if (!O.VideoFrameRate.isEmpty() && !ParseRate(O.VideoFrameRate, P.FrameRate, Error)) return false;
    if (!O.VideoAspect.isEmpty() && !ParseAspect(O.VideoAspect, P.Aspect, Error)) return false;
    if (!ApplyCrop()) return false;
    // Each positive value becomes an option of the video encoder. Without a video encoder they are
    // skipped, not refused.
    struct { int32_t value; const char *name; } videoInts[] = {
        {O.GopSize, "g"}, {O.VideoBitrate, "b"}, {O.VideoMaxRate, "maxrate"}, {O.VideoMinRate, "minrate"},
        {O.VideoBitrateTolerance, "bt"}, {O.VideoBufferSize, "bufsize"}};
    for (const auto &vi : videoInts)
      if (P.VideoCodec && vi.value > 0 && !Pass(P.VideoCodec, P.VideoOptions, vi.name, QString::number(vi.value)))
        return false;
    if (O.VideoSync < -1 || O.VideoSync > 2) return Fail(QStringLiteral("Invalid video sync method %1.").arg(O.VideoSync));
    P.VideoSync = O.VideoSync;
    if (!O.VideoTag.isEmpty() && !ParseTag(O.VideoTag, "video", P.VideoTag, Error)) return false;
    if (!O.VideoPixelFormat.isEmpty()) {
      P.PixelFormat = av_get_pix_fmt(O.VideoPixelFormat.toUtf8().constData());
      if (P.PixelFormat == AV_PIX_FMT_NONE) return Fail(QStringLiteral("Unknown pixel format '%1'.").arg(O.VideoPixelFormat));
    }
    P.VideoLanguage = O.VideoLanguage.toUtf8();
    if (O.SubtitleDisable) P.SubtitleWanted = P.KeepSubtitles = false;
    P.SubtitleLanguage = O.SubtitleLanguage.toUtf8();
    P.CopyTimestamps = O.CopyTimestamps;
    // NoTime alone marks the offset as not given, so a negative one is an error and not a default.
    // The recording time below must even be above zero.
    if (O.StartOffset != NoTime) {
      if (O.StartOffset < 0) return Fail(QStringLiteral("Invalid start offset %1 microseconds.").arg(O.StartOffset));
      P.StartOffset = O.StartOffset;
    }
    if (O.RecordingTime != NoTime) {
      if (O.RecordingTime <= 0)
        return Fail(QStringLiteral("Invalid recording time %1 microseconds: nothing would be converted.")
                        .arg(O.RecordingTime));
      P.RecordingTime = O.RecordingTime;
    }
    ApplyStreamInfo();
    return true;
  }

  bool ApplyCrop() {
    // A negative margin counts as none, which also keeps the subtractions in the check below
    // within range.
    auto margin = [](int32_t v) { return v > 0 ? v : 0; };
    P.CropTop = margin(O.CropTop);
    P.CropBottom = margin(O.CropBottom);
    P.CropLeft = margin(O.CropLeft);
    P.CropRight = margin(O.CropRight);
    if (!(P.CropTop || P.CropBottom || P.CropLeft || P.CropRight)) return true;
    const int v = av_find_best_stream(const_cast<AVFormatContext *>(Input), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v < 0) return true;  // nothing to cut
    // A 1920x1080 stream to be shown turned by 90 degrees is checked as 1080 wide and 1920 high.
    int w = Input->streams[v]->codecpar->width, h = Input->streams[v]->codecpar->height;
    // The margins are of the upright picture.
    if (ff::StreamRotation(Input->streams[v]) % 180 == 90) std::swap(w, h);
    // Each pair is tested by subtraction, so two huge margins cannot overflow a sum. With height
    // 1080 and top 600, a bottom of 480 fails, since 480 >= 1080 - 600, and 479 leaves one line.
    if (P.CropTop >= h || P.CropBottom >= h - P.CropTop || P.CropLeft >= w || P.CropRight >= w - P.CropLeft)
      return Fail(QStringLiteral("Crop margins (top %1, bottom %2, left %3, right %4) leave nothing of the %5x%6 picture.")
                      .arg(P.CropTop).arg(P.CropBottom).arg(P.CropLeft).arg(P.CropRight).arg(w).arg(h));
    return true;
  }

  void ApplyStreamInfo() {
    const TStreamInfo &s = O.StreamInfo;
    if (s.TimeStamp >= 0) P.Metadata.emplace_back("creation_time", DateTimeFromDays(s.TimeStamp).toUtf8());
    // The year is written under two keys, and the author below also as "artist", so a muxer that
    // knows just one of the names still finds the value.
    if (s.Year > 0) {
      P.Metadata.emplace_back("year", QByteArray::number(s.Year));
      P.Metadata.emplace_back("date", QByteArray::number(s.Year));
    }
    if (s.Track > 0) P.Metadata.emplace_back("track", QByteArray::number(s.Track));
    const std::pair<const char *, const QString *> texts[] = {{"title", &s.Title},         {"author", &s.Author},
                                                              {"copyright", &s.Copyright}, {"comment", &s.Comment},
                                                              {"album", &s.Album},         {"genre", &s.Genre}};
    for (const auto &[key, value] : texts)
      if (!value->isEmpty()) P.Metadata.emplace_back(key, value->toUtf8());
    if (!s.Author.isEmpty()) P.Metadata.emplace_back("artist", s.Author.toUtf8());
  }

  bool ApplySizeAndFilters() {
    if (!FrameSize.isEmpty() && !ParseSize(FrameSize, P.Width, P.Height, Error)) return false;
    // The flag describes the size given in FrameSize; with none given it is dropped, so it cannot
    // be applied to a target's size.
    P.SizeIsSource = O.VideoFrameSizeIsSource && !FrameSize.isEmpty();
    if (!ParseZoomMode(O.VideoZoom, P.Zoom))
      return Fail(QStringLiteral("Unknown zoom mode '%1': stretch, letterbox or crop.").arg(O.VideoZoom));
    P.VideoFilters = Filters.trimmed();
    if (!P.VideoFilters.isEmpty()) {
      // The filters are parsed into a graph made just for this check, so a misspelled filter is
      // reported before the conversion starts.
      AVFilterGraph *g = avfilter_graph_alloc();
      FilterGraph graph(g);
      AVFilterInOut *in = nullptr, *out = nullptr;
      const int ret = avfilter_graph_parse2(g, P.VideoFilters.toUtf8().constData(), &in, &out);
      // The lists of open pads belong to the caller. Both start as null, so freeing them is also
      // right after a failed parse.
      avfilter_inout_free(&in);
      avfilter_inout_free(&out);
      if (ret < 0) return Fail(QStringLiteral("Invalid video filters '%1': %2").arg(P.VideoFilters, ErrorText(ret)));
    }
    return true;
  }

  // One picture file ("cover.jpg", no %d pattern) holds the first picture.
  void LimitSinglePicture() {
    // A name with '%' is taken as a numbered sequence and keeps all its pictures. Otherwise
    // "update" makes the muxer write to that one name without expecting a number pattern.
    if (strcmp(P.Format->name, "image2") == 0 && !P.FileName.contains('%')) {
      P.MaxVideoFrames = 1;
      P.FormatOptions.emplace_back("update", "1");
      P.AudioWanted = false;
    }
  }

  bool ApplyHooks() {
    P.AudioHook = O.AudioHook;
    P.VideoInputHook = O.VideoInputHook;
    P.VideoOutputHook = O.VideoOutputHook;
    // The depth matters to the video hooks alone, so an odd value is accepted while both are off.
    if ((P.VideoInputHook || P.VideoOutputHook) && O.HookBitsPerPixel != 24 && O.HookBitsPerPixel != 32)
      return Fail(QStringLiteral("Invalid hook bits per pixel %1: 24 or 32.").arg(O.HookBitsPerPixel));
    P.HookBitsPerPixel = O.HookBitsPerPixel;
    return true;
  }

  // The order is part of the logic: the container comes before the codecs, the codecs before every
  // option check, and the codec constraints after all sizes, rates and formats have been gathered.
  // Steps that cannot fail are joined with the comma operator to fit into the chain.
  bool Run() {
    return ApplyTarget() && ChooseFormat() && (ApplyCodecFields(), ApplyExtOptions(), ResolveCodecs()) &&
           AddPreset(VideoPresetName, P.VideoCodec, P.VideoOptions) &&
           AddPreset(AudioPresetName, P.AudioCodec, P.AudioOptions) &&
           AddPreset(SubtitlePresetName, P.SubtitleCodec, P.SubtitleOptions) && (AddTargetOptions(), true) &&
           ApplyPassedOptions() && ApplyFields() && ApplySizeAndFilters() && ApplyCodecConstraints(O, Input, P, Error) &&
           (LimitSinglePicture(), true) && ApplyHooks() &&
           CheckSubtitles();
  }
};

}  // namespace

bool BuildOutputPlan(const TOutputOptions &options, const QString &fileName, const AVFormatContext *input,
                     TOutputPlan &plan, QString &errorText) {
  // Starting from a fresh plan keeps option lists and counters of an earlier use from mixing with
  // this one.
  plan = TOutputPlan();
  // A file name inside the options takes precedence over the one passed by the caller.
  plan.FileName = options.OutputFile.isEmpty() ? fileName : options.OutputFile;
  if (plan.FileName.isEmpty()) {
    errorText = QStringLiteral("No output file name.");
    return false;
  }
  TSetup setup(options, input, plan, errorText);
  return setup.Run();
}

}  // namespace ff
