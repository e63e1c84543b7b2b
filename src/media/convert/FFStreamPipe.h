#pragma once
// Private to the transcoder: one input stream on its way to one output
// stream, and the task's error.
#include "FFCommon.h"
#include "FFPresets.h"
#include "FFStreamWorker.h"

#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>

// A failure of the task; caught in TTranscoder::Run and reported as its error text.
struct TTaskError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Throw(const QString &text) { throw TTaskError(text.toStdString()); }

inline void Check(int ret, const QString &what) {
  if (ret < 0) Throw(what + QStringLiteral(": ") + ff::ErrorText(ret));
}

// A subtitle stream of the source on its way to the output: its packets
// copied, or (text into MP4/MOV) decoded and encoded as mov_text.
struct TSubtitlePipe {
  AVStream *In = nullptr;
  AVStream *Out = nullptr;
  ff::CodecContext Dec, Enc;  // both null when the packets are copied
};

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
  ff::Frame Filtered = ff::NewFrame();
  ff::Packet Encoded = ff::NewPacket();
  // No more input is wanted: the graph has ended (end of input or of the
  // recording time) or the encoder has its last picture. Read by the task's thread.
  std::atomic<bool> Finished{false};
  bool EncoderFlushed = false;         // on the encoding side: the encoder has had its end
  int64_t LastPts = AV_NOPTS_VALUE;    // encoder time base, to keep timestamps rising
  int64_t NextInPts = AV_NOPTS_VALUE;  // stream time base, for pictures without a timestamp
  // Added to every timestamp of the stream (stream time base): a stream
  // whose timestamps start or jump far from the others' is brought back.
  int64_t TsShift = 0;
  int InputFrames = 0, OutputFrames = 0;  // pictures handed to the hooks
  int EncodedFrames = 0;
  bool WrotePacket = false;  // the muxer took one of this stream's packets
  ff::Sws InputToImage, InputFromImage;  // the hook pictures, before the graph
  ff::Sws ToImage, FromImage;            // and after it
  int PictureX = 0, PictureY = 0, PictureWidth = 0, PictureHeight = 0;  // the geometry's, in the output picture
  // A sound stream is decoded and encoded on Worker; a picture stream is
  // decoded on the task's thread and encoded on Worker. Declared last: the
  // worker stops before anything its jobs use is freed.
  std::unique_ptr<TStreamWorker> Worker;

  bool DecodesOnWorker() const { return Worker && Type == AVMEDIA_TYPE_AUDIO; }
  bool EncodesOnWorker() const { return Worker && Type == AVMEDIA_TYPE_VIDEO; }
};
