#pragma once
// Option and notification records of the media components. Every option
// field has the meaning of the ffmpeg command-line option named beside it;
// a field is applied only when it is set (text not empty, time not NoTime,
// integers as noted).
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

class QImage;

// Times are microseconds from the start of a file; NoTime marks "not set".
constexpr int64_t NoTime = std::numeric_limits<int64_t>::min();

// How a task reads its source.
struct TInputOptions {
  QString InputFile;          // empty: the file name given to AddTask
  QString ForceFormat;        // "f" before the input; empty: detected
  int64_t StartOffset = NoTime;  // "ss" before the input, microseconds
  int32_t ProgramId = -1;     // "programid", applied when >= 0
  QString ExtOptions;         // name=value lines, see TOutputOptions::ExtOptions
};

// Metadata of an output.
struct TStreamInfo {
  double TimeStamp = -1.0;    // days since 1899-12-30 local time: 0 now, > 0 that time, -1 none
  int32_t Year = -1;          // > 0
  int32_t Track = -1;         // > 0
  QString Title, Author, Copyright, Comment, Album, Genre;
};

// What a task writes. Integer fields documented "> 0" apply only when > 0.
struct TOutputOptions {
  QString OutputFile;         // empty: the file name given to SetOutputFile
  QString FileExt;            // with leading dot; not read by the engine
  QString ForceFormat;        // "f"; empty: guessed from the extension
  int32_t PacketSize = -1;    // "packetsize" > 0
  int32_t MuxRate = -1;       // "muxrate" > 0
  float MuxDelay = -1.0f;     // "muxdelay" seconds > 0
  float MuxPreload = -1.0f;   // "muxpreload" seconds > 0
  QString AudioCodec;         // "acodec"
  QString AudioPreset;        // "apre"
  bool AudioDisable = false;  // "an"
  int32_t AudioVolume = -1;   // "vol", 256 = unchanged, applied when >= 0
  int32_t AudioChannels = -1;     // "ac" > 0
  int32_t AudioSampleRate = -1;   // "ar" Hz > 0
  int32_t AudioBitrate = -1;      // "ab" bit/s > 0
  int32_t AudioBitrateTolerance = -1;  // "abt" > 0
  QString AudioLanguage;      // "alang"
  int32_t AudioSync = 0;      // "async"
  QString AudioTag;           // "atag", four characters
  QString VideoCodec;         // "vcodec"
  QString VideoPreset;        // "vpre"
  bool VideoDisable = false;  // "vn"
  QString VideoFrameRate;     // "r": number or fraction such as 30000/1001
  QString VideoFrameSize;     // "s": WxH
  // VideoFrameSize is the source's own (cropped) size: the output keeps the
  // source's pixels and pixel shape, turned upright with its display rotation.
  bool VideoFrameSizeIsSource = false;
  // How a picture of another shape fills VideoFrameSize: "stretch" (or
  // empty), "letterbox" (fit inside, black bars), "crop" (fill, centre cut).
  QString VideoZoom;
  QString VideoAspect;        // "aspect": a:b or a decimal > 0
  int32_t CropTop = -1;       // pixels of the upright picture cut before scaling, > 0
  int32_t CropBottom = -1;
  int32_t CropLeft = -1;
  int32_t CropRight = -1;
  int32_t GopSize = -1;       // "g" > 0
  int32_t VideoBitrate = -1;  // "vb" bit/s > 0
  int32_t VideoMaxRate = -1;  // "maxrate" > 0
  int32_t VideoMinRate = -1;  // "minrate" > 0
  int32_t VideoBitrateTolerance = -1;  // "bt" > 0
  int32_t VideoBufferSize = -1;        // "bufsize" > 0
  int32_t VideoSync = -1;     // "vsync", -1 engine default
  QString VideoTag;           // "vtag", four characters
  QString VideoFilters;       // "vf"
  QString VideoLanguage;      // "vlang"
  // H.264 profile ("profile:v": baseline, main, high, high10, high422,
  // high444) and level ("level": 3.0, 3.1, ...) the output must keep to;
  // a level too low for the picture is raised to the one that holds it.
  QString VideoProfile;
  QString VideoLevel;
  // "pix_fmt": the pictures' format, such as yuv420p10le for 10-bit; empty:
  // 8-bit 4:2:0 where the codec writes it. An HDR source keeps its colours
  // and mastering data only in a 10-bit HEVC output.
  QString VideoPixelFormat;
  QString SubtitleCodec;      // "scodec"
  QString SubtitlePreset;     // "spre"
  bool SubtitleDisable = false;  // "sn"
  QString SubtitleLanguage;   // "slang"
  bool InputSync = false;     // "isync"
  bool CopyTimestamps = false;   // "copyts"
  int64_t StartOffset = NoTime;  // "ss" for the output, microseconds
  int64_t RecordingTime = NoTime;  // "t", microseconds; NoTime: whole source
  TStreamInfo StreamInfo;
  int32_t Target = 0;         // 0 none, 1 "vcd", 2 "svcd", 3 "dvd"
  int32_t TargetNorm = 0;     // 0 auto, 1 pal, 2 ntsc, other auto
  int32_t TargetFallbackNorm = 1;  // 1 pal, other ntsc
  bool AudioHook = false;
  bool VideoInputHook = false;
  bool VideoOutputHook = false;
  int32_t HookBitsPerPixel = 24;
  bool Join = false;
  // name=value lines separated by line breaks or "<CRLF>"; for an output,
  // acodec/vcodec/scodec/apre/vpre/spre/s/vf/vfilters fill empty fields,
  // newaudio/newvideo/newsubtitle add streams, the rest pass to the engine.
  QString ExtOptions;
};

// Progress of one task (OnProgress).
struct TProgressInfo {
  int TaskIndex = -1;
  int64_t DoneTime = 0;   // microseconds of input converted so far
  int64_t TotalTime = 0;  // microseconds to convert in all
};
using PProgressInfo = const TProgressInfo *;

// End of one task (TaskIndex >= 0) or of the whole run (TaskIndex -1).
struct TTerminateInfo {
  int TaskIndex = -1;
  bool Completed = false;  // ran to its end without being stopped
  bool HadError = false;   // ended through an error
  QString ErrorText;
  // Not empty when the source ended before its stated length (cut off, or
  // unreadable from some point): the output holds what there was, and this
  // says so ("转换不完整: 源文件只有 4.5 秒 / 10 秒").
  QString Incomplete;
  // The name the output was written under: the one asked for, or another by
  // the same rule when that one was taken meanwhile. Empty after a failure
  // (nothing is left).
  QString OutputFile;
};

// The picture of a hook call. It is made on first use, so a handler that
// does not touch it costs no colour conversion; used like a QImage pointer
// (info->Picture->width(), QPainter painter(info->Picture)).
class THookPicture {
 public:
  using TMaker = QImage *(*)(void *context);
  THookPicture() = default;
  THookPicture(TMaker maker, void *context) : FMaker(maker), FContext(context) {}
  THookPicture(const THookPicture &) = delete;
  THookPicture &operator=(const THookPicture &) = delete;
  // The engine's side: how to make the picture when it is first used.
  void SetMaker(TMaker maker, void *context) {
    FMaker = maker;
    FContext = context;
    FImage = nullptr;
  }
  // A picture that is already there (the player hands its own).
  THookPicture &operator=(QImage *image) {
    FImage = image;
    return *this;
  }

  QImage *Get() {
    if (!FImage && FMaker) FImage = FMaker(FContext);
    return FImage;
  }
  bool Made() const { return FImage != nullptr; }
  QImage *operator->() { return Get(); }
  QImage &operator*() { return *Get(); }
  operator QImage *() { return Get(); }

 private:
  TMaker FMaker = nullptr;
  void *FContext = nullptr;
  QImage *FImage = nullptr;
};

// An image with alpha that the encoder blends onto its own picture after
// the handler returns, straight into the picture's planes: a handler whose
// drawing recurs makes the image once and hands it over again, and the
// picture is never converted for it. Parts outside the picture are cut.
struct TVideoOverlay {
  std::shared_ptr<const QImage> Image;  // best QImage::Format_ARGB32_Premultiplied (others are converted)
  int X = 0, Y = 0;                     // where the image's top-left corner lands on the picture
};

// A picture handed to a hook; what is drawn on Picture is what gets encoded.
struct THookInfo {
  int TaskIndex = -1;
  THookPicture Picture;       // 24-bit (the encoder's: QImage::Format_BGR888), the size of the picture encoded
  int FrameNo = 0;            // 1 for the first picture of the task
  int64_t PTS = NoTime;       // microseconds
  int Width = 0, Height = 0;  // the encoder's picture size, known without making Picture
  // Where the source's picture lies in it (inside a letterbox's bars); the
  // whole picture for input pictures. Drawn effects go there.
  int PictureX = 0, PictureY = 0, PictureWidth = 0, PictureHeight = 0;
  TVideoOverlay Overlay;      // the encoder's: blended over what was drawn on Picture
};
using PHookInfo = THookInfo *;
