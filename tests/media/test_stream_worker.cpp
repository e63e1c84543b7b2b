// A stage of a task on a thread of its own: jobs run in order, a full queue
// holds the caller back, and a failing job ends the worker with its error.
#include "FFStreamWorker.h"

#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

class TestStreamWorker : public QObject {
  Q_OBJECT
 private slots:
  void runsJobsInOrderOnItsOwnThread();
  void fullQueueHoldsTheCaller();
  void failedJobEndsTheWorker();
};

void TestStreamWorker::runsJobsInOrderOnItsOwnThread() {
  std::vector<int> done;
  std::thread::id ranOn;
  {
    TStreamWorker worker(3);
    for (int i = 0; i < 500; ++i)
      QVERIFY(worker.Push([&, i] {
        done.push_back(i);
        ranOn = std::this_thread::get_id();
      }));
    worker.Finish();
  }
  QCOMPARE(int(done.size()), 500);
  for (int i = 0; i < 500; ++i) QCOMPARE(done[i], i);
  QVERIFY(ranOn != std::this_thread::get_id());
}

void TestStreamWorker::fullQueueHoldsTheCaller() {
  std::atomic<bool> release{false};
  std::atomic<int> pushed{0};
  TStreamWorker worker(2);
  QVERIFY(worker.Push([&] {
    while (!release) std::this_thread::yield();
  }));
  std::thread caller([&] {
    for (int i = 0; i < 4; ++i) {
      worker.Push([] {});
      ++pushed;
    }
  });
  // The first job holds the worker: two more fit in the queue, the third waits.
  QTRY_COMPARE(pushed.load(), 2);
  QTest::qWait(100);
  QCOMPARE(pushed.load(), 2);
  release = true;
  caller.join();
  QCOMPARE(pushed.load(), 4);
  worker.Finish();
}

void TestStreamWorker::failedJobEndsTheWorker() {
  std::atomic<int> ran{0};
  TStreamWorker worker(4);
  QVERIFY(worker.Push([&] { ++ran; }));
  QVERIFY(worker.Push([] { throw std::runtime_error("Writing out.mp4 failed: No space left on device"); }));
  // Pushes go on until the worker has seen the failure, then are refused.
  bool refused = false;
  for (int i = 0; i < 10000 && !refused; ++i) {
    refused = !worker.Push([&] { ran += 100; });
    if (!refused) QTest::qWait(1);
  }
  QVERIFY(refused);
  QString error;
  try {
    worker.Finish();
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  QCOMPARE(error, QStringLiteral("Writing out.mp4 failed: No space left on device"));
  QCOMPARE(ran.load(), 1);  // nothing after the failed job ran
}

QTEST_GUILESS_MAIN(TestStreamWorker)
#include "test_stream_worker.moc"
