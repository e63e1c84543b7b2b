#pragma once
// Building blocks the player's threads share: a clock, a bounded packet
// queue with a serial number that changes at every seek, and the sound
// buffer between the audio thread and the device callback. Internal to the
// player.
#include "FFCommon.h"
#include "FFOptions.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace ffplay {

int64_t NowUs();  // steady clock, microseconds

// A playback clock: a time (microseconds of the file) set at a moment and
// running on from there unless paused. Thread-safe.
class TPlayClock {
 public:
  void Set(int64_t pts, int serial);
  void SetAt(int64_t pts, int serial, int64_t atUs);
  // Moves the clock toward pts: small differences (the jitter of the sound
  // device's callback) a quarter of the way, large ones (a start, a gap) at once.
  void Steer(int64_t pts, int serial);
  void Invalidate();
  // NoTime when not set or set for another serial.
  int64_t Get(int serial) const;
  int64_t GetAny() const;
  void SetPaused(bool paused);

 private:
  mutable std::mutex FLock;
  int64_t FPts = NoTime;  // guarded by FLock
  int64_t FAt = 0;        // guarded by FLock
  int FSerial = -1;       // guarded by FLock
  bool FPaused = false;   // guarded by FLock
};

// Packets of one stream from the demux thread to a decoding thread. A null
// packet marks the end of the stream. Flush() throws everything away and
// starts a new serial (a seek).
class TPacketQueue {
 public:
  void Put(ff::Packet packet);  // takes ownership; nullptr = end marker
  // 1: got a packet (maybe the end marker, as nullptr), 0: timed out, -1: aborted.
  int Get(ff::Packet &packet, int &serial, int timeoutMs);
  void Flush();
  void Abort();
  int Serial() const;
  size_t Count() const;
  int64_t Bytes() const;

 private:
  struct TItem {
    ff::Packet Packet;
    int Serial;
  };
  mutable std::mutex FLock;
  std::condition_variable FCond;
  std::deque<TItem> FItems;  // guarded by FLock
  int64_t FBytes = 0;        // guarded by FLock
  int FSerial = 0;           // guarded by FLock
  bool FAbort = false;       // guarded by FLock
};

// Sound bytes from the audio thread to the device callback. The callback
// takes what is there and reports silence when it runs dry; it never waits.
class TAudioRing {
 public:
  void Reset(size_t capacity, int bytesPerSecond, int deviceBufferBytes);
  // Blocks while full; false when the serial changed or the ring was aborted
  // (the data is dropped). endPts: microseconds of the sample after the data.
  bool Write(const uint8_t *data, size_t size, int serial, int64_t endPts);
  void MarkEnd(int serial);      // no more data for this serial
  void Clear(int newSerial);
  void Abort();
  // Device side: fills out (size bytes) with data at the given volume
  // (0..128), silence when muted or dry; sets the clock; never blocks long.
  void Read(uint8_t *out, size_t size, int volume, bool mute, int sdlFormat, TPlayClock &clock);
  bool Drained(int serial) const;  // the end was marked and everything was played
  int64_t BufferedUs() const;

 private:
  mutable std::mutex FLock;
  std::condition_variable FSpace;
  std::vector<uint8_t> FData;  // guarded by FLock
  size_t FHead = 0, FSize = 0; // guarded by FLock
  int FSerial = 0;             // guarded by FLock
  int64_t FEndPts = NoTime;    // guarded by FLock
  bool FEndMarked = false;     // guarded by FLock
  bool FDrained = false;       // guarded by FLock
  bool FAbort = false;         // guarded by FLock
  int FBytesPerSecond = 1;
  int FDeviceBufferBytes = 0;
};

}  // namespace ffplay
