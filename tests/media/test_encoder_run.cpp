// Running the encoder: pause, resume, stop, several tasks, hooks, the
// order of notifications.
#include "FFEncoder.h"
#include "FFLogger.h"
#include "TestEnv.h"

#include <QColor>
#include <QPainter>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace TestEnv;

namespace {

// An encoder whose notifications are recorded; a slow output hook keeps
// long.mp4 converting for a few seconds so there is time to act.
struct TRecorder {
  // Loaded with the libraries by the constructor; tests reach it directly to start, pause and
  // stop.
  TFFEncoder Encoder;
  QList<TTerminateInfo> Ends;
  QList<TProgressInfo> Progress;
  // Entries are appended in the order the notifications arrive, so a test can compare a whole run,
  // for example "p0", "e0", "done".
  QStringList Order;  // "p0", "e0", "done"
  bool AllDone = false;
  // Goes false, and stays so, once a task's end arrives after the all-done notification.
  bool EndsBeforeDone = true;
  // Atomic because the output hook counts up during conversion while the test's own thread reads
  // it.
  std::atomic<int> HookCalls{0};
  // Milliseconds the hook sleeps for each output picture; 0 leaves the conversion at full speed.
  int SleepMs = 0;

  TRecorder() {
    Encoder.LoadLibraries(AppDir() + "/LibAV");
    Encoder.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &info) {
      // A failed check here returns from the handler only: the end goes unrecorded and a later
      // WaitDone runs into its timeout.
      QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
      // A negative index stands for the whole run, not for a task.
      if (info.TaskIndex < 0) {
        AllDone = true;
        Order << "done";
      } else {
        if (AllDone) EndsBeforeDone = false;
        Ends << info;
        Order << QString("e%1").arg(info.TaskIndex);
      }
    };
    Encoder.OnProgress = [this](TFFEncoder *, PProgressInfo info) {
      // Copies the record behind the pointer, so the list does not depend on how long the encoder
      // keeps it.
      Progress << *info;
      Order << QString("p%1").arg(info->TaskIndex);
    };
    // A test that installs its own hook replaces this one, so HookCalls stays 0 and SleepMs has no
    // effect there.
    Encoder.OnVideoOutputHook = [this](TFFEncoder *, PHookInfo) {
      ++HookCalls;
      if (SleepMs) QThread::msleep(SleepMs);
    };
  }

  // Tasks are numbered from 0 in the order they are added. The options come by value, so switching
  // the hook on does not touch the caller's copy. A failed check leaves only this method; the
  // calling test goes on.
  void Add(const QString &fixture, const QString &out, TOutputOptions o = TOutputOptions()) {
    o.VideoOutputHook = true;
    const int t = Encoder.AddTask(Fixture(fixture), TInputOptions());
    QVERIFY2(t >= 0, qPrintable(Encoder.LastErrorText()));
    QVERIFY2(Encoder.SetOutputFile(t, out, o), qPrintable(Encoder.LastErrorText()));
  }

  // Keeps processing events because the notifications are handled on this thread; a plain sleep
  // would hold them up. Returns false if the run has not ended within ms.
  bool WaitDone(int ms = 180000) {
    QElapsedTimer t;
    t.start();
    while (!AllDone && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return AllDone;
  }
  // Waits for progress past the start (the notification at 0 that tells a
  // task has started comes before anything is converted).
  bool WaitProgress(int count, int ms = 60000) {
    // The count covers all tasks together since the recorder was made, not since this call. With
    // two tasks, one of them alone can satisfy it.
    QElapsedTimer t;
    t.start();
    while (RealProgress() < count && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return RealProgress() >= count;
  }
  int RealProgress() const {
    return int(std::count_if(Progress.begin(), Progress.end(), [](const TProgressInfo &p) { return p.DoneTime > 0; }));
  }
  // Lets the full time pass while still handling events, so a notification that should not come
  // has the chance to show up.
  void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

// The upper bound tells a stopped conversion from a complete one: long.mp4 gives about 10 seconds,
// so a limit of 9.5 passes only for an output cut short.
bool Playable(const QString &file, double maxSeconds) {
  const QJsonObject probe = Probe(file);
  const double d = ProbeDuration(probe);
  return !ProbeStream(probe, "video").isEmpty() && d > 0 && d < maxSeconds;
}

}  // namespace

class TestEncoderRun : public QObject {
  Q_OBJECT
 private slots:
  void pauseHaltsAndResumeGoesOn();
  void stopRunningWritesPlayableOutput();
  void stopPausedResumesThenStops();
  void threeTasksAtOnce();
  void outputHookDrawsWhatIsEncoded();
  void throwingHookIsLoggedAndTaskGoesOn();
  void lookingHookLeavesPictureAlone();
  void failedTaskReportsError();
  void startWithNothingStillEnds();
  void clearTasksRestartsNumbering();
  void tasksBeyondTheBudgetWaitAndStartInOrder();
  void pauseKeepsWaitingTasksFromStarting();
  void stopEndsWaitingTasksWithoutFiles();
};

void TestEncoderRun::pauseHaltsAndResumeGoesOn() {
  TRecorder r;
  r.SleepMs = 15;
  r.Encoder.SetProgressInterval(100);
  const QString out = NewTempDir() + "/paused.mp4";
  r.Add("long.mp4", out);
  r.Encoder.StartTask(1);
  QVERIFY(r.Encoder.Working());
  QVERIFY(r.WaitProgress(2));
  r.Encoder.Pause();
  r.Spin(300);  // what was in flight arrives
  // The baseline is taken only after the wait above, otherwise pictures already under way at the
  // pause would count as new ones.
  const int hooks = r.HookCalls, progress = r.Progress.size();
  r.Spin(1500);
  QCOMPARE(int(r.HookCalls), hooks);
  // One late progress notification is tolerated, but not one more hook call.
  QVERIFY(r.Progress.size() <= progress + 1);
  QVERIFY(!r.AllDone);
  r.Encoder.Resume();
  QVERIFY(r.WaitDone());
  // More hook calls than before the pause show that pictures were converted again, not merely that
  // the run ended.
  QVERIFY(r.HookCalls > hooks);
  QCOMPARE(r.Ends.size(), 1);
  QVERIFY(r.Ends[0].Completed);
  QVERIFY(!r.Encoder.Working());
  // The pause must neither lose pictures nor stretch the output: 9.7 to 10.3 seconds pass.
  QVERIFY(qAbs(ProbeDuration(Probe(out)) - 10.0) < 0.3);
}

void TestEncoderRun::stopRunningWritesPlayableOutput() {
  TRecorder r;
  r.SleepMs = 15;
  const QString dir = NewTempDir();
  r.Add("long.mp4", dir + "/a.mp4");
  r.Add("long.mp4", dir + "/b.mkv");
  r.Encoder.StartTask(2);
  QVERIFY(r.WaitProgress(1));
  r.Encoder.Stop(true);  // returns after the all-done notification
  QVERIFY(r.AllDone);
  QVERIFY(r.EndsBeforeDone);
  QCOMPARE(r.Ends.size(), 2);
  // A stopped task is a third outcome: neither completed nor failed.
  for (const TTerminateInfo &e : r.Ends) QVERIFY(!e.Completed && !e.HadError);
  QVERIFY(!r.Encoder.Working());
  QVERIFY(Playable(dir + "/a.mp4", 9.5));
  QVERIFY(Playable(dir + "/b.mkv", 9.5));
}

void TestEncoderRun::stopPausedResumesThenStops() {
  TRecorder r;
  r.SleepMs = 15;
  const QString out = NewTempDir() + "/p.avi";
  r.Add("long.mp4", out);
  r.Encoder.StartTask(1);
  QVERIFY(r.WaitProgress(1));
  r.Encoder.Pause();
  r.Spin(200);
  // No Resume comes before this; Stop itself has to get the paused task going so that it can close
  // its file, which the playable check below relies on.
  r.Encoder.Stop(true);
  QVERIFY(r.AllDone);
  QCOMPARE(r.Ends.size(), 1);
  QVERIFY(!r.Ends[0].Completed);
  QCOMPARE(r.Order.last(), QString("done"));
  QVERIFY(Playable(out, 9.5));
}

void TestEncoderRun::threeTasksAtOnce() {
  TRecorder r;
  r.Encoder.SetBudget(TFFBudget{});  // room for all, whatever the machine
  r.SleepMs = 5;
  r.Encoder.SetProgressInterval(100);
  const QString dir = NewTempDir();
  for (int i = 0; i < 3; ++i) r.Add("long.mp4", dir + QString("/t%1.mp4").arg(i));
  r.Encoder.StartTask(3);
  QVERIFY(r.WaitDone());
  QCOMPARE(r.Ends.size(), 3);
  QCOMPARE(r.Order.last(), QString("done"));
  // Every task reported progress before any task ended: they ran together.
  const int firstEnd = r.Order.indexOf(QRegularExpression("e\\d"));
  // indexOf gives -1 for a task that never reported, hence the lower bound. The notification at 0
  // counts too, so "p0 p1 p2 p1 e1" would pass and "p0 p1 e0 p2" would not.
  for (int i = 0; i < 3; ++i) {
    const int firstProgress = r.Order.indexOf(QString("p%1").arg(i));
    QVERIFY2(firstProgress >= 0 && firstProgress < firstEnd, qPrintable(r.Order.join(' ')));
  }
  for (const TProgressInfo &p : r.Progress) {
    // Times are in microseconds: the 10 second clip has to report between 9 and 10.1 seconds.
    QVERIFY(p.TotalTime > 9000000 && p.TotalTime <= 10100000);
    QVERIFY(p.DoneTime >= 0 && p.DoneTime <= p.TotalTime);
  }
  for (int i = 0; i < 3; ++i) QVERIFY(qAbs(ProbeDuration(Probe(dir + QString("/t%1.mp4").arg(i))) - 10.0) < 0.3);
}

void TestEncoderRun::outputHookDrawsWhatIsEncoded() {
  TRecorder r;
  QList<int> frameNos;
  QList<QSize> sizes;
  // Both lists are filled during the conversion and read only after WaitDone.
  r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    frameNos << info->FrameNo;
    sizes << info->Picture->size();
    QCOMPARE(info->Picture->depth(), 24);
    QPainter painter(info->Picture);
    painter.fillRect(QRect(20, 20, 80, 60), Qt::white);
    painter.fillRect(QRect(140, 100, 80, 60), QColor(255, 0, 0));  // the channel order comes out right
  };
  const QString out = NewTempDir() + "/白框 box.mp4";
  TOutputOptions o;
  // The hook gets the picture after scaling, so the rectangles above are in 240x180 coordinates.
  o.VideoFrameSize = "240x180";
  r.Add("bars.mp4", out, o);
  r.Encoder.StartTask(1);
  QVERIFY(r.WaitDone());
  QVERIFY(r.Ends[0].Completed);
  QCOMPARE(frameNos.first(), 1);
  // Numbers start at 1 and the last equals the number of calls: after 50 pictures it must be 50,
  // so a skipped number would show.
  QCOMPARE(frameNos.last(), frameNos.size());
  QCOMPARE(sizes.first(), QSize(240, 180));
  const QImage frame = GrabFrame(out, 1.0);
  QCOMPARE(frame.size(), QSize(240, 180));
  // The white box covers x 20 to 99 and y 20 to 79, so (60, 50) is well inside it; (200, 50) lies
  // right of it and above the red box. The thresholds leave room for lossy encoding.
  const QColor inside = frame.pixelColor(60, 50), outside = frame.pixelColor(200, 50);
  QVERIFY2(inside.red() > 235 && inside.green() > 235 && inside.blue() > 235, qPrintable(inside.name()));
  QVERIFY2(!(outside.red() > 235 && outside.green() > 235 && outside.blue() > 235), qPrintable(outside.name()));
  // Inside the red box, x 140 to 219 and y 100 to 159. With red and blue swapped, blue would be
  // high here and the check would fail.
  const QColor red = frame.pixelColor(180, 130);
  QVERIFY2(red.red() > 200 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
}

void TestEncoderRun::throwingHookIsLoggedAndTaskGoesOn() {
  // Declared before the recorder, so it is destroyed after the encoder.
  TFFLogger logger;
  QStringList lines;
  logger.OnLog = [&](TFFLogger *, qint64, int, const QString &msg) { lines << msg; };
  TRecorder r;
  r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
    if (info->FrameNo == 3) {
      QPainter(info->Picture).fillRect(info->Picture->rect(), Qt::white);  // thrown away with the error
      throw std::runtime_error("bad size text");
    }
  };
  const QString out = NewTempDir() + "/t.mp4";
  TOutputOptions o;
  // One second, in microseconds.
  o.RecordingTime = 1000000;
  r.Add("bars.mp4", out, o);
  r.Encoder.StartTask(1);
  QVERIFY(r.WaitDone());
  QVERIFY(r.Ends[0].Completed && !r.Ends[0].HadError);
  // Log lines are delivered separately from the end of the run and may come later, so this keeps
  // trying.
  QTRY_VERIFY_WITH_TIMEOUT(lines.contains("Error occurs VideoHook event: bad size text"), 10000);
  // At 25 pictures a second frame 3 is shown from 0.08 to 0.12 seconds; 2/25 + 0.01 = 0.09 falls
  // within it.
  const QColor c = GrabFrame(out, 2.0 / 25 + 0.01).pixelColor(160, 200);  // frame 3 unchanged
  QVERIFY2(!(c.red() > 235 && c.green() > 235 && c.blue() > 235), qPrintable(c.name()));
}

void TestEncoderRun::lookingHookLeavesPictureAlone() {
  // A handler that reads the picture but draws nothing: the output equals
  // the output without a hook.
  const QString dir = NewTempDir();
  // The first pass, without the hook, makes the reference file o0.avi; the second makes o1.avi.
  for (int withHook = 0; withHook < 2; ++withHook) {
    TRecorder r;
    int seen = 0;
    r.Encoder.OnVideoOutputHook = [&](TFFEncoder *, PHookInfo info) {
      if (withHook && !info->Picture->isNull()) ++seen;
    };
    TOutputOptions o;
    o.RecordingTime = 1000000;
    o.VideoCodec = "mpeg4";
    o.VideoOutputHook = withHook;
    // Not added through TRecorder::Add, which would force the hook on in both passes.
    const int t = r.Encoder.AddTask(Fixture("bars.mp4"), TInputOptions());
    QVERIFY(r.Encoder.SetOutputFile(t, dir + QString("/o%1.avi").arg(withHook), o));
    r.Encoder.StartTask(1);
    QVERIFY(r.WaitDone());
    // One second at 25 pictures a second.
    if (withHook) QCOMPARE(seen, 25);
  }
  // Compared without tolerance, which works because both passes use the same codec and options.
  QCOMPARE(GrabFrame(dir + "/o1.avi", 0.5), GrabFrame(dir + "/o0.avi", 0.5));
}

void TestEncoderRun::failedTaskReportsError() {
  TRecorder r;
  const QString dir = NewTempDir();
  // An ordinary file stands where the output path needs a folder. SetOutputFile still accepts the
  // path; the error comes when the task runs.
  QFile blocker(dir + "/file");
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  r.Add("video.mp4", dir + "/file/out.mp4");  // a folder that cannot be made
  r.Add("video.mp4", dir + "/ok.mp4");
  r.Encoder.StartTask(2);
  QVERIFY(r.WaitDone());
  QCOMPARE(r.Ends.size(), 2);
  // The two tasks may end in either order, so they are told apart by index.
  const TTerminateInfo &bad = r.Ends[0].TaskIndex == 0 ? r.Ends[0] : r.Ends[1];
  const TTerminateInfo &good = r.Ends[0].TaskIndex == 0 ? r.Ends[1] : r.Ends[0];
  QVERIFY(bad.HadError && !bad.Completed);
  QVERIFY2(bad.ErrorText.contains("out.mp4"), qPrintable(bad.ErrorText));
  QVERIFY(good.Completed && !good.HadError);
}

void TestEncoderRun::startWithNothingStillEnds() {
  TRecorder r;
  r.Encoder.StartTask(0);
  // Even with no tasks the run counts as working until its all-done notification, which arrives
  // through the event loop and not inside StartTask.
  QVERIFY(r.Encoder.Working());
  QVERIFY(r.WaitDone(10000));
  QCOMPARE(r.Order, QStringList{"done"});
  QVERIFY(!r.Encoder.Working());
}

void TestEncoderRun::clearTasksRestartsNumbering() {
  TRecorder r;
  r.SleepMs = 10;
  const QString dir = NewTempDir();
  r.Add("long.mp4", dir + "/a.mp4");
  r.Encoder.StartTask(1);
  QVERIFY(r.WaitProgress(1));
  QCOMPARE(r.Encoder.AddTask(Fixture("video.mp4"), TInputOptions()), -1);  // not while working
  r.Encoder.ClearTasks();
  // ClearTasks drops the run at once, with no Stop before it and no events processed in between.
  QVERIFY(!r.Encoder.Working());
  QCOMPARE(r.Encoder.TaskCount(), 0);
  r.Spin(300);
  QVERIFY(!r.AllDone);  // notifications of the dropped run do not come
  QCOMPARE(r.Encoder.AddTask(Fixture("video.mp4"), TInputOptions()), 0);
}

namespace {
// With one core to spend, the first task runs and the others wait for it to end.
TFFBudget OneAtATime() {
  TFFBudget budget;
  budget.Cores = 1;
  return budget;
}

// The order of notifications without the repeated progress of one task.
QStringList FirstProgressAndEnds(const QStringList &order) {
  // Ends and "done" are all kept, so a doubled end would still show: "p0 p0 e0 p1 p1 e1 done"
  // becomes "p0 e0 p1 e1 done".
  QStringList seen;
  for (const QString &n : order)
    if (!n.startsWith('p') || !seen.contains(n)) seen << n;
  return seen;
}
}  // namespace

void TestEncoderRun::tasksBeyondTheBudgetWaitAndStartInOrder() {
  TRecorder r;
  r.Encoder.SetBudget(OneAtATime());
  QCOMPARE(r.Encoder.Budget().Cores, 1);
  const QString dir = NewTempDir();
  TOutputOptions o;
  o.RecordingTime = 1000000;
  for (int i = 0; i < 3; ++i) r.Add("video.mp4", dir + QString("/w%1.mp4").arg(i), o);
  r.Encoder.StartTask(3);
  // Checked before any events are processed, so the waiting state must already be set when
  // StartTask returns.
  QVERIFY(!r.Encoder.IsWaiting(0));
  QVERIFY(r.Encoder.IsWaiting(1) && r.Encoder.IsWaiting(2));
  QVERIFY(!QFile::exists(dir + "/w1.mp4"));
  QVERIFY(r.WaitDone());
  // Each starts after the one before it ended, announced by progress at 0.
  QCOMPARE(FirstProgressAndEnds(r.Order), (QStringList{"p0", "e0", "p1", "e1", "p2", "e2", "done"}));
  // Looks only at the first progress of each task, then breaks. Its total is already the one
  // second recording limit.
  for (int i = 0; i < 3; ++i)
    for (const TProgressInfo &p : r.Progress)
      if (p.TaskIndex == i) {
        QCOMPARE(p.DoneTime, int64_t(0));
        QCOMPARE(p.TotalTime, int64_t(1000000));
        break;
      }
  for (const TTerminateInfo &e : r.Ends) QVERIFY(e.Completed);
  for (int i = 0; i < 3; ++i) QVERIFY(qAbs(ProbeDuration(Probe(dir + QString("/w%1.mp4").arg(i))) - 1.0) < 0.2);
}

void TestEncoderRun::pauseKeepsWaitingTasksFromStarting() {
  // The running task fails at once (its folder cannot be made) and so ends
  // while the run is paused; the waiting one must not start until resumed.
  TRecorder r;
  r.Encoder.SetBudget(OneAtATime());
  const QString dir = NewTempDir();
  QFile blocker(dir + "/file");
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  r.Add("video.mp4", dir + "/file/out.mp4");
  r.Add("video.mp4", dir + "/later.mp4");
  r.Encoder.StartTask(2);
  r.Encoder.Pause();
  // The end of a task is still reported during a pause; only the start of the next one is held
  // back.
  QTRY_COMPARE_WITH_TIMEOUT(r.Ends.size(), 1, 30000);
  QVERIFY(r.Ends[0].HadError);
  r.Spin(500);
  QVERIFY(r.Encoder.IsWaiting(1));
  QVERIFY(!r.Order.contains("p1"));
  QVERIFY(!r.AllDone);
  r.Encoder.Resume();
  QVERIFY(r.WaitDone());
  // Task 0 has its "p0" although it fails: the start is announced before the output folder is
  // tried.
  QCOMPARE(FirstProgressAndEnds(r.Order), (QStringList{"p0", "e0", "p1", "e1", "done"}));
  QVERIFY(r.Ends[1].Completed);
}

void TestEncoderRun::stopEndsWaitingTasksWithoutFiles() {
  // Waiting tasks must end the same way whether Stop meets a running or a paused run.
  for (const bool paused : {false, true}) {
    TRecorder r;
    r.Encoder.SetBudget(OneAtATime());
    r.SleepMs = 15;
    const QString dir = NewTempDir();
    for (int i = 0; i < 3; ++i) r.Add("long.mp4", dir + QString("/s%1.mp4").arg(i));
    r.Encoder.StartTask(3);
    QVERIFY(r.WaitProgress(1));
    if (paused) r.Encoder.Pause();
    r.Encoder.Stop(true);
    QVERIFY(r.AllDone);
    QVERIFY(r.EndsBeforeDone);
    QCOMPARE(r.Order.last(), QString("done"));
    // Tasks that never started get their end notification too, but no progress.
    QCOMPARE(r.Ends.size(), 3);
    for (const TTerminateInfo &e : r.Ends) QVERIFY(!e.Completed && !e.HadError);
    QVERIFY(!r.Order.contains("p1") && !r.Order.contains("p2"));
    QVERIFY(Playable(dir + "/s0.mp4", 9.5));
    // The exact listing also rules out leftover temporary files of any of the three tasks.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"s0.mp4"});
    QVERIFY(!r.Encoder.Working());
  }
}

QTEST_GUILESS_MAIN(TestEncoderRun)
#include "test_encoder_run.moc"
