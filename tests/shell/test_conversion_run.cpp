// Real conversions through the list frame: parallel tasks with their
// percentages, pause and stop, failing tasks and their log lines, removal
// during a run, the watermark read back from the output, the engine's log.
#include "FFEncoder.h"
#include "FFLogger.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "ListTestProfile.h"
#include "MessageBoxWatcher.h"
#include "SmallDisk.h"
#include "TestEnv.h"
#include "UnitLogHistory.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <thread>

class TestConversionRun : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void threeRowsConvertAtOnce();
  void stopAPausedRun();
  void failingTasksLogThreeLinesWhileOthersConvert();
  void runWithoutTasksEndsAtOnce();
  void switchingToAnAudioProfileConvertsAndRefusalsStayReadable();
  void removingRowsDuringARun();
  void watermarkDrawnFromTheSecondPicture();
  void engineMessagesAreLogged_data();
  void engineMessagesAreLogged();
  void fullDiskFailsOneRowOthersGoOn();
  void cutOffSourceIsCountedApart();

 private:
  void Add(const QStringList &paths);
  void SelectAllWithProfile();
  QString FOut;
  QStringList FLog;
  std::unique_ptr<TProfile> FProfile;
  TVideoListFrm *FList = nullptr;
};

void TestConversionRun::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([this](const QString &t, bool) { FLog << t; });
  FProfile = MakeMpeg4Profile(QStringLiteral("320x240"));
}

void TestConversionRun::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

void TestConversionRun::init() {
  FLog.clear();
  FOut = TestEnv::NewTempDir();
  PfDataAdapter->SetOutputFolder(FOut);
  FList = new TVideoListFrm;
  FList->resize(903, 514);
  FList->show();
}

void TestConversionRun::cleanup() {
  delete FList;
  FList = nullptr;
  PfDataAdapter->SetCurrentMedia(nullptr);
}

void TestConversionRun::Add(const QStringList &paths) {
  FList->AddFiles(paths);
  QTRY_VERIFY_WITH_TIMEOUT(!FList->Adding(), 60000);
  QCOMPARE(FList->RowCount(), paths.size());
}

void TestConversionRun::SelectAllWithProfile() {
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(FProfile.get());
}

void TestConversionRun::threeRowsConvertAtOnce() {
  Add({TestEnv::Fixture("long.mp4"), TestEnv::Fixture("video.avi"), TestEnv::Fixture("video.mkv")});
  SelectAllWithProfile();
  FList->FFEncoder->SetProgressInterval(100);
  QHash<TVidoeItemFrm *, QList<int>> percentages;
  for (TVidoeItemFrm *row : FList->Rows())
    connect(row->sprgrsbrCvt, &QProgressBar::valueChanged, this, [&percentages, row](int v) { percentages[row] << v; });
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QVERIFY(FList->FConverting);
  QCOMPARE(FList->RunningCount(), 3);
  QVERIFY(FList->FFEncoder->Working());
  QVERIFY(ended.wait(180000));
  QVERIFY(!FList->FConverting);
  QCOMPARE(FList->SelectionCount(), 0);
  QCOMPARE(FList->RunningCount(), 0);
  for (TVidoeItemFrm *row : FList->Rows()) {
    QCOMPARE(row->lblStatu->text(), QStringLiteral("转换完成"));
    QVERIFY(row->sprgrsbrCvt->isHidden());
    QVERIFY(!row->Selected());
    QVERIFY2(!percentages.value(row).isEmpty(), qPrintable(row->Item()->FileName));   // its own percentage
  }
  // The long clip reported intermediate percentages of its own.
  TVidoeItemFrm *longRow = FList->Row(2);
  QCOMPARE(longRow->Item()->FileName, QStringLiteral("long.mp4"));
  QVERIFY(std::any_of(percentages[longRow].begin(), percentages[longRow].end(), [](int v) { return v > 0 && v < 100; }));
  const QStringList outputs = QDir(FOut).entryList({"*.avi"}, QDir::Files);
  QCOMPARE(outputs.size(), 3);
  for (const QString &name : outputs) {
    QVERIFY2(QRegularExpression(R"(^(long\.mp4|video\.avi|video\.mkv)_\(new\)_[A-Za-z]{4}\.avi$)").match(name).hasMatch(),
             qPrintable(name));
    const QJsonObject probe = TestEnv::Probe(FOut + "/" + name);
    QCOMPARE(TestEnv::ProbeStream(probe, "video").value("codec_name").toString(), QStringLiteral("mpeg4"));
    QCOMPARE(TestEnv::ProbeStream(probe, "video").value("width").toInt(), 320);
    QCOMPARE(TestEnv::ProbeStream(probe, "audio").value("codec_name").toString(), QStringLiteral("mp3"));
  }
}

void TestConversionRun::stopAPausedRun() {
  // A large output frame keeps the tasks busy long enough to pause them.
  auto big = MakeMpeg4Profile(QStringLiteral("1920x1080"));
  Add({TestEnv::Fixture("long.mp4"), TestEnv::Fixture("long.mp4")});
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(big.get());
  FList->StartConversion();
  QCOMPARE(FList->RunningCount(), 2);
  FList->PauseRun(true);
  for (TVidoeItemFrm *row : FList->Rows()) QCOMPARE(row->lblStatu->text(), QStringLiteral("暂停中"));
  QTest::qWait(300);
  FList->StopAll();
  QTRY_VERIFY_WITH_TIMEOUT(!FList->FConverting, 60000);
  for (TVidoeItemFrm *row : FList->Rows()) {
    QCOMPARE(row->lblStatu->text(), QStringLiteral("已终止"));
    QVERIFY(!row->Item()->Converting);
    QVERIFY(!row->Item()->StopRequested);
    QVERIFY(!row->Selected());
  }
  QCOMPARE(FList->SelectionCount(), 0);
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
  QVERIFY(!FList->FFEncoder->Working());
}

void TestConversionRun::failingTasksLogThreeLinesWhileOthersConvert() {
  const QString doomed = FOut + "/gone.mp4";
  QVERIFY(QFile::copy(TestEnv::Fixture("video.mp4"), doomed));
  Add({TestEnv::Fixture("video.mp4"), doomed, TestEnv::Fixture("audio.wav")});
  QVERIFY(QFile::remove(doomed));   // the input vanished after it was added
  SelectAllWithProfile();
  // The audio row asks for a container nobody knows: the output is refused.
  TVidoeItemFrm *audioRow = FList->Row(0);
  QCOMPARE(audioRow->Item()->FileName, QStringLiteral("audio.wav"));
  audioRow->Item()->OutExt = QStringLiteral("nosuchcontainer");
  MessageBoxWatcher boxes;
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QCOMPARE(FList->RunningCount(), 1);
  const int open = FLog.indexOf(QRegularExpression(QStringLiteral("^\\*\\*\\*文件打开失败: .+")));
  QVERIFY2(open > 0, qPrintable(FLog.join('\n')));
  QCOMPARE(FLog.at(open - 1), QString());
  QCOMPARE(FLog.at(open + 1), QString());
  const int refused = FLog.indexOf(QRegularExpression(QStringLiteral("^\\*\\*\\*不能进行转换, 错误: .+")));
  QVERIFY2(refused > 0, qPrintable(FLog.join('\n')));
  QCOMPARE(FLog.at(refused - 1), QString());
  QCOMPARE(FLog.at(refused + 1), QString());
  QVERIFY(ended.wait(120000));
  QCOMPARE(FList->Row(2)->lblStatu->text(), QStringLiteral("转换完成"));
  // Rows without a task keep their status.
  QCOMPARE(FList->Row(1)->lblStatu->text(), QStringLiteral("未转换"));
  QCOMPARE(audioRow->lblStatu->text(), QStringLiteral("未转换"));
  QCOMPARE(FList->SelectionCount(), 0);
  QCOMPARE(QDir(FOut).entryList({"video.mp4_(new)_*.avi"}, QDir::Files).size(), 1);
  QVERIFY(boxes.Texts.isEmpty());
}

// A download cut off at 4.5 of its 10 s converts, and the row and the run's
// summary say it is not whole.
void TestConversionRun::cutOffSourceIsCountedApart() {
  Add({TestEnv::Fixture("cutoff.mp4"), TestEnv::Fixture("video.mp4")});
  SelectAllWithProfile();
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QVERIFY(ended.wait(120000));
  for (TVidoeItemFrm *row : FList->Rows()) {
    const QString status = row->lblStatu->text();
    if (row->Item()->FileName.contains(QStringLiteral("cutoff")))
      QVERIFY2(status.startsWith(QStringLiteral("转换不完整: 源文件只有 4")) && status.endsWith(QStringLiteral(" / 10 秒")),
               qPrintable(status));
    else
      QCOMPARE(status, QStringLiteral("转换完成"));
  }
  QCOMPARE(FLog.last(), QStringLiteral("转换结束: 成功 1 个, 失败 0 个, 不完整 1 个"));
  QCOMPARE(QDir(FOut).entryList({"cutoff.mp4_(new)_*"}, QDir::Files).size(), 1);
}

void TestConversionRun::runWithoutTasksEndsAtOnce() {
  Add({TestEnv::Fixture("video.mp4")});
  FList->SelectAll();   // no profile: passed over
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QVERIFY(ended.wait(30000));
  QVERIFY(!FList->FConverting);
  QCOMPARE(FList->Row(0)->lblStatu->text(), QStringLiteral("未转换"));
  QCOMPARE(FList->SelectionCount(), 0);
  QVERIFY(FLog.contains(QStringLiteral("没有可以转换的任务")));
  // The next run starts normally.
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(FProfile.get());
  FList->StartConversion();
  QCOMPARE(FList->RunningCount(), 1);
  // The box shows the newest line: the refusal does not stay through a good run.
  QCOMPARE(FLog.last(), QStringLiteral("开始转换: 1 个文件"));
  QVERIFY(ended.wait(120000));
  QCOMPARE(FList->Row(0)->lblStatu->text(), QStringLiteral("转换完成"));
  QCOMPARE(FLog.last(), QStringLiteral("转换结束: 成功 1 个, 失败 0 个"));
}

// A row that had a video profile and is then given an audio format keeps
// nothing of the video values: it converts to a sound-only file. A run in
// which every task is refused ends with the refusal as its last line.
void TestConversionRun::switchingToAnAudioProfileConvertsAndRefusalsStayReadable() {
  TProfile wav;
  wav.Name = QStringLiteral("WAV");
  wav.FullName = QStringLiteral("WAV 音频");
  wav.ExtName = QStringLiteral("wav");
  wav.ACodecDefault = QStringLiteral("PCM");
  auto pcm = std::make_unique<TAudioCodc>();
  pcm->Name = QStringLiteral("PCM");
  pcm->Codec = QStringLiteral("pcm_s16le");
  pcm->SampleRate = QStringLiteral("44100");
  pcm->Channels = QStringLiteral("2");
  wav.AudioCodecs.push_back(std::move(pcm));

  Add({TestEnv::Fixture("video.mp4")});
  SelectAllWithProfile();
  PfDataAdapter->SetCurrentProfile(&wav);
  TVidoeItemFrm *row = FList->Row(0);
  QVERIFY(row->Item()->VCodec.isEmpty());
  QCOMPARE(row->lblSize_C->text(), QStringLiteral("516.80KB"));   // 44100 x 2 x 2 bytes x 3 s
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QCOMPARE(FList->RunningCount(), 1);
  QVERIFY(ended.wait(120000));
  const QStringList files = QDir(FOut).entryList({"video.mp4_(new)_*.wav"}, QDir::Files);
  QCOMPARE(files.size(), 1);
  const QJsonObject probe = TestEnv::Probe(FOut + "/" + files[0]);
  QCOMPARE(TestEnv::ProbeStream(probe, "audio")["codec_name"].toString(), QStringLiteral("pcm_s16le"));
  QVERIFY(TestEnv::ProbeStream(probe, "video").isEmpty());
  QVERIFY2(FLog.filter(QStringLiteral("***")).isEmpty(), qPrintable(FLog.join('\n')));

  FLog.clear();
  FList->SelectAll();
  row->Item()->OutExt = QStringLiteral("nosuchcontainer");
  FList->StartConversion();
  QVERIFY(ended.wait(30000));
  QStringList said = FLog;
  said.removeAll(QString());
  QVERIFY2(!said.isEmpty() && said.last().startsWith(QStringLiteral("***不能进行转换, 错误: ")), qPrintable(FLog.join('\n')));
}

void TestConversionRun::removingRowsDuringARun() {
  auto big = MakeMpeg4Profile(QStringLiteral("1280x720"));
  Add({TestEnv::Fixture("long.mp4"), TestEnv::Fixture("long.mp4"), TestEnv::Fixture("video.mp4")});
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(big.get());
  QList<TVidoeItemFrm *> rows = FList->Rows();
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QCOMPARE(FList->RunningCount(), 3);
  // Before any progress the rows wait, locked like converting ones; the row's
  // own delete still takes one off the list, but the run still refers to it,
  // so it lives until the run ends.
  QPointer<TVidoeItemFrm> removed(rows[0]);
  QVERIFY(rows[0]->Item()->Converting);
  FList->DeleteRow(rows[0]);
  QCOMPARE(FList->RowCount(), 2);
  QVERIFY(!FList->IsSelected(removed->Item()));
  // Once a row converts, "remove selected" keeps it. The removal runs in the
  // row's first converting state itself: a row that has finished by the time
  // the test looks would be removed, rightly.
  bool removedWhileConverting = false;
  QObject scope;   // the connection captures locals: it ends with them
  connect(rows[1], &TVidoeItemFrm::StatusChanged, &scope, [&](int code) {
    if (code != stConverting || removedWhileConverting) return;
    removedWhileConverting = true;
    FList->RemoveSelected();
  });
  QVERIFY(ended.wait(180000));
  QVERIFY(removedWhileConverting);
  QVERIFY(FList->RowPosition(rows[1]) >= 0);
  QTRY_VERIFY(removed.isNull());
  QCOMPARE(rows[1]->lblStatu->text(), QStringLiteral("转换完成"));
}

void TestConversionRun::watermarkDrawnFromTheSecondPicture() {
  const QString black = FOut + "/black.mp4";
  QVERIFY(TestEnv::Ffmpeg({"-f", "lavfi", "-i", "color=black:size=320x240:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100", "-t", "2", "-c:v", "libx264", "-preset", "ultrafast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", black}));
  Add({black});
  TVidoeItemFrm *row = FList->Row(0);
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(FProfile.get());
  auto wm = std::make_unique<TWarterMarkEft>();
  wm->Enabled = true;
  wm->Text = QStringLiteral("WWWW");
  wm->Left = 25;   // 80 px of the source width
  wm->Top = 50;    // 120 px of the source height
  row->Item()->WaterMarkEft = std::move(wm);
  const QString outFolder = TestEnv::NewTempDir();
  PfDataAdapter->SetOutputFolder(outFolder);
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QVERIFY(ended.wait(120000));
  QCOMPARE(row->lblStatu->text(), QStringLiteral("转换完成"));
  const QStringList outputs = QDir(outFolder).entryList({"*.avi"}, QDir::Files);
  QCOMPARE(outputs.size(), 1);
  const QString output = outFolder + "/" + outputs.first();

  auto brightIn = [](const QImage &image, const QRect &area) {
    int bright = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(image.pixel(x, y)) > 200) ++bright;
    return bright;
  };
  const QImage later = TestEnv::GrabFrame(output, 1.0);
  QCOMPARE(later.size(), QSize(320, 240));
  // White bold text starting at (80, 120), about 24 px high.
  QVERIFY2(brightIn(later, QRect(80, 120, 70, 26)) > 100, "no watermark at the expected place");
  QCOMPARE(brightIn(later, QRect(0, 0, 320, 110)), 0);   // nothing above it
  QCOMPARE(brightIn(later, QRect(0, 110, 74, 60)), 0);   // nothing left of it
  // The first picture is encoded unchanged.
  const QImage first = TestEnv::GrabFrame(output, 0.0);
  QCOMPARE(brightIn(first, QRect(0, 0, 320, 240)), 0);
}

// Warnings and errors reach the log box; the engine's chatter only the
// session's history (the log window); verbose and debug lines neither.
void TestConversionRun::engineMessagesAreLogged_data() {
  QTest::addColumn<int>("level");
  QTest::addColumn<QString>("source");   // the file the logging thread works for
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("boxLine");  // empty: not in the box
  QTest::addColumn<bool>("inHistory");
  QTest::newRow("error of a file") << int(llError) << "clip.mp4" << "[mp4 @ 0x55aa01] could not write"
                                   << "clip.mp4: 错误 could not write" << true;
  QTest::newRow("warning of a file") << int(llWarning) << "clip.mp4" << "a warning worth reading"
                                     << "clip.mp4: 警告 a warning worth reading" << true;
  QTest::newRow("warning of no file") << int(llWarning) << "" << "a warning of no file"
                                      << "警告 a warning of no file" << true;
  QTest::newRow("routine: deprecated format") << int(llWarning) << "clip.mp4"
                                              << "[swscaler @ 0x7f01] deprecated pixel format used, make sure you did set range correctly"
                                              << "" << true;
  QTest::newRow("routine: thread count") << int(llWarning) << "clip.mp4"
                                         << "[libx264 @ 0x7f02] Application has requested 22 threads. Using a thread count greater than 16 is not recommended."
                                         << "" << true;
  QTest::newRow("the engine's task end") << int(llError) << "clip.mp4" << "Task 3: Disk full" << "" << true;
  QTest::newRow("info") << int(llInfo) << "clip.mp4" << "[libx264 @ 0x7f03] frame I:1 Avg QP:20.00" << "" << true;
  QTest::newRow("verbose") << int(llVerbose) << "clip.mp4" << "a verbose line" << "" << false;
}

// Engine lines from a thread that names its file, as a task's threads do.
void TestConversionRun::engineMessagesAreLogged() {
  QFETCH(int, level);
  QFETCH(QString, source);
  QFETCH(QString, text);
  QFETCH(QString, boxLine);
  QFETCH(bool, inHistory);
  std::thread([&] {
    const TFFLogger::TSourceScope named(source);
    TFFLogger::Post(TLogLevel(level), text);
    // A line posted after it marks when the first one has been handled.
    TFFLogger::Post(llError, QStringLiteral("marker %1").arg(QTest::currentDataTag()));
  }).join();
  QTRY_VERIFY(!FLog.filter(QStringLiteral("marker %1").arg(QTest::currentDataTag())).isEmpty());
  const QString tail = text.section(QLatin1Char(' '), -2);
  QStringList box = FLog.filter(tail);
  box.removeIf([](const QString &l) { return l.contains(QStringLiteral("marker")); });
  QCOMPARE(box, boxLine.isEmpty() ? QStringList() : QStringList{boxLine});
  const QStringList history = LogHistory::Lines().filter(text);
  QCOMPARE(history.size(), inHistory ? 1 : 0);
  if (!inHistory) return;
  const QString prefix = source.isEmpty() ? QString() : source + QStringLiteral(": ");
  const QRegularExpression line(QStringLiteral("^%1#\\d+\\.%2: %3$")
                                    .arg(QRegularExpression::escape(prefix)).arg(level).arg(QRegularExpression::escape(text)));
  QVERIFY2(line.match(history.first()).hasMatch(), qPrintable(history.first()));
}

// A row whose output fills the disk fails with the system's text in its
// warning box and leaves nothing; the small rows written meanwhile finish.
void TestConversionRun::fullDiskFailsOneRowOthersGoOn() {
  TestEnv::TSmallDisk disk(2048);
  if (!disk.Available()) QSKIP(qPrintable(disk.SkipReason()));
  PfDataAdapter->SetOutputFolder(disk.Folder());
  Add({TestEnv::Fixture("long.mp4"), TestEnv::Fixture("video.avi"), TestEnv::Fixture("audio.wav")});
  auto huge = MakeMpeg4Profile(QStringLiteral("1920x1080"), QStringLiteral("8000K"));   // about 10 MB
  auto small = MakeMpeg4Profile(QStringLiteral("160x120"), QStringLiteral("100K"));
  TVidoeItemFrm *longRow = FList->Row(2);
  QCOMPARE(longRow->Item()->FileName, QStringLiteral("long.mp4"));
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(small.get());
  FList->UnselectAll();
  QVERIFY(FList->ClickRow(longRow->ItemName(), Qt::NoModifier, longRow->Item()));
  PfDataAdapter->SetCurrentProfile(huge.get());
  QCOMPARE(longRow->Item()->Profile, huge.get());
  QCOMPARE(FList->Row(0)->Item()->Profile, small.get());
  FList->SelectAll();
  MessageBoxWatcher boxes;
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QCOMPARE(FList->RunningCount(), 3);
  QVERIFY(ended.wait(180000));
  QCOMPARE(longRow->lblStatu->text(), QStringLiteral("转换失败"));
  QTRY_COMPARE_WITH_TIMEOUT(boxes.Texts.size(), 1, 10000);   // the box opens after the end-of-task handling
  QVERIFY2(boxes.Texts[0].contains(QStringLiteral("No space left on device")), qPrintable(boxes.Texts[0]));
  QVERIFY2(FLog.filter(QRegularExpression("Task \\d: the unfinished output .*long\\.mp4_\\(new\\)_[A-Za-z]{4}\\.avi\\.part was removed")).size() == 1,
           qPrintable(FLog.join('\n')));
  for (int i = 0; i < 2; ++i) QCOMPARE(FList->Row(i)->lblStatu->text(), QStringLiteral("转换完成"));
  const QStringList left = QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden);
  QCOMPARE(left.size(), 2);
  for (const QString &name : left) {
    QVERIFY2(!name.startsWith(QStringLiteral("long.mp4")), qPrintable(name));
    QVERIFY(TestEnv::Ffmpeg({"-v", "error", "-xerror", "-i", disk.Folder() + "/" + name, "-f", "null", "-"}));
  }
}

QTEST_MAIN(TestConversionRun)
#include "test_conversion_run.moc"
