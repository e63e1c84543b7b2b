/*
 * Collects what a media row shows from an already opened decoder: names, length, format, sizes
 * and, on request, a first picture turned upright. The format, file size and picture size are cut
 * out of the decoder's info text by their labels, while duration, rotation and sample values come
 * from its stream record. The thumbnail variant runs the plain one first, because it needs the
 * rotation found there. Separately, a picture can be scaled into a rectangle with its proportions
 * kept and painted there.
 */
#include "UnitMediaProbe.h"

#include "EntyMediaInfo.h"
#include "FFDecoder.h"
#include "UnitCommaText.h"
#include "UnitTools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// The context has to match the one in the QT_TRANSLATE_NOOP marks below, or the translations are
// not found.
QString Text(const char *source) { return QCoreApplication::translate("UnitMediaProbe", source); }

QString NamePart(const QString &path) {
  // Both separators: paths may come from either convention.
  const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  // Without a separator slash is -1, so mid(0) returns the whole text.
  return path.mid(slash + 1);
}
}  // namespace

QString SourceSizeFromInfo(const QString &infoText) {
  const QString video = TPFTools::ExtractBetween(infoText, QStringLiteral(": Video: "), CRLF);
  const QStringList items = ParseCommaText(video);
  return items.size() > 2 ? items.at(2) : QString();
}

namespace {
// The size the picture is shown (and cropped) at: a quarter turn swaps the sides.
QString UprightSize(const QString &codedSize, int rotation) {
  // At 90 degrees 1920x1080 becomes 1080x1920. A text that does not split into two parts, such as
  // an empty one, comes back unchanged.
  if (rotation != 90 && rotation != 270) return codedSize;
  const QStringList wh = codedSize.split(QLatin1Char('x'));
  return wh.size() == 2 ? wh[1] + QLatin1Char('x') + wh[0] : codedSize;
}

// Quarter turns without filtering, as the players show the picture.
QImage TurnUpright(const QImage &image, int rotation) {
  if (rotation == 90 || rotation == 270) return image.transformed(QTransform().rotate(rotation));
  // Mirroring on both axes equals a half turn; an angle that is no quarter turn leaves the picture
  // as it is.
  if (rotation == 180) return image.mirrored(true, true);
  return image;
}
// The stream's line gives the coded size; what the user sees is turned.
QString ShownSizeLines(const QString &uprightSize, int rotation) {
  const QString turn = rotation ? Text(QT_TRANSLATE_NOOP("UnitMediaProbe", "顺时针 %1°")).arg(rotation)
                                : Text(QT_TRANSLATE_NOOP("UnitMediaProbe", "无"));
  QString lines = CRLF + Text(QT_TRANSLATE_NOOP("UnitMediaProbe", "显示尺寸: %1")).arg(uprightSize) + CRLF;
  lines += Text(QT_TRANSLATE_NOOP("UnitMediaProbe", "旋转: %1")).arg(turn) + CRLF;
  return lines;
}
}  // namespace

// Hours, minutes and seconds; a clip shorter than a second shows its tenths
// too (00:00:00.5), so it does not look empty.
static QString LengthText(int64_t duration) {
  if (duration > 0 && duration < 1000000) {
    // Rounds to the nearest tenth but not below 1: 20000 gives 1 and 540000 gives 5. From 950000
    // on the result is 10, which no longer fits one digit, so the general format below takes over.
    const int64_t tenths = qMax<int64_t>(1, (duration + 50000) / 100000);
    if (tenths < 10) return QStringLiteral("00:00:00.%1").arg(tenths);
  }
  return TPFTools::FormatTime(qMax<int64_t>(duration, 0)).left(8);
}

TProbeResult ProbeMedia(TFFDecoder &decoder, TMediaInfo &item) {
  TProbeResult result;
  // InfoText has to be filled first: the format, file size and picture size are extracted from it
  // further down.
  item.InfoText = decoder.FileInfoText();
  result.SourceFileName = decoder.SourceFileName();
  item.FilePath = result.SourceFileName;
  item.FileName = NamePart(item.FilePath);

  const TFileStreamInfo info = decoder.ReadFileInfo();
  result.Duration = info.Duration;
  item.LengthText = LengthText(result.Duration);

  item.FormatName = TPFTools::ExtractBetween(item.InfoText, QStringLiteral("Format Name:"), CRLF);
  item.FileSizeText = TPFTools::ExtractBetween(item.InfoText, QStringLiteral("File Size:"), CRLF);

  item.SourceSampleRate = info.SampleRate;
  item.SourceSampleBits = info.SampleBits;
  result.Rotation = info.Rotation;
  if (decoder.VideoStreamCount() > 0) {
    // Set before the lines are appended, since they quote it. Without a video stream SourceSize
    // keeps its earlier value.
    item.SourceSize = UprightSize(SourceSizeFromInfo(item.InfoText), info.Rotation);
    item.InfoText += ShownSizeLines(item.SourceSize, info.Rotation);
  }
  return result;
}

TProbeResult ProbeMedia(TFFDecoder &decoder, TMediaInfo &item, QImage &thumbnail) {
  TProbeResult result = ProbeMedia(decoder, item);
  if (decoder.VideoStreamCount() <= 0) return result;
  // A failed decode or copy costs only the thumbnail: the item stays filled, HasThumbnail stays
  // false and the reason goes to Log.
  if (!decoder.DecodeNextPicture(-1)) {
    result.Log << Text(QT_TRANSLATE_NOOP("UnitMediaProbe", "***解码出现错误: %1")).arg(decoder.LastErrorText());
    return result;
  }
  if (!decoder.CopyPictureTo(thumbnail)) {
    result.Log << Text(QT_TRANSLATE_NOOP("UnitMediaProbe", "***添加到位图失败, 错误: %1")).arg(decoder.LastErrorText());
    // Discards whatever the failed copy may have left, so the caller gets a null image.
    thumbnail = QImage();
    return result;
  }
  thumbnail = TurnUpright(thumbnail, result.Rotation);
  result.HasThumbnail = true;
  return result;
}

QRect FitPictureRect(const QRect &dest, int pictureWidth, int pictureHeight) {
  if (int64_t(pictureWidth) * pictureHeight == 0 || dest.width() <= 0 || dest.height() <= 0) return {};
  const double ex = double(pictureWidth) / dest.width();
  const double ey = double(pictureHeight) / dest.height();
  // std::nearbyint rounds halves to the even neighbour (default rounding mode).
  QRect target = dest;
  // The larger ratio belongs to the side that fills dest; the other side gets the margins. For
  // 1920x1080 in 400x400 the ratios are 4.8 and 2.7, so the height becomes 225, the margin 87.5
  // rounds to 88, and 224 rows remain.
  if (ex >= ey) {
    const int g = int(std::nearbyint((dest.height() - pictureHeight / ex) / 2));
    target.setTop(dest.top() + g);
    target.setBottom(dest.bottom() - g);
  } else {
    const int g = int(std::nearbyint((dest.width() - pictureWidth / ey) / 2));
    target.setLeft(dest.left() + g);
    target.setRight(dest.right() - g);
  }
  return target;
}

void FitPicture(QPainter &canvas, const QRect &dest, const QImage &bitmap) {
  const QRect d = canvas.hasClipping() ? canvas.clipBoundingRect().toAlignedRect() : dest;
  const QRect target = FitPictureRect(d, bitmap.width(), bitmap.height());
  if (target.isEmpty()) return;
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  canvas.drawImage(target, bitmap);
}
