// The option builder over plain TMediaInfo records: every step of the
// output and input records, the special cases and their precedence.
#include "EntyMediaInfo.h"
#include "UnitOptionBuilder.h"
#include "UnitTools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// An item as a fresh profile assignment would leave it.
struct TFixtureItem {
  TProfile Profile;
  TVideoCodc Entry;
  TMediaInfo Item;
  // Every value here is one the builder can read, so a test changes only the fields it is about.
  // SourceSize stays unset, and no crop or trim effect is attached.
  TFixtureItem() {
    Item.FileName = QStringLiteral("clip.avi");
    Item.OutExt = QStringLiteral("mp4");
    Item.VCodec = QStringLiteral("mpeg4");
    Item.VSize = QStringLiteral("640x480");
    Item.VBitrate = QStringLiteral("1500K");
    Item.VFrameRate = QStringLiteral("25");
    Item.ACodec = QStringLiteral("aac");
    Item.ABitrate = QStringLiteral("128K");
    Item.ASampleRate = QStringLiteral("44100");
    Item.AChannels = QStringLiteral("2");
    Item.AVolume = 100;
    // The item points at members of this same struct, so it has to stay where it was built; after
    // a move the pointers would still lead to the old place.
    Item.Profile = &Profile;
    Item.VideoCodc = &Entry;
  }
};

// NameTaken answers no to every name, so the first one drawn is accepted and the folder "/out"
// need not exist. The log is optional, and tests that do not look at it leave it null.
TOutputOptions Build(const TMediaInfo &item, QStringList *log = nullptr) {
  TOutputBuildContext context;
  context.OutputFolder = QStringLiteral("/out");
  context.NameTaken = [](const QString &) { return false; };
  context.Log = log;
  return BuildOutputOptions(item, context);
}
}  // namespace

// Hands made-up items to BuildOutputOptions and BuildInputOptions and compares the records that
// come back field by field; no encoder runs. Most tests take a TFixtureItem, change a few fields,
// call Build and check the result against the table. The name test at the end calls the builder
// directly, because it needs its own NameTaken and a real folder.
class TestOptionBuilder : public QObject {
  Q_OBJECT
 private slots:
  void specialCasesAndTargets_data();
  void specialCasesAndTargets();
  void discTargetFromTheProfile_data();
  void discTargetFromTheProfile();
  void h264ProfileAndLevelFromTheEntry_data();
  void h264ProfileAndLevelFromTheEntry();
  void pixelFormatFromTheEntry_data();
  void pixelFormatFromTheEntry();
  void numbers_data();
  void numbers();
  void videoTexts();
  void crop_data();
  void crop();
  void cropWithUnreadableSizeIsSkippedAndLogged();
  void trim();
  void audioProfileWritesNoVideo();
  void outputFileName();
  void outputFileNeverOverwritesAnExistingFile();
};

void TestOptionBuilder::specialCasesAndTargets_data() {
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("vcodec");
  QTest::addColumn<QString>("profileName");
  QTest::addColumn<QString>("entryName");
  // expected
  QTest::addColumn<QString>("outVCodec");
  QTest::addColumn<QString>("preset");
  QTest::addColumn<QString>("frameRate");
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("acodec");
  // The rows show 1 for vcd, 2 for svcd, 3 for dvd and 0 for no disc target.
  QTest::addColumn<int>("target");
  // 1 goes with PAL and 2 with NTSC; 0 means that nothing in the row decided it.
  QTest::addColumn<int>("norm");
  // 2 in the rows whose norm is 2 and 1 in all others, also where the norm itself is 0.
  QTest::addColumn<int>("fallback");

  QTest::newRow("plain mp4") << "mp4" << "mpeg4" << "MP4" << "" << "mpeg4" << "" << "25" << "" << "aac" << 0 << 0 << 1;
  // The x264 case is tested before the profile's name: the preset is set and the tag stays empty,
  // although DivX alone would give "DIVX".
  QTest::newRow("x264 wins over DivX") << "mp4" << "libx264" << "DivX" << "" << "libx264" << "libx264-default" << "25" << ""
                                       << "aac" << 0 << 0 << 1;
  QTest::newRow("x264 wins over MPEG-2") << "mp4" << "libx264" << "MPEG-2" << "" << "libx264" << "libx264-default" << "25"
                                         << "" << "aac" << 0 << 0 << 1;
  QTest::newRow("DivX tag") << "avi" << "mpeg4" << "DivX" << "" << "mpeg4" << "" << "25" << "DIVX" << "aac" << 0 << 0 << 1;
  // Only one special case is taken. On its own rm would clear the frame rate and the audio codec,
  // as its row below shows, but DivX comes first, so "25" and "aac" remain.
  QTest::newRow("DivX with rm: only the tag") << "rm" << "mpeg4" << "DivX" << "" << "mpeg4" << "" << "25" << "DIVX" << "aac"
                                              << 0 << 0 << 1;
  // The norm comes from the profile's name here: the entry has no name, and avi is no disc
  // extension.
  QTest::newRow("MPEG-1 PAL 25") << "avi" << "mpeg1video" << "MPEG-1" << "" << "mpeg1video" << "" << "25" << "" << "aac" << 0
                                 << 1 << 1;
  // The fixture supplies "25" and "aac", so the two empty columns show that the builder removed
  // them.
  QTest::newRow("rm clears rate and audio codec") << "rm" << "rv10" << "RM" << "" << "rv10" << "" << "" << "" << "" << 0 << 0
                                                  << 1;
  QTest::newRow("vcd PAL") << "vcd" << "mpeg1video" << "VCD" << "PAL" << "mpeg1video" << "" << "25" << "" << "aac" << 1 << 1 << 1;
  QTest::newRow("svcd NTSC") << "svcd" << "mpeg2video" << "SVCD" << "NTSC" << "mpeg2video" << "" << "25" << "" << "aac" << 2
                             << 2 << 2;
  // An entry named neither PAL nor NTSC leaves the norm at 0, yet the dvd target is set: target
  // and norm are decided separately.
  QTest::newRow("dvd other entry") << "dvd" << "mpeg2video" << "DVD" << "Normal" << "mpeg2video" << "" << "25" << "" << "aac"
                                   << 3 << 0 << 1;
  QTest::newRow("mpg NTSC: no target") << "mpg" << "mpeg2video" << "MPG" << "NTSC" << "mpeg2video" << "" << "25" << "" << "aac"
                                       << 0 << 2 << 2;
  // The start of a known extension is enough, so "vo" gets the entry's norm. "mpeg" in the next
  // row is not the start of one, and its norm stays 0 despite PAL.
  QTest::newRow("vo prefix matches") << "vo" << "mpeg2video" << "X" << "PAL" << "mpeg2video" << "" << "25" << "" << "aac" << 0
                                     << 1 << 1;
  QTest::newRow("mpeg does not match") << "mpeg" << "mpeg2video" << "X" << "PAL" << "mpeg2video" << "" << "25" << "" << "aac"
                                       << 0 << 0 << 1;
  // The profile-name case does not end the work: the vcd target and the entry's NTSC norm are
  // still applied after it.
  QTest::newRow("MPEG-2 then vcd NTSC") << "vcd" << "mpeg1video" << "MPEG-2" << "NTSC" << "mpeg1video" << "" << "25" << ""
                                        << "aac" << 1 << 2 << 2;
  QTest::newRow("flv clears video codec") << "flv" << "flv" << "FLV" << "" << "" << "" << "25" << "" << "aac" << 0 << 0 << 1;
  QTest::newRow("swf clears video codec") << "swf" << "flv" << "SWF" << "" << "" << "" << "25" << "" << "aac" << 0 << 0 << 1;
  // Extensions are compared with their case, so "FLV" keeps the codec that "flv" loses two rows
  // above.
  QTest::newRow("FLV upper case is not flv") << "FLV" << "flv" << "FLV" << "" << "flv" << "" << "25" << "" << "aac" << 0 << 0
                                             << 1;
}

void TestOptionBuilder::specialCasesAndTargets() {
  QFETCH(QString, ext);
  QFETCH(QString, vcodec);
  QFETCH(QString, profileName);
  QFETCH(QString, entryName);
  TFixtureItem f;
  f.Item.OutExt = ext;
  f.Item.VCodec = vcodec;
  f.Profile.Name = profileName;
  f.Entry.Name = entryName;
  const TOutputOptions o = Build(f.Item);
  QCOMPARE(o.FileExt, QLatin1Char('.') + ext);
  // QTEST compares with the named column of the current row, so the expected columns need no
  // QFETCH of their own.
  QTEST(o.VideoCodec, "outVCodec");
  QTEST(o.VideoPreset, "preset");
  QTEST(o.VideoFrameRate, "frameRate");
  QTEST(o.VideoTag, "tag");
  QTEST(o.AudioCodec, "acodec");
  QTEST(o.Target, "target");
  QTEST(o.TargetNorm, "norm");
  QTEST(o.TargetFallbackNorm, "fallback");
}

// A disc profile names its standard among its extensions; the .mpg or
// .vob it writes gets that disc target too.
void TestOptionBuilder::discTargetFromTheProfile_data() {
  QTest::addColumn<QString>("extItems");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("entryName");
  QTest::addColumn<int>("target");
  QTest::addColumn<int>("norm");
  // "mpg" alone gives no target; the 1 comes from "vcd" in the profile's list. The norm still
  // comes from the entry's name.
  QTest::newRow("vcd profile writing mpg") << "mpg,vcd" << "mpg" << "PAL" << 1 << 1;
  QTest::newRow("svcd profile writing mpg") << "mpg,svcd" << "mpg" << "NTSC" << 2 << 2;
  QTest::newRow("dvd profile writing vob") << "vob,mpg,dvd" << "vob" << "PAL" << 3 << 1;
  // Without a disc name in the list the target is 0, but the NTSC norm is passed on all the same.
  QTest::newRow("profile without a disc: mpg has none") << "mpg,vob" << "mpg" << "NTSC" << 0 << 2;
  // The profile's list has no disc name here, so the target 3 comes from the item's own extension.
  QTest::newRow("the extension still names one") << "mpg" << "dvd" << "PAL" << 3 << 1;
}

void TestOptionBuilder::discTargetFromTheProfile() {
  QFETCH(QString, extItems);
  QFETCH(QString, ext);
  QFETCH(QString, entryName);
  TFixtureItem f;
  f.Profile.SetExtNameItems(extItems);
  f.Item.OutExt = ext;
  // The codec is the same in every row, so a difference in target can only come from the
  // extension, the profile's list or the entry's name.
  f.Item.VCodec = "mpeg2video";
  f.Entry.Name = entryName;
  const TOutputOptions o = Build(f.Item);
  QTEST(o.Target, "target");
  QTEST(o.TargetNorm, "norm");
}

// The entry's H.264 profile and level pass on; without a level of its own
// the codec file's level value does, when it names a level.
void TestOptionBuilder::h264ProfileAndLevelFromTheEntry_data() {
  QTest::addColumn<QString>("h264Profile");
  QTest::addColumn<QString>("h264Level");
  QTest::addColumn<QString>("levelValue");
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("level");
  // The entry's own level 3.0 wins over the codec file's 3.1, which counts only when H264Level is
  // empty, as in the next row.
  QTest::newRow("both") << "baseline" << "3.0" << "3.1" << "baseline" << "3.0";
  QTest::newRow("codec file's level") << "high" << "" << "3.1" << "high" << "3.1";
  // "auto" does not pass as a level, so the result is empty and the text does not reach the
  // encoder.
  QTest::newRow("a level value that is no level") << "" << "" << "auto" << "" << "";
  QTest::newRow("none") << "" << "" << "" << "" << "";
}

void TestOptionBuilder::h264ProfileAndLevelFromTheEntry() {
  QFETCH(QString, h264Profile);
  QFETCH(QString, h264Level);
  QFETCH(QString, levelValue);
  TFixtureItem f;
  f.Item.OutExt = "mp4";
  f.Item.VCodec = "libx264";
  f.Entry.H264Profile = h264Profile;
  f.Entry.H264Level = h264Level;
  f.Entry.Level = levelValue;
  const TOutputOptions o = Build(f.Item);
  QTEST(o.VideoProfile, "profile");
  QTEST(o.VideoLevel, "level");
}

void TestOptionBuilder::pixelFormatFromTheEntry_data() {
  QTest::addColumn<QString>("entryFormat");
  QTest::newRow("10-bit") << "yuv420p10le";
  QTest::newRow("none: the engine's choice") << "";
}

void TestOptionBuilder::pixelFormatFromTheEntry() {
  QFETCH(QString, entryFormat);
  TFixtureItem f;
  f.Item.OutExt = "mkv";
  f.Item.VCodec = "libx265";
  f.Entry.PixelFormat = entryFormat;
  // The same text is expected out as went in: the builder neither translates the format nor fills
  // in one of its own when it is empty.
  QCOMPARE(Build(f.Item).VideoPixelFormat, entryFormat);
}

void TestOptionBuilder::numbers_data() {
  QTest::addColumn<QString>("vbitrate");
  QTest::addColumn<QString>("abitrate");
  QTest::addColumn<QString>("channels");
  QTest::addColumn<QString>("sampleRate");
  QTest::addColumn<int>("volume");
  QTest::addColumn<int>("outVBitrate");
  QTest::addColumn<int>("outABitrate");
  QTest::addColumn<int>("outChannels");
  QTest::addColumn<int>("outSampleRate");
  QTest::addColumn<int>("outVolume");
  // K multiplies by 1000, so "1500K" is 1500000. A volume of 100 percent becomes 256, the value
  // for unchanged loudness.
  QTest::newRow("catalog values") << "1500K" << "128K" << "2" << "44100" << 100 << 1500000 << 128000 << 2 << 44100 << 256;
  // Only a capital K is understood: "1500k" falls back to 200000 and "128k" to 64000. The volume
  // is 150 * 256 / 100 = 384.
  QTest::newRow("lower-case k") << "1500k" << "128k" << "1" << "48000" << 150 << 200000 << 64000 << 1 << 48000 << 384;
  // A number without K is not read as bits per second but gives the fallback. Empty channels and
  // sample rate become 2 and 22050, while volume 0 is kept as silence.
  QTest::newRow("no K, default") << "1500" << "default" << "" << "" << 0 << 200000 << 64000 << 2 << 22050 << 0;
  // Nothing stands before the K, so there is no number to read. "two" and "44.1k" are no whole
  // numbers and fall back as well; 55 * 2.56 = 140.8 is cut to 140.
  QTest::newRow("K first") << "K" << "Kbps" << "two" << "44.1k" << 55 << 200000 << 64000 << 2 << 22050 << 140;
  // A K with text before it is not enough for a bitrate. Six channels pass through unchanged, and
  // volume 1 gives 2.56, cut to 2.
  QTest::newRow("text before K") << "abcK" << "96K" << "6" << "8000" << 1 << 200000 << 96000 << 6 << 8000 << 2;
}

void TestOptionBuilder::numbers() {
  TFixtureItem f;
  QFETCH(QString, vbitrate);
  QFETCH(QString, abitrate);
  QFETCH(QString, channels);
  QFETCH(QString, sampleRate);
  QFETCH(int, volume);
  f.Item.VBitrate = vbitrate;
  f.Item.ABitrate = abitrate;
  f.Item.AChannels = channels;
  f.Item.ASampleRate = sampleRate;
  f.Item.AVolume = volume;
  const TOutputOptions o = Build(f.Item);
  QTEST(o.VideoBitrate, "outVBitrate");
  QTEST(o.AudioBitrate, "outABitrate");
  QTEST(o.AudioChannels, "outChannels");
  QTEST(o.AudioSampleRate, "outSampleRate");
  QTEST(o.AudioVolume, "outVolume");
  // Hooks: only the video hooks, every task.
  QVERIFY(!o.AudioHook);
  QVERIFY(o.VideoInputHook);
  QVERIFY(o.VideoOutputHook);
  // What the builder does not set keeps its reset value.
  QCOMPARE(o.StreamInfo.TimeStamp, -1.0);
  QVERIFY(o.ExtOptions.isEmpty());
  QVERIFY(o.ForceFormat.isEmpty());
}

void TestOptionBuilder::videoTexts() {
  TFixtureItem f;
  // "ignore_me" means that the source decides: the size is replaced by SourceSize and flagged as
  // such, while aspect and frame rate are left empty.
  f.Item.VSize = QStringLiteral("ignore_me");
  f.Item.SourceSize = QStringLiteral("1280x720");
  f.Item.VAspect = QStringLiteral("ignore_me");
  f.Item.VFrameRate = QStringLiteral("ignore_me");
  f.Item.VZoom = QStringLiteral("letterbox");
  TOutputOptions o = Build(f.Item);
  QCOMPARE(o.VideoFrameSize, QStringLiteral("1280x720"));
  QVERIFY(o.VideoFrameSizeIsSource);
  QVERIFY(o.VideoAspect.isEmpty());
  QVERIFY(o.VideoFrameRate.isEmpty());
  QCOMPARE(o.VideoZoom, QStringLiteral("letterbox"));

  f.Item.VSize = QStringLiteral("320x240");
  f.Item.VAspect = QStringLiteral("16:9");
  f.Item.VFrameRate = QStringLiteral("30000/1001");
  f.Item.VZoom = QStringLiteral("crop");
  o = Build(f.Item);
  QCOMPARE(o.VideoFrameSize, QStringLiteral("320x240"));
  // Each call fills a new record, so the flag set by the previous build does not carry over.
  QVERIFY(!o.VideoFrameSizeIsSource);
  QCOMPARE(o.VideoAspect, QStringLiteral("16:9"));
  QCOMPARE(o.VideoFrameRate, QStringLiteral("30000/1001"));
  QCOMPARE(o.VideoZoom, QStringLiteral("crop"));

  // The user's frame rate stays with x264 too; its preset still comes.
  f.Item.VCodec = QStringLiteral("libx264");
  f.Item.VFrameRate = QStringLiteral("15");
  o = Build(f.Item);
  // The x264 case sets a preset but leaves the rate alone: "15" stays, and "ignore_me" below still
  // gives an empty rate.
  QCOMPARE(o.VideoFrameRate, QStringLiteral("15"));
  QCOMPARE(o.VideoPreset, QStringLiteral("libx264-default"));
  f.Item.VFrameRate = QStringLiteral("ignore_me");
  QVERIFY(Build(f.Item).VideoFrameRate.isEmpty());

  // "default" stands for the current entries' bitrates, estimate or not.
  TAudioCodc audio;
  audio.Bitrate = QStringLiteral("96K");
  f.Entry.Bitrate = QStringLiteral("900K");
  f.Item.AudioCodc = &audio;
  // In numbers() "default" without an audio entry ended at the fallback of 64000. Now both entries
  // have a bitrate, so 900K and 96K are used instead.
  f.Item.VBitrate = QStringLiteral("default");
  f.Item.ABitrate = QStringLiteral("default");
  o = Build(f.Item);
  QCOMPARE(o.VideoBitrate, 900000);
  QCOMPARE(o.AudioBitrate, 96000);
}

void TestOptionBuilder::crop_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("size");   // VSize
  QTest::addColumn<double>("top");
  QTest::addColumn<double>("bottom");
  QTest::addColumn<double>("left");
  QTest::addColumn<double>("right");
  QTest::addColumn<int>("cropTop");
  QTest::addColumn<int>("cropBottom");
  QTest::addColumn<int>("cropLeft");
  QTest::addColumn<int>("cropRight");
  QTest::addColumn<QString>("frameSize");
  // 75.6 is cut to 75 and then lowered to the even number 74; margins are rounded down to even.
  QTest::newRow("720 at 10.5%: 75.6 -> 74") << "1280x720" << "1280x720" << 10.5 << 0.0 << 0.0 << 0.0 << 74 << 0 << 0 << 0 << "1280x720";
  QTest::newRow("480 at 10.5%: 50") << "640x480" << "640x480" << 10.5 << 0.0 << 0.0 << 0.0 << 50 << 0 << 0 << 0 << "640x480";
  // 11% of 480 is 52.8, which gives 52; 11.5% is 55.2, which is cut to 55 and lowered to 54.
  QTest::newRow("480 at 11 and 11.5%") << "640x480" << "640x480" << 11.0 << 11.5 << 0.0 << 0.0 << 52 << 54 << 0 << 0 << "640x480";
  // 0.4% of 640 is 2.56, so the right margin is 2: a small share is cut down but does not vanish
  // here.
  QTest::newRow("width margins") << "640x480" << "640x480" << 0.0 << 0.0 << 10.0 << 0.4 << 0 << 0 << 64 << 2 << "640x480";
  // Percentages of the source, whatever the output size.
  QTest::newRow("1080p source to 320x240: 10% is 108") << "1920x1080" << "320x240" << 10.0 << 0.0 << 10.0 << 0.0 << 108 << 0 << 192 << 0 << "320x240";
  // Taken from the 720-line output, 30% would be 216; the expected 144 is 30% of the 480 source
  // lines.
  QTest::newRow("480 source to 720p: 30% is 144") << "640x480" << "1280x720" << 30.0 << 0.0 << 0.0 << 0.0 << 144 << 0 << 0 << 0 << "1280x720";
  QTest::newRow("25% each way into 1080p") << "640x480" << "1920x1080" << 25.0 << 25.0 << 0.0 << 0.0 << 120 << 120 << 0 << 0 << "1920x1080";
  // The source's own size becomes the size that remains.
  QTest::newRow("source size keeps the cropped size") << "1920x1080" << "ignore_me" << 10.0 << 10.0 << 0.0 << 0.0 << 108 << 108 << 0 << 0 << "1920x864";
  // 1% of 241 is 2.41 and 1% of 321 is 3.21; both end at 2. Only the margins are made even, so the
  // remainder 319x239 stays odd.
  QTest::newRow("odd source, odd remainder") << "321x241" << "ignore_me" << 0.0 << 1.0 << 1.0 << 0.0 << 0 << 2 << 2 << 0 << "319x239";
}

void TestOptionBuilder::crop() {
  QFETCH(QString, source);
  QFETCH(QString, size);
  QFETCH(double, top);
  QFETCH(double, bottom);
  QFETCH(double, left);
  QFETCH(double, right);
  TFixtureItem f;
  f.Item.SourceSize = source;
  f.Item.VSize = size;
  f.Item.CropEft = std::make_unique<TCropEft>();
  f.Item.CropEft->Top = top;
  f.Item.CropEft->Bottom = bottom;
  f.Item.CropEft->Left = left;
  f.Item.CropEft->Right = right;
  const TOutputOptions o = Build(f.Item);
  QTEST(o.CropTop, "cropTop");
  QTEST(o.CropBottom, "cropBottom");
  QTEST(o.CropLeft, "cropLeft");
  QTEST(o.CropRight, "cropRight");
  QTEST(o.VideoFrameSize, "frameSize");
  // The flag tells that the size came from the source, and it stays set when the crop has made
  // that size smaller.
  QCOMPARE(o.VideoFrameSizeIsSource, size == QLatin1String("ignore_me"));
}

void TestOptionBuilder::cropWithUnreadableSizeIsSkippedAndLogged() {
  // An empty text, a text with an x missing, one number too many, and an x without numbers: none
  // of them is a width and a height.
  for (const QString &size : {QString(), QStringLiteral("yuv420p"), QStringLiteral("1280x720x3"), QStringLiteral("axb")}) {
    TFixtureItem f;
    // Makes the builder depend on SourceSize, so no usable output size can cover for the
    // unreadable one.
    f.Item.VSize = QStringLiteral("ignore_me");
    f.Item.SourceSize = size;
    f.Item.CropEft = std::make_unique<TCropEft>();
    f.Item.CropEft->Top = 10;
    QStringList log;
    const TOutputOptions o = Build(f.Item, &log);
    // -1 is the unset value and differs from 0, which the crop table expects for a side without a
    // margin.
    QCOMPARE(o.CropTop, -1);
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral("裁剪")), qPrintable(log.first()));
  }
  // Without a crop effect nothing is logged.
  TFixtureItem f;
  QStringList log;
  // This item has no SourceSize either, so a missing size alone is not worth a log line; it
  // matters only when there is a crop to work out.
  Build(f.Item, &log);
  QVERIFY(log.isEmpty());
}

void TestOptionBuilder::trim() {
  TFixtureItem f;
  TOutputOptions o = Build(f.Item);
  // One trim is spread over two records: the start goes to the input options and the length to the
  // output options, so both have to be built from the same item.
  TInputOptions in = BuildInputOptions(f.Item, QStringLiteral("/src/clip.avi"));
  QCOMPARE(o.RecordingTime, NoTime);
  QCOMPARE(in.StartOffset, NoTime);
  QCOMPARE(in.InputFile, QStringLiteral("/src/clip.avi"));
  QVERIFY(in.ForceFormat.isEmpty());
  QCOMPARE(in.ProgramId, -1);

  // A trim that was attached but never applied is ignored: no zero-length output.
  f.Item.DurationEft = std::make_unique<TDurationEft>();
  o = Build(f.Item);
  in = BuildInputOptions(f.Item, QStringLiteral("/src/clip.avi"));
  QCOMPARE(o.RecordingTime, NoTime);
  QCOMPARE(in.StartOffset, NoTime);

  // Until this flag is set the attached effect is ignored; the two times that follow are passed on
  // unchanged.
  f.Item.DurationEft->Enabled = true;
  f.Item.DurationEft->StartTime = 10000000;
  f.Item.DurationEft->TimeLength = 30000000;
  o = Build(f.Item);
  in = BuildInputOptions(f.Item, QStringLiteral("/src/clip.avi"));
  QCOMPARE(o.RecordingTime, int64_t(30000000));
  QCOMPARE(in.StartOffset, int64_t(10000000));
  // The start belongs to the input record alone, and the output's own StartOffset stays unset.
  QCOMPARE(o.StartOffset, NoTime);
}

void TestOptionBuilder::audioProfileWritesNoVideo() {
  TFixtureItem f;
  // The fixture's profile has no video entries, so one is added first to show that video is
  // otherwise on.
  f.Profile.VideoCodecs.push_back(std::make_unique<TVideoCodc>());
  QVERIFY(!Build(f.Item).VideoDisable);
  f.Profile.VideoCodecs.clear();
  // The item still points at the fixture's own entry, which clearing the profile's list does not
  // touch, so the pointer is reset separately.
  f.Item.VideoCodc = nullptr;
  f.Item.VCodec.clear();
  f.Item.OutExt = QStringLiteral("m4a");
  const TOutputOptions o = Build(f.Item);
  QVERIFY(o.VideoDisable);
  QVERIFY(!o.AudioDisable);
}

void TestOptionBuilder::outputFileName() {
  TFixtureItem f;
  // The source's name is kept with its own extension, followed by "_(new)_", four random letters
  // and the new extension, for example clip.avi_(new)_abCD.mp4.
  const QRegularExpression pattern(QStringLiteral("^/out/clip\\.avi_\\(new\\)_[A-Za-z]{4}\\.mp4$"));
  const TOutputOptions a = Build(f.Item);
  const TOutputOptions b = Build(f.Item);
  QVERIFY2(pattern.match(a.OutputFile).hasMatch(), qPrintable(a.OutputFile));
  QVERIFY2(pattern.match(b.OutputFile).hasMatch(), qPrintable(b.OutputFile));
  // The letters are drawn anew for each call. Four letters in two cases give 52^4, over 7 million
  // names, so two equal draws in a row are most unlikely.
  QVERIFY(a.OutputFile != b.OutputFile);
  // An empty extension gives a name ending in a dot.
  f.Item.OutExt.clear();
  QVERIFY(QRegularExpression(QStringLiteral("_\\(new\\)_[A-Za-z]{4}\\.$")).match(Build(f.Item).OutputFile).hasMatch());
}

void TestOptionBuilder::outputFileNeverOverwritesAnExistingFile() {
  QTemporaryDir dir;
  TFixtureItem f;
  // Every name but the fourth one drawn is taken.
  int asked = 0;
  QStringList seen;
  TOutputBuildContext context;
  // Given with a closing slash, unlike the folder in Build; the builder must not add a second one,
  // which the check for "//" below covers.
  context.OutputFolder = dir.path() + QLatin1Char('/');
  context.NameTaken = [&](const QString &name) {
    seen << name;
    // Counts first and then answers: calls one to three say taken and the fourth says free, so
    // exactly four names are asked for.
    return ++asked < 4;
  };
  const TOutputOptions o = BuildOutputOptions(f.Item, context);
  QCOMPARE(asked, 4);
  // The name that was found free must be the one returned, without another draw after the test.
  QCOMPARE(o.OutputFile, seen.last());
  QVERIFY(!o.OutputFile.contains(QStringLiteral("//")));

  // The default test is the file system: an existing file is never chosen.
  context.NameTaken = nullptr;
  const TOutputOptions first = BuildOutputOptions(f.Item, context);
  // The builder only chooses a name, so the test creates the file itself to make that name count
  // as taken.
  QFile file(first.OutputFile);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("keep me");
  file.close();
  for (int i = 0; i < 50; ++i) QVERIFY(BuildOutputOptions(f.Item, context).OutputFile != first.OutputFile);
}

// The builder works on plain records and texts, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestOptionBuilder)
#include "test_option_builder.moc"
