#pragma once
// The playback of one open file: its threads, queues and clocks. Internal
// to the player. Created, started, stopped and destroyed on the player's
// thread; the demux, video and audio threads (and SDL's callback) live
// inside it. Every field a thread touches is atomic or guarded by the lock
// named beside it.
#include "FFCommon.h"
#include "FFPlayer.h"
#include "FFPlayerSync.h"
#include "FFPlayerView.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QWidget;

class TFFPlayerSession {
 public:
  TFFPlayerSession(TFFPlayer *owner, quint64 id);
  ~TFFPlayerSession();  // stops and joins the threads

  // Player's thread. Opens the file and its decoders; false with the reason.
  bool Open(const QString &fileName, QString &error);
  // Opens the sound device (or its silent stand-in) and starts the threads.
  void Start(QWidget *target, const QSize &screen, bool paused, float aspect, int volume, bool mute);
  void RequestStop();    // the threads end soon; the sound stops now
  bool Finished() const; // every thread has ended
  void DetachView();     // the target paints itself again

  void SetPaused(bool paused);
  void Seek(int flags, int64_t us);
  void SetAspect(float rule);
  void SetVolume(int volume) { FVolume = volume; }
  void SetMute(bool mute) { FMute = mute; }

  int64_t Position() const;  // microseconds; player's thread only
  bool Ended(int serial) const;
  int Serial() const { return FSerial; }
  TPlayerStats Stats() const;
  QImage CurrentFrame();     // the picture last handed to the painter, upright at the video's size

  const quint64 Id;
  QString FileName;
  QString InfoText;
  int64_t Duration = 0;         // microseconds, 0 when unknown
  int FrameWidth = -1, FrameHeight = -1;  // of the upright picture
  double VideoAspect() const { return FVideoAspect; }  // upright display width:height, the pixel shape counted

 private:
  // Opening (FFPlayerDemux.cpp).
  bool OpenDecoder(int streamIndex, ff::CodecContext &ctx, QString &error);
  static int InterruptCallback(void *opaque);
  QString BuildInfoText() const;  // FFPlayerInfo.cpp
  int64_t StreamTimeUs(int64_t ts, int streamIndex) const;
  // Demux thread.
  void DemuxLoop();
  void DoSeek();
  bool QueuesFull() const;
  void CheckEnd();
  void WaitDemux(int ms);
  void WakeDemux() { FDemuxCond.notify_one(); }
  // Video thread (FFPlayerVideo.cpp).
  void VideoLoop();
  void HandleVideoFrame(AVFrame *frame, int serial);
  void SkipUnusedBeforeTarget(const AVPacket *packet);
  bool WaitUntilDue(int64_t pts, int serial);
  void FinishVideo(int serial);
  void SeekDone(int serial);
  void ShowFrame(AVFrame *frame, int64_t pts, int serial);
  static QImage ScaleFrame(const AVFrame *frame, const QSize &size, ff::Sws &sws, int swsFlags);
  QImage UprightPicture(const AVFrame *frame, const QSize &size, ff::Sws &sws, int swsFlags) const;
  QSize UprightFrameSize(const AVFrame *frame) const;
  QImage ScaleForScreen(AVFrame *frame, const QSize &size);
  void RenderAgainIfAsked();
  void PictureShown(int64_t pts, int serial, int dropped, int64_t latency);
  // Sound (FFPlayerAudio.cpp).
  bool OpenAudioDevice();
  static void AudioCallback(void *opaque, uint8_t *stream, int len);
  void PacerLoop();
  void AudioLoop();
  void HandleAudioFrame(AVFrame *frame, int serial);
  void WaitForFirstPicture(int serial);
  bool ConfigureResampler(const AVFrame *frame);
  // Both.
  int64_t MasterClock(int serial) const;
  void PostState(TPlayState state, int serial);
  void RunThread(void (TFFPlayerSession::*loop)());

  TFFPlayer *const FOwner;
  ff::InputContext FFormat;
  ff::CodecContext FVideoCtx, FAudioCtx;
  int FVideoIndex = -1, FAudioIndex = -1;
  int64_t FStartTime = 0;       // microseconds, the file's first timestamp
  double FVideoAspect = 0.0;    // display width:height of the upright video
  int FRotation = 0;            // clockwise degrees that turn the decoded pictures upright
  int64_t FFrameDuration = 40000;  // microseconds, a guess from the frame rate
  std::vector<std::thread> FThreads;
  std::atomic<int> FRunning{0};
  std::atomic<bool> FAbort{false};
  std::atomic<bool> FPaused{false};
  std::atomic<int> FSerial{0};
  std::atomic<float> FAspect{0.0f};
  std::atomic<int> FVolume{128};
  std::atomic<bool> FMute{false};

  ffplay::TPacketQueue FVideoQueue, FAudioQueue;
  ffplay::TPlayClock FAudioClock, FSystemClock;
  ffplay::TAudioRing FRing;

  // Seeking: asked on the player's thread, done on the demux thread.
  mutable std::mutex FSeekLock;
  std::condition_variable FDemuxCond;
  bool FSeekAsked = false;          // guarded by FSeekLock
  int FSeekFlags = 0;               // guarded by FSeekLock
  int64_t FSeekTarget = 0;          // guarded by FSeekLock
  std::atomic<int64_t> FPendingSeek{NoTime};  // shown as the position until done
  std::atomic<int64_t> FExactTarget{NoTime};  // frames before it are not shown (this serial)

  // End of stream.
  std::atomic<bool> FDemuxEof{false};
  std::atomic<int> FVideoDoneSerial{-1};
  std::atomic<int64_t> FVideoEndPts{NoTime};
  std::atomic<int64_t> FAudioEndPts{NoTime};
  std::atomic<int> FEndedSerial{-1};
  std::atomic<int64_t> FEndPts{0};

  // Video thread state and the hand-over to the painter.
  std::shared_ptr<ffplay::TPictureQueue> FPictures;
  std::unique_ptr<ffplay::TFFPlayerView> FView;  // player's thread only
  bool FHasView = false;          // set before the threads start
  ff::Sws FSws, FHookSws;         // video thread only
  std::atomic<bool> FRenderAgain{false};
  std::mutex FWakeLock;
  std::condition_variable FWake;  // pause, seek, stop, area changes
  int FLateInRow = 0;             // video thread only
  static constexpr int64_t MaxPaintLeadUs = 20000;
  std::atomic<int64_t> FPaintLeadUs{0};  // microseconds the painter usually takes
  int FDecodedSerial = -1;        // video thread only
  int64_t FDecodedPts = NoTime;   // video thread only
  int64_t FInterimAt = 0;         // video thread only, microseconds
  std::atomic<int> FAnchoredSerial{-1};  // the serial whose first picture set the clock
  mutable std::mutex FLastLock;
  ff::Frame FLastFrame;           // guarded by FLastLock
  int64_t FLastPts = NoTime;      // guarded by FLastLock
  int FLastSerial = -1;           // guarded by FLastLock
  QImage FLastHooked;             // guarded by FLastLock
  ff::Sws FSnapSws;               // player's thread only
  int64_t FFrameNo = 0;           // video thread only

  // Sound output.
  uint32_t FDevice = 0;           // SDL device id, 0: the silent stand-in paces the sound
  int FDeviceRate = 0, FDeviceChannels = 0, FDeviceFormat = 0;
  int FDeviceBufferBytes = 0;
  ff::Swr FSwr;                   // audio thread only
  int FSwrInRate = 0, FSwrInFormat = -1, FSwrInChannels = 0;  // audio thread only: what FSwr expects
  std::vector<uint8_t> FAudioBuf; // audio thread only

  mutable int64_t FPositionFloor = 0;  // player's thread only: the last position of
  mutable int FPositionSerial = -1;    // this serial

  // Figures.
  mutable std::mutex FStatsLock;
  TPlayerStats FStats;            // guarded by FStatsLock
  int FLastShownSerial = 0;       // guarded by FStatsLock
  int64_t FSerialShownAt = 0;     // guarded by FStatsLock, microseconds
  int64_t FDriftSum = 0;          // guarded by FStatsLock
};
