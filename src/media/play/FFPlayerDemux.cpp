// Opening the file and the demux thread: reading packets into the queues,
// seeking, and telling when the end of the stream has been played.
#include "FFPlayerSession.h"
#include "FFThreadStart.h"

#include "FFDecodeUtil.h"

#include <QMetaObject>

#include <chrono>

namespace {
// How much the demux thread reads ahead.
constexpr int64_t MaxQueuedBytes = 16 * 1024 * 1024;
// QueuesFull compares with a strict >, so a stream has enough only from its 31st packet on.
constexpr size_t MinQueuedPackets = 30;

bool IsStillCover(const AVStream *st) { return (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0; }
}  // namespace

// FFmpeg polls this while it blocks on input; a nonzero answer makes the call give up with an
// error, so setting FAbort also ends a slow open or read.
int TFFPlayerSession::InterruptCallback(void *opaque) {
  return static_cast<TFFPlayerSession *>(opaque)->FAbort.load() ? 1 : 0;
}

// Turns a stream's own ticks into microseconds from the start of the file. With a time base of
// 1/90000 and FStartTime 500000, ts 180000 gives 2000000 - 500000 = 1500000. NoTime passes
// through, so callers must test for it.
int64_t TFFPlayerSession::StreamTimeUs(int64_t ts, int streamIndex) const {
  if (ts == AV_NOPTS_VALUE) return NoTime;
  AVRational tb = FFormat->streams[streamIndex]->time_base;
  return av_rescale_q(ts, tb, AVRational{1, 1000000}) - FStartTime;
}

// On failure error is set and ctx holds no decoder, which lets Open carry on with the other stream
// alone.
bool TFFPlayerSession::OpenDecoder(int streamIndex, ff::CodecContext &ctx, QString &error) {
  AVStream *st = FFormat->streams[streamIndex];
  const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) {
    error = QStringLiteral("No decoder for the %1 stream (%2).")
                .arg(QLatin1String(av_get_media_type_string(st->codecpar->codec_type)))
                .arg(QLatin1String(avcodec_get_name(st->codecpar->codec_id)));
    return false;
  }
  ctx.reset(avcodec_alloc_context3(codec));
  int r = avcodec_parameters_to_context(ctx.get(), st->codecpar);
  if (r >= 0) {
    // The codec parameters carry no time base, so the decoder has to be told the unit of the
    // packet timestamps separately.
    ctx->pkt_timebase = st->time_base;
    ctx->thread_count = 0;  // as many as the machine has
    ff::ClearVectorState();  // the codec's threads start from this thread's state
    r = avcodec_open2(ctx.get(), codec, nullptr);
  }
  if (r < 0) {
    error = QStringLiteral("Cannot open the %1 decoder: %2").arg(QLatin1String(codec->name), ff::ErrorText(r));
    ctx.reset();
    return false;
  }
  return true;
}

bool TFFPlayerSession::Open(const QString &fileName, QString &error) {
  FileName = fileName;
  // Allocated by hand so that the interrupt callback is already in place while avformat_open_input
  // blocks.
  AVFormatContext *fmt = avformat_alloc_context();
  fmt->interrupt_callback.callback = &TFFPlayerSession::InterruptCallback;
  fmt->interrupt_callback.opaque = this;
  int r = avformat_open_input(&fmt, ff::PathArg(fileName).constData(), nullptr, nullptr);
  if (r < 0) {  // fmt was freed
    error = QStringLiteral("Cannot open \"%1\": %2").arg(fileName, ff::ErrorText(r));
    return false;
  }
  // Ownership passes to the session only now, because a failed open has freed the context itself.
  FFormat.reset(fmt);
  r = avformat_find_stream_info(fmt, nullptr);
  if (r < 0) {
    error = QStringLiteral("Cannot read the streams of \"%1\": %2").arg(fileName, ff::ErrorText(r));
    return false;
  }
  // Some files do not start at zero. StreamTimeUs subtracts this offset and DoSeek adds it back,
  // so the rest of the player counts from 0.
  FStartTime = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0;
  Duration = fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0 ? fmt->duration : 0;

  int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (v >= 0 && IsStillCover(fmt->streams[v])) v = -1;  // a cover picture of a song is not a video
  // Passing v prefers sound that belongs to the same programme as the chosen video; -1 means no
  // preference.
  int a = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, v, nullptr, 0);
  QString videoError, audioError;
  // An index is set only once its decoder is open, so elsewhere an index below 0 means "do not
  // wait for this stream".
  if (v >= 0 && OpenDecoder(v, FVideoCtx, videoError)) FVideoIndex = v;
  if (a >= 0 && OpenDecoder(a, FAudioCtx, audioError)) FAudioIndex = a;
  if (FVideoIndex < 0 && FAudioIndex < 0) {
    error = !videoError.isEmpty() ? videoError
            : !audioError.isEmpty() ? audioError
                                    : QStringLiteral("\"%1\" has no video or audio stream.").arg(fileName);
    return false;
  }
  // The demuxer then drops the packets of unused streams itself instead of handing them to
  // DemuxLoop.
  for (unsigned i = 0; i < fmt->nb_streams; ++i)
    if (int(i) != FVideoIndex && int(i) != FAudioIndex) fmt->streams[i]->discard = AVDISCARD_ALL;

  if (FVideoIndex >= 0) {
    AVStream *st = fmt->streams[FVideoIndex];
    const int codedW = FVideoCtx->width > 0 ? FVideoCtx->width : st->codecpar->width;
    const int codedH = FVideoCtx->height > 0 ? FVideoCtx->height : st->codecpar->height;
    AVRational sar = av_guess_sample_aspect_ratio(fmt, st, nullptr);
    // Pixels need not be square: 720x576 with 16:15 pixels has an aspect of 720 * 1.0667 / 576 =
    // 1.333. Turned by a quarter it becomes 576x720 with an aspect of 0.75.
    double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
    const double codedAspect = codedH > 0 ? codedW * pixel / codedH : 0.0;
    // Everything from here on sees the picture upright.
    FRotation = ff::StreamRotation(st);
    const bool quarter = FRotation == 90 || FRotation == 270;
    FrameWidth = quarter ? codedH : codedW;
    FrameHeight = quarter ? codedW : codedH;
    FVideoAspect = quarter && codedAspect > 0 ? 1.0 / codedAspect : codedAspect;
    AVRational rate = av_guess_frame_rate(fmt, st, nullptr);
    // 25 frames a second give 40000 microseconds. A missing rate, or one of 1000 and more, leaves
    // FFrameDuration as it was.
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000) FFrameDuration = int64_t(1e6 / av_q2d(rate));
  }
  InfoText = BuildInfoText();
  return true;
}

// ---- demux thread ----

bool TFFPlayerSession::QueuesFull() const {
  // The byte limit comes first and bounds memory even if one stream is still short. Below it, 40
  // video and 10 audio packets are not full: reading goes on until the audio has enough too.
  if (FVideoQueue.Bytes() + FAudioQueue.Bytes() > MaxQueuedBytes) return true;
  bool videoEnough = FVideoIndex < 0 || FVideoQueue.Count() > MinQueuedPackets;
  bool audioEnough = FAudioIndex < 0 || FAudioQueue.Count() > MinQueuedPackets;
  return videoEnough && audioEnough;
}

// Only a seek or a stop ends the wait early; anything else is noticed when the time runs out.
void TFFPlayerSession::WaitDemux(int ms) {
  std::unique_lock<std::mutex> lock(FSeekLock);
  FDemuxCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FAbort || FSeekAsked; });
}

// The thread stays alive after the end of the file. A seek is served before FDemuxEof is looked
// at, so it can clear the flag and reading resumes in the same round.
void TFFPlayerSession::DemuxLoop() {
  ff::Packet packet = ff::NewPacket();
  while (!FAbort) {
    bool seek;
    {
      // The lock is released before DoSeek, which takes the same non-recursive mutex itself.
      std::lock_guard<std::mutex> guard(FSeekLock);
      seek = FSeekAsked;
    }
    if (seek) DoSeek();
    if (FDemuxEof) {
      CheckEnd();
      WaitDemux(10);
      continue;
    }
    if (QueuesFull()) {
      WaitDemux(10);
      continue;
    }
    int r = av_read_frame(FFormat.get(), packet.get());
    if (r < 0) {
      if (FAbort) break;
      if (r == AVERROR(EAGAIN)) {
        WaitDemux(5);
        continue;
      }
      // The end of the file, or a read error: play what was read.
      FDemuxEof = true;
      // A null packet tells the decoder to drain: it gives out the frames it still holds and then
      // reports the end.
      if (FVideoIndex >= 0) FVideoQueue.Put(nullptr);
      if (FAudioIndex >= 0) FAudioQueue.Put(nullptr);
      continue;
    }
    if (packet->stream_index == FVideoIndex) {
      // The clone holds its own reference to the data, so the loop can unref and reuse its packet.
      FVideoQueue.Put(ff::Packet(av_packet_clone(packet.get())));
    } else if (packet->stream_index == FAudioIndex) {
      FAudioQueue.Put(ff::Packet(av_packet_clone(packet.get())));
    }
    av_packet_unref(packet.get());
  }
}

void TFFPlayerSession::DoSeek() {
  int flags;
  int64_t target;
  {
    // Flag and target are taken under one lock, so they belong to the same request.
    std::lock_guard<std::mutex> guard(FSeekLock);
    FSeekAsked = false;
    flags = FSeekFlags;
    target = FSeekTarget;
  }
  int64_t ts = target + FStartTime;
  // The key frame at or before the target; the decoders skip up to the target.
  int r = avformat_seek_file(FFormat.get(), -1, INT64_MIN, ts, ts, 0);
  // Nothing at or before the target could be reached, so any later position is accepted.
  if (r < 0) r = avformat_seek_file(FFormat.get(), -1, INT64_MIN, ts, INT64_MAX, 0);
  // The queues and the end flag are untouched here, so playback goes on where it was.
  if (r < 0) {
    FPendingSeek = NoTime;
    return;
  }
  // HandleAudioFrame cuts sound before this time; with NoTime the sound starts wherever the key
  // frame seek landed.
  FExactTarget = (flags & sfKeyFrame) ? NoTime : target;
  // Both queues are flushed even if one is unused: the video queue's serial stands for both, and
  // AudioLoop compares its own queue's serial with what it decodes.
  FVideoQueue.Flush();
  FAudioQueue.Flush();
  int serial = FVideoQueue.Serial();
  FRing.Clear(serial);
  FSystemClock.Set(target, serial);
  FVideoEndPts = NoTime;
  FAudioEndPts = NoTime;
  FDemuxEof = false;
  FSerial = serial;
  if (FVideoIndex < 0) FPendingSeek = NoTime;  // else when the first picture is there
  {
    // WaitForFirstPicture may still be waiting for the old serial and should look again.
    std::lock_guard<std::mutex> guard(FWakeLock);
    FWake.notify_all();
  }
}

// Reading ahead ends well before playing does, so this is polled until the last picture is done
// and the ring has drained. It reports once for each serial.
void TFFPlayerSession::CheckEnd() {
  int serial = FSerial;
  if (FEndedSerial == serial) return;
  bool videoDone = FVideoIndex < 0 || FVideoDoneSerial == serial;
  bool audioDone = FAudioIndex < 0 || FRing.Drained(serial);
  if (!videoDone || !audioDone) return;
  // The longer stream decides: video ending at 10.00 s and sound at 10.02 s give 10.02 s. If
  // neither end is known, the system clock stands in.
  int64_t end = std::max<int64_t>(0, std::max<int64_t>(FVideoEndPts.load() == NoTime ? 0 : FVideoEndPts.load(),
                                                       FAudioEndPts.load() == NoTime ? 0 : FAudioEndPts.load()));
  if (end == 0) end = FSystemClock.Get(serial) == NoTime ? 0 : FSystemClock.Get(serial);
  FEndPts = end;
  // Must be set before the post: SessionStateChanged asks Ended(serial) and drops the message if
  // the answer is no.
  FEndedSerial = serial;
  PostState(psEnd, serial);
}

// The call carries the id, not the session, which may be gone when it runs; SessionStateChanged
// compares the id. Qt discards the call if the owner is destroyed first.
void TFFPlayerSession::PostState(TPlayState state, int serial) {
  TFFPlayer *owner = FOwner;
  quint64 id = Id;
  QMetaObject::invokeMethod(
      owner, [owner, id, state, serial] { owner->SessionStateChanged(id, state, serial); }, Qt::QueuedConnection);
}
