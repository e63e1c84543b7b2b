// What a conversion keeps of the source besides its pictures and sound: the
// file's tags, each stream's language and title, the chapters and the cover
// picture (MP3, M4A/MP4/MOV without a video, FLAC; an attachment in MKV),
// where the output's container carries them.
#include "FFTranscoder.h"

#include "FFStreamPipe.h"

#include "FFEncodeTask.h"
#include "FFLogger.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <cstring>

namespace {
// Tags that describe the old file, not the work.
bool IsTechnicalTag(const char *key) {
  for (const char *k : {"encoder", "major_brand", "minor_version", "compatible_brands", "duration", "handler_name",
                        "vendor_id", "creation_time", "encoded_by", "ENCODER", "DURATION"})
    if (strcmp(key, k) == 0) return true;
  return false;
}

bool CarriesCover(const AVOutputFormat *format) {
  for (const char *name : {"mp3", "ipod", "mp4", "mov", "flac"})
    if (strcmp(format->name, name) == 0) return true;
  return false;
}
}  // namespace

void TTranscoder::CopyTags() {
  const AVDictionaryEntry *e = nullptr;
  while ((e = av_dict_get(FIn->metadata, "", e, AV_DICT_IGNORE_SUFFIX)))
    if (!IsTechnicalTag(e->key)) av_dict_set(&FOut->metadata, e->key, e->value, 0);
}

void TTranscoder::CopyStreamTags(const AVStream *in, AVStream *out) {
  for (const char *key : {"language", "title"})
    if (const AVDictionaryEntry *e = av_dict_get(in->metadata, key, nullptr, 0))
      if (!av_dict_get(out->metadata, key, nullptr, 0)) av_dict_set(&out->metadata, key, e->value, 0);
}

// Chapters move with the start of the conversion; those outside the part
// converted are left out.
void TTranscoder::CopyChapters() {
  if (!FIn->nb_chapters) return;
  const int64_t length = FPlan.RecordingTime > 0 ? FPlan.RecordingTime : INT64_MAX;
  for (unsigned i = 0; i < FIn->nb_chapters; ++i) {
    const AVChapter *in = FIn->chapters[i];
    const int64_t shift = av_rescale_q(FPlan.CopyTimestamps ? 0 : FStartUs, AVRational{1, AV_TIME_BASE}, in->time_base);
    const int64_t end = in->end - shift, start = std::max<int64_t>(0, in->start - shift);
    const int64_t limit = length == INT64_MAX ? INT64_MAX : av_rescale_q(length, AVRational{1, AV_TIME_BASE}, in->time_base);
    if (end <= 0 || start >= limit) continue;
    auto *out = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
    if (!out) Throw(QStringLiteral("Out of memory."));
    out->id = in->id;
    out->time_base = in->time_base;
    out->start = start;
    out->end = std::min(end, limit);
    av_dict_copy(&out->metadata, in->metadata, 0);
    if (av_dynarray_add_nofree(&FOut->chapters, reinterpret_cast<int *>(&FOut->nb_chapters), out) < 0) {
      av_dict_free(&out->metadata);
      av_free(out);
      Throw(QStringLiteral("Out of memory."));
    }
  }
}

// A Matroska file keeps the cover as an attachment named cover.jpg or cover.png.
void TTranscoder::AttachCover(const AVStream *in) {
  const bool png = in->codecpar->codec_id == AV_CODEC_ID_PNG;
  AVStream *out = avformat_new_stream(FOut.get(), nullptr);
  if (!out) Throw(QStringLiteral("Out of memory."));
  out->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
  out->codecpar->codec_id = png ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG;
  out->codecpar->extradata = static_cast<uint8_t *>(av_mallocz(in->attached_pic.size + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!out->codecpar->extradata) Throw(QStringLiteral("Out of memory."));
  memcpy(out->codecpar->extradata, in->attached_pic.data, size_t(in->attached_pic.size));
  out->codecpar->extradata_size = in->attached_pic.size;
  av_dict_set(&out->metadata, "filename", png ? "cover.png" : "cover.jpg", 0);
  av_dict_set(&out->metadata, "mimetype", png ? "image/png" : "image/jpeg", 0);
}

// The source's cover picture, as a picture stream of its own.
void TTranscoder::AddCoverArt() {
  const bool matroska = strcmp(FOut->oformat->name, "matroska") == 0;
  if (!CarriesCover(FOut->oformat) && !matroska) return;
  for (unsigned i = 0; i < FIn->nb_streams; ++i) {
    const AVStream *in = FIn->streams[i];
    if (!(in->disposition & AV_DISPOSITION_ATTACHED_PIC) || in->attached_pic.size <= 0) continue;
    const AVCodecID id = in->codecpar->codec_id;
    if (id != AV_CODEC_ID_MJPEG && id != AV_CODEC_ID_PNG) continue;
    if (matroska) return AttachCover(in);
    if (strcmp(FOut->oformat->name, "mp3") != 0 && strcmp(FOut->oformat->name, "flac") != 0 &&
        !FPipes.empty() && std::any_of(FPipes.begin(), FPipes.end(), [](const auto &p) { return p->Type == AVMEDIA_TYPE_VIDEO; }))
      return;  // a video's container: its pictures are the video
    AVStream *out = avformat_new_stream(FOut.get(), nullptr);
    if (!out) Throw(QStringLiteral("Out of memory."));
    Check(avcodec_parameters_copy(out->codecpar, in->codecpar), QStringLiteral("Could not set up the cover"));
    out->codecpar->codec_tag = 0;
    out->disposition = AV_DISPOSITION_ATTACHED_PIC;
    out->time_base = in->time_base;
    CopyStreamTags(in, out);
    FCover = in;
    FCoverOut = out;
    return;
  }
}

// After the header, before any other packet.
void TTranscoder::WriteCoverArt() {
  if (!FCover) return;
  ff::Packet packet = ff::NewPacket();
  Check(av_packet_ref(packet.get(), &FCover->attached_pic), QStringLiteral("Could not copy the cover"));
  packet->stream_index = FCoverOut->index;
  packet->pts = packet->dts = 0;
  packet->flags |= AV_PKT_FLAG_KEY;
  std::lock_guard<std::mutex> guard(FMuxLock);
  Check(av_write_frame(FOut.get(), packet.get()), QStringLiteral("Could not write the cover"));
}
