/*
 * Draws a square icon for a profile in code and keeps the finished images for reuse. Picture
 * reduces the profile to a family, a label and a pixel size, and these three alone decide how the
 * icon looks. On a cache miss Draw paints the family's shape and then the label band over it. All
 * shapes are given as fractions of the side length s, so one set of numbers serves every size.
 */
#include "UnitProfileIcons.h"

#include "EntyProfile.h"
#include "UnitIconShapes.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace UnitProfileIcons {
namespace {
using namespace UnitIconShapes;

QColor FamilyColour(TFamily family) {
  switch (family) {
    case TFamily::Video: return kBlue;
    case TFamily::Disc: return QColor(0x8a, 0x4f, 0xc8);
    case TFamily::Phone: return kGreen;
    case TFamily::Tablet: return QColor(0x1f, 0x9e, 0xa8);
    case TFamily::Player: return kOrange;
    case TFamily::Console: return kRed;
    case TFamily::Audio: return QColor(0xc8, 0x4f, 0x9a);
  }
  // Reached only by a value outside the enumeration, since the switch names each family.
  return kBlue;
}

void DrawDisc(QPainter &p, double s) {
  // The gradient's centre lies up and to the left of the disc's own centre, which makes the light
  // seem to fall from that side.
  QRadialGradient shine(QPointF(s * 0.42, s * 0.36), s * 0.44);
  shine.setColorAt(0, QColor(0xf4, 0xf6, 0xfa));
  shine.setColorAt(0.6, QColor(0xc9, 0xd3, 0xe2));
  shine.setColorAt(1, QColor(0x9a, 0xa8, 0xbd));
  p.setPen(QPen(kDark, s / 36.0));
  p.setBrush(shine);
  p.drawEllipse(QRectF(s * 0.1, s * 0.04, s * 0.8, s * 0.8));
  // The hole shares the disc's centre: 0.41 + 0.09 = 0.1 + 0.4 across and 0.35 + 0.09 = 0.04 + 0.4
  // down.
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(s * 0.41, s * 0.35, s * 0.18, s * 0.18));
}

// A device outline in the unit square, its screen lit in the family colour.
void DrawDevice(QPainter &p, double s, TFamily family, const QColor &c) {
  p.setPen(QPen(kDark, s / 30.0));
  p.setBrush(QColor(0x33, 0x38, 0x42));
  QRectF body, screen;
  switch (family) {
    case TFamily::Phone:
      body = QRectF(s * 0.3, s * 0.04, s * 0.4, s * 0.8);
      screen = body.adjusted(s * 0.04, s * 0.08, -s * 0.04, -s * 0.12);
      break;
    case TFamily::Tablet:
      body = QRectF(s * 0.14, s * 0.06, s * 0.72, s * 0.76);
      screen = body.adjusted(s * 0.05, s * 0.06, -s * 0.05, -s * 0.1);
      break;
    case TFamily::Player:
      body = QRectF(s * 0.26, s * 0.04, s * 0.48, s * 0.8);
      // The screen ends at 0.04 + 0.06 + 0.34 = 0.44 of the height, which leaves room for the
      // wheel that starts at 0.5.
      screen = QRectF(body.left() + s * 0.05, body.top() + s * 0.06, body.width() - s * 0.1, s * 0.34);
      break;
    default:   // a hand-held console: wide, with its screen in the middle
      body = QRectF(s * 0.06, s * 0.2, s * 0.88, s * 0.5);
      screen = QRectF(s * 0.3, s * 0.26, s * 0.4, s * 0.38);
      break;
  }
  p.drawRoundedRect(body, s * 0.07, s * 0.07);
  p.setPen(Qt::NoPen);
  p.setBrush(c.lighter(130));
  p.drawRect(screen);
  // This brush fills the console's buttons; the player replaces it with an outline so that its
  // wheel becomes a ring.
  p.setBrush(Qt::white);
  if (family == TFamily::Player) {   // the wheel below the screen
    p.setPen(QPen(Qt::white, s / 24.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.4, s * 0.5, s * 0.2, s * 0.2));
  } else if (family == TFamily::Console) {   // buttons either side
    p.drawEllipse(QRectF(s * 0.12, s * 0.4, s * 0.1, s * 0.1));
    p.drawEllipse(QRectF(s * 0.78, s * 0.4, s * 0.1, s * 0.1));
  }
}

void DrawNote(QPainter &p, double s, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(s * 0.18, s * 0.5, s * 0.24, s * 0.18));
  p.drawEllipse(QRectF(s * 0.56, s * 0.44, s * 0.24, s * 0.18));
  p.drawRect(QRectF(s * 0.37, s * 0.1, s * 0.05, s * 0.5));
  p.drawRect(QRectF(s * 0.75, s * 0.04, s * 0.05, s * 0.5));
  // The slanted beam runs from the left edge of the first stem at 0.37 to the right edge of the
  // second at 0.75 + 0.05 = 0.8.
  p.drawPolygon(QPolygonF({QPointF(s * 0.37, s * 0.1), QPointF(s * 0.8, s * 0.02), QPointF(s * 0.8, s * 0.12),
                           QPointF(s * 0.37, s * 0.2)}));
}

// The format on a band across the foot of the picture.
void DrawLabel(QPainter &p, double s, const QString &label, const QColor &c) {
  if (label.isEmpty()) return;
  // The band starts at 0.66 of the height and covers the foot of the taller shapes, so details
  // that must stay visible belong above it.
  const QRectF band(s * 0.02, s * 0.66, s * 0.96, s * 0.32);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(band, s * 0.08, s * 0.08);
  QFont font;
  font.setBold(true);
  // Labels of four or more characters get a smaller font. At 32 pixels "MP4" gives 7.68, cut to 7,
  // and a four-letter label 6.4, cut to 6; smaller icons stay at 6.
  font.setPixelSize(qMax(6, int(s * (label.size() > 3 ? 0.2 : 0.24))));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(band, Qt::AlignCenter, label);
}

void Draw(QPainter &p, double s, TFamily family, const QString &label) {
  const QColor c = FamilyColour(family);
  switch (family) {
    case TFamily::Video: FilmStrip(p, s, QRectF(s * 0.08, s * 0.06, s * 0.84, s * 0.58)); break;
    case TFamily::Disc: DrawDisc(p, s); break;
    case TFamily::Audio: DrawNote(p, s, c); break;
    default: DrawDevice(p, s, family, c); break;
  }
  DrawLabel(p, s, label, c);
}
}  // namespace

TFamily FamilyOf(const TProfile &profile) {
  static const QHash<QString, TFamily> byCategory{
      {QStringLiteral("disc"), TFamily::Disc},     {QStringLiteral("phone"), TFamily::Phone},
      {QStringLiteral("tablet"), TFamily::Tablet}, {QStringLiteral("player"), TFamily::Player},
      {QStringLiteral("console"), TFamily::Console}, {QStringLiteral("audio"), TFamily::Audio}};
  // Tested before the category, so a sound-only profile is Audio even when its category names a
  // device. With neither kind of codec the category decides, and an unknown one gives Video.
  if (profile.VideoCodecs.empty() && !profile.AudioCodecs.empty()) return TFamily::Audio;
  return byCategory.value(profile.Catalog.toLower(), TFamily::Video);
}

QString LabelOf(const TProfile &profile) {
  // Only a short disc name fits the band; a longer or empty one falls through to the first four
  // characters of the extension.
  if (FamilyOf(profile) == TFamily::Disc && !profile.Name.isEmpty() && profile.Name.size() <= 5)
    return profile.Name.toUpper();
  return profile.ExtName.left(4).toUpper();
}

QPixmap Picture(const TProfile *profile, int size, qreal pixelRatio) {
  // Nothing removes entries, and there is no lock: call this on the user-interface thread, where
  // QPixmap belongs.
  static QHash<QString, QImage> cache;
  const TFamily family = profile ? FamilyOf(*profile) : TFamily::Video;
  const QString label = profile ? LabelOf(*profile) : QString();
  // Size 24 at ratio 1.5 gives 36 real pixels. The lower limit of 1 keeps the image from being
  // null, which the cache test below takes for a miss.
  const int pixels = qMax(1, qRound(size * pixelRatio));
  const QString key = QStringLiteral("%1/%2/%3").arg(int(family)).arg(label).arg(pixels);
  QImage image = cache.value(key);
  if (image.isNull()) {
    image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    Draw(p, pixels, family, label);
    // Painting must end before the image is copied into the cache and converted.
    p.end();
    cache.insert(key, image);
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  // Without the ratio a 36-pixel picture would show 36 units wide instead of 24.
  pixmap.setDevicePixelRatio(pixelRatio);
  return pixmap;
}

}  // namespace UnitProfileIcons
