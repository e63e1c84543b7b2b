#pragma once
// Private to the transcoder: one input stream on its way to one output
// stream, and the task's error.
#include "FFCommon.h"
#include "FFPresets.h"

#include <QString>

#include <stdexcept>

// A failure of the task; caught in TTranscoder::Run and reported as its error text.
struct TTaskError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Throw(const QString &text) { throw TTaskError(text.toStdString()); }

inline void Check(int ret, const QString &what) {
  if (ret < 0) Throw(what + QStringLiteral(": ") + ff::ErrorText(ret));
}

struct TStreamPipe {
  AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
  AVStream *In = nullptr;
  AVStream *Out = nullptr;
  const AVCodec *Codec = nullptr;
  const ff::TOptionList *Options = nullptr;
  ff::CodecContext Dec, Enc;
  ff::FilterGraph Graph;
  AVFilterContext *Src = nullptr, *Sink = nullptr;
  ff::Frame Decoded = ff::NewFrame();
  bool DecoderDrained = false;
  bool Finished = false;               // the graph has ended (end of input or of the recording time)
  bool EncoderFlushed = false;
  int64_t LastPts = AV_NOPTS_VALUE;    // encoder time base, to keep timestamps rising
  int64_t NextInPts = AV_NOPTS_VALUE;  // stream time base, for pictures without a timestamp
  int InputFrames = 0, OutputFrames = 0;  // pictures handed to the hooks
  int EncodedFrames = 0;
  ff::Sws ToImage, FromImage;
};
