// The source's subtitles: copied where the output's container takes them
// as they are, text ones written as mov_text into MP4 and MOV, the others
// left out with a log line.
#include "FFTranscoder.h"

#include "FFStreamPipe.h"

#include "FFDecodeUtil.h"
#include "FFEncodeTask.h"
#include "FFLogger.h"

#include <cstring>

namespace {
// True only for codecs whose FFmpeg descriptor carries the text flag, such as SubRip. Bitmap
// subtitles lack it and cannot become mov_text. An id without a descriptor counts as not text.
bool IsTextSubtitle(const AVStream *stream) {
  const AVCodecDescriptor *d = avcodec_descriptor_get(stream->codecpar->codec_id);
  return d && (d->props & AV_CODEC_PROP_TEXT_SUB);
}

bool TakesMovText(const AVOutputFormat *format) {
  for (const char *name : {"mp4", "mov", "ipod", "3gp", "3g2"})
    if (strcmp(format->name, name) == 0) return true;
  return false;
}
}  // namespace

// FPipes must be filled before this runs, because the picture test reads it. The table gets one
// null entry per input stream before any early return, so a null entry means that the stream has
// no subtitle pipe.
void TTranscoder::ChooseSubtitles() {
  FSubtitleOfStream.assign(FIn->nb_streams, nullptr);
  if (!FPlan.KeepSubtitles || FTask.FInputOptions.ProgramId >= 0) return;
  const bool picture = std::any_of(FPipes.begin(), FPipes.end(), [](const auto &p) { return p->Type == AVMEDIA_TYPE_VIDEO; });
  for (unsigned i = 0; i < FIn->nb_streams; ++i) {
    AVStream *in = FIn->streams[i];
    if (in->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
    if (!picture) continue;  // sound or a still picture: no place for subtitles
    const AVCodecID id = in->codecpar->codec_id;
    // The query answers 1 for yes, 0 for no and a negative code when the muxer cannot tell. Only a
    // clear yes leads to a copy: SubRip going into MP4 fails here and takes the mov_text branch
    // below.
    if (avformat_query_codec(FOut->oformat, id, FF_COMPLIANCE_NORMAL) == 1) {
      AddSubtitle(in, nullptr);
    } else if (IsTextSubtitle(in) && TakesMovText(FOut->oformat)) {
      AddSubtitle(in, avcodec_find_encoder(AV_CODEC_ID_MOV_TEXT));
    } else {
      TFFLogger::Post(llInfo, QStringLiteral("%1: subtitle stream %2 (%3) is left out: %4 files cannot carry it.")
                                  .arg(FTask.FInputName)
                                  .arg(i)
                                  .arg(QLatin1String(avcodec_get_name(id)), QLatin1String(FOut->oformat->name)));
    }
  }
}

// encoder: null to copy the packets.
void TTranscoder::AddSubtitle(AVStream *in, const AVCodec *encoder) {
  auto pipe = std::make_unique<TSubtitlePipe>();
  pipe->In = in;
  pipe->Out = avformat_new_stream(FOut.get(), nullptr);
  if (!pipe->Out) Throw(QStringLiteral("Out of memory."));
  if (!encoder) {
    Check(avcodec_parameters_copy(pipe->Out->codecpar, in->codecpar), QStringLiteral("Could not set up the subtitles"));
    // The tag belongs to the source's container and may be invalid in the output's; 0 lets the
    // muxer pick its own.
    pipe->Out->codecpar->codec_tag = 0;
    // Only a hint: the muxer may change it when the header is written, which is why WriteSubtitle
    // rescales to the output stream's time base for each packet.
    pipe->Out->time_base = in->time_base;
  } else {
    QString error;
    pipe->Dec = ff::OpenStreamDecoder(in, error, 1);
    if (!pipe->Dec) Throw(error);
    pipe->Enc.reset(avcodec_alloc_context3(encoder));
    AVCodecContext *enc = pipe->Enc.get();
    enc->time_base = AVRational{1, 1000};
    // Text decoders give an ASS header with the styles, which the encoder reads while opening, so
    // it must be set before avcodec_open2. The context frees it, hence av_mallocz; the extra zero
    // byte ends the string and is not counted in the size.
    if (const AVCodecContext *dec = pipe->Dec.get(); dec->subtitle_header_size > 0) {
      enc->subtitle_header = static_cast<uint8_t *>(av_mallocz(dec->subtitle_header_size + 1));
      if (!enc->subtitle_header) Throw(QStringLiteral("Out of memory."));
      memcpy(enc->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
      enc->subtitle_header_size = dec->subtitle_header_size;
    }
    Check(avcodec_open2(enc, encoder, nullptr), QStringLiteral("Could not open encoder %1").arg(QLatin1String(encoder->name)));
    Check(avcodec_parameters_from_context(pipe->Out->codecpar, enc), QStringLiteral("Could not set up the subtitles"));
    pipe->Out->time_base = enc->time_base;
  }
  pipe->Out->disposition = in->disposition & (AV_DISPOSITION_DEFAULT | AV_DISPOSITION_FORCED);
  CopyStreamTags(in, pipe->Out);
  // The table only borrows the pipe and FSubtitles owns it. Moving the unique_ptr leaves the
  // object at the same address, so the borrowed pointer stays good.
  FSubtitleOfStream[in->index] = pipe.get();
  FSubtitles.push_back(std::move(pipe));
}

void TTranscoder::WriteSubtitle(TSubtitlePipe &pipe, AVPacket *packet) {
  if (packet->pts == AV_NOPTS_VALUE) return;
  // Times count from the start of the conversion. With a time base of 1/90000 and a start of
  // 90000, a pts of 270000 becomes 180000, or 2000000 microseconds. A RecordingTime of 2000000
  // drops it, as the end is exclusive. A subtitle that begins before the start is dropped whole.
  packet->pts -= RelativeStartTs(pipe.In);
  packet->dts = packet->pts;
  const int64_t startUs = av_rescale_q(packet->pts, pipe.In->time_base, AVRational{1, AV_TIME_BASE});
  if (startUs < 0 || (FPlan.RecordingTime > 0 && startUs >= FPlan.RecordingTime)) return;
  if (!pipe.Enc) {
    av_packet_rescale_ts(packet, pipe.In->time_base, pipe.Out->time_base);
    return WriteSubtitlePacket(pipe, packet);
  }
  AVSubtitle sub{};
  int got = 0;
  // A packet that fails to decode or yields no subtitle is skipped without ending the conversion.
  if (avcodec_decode_subtitle2(pipe.Dec.get(), &sub, &got, packet) < 0 || !got) return;
  std::vector<uint8_t> buffer(64 * 1024);
  const int size = avcodec_encode_subtitle(pipe.Enc.get(), buffer.data(), int(buffer.size()), &sub);
  // Must be read before avsubtitle_free clears sub. Display times are in milliseconds: 0 to 2500
  // gives 2500. Without a usable span the packet's duration serves, so 180000 ticks of 1/90000
  // give 2000.
  const int64_t durationMs = sub.end_display_time > sub.start_display_time ? sub.end_display_time - sub.start_display_time
                             : packet->duration > 0 ? av_rescale_q(packet->duration, pipe.In->time_base, AVRational{1, 1000})
                                                    : 0;
  avsubtitle_free(&sub);
  if (size <= 0) return;
  ff::Packet out = ff::NewPacket();
  Check(av_new_packet(out.get(), size), QStringLiteral("Out of memory"));
  memcpy(out->data, buffer.data(), size_t(size));
  out->pts = out->dts = av_rescale_q(startUs, AVRational{1, AV_TIME_BASE}, pipe.Out->time_base);
  out->duration = av_rescale_q(durationMs, AVRational{1, 1000}, pipe.Out->time_base);
  WriteSubtitlePacket(pipe, out.get());
}

// Copied and encoded subtitles both end here, with times already in the output stream's time base.
// The source's byte position means nothing in the new file, so pos becomes -1. The muxer is not
// thread-safe, hence FMuxLock, and it takes over the packet's data reference.
void TTranscoder::WriteSubtitlePacket(TSubtitlePipe &pipe, AVPacket *packet) {
  packet->stream_index = pipe.Out->index;
  packet->pos = -1;
  std::lock_guard<std::mutex> guard(FMuxLock);
  Check(av_interleaved_write_frame(FOut.get(), packet), QStringLiteral("Writing %1 failed").arg(FPlan.FileName));
}
