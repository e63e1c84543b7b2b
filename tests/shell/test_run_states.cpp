// The states a run leaves on the list and its rows, driven through the list
// with real conversions: which row is current after a press or select-all,
// what the end of a run resets, waiting rows, a pause against progress
// already on its way, a failure's reason, the hovered row's buttons.
#include "FFEncoder.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "ListTestProfile.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
void Hover(TVidoeItemFrm *row) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(row, &enter);
}

// A video-only clip written to MP3: the task is accepted and fails when it
// writes its output's header.
void MakeItFail(TVidoeItemFrm *row) { row->Item()->OutExt = QStringLiteral("mp3"); }
}  // namespace

class TestRunStates : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void pressMakesTheSelectedRowCurrent_data();
  void pressMakesTheSelectedRowCurrent();
  void runEndResetsRowStates_data();
  void runEndResetsRowStates();
  void rowsWaitThenShowTheirTimes();
  void progressOnItsWayKeepsPaused();
  void failedRowKeepsItsReasonWhileOthersGoOn();
  void hoveredRowOffersDeleteWhenItsConversionEnds();
  void removedWaitingRowWritesNoFile();
  void waitingRowsAreLockedAndStartInListOrder();

 private:
  void Add(const QStringList &fixtures);
  void StartAll(TProfile *profile);
  int CurrentPosition() const;
  QStringList FLog;
  std::unique_ptr<TProfile> FSmall, FBig;
  TVideoListFrm *FList = nullptr;
};

void TestRunStates::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([this](const QString &t, bool) { FLog << t; });
  FSmall = MakeMpeg4Profile(QStringLiteral("320x240"));
  FBig = MakeMpeg4Profile(QStringLiteral("1280x720"));
}

void TestRunStates::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

void TestRunStates::init() {
  FLog.clear();
  PfDataAdapter->SetOutputFolder(TestEnv::NewTempDir());
  FList = new TVideoListFrm;
  FList->resize(903, 514);
  FList->show();
}

void TestRunStates::cleanup() {
  if (FList->FConverting) FList->StopAll();
  delete FList;
  FList = nullptr;
  PfDataAdapter->SetCurrentMedia(nullptr);
}

void TestRunStates::Add(const QStringList &fixtures) {
  QStringList paths;
  for (const QString &f : fixtures) paths << TestEnv::Fixture(f);
  FList->AddFiles(paths);
  QTRY_VERIFY_WITH_TIMEOUT(!FList->Adding(), 60000);
  QCOMPARE(FList->RowCount(), paths.size());
}

void TestRunStates::StartAll(TProfile *profile) {
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(profile);
  FList->StartConversion();
  QVERIFY(FList->FConverting);
}

int TestRunStates::CurrentPosition() const {
  return FList->RowPosition(FList->RowOfItem(PfDataAdapter->CurrentMedia));
}

// Steps: "p<n>" plain press on row n, "c<n>" Ctrl press, "d<n>" the row's
// own delete button, "a" select all. Rows by position from the top.
void TestRunStates::pressMakesTheSelectedRowCurrent_data() {
  QTest::addColumn<QString>("steps");
  QTest::addColumn<int>("current");
  QTest::addColumn<QList<int>>("selected");
  QTest::newRow("plain press on the only selected row after Ctrl-unselecting another")
      << "p0 c1 c1 p0" << 0 << QList<int>{0};
  QTest::newRow("plain press on the only selected row after deleting the current one")
      << "p0 c1 d1 p0" << 0 << QList<int>{0};
  QTest::newRow("select all when every row is selected and none is current") << "a d0 a" << 0 << QList<int>{0, 1};
  QTest::newRow("Ctrl-unselecting makes the row still selected current") << "p0 c1 c1" << 0 << QList<int>{0};
  QTest::newRow("Ctrl-unselecting the only row leaves none current") << "p0 c0" << -1 << QList<int>{};
  QTest::newRow("plain press on another row") << "p0 p2" << 2 << QList<int>{2};
}

void TestRunStates::pressMakesTheSelectedRowCurrent() {
  QFETCH(QString, steps);
  QFETCH(int, current);
  QFETCH(QList<int>, selected);
  Add({"video.mp4", "video.avi", "video.mkv"});
  for (const QString &step : steps.split(QLatin1Char(' '))) {
    if (step == QLatin1String("a")) {
      FList->SelectAll();
      continue;
    }
    TVidoeItemFrm *row = FList->Row(step.mid(1).toInt());
    QVERIFY(row);
    if (step[0] == QLatin1Char('d')) {
      Hover(row);
      QVERIFY(row->btnDel->isVisibleTo(row));
      QTest::mouseClick(row->btnDel, Qt::LeftButton);
      continue;
    }
    const Qt::KeyboardModifiers modifiers = step[0] == QLatin1Char('c') ? Qt::ControlModifier : Qt::NoModifier;
    QTest::mouseClick(row, Qt::LeftButton, modifiers, QPoint(2, 2));
  }
  QCOMPARE(CurrentPosition(), current);
  QList<int> marked;
  for (int i = 0; i < FList->RowCount(); ++i)
    if (FList->Row(i)->Selected()) marked << i;
  QCOMPARE(marked, selected);
  QCOMPARE(FList->SelectionCount(), selected.size());
}

// However a run ends, its rows are ready for the next one: that run shows
// every row's percentage with its delete button and profile picture off.
void TestRunStates::runEndResetsRowStates_data() {
  QTest::addColumn<QString>("ending");
  QTest::newRow("stopped while paused") << "paused";
  QTest::newRow("stopped after a task had failed") << "failed";
  QTest::newRow("stopped after a task had finished") << "finished";
}

void TestRunStates::runEndResetsRowStates() {
  QObject scope;   // the connections below capture locals: they end with them
  QFETCH(QString, ending);
  Add({ending == QLatin1String("finished") ? "video.mp4" : "silent.mp4", "long.mp4"});
  TVidoeItemFrm *first = FList->Row(1), *longRow = FList->Row(0);
  FList->FFEncoder->SetProgressInterval(100);
  MessageBoxWatcher boxes;
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(FBig.get());
  if (ending == QLatin1String("failed")) MakeItFail(first);
  FList->StartConversion();
  QTRY_COMPARE_WITH_TIMEOUT(longRow->StatusCode(), int(stConverting), 60000);
  if (ending == QLatin1String("paused")) {
    QTRY_COMPARE_WITH_TIMEOUT(first->StatusCode(), int(stConverting), 60000);
    FList->PauseRun(true);
  } else if (ending == QLatin1String("failed")) {
    QTRY_VERIFY_WITH_TIMEOUT(!first->FailReason().isEmpty(), 60000);
  } else {
    QTRY_COMPARE_WITH_TIMEOUT(first->StatusCode(), int(stFinished), 60000);
  }
  QVERIFY(FList->FConverting);
  FList->StopAll();
  QVERIFY(!FList->FConverting);
  QCOMPARE(FList->SelectionCount(), 0);
  for (TVidoeItemFrm *row : FList->Rows()) {
    QVERIFY2(!row->Item()->StopRequested, qPrintable(row->Item()->FileName));
    QVERIFY(!row->Item()->Converting);
    QVERIFY(!row->Selected());
  }

  first->Item()->OutExt = QStringLiteral("avi");
  QHash<TVidoeItemFrm *, bool> sawConverting, lockedWhileConverting;
  for (TVidoeItemFrm *row : FList->Rows())
    connect(row, &TVidoeItemFrm::StatusChanged, &scope, [&, row](int code) {
      if (code != stConverting || sawConverting.value(row)) return;
      sawConverting[row] = true;
      Hover(row);
      lockedWhileConverting[row] = !row->btnDel->isVisibleTo(row) && !row->imgProfile->isEnabled();
    });
  StartAll(FBig.get());
  for (TVidoeItemFrm *row : FList->Rows()) {
    QTRY_VERIFY2_WITH_TIMEOUT(sawConverting.value(row), qPrintable(row->Item()->FileName), 60000);
    QVERIFY2(lockedWhileConverting.value(row), qPrintable(row->Item()->FileName));
  }
}

void TestRunStates::rowsWaitThenShowTheirTimes() {
  QObject scope;   // the connections below capture locals: they end with them
  Add({"long.mp4"});
  TVidoeItemFrm *row = FList->Row(0);
  FList->FFEncoder->SetProgressInterval(100);
  QList<int> codes;
  QStringList shown;
  connect(row, &TVidoeItemFrm::StatusChanged, &scope, [&](int code) {
    if (codes.isEmpty() || codes.last() != code) codes << code;
    if (code == stConverting) shown << row->sprgrsbrCvt->text() + QLatin1Char(' ') + row->lblCvtTime->text();
  });
  struct TRunStep {
    int Percent;
    qint64 Left;
  };
  QList<TRunStep> run;
  connect(FList, &TVideoListFrm::RunProgress, &scope, [&](int p, qint64, qint64 left) { run << TRunStep{p, left}; });
  QSignalSpy finished(FList, &TVideoListFrm::RunFinished);
  StartAll(FSmall.get());
  QCOMPARE(row->lblStatu->text(), QStringLiteral("等待中"));
  QCOMPARE(FLog.last(), QStringLiteral("开始转换: 1 个文件"));
  QVERIFY(finished.wait(120000));

  QCOMPARE(codes.first(), int(stWaiting));
  QCOMPARE(codes.at(1), int(stConverting));
  QCOMPARE(codes.last(), int(stFinished));
  QVERIFY(row->lblCvtTime->isHidden());
  // Percentage, working time and time left.
  const QRegularExpression format(QStringLiteral("^\\d+% \\d\\d:\\d\\d:\\d\\d / 剩余 (\\d\\d:\\d\\d:\\d\\d|--:--:--)$"));
  QVERIFY(!shown.isEmpty());
  for (const QString &text : shown) QVERIFY2(format.match(text).hasMatch(), qPrintable(text));
  QVERIFY(std::any_of(shown.begin(), shown.end(), [](const QString &t) { return !t.contains(QLatin1String("--")); }));
  // The run's own progress only grows, and tells the time left once something is done.
  QVERIFY(run.size() > 2);
  QCOMPARE(run.first().Percent, 0);
  for (int i = 1; i < run.size(); ++i) QVERIFY(run[i].Percent >= run[i - 1].Percent);
  QCOMPARE(run.last().Percent, 100);
  QVERIFY(std::any_of(run.begin(), run.end(), [](const TRunStep &s) { return s.Percent > 0 && s.Percent < 100 && s.Left > 0; }));
  QCOMPARE(finished.first(), (QVariantList{1, 0, 0}));
  QCOMPARE(FLog.last(), QStringLiteral("转换结束: 成功 1 个, 失败 0 个"));
}

// The pause lands while the other task's progress is already queued behind
// the one being handled: that progress must not bring "转换中..." back.
void TestRunStates::progressOnItsWayKeepsPaused() {
  QObject scope;   // the connections below capture locals: they end with them
  Add({"long.mp4", "long.mp4"});
  FList->FFEncoder->SetProgressInterval(20);
  TVidoeItemFrm *a = FList->Row(0), *b = FList->Row(1);
  bool paused = false;
  QList<int> afterPause;
  for (TVidoeItemFrm *row : {a, b})
    connect(row, &TVidoeItemFrm::StatusChanged, &scope, [&](int code) {
      if (paused) afterPause << code;
    });
  connect(a, &TVidoeItemFrm::StatusChanged, &scope, [&](int code) {
    if (paused || code != stConverting || b->StatusCode() != stConverting) return;
    // The engine holds its further notifications until this one has been
    // handled: waiting here lets the other task's progress queue up.
    QTest::qWait(200);
    FList->PauseRun(true);
    paused = true;
    afterPause.clear();
  });
  StartAll(FBig.get());
  QTRY_VERIFY_WITH_TIMEOUT(paused, 60000);
  QTest::qWait(600);
  for (TVidoeItemFrm *row : {a, b}) QCOMPARE(row->lblStatu->text(), QStringLiteral("暂停中"));
  QVERIFY2(!afterPause.contains(int(stConverting)), "a progress notification overwrote the pause");
  FList->PauseRun(false);
  QTRY_COMPARE_WITH_TIMEOUT(a->StatusCode(), int(stConverting), 60000);
}

void TestRunStates::failedRowKeepsItsReasonWhileOthersGoOn() {
  QObject scope;   // the connections below capture locals: they end with them
  Add({"silent.mp4", "long.mp4"});
  TVidoeItemFrm *failing = FList->Row(1), *longRow = FList->Row(0);
  FList->FFEncoder->SetProgressInterval(100);
  // The error box stays open for a while; the other row goes on meanwhile.
  QStringList boxTexts;
  int movedWhileOpen = 0;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &scope, [&] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *box = qobject_cast<QMessageBox *>(w);
      if (!box || !box->isVisible() || box->property("seen").toBool()) continue;
      box->setProperty("seen", true);
      boxTexts << box->text();
      auto counter = connect(longRow->sprgrsbrCvt, &QProgressBar::valueChanged, &scope, [&] { ++movedWhileOpen; });
      QTimer::singleShot(1500, box, [this, box, counter] {
        disconnect(counter);
        box->done(0);
      });
    }
  });
  poll.start(20);
  FList->SelectAll();
  PfDataAdapter->SetCurrentProfile(FBig.get());
  MakeItFail(failing);
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  FList->StartConversion();
  QVERIFY(ended.wait(180000));
  QCOMPARE(boxTexts.size(), 1);
  QVERIFY2(movedWhileOpen > 0, "the other row stood still while the error box was open");

  QCOMPARE(failing->lblStatu->text(), QStringLiteral("转换失败"));
  QCOMPARE(failing->FailReason(), boxTexts.first());
  QVERIFY(failing->toolTip().contains(boxTexts.first()));
  QVERIFY(failing->DetailText().startsWith(failing->Item()->InfoText));
  QVERIFY(failing->DetailText().endsWith(QStringLiteral("转换失败: ") + boxTexts.first()));
  QCOMPARE(longRow->lblStatu->text(), QStringLiteral("转换完成"));
  QCOMPARE(FLog.last(), QStringLiteral("转换结束: 成功 1 个, 失败 1 个"));

  // The reason belongs to that run: the next one starts clean.
  failing->Item()->OutExt = QStringLiteral("avi");
  FList->SelectAll();
  FList->StartConversion();
  QCOMPARE(failing->lblStatu->text(), QStringLiteral("等待中"));
  QVERIFY(failing->FailReason().isEmpty());
  QVERIFY(failing->toolTip().isEmpty());
}

void TestRunStates::hoveredRowOffersDeleteWhenItsConversionEnds() {
  Add({"video.mp4"});
  TVidoeItemFrm *row = FList->Row(0);
  Hover(row);
  QVERIFY(row->btnDel->isVisibleTo(row));
  FList->FFEncoder->SetProgressInterval(50);
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  StartAll(FSmall.get());
  QTRY_COMPARE_WITH_TIMEOUT(row->StatusCode(), int(stConverting), 60000);
  QVERIFY(!row->btnDel->isVisibleTo(row));
  QVERIFY(ended.wait(60000));
  QVERIFY(row->btnDel->isVisibleTo(row));
  QVERIFY(row->btnUp->isVisibleTo(row) && row->btnDown->isVisibleTo(row));
}

// With room for one task the second row waits; removing it calls its task
// off, so only the other row's file is written.
void TestRunStates::removedWaitingRowWritesNoFile() {
  Add({"video.mp4", "long.mp4"});
  FList->FFEncoder->SetBudget(TFFBudget{0, 1});
  FList->FFEncoder->SetProgressInterval(50);
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  StartAll(FSmall.get());
  TVidoeItemFrm *waiting = nullptr, *other = nullptr;
  QTRY_VERIFY_WITH_TIMEOUT([&] {
    for (TVidoeItemFrm *row : FList->Rows()) {
      if (row->StatusCode() == stWaiting) waiting = row;
      if (row->StatusCode() == stConverting) other = row;
    }
    return waiting && other;
  }(), 60000);
  const QString otherName = QFileInfo(other->Item()->FileName).completeBaseName();
  FList->DeleteRow(waiting);
  QCOMPARE(FList->RowCount(), 1);
  QVERIFY(ended.wait(120000));
  QCOMPARE(other->StatusCode(), int(stFinished));
  const QStringList written = QDir(PfDataAdapter->OutputFolder).entryList(QDir::Files);
  QCOMPARE(written.size(), 1);
  QVERIFY2(written[0].startsWith(otherName), qPrintable(written[0]));
}

// One task at a time, every row selected from the bottom up: the tasks
// start from the top row down; a waiting row keeps its profile against a new
// choice (its task already holds its values), and each ending names its file.
void TestRunStates::waitingRowsAreLockedAndStartInListOrder() {
  Add({"video.mp4", "video.avi", "video.mkv"});
  FList->FFEncoder->SetBudget(TFFBudget{0, 1});
  FList->FFEncoder->SetProgressInterval(50);
  QList<int> started;
  QObject scope;
  for (TVidoeItemFrm *row : FList->Rows())
    connect(row, &TVidoeItemFrm::StatusChanged, &scope, [&, row](int code) {
      const int position = FList->RowPosition(row);
      if (code == stConverting && !started.contains(position)) started << position;
    });
  QSignalSpy ended(FList, &TVideoListFrm::RunEnded);
  StartAll(FSmall.get());
  QCOMPARE(FList->SelectionNames().first(), FList->Row(2)->ItemName());   // selected from the bottom
  TVidoeItemFrm *last = FList->Row(2);
  QCOMPARE(last->StatusCode(), int(stWaiting));
  QVERIFY(last->Item()->Converting);
  QVERIFY(!last->imgProfile->isEnabled());
  PfDataAdapter->SetCurrentMedia(last->Item());
  PfDataAdapter->SetCurrentProfile(FBig.get());
  QCOMPARE(last->Item()->Profile, FSmall.get());
  QVERIFY(ended.wait(180000));
  QCOMPARE(started, QList<int>({0, 1, 2}));
  for (TVidoeItemFrm *row : FList->Rows()) {
    QCOMPARE(row->StatusCode(), int(stFinished));
    const QJsonObject video = TestEnv::ProbeStream(TestEnv::Probe(row->OutputFile()), QStringLiteral("video"));
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);   // the profile it waited with
    const QRegularExpression done(QStringLiteral("^%1: 转换完成 \\(\\d+\\.\\d 秒\\)$")
                                      .arg(QRegularExpression::escape(row->Item()->FileName)));
    QCOMPARE(FLog.filter(done).size(), 1);
  }
  QVERIFY2(FLog.filter(QRegularExpression(QStringLiteral("@ 0x"))).isEmpty(), qPrintable(FLog.join('\n')));
}

QTEST_MAIN(TestRunStates)
#include "test_run_states.moc"
