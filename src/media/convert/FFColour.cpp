/*
 * Decides which colour tags the output carries and which filters the picture needs to match them.
 * PlanColour starts from the decoder's tags and then takes one of three ways: HDR is kept, HDR is
 * mapped down to BT.709, or gaps in the tags are filled from the picture size. DeinterlaceFilter
 * stands apart and looks at the field order alone.
 */
#include "FFColour.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}


namespace ff {

namespace {
bool IsYuv(AVPixelFormat pix) {
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(pix);
  // Grey formats have fewer than three components and so do not count as YUV; neither does a
  // format without a descriptor.
  return d && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

int BitDepth(AVPixelFormat pix) {
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(pix);
  return d ? d->comp[0].depth : 8;
}

bool IsFullRangeFormat(AVPixelFormat pix) {
  return pix == AV_PIX_FMT_YUVJ420P || pix == AV_PIX_FMT_YUVJ422P || pix == AV_PIX_FMT_YUVJ444P;
}

// What players take an untagged picture for: BT.709 from 720 rows up, the
// PAL or NTSC standard below.
void FillUnknown(const AVCodecContext *dec, TColourPlan &c) {
  // Each tag is filled only where it is missing, so a source may keep some of its own. Untagged
  // 720x576 gets the PAL values, 640x480 the NTSC ones.
  const bool hd = dec->height >= 720 || dec->width >= 1280;
  const bool pal = dec->height == 576 || dec->height == 288;
  if (c.Matrix == AVCOL_SPC_UNSPECIFIED || c.Matrix == AVCOL_SPC_RESERVED)
    c.Matrix = hd ? AVCOL_SPC_BT709 : pal ? AVCOL_SPC_BT470BG : AVCOL_SPC_SMPTE170M;
  if (c.Primaries == AVCOL_PRI_UNSPECIFIED || c.Primaries == AVCOL_PRI_RESERVED || c.Primaries == AVCOL_PRI_RESERVED0)
    c.Primaries = hd ? AVCOL_PRI_BT709 : pal ? AVCOL_PRI_BT470BG : AVCOL_PRI_SMPTE170M;
  if (c.Transfer == AVCOL_TRC_UNSPECIFIED || c.Transfer == AVCOL_TRC_RESERVED || c.Transfer == AVCOL_TRC_RESERVED0)
    c.Transfer = hd ? AVCOL_TRC_BT709 : pal ? AVCOL_TRC_GAMMA28 : AVCOL_TRC_SMPTE170M;
}
}  // namespace

bool IsHdrTransfer(AVColorTransferCharacteristic transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

TColourPlan PlanColour(const AVCodecContext *dec, const AVCodec *codec, AVPixelFormat pix) {
  TColourPlan c;
  if (!IsYuv(pix)) return c;  // RGB pictures (PNG, BMP) carry no matrix
  c.Primaries = dec->color_primaries;
  c.Transfer = dec->color_trc;
  c.Matrix = dec->colorspace;
  // A full-range YUV source stays full range; RGB is converted to the limited range.
  const bool fullSource = IsYuv(dec->pix_fmt) && dec->color_range == AVCOL_RANGE_JPEG && !IsFullRangeFormat(dec->pix_fmt);
  // A YUVJ source does not count as fullSource, so going into plain yuv420p it is tagged as
  // limited range.
  c.Range = IsFullRangeFormat(pix) || fullSource ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  if (IsHdrTransfer(c.Transfer)) {
    // Only HEVC with at least 10 bits keeps HDR; its tags go through unchanged, gaps included.
    const bool hdrOutput = codec->id == AV_CODEC_ID_HEVC && BitDepth(pix) >= 10;
    if (hdrOutput) {
      c.KeepsHdr = true;
      return c;
    }
    // To linear light, BT.709 primaries, a curve that keeps highlights, then BT.709 coding.
    const char *matrix = c.Range == AVCOL_RANGE_JPEG ? "full" : "limited";
    c.Filters = QStringLiteral(
                    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
                    "zscale=t=bt709:m=bt709:r=%1")
                    .arg(QLatin1String(matrix));
    // The tags must name what the filter chain produces, no longer what the source had.
    c.Primaries = AVCOL_PRI_BT709;
    c.Transfer = AVCOL_TRC_BT709;
    c.Matrix = AVCOL_SPC_BT709;
    return c;
  }
  FillUnknown(dec, c);
  return c;
}

QString DeinterlaceFilter(const AVCodecContext *dec, const AVStream *stream) {
  AVFieldOrder order = dec->field_order;
  // The decoder's field order comes first; the stream's is asked only when the decoder reports
  // unknown or progressive.
  if (order == AV_FIELD_UNKNOWN || order == AV_FIELD_PROGRESSIVE) order = stream->codecpar->field_order;
  switch (order) {
    case AV_FIELD_TT:
    case AV_FIELD_TB: return QStringLiteral("bwdif=mode=send_frame:parity=tff:deint=interlaced");
    case AV_FIELD_BB:
    case AV_FIELD_BT: return QStringLiteral("bwdif=mode=send_frame:parity=bff:deint=interlaced");
    default: return {};
  }
}

}  // namespace ff
