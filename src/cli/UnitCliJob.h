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

class TFFDecoder;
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
  QString Source;                // the path the probe opened
  // The probe's decoder with the file still open and unread: the task takes
  // it over, so the file is opened and probed once.
  std::unique_ptr<TFFDecoder> Opened;
  bool Probed = false;           // the probe has ended (Opened set, or ProbeError)
  QString ProbeError;
  int64_t EstimatedBytes = 0;
  TInputOptions In;
  TOutputOptions Out;
  // Read by the encoder's worker thread once the task runs; never changed then.
  std::shared_ptr<const TWaterMarkStamp> WaterMark;

  TCliJobState State = jsWaiting;
  QString Status;                // "finished", "failed", "stopped", "skipped"
  QString Error;
  bool Incomplete = false;       // finished, from a source that ended early (Error says how)
  QElapsedTimer Clock;
  double Seconds = 0;
  std::unique_ptr<TFFEncoder> Encoder;

  TCliJob();
  ~TCliJob();
};

// Opens and probes the input (no thumbnail: nothing is shown) and keeps it
// open in job.Opened. Touches nothing but job, so files can be probed on
// worker threads at once; the media libraries must be loaded.
bool ProbeJob(TCliJob &job, QString &error);
// After ProbeJob: gives the item the profile, the choices and the effects,
// estimates its size and builds its encoder options. nameTaken tells whether
// an output name is already used (on disk or by another file of the batch).
// Notes get lines worth telling the user (an effect left out).
bool PlanJob(TCliJob &job, const TCliRunSettings &settings, const std::function<bool(const QString &)> &nameTaken,
             QStringList &notes, QString &error);
// Both, one after the other, loading the media libraries first when needed.
bool PrepareJob(TCliJob &job, const TCliRunSettings &settings, const std::function<bool(const QString &)> &nameTaken,
                QStringList &notes, QString &error);
