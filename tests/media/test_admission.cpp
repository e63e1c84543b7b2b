// The admission rule on its own: tasks of known sizes against a budget of
// memory and cores, started in order as room appears.
#include "FFAdmission.h"

#include <QtTest>

namespace {

// Tasks of fixed sizes; records which started and with how many threads.
struct TBoard {
  TFFAdmission Admission;
  QList<int> Started;          // task numbers in the order they started
  QMap<int, int> Threads;      // task -> threads it got
  QMap<int, uint64_t> Tickets;
  int Owner1 = 0, Owner2 = 0;  // two owners, by address

  explicit TBoard(TFFBudget budget) : Admission(budget) {}

  void Ask(int task, int64_t bytes, const void *owner = nullptr, int maxPieces = 1) {
    Tickets[task] = Admission.Ask(
        owner ? owner : &Owner1, [bytes](int, int) { return bytes; },
        [this, task](int threads) {
          Started << task;
          Threads[task] = threads;
        },
        maxPieces);
  }
  void End(int task) { Admission.Drop(Tickets.value(task)); }
};

TFFBudget Budget(int64_t memory, int cores) {
  TFFBudget b;
  b.MemoryBytes = memory;
  b.Cores = cores;
  return b;
}

}  // namespace

class TestAdmission : public QObject {
  Q_OBJECT
 private slots:
  void startsInOrderAsRoomAppears_data();
  void startsInOrderAsRoomAppears();
  void heldOwnerKeepsItsPlaceOthersGoOn();
  void droppingAWaitingTaskLetsTheNextOneGo();
  void threadsFollowTheTasksThatRunTogether();
  void fewerThreadsWhenOnlyThatFits();
  void aTaskAloneGetsPiecesThatFit();
  void theBatchsTailTakesTheIdleCores_data();
  void theBatchsTailTakesTheIdleCores();
  void tailOfTasksHandedOverOneAtATime();
  void openFilesBoundABatchOverTheCores();
};

// Each row: the budget, the task sizes, then the tasks that end one after
// another; after each step the tasks started so far, in order.
void TestAdmission::startsInOrderAsRoomAppears_data() {
  QTest::addColumn<qint64>("memory");
  QTest::addColumn<int>("cores");
  QTest::addColumn<QList<qint64>>("sizes");
  QTest::addColumn<QList<int>>("ends");
  QTest::addColumn<QList<QList<int>>>("started");  // at first, then after each end
  QTest::newRow("memory for two at a time")
      << qint64(1000) << 8 << QList<qint64>{400, 400, 400, 400} << QList<int>{1, 0, 2}
      << QList<QList<int>>{{0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}};
  QTest::newRow("cores for one at a time")
      << qint64(0) << 1 << QList<qint64>{10, 10, 10} << QList<int>{0, 1, 2}
      << QList<QList<int>>{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2}};
  QTest::newRow("a large one waits and the small ones behind it wait too")
      << qint64(1000) << 8 << QList<qint64>{600, 700, 200, 200} << QList<int>{0, 1}
      << QList<QList<int>>{{0}, {0, 1, 2}, {0, 1, 2, 3}};
  QTest::newRow("one larger than the budget still runs when alone")
      << qint64(1000) << 8 << QList<qint64>{300, 5000, 300} << QList<int>{0, 1}
      << QList<QList<int>>{{0}, {0, 1}, {0, 1, 2}};
  // A batch a little larger than the cores runs together when memory allows,
  // not as fifteen and then one alone; larger batches run one a core.
  QTest::newRow("sixteen on fifteen cores start at once")
      << qint64(2000) << 15 << QList<qint64>(16, 100) << QList<int>{}
      << QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  QTest::newRow("sixteen on fifteen cores with memory for fifteen: the sixteenth waits")
      << qint64(1500) << 15 << QList<qint64>(16, 100) << QList<int>{3}
      << QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  QTest::newRow("seventeen on fifteen cores: one a core until sixteen are left")
      << qint64(0) << 15 << QList<qint64>(17, 100) << QList<int>{0}
      << QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  QTest::newRow("nine on eight cores start at once")
      << qint64(0) << 8 << QList<qint64>(9, 100) << QList<int>{}
      << QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8}};
  QTest::newRow("no limit: all at once")
      << qint64(0) << 0 << QList<qint64>{1 << 30, 1 << 30, 1 << 30} << QList<int>{}
      << QList<QList<int>>{{0, 1, 2}};
}

void TestAdmission::startsInOrderAsRoomAppears() {
  QFETCH(qint64, memory);
  QFETCH(int, cores);
  QFETCH(QList<qint64>, sizes);
  QFETCH(QList<int>, ends);
  QFETCH(QList<QList<int>>, started);
  TBoard board(Budget(memory, cores));
  for (int i = 0; i < sizes.size(); ++i) board.Ask(i, sizes[i]);
  QVERIFY(board.Started.isEmpty());  // nothing before Admit
  board.Admission.Admit();
  QCOMPARE(board.Started, started[0]);
  for (int i = 0; i < ends.size(); ++i) {
    board.End(ends[i]);
    QCOMPARE(board.Started, started[i + 1]);
    QVERIFY(memory == 0 || board.Admission.MemoryInUse() <= memory || board.Admission.Running() == 1);
  }
}

void TestAdmission::heldOwnerKeepsItsPlaceOthersGoOn() {
  TBoard board(Budget(0, 1));
  board.Ask(0, 1, &board.Owner1);
  board.Ask(1, 1, &board.Owner1);
  board.Ask(2, 1, &board.Owner2);
  board.Admission.Admit();
  QCOMPARE(board.Started, QList<int>{0});
  board.Admission.Hold(&board.Owner1, true);  // paused: its waiting task does not start
  board.End(0);
  QCOMPARE(board.Started, (QList<int>{0, 2}));
  QVERIFY(board.Admission.IsWaiting(board.Tickets[1]));
  board.End(2);
  QCOMPARE(board.Started, (QList<int>{0, 2}));
  board.Admission.Hold(&board.Owner1, false);
  QCOMPARE(board.Started, (QList<int>{0, 2, 1}));
}

void TestAdmission::droppingAWaitingTaskLetsTheNextOneGo() {
  TBoard board(Budget(1000, 8));
  board.Ask(0, 600);
  board.Ask(1, 900);  // blocks 2 until it goes
  board.Ask(2, 300);
  board.Admission.Admit();
  QCOMPARE(board.Started, QList<int>{0});
  board.End(1);  // never ran: withdrawn
  QCOMPARE(board.Started, (QList<int>{0, 2}));
  QCOMPARE(board.Admission.Waiting(), 0);
}

void TestAdmission::threadsFollowTheTasksThatRunTogether() {
  // Sixteen on sixteen cores: two threads each; the last one left alone later
  // gets the libraries' choice.
  TBoard board(Budget(0, 16));
  for (int i = 0; i < 16; ++i) board.Ask(i, 1);
  board.Admission.Admit();
  QCOMPARE(board.Started.size(), 16);
  for (int i = 0; i < 16; ++i) QCOMPARE(board.Threads[i], 2);
  for (int i = 0; i < 16; ++i) board.End(i);
  board.Ask(16, 1);
  board.Admission.Admit();
  QCOMPARE(board.Threads[16], 0);
  board.End(16);
  // Handed over one at a time with word of the fifteen to follow: the first
  // does not take every core.
  board.Admission.ExpectMore(15);
  board.Ask(17, 1);
  board.Admission.Admit();
  QCOMPARE(board.Threads[17], 2);
  board.Admission.ExpectMore(0);
  // Memory for four at a time on sixteen cores: the four share the cores.
  TBoard four(Budget(400, 16));
  for (int i = 0; i < 10; ++i) four.Ask(i, 100);
  four.Admission.Admit();
  QCOMPARE(four.Started, (QList<int>{0, 1, 2, 3}));
  for (int i = 0; i < 4; ++i) QCOMPARE(four.Threads[i], 6);
}

void TestAdmission::fewerThreadsWhenOnlyThatFits() {
  // A task grows with its threads: where its share of threads does not fit
  // beside the running one, it starts with one thread rather than wait.
  TFFAdmission admission(Budget(1000, 16));
  QList<int> threads;
  admission.Ask(this, [](int, int) { return int64_t(200); }, [&threads](int t) { threads << t; });
  admission.Ask(this, [](int, int encoder) { return int64_t(300 + 100 * encoder); }, [&threads](int t) { threads << t; });
  admission.Admit();
  // Two share sixteen cores: a share of 12 gives the encoder 24 threads, and
  // 200 + 2700 did not fit; one thread each, 200 + 400 did.
  QCOMPARE(threads, (QList<int>{12, 1}));
  QCOMPARE(admission.MemoryInUse(), int64_t(600));
}

// A task that can be cut gets a piece for every two idle cores while its
// pieces' memory fits, each piece a thread share as if the pieces were tasks.
void TestAdmission::aTaskAloneGetsPiecesThatFit() {
  TBoard roomy(Budget(0, 8));
  roomy.Ask(0, 100, nullptr, 6);
  roomy.Admission.Admit();
  QCOMPARE(roomy.Admission.Pieces(roomy.Tickets[0]), 4);
  QCOMPARE(roomy.Threads[0], ffbudget::ThreadsPerTask(8, 4));
  QCOMPARE(roomy.Admission.MemoryInUse(), qint64(400));

  TBoard tight(Budget(250, 8));
  tight.Ask(0, 100, nullptr, 6);
  tight.Admission.Admit();
  QCOMPARE(tight.Admission.Pieces(tight.Tickets[0]), 2);
  QCOMPARE(tight.Admission.MemoryInUse(), qint64(200));

  TBoard busy(Budget(0, 8));
  for (int t = 0; t < 6; ++t) busy.Ask(t, 100);
  busy.Ask(6, 100, nullptr, 6);
  busy.Admission.Admit();
  QCOMPARE(busy.Started.size(), 7);
  QCOMPARE(busy.Admission.Pieces(busy.Tickets[6]), 1);  // the seven share the cores
  QCOMPARE(busy.Admission.Pieces(busy.Tickets[0]), 1);

  // A task asked after a pieced one counts its pieces as tasks on the cores.
  TBoard after(Budget(0, 8));
  after.Ask(0, 100, nullptr, 6);
  after.Admission.Admit();
  after.Ask(1, 100, nullptr, 6);
  after.Admission.Admit();
  QCOMPARE(after.Admission.Pieces(after.Tickets[0]), 4);
  QCOMPARE(after.Admission.Pieces(after.Tickets[1]), 2);
  QCOMPARE(after.Threads[1], ffbudget::ThreadsPerTask(8, 6));
}

// Each row: the budget, how many tasks of 100 bytes (the last one cut into
// at most lastPieces), the tasks that end one after another; then the
// threads and pieces of the first task and of the last, once it started.
void TestAdmission::theBatchsTailTakesTheIdleCores_data() {
  QTest::addColumn<qint64>("memory");
  QTest::addColumn<int>("cores");
  QTest::addColumn<int>("tasks");
  QTest::addColumn<int>("lastPieces");
  QTest::addColumn<QList<int>>("ends");
  QTest::addColumn<int>("firstThreads");
  QTest::addColumn<int>("lastThreads");
  QTest::addColumn<int>("lastPiecesGot");
  // Alone once the fifteen before it end: every core's threads (the libraries' choice).
  QTest::newRow("the sixteenth after fifteen") << qint64(1500) << 15 << 16 << 1 << QList<int>{0} << 2 << 0 << 1;
  // The last five outlive the fifteen before them: the cores are theirs.
  QTest::newRow("the last five of twenty") << qint64(0) << 15 << 20 << 1 << QList<int>{0, 1, 2, 3, 4} << 2
                                           << ffbudget::ThreadsPerTask(15, 5) << 1;
  // The last of ten on eight cores shares them with the ninth only: pieces
  // for the idle cores, a piece for two, the ninth's one left.
  QTest::newRow("the last in pieces") << qint64(0) << 8 << 10 << 6 << QList<int>{0, 1} << 2
                                      << ffbudget::ThreadsPerTask(8, 4) << 3;
  // The same with memory for one piece beside the eight: the tail cannot be cut.
  QTest::newRow("the last in pieces that do not fit") << qint64(850) << 8 << 10 << 6 << QList<int>{0, 1} << 2
                                                      << ffbudget::ThreadsPerTask(8, 2) << 1;
  // Sixteen on eight cores run as two rounds of eight, the second with the first's share.
  QTest::newRow("two full rounds") << qint64(0) << 8 << 16 << 1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 2 << 2 << 1;
}

void TestAdmission::theBatchsTailTakesTheIdleCores() {
  QFETCH(qint64, memory);
  QFETCH(int, cores);
  QFETCH(int, tasks);
  QFETCH(int, lastPieces);
  QFETCH(QList<int>, ends);
  TBoard board(Budget(memory, cores));
  for (int i = 0; i < tasks; ++i) board.Ask(i, 100, nullptr, i == tasks - 1 ? lastPieces : 1);
  board.Admission.Admit();
  for (int task : ends) board.End(task);
  const int last = tasks - 1;
  QVERIFY2(board.Started.contains(last), qPrintable(QString("%1 started").arg(board.Started.size())));
  QTEST(board.Threads[0], "firstThreads");
  QTEST(board.Threads[last], "lastThreads");
  QTEST(board.Admission.Pieces(board.Tickets[last]), "lastPiecesGot");
  QVERIFY(memory == 0 || board.Admission.MemoryInUse() <= memory);
}

// vconv-cli hands its files over one at a time, saying how many follow at
// once and how many after those: twenty files on fifteen cores, of which it
// opens fifteen; the last five, handed over as the first ones end, share
// the cores among themselves.
void TestAdmission::tailOfTasksHandedOverOneAtATime() {
  TBoard board(Budget(0, 15));
  const int files = 20, limit = 15;
  int next = 0, running = 0;
  auto handOver = [&] {
    for (; next < files && running < limit; ++next, ++running) {
      const int following = files - next - 1;
      const int atOnce = std::min(following, limit - running - 1);
      board.Admission.ExpectMore(atOnce, following - atOnce);
      board.Ask(next, 100);
      board.Admission.Admit();
    }
    board.Admission.ExpectMore(0);
  };
  handOver();
  QCOMPARE(board.Started.size(), 15);
  for (int i = 0; i < 15; ++i) QCOMPARE(board.Threads[i], 2);
  for (int ended = 0; ended < 5; ++ended) {
    board.End(ended);
    --running;
    handOver();
  }
  QCOMPARE(board.Started.size(), 20);
  for (int i = 15; i < 20; ++i) QCOMPARE(board.Threads[i], ffbudget::ThreadsPerTask(15, 5));
}

// The open-file limit holds over the cores too: room for fifteen tasks'
// files, and the sixteenth waits for one to end.
void TestAdmission::openFilesBoundABatchOverTheCores() {
  TFFBudget budget = Budget(0, 15);
  budget.Tasks = 15;
  TBoard board(budget);
  for (int i = 0; i < 16; ++i) board.Ask(i, 100);
  board.Admission.Admit();
  QCOMPARE(board.Started.size(), 15);
  board.End(0);
  QCOMPARE(board.Started.size(), 16);
}

QTEST_GUILESS_MAIN(TestAdmission)
#include "test_admission.moc"
