// The effects editor's own player controls: those of the preview frame with
// the editor's differences (opened at once, controls enabled right after an
// open call, no log lines, the bar remembering the time it stands for).
#include "FMEffects.h"

#include "FFPlayer.h"
#include "UnitCropBox.h"
#include "UnitIconButton.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"
#include "UnitTrackBar.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <utility>

namespace {
// Keeps eight characters, the length of "00:00:00". FFPlayerPosition compares two of these texts
// to find the end, so both labels must go through this function.
QString Time8(int64_t us) { return TPFTools::FormatTime(us).left(8); }
}  // namespace

void TEffectForm::BuildPlayerRow() {
  strckbrProcess = new TTrackBar(this);
  strckbrProcess->setObjectName(QStringLiteral("strckbrProcess"));
  strckbrProcess->setGeometry(11, 294, 717, 30);
  strckbrProcess->SetTickFrequency(10);

  btnPlayPause = new TIconButton(1, this);
  btnPlayPause->setObjectName(QStringLiteral("btnPlayPause"));
  btnPlayPause->setToolTip(tr("暂停/恢复"));
  btnPlayPause->setGeometry(12, 328, 32, 32);
  btnStop = new TIconButton(0, this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setToolTip(tr("停止播放"));
  btnStop->setGeometry(48, 328, 32, 32);

  btnSetBegin = new QPushButton(tr("设置起始时间点"), this);
  btnSetBegin->setObjectName(QStringLiteral("btnSetBegin"));
  btnSetBegin->setGeometry(90, 331, 115, 27);
  btnSetBegin->setAutoDefault(false);
  btnSetEnd = new QPushButton(tr("设置结束时间点"), this);
  btnSetEnd->setObjectName(QStringLiteral("btnSetEnd"));
  btnSetEnd->setGeometry(210, 331, 115, 27);
  btnSetEnd->setAutoDefault(false);

  lblTime = new QLabel(QStringLiteral("00:00:00"), this);
  lblTime->setObjectName(QStringLiteral("lblTime"));
  lblTime->setGeometry(340, 336, 56, 18);
  lblSp1 = new QLabel(QStringLiteral("/"), this);
  lblSp1->setObjectName(QStringLiteral("lblSp1"));
  lblSp1->setGeometry(398, 336, 8, 18);
  lblDuration = new QLabel(QStringLiteral("00:00:00"), this);
  lblDuration->setObjectName(QStringLiteral("lblDuration"));
  lblDuration->setGeometry(408, 336, 56, 18);

  btnSilent = new TIconButton(5, this);
  btnSilent->setObjectName(QStringLiteral("btnSilent"));
  btnSilent->setToolTip(tr("静音"));
  btnSilent->setGeometry(556, 332, 24, 24);
  strckbrVolumn = new TTrackBar(this);
  strckbrVolumn->setObjectName(QStringLiteral("strckbrVolumn"));
  strckbrVolumn->setGeometry(584, 328, 144, 32);
  strckbrVolumn->setRange(0, 128);
  // Set before the signals are connected below, so the starting value doesn't reach the player
  // through strckbrVolumnChange.
  strckbrVolumn->setValue(64);
  strckbrVolumn->setPageStep(10);
  strckbrVolumn->SetTickFrequency(20);
  strckbrVolumn->setTickPosition(QSlider::TicksBelow);

  // The play button is switched on again after the rest go off, because it can open the item by
  // itself. StopAndRewind leaves the controls in the same state.
  EnablePlayControls(false);
  btnPlayPause->setEnabled(true);

  connect(sbtbtnCanPlay, &QToolButton::clicked, this, &TEffectForm::sbtbtnCanPlayClick);
  connect(btnPlayPause, &QToolButton::clicked, this, &TEffectForm::btnPlayPauseClick);
  connect(btnStop, &QToolButton::clicked, this, &TEffectForm::btnStopClick);
  connect(btnSilent, &QToolButton::clicked, this, &TEffectForm::btnSilentClick);
  connect(btnSetBegin, &QPushButton::clicked, this, &TEffectForm::btnSetBeginClick);
  connect(btnSetEnd, &QPushButton::clicked, this, &TEffectForm::btnSetEndClick);
  connect(strckbrVolumn, &QSlider::valueChanged, this, &TEffectForm::strckbrVolumnChange);
  connect(strckbrProcess, &QSlider::valueChanged, this, &TEffectForm::strckbrProcessChange);
  connect(strckbrProcess, &TTrackBar::MouseDown, this, &TEffectForm::strckbrProcessMouseDown);
  connect(strckbrProcess, &TTrackBar::MouseUp, this, &TEffectForm::strckbrProcessMouseUp);
}

// The callbacks hold a bare this, so the player must not call them once the form is gone. The
// screen sizes are passed on by reference, which lets FFPlayerFileOpen answer the player.
void TEffectForm::ConnectPlayer() {
  FFPlayer->OnFileOpen = [this](TFFPlayer *s, int64_t d, int w, int h, int &sw, int &sh) {
    FFPlayerFileOpen(s, d, w, h, sw, sh);
  };
  FFPlayer->OnPosition = [this](TFFPlayer *s, int64_t pts) { FFPlayerPosition(s, pts); };
}

// Opens the item from the beginning in the original video panel. Without an item nothing is
// opened. When the open fails, the player's error text goes to the log, provided there is an
// adapter to take it.
void TEffectForm::OpenItem() {
  if (FItem && !FFPlayer->OpenAndPlay(FItem->FilePath, spnlOriginalVdo, false) && PfDataAdapter)
    PfDataAdapter->AddLog(FFPlayer->LastErrorText());
  EnablePlayControls(true);
  btnPlayPause->SetImageIndex(1);
  sbtbtnCanPlay->hide();
}

void TEffectForm::sbtbtnCanPlayClick() { OpenItem(); }

void TEffectForm::btnPlayPauseClick() {
  // A bar at 0 isn't enough to mean stopped, since a file that has just started is there too. Only
  // together with a disabled stop button does it lead to a fresh open; otherwise the click toggles
  // pause.
  if (strckbrProcess->value() == 0 && !btnStop->isEnabled()) {
    OpenItem();
    return;
  }
  FFPlayer->PauseResume();
  // Image 1 stands for a running file and image 2 for a paused or stopped one, so the current
  // image tells which way the toggle went.
  if (btnPlayPause->ImageIndex() == 1) {
    btnPlayPause->SetImageIndex(2);
    btnStop->setEnabled(true);
  } else {
    btnPlayPause->SetImageIndex(1);
  }
}

// Shared by the stop button and the end of playback. The bar goes back through MoveBar, so no seek
// is sent to the stopped player, and its value of 0 is part of what btnPlayPauseClick tests before
// opening again.
void TEffectForm::StopAndRewind() {
  FFPlayer->StopPlayback(true);
  spnlOriginalVdo->update();
  sbtbtnCanPlay->show();
  MoveBar(0);
  btnPlayPause->SetImageIndex(2);
  EnablePlayControls(false);
  btnPlayPause->setEnabled(true);
}

void TEffectForm::btnStopClick() { StopAndRewind(); }

// Muting locks the volume bar but leaves its value alone, so the old setting is still there when
// the sound returns. Image 4 is muted, image 5 audible.
void TEffectForm::btnSilentClick() {
  if (FFPlayer->Mute()) {
    btnSilent->SetImageIndex(5);
    strckbrVolumn->setEnabled(true);
    FFPlayer->SetMute(false);
  } else {
    btnSilent->SetImageIndex(4);
    strckbrVolumn->setEnabled(false);
    FFPlayer->SetMute(true);
  }
}

void TEffectForm::strckbrVolumnChange() { FFPlayer->SetAudioVolume(strckbrVolumn->value()); }

void TEffectForm::FFPlayerFileOpen(TFFPlayer *, int64_t duration, int, int, int &screenWidth, int &screenHeight) {
  // The player gets the size of the panel as its screen, whatever the size of the video. The
  // picture's rectangle inside that screen then becomes the area for the crop box, the masks and
  // the watermark sample.
  screenWidth = spnlOriginalVdo->width();
  screenHeight = spnlOriginalVdo->height();
  SetPictureArea(CropBox::PictureArea(FFPlayer->PictureRect(QSize(screenWidth, screenHeight)),
                                      spnlOriginalVdo->size()));
  // Set before the bar is prepared, because a value change there runs strckbrProcessChange, which
  // computes its time from FDuration.
  FDuration = duration;
  lblDuration->setText(Time8(duration));
  lblTime->setText(QStringLiteral("00:00:00"));
  const int selStart = strckbrProcess->SelStart(), selEnd = strckbrProcess->SelEnd();
  // Keeps value changes made while the range is set up from seeking in the file just opened.
  FSkipSeek = true;
  strckbrProcess->PrepareForFile(10, duration, FSkipSeek);
  FSkipSeek = false;
  // Marks loaded before the file opened stay where they were.
  strckbrProcess->SetSelStart(selStart);
  strckbrProcess->SetSelEnd(selEnd);
}

// The bar follows the playback, except while the user holds it.
void TEffectForm::FFPlayerPosition(TFFPlayer *, int64_t pts) {
  // While the bar is held, strckbrProcessChange writes lblTime. Returning before the label and the
  // end check keeps a late position from overwriting it or stopping playback in mid-drag.
  if (strckbrProcess->isSliderDown()) return;
  lblTime->setText(Time8(pts));
  // With a maximum of 1000 and 30 of 120 seconds played, 1000 * 30000000 / 120000000 gives 250.
  // The product is computed in 64 bits, as it is far beyond an int, and the test of FDuration
  // prevents a division by zero.
  if (pts >= 0 && FDuration > 0) MoveBar(int(int64_t(strckbrProcess->maximum()) * pts / FDuration));
  // The end is recognised by both labels showing the same text, not by an exact pts.
  if (lblTime->text() == lblDuration->text()) StopAndRewind();
}

// setValue calls strckbrProcessChange before it returns, so raising the flag around it is enough
// to tell a move by the program from one by the user.
void TEffectForm::MoveBar(int position) {
  FSkipSeek = true;
  strckbrProcess->setValue(position);
  FSkipSeek = false;
}

// Every change the user makes seeks to the time the marks then take, so a
// mark always stands for the picture shown.
void TEffectForm::strckbrProcessChange() {
  // With a maximum of 1000, position 333 and a duration of 10000000, the time is 3330000. An exact
  // half goes to the even neighbour: 2.5 becomes 2. A maximum of 0 gives time 0 instead of a
  // division by zero.
  const int max = strckbrProcess->maximum();
  const int position = strckbrProcess->value();
  // The marks take the time the bar position stands for, rounded half to even.
  FCurrentTime = max > 0 ? int64_t(std::nearbyintl((long double)position / max * (long double)FDuration)) : 0;
  // FCurrentTime is already updated here, also for moves made by MoveBar, so a mark set during
  // playback gets the time of the bar. Only the seek and the label are left out.
  if (FSkipSeek || max <= 0 || FFPlayer->FileName().isEmpty()) return;
  FFPlayer->SeekTo(0, FCurrentTime);
  lblTime->setText(Time8(FCurrentTime));
}

// A press pauses a playing file while the bar is held; the release lets it
// play on. A paused file stays paused.
void TEffectForm::strckbrProcessMouseDown() {
  // PauseResume is a toggle, so a file that isn't playing must not reach it. FHeldByBar records
  // that the pause came from the bar.
  if (FFPlayer->PlayState() != psPlay) return;
  FFPlayer->PauseResume();
  FHeldByBar = true;
}

void TEffectForm::strckbrProcessMouseUp() {
  // Reads and clears the flag in one step, so a release resumes only what its own press paused.
  // The state is checked again because it may have changed while the bar was held.
  if (!std::exchange(FHeldByBar, false)) return;
  if (FFPlayer->PlayState() == psPause) FFPlayer->PauseResume();
}
