/*
 * Hands decoded pictures from the video thread to a widget and paints them there through an event
 * filter. Push stores a picture and queues one wake-up; Repaint turns that into a widget update,
 * and the paint event takes the newest picture and draws it with black around it. In the other
 * direction the view publishes its area size through the queue, so that pictures can be scaled
 * before they are pushed. The queue's lock guards what both sides share; FCurrent and the aspect
 * fields belong to the view alone.
 */
#include "FFPlayerView.h"

#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <QTransform>

#include "FFPlayerSync.h"

#include <cmath>

namespace ffplay {

QRect FitRect(const QSize &area, double ratio) {
  if (area.width() <= 0 || area.height() <= 0) return {};
  if (ratio <= 0 || !std::isfinite(ratio)) return QRect(QPoint(0, 0), area);
  int w = area.width(), h = area.height();
  // An area wider than the ratio keeps its height, otherwise its width. For 800x600 and 16:9, 1.33
  // is below 1.78, so the height becomes 450 and the top 75. Extreme ratios still leave one pixel.
  if (double(w) / h > ratio)
    w = qMax(1, int(std::lround(h * ratio)));
  else
    h = qMax(1, int(std::lround(w / ratio)));
  return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

double PictureRatio(float rule, double videoAspect, const QSize &area) {
  if (rule > 0) return rule;
  // A negative rule stretches: the area's own ratio makes FitRect return the whole area.
  if (rule < 0) return area.height() > 0 ? double(area.width()) / area.height() : 0.0;
  return videoAspect;
}

// Qt turns by quarter turns without filtering, row by row.
QImage TurnUpright(const QImage &image, int rotation) {
  switch (rotation) {
    case 90:
    case 270: return image.transformed(QTransform().rotate(rotation));
    case 180: return image.mirrored(true, true);
    default: return image;
  }
}

// ---- TPictureQueue ----

int TPictureQueue::Push(TPicture picture) {
  std::lock_guard<std::mutex> guard(FLock);
  int dropped = 0;
  while (FItems.size() >= Capacity) {
    FItems.pop_front();
    ++dropped;
  }
  FItems.push_back(std::move(picture));
  RequestPaintLocked();
  return dropped;
}

bool TPictureQueue::TakeNewest(TPicture &picture, int &dropped) {
  std::lock_guard<std::mutex> guard(FLock);
  dropped = 0;
  if (FItems.empty()) return false;
  dropped = int(FItems.size()) - 1;
  picture = std::move(FItems.back());
  FItems.clear();
  return true;
}

void TPictureQueue::SetReceiver(QObject *receiver) {
  std::lock_guard<std::mutex> guard(FLock);
  FReceiver = receiver;
  // A wake-up posted to the former receiver may be lost with it; a flag left set would keep
  // RequestPaintLocked from waking the new one.
  FPaintPending = false;
}

void TPictureQueue::Clear() {
  std::lock_guard<std::mutex> guard(FLock);
  FItems.clear();
}

void TPictureQueue::SetArea(const QSize &area) {
  std::lock_guard<std::mutex> guard(FLock);
  FArea = area;
}

QSize TPictureQueue::Area() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FArea;
}

// One queued update at a time: a painter that lags gets one wake-up and
// then paints the newest picture.
void TPictureQueue::RequestPaintLocked() {
  if (!FReceiver || FPaintPending) return;
  FPaintPending = true;
  auto *view = static_cast<TFFPlayerView *>(FReceiver);
  // The view is also the context object, so Qt discards the call if the view is destroyed first.
  QMetaObject::invokeMethod(view, [view] { view->Repaint(); }, Qt::QueuedConnection);
}

// ---- TFFPlayerView ----

TFFPlayerView::TFFPlayerView(QWidget *target, const QSize &screen, std::shared_ptr<TPictureQueue> queue)
    : FTarget(target), FQueue(std::move(queue)), FScreen(screen) {
  if (FScreen == target->size()) FScreen = QSize();
  FQueue->SetArea(AreaRect().size());
  FQueue->SetReceiver(this);
  target->installEventFilter(this);
  target->update();
}

TFFPlayerView::~TFFPlayerView() { Detach(); }

void TFFPlayerView::Detach() {
  // Cleared first, so that no later push posts to this view.
  FQueue->SetReceiver(nullptr);
  if (FTarget) {
    FTarget->removeEventFilter(this);
    FTarget->update();
    FTarget = nullptr;
  }
}

void TFFPlayerView::SetAspect(float rule, double videoAspect) {
  FRule = rule;
  FVideoAspect = videoAspect;
  AreaChanged();
}

void TFFPlayerView::Repaint() {
  {
    std::lock_guard<std::mutex> guard(FQueue->FLock);
    // Cleared before the update, so a picture pushed from here on queues a wake-up of its own.
    FQueue->FPaintPending = false;
  }
  if (FTarget) FTarget->update();
}

QRect TFFPlayerView::AreaRect() const {
  if (!FTarget) return {};
  QRect whole = FTarget->rect();
  if (!FScreen.isValid() || FScreen.isEmpty()) return whole;
  QRect area(QPoint(0, 0), FScreen);
  area.moveCenter(whole.center());
  return area;
}

QRect TFFPlayerView::PictureRect() const {
  QRect area = AreaRect();
  QRect r = FitRect(area.size(), PictureRatio(FRule, FVideoAspect, area.size()));
  return r.translated(area.topLeft());
}

void TFFPlayerView::AreaChanged() {
  FQueue->SetArea(AreaRect().size());
  if (OnAreaChanged) OnAreaChanged();
  if (FTarget) FTarget->update();
}

bool TFFPlayerView::eventFilter(QObject *watched, QEvent *event) {
  if (watched != FTarget) return false;
  switch (event->type()) {
    case QEvent::Paint:
      Paint();
      // True keeps the widget's own paint handler from running over the picture.
      return true;
    case QEvent::Resize:
      FScreen = QSize();  // from now on the picture follows the widget
      AreaChanged();
      return false;
    default:
      return false;
  }
}

void TFFPlayerView::Paint() {
  int dropped = 0;
  // Without a new picture FCurrent keeps the last one, so an exposed widget can be redrawn.
  bool fresh = FQueue->TakeNewest(FCurrent, dropped);
  QPainter painter(FTarget);
  painter.fillRect(FTarget->rect(), Qt::black);
  if (!FCurrent.Image.isNull()) {
    QRect r = PictureRect();
    if (r.size() == FCurrent.Image.size())
      painter.drawImage(r.topLeft(), FCurrent.Image);
    else
      painter.drawImage(r, FCurrent.Image);  // until the video thread scales for the new size
  }
  painter.end();
  // A repaint of the same picture is not reported.
  if (fresh && OnShown) OnShown(FCurrent.PTS, FCurrent.Serial, dropped, NowUs() - FCurrent.PushedAt);
}

}  // namespace ffplay
