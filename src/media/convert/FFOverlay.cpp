/*
 * Draws a QImage into the planes of a YUV frame by direct sample arithmetic. CanBlendOverlay
 * decides whether a format's layout suits that arithmetic; BlendOverlay does not repeat the test,
 * so it must be asked first. BlendOverlay clips the image to the frame, converts each visible
 * pixel with Contribution and the matrix from MatrixOf, and writes through a TPlane per plane.
 * Luma and alpha are blended pixel by pixel, chroma afterwards as averages over its subsampling
 * blocks.
 */
#include "FFOverlay.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// An overlay pixel as the picture's components, premultiplied by its alpha
// on the 8-bit scale: blending is then old × (1 − Alpha) + value.
struct TYuvContribution {
  float Y = 0, U = 0, V = 0, Alpha = 0;
};

// Green's weight is what Kr and Kb leave of 1. The scales and the offset are for 8-bit samples;
// TPlane adapts the result to deeper ones.
struct TYuvMatrix {
  float Kr, Kb;
  float LumaScale, LumaOffset, ChromaScale;
};

TYuvMatrix MatrixOf(const AVFrame *frame, const AVPixFmtDescriptor *desc) {
  const bool bt709 = frame->colorspace == AVCOL_SPC_BT709;
  // The yuvj formats are full range by definition, even when the frame's color_range does not say
  // so.
  const bool full = frame->color_range == AVCOL_RANGE_JPEG || std::strncmp(desc->name, "yuvj", 4) == 0;
  TYuvMatrix m;
  m.Kr = bt709 ? 0.2126f : 0.299f;
  m.Kb = bt709 ? 0.0722f : 0.114f;
  m.LumaScale = full ? 1.0f : 219.0f / 255.0f;
  m.LumaOffset = full ? 0.0f : 16.0f;
  m.ChromaScale = full ? 1.0f : 224.0f / 255.0f;
  return m;
}

// The colours already carry the alpha, so the offsets 16 and 128 must be multiplied by it too.
// Opaque white in limited range gives Y = 16 + 219 = 235 and U = V = 128.
TYuvContribution Contribution(QRgb premultiplied, const TYuvMatrix &m) {
  TYuvContribution c;
  c.Alpha = qAlpha(premultiplied) / 255.0f;
  if (c.Alpha <= 0) return c;
  const float r = qRed(premultiplied), g = qGreen(premultiplied), b = qBlue(premultiplied);
  const float luma = m.Kr * r + (1 - m.Kr - m.Kb) * g + m.Kb * b;
  c.Y = m.LumaOffset * c.Alpha + m.LumaScale * luma;
  // b - luma reaches 255 × (1 - Kb) at most, so the division brings it to ±127.5 at full range.
  // Pure blue in limited range gives 128 + 112 = 240.
  c.U = 128 * c.Alpha + m.ChromaScale * 0.5f * (b - luma) / (1 - m.Kb);
  c.V = 128 * c.Alpha + m.ChromaScale * 0.5f * (r - luma) / (1 - m.Kr);
  return c;
}

// One plane of the picture, samples of 8 or up to 16 bits.
class TPlane {
 public:
  // For 10 bits FMax is 1023 and FScale is 4, which takes an 8-bit 235 to 940.
  TPlane(AVFrame *frame, int plane, int depth)
      : FData(frame->data[plane]), FStride(frame->linesize[plane]), FWide(depth > 8),
        FMax(float((1 << depth) - 1)), FScale(float(1 << (depth - 8))) {}
  // value and alpha on the 8-bit scale
  void Blend(int x, int y, float value, float alpha) {
    // The stride counts bytes, so the row is found before the cast to 16-bit samples.
    uint8_t *row = FData + ptrdiff_t(y) * FStride;
    if (FWide) {
      uint16_t *p = reinterpret_cast<uint16_t *>(row) + x;
      *p = uint16_t(Clamp(*p * (1 - alpha) + value * FScale));
    } else {
      row[x] = uint8_t(Clamp(row[x] * (1 - alpha) + value));
    }
  }

 private:
  // Without the limit the cast could wrap: full-range blue gives U = 255.5, which rounds to 256
  // and must end at 255.
  float Clamp(float v) const { return std::clamp(std::nearbyint(v), 0.0f, FMax); }
  uint8_t *FData;
  int FStride;
  bool FWide;
  float FMax, FScale;
};

}  // namespace

bool CanBlendOverlay(int pixelFormat) {
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(pixelFormat));
  if (!d) return false;
  const uint64_t refused = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                           AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_FLOAT;
  if ((d->flags & refused) || !(d->flags & AV_PIX_FMT_FLAG_PLANAR)) return false;
  const bool alpha = d->flags & AV_PIX_FMT_FLAG_ALPHA;
  if (d->nb_components != (alpha ? 4 : 3)) return false;
  const int depth = d->comp[0].depth;
  if (depth < 8 || depth > 16) return false;
  for (int i = 0; i < d->nb_components; ++i) {
    const AVComponentDescriptor &c = d->comp[i];
    // Component i must have plane i to itself, with tightly packed, unshifted samples of one
    // common depth. NV12 fails because its U and V share a plane.
    if (c.plane != i || c.offset != 0 || c.shift != 0 || c.depth != depth || c.step != (depth > 8 ? 2 : 1))
      return false;
  }
  return true;
}

void BlendOverlay(AVFrame *frame, const QImage &source, int x, int y) {
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  if (!d || source.isNull()) return;
  const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The rectangle is in frame coordinates. With x = -10 and an image 100 wide, left is 0 and right
  // is 90, so image columns 10 to 99 are drawn.
  const int left = std::max(0, x), top = std::max(0, y);
  const int right = std::min(frame->width, x + image.width()), bottom = std::min(frame->height, y + image.height());
  if (left >= right || top >= bottom) return;
  const TYuvMatrix m = MatrixOf(frame, d);
  const int depth = d->comp[0].depth;
  // Takes frame coordinates, which must lie inside the clipped rectangle, since the scan line is
  // read unchecked.
  auto pixel = [&](int px, int py) {
    return Contribution(reinterpret_cast<const QRgb *>(image.constScanLine(py - y))[px - x], m);
  };

  TPlane luma(frame, 0, depth);
  const bool alphaPlane = d->flags & AV_PIX_FMT_FLAG_ALPHA;
  // Without an alpha plane this object merely wraps plane 0 and is not written through.
  TPlane alpha(frame, alphaPlane ? 3 : 0, depth);
  for (int py = top; py < bottom; ++py)
    for (int px = left; px < right; ++px) {
      const TYuvContribution c = pixel(px, py);
      if (c.Alpha <= 0) continue;
      luma.Blend(px, py, c.Y, c.Alpha);
      if (alphaPlane) alpha.Blend(px, py, 255 * c.Alpha, c.Alpha);
    }

  // Each chroma sample takes the mean of the overlay over the pictures'
  // pixels it stands for (those outside the overlay are transparent).
  const int sw = d->log2_chroma_w, sh = d->log2_chroma_h;
  TPlane u(frame, 1, depth), v(frame, 2, depth);
  // The last row and column are shifted after subtracting 1, so partly covered blocks are
  // included: rows 3 to 5 with sh = 1 touch chroma rows 1 and 2.
  for (int cy = top >> sh; cy <= (bottom - 1) >> sh; ++cy)
    for (int cx = left >> sw; cx <= (right - 1) >> sw; ++cx) {
      const int y0 = cy << sh, y1 = std::min(frame->height, (cy + 1) << sh);
      const int x0 = cx << sw, x1 = std::min(frame->width, (cx + 1) << sw);
      TYuvContribution sum;
      for (int py = std::max(y0, top); py < std::min(y1, bottom); ++py)
        for (int px = std::max(x0, left); px < std::min(x1, right); ++px) {
          const TYuvContribution c = pixel(px, py);
          sum.U += c.U, sum.V += c.V, sum.Alpha += c.Alpha;
        }
      if (sum.Alpha <= 0) continue;
      // Divides by all frame pixels of the block, not just the covered ones: one opaque pixel in a
      // 2×2 block weighs a quarter. At an odd frame edge the block is smaller, and n with it.
      const float n = float((y1 - y0) * (x1 - x0));
      u.Blend(cx, cy, sum.U / n, sum.Alpha / n);
      v.Blend(cx, cy, sum.V / n, sum.Alpha / n);
    }
}
