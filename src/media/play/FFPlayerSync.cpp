/*
 * Carries packets and sound between the player's threads and keeps the time they follow. Packets
 * pass through TPacketQueue to a decoding thread; decoded sound goes into TAudioRing by Write()
 * and leaves by Read(), which steers a TPlayClock to what is being heard. Serial numbers tie the
 * three together: data or times of an older serial are refused or can be told apart after a seek.
 * Each object has its own lock, and Read() takes the clock's while holding the ring's, so clock
 * code must not call into the ring. Reset() has to come before Write(), because an unsized ring
 * has no room.
 */
#include "FFPlayerSync.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace ffplay {

int64_t NowUs() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is changed, so differences between two
  // readings stay valid.
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- TPlayClock ----

void TPlayClock::Set(int64_t pts, int serial) { SetAt(pts, serial, NowUs()); }

void TPlayClock::SetAt(int64_t pts, int serial, int64_t atUs) {
  std::lock_guard<std::mutex> guard(FLock);
  FPts = pts;
  FAt = atUs;
  FSerial = serial;
}

void TPlayClock::Steer(int64_t pts, int serial) {
  constexpr int64_t SmallUs = 80000;
  std::lock_guard<std::mutex> guard(FLock);
  int64_t now = NowUs();
  if (FPts != NoTime && FSerial == serial && !FPaused) {
    int64_t current = FPts + (now - FAt);
    int64_t diff = pts - current;
    // With the clock at 1000000 and pts at 1040000, the difference of 40000 moves it to 1010000
    // only. From 80000 on, pts is taken as it is.
    if (diff > -SmallUs && diff < SmallUs) pts = current + diff / 4;
  }
  FPts = pts;
  FAt = now;
  FSerial = serial;
}

void TPlayClock::Invalidate() {
  std::lock_guard<std::mutex> guard(FLock);
  FPts = NoTime;
}

int64_t TPlayClock::Get(int serial) const {
  std::lock_guard<std::mutex> guard(FLock);
  if (FPts == NoTime || FSerial != serial) return NoTime;
  return FPaused ? FPts : FPts + (NowUs() - FAt);
}

int64_t TPlayClock::GetAny() const {
  std::lock_guard<std::mutex> guard(FLock);
  if (FPts == NoTime) return NoTime;
  return FPaused ? FPts : FPts + (NowUs() - FAt);
}

void TPlayClock::SetPaused(bool paused) {
  std::lock_guard<std::mutex> guard(FLock);
  // Needed for correctness too: a second pause would add the time already spent paused to FPts.
  if (paused == FPaused) return;
  int64_t now = NowUs();
  // The elapsed time is folded into FPts, and FAt restarts on every change, so the pause itself is
  // not counted. Set to 5000000 and paused two seconds later, the clock holds 7000000 and resumes
  // from there.
  if (paused && FPts != NoTime) FPts += now - FAt;
  FAt = now;
  FPaused = paused;
}

// ---- TPacketQueue ----

void TPacketQueue::Put(ff::Packet packet) {
  std::lock_guard<std::mutex> guard(FLock);
  if (FAbort) return;
  // The size is read before the move below empties the pointer; end markers are null and count no
  // bytes.
  if (packet) FBytes += packet->size;
  FItems.push_back(TItem{std::move(packet), FSerial});
  FCond.notify_one();
}

int TPacketQueue::Get(ff::Packet &packet, int &serial, int timeoutMs) {
  std::unique_lock<std::mutex> lock(FLock);
  if (!FCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return FAbort || !FItems.empty(); }))
    return 0;
  // Abort wins over packets still queued. On 0 and -1 the caller's packet and serial are left
  // untouched.
  if (FAbort) return -1;
  TItem item = std::move(FItems.front());
  FItems.pop_front();
  if (item.Packet) FBytes -= item.Packet->size;
  packet = std::move(item.Packet);
  serial = item.Serial;
  return 1;
}

void TPacketQueue::Flush() {
  std::lock_guard<std::mutex> guard(FLock);
  FItems.clear();
  FBytes = 0;
  // Emptying and renumbering happen under one lock, so no old packet can carry the new serial.
  // VideoLoop notices the change on its next packet and flushes its decoder.
  ++FSerial;
  FCond.notify_all();
}

void TPacketQueue::Abort() {
  std::lock_guard<std::mutex> guard(FLock);
  FAbort = true;
  FCond.notify_all();
}

int TPacketQueue::Serial() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSerial;
}

size_t TPacketQueue::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FItems.size();
}

int64_t TPacketQueue::Bytes() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FBytes;
}

// ---- TAudioRing ----

void TAudioRing::Reset(size_t capacity, int bytesPerSecond, int deviceBufferBytes) {
  std::lock_guard<std::mutex> guard(FLock);
  FData.assign(std::max<size_t>(capacity, 4096), 0);
  FHead = FSize = 0;
  // At least 1, because the time calculations divide by it.
  FBytesPerSecond = std::max(1, bytesPerSecond);
  FDeviceBufferBytes = deviceBufferBytes;
}

bool TAudioRing::Write(const uint8_t *data, size_t size, int serial, int64_t endPts) {
  std::unique_lock<std::mutex> lock(FLock);
  while (size > 0) {
    FSpace.wait_for(lock, std::chrono::milliseconds(20),
                    [&] { return FAbort || FSerial != serial || FSize < FData.size(); });
    // Clear() with another serial ends a blocked write here, and the rest of the old sound is
    // dropped.
    if (FAbort || FSerial != serial) return false;
    size_t room = FData.size() - FSize;
    if (room == 0) continue;
    size_t n = std::min(room, size);
    size_t tail = (FHead + FSize) % FData.size();
    // The copy is split where the buffer wraps: in 4096 bytes with the tail at 4000, 200 bytes go
    // in as 96 at the end and 104 at the start.
    size_t first = std::min(n, FData.size() - tail);
    std::memcpy(FData.data() + tail, data, first);
    std::memcpy(FData.data(), data + first, n - first);
    FSize += n;
    data += n;
    // What remains in size is not in the ring yet: at 176400 bytes per second, 17640 bytes left
    // put FEndPts 100000 before endPts.
    size -= n;
    // The end time of what is in the ring so far.
    FEndPts = endPts - int64_t(size) * 1000000 / FBytesPerSecond;
    FDrained = false;
  }
  return true;
}

void TAudioRing::MarkEnd(int serial) {
  std::lock_guard<std::mutex> guard(FLock);
  if (serial != FSerial) return;
  FEndMarked = true;
  // Read() may have emptied the ring before the mark came, and no later data would trigger the
  // check.
  if (FSize == 0) FDrained = true;
}

void TAudioRing::Clear(int newSerial) {
  std::lock_guard<std::mutex> guard(FLock);
  FHead = FSize = 0;
  FSerial = newSerial;
  FEndPts = NoTime;
  FEndMarked = FDrained = false;
  FSpace.notify_all();
}

void TAudioRing::Abort() {
  std::lock_guard<std::mutex> guard(FLock);
  FAbort = true;
  FSpace.notify_all();
}

void TAudioRing::Read(uint8_t *out, size_t size, int volume, bool mute, int sdlFormat, TPlayClock &clock) {
  // Zeroed first because SDL_MixAudioFormat adds to what is there, and because a short or muted
  // read must leave silence.
  std::memset(out, 0, size);
  std::unique_lock<std::mutex> lock(FLock);
  size_t n = std::min(size, FSize);
  size_t done = 0;
  while (done < n) {
    size_t chunk = std::min(n - done, FData.size() - FHead);
    const uint8_t *src = FData.data() + FHead;
    // Muted sound is still consumed, so the clock keeps following it.
    if (!mute) {
      if (volume >= SDL_MIX_MAXVOLUME)
        std::memcpy(out + done, src, chunk);
      else if (volume > 0)
        SDL_MixAudioFormat(out + done, src, SDL_AudioFormat(sdlFormat), Uint32(chunk), volume);
    }
    FHead = (FHead + chunk) % FData.size();
    done += chunk;
  }
  FSize -= n;
  if (n > 0 && FEndPts != NoTime) {
    // Sound still in the ring or the device buffer has not been heard: 17640 plus 8820 bytes at
    // 176400 per second put the clock 150000 behind FEndPts. A dry read skips this and lets the
    // clock run on.
    int64_t behind = (int64_t(FSize) + FDeviceBufferBytes) * 1000000 / FBytesPerSecond;
    clock.Steer(FEndPts - behind, FSerial);
  }
  if (FSize == 0 && FEndMarked) FDrained = true;
  FSpace.notify_all();
}

bool TAudioRing::Drained(int serial) const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSerial == serial && FDrained;
}

int64_t TAudioRing::BufferedUs() const {
  std::lock_guard<std::mutex> guard(FLock);
  // Counts the ring alone, without the device buffer that Read() adds.
  return int64_t(FSize) * 1000000 / FBytesPerSecond;
}

}  // namespace ffplay
