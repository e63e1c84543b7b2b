#pragma once
// Turns a TOutputOptions record into the plan a task follows, in the order
// the ffmpeg tool applies its options: the disc target first, then codec
// names and presets, then ExtOptions, then the other fields, then frame size
// and filters, then the hook switches; so a field that is set overrides what
// the target chose. Every value is checked here, so a task refuses a value
// it cannot use before any file is written.
#include "FFCommon.h"
#include "FFOptions.h"
#include "FFPresets.h"
#include "FFVideoGeometry.h"

#include <QString>

namespace ff {

struct TOutputPlan {
  QString FileName;
  const AVOutputFormat *Format = nullptr;

  // Streams: each kind is written when wanted, the input has it and the
  // container (or a given codec) provides an encoder.
  bool VideoWanted = true, AudioWanted = true, SubtitleWanted = false;
  const AVCodec *VideoCodec = nullptr;     // null: none for this container
  const AVCodec *AudioCodec = nullptr;
  const AVCodec *SubtitleCodec = nullptr;
  int ExtraVideo = 0, ExtraAudio = 0, ExtraSubtitle = 0;  // "newvideo" ... lines
  // The source's subtitles go along where the container carries them (text
  // as it is, or as mov_text in MP4/MOV); "sn" leaves them out.
  bool KeepSubtitles = true;

  TOptionList VideoOptions, AudioOptions, SubtitleOptions;  // encoder options, applied in order
  TOptionList FormatOptions;                                 // muxer options
  TOptionList Metadata;                                      // of the output file
  QByteArray VideoLanguage, AudioLanguage, SubtitleLanguage;

  // Video.
  int Width = 0, Height = 0;               // 0: the (cropped) source size
  bool SizeIsSource = false;               // Width x Height names the source's own size
  TZoomMode Zoom = TZoomMode::Stretch;     // how another shape fills Width x Height
  AVRational FrameRate{0, 0};              // {0,0}: the source's rate
  AVRational Aspect{0, 0};                 // display aspect; {0,0}: kept
  QList<QPair<int, int>> DiscAspects;      // a disc's display shapes: the nearest the source's is taken
  AVPixelFormat PixelFormat = AV_PIX_FMT_NONE;
  int CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;  // of the upright picture
  QString VideoFilters;
  uint32_t VideoTag = 0, AudioTag = 0;
  int VideoSync = -1;
  int MaxVideoFrames = 0;                  // > 0: stop the video after that many pictures

  // Audio.
  int Volume = 256;                        // 256 = unchanged
  int Channels = 0, SampleRate = 0;        // 0: the source's
  int AudioSync = 0;

  // Time, microseconds.
  int64_t StartOffset = 0;                 // output "ss"
  int64_t RecordingTime = -1;              // -1: everything
  bool CopyTimestamps = false;

  // Hooks.
  bool AudioHook = false, VideoInputHook = false, VideoOutputHook = false;
  int HookBitsPerPixel = 24;
};

// What the plan needs of the input: its streams and rates (for the "auto"
// norm, the crop check and the default codecs).
bool BuildOutputPlan(const TOutputOptions &options, const QString &fileName, const AVFormatContext *input,
                     TOutputPlan &plan, QString &errorText);

// The encoder for a name given as "vcodec"/"acodec"/"scodec": an encoder's
// own name or a codec's name (the default encoder of that codec).
const AVCodec *FindEncoder(const QString &name, AVMediaType type, QString &errorText);

}  // namespace ff
