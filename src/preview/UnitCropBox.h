#pragma once
// The crop box of the effects editor: a light-blue frame with eight handles
// that stands for the part of the picture that remains, and the dotted band
// that shows where it goes while it is dragged. The geometry rules are free
// functions so they can be checked without a window.
//
// Coordinates: the box (BL, BT, BW, BH) and the band are in edit-area
// coordinates; pointer positions are in box coordinates (origin at the box's
// top-left corner, negative or beyond its size while a drag goes on).
#include <QRect>
#include <QString>
#include <QWidget>

class TCropEft;

namespace CropBox {

// The eight handle points, in painting order: top-left, top-right,
// bottom-left, bottom-right, top-middle, bottom-middle, left-middle,
// right-middle.
QPoint HandlePoint(int index, int boxWidth, int boxHeight);
// True when the 4 x 4 square around handle point c contains p.
bool InHandle(QPoint c, QPoint p);
// Which handle (tried in the order that decides overlaps) holds p; sets
// cursor to its resize shape, or to Qt::SizeAllCursor when none does.
bool HitTest(int boxWidth, int boxHeight, QPoint p, Qt::CursorShape &cursor);

// Updates band (top and height) while a horizontal edge is dragged: the top
// edge when pressY < BH - 4, else the bottom edge. y in box coordinates;
// areaHeight is PH. The band never leaves the area through a dragged edge.
void DragVertical(const QRect &box, int pressY, int y, int areaHeight, QRect &band);
// The same across: left edge when pressX < BW - 4, else the right edge.
void DragHorizontal(const QRect &box, int pressX, int x, int areaWidth, QRect &band);
// Moving the whole box: the band follows the pointer, kept inside the area.
void MoveBand(const QRect &box, QPoint press, QPoint p, QSize area, QRect &band);

// pixels * 100 / size as the general floating text, negative counting as 0,
// cut to its first 4 characters ("1.92", "11.5", "0").
QString PercentText(int pixels, int size);
// The general floating text of a value (up to 15 significant digits).
QString FloatText(long double value);
// The box for stored margins on a PW x PH area (truncating toward zero).
QRect BoxFromCrop(const TCropEft &crop, int areaWidth, int areaHeight);
// The area the box works on: where the player shows the picture in the
// panel, or the whole panel when the picture fills it to within a pixel
// each way (the player's rounding, finer than a box pixel).
QRect PictureArea(const QRect &picture, const QSize &panel);

}  // namespace CropBox

// pbPreview: paints the frame and handles, fills nothing, and passes its
// mouse events to the window.
class TCropBox : public QWidget {
  Q_OBJECT
 public:
  explicit TCropBox(QWidget *parent = nullptr);
  static const QColor &FrameColor();   // red 127, green 193, blue 255

 signals:
  void MouseDown(Qt::MouseButton button, QPoint p);
  void MouseMove(Qt::MouseButtons buttons, QPoint p);
  void MouseUp(Qt::MouseButton button, QPoint p);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
};

// Shape1: a red dotted outline that lets the mouse through.
class TRubberBand : public QWidget {
  Q_OBJECT
 public:
  explicit TRubberBand(QWidget *parent = nullptr);
  // Bounds kept apart from the widget's geometry so that a band of 0 x 0
  // (the smallest box) stays exact.
  QRect Bounds() const { return FBounds; }
  void SetBounds(const QRect &bounds);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QRect FBounds;
};
