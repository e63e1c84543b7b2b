// The catalog loader over small catalogs written into temp folders: strength
// of every read, the overrides, containers by position, first occurrence,
// and where loading stops (and what stays registered) when a file is bad.
#include "MessageBoxWatcher.h"
#include "CatalogFixture.h"
#include "TestEnv.h"
#include "UnitPfDataService.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>

namespace {

// Decodes the literals as UTF-8 so that the Chinese ones equal what the loader read. The call's
// parentheses also keep the commas of the braced list from splitting the arguments of QCOMPARE.
QStringList L(std::initializer_list<const char *> items) {
  QStringList l;
  for (const char *s : items) l << QString::fromUtf8(s);
  return l;
}

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test of
// its own: it fills the table for the slot of the same name, which then runs once per row.
class TestCatalogLoader : public QObject {
  Q_OBJECT
 private slots:
  void readsEveryField();
  void emptyCatalogAndEmptyCategory();
  void twoEntriesOnOneCodecFile();
  void codecFileWithoutVcodec();
  void overrides();
  void h264Element_data();
  void h264Element();
  void pixelFormatElement_data();
  void pixelFormatElement();
  void firstOccurrenceCounts();
  void encodingFromDeclaration();
  void failures_data();
  void failures();
  void errorShownInMessageBox();
};

// Loads the base catalog with two changes: a1 gains an empty metadata element and a2 loses both
// its codec blocks. The expected values are those written in BaseCatalog and Profile, so a change
// to a text there has to be repeated here.
void TestCatalogLoader::readsEveryField() {
  TFiles files = BaseCatalog();
  Replace(files, "profiles/a1.xml", "</profile>", "<metadata/></profile>");
  Replace(files, "profiles/a2.xml", kVideoEntries, "");
  TLoad c(files);
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));
  QVERIFY(c.Reported.isEmpty());
  // index + 5 profiles + 4 profiles with two codec files each
  QCOMPARE(c.Service.FilesParsed, 1 + 5 + 4 * 2);
  const TGeneral &g = *c.Service.General;
  QCOMPARE(g.Name, QString("测试目录"));
  QCOMPARE(int(g.Categories.size()), 2);
  QCOMPARE(g.Categories[1]->Name, QString("second"));
  QCOMPARE(g.Categories[1]->Icon, QString("1"));
  QCOMPARE(g.Categories[1]->ViewName, QString("第二类"));
  QCOMPARE(int(g.Categories[1]->Profiles.size()), 3);

  const TProfile &p = c.P(0, 0);
  QCOMPARE(p.UniqueId, QString("a1"));
  QCOMPARE(p.Name, QString("a1"));
  QCOMPARE(p.FullName, QString("全名 a1"));
  QCOMPARE(p.Desc, QString("说明 a1"));
  QCOMPARE(p.Icon, QString("mp4"));
  QCOMPARE(p.Catalog, QString("c"));
  // The attribute reads "mp4, mkv" with a blank after the comma, so this also checks that list
  // items are trimmed.
  QCOMPARE(p.ExtNameItems, L({"mp4", "mkv"}));
  QCOMPARE(p.ExtName, QString("mp4"));
  QCOMPARE(p.VCodecDefault, QString("V"));
  QCOMPARE(p.ACodecDefault, QString("A"));
  // The element is empty, so its presence alone sets the flag; b1 has no such element and stays
  // false.
  QVERIFY(p.Metadata);
  QVERIFY(!c.P(1, 0).Metadata);

  const TVideoCodc &v = c.V();
  QCOMPARE(v.Name, QString("V"));
  QCOMPARE(v.Codec, QString("libx264"));
  // SizeItems and SizeItemData are parallel lists: the label "原始" at index 0 stands for the value
  // "ignore_me" at index 0. Size holds the value, not the label.
  QCOMPARE(*v.SizeItems, L({"原始", "640x480"}));
  QCOMPARE(*v.SizeItemData, L({"ignore_me", "640x480"}));
  QCOMPARE(v.Size, QString("ignore_me"));
  // Without an override in the profile's entry, the default equals the text of the codec file's
  // element. The overrides test shows the other case, where it is left empty.
  QCOMPARE(v.SizeDefault, QString("ignore_me"));
  QCOMPARE(*v.BitrateItems, L({"500K", "1000K"}));
  QCOMPARE(v.Bitrate, QString("1000K"));
  QCOMPARE(v.BitrateDefault, QString("1000K"));
  QCOMPARE(*v.FrameRateItemData, L({"ignore_me", "25"}));
  QCOMPARE(v.FrameRate, QString("25"));
  QCOMPARE(v.FrameRateDefault, QString("25"));
  QCOMPARE(*v.ZoomItemData, L({"stretch", "letterbox"}));
  QCOMPARE(v.Zoom, QString("stretch"));
  QCOMPARE(*v.AspectItems, L({"原始", "16:9"}));
  QCOMPARE(v.Aspect, QString("ignore_me"));
  QCOMPARE(*v.LevelItems, L({"3.0", "4.0"}));
  QCOMPARE(v.Level, QString("3.0"));
  QVERIFY(v.SameQuality);   // any non-empty text, even "0", is on
  QVERIFY(!v.Pass);         // only an empty text is off

  const TAudioCodc &a = c.A();
  QCOMPARE(a.Name, QString("A"));
  QCOMPARE(a.Codec, QString("aac"));
  QCOMPARE(*a.BitrateItems, L({"64K", "128K"}));
  QCOMPARE(a.Bitrate, QString("128K"));
  QCOMPARE(a.BitrateDefault, QString("128K"));
  QCOMPARE(*a.SampleRateItems, L({"22050", "44100"}));
  QCOMPARE(a.SampleRate, QString("44100"));
  QCOMPARE(*a.ChannelsItems, L({"单声道", "立体声"}));
  QCOMPARE(*a.ChannelsItemData, L({"1", "2"}));
  QCOMPARE(a.Channels, QString("2"));
  QCOMPARE(a.ChannelsDefault, QString("2"));
  QCOMPARE(*a.CbrOrVbrItems, L({"cbr", "vbr"}));
  QCOMPARE(a.CbrOrVbr, QString("cbr"));
  QCOMPARE(*a.VbrQualityItems, L({"1", "2", "3"}));
  // An empty text is accepted here although the element lists items, and it yields an empty value
  // instead of the first item.
  QCOMPARE(a.VbrQuality, QString());

  // A profile with neither vcodec nor acodec has no entries.
  QVERIFY(c.P(0, 1).VideoCodecs.empty());
  QVERIFY(c.P(0, 1).AudioCodecs.empty());
  QVERIFY(c.P(0, 1).VCodecDefault.isEmpty());
}

// Tag names of the root and of the category do not matter here: g and k load like general and
// category. Neither index refers to a profile, so general.xml is enough for a successful load.
void TestCatalogLoader::emptyCatalogAndEmptyCategory() {
  TFiles files;
  files["general.xml"] = Xml("<g><name>n</name><catalog/></g>");
  TLoad empty(files);
  QVERIFY(empty.Ok);
  QCOMPARE(empty.Service.General->Name, QString("n"));
  QVERIFY(empty.Service.General->Categories.empty());

  files["general.xml"] = Xml("<g><name>n</name><catalog>\n <k name=\"x\" icon=\"3\" viewname=\"空\"/>\n</catalog></g>");
  TLoad oneEmpty(files);
  QVERIFY(oneEmpty.Ok);
  // A category without children is still registered, with its attributes read and an empty profile
  // list.
  QCOMPARE(int(oneEmpty.Service.General->Categories.size()), 1);
  QVERIFY(oneEmpty.Service.General->Categories[0]->Profiles.empty());
}

// Two entries of one profile point at the same codec file. They must become two separate objects
// with equal contents, so that a change to one entry cannot show up in the other.
void TestCatalogLoader::twoEntriesOnOneCodecFile() {
  TFiles files = BaseCatalog();
  Replace(files, "profiles/a1.xml", "<entry href=\"vcodec\\v.xml\" name=\"V\"/>",
          "<entry href=\"vcodec\\v.xml\" name=\"V\"/><other href=\"vcodec\\v.xml\" name=\"W\"/>");
  TLoad c(files);
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));
  const TProfile &p = c.P(0, 0);
  QCOMPARE(int(p.VideoCodecs.size()), 2);
  const TVideoCodc &v1 = *p.VideoCodecs[0], &v2 = *p.VideoCodecs[1];
  QVERIFY(&v1 != &v2);
  QCOMPARE(v2.Name, QString("W"));   // entries are read by position, any tag
  QCOMPARE(v1.Codec, v2.Codec);
  QCOMPARE(*v1.SizeItemData, *v2.SizeItemData);
  QCOMPARE(v1.Bitrate, v2.Bitrate);
  QCOMPARE(*v1.ZoomItems, *v2.ZoomItems);
  // The index, 5 profiles and 5 * 2 codec files make 16, and the second video entry of a1 adds one
  // more, 17. A cache for codec files would lower this count and break the check.
  QCOMPARE(c.Service.FilesParsed, 1 + 5 + 5 * 2 + 1);   // the codec file is parsed again
}

// A codec file may lack its vcodec element as long as the profile's entry supplies the codec.
// Three loads cover an entry with a codec, with an empty one and with none, of which the last must
// fail.
void TestCatalogLoader::codecFileWithoutVcodec() {
  TFiles files = BaseCatalog();
  files["vcodec/bare.xml"] = Xml("<c><something/></c>");
  Replace(files, "profiles/a1.xml", "<entry href=\"vcodec\\v.xml\" name=\"V\"/>",
          "<entry href=\"vcodec\\bare.xml\" name=\"V\"><codec>mpeg4</codec>"
          "<size items=\"小\" item_data=\"320x240\">320x240</size></entry>");
  TLoad with(files);
  QVERIFY2(with.Ok, qPrintable(with.Service.LastErrorText));
  const TVideoCodc &v = with.V();
  QCOMPARE(v.Codec, QString("mpeg4"));
  QCOMPARE(*v.SizeItemData, L({"320x240"}));
  QCOMPARE(v.Size, QString("320x240"));
  // Elements found neither in the codec file nor in the entry leave their lists null, so a reader
  // has to test the pointer before using it. A null list differs from an empty one, as the
  // overrides test shows.
  QVERIFY(!v.BitrateItems && !v.FrameRateItems && !v.ZoomItems && !v.AspectItems && !v.LevelItems);
  QVERIFY(v.Zoom.isEmpty());

  // An empty codec override is allowed: the name is then empty.
  TFiles emptyOverride = files;
  Replace(emptyOverride, "profiles/a1.xml", "<codec>mpeg4</codec>", "<codec/>");
  TLoad e(emptyOverride);
  QVERIFY2(e.Ok, qPrintable(e.Service.LastErrorText));
  QCOMPARE(e.V().Codec, QString());

  // The edit for the empty override went into a copy, so files still holds the mpeg4 element and
  // this Replace can find it.
  Replace(files, "profiles/a1.xml", "<codec>mpeg4</codec>", "");
  TLoad without(files);
  QVERIFY(!without.Ok);
  // The error has to name the codec file, although the codec could also have been given in the
  // profile's entry.
  QVERIFY2(without.Service.LastErrorText.contains("bare.xml"), qPrintable(without.Service.LastErrorText));
  QVERIFY(without.Service.LastErrorText.contains("codec"));
}

// An element inside an entry sets the value and clears the default, even when its text is empty.
// Its lists replace those of the codec file if the needed attributes are there: items and
// item_data together for size and frame_rate, items alone for bitrate and sample_rate. Otherwise
// the codec file's lists stay.
void TestCatalogLoader::overrides() {
  TFiles files = BaseCatalog();
  files["vcodec/nosize.xml"] = Xml("<c><vcodec><codec>mpeg4</codec>"
                                   "<frame_rate items=\"a,b\" item_data=\"15,30\">30</frame_rate></vcodec></c>");
  files["vcodec/bare_size.xml"] = Xml("<c><vcodec><codec>mpeg4</codec><size>640x360</size></vcodec></c>");
  // The four video entries of b1 are named after their place, so name "3" is c.V(1, 0, 2). Entries
  // 1 and 3 share v.xml and so show that overrides of one do not leak into the other.
  Replace(files, "profiles/b1.xml", kVideoEntries,
          " <vcodec default=\"1\">\n"
          "  <e href=\"vcodec\\v.xml\" name=\"1\"><size items=\"只有显示\">320x240</size>"
          "<bitrate>2000K</bitrate><frame_rate items=\"x\">ignore_me</frame_rate></e>\n"
          "  <e href=\"vcodec\\nosize.xml\" name=\"2\"><size items=\"a\">160x120</size>"
          "<frame_rate items=\"p,q\" item_data=\"24,50\"></frame_rate></e>\n"
          "  <e href=\"vcodec\\v.xml\" name=\"3\"><size items=\"a,b\" item_data=\"1x1,2x2\"/>"
          "<bitrate items=\"\">9K</bitrate></e>\n"
          "  <e href=\"vcodec\\bare_size.xml\" name=\"4\"/>\n"
          " </vcodec>\n"
          " <acodec default=\"A\">\n"
          "  <e href=\"acodec\\a.xml\" name=\"A\"><bitrate items=\"32K,48K\">48K</bitrate>"
          "<sample_rate>8000</sample_rate></e>\n"
          " </acodec>\n");
  TLoad c(files);
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));

  // size override with only items: lists from the codec file, value from the override
  const TVideoCodc &v1 = c.V(1, 0, 0);
  QCOMPARE(*v1.SizeItemData, L({"ignore_me", "640x480"}));
  QCOMPARE(v1.Size, QString("320x240"));
  QVERIFY(v1.SizeDefault.isEmpty());
  QCOMPARE(*v1.BitrateItems, L({"500K", "1000K"}));   // bitrate override without items
  // The value 2000K is not among 500K and 1000K and still loads: an override is not checked
  // against the list that remains in force.
  QCOMPARE(v1.Bitrate, QString("2000K"));
  QVERIFY(v1.BitrateDefault.isEmpty());
  QCOMPARE(*v1.FrameRateItemData, L({"ignore_me", "25"}));   // only one attribute: codec file's lists
  QCOMPARE(v1.FrameRate, QString("ignore_me"));
  QVERIFY(v1.FrameRateDefault.isEmpty());

  // ...and none when the codec file has no size element; an empty override text is the value
  const TVideoCodc &v2 = c.V(1, 0, 1);
  QVERIFY(!v2.SizeItems && !v2.SizeItemData);
  QCOMPARE(v2.Size, QString("160x120"));
  // Here both attributes are present, so 24 and 50 replace the codec file's 15 and 30.
  QCOMPARE(*v2.FrameRateItemData, L({"24", "50"}));
  QCOMPARE(v2.FrameRate, QString());
  QVERIFY(v2.FrameRateDefault.isEmpty());

  // both size attributes replace the lists; an empty items replaces the bitrate list
  const TVideoCodc &v3 = c.V(1, 0, 2);
  QCOMPARE(*v3.SizeItemData, L({"1x1", "2x2"}));
  QCOMPARE(v3.Size, QString());
  // The pointer is tested first because an absent list is null. An items attribute that is present
  // but empty gives a list with no entries, which is not the same as leaving the attribute out,
  // where 500K and 1000K would stay.
  QVERIFY(v3.BitrateItems && v3.BitrateItems->isEmpty());
  QCOMPARE(v3.Bitrate, QString("9K"));

  // a size element without attributes gives empty (not absent) lists
  const TVideoCodc &v4 = c.V(1, 0, 3);
  QVERIFY(v4.SizeItems && v4.SizeItems->isEmpty() && v4.SizeItemData && v4.SizeItemData->isEmpty());
  QCOMPARE(v4.Size, QString("640x360"));
  // The codec file has no bitrate element and the entry overrides none, so this list is null,
  // unlike the size lists above it.
  QVERIFY(!v4.BitrateItems);

  const TAudioCodc &a = c.A(1, 0, 0);
  QCOMPARE(*a.BitrateItems, L({"32K", "48K"}));
  QCOMPARE(a.Bitrate, QString("48K"));
  QVERIFY(a.BitrateDefault.isEmpty());
  QCOMPARE(*a.SampleRateItems, L({"22050", "44100"}));
  // As with video, the override's 8000 stands although the codec file lists just 22050 and 44100.
  QCOMPARE(a.SampleRate, QString("8000"));
  QVERIFY(a.SampleRateDefault.isEmpty());
  QCOMPARE(a.Channels, QString("2"));   // channels cannot be overridden
}

// <h264 profile level>: the entry's element replaces the codec file's
// whole; without either the entry names no profile and no level.
void TestCatalogLoader::h264Element_data() {
  // The first two columns hold XML to insert, an empty string meaning no element; the last two
  // hold the expected result, where an empty string means nothing was named.
  QTest::addColumn<QString>("inCodecFile");
  QTest::addColumn<QString>("inEntry");
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("level");
  QTest::newRow("absent") << "" << "" << "" << "";
  QTest::newRow("codec file") << "<h264 profile=\"high\" level=\"4.1\"/>" << "" << "high" << "4.1";
  QTest::newRow("entry") << "" << "<h264 profile=\"baseline\" level=\"3.0\"/>" << "baseline" << "3.0";
  // The entry gives a level but no profile. The expected profile is empty and not "high", since
  // the two elements are not merged attribute by attribute.
  QTest::newRow("entry replaces the codec file's")
      << "<h264 profile=\"high\" level=\"4.1\"/>" << "<h264 level=\"1b\"/>" << "" << "1b";
  QTest::newRow("letter case kept") << "<h264 profile=\"Main\"/>" << "" << "Main" << "";
}

namespace {
// The base catalog with elements added to the codec file of entry "V" and to the entry itself.
TFiles WithCodecElements(const QString &inCodecFile, const QString &inEntry) {
  TFiles files = BaseCatalog();
  // The text goes in right behind the pass element, on the same line, so the elements before it
  // keep their line numbers in error texts.
  Replace(files, "vcodec/v.xml", "<pass></pass>", "<pass></pass>" + inCodecFile);
  // With an empty inEntry this gives an entry with no children, which loads like the self-closing
  // one it replaces. Only a1 is changed, so the tests look at c.V(), its first video entry.
  Replace(files, "profiles/a1.xml", "<entry href=\"vcodec\\v.xml\" name=\"V\"/>",
          "<entry href=\"vcodec\\v.xml\" name=\"V\">" + inEntry + "</entry>");
  return files;
}

}  // namespace

void TestCatalogLoader::h264Element() {
  QFETCH(QString, inCodecFile);
  QFETCH(QString, inEntry);
  QFETCH(QString, profile);
  QFETCH(QString, level);
  TLoad c(WithCodecElements(inCodecFile, inEntry));
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));
  QCOMPARE(c.V().H264Profile, profile);
  QCOMPARE(c.V().H264Level, level);
  QCOMPARE(c.V().Level, QString("3.0"));   // the level element is read as before
}

// <pixel_format>: the entry's element replaces the codec file's.
void TestCatalogLoader::pixelFormatElement_data() {
  QTest::addColumn<QString>("inCodecFile");
  QTest::addColumn<QString>("inEntry");
  QTest::addColumn<QString>("pixelFormat");
  QTest::newRow("absent") << "" << "" << "";
  QTest::newRow("codec file") << "<pixel_format>yuv420p10le</pixel_format>" << "" << "yuv420p10le";
  QTest::newRow("entry") << "" << "<pixel_format>yuv420p</pixel_format>" << "yuv420p";
  // An empty element in the entry counts as an override: it clears yuv420p10le and does not fall
  // back to it.
  QTest::newRow("entry replaces the codec file's")
      << "<pixel_format>yuv420p10le</pixel_format>" << "<pixel_format/>" << "";
}

void TestCatalogLoader::pixelFormatElement() {
  QFETCH(QString, inCodecFile);
  QFETCH(QString, inEntry);
  TLoad c(WithCodecElements(inCodecFile, inEntry));
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));
  // QTEST compares against the column named by its second argument, so that column needs no
  // QFETCH.
  QTEST(c.V().PixelFormat, "pixelFormat");
}

// Two loads are needed. In the first, the empty catalog placed ahead of the full one wins, so no
// profile is reached and the doubled elements in a1.xml and v.xml go unread. The second leaves the
// index alone and checks those.
void TestCatalogLoader::firstOccurrenceCounts() {
  TFiles files = BaseCatalog();
  Replace(files, "profiles/a1.xml", "<name>a1</name>", "<name>first</name><name>second</name>");
  Replace(files, "vcodec/v.xml", "<codec>libx264</codec>", "<codec>libx264</codec><codec>mpeg4</codec>");
  Replace(files, "general.xml", "<name>测试目录</name>", "<name>测试目录</name><catalog/>");
  TLoad c(files);
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));
  QVERIFY(c.Service.General->Categories.empty());   // the first, empty catalog counts
  TFiles second = BaseCatalog();
  Replace(second, "profiles/a1.xml", "<name>a1</name>", "<name>first</name><name>second</name>");
  Replace(second, "vcodec/v.xml", "<codec>libx264</codec>", "<codec>libx264</codec><codec>mpeg4</codec>");
  TLoad d(second);
  QVERIFY2(d.Ok, qPrintable(d.Service.LastErrorText));
  QCOMPARE(d.P(0, 0).Name, QString("first"));
  QCOMPARE(d.V().Codec, QString("libx264"));
}

// The bytes are written out by hand because Xml would declare UTF-8 and encode accordingly. If the
// loader ignored the declaration, the lone byte 0xE9 would be a decoding error or a wrong
// character.
void TestCatalogLoader::encodingFromDeclaration() {
  TFiles files = BaseCatalog();
  // ISO-8859-1 bytes: "é" is the single byte 0xE9, invalid as UTF-8.
  files["profiles/a1.xml"] = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                        "<p unique_id=\"a1\"><name>caf\xE9</name><full_name>f</full_name>"
                                        "<desc>d</desc><icon>i</icon><catalog>c</catalog>"
                                        "<ext_name items=\"mp4\">mp4</ext_name></p>");
  TLoad c(files);
  QVERIFY2(c.Ok, qPrintable(c.Service.LastErrorText));
  // C3 A9 is the UTF-8 form of the same character, so both sides compare as one decoded string.
  QCOMPARE(c.P(0, 0).Name, QString::fromUtf8("caf\xC3\xA9"));
}

// Each row changes one file of the base catalog (or removes it); loading
// must fail with a text naming the bad file, keeping exactly the categories
// that were complete before the error.
void TestCatalogLoader::failures_data() {
  // The columns file, from and to go to Replace unchanged, so from must occur in that file of the
  // base catalog. The column errorMentions is a part of the error text, not the whole of it.
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  // The catalog has two categories, and one is registered once its profiles have loaded. A fault
  // met in the first leaves 0; one in b1, b2 or b3 leaves 1, even if other profiles of the second
  // category were already read.
  QTest::addColumn<int>("categoriesKept");
  QTest::addColumn<QString>("errorMentions");

  QTest::newRow("empty desc, 3rd profile of 2nd category") << "profiles/b3.xml" << "<desc>说明 b3</desc>"
                                                           << "<desc></desc>" << 1 << "b3.xml";
  QTest::newRow("absent desc") << "profiles/a2.xml" << "<desc>说明 a2</desc>" << "" << 0 << "desc";
  QTest::newRow("comment inside the catalog") << "general.xml" << "<catalog>" << "<catalog><!-- c -->" << 0
                                              << "general.xml";
  QTest::newRow("comment inside a category")
      << "general.xml" << "<p href=\"profiles\\b2.xml\"/>" << "<!-- c --><p href=\"profiles\\b2.xml\"/>" << 1
      << "comment";
  QTest::newRow("processing instruction inside vcodec")
      << "profiles/b1.xml" << "<vcodec default=\"V\">" << "<vcodec default=\"V\"><?pi x?>" << 1 << "b1.xml";
  QTest::newRow("comment inside acodec")
      << "profiles/a1.xml" << "<acodec default=\"A\">" << "<acodec default=\"A\"><!-- c -->" << 0 << "a1.xml";
  QTest::newRow("text inside a container") << "general.xml" << "<catalog>" << "<catalog>words" << 0 << "text";
  QTest::newRow("element inside a text") << "profiles/a1.xml" << "<full_name>全名 a1</full_name>"
                                         << "<full_name>全名 <b>a1</b></full_name>" << 0 << "full_name";
  QTest::newRow("comment inside a text") << "vcodec/v.xml" << "<codec>libx264</codec>"
                                         << "<codec>libx264<!-- c --></codec>" << 0 << "v.xml";
  // The pass element may be empty, but being optional does not excuse child elements in it.
  QTest::newRow("mixed content in an optional text") << "vcodec/v.xml" << "<pass></pass>" << "<pass>x<y/></pass>"
                                                     << 0 << "pass";
  // Replace changes the start and the end tag, so the index stays well-formed and fails for the
  // missing element alone.
  QTest::newRow("no catalog element") << "general.xml" << "catalog>" << "katalog>" << 0 << "<catalog> is missing";
  QTest::newRow("empty catalog name") << "general.xml" << "<name>测试目录</name>" << "<name/>" << 0 << "name";
  QTest::newRow("empty viewname") << "general.xml" << "viewname=\"第二类\"" << "viewname=\"\"" << 1 << "viewname";
  QTest::newRow("absent icon") << "general.xml" << "icon=\"0\"" << "" << 0 << "icon";
  QTest::newRow("absent profile href") << "general.xml" << "<p href=\"profiles\\a2.xml\"/>" << "<p/>" << 0 << "href";
  QTest::newRow("missing profile file") << "general.xml" << "profiles\\b2.xml" << "profiles\\nothere.xml" << 1
                                        << "nothere.xml";
  QTest::newRow("profile not well-formed") << "profiles/b2.xml" << "</profile>" << "" << 1 << "b2.xml";
  // The categories stand before the broken end tag, yet none is kept: the index has to parse as a
  // whole before the first category is registered.
  QTest::newRow("index not well-formed") << "general.xml" << "</general>" << "</generall>" << 0 << "general.xml";
  QTest::newRow("absent unique_id") << "profiles/a1.xml" << "unique_id=\"a1\"" << "" << 0 << "unique_id";
  QTest::newRow("absent ext_name") << "profiles/b1.xml" << "<ext_name items=\"mp4, mkv\">mp4</ext_name>" << ""
                                   << 1 << "ext_name";
  QTest::newRow("empty ext_name items") << "profiles/b1.xml" << "items=\"mp4, mkv\"" << "items=\"\"" << 1
                                        << "items";
  QTest::newRow("absent vcodec default") << "profiles/a1.xml" << "<vcodec default=\"V\">" << "<vcodec>" << 0
                                         << "default";
  QTest::newRow("absent entry name") << "profiles/a1.xml" << "<entry href=\"acodec\\a.xml\" name=\"A\"/>"
                                     << "<entry href=\"acodec\\a.xml\"/>" << 0 << "name";
  QTest::newRow("missing codec file") << "profiles/b2.xml" << "vcodec\\v.xml" << "vcodec\\gone.xml" << 1
                                      << "gone.xml";
  // Stricter than in an entry: a bitrate override may omit items and keep the codec file's list,
  // but the codec file itself has nothing to fall back on.
  QTest::newRow("video bitrate without items") << "vcodec/v.xml" << "<bitrate items=\"500K,1000K\">"
                                               << "<bitrate>" << 0 << "items";
  QTest::newRow("frame_rate without item_data") << "vcodec/v.xml" << "item_data=\"ignore_me,25\"" << "" << 0
                                                << "item_data";
  // Zoom must have items, whereas a size element in a codec file may come without attributes and
  // gives empty lists.
  QTest::newRow("zoom with empty items") << "vcodec/v.xml" << "items=\"拉伸,黑边\"" << "items=\"\"" << 0
                                         << "items";
  QTest::newRow("audio codec file without acodec") << "acodec/a.xml" << "acodec>" << "bcodec>" << 0 << "codec";
  QTest::newRow("empty audio codec") << "acodec/a.xml" << "<codec>aac</codec>" << "<codec></codec>" << 0
                                     << "codec";
  QTest::newRow("channels without item_data") << "acodec/a.xml" << "item_data=\"1,2\"" << "" << 0 << "item_data";
  QTest::newRow("unknown h264 profile in a codec file")
      << "vcodec/v.xml" << "<pass></pass>" << "<pass></pass><h264 profile=\"extended\"/>" << 0
      << "v.xml:11:";
  // The profile "main" is accepted, so the error is about the level. The fault sits in the entry
  // of b3 and not in the shared codec file, which is why the first category survives.
  QTest::newRow("unknown h264 level in an entry")
      << "profiles/b3.xml" << "<entry href=\"vcodec\\v.xml\" name=\"V\"/>"
      << "<entry href=\"vcodec\\v.xml\" name=\"V\"><h264 profile=\"main\" level=\"3.5\"/></entry>" << 1
      << "level \"3.5\" of <h264>";
  QTest::newRow("unknown pixel format in a codec file")
      << "vcodec/v.xml" << "<pass></pass>" << "<pass></pass><pixel_format>yuv420p11</pixel_format>" << 0
      << "\"yuv420p11\" of <pixel_format>";
  QTest::newRow("pixel format with child elements in an entry")
      << "profiles/b3.xml" << "<entry href=\"vcodec\\v.xml\" name=\"V\"/>"
      << "<entry href=\"vcodec\\v.xml\" name=\"V\"><pixel_format><x/></pixel_format></entry>" << 1 << "pixel_format";
  // An item_data that is present but empty is an error, while an absent one makes the loader keep
  // the codec file's lists, as entry 1 of the overrides test does.
  QTest::newRow("frame_rate override with empty item_data")
      << "profiles/b3.xml" << "<entry href=\"vcodec\\v.xml\" name=\"V\"/>"
      << "<entry href=\"vcodec\\v.xml\" name=\"V\"><frame_rate items=\"a\" item_data=\"\"/></entry>" << 1
      << "item_data";
  // Numbers the engine takes as numbers, out of range: refused where they stand.
  QTest::newRow("negative sample rate in a list")
      << "acodec/a.xml" << "items=\"22050,44100\"" << "items=\"22050,-44100\"" << 0 << "a.xml:5:";
  // The list is left valid here, so the element's own text must be checked apart from its items.
  QTest::newRow("negative default sample rate")
      << "acodec/a.xml" << ">44100</sample_rate>" << ">-44100</sample_rate>" << 0 << "sample rate \"-44100\"";
  // Zero is refused as well as negative numbers, and the position must point to the profile, where
  // the override stands, not to the codec file.
  QTest::newRow("sample rate override of 0")
      << "profiles/b3.xml" << "<entry href=\"acodec\\a.xml\" name=\"A\"/>"
      << "<entry href=\"acodec\\a.xml\" name=\"A\"><sample_rate>0</sample_rate></entry>" << 1 << "b3.xml:";
  // 99999999999 does not fit a 32-bit integer, whose largest value is 2147483647, so it must be
  // refused and not wrap to some other rate.
  QTest::newRow("huge sample rate") << "acodec/a.xml" << ">44100</sample_rate>" << ">99999999999</sample_rate>" << 0
                                    << "out of range";
  // The number is checked in item_data, which holds the values; the labels in items are free text.
  QTest::newRow("no channels") << "acodec/a.xml" << "item_data=\"1,2\"" << "item_data=\"0,2\"" << 0
                               << "channel count \"0\"";
  QTest::newRow("negative default channels") << "acodec/a.xml" << ">2</channels>" << ">-2</channels>" << 0
                                             << "channel count \"-2\"";
  // The unit suffix must not hide the sign: "-500K" is refused although the other item, 1000K, is
  // fine.
  QTest::newRow("negative video bitrate") << "vcodec/v.xml" << "items=\"500K,1000K\"" << "items=\"-500K,1000K\""
                                          << 0 << "bitrate \"-500K\"";
  QTest::newRow("audio bitrate of 0K") << "acodec/a.xml" << ">128K</bitrate>" << ">0K</bitrate>" << 0
                                       << "bitrate \"0K\"";
  // Well-formed but huge: refused by its size before it is parsed.
  QTest::newRow("profile file over 1 MB") << "profiles/b2.xml" << "</profile>"
                                          << "</profile>" + QString(1024 * 1024, QLatin1Char(' ')) << 1
                                          << "b2.xml: the file is too large";
  // White space after the root element is legal XML, so size is the one thing wrong. The padding
  // of 1024 * 1024 characters alone fills 1 MB, and the index text on top of it passes the limit.
  QTest::newRow("index over 1 MB") << "general.xml" << "</general>" << "</general>" + QString(1024 * 1024, QLatin1Char('\n'))
                                   << 0 << "too large for a catalog file";
}

// Starts from a fresh base catalog for each row, so the changes do not add up.
void TestCatalogLoader::failures() {
  QFETCH(QString, file);
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(int, categoriesKept);
  QFETCH(QString, errorMentions);
  TFiles files = BaseCatalog();
  Replace(files, file, from, to);
  TLoad c(files);
  QVERIFY(!c.Ok);
  QCOMPARE(c.Reported, QStringList{c.Service.LastErrorText});   // reported once, with the error's own text
  QVERIFY2(c.Service.LastErrorText.contains(errorMentions), qPrintable(c.Service.LastErrorText));
  const auto &categories = c.Service.General->Categories;
  QCOMPARE(int(categories.size()), categoriesKept);
  // With one category kept, it must be the complete "first" with a1 and a2, not a partly filled
  // "second".
  if (categoriesKept == 1) {
    QCOMPARE(categories[0]->Name, QString("first"));
    QCOMPARE(int(categories[0]->Profiles.size()), 2);
  }
}

// Without a reporter of its own the service shows the error to the user.
void TestCatalogLoader::errorShownInMessageBox() {
  TFiles files = BaseCatalog();
  Replace(files, "profiles/b3.xml", "</profile>", "");
  TPfDataService service;
  service.BaseFolder = WriteCatalog(files);
  // Created before the load, since the box appears while LoadCatalog is running.
  MessageBoxWatcher boxes;
  QVERIFY(!service.LoadCatalog("Profile/", "general.xml"));
  QCOMPARE(boxes.Texts, QStringList{service.LastErrorText});
  QVERIFY(service.LastErrorText.contains("b3.xml"));
  QCOMPARE(int(service.General->Categories.size()), 1);
}

// QTEST_MAIN creates the application object before the slots run, which the message box test
// depends on. The moc output is included after it because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestCatalogLoader)
#include "test_catalog_loader.moc"
