// An exception that no handler catches is shown in a message box and the
// program goes on.
#include "MessageBoxWatcher.h"
#include "UnitApplication.h"

#include <QTimer>
#include <QtTest>
#include <stdexcept>

class TestErrorReport : public QObject {
  Q_OBJECT
 private slots:
  void uncaughtErrorIsShownAndTheLoopGoesOn() {
    MessageBoxWatcher boxes;
    bool after = false;
    QTimer::singleShot(0, this, [] { throw std::runtime_error("无法写入文件"); });
    QTimer::singleShot(50, this, [&] { after = true; });
    QTRY_VERIFY_WITH_TIMEOUT(after && !boxes.Texts.isEmpty(), 20000);
    QCOMPARE(boxes.Texts.first(), QString("无法写入文件"));
  }
};

int main(int argc, char **argv) {
  TVConvApplication app(argc, argv);
  TestErrorReport test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_error_report.moc"
