#pragma once
// What an encoder's output must be so that the players and devices a
// profile names can decode it: the pixel format (8-bit 4:2:0 unless an H.264
// profile asks for more), the H.264 profile and level with the limits the
// level sets (reference frames, B-frames, VBV rate and buffer), and a frame
// size the codec can write (its minimum size and size alignment).
#include <QString>

struct AVCodec;
struct AVFormatContext;
struct TOutputOptions;

namespace ff {

struct TOutputPlan;

// The H.264 profile names the catalog and TOutputOptions::VideoProfile take
// (the x264 names, any letter case): baseline, main, high, high10, high422,
// high444.
bool IsH264ProfileName(const QString &name);
// True for a pixel format name the engine knows (yuv420p, yuv420p10le, ...).
bool IsPixelFormatName(const QString &name);
// level_idc of an H.264 level written "3", "3.0", "3.1" or "1b"; 0 when the
// text names no level.
int H264LevelIdc(const QString &text);
// The level's text as x264 reads it ("3.0", "1b").
QString H264LevelText(int levelIdc);
// The lowest level whose frame size, macroblock rate and bitrate limits
// hold the picture; 0 when none does. bitrate in bit/s, 0 not counted.
int LowestH264Level(int width, int height, double framesPerSecond, int64_t bitrate, const QString &profile);

// The smallest picture an encoder writes that its decoder reads back, and
// the multiple its sides must be (the picture's geometry applies them).
struct TEncoderSizeRule {
  int MinWidth = 2, MinHeight = 2, Align = 1;
};
TEncoderSizeRule EncoderSizeRule(const AVCodec *codec);

// Puts the constraints into the plan once its codecs, size and rate are
// known: the pixel format (unless given), and for the x264 encoder the
// profile, level and level limits. False with errorText
// for a profile or level text the engine does not know.
bool ApplyCodecConstraints(const TOutputOptions &options, const AVFormatContext *input, TOutputPlan &plan,
                           QString &errorText);

}  // namespace ff
