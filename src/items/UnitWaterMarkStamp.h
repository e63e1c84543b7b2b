#pragma once
// The text watermark as the conversion draws it onto the output pictures of
// one task: made from the item on the user-interface thread when the task is
// created, then only read on the task's worker thread. The font is the
// chosen one, else white bold 18-point Tahoma; nothing is drawn on the first
// picture. The text keeps the share of the picture it has in the effects
// editor, whatever the output size: PlaceWaterMark is the one rule the
// editor's sample and the conversion both follow. It is drawn without a
// background, cut at the picture's edges (never into letterbox bars).
#include "FFOptions.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <mutex>

class QImage;
class TMediaInfo;
class TWarterMarkEft;

// A font's size is meant for a picture this many pixels high: the effects
// editor's panel, on which the user picks it. On any other picture the text
// grows or shrinks with the picture's height.
constexpr int WaterMarkDesignHeight = 260;

struct TWaterMarkPlace {
  QFont Font;      // sized in pixels for the picture
  QPoint TopLeft;  // the text's top-left corner, on the surface drawn on
};
// The text's size and place on a picture lying at `picture` on the surface
// drawn on (the editor's crop box, the output frame inside its bars): the
// font's points (or pixels) at WaterMarkDesignHeight scaled to the picture's
// height, the corner at left % of its width and top % of its height.
TWaterMarkPlace PlaceWaterMark(const QFont &font, double left, double top, const QRect &picture);

struct TWaterMarkStamp {
  bool HasWatermark = false;
  QString Text;
  double Left = 0, Top = 0;  // percent of the picture's width and height
  QFont Font;                // sized for a picture WaterMarkDesignHeight high
  QColor Color;
};

// No watermark when the item has none or its source size is not WxH (then
// why, when given, gets a log line saying so).
TWaterMarkStamp MakeWaterMarkStamp(const TMediaInfo &item, QString *why = nullptr);
// The font without a chosen one: bold 18-point Tahoma (drawn white), sized
// for a picture WaterMarkDesignHeight high.
QFont DefaultWaterMarkFont();
// The font of a task: the chosen one, else the default, with points taken
// at the screen's 96 dpi.
void SetWaterMarkFont(const TWarterMarkEft &wm, TWaterMarkStamp &stamp);
// The text's top-left corner and font on a picture of this size.
QPoint WaterMarkPosition(const TWaterMarkStamp &stamp, QSize picture);
QFont WaterMarkFont(const TWaterMarkStamp &stamp, QSize picture);
// Draws onto the part `area` of image (the whole image when empty); frameNo
// counts from 1.
void DrawWaterMarkStamp(const TWaterMarkStamp &stamp, QImage &image, int frameNo, QRect area = QRect());

// The watermark of one task as the overlay its picture hook hands the
// encoder: the text drawn once into an image with alpha for each picture
// size, which the encoder blends into its own picture. For calls from the
// task's worker thread while the user-interface thread may hold the object.
class TWaterMarkOverlay {
 public:
  explicit TWaterMarkOverlay(TWaterMarkStamp stamp) : FStamp(std::move(stamp)) {}
  const TWaterMarkStamp &Stamp() const { return FStamp; }
  // None on the first picture and without a watermark. frame is the
  // encoded picture's size, picture where the source's picture lies in it
  // (the whole frame when empty).
  TVideoOverlay For(QSize frame, int frameNo, QRect picture = QRect()) const;
  // The same for a picture the engine hands its output hook.
  TVideoOverlay For(const THookInfo &info) const;

 private:
  TWaterMarkStamp FStamp;
  mutable std::mutex FLock;   // guards the two below; never held across a picture's conversion
  mutable QRect FMadeFor;
  mutable TVideoOverlay FMade;
};
