#pragma once
// Blending an image with alpha onto a picture of the engine in the
// picture's own pixel format, touching only the image's rectangle: what a
// hook's overlay costs instead of a round trip of the whole picture through
// RGB. The colour follows the picture's matrix (BT.709 when it says so, else
// BT.601, as the engine's RGB pictures are converted) and range.
#include <QImage>

struct AVFrame;

// True for the formats BlendOverlay writes: planar YUV (with or without an
// alpha plane), 8 to 16 bits per sample, little-endian.
bool CanBlendOverlay(int pixelFormat);
// Blends image with its top-left corner at (x, y) onto frame, which must be
// writable and of a format CanBlendOverlay accepts.
void BlendOverlay(AVFrame *frame, const QImage &image, int x, int y);
