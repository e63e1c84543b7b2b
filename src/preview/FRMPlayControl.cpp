/*
 * Builds the preview controls at fixed positions and ties them to one TFFPlayer at a time. The
 * data hub hands over an item, which is only remembered; the big start button, or play/pause after
 * a rewind, opens it, and the player's file-open callback then enables the controls and scales the
 * position bar. Position callbacks move the bar and the time until the shown time equals the shown
 * duration, which stops and rewinds. Program and user moves arrive through the same valueChanged
 * signal, and FSkipSeek tells them apart. FFPlayer is null while the frame is detached.
 */
#include "FRMPlayControl.h"

#include "FFPlayer.h"
#include "UnitIconButton.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"
#include "UnitTrackBar.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <stdexcept>

namespace {
// Position and duration both pass through this cut to eight characters, the length of "00:00:00",
// so FFPlayerPosition can compare them as texts.
QString Time8(int64_t us) { return TPFTools::FormatTime(us).left(8); }

void Log(const QString &text) {
  if (PfDataAdapter) PfDataAdapter->AddLog(text);
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text, const QRect &bounds) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(bounds);
  return label;
}
}  // namespace

TPlayControlFrm::TPlayControlFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("PlayControlFrm"));
  setFixedSize(DesignWidth, DesignHeight);
  BuildControls();
  FFPlayer = new TFFPlayer(this);
  ConnectPlayer();
  if (PfDataAdapter)
    PfDataAdapter->RegisterMediaListener(1, [this](TMediaInfo *item) { CurrentItemChanged(item); }, this);
  if (!FFPlayer->LibrariesLoaded()) LoadPlayerLibraries();
}

TPlayControlFrm::~TPlayControlFrm() {
  // The registered lambda captures this, so the listener is released before anything it uses is
  // destroyed.
  if (PfDataAdapter) PfDataAdapter->ReleaseListeners(this);
  // Every player this frame ever had goes before the video panel it drew
  // into; each one's destructor waits for its threads.
  const auto players = findChildren<TFFPlayer *>(QString(), Qt::FindDirectChildrenOnly);
  for (TFFPlayer *player : players) delete player;
  FFPlayer = nullptr;
}

void TPlayControlFrm::BuildControls() {
  lblPreview = NewLabel(this, "lblPreview", tr("视频预览"), QRect(8, 4, 100, 18));

  cbbScreen = new QComboBox(this);
  cbbScreen->setObjectName(QStringLiteral("cbbScreen"));
  cbbScreen->addItems({tr("原始比例"), tr("适应屏幕"), tr("4:3 视图"),
                       tr("16:9 视图"), tr("1.85:1 视图"), tr("2.35:1 视图")});
  cbbScreen->setGeometry(118, 2, 110, 22);
  cbbScreen->setCurrentIndex(0);

  spnlPlay = new QLabel(tr("无视频"), this);
  spnlPlay->setObjectName(QStringLiteral("spnlPlay"));
  spnlPlay->setGeometry(8, 27, 220, 157);
  spnlPlay->setAlignment(Qt::AlignCenter);
  spnlPlay->setAutoFillBackground(true);
  QPalette pal = spnlPlay->palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  spnlPlay->setPalette(pal);

  sbtbtnCanPlay = new QToolButton(spnlPlay);
  sbtbtnCanPlay->setObjectName(QStringLiteral("sbtbtnCanPlay"));
  sbtbtnCanPlay->setToolTip(tr("开始播放"));
  sbtbtnCanPlay->setCursor(Qt::PointingHandCursor);
  sbtbtnCanPlay->setAutoRaise(true);
  sbtbtnCanPlay->setIcon(TIconButton::BigPlayIcon());
  sbtbtnCanPlay->setIconSize(QSize(70, 70));
  sbtbtnCanPlay->setGeometry((220 - 70) / 2, (157 - 70) / 2, 70, 70);
  sbtbtnCanPlay->hide();

  strckbrProcess = new TTrackBar(this);
  strckbrProcess->setObjectName(QStringLiteral("strckbrProcess"));
  strckbrProcess->setGeometry(8, 188, 220, 26);
  strckbrProcess->setEnabled(false);

  lblTime = NewLabel(this, "lblTime", QStringLiteral("00:00:00"), QRect(8, 216, 52, 16));
  lblSp1 = NewLabel(this, "lblSp1", QStringLiteral("/"), QRect(62, 216, 8, 16));
  lblDuration = NewLabel(this, "lblDuration", QStringLiteral("00:00:00"), QRect(72, 216, 52, 16));

  btnPlayPause = new TIconButton(2, this);
  btnPlayPause->setObjectName(QStringLiteral("btnPlayPause"));
  btnPlayPause->setGeometry(8, 240, 20, 20);
  btnStop = new TIconButton(0, this);
  btnStop->setObjectName(QStringLiteral("btnStop"));
  btnStop->setGeometry(30, 240, 20, 20);
  btnSilent = new TIconButton(5, this);
  btnSilent->setObjectName(QStringLiteral("btnSilent"));
  btnSilent->setGeometry(58, 240, 20, 20);

  strckbrVolumn = new TTrackBar(this);
  strckbrVolumn->setObjectName(QStringLiteral("strckbrVolumn"));
  strckbrVolumn->setGeometry(80, 236, 116, 28);
  strckbrVolumn->setRange(0, 128);
  // valueChanged is not connected yet and no player exists, so this starting value moves only the
  // thumb and is not sent as a volume.
  strckbrVolumn->setValue(64);
  strckbrVolumn->setPageStep(10);
  strckbrVolumn->SetTickFrequency(20);
  // SetTickFrequency puts the ticks above the bar, so this must come after it to get them below.
  strckbrVolumn->setTickPosition(QSlider::TicksBelow);

  btnSnap = new TIconButton(3, this);
  btnSnap->setObjectName(QStringLiteral("btnSnap"));
  btnSnap->setToolTip(tr("视频截图"));
  btnSnap->setGeometry(204, 240, 20, 20);

  ResetControlPanelState(false);

  connect(sbtbtnCanPlay, &QToolButton::clicked, this, &TPlayControlFrm::sbtbtnCanPlayClick);
  connect(btnPlayPause, &QToolButton::clicked, this, &TPlayControlFrm::btnPlayPauseClick);
  connect(btnStop, &QToolButton::clicked, this, &TPlayControlFrm::btnStopClick);
  connect(btnSilent, &QToolButton::clicked, this, &TPlayControlFrm::btnSilentClick);
  connect(btnSnap, &QToolButton::clicked, this, &TPlayControlFrm::btnSnapClick);
  connect(strckbrVolumn, &QSlider::valueChanged, this, &TPlayControlFrm::strckbrVolumnChange);
  connect(strckbrProcess, &QSlider::valueChanged, this, &TPlayControlFrm::strckbrProcessChange);
  connect(strckbrProcess, &TTrackBar::MouseDown, this, &TPlayControlFrm::strckbrProcessMouseDown);
  connect(strckbrProcess, &TTrackBar::MouseUp, this, &TPlayControlFrm::strckbrProcessMouseUp);
  connect(cbbScreen, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPlayControlFrm::cbbScreenChange);
}

void TPlayControlFrm::ConnectPlayer() {
  FFPlayer->OnFileOpen = [this](TFFPlayer *s, int64_t d, int w, int h, int &sw, int &sh) {
    FFPlayerFileOpen(s, d, w, h, sw, sh);
  };
  FFPlayer->OnPosition = [this](TFFPlayer *s, int64_t pts) { FFPlayerPosition(s, pts); };
}

void TPlayControlFrm::LoadPlayerLibraries() {
  const QString folder = PfDataAdapter ? PfDataAdapter->LibraryFolder() : QStringLiteral("LibAV");
  if (!FFPlayer->LoadLibraries(folder)) Log(FFPlayer->LastErrorText());
}

void TPlayControlFrm::AttachPlayer(bool active) {
  if (active) {
    // A fresh player with its own defaults; the list, the volume bar and the
    // mute button are not applied to it.
    FFPlayer = new TFFPlayer(this);
    ConnectPlayer();
    LoadPlayerLibraries();
    return;
  }
  if (FFPlayer) {
    // Stopped while the pointer is still held; once it is cleared, the frame finds this player
    // again only in its destructor, through findChildren. FItem is kept, so a later player can
    // open the same item.
    FFPlayer->StopPlayback(true);
    FFPlayer = nullptr;  // stays a child of the frame
  }
  ClearVideoPanel();
  sbtbtnCanPlay->show();
  ResetControlPanelState(false);
}

void TPlayControlFrm::ResetControlPanelState(bool enabled) {
  // The casts give the braced list a single element type, without which the loop would not
  // compile. The big start button is not in the list; callers show or hide it.
  for (QWidget *w : {static_cast<QWidget *>(strckbrProcess), static_cast<QWidget *>(cbbScreen),
                     static_cast<QWidget *>(btnPlayPause), static_cast<QWidget *>(btnStop),
                     static_cast<QWidget *>(strckbrVolumn), static_cast<QWidget *>(btnSnap),
                     static_cast<QWidget *>(btnSilent)})
    w->setEnabled(enabled);
}

void TPlayControlFrm::ClearVideoPanel() { spnlPlay->update(); }

// setValue emits valueChanged before it returns, so strckbrProcessChange runs while the flag is
// set and leaves without seeking.
void TPlayControlFrm::MoveBar(int position) {
  FSkipSeek = true;
  strckbrProcess->setValue(position);
  FSkipSeek = false;
}

// Nothing is open for the next item yet: no time of the previous one stays.
void TPlayControlFrm::ResetTimes() {
  lblTime->setText(QStringLiteral("00:00:00"));
  lblDuration->setText(QStringLiteral("00:00:00"));
  // Zero makes FFPlayerPosition skip its division, so the bar stays put until the next file-open
  // callback.
  FDuration = 0;
}

void TPlayControlFrm::CurrentItemChanged(TMediaInfo *item) {
  // While detached there is no player to stop; the screen still follows the item.
  if (item) {
    // Stopped also when the previous file rests at its end: otherwise its
    // last picture and its controls would stay for the new item.
    if (FFPlayer) FFPlayer->StopPlayback(true);
    ClearVideoPanel();
    ResetControlPanelState(false);
    MoveBar(0);
    ResetTimes();
    sbtbtnCanPlay->show();
    spnlPlay->setText(QString());
    FItem = item;
    // A previous "no item" took the position notification away; without it
    // this item's preview would show no time, no bar and no end-of-play stop.
    if (FFPlayer && !FFPlayer->OnPosition)
      FFPlayer->OnPosition = [this](TFFPlayer *s, int64_t pts) { FFPlayerPosition(s, pts); };
    return;
  }
  if (FFPlayer) FFPlayer->StopPlayback(true);
  ClearVideoPanel();
  sbtbtnCanPlay->hide();
  spnlPlay->setText(tr("无视频"));
  ResetControlPanelState(false);
  MoveBar(0);
  ResetTimes();
  if (!FFPlayer) return;
  FFPlayer->OnPosition = nullptr;
  FFPlayer->OnState = nullptr;
  FFPlayer->OnVideoHook = nullptr;
  FFPlayer->OnAudioHook = nullptr;
}

void TPlayControlFrm::StartPlayback() {
  if (!FFPlayer) return;
  if (FItem) {
    if (!FFPlayer->OpenAndPlay(FItem->FilePath, spnlPlay, false)) Log(FFPlayer->LastErrorText());
  }
  btnPlayPause->SetImageIndex(1);
  sbtbtnCanPlay->hide();
}

void TPlayControlFrm::sbtbtnCanPlayClick() { StartPlayback(); }

void TPlayControlFrm::FFPlayerFileOpen(TFFPlayer *sender, int64_t duration, int frameWidth, int frameHeight,
                                       int &screenWidth, int &screenHeight) {
  const QString d8 = Time8(duration);
  Log(sender->FileInfoText());
  Log(QString::asprintf("Duration: %s, Resolution: %dx%d", d8.toUtf8().constData(), frameWidth, frameHeight));
  screenWidth = spnlPlay->width();
  screenHeight = spnlPlay->height();
  FDuration = duration;
  lblDuration->setText(d8);
  lblTime->setText(QStringLiteral("00:00:00"));
  ResetControlPanelState(true);
  // PrepareForFile moves the bar and also leaves the flag it is given set to true. Without the
  // reset below, the user's moves would be ignored until the next MoveBar cleared it.
  FSkipSeek = true;
  // This sets the maximum to the bar's width, 220, so in a file of 110 seconds one step stands for
  // half a second.
  strckbrProcess->PrepareForFile(5, duration, FSkipSeek);
  FSkipSeek = false;
}

// The bar follows the playback, except while the user holds its thumb.
void TPlayControlFrm::FFPlayerPosition(TFFPlayer *, int64_t pts) {
  if (strckbrProcess->isSliderDown()) return;
  lblTime->setText(Time8(pts));
  // A 60-second file at pts 15,000,000 gives 220 * 15,000,000 / 60,000,000 = 55. The product,
  // 3,300,000,000, is beyond a 32-bit int, so it is computed in 64 bits.
  if (pts >= 0 && FDuration > 0) MoveBar(int(int64_t(strckbrProcess->maximum()) * pts / FDuration));
  // The end is judged from the two shown texts, not from pts reaching FDuration, so lblTime has to
  // be set before this test.
  if (lblTime->text() == lblDuration->text()) StopAndRewind();
}

// Serves both the Stop button and the end of play. It leaves a state of its own: bar at 0, Stop
// disabled, play/pause enabled. btnPlayPauseClick recognises that state and opens the file anew.
// The duration stays shown, unlike after ResetTimes.
void TPlayControlFrm::StopAndRewind() {
  if (FFPlayer) FFPlayer->StopPlayback(true);
  ClearVideoPanel();
  sbtbtnCanPlay->show();
  MoveBar(0);
  lblTime->setText(QStringLiteral("00:00:00"));   // the bar is back at the start
  btnPlayPause->SetImageIndex(2);
  ResetControlPanelState(false);
  btnPlayPause->setEnabled(true);
}

// Every change the user makes seeks, and the time shows the new place at
// once (a paused file sends no position to show it).
void TPlayControlFrm::strckbrProcessChange() {
  if (FSkipSeek) return;
  const int max = strckbrProcess->maximum();
  if (!FFPlayer || max <= 0 || FFPlayer->FileName().isEmpty()) return;
  // The inverse of FFPlayerPosition: value 55 of 220 in a file of 60,000,000 microseconds gives
  // 15,000,000. Multiplying first matters, since 55 / 220 in integers would be 0.
  const int64_t target = FDuration * strckbrProcess->value() / max;
  FFPlayer->SeekTo(0, target);
  lblTime->setText(Time8(target));
}

void TPlayControlFrm::strckbrProcessMouseDown() {
  // TTrackBar emits MouseDown before it moves the thumb, so the pause comes before the seek. A
  // file that is not playing leaves FHeldByBar false, and the release then does nothing.
  if (!FFPlayer || FFPlayer->PlayState() != psPlay) return;
  FFPlayer->PauseResume();
  FHeldByBar = true;
}

void TPlayControlFrm::strckbrProcessMouseUp() {
  if (!FHeldByBar) return;
  FHeldByBar = false;
  // PauseResume toggles, so the state is checked again: playback may have been stopped while the
  // thumb was held.
  if (FFPlayer && FFPlayer->PlayState() == psPause) FFPlayer->PauseResume();
}

void TPlayControlFrm::btnPlayPauseClick() {
  // Both conditions together mark the state left by StopAndRewind. The bar at 0 with Stop enabled
  // means an open file at its start, which is paused or resumed instead.
  if (strckbrProcess->value() == 0 && !btnStop->isEnabled()) {
    StartPlayback();
    return;
  }
  if (FFPlayer) FFPlayer->PauseResume();
  btnPlayPause->SetImageIndex(btnPlayPause->ImageIndex() == 1 ? 2 : 1);
}

void TPlayControlFrm::btnStopClick() { StopAndRewind(); }

void TPlayControlFrm::btnSilentClick() {
  if (!FFPlayer) return;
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

void TPlayControlFrm::strckbrVolumnChange() {
  if (FFPlayer) FFPlayer->SetAudioVolume(strckbrVolumn->value());
}

// The cases follow the order of the entries added to cbbScreen in BuildControls, so the two must
// change together. Index 0 and any index outside the list give 0. The f suffixes matter: 4 / 3 in
// integers would be 1, not about 1.333.
float TPlayControlFrm::ScreenRatio(int index) {
  switch (index) {
    case 1: return -1.0f;
    case 2: return 4.0f / 3.0f;
    case 3: return 16.0f / 9.0f;
    case 4: return 1.85f;
    case 5: return 2.35f;
    default: return 0.0f;
  }
}

void TPlayControlFrm::cbbScreenChange() {
  if (FFPlayer) FFPlayer->SetAspectRatio(ScreenRatio(cbbScreen->currentIndex()));
}

void TPlayControlFrm::btnSnapClick() {
  if (!FFPlayer) return;
  // copy() gives the picture its own pixels, so a player that goes on decoding cannot change it
  // while it is being saved.
  const QImage picture = FFPlayer->CurrentFrameBitmap().copy();
  if (picture.width() <= 0) return;
  QString folder = PfDataAdapter ? PfDataAdapter->OutputFolder : QString();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // A fresh name for every snapshot; a name already taken is drawn again,
  // and the file is created exclusively so nothing is ever overwritten.
  QString path;
  QFile file;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder + TPFTools::RandomName() + QStringLiteral(".jpg");
    if (QFileInfo::exists(path)) continue;
    file.setFileName(path);
    // NewOnly makes open fail if the file appeared after the check above, and the loop then draws
    // another name.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    if (!QFileInfo::exists(path)) break;  // not a name clash: report it
  }
  if (!file.isOpen())
    throw std::runtime_error(tr("无法保存截图 %1: %2").arg(path, file.errorString()).toStdString());
  // flush() pushes the buffered bytes out now, so a write error such as a full disk shows up here
  // instead of being lost in close().
  if (!picture.save(&file, "JPG") || !file.flush()) {
    // Saved first, because close() and remove() can clear the error text. The incomplete file is
    // then removed.
    const QString reason = file.errorString();
    file.close();
    file.remove();
    throw std::runtime_error(tr("无法保存截图 %1: %2").arg(path, reason).toStdString());
  }
  file.close();
  if (PfDataAdapter) PfDataAdapter->SetLogText(tr("截图成功: %1").arg(path));
}
