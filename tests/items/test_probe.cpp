// The probe of real files, FitPicture, and the row's own behaviour: profile
// assignment, the size estimate and the state codes.
#include "EntyProfile.h"
#include "FFDecoder.h"
#include "FFLibraries.h"
#include "FRMVideoItem.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitMediaProbe.h"
#include "UnitPfDataAdapter.h"
#include "UnitSizeEstimate.h"
#include "UnitTools.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

// Checks probing, picture fitting, size estimates and the video row against fixture files and
// items filled by hand. A probe test opens a decoder on a fixture, lets ProbeMedia fill a
// TMediaInfo and compares its texts; row tests go through TVidoeItemFrm, whose item holds the same
// kind of data. The estimate tests need no file: they set the profile, bitrates and source values
// directly and compare the resulting text or byte count. The adapter, the tools object and the
// FFmpeg libraries are set up once before the first test and shared by all of them. Functions
// ending in _data supply the rows that the function of the same name fetches, so columns and
// fetches must agree in name and type.
class TestProbe : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void probeFixtures_data();
  void probeFixtures();
  void sourceSizeByTheCommaRule();
  void fitPicture_data();
  void fitPicture();
  void rowShowsTheProbe();
  void assignProfile();
  void refreshSize_data();
  void refreshSize();
  void refreshSizeWithUnreadableBitrateThrowsAndKeepsText();
  void soundOfTheSource_data();
  void soundOfTheSource();
  void losslessEstimateFromTheSource_data();
  void losslessEstimateFromTheSource();
  void setStatus();
  void unknownStatusShowsErrorBox();

 private:
  // Receives the texts the adapter passes to its log sink. The sink captures this object, so the
  // adapter must not log after the object is gone.
  QStringList FLog;
};

// Qt Test runs this before the other slots. The adapter has to exist first, because the library
// folder is asked of it. If the libraries fail to load, QVERIFY2 fails here and Qt Test skips the
// remaining tests instead of letting each one fail on its own.
void TestProbe::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([this](const QString &t, bool) { FLog << t; });
  QString error;
  QVERIFY2(FFLibraries::Load(PfDataAdapter->LibraryFolder(), error), qPrintable(error));
}

// Runs once after the last test. The globals are set back to null so that nothing running later
// can follow a pointer to a deleted object.
void TestProbe::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

void TestProbe::probeFixtures_data() {
  QTest::addColumn<QString>("file");
  // Whole seconds are shown for the longer files and tenths for the ones below a second: half a
  // second reads 00:00:00.5. A picture and a raw stream without a duration both read plain
  // 00:00:00.
  QTest::addColumn<QString>("length");
  QTest::addColumn<QString>("sourceSize");
  QTest::addColumn<bool>("thumbnail");
  QTest::addColumn<QString>("turn");   // the information's rotation line; empty: none
  QTest::newRow("video") << "video.mp4" << "00:00:03" << "320x240" << true << "旋转: 无";
  QTest::newRow("chinese name") << "中文 视频.mp4" << "00:00:03" << "320x240" << true << "旋转: 无";
  QTest::newRow("audio only") << "audio.mp3" << "00:00:03" << "" << false << "";
  QTest::newRow("rotated: the upright size") << "bandsrotated.mp4" << "00:00:02" << "240x320" << true << "旋转: 顺时针 270°";
  QTest::newRow("picture") << "picture.png" << "00:00:00" << "320x240" << true << "旋转: 无";
  QTest::newRow("no duration") << "noduration.h264" << "00:00:00" << "" << true << "旋转: 无";
  QTest::newRow("half a second: tenths") << "short.mp4" << "00:00:00.5" << "320x240" << true << "旋转: 无";
  QTest::newRow("0.3 s of sound: tenths") << "short.wav" << "00:00:00.3" << "" << false << "";
}

// Each file is probed twice, once with a picture to fill and once without. The first result is
// compared with the table, the second with the first, so both overloads of ProbeMedia must fill
// the item alike.
void TestProbe::probeFixtures() {
  QFETCH(QString, file);
  QFETCH(QString, length);
  QFETCH(QString, sourceSize);
  QFETCH(bool, thumbnail);
  QFETCH(QString, turn);
  TFFDecoder decoder;
  const QString path = TestEnv::Fixture(file);
  QVERIFY2(decoder.OpenFile(path), qPrintable(decoder.LastErrorText()));
  TMediaInfo item;
  QImage picture;
  const TProbeResult result = ProbeMedia(decoder, item, picture);
  QCOMPARE(item.FilePath, path);
  QCOMPARE(item.FileName, file);
  QCOMPARE(item.LengthText, length);
  // The format and size texts carry a leading blank. The length check makes sure that something
  // follows it, since a lone blank would pass the first half of the condition.
  QVERIFY2(item.FormatName.startsWith(QLatin1Char(' ')) && item.FormatName.size() > 1, qPrintable(item.FormatName));
  QVERIFY2(item.FileSizeText.startsWith(QLatin1Char(' ')) && item.FileSizeText.size() > 1, qPrintable(item.FileSizeText));
  // The information text separates its lines with CR LF, the same line ends that the hand-written
  // samples for SourceSizeFromInfo use.
  QVERIFY(item.InfoText.contains(QStringLiteral("\r\n")));
  if (file == QLatin1String("noduration.h264")) {
    // The raw stream's codec description may carry more words; only the
    // comma rule decides, and a raw stream gives no duration.
    QCOMPARE(result.Duration, int64_t(-1));
    // The table leaves this file's size empty, so the item is held to the rule itself: the stored
    // size must equal what SourceSizeFromInfo reads from the same text.
    QCOMPARE(item.SourceSize, SourceSizeFromInfo(item.InfoText));
  } else {
    QCOMPARE(item.SourceSize, sourceSize);
  }
  QCOMPARE(result.HasThumbnail, thumbnail);
  // The flag and the image must agree: a null picture with HasThumbnail set, or the reverse, fails
  // here.
  QCOMPARE(!picture.isNull(), thumbnail);
  QVERIFY(result.Log.isEmpty());
  // The thumbnail stands upright, and the information tells the size shown
  // and the turn beside the stream's coded size.
  if (thumbnail && !item.SourceSize.isEmpty())
    QCOMPARE(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()), item.SourceSize);
  // Sound files have an empty turn and are left out, as they have no shown size. For the rotated
  // clip the text must hold both the upright size 240x320 and the 270° turn.
  if (!turn.isEmpty()) {
    QVERIFY2(item.InfoText.contains(QStringLiteral("显示尺寸: ") + item.SourceSize), qPrintable(item.InfoText));
    QVERIFY2(item.InfoText.contains(turn), qPrintable(item.InfoText));
  }

  // Without a thumbnail the item learns the same, and no picture is made.
  TFFDecoder plain;
  // A second decoder starts from a fresh open, so nothing the thumbnail run did to the first one's
  // reading position can affect this result.
  QVERIFY(plain.OpenFile(path));
  TMediaInfo bare;
  const TProbeResult quick = ProbeMedia(plain, bare);
  QCOMPARE(quick.Duration, result.Duration);
  QVERIFY(!quick.HasThumbnail && quick.Log.isEmpty());
  QCOMPARE(bare.FilePath, item.FilePath);
  QCOMPARE(bare.FileName, item.FileName);
  QCOMPARE(bare.LengthText, item.LengthText);
  QCOMPARE(bare.FormatName, item.FormatName);
  QCOMPARE(bare.FileSizeText, item.FileSizeText);
  QCOMPARE(bare.InfoText, item.InfoText);
  QCOMPARE(bare.SourceSize, item.SourceSize);
}

// The size is found by counting items after "Video:", not by looking for digits. In the first
// sample the items are h264, yuv420p and 1280x720, and the third is taken.
void TestProbe::sourceSizeByTheCommaRule() {
  const QString plain = QStringLiteral("Format Name: mp4\r\nStream #0:0: Video: h264, yuv420p, 1280x720, 25 fps\r\n");
  QCOMPARE(SourceSizeFromInfo(plain), QStringLiteral("1280x720"));
  // An extra word before the pixel format shifts the items: not a size.
  const QString extra = QStringLiteral("Stream #0:0: Video: h264 (High), yuv420p, 1280x720\r\n");
  // Here "h264 (High)" counts as two items, so the third one is yuv420p. The test pins this result
  // down; a parser that searched for a WxH pattern would change what the row and the estimate see.
  QCOMPARE(SourceSizeFromInfo(extra), QStringLiteral("yuv420p"));
}

void TestProbe::fitPicture_data() {
  QTest::addColumn<QRect>("dest");
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QRect>("target");
  // Both ratios are 10 (620/62 and 410/41), so the picture fills the target with no margin.
  QTest::newRow("same shape") << QRect(0, 0, 62, 41) << QSize(620, 410) << QRect(0, 0, 62, 41);
  // 320x240 into 62x41: ex 5.16 < ey 5.85, so full height, g = 3.67 -> 4.
  QTest::newRow("4:3 into 62x41") << QRect(0, 0, 62, 41) << QSize(320, 240) << QRect(4, 0, 54, 41);
  // 1280/62 = 20.65 is larger than 400/41 = 9.76, so the width is filled. The height would be
  // 19.4, the gap (41 - 19.4) / 2 = 10.8 rounds to 11, and 41 - 2 x 11 leaves 19.
  QTest::newRow("wide") << QRect(0, 0, 62, 41) << QSize(1280, 400) << QRect(0, 11, 62, 19);
  // 320/41 = 7.80 decides, so the height is filled. The width would be 30.75, the gap 15.6 rounds
  // to 16, and 62 - 2 x 16 leaves 30.
  QTest::newRow("portrait centred") << QRect(0, 0, 62, 41) << QSize(240, 320) << QRect(16, 0, 30, 41);
  // A picture with no width gives an empty rectangle, so no ratio with a zero side reaches the
  // drawing.
  QTest::newRow("no area") << QRect(0, 0, 62, 41) << QSize(0, 240) << QRect();
}

void TestProbe::fitPicture() {
  QFETCH(QRect, dest);
  QFETCH(QSize, picture);
  QFETCH(QRect, target);
  const QRect got = FitPictureRect(dest, picture.width(), picture.height());
  QCOMPARE(got, target);
  // Margins on the left and right must be equal. QRect::right() is left + width - 1, so for 4:3
  // the check is 4 - 0 against 61 - 57. Rounding the gap and taking it off twice is what keeps
  // this exact.
  if (!target.isEmpty()) QCOMPARE(got.left() - dest.left(), dest.right() - got.right());

  // Drawn: the margins stay untouched.
  if (picture.isEmpty()) return;
  // The canvas has the size of dest and starts at 0,0, which works because each dest in the table
  // starts there too. A shifted dest would need a larger canvas.
  QImage canvas(dest.size(), QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QImage red(picture, QImage::Format_RGB32);
  red.fill(Qt::red);
  QPainter p(&canvas);
  FitPicture(p, dest, red);
  // The painter is ended before the pixels are read, so the drawing on the canvas is complete.
  p.end();
  QCOMPARE(QColor(canvas.pixel(target.center())), QColor(Qt::red));
  // The probe point lies in the middle of the left edge, inside the margin whenever there is one.
  // The next check does the same for the top edge.
  if (target.left() > 0) QCOMPARE(QColor(canvas.pixel(0, dest.height() / 2)), QColor(Qt::black));
  if (target.top() > 0) QCOMPARE(QColor(canvas.pixel(dest.width() / 2, 0)), QColor(Qt::black));
}

// Checks the texts of a new row first and then again after Probe, so a label that Probe forgets to
// set shows up as its starting text.
void TestProbe::rowShowsTheProbe() {
  TFFDecoder decoder;
  QVERIFY(decoder.OpenFile(TestEnv::Fixture(QStringLiteral("video.avi"))));
  TVidoeItemFrm row;
  QCOMPARE(row.lblSourceName->text(), QStringLiteral("未知"));
  QCOMPARE(row.lblLength->text(), QStringLiteral("[未知]"));
  QCOMPARE(row.lblStatu->text(), QStringLiteral("未转换"));
  QCOMPARE(row.lblProfileName->text(), QStringLiteral("请选择转换方案"));
  QCOMPARE(row.imgProfile->toolTip(), QStringLiteral("选择转换方案"));
  QCOMPARE(row.btnPopupEffect->toolTip(), QStringLiteral("编辑特效"));
  // The row gets a decoder that is already open. It reads from it during this call and does not
  // need it afterwards, as the check after CloseFile shows.
  row.Probe(&decoder);
  QCOMPARE(row.lblSourceName->text(), QStringLiteral("video.avi"));
  QCOMPARE(row.lblSourceName->toolTip(), QStringLiteral("video.avi"));
  QCOMPARE(row.lblExt->text(), QStringLiteral("avi"));
  QCOMPARE(row.lblLength->text(), QStringLiteral("00:00:03"));
  QCOMPARE(row.Item()->SourceSize, QStringLiteral("320x240"));
  QVERIFY(!row.imgSlit->pixmap().isNull());
  // isHidden() is used because the row itself is not shown here. isVisible() would be false for
  // any child of an unshown row and would prove nothing.
  QVERIFY(row.sprgrsbrCvt->isHidden());
  // Durations are in microseconds. The division drops the fraction, so a file of slightly more
  // than 3 s passes.
  QCOMPARE(row.SourceDuration() / 1000000, int64_t(3));
  // The row keeps what it needs: the decoder may close.
  decoder.CloseFile();
  QCOMPARE(row.BuildInputOptions().InputFile, TestEnv::Fixture(QStringLiteral("video.avi")));
}

// Assigns three profiles in turn to the same row: one whose defaults match, one whose defaults
// match nothing, and one with no video entries. The order matters, because the second and third
// steps check what is left of the values set before.
void TestProbe::assignProfile() {
  TProfile profile;
  profile.Name = QStringLiteral("MP4");
  profile.FullName = QStringLiteral("MP4 视频");
  profile.Desc = QStringLiteral("desc");
  profile.ExtName = QStringLiteral("mp4");
  profile.VCodecDefault = QStringLiteral("H264");
  profile.ACodecDefault = QStringLiteral("AAC");
  // Two entries differ only in letter case, with the wrong one first and a bitrate of 1K. A lookup
  // that ignored case would stop at it and give 1K instead of 768K.
  for (const char *name : {"h264", "H264"}) {
    auto v = std::make_unique<TVideoCodc>();
    v->Name = QString::fromLatin1(name);
    v->Codec = QStringLiteral("libx264");
    v->Size = QStringLiteral("320x240");
    v->Bitrate = QString::fromLatin1(name) == QLatin1String("H264") ? QStringLiteral("768K") : QStringLiteral("1K");
    v->FrameRate = QStringLiteral("25");
    v->Zoom = QStringLiteral("fit");
    profile.VideoCodecs.push_back(std::move(v));
  }
  auto a = std::make_unique<TAudioCodc>();
  a->Name = QStringLiteral("AAC");
  a->Codec = QStringLiteral("aac");
  a->Bitrate = QStringLiteral("128K");
  a->SampleRate = QStringLiteral("44100");
  a->Channels = QStringLiteral("2");
  profile.AudioCodecs.push_back(std::move(a));

  TVidoeItemFrm row;
  TMediaInfo &item = *row.Item();
  // The aspect and the volume are filled with leftovers, so that the checks can tell a real reset
  // from a value that was right from the start.
  item.VAspect = QStringLiteral("16:9");
  item.AVolume = 150;
  row.AssignProfile(&profile);
  // The item points at the profile and its entries and does not own them. A profile must therefore
  // stay alive as long as an item is used with it.
  QCOMPARE(item.Profile, &profile);
  QCOMPARE(item.VideoCodc, profile.VideoCodecs[1].get());   // exact, case-sensitive match
  QCOMPARE(item.VBitrate, QStringLiteral("768K"));
  QCOMPARE(item.VCodec, QStringLiteral("libx264"));
  QCOMPARE(item.VZoom, QStringLiteral("fit"));
  QVERIFY(item.VAspect.isEmpty());
  // Taking over the matched entries also sets the volume back from 150 to 100. In the next step,
  // where nothing matches, 80 stays.
  QCOMPARE(item.AVolume, 100);
  QCOMPARE(item.AudioCodc, profile.AudioCodecs[0].get());
  QCOMPARE(item.OutExt, QStringLiteral("mp4"));
  QCOMPARE(row.lblProfileName->text(), QStringLiteral("MP4 视频"));
  QCOMPARE(row.imgProfile->toolTip(), QStringLiteral("MP4 视频\r\ndesc"));

  // A profile whose defaults match nothing keeps the previous values.
  TProfile other;
  other.VCodecDefault = QStringLiteral("none");
  other.ACodecDefault = QStringLiteral("none");
  other.ExtName = QStringLiteral("avi");
  // One entry without a name is enough to make this a profile with video. With an empty list it
  // would be treated like the audio format below, and the video values would be cleared instead of
  // kept.
  other.VideoCodecs.push_back(std::make_unique<TVideoCodc>());
  item.AVolume = 80;
  row.AssignProfile(&other);
  QCOMPARE(item.VideoCodc, profile.VideoCodecs[1].get());
  QCOMPARE(item.VBitrate, QStringLiteral("768K"));
  QCOMPARE(item.AVolume, 80);
  // The extension is taken from the new profile even though neither codec default was found.
  QCOMPARE(item.OutExt, QStringLiteral("avi"));
  QCOMPARE(item.Metadata, nullptr);

  // A profile without video entries (an audio format) leaves no video value
  // of the earlier profile behind, and the estimate counts no video.
  TProfile wav;
  wav.ExtName = QStringLiteral("wav");
  wav.ACodecDefault = QStringLiteral("PCM");
  auto pcm = std::make_unique<TAudioCodc>();
  pcm->Name = QStringLiteral("PCM");
  pcm->Codec = QStringLiteral("pcm_s16le");
  pcm->SampleRate = QStringLiteral("44100");
  pcm->Channels = QStringLiteral("2");
  wav.AudioCodecs.push_back(std::move(pcm));
  row.AssignProfile(&wav);
  QCOMPARE(item.VideoCodc, nullptr);
  // The loop goes over pointers to the fields, so one check covers all six video values, the
  // bitrate 768K kept through the second step included.
  for (const QString *value : {&item.VCodec, &item.VSize, &item.VBitrate, &item.VAspect, &item.VFrameRate, &item.VZoom})
    QVERIFY2(value->isEmpty(), qPrintable(*value));
  QCOMPARE(item.ACodec, QStringLiteral("pcm_s16le"));
}

void TestProbe::refreshSize_data() {
  QTest::addColumn<QString>("profile");   // "video", "audio" (no video entries) or "none"
  QTest::addColumn<QString>("source");    // SourceSize; empty: no picture
  QTest::addColumn<QString>("acodec");
  QTest::addColumn<QString>("vbitrate");
  QTest::addColumn<QString>("abitrate");
  QTest::addColumn<qint64>("duration");
  QTest::addColumn<int>("trim");   // -1 none, 0 attached not applied, else seconds applied
  QTest::addColumn<QString>("text");
  // Kilobits become kilobytes by whole-number division: 1500 / 8 = 187 and 128 / 8 = 16. 203 KB x
  // 60 s = 12180 KB, or 11.89 MB. Keeping the fraction 187.5 would give 11.92.
  QTest::newRow("example 11.89MB") << "video" << "320x240" << "aac" << "1500K" << "128K" << qint64(60000000) << -1 << "11.89MB";
  // An empty video bitrate adds nothing, which leaves 16 KB x 60 s = 960 KB.
  QTest::newRow("empty video") << "video" << "320x240" << "aac" << "" << "128K" << qint64(60000000) << -1 << "960.00KB";
  // An audio bitrate that is no number counts as 192: 192 / 8 = 24 KB, times 10 s gives 240 KB.
  // The video bitrate is stricter and throws, see the test of the unreadable bitrate.
  QTest::newRow("audio not a number: 192") << "video" << "320x240" << "aac" << "" << "abc" << qint64(10000000) << -1 << "240.00KB";
  QTest::newRow("no duration") << "video" << "320x240" << "aac" << "1500K" << "128K" << qint64(-1) << -1 << "";
  // With a trim attached but not applied the text is empty, even though the source's length of 60
  // s is known.
  QTest::newRow("trim not applied") << "video" << "320x240" << "aac" << "1500K" << "128K" << qint64(60000000) << 0 << "";
  // An applied trim brings its own length, so the unknown source duration does no harm: 203 KB x
  // 30 s = 6090 KB, or 5.95 MB.
  QTest::newRow("trim 30 s") << "video" << "320x240" << "aac" << "1500K" << "128K" << qint64(-1) << 30 << "5.95MB";
  QTest::newRow("default from entries") << "video" << "320x240" << "aac" << "default" << "default" << qint64(60000000) << -1 << "11.89MB";
  // The estimate follows the current profile and what the source holds.
  QTest::newRow("audio profile: no video part") << "audio" << "320x240" << "libmp3lame" << "1500K" << "128K" << qint64(60000000) << -1 << "960.00KB";
  QTest::newRow("sound-only source, video profile") << "video" << "" << "aac" << "1500K" << "128K" << qint64(60000000) << -1 << "960.00KB";
  // 44100 x 2 x 2 bytes x 10 s = 1764000 bytes.
  QTest::newRow("pcm 16-bit stereo") << "audio" << "320x240" << "pcm_s16le" << "" << "" << qint64(10000000) << -1 << "1.68MB";
  // One byte per sample: 44100 x 2 x 10 = 882000 bytes, which is 861.33 KB. Below one megabyte the
  // text is given in KB.
  QTest::newRow("pcm 8-bit") << "audio" << "" << "pcm_u8" << "" << "" << qint64(10000000) << -1 << "861.33KB";
  // Beside a picture (AVI with PCM) the sound is counted by its samples too:
  // 187 x 1024 x 10 bytes of video + 44100 x 2 x 2 (or 3) bytes x 10 s.
  QTest::newRow("pcm 16-bit beside video") << "video" << "320x240" << "pcm_s16le" << "1500K" << "128K" << qint64(10000000) << -1 << "3.51MB";
  QTest::newRow("pcm 24-bit beside video") << "video" << "320x240" << "pcm_s24le" << "1500K" << "" << qint64(10000000) << -1 << "4.35MB";
  // Without a profile there is no estimate, although the trim gives a usable length.
  QTest::newRow("no profile, trimmed") << "none" << "320x240" << "aac" << "1500K" << "128K" << qint64(-1) << 30 << "";
}

// Builds the item by hand from the table row, so the estimate can be checked without a decoder or
// a row widget.
void TestProbe::refreshSize() {
  QFETCH(QString, profile);
  QFETCH(QString, source);
  QFETCH(QString, acodec);
  QFETCH(QString, vbitrate);
  QFETCH(QString, abitrate);
  QFETCH(qint64, duration);
  QFETCH(int, trim);
  TProfile videoProfile, audioProfile;
  videoProfile.VideoCodecs.push_back(std::make_unique<TVideoCodc>());
  TVideoCodc v;
  v.Bitrate = QStringLiteral("1500K");
  TAudioCodc a;
  a.Bitrate = QStringLiteral("128K");
  TMediaInfo item;
  // The audio profile differs from the video profile only by its empty video list. That list
  // decides whether video is counted.
  item.Profile = profile == QLatin1String("video") ? &videoProfile : profile == QLatin1String("audio") ? &audioProfile : nullptr;
  item.SourceSize = source;
  // Both entries are attached in every row, also for the audio profile. So a video entry left on
  // the item must not be enough to bring video into the estimate.
  item.VideoCodc = &v;
  item.AudioCodc = &a;
  item.ACodec = acodec;
  item.ASampleRate = QStringLiteral("44100");
  item.AChannels = QStringLiteral("2");
  item.VBitrate = vbitrate;
  item.ABitrate = abitrate;
  if (trim >= 0) {
    item.DurationEft = std::make_unique<TDurationEft>();
    // Trim 0 attaches the effect with Enabled false and a length of 0; a positive value enables it
    // and sets the length in microseconds.
    item.DurationEft->Enabled = trim > 0;
    item.DurationEft->TimeLength = int64_t(trim) * 1000000;
  }
  QTEST(EstimateSizeText(item, duration), "text");
  if (vbitrate == QLatin1String("default")) {
    // The replacement is stored for the option builder.
    QCOMPARE(item.VBitrate, QStringLiteral("1500K"));
    // The estimate writes to the item as well: "default" is replaced by the bitrate of the
    // attached entry, for sound as for video. Calling it is therefore not a pure read.
    QCOMPARE(item.ABitrate, QStringLiteral("128K"));
  }
}

// The error must come out of RefreshSize to its caller, and the label must keep the last text. The
// item needs a profile with a video entry and a source size, because video is counted only then.
void TestProbe::refreshSizeWithUnreadableBitrateThrowsAndKeepsText() {
  TProfile profile;
  profile.VideoCodecs.push_back(std::make_unique<TVideoCodc>());
  TVidoeItemFrm row;
  row.Item()->Profile = &profile;
  row.Item()->SourceSize = QStringLiteral("320x240");
  row.Item()->VBitrate = QStringLiteral("1500K");
  row.Item()->ABitrate = QStringLiteral("128K");
  row.RefreshSize();
  const QString before = row.lblSize_C->text();
  row.Item()->VBitrate = QStringLiteral("fastK");
  // The exception has to be thrown before the label is touched; a refresh that cleared the text
  // first would fail the comparison that follows.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, row.RefreshSize());
  QCOMPARE(row.lblSize_C->text(), before);
}

// What a lossless output takes from the source: its rate, and the depth
// of its samples where it has whole-number samples.
void TestProbe::soundOfTheSource_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("rate");
  QTest::addColumn<int>("bits");
  QTest::newRow("24-bit 96 kHz FLAC") << "hires.flac" << 96000 << 24;
  QTest::newRow("16-bit WAV") << "short.wav" << 44100 << 16;
  QTest::newRow("MP3: no depth") << "audio.mp3" << 44100 << 0;
  QTest::newRow("no sound") << "picture.png" << 0 << 0;
}

// The overload without a picture is enough here, as the rate and depth come from the stream and
// not from a thumbnail. A zero stands for "no sound" in the rate and for "no whole-number depth"
// in the bits.
void TestProbe::soundOfTheSource() {
  QFETCH(QString, file);
  TFFDecoder decoder;
  QVERIFY2(decoder.OpenFile(TestEnv::Fixture(file)), qPrintable(decoder.LastErrorText()));
  TMediaInfo item;
  ProbeMedia(decoder, item);
  QTEST(item.SourceSampleRate, "rate");
  QTEST(item.SourceSampleBits, "bits");
}

// 10 s of stereo. "原始采样率" takes the source's rate; 16-bit PCM at that
// rate and FLAC keep a 24-bit source's depth; FLAC is counted at half.
void TestProbe::losslessEstimateFromTheSource_data() {
  QTest::addColumn<QString>("acodec");
  QTest::addColumn<QString>("sampleRate");
  QTest::addColumn<int>("sourceRate");
  QTest::addColumn<int>("sourceBits");
  QTest::addColumn<qint64>("bytes");
  const QString source = QString::fromUtf8("原始采样率");
  // The 16-bit codec name does not fix the depth here: at the source's own rate the 24 bits count,
  // so 96000 x 2 x 3 x 10 = 5760000 bytes.
  QTest::newRow("WAV of a 24-bit 96 kHz source") << "pcm_s16le" << source << 96000 << 24 << qint64(96000 * 2 * 3 * 10);
  QTest::newRow("WAV of a 16-bit 48 kHz source") << "pcm_s16le" << source << 48000 << 16 << qint64(48000 * 2 * 2 * 10);
  // A rate chosen by number that differs from the source's brings the depth back to 16 bits: 44100
  // x 2 x 2 x 10 = 1764000 bytes.
  QTest::newRow("WAV at 44100 Hz: 16 bits") << "pcm_s16le" << "44100" << 96000 << 24 << qint64(44100 * 2 * 2 * 10);
  QTest::newRow("FLAC of a 24-bit 96 kHz source") << "flac" << source << 96000 << 24 << qint64(96000 * 2 * 3 * 10 / 2);
  // Unlike the PCM case above, FLAC keeps the 24 bits after a change of rate: 2880000 bytes of
  // samples, counted at half, give 1440000.
  QTest::newRow("FLAC at 48000 Hz keeps 24 bits") << "flac" << "48000" << 96000 << 24 << qint64(48000 * 2 * 3 * 10 / 2);
  QTest::newRow("FLAC of lossy sound: 16 bits") << "flac" << source << 44100 << 0 << qint64(44100 * 2 * 2 * 10 / 2);
  // With no known source rate the estimate falls back to 22050, and with no known depth to 16
  // bits, which gives 882000 bytes.
  QTest::newRow("source rate unknown: 22050") << "pcm_s16le" << source << 0 << 0 << qint64(22050 * 2 * 2 * 10);
}

void TestProbe::losslessEstimateFromTheSource() {
  QFETCH(QString, acodec);
  QFETCH(QString, sampleRate);
  QFETCH(int, sourceRate);
  QFETCH(int, sourceBits);
  TProfile audioProfile;
  TMediaInfo item;
  item.Profile = &audioProfile;
  item.ACodec = acodec;
  item.ASampleRate = sampleRate;
  item.AChannels = QStringLiteral("2");
  item.SourceSampleRate = sourceRate;
  item.SourceSampleBits = sourceBits;
  // The duration is 10 s in microseconds. The cast gives QTEST the same type as the "bytes"
  // column, which it needs to compare the two.
  QTEST(qint64(EstimateOutputBytes(item, 10000000)), "bytes");
}

// Walks one row through the states in the order of a real run: converting, paused, resumed,
// stopping, stopped, then a second run to its end. Each step relies on what the one before left
// behind.
void TestProbe::setStatus() {
  TVidoeItemFrm row;
  row.resize(730, 52);
  // The row has to be shown, since isVisible() on its children is true only while the parent is
  // visible.
  row.show();
  TMediaInfo &item = *row.Item();
  row.SetStatus(stConverting, 42);
  QCOMPARE(row.lblStatu->text(), QStringLiteral("转换中..."));
  QVERIFY(row.sprgrsbrCvt->isVisible());
  QCOMPARE(row.sprgrsbrCvt->value(), 42);
  QVERIFY(!row.imgProfile->isEnabled());
  QVERIFY(item.Converting);

  // While converting, the mouse over the row offers moves but no removal.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // The event is sent straight to the row, so the test does not depend on where the real mouse
  // pointer is.
  QApplication::sendEvent(&row, &enter);
  QVERIFY(row.btnUp->isVisible());
  QVERIFY(row.btnDown->isVisible());
  QVERIFY(!row.btnDel->isVisible());

  row.SetStatus(stPaused, 0);
  QCOMPARE(row.lblStatu->text(), QStringLiteral("暂停中"));
  // Pausing passes 0 as progress, yet the bar must stay at 42. The second argument counts while
  // converting and is not taken over here.
  QCOMPARE(row.sprgrsbrCvt->value(), 42);
  row.SetStatus(stResumed, 0);
  QCOMPARE(row.lblStatu->text(), QStringLiteral("转换中..."));
  item.StopRequested = true;
  row.SetStatus(stStopping, 0);
  QCOMPARE(row.lblStatu->text(), QStringLiteral("正在终止..."));
  QVERIFY(row.sprgrsbrCvt->isHidden());
  // Stopping is not the end yet: the item still counts as converting until stStopped arrives,
  // which clears both flags and enables the profile button again.
  QVERIFY(item.Converting);
  row.SetStatus(stStopped, 0);
  QCOMPARE(row.lblStatu->text(), QStringLiteral("已终止"));
  QVERIFY(!item.Converting);
  QVERIFY(!item.StopRequested);
  QVERIFY(row.imgProfile->isEnabled());
  row.SetStatus(stConverting, 10);
  row.SetStatus(stFinished, 100);
  QCOMPARE(row.lblStatu->text(), QStringLiteral("转换完成"));
  QVERIFY(row.sprgrsbrCvt->isHidden());
  QVERIFY(!item.Converting);

  QEvent leave(QEvent::Leave);
  // The row is left and entered again after the run has ended; on this new entry the remove button
  // is offered, which the entry during the run held back.
  QApplication::sendEvent(&row, &leave);
  QApplication::sendEvent(&row, &enter);
  QVERIFY(row.btnDel->isVisible());
  QApplication::sendEvent(&row, &leave);
  QVERIFY(row.btnUp->isHidden() && row.btnDown->isHidden() && row.btnDel->isHidden());
}

// A code outside the known states must show the error box and change nothing else, so the row is
// first brought into a known state.
void TestProbe::unknownStatusShowsErrorBox() {
  TVidoeItemFrm row;
  row.SetStatus(stConverting, 5);
  // The watcher is in place before the bad code is sent, because the box appears during that call
  // and its text is read from the watcher afterwards.
  MessageBoxWatcher watcher;
  row.SetStatus(7, 0);
  QCOMPARE(watcher.Texts, QStringList{QStringLiteral("发生错误!")});
  QCOMPARE(row.lblStatu->text(), QStringLiteral("转换中..."));
  QCOMPARE(row.StatusCode(), int(stConverting));
}

// The macro supplies main() with the application object that widgets need. The moc output is
// included below because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestProbe)
#include "test_probe.moc"
