#pragma once
// A task's picture converted in pieces side by side. The task's own
// transcoder converts the first piece and the sound; every later piece is
// converted by a transcoder of its own (its own input, decoder, filters and
// encoder with the task's settings) on a thread of its own, into a file
// beside the output. Once the first piece is done the later pieces' packets
// are joined after it into the output, in order, their timestamps continued
// from the piece before.
//
// To the user it stays one task: the progress is the sum of the pieces',
// pause and stop reach every piece, a piece that fails fails the task with
// its reason, and the pieces' files are removed whatever happens.
//
// Threads: made and joined on the task's worker thread; SetPaused and
// RequestStop come from the encoder's thread, Report from every piece's.
#include "FFCommon.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class TEncodeTask;

namespace ff {
// Whether the picture stream of a written file keeps to a decoder's buffer
// of bufferBits filled at most at rateBits a second, nine tenths full at the
// start as x264 assumes, never emptier than a picture needs. Measured from
// the packets the file holds (sizes, and times in decoding order), whatever
// its container; true without a limit or without pictures to measure.
bool KeepsDecoderBuffer(const QString &file, double rateBits, double bufferBits);
}  // namespace ff

class TPieceSet {
 public:
  // The pieces the task is to be cut into, started; null when the task
  // runs in one piece (too short, too few keyframes, or not cut at all).
  static std::unique_ptr<TPieceSet> Start(TEncodeTask &task);
  ~TPieceSet();  // stops the pieces still running, waits for them, removes their files

  int Count() const { return int(FPieces.size()); }
  // Whether a picture at pts (time base tb, from the output's start) lies past the first piece.
  bool PastFirstPiece(int64_t pts, AVRational tb) const;
  // A piece's progress, microseconds of its own length; the task's is posted from here.
  void Report(int piece, int64_t doneUs, bool force);
  void SetPaused(bool paused);
  void RequestStop();

  // Waits for the later pieces and writes their packets to the output's
  // picture stream after the first piece's, which ended at lastPts (time
  // base of `timeBase`). False when the task was stopped meanwhile; throws
  // the error of a piece that failed.
  bool Join(AVFormatContext *out, AVStream *video, AVRational timeBase, int64_t lastPts, std::mutex &muxLock);
  // Whether the joined picture stream of the finished file keeps to the
  // decoder's buffer of its rate limit (the level's), by KeepsDecoderBuffer.
  // Marks the pieces mismatched when it does not.
  bool KeepsBuffer(const QString &file);
  // The pieces' streams could not be joined (their global headers or
  // timestamps differ): the task is to be converted again in one piece.
  bool Mismatched() const { return FMismatched; }

 private:
  struct TPiece {
    int64_t StartUs = 0, LengthUs = 0;  // from the file's start
    std::unique_ptr<TEncodeTask> Task;  // null for the first piece: the task itself
    std::unique_ptr<QThread> Thread;
    bool Ok = false, Stopped = false;
    QString Error, File;
    int64_t DoneUs = 0;  // guarded by FReportLock
  };
  explicit TPieceSet(TEncodeTask &task);
  bool AddPiece(int64_t startUs, int64_t lengthUs, int threads);
  void RunPiece(TPiece &piece);
  void WaitForPieces();
  int64_t WritePiece(TPiece &piece, AVFormatContext *out, AVStream *video, AVRational timeBase, int64_t nextPts,
                     int64_t &lastDts, std::mutex &muxLock);

  TEncodeTask &FTask;
  std::vector<std::unique_ptr<TPiece>> FPieces;
  std::atomic<bool> FStop{false};
  bool FMismatched = false;
  std::mutex FReportLock;
  std::chrono::steady_clock::time_point FLastReport;
};
