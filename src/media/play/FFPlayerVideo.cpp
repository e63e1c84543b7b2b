// The video thread: decodes pictures, waits until each is due on the
// clock, scales it for the target, turns it upright by the stream's display
// rotation and hands it to the painter. Pictures that come too late are
// skipped so that the picture keeps up with the sound.
#include "FFDecodeUtil.h"
#include "FFPlayerSession.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int64_t MaxWaitStepUs = 20000;  // re-read the clock at least this often
constexpr int MaxLateInRow = 8;           // show at least one picture in this many
constexpr int64_t InterimEveryUs = 100000; // pictures shown while skipping to a seek target
constexpr int64_t SkipMarginUs = 500000;   // decode everything this close to a seek target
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
    WakeDemux();
    if (packetSerial != serial) {
      avcodec_flush_buffers(FVideoCtx.get());
      serial = packetSerial;
      finished = false;
      FLateInRow = 0;
    }
    if (finished) continue;  // decoder drained; wait for a seek
    SkipUnusedBeforeTarget(packet.get());
    avcodec_send_packet(FVideoCtx.get(), packet.get());  // nullptr drains; bad data is skipped
    packet.reset();
  }
}

// Far before a seek target, pictures that no other picture refers to are
// not decoded at all: nobody sees them, and the target comes sooner.
void TFFPlayerSession::SkipUnusedBeforeTarget(const AVPacket *packet) {
  if (!packet) return;
  int64_t exact = FExactTarget;
  int64_t pts = StreamTimeUs(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, FVideoIndex);
  bool skip = exact != NoTime && pts != NoTime && pts + SkipMarginUs < exact;
  FVideoCtx->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

void TFFPlayerSession::HandleVideoFrame(AVFrame *frame, int serial) {
  if (FDecodedSerial != serial) {
    FDecodedSerial = serial;
    FDecodedPts = NoTime;
    FInterimAt = 0;
  }
  int64_t pts = StreamTimeUs(frame->best_effort_timestamp, FVideoIndex);
  if (pts == NoTime) pts = FDecodedPts == NoTime ? 0 : FDecodedPts + FFrameDuration;
  FDecodedPts = pts;
  int64_t exact = FExactTarget;
  if (exact != NoTime && pts + FFrameDuration <= exact) {
    // Before the seek target. The key frame and then one picture in a while
    // are shown on the way, so the window answers at once even when the
    // target lies far from a key frame.
    int64_t now = ffplay::NowUs();
    if (FInterimAt == 0 || now - FInterimAt >= InterimEveryUs) {
      FInterimAt = now;
      ShowFrame(frame, pts, serial);
    }
    return;
  }
  FVideoEndPts = pts + FFrameDuration;
  if (FAnchoredSerial != serial) {
    // The first picture after opening or seeking is shown at once and sets
    // the clock; the sound of this serial waits for it.
    FSystemClock.Set(pts, serial);
    FAnchoredSerial = serial;
    SeekDone(serial);
    ShowFrame(frame, pts, serial);
    {
      std::lock_guard<std::mutex> guard(FWakeLock);
      FWake.notify_all();  // the sound may start
    }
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
    int64_t delay = pts - clock - FPaintLeadUs;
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
  if (FVideoQueue.Serial() == serial) {
    FVideoDoneSerial = serial;
    SeekDone(serial);
  }
}

// The position stops showing the seek target once this serial plays, unless
// a newer seek is already waiting.
void TFFPlayerSession::SeekDone(int serial) {
  std::lock_guard<std::mutex> guard(FSeekLock);
  if (!FSeekAsked && FSerial == serial) FPendingSeek = NoTime;
}

QImage TFFPlayerSession::ScaleFrame(const AVFrame *frame, const QSize &size, ff::Sws &sws, int swsFlags) {
  QImage image = ff::NewScalerImage(size, QImage::Format_RGB32);
  sws.reset(sws_getCachedContext(sws.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                 size.width(), size.height(), AV_PIX_FMT_RGB32, swsFlags, nullptr, nullptr, nullptr));
  if (!sws || image.isNull()) return {};
  uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
  return image;
}

// The decoded picture in RGB at size (the upright picture's shape): scaled
// in its coded orientation, then turned.
QImage TFFPlayerSession::UprightPicture(const AVFrame *frame, const QSize &size, ff::Sws &sws, int swsFlags) const {
  const bool quarter = FRotation == 90 || FRotation == 270;
  return ffplay::TurnUpright(ScaleFrame(frame, quarter ? size.transposed() : size, sws, swsFlags), FRotation);
}

QSize TFFPlayerSession::UprightFrameSize(const AVFrame *frame) const {
  const QSize coded(frame->width, frame->height);
  return FRotation == 90 || FRotation == 270 ? coded.transposed() : coded;
}

QImage TFFPlayerSession::ScaleForScreen(AVFrame *frame, const QSize &size) {
  return UprightPicture(frame, size, FSws, SWS_BILINEAR);
}

void TFFPlayerSession::ShowFrame(AVFrame *frame, int64_t pts, int serial) {
  QSize area = FPictures->Area();
  QRect rect = ffplay::FitRect(area, ffplay::PictureRatio(FAspect, FVideoAspect, area));
  QImage hooked;
  if (static_cast<bool>(FOwner->OnVideoHook)) {
    hooked = UprightPicture(frame, UprightFrameSize(frame), FHookSws, SWS_BICUBIC)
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
  if (!FHasView || rect.isEmpty()) return;
  ffplay::TPicture picture;
  picture.Area = area;
  picture.PTS = pts;
  picture.Serial = serial;
  picture.PushedAt = ffplay::NowUs();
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
  if (rect.isEmpty() || !FHasView) return;
  ffplay::TPicture picture;
  picture.Area = area;
  picture.PTS = pts;
  picture.Serial = serial;
  picture.PushedAt = ffplay::NowUs();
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
  return UprightPicture(f, UprightFrameSize(f), FSnapSws, SWS_BICUBIC);
}
