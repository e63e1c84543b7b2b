/*
 * Draws the program's icons in code and hands them out as pixmaps, icons or images. A request for
 * a list picture goes to Cached, which on first use has Render set up an empty image and call the
 * list's Draw function, and from then on reuses the stored image. The icon functions go through
 * SharpTwins, which gathers the normal and disabled looks at two sizes. The cache is shared by the
 * lists and has no lock, and pixmaps belong to the GUI thread, so that is where the requests
 * should be made.
 */
#include "UnitIcons.h"

#include "UnitIconShapes.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace UnitIcons {
namespace {
using namespace UnitIconShapes;

using TDraw = std::function<void(QPainter &, double size)>;

// Grey copy with half the opacity: the look of a disabled button.
QImage Greyed(const QImage &source) {
  // Plain ARGB keeps colour and opacity apart, so each can be changed alone; in the premultiplied
  // form that Render produces, colour values may not exceed the alpha.
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // Squeezes the grey into the light half, 128 to 255. Black becomes 128 and white stays 255;
      // kRed has a grey of 108 and becomes 128 + 54 = 182. Full opacity of 255 drops to 127.
      const int g = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
    }
  }
  return img;
}

// Images, not pixmaps, are kept: they may outlive the application object.
QImage Render(int size, const TDraw &draw) {
  QImage pix(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined content, so it must be cleared before shapes are drawn that do not
  // cover it.
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, size);
  return pix;
}

// --- the lists -----------------------------------------------------------

void DrawMain43(QPainter &p, double s, int index) {
  // The index is the picture's place in the list. An index within the count but without a case
  // would give an empty picture, so a new picture needs both its case and a larger Main43Count.
  switch (index) {
    case 0:   // stop
      Disc(p, s, kRed);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(s * 0.32, s * 0.32, s * 0.36, s * 0.36), s * 0.04, s * 0.04);
      break;
    case 1:   // add files
      Document(p, s, kDark);
      Badge(p, s, kGreen, true);
      break;
    case 2: {  // add a conversion profile
      p.save();
      // Moves only the page, whose right edge goes from 0.78 to 0.70, so more of it shows beside
      // the badge. The painter is restored first to keep the badge in its usual corner.
      p.translate(-s * 0.08, -s * 0.04);
      Document(p, s, kBlue.darker(120));
      p.restore();
      Badge(p, s, kBlue, true);
      break;
    }
    case 3:   // folder
      Folder(p, s, false);
      break;
    case 4:   // clip / effects
      // The star comes second because it lies over the strip's upper right corner.
      FilmStrip(p, s, QRectF(s * 0.06, s * 0.2, s * 0.76, s * 0.6));
      Star(p, s, QPointF(s * 0.76, s * 0.3), s * 0.2, kYellow, true);
      break;
    case 5: {  // merge
      FilmStrip(p, s, QRectF(s * 0.04, s * 0.12, s * 0.5, s * 0.4));
      FilmStrip(p, s, QRectF(s * 0.46, s * 0.48, s * 0.5, s * 0.4));
      p.setPen(QPen(kOrange, s / 12.0, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // The ring is centred on the icon at 0.5, 0.5, where the corners of the two strips overlap,
      // and so links them.
      p.drawEllipse(QRectF(s * 0.36, s * 0.38, s * 0.28, s * 0.24));
      break;
    }
    case 6:   // pause
      Disc(p, s, kBlue);
      Bars(p, s, Qt::white);
      break;
    case 7:   // remove the selected items
      Document(p, s, kDark);
      Badge(p, s, kRed, false);
      break;
    case 8:   // convert
      Disc(p, s, kGreen);
      // The point is set at 0.52 because the triangle's centre of gravity lies slightly left of
      // it, at about 0.505, so the sign looks centred in the disc.
      Triangle(p, s, 0.52, 0.5, 0.22, Qt::white);
      break;
    case 9:   // profile chooser
      p.setPen(QPen(kBlue.darker(130), s / 24.0));
      p.setBrush(kPaper);
      p.drawRoundedRect(QRectF(s * 0.08, s * 0.1, s * 0.84, s * 0.8), s * 0.08, s * 0.08);
      ListLines(p, s, kBlue);
      break;
    case 10:  // resume
      Disc(p, s, kOrange);
      Triangle(p, s, 0.52, 0.5, 0.22, Qt::white);
      break;
    default:
      break;
  }
}

void DrawMain16(QPainter &p, double s, int index) {
  switch (index) {
    case 0:   // choose a profile
      ListLines(p, s, kBlue);
      break;
    case 1:   // open the folder
      Folder(p, s, true);
      break;
    case 2:   // information
      Disc(p, s, kBlue);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(s * 0.44, s * 0.22, s * 0.13, s * 0.13));
      p.drawRect(QRectF(s * 0.44, s * 0.42, s * 0.13, s * 0.36));
      break;
    case 3:   // log
      Document(p, s, kDark);
      break;
    case 4:   // add
      // At 16 pixels thin lines would fade, so the strokes are thick here: s / 5 is 3.2 pixels.
      p.setPen(QPen(kGreen, s / 5.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
      p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
      break;
    case 5: {  // settings
      p.setPen(QPen(kDark, s / 6.0, Qt::SolidLine, Qt::RoundCap));
      // Four lines through the centre, 45 degrees apart, make the eight teeth of a gear. The dark
      // disc then covers their middle, and the white one makes the hole.
      for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 4;
        const QPointF d(std::cos(a) * s * 0.4, std::sin(a) * s * 0.4);
        p.drawLine(QPointF(s / 2, s / 2) - d, QPointF(s / 2, s / 2) + d);
      }
      p.setPen(Qt::NoPen);
      p.setBrush(kDark);
      p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
      break;
    }
    case 6:   // view effects: the item has effects
      // The centre is set below the middle because a star's lower points reach down only about
      // 0.81 of the radius. With 0.54 and 0.46 the top is at 0.08 and the bottom near 0.91, which
      // leaves similar margins.
      Star(p, s, QPointF(s / 2, s * 0.54), s * 0.46, kOrange, true);
      break;
    case 7:   // edit effects
      p.setPen(QPen(kDark, s / 7.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.12, s * 0.88), QPointF(s * 0.58, s * 0.42));
      // Drawn after the stick, so that it covers the stick's upper end.
      Star(p, s, QPointF(s * 0.68, s * 0.32), s * 0.3, kYellow, true);
      break;
    case 8:
      Arrow(p, s, true, kBlue);
      break;
    case 9:
      Arrow(p, s, false, kBlue);
      break;
    case 10:
      Cross(p, s, QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56), kRed, s / 6.0);
      break;
    default:
      break;
  }
}

void DrawControl16(QPainter &p, double s, int index) {
  const QColor c(0x3a, 0x42, 0x4e);
  // Pen and brush are set once for the cases that draw plain shapes straight away; the others
  // change them as needed.
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  switch (index) {
    case 0:
      p.drawRect(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
      break;
    case 1:
      p.drawRect(QRectF(s * 0.22, s * 0.18, s * 0.2, s * 0.64));
      p.drawRect(QRectF(s * 0.58, s * 0.18, s * 0.2, s * 0.64));
      break;
    case 2:
      Triangle(p, s, 0.45, 0.5, 0.36, c);
      break;
    case 3:   // snapshot: a camera
      p.drawRoundedRect(QRectF(s * 0.06, s * 0.3, s * 0.88, s * 0.58), s * 0.08, s * 0.08);
      p.drawRect(QRectF(s * 0.32, s * 0.18, s * 0.36, s * 0.16));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(s * 0.32, s * 0.4, s * 0.36, s * 0.36));
      break;
    case 4:   // muted
      Speaker(p, s, c);
      // Placed from 0.62 to 0.92, clear of the speaker, which ends at 0.5.
      Cross(p, s, QRectF(s * 0.62, s * 0.34, s * 0.3, s * 0.32), kRed, s / 8.0);
      break;
    case 5:   // sound on
      Speaker(p, s, c);
      p.setPen(QPen(c, s / 10.0, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
      // at -60 and spanning 120 degrees gives a wave that opens towards the speaker.
      p.drawArc(QRectF(s * 0.36, s * 0.3, s * 0.34, s * 0.4), -60 * 16, 120 * 16);
      p.drawArc(QRectF(s * 0.3, s * 0.14, s * 0.6, s * 0.72), -60 * 16, 120 * 16);
      break;
    default:
      break;
  }
}

void DrawMain64(QPainter &p, double s, int index) {
  switch (index) {
    case 0:
      FilmStrip(p, s, QRectF(s * 0.06, s * 0.18, s * 0.88, s * 0.64));
      break;
    case 1:   // audio: a note
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(s * 0.16, s * 0.62, s * 0.28, s * 0.22));
      p.drawEllipse(QRectF(s * 0.56, s * 0.54, s * 0.28, s * 0.22));
      // The stems end flush with the right edges of their note heads, at 0.44 and 0.84, and the
      // slanted beam joins their tops.
      p.drawRect(QRectF(s * 0.38, s * 0.16, s * 0.06, s * 0.58));
      p.drawRect(QRectF(s * 0.78, s * 0.1, s * 0.06, s * 0.56));
      p.drawPolygon(QPolygonF({QPointF(s * 0.38, s * 0.16), QPointF(s * 0.84, s * 0.08), QPointF(s * 0.84, s * 0.2),
                               QPointF(s * 0.38, s * 0.28)}));
      break;
    case 2:   // picture
      p.setPen(QPen(kDark, s / 30.0));
      p.setBrush(QColor(0xcf, 0xe6, 0xff));
      p.drawRect(QRectF(s * 0.08, s * 0.16, s * 0.84, s * 0.68));
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      // The hills stop at 0.82, just above the frame's lower edge at 0.84, so the outline stays
      // visible.
      p.drawPolygon(QPolygonF({QPointF(s * 0.1, s * 0.82), QPointF(s * 0.4, s * 0.42), QPointF(s * 0.62, s * 0.82)}));
      p.drawPolygon(QPolygonF({QPointF(s * 0.42, s * 0.82), QPointF(s * 0.68, s * 0.52), QPointF(s * 0.9, s * 0.82)}));
      p.setBrush(kYellow);
      p.drawEllipse(QRectF(s * 0.66, s * 0.22, s * 0.14, s * 0.14));
      break;
    case 3:
      Folder(p, s, false);
      break;
    default:
      break;
  }
}

void DrawCategory(QPainter &p, double s, int index) {
  // Indexed without a check of its own: Category replaces a bad index and Cached refuses one
  // outside the count. A larger CategoryCount needs a further colour here, as a missing entry
  // would be an invalid QColor.
  static const QColor colours[CategoryCount] = {kBlue,  kGreen, kOrange, QColor(0x8a, 0x4f, 0xc8), kRed,
                                                QColor(0x1f, 0x9e, 0xa8), kDark, QColor(0xc8, 0x4f, 0x9a),
                                                QColor(0x6b, 0x8e, 0x23)};
  const QColor c = colours[index];
  // This width and the corner radii of 2 below are in pixels and do not grow with s; Category asks
  // for 24 pixels only.
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.18, s * 0.18);
  p.setPen(QPen(Qt::white, s / 12.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  switch (index) {
    case 0: Triangle(p, s, 0.54, 0.5, 0.22, Qt::white); break;                              // video
    case 1: p.drawEllipse(QRectF(s * 0.3, s * 0.52, s * 0.2, s * 0.18));                     // audio
            p.drawLine(QPointF(s * 0.5, s * 0.6), QPointF(s * 0.5, s * 0.24));
            p.drawLine(QPointF(s * 0.5, s * 0.24), QPointF(s * 0.7, s * 0.32)); break;
    case 2: p.drawRoundedRect(QRectF(s * 0.34, s * 0.2, s * 0.32, s * 0.6), 2, 2); break;   // phone
    case 3: p.drawRoundedRect(QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52), 2, 2); break; // tablet
    case 4: p.drawRect(QRectF(s * 0.2, s * 0.26, s * 0.6, s * 0.38));                        // TV
            p.drawLine(QPointF(s * 0.36, s * 0.76), QPointF(s * 0.64, s * 0.76)); break;
    case 5: p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));                   // web
            p.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5)); break;
    case 6: p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("HD")); break;    // HD
    case 7: p.drawPolyline(QPolygonF({QPointF(s * 0.22, s * 0.72), QPointF(s * 0.42, s * 0.42),
                                      QPointF(s * 0.56, s * 0.6), QPointF(s * 0.78, s * 0.34)})); break;
    default: p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));                  // disc
             p.drawPoint(QPointF(s * 0.5, s * 0.5)); break;
  }
}

// Pictures are drawn once per list, index and state, then reused.
QPixmap Cached(const char *list, int index, bool disabled, int size, int count,
               void (*draw)(QPainter &, double, int)) {
  static QHash<QString, QImage> cache;
  // An index outside the list gives a null pixmap and leaves the cache as it is.
  if (index < 0 || index >= count) return QPixmap();
  // The size is not part of the key, so one list name must always go with one size and one draw
  // function. Otherwise the picture made first would be returned for both.
  const QString key = QStringLiteral("%1/%2/%3").arg(QLatin1String(list)).arg(index).arg(disabled);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return QPixmap::fromImage(*it);
  QImage pix = Render(size, [&](QPainter &p, double s) { draw(p, s, index); });
  // The disabled look is made from the finished drawing and stored under its own key, so the Draw
  // functions need not know about it.
  if (disabled) pix = Greyed(pix);
  cache.insert(key, pix);
  return QPixmap::fromImage(pix);
}

// Giving the disabled picture explicitly keeps Qt from deriving one of its own from the normal
// picture.
QIcon Twins(const QPixmap &normal, const QPixmap &disabled) {
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(disabled, QIcon::Disabled);
  return icon;
}

// Both looks at the list's size and drawn afresh at twice the size, so a
// 200 % screen gets sharp lines instead of an enlarged small picture.
QIcon SharpTwins(const char *list, int index, int size, int count, void (*draw)(QPainter &, double, int)) {
  QIcon icon = Twins(Cached(list, index, false, size, count, draw), Cached(list, index, true, size, count, draw));
  // The longer name keeps the double size apart in the cache: "Main16" holds 16 pixel pictures and
  // "Main16@2x" those of 32. The array must stay alive during both calls below, which receive only
  // a pointer to its characters.
  const QByteArray large = QByteArray(list) + "@2x";
  icon.addPixmap(Cached(large.constData(), index, false, size * 2, count, draw), QIcon::Normal);
  icon.addPixmap(Cached(large.constData(), index, true, size * 2, count, draw), QIcon::Disabled);
  return icon;
}

}  // namespace

QPixmap Main43(int index, bool disabled) { return Cached("Main43", index, disabled, 43, Main43Count, DrawMain43); }
QIcon Main43Icon(int index) { return SharpTwins("Main43", index, 43, Main43Count, DrawMain43); }

QPixmap Main16(int index) { return Cached("Main16", index, false, 16, Main16Count, DrawMain16); }
QIcon Main16Icon(int index) { return SharpTwins("Main16", index, 16, Main16Count, DrawMain16); }

QPixmap Control16(int index, bool disabled) {
  return Cached("Control16", index, disabled, 16, Control16Count, DrawControl16);
}
QIcon Control16Icon(int index) { return SharpTwins("Control16", index, 16, Control16Count, DrawControl16); }

QPixmap Main64(int index) { return Cached("Main64", index, false, 64, Main64Count, DrawMain64); }

QPixmap Category(int index) {
  // Other than in the lists above, a bad index falls back to the first picture, so a category is
  // never left without one.
  if (index < 0 || index >= CategoryCount) index = 0;
  return Cached("Category", index, false, 24, CategoryCount, DrawCategory);
}

// Not cached: each call draws the picture anew at the size asked for.
QImage AppIcon(int size) {
  return Render(size, [](QPainter &p, double s) {
    QLinearGradient back(0, 0, 0, s);
    back.setColorAt(0, QColor(0x4c, 0x8b, 0xe0));
    back.setColorAt(1, QColor(0x24, 0x5d, 0xb0));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
    FilmStrip(p, s, QRectF(s * 0.14, s * 0.2, s * 0.52, s * 0.42));
    // The arrow: from the film to the converted file.
    p.setBrush(kGreen);
    // The rim grows with the icon but never gets thinner than one pixel: at 16 pixels s / 32 would
    // be 0.5 and is raised to 1, at 256 it is 8.
    p.setPen(QPen(Qt::white, qMax(1.0, s / 32.0)));
    // The shaft runs from 0.58 to 0.78 and the head from 0.46 to 0.9, both centred on the tip's
    // height of 0.68. It is drawn after the film and covers its lower right corner.
    p.drawPolygon(QPolygonF({QPointF(s * 0.42, s * 0.58), QPointF(s * 0.62, s * 0.58), QPointF(s * 0.62, s * 0.46),
                             QPointF(s * 0.88, s * 0.68), QPointF(s * 0.62, s * 0.9), QPointF(s * 0.62, s * 0.78),
                             QPointF(s * 0.42, s * 0.78)}));
  });
}

QIcon AppIconSet() {
  QIcon icon;
  // Each size is drawn for itself instead of being scaled, so lines and the arrow's rim suit the
  // small icons too.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(AppIcon(size)));
  return icon;
}

QPixmap PlayBig() {
  // Drawn once, on the first call, and kept as an image; only the pixmap is made again each time.
  // The disc's opacity of 130 out of 255 lets about half of what lies beneath show through.
  static const QImage pix = Render(70, [](QPainter &p, double s) {
    p.setPen(QPen(QColor(255, 255, 255, 220), 3));
    p.setBrush(QColor(0, 0, 0, 130));
    // The inset of 3 pixels leaves room for the outer half of the 3 pixel rim, which would
    // otherwise be cut off at the image's edge.
    p.drawEllipse(QRectF(3, 3, s - 6, s - 6));
    Triangle(p, s, 0.54, 0.5, 0.2, QColor(255, 255, 255, 235));
  });
  return QPixmap::fromImage(pix);
}

}  // namespace UnitIcons
