/*
 * Turns an item's watermark settings into a stamp and draws its text at a size and place relative
 * to the picture. MakeWaterMarkStamp gathers the settings, and PlaceWaterMark then scales them for
 * each picture rectangle. From there the text goes either straight onto an image through
 * DrawWaterMarkStamp or into a separate transparent image that TWaterMarkOverlay caches. Both ways
 * share the placing and drawing code, so a change there affects both.
 */
#include "UnitWaterMarkStamp.h"

#include "EntyMediaInfo.h"
#include "UnitOptionBuilder.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

// The rectangle the text is laid out in, with its top-left corner at origin.
QRect TextArea(QPoint origin, QSize picture) {
  // The text is aligned to the top left and not clipped to this rectangle, so its origin is what
  // fixes the place.
  return QRect(origin, QSize(qMax(1, picture.width() * 4), qMax(1, picture.height() * 4)));
}

void DrawText(QPainter &painter, const TWaterMarkStamp &stamp, const QFont &font, const QRect &area) {
  painter.setFont(font);
  painter.setPen(stamp.Color);
  painter.drawText(area, TextFlags, stamp.Text);
}

// The text alone on a transparent image, and where that image goes on the
// picture; the margin takes what antialiasing and slanted glyphs draw
// beyond the text's box.
TWaterMarkPlace PlaceOn(const TWaterMarkStamp &stamp, const QRect &picture) {
  return PlaceWaterMark(stamp.Font, stamp.Left, stamp.Top, picture);
}

TVideoOverlay MakeOverlay(const TWaterMarkStamp &stamp, const QRect &picture) {
  const TWaterMarkPlace place = PlaceOn(stamp, picture);
  // A painter needs a device to measure with; one pixel is enough, as the real image's size
  // follows from the result.
  QImage measure(1, 1, QImage::Format_ARGB32_Premultiplied);
  QRect box;
  {
    QPainter painter(&measure);
    painter.setFont(place.Font);
    box = painter.boundingRect(TextArea(QPoint(0, 0), picture.size()), TextFlags, stamp.Text);
  }
  // A 24-pixel font gets 24 / 2 + 2 = 14 pixels on each side.
  const int margin = place.Font.pixelSize() / 2 + 2;
  const QPoint origin = place.TopLeft;
  const QPoint imageAt(origin.x() + box.left() - margin, origin.y() + box.top() - margin);
  auto image = std::make_shared<QImage>(box.width() + 2 * margin, box.height() + 2 * margin,
                                        QImage::Format_ARGB32_Premultiplied);
  image->fill(Qt::transparent);
  {
    QPainter painter(image.get());
    // The picture's edges, moved into the overlay's coordinates: a picture at (0, 60) with the
    // overlay at (-4, 50) gives a clip starting at (4, 10).
    painter.setClipRect(picture.translated(-imageAt));
    DrawText(painter, stamp, place.Font, TextArea(origin - imageAt, picture.size()));
  }
  TVideoOverlay overlay;
  overlay.Image = std::move(image);
  overlay.X = imageAt.x();
  overlay.Y = imageAt.y();
  return overlay;
}
}  // namespace

TWaterMarkPlace PlaceWaterMark(const QFont &font, double left, double top, const QRect &picture) {
  // pixelSize() is -1 for a font set in points, which is then converted at 96 dpi: 18 points
  // become 24 pixels.
  const double designPixels = font.pixelSize() > 0 ? font.pixelSize() : qMax(1.0, font.pointSizeF()) * 96.0 / 72.0;
  TWaterMarkPlace place;
  place.Font = font;
  // Those 24 pixels become 48 on a picture 520 high, twice the design height; a tiny picture still
  // gets 1.
  place.Font.setPixelSize(qMax(1, int(std::lround(designPixels * picture.height() / WaterMarkDesignHeight))));
  // Adding the picture's own corner keeps the text inside the picture when bars surround it: 10
  // percent of a width of 640 is 64 pixels from the picture's left edge.
  place.TopLeft = picture.topLeft() + QPoint(int(std::trunc(picture.width() * left / 100.0)),
                                             int(std::trunc(picture.height() * top / 100.0)));
  return place;
}

void SetWaterMarkFont(const TWarterMarkEft &wm, TWaterMarkStamp &stamp) {
  auto pixels = [](int points) { return qMax(1, int(std::lround(points * 96.0 / 72.0))); };
  // Without a name or with size 0 the other choices, colour included, are ignored as well.
  if (!wm.FontName.isEmpty() && wm.FontSize != 0) {
    stamp.Font = QFont(wm.FontName);
    // A negative size counts by its magnitude.
    stamp.Font.setPixelSize(pixels(qAbs(wm.FontSize)));
    stamp.Font.setBold(wm.FontStyle & fsBold);
    stamp.Font.setItalic(wm.FontStyle & fsItalic);
    stamp.Font.setUnderline(wm.FontStyle & fsUnderline);
    stamp.Font.setStrikeOut(wm.FontStyle & fsStrikeOut);
    // The lowest byte is red: 0xFF8000 gives red 0, green 128 and blue 255.
    stamp.Color = QColor(wm.FontColor & 0xFF, (wm.FontColor >> 8) & 0xFF, (wm.FontColor >> 16) & 0xFF);
  } else {
    stamp.Font = DefaultWaterMarkFont();
    stamp.Color = QColor(255, 255, 255);
  }
}

QFont DefaultWaterMarkFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(int(std::lround(18 * 96.0 / 72.0)));
  font.setBold(true);
  return font;
}

TWaterMarkStamp MakeWaterMarkStamp(const TMediaInfo &item, QString *why) {
  TWaterMarkStamp stamp;
  if (!item.WaterMarkEft) return stamp;
  const TWarterMarkEft &wm = *item.WaterMarkEft;
  int w = 0, h = 0;
  // The size serves only as a check here; the stamp holds percentages and is scaled later to the
  // picture drawn on.
  if (!SplitFrameSize(item.SourceSize, w, h) || h <= 0) {
    if (why)
      *why = QCoreApplication::translate("UnitWaterMarkStamp", "***%1: 画面尺寸 \"%2\" 无法识别, 不添加水印")
                 .arg(item.FileName, item.SourceSize);
    return stamp;
  }
  stamp.HasWatermark = true;
  stamp.Text = wm.Text;
  stamp.Left = double(wm.Left);
  stamp.Top = double(wm.Top);
  SetWaterMarkFont(wm, stamp);
  return stamp;
}

QPoint WaterMarkPosition(const TWaterMarkStamp &stamp, QSize picture) {
  return PlaceOn(stamp, QRect(QPoint(0, 0), picture)).TopLeft;
}

QFont WaterMarkFont(const TWaterMarkStamp &stamp, QSize picture) {
  return PlaceOn(stamp, QRect(QPoint(0, 0), picture)).Font;
}

void DrawWaterMarkStamp(const TWaterMarkStamp &stamp, QImage &image, int frameNo, QRect area) {
  if (!stamp.HasWatermark || frameNo <= 1 || image.isNull()) return;
  if (area.isEmpty()) area = image.rect();
  const TWaterMarkPlace place = PlaceOn(stamp, area);
  QPainter painter(&image);
  painter.setClipRect(area);
  DrawText(painter, stamp, place.Font, TextArea(place.TopLeft, area.size()));
}

TVideoOverlay TWaterMarkOverlay::For(QSize frame, int frameNo, QRect picture) const {
  if (!FStamp.HasWatermark || frameNo <= 1 || frame.isEmpty()) return TVideoOverlay();
  if (picture.isEmpty()) picture = QRect(QPoint(0, 0), frame);
  std::lock_guard<std::mutex> guard(FLock);
  // Position counts as well as size, because the overlay's X and Y depend on it. FMadeFor starts
  // as an empty rectangle, which the picture can't be at this point, so the first call builds the
  // overlay.
  if (FMadeFor != picture) {
    FMade = MakeOverlay(FStamp, picture);
    FMadeFor = picture;
  }
  // The image is held by a shared pointer, so an overlay handed out earlier keeps its pixels when
  // a new one is made.
  return FMade;
}

TVideoOverlay TWaterMarkOverlay::For(const THookInfo &info) const {
  return For(QSize(info.Width, info.Height), info.FrameNo,
             QRect(info.PictureX, info.PictureY, info.PictureWidth, info.PictureHeight));
}
