// The preview frame driven through its controls on generated clips: start,
// the file-open log lines, position and end of play, stop, pause, seeking,
// mute and volume, the display ratios, snapshots, and detaching the player.
#include "FFPlayer.h"
#include "FRMPlayControl.h"
#include "PreviewTestEnv.h"
#include "TestEnv.h"
#include "UnitIconButton.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"
#include "UnitTrackBar.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

namespace {
// Compares channel by channel and ignores alpha. The limit is inclusive: with the default 40, a
// red of 200 matches 240 but not 241, so a lossy picture passes while a wrong bar colour fails.
bool Near(const QColor &a, const QColor &b, int tol = 40) {
  return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol;
}

// The big start button sbtbtnCanPlay is left out, because the tests judge it by whether it is
// visible and not by whether it is enabled.
QList<QWidget *> PanelControls(TPlayControlFrm &f) {
  return {f.strckbrProcess, f.cbbScreen, f.btnPlayPause, f.btnStop, f.strckbrVolumn, f.btnSnap, f.btnSilent};
}

// True only when every panel control is in the given state. A mixed panel fails for both values,
// so AllEnabled(f, false) is not the opposite of AllEnabled(f, true).
bool AllEnabled(TPlayControlFrm &f, bool enabled) {
  for (QWidget *w : PanelControls(f))
    if (w->isEnabled() != enabled) return false;
  return true;
}

// Reads the folder anew on each call and returns bare file names, so callers call it again after
// each snapshot and put OutputFolder in front to get a path.
QStringList Jpegs() {
  return QDir(PfDataAdapter->OutputFolder).entryList({"*.jpg"}, QDir::Files);
}
}  // namespace

// Qt Test runs each private slot as a test, with init and cleanup around each one and around each
// data row, so no test inherits a frame, log or item from another. A slot ending in _data only
// supplies the rows for its namesake.
class TestPlayControl : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void startsWithoutItem();
  void itemChosenThenStartLogsAndEnables();
  void positionMovesBarAndEndOfPlayStops();
  void zeroDurationStopsAtOnce();
  void stopThenPlayPauseOpensAgain();
  void pauseResumeAndBarPress();
  void barChangeSeeks();
  void muteAndVolume();
  void screenRatios_data();
  void screenRatios();
  void snapshotWritesTestPattern();
  void snapshotWithoutPictureDoesNothing();
  void snapshotUnwritableThrowsAndKeepsLog();
  void noItemThenNewItemStillTracksPosition();
  void barSeeksWhereTheUserPutsIt_data();
  void barSeeksWhereTheUserPutsIt();
  void timeResetsWithTheItem();
  void detachAndAttach();

 private:
  void StartItem(const QString &fixture);
  std::unique_ptr<TPreviewEnv> FEnv;
  std::unique_ptr<TPlayControlFrm> FFrame;
  // Owned here; the adapter and the frame are handed only the raw pointer. The frame keeps
  // returning it from Item() even after the selection is cleared, so it has to live as long as the
  // frame may use it.
  std::unique_ptr<TMediaInfo> FItem;
};

namespace {
// Searches the recorded valueChanged signals instead of the bar's present value. A bar that moved
// to 12 and was then rewound to 0 still counts as moved, which a look at value() could miss.
bool MovedForward(const QSignalSpy &moves) {
  for (const QList<QVariant> &move : moves)
    if (move.value(0).toInt() > 0) return true;
  return false;
}
}  // namespace

// The environment comes first so that whatever the frame logs while it is being built lands in
// FEnv->Lines, which startsWithoutItem checks to be empty.
void TestPlayControl::init() {
  FEnv = std::make_unique<TPreviewEnv>();
  FFrame = std::make_unique<TPlayControlFrm>();
  // Showing the frame lays out the controls, and several tests work out their click points from
  // the resulting widths and heights.
  FFrame->show();
}

// Tears down in order of use: the frame goes before the item it points to, and the environment
// that both were made under goes last.
void TestPlayControl::cleanup() {
  FFrame.reset();
  FItem.reset();
  FEnv.reset();
}

// Selects the clip and starts it through the same button a user would press. On return the file is
// open, but no picture or position need have arrived yet, so tests that depend on one wait for it
// themselves.
void TestPlayControl::StartItem(const QString &fixture) {
  // Assigning here frees any item held before, so tests that need a second item keep it in a local
  // variable instead of calling this twice.
  FItem = TPreviewEnv::Item(fixture);
  PfDataAdapter->SetCurrentMedia(FItem.get());
  QVERIFY(FFrame->sbtbtnCanPlay->isVisibleTo(FFrame.get()));
  QTest::mouseClick(FFrame->sbtbtnCanPlay, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(FFrame->btnStop->isEnabled(), PlayWait);
}

void TestPlayControl::startsWithoutItem() {
  TPlayControlFrm &f = *FFrame;
  QCOMPARE(f.spnlPlay->text(), QString("无视频"));
  QVERIFY(!f.sbtbtnCanPlay->isVisibleTo(&f));
  QVERIFY(AllEnabled(f, false));
  QCOMPARE(f.cbbScreen->count(), 6);
  QCOMPARE(f.cbbScreen->itemText(5), QString("2.35:1 视图"));
  QCOMPARE(f.cbbScreen->currentIndex(), 0);
  // Only the bar stands at 64. The player starts at 128 and takes the bar's value once it is
  // moved, as muteAndVolume shows.
  QCOMPARE(f.strckbrVolumn->value(), 64);
  QCOMPARE(f.strckbrVolumn->maximum(), 128);
  // Image 2 is the icon while nothing plays, both stopped and paused; image 1 is the one while
  // playing.
  QCOMPARE(f.btnPlayPause->ImageIndex(), 2);
  QCOMPARE(f.lblTime->text(), QString("00:00:00"));
  QVERIFY(FEnv->Lines.isEmpty());  // the libraries loaded
}

// Goes through the steps of StartItem by hand, because the state between choosing the item and
// starting it is checked too.
void TestPlayControl::itemChosenThenStartLogsAndEnables() {
  TPlayControlFrm &f = *FFrame;
  FItem = TPreviewEnv::Item("video.mp4");
  PfDataAdapter->SetCurrentMedia(FItem.get());  // slot 1
  QCOMPARE(f.Item(), FItem.get());
  QCOMPARE(f.spnlPlay->text(), QString());
  QVERIFY(f.sbtbtnCanPlay->isVisibleTo(&f));
  QVERIFY(AllEnabled(f, false));
  QVERIFY(FEnv->Lines.isEmpty());  // nothing opened yet

  QTest::mouseClick(f.sbtbtnCanPlay, Qt::LeftButton);
  // There is no wait after the click: opening the file, writing both log lines and enabling the
  // panel must all be done when the click returns.
  QVERIFY(!f.sbtbtnCanPlay->isVisibleTo(&f));
  QCOMPARE(f.btnPlayPause->ImageIndex(), 1);
  QVERIFY(AllEnabled(f, true));
  QCOMPARE(FEnv->Lines.size(), 2);
  QCOMPARE(FEnv->Lines[0], f.Player()->FileInfoText());
  QVERIFY(!FEnv->Lines[0].isEmpty());
  QCOMPARE(FEnv->Lines[1], QString("Duration: 00:00:03, Resolution: 320x240"));
  QCOMPARE(f.lblDuration->text(), QString("00:00:03"));
  // The bar has one step per pixel of its width, so its values depend on the layout. Tests
  // therefore calculate from maximum() and not from fixed numbers.
  QCOMPARE(f.strckbrProcess->maximum(), f.strckbrProcess->width());
  QVERIFY(f.strckbrProcess->ThumbVisible());
  // Durations are in microseconds: three seconds are 3000000, and the bound allows the clip to be
  // up to a tenth of a second shorter.
  QVERIFY(f.Duration() > 2900000);
}

void TestPlayControl::positionMovesBarAndEndOfPlayStops() {
  TPlayControlFrm &f = *FFrame;
  // Set up before the start so that the very first move is recorded as well.
  QSignalSpy moves(f.strckbrProcess, &QSlider::valueChanged);
  StartItem("video.mp4");
  QTRY_VERIFY_WITH_TIMEOUT(MovedForward(moves), PlayWait);
  // The zero-padded time text sorts in time order, so a plain string comparison works: "00:00:02"
  // is greater than "00:00:01".
  QTRY_VERIFY_WITH_TIMEOUT(f.lblTime->text() >= QString("00:00:01"), PlayWait);
  // Reaching the duration's text stops and rewinds.
  QTRY_VERIFY_WITH_TIMEOUT(f.sbtbtnCanPlay->isVisibleTo(&f), PlayWait);
  // Rewound: the bar and the time agree on the start.
  QCOMPARE(f.strckbrProcess->value(), 0);
  QCOMPARE(f.lblTime->text(), QString("00:00:00"));
  QCOMPARE(f.lblDuration->text(), QString("00:00:03"));
  QCOMPARE(f.btnPlayPause->ImageIndex(), 2);
  QVERIFY(f.btnPlayPause->isEnabled());
  // Play/pause alone stays enabled after the end, since it can open the file again. The message
  // names the control that breaks the rule.
  for (QWidget *w : PanelControls(f))
    if (w != f.btnPlayPause) QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
  QVERIFY(f.Player()->FileName().isEmpty());  // closed
}

// A raw H.264 stream has no container to state its length, so the frame has to cope with a
// duration of 0: no thumb on the bar, and a stop as soon as a position arrives.
void TestPlayControl::zeroDurationStopsAtOnce() {
  TPlayControlFrm &f = *FFrame;
  FItem = TPreviewEnv::Item("noduration.h264");
  PfDataAdapter->SetCurrentMedia(FItem.get());
  QTest::mouseClick(f.sbtbtnCanPlay, Qt::LeftButton);
  // Checked straight after the click, since the first position to arrive already ends the play.
  QCOMPARE(f.Duration(), int64_t(0));
  QCOMPARE(f.lblDuration->text(), QString("00:00:00"));
  QVERIFY(!f.strckbrProcess->ThumbVisible());
  // The first position within the first second already equals the duration's text.
  QTRY_VERIFY_WITH_TIMEOUT(f.sbtbtnCanPlay->isVisibleTo(&f), PlayWait);
  QVERIFY(f.Player()->FileName().isEmpty());
  QCOMPARE(f.strckbrProcess->value(), 0);
}

void TestPlayControl::stopThenPlayPauseOpensAgain() {
  TPlayControlFrm &f = *FFrame;
  // The ten-second clip keeps the end of play from stopping the file in the middle of the checks.
  // The other tests that pause or seek use it too.
  StartItem("long.mp4");
  QTest::mouseClick(f.btnStop, Qt::LeftButton);
  QVERIFY(f.sbtbtnCanPlay->isVisibleTo(&f));
  QCOMPARE(f.strckbrProcess->value(), 0);
  QCOMPARE(f.btnPlayPause->ImageIndex(), 2);
  QVERIFY(f.btnPlayPause->isEnabled() && !f.btnStop->isEnabled());
  QCOMPARE(f.Player()->PlayState(), psStop);
  // Bar at 0 and stop disabled: play/pause opens the file again, with both log lines.
  FEnv->Lines.clear();
  QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
  // With the log emptied just before, two lines prove that the file was really opened again and
  // not merely resumed.
  QCOMPARE(FEnv->Lines.size(), 2);
  QCOMPARE(FEnv->Lines[1], QString("Duration: 00:00:10, Resolution: 320x240"));
  QCOMPARE(f.btnPlayPause->ImageIndex(), 1);
  QVERIFY(AllEnabled(f, true));
}

void TestPlayControl::pauseResumeAndBarPress() {
  TPlayControlFrm &f = *FFrame;
  StartItem("long.mp4");
  // Play/pause opens the file again when the bar is at 0 and stop is disabled, so playback is
  // first allowed to move the bar; the next click then has to pause.
  QTRY_VERIFY_WITH_TIMEOUT(f.strckbrProcess->value() > 0, PlayWait);
  QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
  QCOMPARE(f.btnPlayPause->ImageIndex(), 2);
  QCOMPARE(f.Player()->PlayState(), psPause);
  QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
  QCOMPARE(f.btnPlayPause->ImageIndex(), 1);
  QCOMPARE(f.Player()->PlayState(), psPlay);
  // Pressing the bar pauses, releasing resumes; the icon is not touched.
  const QPoint onBar(f.strckbrProcess->width() - 5, f.strckbrProcess->height() / 2);
  // Press and release are sent separately so that the pause between them can be seen; a mouseClick
  // would already have resumed.
  QTest::mousePress(f.strckbrProcess, Qt::LeftButton, {}, onBar);
  QCOMPARE(f.Player()->PlayState(), psPause);
  QTest::mouseRelease(f.strckbrProcess, Qt::LeftButton, {}, onBar);
  QCOMPARE(f.Player()->PlayState(), psPlay);
  QCOMPARE(f.btnPlayPause->ImageIndex(), 1);
}

// Moves the bar by setValue, without any mouse event, to show that the change of value itself is
// what seeks.
void TestPlayControl::barChangeSeeks() {
  TPlayControlFrm &f = *FFrame;
  StartItem("long.mp4");
  QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);  // paused: the clock stands still
  QCOMPARE(f.Player()->PlayState(), psPause);
  // A first change may be swallowed by the skip flag; the second one seeks.
  const int max = f.strckbrProcess->maximum();
  // Changing to 1 uses up the flag, and the check below makes sure of it. Were it still set, the
  // change under test would be swallowed and no seek would follow.
  if (f.SkipSeek()) f.strckbrProcess->setValue(1);
  QVERIFY(!f.SkipSeek());
  f.strckbrProcess->setValue(max * 3 / 4);
  // Repeats the bar's integer rounding and multiplies before dividing. With a maximum of 300 the
  // bar goes to 225, and a duration of 10000000 gives a target of 7500000, which is 7.5 seconds.
  const int64_t target = f.Duration() * (max * 3 / 4) / max;
  // The seek need not be finished when setValue returns, so the position is polled until it is
  // within 0.3 seconds of the target.
  QTRY_VERIFY_WITH_TIMEOUT(qAbs(f.Player()->CurrentPosition() - target) < 300000, PlayWait);
  // The first eight characters are the hh:mm:ss part, which is all the label shows. The position
  // is read again on each try, so label and player only have to agree in the end.
  QTRY_COMPARE_WITH_TIMEOUT(f.lblTime->text(), TPFTools::FormatTime(f.Player()->CurrentPosition()).left(8), PlayWait);
}

void TestPlayControl::muteAndVolume() {
  TPlayControlFrm &f = *FFrame;
  StartItem("video.mp4");
  QCOMPARE(f.Player()->AudioVolume(), 128);  // the bar shows 64 until it is moved
  // The value has to differ from the 64 already shown, as a slider emits valueChanged only on a
  // real change.
  f.strckbrVolumn->setValue(40);
  QCOMPARE(f.Player()->AudioVolume(), 40);
  QTest::mouseClick(f.btnSilent, Qt::LeftButton);
  QVERIFY(f.Player()->Mute());
  QCOMPARE(f.btnSilent->ImageIndex(), 4);
  // The volume cannot be moved while muted, and the second click gives the bar back.
  QVERIFY(!f.strckbrVolumn->isEnabled());
  QTest::mouseClick(f.btnSilent, Qt::LeftButton);
  QVERIFY(!f.Player()->Mute());
  QCOMPARE(f.btnSilent->ImageIndex(), 5);
  QVERIFY(f.strckbrVolumn->isEnabled());
}

// The row index is the entry's place in cbbScreen. Two values are not ratios: 0 stands for the
// source's own shape and -1 for fitting.
void TestPlayControl::screenRatios_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<float>("ratio");
  QTest::newRow("source") << 0 << 0.0f;
  QTest::newRow("fit") << 1 << -1.0f;
  QTest::newRow("4:3") << 2 << 1.3333334f;
  QTest::newRow("16:9") << 3 << 1.7777778f;
  QTest::newRow("1.85") << 4 << 1.85f;
  QTest::newRow("2.35") << 5 << 2.35f;
}

void TestPlayControl::screenRatios() {
  QFETCH(int, index);
  QFETCH(float, ratio);
  TPlayControlFrm &f = *FFrame;
  // A combo box reports only a real change and starts at entry 0. Without the detour over entry 1,
  // the "source" row would select nothing new and would pass without the frame having done
  // anything.
  f.cbbScreen->setCurrentIndex(index == 0 ? 1 : 0);
  f.cbbScreen->setCurrentIndex(index);
  QCOMPARE(f.Player()->AspectRatio(), ratio);
  QCOMPARE(TPlayControlFrm::ScreenRatio(index), ratio);
}

void TestPlayControl::snapshotWritesTestPattern() {
  TPlayControlFrm &f = *FFrame;
  StartItem("bars.mp4");
  // Stop is enabled before a picture has been decoded, and a snapshot without a picture writes
  // nothing, so the test waits for the first one.
  QTRY_VERIFY_WITH_TIMEOUT(f.Player()->CurrentFrameBitmap().width() > 0, PlayWait);
  QTest::mouseClick(f.btnSnap, Qt::LeftButton);
  QStringList files = Jpegs();
  QCOMPARE(files.size(), 1);
  QVERIFY(QRegularExpression("^[A-Za-z]{16}\\.jpg$").match(files[0]).hasMatch());
  const QString path = PfDataAdapter->OutputFolder + "/" + files[0];
  QCOMPARE(FEnv->Lines, QStringList{"截图成功: " + path});   // the whole log replaced

  const QImage shot(path);
  // The reference is grabbed by the test environment and not by the frame. The click takes
  // whichever picture is current, so the comparison relies on a pattern that looks alike
  // throughout the clip.
  const QImage ref = TestEnv::GrabFrame(TestEnv::Fixture("bars.mp4"), 1.0);
  QCOMPARE(shot.size(), QSize(320, 240));
  QCOMPARE(ref.size(), QSize(320, 240));
  // The seven fractions are the centres of seven equal columns: 1/14 is about 0.07, 3/14 about
  // 0.21, and so on up to 0.93. Staying off the edges keeps blurred borders between bars out of
  // the comparison.
  for (double fx : {0.07, 0.21, 0.36, 0.5, 0.64, 0.79, 0.93})
    for (double fy : {0.3, 0.7, 0.9}) {
      // Scaled to the last column and row, 319 and 239, so the point stays inside the picture: 0.5
      // and 0.3 give (159, 71).
      const QPoint p(int(fx * 319), int(fy * 239));
      QVERIFY2(Near(shot.pixelColor(p), ref.pixelColor(p)),
               qPrintable(QString("at %1,%2").arg(p.x()).arg(p.y())));
    }
  // Each snapshot is a new file; the first one stays as it was.
  const QByteArray first = [&] { QFile file(path); file.open(QIODevice::ReadOnly); return file.readAll(); }();
  QTest::mouseClick(f.btnSnap, Qt::LeftButton);
  files = Jpegs();
  QCOMPARE(files.size(), 2);
  QFile again(path);
  QVERIFY(again.open(QIODevice::ReadOnly));
  QCOMPARE(again.readAll(), first);
}

void TestPlayControl::snapshotWithoutPictureDoesNothing() {
  TPlayControlFrm &f = *FFrame;
  StartItem("audio.mp3");
  // Without a video stream both sizes read -1. Using value(1) gives an empty string when the line
  // is absent, so the comparison fails instead of the access going out of range.
  QCOMPARE(FEnv->Lines.value(1), QString("Duration: 00:00:03, Resolution: -1x-1"));
  // A successful snapshot replaces the whole log, so this marker line surviving shows that none
  // was reported.
  FEnv->Lines = QStringList{"before"};
  QTest::mouseClick(f.btnSnap, Qt::LeftButton);
  QVERIFY(Jpegs().isEmpty());
  QCOMPARE(FEnv->Lines, QStringList{"before"});
}

void TestPlayControl::snapshotUnwritableThrowsAndKeepsLog() {
  TPlayControlFrm &f = *FFrame;
  StartItem("bars.mp4");
  QTRY_VERIFY_WITH_TIMEOUT(f.Player()->CurrentFrameBitmap().width() > 0, PlayWait);
  // Switched only once the clip is playing. The parent folder does not exist either, so the
  // picture cannot be written there.
  PfDataAdapter->OutputFolder = TestEnv::NewTempDir() + "/missing/folder";
  FEnv->Lines = QStringList{"before"};
  // Calls the slot directly and not through a click, because an exception must not travel through
  // Qt's event delivery.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.btnSnapClick());
  QCOMPARE(FEnv->Lines, QStringList{"before"});
}

void TestPlayControl::noItemThenNewItemStillTracksPosition() {
  TPlayControlFrm &f = *FFrame;
  StartItem("long.mp4");
  // Clearing the selection stops the player and disables the panel, as a null item has nothing to
  // play.
  PfDataAdapter->SetCurrentMedia(nullptr);
  QCOMPARE(f.spnlPlay->text(), QString("无视频"));
  QVERIFY(!f.sbtbtnCanPlay->isVisibleTo(&f));
  QVERIFY(AllEnabled(f, false));
  QCOMPARE(f.Player()->PlayState(), psStop);
  QCOMPARE(f.Item(), FItem.get());  // kept
  // A later preview still shows its time and moves its bar.
  auto other = TPreviewEnv::Item("video.mp4");
  PfDataAdapter->SetCurrentMedia(other.get());
  // Every move of the bar is recorded: on a busy machine the first position
  // may come so late that the end of play rewinds the bar right after it.
  QSignalSpy moves(f.strckbrProcess, &QSlider::valueChanged);
  QTest::mouseClick(f.sbtbtnCanPlay, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(MovedForward(moves), PlayWait);
  QTRY_VERIFY_WITH_TIMEOUT(f.sbtbtnCanPlay->isVisibleTo(&f), PlayWait);  // end-of-play stop
  // The second item is a local and is freed when this test returns, before cleanup runs, so it is
  // deselected while it still exists.
  PfDataAdapter->SetCurrentMedia(nullptr);
}

// The user's click or drag seeks to the place of the thumb, the time shows
// that place (a paused file sends no position), and a paused file stays paused.
void TestPlayControl::barSeeksWhereTheUserPutsIt_data() {
  QTest::addColumn<bool>("paused");
  QTest::addColumn<bool>("drag");
  QTest::newRow("click while playing") << false << false;
  QTest::newRow("click while paused") << true << false;
  QTest::newRow("drag while paused") << true << true;
}

void TestPlayControl::barSeeksWhereTheUserPutsIt() {
  QFETCH(bool, paused);
  QFETCH(bool, drag);
  TPlayControlFrm &f = *FFrame;
  StartItem("long.mp4");
  QTRY_VERIFY_WITH_TIMEOUT(f.strckbrProcess->value() > 0, PlayWait);
  if (paused) QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
  TTrackBar *bar = f.strckbrProcess;
  const int y = bar->height() / 2;
  // The maximum equals the width, so a click at three quarters should give about three quarters of
  // the range. With a width of 300 that is x = 225, and the check below accepts values from 210 to
  // 240.
  const int x = bar->width() * 3 / 4;
  if (drag) {
    // The drag starts at a quarter and passes the middle, so a seek that stuck at the press or at
    // a point on the way would miss the final place.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 4, y));
    QTest::mouseMove(bar, QPoint(bar->width() / 2, y));
    QTest::mouseMove(bar, QPoint(x, y));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, y));
  } else {
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, y));
  }
  const int max = bar->maximum();
  QVERIFY2(qAbs(bar->value() - max * 3 / 4) <= max / 20, qPrintable(QString::number(bar->value())));
  // Derived from where the thumb really ended and not from the mouse position, so the tolerance
  // above does not add to that of the seek.
  const int64_t target = f.Duration() * bar->value() / max;
  QCOMPARE(f.Player()->PlayState(), paused ? psPause : psPlay);
  if (paused) QCOMPARE(f.lblTime->text(), TPFTools::FormatTime(target).left(8));
  // Only a lower bound, because a playing clip moves on past the target while the test waits.
  QTRY_VERIFY_WITH_TIMEOUT(f.Player()->CurrentPosition() >= target - 300000, PlayWait);
  // Allows one second less than the target: for 7.5 seconds the label must show at least 00:00:06.
  QVERIFY(f.lblTime->text() >= TPFTools::FormatTime(target - 1000000).left(8));
}

// No time of an earlier item stays: not for another row, not for none.
void TestPlayControl::timeResetsWithTheItem() {
  TPlayControlFrm &f = *FFrame;
  StartItem("long.mp4");
  QTRY_VERIFY_WITH_TIMEOUT(f.lblTime->text() >= QString("00:00:01"), PlayWait);
  auto other = TPreviewEnv::Item("video.mp4");
  // The other item is chosen while the first still plays, and the checks that follow do not wait,
  // so the reset has to happen within this call.
  PfDataAdapter->SetCurrentMedia(other.get());
  QCOMPARE(f.lblTime->text(), QString("00:00:00"));
  QCOMPARE(f.lblDuration->text(), QString("00:00:00"));
  QCOMPARE(f.strckbrProcess->value(), 0);
  QTest::mouseClick(f.sbtbtnCanPlay, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(f.lblTime->text() >= QString("00:00:01"), PlayWait);
  PfDataAdapter->SetCurrentMedia(nullptr);   // the list was cleared
  QCOMPARE(f.lblTime->text(), QString("00:00:00"));
  QCOMPARE(f.lblDuration->text(), QString("00:00:00"));
}

void TestPlayControl::detachAndAttach() {
  TPlayControlFrm &f = *FFrame;
  StartItem("long.mp4");
  // Ratio and volume are moved off their defaults so that the checks at the end can tell a new
  // player's own values from carried-over ones.
  f.cbbScreen->setCurrentIndex(3);
  f.strckbrVolumn->setValue(20);
  // Kept to look at the player after it is detached, so AttachPlayer(false) has to stop it without
  // destroying it on the spot.
  TFFPlayer *old = f.Player();
  f.AttachPlayer(false);
  QVERIFY(!f.Player());
  QCOMPARE(old->PlayState(), psStop);
  QVERIFY(f.sbtbtnCanPlay->isVisibleTo(&f));
  QVERIFY(AllEnabled(f, false));
  auto other = TPreviewEnv::Item("video.mp4");
  PfDataAdapter->SetCurrentMedia(other.get());   // no player meanwhile: only the screen follows
  QCOMPARE(f.Item(), other.get());
  f.AttachPlayer(true);
  QVERIFY(f.Player() && f.Player() != old);
  QCOMPARE(f.Player()->AspectRatio(), 0.0f);   // the list shows 16:9 meanwhile
  QCOMPARE(f.Player()->AudioVolume(), 128);
  QVERIFY(!f.Player()->Mute());
  QTest::mouseClick(f.sbtbtnCanPlay, Qt::LeftButton);
  // The file opened is the one chosen while no player was attached, so the frame must have
  // remembered that choice.
  QCOMPARE(f.Player()->FileName(), other->FilePath);
  QTRY_VERIFY_WITH_TIMEOUT(f.strckbrProcess->value() > 0, PlayWait);
  PfDataAdapter->SetCurrentMedia(nullptr);
}

// Supplies main with an application object. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestPlayControl)
#include "test_play_control.moc"
