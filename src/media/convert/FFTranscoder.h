#pragma once
// The decode-filter-encode loop of one task, run on the task's worker
// thread and, for the picture's encoding and the sound, on a stream worker
// each: input streams are decoded, shaped by one filter graph per stream
// (trim; deinterlacing; display rotation, crop and the zoom mode to the
// output size as FFVideoGeometry works them out; frame rate; tone mapping;
// volume, resampling) and
// encoded into the output. The output is written under a temporary name and
// gets its final name once closed with its trailer, also when the task is
// stopped; a task that fails removes it. Each FFmpeg object has one owner,
// and the trailer is written at most once.
#include "FFCommon.h"
#include "FFOutputFile.h"
#include "FFOutputSetup.h"
#include "FFStreamWorker.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class TEncodeTask;
struct TStreamPipe;
struct TSubtitlePipe;

class TTranscoder {
 public:
  explicit TTranscoder(TEncodeTask &task);
  ~TTranscoder();
  bool Run();  // false with ErrorText
  // Microseconds of the task's input to convert, 0 when unknown.
  static int64_t TimeToConvert(const TEncodeTask &task);
  bool Stopped() const { return FStopped; }
  QString ErrorText() const { return FError; }
  QString OutputFile() const;  // the final name the output got
  // Not empty when the source ended more than a second before its stated
  // length, or could not be read to its end.
  QString IncompleteText() const;

 private:
  void Open();
  void ChooseStreams();
  void OpenVideoPipe(TStreamPipe &pipe);
  ff::TVideoGeometryIn GeometryInput(const TStreamPipe &pipe) const;
  AVRational SourceSar(const TStreamPipe &pipe) const;
  void OpenAudioPipe(TStreamPipe &pipe);
  void BuildGraph(TStreamPipe &pipe, const QString &sourceArgs, const QString &chain, bool video);
  void AddOutputStream(TStreamPipe &pipe, uint32_t tag, const QByteArray &language);
  void WriteHeader();
  void CopyTags();
  static void CopyStreamTags(const AVStream *in, AVStream *out);
  void CopyChapters();
  void ChooseSubtitles();
  void AddSubtitle(AVStream *in, const AVCodec *encoder);
  void WriteSubtitle(TSubtitlePipe &pipe, AVPacket *packet);
  void WriteSubtitlePacket(TSubtitlePipe &pipe, AVPacket *packet);
  void AddCoverArt();
  void AttachCover(const AVStream *in);
  void WriteCoverArt();
  void WriteTrailer();
  void CloseOutput();
  void DiscardOutput();
  void SeekInput();
  void StartStreamWorkers();
  void PushJob(TStreamPipe &pipe, TStreamWorker::TJob job);
  void HandPacketToWorker(TStreamPipe &pipe, AVPacket *packet);
  void HandFrameToWorker(TStreamPipe &pipe, AVFrame *frame);
  void Loop();
  void Decode(TStreamPipe &pipe, const AVPacket *packet);
  void Filter(TStreamPipe &pipe, AVFrame *frame);
  void PullFiltered(TStreamPipe &pipe);
  int64_t RealignedPts(TStreamPipe &pipe, int64_t pts);
  bool StopRequested();
  bool PictureOrSoundWritten() const;
  void AlignStreamStarts();
  void Encode(TStreamPipe &pipe, AVFrame *frame);
  void FinishPipe(TStreamPipe &pipe);
  void Flush();
  bool JoinPieces();
  void FlushPipe(TStreamPipe &pipe);
  void CallVideoHook(bool input, TStreamPipe &pipe, AVFrame *frame);
  void CallAudioHook(TStreamPipe &pipe, AVFrame *frame);
  void ReportProgress(int64_t doneUs, bool force);
  void ReportPictureProgress(const TStreamPipe &pipe, const AVFrame *frame);
  int64_t RelativeStartTs(const AVStream *stream) const;

  TEncodeTask &FTask;
  const ff::TOutputPlan &FPlan;
  AVFormatContext *FIn;
  ff::TOutputFile FFile;
  ff::OutputContext FOut;
  std::vector<std::unique_ptr<TStreamPipe>> FPipes;
  std::vector<TStreamPipe *> FPipeOfStream;  // by input stream index
  std::vector<std::unique_ptr<TSubtitlePipe>> FSubtitles;
  std::vector<TSubtitlePipe *> FSubtitleOfStream;  // by input stream index
  const AVStream *FCover = nullptr;   // the source's cover picture, when the output carries it
  AVStream *FCoverOut = nullptr;
  ff::Packet FPacket = ff::NewPacket();
  // Jobs waiting for a stream's worker: enough to ride out an uneven
  // picture, few enough to keep the memory and the interleaving in hand.
  static constexpr size_t VideoQueueLength = 4;
  static constexpr size_t AudioQueueLength = 128;
  std::mutex FMuxLock;  // the muxer is written from the streams' threads
  // Timestamps further apart than this within a stream, or between the
  // starts of the streams, are taken for a fault of the file.
  static constexpr int64_t FarJumpUs = 60 * int64_t(AV_TIME_BASE);
  std::atomic<bool> FStopped{false};  // set on the task's thread and the streams' workers
  std::atomic<bool> FRealigned{false};  // some stream's timestamps were brought back
  QString FError;
  int64_t FStartUs = 0;      // input start time + both start offsets, microseconds of the file
  int64_t FTotalUs = 0;      // microseconds to convert, 0 unknown
  int64_t FDoneUs = 0;
  int64_t FShownUs = 0;  // the progress last posted
  bool FReadToEnd = false;   // the loop ended at the input's end, not at the streams'
  bool FReadFailed = false;  // the input could not be read to its end
  std::chrono::steady_clock::time_point FLastProgress;
};
