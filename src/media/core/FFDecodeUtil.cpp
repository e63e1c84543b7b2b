/*
 * Opens inputs and decoders and turns their results into forms the rest of the program can use:
 * text, rotation angles, microseconds and QImages. OpenInput and OpenStreamDecoder hand back an
 * owner, or null with an error text, and release what they had built on failure. FrameToImage
 * converts through a scaler kept by the caller and writes into an image from NewScalerImage, whose
 * padded buffer CopyToScalerImage also uses. The functions keep no state of their own between
 * calls.
 */
#include "FFDecodeUtil.h"
#include "FFThreadStart.h"

#include "FFVideoGeometry.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstring>

namespace ff {

namespace {
// FFmpeg polls this during blocking operations, and a result of 1 makes it give up.
int InterruptCallback(void *opaque) {
  auto *flag = static_cast<const std::atomic<bool> *>(opaque);
  return flag && flag->load() ? 1 : 0;
}
}  // namespace

// The context only borrows the flag, so the flag must outlive the input. The const_cast is there
// because opaque is a plain void pointer; the callback only reads through it.
void SetInterrupt(AVFormatContext *input, const std::atomic<bool> *interrupt) {
  input->interrupt_callback.callback = InterruptCallback;
  input->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(interrupt);
}

InputContext OpenInput(const QString &path, const QString &format, AVDictionary **options, QString &errorText,
                       const std::atomic<bool> *interrupt) {
  const AVInputFormat *forced = nullptr;
  if (!format.isEmpty()) {
    forced = av_find_input_format(format.toUtf8().constData());
    if (!forced) {
      errorText = QStringLiteral("Unknown input format: %1").arg(format);
      return nullptr;
    }
  }
  AVFormatContext *raw = avformat_alloc_context();
  if (!raw) {
    errorText = QStringLiteral("Out of memory.");
    return nullptr;
  }
  // The context is allocated by hand so that the callback is in place before avformat_open_input
  // does its first read.
  if (interrupt) SetInterrupt(raw, interrupt);
  const QByteArray utf8 = PathArg(path);
  int ret = avformat_open_input(&raw, utf8.constData(), forced, options);
  if (ret < 0) {
    errorText = QStringLiteral("%1: %2").arg(path, ErrorText(ret));
    return nullptr;  // avformat_open_input freed the context
  }
  // Ownership starts only here, since a failed open has already freed raw. From now on each early
  // return closes the input.
  InputContext input(raw);
  ret = avformat_find_stream_info(input.get(), nullptr);
  if (ret < 0) {
    errorText = QStringLiteral("%1: could not find stream information: %2").arg(path, ErrorText(ret));
    return nullptr;
  }
  // A text file "plays" as ANSI art; for a converter it is not media.
  if (!forced && !strcmp(input->iformat->name, "tty")) {
    errorText = QStringLiteral("%1: not a media file.").arg(path);
    return nullptr;
  }
  // A stream counts only once its width or sample rate is known, so a file with nothing but
  // subtitles is refused.
  bool hasMedia = false;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters *par = input->streams[i]->codecpar;
    if ((par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0) ||
        (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0))
      hasMedia = true;
  }
  if (!hasMedia) {
    errorText = QStringLiteral("%1: no audio or video stream found.").arg(path);
    return nullptr;
  }
  return input;
}

CodecContext OpenStreamDecoder(const AVStream *stream, QString &errorText, int threadCount) {
  const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    errorText = QStringLiteral("No decoder for %1.").arg(QLatin1String(avcodec_get_name(stream->codecpar->codec_id)));
    return nullptr;
  }
  CodecContext ctx(avcodec_alloc_context3(codec));
  if (!ctx) {
    errorText = QStringLiteral("Out of memory.");
    return nullptr;
  }
  int ret = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
  if (ret >= 0) {
    // The time base lets the decoder interpret packet timestamps. Like the thread count, it has to
    // be set before the codec is opened.
    ctx->pkt_timebase = stream->time_base;
    ctx->thread_count = threadCount;
    ff::ClearVectorState();  // the codec's threads start from this thread's state
    ret = avcodec_open2(ctx.get(), codec, nullptr);
  }
  if (ret < 0) {
    errorText = QStringLiteral("Could not open the %1 decoder: %2").arg(QLatin1String(codec->name), ErrorText(ret));
    return nullptr;
  }
  return ctx;
}

QString StreamDescription(const AVStream *stream) {
  const AVCodecParameters *par = stream->codecpar;
  QStringList parts;
  const QString codec = QLatin1String(avcodec_get_name(par->codec_id));
  switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO: {
      const char *pix = av_get_pix_fmt_name(AVPixelFormat(par->format));
      parts << QStringLiteral("Video: ") + codec << QLatin1String(pix ? pix : "none")
            << QStringLiteral("%1x%2").arg(par->width).arg(par->height);
      AVRational sar = par->sample_aspect_ratio;
      // The display ratio is the frame size times the pixel ratio: 720x576 with SAR 16:15 gives
      // 11520:8640, reduced to 4:3. The products are 64-bit to avoid overflow. The text joins the
      // frame size part, so no comma comes between.
      if (sar.num > 0 && sar.den > 0) {
        AVRational dar;
        av_reduce(&dar.num, &dar.den, int64_t(par->width) * sar.num, int64_t(par->height) * sar.den, 1 << 30);
        parts.last() += QStringLiteral(" [SAR %1:%2 DAR %3:%4]").arg(sar.num).arg(sar.den).arg(dar.num).arg(dar.den);
      }
      // The average rate is preferred; r_frame_rate stands in when the average is unknown.
      AVRational fr = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
      if (fr.num > 0 && fr.den > 0) parts << QStringLiteral("%1 fps").arg(av_q2d(fr), 0, 'g', 4);
      break;
    }
    case AVMEDIA_TYPE_AUDIO: {
      const char *fmt = av_get_sample_fmt_name(AVSampleFormat(par->format));
      char layout[128] = {0};
      av_channel_layout_describe(&par->ch_layout, layout, sizeof layout);
      parts << QStringLiteral("Audio: ") + codec << QStringLiteral("%1 Hz").arg(par->sample_rate)
            << QString::fromUtf8(layout) << QLatin1String(fmt ? fmt : "none");
      break;
    }
    case AVMEDIA_TYPE_SUBTITLE: parts << QStringLiteral("Subtitle: ") + codec; break;
    default: parts << QStringLiteral("Data: ") + codec; break;
  }
  if (par->bit_rate > 0) parts << QStringLiteral("%1 kb/s").arg(par->bit_rate / 1000);
  return parts.join(QStringLiteral(", "));
}

// The image demuxers are known by name, such as png_pipe. For other containers the frame count
// decides; it is 0 when unknown, which does not count as a still.
bool IsStillPicture(const AVFormatContext *input, const AVStream *stream) {
  if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return false;
  const char *name = input->iformat ? input->iformat->name : "";
  return strstr(name, "_pipe") || !strcmp(name, "image2") || !strcmp(name, "gif") ||
         (stream->nb_frames == 1);
}

QImage FrameToImage(const AVFrame *frame, Sws &scaler) {
  if (!frame || frame->width <= 0 || frame->height <= 0) return {};
  // sws_getCachedContext either returns the context it was given or frees it and makes another.
  // The owner must therefore let go first and take the result, or the old context would be freed
  // twice.
  scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                    frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr,
                                    nullptr));
  if (!scaler) return {};
  QImage image = NewScalerImage(frame->width, frame->height, QImage::Format_RGB888);
  if (image.isNull()) return {};
  uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
  return image;
}

namespace {
constexpr int kScalerPadding = 64;
void FreeScalerBuffer(void *buffer) { av_free(buffer); }
}  // namespace

// Two RGB888 pixels need 6 bytes, padded to 64 per line; two such lines plus the tail make 192
// bytes. Sizes are computed in 64 bits and refused above INT_MAX, because strides are passed to
// swscale as int.
QImage NewScalerImage(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return {};
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  if (depth <= 0) return {};
  const int64_t lineBytes = FFALIGN((int64_t(width) * depth + 7) / 8, kScalerPadding);
  const int64_t bytes = lineBytes * height + kScalerPadding;
  if (lineBytes > INT_MAX || bytes > INT_MAX) return {};
  auto *buffer = static_cast<uchar *>(av_malloc(size_t(bytes)));
  if (!buffer) return {};
  // The image frees the buffer through FreeScalerBuffer when its last copy goes, as memory from
  // av_malloc needs av_free. A null image has not taken the buffer over, so it is freed by hand.
  QImage image(buffer, width, height, qsizetype(lineBytes), format, FreeScalerBuffer, buffer);
  if (image.isNull()) av_free(buffer);
  return image;
}

QImage NewScalerImage(const QSize &size, QImage::Format format) {
  return NewScalerImage(size.width(), size.height(), format);
}

QImage CopyToScalerImage(const QImage &image) {
  QImage copy = NewScalerImage(image.width(), image.height(), image.format());
  if (copy.isNull()) return {};
  // The strides usually differ, so rows are copied one by one up to the shorter stride. A plain
  // image two RGB888 pixels wide has 8-byte lines against 64 here, and 8 bytes are copied.
  const qsizetype rowBytes = qMin(image.bytesPerLine(), copy.bytesPerLine());
  for (int y = 0; y < image.height(); ++y) memcpy(copy.scanLine(y), image.constScanLine(y), size_t(rowBytes));
  return copy;
}

// For example, 180000 in a time base of 1/90000 gives 2000000.
int64_t ToMicroseconds(int64_t ts, AVRational timeBase) {
  if (ts == AV_NOPTS_VALUE) return -1;
  return av_rescale_q(ts, timeBase, AVRational{1, AV_TIME_BASE});
}

// The side data is raw bytes holding the matrix as 32-bit integers, hence the cast. FFmpeg reports
// the angle counterclockwise, and RotationFromMatrixAngle makes the returned value from it.
int StreamRotation(const AVStream *stream) {
  const uint8_t *m = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  return m ? RotationFromMatrixAngle(av_display_rotation_get(reinterpret_cast<const int32_t *>(m))) : 0;
}

}  // namespace ff
