#pragma once
// The text watermark drawn onto every output picture of a task, by the rule
// of the window program's conversion: the font is set on the first picture
// (nothing is drawn on it), the text is drawn from the second picture on with
// its top-left corner at Left % of the source width and Top % of the source
// height, without a background.
//
// Threads: Draw runs on the encoder's worker thread of the task; the object
// is made on the user-interface thread before the task starts and is only
// read afterwards (apart from the font, which only Draw touches).
#include <QFont>
#include <QColor>
#include <QString>

class QImage;
class TWarterMarkEft;

class TCliWaterMarkPainter {
 public:
  // sourceSize: the source's frame size "WxH" (the position follows it).
  TCliWaterMarkPainter(const TWarterMarkEft &mark, const QString &sourceSize);

  void Draw(QImage &picture, int frameNo);
  bool PositionKnown() const { return FPositionKnown; }

 private:
  void ChooseFont();

  QString FText;
  QString FFontName;
  int FFontSize = 0;
  uint32_t FFontColor = 0;
  int FFontStyle = 0;
  int FX = 0, FY = 0;
  bool FPositionKnown = false;
  bool FFontChosen = false;
  QFont FFont;
  QColor FColor;
};
