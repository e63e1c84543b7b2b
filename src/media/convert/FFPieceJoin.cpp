#include "FFPieceJoin.h"

#include "FFDecodeUtil.h"
#include "FFEncodeTask.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFPiecePlan.h"
#include "FFStreamPipe.h"
#include "FFThreadStart.h"
#include "FFTranscoder.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {
constexpr AVRational Microseconds{1, AV_TIME_BASE};

// A later piece's encoder assumes the decoder's buffer as full as the first
// piece's does at the start (x264's default, nine tenths). The piece before
// leaves it at least that full while its rate stays below the limit, as the
// profiles' targets do by far; the finished file is checked (KeepsBuffer).
constexpr const char *LaterPieceVbvInit = "vbv-init=0.9";
constexpr double BufferFullAtStart = 0.9;

int64_t OptionNumber(const ff::TOptionList &options, const char *name) {
  int64_t value = 0;
  for (const auto &[n, v] : options)
    if (n == name) value = v.trimmed().toLongLong();
  return value;
}

void AddX264Param(ff::TOptionList &options, const char *param) {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == "x264-params") {
      it->second = it->second.isEmpty() ? QByteArray(param) : it->second + ':' + param;
      return;
    }
  options.emplace_back("x264-params", param);
}

// The parameter sets of an H.264 global header, in the encoder's form
// (start codes before each) or the MP4 form (avcC: counted, each with its length).
std::vector<QByteArray> ParameterSets(const AVCodecParameters *par) {
  const QByteArray data(reinterpret_cast<const char *>(par->extradata), par->extradata ? par->extradata_size : 0);
  std::vector<QByteArray> sets;
  if (data.size() > 6 && data[0] == 1) {
    int at = 5;
    for (int list = 0; list < 2 && at < data.size(); ++list) {
      const int count = list == 0 ? (uchar(data[at++]) & 0x1f) : uchar(data[at++]);
      for (int i = 0; i < count && at + 2 <= data.size(); ++i) {
        const int length = (uchar(data[at]) << 8) | uchar(data[at + 1]);
        sets.push_back(data.mid(at + 2, length));
        at += 2 + length;
      }
    }
    return sets;
  }
  static const QByteArray startCode("\0\0\1", 3);
  for (int at = data.indexOf(startCode); at >= 0;) {
    const int next = data.indexOf(startCode, at + 3);
    QByteArray unit = data.mid(at + 3, next < 0 ? -1 : next - at - 3);
    while (unit.endsWith('\0')) unit.chop(1);  // the next start code's leading zero
    if (!unit.isEmpty()) sets.push_back(unit);
    at = next;
  }
  return sets;
}

// The piece's file holds each picture's units after their lengths (four
// bytes each, as x264's header says); the output's muxer takes them as the
// encoder gave them, after start codes of the same four bytes.
bool ToStartCodes(AVPacket *packet) {
  if (av_packet_make_writable(packet) < 0) return false;
  uint8_t *data = packet->data;
  for (int at = 0; at < packet->size;) {
    if (at + 4 > packet->size) return false;
    const uint32_t length = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) | data[at + 3];
    if (length > uint32_t(packet->size - at - 4)) return false;
    data[at] = data[at + 1] = data[at + 2] = 0;
    data[at + 3] = 1;
    at += 4 + int(length);
  }
  return true;
}

bool FourByteLengths(const AVCodecParameters *par) {
  return par->extradata && par->extradata_size > 6 && par->extradata[0] == 1 && (par->extradata[4] & 3) == 3;
}

bool SameStream(const AVCodecParameters *a, const AVCodecParameters *b) {
  return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height &&
         ParameterSets(a) == ParameterSets(b);
}
}  // namespace

TPieceSet::TPieceSet(TEncodeTask &task) : FTask(task) {}

TPieceSet::~TPieceSet() {
  RequestStop();
  for (auto &piece : FPieces)
    if (piece->Thread) piece->Thread->wait();
  for (auto &piece : FPieces)
    if (!piece->File.isEmpty()) QFile::remove(piece->File);
}

std::unique_ptr<TPieceSet> TPieceSet::Start(TEncodeTask &task) {
  if (task.FPieces <= 1) return nullptr;
  const std::vector<int64_t> starts = ff::PlanPieceStarts(task.FInputName, task.FInputOptions.ForceFormat, task.FPieces);
  const int64_t total = TTranscoder::TimeToConvert(task);
  if (starts.size() < 2 || total <= starts.back()) return nullptr;
  std::unique_ptr<TPieceSet> set(new TPieceSet(task));
  for (size_t k = 0; k < starts.size(); ++k) {
    const int64_t end = k + 1 < starts.size() ? starts[k + 1] : total;
    if (!set->AddPiece(starts[k], end - starts[k], task.FThreads)) return nullptr;
  }
  const QThread::Priority priority = QThread::currentThread()->priority();
  for (auto &piece : set->FPieces) {
    if (!piece->Task) continue;
    TPiece *p = piece.get();
    TPieceSet *s = set.get();
    piece->Thread.reset(QThread::create([s, p] {
      ff::ClearVectorState();
      s->RunPiece(*p);
    }));
    piece->Thread->start(priority == QThread::InheritPriority ? QThread::NormalPriority : priority);
  }
  TFFLogger::Post(llInfo, QStringLiteral("Task %1: the picture is converted in %2 pieces side by side.")
                              .arg(task.FIndex)
                              .arg(set->Count()));
  return set;
}

// The first piece is the task's own; a later one gets a task of its own
// over the same file, its picture only, written beside the output.
bool TPieceSet::AddPiece(int64_t startUs, int64_t lengthUs, int threads) {
  auto piece = std::make_unique<TPiece>();
  piece->StartUs = startUs;
  piece->LengthUs = lengthUs;
  piece->Error = QStringLiteral("Could not start a thread for a piece of the picture.");  // until the piece runs
  const int index = int(FPieces.size());
  if (index > 0) {
    auto task = std::make_unique<TEncodeTask>(FTask.FOwner, FTask.FIndex);
    task->FInputName = FTask.FInputName;
    task->FInputOptions = FTask.FInputOptions;
    task->FInputOptions.StartOffset = startUs;
    QString error;
    task->FInput = ff::OpenInput(task->FInputName, task->FInputOptions.ForceFormat, nullptr, error, &task->FStop);
    if (!task->FInput) {
      TFFLogger::Post(llWarning, QStringLiteral("Task %1: converted in one piece: %2").arg(FTask.FIndex).arg(error));
      return false;
    }
    ff::TOutputPlan plan = FTask.FPlan;
    // Named as an unfinished file even once written: after a crash it is not taken for a finished one.
    plan.FileName = FTask.FPlan.FileName + QStringLiteral(".piece%1.part").arg(index);
    plan.Format = av_guess_format("mp4", nullptr, nullptr);
    plan.FormatOptions.clear();
    plan.Metadata.clear();
    plan.AudioWanted = plan.SubtitleWanted = false;
    plan.ExtraAudio = plan.ExtraSubtitle = 0;
    plan.AudioHook = false;
    // The last piece runs to the end; the others stop short of the next
    // piece's keyframe (the margin is far below a picture's length).
    const bool last = startUs + lengthUs >= TTranscoder::TimeToConvert(FTask);
    plan.RecordingTime = last ? -1 : lengthUs - 100;
    AddX264Param(plan.VideoOptions, LaterPieceVbvInit);
    task->FPlan = std::move(plan);
    task->FHasOutput = true;
    task->FRunId = FTask.FRunId;
    task->FProgressInterval = FTask.FProgressInterval;
    task->FThreads = threads;
    task->FPieceStartUs = startUs;
    task->FPieceReport = [this, index](int64_t done, bool force) { Report(index, done, force); };
    piece->Task = std::move(task);
  }
  FPieces.push_back(std::move(piece));
  return true;
}

void TPieceSet::RunPiece(TPiece &piece) {
  {
    TTranscoder transcoder(*piece.Task);
    piece.Ok = transcoder.Run();
    piece.Stopped = transcoder.Stopped();
    piece.Error = transcoder.ErrorText();
    if (piece.Ok) piece.File = transcoder.OutputFile();
  }
  piece.Task->FInput.reset();
  // A failed piece fails the task: the others need not go on.
  if (!piece.Ok) {
    for (auto &other : FPieces)
      if (other->Task && other.get() != &piece) other->Task->RequestStop();
  }
}

bool TPieceSet::PastFirstPiece(int64_t pts, AVRational tb) const {
  return FPieces.size() > 1 && pts != AV_NOPTS_VALUE && pts >= av_rescale_q(FPieces[1]->StartUs, Microseconds, tb);
}

void TPieceSet::Report(int piece, int64_t doneUs, bool force) {
  std::lock_guard<std::mutex> guard(FReportLock);
  TPiece &p = *FPieces[size_t(piece)];
  // A piece that reached its end (short of it by the margin at most) counts whole.
  p.DoneUs = doneUs >= p.LengthUs - 1000 ? p.LengthUs : std::clamp<int64_t>(doneUs, 0, p.LengthUs);
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - FLastReport < std::chrono::milliseconds(FTask.FProgressInterval)) return;
  FLastReport = now;
  int64_t done = 0;
  for (const auto &each : FPieces) done += each->DoneUs;
  TProgressInfo info;
  info.TaskIndex = FTask.FIndex;
  info.TotalTime = TTranscoder::TimeToConvert(FTask);
  info.DoneTime = info.TotalTime > 0 ? std::min(done, info.TotalTime) : done;
  FTask.FOwner->PostProgress(FTask.FRunId, info);
}

void TPieceSet::SetPaused(bool paused) {
  for (auto &piece : FPieces)
    if (piece->Task) piece->Task->SetPaused(paused);
}

void TPieceSet::RequestStop() {
  FStop = true;
  for (auto &piece : FPieces)
    if (piece->Task) piece->Task->RequestStop();
}

bool TPieceSet::Join(AVFormatContext *out, AVStream *video, AVRational timeBase, int64_t lastPts, std::mutex &muxLock) {
  int64_t nextPts = lastPts == AV_NOPTS_VALUE ? 0 : lastPts + 1;
  int64_t lastDts = AV_NOPTS_VALUE;
  for (auto &piece : FPieces)
    if (piece->Thread) piece->Thread->wait();
  for (auto &piece : FPieces)
    if (piece->Task && !piece->Ok) Throw(piece->Error);
  for (auto &piece : FPieces) {
    if (!piece->Task) continue;
    if (FStop || piece->Stopped) return false;
    nextPts = WritePiece(*piece, out, video, timeBase, nextPts, lastDts, muxLock);
    QFile::remove(piece->File);
    piece->File.clear();
  }
  return true;
}

namespace {
struct TPicture {
  double DecodeTime = 0;  // seconds
  double Bits = 0;
};

// The picture stream's packets as the file holds them, in decoding order,
// each removed from the buffer at its decoding time: the n-th earliest
// presentation time, a constant delay before the decoder's own (containers
// such as Matroska store presentation times only).
std::vector<TPicture> PicturesInDecodingOrder(const QString &file) {
  QString error;
  ff::InputContext in = ff::OpenInput(file, QString(), nullptr, error);
  const int video = in ? av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
  if (video < 0) return {};
  for (unsigned i = 0; i < in->nb_streams; ++i)
    if (int(i) != video) in->streams[i]->discard = AVDISCARD_ALL;
  const AVRational tb = in->streams[video]->time_base;
  std::vector<TPicture> pictures;
  std::vector<double> times;
  ff::Packet packet = ff::NewPacket();
  while (av_read_frame(in.get(), packet.get()) >= 0) {
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (packet->stream_index == video && ts != AV_NOPTS_VALUE) {
      pictures.push_back({0, 8.0 * packet->size});
      times.push_back(double(ts) * av_q2d(tb));
    }
    av_packet_unref(packet.get());
  }
  std::sort(times.begin(), times.end());
  for (size_t i = 0; i < pictures.size(); ++i) pictures[i].DecodeTime = times[i];
  return pictures;
}

// Whether the buffer, filled at `rate` up to `size` from BufferFullAtStart,
// holds every picture at its decoding time.
bool BufferHolds(const std::vector<TPicture> &pictures, double rate, double size) {
  double fullness = BufferFullAtStart * size;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (i > 0) fullness = std::min(size, fullness + rate * (pictures[i].DecodeTime - pictures[i - 1].DecodeTime));
    fullness -= pictures[i].Bits;
    if (fullness < 0) return false;
  }
  return true;
}
}  // namespace

bool ff::KeepsDecoderBuffer(const QString &file, double rateBits, double bufferBits) {
  if (rateBits <= 0 || bufferBits <= 0) return true;
  const std::vector<TPicture> pictures = PicturesInDecodingOrder(file);
  return pictures.size() < 2 || BufferHolds(pictures, rateBits, bufferBits);  // nothing to measure by, or measured
}

bool TPieceSet::KeepsBuffer(const QString &file) {
  const double rate = double(OptionNumber(FTask.FPlan.VideoOptions, "maxrate"));
  const double size = double(OptionNumber(FTask.FPlan.VideoOptions, "bufsize"));
  if (ff::KeepsDecoderBuffer(file, rate, size)) return true;
  FMismatched = true;
  return false;
}

// The piece's packets, their timestamps moved to follow the piece before:
// right after its last picture, or at the piece's own time where the two
// differ by more than a picture (a source of varying rate). Returns the
// timestamp after its last picture.
int64_t TPieceSet::WritePiece(TPiece &piece, AVFormatContext *out, AVStream *video, AVRational timeBase, int64_t nextPts,
                              int64_t &lastDts, std::mutex &muxLock) {
  QString error;
  ff::InputContext in = ff::OpenInput(piece.File, QStringLiteral("mp4"), nullptr, error);
  if (!in || in->nb_streams < 1) Throw(error);
  const AVStream *st = in->streams[0];
  if (!SameStream(st->codecpar, video->codecpar) || !FourByteLengths(st->codecpar)) {
    FMismatched = true;
    Throw(QStringLiteral("The pieces' picture streams do not join (their headers differ)."));
  }
  const int64_t ownStart = av_rescale_q(piece.StartUs, Microseconds, timeBase);
  const int64_t offset = std::llabs(ownStart - nextPts) <= 1 ? nextPts : std::max(ownStart, nextPts);
  int64_t base = AV_NOPTS_VALUE, end = nextPts;
  ff::Packet packet = ff::NewPacket();
  while (av_read_frame(in.get(), packet.get()) >= 0) {
    if (packet->stream_index != 0 || packet->pts == AV_NOPTS_VALUE) {
      av_packet_unref(packet.get());
      continue;
    }
    if (base == AV_NOPTS_VALUE) base = packet->pts;
    packet->pts = av_rescale_q(packet->pts - base, st->time_base, timeBase) + offset;
    packet->dts = packet->dts == AV_NOPTS_VALUE ? packet->pts : av_rescale_q(packet->dts - base, st->time_base, timeBase) + offset;
    packet->duration = av_rescale_q(packet->duration, st->time_base, timeBase);
    if ((lastDts != AV_NOPTS_VALUE && packet->dts <= lastDts) || packet->dts > packet->pts) {
      FMismatched = true;
      Throw(QStringLiteral("The pieces' picture streams do not join (their timestamps overlap)."));
    }
    lastDts = packet->dts;
    if (!ToStartCodes(packet.get())) {
      FMismatched = true;
      Throw(QStringLiteral("The pieces' picture streams do not join (a picture of a piece is damaged)."));
    }
    end = std::max(end, packet->pts + std::max<int64_t>(1, packet->duration));
    av_packet_rescale_ts(packet.get(), timeBase, video->time_base);
    packet->stream_index = video->index;
    int written;
    {
      std::lock_guard<std::mutex> guard(muxLock);
      written = av_interleaved_write_frame(out, packet.get());
      if (written >= 0 && out->pb && out->pb->error < 0) written = out->pb->error;
    }
    if (written == AVERROR(EINVAL)) FMismatched = true;  // the muxer refused the timestamps
    Check(written, QStringLiteral("Writing %1 failed").arg(FTask.FPlan.FileName));
  }
  return end;
}
