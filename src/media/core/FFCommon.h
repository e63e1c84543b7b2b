/*
 * Pairs FFmpeg's pointer types with deleters that call the matching release function, so objects
 * are freed by scope and passed on by move. Where FFmpeg wants a pointer to the pointer, the
 * deleter passes the address of its own parameter. Inputs and outputs are both AVFormatContext but
 * have separate owners, because they are closed by different calls. Small helpers allocate frames
 * and packets and convert error codes and paths between FFmpeg and Qt.
 */
#pragma once
// Owners for FFmpeg objects: every object has one, so no error path frees
// anything by hand.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <memory>

namespace ff {

struct InputContextDeleter { void operator()(AVFormatContext *c) const { avformat_close_input(&c); } };
struct OutputContextDeleter {
  void operator()(AVFormatContext *c) const {
    if (!c) return;
    // avformat_free_context does not close the file, so pb is closed first, while the context
    // still holds it. Formats marked AVFMT_NOFILE do their own input and output, and their pb is
    // left alone.
    if (c->pb && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
struct CodecContextDeleter { void operator()(AVCodecContext *c) const { avcodec_free_context(&c); } };
struct FrameDeleter { void operator()(AVFrame *f) const { av_frame_free(&f); } };
struct PacketDeleter { void operator()(AVPacket *p) const { av_packet_free(&p); } };
struct SwsDeleter { void operator()(SwsContext *s) const { sws_freeContext(s); } };
struct SwrDeleter { void operator()(SwrContext *s) const { swr_free(&s); } };
struct FilterGraphDeleter { void operator()(AVFilterGraph *g) const { avfilter_graph_free(&g); } };
struct DictDeleter { void operator()(AVDictionary *d) const { av_dict_free(&d); } };

using InputContext = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContext = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Sws = std::unique_ptr<SwsContext, SwsDeleter>;
using Swr = std::unique_ptr<SwrContext, SwrDeleter>;
using FilterGraph = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;

// The owner is null when the allocation fails.
inline Frame NewFrame() { return Frame(av_frame_alloc()); }
inline Packet NewPacket() { return Packet(av_packet_alloc()); }

// FFmpeg's text for an error code.
inline QString ErrorText(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return QString::fromUtf8(buf);
}

// Paths cross into FFmpeg as UTF-8.
inline QByteArray PathArg(const QString &path) { return path.toUtf8(); }

}  // namespace ff
