// The catalog in English: the shipped catalog loaded with the English
// translation shows no Chinese and keeps every value it stores; the texts
// script keeps translations and brings in a new profile's texts.
#include "TestEnv.h"
#include "UnitCatalogTexts.h"
#include "UnitLanguage.h"
#include "UnitPfDataService.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using UnitLanguage::TLanguage;
using TList = std::optional<QStringList>;

namespace {

// Matches one character of the Han script, so a single Chinese character anywhere in a text is
// enough, while digits and Latin letters do not count.
const QRegularExpression Han(QStringLiteral("\\p{Han}"));

// The catalog takes its texts from the language installed while it loads and keeps them
// afterwards, so the caller installs a language first. The reporter drops its messages; a failed
// load shows only as nullptr, which initTestCase checks.
std::unique_ptr<TPfDataService> LoadShipped() {
  auto service = std::make_unique<TPfDataService>();
  service->BaseFolder = TestEnv::AppDir() + "/";
  service->ErrorReporter = [](const QString &) {};
  if (!service->LoadCatalog("Profile/", "general.xml")) return nullptr;
  return service;
}

// Flattens the categories in catalog order, which Values relies on when two loads are compared
// line by line. The pointers belong to the service and last no longer than it does.
std::vector<const TProfile *> Profiles(const TPfDataService &service) {
  std::vector<const TProfile *> all;
  for (const auto &c : service.General->Categories)
    for (const auto &p : c->Profiles) all.push_back(p.get());
  return all;
}

// Every text the catalog shows, named by where it is.
void ForEachShownText(const TPfDataService &service, const std::function<void(const QString &, const QString &)> &visit) {
  // A list the catalog leaves out is an empty optional and visits nothing.
  auto list = [&](const QString &where, const TList &items) {
    if (items) for (const QString &text : *items) visit(where, text);
  };
  visit("catalog name", service.General->Name);
  for (const auto &c : service.General->Categories) visit("category " + c->Name, c->ViewName);
  for (const TProfile *p : Profiles(service)) {
    visit(p->UniqueId + " full_name", p->FullName);
    visit(p->UniqueId + " desc", p->Desc);
    list(p->UniqueId + " ext_name", p->ExtNameItems);
    for (const auto &v : p->VideoCodecs) {
      const QString where = p->UniqueId + "/" + v->Name;
      // Entry names are visited here and also compared by Values, so they must hold no Chinese in
      // English and read the same in both languages.
      visit(where + " name", v->Name);
      // These are the lists of texts; the ItemData lists beside them hold stored values and are
      // compared by Values instead.
      for (const TList *items : {&v->SizeItems, &v->FrameRateItems, &v->ZoomItems, &v->AspectItems, &v->BitrateItems})
        list(where, *items);
    }
    for (const auto &a : p->AudioCodecs) {
      const QString where = p->UniqueId + "/" + a->Name;
      visit(where + " name", a->Name);
      // The default rate is itself a text when it stands for the source's own rate, so it is
      // visited along with the lists.
      visit(where + " sample_rate", a->SampleRate);
      for (const TList *items : {&a->SampleRateItems, &a->ChannelsItems, &a->BitrateItems}) list(where, *items);
    }
  }
}

// Keeps an absent list apart from an empty one: the first gives "(none)", the second an empty
// string.
QString Joined(const TList &list) { return list ? list->join('|') : QStringLiteral("(none)"); }

// What the program stores and compares, which no language may change.
QStringList Values(const TPfDataService &service) {
  QStringList values;
  for (const TProfile *p : Profiles(service)) {
    values << p->UniqueId + " " + p->Name + " " + p->ExtName + " " + p->ExtNameItems.join('|') + " " + p->VCodecDefault +
                  " " + p->ACodecDefault;
    // Size, frame rate, zoom and aspect texts differ by language, so those lists are compared by
    // length only and their ItemData by content. A length of -1 marks an absent list, which 0 for
    // an empty one would not show.
    for (const auto &v : p->VideoCodecs)
      values << QStringList{v->Name, v->Codec, v->Size, Joined(v->SizeItemData), v->Bitrate, Joined(v->BitrateItems),
                            v->FrameRate, Joined(v->FrameRateItemData), v->Zoom, Joined(v->ZoomItemData),
                            Joined(v->AspectItemData),
                            QString::number(v->SizeItems ? v->SizeItems->size() : -1),
                            QString::number(v->FrameRateItems ? v->FrameRateItems->size() : -1),
                            QString::number(v->ZoomItems ? v->ZoomItems->size() : -1),
                            QString::number(v->AspectItems ? v->AspectItems->size() : -1)}
                    .join(' ');
    for (const auto &a : p->AudioCodecs) {
      // The source's rate is stored as its text, which differs by language, so both forms become
      // one marker. A rate such as "44100" is compared as it stands.
      const bool source = UnitCatalogTexts::IsSourceSampleRate(a->SampleRate);
      values << QStringList{a->Name, a->Codec, source ? "(source rate)" : a->SampleRate, a->Bitrate,
                            Joined(a->BitrateItems), a->Channels, Joined(a->ChannelsItemData),
                            QString::number(a->SampleRateItems ? a->SampleRateItems->size() : -1),
                            QString::number(a->ChannelsItems ? a->ChannelsItems->size() : -1)}
                    .join(' ');
    }
  }
  return values;
}

// Gives an empty string on success and the reason otherwise, so a QCOMPARE with QString() prints
// why the file did not open. The file closes on return, before the script reads it.
QString WriteFile(const QString &path, const QByteArray &text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return path + ": " + f.errorString();
  f.write(text);
  return QString();
}

// Gives the script's exit code, or -1 when it does not start, crashes or runs longer than two
// minutes. Standard error is merged into the output, so a message is found whichever stream it
// went to.
int RunScript(const QStringList &args, QString &output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("python3", QStringList{TestEnv::SourceDir() + "/scripts/catalog-texts.py"} + args);
  if (!p.waitForFinished(120000)) return -1;
  output = QString::fromUtf8(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// Both catalogs are loaded once and shared by the tests, which only read them. English stays
// installed between tests, and a test that switches to Chinese has to switch back.
class TestCatalogTexts : public QObject {
  Q_OBJECT
  std::unique_ptr<TPfDataService> FChinese, FEnglish;

 private slots:
  void initTestCase() {
    // Each language must be installed before its load. Loading both first would give two catalogs
    // in the same language and leave nothing to compare.
    QVERIFY(UnitLanguage::Install(TLanguage::Chinese));
    FChinese = LoadShipped();
    QVERIFY(FChinese);
    QVERIFY(UnitLanguage::Install(TLanguage::English));
    FEnglish = LoadShipped();
    QVERIFY(FEnglish);
  }
  void cleanupTestCase() { UnitLanguage::Install(TLanguage::Chinese); }

  void englishShowsNoChinese() {
    QStringList untranslated;
    ForEachShownText(*FEnglish, [&](const QString &where, const QString &text) {
      if (text.contains(Han)) untranslated << where + ": " + text;
    });
    untranslated.removeDuplicates();
    QVERIFY2(untranslated.isEmpty(), qPrintable("no English for (run scripts/catalog-texts.py and translate):\n" +
                                                untranslated.join('\n')));
  }

  void chineseIsAsTheFilesWriteIt() {
    int chinese = 0;
    // Adds 1 for each text with a Chinese character. The lower bound shows that the visitor really
    // reaches the texts, so that the English test cannot pass on an almost empty catalog.
    ForEachShownText(*FChinese, [&](const QString &, const QString &text) { chinese += text.contains(Han); });
    QVERIFY(chinese > 100);
    QCOMPARE(FChinese->General->Categories.front()->ViewName, QString::fromUtf8("常用视频"));
  }

  void valuesAreTheSameInEitherLanguage() {
    const QStringList chinese = Values(*FChinese), english = Values(*FEnglish);
    // A different count ends the test here, before the loop could index past the shorter list.
    QCOMPARE(english.size(), chinese.size());
    for (int i = 0; i < chinese.size(); ++i) QCOMPARE(english[i], chinese[i]);
  }

  void displayTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("english");
    QTest::newRow("size") << QString::fromUtf8("原始尺寸") << "Original size";
    QTest::newRow("zoom") << QString::fromUtf8("保持比例(加黑边)") << "Keep ratio (black bars)";
    QTest::newRow("channels") << QString::fromUtf8("单声道") << "Mono";
    QTest::newRow("sample rate") << QString::fromUtf8("原始采样率") << "Original sample rate";
    // This text is close to the one in the first row but has no translation, so it must come back
    // unchanged rather than empty.
    QTest::newRow("no translation") << QString::fromUtf8("原始大小") << QString::fromUtf8("原始大小");
    QTest::newRow("a value") << "letterbox" << "letterbox";
    QTest::newRow("empty") << "" << "";
  }
  void displayTexts() {
    QFETCH(QString, text);
    QFETCH(QString, english);
    QCOMPARE(UnitCatalogTexts::Display(text), english);
    // In Chinese the same call hands back its input. English goes in again at the end, because the
    // next row starts by expecting it.
    QVERIFY(UnitLanguage::Install(TLanguage::Chinese));
    QCOMPARE(UnitCatalogTexts::Display(text), text);
    QVERIFY(UnitLanguage::Install(TLanguage::English));
  }

  void sourceSampleRate_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("source");
    // Both spellings must be recognised whatever language is installed; this row runs while
    // English is.
    QTest::newRow("Chinese") << QString::fromUtf8("原始采样率") << true;
    QTest::newRow("English") << "Original sample rate" << true;
    QTest::newRow("a rate") << "44100" << false;
    QTest::newRow("empty") << "" << false;
  }
  void sourceSampleRate() {
    QFETCH(QString, value);
    QTEST(UnitCatalogTexts::IsSourceSampleRate(value), "source");
  }

  // The shipped translations are complete and up to date.
  void shippedTranslationsAreFinished() {
    QString output;
    QCOMPARE(RunScript({"--check"}, output), 0);
  }

  // A new profile's texts come in to translate, translations are kept, and
  // the check fails until the new text has its English.
  void scriptBringsInNewTexts() {
    const QString dir = TestEnv::NewTempDir();
    QVERIFY(QDir(dir).mkpath("Profile/profiles"));
    // The href uses a backslash, as catalog files may, and the script has to find the file under
    // profiles/ all the same.
    QCOMPARE(WriteFile(dir + "/Profile/general.xml",
                       "<general><name>n</name><catalog><category name=\"a\" icon=\"0\" viewname=\"音频\">"
                       "<profile href=\"profiles\\new.xml\"/></category></catalog></general>"),
             QString());
    QCOMPARE(WriteFile(dir + "/Profile/profiles/new.xml",
                       "<profile unique_id=\"new\"><name>New</name><full_name>新的格式</full_name>"
                       "<desc>ASCII only</desc><ext_name items=\"x\">x</ext_name></profile>"),
             QString());
    const QString ts = dir + "/catalog_en.ts";
    // The catalog context lacks the new profile's name. The media context holds a text that no
    // profile uses, to show that the script leaves other contexts alone.
    QCOMPARE(WriteFile(ts, "<TS version=\"2.1\" language=\"en\"><context><name>catalog</name><message><source>音频"
                           "</source><translation>Audio</translation></message></context><context><name>media"
                           "</name><message><source>不是普通文件</source><translation>not a regular file"
                           "</translation></message></context></TS>"),
             QString());
    const QStringList files = {"--catalog", dir + "/Profile", "--ts", ts};
    QString output;
    // First check: the new name is not in the translation file at all, so the file is out of date.
    // The plain run then adds it.
    QCOMPARE(RunScript(files + QStringList{"--check"}, output), 1);
    QVERIFY2(output.contains("out of date"), qPrintable(output));
    QCOMPARE(RunScript(files, output), 0);
    // The second check fails for another reason: the text is now present but still has no finished
    // English. The ASCII description needs none and must not be named.
    QCOMPARE(RunScript(files + QStringList{"--check"}, output), 1);
    QVERIFY2(output.contains(QString::fromUtf8("no finished English for: 新的格式")), qPrintable(output));
    QVERIFY2(!output.contains("ASCII only"), qPrintable(output));
    QFile f(ts);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    QVERIFY(written.contains("<translation>Audio</translation>"));
    QVERIFY(written.contains("<translation>not a regular file</translation>"));
    // The match includes the line break and the eight spaces, so it also fixes the layout the
    // script writes.
    QVERIFY(written.contains(QString::fromUtf8("<source>新的格式</source>\n        <translation type=\"unfinished\">")));
  }
};

QTEST_MAIN(TestCatalogTexts)
#include "test_catalog_texts.moc"
