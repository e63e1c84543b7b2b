#include "UnitCropBox.h"

#include "EntyCropEft.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace CropBox {

QPoint HandlePoint(int index, int w, int h) {
  const int mx = 2 + (w - 4) / 2;
  const int my = 2 + (h - 4) / 2;
  switch (index) {
    case 0: return {2, 2};
    case 1: return {w - 2, 2};
    case 2: return {2, h - 2};
    case 3: return {w - 2, h - 2};
    case 4: return {mx, 2};
    case 5: return {mx, h - 2};
    case 6: return {2, my};
    default: return {w - 2, my};
  }
}

bool InHandle(QPoint c, QPoint p) {
  return p.x() >= c.x() - 2 && p.x() < c.x() + 2 && p.y() >= c.y() - 2 && p.y() < c.y() + 2;
}

bool HitTest(int w, int h, QPoint p, Qt::CursorShape &cursor) {
  // The order decides which handle wins where small boxes make them overlap.
  static const struct { int handle; Qt::CursorShape shape; } zones[] = {
      {0, Qt::SizeFDiagCursor}, {3, Qt::SizeFDiagCursor},   // top-left, bottom-right
      {1, Qt::SizeBDiagCursor}, {2, Qt::SizeBDiagCursor},   // top-right, bottom-left
      {4, Qt::SizeVerCursor},   {5, Qt::SizeVerCursor},     // top-middle, bottom-middle
      {7, Qt::SizeHorCursor},   {6, Qt::SizeHorCursor},     // right-middle, left-middle
  };
  for (const auto &zone : zones) {
    if (InHandle(HandlePoint(zone.handle, w, h), p)) {
      cursor = zone.shape;
      return true;
    }
  }
  cursor = Qt::SizeAllCursor;
  return false;
}

namespace {
// One axis of the drag rules. start/size: the box's position and size on the
// axis; press: where the drag began; v: the pointer; area: the area's size.
// Returns the band's new start and size on that axis.
void DragAxis(int start, int size, int press, int v, int area, int &bandStart, int &bandSize) {
  if (press < size - 4) {  // the near edge (top or left) is dragged
    if (v < 2) {
      bandStart = start + v;
      if (bandStart < 0) {
        bandStart = 0;
        bandSize = start + size - 2;   // the far line stays
      } else {
        bandSize = size - v - 2;
      }
    } else if (v < size - 2) {
      bandStart = start + v;
      bandSize = size - v - 2;
    } else {
      // Crossed the far line: the far line becomes the near side. Like the
      // far edge itself, the dragged edge stops at the area's border, so a
      // flip can never push the box out of the picture.
      bandStart = start + size - 2;
      bandSize = qMax(0, qMin(v, area - start) - size + 2);
    }
  } else {  // the far edge (bottom or right) is dragged
    if (v < 2) {
      // Crossed the near line; the dragged edge stops at the area's border.
      bandStart = start + v + 2;
      bandSize = std::abs(v);
      if (bandStart < 0) {
        bandStart = 0;
        bandSize = qMax(0, start + 2);
      }
    } else if (v < size - 2) {
      bandStart = start + 2;
      bandSize = v - 2;
    } else {
      bandStart = start + 2;
      bandSize = qMin(v, area - start) - 2;
    }
  }
}
}  // namespace

void DragVertical(const QRect &box, int pressY, int y, int areaHeight, QRect &band) {
  int top = 0, height = 0;
  DragAxis(box.y(), box.height(), pressY, y, areaHeight, top, height);
  band.setRect(band.x(), top, band.width(), height);
}

void DragHorizontal(const QRect &box, int pressX, int x, int areaWidth, QRect &band) {
  int left = 0, width = 0;
  DragAxis(box.x(), box.width(), pressX, x, areaWidth, left, width);
  band.setRect(left, band.y(), width, band.height());
}

void MoveBand(const QRect &box, QPoint press, QPoint p, QSize area, QRect &band) {
  int left = p.x() - press.x() + box.x() + 2;
  if (left < 0)
    left = 0;
  else if (left > area.width() - band.width())
    left = area.width() - band.width();
  int top = p.y() - press.y() + box.y() + 2;
  if (top < 0)
    top = 0;
  else if (top > area.height() - band.height())
    top = area.height() - band.height();
  band.setRect(left, top, band.width(), band.height());
}

QString FloatText(long double value) {
  if (value == 0) return QStringLiteral("0");  // no "-0"
  return QString::number(static_cast<double>(value), 'g', 15);
}

QString PercentText(int pixels, int size) {
  long double value = size != 0 ? static_cast<long double>(pixels) * 100 / size : 0;
  if (value < 0) value = 0;
  return FloatText(value).left(4);
}

QRect BoxFromCrop(const TCropEft &crop, int pw, int ph) {
  const int top = static_cast<int>(std::trunc(ph * crop.Top / 100));
  const int left = static_cast<int>(std::trunc(pw * crop.Left / 100));
  const int width = static_cast<int>(std::trunc((pw - left) - pw * crop.Right / 100));
  const int height = static_cast<int>(std::trunc((ph - top) - ph * crop.Bottom / 100));
  return QRect(left, top, width, height);
}

QRect PictureArea(const QRect &picture, const QSize &panel) {
  const QRect whole(QPoint(0, 0), panel);
  if (picture.isEmpty()) return whole;
  if (qAbs(picture.width() - panel.width()) <= 1 && qAbs(picture.height() - panel.height()) <= 1) return whole;
  return picture.intersected(whole);
}

}  // namespace CropBox

TCropBox::TCropBox(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pbPreview"));
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setCursor(Qt::SizeAllCursor);
}

const QColor &TCropBox::FrameColor() {
  static const QColor color(127, 193, 255);
  return color;
}

void TCropBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QColor &c = FrameColor();
  const int w = width(), h = height();
  // 1-pixel frame around the inner rectangle (2, 2) .. (w - 2, h - 2).
  if (w > 4 && h > 4) {
    painter.fillRect(QRect(2, 2, w - 4, 1), c);
    painter.fillRect(QRect(2, h - 3, w - 4, 1), c);
    painter.fillRect(QRect(2, 2, 1, h - 4), c);
    painter.fillRect(QRect(w - 3, 2, 1, h - 4), c);
  }
  for (int i = 0; i < 8; ++i) {
    const QPoint p = CropBox::HandlePoint(i, w, h);
    painter.fillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), c);
  }
}

void TCropBox::mousePressEvent(QMouseEvent *event) {
  emit MouseDown(event->button(), event->position().toPoint());
}

void TCropBox::mouseMoveEvent(QMouseEvent *event) {
  emit MouseMove(event->buttons(), event->position().toPoint());
}

void TCropBox::mouseReleaseEvent(QMouseEvent *event) {
  emit MouseUp(event->button(), event->position().toPoint());
}

TRubberBand::TRubberBand(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Shape1"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TRubberBand::SetBounds(const QRect &bounds) {
  FBounds = bounds;
  setGeometry(bounds.x(), bounds.y(), qMax(0, bounds.width()), qMax(0, bounds.height()));
}

void TRubberBand::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}
