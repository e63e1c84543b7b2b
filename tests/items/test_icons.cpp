// The drawn icons: every index of every list has a picture of its list's
// size, and the disabled twins are grey.
#include "UnitIcons.h"

#include <QImage>
#include <QtTest>
#include <functional>

namespace {
int OpaquePixels(const QImage &img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
  return n;
}
bool AllGrey(const QImage &img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = QColor::fromRgba(img.pixel(x, y));
      if (c.alpha() > 0 && c.saturation() > 10) return false;
    }
  return true;
}
}  // namespace

class TestIcons : public QObject {
  Q_OBJECT
 private slots:
  void everyIndexIsDrawn_data();
  void everyIndexIsDrawn();
  void outsideIndexes();
};

void TestIcons::everyIndexIsDrawn_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("size");
  QTest::addColumn<std::function<QPixmap(int, bool)>>("draw");
  QTest::newRow("Main43") << UnitIcons::Main43Count << 43
                          << std::function<QPixmap(int, bool)>([](int i, bool d) { return UnitIcons::Main43(i, d); });
  QTest::newRow("Main16") << UnitIcons::Main16Count << 16
                          << std::function<QPixmap(int, bool)>([](int i, bool) { return UnitIcons::Main16(i); });
  QTest::newRow("Control16") << UnitIcons::Control16Count << 16 << std::function<QPixmap(int, bool)>(
                                    [](int i, bool d) { return UnitIcons::Control16(i, d); });
  QTest::newRow("Main64") << UnitIcons::Main64Count << 64
                          << std::function<QPixmap(int, bool)>([](int i, bool) { return UnitIcons::Main64(i); });
  QTest::newRow("Category") << UnitIcons::CategoryCount << 24
                            << std::function<QPixmap(int, bool)>([](int i, bool) { return UnitIcons::Category(i); });
}

void TestIcons::everyIndexIsDrawn() {
  QFETCH(int, count);
  QFETCH(int, size);
  QFETCH(std::function<QPixmap(int, bool)>, draw);
  for (int i = 0; i < count; ++i) {
    const QImage normal = draw(i, false).toImage();
    QCOMPARE(normal.size(), QSize(size, size));
    QVERIFY2(OpaquePixels(normal) > size * size / 20, qPrintable(QStringLiteral("index %1 is blank").arg(i)));
    QVERIFY2(AllGrey(draw(i, true).toImage()) || draw(i, true).toImage() == normal,
             qPrintable(QStringLiteral("index %1").arg(i)));
  }
}

void TestIcons::outsideIndexes() {
  QVERIFY(UnitIcons::Main43(UnitIcons::Main43Count).isNull());
  QVERIFY(UnitIcons::Control16(-1).isNull());
  QCOMPARE(UnitIcons::Category(42).toImage(), UnitIcons::Category(0).toImage());
  QVERIFY(AllGrey(UnitIcons::Main43(8, true).toImage()));
  QVERIFY(!AllGrey(UnitIcons::Main43(8, false).toImage()));
  const QIcon pause = UnitIcons::Main43Icon(6);
  QVERIFY(pause.pixmap(43, 43, QIcon::Disabled).toImage() != pause.pixmap(43, 43, QIcon::Normal).toImage());
  QCOMPARE(UnitIcons::PlayBig().size(), QSize(70, 70));
}

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
