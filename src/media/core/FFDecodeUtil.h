#pragma once
// Decoding helpers shared by the decoder, the encoder and the player: open
// an input, open a stream's decoder, describe a stream, turn a picture into
// a QImage.
#include "FFCommon.h"

#include <QImage>
#include <QString>

#include <atomic>

namespace ff {

// Opens and probes a file (UTF-8 path at the FFmpeg boundary). format: a
// forced input format name or empty; options: format options (consumed;
// what is left unused stays in it). interrupt: when set, a blocked read
// returns once it becomes true. Null with errorText on failure.
InputContext OpenInput(const QString &path, const QString &format, AVDictionary **options, QString &errorText,
                       const std::atomic<bool> *interrupt = nullptr);

// From now on the demuxer's reads stop once interrupt becomes true (the
// reads of an input that OpenInput opened without one, say).
void SetInterrupt(AVFormatContext *input, const std::atomic<bool> *interrupt);

// A decoder for the stream, with FFmpeg's own threading: threadCount
// threads, 0 for the library's choice. Null with errorText on failure.
CodecContext OpenStreamDecoder(const AVStream *stream, QString &errorText, int threadCount = 0);

// "Video: h264, yuv420p, 1280x720, 25 fps, 1200 kb/s" and the like: the
// codec name first, then for video the pixel format and the frame size, each
// separated by a comma and a blank.
QString StreamDescription(const AVStream *stream);

// True when the stream is a still picture (one picture of an image format).
bool IsStillPicture(const AVFormatContext *input, const AVStream *stream);

// Converts a decoded picture to a 24-bit QImage of its own size, reusing
// the given scaler. Null image on failure.
QImage FrameToImage(const AVFrame *frame, Sws &scaler);

// A QImage whose buffer swscale may write into or read from. Its SIMD code
// works in blocks that run past a line's end and past the buffer's (a 2x2
// picture, a packed source whose width is no multiple of the block), which
// a plain QImage's buffer does not allow for: here every line is padded to
// 64 bytes and 64 more follow the last. Null on failure.
QImage NewScalerImage(int width, int height, QImage::Format format);
QImage NewScalerImage(const QSize &size, QImage::Format format);

// The same pixels in such a buffer, for an image swscale is to read.
QImage CopyToScalerImage(const QImage &image);

// The clockwise quarter turn (0, 90, 180, 270) that shows the stream's
// pictures upright, from its display matrix; 0 without one.
int StreamRotation(const AVStream *stream);

// Microseconds of a timestamp in a time base; NoTime-like input (AV_NOPTS_VALUE) gives -1.
int64_t ToMicroseconds(int64_t ts, AVRational timeBase);

}  // namespace ff
