#include "FFVideoGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numeric>

namespace ff {

namespace {
// Even, rounding down, 0 allowed: offsets of 4:2:0 pictures.
int EvenOffset(int v) { return v > 0 ? 2 * (v / 2) : 0; }

// Even and at least 2, rounding to the nearest.
int EvenNearest(double v) { return std::max(2, 2 * int(std::lround(v / 2.0))); }

void Reduce(int &num, int &den) {
  const int g = std::gcd(num, den);
  if (g > 1) num /= g, den /= g;
}

struct AVRationalLike {
  int Num = 1, Den = 1;
};

// num/den reduced, both brought under 65536 (what containers store) with the nearest fraction.
AVRationalLike ReduceLimited(int64_t num, int64_t den) {
  const int64_t g = std::gcd(num, den);
  if (g > 1) num /= g, den /= g;
  while (num > 65535 || den > 65535) {
    num = (num + 1) / 2;
    den = (den + 1) / 2;
  }
  return {int(std::max<int64_t>(1, num)), int(std::max<int64_t>(1, den))};
}

// A display shape as a fraction: exact for the shapes pictures have
// (4:3, 16:9, 1.85 ...), close for any other.
AVRationalLike ApproximateAspect(double aspect) {
  int bestNum = 1, bestDen = 1;
  double bestError = 1e9;
  for (int den = 1; den <= 1000; ++den) {
    const int num = int(std::lround(aspect * den));
    if (num <= 0) continue;
    const double error = std::fabs(double(num) / den - aspect);
    if (error < bestError - 1e-12) bestError = error, bestNum = num, bestDen = den;
    if (error < 1e-9) break;
  }
  return ReduceLimited(bestNum, bestDen);
}

void FillDisplayShape(TVideoGeometry &g) {
  const AVRationalLike d = ReduceLimited(int64_t(g.Width) * g.SarNum, int64_t(g.Height) * g.SarDen);
  g.DarNum = d.Num;
  g.DarDen = d.Den;
}

QString CropFilter(int w, int h, int x, int y) {
  return QStringLiteral("crop=w=%1:h=%2:x=%3:y=%4:exact=1").arg(w).arg(h).arg(x).arg(y);
}

QString ScaleFilter(int w, int h) { return QStringLiteral("scale=%1:%2").arg(w).arg(h); }

void AddRotation(int rotation, QStringList &filters) {
  if (rotation == 90) filters << QStringLiteral("transpose=clock");
  else if (rotation == 270) filters << QStringLiteral("transpose=cclock");
  else if (rotation == 180) filters << QStringLiteral("hflip") << QStringLiteral("vflip");
}

// v brought down to a multiple, and not below the minimum (rounded up to a multiple).
int AlignDown(int v, int multiple, int minimum) {
  const int aligned = v / multiple * multiple;
  return aligned >= minimum ? aligned : (minimum + multiple - 1) / multiple * multiple;
}

// A picture the encoder can write: one below its minimum is scaled up
// keeping its shape, then each side is brought to the multiple the encoder
// and the pixel format need. True when it was scaled up.
bool FitEncoderSize(const TVideoGeometryIn &in, int &w, int &h) {
  const bool up = w < in.MinWidth || h < in.MinHeight;
  if (up) {
    const double scale = std::max(double(in.MinWidth) / w, double(in.MinHeight) / h);
    w = int(std::ceil(w * scale));
    h = int(std::ceil(h * scale));
  }
  w = AlignDown(w, std::max(in.Align, in.EvenWidth ? 2 : 1), std::max(in.MinWidth, 2));
  h = AlignDown(h, std::max(in.Align, in.EvenHeight ? 2 : 1), std::max(in.MinHeight, 2));
  return up;
}

// Largest picture of display aspect a inside w x h (even sizes).
void FitInside(double a, int w, int h, int &fw, int &fh) {
  if (double(w) / h > a) {
    fh = h;
    fw = std::min(w, EvenNearest(h * a));
  } else {
    fw = w;
    fh = std::min(h, EvenNearest(w / a));
  }
}

// Smallest picture of display aspect a that covers w x h.
void Cover(double a, int w, int h, int &cw, int &ch) {
  if (double(w) / h > a) {
    cw = w;
    ch = std::max(h, EvenNearest(w / a));
  } else {
    ch = h;
    cw = std::max(w, EvenNearest(h * a));
  }
}
}  // namespace

bool ParseZoomMode(const QString &text, TZoomMode &mode) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty() || t == QLatin1String("stretch")) mode = TZoomMode::Stretch;
  else if (t == QLatin1String("letterbox")) mode = TZoomMode::Letterbox;
  else if (t == QLatin1String("crop")) mode = TZoomMode::CropFill;
  else return false;
  return true;
}

int RotationFromMatrixAngle(double angle) {
  if (!std::isfinite(angle)) return 0;
  // The matrix turns counter-clockwise; showing it upright turns clockwise.
  double theta = -angle;
  theta -= 360.0 * std::floor(theta / 360.0 + 0.9 / 360.0);
  for (int quarter : {90, 180, 270})
    if (std::fabs(theta - quarter) < 1.0) return quarter;
  return 0;
}

namespace {
// The display shape of the output: the listed one nearest the source's (by
// ratio), or none.
bool ChooseDisplayShape(const TVideoGeometryIn &in, double sourceAspect, int &num, int &den) {
  double best = 0;
  bool found = false;
  for (const auto &[n, d] : in.DisplayShapes) {
    if (n <= 0 || d <= 0) continue;
    const double distance = std::fabs(std::log(double(n) / d / sourceAspect));
    if (!found || distance < best) best = distance, num = n, den = d, found = true;
  }
  return found;
}

// The pixel shape that shows w x h pixels at num:den, reduced.
void PixelShapeFor(int num, int den, int w, int h, int &sarNum, int &sarDen) {
  AVRationalLike r = ReduceLimited(int64_t(num) * h, int64_t(den) * w);
  sarNum = r.Num;
  sarDen = r.Den;
}
}  // namespace

TVideoGeometry ComputeVideoGeometry(const TVideoGeometryIn &in) {
  TVideoGeometry g;
  AddRotation(in.Rotation, g.Upright);
  const bool quarter = in.Rotation == 90 || in.Rotation == 270;
  const int uprightW = (quarter ? in.Height : in.Width) - in.CropLeft - in.CropRight;
  const int uprightH = (quarter ? in.Width : in.Height) - in.CropTop - in.CropBottom;
  if (in.CropTop > 0 || in.CropBottom > 0 || in.CropLeft > 0 || in.CropRight > 0)
    g.Upright << CropFilter(uprightW, uprightH, in.CropLeft, in.CropTop);
  int sarNum = in.SarNum > 0 && in.SarDen > 0 ? in.SarNum : 1;
  int sarDen = in.SarNum > 0 && in.SarDen > 0 ? in.SarDen : 1;
  if (quarter) std::swap(sarNum, sarDen);
  Reduce(sarNum, sarDen);
  const double aspect = double(uprightW) * sarNum / sarDen / uprightH;  // the source's display shape
  int shapeNum = 0, shapeDen = 0;
  const bool chosenShape = ChooseDisplayShape(in, aspect, shapeNum, shapeDen);

  const bool sourceSize = in.SizeIsSource || in.OutWidth <= 0 || in.OutHeight <= 0;
  if (sourceSize) {
    // The source's own pixels and pixel shape, or the shape asked for; an odd row or column is cut.
    g.Width = uprightW;
    g.Height = uprightH;
    g.ScaledUp = FitEncoderSize(in, g.Width, g.Height);
    if (g.ScaledUp) g.Fit << ScaleFilter(g.Width, g.Height);
    else if (g.Width != uprightW || g.Height != uprightH) g.Fit << CropFilter(g.Width, g.Height, 0, 0);
    if (chosenShape) PixelShapeFor(shapeNum, shapeDen, g.Width, g.Height, sarNum, sarDen);
    g.SarNum = sarNum;
    g.SarDen = sarDen;
    g.Fit << QStringLiteral("setsar=%1/%2").arg(sarNum).arg(sarDen);
    g.PictureWidth = g.Width;
    g.PictureHeight = g.Height;
    FillDisplayShape(g);
    return g;
  }

  g.Width = in.OutWidth;
  g.Height = in.OutHeight;
  g.ScaledUp = FitEncoderSize(in, g.Width, g.Height);
  if (chosenShape) {
    PixelShapeFor(shapeNum, shapeDen, g.Width, g.Height, g.SarNum, g.SarDen);
  } else if (in.Zoom == TZoomMode::Stretch) {
    // As the ffmpeg tool's -s: the frame size changes, the display shape stays.
    const AVRationalLike shape = ApproximateAspect(aspect);
    PixelShapeFor(shape.Num, shape.Den, g.Width, g.Height, g.SarNum, g.SarDen);
  }
  // The source's display shape in output pixels.
  const double inFrame = aspect * g.SarDen / g.SarNum;
  g.PictureWidth = g.Width;
  g.PictureHeight = g.Height;
  switch (in.Zoom) {
    case TZoomMode::Stretch:
      g.Fit << ScaleFilter(g.Width, g.Height);
      break;
    case TZoomMode::Letterbox: {
      int fw = 0, fh = 0;
      FitInside(inFrame, g.Width, g.Height, fw, fh);
      g.Fit << ScaleFilter(fw, fh);
      if (fw != g.Width || fh != g.Height) {
        g.PictureX = EvenOffset((g.Width - fw) / 2);
        g.PictureY = EvenOffset((g.Height - fh) / 2);
        g.PictureWidth = fw;
        g.PictureHeight = fh;
        g.Fit << QStringLiteral("pad=w=%1:h=%2:x=%3:y=%4:color=black")
                         .arg(g.Width)
                         .arg(g.Height)
                         .arg(g.PictureX)
                         .arg(g.PictureY);
      }
      break;
    }
    case TZoomMode::CropFill: {
      int cw = 0, ch = 0;
      Cover(inFrame, g.Width, g.Height, cw, ch);
      g.Fit << ScaleFilter(cw, ch);
      if (cw != g.Width || ch != g.Height)
        g.Fit << CropFilter(g.Width, g.Height, EvenOffset((cw - g.Width) / 2), EvenOffset((ch - g.Height) / 2));
      break;
    }
  }
  g.Fit << QStringLiteral("setsar=%1/%2").arg(g.SarNum).arg(g.SarDen);
  FillDisplayShape(g);
  return g;
}

}  // namespace ff
