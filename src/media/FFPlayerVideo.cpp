// The video thread: decodes pictures, waits until each is due on the
// clock, scales it for the target and hands it to the painter. Pictures that
// come too late are skipped so that the picture keeps up with the sound.
#include "FFPlayerSession.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int64_t MaxWaitStepUs = 20000;  // re-read the clock at least this often
constexpr int MaxLateInRow = 8;           // show at least one picture in this many
}  // namespace

void TFFPlayerSession::VideoLoop() {
  ff::Frame frame = ff::NewFrame();
  ff::Packet packet;
  int serial = FVideoQueue.Serial();
  bool finished = false;
  while (!FAbort) {
    RenderAgainIfAsked();
    int r = avcodec_receive_frame(FVideoCtx.get(), frame.get());
    if (r == 0) {
      if (serial == FVideoQueue.Serial()) HandleVideoFrame(frame.get(), serial);
      av_frame_unref(frame.get());
      continue;
    }
    if (r == AVERROR_EOF && !finished) {
      finished = true;
      FinishVideo(serial);
    }
    int packetSerial = 0;
    int got = FVideoQueue.Get(packet, packetSerial, 20);
    if (got < 0) break;
    if (got == 0) continue;
    if (packetSerial != serial) {
      avcodec_flush_buffers(FVideoCtx.get());
      serial = packetSerial;
      finished = false;
      FLateInRow = 0;
      std::lock_guard<std::mutex> guard(FLastLock);
      FLastPts = NoTime;  // the next picture is the first of this serial
    }
    if (finished) continue;  // decoder drained; wait for a seek
    avcodec_send_packet(FVideoCtx.get(), packet.get());  // nullptr drains; bad data is skipped
    packet.reset();
  }
}

void TFFPlayerSession::HandleVideoFrame(AVFrame *frame, int serial) {
  int64_t prev;
  bool first;
  {
    std::lock_guard<std::mutex> guard(FLastLock);
    first = FLastPts == NoTime || FLastSerial != serial;
    prev = first ? NoTime : FLastPts;
  }
  int64_t pts = StreamTimeUs(frame->best_effort_timestamp, FVideoIndex);
  if (pts == NoTime) pts = prev == NoTime ? 0 : prev + FFrameDuration;
  int64_t exact = FExactTarget;
  if (exact != NoTime && pts + FFrameDuration <= exact) return;  // before the seek target
  FVideoEndPts = pts + FFrameDuration;
  if (first) {
    // The first picture after opening or seeking is shown at once and sets
    // the clock until the sound takes over.
    FSystemClock.Set(pts, serial);
    ShowFrame(frame, pts, serial);
    return;
  }
  if (WaitUntilDue(pts, serial)) ShowFrame(frame, pts, serial);
}

bool TFFPlayerSession::WaitUntilDue(int64_t pts, int serial) {
  while (!FAbort) {
    if (FVideoQueue.Serial() != serial) return false;
    RenderAgainIfAsked();
    int64_t audio = FAudioIndex >= 0 ? FAudioClock.Get(serial) : NoTime;
    if (audio != NoTime) FSystemClock.Set(audio, serial);  // carries on if the sound stops first
    int64_t clock = audio != NoTime ? audio : FSystemClock.Get(serial);
    if (clock == NoTime) {
      FSystemClock.Set(pts, serial);
      return true;
    }
    int64_t delay = pts - clock;
    if (delay <= 0) {
      int64_t late = -delay;
      if (late > std::max<int64_t>(FFrameDuration, 20000) && FLateInRow < MaxLateInRow && !FPaused) {
        ++FLateInRow;
        std::lock_guard<std::mutex> guard(FStatsLock);
        ++FStats.FramesDropped;
        return false;
      }
      FLateInRow = 0;
      return true;
    }
    std::unique_lock<std::mutex> lock(FWakeLock);
    FWake.wait_for(lock, std::chrono::microseconds(std::min(delay, MaxWaitStepUs)));
  }
  return false;
}

void TFFPlayerSession::FinishVideo(int serial) {
  // The last picture stays for its duration before the video counts as ended.
  int64_t end = FVideoEndPts;
  while (!FAbort && end != NoTime && FVideoQueue.Serial() == serial) {
    RenderAgainIfAsked();
    int64_t clock = MasterClock(serial);
    if (clock == NoTime || clock >= end) break;
    std::unique_lock<std::mutex> lock(FWakeLock);
    FWake.wait_for(lock, std::chrono::microseconds(std::min(end - clock, MaxWaitStepUs)));
  }
  if (FVideoQueue.Serial() == serial) FVideoDoneSerial = serial;
}

QImage TFFPlayerSession::ScaleFrame(const AVFrame *frame, const QSize &size, ff::Sws &sws, int swsFlags) {
  QImage image(size, QImage::Format_RGB32);
  sws.reset(sws_getCachedContext(sws.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                 size.width(), size.height(), AV_PIX_FMT_RGB32, swsFlags, nullptr, nullptr, nullptr));
  if (!sws || image.isNull()) return {};
  uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
  return image;
}

QImage TFFPlayerSession::ScaleForScreen(AVFrame *frame, const QSize &size) {
  return ScaleFrame(frame, size, FSws, SWS_BILINEAR);
}

void TFFPlayerSession::ShowFrame(AVFrame *frame, int64_t pts, int serial) {
  QSize area = FPictures->Area();
  QRect rect = ffplay::FitRect(area, ffplay::PictureRatio(FAspect, FVideoAspect, area));
  QImage hooked;
  if (static_cast<bool>(FOwner->OnVideoHook)) {
    hooked = ScaleFrame(frame, QSize(frame->width, frame->height), FHookSws, SWS_BICUBIC)
                 .convertToFormat(QImage::Format_RGB888);
    THookInfo info;
    info.Picture = &hooked;
    info.FrameNo = int(++FFrameNo);
    info.PTS = pts;
    FOwner->OnVideoHook.Call(FOwner, &info);
  }
  {
    std::lock_guard<std::mutex> guard(FLastLock);
    av_frame_unref(FLastFrame.get());
    av_frame_ref(FLastFrame.get(), frame);
    FLastPts = pts;
    FLastSerial = serial;
    FLastHooked = hooked;
  }
  if (!FView || rect.isEmpty()) return;
  ffplay::TPicture picture;
  picture.Area = area;
  picture.PTS = pts;
  picture.Serial = serial;
  if (!hooked.isNull())
    picture.Image = hooked.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
  else
    picture.Image = ScaleForScreen(frame, rect.size());
  if (picture.Image.isNull()) return;
  int dropped = FPictures->Push(std::move(picture));
  if (dropped > 0) {
    std::lock_guard<std::mutex> guard(FStatsLock);
    FStats.FramesDropped += dropped;
  }
}

// The area or the aspect rule changed: scale the last picture again, which
// matters while paused or for a still picture.
void TFFPlayerSession::RenderAgainIfAsked() {
  if (!FRenderAgain.exchange(false)) return;
  ff::Frame copy = ff::NewFrame();
  int64_t pts;
  int serial;
  {
    std::lock_guard<std::mutex> guard(FLastLock);
    if (!FLastFrame->data[0] || FLastSerial != FVideoQueue.Serial()) return;
    av_frame_ref(copy.get(), FLastFrame.get());
    pts = FLastPts;
    serial = FLastSerial;
  }
  QSize area = FPictures->Area();
  QRect rect = ffplay::FitRect(area, ffplay::PictureRatio(FAspect, FVideoAspect, area));
  if (rect.isEmpty() || !FView) return;
  ffplay::TPicture picture;
  picture.Area = area;
  picture.PTS = pts;
  picture.Serial = serial;
  QImage hooked;
  {
    std::lock_guard<std::mutex> guard(FLastLock);
    hooked = FLastHooked;
  }
  picture.Image = hooked.isNull() ? ScaleForScreen(copy.get(), rect.size())
                                  : hooked.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_RGB32);
  if (!picture.Image.isNull()) FPictures->Push(std::move(picture));
}

QImage TFFPlayerSession::CurrentFrame() {
  std::lock_guard<std::mutex> guard(FLastLock);
  if (!FLastHooked.isNull()) return FLastHooked.convertToFormat(QImage::Format_RGB32);
  AVFrame *f = FLastFrame.get();
  if (!f->data[0] || f->width <= 0 || f->height <= 0) return {};
  return ScaleFrame(f, QSize(f->width, f->height), FSnapSws, SWS_BICUBIC);
}
