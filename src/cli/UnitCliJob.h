#pragma once
// One file of a batch: its item, filled by the same probe, profile
// assignment, size estimate and option builder as a row of the window
// program, and the encoder that converts it.
#include "EntyMediaInfo.h"
#include "FFOptions.h"
#include "UnitCliValues.h"
#include "UnitWaterMarkStamp.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TFFEncoder;
class TProfile;

// What every file of a run shares.
struct TCliRunSettings {
  TProfile *Profile = nullptr;
  TCliChoices Choices;
  std::optional<TCliTrim> Trim;
  std::optional<TCliCrop> Crop;
  std::optional<TCliWaterMark> WaterMark;
  std::optional<TCliFont> Font;
  QString OutputFolder;
  QString LibFolder;   // the LibAV folder handed to LoadLibraries
};

enum TCliJobState { jsWaiting, jsRunning, jsDone };

class TCliJob {
 public:
  int Index = 0;
  QString Input;                 // absolute path
  TMediaInfo Item;
  int64_t Duration = -1;         // microseconds, -1 none
  int64_t EstimatedBytes = 0;
  TInputOptions In;
  TOutputOptions Out;
  // Read by the encoder's worker thread once the task runs; never changed then.
  std::shared_ptr<const TWaterMarkStamp> WaterMark;

  TCliJobState State = jsWaiting;
  QString Status;                // "finished", "failed", "stopped", "skipped"
  QString Error;
  QElapsedTimer Clock;
  double Seconds = 0;
  std::unique_ptr<TFFEncoder> Encoder;

  TCliJob();
  ~TCliJob();
};

// Probes the input, gives it the profile, the choices and the effects,
// estimates its size and builds its encoder options. nameTaken tells
// whether an output name is already used (on disk or by another file of
// the batch). Notes get lines worth telling the user (an effect left out).
bool PrepareJob(TCliJob &job, const TCliRunSettings &settings, const std::function<bool(const QString &)> &nameTaken,
                QStringList &notes, QString &error);
