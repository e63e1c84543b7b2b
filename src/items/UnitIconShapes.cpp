/*
 * Paints the basic shapes and holds the colours that the icons are put together from. Positions
 * and line widths are mostly fractions multiplied by the side s, so one shape serves each icon
 * size. Apart from Triangle, which restores the painter, the functions leave their own pen and
 * brush set, and a caller that goes on drawing must choose its own again.
 */
#include "UnitIconShapes.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace UnitIconShapes {

// Constants are local to their source file by default; the extern declaration in the header is
// what makes these visible to others.
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kGreen(0x2e, 0xa0, 0x45);
const QColor kRed(0xd2, 0x3a, 0x2e);
const QColor kOrange(0xe8, 0x8a, 0x1a);
const QColor kYellow(0xf2, 0xc2, 0x3a);
const QColor kDark(0x44, 0x4c, 0x58);
const QColor kPaper(0xfb, 0xfb, 0xfb);

void Disc(QPainter &p, double s, const QColor &c) {
  // The gradient's centre lies up and to the left of the disc's, which gives a lit look.
  QRadialGradient g(s * 0.35, s * 0.3, s * 0.7);
  g.setColorAt(0, c.lighter(150));
  g.setColorAt(1, c);
  p.setPen(QPen(c.darker(130), s / 24.0));
  p.setBrush(g);
  p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
}

void Triangle(QPainter &p, double s, double cx, double cy, double r, const QColor &c, double angleDeg) {
  p.save();
  p.translate(s * cx, s * cy);
  p.rotate(angleDeg);
  const double h = s * r;
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(QPolygonF({QPointF(-h * 0.6, -h), QPointF(h, 0), QPointF(-h * 0.6, h)}));
  p.restore();
}

void Bars(QPainter &p, double s, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(s * 0.33, s * 0.28, s * 0.12, s * 0.44), s * 0.02, s * 0.02);
  p.drawRoundedRect(QRectF(s * 0.55, s * 0.28, s * 0.12, s * 0.44), s * 0.02, s * 0.02);
}

// A page with its upper right corner cut off and four text lines, at 0.40, 0.52, 0.64 and 0.76 of
// the height.
void Document(QPainter &p, double s, const QColor &edge) {
  QPainterPath page;
  page.moveTo(s * 0.18, s * 0.08);
  page.lineTo(s * 0.6, s * 0.08);
  page.lineTo(s * 0.78, s * 0.26);
  page.lineTo(s * 0.78, s * 0.92);
  page.lineTo(s * 0.18, s * 0.92);
  page.closeSubpath();
  p.setPen(QPen(edge, s / 22.0));
  p.setBrush(kPaper);
  p.drawPath(page);
  p.setPen(QPen(edge.lighter(140), s / 28.0));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(s * 0.28, s * (0.4 + i * 0.12)), QPointF(s * 0.66, s * (0.4 + i * 0.12)));
}

// Sits in the lower right corner and is drawn after the shape it marks, from which the white rim
// sets it apart. Without plus the sign is a minus.
void Badge(QPainter &p, double s, const QColor &c, bool plus) {
  const QRectF r(s * 0.5, s * 0.5, s * 0.46, s * 0.46);
  p.setPen(QPen(Qt::white, s / 26.0));
  p.setBrush(c);
  p.drawEllipse(r);
  p.setPen(QPen(Qt::white, s / 11.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF c0 = r.center();
  const double a = s * 0.12;
  p.drawLine(c0 - QPointF(a, 0), c0 + QPointF(a, 0));
  if (plus) p.drawLine(c0 - QPointF(0, a), c0 + QPointF(0, a));
}

// Unlike Triangle, this takes its rectangle and line width in pixels, already scaled by the
// caller.
void Cross(QPainter &p, double s, const QRectF &r, const QColor &c, double width) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

void Folder(QPainter &p, double s, bool open) {
  p.setPen(QPen(kOrange.darker(130), s / 24.0));
  p.setBrush(kYellow.darker(110));
  QPainterPath back;
  back.moveTo(s * 0.08, s * 0.22);
  back.lineTo(s * 0.38, s * 0.22);
  back.lineTo(s * 0.46, s * 0.3);
  back.lineTo(s * 0.92, s * 0.3);
  back.lineTo(s * 0.92, s * 0.84);
  back.lineTo(s * 0.08, s * 0.84);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kYellow);
  // Both fronts cover the lower part of the back and end at 0.84; the open one leans to the right,
  // up to 0.98.
  if (open)
    p.drawPolygon(QPolygonF({QPointF(s * 0.2, s * 0.42), QPointF(s * 0.98, s * 0.42), QPointF(s * 0.86, s * 0.84),
                             QPointF(s * 0.08, s * 0.84)}));
  else
    p.drawRect(QRectF(s * 0.08, s * 0.38, s * 0.84, s * 0.46));
}

void FilmStrip(QPainter &p, double s, const QRectF &r) {
  p.setPen(QPen(kDark.darker(120), s / 30.0));
  p.setBrush(kDark);
  p.drawRoundedRect(r, s * 0.04, s * 0.04);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The strip is measured in ninths of its width. Holes start at 0.6, 2.8, 5.0 and 7.2 units, and
  // the light frame takes the height less 3.2 units, so r must be higher than about 0.36 of its
  // width.
  const double hole = r.width() / 9.0;
  for (int i = 0; i < 4; ++i) {
    const double x = r.left() + hole * (0.6 + i * 2.2);
    p.drawRect(QRectF(x, r.top() + hole * 0.4, hole, hole * 0.8));
    p.drawRect(QRectF(x, r.bottom() - hole * 1.2, hole, hole * 0.8));
  }
  p.setBrush(QColor(0x8e, 0xc5, 0xff));
  p.drawRect(QRectF(r.left() + hole * 0.6, r.top() + hole * 1.6, r.width() - hole * 1.2, r.height() - hole * 3.2));
}

// Centre and radius are in pixels. Without filled only the outline is drawn.
void Star(QPainter &p, double s, const QPointF &c, double r, const QColor &fill, bool filled) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The first
    // points straight up, at -90 degrees, because y grows downwards.
    const double rr = (i % 2) ? r * 0.45 : r;
    const double a = -M_PI / 2 + i * M_PI / 5;
    star << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
  }
  p.setPen(QPen(fill.darker(140), s / 20.0));
  p.setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
  p.drawPolygon(star);
}

// Ends at half the width, which leaves the right side for a cross or sound waves.
void Speaker(QPainter &p, double s, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(QPolygonF({QPointF(s * 0.1, s * 0.36), QPointF(s * 0.28, s * 0.36), QPointF(s * 0.5, s * 0.14),
                           QPointF(s * 0.5, s * 0.86), QPointF(s * 0.28, s * 0.64), QPointF(s * 0.1, s * 0.64)}));
}

void ListLines(QPainter &p, double s, const QColor &c) {
  p.setPen(QPen(c, s / 9.0, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i) {
    const double y = s * (0.28 + i * 0.22);
    // The round cap turns the single point into a dot as thick as the line.
    p.drawPoint(QPointF(s * 0.16, y));
    p.drawLine(QPointF(s * 0.36, y), QPointF(s * 0.86, y));
  }
}

// A wide head that fills the icon's width and a short shaft, so the
// direction reads at 16 pixels.
void Arrow(QPainter &p, double s, bool up, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Mirrors the heights for the downward arrow: 0.08 becomes 0.92.
  auto y = [up](double v) { return up ? v : 1.0 - v; };
  p.drawPolygon(QPolygonF({QPointF(s * 0.5, s * y(0.08)), QPointF(s * 0.94, s * y(0.54)),
                           QPointF(s * 0.06, s * y(0.54))}));
  // Mirroring swaps the shaft's ends, so they are sorted again: 0.5 to 0.92 for up, 0.08 to 0.5
  // for down. The shaft reaches a little into the head, whose base is at 0.54 or 0.46, so no gap
  // shows between them.
  const double top = qMin(y(0.5), y(0.92)), bottom = qMax(y(0.5), y(0.92));
  p.drawRect(QRectF(s * 0.33, s * top, s * 0.34, s * (bottom - top)));
}

}  // namespace UnitIconShapes
