// The transcoder's streams: for the picture and each sound stream, its
// decoder, filter graph (trim, geometry, rate, format), encoder and output
// stream. Opening the files and the order of the work are in FFTranscoder.cpp,
// the loop in FFTranscoderLoop.cpp.
#include "FFTranscoder.h"

#include "FFStreamPipe.h"

#include "FFBudget.h"
#include "FFDecodeUtil.h"
#include "FFCodecConstraints.h"
#include "FFColour.h"
#include "FFEncodeTask.h"
#include "FFEncoder.h"
#include "FFHdrMetadata.h"
#include "FFLogger.h"
#include "FFThreadStart.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>
#include <stdexcept>

namespace {
// The result is later inverted into the encoder's time base, so a missing or zero rate cannot be
// passed on: such a stream counts as 25 pictures a second.
AVRational StreamRate(AVFormatContext *in, AVStream *st) {
  AVRational r = av_guess_frame_rate(in, st, nullptr);
  if (r.num <= 0 || r.den <= 0) r = AVRational{25, 1};
  return r;
}

// Empty when there is nothing to cut; the caller drops empty entries from its chain. Times go in
// as microseconds and come out as seconds: a duration of 5000000 with no start to cut gives
// "trim=start=0.000000:duration=5.000000". QString::arg writes a decimal point whatever the
// locale, which the filter parser needs.
QString TrimFilter(const char *name, int64_t durationUs, bool needStart, int64_t startUs) {
  if (!needStart && durationUs <= 0) return {};
  QString f = QLatin1String(name) + QStringLiteral("=start=%1").arg(double(startUs) / AV_TIME_BASE, 0, 'f', 6);
  if (durationUs > 0) f += QStringLiteral(":duration=%1").arg(double(durationUs) / AV_TIME_BASE, 0, 'f', 6);
  return f;
}
}  // namespace

// Gathers what the source and the plan say about the picture's shape. The limits that come from
// the encoder and its pixel format are left at their defaults here; OpenVideoPipe adds them before
// it computes the geometry.
ff::TVideoGeometryIn TTranscoder::GeometryInput(const TStreamPipe &pipe) const {
  const AVCodecContext *dec = pipe.Dec.get();
  ff::TVideoGeometryIn in;
  in.Width = dec->width;
  in.Height = dec->height;
  const AVRational sar = SourceSar(pipe);
  in.SarNum = sar.num;
  in.SarDen = sar.den;
  in.Rotation = ff::StreamRotation(pipe.In);
  in.CropTop = FPlan.CropTop;
  in.CropBottom = FPlan.CropBottom;
  in.CropLeft = FPlan.CropLeft;
  in.CropRight = FPlan.CropRight;
  in.OutWidth = FPlan.Width;
  in.OutHeight = FPlan.Height;
  in.SizeIsSource = FPlan.SizeIsSource;
  in.Zoom = FPlan.Zoom;
  // A valid aspect ratio in the plan is the one display shape handed on; the disc shapes count
  // when the plan has none.
  if (FPlan.Aspect.num > 0 && FPlan.Aspect.den > 0) in.DisplayShapes = {{FPlan.Aspect.num, FPlan.Aspect.den}};
  else in.DisplayShapes = FPlan.DiscAspects;
  return in;
}

// The decoder's pixel shape goes before the container's. 0/1 stands for unknown, so the
// denominator written into the graph's source arguments is never zero. The geometry and the graph
// both ask here and so work from the same value.
AVRational TTranscoder::SourceSar(const TStreamPipe &pipe) const {
  const AVCodecContext *dec = pipe.Dec.get();
  AVRational sar = dec->sample_aspect_ratio.num > 0 ? dec->sample_aspect_ratio : pipe.In->sample_aspect_ratio;
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{0, 1};
  return sar;
}

// Settles pixel format, rate and geometry first, since the filter chain is written from them, then
// builds the graph, and takes the encoder's size and format from the graph's end. AddOutputStream
// opens the encoder, so whatever the encoder must know has to be set before that call.
void TTranscoder::OpenVideoPipe(TStreamPipe &pipe) {
  AVCodecContext *dec = pipe.Dec.get();
  const AVCodec *codec = pipe.Codec;
  pipe.Options = &FPlan.VideoOptions;
  AVPixelFormat pix = FPlan.PixelFormat;
  if (codec->pix_fmts) {
    bool supported = false;
    for (const AVPixelFormat *p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) supported |= *p == pix;
    // The replacement is the listed format that loses least from the decoder's format, not the one
    // nearest to the plan's. A plan without a format comes here too, as AV_PIX_FMT_NONE matches no
    // entry.
    if (!supported) pix = avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, dec->pix_fmt, 0, nullptr);
  } else if (pix == AV_PIX_FMT_NONE) {
    pix = dec->pix_fmt;
  }
  // The JPEG encoders take full-range YUV only (as the ffmpeg tool chooses for them).
  if (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_LJPEG) {
    if (pix == AV_PIX_FMT_YUV420P) pix = AV_PIX_FMT_YUVJ420P;
    else if (pix == AV_PIX_FMT_YUV422P) pix = AV_PIX_FMT_YUVJ422P;
    else if (pix == AV_PIX_FMT_YUV444P) pix = AV_PIX_FMT_YUVJ444P;
  }
  AVRational rate = FPlan.FrameRate.num > 0 ? FPlan.FrameRate : StreamRate(FIn, pipe.In);
  // An encoder with a fixed list of rates gets the nearest one. This has to come before the fps
  // filter, the time base and the stream's average rate, which all use the result.
  if (codec->supported_framerates) rate = codec->supported_framerates[av_find_nearest_q_idx(rate, codec->supported_framerates)];
  const bool constantRate = FPlan.VideoSync == -1 || FPlan.VideoSync == 1 || FPlan.FrameRate.num > 0;

  // FStartUs already holds the file's own start time, so comparing with zero would ask for a cut
  // in files that merely start late. With a file start of 1400000 and no offset both sides are
  // equal and nothing is cut; an offset of 2000000 makes FStartUs 3400000 and the cut is needed.
  const bool trimStart = FStartUs > (FIn->start_time == AV_NOPTS_VALUE ? 0 : FIn->start_time);
  // Filter takes RelativeStartTs off every timestamp before the graph sees it. Without copied
  // timestamps the wanted start is therefore 0, and pictures decoded ahead of it have negative
  // times, which trim drops.
  const int64_t startUs = FPlan.CopyTimestamps ? FStartUs : 0;
  ff::TVideoGeometryIn shapeIn = GeometryInput(pipe);
  // Subsampled chroma needs sizes that divide by two: 4:2:0 asks for even width and height, 4:2:2
  // for even width alone, 4:4:4 for neither.
  if (const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(pix)) {
    shapeIn.EvenWidth = d->log2_chroma_w > 0;
    shapeIn.EvenHeight = d->log2_chroma_h > 0;
  }
  const ff::TEncoderSizeRule rule = ff::EncoderSizeRule(codec);
  shapeIn.MinWidth = rule.MinWidth;
  shapeIn.MinHeight = rule.MinHeight;
  shapeIn.Align = rule.Align;
  const ff::TVideoGeometry shape = ff::ComputeVideoGeometry(shapeIn);
  pipe.PictureX = shape.PictureX, pipe.PictureY = shape.PictureY;
  pipe.PictureWidth = shape.PictureWidth, pipe.PictureHeight = shape.PictureHeight;
  if (shape.ScaledUp)
    TFFLogger::Post(llWarning, QStringLiteral("The picture is too small for encoder %1; it is scaled up to %2x%3.")
                                   .arg(QLatin1String(codec->name)).arg(shape.Width).arg(shape.Height));
  const QString deinterlace = ff::DeinterlaceFilter(dec, pipe.In);
  if (!deinterlace.isEmpty())
    TFFLogger::Post(llInfo, QStringLiteral("%1: the source is interlaced; it is deinterlaced (bwdif).").arg(FTask.FInputName));
  const ff::TColourPlan colour = ff::PlanColour(dec, codec, pix);
  if (!colour.Filters.isEmpty())
    TFFLogger::Post(llInfo, QStringLiteral("%1: the source is HDR; it is tone-mapped to BT.709.").arg(FTask.FInputName));
  QStringList chain;
  // The order matters. Trimming first spares the later filters pictures that are thrown away, and
  // deinterlacing must see the fields as rows of the source, before a rotation or scaling mixes
  // them.
  chain << TrimFilter("trim", FPlan.RecordingTime, trimStart, startUs) << deinterlace;
  // The user's own filters see the source as cut and turned upright.
  chain << shape.Upright << FPlan.VideoFilters << shape.Fit;
  // The rate goes in as a fraction, so 30000/1001 stays exact. Without this filter pictures keep
  // their own spacing, and Encode moves one on by a tick when it does not come after the last.
  if (constantRate) chain << QStringLiteral("fps=fps=%1/%2").arg(rate.num).arg(rate.den);
  chain << colour.Filters;
  // Last in the chain, so that whatever the filters before it produce is converted to the format
  // chosen for the encoder.
  chain << QStringLiteral("format=pix_fmts=%1").arg(QLatin1String(av_get_pix_fmt_name(pix)));
  // Steps that do not apply are empty strings; joined as they are, they would leave stray commas
  // that the graph parser rejects.
  chain.removeAll(QString());

  const AVRational sar = SourceSar(pipe);
  // Describes the frames as the decoder gives them, before any rotation or crop. The time base is
  // the input stream's, the unit in which Filter sets the timestamps.
  const QString args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                           .arg(dec->width)
                           .arg(dec->height)
                           .arg(int(dec->pix_fmt))
                           .arg(pipe.In->time_base.num)
                           .arg(pipe.In->time_base.den)
                           .arg(sar.num)
                           .arg(sar.den);
  BuildGraph(pipe, args, chain.join(','), true);

  pipe.Enc.reset(avcodec_alloc_context3(codec));
  AVCodecContext *enc = pipe.Enc.get();
  // Read back from the configured graph, not from the computed geometry, because the user's
  // filters may change the size or the pixel shape.
  enc->width = av_buffersink_get_w(pipe.Sink);
  enc->height = av_buffersink_get_h(pipe.Sink);
  enc->pix_fmt = AVPixelFormat(av_buffersink_get_format(pipe.Sink));
  enc->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(pipe.Sink);
  enc->framerate = rate;
  enc->color_primaries = colour.Primaries;
  enc->color_trc = colour.Transfer;
  enc->colorspace = colour.Matrix;
  enc->color_range = colour.Range;
  // One tick is one picture: a rate of 30000/1001 gives 1001/30000. Encode rescales from the
  // sink's time base to this one.
  enc->time_base = av_inv_q(rate);
  enc->thread_count = ffbudget::EncoderThreads(FTask.FThreads);
  // Containers with this flag keep the codec's headers in the stream's header, not in the packets.
  // The encoder must know it before it is opened.
  if (FOut->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ff::THdrMetadata hdr;
  if (colour.KeepsHdr) {
    hdr = ff::ReadHdrMetadata(pipe.In, FTask.FInputName, FTask.FInputOptions.ForceFormat, &FTask.FStop);
    // x265 writes them into the stream; x265-params of the plan's own replace these.
    const QByteArray params = ff::X265HdrParams(hdr);
    if (!params.isEmpty() && strcmp(codec->name, "libx265") == 0)
      Check(av_opt_set(enc->priv_data, "x265-params", params.constData(), 0), QStringLiteral("Option 'x265-params'"));
  }
  AddOutputStream(pipe, FPlan.VideoTag, FPlan.VideoLanguage);
  pipe.Out->avg_frame_rate = rate;
  // Needs the output stream that AddOutputStream has just made. Unless the colour plan keeps HDR,
  // the metadata is still in its default state here.
  ff::AddHdrSideData(hdr, pipe.Out);
}

// Picks rate, channel layout and sample format from what the encoder lists, then gives the same
// values to the filter chain and to the encoder, so the two agree.
void TTranscoder::OpenAudioPipe(TStreamPipe &pipe) {
  AVCodecContext *dec = pipe.Dec.get();
  // 16-bit PCM at the source's own rate (a lossless profile) keeps a deeper source's depth.
  if (pipe.Codec->id == AV_CODEC_ID_PCM_S16LE && FPlan.SampleRate == 0 && dec->bits_per_raw_sample > 16)
    if (const AVCodec *deeper = avcodec_find_encoder(AV_CODEC_ID_PCM_S24LE)) pipe.Codec = deeper;
  // Read after the possible switch to 24 bits above, so the lists below belong to the encoder that
  // is really opened.
  const AVCodec *codec = pipe.Codec;
  pipe.Options = &FPlan.AudioOptions;
  // Some sources state a channel count and no layout. The graph's source needs a named layout, so
  // two such channels are taken as stereo.
  if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&dec->ch_layout, dec->ch_layout.nb_channels);
  int rate = FPlan.SampleRate > 0 ? FPlan.SampleRate : dec->sample_rate;
  // Takes the nearest listed rate; the list ends with a zero. With 48000 and 24000 on offer, 44100
  // becomes 48000, being 3900 away and not 20100. On a tie the earlier entry stays.
  if (codec->supported_samplerates) {
    int best = codec->supported_samplerates[0];
    for (const int *r = codec->supported_samplerates; *r; ++r)
      if (std::abs(*r - rate) < std::abs(best - rate)) best = *r;
    rate = best;
  }
  const int channels = FPlan.Channels > 0 ? FPlan.Channels : dec->ch_layout.nb_channels;
  AVChannelLayout layout;
  av_channel_layout_default(&layout, channels);
  // The first listed layout with the wanted number of channels wins over the default one. No other
  // count is tried: the task fails here with a clear message.
  if (codec->ch_layouts) {
    const AVChannelLayout *chosen = nullptr;
    for (const AVChannelLayout *l = codec->ch_layouts; l->nb_channels; ++l)
      if (l->nb_channels == channels && !chosen) chosen = l;
    if (!chosen) Throw(QStringLiteral("Encoder %1 cannot write %2 channels.").arg(QLatin1String(codec->name)).arg(channels));
    av_channel_layout_copy(&layout, chosen);
  }
  // The decoder's sample format is kept when the encoder takes it, which avoids a conversion;
  // otherwise the encoder's first listed format is used.
  AVSampleFormat fmt = dec->sample_fmt;
  if (codec->sample_fmts) {
    bool supported = false;
    for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) supported |= *f == fmt;
    if (!supported) fmt = codec->sample_fmts[0];
  }
  char layoutName[128] = {0};
  av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
  char inLayout[128] = {0};
  av_channel_layout_describe(&dec->ch_layout, inLayout, sizeof inLayout);

  const bool trimStart = FStartUs > (FIn->start_time == AV_NOPTS_VALUE ? 0 : FIn->start_time);
  QStringList chain;
  chain << TrimFilter("atrim", FPlan.RecordingTime, trimStart, FPlan.CopyTimestamps ? FStartUs : 0);
  // 256 is unchanged volume, so the filter is left out then; 128 gives volume=0.500000.
  if (FPlan.Volume != 256) chain << QStringLiteral("volume=%1").arg(FPlan.Volume / 256.0, 0, 'f', 6);
  QString resample = QStringLiteral("aresample=%1").arg(rate);
  if (FPlan.AudioSync > 0) resample += QStringLiteral(":async=%1:first_pts=0").arg(FPlan.AudioSync);
  chain << resample;
  chain << QStringLiteral("aformat=sample_fmts=%1:sample_rates=%2:channel_layouts=%3")
               .arg(QLatin1String(av_get_sample_fmt_name(fmt)))
               .arg(rate)
               .arg(QLatin1String(layoutName));
  chain.removeAll(QString());
  const QString args = QStringLiteral("time_base=%1/%2:sample_rate=%3:sample_fmt=%4:channel_layout=%5")
                           .arg(pipe.In->time_base.num)
                           .arg(pipe.In->time_base.den)
                           .arg(dec->sample_rate)
                           .arg(QLatin1String(av_get_sample_fmt_name(dec->sample_fmt)))
                           .arg(QLatin1String(inLayout));
  BuildGraph(pipe, args, chain.join(','), false);

  pipe.Enc.reset(avcodec_alloc_context3(codec));
  AVCodecContext *enc = pipe.Enc.get();
  enc->sample_rate = rate;
  enc->sample_fmt = fmt;
  // A 24-bit source in 32-bit samples stays 24-bit where the encoder asks (FLAC).
  if (fmt == dec->sample_fmt && dec->bits_per_raw_sample > 0) enc->bits_per_raw_sample = dec->bits_per_raw_sample;
  av_channel_layout_copy(&enc->ch_layout, &layout);
  av_channel_layout_uninit(&layout);
  enc->time_base = AVRational{1, rate};
  enc->thread_count = 0;
  if (FOut->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AddOutputStream(pipe, FPlan.AudioTag, FPlan.AudioLanguage);
  // Encoders with a fixed frame size need that many samples in every frame but the last, so the
  // sink cuts the sound to it. The size is known once the encoder is open, hence after
  // AddOutputStream.
  if (!(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && enc->frame_size > 0)
    av_buffersink_set_frame_size(pipe.Sink, enc->frame_size);
}

// The graph owns both end filters: pipe.Src and pipe.Sink stay valid as long as pipe.Graph does
// and must not be freed on their own.
void TTranscoder::BuildGraph(TStreamPipe &pipe, const QString &sourceArgs, const QString &chain, bool video) {
  pipe.Graph.reset(avfilter_graph_alloc());
  AVFilterGraph *g = pipe.Graph.get();
  if (!g) Throw(QStringLiteral("Out of memory."));
  const QByteArray args = sourceArgs.toUtf8();
  Check(avfilter_graph_create_filter(&pipe.Src, avfilter_get_by_name(video ? "buffer" : "abuffer"), "in",
                                     args.constData(), nullptr, g),
        QStringLiteral("Could not create the filter source"));
  Check(avfilter_graph_create_filter(&pipe.Sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), "out",
                                     nullptr, nullptr, g),
        QStringLiteral("Could not create the filter sink"));
  // The names are seen from outside the chain: the source's open output feeds the chain's "in",
  // and the chain's "out" feeds the sink's open input.
  AVFilterInOut *outputs = avfilter_inout_alloc(), *inputs = avfilter_inout_alloc();
  outputs->name = av_strdup("in");
  outputs->filter_ctx = pipe.Src;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = pipe.Sink;
  // The parser needs at least one filter, so an empty chain becomes one that passes frames
  // through.
  const QByteArray spec = (chain.isEmpty() ? QString(video ? "null" : "anull") : chain).toUtf8();
  const int ret = avfilter_graph_parse_ptr(g, spec.constData(), &inputs, &outputs, nullptr);
  // The parser leaves in these lists whatever it did not link. They are freed before its result is
  // checked, as Check throws on failure.
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  Check(ret, QStringLiteral("Invalid filters '%1'").arg(QString::fromUtf8(spec)));
  Check(avfilter_graph_config(g, nullptr), QStringLiteral("Could not set up the filters '%1'").arg(QString::fromUtf8(spec)));
}

// Shared end of both Open methods: applies the plan's options, opens the encoder and creates its
// stream in the output.
void TTranscoder::AddOutputStream(TStreamPipe &pipe, uint32_t tag, const QByteArray &language) {
  AVCodecContext *enc = pipe.Enc.get();
  // Applied after the caller's own settings, so an option of the plan replaces them. The search
  // flag also reaches the encoder's private options; an unknown name or bad value ends the task.
  for (const auto &[n, v] : *pipe.Options)
    Check(av_opt_set(enc, n.constData(), v.constData(), AV_OPT_SEARCH_CHILDREN),
          QStringLiteral("Option '%1' of encoder %2").arg(QString::fromUtf8(n), QLatin1String(pipe.Codec->name)));
  if (tag) enc->codec_tag = tag;
  ff::ClearVectorState();  // the encoder's threads start from this thread's state
  Check(avcodec_open2(enc, pipe.Codec, nullptr),
        QStringLiteral("Could not open encoder %1 (%2)").arg(QLatin1String(pipe.Codec->name),
                                                           pipe.Type == AVMEDIA_TYPE_VIDEO
                                                               ? QStringLiteral("%1x%2").arg(enc->width).arg(enc->height)
                                                               : QStringLiteral("%1 Hz").arg(enc->sample_rate)));
  pipe.Out = avformat_new_stream(FOut.get(), nullptr);
  if (!pipe.Out) Throw(QStringLiteral("Out of memory."));
  // Copied after opening, because the encoder produces its global headers while it is opened.
  Check(avcodec_parameters_from_context(pipe.Out->codecpar, enc), QStringLiteral("Could not set up the stream"));
  // A wish, not a promise: the muxer may choose another time base when the header is written,
  // which is why Encode rescales packets to the stream's value.
  pipe.Out->time_base = enc->time_base;
  pipe.Out->sample_aspect_ratio = enc->sample_aspect_ratio;
  if (tag) pipe.Out->codecpar->codec_tag = tag;
  if (!language.isEmpty()) av_dict_set(&pipe.Out->metadata, "language", language.constData(), 0);
  CopyStreamTags(pipe.In, pipe.Out);
}
