#include "UnitTrackBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TTrackBar::TTrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void TTrackBar::SetThumbVisible(bool visible) {
  if (FThumbVisible == visible) return;
  FThumbVisible = visible;
  update();
}

void TTrackBar::SetSelStart(int position) {
  FSelStart = position;
  update();
}

void TTrackBar::SetSelEnd(int position) {
  FSelEnd = position;
  update();
}

void TTrackBar::SetTickFrequency(int frequency) {
  setTickInterval(frequency);
  setTickPosition(frequency > 0 ? QSlider::TicksAbove : QSlider::NoTicks);
}

void TTrackBar::PrepareForFile(int tickFrequency, int64_t duration, bool &skipSeek) {
  SetTickFrequency(tickFrequency);
  setMaximum(width());
  SetSelStart(0);
  SetSelEnd(0);
  SetThumbVisible(duration > 0);
  setValue(0);
  skipSeek = true;
}

void TTrackBar::FollowPosition(int64_t pts, int64_t duration, bool &skipSeek) {
  if (pts < 0 || duration <= 0) return;
  if (skipSeek) {
    skipSeek = false;
    return;
  }
  skipSeek = true;
  setValue(int(int64_t(maximum()) * pts / duration));
}

void TTrackBar::mousePressEvent(QMouseEvent *event) {
  // Reported before the slider reacts, so that a press pauses the player
  // before the click moves the thumb and seeks.
  emit MouseDown(event->button());
  // A click beside the thumb puts the thumb where the click was (rather than
  // stepping a page towards it); the press then holds the thumb for a drag.
  if (event->button() == Qt::LeftButton && isEnabled() && maximum() > minimum()) {
    const int value = ValueAt(event->position().toPoint());
    if (value >= 0) setValue(value);
  }
  QSlider::mousePressEvent(event);
}

int TTrackBar::ValueAt(const QPoint &point) const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  if (FThumbVisible && handle.contains(point)) return -1;
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const int span = groove.width() - handle.width();
  if (span <= 0) return -1;
  const int x = point.x() - groove.x() - handle.width() / 2;
  return QStyle::sliderValueFromPosition(minimum(), maximum(), x, span, opt.upsideDown);
}

void TTrackBar::mouseReleaseEvent(QMouseEvent *event) {
  QSlider::mouseReleaseEvent(event);
  emit MouseUp(event->button());
}

void TTrackBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  opt.subControls = QStyle::SC_SliderGroove;
  if (FThumbVisible) opt.subControls |= QStyle::SC_SliderHandle;
  if (tickPosition() != QSlider::NoTicks) opt.subControls |= QStyle::SC_SliderTickmarks;
  style()->drawComplexControl(QStyle::CC_Slider, &opt, &painter, this);

  const int lo = qMin(FSelStart, FSelEnd), hi = qMax(FSelStart, FSelEnd);
  if (hi <= lo || maximum() <= minimum()) return;
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  const int span = groove.width() - handle.width();
  const int x0 = groove.x() + handle.width() / 2 +
                 QStyle::sliderPositionFromValue(minimum(), maximum(), lo, span);
  const int x1 = groove.x() + handle.width() / 2 +
                 QStyle::sliderPositionFromValue(minimum(), maximum(), hi, span);
  // A band just under the groove, so it stays apart from the groove's own
  // highlight of the played part.
  const int y = groove.bottom() + 2;
  painter.fillRect(QRect(QPoint(x0, y), QPoint(x1, y + 2)), QColor(255, 140, 0));
}
