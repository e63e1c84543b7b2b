// The main window on small screens and at large scale factors: inside the
// screen's free area, resizable, every frame reachable. The same program runs
// on the default test screen and, from ctest, on a 1366x768 screen and on a
// 1920x1080 screen at scale factor 2, in the desktop's language (ctest runs
// it in Chinese and in English).
#include "FMMain.h"
#include "TestEnv.h"
#include "UnitLanguage.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

class TestWindowFit : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void placeInArea_data();
  void placeInArea();
  void windowFitsTheScreen();
  void largerWindowShowsMore();
};

void TestWindowFit::initTestCase() {
  const auto language = UnitLanguage::FromLocales(QLocale::system().uiLanguages());
  QVERIFY(UnitLanguage::Install(language));
  qInfo("language %s", qPrintable(UnitLanguage::Code(language)));
}

void TestWindowFit::placeInArea_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QSize>("wanted");
  QTest::addColumn<QMargins>("frame");
  QTest::addColumn<QRect>("placed");
  QTest::newRow("room to spare: centred") << QRect(0, 0, 1920, 1080) << QSize(1207, 720) << QMargins()
                                         << QRect(356, 180, 1207, 720);
  QTest::newRow("1366x768 with a panel") << QRect(0, 0, 1366, 740) << QSize(1207, 720) << QMargins(4, 24, 4, 4)
                                        << QRect(79, 24, 1207, 712);
  QTest::newRow("scale 2 on 1920x1080") << QRect(0, 0, 960, 540) << QSize(1207, 720) << QMargins(2, 20, 2, 2)
                                       << QRect(2, 20, 956, 518);
  QTest::newRow("second screen, panel on top") << QRect(1920, 30, 1280, 994) << QSize(1207, 720) << QMargins()
                                              << QRect(1956, 167, 1207, 720);
}

void TestWindowFit::placeInArea() {
  QFETCH(QRect, available);
  QFETCH(QSize, wanted);
  QFETCH(QMargins, frame);
  QFETCH(QRect, placed);
  const QRect got = TMainApp::PlaceInArea(available, wanted, frame);
  QCOMPARE(got, placed);
  QVERIFY(available.contains(got.marginsAdded(frame)));
}

void TestWindowFit::windowFitsTheScreen() {
  TMainApp window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.FramesCreated());
  const QRect available = window.screen()->availableGeometry();
  qInfo("screen %dx%d, scale %.1f, window %dx%d at %d,%d", available.width(), available.height(),
        window.screen()->devicePixelRatio(), window.frameGeometry().width(), window.frameGeometry().height(),
        window.frameGeometry().x(), window.frameGeometry().y());
  QVERIFY2(available.contains(window.frameGeometry()),
           qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.frameGeometry().x()).arg(window.frameGeometry().y())
                          .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
  // Resizable: the least size is below the screen, the largest above it.
  QVERIFY(window.minimumWidth() < window.maximumWidth());
  QVERIFY(window.minimumHeight() < window.maximumHeight());
  QVERIFY(window.minimumWidth() <= available.width() && window.minimumHeight() <= available.height());
  // Menus and tool bar are on the screen; what does not fit scrolls.
  QVERIFY(available.contains(window.menuBar()->mapToGlobal(QPoint(0, 0))));
  QVERIFY(available.contains(window.FToolBar->mapToGlobal(QPoint(0, 0))));
  const QSize client = window.clientMain->minimumSize();
  const QSize viewport = window.scrlbxMain->viewport()->size();
  QCOMPARE(window.scrlbxMain->horizontalScrollBar()->maximum() > 0, viewport.width() < client.width());
  QCOMPARE(window.scrlbxMain->verticalScrollBar()->maximum() > 0, viewport.height() < client.height());
  QVERIFY(window.close());
}

void TestWindowFit::largerWindowShowsMore() {
  TMainApp window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QSize least = window.clientMain->minimumSize();
  window.resize(least.width() + 200, least.height() + 150 + window.menuBar()->height());
  QTRY_VERIFY_WITH_TIMEOUT(window.clientMain->width() >= least.width() + 200, 20000);
  // The extra room goes to the list and the columns, not to empty space.
  QTRY_VERIFY_WITH_TIMEOUT(window.FVideoList->height() > 514 + 100, 20000);
  QVERIFY(window.close());
}

QTEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
