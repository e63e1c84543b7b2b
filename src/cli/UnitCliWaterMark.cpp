/*
 * Draws a text onto pictures at a position worked out once from the source's frame size. The
 * constructor fixes the position, the first Draw fixes font and colour, and later calls reuse
 * them.
 */
#include "UnitCliWaterMark.h"

#include "EntyWaterMarkEft.h"
#include "UnitOptionBuilder.h"

#include <QImage>
#include <QPainter>
#include <cmath>

TCliWaterMarkPainter::TCliWaterMarkPainter(const TWarterMarkEft &mark, const QString &sourceSize)
    : FText(mark.Text), FFontName(mark.FontName), FFontSize(mark.FontSize), FFontColor(mark.FontColor),
      FFontStyle(mark.FontStyle) {
  int w = 0, h = 0;
  FPositionKnown = SplitFrameSize(sourceSize, w, h);
  if (FPositionKnown) {
    // Cut towards zero: 10 % of a width of 854 is 85.4 and gives 85.
    FX = int(std::trunc(double(w) * double(mark.Left) / 100.0));
    FY = int(std::trunc(double(h) * double(mark.Top) / 100.0));
  }
}

void TCliWaterMarkPainter::ChooseFont() {
  FFontChosen = true;
  // A missing name or a size of 0 discards the colour and style as well, and white bold Tahoma is
  // used.
  if (!FFontName.isEmpty() && FFontSize != 0) {
    // Red is in the lowest byte, then green, then blue: 0x0000FF is pure red.
    FColor = QColor(int(FFontColor & 0xFF), int(FFontColor >> 8 & 0xFF), int(FFontColor >> 16 & 0xFF));
    FFont = QFont(FFontName);
    FFont.setPointSize(FFontSize);
    FFont.setBold(FFontStyle & fsBold);
    FFont.setItalic(FFontStyle & fsItalic);
    FFont.setUnderline(FFontStyle & fsUnderline);
    FFont.setStrikeOut(FFontStyle & fsStrikeOut);
  } else {
    FColor = QColor(255, 255, 255);
    FFont = QFont(QStringLiteral("Tahoma"));
    FFont.setPointSize(18);
    FFont.setBold(true);
  }
}

void TCliWaterMarkPainter::Draw(QImage &picture, int frameNo) {
  if (!FFontChosen) ChooseFont();
  if (frameNo <= 1) return;
  // A source size that is not WxH gives no position: the picture stays as it is.
  if (!FPositionKnown || picture.isNull()) return;
  QPainter painter(&picture);
  painter.setFont(FFont);
  painter.setPen(FColor);
  const QFontMetrics metrics(FFont, &picture);
  // drawText expects the baseline while FY is the top of the text, so the ascent is added.
  painter.drawText(QPoint(FX, FY + metrics.ascent()), FText);
}
