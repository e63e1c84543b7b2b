#pragma once
// The drawing pieces the icons are made of: shapes in a unit square scaled
// to the icon's size s, painted with antialiasing by the caller's painter.
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace UnitIconShapes {

extern const QColor kBlue, kGreen, kRed, kOrange, kYellow, kDark, kPaper;

void Disc(QPainter &p, double s, const QColor &c);
void Triangle(QPainter &p, double s, double cx, double cy, double r, const QColor &c, double angleDeg = 0);
void Bars(QPainter &p, double s, const QColor &c);
void Document(QPainter &p, double s, const QColor &edge);
void Badge(QPainter &p, double s, const QColor &c, bool plus);
void Cross(QPainter &p, double s, const QRectF &r, const QColor &c, double width);
void Folder(QPainter &p, double s, bool open);
void FilmStrip(QPainter &p, double s, const QRectF &r);
void Star(QPainter &p, double s, const QPointF &c, double r, const QColor &fill, bool filled);
void Speaker(QPainter &p, double s, const QColor &c);
void ListLines(QPainter &p, double s, const QColor &c);
void Arrow(QPainter &p, double s, bool up, const QColor &c);

}  // namespace UnitIconShapes
