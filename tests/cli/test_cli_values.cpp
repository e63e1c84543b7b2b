// Choosing values on the command line stores what choosing on the
// parameter pages stores: the value behind a display text, the list's own
// spelling (the option builder reads "1000K", not "1000k"), and the values of
// another entry before the values chosen for it.
#include "EntyMediaInfo.h"
#include "UnitCliValues.h"
#include "UnitProfileAssign.h"

#include <QtTest>

namespace {
// Two video entries with different lists, plus one audio entry, let a test tell whose values were
// used. Texts and data are paired by position: "Original" is SizeItems[1], so it stands for
// SizeItemData[1], "ignore_me". The bitrate lists have no data list, so there the text itself is
// the value.
std::unique_ptr<TProfile> MakeProfile() {
  auto p = std::make_unique<TProfile>();
  p->UniqueId = "p1";
  p->FullName = "Profile";
  p->ExtName = "mp4";
  p->ExtNameItems = {"mp4", "mkv"};
  p->VCodecDefault = "H264";
  p->ACodecDefault = "AAC";
  auto v = std::make_unique<TVideoCodc>();
  v->Name = "H264";
  v->Codec = "libx264";
  v->Size = "320x240";
  v->Bitrate = "500K";
  v->SizeItems = QStringList{"320x240", "Original"};
  v->SizeItemData = QStringList{"320x240", "ignore_me"};
  v->BitrateItems = QStringList{"200K", "500K", "1000K"};
  v->Zoom = "stretch";
  v->ZoomItems = QStringList{"全屏拉伸", "保持比例(加黑边)", "保持比例(裁剪)"};
  v->ZoomItemData = QStringList{"stretch", "letterbox", "crop"};
  p->VideoCodecs.push_back(std::move(v));
  auto m = std::make_unique<TVideoCodc>();
  m->Name = "MPEG4";
  m->Codec = "mpeg4";
  // Differs from the H264 entry's 320x240, so the size alone shows which entry filled an item.
  // This entry has no size list either.
  m->Size = "ignore_me";
  m->Bitrate = "800K";
  m->BitrateItems = QStringList{"300K", "800K"};
  p->VideoCodecs.push_back(std::move(m));
  auto a = std::make_unique<TAudioCodc>();
  a->Name = "AAC";
  a->Codec = "aac";
  a->Bitrate = "128K";
  a->BitrateItems = QStringList{"64K", "128K"};
  a->ChannelsItems = QStringList{"Mono", "Stereo"};
  a->ChannelsItemData = QStringList{"1", "2"};
  p->AudioCodecs.push_back(std::move(a));
  return p;
}
}  // namespace

class TestCliValues : public QObject {
  Q_OBJECT
 private slots:
  // Each row names the option to set, the text typed for it and the value expected in the item.
  // For size, ext and zoom the expected value differs from the profile's own, so a choice that got
  // lost would fail the row.
  void storesTheValueAsThePagesDo_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("size by display text") << "size" << "original" << "ignore_me";
    QTest::newRow("size by value") << "size" << "IGNORE_ME" << "ignore_me";
    QTest::newRow("bitrate spelled as listed") << "vbitrate" << "1000k" << "1000K";
    // "high" and "low" go by position, so they rely on the list running upwards: 200K, 500K,
    // 1000K.
    QTest::newRow("high is the last") << "vbitrate" << "high" << "1000K";
    QTest::newRow("low is the first") << "vbitrate" << "Low" << "200K";
    // The item must hold the word "default", not the 500K that the entry carries.
    QTest::newRow("normal is the entry's own") << "vbitrate" << "normal" << "default";
    QTest::newRow("channels by text") << "channels" << "mono" << "1";
    QTest::newRow("channels by value") << "channels" << "2" << "2";
    QTest::newRow("ext with dot") << "ext" << ".MKV" << "mkv";
    QTest::newRow("zoom by display text") << "zoom" << "保持比例(加黑边)" << "letterbox";
    QTest::newRow("zoom by value") << "zoom" << "Crop" << "crop";
  }
  void storesTheValueAsThePagesDo() {
    QFETCH(QString, option);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto profile = MakeProfile();
    TCliOptions o;
    if (option == "size") o.Size = typed;
    if (option == "vbitrate") o.VBitrate = typed;
    if (option == "channels") o.Channels = typed;
    if (option == "ext") o.Ext = typed;
    if (option == "zoom") o.Zoom = typed;
    TCliChoices c;
    QString error;
    // Resolving reads only the profile and the options; the item comes into play afterwards. A
    // refusal puts its reason in error, which becomes the failure message.
    QVERIFY2(ResolveChoices(*profile, o, c, error), qPrintable(error));
    TMediaInfo item;
    // The profile's values go in first, so that the choices are laid over them.
    AssignProfileValues(item, profile.get());
    ApplyChoices(c, item);
    // OutExt is the fallback branch. A new option needs a branch here as well as an if above, or
    // its row is compared with the extension.
    const QString actual = option == "size" ? item.VSize
                           : option == "vbitrate" ? item.VBitrate
                           : option == "channels" ? item.AChannels
                           : option == "zoom"     ? item.VZoom
                                                  : item.OutExt;
    QCOMPARE(actual, stored);
  }

  // Another entry's values come first; a value chosen for it then applies,
  // and the aspect is emptied as the video page does.
  void anotherEntryTakesItsOwnValues() {
    auto profile = MakeProfile();
    TCliOptions o;
    o.VCodec = "mpeg4";
    o.VBitrate = "300K";
    o.Volume = "150";
    TCliChoices c;
    QString error;
    QVERIFY2(ResolveChoices(*profile, o, c, error), qPrintable(error));
    TMediaInfo item;
    AssignProfileValues(item, profile.get());
    // A non-empty aspect beforehand, or the check for an empty one below would prove nothing.
    item.VAspect = "16:9";
    ApplyChoices(c, item);
    QCOMPARE(item.VCodec, QString("mpeg4"));
    // No size was typed, so this comes from the MPEG4 entry, just as 128K below comes from the
    // untouched audio entry.
    QCOMPARE(item.VSize, QString("ignore_me"));
    QCOMPARE(item.VBitrate, QString("300K"));
    QCOMPARE(item.VAspect, QString());
    QCOMPARE(item.AVolume, 150);
    QCOMPARE(item.ABitrate, QString("128K"));

    // 1000K is the H264 entry's, not the MPEG4 entry's.
    o.VBitrate = "1000K";
    // o still names mpeg4, so the bitrate is looked up in that entry's list of 300K and 800K.
    QVERIFY(!ResolveChoices(*profile, o, c, error));
    QVERIFY2(error.contains("offers: 300K, 800K"), qPrintable(error));
  }
};

QTEST_GUILESS_MAIN(TestCliValues)
#include "test_cli_values.moc"
