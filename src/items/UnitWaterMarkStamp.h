#pragma once
// The text watermark as the conversion draws it onto the output pictures of
// one task: made from the item on the user-interface thread when the task is
// created, then only read on the task's worker thread. The font is the
// chosen one, else white bold 18-point Tahoma; nothing is drawn on the first
// picture. The text keeps the share of the picture it has in the effects
// editor, whatever the output size: its top-left corner sits at Left % of
// the width and Top % of the height of the picture drawn on, and the font
// grows or shrinks with that picture's height against the source's. It is
// drawn without a background.
#include "FFOptions.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <mutex>

class QImage;
class TMediaInfo;
class TWarterMarkEft;

struct TWaterMarkStamp {
  bool HasWatermark = false;
  QString Text;
  double Left = 0, Top = 0;  // percent of the picture's width and height
  int SourceHeight = 0;      // Font's size is for a picture this high
  QFont Font;
  QColor Color;
};

// No watermark when the item has none or its source size is not WxH (then
// why, when given, gets a log line saying so).
TWaterMarkStamp MakeWaterMarkStamp(const TMediaInfo &item, QString *why = nullptr);
// The font of a task: the chosen one, else white bold 18-point Tahoma, with
// points taken at the screen's 96 dpi.
void SetWaterMarkFont(const TWarterMarkEft &wm, TWaterMarkStamp &stamp);
// The text's top-left corner and font on a picture of this size.
QPoint WaterMarkPosition(const TWaterMarkStamp &stamp, QSize picture);
QFont WaterMarkFont(const TWaterMarkStamp &stamp, QSize picture);
// Draws onto the whole picture; frameNo counts from 1.
void DrawWaterMarkStamp(const TWaterMarkStamp &stamp, QImage &picture, int frameNo);

// The watermark of one task as the overlay its picture hook hands the
// encoder: the text drawn once into an image with alpha for each picture
// size, which the encoder blends into its own picture. For calls from the
// task's worker thread while the user-interface thread may hold the object.
class TWaterMarkOverlay {
 public:
  explicit TWaterMarkOverlay(TWaterMarkStamp stamp) : FStamp(std::move(stamp)) {}
  const TWaterMarkStamp &Stamp() const { return FStamp; }
  // None on the first picture and without a watermark.
  TVideoOverlay For(QSize picture, int frameNo) const;

 private:
  TWaterMarkStamp FStamp;
  mutable std::mutex FLock;   // guards the two below; never held across a picture's conversion
  mutable QSize FMadeFor;
  mutable TVideoOverlay FMade;
};
