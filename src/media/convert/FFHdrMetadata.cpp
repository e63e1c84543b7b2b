/*
 * Collects a video stream's HDR metadata, the mastering display and the content light level, and
 * hands it on as x265 parameters or as side data of an output stream. ReadHdrMetadata tries the
 * input stream's side data first and decodes a picture only when one of the two is missing. Both
 * sources fill the same THdrMetadata, whose HasMastering and HasLight tell the two writers what
 * there is to pass on.
 */
#include "FFHdrMetadata.h"

#include "FFDecodeUtil.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstring>

namespace ff {

namespace {
// The pictures read at most before giving up on finding the data.
constexpr int MaxPacketsToRead = 64;

void TakeStreamSideData(const AVStream *stream, THdrMetadata &hdr) {
  size_t size = 0;
  const uint8_t *data = av_stream_get_side_data(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, &size);
  // A block smaller than the struct is ignored, as copying it would read past its end. The data
  // belong to the stream, so hdr takes a copy.
  if (data && size >= sizeof(AVMasteringDisplayMetadata)) {
    memcpy(&hdr.Mastering, data, sizeof hdr.Mastering);
    // A block with neither primaries nor luminance counts as not found, so the first picture is
    // still looked at.
    hdr.HasMastering = hdr.Mastering.has_primaries || hdr.Mastering.has_luminance;
  }
  data = av_stream_get_side_data(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, &size);
  if (data && size >= sizeof(AVContentLightMetadata)) {
    memcpy(&hdr.Light, data, sizeof hdr.Light);
    hdr.HasLight = true;
  }
}

// Fills only what is still missing: values already taken from the stream take precedence over
// those of the picture.
void TakeFrameSideData(const AVFrame *frame, THdrMetadata &hdr) {
  if (const AVFrameSideData *sd = av_frame_get_side_data(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
      sd && !hdr.HasMastering && sd->size >= sizeof(AVMasteringDisplayMetadata)) {
    memcpy(&hdr.Mastering, sd->data, sizeof hdr.Mastering);
    hdr.HasMastering = hdr.Mastering.has_primaries || hdr.Mastering.has_luminance;
  }
  if (const AVFrameSideData *sd = av_frame_get_side_data(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
      sd && !hdr.HasLight && sd->size >= sizeof(AVContentLightMetadata)) {
    memcpy(&hdr.Light, sd->data, sizeof hdr.Light);
    hdr.HasLight = true;
  }
}

// Decodes the stream's first picture from a second opening of the file, so
// the task's own input stays where it is.
void ReadFirstPicture(int index, const QString &path, const QString &format, const std::atomic<bool> *stop,
                      THdrMetadata &hdr) {
  QString error;
  InputContext input = OpenInput(path, format, nullptr, error, stop);
  // The second opening has its own stream list, so the index is checked again. Failures here are
  // not reported; hdr just keeps what it had.
  if (!input || index < 0 || index >= int(input->nb_streams)) return;
  const AVStream *stream = input->streams[index];
  if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) return;
  for (unsigned i = 0; i < input->nb_streams; ++i)
    if (int(i) != index) input->streams[i]->discard = AVDISCARD_ALL;
  CodecContext decoder = OpenStreamDecoder(stream, error, 1);
  Packet packet = NewPacket();
  Frame frame = NewFrame();
  if (!decoder || !packet || !frame) return;
  // Only packets of the wanted stream count towards the limit, so sound packets in between do not
  // use it up. The stop flag is looked at before each read.
  for (int read = 0; read < MaxPacketsToRead && !(stop && stop->load());) {
    if (av_read_frame(input.get(), packet.get()) < 0) break;
    if (packet->stream_index == index) {
      ++read;
      const int sent = avcodec_send_packet(decoder.get(), packet.get());
      av_packet_unref(packet.get());
      // EAGAIN means that the decoder wants its output fetched first, so the code goes on to
      // receive; after another error the next packet is tried.
      if (sent < 0 && sent != AVERROR(EAGAIN)) continue;
      if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
        TakeFrameSideData(frame.get(), hdr);
        return;
      }
    } else {
      av_packet_unref(packet.get());
    }
  }
}

long long Scaled(AVRational q, double unit) { return std::llround(av_q2d(q) * unit); }
}  // namespace

THdrMetadata ReadHdrMetadata(const AVStream *stream, const QString &path, const QString &format,
                             const std::atomic<bool> *stop) {
  THdrMetadata hdr;
  TakeStreamSideData(stream, hdr);
  // With mastering data in the stream but no light level, the file is opened again and only the
  // light level is filled in.
  if (!hdr.HasMastering || !hdr.HasLight) ReadFirstPicture(stream->index, path, format, stop, hdr);
  return hdr;
}

QByteArray X265HdrParams(const THdrMetadata &hdr) {
  QList<QByteArray> params;
  const AVMasteringDisplayMetadata &m = hdr.Mastering;
  // The master-display value holds primaries, white point and luminance together, so it is left
  // out unless both groups are present.
  if (hdr.HasMastering && m.has_primaries && m.has_luminance) {
    // x265 counts the chromaticities in 0.00002 and the luminance in 0.0001 cd/m²,
    // green, blue, red; the data hold red, green, blue.
    const double c = 50000.0, l = 10000.0;
    // A red x of 0.68 becomes 34000, a peak of 1000 cd/m² becomes 10000000 and a minimum of 0.005
    // becomes 50.
    params << QStringLiteral("master-display=G(%1,%2)B(%3,%4)R(%5,%6)WP(%7,%8)L(%9,%10)")
                  .arg(Scaled(m.display_primaries[1][0], c)).arg(Scaled(m.display_primaries[1][1], c))
                  .arg(Scaled(m.display_primaries[2][0], c)).arg(Scaled(m.display_primaries[2][1], c))
                  .arg(Scaled(m.display_primaries[0][0], c)).arg(Scaled(m.display_primaries[0][1], c))
                  .arg(Scaled(m.white_point[0], c)).arg(Scaled(m.white_point[1], c))
                  .arg(Scaled(m.max_luminance, l)).arg(Scaled(m.min_luminance, l))
                  .toLatin1();
  }
  // A MaxCLL of 1000 and a MaxFALL of 400 give max-cll=1000,400.
  if (hdr.HasLight) params << QByteArray("max-cll=") + QByteArray::number(hdr.Light.MaxCLL) + ',' +
                                  QByteArray::number(hdr.Light.MaxFALL);
  // The colon is x265's separator between parameters. With nothing to pass on the result is empty.
  return params.join(':');
}

// Mastering data with only primaries or only luminance are written here, unlike in X265HdrParams,
// since the struct carries its own flags. The new block belongs to the stream; if it cannot be
// allocated, that item is left out without an error.
void AddHdrSideData(const THdrMetadata &hdr, AVStream *out) {
  if (hdr.HasMastering)
    if (uint8_t *copy = av_stream_new_side_data(out, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, sizeof hdr.Mastering))
      memcpy(copy, &hdr.Mastering, sizeof hdr.Mastering);
  if (hdr.HasLight)
    if (uint8_t *copy = av_stream_new_side_data(out, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, sizeof hdr.Light))
      memcpy(copy, &hdr.Light, sizeof hdr.Light);
}

}  // namespace ff
