#pragma once
// The picture's colour on its way to the encoder: what the output says its
// colours are (primaries, transfer, matrix, range: every video output says
// it), a tone mapping to BT.709 when a PQ or HLG source goes into an SDR
// output, and deinterlacing of an interlaced source (the outputs are
// progressive).
#include "FFCommon.h"

#include <QString>

namespace ff {

struct TColourPlan {
  QString Filters;  // tone mapping, empty when the colours pass as they are
  AVColorPrimaries Primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic Transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace Matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorRange Range = AVCOL_RANGE_UNSPECIFIED;
  bool KeepsHdr = false;  // an HDR source into an HDR output: its mastering data go along
};

// dec: the source's decoder; codec and pix: the encoder and its pixel format.
TColourPlan PlanColour(const AVCodecContext *dec, const AVCodec *codec, AVPixelFormat pix);

// A PQ or HLG transfer.
bool IsHdrTransfer(AVColorTransferCharacteristic transfer);

// The deinterlacer for a source whose fields the stream names, else empty;
// it works the pictures flagged interlaced and passes the others.
QString DeinterlaceFilter(const AVCodecContext *dec, const AVStream *stream);

}  // namespace ff
