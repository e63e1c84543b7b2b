// The engine keeps outputs to what their targets decode: the H.264 profile
// and level asked for (a level too low for the picture or the bitrate is
// raised to the one that holds it), Baseline without B-frames, 8-bit 4:2:0
// unless a profile asks for more bits or chroma, and profile and level
// texts it does not know are refused before anything is written.
#include "FFCodecConstraints.h"
#include "FFEncoder.h"
#include "TestEnv.h"

#include <QtTest>

using namespace TestEnv;

// Checks H.264 limits in two ways. The conversion rows set profile, level and bitrate on a new
// encoder, run the task and probe the finished file, while the refusal rows stop at SetOutputFile
// and start nothing. The level table calls the ff functions directly, without an encoder or a
// clip. Qt Test feeds a test slot from the _data slot of the same name, one run per row.
class TestCodecConstraints : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void h264ProfileAndLevel_data();
  void h264ProfileAndLevel();
  void unknownTextsRefused_data();
  void unknownTextsRefused();
  void levelTable_data();
  void levelTable();

 private:
  // Set by initTestCase, which Qt Test runs before the other slots; Source() gives a usable path
  // only after that.
  QString FDir;
  QString Source(const QString &name) const { return FDir + "/" + name + ".mkv"; }
};

void TestCodecConstraints::initTestCase() {
  FDir = NewTempDir();
  const struct {
    const char *Name, *Size, *Format;
  } sources[] = {{"hd", "1280x720", "yuv420p"}, {"small444", "320x240", "yuv444p10le"}, {"qcif", "176x144", "yuv420p"}};
  // FFV1 is lossless and keeps the pixel format, so small444 really reaches the encoder as 10-bit
  // 4:4:4. A failure here keeps the other slots from running.
  for (const auto &s : sources)
    QVERIFY(Ffmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=10").arg(s.Size), "-t", "1", "-c:v",
                    "ffv1", "-pix_fmt", s.Format, Source(s.Name)}));
}

void TestCodecConstraints::h264ProfileAndLevel_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("level");
  QTest::addColumn<int>("bitrate");          // bit/s
  QTest::addColumn<QString>("probedProfile");
  // -1 turns the level comparison off, for the rows that ask for no level.
  QTest::addColumn<int>("probedLevel");
  QTest::addColumn<QString>("pixelFormat");
  QTest::newRow("level kept") << "small444" << "main" << "3.0" << 500000 << "Main" << 30 << "yuv420p";
  // 1280x720 is 80 x 45 = 3600 macroblocks and level 3.0 holds 1620 a picture, so the level has to
  // rise at whatever bitrate.
  QTest::newRow("720p raises 3.0 to 3.1") << "hd" << "main" << "3.0" << 1000000 << "Main" << 31 << "yuv420p";
  // The picture, 11 x 9 = 99 macroblocks, fits level 1.3; the 1500000 bit/s exceed its 768000, and
  // level 2 holds 2000000.
  QTest::newRow("bitrate raises 1.3 to 2") << "qcif" << "baseline" << "1.3" << 1500000 << "Constrained Baseline"
                                           << 20 << "yuv420p";
  QTest::newRow("no profile: 8-bit 4:2:0 High") << "small444" << "" << "" << 500000 << "High" << -1 << "yuv420p";
  QTest::newRow("high10 keeps 10 bits") << "small444" << "high10" << "" << 500000 << "High 10" << -1
                                        << "yuv420p10le";
  // The source has 10 bits but 8 are expected: this profile keeps the chroma while the depth still
  // drops.
  QTest::newRow("high444 keeps 4:4:4") << "small444" << "high444" << "3.0" << 500000 << "High 4:4:4 Predictive"
                                       << 30 << "yuv444p";
}

void TestCodecConstraints::h264ProfileAndLevel() {
  QFETCH(QString, source);
  QFETCH(QString, profile);
  QFETCH(QString, level);
  QFETCH(int, bitrate);
  QFETCH(QString, probedProfile);
  QFETCH(int, probedLevel);
  QFETCH(QString, pixelFormat);
  TFFEncoder encoder;
  QVERIFY(encoder.LoadLibraries(AppDir() + "/LibAV"));
  bool done = false;
  TTerminateInfo end;
  // A negative task index marks the end of the whole run; the other calls carry a task's own
  // result, kept for the checks after the wait.
  encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &info) {
    if (info.TaskIndex < 0) done = true;
    else end = info;
  };
  TOutputOptions o;
  o.VideoCodec = "libx264";
  o.VideoFrameRate = "30";
  o.VideoBitrate = bitrate;
  o.VideoProfile = profile;
  o.VideoLevel = level;
  const QString out = NewTempDir() + "/out.mp4";
  const int task = encoder.AddTask(Source(source), TInputOptions());
  QVERIFY2(task >= 0, qPrintable(encoder.LastErrorText()));
  QVERIFY2(encoder.SetOutputFile(task, out, o), qPrintable(encoder.LastErrorText()));
  encoder.StartTask(1);
  QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
  QVERIFY2(end.Completed && !end.HadError, qPrintable(end.ErrorText));
  const QJsonObject video = ProbeStream(Probe(out), "video");
  QCOMPARE(video.value("profile").toString(), probedProfile);
  QCOMPARE(video.value("pix_fmt").toString(), pixelFormat);
  if (probedLevel > 0) QCOMPARE(video.value("level").toInt(), probedLevel);
  if (probedProfile.contains("Baseline")) QCOMPARE(video.value("has_b_frames").toInt(), 0);
}

void TestCodecConstraints::unknownTextsRefused_data() {
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("level");
  QTest::addColumn<QString>("error");
  QTest::newRow("profile") << "extended" << "3.0" << "Unknown H.264 profile 'extended'.";
  QTest::newRow("level") << "main" << "3.5" << "Unknown H.264 level '3.5'.";
  QTest::newRow("level beyond the table") << "" << "7" << "Unknown H.264 level '7'.";
}

void TestCodecConstraints::unknownTextsRefused() {
  QFETCH(QString, profile);
  QFETCH(QString, level);
  QFETCH(QString, error);
  TFFEncoder encoder;
  QVERIFY(encoder.LoadLibraries(AppDir() + "/LibAV"));
  TOutputOptions o;
  o.VideoCodec = "libx264";
  o.VideoProfile = profile;
  o.VideoLevel = level;
  const QString out = NewTempDir() + "/refused.mp4";
  const int task = encoder.AddTask(Source("qcif"), TInputOptions());
  QVERIFY(task >= 0);
  // No task is started, so the refusal has to come from this call, and the missing file below
  // shows that it came before the output was created.
  QVERIFY(!encoder.SetOutputFile(task, out, o));
  QCOMPARE(encoder.LastErrorText(), error);
  QVERIFY(!QFileInfo::exists(out));
}

// The lowest level for common device pictures at 30 frames per second.
void TestCodecConstraints::levelTable_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("bitrate");
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("level");
  QTest::newRow("320x240") << 320 << 240 << 384000 << "baseline" << "1.3";
  QTest::newRow("480x272") << 480 << 272 << 768000 << "main" << "2.1";
  QTest::newRow("640x480") << 640 << 480 << 1000000 << "baseline" << "3.0";
  // 50 x 30 = 1500 macroblocks fit 3.0's 1620, but 30 pictures make 45000 a second against its
  // 40500.
  QTest::newRow("800x480 is past 3.0's macroblock rate") << 800 << 480 << 768000 << "main" << "3.1";
  QTest::newRow("1280x720") << 1280 << 720 << 2000000 << "high" << "3.1";
  QTest::newRow("1280x800 is past 3.1's picture size") << 1280 << 800 << 2000000 << "high" << "3.2";
  // 1080 lines round up to 68 macroblock rows: 120 x 68 = 8160, or 244800 a second, just inside
  // 4.0's 8192 and 245760.
  QTest::newRow("1920x1080") << 1920 << 1080 << 4000000 << "high" << "4.0";
  // Level 4.0 gives Main 20000000 bit/s and High a quarter more, 25000000. So 24000000 fits here
  // and pushes Main to 4.1 in the next row.
  QTest::newRow("High may go 25 % over Main's rate") << 1920 << 1080 << 24000000 << "high" << "4.0";
  QTest::newRow("Main may not") << 1920 << 1080 << 24000000 << "main" << "4.1";
  // 100000 bit/s lies over level 1's 64000 and under 1b's 128000.
  QTest::newRow("1b between 1 and 1.1") << 128 << 96 << 100000 << "baseline" << "1b";
}

void TestCodecConstraints::levelTable() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, bitrate);
  QFETCH(QString, profile);
  QFETCH(QString, level);
  QCOMPARE(ff::H264LevelText(ff::LowestH264Level(width, height, 30, bitrate, profile)), level);
  // Text to number and back must give the same text, 1b included.
  QCOMPARE(ff::H264LevelText(ff::H264LevelIdc(level)), level);
}

QTEST_GUILESS_MAIN(TestCodecConstraints)
#include "test_codec_constraints.moc"
