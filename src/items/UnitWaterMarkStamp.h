#pragma once
// The text watermark as the conversion draws it onto the output pictures of
// one task: made from the item on the user-interface thread when the task is
// created, then only read by the encoder's picture hook on the worker thread.
// The font is the chosen one, else white bold 18-point Tahoma; nothing is
// drawn on the first picture; the text's top-left corner sits at Left % of
// the source width and Top % of the source height, without a background.
#include <QColor>
#include <QFont>
#include <QString>

class QImage;
class TMediaInfo;
class TWarterMarkEft;

struct TWaterMarkStamp {
  bool HasWatermark = false;
  QString Text;
  int X = 0, Y = 0;       // top-left of the text, from the source's frame size
  QFont Font;
  QColor Color;
};

// No watermark when the item has none or its source size is not WxH (then
// why, when given, gets a log line saying so).
TWaterMarkStamp MakeWaterMarkStamp(const TMediaInfo &item, QString *why = nullptr);
// The font of a task: the chosen one, else white bold 18-point Tahoma, with
// points taken at the screen's 96 dpi.
void SetWaterMarkFont(const TWarterMarkEft &wm, TWaterMarkStamp &stamp);
// The picture hook's drawing; frameNo counts from 1.
void DrawWaterMarkStamp(const TWaterMarkStamp &stamp, QImage &picture, int frameNo);
