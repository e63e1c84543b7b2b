/*
 * Opens a media file with the FFmpeg libraries, reports its properties and decodes its video frame
 * by frame. OpenFile builds the whole state in a TFFDecoderPrivate and installs it as d on
 * success, so a null d means that nothing is open. DecodeNextPicture then feeds packets until the
 * decoder gives a frame, and CopyPictureTo and PicturePTS work on that frame. Failures in these
 * steps go through Fail, which keeps the text for LastErrorText. ReleaseUnreadInput can give the
 * input away until the first packet read.
 */
#include "FFDecoder.h"

#include "FFDecodeUtil.h"
#include "FFLibraries.h"
#include "FFRegularFile.h"

#include <QFileInfo>

// The state of one open file; CloseFile frees it as a whole. Members are destroyed in reverse
// order, so the codec context goes before the input it was opened from.
class TFFDecoderPrivate {
 public:
  QString FileName;
  ff::InputContext Input;
  ff::CodecContext Video;  // decoder of VideoIndex, opened on first use
  int VideoIndex = -1;
  ff::Frame Picture = ff::NewFrame();
  ff::Packet Packet = ff::NewPacket();
  bool HavePicture = false;
  bool Drained = false;
  bool Read = false;       // packets were read after the probe
  ff::Sws Scaler;
  QString InfoText;
};

TFFDecoder::TFFDecoder(QObject *parent) : QObject(parent) {}
TFFDecoder::~TFFDecoder() = default;

bool TFFDecoder::LoadLibraries(const QString &folder) { return FFLibraries::Load(folder, FLastError); }
bool TFFDecoder::LibrariesLoaded() const { return FFLibraries::Loaded(); }

namespace {
// Splits whole milliseconds into fields; hours do not wrap. 3723456000 microseconds are 3723456
// ms, shown as 01:02:03.456.
QString DurationText(int64_t us) {
  if (us < 0) return QStringLiteral("N/A");
  const int64_t ms = us / 1000;
  return QString::asprintf("%02lld:%02lld:%02lld.%03lld", (long long)(ms / 3600000), (long long)(ms / 60000 % 60),
                           (long long)(ms / 1000 % 60), (long long)(ms % 1000));
}

QString BuildInfoText(const AVFormatContext *input, const QString &fileName) {
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  text += QStringLiteral("File Name: ") + fileName + crlf;
  text += QStringLiteral("Format Name: ") + QLatin1String(input->iformat->name) + crlf;
  text += QStringLiteral("Format Long Name: ") + QLatin1String(input->iformat->long_name ? input->iformat->long_name : "") + crlf;
  text += QStringLiteral("File Size: ") + QString::number(QFileInfo(fileName).size()) + crlf;
  text += QStringLiteral("Duration: ") +
          DurationText(input->duration == AV_NOPTS_VALUE ? -1 : input->duration) + crlf;
  text += QStringLiteral("Bit Rate: ") + QString::number(input->bit_rate / 1000) + QStringLiteral(" kb/s") + crlf;
  for (unsigned i = 0; i < input->nb_streams; ++i)
    text += QStringLiteral("Stream #0:%1: ").arg(i) + ff::StreamDescription(input->streams[i]) + crlf;
  const AVDictionaryEntry *tag = nullptr;
  while ((tag = av_dict_get(input->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
    text += QStringLiteral("Metadata %1: %2").arg(QString::fromUtf8(tag->key), QString::fromUtf8(tag->value)) + crlf;
  return text;
}

// PCM samples are as deep as their format; a FLAC (or other lossless)
// stream says how deep its samples are; lossy sound has no such depth.
int SampleBits(const AVCodecParameters *audio) {
  const AVCodecDescriptor *d = avcodec_descriptor_get(audio->codec_id);
  if (!d || !(d->props & AV_CODEC_PROP_LOSSLESS)) return 0;
  // The depth the stream states wins; without it the codec id gives one, such as 16 for pcm_s16le,
  // or 0 when the codec has no fixed size.
  if (audio->bits_per_raw_sample > 0) return audio->bits_per_raw_sample;
  return av_get_bits_per_sample(audio->codec_id);
}
}  // namespace

bool TFFDecoder::OpenFile(const QString &fileName) {
  CloseFile();
  if (!FFLibraries::Loaded()) return Fail(FFLibraries::NotLoadedText());
  // A FIFO or a device would block the open or read without end.
  if (QFileInfo::exists(fileName) && !ff::IsRegularFile(fileName)) return Fail(ff::NotRegularFileText(fileName));
  // Built aside in p, so an early return frees it and leaves the decoder closed.
  auto p = std::make_unique<TFFDecoderPrivate>();
  QString error;
  p->Input = ff::OpenInput(fileName, QString(), nullptr, error);
  if (!p->Input) return Fail(error);
  p->FileName = fileName;
  p->VideoIndex = av_find_best_stream(p->Input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (p->VideoIndex < 0) p->VideoIndex = -1;
  p->InfoText = BuildInfoText(p->Input.get(), fileName);
  d = std::move(p);
  return true;
}

void TFFDecoder::CloseFile() { d.reset(); }
bool TFFDecoder::IsOpen() const { return d != nullptr; }
QString TFFDecoder::SourceFileName() const { return d ? d->FileName : QString(); }
QString TFFDecoder::FileInfoText() const { return d ? d->InfoText : QString(); }

TFileStreamInfo TFFDecoder::ReadFileInfo() const {
  TFileStreamInfo info;
  if (!d) return info;
  const AVFormatContext *in = d->Input.get();
  info.Duration = in->duration == AV_NOPTS_VALUE || in->duration < 0 ? -1 : in->duration;
  info.StartTime = in->start_time == AV_NOPTS_VALUE ? 0 : in->start_time;
  info.FileSize = QFileInfo(d->FileName).size();
  info.BitRate = in->bit_rate;
  info.FormatName = QLatin1String(in->iformat->name);
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    switch (in->streams[i]->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO: ++info.VideoStreams; break;
      case AVMEDIA_TYPE_AUDIO: ++info.AudioStreams; break;
      case AVMEDIA_TYPE_SUBTITLE: ++info.SubtitleStreams; break;
      default: break;
    }
  }
  if (d->VideoIndex >= 0) {
    const AVStream *s = in->streams[d->VideoIndex];
    info.Width = s->codecpar->width;
    info.Height = s->codecpar->height;
    info.Rotation = ff::StreamRotation(s);
    // An unknown average rate has a zero numerator, so the stream's base rate stands in;
    // 30000/1001 gives about 29.97.
    AVRational fr = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (fr.den > 0) info.FrameRate = av_q2d(fr);
  }
  const int audio = av_find_best_stream(const_cast<AVFormatContext *>(in), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio >= 0) {
    info.SampleRate = in->streams[audio]->codecpar->sample_rate;
    info.Channels = in->streams[audio]->codecpar->ch_layout.nb_channels;
    info.SampleBits = SampleBits(in->streams[audio]->codecpar);
  }
  return info;
}

int TFFDecoder::VideoStreamCount() const { return d ? ReadFileInfo().VideoStreams : 0; }
int TFFDecoder::AudioStreamCount() const { return d ? ReadFileInfo().AudioStreams : 0; }

bool TFFDecoder::DecodeNextPicture(int streamIndex) {
  if (!FFLibraries::Loaded()) return Fail(FFLibraries::NotLoadedText());
  if (!d) return Fail(QStringLiteral("No file is open."));
  AVFormatContext *in = d->Input.get();
  if (streamIndex < 0) streamIndex = d->VideoIndex;
  if (streamIndex < 0 || streamIndex >= int(in->nb_streams) ||
      in->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
    return Fail(QStringLiteral("The file has no video stream."));
  if (streamIndex != d->VideoIndex || !d->Video) {
    QString error;
    // PicturePTS takes the time base through this index, so it must follow the stream being
    // decoded. The input is not rewound, so a newly chosen stream starts from the current read
    // position.
    d->VideoIndex = streamIndex;
    d->Video = ff::OpenStreamDecoder(in->streams[streamIndex], error, 1);
    d->Drained = false;
    if (!d->Video) return Fail(error);
  }
  // Cleared first, so that after a failure CopyPictureTo cannot return the earlier picture.
  d->HavePicture = false;
  for (;;) {
    // Frames are asked for before packets are read, because one packet can yield several and the
    // decoder may hold some back. EAGAIN means that it needs more input.
    int ret = avcodec_receive_frame(d->Video.get(), d->Picture.get());
    if (ret >= 0) {
      d->HavePicture = true;
      return true;
    }
    if (ret == AVERROR_EOF) return Fail(QStringLiteral("End of the video stream."));
    if (ret != AVERROR(EAGAIN)) return Fail(QStringLiteral("Decoding failed: ") + ff::ErrorText(ret));
    // After the flush no input can follow, so a decoder asking for more ends the loop.
    if (d->Drained) return Fail(QStringLiteral("End of the video stream."));
    // Set before the read, since even a failed one may move the input; ReleaseUnreadInput refuses
    // from here on.
    d->Read = true;
    ret = av_read_frame(in, d->Packet.get());
    if (ret < 0) {
      d->Drained = true;
      // The null packet starts draining: the next passes fetch the frames the decoder still holds,
      // then AVERROR_EOF.
      avcodec_send_packet(d->Video.get(), nullptr);
      continue;
    }
    if (d->Packet->stream_index == streamIndex) {
      ret = avcodec_send_packet(d->Video.get(), d->Packet.get());
      av_packet_unref(d->Packet.get());
      // A damaged packet is skipped and decoding goes on with the next one.
      if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_INVALIDDATA)
        return Fail(QStringLiteral("Decoding failed: ") + ff::ErrorText(ret));
    } else {
      av_packet_unref(d->Packet.get());
    }
  }
}

bool TFFDecoder::CopyPictureTo(QImage &picture) {
  if (!d || !d->HavePicture) return Fail(QStringLiteral("No picture has been decoded."));
  QImage image = ff::FrameToImage(d->Picture.get(), d->Scaler);
  if (image.isNull()) return Fail(QStringLiteral("The picture could not be converted."));
  // Assigned last, so a failed conversion leaves the caller's image as it was.
  picture = std::move(image);
  return true;
}

int64_t TFFDecoder::PicturePTS() const {
  if (!d || !d->HavePicture) return -1;
  const int64_t ts = d->Picture->best_effort_timestamp;
  return ff::ToMicroseconds(ts, d->Input->streams[d->VideoIndex]->time_base);
}

QString TFFDecoder::LastErrorText() const { return FLastError; }

AVFormatContext *TFFDecoder::ReleaseUnreadInput() {
  if (!d || d->Read) return nullptr;
  // Released before the reset, which would otherwise close it; the caller now owns the context.
  AVFormatContext *input = d->Input.release();
  d.reset();
  return input;
}

// Returns false so that callers can store the text and leave in one statement. OpenFile and
// DecodeNextPicture do not clear an older text on success.
bool TFFDecoder::Fail(const QString &text) const {
  FLastError = text;
  return false;
}
