#pragma once
// The painter of the player: an event filter on the target widget that
// paints the newest picture the video thread handed over, at the widget's
// size with the aspect rule, the rest black. The video thread only ever
// pushes into a bounded hand-over queue (the oldest picture is dropped when
// the painter lags), so painting never waits for the decoder. Internal to
// the player.
#include "FFOptions.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ffplay {

// A picture ready to paint.
struct TPicture {
  QImage Image;          // already scaled for Area
  QSize Area;            // the picture area it was scaled for
  int64_t PTS = NoTime;  // microseconds
  int Serial = 0;
  int64_t PushedAt = 0;  // steady microseconds, when the video thread handed it over
};

// The largest rectangle of the given width:height ratio centred in area
// (the whole area when ratio <= 0).
QRect FitRect(const QSize &area, double ratio);

// The hand-over between the video thread and the painter. Thread-safe.
class TPictureQueue {
 public:
  static constexpr size_t Capacity = 2;
  // Video thread. Returns the number of pictures dropped to make room.
  int Push(TPicture picture);
  // Painter: the newest picture, if a new one came; older ones are dropped.
  bool TakeNewest(TPicture &picture, int &dropped);
  // Who to wake (queued update) after a push; nullptr detaches.
  void SetReceiver(QObject *receiver);
  void Clear();

  // The picture area in pixels; written by the painter, read by the video thread.
  void SetArea(const QSize &area);
  QSize Area() const;

 private:
  void RequestPaintLocked();
  mutable std::mutex FLock;
  std::deque<TPicture> FItems;   // guarded by FLock
  QObject *FReceiver = nullptr;  // guarded by FLock
  bool FPaintPending = false;    // guarded by FLock
  QSize FArea;                   // guarded by FLock
  friend class TFFPlayerView;
};

class TFFPlayerView : public QObject {
  Q_OBJECT
 public:
  // screen: the picture area the file-open handler chose (centred in the
  // target until the target is resized).
  TFFPlayerView(QWidget *target, const QSize &screen, std::shared_ptr<TPictureQueue> queue);
  ~TFFPlayerView() override;

  // The aspect rule of the picture (see TFFPlayer::AspectRatio) and the
  // video's own display aspect.
  void SetAspect(float rule, double videoAspect);
  // Called after each paint that showed a new picture (pts, serial).
  // latency: microseconds from the hand-over to this paint.
  std::function<void(int64_t pts, int serial, int dropped, int64_t latency)> OnShown;
  // Called when the picture area changed (the video thread scales again).
  std::function<void()> OnAreaChanged;
  QWidget *Target() const { return FTarget; }
  void Detach();  // stops painting; the widget paints itself again
  void Repaint();  // a queued wake-up from the video thread

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Paint();
  QRect AreaRect() const;
  QRect PictureRect() const;
  void AreaChanged();

  QPointer<QWidget> FTarget;
  std::shared_ptr<TPictureQueue> FQueue;
  QSize FScreen;        // the chosen area until the first resize; invalid: the whole target
  TPicture FCurrent;
  float FRule = 0.0f;
  double FVideoAspect = 0.0;
};

// The picture turned clockwise by a quarter turn: 0, 90, 180 or 270 degrees.
QImage TurnUpright(const QImage &image, int rotation);

// The width:height ratio of the picture for an aspect rule.
double PictureRatio(float rule, double videoAspect, const QSize &area);

}  // namespace ffplay
