// The run's desktop side against a notification service and a login manager
// of the test's own, on a private bus (dbus-daemon --session): the end-of-run
// notice, the suspend lock taken at the start of a run and released (its
// descriptor closed) at the end, and silence where no service answers.
#include "FFEncoder.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitDesktopNotify.h"
#include "UnitPfDataAdapter.h"
#include "UnitSleepInhibit.h"
#include "UnitTools.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The objects behind these names are registered once in initTestCase. Whether a service answers in
// a given test depends on who owns the name, which init claims and cleanup gives up.
const char *const kNotifyService = "org.freedesktop.Notifications";
const char *const kLoginService = "org.freedesktop.login1";
}  // namespace

// The class info sets the interface under which Qt exports the slots; without it Qt would make up
// a name from the class, and calls to the standard interface would find no method.
class TFakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  QList<QStringList> Calls;   // app name, summary, body
 public slots:
  // Qt builds the D-Bus signature from the parameter types, so their types and order must stay as
  // they are, even for the unnamed ones this fake ignores.
  uint Notify(const QString &app, uint, const QString &, const QString &summary, const QString &body,
              const QStringList &, const QVariantMap &, int) {
    Calls << QStringList{app, summary, body};
    // The id is taken after the call is recorded, so the first notice gets 1 and 0 is not handed
    // out.
    return uint(Calls.size());
  }
};

// Each lock is a pipe: the caller gets the write end and the fake keeps the read end. The kernel
// reports end of file on the read end once the last copy of the write end is closed, which shows a
// release without any further D-Bus call.
class TFakeLogin : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public:
  ~TFakeLogin() override {
    for (int fd : ReadEnds) ::close(fd);
  }
  QList<QStringList> Calls;   // what, who, why, mode
  QList<int> ReadEnds;        // our end of each lock handed out
  // The holder has closed every copy of the lock's descriptor.
  bool Released(int i) const {
    // Nothing is written to the pipe, so read gives 0 at end of file, or -1 while a write end is
    // still open. The read end is non-blocking; otherwise this call would hang for as long as the
    // lock is held.
    char byte;
    return ::read(ReadEnds.at(i), &byte, 1) == 0;
  }
 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode) {
    Calls << QStringList{what, who, why, mode};
    int fds[2];
    // The call is already recorded here, so a failed pipe still shows in Calls but hands out an
    // empty descriptor.
    if (::pipe(fds) != 0) return {};
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ReadEnds << fds[0];
    // The constructor duplicates fds[1]. The original has to be closed as well, or this process
    // would keep a write end open and the pipe would not reach end of file.
    QDBusUnixFileDescriptor lock(fds[1]);   // a copy goes to the caller
    ::close(fds[1]);
    return lock;
  }
};

// The test plays both sides in one process: the fakes answer on the connection "fake-services",
// the code under test calls on "program", and dbus-daemon carries the messages between them. The
// fakes' slots run in the test's own thread, so a call arrives only while the event loop turns, as
// in QTRY_ and qWait.
class TestDesktopBus : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void noServiceNoEffect();
  void notifyReachesTheService();
  void lockHeldUntilReleased();
  void releaseBeforeTheAnswerClosesTheLateLock();
  void runHoldsTheLockAndTellsHowItEnded();

 private:
  QProcess FDaemon;
  QString FAddress;
  TFakeNotifications FNotifications;
  TFakeLogin FLogin;
};

void TestDesktopBus::initTestCase() {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed (Debian package dbus)");
  // With --nofork the daemon stays our child process, so terminate() reaches it. The address is
  // printed to descriptor 1, which the loop below reads.
  FDaemon.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  if (!FDaemon.waitForStarted(5000)) QSKIP("dbus-daemon does not start here");
  QElapsedTimer clock;
  clock.start();
  // The address may come some time after the start. The loop ends at the first output, after about
  // 10 s, or when the daemon exits, and keeps only the first line.
  while (FAddress.isEmpty() && clock.elapsed() < 10000 && FDaemon.state() == QProcess::Running) {
    FDaemon.waitForReadyRead(200);
    FAddress = QString::fromUtf8(FDaemon.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), 0, 0);
  }
  if (FAddress.isEmpty()) QSKIP("dbus-daemon gave no bus address");
  // Connections are stored under their names, so the tests get the same ones back with
  // QDBusConnection(name).
  QDBusConnection service = QDBusConnection::connectToBus(FAddress, QStringLiteral("fake-services"));
  QDBusConnection client = QDBusConnection::connectToBus(FAddress, QStringLiteral("program"));
  if (!service.isConnected() || !client.isConnected()) QSKIP("cannot connect to the private bus");
  QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &FNotifications,
                                 QDBusConnection::ExportAllSlots));
  QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &FLogin, QDBusConnection::ExportAllSlots));

  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([](const QString &, bool) {});
}

void TestDesktopBus::cleanupTestCase() {
  // Both connections are dropped before the daemon stops, so neither sees its bus vanish.
  QDBusConnection::disconnectFromBus(QStringLiteral("program"));
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-services"));
  FDaemon.terminate();
  FDaemon.waitForFinished(5000);
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

void TestDesktopBus::init() {
  QDBusConnection service(QStringLiteral("fake-services"));
  QVERIFY(service.registerService(QString::fromLatin1(kNotifyService)));
  QVERIFY(service.registerService(QString::fromLatin1(kLoginService)));
}

void TestDesktopBus::cleanup() {
  QDBusConnection service(QStringLiteral("fake-services"));
  service.unregisterService(QString::fromLatin1(kNotifyService));
  service.unregisterService(QString::fromLatin1(kLoginService));
  // The tests look at size() and first(), so calls from an earlier test must not remain.
  FNotifications.Calls.clear();
  FLogin.Calls.clear();
}

void TestDesktopBus::noServiceNoEffect() {
  // QTest calls cleanup again after this test; giving up a name twice does no harm, as the results
  // are not checked.
  cleanup();   // nobody answers on this bus
  const QDBusConnection client(QStringLiteral("program"));
  TDesktopNotify notify;
  notify.SetBus(client);
  notify.Notify(QStringLiteral("vconv"), QStringLiteral("nobody listens"));
  TSleepInhibit inhibit;
  inhibit.SetBus(client);
  inhibit.Acquire(QStringLiteral("no login manager"));
  // There is no event to wait for when nothing should happen, so error replies get 300 ms to
  // arrive.
  QTest::qWait(300);
  QVERIFY(!inhibit.Held());
  inhibit.Release();
  // Nor without any bus at all.
  TSleepInhibit unconnected;
  unconnected.SetBus(QDBusConnection(QStringLiteral("no such connection")));
  unconnected.Acquire(QStringLiteral("no bus"));
  QVERIFY(!unconnected.Held());
  QVERIFY(FLogin.Calls.isEmpty() && FNotifications.Calls.isEmpty());
}

void TestDesktopBus::notifyReachesTheService() {
  TDesktopNotify notify;
  notify.SetBus(QDBusConnection(QStringLiteral("program")));
  notify.Notify(QStringLiteral("视频转换"), QStringLiteral("转换结束: 成功 2 个, 失败 0 个"));
  QTRY_COMPARE(FNotifications.Calls.size(), 1);
  // The test passes only summary and body; the application name "vconv" is supplied by
  // TDesktopNotify.
  QCOMPARE(FNotifications.Calls.first(),
           (QStringList{"vconv", QStringLiteral("视频转换"), QStringLiteral("转换结束: 成功 2 个, 失败 0 个")}));
}

void TestDesktopBus::lockHeldUntilReleased() {
  TSleepInhibit inhibit;
  inhibit.SetBus(QDBusConnection(QStringLiteral("program")));
  QSignalSpy changed(&inhibit, &TSleepInhibit::HeldChanged);
  inhibit.Acquire(QStringLiteral("正在转换媒体文件"));
  inhibit.Acquire(QStringLiteral("asked twice"));   // one lock per run
  QTRY_VERIFY(inhibit.Held());
  // Comparing the whole list also shows that the second Acquire sent no call and did not replace
  // the first reason.
  QCOMPARE(FLogin.Calls, (QList<QStringList>{{"sleep:idle", "vconv", QStringLiteral("正在转换媒体文件"), "block"}}));
  QVERIFY(!FLogin.Released(0));
  inhibit.Release();
  QVERIFY(!inhibit.Held());
  // Checked without a retry: Release has to close the descriptor before it returns.
  QVERIFY(FLogin.Released(0));
  // One change when the lock arrived and one when it was released.
  QCOMPARE(changed.size(), 2);
}

void TestDesktopBus::releaseBeforeTheAnswerClosesTheLateLock() {
  TSleepInhibit inhibit;
  inhibit.SetBus(QDBusConnection(QStringLiteral("program")));
  // No event loop turns between Acquire and Release, and the fake answers in this same thread, so
  // Release runs before any lock exists.
  inhibit.Acquire(QStringLiteral("a short run"));
  inhibit.Release();   // the answer is still on its way
  QTRY_COMPARE(FLogin.Calls.size(), 1);
  QTRY_VERIFY(FLogin.Released(0));
  QVERIFY(!inhibit.Held());
}

void TestDesktopBus::runHoldsTheLockAndTellsHowItEnded() {
  // The list gets this profile as a raw pointer; being declared before the list, it is destroyed
  // after it.
  auto profile = std::make_unique<TProfile>();
  profile->Name = profile->FullName = QStringLiteral("TEST");
  profile->ExtName = QStringLiteral("avi");
  profile->VCodecDefault = QStringLiteral("MPEG4");
  auto v = std::make_unique<TVideoCodc>();
  v->Name = QStringLiteral("MPEG4");
  v->Codec = QStringLiteral("mpeg4");
  v->Size = QStringLiteral("320x240");
  v->Bitrate = QStringLiteral("1000K");
  v->FrameRate = QStringLiteral("25");
  profile->VideoCodecs.push_back(std::move(v));
  PfDataAdapter->SetOutputFolder(TestEnv::NewTempDir());

  TVideoListFrm list;
  // Both are pointed at the private bus before the run starts, so their calls land in the fakes.
  list.FDesktopNotify.SetBus(QDBusConnection(QStringLiteral("program")));
  list.FSleepInhibit->SetBus(QDBusConnection(QStringLiteral("program")));
  list.AddFiles({TestEnv::Fixture("silent.mp4"), TestEnv::Fixture("video.mp4")});
  QTRY_VERIFY_WITH_TIMEOUT(!list.Adding(), 60000);
  QCOMPARE(list.RowCount(), 2);
  list.SelectAll();
  PfDataAdapter->SetCurrentProfile(profile.get());
  list.Row(1)->Item()->OutExt = QStringLiteral("mp3");   // video only into MP3: fails when it starts
  MessageBoxWatcher boxes;
  // The spies are set up before StartConversion, so a signal sent early in the run is recorded
  // too.
  QSignalSpy ended(&list, &TVideoListFrm::RunEnded);
  QSignalSpy held(list.FSleepInhibit, &TSleepInhibit::HeldChanged);
  list.StartConversion();
  QVERIFY(ended.wait(120000));
  // The notice travels over the bus and may arrive after RunEnded, hence the retry.
  QTRY_COMPARE(FNotifications.Calls.size(), 1);
  QCOMPARE(FNotifications.Calls.first().at(2), QStringLiteral("转换结束: 成功 1 个, 失败 1 个"));
  // Two rows were converted, but the lock is asked for once per run, not once per file.
  QCOMPARE(FLogin.Calls.size(), 1);
  QTRY_VERIFY(FLogin.Released(0));
  QVERIFY(!list.FSleepInhibit->Held());
  // Taken while the run went on (the answer may come after a short run ended).
  QVERIFY(held.isEmpty() || held.first().first().toBool());
}

QTEST_MAIN(TestDesktopBus)
#include "test_desktop_bus.moc"
