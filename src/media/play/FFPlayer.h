#pragma once
// TFFPlayer: plays one media file at a time into a QWidget, with the sound
// through SDL2.
//
// Threads. Every public member function is called on the thread that owns
// the player (the user-interface thread). While a file is open the player
// runs a demux thread, a video thread and an audio thread; SDL's audio
// callback only copies from a buffer the audio thread fills. OnFileOpen,
// OnPosition and OnState are raised on the owning thread (OnFileOpen
// synchronously inside OpenAndPlay); OnVideoHook and OnAudioHook are raised
// on the video and audio threads and may be connected and disconnected at
// any time: once an assignment has returned, the old hook is not running
// and will not be called again.
//
// Pictures are painted into the target widget at the widget's own size,
// shaped by AspectRatio, the rest black. A stream with a display rotation
// is shown upright, and every size, shape and picture the player gives out
// (OnFileOpen, PictureRect, CurrentFrameBitmap, OnVideoHook) is the upright
// one. Painting never waits for the decoder (the decoder hands finished
// pictures over and the painter shows the newest one).
#include "FFOptions.h"

#include <QImage>
#include <QRect>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QWidget;

// What the player is doing. psEnd: the end of the stream was reached while
// the file is still open (a seek plays on from there).
enum TPlayState { psStop = 0, psPlay, psPause, psEnd };

// SeekTo flags. sfExact (0) shows the first picture at or after the target;
// sfKeyFrame lands on the key frame before it, which is faster.
enum TSeekFlags { sfExact = 0, sfKeyFrame = 1 };

// Sound handed to OnAudioHook just before it is queued for the device:
// interleaved signed 16-bit samples that the hook may change in place.
struct TAudioHookInfo {
  int64_t PTS = NoTime;      // microseconds from the start of the file
  int16_t *Samples = nullptr;
  int SampleCount = 0;       // per channel
  int Channels = 0;
  int SampleRate = 0;        // Hz
};
using PAudioHookInfo = TAudioHookInfo *;

// Figures of the open file's playback, for diagnostics and benchmarks.
struct TPlayerStats {
  int64_t FramesShown = 0;       // pictures painted
  int64_t FramesDropped = 0;     // pictures decoded too late and skipped
  int64_t ShownPTS = NoTime;     // microseconds, picture painted last
  int64_t MaxDriftUs = 0;        // largest |picture time - clock| at paint, after the first second
  int64_t MeanDriftUs = 0;       // its mean over those paints
  int64_t DriftSamples = 0;      // how many paints were measured
  int64_t SeeksShown = 0;        // seeks whose first new picture has been painted
  bool AudioClock = false;       // true: pictures follow the sound device
};

// A hook slot a worker thread calls while the owning thread may assign it.
template <class Sig>
class TPlayerHook {
 public:
  TPlayerHook() = default;
  TPlayerHook(const TPlayerHook &) = delete;
  TPlayerHook &operator=(const TPlayerHook &) = delete;
  TPlayerHook &operator=(std::function<Sig> f) {
    std::lock_guard<std::mutex> guard(FLock);
    FFunc = std::move(f);
    return *this;
  }
  explicit operator bool() const {
    std::lock_guard<std::mutex> guard(FLock);
    return static_cast<bool>(FFunc);
  }
  // Calls the hook, if any, holding the slot's lock; false when none is set.
  template <class... Args>
  bool Call(Args &&...args) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FFunc) return false;
    FFunc(std::forward<Args>(args)...);
    return true;
  }

 private:
  mutable std::mutex FLock;
  std::function<Sig> FFunc;  // guarded by FLock
};

class TFFPlayerSession;

class TFFPlayer : public QObject {
  Q_OBJECT
 public:
  explicit TFFPlayer(QObject *parent = nullptr);
  ~TFFPlayer() override;  // stops playback and waits for the threads (no event loop)

  // folder: the LibAV folder. False with LastErrorText on failure.
  bool LoadLibraries(const QString &folder);
  bool LibrariesLoaded() const;
  QString LastErrorText() const;
  // Several lines describing the open file (container, duration, streams); empty when none.
  QString FileInfoText() const;

  // Closes what is open, opens the file and plays it into target (a widget
  // that must outlive the playback, or be destroyed only after
  // StopPlayback). OnFileOpen is raised once before this returns. False with
  // LastErrorText on failure (nothing is open then).
  bool OpenAndPlay(const QString &fileName, QWidget *target, bool startPaused = false);
  // Stops and closes. With wait it returns after the player's threads have
  // ended, handling window messages and queued calls meanwhile (other
  // handlers, even OpenAndPlay, may run inside). Harmless when nothing is open.
  void StopPlayback(bool wait = true);
  void PauseResume();                 // nothing when no file is open
  void SeekTo(int flags, int64_t time);  // time in microseconds; nothing when no file is open
  // The picture last shown, at the video's size; width 0 when there is none.
  const QImage &CurrentFrameBitmap();

  // 0: the video's own display aspect; < 0: fill the target; > 0: that width:height.
  float AspectRatio() const;
  void SetAspectRatio(float ratio);
  // Where the open video's picture lies in a screen of the given size, with
  // the aspect rule; the whole screen when nothing with a picture is open.
  QRect PictureRect(const QSize &screen) const;
  int AudioVolume() const;            // 0 .. 128, a new player 128
  void SetAudioVolume(int volume);
  bool Mute() const;
  void SetMute(bool mute);

  TPlayState PlayState() const;       // the state last reported through OnState
  QString FileName() const;           // the open file; empty when none
  int64_t Duration() const;           // microseconds, 0 when unknown or nothing open
  int64_t CurrentPosition() const;    // microseconds, the playback clock; NoTime when nothing open
  TPlayerStats Stats() const;
  int PositionInterval() const;       // milliseconds between OnPosition calls (200)
  void SetPositionInterval(int ms);

  // ADuration microseconds (0 when the file does not tell it); upright frame
  // size in pixels, -1 x -1 without video; the handler may change the
  // screen size, which starts as the target's size (the picture area,
  // centred in the target until the target is resized).
  std::function<void(TFFPlayer *Sender, int64_t ADuration, int AFrameWidth, int AFrameHeight,
                     int &AScreenWidth, int &AScreenHeight)>
      OnFileOpen;
  // The playback position in microseconds, several times a second while playing.
  std::function<void(TFFPlayer *Sender, int64_t APTS)> OnPosition;
  std::function<void(TFFPlayer *Sender, TPlayState AState)> OnState;
  // Video thread: each picture before it is shown (24-bit, the video's size;
  // what the hook draws is shown). Audio thread: the sound before it is queued.
  TPlayerHook<void(TFFPlayer *Sender, PHookInfo AInfo)> OnVideoHook;
  TPlayerHook<void(TFFPlayer *Sender, PAudioHookInfo AInfo)> OnAudioHook;

 private:
  friend class TFFPlayerSession;
  void SessionStateChanged(quint64 sessionId, TPlayState state, int serial);
  void PositionTimerTick();
  void SetState(TPlayState state);
  void WaitForSession(std::unique_ptr<TFFPlayerSession> session, bool useEventLoop);
  void ReapStopped();
  QString DescribeFile(const QString &fileName, const QString &fallback);

  std::unique_ptr<TFFPlayerSession> FSession;
  std::vector<std::unique_ptr<TFFPlayerSession>> FStopping;  // stopped without waiting, still ending
  QString FLastError;
  QImage FCurrentFrame;
  TPlayState FState = psStop;
  float FAspectRatio = 0.0f;
  int FVolume = 128;
  bool FMute = false;
  int FPositionInterval = 200;
  int64_t FLastPosition = NoTime;
  quint64 FNextSessionId = 1;
  class QTimer *FPositionTimer = nullptr;
  class TFFDecoder *FDecoder = nullptr;  // describes the open file
};
