// The drawn icons: every index of every list has a picture of its list's
// size, and the disabled twins are grey.
#include "EntyAudioCodc.h"
#include "EntyProfile.h"
#include "EntyVideoCodc.h"
#include "UnitIcons.h"
#include "UnitProfileIcons.h"

#include <QImage>
#include <QtTest>
#include <functional>

namespace {
// Judges the drawn icons by their pixels and not against stored pictures: the right size, enough
// paint, grey when disabled, and different from one kind of profile to another. OpaquePixels and
// AllGrey do the measuring. The index test reaches every list through one function type taking an
// index and a disabled flag, so a single body serves them all; the profile tests build small
// records with MakeProfile and ask for their family, label and picture.
int OpaquePixels(const QImage &img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
  return n;
}
// A fully transparent picture also counts as grey, because no pixel is examined; everyIndexIsDrawn
// rules that out for the normal picture with OpaquePixels.
bool AllGrey(const QImage &img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = QColor::fromRgba(img.pixel(x, y));
      // Transparent pixels are passed over, since their stored colour is not seen. A saturation up
      // to 10 of 255 still counts as grey.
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
  void profileFamilies_data();
  void profileFamilies();
  void familiesLookDifferent();
};

void TestIcons::everyIndexIsDrawn_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("size");
  QTest::addColumn<std::function<QPixmap(int, bool)>>("draw");
  QTest::newRow("Main43") << UnitIcons::Main43Count << 43
                          << std::function<QPixmap(int, bool)>([](int i, bool d) { return UnitIcons::Main43(i, d); });
  // Main16 has no disabled form, so the lambda drops the flag and both calls give the same
  // picture. Main64 and Category are wrapped in the same way.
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
    // More than a twentieth of the area must be painted: for 43x43 that is 1849 / 20 = 92, so at
    // least 93 pixels.
    QVERIFY2(OpaquePixels(normal) > size * size / 20, qPrintable(QStringLiteral("index %1 is blank").arg(i)));
    // The disabled picture must be grey, or equal to the normal one for the lists that ignore the
    // flag.
    QVERIFY2(AllGrey(draw(i, true).toImage()) || draw(i, true).toImage() == normal,
             qPrintable(QStringLiteral("index %1").arg(i)));
  }
}

void TestIcons::outsideIndexes() {
  // The count itself is the first index past the end, so this is the nearest value that must give
  // a null picture.
  QVERIFY(UnitIcons::Main43(UnitIcons::Main43Count).isNull());
  QVERIFY(UnitIcons::Control16(-1).isNull());
  // Category does not return null for 42 as the two lists above do for their outside indexes; it
  // falls back to picture 0.
  QCOMPARE(UnitIcons::Category(42).toImage(), UnitIcons::Category(0).toImage());
  QVERIFY(AllGrey(UnitIcons::Main43(8, true).toImage()));
  // Index 8 must have colour when enabled, or the grey result just above would say nothing about
  // the flag.
  QVERIFY(!AllGrey(UnitIcons::Main43(8, false).toImage()));
  const QIcon pause = UnitIcons::Main43Icon(6);
  QVERIFY(pause.pixmap(43, 43, QIcon::Disabled).toImage() != pause.pixmap(43, 43, QIcon::Normal).toImage());
  QCOMPARE(UnitIcons::PlayBig().size(), QSize(70, 70));
}


namespace {
std::unique_ptr<TProfile> MakeProfile(const QString &catalog, const QString &name, const QString &ext, bool video) {
  auto p = std::make_unique<TProfile>();
  p->Catalog = catalog;
  p->Name = name;
  p->ExtName = ext;
  // An empty video list is what makes a profile sound only. M4A in the "common" catalog is
  // therefore Audio, while MP4 in the same catalog is Video.
  if (video) p->VideoCodecs.push_back(std::make_unique<TVideoCodc>());
  p->AudioCodecs.push_back(std::make_unique<TAudioCodc>());
  return p;
}
using UnitProfileIcons::TFamily;
}  // namespace

// Lets QTest store the enum in a column and fetch it again; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(UnitProfileIcons::TFamily)

void TestIcons::profileFamilies_data() {
  QTest::addColumn<QString>("catalog");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<bool>("video");
  QTest::addColumn<TFamily>("family");
  QTest::addColumn<QString>("label");
  QTest::newRow("mp4") << "common" << "MP4" << "mp4" << true << TFamily::Video << "MP4";
  QTest::newRow("mkv, hd") << "hd" << "MKV" << "mkv" << true << TFamily::Video << "MKV";
  // The label is DVD although the extension is mpg. The phone, tablet, player and console rows get
  // their extension in capitals: PSP with mp4 is labelled MP4.
  QTest::newRow("dvd") << "disc" << "DVD" << "mpg" << true << TFamily::Disc << "DVD";
  QTest::newRow("phone") << "phone" << "Phone" << "mp4" << true << TFamily::Phone << "MP4";
  QTest::newRow("tablet") << "tablet" << "Pad" << "mp4" << true << TFamily::Tablet << "MP4";
  QTest::newRow("player") << "player" << "MP5" << "avi" << true << TFamily::Player << "AVI";
  QTest::newRow("console") << "console" << "PSP" << "mp4" << true << TFamily::Console << "MP4";
  QTest::newRow("mp3") << "audio" << "MP3" << "mp3" << false << TFamily::Audio << "MP3";
  QTest::newRow("sound only elsewhere") << "common" << "M4A" << "m4a" << false << TFamily::Audio << "M4A";
}

void TestIcons::profileFamilies() {
  QFETCH(QString, catalog);
  QFETCH(QString, name);
  QFETCH(QString, ext);
  QFETCH(bool, video);
  QFETCH(TFamily, family);
  QFETCH(QString, label);
  const auto profile = MakeProfile(catalog, name, ext, video);
  QCOMPARE(UnitProfileIcons::FamilyOf(*profile), family);
  QCOMPARE(UnitProfileIcons::LabelOf(*profile), label);
  const QPixmap picture = UnitProfileIcons::Picture(profile.get(), 42, 2.0);
  QCOMPARE(picture.size(), QSize(84, 84));   // sharp at scale 2
  // Dividing 84 device pixels by the ratio of 2 gives 42 again, so a sharper picture takes no more
  // room in the layout.
  QCOMPARE(picture.deviceIndependentSize(), QSizeF(42, 42));
}

// MP4, DVD, a phone and MP3 no longer share one picture.
void TestIcons::familiesLookDifferent() {
  const auto mp4 = MakeProfile("common", "MP4", "mp4", true);
  const auto dvd = MakeProfile("disc", "DVD", "mpg", true);
  const auto phone = MakeProfile("phone", "Phone", "mp4", true);
  const auto mp3 = MakeProfile("audio", "MP3", "mp3", false);
  // The same catalog and family as mp4, so only the name and extension are left to make the two
  // pictures differ.
  const auto mkv = MakeProfile("common", "MKV", "mkv", true);
  QList<QImage> images;
  for (const TProfile *p : {mp4.get(), dvd.get(), phone.get(), mp3.get(), mkv.get()})
    images << UnitProfileIcons::Picture(p, 36).toImage();
  // Compares each pair once; five pictures give ten comparisons.
  for (int i = 0; i < images.size(); ++i) {
    QVERIFY(!images[i].isNull());
    for (int j = i + 1; j < images.size(); ++j) QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("%1 = %2").arg(i).arg(j)));
  }
}

// The pictures are QPixmaps, which need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestIcons)
#include "test_icons.moc"
