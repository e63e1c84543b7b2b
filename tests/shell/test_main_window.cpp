// Start-up objects, layout, folders from the working directory, exit.
#include "FMMain.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QEventLoop>
#include <QSplitter>
#include <QtTest>

// Builds a fresh main window in each test and checks it from construction to exit. Constructing
// the window fills the globals PfDataAdapter, PFTools and MainApp, which the tests read directly.
// One test leaves through an accepted close, which clears the first two, and another ends the
// event loop with the window still showing.
class TestMainWindow : public QObject {
  Q_OBJECT
 private slots:
  void createsHubToolsAndLayout();
  void foldersComeFromTheWorkingDirectory();
  void exitCommandEndsTheLoop();
};

void TestMainWindow::createsHubToolsAndLayout() {
  TMainApp window;
  QVERIFY(PfDataAdapter);
  QVERIFY(PFTools);
  QCOMPARE(MainApp, &window);
  QVERIFY(!window.windowTitle().isEmpty());
  QCOMPARE(window.clientMain->minimumSize(), QSize(980, 690));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.FramesCreated());
  QCOMPARE(window.panelContent->geometry().top(), 62);
  QCOMPARE(window.panelPlay->width(), 236);
  QCOMPARE(window.spltrMain->handleWidth(), 3);
  QVERIFY(window.FToolBar && window.FVideoList && window.FCtrlPanel && window.FQuickParams &&
          window.FPlayControl && window.FAllParams);
  QCOMPARE(window.FToolBar->geometry().top(), 0);
  // The open dialog's filter: five entries, all media first.
  QVERIFY(TMainApp::OpenDialogFilter().startsWith("Video/Audio/Picture Files|*.3GP;*.ASF;"));
  // Names and patterns alternate between bars, so five entries make ten fields and nine
  // separators.
  QCOMPARE(TMainApp::OpenDialogFilter().count('|'), 9);
  QVERIFY(window.close());
  QCOMPARE(PfDataAdapter, nullptr);   // the close check frees the hub and the tools
  QCOMPARE(PFTools, nullptr);
}

void TestMainWindow::foldersComeFromTheWorkingDirectory() {
  const QString old = QDir::currentPath();
  const QString elsewhere = TestEnv::NewTempDir();
  QVERIFY(QDir::setCurrent(elsewhere));
  MessageBoxWatcher boxes;   // the catalog is missing there: its error box is answered
  {
    // Built after the directory change because its folders derive from the current path; the inner
    // scope destroys it before the old path returns.
    TMainApp window;
    // Canonical paths on both sides keep symbolic links or a trailing slash from failing the
    // comparison.
    QCOMPARE(QDir(PfDataAdapter->AppFolder).canonicalPath(), QDir(elsewhere).canonicalPath());
    QCOMPARE(PfDataAdapter->ProfileFolder(), PfDataAdapter->AppFolder + "Profile/");
    QCOMPARE(PfDataAdapter->LibraryFolder(), PfDataAdapter->AppFolder + "LibAV");
    QVERIFY(PfDataAdapter->DataService->General->Categories.empty());
  }
  QDir::setCurrent(old);
}

void TestMainWindow::exitCommandEndsTheLoop() {
  TMainApp window;
  window.show();
  QEventLoop loop;
  // The zero timer fires once exec() is running, so the exit command has a loop to end.
  QTimer::singleShot(0, &window, [&] { window.ExitProgram(); });
  QTimer failsafe;
  failsafe.setSingleShot(true);
  // Code 99 tells a timeout from the expected 0, so a hang fails the test after 20 seconds.
  connect(&failsafe, &QTimer::timeout, &loop, [&] { loop.exit(99); });
  failsafe.start(20000);
  QCOMPARE(loop.exec(), 0);
  QVERIFY(window.isVisible());   // no close check ran
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
