/*
 * Takes one input file from its path to the options an encoder needs, in two stages. ProbeJob
 * opens the file and records what it holds; PlanJob then lays profile values, the user's choices
 * and the effects over that item and builds the output and input options from it. Planning reads
 * the duration, source name and picture size found by probing, so it must come second. Failures
 * return false with an error text, while lesser matters go into notes.
 */
#include "UnitCliJob.h"

#include "EntyProfile.h"
#include "FFDecoder.h"
#include "FFEncoder.h"
#include "UnitMediaProbe.h"
#include "UnitOptionBuilder.h"
#include "UnitProfileAssign.h"
#include "UnitSizeEstimate.h"

#include <stdexcept>

TCliJob::TCliJob() = default;
TCliJob::~TCliJob() = default;

namespace {

// Creates an effect for each option that was given. The font is copied within the watermark
// branch, so without --font the watermark keeps the font values it was constructed with.
void AttachEffects(TCliJob &job, const TCliRunSettings &s) {
  TMediaInfo &item = job.Item;
  if (s.Trim) {
    item.DurationEft = std::make_unique<TDurationEft>();
    item.DurationEft->Enabled = true;
    item.DurationEft->StartTime = s.Trim->StartTime;
    item.DurationEft->TimeLength = s.Trim->TimeLength;
  }
  if (s.Crop) {
    item.CropEft = std::make_unique<TCropEft>();
    item.CropEft->Enabled = true;
    item.CropEft->Top = s.Crop->Top;
    item.CropEft->Bottom = s.Crop->Bottom;
    item.CropEft->Left = s.Crop->Left;
    item.CropEft->Right = s.Crop->Right;
  }
  if (s.WaterMark) {
    item.WaterMarkEft = std::make_unique<TWarterMarkEft>();
    TWarterMarkEft &wm = *item.WaterMarkEft;
    wm.Enabled = true;
    wm.Text = s.WaterMark->Text;
    wm.Left = s.WaterMark->Left;
    wm.Top = s.WaterMark->Top;
    if (s.Font) {
      wm.FontName = s.Font->Name;
      wm.FontSize = s.Font->Size;
      wm.FontColor = s.Font->Color;
      wm.FontStyle = s.Font->Style;
    }
  }
}

bool CheckEffects(const TCliJob &job, QStringList &notes, QString &error) {
  const TMediaInfo &item = job.Item;
  // A negative duration means the length is not known, and the check is skipped. A start equal to
  // the duration is refused too, since nothing would remain; a length reaching past the end is not
  // checked here.
  if (item.DurationEft && job.Duration >= 0 && item.DurationEft->StartTime >= job.Duration) {
    error = QStringLiteral("--trim starts at or after the end of the file (length %1)").arg(item.LengthText);
    return false;
  }
  if ((item.CropEft || item.WaterMarkEft) && item.SourceSize.isEmpty())
    notes << QStringLiteral("%1: no video, --crop and --watermark do not apply").arg(item.FileName);
  return true;
}

}  // namespace

bool ProbeJob(TCliJob &job, QString &error) {
  auto decoder = std::make_unique<TFFDecoder>();
  if (!decoder->OpenFile(job.Input)) {
    error = QStringLiteral("cannot open the file: ") + decoder->LastErrorText();
    return false;
  }
  const TProbeResult probe = ProbeMedia(*decoder, job.Item);
  job.Duration = probe.Duration;
  // The probe may name another file as the real source; the input options are built from that
  // name, not from the one the user gave.
  job.Source = probe.SourceFileName.isEmpty() ? job.Input : probe.SourceFileName;
  // The decoder is handed to the job with the file still open. When opening fails it is destroyed
  // on return and the job is left unchanged.
  job.Opened = std::move(decoder);
  return true;
}

bool PrepareJob(TCliJob &job, const TCliRunSettings &s, const std::function<bool(const QString &)> &nameTaken,
                QStringList &notes, QString &error) {
  TFFDecoder loader;
  // ProbeJob creates a decoder of its own and loads nothing, so the libraries must be in place
  // before it is called.
  if (!loader.LibrariesLoaded() && !loader.LoadLibraries(s.LibFolder)) {
    error = loader.LastErrorText();
    return false;
  }
  return ProbeJob(job, error) && PlanJob(job, s, nameTaken, notes, error);
}

bool PlanJob(TCliJob &job, const TCliRunSettings &s, const std::function<bool(const QString &)> &nameTaken,
             QStringList &notes, QString &error) {
  // The order matters: the profile fills in its values first, so that the user's choices then
  // replace them.
  AssignProfileValues(job.Item, s.Profile);
  ApplyChoices(s.Choices, job.Item);
  AttachEffects(job, s);
  if (!CheckEffects(job, notes, error)) return false;
  try {
    // An exception from the estimate is turned into an ordinary error for this job, so it does not
    // reach the caller.
    job.EstimatedBytes = EstimateOutputBytes(job.Item, job.Duration);
  } catch (const std::exception &e) {
    error = QStringLiteral("the profile's video bitrate cannot be read: ") + QString::fromStdString(e.what());
    return false;
  }
  TOutputBuildContext context;
  context.OutputFolder = s.OutputFolder;
  context.NameTaken = nameTaken;
  context.Log = &notes;
  job.Out = BuildOutputOptions(job.Item, context);
  job.In = BuildInputOptions(job.Item, job.Source);
  if (job.Item.WaterMarkEft && !job.Item.SourceSize.isEmpty()) {
    QString why;
    auto stamp = std::make_shared<TWaterMarkStamp>(MakeWaterMarkStamp(job.Item, &why));
    if (!why.isEmpty()) notes << why;
    // A stamp without a watermark is dropped and the job goes on without it; the reason, if there
    // is one, has been added to the notes.
    if (stamp->HasWatermark) job.WaterMark = stamp;
  }
  return true;
}
