#include "UnitWaterMarkStamp.h"

#include "EntyMediaInfo.h"
#include "UnitOptionBuilder.h"

#include <QImage>
#include <QPainter>
#include <cmath>

void SetWaterMarkFont(const TWarterMarkEft &wm, TWaterMarkStamp &stamp) {
  auto pixels = [](int points) { return qMax(1, int(std::lround(points * 96.0 / 72.0))); };
  if (!wm.FontName.isEmpty() && wm.FontSize != 0) {
    stamp.Font = QFont(wm.FontName);
    stamp.Font.setPixelSize(pixels(qAbs(wm.FontSize)));
    stamp.Font.setBold(wm.FontStyle & fsBold);
    stamp.Font.setItalic(wm.FontStyle & fsItalic);
    stamp.Font.setUnderline(wm.FontStyle & fsUnderline);
    stamp.Font.setStrikeOut(wm.FontStyle & fsStrikeOut);
    stamp.Color = QColor(wm.FontColor & 0xFF, (wm.FontColor >> 8) & 0xFF, (wm.FontColor >> 16) & 0xFF);
  } else {
    stamp.Font = QFont(QStringLiteral("Tahoma"));
    stamp.Font.setPixelSize(pixels(18));
    stamp.Font.setBold(true);
    stamp.Color = QColor(255, 255, 255);
  }
}

TWaterMarkStamp MakeWaterMarkStamp(const TMediaInfo &item, QString *why) {
  TWaterMarkStamp stamp;
  if (!item.WaterMarkEft) return stamp;
  const TWarterMarkEft &wm = *item.WaterMarkEft;
  int w = 0, h = 0;
  if (!SplitFrameSize(item.SourceSize, w, h)) {
    if (why) *why = QStringLiteral("***%1: 画面尺寸 \"%2\" 无法识别, 不添加水印").arg(item.FileName, item.SourceSize);
    return stamp;
  }
  stamp.HasWatermark = true;
  stamp.Text = wm.Text;
  stamp.X = int(std::trunc(w * wm.Left / 100.0L));
  stamp.Y = int(std::trunc(h * wm.Top / 100.0L));
  SetWaterMarkFont(wm, stamp);
  return stamp;
}

void DrawWaterMarkStamp(const TWaterMarkStamp &stamp, QImage &picture, int frameNo) {
  if (!stamp.HasWatermark || frameNo <= 1 || picture.isNull()) return;
  QPainter painter(&picture);
  painter.setFont(stamp.Font);
  painter.setPen(stamp.Color);
  const QRect area(stamp.X, stamp.Y, qMax(1, picture.width() * 4), qMax(1, picture.height() * 4));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, stamp.Text);
}
