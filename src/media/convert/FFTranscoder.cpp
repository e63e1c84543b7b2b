#include "FFTranscoder.h"

#include "FFStreamPipe.h"

#include "FFBudget.h"
#include "FFDecodeUtil.h"
#include "FFCodecConstraints.h"
#include "FFEncodeTask.h"
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FFPieceJoin.h"
#include "FFThreadStart.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {
// A muxer that opens its own files writes a picture sequence under names
// made from the pattern: those are written in place. A single picture is
// one file like any other.
bool WritesOneFile(const ff::TOutputPlan &plan) {
  if (!plan.Format || !(plan.Format->flags & AVFMT_NOFILE)) return true;
  return strcmp(plan.Format->name, "image2") == 0 && !plan.FileName.contains(QLatin1Char('%'));
}
}  // namespace

TTranscoder::TTranscoder(TEncodeTask &task)
    : FTask(task), FPlan(task.FPlan), FIn(task.FInput.get()), FFile(FPlan.FileName, WritesOneFile(FPlan)) {}

TTranscoder::~TTranscoder() = default;

// The output gets its final name only once it is complete, or stopped by
// the user and closed with its trailer; a failed one is removed.
bool TTranscoder::Run() {
  try {
    Open();
    Loop();
    Flush();
    if (FTask.FPieceSet && !FStopped && !JoinPieces()) FStopped = true;
    WriteTrailer();
    const bool written = PictureOrSoundWritten();  // the pipes go with the output
    CloseOutput();
    if (FTask.FPieceSet && !FStopped && !FTask.FPieceSet->KeepsBuffer(FFile.WriteName()))
      Throw(QStringLiteral("The pieces joined would run the decoder's buffer dry."));
    // Stopped before the picture had a first packet (sound alone: before
    // the sound had one): a file with sound but no picture yet, the picture
    // encoder still looking ahead, is of no use, and is removed as a failed
    // one is. A sound that starts late does not cost the picture.
    if (FStopped && !written) {
      DiscardOutput();
      return true;
    }
    QString error;
    if (!FFile.Commit(error)) Throw(error);
    ReportProgress(FStopped ? FDoneUs : std::max(FDoneUs, FTotalUs), true);
    return true;
  } catch (const std::exception &e) {
    FError = QString::fromStdString(e.what());
    }
  DiscardOutput();
  return false;
}

// Called once, on the way to success only: an error path never writes it
// (a second call after a failed one reads freed muxer state).
void TTranscoder::WriteTrailer() {
  Check(av_write_trailer(FOut.get()), QStringLiteral("Could not finish the output file %1").arg(FPlan.FileName));
}

// Buffered data reaches the file only here: a full disk may show first at this point.
void TTranscoder::CloseOutput() {
  FPipes.clear();
  FSubtitles.clear();
  int ret = 0;
  if (FOut && FOut->pb && !(FOut->oformat->flags & AVFMT_NOFILE)) ret = avio_closep(&FOut->pb);
  FOut.reset();
  Check(ret, QStringLiteral("Writing %1 failed").arg(FPlan.FileName));
}

// Frees the muxer without a trailer: its data is of no use any more.
void TTranscoder::DiscardOutput() {
  FPipes.clear();
  FSubtitles.clear();
  if (FOut && FOut->pb && !(FOut->oformat->flags & AVFMT_NOFILE)) avio_closep(&FOut->pb);
  FOut.reset();
  if (FFile.Discard())
    TFFLogger::Post(llWarning, QStringLiteral("Task %1: the unfinished output %2 was removed.")
                                   .arg(FTask.FIndex)
                                   .arg(FFile.WriteName()));
}

// The later pieces' pictures follow the first piece's, which this transcoder encoded.
bool TTranscoder::JoinPieces() {
  for (auto &p : FPipes)
    if (p->Type == AVMEDIA_TYPE_VIDEO) return FTask.FPieceSet->Join(FOut.get(), p->Out, p->Enc->time_base, p->LastPts, FMuxLock);
  return true;
}

QString TTranscoder::OutputFile() const { return FFile.FinalName(); }

namespace {
QString Seconds(int64_t us) { return QString::number(std::round(double(us) / 100000.0) / 10.0); }
}  // namespace

// The stated length is trusted only where the file states it: not where it
// is guessed from the bitrate, nor where streams had to be realigned.
QString TTranscoder::IncompleteText() const {
  if (FStopped || FRealigned || FTotalUs <= 0) return {};
  if (FIn->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE && !FReadFailed) return {};
  if (!FReadFailed && FDoneUs + AV_TIME_BASE >= FTotalUs) return {};
  if (!FReadToEnd) return {};
  return QCoreApplication::translate("media", "转换不完整: 源文件只有 %1 秒 / %2 秒").arg(Seconds(std::min(FDoneUs, FTotalUs)), Seconds(FTotalUs));
}

int64_t TTranscoder::RelativeStartTs(const AVStream *stream) const {
  const int64_t base = FPlan.CopyTimestamps ? 0 : FStartUs;
  return av_rescale_q(base, AVRational{1, AV_TIME_BASE}, stream->time_base);
}

int64_t TTranscoder::TimeToConvert(const TEncodeTask &task) {
  const AVFormatContext *in = task.FInput.get();
  const ff::TOutputPlan &plan = task.FPlan;
  const int64_t inputOffset = task.FInputOptions.StartOffset == NoTime ? 0 : task.FInputOptions.StartOffset;
  int64_t total = 0;
  if (in && in->duration != AV_NOPTS_VALUE && in->duration > 0)
    total = std::max<int64_t>(0, in->duration - inputOffset - plan.StartOffset);
  if (plan.RecordingTime > 0) total = total > 0 ? std::min(total, plan.RecordingTime) : plan.RecordingTime;
  return total;
}

void TTranscoder::Open() {
  const int64_t fileStart = FIn->start_time == AV_NOPTS_VALUE ? 0 : FIn->start_time;
  const int64_t inputOffset = FTask.FInputOptions.StartOffset == NoTime ? 0 : FTask.FInputOptions.StartOffset;
  FStartUs = fileStart + inputOffset + FPlan.StartOffset;
  FTotalUs = TimeToConvert(FTask);

  AVFormatContext *oc = nullptr;
  const QByteArray name = ff::PathArg(FFile.WriteName());
  Check(avformat_alloc_output_context2(&oc, FPlan.Format, nullptr, name.constData()),
        QStringLiteral("Could not create the output"));
  FOut.reset(oc);
  for (const auto &[n, v] : FPlan.FormatOptions)
    Check(av_opt_set(oc, n.constData(), v.constData(), AV_OPT_SEARCH_CHILDREN),
          QStringLiteral("Option '%1'").arg(QString::fromUtf8(n)));
  CopyTags();
  for (const auto &[n, v] : FPlan.Metadata) av_dict_set(&oc->metadata, n.constData(), v.constData(), 0);
  ChooseStreams();
  AlignStreamStarts();
  AddCoverArt();
  CopyChapters();
  if (FPipes.empty()) Throw(QStringLiteral("Nothing to convert: no stream of the input can be written to %1.")
                                .arg(QLatin1String(FPlan.Format->name)));
  WriteHeader();
  WriteCoverArt();
  SeekInput();
  StartStreamWorkers();
  FLastProgress = std::chrono::steady_clock::now();
}

void TTranscoder::ChooseStreams() {
  FPipeOfStream.assign(FIn->nb_streams, nullptr);
  const AVProgram *program = nullptr;
  if (FTask.FInputOptions.ProgramId >= 0)
    for (unsigned i = 0; i < FIn->nb_programs; ++i)
      if (FIn->programs[i]->id == FTask.FInputOptions.ProgramId) program = FIn->programs[i];
  auto inProgram = [&](unsigned index) {
    if (!program) return true;
    for (unsigned k = 0; k < program->nb_stream_indexes; ++k)
      if (program->stream_index[k] == index) return true;
    return false;
  };
  struct TKind {
    AVMediaType type;
    bool wanted;
    const AVCodec *codec;
    int extra;
  };
  const TKind kinds[] = {{AVMEDIA_TYPE_VIDEO, FPlan.VideoWanted, FPlan.VideoCodec, FPlan.ExtraVideo},
                         {AVMEDIA_TYPE_AUDIO, FPlan.AudioWanted, FPlan.AudioCodec, FPlan.ExtraAudio},
                         {AVMEDIA_TYPE_SUBTITLE, false, FPlan.SubtitleCodec, 0}};
  for (const TKind &kind : kinds) {
    if (!kind.wanted || !kind.codec) continue;
    const int best = av_find_best_stream(FIn, kind.type, -1, -1, nullptr, 0);
    if (best < 0) continue;
    std::vector<unsigned> chosen{unsigned(best)};
    for (unsigned i = 0; i < FIn->nb_streams && int(chosen.size()) <= kind.extra; ++i)
      if (int(i) != best && FIn->streams[i]->codecpar->codec_type == kind.type && inProgram(i)) chosen.push_back(i);
    if (!inProgram(unsigned(best))) chosen.erase(chosen.begin());
    for (unsigned index : chosen) {
      AVStream *in = FIn->streams[index];
      if (kind.type == AVMEDIA_TYPE_VIDEO && (in->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
      auto pipe = std::make_unique<TStreamPipe>();
      pipe->Type = kind.type;
      pipe->In = in;
      pipe->Codec = kind.codec;
      QString error;
      pipe->Dec = ff::OpenStreamDecoder(in, error, ffbudget::DecoderThreads(FTask.FThreads));
      if (!pipe->Dec) Throw(error);
      if (kind.type == AVMEDIA_TYPE_VIDEO) OpenVideoPipe(*pipe);
      else OpenAudioPipe(*pipe);
      FPipeOfStream[index] = pipe.get();
      FPipes.push_back(std::move(pipe));
    }
  }
  ChooseSubtitles();
  for (unsigned i = 0; i < FIn->nb_streams; ++i)
    if (!FPipeOfStream[i] && !FSubtitleOfStream[i]) FIn->streams[i]->discard = AVDISCARD_ALL;
}

// Streams that start far apart (one of them written with another clock)
// start together: the later ones are moved to the earliest start. The
// file's stated length then counts that distance, so each stream's own
// length is taken instead, where the file gives it.
void TTranscoder::AlignStreamStarts() {
  int64_t earliest = AV_NOPTS_VALUE;
  for (const auto &p : FPipes)
    if (p->In->start_time != AV_NOPTS_VALUE) {
      const int64_t us = av_rescale_q(p->In->start_time, p->In->time_base, AVRational{1, AV_TIME_BASE});
      earliest = earliest == AV_NOPTS_VALUE ? us : std::min(earliest, us);
    }
  if (earliest == AV_NOPTS_VALUE) return;
  bool moved = false;
  for (const auto &p : FPipes) {
    if (p->In->start_time == AV_NOPTS_VALUE) continue;
    const int64_t us = av_rescale_q(p->In->start_time, p->In->time_base, AVRational{1, AV_TIME_BASE});
    if (us - earliest <= FarJumpUs) continue;
    p->TsShift = -av_rescale_q(us - earliest, AVRational{1, AV_TIME_BASE}, p->In->time_base);
    TFFLogger::Post(llWarning, QStringLiteral("%1: stream %2 starts %3 s after the others; it is moved to their start.")
                                   .arg(FTask.FInputName)
                                   .arg(p->In->index)
                                   .arg(double(us - earliest) / AV_TIME_BASE, 0, 'f', 1));
    moved = true;
  }
  if (!moved) return;
  FRealigned = true;
  int64_t longest = 0;
  for (const auto &p : FPipes)
    if (p->In->duration != AV_NOPTS_VALUE && p->In->duration > 0)
      longest = std::max(longest, av_rescale_q(p->In->duration, p->In->time_base, AVRational{1, AV_TIME_BASE}));
  FTotalUs = FPlan.RecordingTime > 0 && longest > 0 ? std::min(longest, FPlan.RecordingTime) : longest;
}

void TTranscoder::WriteHeader() {
  const QFileInfo info(FFile.WriteName());
  if (!(FOut->oformat->flags & AVFMT_NOFILE)) {
    QDir().mkpath(info.absolutePath());
    const QByteArray name = ff::PathArg(FFile.WriteName());
    Check(avio_open(&FOut->pb, name.constData(), AVIO_FLAG_WRITE), FPlan.FileName);
  }
  Check(avformat_write_header(FOut.get(), nullptr), QStringLiteral("Could not write the header of %1").arg(FPlan.FileName));
}

void TTranscoder::SeekInput() {
  const int64_t offset = FTask.FInputOptions.StartOffset;
  if (offset == NoTime || offset <= 0) return;
  const int64_t target = (FIn->start_time == AV_NOPTS_VALUE ? 0 : FIn->start_time) + offset;
  if (avformat_seek_file(FIn, -1, std::numeric_limits<int64_t>::min(), target, target, 0) < 0)
    TFFLogger::Post(llWarning, QStringLiteral("%1: could not seek to %2 s; reading from the start.")
                                   .arg(FTask.FInputName)
                                   .arg(double(offset) / AV_TIME_BASE));
}

bool TTranscoder::PictureOrSoundWritten() const {
  const auto wrote = [](const auto &p) { return p->WrotePacket; };
  const auto picture = [](const auto &p) { return p->Type == AVMEDIA_TYPE_VIDEO; };
  if (std::any_of(FPipes.begin(), FPipes.end(), picture))
    return std::all_of(FPipes.begin(), FPipes.end(), [&](const auto &p) { return !picture(p) || wrote(p); });
  return std::any_of(FPipes.begin(), FPipes.end(), wrote);
}
