#pragma once
// The probe: what a media row learns from the decoder that opened its file.
// Plain code over TMediaInfo, usable without widgets.
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class QImage;
class QPainter;
class TFFDecoder;
class TMediaInfo;

struct TProbeResult {
  QString SourceFileName;   // the path the decoder opened
  int64_t Duration = -1;    // microseconds, -1 when the file gives none
  bool HasThumbnail = false;
  int Rotation = 0;         // clockwise degrees that show the picture upright
  QStringList Log;          // lines for the log (thumbnail failures)
};

// Fills FilePath, FileName, LengthText, FormatName, FileSizeText, InfoText
// and SourceSize of item from an open decoder, and decodes the first picture
// into thumbnail when the file has video. SourceSize is the size of the
// picture as shown: a stream with a display rotation of a quarter turn has
// its sides swapped.
TProbeResult ProbeMedia(TFFDecoder &decoder, TMediaInfo &item, QImage &thumbnail);
// The same without a thumbnail, for a front end that shows none: nothing is
// read from the file, so an encoder task can take the decoder's open file over.
TProbeResult ProbeMedia(TFFDecoder &decoder, TMediaInfo &item);

// Item 2 (from 0) of the comma-list split of the text after ": Video: ".
QString SourceSizeFromInfo(const QString &infoText);

// The rectangle inside dest into which a picture of the given size is
// stretched keeping its shape (equal margins on the short side); empty
// when the picture has no area.
QRect FitPictureRect(const QRect &dest, int pictureWidth, int pictureHeight);
// Stretches bitmap into the canvas's clip rectangle (or dest when the
// canvas has no clip) by FitPictureRect.
void FitPicture(QPainter &canvas, const QRect &dest, const QImage &bitmap);
