// The running part of a task: read, decode, filter, hook, encode, write.
// The task's thread reads and decodes the picture; the picture's encoding
// and each sound stream go to workers of their own (TStreamWorker), which
// write to the muxer under FMuxLock.
#include "FFBudget.h"
#include "FFEncodeTask.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFPieceJoin.h"
#include "FFStreamPipe.h"
#include "FFTranscoder.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <algorithm>

void TTranscoder::Loop() {
  for (;;) {
    if (StopRequested()) return;
    if (std::all_of(FPipes.begin(), FPipes.end(), [](const auto &p) { return p->Finished.load(); })) return;
    const int ret = av_read_frame(FIn, FPacket.get());
    if (ret == AVERROR(EAGAIN)) continue;
    if (ret < 0) {
      FReadToEnd = true;
      if (FTask.FStop) {
        FStopped = true;
      } else if (ret != AVERROR_EOF) {
        FReadFailed = true;
        TFFLogger::Post(llWarning, QStringLiteral("%1: read error, the rest is skipped: %2")
                                       .arg(FTask.FInputName, ff::ErrorText(ret)));
      }
      return;
    }
    const int index = FPacket->stream_index;
    TStreamPipe *pipe = index >= 0 && index < int(FPipeOfStream.size()) ? FPipeOfStream[index] : nullptr;
    if (index >= 0 && index < int(FSubtitleOfStream.size()) && FSubtitleOfStream[index])
      WriteSubtitle(*FSubtitleOfStream[index], FPacket.get());
    else if (pipe && !pipe->Finished) {
      const int64_t ts = FPacket->pts != AV_NOPTS_VALUE ? FPacket->pts : FPacket->dts;
      if (ts != AV_NOPTS_VALUE) {
        const int64_t end = ts + pipe->TsShift + std::max<int64_t>(0, FPacket->duration);
        const int64_t us = av_rescale_q(end, pipe->In->time_base, AVRational{1, AV_TIME_BASE}) - FStartUs;
        if (us - FDoneUs <= FarJumpUs) FDoneUs = std::max(FDoneUs, us);  // a leap is realigned when decoded
      }
      if (pipe->DecodesOnWorker()) HandPacketToWorker(*pipe, FPacket.get());
      else Decode(*pipe, FPacket.get());
      ReportProgress(FDoneUs, false);  // after the packet's pictures: a long fill shows as it goes
    }
    av_packet_unref(FPacket.get());
  }
}

void TTranscoder::Decode(TStreamPipe &pipe, const AVPacket *packet) {
  AVCodecContext *dec = pipe.Dec.get();
  int ret = avcodec_send_packet(dec, packet);
  if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
    TFFLogger::Post(llWarning, QStringLiteral("%1: damaged data skipped: %2").arg(FTask.FInputName, ff::ErrorText(ret)));
    return;
  }
  for (;;) {
    if (StopRequested()) return;
    ret = avcodec_receive_frame(dec, pipe.Decoded.get());
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return;
    if (ret < 0) {
      TFFLogger::Post(llWarning, QStringLiteral("%1: damaged data skipped: %2").arg(FTask.FInputName, ff::ErrorText(ret)));
      return;
    }
    Filter(pipe, pipe.Decoded.get());
  }
}

void TTranscoder::Filter(TStreamPipe &pipe, AVFrame *frame) {
  if (pipe.Finished) {
    av_frame_unref(frame);
    return;
  }
  int64_t pts = frame->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = pipe.NextInPts == AV_NOPTS_VALUE ? 0 : pipe.NextInPts;
  else pts = RealignedPts(pipe, pts + pipe.TsShift);
  const int64_t duration = frame->pkt_duration > 0 ? frame->pkt_duration : 1;
  pipe.NextInPts = pts + duration;
  frame->pts = pts - RelativeStartTs(pipe.In);
  if (pipe.Type == AVMEDIA_TYPE_VIDEO) CallVideoHook(true, pipe, frame);
  Check(av_buffersrc_add_frame_flags(pipe.Src, frame, 0), QStringLiteral("Filtering failed"));
  PullFiltered(pipe);
}

// A stream whose timestamps leap far ahead of or back behind its last one
// (a damaged packet, a broadcast's clock reset) goes on from its last
// place: the filters would otherwise fill or drop all the time between.
int64_t TTranscoder::RealignedPts(TStreamPipe &pipe, int64_t pts) {
  if (pipe.NextInPts == AV_NOPTS_VALUE) return pts;
  const int64_t far = av_rescale_q(FarJumpUs, AVRational{1, AV_TIME_BASE}, pipe.In->time_base);
  if (pts - pipe.NextInPts <= far && pipe.NextInPts - pts <= far) return pts;
  TFFLogger::Post(llWarning, QStringLiteral("%1: stream %2 jumps by %3 s; it goes on from its last timestamp.")
                                 .arg(FTask.FInputName)
                                 .arg(pipe.In->index)
                                 .arg(av_q2d(pipe.In->time_base) * double(pts - pipe.NextInPts), 0, 'f', 1));
  pipe.TsShift += pipe.NextInPts - pts;
  FRealigned = true;
  return pipe.NextInPts;
}

// True when the task is to stop; waits here while it is paused. Every loop
// that can turn many times for one input (a filter filling a gap with
// copies) asks on each turn.
bool TTranscoder::StopRequested() {
  if (FTask.FStop.load() || !FTask.WaitWhilePaused()) FStopped = true;
  return FStopped;
}

void TTranscoder::PullFiltered(TStreamPipe &pipe) {
  for (;;) {
    if (StopRequested()) return;
    const int ret = av_buffersink_get_frame(pipe.Sink, pipe.Filtered.get());
    if (ret == AVERROR(EAGAIN)) return;
    if (ret == AVERROR_EOF) {
      FinishPipe(pipe);
      return;
    }
    Check(ret, QStringLiteral("Filtering failed"));
    if (pipe.Type == AVMEDIA_TYPE_VIDEO) ReportPictureProgress(pipe, pipe.Filtered.get());
    if (pipe.EncodesOnWorker()) HandFrameToWorker(pipe, pipe.Filtered.get());
    else Encode(pipe, pipe.Filtered.get());
  }
}

namespace {
std::shared_ptr<AVPacket> TakePacket(AVPacket *packet) {
  std::shared_ptr<AVPacket> held(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
  if (!held) Throw(QStringLiteral("Out of memory"));
  av_packet_move_ref(held.get(), packet);
  return held;
}

std::shared_ptr<AVFrame> TakeFrame(AVFrame *frame) {
  std::shared_ptr<AVFrame> held(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
  if (!held) Throw(QStringLiteral("Out of memory"));
  av_frame_move_ref(held.get(), frame);
  return held;
}
}  // namespace

// A worker that has failed takes no more: Finish throws its error on this thread.
void TTranscoder::PushJob(TStreamPipe &pipe, TStreamWorker::TJob job) {
  if (pipe.Worker->Push(std::move(job))) return;
  pipe.Worker->Finish();
  Throw(QStringLiteral("Converting %1 stopped").arg(FTask.FInputName));  // not reached: the worker had failed
}

void TTranscoder::HandPacketToWorker(TStreamPipe &pipe, AVPacket *packet) {
  PushJob(pipe, [this, p = &pipe, held = TakePacket(packet)] { Decode(*p, held.get()); });
}

void TTranscoder::HandFrameToWorker(TStreamPipe &pipe, AVFrame *frame) {
  PushJob(pipe, [this, p = &pipe, held = TakeFrame(frame)] { Encode(*p, held.get()); });
}

// On the picture's worker when it has one. nullptr: the end, given once.
void TTranscoder::Encode(TStreamPipe &pipe, AVFrame *frame) {
  AVCodecContext *enc = pipe.Enc.get();
  if (pipe.EncoderFlushed) {
    if (frame) av_frame_unref(frame);
    return;
  }
  if (!frame) pipe.EncoderFlushed = true;
  if (frame) {
    if (frame->pts != AV_NOPTS_VALUE)
      frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(pipe.Sink), enc->time_base);
    if (pipe.Type == AVMEDIA_TYPE_VIDEO && FTask.FPieceSet && FTask.FPieceSet->PastFirstPiece(frame->pts, enc->time_base)) {
      av_frame_unref(frame);  // the next piece's encoder has it
      pipe.Finished = true;
      return Encode(pipe, nullptr);
    }
    if (pipe.LastPts != AV_NOPTS_VALUE && (frame->pts == AV_NOPTS_VALUE || frame->pts <= pipe.LastPts)) {
      if (pipe.Type == AVMEDIA_TYPE_VIDEO) frame->pts = pipe.LastPts + 1;  // rounding in variable-rate output
      else if (frame->pts == AV_NOPTS_VALUE) frame->pts = pipe.LastPts + 1;
    }
    pipe.LastPts = frame->pts;
    if (pipe.Type == AVMEDIA_TYPE_VIDEO) {
      if (FPlan.MaxVideoFrames > 0 && pipe.EncodedFrames >= FPlan.MaxVideoFrames) {
        av_frame_unref(frame);
        pipe.Finished = true;
        return Encode(pipe, nullptr);
      }
      ++pipe.EncodedFrames;
      frame->pict_type = AV_PICTURE_TYPE_NONE;
      CallVideoHook(false, pipe, frame);
    } else {
      CallAudioHook(pipe, frame);
    }
  }
  int ret = avcodec_send_frame(enc, frame);
  if (frame) av_frame_unref(frame);
  if (ret == AVERROR_EOF) return;
  Check(ret, QStringLiteral("Encoding with %1 failed").arg(QLatin1String(pipe.Codec->name)));
  for (;;) {
    AVPacket *packet = pipe.Encoded.get();
    ret = avcodec_receive_packet(enc, packet);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return;
    Check(ret, QStringLiteral("Encoding with %1 failed").arg(QLatin1String(pipe.Codec->name)));
    av_packet_rescale_ts(packet, enc->time_base, pipe.Out->time_base);
    packet->stream_index = pipe.Out->index;
    int written;
    {
      std::lock_guard<std::mutex> guard(FMuxLock);
      written = av_interleaved_write_frame(FOut.get(), packet);
      // A failed write of the buffered data (a full disk) is not always
      // returned at once; the task ends at the first one, not at the trailer.
      if (written >= 0 && FOut->pb && FOut->pb->error < 0) written = FOut->pb->error;
      if (written >= 0) pipe.WrotePacket = true;
    }
    Check(written, QStringLiteral("Writing %1 failed").arg(FPlan.FileName));
  }
}

// On the decoding side: the graph has given its last frame.
void TTranscoder::FinishPipe(TStreamPipe &pipe) {
  if (pipe.Finished.exchange(true)) return;
  if (pipe.EncodesOnWorker()) PushJob(pipe, [this, p = &pipe] { Encode(*p, nullptr); });
  else Encode(pipe, nullptr);
}

// Every picture stream is encoded on a worker of its own; with a picture to
// work, each sound stream is worked on one too. A sound alone stays on the
// task's thread, and so does everything when the cores are all taken.
void TTranscoder::StartStreamWorkers() {
  const bool picture = std::any_of(FPipes.begin(), FPipes.end(), [](const auto &p) { return p->Type == AVMEDIA_TYPE_VIDEO; });
  if (!picture || !ffbudget::StreamsOnOwnThreads(FTask.FThreads)) return;
  for (auto &p : FPipes) {
    if (p->Type == AVMEDIA_TYPE_VIDEO) p->Worker = std::make_unique<TStreamWorker>(VideoQueueLength);
    else if (p->Type == AVMEDIA_TYPE_AUDIO) p->Worker = std::make_unique<TStreamWorker>(AudioQueueLength);
  }
}

// The sound workers drain while the task's thread drains the picture.
void TTranscoder::Flush() {
  for (auto &p : FPipes) {
    if (!p->DecodesOnWorker()) continue;
    PushJob(*p, [this, pipe = p.get()] { FlushPipe(*pipe); });
    p->Worker->Close();
  }
  for (auto &p : FPipes)
    if (!p->DecodesOnWorker()) FlushPipe(*p);
  for (auto &p : FPipes)
    if (p->Worker) p->Worker->Finish();
}

void TTranscoder::FlushPipe(TStreamPipe &pipe) {
  if (pipe.Finished) return;
  if (!FStopped) Decode(pipe, nullptr);
  if (!pipe.Finished) {
    // The input ends after its last frame's duration (a still picture lasts one frame).
    const int64_t end = pipe.NextInPts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : pipe.NextInPts - RelativeStartTs(pipe.In);
    Check(av_buffersrc_close(pipe.Src, end, AV_BUFFERSRC_FLAG_PUSH), QStringLiteral("Filtering failed"));
    PullFiltered(pipe);
  }
  FinishPipe(pipe);
}

// Pictures made by the graph (a gap in the source filled with copies) move
// the progress while no packet is read. On the task's thread only, and only
// in a task of one piece, whose pictures count from the output's start.
void TTranscoder::ReportPictureProgress(const TStreamPipe &pipe, const AVFrame *frame) {
  if (FTask.FPieceReport || frame->pts == AV_NOPTS_VALUE) return;
  ReportProgress(av_rescale_q(frame->pts, av_buffersink_get_time_base(pipe.Sink), AVRational{1, AV_TIME_BASE}), false);
}

void TTranscoder::ReportProgress(int64_t doneUs, bool force) {
  if (FTask.FPieceReport) return FTask.FPieceReport(doneUs, force);
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - FLastProgress < std::chrono::milliseconds(FTask.FProgressInterval)) return;
  if (!force) doneUs = std::max(doneUs, FShownUs);  // never back
  FShownUs = doneUs;
  FLastProgress = now;
  TProgressInfo info;
  info.TaskIndex = FTask.FIndex;
  info.TotalTime = FTotalUs;
  info.DoneTime = std::max<int64_t>(0, FTotalUs > 0 ? std::min(doneUs, FTotalUs) : doneUs);
  FTask.FOwner->PostProgress(FTask.FRunId, info);
}
