// The picture and sound hooks of a task. The picture is made only when the
// handler touches it, and written back only when it was drawn on; an
// overlay the handler hands over is blended straight into the engine's
// picture. No lock is held here: hooks of different tasks run at the same
// time, and so do a task's input, output and sound hooks, each kind one
// after another on its own thread.
#include "FFDecodeUtil.h"
#include "FFEncodeTask.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFOverlay.h"
#include "FFPieceJoin.h"
#include "FFPiecePlan.h"
#include "FFStreamPipe.h"
#include "FFTranscoder.h"

extern "C" {
#include <libavfilter/buffersink.h>
}

#include <QPainter>

#include <exception>

namespace {

struct THookPictureSource {
  AVFrame *Frame;
  ff::Sws *ToImage, *FromImage;  // the hook's own: input and output hooks of a task run at the same time
  int BitsPerPixel;
  QImage Image;
  qint64 MadeKey = 0;  // the picture's cache key as made: unchanged means nothing was drawn
  const uchar *ScalerBits = nullptr;  // the padded buffer made for swscale
};

// 24 bits: blue, green, red bytes, which swscale turns back into YUV more
// than twice as fast as red, green, blue.
AVPixelFormat HookPixelFormat(int bits) { return bits == 32 ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_BGR24; }
QImage::Format HookImageFormat(int bits) { return bits == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888; }

QImage *MakeHookPicture(void *context) {
  auto *src = static_cast<THookPictureSource *>(context);
  AVFrame *f = src->Frame;
  src->ToImage->reset(sws_getCachedContext(src->ToImage->release(), f->width, f->height,
                                                AVPixelFormat(f->format), f->width, f->height,
                                                HookPixelFormat(src->BitsPerPixel), SWS_BICUBIC, nullptr, nullptr,
                                                nullptr));
  src->Image = ff::NewScalerImage(f->width, f->height, HookImageFormat(src->BitsPerPixel));
  src->ScalerBits = src->Image.constBits();
  if (!(*src->ToImage) || src->Image.isNull()) return nullptr;
  uint8_t *dst[4] = {src->Image.bits(), nullptr, nullptr, nullptr};
  int stride[4] = {int(src->Image.bytesPerLine()), 0, 0, 0};
  sws_scale(src->ToImage->get(), f->data, f->linesize, 0, f->height, dst, stride);
  src->MadeKey = src->Image.cacheKey();
  return &src->Image;
}

void WriteBack(THookPictureSource &src) {
  AVFrame *f = src.Frame;
  const QImage &img = src.Image;
  if (img.isNull() || img.width() != f->width || img.height() != f->height) return;  // a replaced picture of another size
  QImage converted = img.format() == HookImageFormat(src.BitsPerPixel) ? img : img.convertToFormat(HookImageFormat(src.BitsPerPixel));
  // A handler that put a picture of its own in place hands over a buffer swscale may read past.
  if (converted.constBits() != src.ScalerBits) converted = ff::CopyToScalerImage(converted);
  if (converted.isNull()) return;
  Check(av_frame_make_writable(f), QStringLiteral("Out of memory"));
  src.FromImage->reset(sws_getCachedContext(src.FromImage->release(), f->width, f->height,
                                                 HookPixelFormat(src.BitsPerPixel), f->width, f->height,
                                                 AVPixelFormat(f->format), SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!(*src.FromImage)) return;
  const uint8_t *in[4] = {converted.constBits(), nullptr, nullptr, nullptr};
  int stride[4] = {int(converted.bytesPerLine()), 0, 0, 0};
  sws_scale(src.FromImage->get(), in, stride, 0, f->height, f->data, f->linesize);
}

template <class F>
bool CallGuarded(F &&call, const char *event) {
  try {
    call();
    return true;
  } catch (const std::exception &e) {
    TFFLogger::Post(llError, QStringLiteral("Error occurs %1 event: %2").arg(QLatin1String(event), QString::fromUtf8(e.what())));
  } catch (...) {
    TFFLogger::Post(llError, QStringLiteral("Error occurs %1 event: unknown error").arg(QLatin1String(event)));
  }
  return false;
}

}  // namespace

void TTranscoder::CallVideoHook(bool input, TStreamPipe &pipe, AVFrame *frame) {
  TFFEncoder *owner = FTask.FOwner;
  const bool enabled = input ? FPlan.VideoInputHook : FPlan.VideoOutputHook;
  auto &handler = input ? owner->OnVideoInputHook : owner->OnVideoOutputHook;
  if (!enabled || !handler) return;
  // A task in pieces: each input picture is handed over by the piece it belongs to.
  if (input && FTask.FPieceSet && FTask.FPieceSet->PastFirstPiece(frame->pts, pipe.In->time_base)) return;
  if (input && FTask.FPieceStartUs > 0 && frame->pts != AV_NOPTS_VALUE &&
      (frame->pts < 0 || (FPlan.RecordingTime > 0 &&
                          frame->pts >= av_rescale_q(FPlan.RecordingTime, AVRational{1, AV_TIME_BASE}, pipe.In->time_base))))
    return;
  int &counter = input ? pipe.InputFrames : pipe.OutputFrames;
  THookPictureSource source{frame,
                            input ? &pipe.InputToImage : &pipe.ToImage,
                            input ? &pipe.InputFromImage : &pipe.FromImage,
                            FPlan.HookBitsPerPixel,
                            QImage(),
                            0};
  THookInfo info;
  info.TaskIndex = FTask.FIndex;
  info.Picture.SetMaker(MakeHookPicture, &source);
  info.FrameNo = ++counter;
  if (FTask.FPieceStartUs > 0)  // a later piece of the task: its pictures follow the earlier pieces'
    info.FrameNo += ff::FramesBefore(FTask.FPieceStartUs, input ? av_guess_frame_rate(FIn, pipe.In, nullptr) : pipe.Enc->framerate);
  const AVRational tb = input ? pipe.In->time_base : pipe.Enc->time_base;
  info.PTS = frame->pts == AV_NOPTS_VALUE ? NoTime : av_rescale_q(frame->pts, tb, AVRational{1, AV_TIME_BASE});
  info.Width = frame->width;
  info.Height = frame->height;
  if (!CallGuarded([&] { handler(owner, &info); }, "VideoHook")) return;
  const TVideoOverlay &overlay = info.Overlay;
  const bool hasOverlay = overlay.Image && !overlay.Image->isNull();
  const bool blendInPlace = hasOverlay && CanBlendOverlay(frame->format);
  // Pictures of other formats take the overlay through the hook picture.
  if (hasOverlay && !blendInPlace) {
    if (QImage *picture = info.Picture) QPainter(picture).drawImage(overlay.X, overlay.Y, *overlay.Image);
  }
  // A handler that only looked at the picture costs no conversion back.
  if (info.Picture.Made() && source.Image.cacheKey() != source.MadeKey) WriteBack(source);
  if (blendInPlace) {
    Check(av_frame_make_writable(frame), QStringLiteral("Out of memory"));
    BlendOverlay(frame, *overlay.Image, overlay.X, overlay.Y);
  }
}

void TTranscoder::CallAudioHook(TStreamPipe &pipe, AVFrame *frame) {
  TFFEncoder *owner = FTask.FOwner;
  if (!FPlan.AudioHook || !owner->OnAudioHook) return;
  Check(av_frame_make_writable(frame), QStringLiteral("Out of memory"));
  TAudioHookInfoEnc info;
  info.TaskIndex = FTask.FIndex;
  info.PTS = frame->pts == AV_NOPTS_VALUE ? NoTime
                                          : av_rescale_q(frame->pts, pipe.Enc->time_base, AVRational{1, AV_TIME_BASE});
  info.Data = frame->extended_data;
  info.SampleCount = frame->nb_samples;
  info.Channels = frame->ch_layout.nb_channels;
  info.SampleRate = frame->sample_rate;
  info.SampleFormat = frame->format;
  CallGuarded([&] { owner->OnAudioHook(owner, &info); }, "AudioHook");
}
