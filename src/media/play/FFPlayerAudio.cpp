// Sound: the audio thread decodes and resamples into the ring; SDL's
// callback only copies from the ring (silence when it runs dry) and sets
// the audio clock. Without a sound device a pacer thread takes the
// callback's place at the speed of the system clock, so playback goes on
// silently.
#include "FFPlayerSession.h"
#include "FFThreadStart.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
constexpr int RingMs = 300;       // sound queued ahead of the device
constexpr int PacerPeriodMs = 20;

// SDL's audio subsystem, started once for the process on first use.
bool AudioSubsystemReady() {
  static int state = 0;  // 0 not tried, 1 ready, -1 failed; player's thread only
  if (state == 0) {
    // SDL would otherwise take SIGINT and SIGTERM for itself and only queue
    // a quit event that nobody reads: the programs handle their signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    state = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 1 : -1;
  }
  return state == 1;
}
}  // namespace

bool TFFPlayerSession::OpenAudioDevice() {
  int rate = FAudioCtx->sample_rate > 0 ? FAudioCtx->sample_rate : 44100;
  int channels = std::clamp(FAudioCtx->ch_layout.nb_channels, 1, 2);
  FDevice = 0;
  if (AudioSubsystemReady()) {
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    want.samples = Uint16(std::max(512, 2 << av_log2(unsigned(rate / 30))));
    want.callback = &TFFPlayerSession::AudioCallback;
    want.userdata = this;
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (FDevice && have.format == AUDIO_S16SYS && (have.channels == 1 || have.channels == 2)) {
      rate = have.freq;
      channels = have.channels;
      FDeviceBufferBytes = 2 * int(have.size);  // one buffer playing, one filled
    } else if (FDevice) {
      SDL_CloseAudioDevice(FDevice);
      FDevice = 0;
    }
  }
  if (!FDevice) FDeviceBufferBytes = 0;
  FDeviceRate = rate;
  FDeviceChannels = channels;
  FDeviceFormat = AUDIO_S16SYS;
  int bytesPerSecond = rate * channels * 2;
  FRing.Reset(size_t(bytesPerSecond) * RingMs / 1000, bytesPerSecond, FDeviceBufferBytes);

  return FDevice != 0;
}

// The resampler follows the decoded sound, which may change its rate or
// channels midway; sound without a channel layout gets the usual one.
bool TFFPlayerSession::ConfigureResampler(const AVFrame *frame) {
  int channels = frame->ch_layout.nb_channels;
  if (FSwr && frame->sample_rate == FSwrInRate && frame->format == FSwrInFormat && channels == FSwrInChannels)
    return true;
  FSwr.reset();
  FSwrInRate = frame->sample_rate;
  FSwrInFormat = frame->format;
  FSwrInChannels = channels;
  if (channels <= 0 || frame->sample_rate <= 0) return false;
  AVChannelLayout in{}, out{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, channels);
  else
    av_channel_layout_copy(&in, &frame->ch_layout);
  av_channel_layout_default(&out, FDeviceChannels);
  SwrContext *swr = nullptr;
  if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, FDeviceRate, &in, AVSampleFormat(frame->format),
                          frame->sample_rate, 0, nullptr) >= 0 &&
      swr_init(swr) >= 0)
    FSwr.reset(swr);
  else
    swr_free(&swr);
  av_channel_layout_uninit(&in);
  av_channel_layout_uninit(&out);
  return FSwr != nullptr;
}

void TFFPlayerSession::AudioCallback(void *opaque, uint8_t *stream, int len) {
  auto *s = static_cast<TFFPlayerSession *>(opaque);
  // SDL's audio thread is not ours to start; clear its state on its first call.
  thread_local bool cleared = false;
  if (!cleared) {
    ff::ClearVectorState();
    cleared = true;
  }
  s->FRing.Read(stream, size_t(len), s->FVolume, s->FMute, s->FDeviceFormat, s->FAudioClock);
}

void TFFPlayerSession::PacerLoop() {
  const int bytesPerSecond = FDeviceRate * FDeviceChannels * 2;
  const int frameBytes = FDeviceChannels * 2;
  std::vector<uint8_t> scratch;
  int64_t last = ffplay::NowUs();
  double owed = 0;
  while (!FAbort) {
    std::this_thread::sleep_for(std::chrono::milliseconds(PacerPeriodMs));
    int64_t now = ffplay::NowUs();
    if (FPaused) {
      last = now;
      continue;
    }
    owed += double(now - last) * bytesPerSecond / 1e6;
    last = now;
    size_t bytes = size_t(owed) / frameBytes * frameBytes;
    if (bytes == 0) continue;
    owed -= double(bytes);
    scratch.resize(bytes);
    FRing.Read(scratch.data(), bytes, FVolume, FMute, FDeviceFormat, FAudioClock);
  }
}

void TFFPlayerSession::AudioLoop() {
  ff::Frame frame = ff::NewFrame();
  ff::Packet packet;
  int serial = FAudioQueue.Serial();
  bool finished = false;
  while (!FAbort) {
    int r = avcodec_receive_frame(FAudioCtx.get(), frame.get());
    if (r == 0) {
      if (serial == FAudioQueue.Serial()) HandleAudioFrame(frame.get(), serial);
      av_frame_unref(frame.get());
      continue;
    }
    if (r == AVERROR_EOF && !finished) {
      finished = true;
      FRing.MarkEnd(serial);
    }
    int packetSerial = 0;
    int got = FAudioQueue.Get(packet, packetSerial, 20);
    if (got < 0) break;
    if (got == 0) continue;
    WakeDemux();
    if (packetSerial != serial) {
      avcodec_flush_buffers(FAudioCtx.get());
      if (FSwr) swr_init(FSwr.get());  // drop what the resampler holds
      serial = packetSerial;
      finished = false;
    }
    if (finished) continue;
    avcodec_send_packet(FAudioCtx.get(), packet.get());
    packet.reset();
  }
}

// After opening or seeking, the sound starts together with the first
// picture, which may take a while to decode when the target is far from a
// key frame. A video that has no picture there does not hold the sound long.
void TFFPlayerSession::WaitForFirstPicture(int serial) {
  if (FVideoIndex < 0) return;
  int64_t since = ffplay::NowUs();
  while (!FAbort && FAnchoredSerial != serial && FAudioQueue.Serial() == serial &&
         FVideoDoneSerial != serial && ffplay::NowUs() - since < 3000000) {
    std::unique_lock<std::mutex> lock(FWakeLock);
    FWake.wait_for(lock, std::chrono::milliseconds(5));
  }
}

void TFFPlayerSession::HandleAudioFrame(AVFrame *frame, int serial) {
  if (!ConfigureResampler(frame)) return;
  int64_t pts = StreamTimeUs(frame->best_effort_timestamp, FAudioIndex);
  int64_t prevEnd = FAudioEndPts;
  if (pts == NoTime) pts = prevEnd == NoTime ? 0 : prevEnd;
  int maxOut = swr_get_out_samples(FSwr.get(), frame->nb_samples);
  if (maxOut <= 0) return;
  FAudioBuf.resize(size_t(maxOut) * FDeviceChannels * 2);
  uint8_t *out[1] = {FAudioBuf.data()};
  int n = swr_convert(FSwr.get(), out, maxOut, const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
  if (n <= 0) return;
  const int frameBytes = FDeviceChannels * 2;
  int64_t end = pts + int64_t(n) * 1000000 / FDeviceRate;
  FAudioEndPts = end;
  uint8_t *data = FAudioBuf.data();
  size_t size = size_t(n) * frameBytes;
  int64_t exact = FExactTarget;
  if (exact != NoTime && pts < exact) {
    if (end <= exact) return;  // wholly before the seek target
    size_t skip = size_t((exact - pts) * FDeviceRate / 1000000) * frameBytes;
    skip = std::min(skip, size);
    data += skip;
    size -= skip;
    pts = exact;
  }
  TAudioHookInfo info;
  info.PTS = pts;
  info.Samples = reinterpret_cast<int16_t *>(data);
  info.SampleCount = int(size / frameBytes);
  info.Channels = FDeviceChannels;
  info.SampleRate = FDeviceRate;
  FOwner->OnAudioHook.Call(FOwner, &info);
  WaitForFirstPicture(serial);
  FRing.Write(data, size, serial, end);
}
