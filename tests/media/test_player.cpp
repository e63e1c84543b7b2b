// The player against generated clips, headless (offscreen windows, SDL's
// dummy sound driver, which plays at the speed of real time).
#include "FFPlayer.h"
#include "FFPlayerSync.h"
#include "FFPlayerView.h"
#include "TestEnv.h"

#include <SDL2/SDL.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <climits>
#include <csignal>
#include <memory>
#include <mutex>

namespace {

constexpr int Wait = 20000;  // generous: the machine may be loaded

// Notifications of one player, as seen on the test's thread.
struct TRecorder {
  int Opens = 0;
  int64_t Duration = -2;
  int FrameW = -2, FrameH = -2;
  QList<int64_t> Positions;
  QList<TPlayState> States;
  bool OffThread = false;

  void Attach(TFFPlayer &p) {
    p.OnFileOpen = [this](TFFPlayer *, int64_t d, int w, int h, int &, int &) {
      ++Opens;
      Duration = d;
      FrameW = w;
      FrameH = h;
      OffThread |= QThread::currentThread() != qApp->thread();
    };
    p.OnPosition = [this](TFFPlayer *, int64_t pts) {
      Positions << pts;
      OffThread |= QThread::currentThread() != qApp->thread();
    };
    p.OnState = [this](TFFPlayer *, TPlayState s) {
      States << s;
      OffThread |= QThread::currentThread() != qApp->thread();
    };
  }
  int64_t LastPosition() const { return Positions.isEmpty() ? -1 : Positions.last(); }
};

QColor Pixel(const QImage &img, double fx, double fy) {
  return img.pixelColor(int(fx * (img.width() - 1)), int(fy * (img.height() - 1)));
}

// Mean absolute difference of the colour channels of two same-size pictures.
double MeanDifference(const QImage &a, const QImage &b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      sum += qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue());
    }
  return sum / (3.0 * a.width() * a.height());
}

bool Near(const QColor &c, int r, int g, int b, int tol = 40) {
  return qAbs(c.red() - r) <= tol && qAbs(c.green() - g) <= tol && qAbs(c.blue() - b) <= tol;
}

// The nearest of the colours the band clips are made of.
QString ColourName(const QColor &c) {
  static const QList<QPair<QString, QColor>> names = {
      {"red", QColor(255, 0, 0)},      {"green", QColor(0, 255, 0)},    {"blue", QColor(0, 0, 255)},
      {"yellow", QColor(255, 255, 0)}, {"grey", QColor(128, 128, 128)}, {"black", QColor(0, 0, 0)}};
  QString best;
  int bestDistance = INT_MAX;
  for (const auto &[name, rgb] : names) {
    const int dr = c.red() - rgb.red(), dg = c.green() - rgb.green(), db = c.blue() - rgb.blue();
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = name;
  }
  return best;
}

// "top bottom left right": the colours just inside each edge, at its middle.
QString EdgeColours(const QImage &img) {
  return QStringList{ColourName(Pixel(img, 0.5, 0.04)), ColourName(Pixel(img, 0.5, 0.96)),
                     ColourName(Pixel(img, 0.04, 0.5)), ColourName(Pixel(img, 0.96, 0.5))}
      .join(' ');
}

}  // namespace

class TestPlayer : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QWidget> FTarget;
  std::unique_ptr<TFFPlayer> FPlayer;
  TRecorder FRec;

 private slots:
  void init() {
    FTarget = std::make_unique<QWidget>();
    FTarget->resize(320, 240);
    FTarget->show();
    FPlayer = std::make_unique<TFFPlayer>();
    FRec = TRecorder();
    FRec.Attach(*FPlayer);
  }
  void cleanup() {
    FPlayer.reset();
    FTarget.reset();
  }

  void refusesUntilLibrariesLoaded() {
    // Runs first: nothing has loaded the libraries in this process yet.
    QVERIFY(!FPlayer->LibrariesLoaded());
    QVERIFY(!FPlayer->OpenAndPlay(TestEnv::Fixture("video.mp4"), FTarget.get(), false));
    QVERIFY(FPlayer->LastErrorText().contains("not loaded"));
    QCOMPARE(FRec.Opens, 0);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->LibrariesLoaded());
    QCOMPARE(FPlayer->AudioVolume(), 128);
    QCOMPARE(FPlayer->Mute(), false);
    QCOMPARE(FPlayer->AspectRatio(), 0.0f);
    QCOMPARE(FPlayer->PlayState(), psStop);
    QCOMPARE(FPlayer->CurrentFrameBitmap().width(), 0);
    // Harmless without a file.
    FPlayer->StopPlayback(true);
    FPlayer->PauseResume();
    FPlayer->SeekTo(0, 1000000);
    QCOMPARE(FPlayer->PlayState(), psStop);
  }

  // The first sound in the process starts SDL's audio: SDL must leave
  // SIGINT and SIGTERM to the programs (its own handler only queues a quit
  // event nobody reads, and the window program would ignore a kill). Right
  // after the first test, so that no earlier test has started SDL.
  void soundLeavesTheStopSignalsAlone() {
    struct sigaction dfl {}, before[2], after[2];
    dfl.sa_handler = SIG_DFL;
    const int stops[2] = {SIGINT, SIGTERM};
    for (int i = 0; i < 2; ++i) sigaction(stops[i], &dfl, &before[i]);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(FRec.LastPosition() >= 500000, Wait);
    FPlayer->StopPlayback(true);
    for (int i = 0; i < 2; ++i) sigaction(stops[i], &before[i], &after[i]);
    for (int i = 0; i < 2; ++i) QVERIFY2(after[i].sa_handler == SIG_DFL, qPrintable(QString::number(stops[i])));
  }

  void opensWithFileValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int64_t>("duration");  // microseconds, -1: some positive value
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("mp4") << "video.mp4" << int64_t(3000000) << 320 << 240;
    QTest::newRow("avi") << "video.avi" << int64_t(3000000) << 320 << 240;
    QTest::newRow("mkv") << "video.mkv" << int64_t(3000000) << 320 << 240;
    QTest::newRow("mpg") << "video.mpg" << int64_t(3000000) << 320 << 240;
    QTest::newRow("chinese name") << "中文 视频.mp4" << int64_t(3000000) << 320 << 240;
    QTest::newRow("mp3 audio only") << "audio.mp3" << int64_t(3000000) << -1 << -1;
    QTest::newRow("wav audio only") << "audio.wav" << int64_t(3000000) << -1 << -1;
    QTest::newRow("png still") << "picture.png" << int64_t(-1) << 320 << 240;
    QTest::newRow("no duration") << "noduration.h264" << int64_t(0) << 320 << 240;
  }
  void opensWithFileValues() {
    QFETCH(QString, file);
    QFETCH(int64_t, duration);
    QFETCH(int, width);
    QFETCH(int, height);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY2(FPlayer->OpenAndPlay(TestEnv::Fixture(file), FTarget.get(), false), qPrintable(FPlayer->LastErrorText()));
    QCOMPARE(FRec.Opens, 1);  // raised inside the call
    QCOMPARE(FRec.FrameW, width);
    QCOMPARE(FRec.FrameH, height);
    if (duration > 0)
      QVERIFY2(qAbs(FRec.Duration - duration) < 150000, qPrintable(QString::number(FRec.Duration)));
    else if (duration == 0)
      QCOMPARE(FRec.Duration, int64_t(0));
    else
      QVERIFY(FRec.Duration >= 0);
    QCOMPARE(FPlayer->PlayState(), psPlay);
    QVERIFY(FPlayer->FileInfoText().contains(file.section('.', -1)) || !FPlayer->FileInfoText().isEmpty());
    QVERIFY(FPlayer->FileInfoText().contains('\n'));
    QVERIFY(!FRec.OffThread);
  }

  void failedOpenGivesFalseAndText_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("text file") << TestEnv::Fixture("notmedia.txt");
    QTest::newRow("text named mp4") << TestEnv::Fixture("notmedia.mp4");
    QTest::newRow("truncated mp4") << TestEnv::Fixture("truncated.mp4");
    QTest::newRow("missing") << TestEnv::Fixture("no such file.mp4");
  }
  void failedOpenGivesFalseAndText() {
    QFETCH(QString, file);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    QVERIFY(!FPlayer->OpenAndPlay(file, FTarget.get(), false));
    QVERIFY(!FPlayer->LastErrorText().isEmpty());
    QCOMPARE(FRec.Opens, 1);
    // The failed open closed the file that was playing.
    QCOMPARE(FPlayer->PlayState(), psStop);
    QVERIFY(FPlayer->FileName().isEmpty());
    // And the player still works.
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("video.mp4"), FTarget.get(), false));
  }

  void positionsAdvanceThenPauseHolds() {
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(FRec.LastPosition() >= 1000000, Wait);
    // Several times a second, and never going back.
    QVERIFY(FRec.Positions.size() >= 3);
    for (int i = 1; i < FRec.Positions.size(); ++i) QVERIFY(FRec.Positions[i] >= FRec.Positions[i - 1]);

    FPlayer->PauseResume();
    QCOMPARE(FPlayer->PlayState(), psPause);
    QTest::qWait(200);
    const int64_t held = FPlayer->CurrentPosition();
    QTest::qWait(700);
    QCOMPARE(FPlayer->CurrentPosition(), held);
    FPlayer->PauseResume();
    QCOMPARE(FPlayer->PlayState(), psPlay);
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->CurrentPosition() > held + 300000, Wait);
    QCOMPARE(FRec.States, (QList<TPlayState>{psPlay, psPause, psPlay}));
    QVERIFY(!FRec.OffThread);
  }

  void seekLandsNearTarget_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
  }
  void seekLandsNearTarget() {
    QFETCH(bool, paused);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), paused));
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->Stats().FramesShown > 0, Wait);
    FPlayer->SeekTo(0, 6000000);
    // Pictures on the way from the key frame may show first; then the target's.
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->Stats().SeeksShown == 1 && FPlayer->Stats().ShownPTS >= 5960000, Wait);
    const int64_t shown = FPlayer->Stats().ShownPTS;
    QVERIFY2(shown >= 5960000 && shown < 6600000, qPrintable(QString::number(shown)));
    const int64_t pos = FPlayer->CurrentPosition();
    QVERIFY2(pos >= 5900000 && pos < 7500000, qPrintable(QString::number(pos)));
    if (paused) {
      QTest::qWait(500);
      QCOMPARE(FPlayer->CurrentPosition(), pos);
      QCOMPARE(FPlayer->PlayState(), psPause);
      // The very picture ffmpeg finds at that time (neighbours differ by about 0.5).
      const QImage expected = TestEnv::GrabFrame(TestEnv::Fixture("long.mp4"), shown / 1e6);
      const QImage got = FPlayer->CurrentFrameBitmap().convertToFormat(QImage::Format_RGB888);
      QCOMPARE(got.size(), expected.size());
      QVERIFY2(MeanDifference(got, expected) < 0.25, qPrintable(QString::number(MeanDifference(got, expected))));
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(FRec.LastPosition() > 6300000, Wait);
    }
    // Backwards as well.
    FPlayer->SeekTo(0, 1000000);
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->Stats().SeeksShown == 2 && FPlayer->Stats().ShownPTS >= 960000, Wait);
    QVERIFY(FPlayer->Stats().ShownPTS < 1600000);
  }

  void endOfStreamReported_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("minPictures");  // painted pictures at least
    QTest::newRow("video and sound") << "video.mp4" << 1;
    QTest::newRow("video only") << "silent.mp4" << 1;
    QTest::newRow("sound only") << "audio.m4a" << 0;
    QTest::newRow("still picture") << "picture.jpg" << 1;
    QTest::newRow("animated gif") << "picture.gif" << 1;
    QTest::newRow("no duration") << "noduration.h264" << 1;
    QTest::newRow("flv") << "video.flv" << 1;
    // 14 pictures each, far apart: none is late enough to be skipped.
    QTest::newRow("7 fps") << "oddrate.mp4" << 12;
    QTest::newRow("variable rate") << "vfr.mkv" << 12;
  }
  void endOfStreamReported() {
    QFETCH(QString, file);
    QFETCH(int, minPictures);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture(file), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->PlayState() == psEnd, Wait);
    QCOMPARE(FRec.States.last(), psEnd);
    QVERIFY2(FPlayer->Stats().FramesShown >= minPictures, qPrintable(QString::number(FPlayer->Stats().FramesShown)));
    // Still open at the end; the last position is the end of the file.
    QVERIFY(!FPlayer->FileName().isEmpty());
    if (FRec.Duration > 500000) QVERIFY(qAbs(FRec.LastPosition() - FRec.Duration) < 300000);
    // A seek plays on from the end.
    if (FRec.Duration > 1000000) {
      FPlayer->SeekTo(0, 0);
      QCOMPARE(FPlayer->PlayState(), psPlay);
      QTRY_VERIFY_WITH_TIMEOUT(FPlayer->PlayState() == psEnd, Wait);
    }
  }

  void stopsWhilePlayingAndPaused_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
  }
  void stopsWhilePlayingAndPaused() {
    QFETCH(bool, paused);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(FRec.LastPosition() > 300000, Wait);
    if (paused) FPlayer->PauseResume();
    // Queued calls go on being handled while the stop waits.
    bool queuedRan = false;
    QTimer::singleShot(0, [&] { queuedRan = true; });
    FPlayer->StopPlayback(true);
    QVERIFY(queuedRan);
    QCOMPARE(FPlayer->PlayState(), psStop);
    QCOMPARE(FRec.States.last(), psStop);
    QVERIFY(FPlayer->FileName().isEmpty());
    QCOMPARE(FPlayer->CurrentFrameBitmap().width(), 0);
    const int n = FRec.Positions.size();
    QTest::qWait(600);
    QCOMPARE(FRec.Positions.size(), n);  // nothing from the stopped playback
    FPlayer->StopPlayback(true);          // twice is harmless
    FPlayer->StopPlayback(false);
  }

  void handlersMayCallThePlayer() {
    // As the preview does: the file-open handler reads the description, the
    // position handler stops the playback when it has seen enough.
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QString info;
    FPlayer->OnFileOpen = [&](TFFPlayer *p, int64_t, int, int, int &, int &) { info = p->FileInfoText(); };
    int positions = 0;
    FPlayer->OnPosition = [&](TFFPlayer *p, int64_t pts) {
      ++positions;
      if (pts >= 500000) p->StopPlayback(true);
    };
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("video.mp4"), FTarget.get(), false));
    QVERIFY(info.contains("Video") && info.contains("Audio"));
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->PlayState() == psStop, Wait);
    const int n = positions;
    QTest::qWait(400);
    QCOMPARE(positions, n);
    // The end reached while the end handler stops the playback.
    FPlayer->OnPosition = nullptr;
    FPlayer->OnState = [&](TFFPlayer *p, TPlayState s) {
      if (s == psEnd) p->StopPlayback(true);
    };
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("audio.wav"), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->PlayState() == psStop, Wait);
  }

  void secondOpenReplacesFirst() {
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(FRec.LastPosition() > 1500000, Wait);
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("audio.mp3"), FTarget.get(), false));
    QCOMPARE(FRec.Opens, 2);
    QCOMPARE(FRec.FrameW, -1);
    QCOMPARE(FPlayer->FileName(), TestEnv::Fixture("audio.mp3"));
    FRec.Positions.clear();
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->PlayState() == psEnd, Wait);
    // Only the second file's positions: it is 3 s long.
    for (int64_t p : FRec.Positions) QVERIFY2(p <= 3100000, qPrintable(QString::number(p)));
    QCOMPARE(FPlayer->CurrentFrameBitmap().width(), 0);  // no picture in a song
  }

  void currentFrameHoldsPatternColours() {
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("bars.mp4"), FTarget.get(), true));
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->CurrentFrameBitmap().width() > 0, Wait);
    const QImage img = FPlayer->CurrentFrameBitmap();
    QCOMPARE(img.size(), QSize(320, 240));
    // The top band of the colour bars: grey, yellow, cyan, green, magenta, red, blue.
    const int bars[7][3] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                            {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
    for (int i = 0; i < 7; ++i) {
      QColor c = Pixel(img, (i + 0.5) / 7.0, 0.3);
      QVERIFY2(Near(c, bars[i][0], bars[i][1], bars[i][2]), qPrintable(QString("bar %1: %2").arg(i).arg(c.name())));
    }
  }

  void paintsWithAspectRule_data() {
    QTest::addColumn<float>("rule");
    QTest::addColumn<QRect>("picture");  // where the picture is in a 400 x 200 target
    QTest::newRow("own 4:3") << 0.0f << QRect(67, 0, 266, 200);
    QTest::newRow("fill") << -1.0f << QRect(0, 0, 400, 200);
    QTest::newRow("16:9") << 16.0f / 9.0f << QRect(22, 0, 356, 200);
    QTest::newRow("2.35:1") << 2.35f << QRect(0, 15, 400, 170);
  }
  void paintsWithAspectRule() {
    QFETCH(float, rule);
    QFETCH(QRect, picture);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    FTarget->resize(400, 200);
    FPlayer->SetAspectRatio(rule);
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("bars.mp4"), FTarget.get(), true));
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->Stats().FramesShown > 0, Wait);
    auto pictureAt = [&](int x, int y) { return FTarget->grab().toImage().pixelColor(x, y); };
    // Inside the picture: the grey bar at its left edge; outside: black.
    QTRY_VERIFY_WITH_TIMEOUT(Near(pictureAt(picture.left() + 4, picture.top() + 20), 191, 191, 191), Wait);
    QVERIFY(Near(pictureAt(picture.right() - 4, picture.top() + 20), 0, 0, 191));
    if (picture.left() > 4) QVERIFY(Near(pictureAt(picture.left() - 4, 100), 0, 0, 0, 10));
    if (picture.top() > 4) QVERIFY(Near(pictureAt(200, picture.top() - 4), 0, 0, 0, 10));
    // Resizing while paused paints at the new size at once.
    FTarget->resize(200, 200);
    QTRY_VERIFY_WITH_TIMEOUT(FTarget->grab().size() == QSize(200, 200), Wait);
    QImage after = FTarget->grab().toImage();
    QVERIFY(!Near(after.pixelColor(100, 100), 0, 0, 0, 10) || rule > 2.0f);
  }

  void showsPicturesUpright_data() {
    // Clips with a band along each edge (see the fixtures); the rotated one
    // is the 4:3 clip with a quarter-turn display matrix, upright 3:4 with
    // the coded right band (yellow) on top and the coded top band (red) on the left.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("picture");  // in a 400 x 200 target
    QTest::addColumn<QString>("edges");  // colours at the top, bottom, left, right
    QTest::newRow("plain 4:3") << "bands43.mp4" << QSize(320, 240) << QRect(66, 0, 267, 200) << "red green blue yellow";
    QTest::newRow("quarter turn") << "bandsrotated.mp4" << QSize(240, 320) << QRect(125, 0, 150, 200)
                                  << "yellow blue red green";
  }
  void showsPicturesUpright() {
    QFETCH(QString, file);
    QFETCH(QSize, frame);
    QFETCH(QRect, picture);
    QFETCH(QString, edges);
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    FTarget->resize(400, 200);
    std::mutex lock;
    QImage hooked;
    FPlayer->OnVideoHook = [&](TFFPlayer *, PHookInfo info) {
      std::lock_guard<std::mutex> guard(lock);
      hooked = info->Picture->copy();
    };
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture(file), FTarget.get(), true));
    QCOMPARE(QSize(FRec.FrameW, FRec.FrameH), frame);
    QCOMPARE(FPlayer->PictureRect(QSize(400, 200)), picture);
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->CurrentFrameBitmap().width() > 0, Wait);
    const QImage snapshot = FPlayer->CurrentFrameBitmap();
    QCOMPARE(snapshot.size(), frame);
    QCOMPARE(EdgeColours(snapshot), edges);
    {
      std::lock_guard<std::mutex> guard(lock);
      QCOMPARE(hooked.size(), frame);
      QCOMPARE(EdgeColours(hooked), edges);
    }
    auto centre = [&] { return ColourName(FTarget->grab().toImage().pixelColor(picture.center())); };
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QStringLiteral("grey"), Wait);
    QCOMPARE(EdgeColours(FTarget->grab().toImage().copy(picture)), edges);
    FPlayer->OnVideoHook = nullptr;
  }

  void turnsByQuarterTurns_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");  // where the top-left pixel of a 3 x 2 picture goes
    QTest::newRow("none") << 0 << QSize(3, 2) << QPoint(0, 0);
    QTest::newRow("quarter") << 90 << QSize(2, 3) << QPoint(1, 0);
    QTest::newRow("half") << 180 << QSize(3, 2) << QPoint(2, 1);
    QTest::newRow("three quarters") << 270 << QSize(2, 3) << QPoint(0, 2);
  }
  void turnsByQuarterTurns() {
    QFETCH(int, rotation);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QImage turned = ffplay::TurnUpright(image, rotation);
    QTEST(turned.size(), "size");
    QFETCH(QPoint, corner);
    QCOMPARE(turned.pixel(corner), qRgb(255, 0, 0));
  }

  void soundBufferAppliesVolumeAndRunsDry() {
    // What the device callback does with the queued sound: volume 128 as is,
    // lower volumes scaled, mute and an empty buffer give silence.
    ffplay::TAudioRing ring;
    ffplay::TPlayClock clock;
    ring.Reset(4096, 4 * 48000, 0);
    std::vector<int16_t> in(512, 8000), out(512, 1);
    auto read = [&](int volume, bool mute) {
      QVERIFY(ring.Write(reinterpret_cast<uint8_t *>(in.data()), in.size() * 2, 0, 1000000));
      ring.Read(reinterpret_cast<uint8_t *>(out.data()), out.size() * 2, volume, mute, AUDIO_S16SYS, clock);
    };
    read(128, false);
    QCOMPARE(out.front(), int16_t(8000));
    QVERIFY(clock.Get(0) != NoTime);
    read(64, false);
    QVERIFY(qAbs(out.front() - 4000) <= 80);
    read(128, true);
    QCOMPARE(out.front(), int16_t(0));
    ring.Read(reinterpret_cast<uint8_t *>(out.data()), out.size() * 2, 128, false, AUDIO_S16SYS, clock);
    QCOMPARE(out.back(), int16_t(0));  // dry: silence, never a wait
    ring.MarkEnd(0);
    QVERIFY(ring.Drained(0));
    // A seek throws the old sound away; writes of the old serial are refused.
    ring.Clear(1);
    QVERIFY(!ring.Write(reinterpret_cast<uint8_t *>(in.data()), in.size() * 2, 0, 2000000));
    QVERIFY(!ring.Drained(1));
  }

  void survivesSeekStormsAndQuickReopens() {
    // Dragging the position bar, then opening and stopping in quick turns.
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    for (int i = 0; i < 40; ++i) {
      FPlayer->SeekTo(0, (i * 2654435761u % 9000) * 1000);
      if (i % 7 == 0) FPlayer->PauseResume();
      QTest::qWait(10);
    }
    FPlayer->SeekTo(0, 8000000);
    QTRY_VERIFY_WITH_TIMEOUT(FPlayer->Stats().ShownPTS >= 7960000 && FPlayer->Stats().ShownPTS < 8600000, Wait);
    for (int i = 0; i < 6; ++i) {
      QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture(i % 2 ? "audio.mp3" : "video.mkv"), FTarget.get(), i % 3 == 0));
      QTest::qWait(30);
      FPlayer->StopPlayback(i % 2 == 0);
    }
    QCOMPARE(FPlayer->PlayState(), psStop);
  }

  void hooksConnectAndDisconnect() {
    QVERIFY(FPlayer->LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    std::atomic<int> videoCalls{0}, audioCalls{0};
    std::atomic<bool> onWorker{true};
    QThread *ui = QThread::currentThread();
    FPlayer->OnVideoHook = [&](TFFPlayer *, PHookInfo info) {
      if (QThread::currentThread() == ui) onWorker = false;
      info->Picture->fill(Qt::red);  // what the hook draws is shown
      ++videoCalls;
    };
    FPlayer->OnAudioHook = [&](TFFPlayer *, PAudioHookInfo info) {
      if (QThread::currentThread() == ui || info->SampleCount <= 0) onWorker = false;
      ++audioCalls;
    };
    QVERIFY(FPlayer->OpenAndPlay(TestEnv::Fixture("long.mp4"), FTarget.get(), false));
    QTRY_VERIFY_WITH_TIMEOUT(videoCalls > 5 && audioCalls > 5, Wait);
    QVERIFY(onWorker);
    QVERIFY(Near(FPlayer->CurrentFrameBitmap().pixelColor(10, 10), 255, 0, 0, 10));
    FPlayer->OnVideoHook = nullptr;
    FPlayer->OnAudioHook = nullptr;
    const int v = videoCalls, a = audioCalls;
    QTest::qWait(500);
    QCOMPARE(int(videoCalls), v);
    QCOMPARE(int(audioCalls), a);
    QTRY_VERIFY_WITH_TIMEOUT(!Near(FPlayer->CurrentFrameBitmap().pixelColor(10, 10), 255, 0, 0, 10), Wait);
  }
};

QTEST_MAIN(TestPlayer)
#include "test_player.moc"
