#pragma once
// The shape of a converted picture: from the source's coded size, its pixel
// shape (sample aspect ratio) and display rotation, the crop margins, the
// requested frame size and the zoom mode, the output size and the filters
// that make it. Pure code, so every case can be checked without a file.
//
// Shapes are worked in display space: the zoom mode fits the source's
// display rectangle into the output's, and the output's pixel shape says
// what the picture is, so anamorphic sources and outputs keep their shape.
//
// Order of the work: the picture is turned upright, the margins are cut
// from the upright picture (the one the user sees and sets them on), then
// it is brought to the output size.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ff {

enum class TZoomMode {
  Stretch,    // fill the frame, the shape follows the frame
  Letterbox,  // fit inside the frame, black bars on the free sides
  CropFill,   // fill the frame, the overhang cut off around the centre
};

// "stretch", "letterbox", "crop" (letter case ignored); empty: Stretch.
// False for any other text.
bool ParseZoomMode(const QString &text, TZoomMode &mode);

struct TVideoGeometryIn {
  int Width = 0, Height = 0;      // coded size of the source
  int SarNum = 0, SarDen = 0;     // pixel shape; 0: square
  int Rotation = 0;               // clockwise degrees to show it upright: 0, 90, 180, 270
  int CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;  // pixels of the upright picture
  int OutWidth = 0, OutHeight = 0;  // requested frame size; 0: the (cropped, upright) source's
  bool SizeIsSource = false;      // the requested size names the source's own (cropped) size
  TZoomMode Zoom = TZoomMode::Stretch;
  // Display shapes (width:height) the output may have; the one nearest the
  // source's display shape is taken (a disc offers 4:3 and 16:9). None: a
  // stretched picture keeps the source's display shape, a letterboxed or
  // cropped one fills the requested frame at square pixels.
  QList<QPair<int, int>> DisplayShapes;
  bool EvenWidth = true, EvenHeight = true;  // the pixel format halves the colour planes that way
  // The encoder's limits: its smallest picture that decodes and the multiple its sides must be.
  int MinWidth = 2, MinHeight = 2, Align = 1;
};

struct TVideoGeometry {
  int Width = 0, Height = 0;      // of the output picture
  int SarNum = 1, SarDen = 1;     // of the output picture
  int DarNum = 1, DarDen = 1;     // its display shape
  QStringList Upright;            // the rotation and the crop: the source as the user set it up
  QStringList Fit;                // scaling, padding, centre cut, pixel shape: to the output size
  bool ScaledUp = false;          // smaller than the encoder's minimum, brought up keeping its shape
  // Where the source's picture lies in the output frame (output pixels): the
  // whole frame, but for the bars of a letterbox. Drawn effects go on it.
  int PictureX = 0, PictureY = 0, PictureWidth = 0, PictureHeight = 0;
  QStringList Filters() const { return Upright + Fit; }
};

// The clockwise rotation (0, 90, 180, 270) that a display matrix asks for,
// from its angle in degrees as av_display_rotation_get gives it (counter-
// clockwise); angles that are not a quarter turn count as 0.
int RotationFromMatrixAngle(double angle);

TVideoGeometry ComputeVideoGeometry(const TVideoGeometryIn &in);

}  // namespace ff
