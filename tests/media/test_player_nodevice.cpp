// The player where no sound device can be opened at all: playback goes on
// silently on the system clock. A process of its own, because SDL's sound
// is started once per process.
#include "FFPlayer.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

class TestPlayerNoDevice : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { qputenv("SDL_AUDIODRIVER", "no-such-driver"); }

  void playsSilentlyAtRealSpeed_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("video and sound") << "video.mp4";
    QTest::newRow("sound only") << "audio.wav";
  }
  void playsSilentlyAtRealSpeed() {
    QFETCH(QString, file);
    QWidget target;
    target.resize(160, 120);
    target.show();
    TFFPlayer player;
    QVERIFY(player.LoadLibraries(TestEnv::AppDir() + "/LibAV"));
    QList<int64_t> positions;
    player.OnPosition = [&](TFFPlayer *, int64_t pts) { positions << pts; };
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(player.OpenAndPlay(TestEnv::Fixture(file), &target, false), qPrintable(player.LastErrorText()));
    QTRY_VERIFY_WITH_TIMEOUT(player.PlayState() == psEnd, 30000);
    // A 3 s file takes its time; it is not rushed through.
    QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!player.Stats().AudioClock);
    QVERIFY(positions.size() >= 5);
    QVERIFY(qAbs(positions.last() - player.Duration()) < 300000);
  }
};

QTEST_MAIN(TestPlayerNoDevice)
#include "test_player_nodevice.moc"
