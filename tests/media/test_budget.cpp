// The budget of memory and cores, read from sample /proc and cgroup texts
// laid out as a machine's file tree, and the per-task estimate.
#include "FFBudget.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace ffbudget;

namespace {

constexpr int64_t MiB = 1024 * 1024;
constexpr int64_t GiB = 1024 * MiB;

// files: path under the root -> content.
using TTree = QMap<QString, QByteArray>;

// Lays the map's files out under a new temporary directory and returns that directory, which the
// tests pass as the root in place of the real one. Keys are appended to the root as they stand, so
// each has to begin with a slash. The map's values are the whole file contents, and an empty value
// still makes an empty file.
QString MakeTree(const TTree &files) {
  const QString root = TestEnv::NewTempDir();
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QString path = root + it.key();
    // Opening a file for writing does not create missing directories, so the parent comes first.
    // mkpath also succeeds on a directory that is already there, which happens when several files
    // belong to one group.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Stops the whole run, because a file that is missing from the tree means "no limit here" to
    // the code under test and would give a misleading result.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(it.value());
  }
  return root;
}

// Takes kB, as the kernel's file does, so 8 * 1024 * 1024 stands for 8 GiB. The other lines hold
// different fixed numbers, so a parser that picked MemFree or MemTotal would give a wrong answer
// and fail.
QByteArray Meminfo(int64_t availableKb) {
  return "MemTotal:       24000000 kB\nMemFree:         1000000 kB\nMemAvailable:   " +
         QByteArray::number(availableKb) + " kB\nBuffers:          200000 kB\n";
}

// A machine that mounts both versions, the process in a version 1 memory group.
const QByteArray HybridCgroup =
    "9:name=systemd:/\n8:pids:/\n4:memory:/process_api/e491\n2:cpuacct:/\n1:cpu:/\n0::/\n";

}  // namespace

// Lets a whole tree be a column of a test table. The macro has to stand outside the unnamed
// namespace, and it needs the alias because the comma in the QMap type would split its argument in
// two.
Q_DECLARE_METATYPE(TTree)

class TestBudget : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table, then
  // the test runs once for each row. Both names of a pair have to change together.
  void readsTheKernelTexts_data();
  void readsTheKernelTexts();
  void findsTheProcessGroups_data();
  void findsTheProcessGroups();
  void freeMemoryIsTheLeastRoomLeft_data();
  void freeMemoryIsTheLeastRoomLeft();
  void coresFollowTheGroupQuota_data();
  void coresFollowTheGroupQuota();
  void measureGivesTasksAShareOfTheFreeMemory();
  void threadsShareTheCores_data();
  void threadsShareTheCores();
  void shareSplitsBetweenDecoderAndEncoder();
  void idleCoresGoToPieces_data();
  void idleCoresGoToPieces();
  void aFewOverTheCoresRunTogether_data();
  void aFewOverTheCoresRunTogether();
  void estimateFollowsFrameSizeEncoderAndThreads();
  void limitsOfTheProcess_data();
  void limitsOfTheProcess();
};

// The kind column chooses the parser for a row. For the memory texts -1 means no value or no
// limit, while a missing stat value and an unlimited cpu.max give 0.
void TestBudget::readsTheKernelTexts_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<qint64>("expected");
  QTest::newRow("meminfo") << "meminfo" << Meminfo(16000000) << qint64(16000000) * 1024;
  QTest::newRow("meminfo without MemAvailable") << "meminfo" << QByteArray("MemTotal: 1000 kB\nMemFree: 10 kB\n") << qint64(-1);
  QTest::newRow("meminfo garbage value") << "meminfo" << QByteArray("MemAvailable: lots kB\n") << qint64(-1);
  QTest::newRow("v2 max") << "limit" << QByteArray("max\n") << qint64(-1);
  QTest::newRow("v2 limit") << "limit" << QByteArray("4294967296\n") << qint64(4) * GiB;
  // Version 1 has no word for "no limit" and shows the largest 64-bit number rounded down to a
  // 4096-byte page. It parses as a valid number, so a successful parse alone does not tell it from
  // a real limit.
  QTest::newRow("v1 unlimited") << "limit" << QByteArray("9223372036854771712\n") << qint64(-1);
  QTest::newRow("empty limit") << "limit" << QByteArray() << qint64(-1);
  QTest::newRow("stat inactive_file") << "stat"
                                      << QByteArray("anon 100\nfile 900\ninactive_file 300\nactive_file 600\n")
                                      << qint64(300);
  // A plain substring search would find inactive_file inside the longer name and return 300. The
  // key has to match the whole name, and an absent key counts as 0.
  QTest::newRow("stat does not match a longer name") << "stat" << QByteArray("total_inactive_file 300\n") << qint64(0);
  QTest::newRow("cpu.max unlimited") << "cpu.max" << QByteArray("max 100000\n") << qint64(0);
  // Quota over period is 150000 / 100000 = 1.5, and a part of a core is rounded up to a whole one.
  QTest::newRow("cpu.max one and a half") << "cpu.max" << QByteArray("150000 100000\n") << qint64(2);
  QTest::newRow("cpu.max four") << "cpu.max" << QByteArray("400000 100000\n") << qint64(4);
}

// Just the check that matches the row's kind uses its text, so a new kind needs a line of its own
// here; without one the row would compare nothing.
void TestBudget::readsTheKernelTexts() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, text);
  QFETCH(qint64, expected);
  if (kind == "meminfo") QCOMPARE(MemAvailable(text), expected);
  if (kind == "limit") QCOMPARE(LimitBytes(text), expected);
  if (kind == "stat") QCOMPARE(StatValue(text, "inactive_file"), expected);
  if (kind == "cpu.max") QCOMPARE(qint64(CpuMaxCores(text)), expected);
  // These two do not depend on the row. A version 1 quota of -1 means none and gives 0; 250000 /
  // 100000 = 2.5 rounds up to 3.
  QCOMPARE(CfsCores("-1\n", "100000\n"), 0);
  QCOMPARE(CfsCores("250000\n", "100000\n"), 3);
}

void TestBudget::findsTheProcessGroups_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("unified");
  QTest::addColumn<QString>("memory");
  QTest::addColumn<QString>("cpu");
  // Version 2 writes its line with the number 0 and an empty controller list. With no other lines
  // the version 1 paths stay empty, which differs from "/", the root group.
  QTest::newRow("version 2 only") << QByteArray("0::/user.slice/user-1000.slice/app.scope\n")
                                  << "/user.slice/user-1000.slice/app.scope" << "" << "";
  QTest::newRow("hybrid") << HybridCgroup << "/" << "/process_api/e491" << "/";
  // The controller list is split at commas, so cpu is found in "cpu,cpuacct". The path is all that
  // follows the second colon, and a colon inside it, as in /box:odd, must survive.
  QTest::newRow("joined controllers") << QByteArray("5:cpu,cpuacct:/box\n3:memory:/box:odd\n") << ""
                                      << "/box:odd" << "/box";
  QTest::newRow("nothing") << QByteArray() << "" << "" << "";
}

void TestBudget::findsTheProcessGroups() {
  QFETCH(QByteArray, text);
  const TCgroupPaths paths = SelfCgroups(text);
  QTEST(paths.Unified, "unified");
  QTEST(paths.Memory, "memory");
  QTEST(paths.Cpu, "cpu");
}

// The expected value is the smallest of the machine's available memory and the room left in each
// group on the way up, where room is the limit less the usage plus the inactive file cache.
void TestBudget::freeMemoryIsTheLeastRoomLeft_data() {
  QTest::addColumn<TTree>("tree");
  QTest::addColumn<qint64>("expected");
  const QString v2 = "/sys/fs/cgroup";
  QTest::newRow("no group limit: the machine's available memory")
      << TTree{{"/proc/meminfo", Meminfo(8 * 1024 * 1024)}, {"/proc/self/cgroup", "0::/app\n"},
               {v2 + "/cgroup.controllers", "cpu memory\n"}, {v2 + "/app/memory.max", "max\n"}}
      << qint64(8) * GiB;
  // 4 GiB less 1.5 GiB in use, plus 0.5 GiB of cache that can be reclaimed, leaves 3 GiB, which is
  // below the machine's 8.
  QTest::newRow("v2 group limit less what it uses, its inactive cache counted free")
      << TTree{{"/proc/meminfo", Meminfo(8 * 1024 * 1024)},
               {"/proc/self/cgroup", "0::/app\n"},
               {v2 + "/cgroup.controllers", "cpu memory\n"},
               {v2 + "/app/memory.max", QByteArray::number(4 * GiB)},
               {v2 + "/app/memory.current", QByteArray::number(GiB + 512 * MiB)},
               {v2 + "/app/memory.stat", "anon 100\ninactive_file " + QByteArray::number(512 * MiB) + "\n"}}
      << qint64(3) * GiB;
  // The process's own group has 4 - 1 = 3 GiB left, but its parent has 2 - 1.5 = 0.5 GiB. Reading
  // the innermost group alone would miss the tighter bound.
  QTest::newRow("a parent slice's limit is lower")
      << TTree{{"/proc/meminfo", Meminfo(8 * 1024 * 1024)},
               {"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
               {v2 + "/cgroup.controllers", "memory\n"},
               {v2 + "/user.slice/app.scope/memory.max", QByteArray::number(4 * GiB)},
               {v2 + "/user.slice/app.scope/memory.current", QByteArray::number(GiB)},
               {v2 + "/user.slice/memory.max", QByteArray::number(2 * GiB)},
               {v2 + "/user.slice/memory.current", QByteArray::number(GiB + 512 * MiB)}}
      << qint64(512) * MiB;
  // The path /docker/abc does not exist in this tree, so the limit has to come from the top of the
  // mount: 1024 - 256 = 768 MiB.
  QTest::newRow("container: its own group is the visible root")
      << TTree{{"/proc/meminfo", Meminfo(8 * 1024 * 1024)},
               {"/proc/self/cgroup", "0::/docker/abc\n"},
               {v2 + "/cgroup.controllers", "memory\n"},
               {v2 + "/memory.max", QByteArray::number(GiB)},
               {v2 + "/memory.current", QByteArray::number(256 * MiB)}}
      << qint64(768) * MiB;
  // 2 GiB less 1 GiB in use plus 256 MiB of cache. The cache is taken from total_inactive_file
  // here; the plain inactive_file line holds 1, so using it would give a different sum.
  QTest::newRow("v1 memory group of a hybrid machine")
      << TTree{{"/proc/meminfo", Meminfo(8 * 1024 * 1024)},
               {"/proc/self/cgroup", HybridCgroup},
               {v2 + "/unified/cgroup.procs", ""},
               {v2 + "/memory/memory.limit_in_bytes", "9223372036854771712\n"},
               {v2 + "/memory/process_api/e491/memory.limit_in_bytes", QByteArray::number(2 * GiB)},
               {v2 + "/memory/process_api/e491/memory.usage_in_bytes", QByteArray::number(GiB)},
               {v2 + "/memory/process_api/e491/memory.stat",
                "inactive_file 1\ntotal_inactive_file " + QByteArray::number(256 * MiB) + "\n"}}
      << qint64(GiB + 256 * MiB);
  // 1 GiB less 2 GiB would be negative. It is held at 0, meaning no room, which must stay apart
  // from the -1 for nothing readable.
  QTest::newRow("the group is fuller than its limit")
      << TTree{{"/proc/meminfo", Meminfo(8 * 1024 * 1024)},
               {"/proc/self/cgroup", "0::/\n"},
               {v2 + "/cgroup.controllers", "memory\n"},
               {v2 + "/memory.max", QByteArray::number(GiB)},
               {v2 + "/memory.current", QByteArray::number(2 * GiB)}}
      << qint64(0);
  QTest::newRow("machine lower than the group")
      << TTree{{"/proc/meminfo", Meminfo(1024 * 1024)},
               {"/proc/self/cgroup", "0::/\n"},
               {v2 + "/cgroup.controllers", "memory\n"},
               {v2 + "/memory.max", QByteArray::number(4 * GiB)}}
      << qint64(GiB);
  // Neither meminfo nor memory.current is there: the unknown machine value is left out of the
  // minimum instead of winning it as -1, and the missing usage counts as 0.
  QTest::newRow("only a group") << TTree{{"/proc/self/cgroup", "0::/\n"},
                                         {v2 + "/cgroup.controllers", "memory\n"},
                                         {v2 + "/memory.max", QByteArray::number(GiB)}}
                                << qint64(GiB);
  QTest::newRow("nothing readable") << TTree{{"/nothing", ""}} << qint64(-1);
}

void TestBudget::freeMemoryIsTheLeastRoomLeft() {
  QFETCH(TTree, tree);
  // QTEST reads the expected value as the type of its first argument, so the cast has to match the
  // column's type.
  QTEST(qint64(FreeMemory(MakeTree(tree))), "expected");
}

// The online count is a column and not read from the host, so the rows give the same result on
// every machine.
void TestBudget::coresFollowTheGroupQuota_data() {
  QTest::addColumn<TTree>("tree");
  QTest::addColumn<int>("online");
  QTest::addColumn<int>("expected");
  const QString v2 = "/sys/fs/cgroup";
  QTest::newRow("no quota") << TTree{{"/proc/self/cgroup", "0::/app\n"}, {v2 + "/cgroup.controllers", ""},
                                     {v2 + "/app/cpu.max", "max 100000\n"}}
                            << 16 << 16;
  QTest::newRow("v2 quota of two and a half cores")
      << TTree{{"/proc/self/cgroup", "0::/app\n"}, {v2 + "/cgroup.controllers", ""}, {v2 + "/app/cpu.max", "250000 100000\n"}}
      << 16 << 3;
  // The job's own quota of -1 sets no limit, so its parent's 200000 / 100000 = 2 cores holds.
  QTest::newRow("v1 quota on a parent")
      << TTree{{"/proc/self/cgroup", "3:cpu,cpuacct:/box/job\n"},
               {v2 + "/cpu/box/cpu.cfs_quota_us", "200000\n"},
               {v2 + "/cpu/box/cpu.cfs_period_us", "100000\n"},
               {v2 + "/cpu/box/job/cpu.cfs_quota_us", "-1\n"},
               {v2 + "/cpu/box/job/cpu.cfs_period_us", "100000\n"}}
      << 16 << 2;
  // 3200000 / 100000 allows 32 cores, but there are just 4 online, and the quota can lower that
  // count, not raise it.
  QTest::newRow("quota above the online cores") << TTree{{"/proc/self/cgroup", "0::/\n"}, {v2 + "/cgroup.controllers", ""},
                                                         {v2 + "/cpu.max", "3200000 100000\n"}}
                                                << 4 << 4;
}

void TestBudget::coresFollowTheGroupQuota() {
  QFETCH(TTree, tree);
  QFETCH(int, online);
  QTEST(UsableCores(MakeTree(tree), online), "expected");
}

void TestBudget::measureGivesTasksAShareOfTheFreeMemory() {
  const QString root = MakeTree({{"/proc/meminfo", Meminfo(10 * 1024 * 1024)}, {"/proc/self/cgroup", "0::/\n"}});
  const TFFBudget budget = Measure(root);
  QCOMPARE(budget.MemoryBytes, int64_t(10 * GiB * TaskMemoryShare));
  // The tree says nothing about cores, so the count depends on the host and can be checked only as
  // a range.
  QVERIFY(budget.Cores >= 1 && budget.Cores <= OnlineCores());
  // Where nothing can be read, memory sets no limit; the cores still do.
  const TFFBudget blind = Measure(MakeTree({{"/nothing", ""}}));
  // FreeMemory's -1 for "unknown" must not reach the budget as a size; it becomes 0, which the
  // budget takes as no memory limit.
  QCOMPARE(blind.MemoryBytes, int64_t(0));
  QVERIFY(blind.Cores >= 1);
  // This machine: something sensible.
  const TFFBudget here = Measure();
  QVERIFY(here.Cores >= 1);
  QVERIFY(here.MemoryBytes >= 0);
}

// An expected 0 leaves the thread count to the libraries. The other rows fit one and a half
// threads a core, divided among the tasks and rounded up: 16 * 1.5 = 24 gives 2 for sixteen tasks,
// 6 for four and 12 for two, while 3 / 8 still gives 1.
void TestBudget::threadsShareTheCores_data() {
  QTest::addColumn<int>("cores");
  QTest::addColumn<int>("sharing");
  QTest::addColumn<int>("expected");
  QTest::newRow("alone: the libraries choose") << 16 << 1 << 0;
  QTest::newRow("no core limit") << 0 << 8 << 0;
  QTest::newRow("sixteen on sixteen") << 16 << 16 << 2;
  QTest::newRow("four on sixteen") << 16 << 4 << 6;
  QTest::newRow("two on sixteen") << 16 << 2 << 12;
  QTest::newRow("more tasks than cores") << 2 << 8 << 1;
}

void TestBudget::threadsShareTheCores() {
  QFETCH(int, cores);
  QFETCH(int, sharing);
  QTEST(ThreadsPerTask(cores, sharing), "expected");
}

// A share goes mostly to the encoder; alone (0) or at one thread it is not
// split. Streams get threads of their own alone or with cores to spare.
void TestBudget::idleCoresGoToPieces_data() {
  QTest::addColumn<int>("cores");
  QTest::addColumn<int>("others");
  QTest::addColumn<int>("maxPieces");
  QTest::addColumn<int>("pieces");
  // The rows with a core limit fit half the idle cores, rounded down and held between 1 and
  // maxPieces: 8 / 2 = 4 here, 15 / 2 = 7 below, and (8 - 4) / 2 = 2 beside four others.
  QTest::newRow("alone on 8") << 8 << 0 << 15 << 4;
  QTest::newRow("alone on 15") << 15 << 0 << 15 << 7;
  QTest::newRow("the source allows fewer") << 8 << 0 << 2 << 2;
  QTest::newRow("not to be cut") << 8 << 0 << 1 << 1;
  QTest::newRow("beside four others on 8") << 8 << 4 << 15 << 2;
  QTest::newRow("one piece's cores idle") << 8 << 6 << 15 << 1;
  QTest::newRow("every core taken") << 8 << 8 << 15 << 1;
  // With 0 cores for "no limit" there is no idle count to divide, so the task stays whole.
  QTest::newRow("no core limit") << 0 << 0 << 15 << 1;
  QTest::newRow("two cores") << 2 << 0 << 15 << 1;
}

void TestBudget::idleCoresGoToPieces() {
  QFETCH(int, cores);
  QFETCH(int, others);
  QFETCH(int, maxPieces);
  QFETCH(int, pieces);
  QCOMPARE(ffbudget::PiecesPerTask(cores, others, maxPieces), pieces);
}

void TestBudget::aFewOverTheCoresRunTogether_data() {
  QTest::addColumn<int>("cores");
  QTest::addColumn<int>("tasks");
  QTest::addColumn<int>("atOnce");
  // The rows fit an overrun of up to an eighth of the cores, rounded down: 15 / 8 = 1 lets sixteen
  // run but not seventeen, 4 / 8 = 0 lets no fifth one in, and 32 / 8 = 4 admits thirty-six.
  QTest::newRow("sixteen on fifteen") << 15 << 16 << 16;
  QTest::newRow("seventeen on fifteen") << 15 << 17 << 15;
  // The result is a ceiling and not a count of tasks, so four tasks still give 15.
  QTest::newRow("fewer than the cores") << 15 << 4 << 15;
  QTest::newRow("nine on eight") << 8 << 9 << 9;
  QTest::newRow("sixteen on eight") << 8 << 16 << 8;
  QTest::newRow("five on four: one a core") << 4 << 5 << 4;
  QTest::newRow("thirty-six on thirty-two") << 32 << 36 << 36;
}

void TestBudget::aFewOverTheCoresRunTogether() {
  QFETCH(int, cores);
  QFETCH(int, tasks);
  QTEST(ffbudget::TasksAtOnce(cores, tasks), "atOnce");
}

void TestBudget::shareSplitsBetweenDecoderAndEncoder() {
  // Each row is the share, the decoder's threads, the encoder's threads, and whether streams get
  // their own. From a share of 2 up the encoder gets twice the share and the decoder a quarter of
  // it, at least 1: a share of 12 gives 24 and 3.
  const int rows[][4] = {{0, 0, 0, 1}, {1, 1, 1, 0}, {2, 1, 4, 0}, {3, 1, 6, 1}, {6, 1, 12, 1}, {12, 3, 24, 1}};
  for (const auto &row : rows) {
    QCOMPARE(DecoderThreads(row[0]), row[1]);
    QCOMPARE(EncoderThreads(row[0]), row[2]);
    QCOMPARE(StreamsOnOwnThreads(row[0]), bool(row[3]));
  }
}

void TestBudget::estimateFollowsFrameSizeEncoderAndThreads() {
  const TFFTaskShape x264_720{1280, 720, 1280, 720, "libx264"};
  const TFFTaskShape x264_1080{1920, 1080, 1920, 1080, "libx264"};
  const TFFTaskShape mpeg4_720{1280, 720, 1280, 720, "mpeg4"};
  const TFFTaskShape x264_1080to360{1920, 1080, 640, 360, "libx264"};
  const TFFTaskShape audio{0, 0, 0, 0, ""};
  // Measured: a 720p x264 task with the libraries' threads on 16 cores
  // holds about 500 MB, 1080p about 1.1 GB; one thread about 250 and 450 MB.
  const int64_t lib = EstimateTaskBytes(x264_720, LibraryThreads(16));
  // The bounds are wide because this is an estimate, but both matter: too low a figure would let
  // too many tasks start together, too high a one would keep tasks waiting.
  QVERIFY2(lib > 450 * MiB && lib < 750 * MiB, qPrintable(QString::number(lib / MiB)));
  const int64_t lib1080 = EstimateTaskBytes(x264_1080, LibraryThreads(16));
  QVERIFY2(lib1080 > 1000 * MiB && lib1080 < 1500 * MiB, qPrintable(QString::number(lib1080 / MiB)));
  const int64_t one1080 = EstimateTaskBytes(x264_1080, 1);
  QVERIFY2(one1080 > 400 * MiB && one1080 < 600 * MiB, qPrintable(QString::number(one1080 / MiB)));
  QVERIFY(EstimateTaskBytes(x264_720, 1) < lib);
  QVERIFY(EstimateTaskBytes(mpeg4_720, 1) < EstimateTaskBytes(x264_720, 1));
  // This line and the next set the scaled task between two unscaled ones, so both the source size
  // and the output size have to count in the estimate.
  QVERIFY(EstimateTaskBytes(x264_1080to360, 2) < EstimateTaskBytes(x264_1080, 2));
  QVERIFY(EstimateTaskBytes(x264_1080to360, 2) > EstimateTaskBytes({640, 360, 640, 360, "libx264"}, 2));
  QVERIFY(EstimateTaskBytes(audio, 1) < 100 * MiB);
  // With no picture the frame sizes are all 0, yet the estimate must stay above 0, or such tasks
  // would take no room in the memory budget.
  QVERIFY(EstimateTaskBytes(audio, 1) > 0);
}

// The open-file limit bounds the tasks at once; the address-space limit
// less the process's size bounds their memory.
void TestBudget::limitsOfTheProcess_data() {
  QTest::addColumn<qint64>("fileLimit");
  QTest::addColumn<int>("openNow");
  QTest::addColumn<int>("tasks");
  QTest::newRow("no limit") << qint64(-1) << 10 << 0;
  // Written with the constants themselves, so the row stays right when they change.
  QTest::newRow("ulimit -n 64") << qint64(64) << 8 << (64 - 8 - FilesKeptBack) / FilesPerTask;
  // One free file is not enough for a task's share, but the result is held at 1, since 0 would
  // read as no limit.
  QTest::newRow("all used: still one") << qint64(20) << 19 << 1;
  QTest::newRow("plenty") << qint64(1024) << 20 << (1024 - 20 - FilesKeptBack) / FilesPerTask;
}

void TestBudget::limitsOfTheProcess() {
  QFETCH(qint64, fileLimit);
  QFETCH(int, openNow);
  QTEST(TasksForFiles(fileLimit, openNow), "tasks");
  // VmPeak comes first and is larger than VmSize, so taking the wrong line would show in the
  // differences below.
  const QByteArray status = "Name:\tvconv\nVmPeak:\t  900000 kB\nVmSize:\t  800000 kB\nVmRSS:\t 100 kB\n";
  QCOMPARE(FreeAddressSpace(-1, status), qint64(-1));
  // 4000000 kB allowed less 800000 kB in use leaves 3200000 kB.
  QCOMPARE(FreeAddressSpace(int64_t(4000000) * 1024, status), qint64(3200000) * 1024);
  // The process is already past this limit by 100000 kB; the answer is 0, because -1 means there
  // is no limit.
  QCOMPARE(FreeAddressSpace(int64_t(700000) * 1024, status), qint64(0));
}

QTEST_GUILESS_MAIN(TestBudget)
#include "test_budget.moc"
