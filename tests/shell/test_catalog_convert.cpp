// Every shipped profile, with its default values, converts a 2-second clip
// into a file that what the profile names can play: from a 10-bit 4:4:4
// source of odd size, ffprobe finds the profile's container, 8-bit 4:2:0
// pictures, the H.264 profile and level of the target's class, the frame
// size, rate and audio of the profile's default entries, and the file
// decodes to its end without an error; disc profiles hold to their disc
// standard whatever extension they write. Tiny sources and other pixel
// layouts come out decodable too. Rows convert in parallel batches through
// the list frame; the outputs are checked in parallel.
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QJsonArray>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

namespace {
// The demuxer family ffprobe reports for each output extension.
QString ContainerFamily(const QString &ext) {
  static const QHash<QString, QString> families{
      {"3g2", "mov"},   {"3gp", "mov"},   {"m4a", "mov"},   {"m4v", "mov"},   {"mov", "mov"},  {"mp4", "mov"},
      {"aac", "aac"},   {"ac3", "ac3"},   {"avi", "avi"},   {"dvd", "mpeg"},  {"vob", "mpeg"}, {"mpg", "mpeg"},
      {"svcd", "mpeg"}, {"vcd", "mpeg"},  {"flac", "flac"}, {"flv", "flv"},   {"mkv", "matroska"},
      {"webm", "matroska"}, {"mp2", "mp3"}, {"mp3", "mp3"}, {"oga", "ogg"},   {"ogv", "ogg"},  {"opus", "ogg"},
      {"rm", "rm"},     {"swf", "swf"},   {"ts", "mpegts"}, {"wav", "wav"},   {"wma", "asf"},  {"wmv", "asf"}};
  return families.value(ext.toLower());
}

// The H.264 classes of the targets the profiles name: which profiles their
// decoders take and the levels they go to.
struct TH264Class {
  QStringList Profiles;   // as ffprobe names them
  int MinLevel, MaxLevel; // level_idc
};
const QHash<QString, TH264Class> &H264Classes() {
  static const QHash<QString, TH264Class> classes{
      {"small phone or player", {{"Constrained Baseline", "Baseline"}, 10, 30}},
      {"handheld console", {{"Main", "Constrained Baseline", "Baseline"}, 10, 30}},
      {"phone or small tablet", {{"Main", "Constrained Baseline", "Baseline"}, 30, 31}},
      {"HD tablet, phone or player", {{"Main", "High"}, 31, 41}},
      {"web", {{"Main", "Constrained Baseline"}, 10, 31}},
      {"computer", {{"High", "Main"}, 10, 41}}};
  return classes;
}
QString H264ClassOf(const QString &uniqueId) {
  static const QHash<QString, QString> of{
      {"phone_qvga", "small phone or player"},   {"phone_hvga", "small phone or player"},
      {"mp5_player", "small phone or player"},   {"m4v_player", "small phone or player"},
      {"psp", "handheld console"},               {"phone_wvga", "phone or small tablet"},
      {"phone_qhd", "phone or small tablet"},    {"phone_hd", "phone or small tablet"},
      {"tablet_7", "phone or small tablet"},     {"tablet_97", "phone or small tablet"},
      {"tablet_8", "HD tablet, phone or player"}, {"tablet_10", "HD tablet, phone or player"},
      {"tablet_fhd", "HD tablet, phone or player"}, {"phone_fhd", "HD tablet, phone or player"},
      {"console_hd", "HD tablet, phone or player"}, {"console_720p", "HD tablet, phone or player"},
      {"mp4_720p", "HD tablet, phone or player"}, {"mkv_720p", "HD tablet, phone or player"},
      {"mov_720p", "HD tablet, phone or player"}, {"mp4_1080p", "HD tablet, phone or player"},
      {"mkv_1080p", "HD tablet, phone or player"}, {"ts_1080p", "HD tablet, phone or player"},
      {"web_mp4", "web"}};
  return of.value(uniqueId, "computer");
}
// Highest video bitrate of a level (Baseline and Main; High may go 25 % over), kbit/s.
int LevelMaxKbps(int levelIdc) {
  static const QHash<int, int> rates{{10, 64},    {11, 192},   {12, 384},   {13, 768},   {20, 2000},
                                     {21, 4000},  {22, 4000},  {30, 10000}, {31, 14000}, {32, 20000},
                                     {40, 20000}, {41, 50000}, {42, 50000}};
  return rates.value(levelIdc, 0);
}
int LevelIdc(const QString &text) {
  const QStringList parts = text.split('.');
  return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

// What the disc standards hold (PAL, as the disc profiles default to), and
// how the disc muxer shows in the file: VCD and SVCD packs of 2324 bytes,
// DVD navigation packets.
struct TDisc {
  QString Video;
  QString Size;
  double Rate;
  QString Audio;
  QString SampleRate;
  int MaxVideoKbps;
  int PackBytes;      // 0: DVD navigation packets instead
};
const QHash<QString, TDisc> &DiscStandards() {
  static const TDisc dvd{"mpeg2video", "720x576", 25, "ac3", "48000", 9800, 0};
  static const QHash<QString, TDisc> discs{{"vcd", {"mpeg1video", "352x288", 25, "mp2", "44100", 1150, 2324}},
                                           {"svcd", {"mpeg2video", "480x576", 25, "mp2", "44100", 2600, 2324}},
                                           {"dvd", dvd},
                                           {"dvd_vob", dvd}};
  return discs;
}

double Rate(const QJsonObject &stream);

QStringList CheckDisc(const TDisc &d, const QString &file, const QJsonObject &probe) {
  QStringList bad;
  const QJsonObject video = TestEnv::ProbeStream(probe, "video"), audio = TestEnv::ProbeStream(probe, "audio");
  const QString size = QStringLiteral("%1x%2").arg(video.value("width").toInt()).arg(video.value("height").toInt());
  if (video.value("codec_name").toString() != d.Video || size != d.Size || qAbs(Rate(video) - d.Rate) > 0.01)
    bad << QStringLiteral("video %1 %2 %3 fps is not the disc's").arg(video.value("codec_name").toString(), size).arg(Rate(video));
  const double kbps = video.value("bit_rate").toString().toDouble() / 1000;
  if (kbps > d.MaxVideoKbps) bad << QStringLiteral("video at %1 kbit/s").arg(kbps);
  if (audio.value("codec_name").toString() != d.Audio || audio.value("sample_rate").toString() != d.SampleRate ||
      audio.value("channels").toInt() != 2)
    bad << "audio " + audio.value("codec_name").toString() + " " + audio.value("sample_rate").toString() + " is not the disc's";
  if (d.PackBytes && QFileInfo(file).size() % d.PackBytes)
    bad << QStringLiteral("%1 bytes: not in disc packs of %2").arg(QFileInfo(file).size()).arg(d.PackBytes);
  if (!d.PackBytes && TestEnv::ProbeStream(probe, "data").value("codec_name").toString() != "dvd_nav_packet")
    bad << "no DVD navigation packets";
  return bad;
}

// Which name ffprobe gives the stream an encoder writes.
QString ProbedCodec(const QString &encoder) {
  static const QHash<QString, QString> names{{"libx264", "h264"},     {"libx265", "hevc"},  {"libxvid", "mpeg4"},
                                             {"libtheora", "theora"}, {"libvpx", "vp8"},    {"libvpx-vp9", "vp9"},
                                             {"mpeg1video", "mpeg1video"}, {"mpeg2video", "mpeg2video"},
                                             {"h263", "h263"},         {"flv", "flv1"},      {"msmpeg4", "msmpeg4v3"},
                                             {"libmp3lame", "mp3"},    {"libvorbis", "vorbis"}, {"libopus", "opus"}};
  return names.value(encoder, encoder);
}

double Rate(const QJsonObject &stream) {
  for (const char *key : {"avg_frame_rate", "r_frame_rate"}) {
    const QStringList f = stream.value(key).toString().split('/');
    if (f.size() == 2 && f[0].toDouble() > 0 && f[1].toDouble() > 0) return f[0].toDouble() / f[1].toDouble();
  }
  return 0;
}

double RateOf(const QString &text) {
  const QStringList f = text.split('/');
  return f.size() == 2 ? f[0].toDouble() / f[1].toDouble() : text.toDouble();
}

// Decodes every stream to the end; the decoder's complaints, empty when none.
QString DecodeErrors(const QString &file) {
  QProcess p;
  p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", file, "-f", "null", "-"});
  if (!p.waitForFinished(300000)) return "ffmpeg did not finish";
  const QString errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
  if (p.exitCode() != 0) return QStringLiteral("exit %1 %2").arg(p.exitCode()).arg(errors);
  return errors.left(300);
}

// Runs check over the files on a thread pool; the problems it reports, in file order.
QStringList CheckInParallel(const QStringList &files, const std::function<QStringList(const QString &)> &check) {
  QMutex lock;
  QMap<int, QStringList> problems;
  QThreadPool pool;
  pool.setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
  for (int i = 0; i < files.size(); ++i)
    pool.start([&, i] {
      const QStringList found = check(files[i]);
      QMutexLocker locker(&lock);
      problems[i] = found;
    });
  pool.waitForDone();
  QStringList all;
  for (const QStringList &p : problems) all += p;
  return all;
}

// One row of the run: a source converted with a profile's defaults; the
// row reads the source through a link named Label, which names its output.
struct TJob {
  QString Source;
  TProfile *Profile = nullptr;
  QString Label;
};
struct TResult {
  QString File;   // empty when there is none
  int Status = -1;
};

// Sources whose pictures are not 8-bit 4:2:0, with how ffmpeg makes them.
struct TLayout {
  const char *Name;
  QStringList Encode;
};
const QList<TLayout> &Layouts() {
  static const QList<TLayout> layouts{{"yuv422.mkv", {"-c:v", "ffv1", "-pix_fmt", "yuv422p"}},
                                      {"pal8.gif", {"-pix_fmt", "pal8"}},
                                      {"rgb.mkv", {"-c:v", "png", "-pix_fmt", "rgb24"}},
                                      {"yuv420p10.mkv", {"-c:v", "ffv1", "-pix_fmt", "yuv420p10le"}}};
  return layouts;
}
// Profiles whose codecs could keep such pictures as they are (Theora and
// HEVC take 4:4:4, HEVC 10-bit too), and what ffprobe must name them.
const QList<QPair<QString, QString>> kLayoutProfiles{{"mp4_h264", "High"}, {"ogv", ""}, {"mkv_h265", "Main"}};

// A 2x2 picture through profiles that keep the source's size, and the
// smallest picture each codec reads back.
struct TTiny {
  const char *Profile;
  int MinWidth, MinHeight;
};
const TTiny kTiny[] = {{"ogv", 18, 2}, {"mkv_h265", 16, 16}, {"rm", 8, 8}, {"webm", 2, 2}, {"mp4_h264", 2, 2}};

}  // namespace

class TestCatalogConvert : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void everyProfileMakesAPlayableFile();
  void tinySourcesReachTheCodecMinimum();
  void everyPixelLayoutBecomes420_data();
  void everyPixelLayoutBecomes420();

 private:
  QString FOut;
  QStringList FLog;
  QStringList FRunFailures;           // boxes and rows that did not end
  QHash<QString, TResult> FResults;   // by label
  std::unique_ptr<TVideoListFrm> FList;
  QList<TProfile *> ShippedProfiles() const;
  TProfile *Shipped(const QString &uniqueId) const;
  void ConvertAll(const QList<TJob> &jobs);
  QStringList Outcome(const QString &label, const TProfile &profile) const;
  QStringList CheckAgainstProfile(const TProfile &profile, const QString &file) const;
};

// Every conversion of the test runs in one run of one list frame.
void TestCatalogConvert::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(true);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([this](const QString &t, bool) { FLog << t; });
  FOut = TestEnv::NewTempDir();
  QList<TJob> jobs;

  const QList<TProfile *> profiles = ShippedProfiles();
  QVERIFY2(profiles.size() >= 10, "the shipped catalog is missing");
  const QString clip = FOut + "/clip444.mkv";
  QVERIFY(TestEnv::Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=321x241:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v", "ffv1", "-pix_fmt",
                           "yuv444p10le", "-c:a", "flac", "-ac", "2", clip}));
  for (TProfile *p : profiles) jobs << TJob{clip, p, "all-" + p->UniqueId};

  const QString tiny = FOut + "/tiny.mkv";
  QVERIFY(TestEnv::Ffmpeg({"-f", "lavfi", "-i", "color=c=red:size=2x2:rate=25", "-f", "lavfi", "-i",
                           "sine=sample_rate=44100", "-t", "2", "-c:v", "ffv1", "-c:a", "flac", tiny}));
  for (const TTiny &t : kTiny) {
    QVERIFY2(Shipped(t.Profile), t.Profile);
    jobs << TJob{tiny, Shipped(t.Profile), QStringLiteral("tiny-") + t.Profile};
  }

  for (const TLayout &l : Layouts()) {
    const QString source = FOut + "/" + l.Name;
    QVERIFY(TestEnv::Ffmpeg(QStringList{"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-t", "2"} + l.Encode +
                            QStringList{source}));
    for (const auto &[id, probed] : kLayoutProfiles) {
      QVERIFY2(Shipped(id), qPrintable(id));
      jobs << TJob{source, Shipped(id), QFileInfo(l.Name).baseName() + "-" + id};
    }
  }
  ConvertAll(jobs);
}

void TestCatalogConvert::cleanupTestCase() {
  QTest::qWait(200);
  FList.reset();
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

QList<TProfile *> TestCatalogConvert::ShippedProfiles() const {
  QList<TProfile *> profiles;
  QSet<TProfile *> seen;
  for (const auto &category : PfDataAdapter->DataService->General->Categories)
    for (const auto &profile : category->Profiles)
      if (!seen.contains(profile.get())) {
        seen.insert(profile.get());
        profiles << profile.get();
      }
  return profiles;
}

TProfile *TestCatalogConvert::Shipped(const QString &uniqueId) const {
  for (TProfile *p : ShippedProfiles())
    if (p->UniqueId == uniqueId) return p;
  return nullptr;
}

// The rows convert with their profiles' defaults in batches of six.
void TestCatalogConvert::ConvertAll(const QList<TJob> &jobs) {
  const QString folder = FOut + "/out";
  QDir().mkpath(folder + "/in");
  QStringList inputs;
  for (const TJob &job : jobs) {
    inputs << folder + "/in/" + job.Label + "." + QFileInfo(job.Source).suffix();
    QVERIFY(QFile::link(job.Source, inputs.last()));
  }
  PfDataAdapter->SetOutputFolder(folder);
  FList = std::make_unique<TVideoListFrm>();
  TVideoListFrm &list = *FList;
  list.resize(903, 514);
  list.show();
  list.AddFiles(inputs);
  QTRY_VERIFY_WITH_TIMEOUT(!list.Adding(), 120000);
  QCOMPARE(list.RowCount(), jobs.size());
  QHash<QString, TProfile *> profileOf;
  for (const TJob &job : jobs) profileOf[job.Label] = job.Profile;
  auto labelOf = [](const TVidoeItemFrm *row) { return QFileInfo(row->Item()->FileName).completeBaseName(); };
  for (int i = 0; i < jobs.size(); ++i) {
    QVERIFY2(profileOf.contains(labelOf(list.Row(i))), qPrintable(labelOf(list.Row(i))));
    list.Row(i)->AssignProfile(profileOf[labelOf(list.Row(i))]);
  }

  MessageBoxWatcher boxes;   // a task that fails shows its error in a box
  QSignalSpy ended(&list, &TVideoListFrm::RunEnded);
  constexpr int kBatch = 6;
  for (int start = 0; start < jobs.size(); start += kBatch) {
    list.ClearSelection();
    for (int i = start; i < qMin(start + kBatch, int(jobs.size())); ++i) {
      TVidoeItemFrm *row = list.Row(i);
      list.ClickRow(row->ItemName(), Qt::ControlModifier, row->Item());
    }
    const int before = ended.count();
    list.StartConversion();
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() > before, 600000);
  }
  FRunFailures += boxes.Texts;
  for (int i = 0; i < jobs.size(); ++i) {
    const TMediaInfo *item = list.Row(i)->Item();
    const QString label = labelOf(list.Row(i));
    const QStringList outputs = QDir(folder).entryList({item->FileName + "_(new)_*"}, QDir::Files);
    FResults[label] = TResult{outputs.size() == 1 ? folder + "/" + outputs[0] : QString(), list.Row(i)->StatusCode()};
  }
}

// The problems of a row before its file is looked at: it did not finish or left no single file.
QStringList TestCatalogConvert::Outcome(const QString &label, const TProfile &profile) const {
  const TResult r = FResults.value(label);
  QStringList bad;
  if (r.Status != stFinished) bad << QStringLiteral("%1 (%2): status %3").arg(label, profile.FullName).arg(r.Status);
  if (r.File.isEmpty()) bad << label + ": no output";
  return bad;
}

// The output of a profile's default conversion of the 321x241 source.
QStringList TestCatalogConvert::CheckAgainstProfile(const TProfile &p, const QString &file) const {
  QStringList bad;
  auto fail = [&](const QString &what) { bad << p.UniqueId + ": " + what; };
  const QString ext = file.section('.', -1);
  const QJsonObject probe = TestEnv::Probe(file);
  const QString format = probe.value("format").toObject().value("format_name").toString();
  const QString family = ContainerFamily(ext);
  if (format.isEmpty() || (!family.isEmpty() && !format.split(',').contains(family)))
    fail("reads as \"" + format + "\", expected " + family);
  const double seconds = TestEnv::ProbeDuration(probe);
  if (seconds > 0 && seconds < 1.0) fail(QStringLiteral("lasts %1 s").arg(seconds));

  const QJsonObject video = TestEnv::ProbeStream(probe, "video");
  const TVideoCodc *v = p.FindVideoCodec(p.VCodecDefault);
  if (!v && !video.isEmpty()) fail("an audio profile's file holds a video stream");
  if (v && video.isEmpty()) fail("no video stream");
  if (v && !video.isEmpty()) {
    const QString codec = v->Codec.isEmpty() || ext == "flv" || ext == "swf" ? QString() : ProbedCodec(v->Codec);
    if (!codec.isEmpty() && video.value("codec_name").toString() != codec)
      fail("video codec " + video.value("codec_name").toString() + ", expected " + codec);
    if (video.value("pix_fmt").toString() != "yuv420p") fail("pixel format " + video.value("pix_fmt").toString());
    const QString size = v->Size == "ignore_me" ? QStringLiteral("320x240") : v->Size;
    const QString got = QStringLiteral("%1x%2").arg(video.value("width").toInt()).arg(video.value("height").toInt());
    if (got != size) fail("frame size " + got + ", expected " + size);
    double rate = 25;   // the source's, which "ignore_me" keeps
    if (p.Name != "MPEG-1" && p.Name != "MPEG-2" && ext != "rm" && !v->FrameRate.isEmpty() && v->FrameRate != "ignore_me")
      rate = RateOf(v->FrameRate);
    if (qAbs(Rate(video) - rate) > 0.01 * rate) fail(QStringLiteral("frame rate %1, expected %2").arg(Rate(video)).arg(rate));
    if (v->Codec == "libx264") {
      const TH264Class &c = H264Classes()[H264ClassOf(p.UniqueId)];
      const QString profile = video.value("profile").toString();
      const int level = video.value("level").toInt();
      const QString wanted = !v->H264Level.isEmpty() ? v->H264Level : v->Level;
      if (!c.Profiles.contains(profile)) fail("H.264 profile " + profile + " for a " + H264ClassOf(p.UniqueId));
      if (level < c.MinLevel || level > c.MaxLevel || level != LevelIdc(wanted))
        fail(QStringLiteral("H.264 level %1, the catalog says %2 (%3 to %4 for a %5)")
                 .arg(level).arg(wanted).arg(c.MinLevel).arg(c.MaxLevel).arg(H264ClassOf(p.UniqueId)));
      const double kbps = video.value("bit_rate").toString().toDouble() / 1000;
      const double limit = LevelMaxKbps(level) * (profile == "High" ? 1.25 : 1.0);
      if (kbps > limit) fail(QStringLiteral("%1 kbit/s is above level %2").arg(kbps).arg(level));
      if (profile.contains("Baseline") && video.value("has_b_frames").toInt() != 0) fail("B-frames in Baseline");
    }
  }

  const QJsonObject audio = TestEnv::ProbeStream(probe, "audio");
  const TAudioCodc *a = p.FindAudioCodec(p.ACodecDefault);
  if (a && audio.isEmpty()) fail("no audio stream");
  if (a && !audio.isEmpty()) {
    if (ext != "rm" && audio.value("codec_name").toString() != ProbedCodec(a->Codec))
      fail("audio codec " + audio.value("codec_name").toString() + ", expected " + ProbedCodec(a->Codec));
    // Lossless profiles keep the source's rate (48 kHz).
    const QString rate = a->SampleRate == QString::fromUtf8("原始采样率") ? QStringLiteral("48000") : a->SampleRate;
    if (audio.value("sample_rate").toString() != rate)
      fail("sample rate " + audio.value("sample_rate").toString() + ", expected " + rate);
    if (QString::number(audio.value("channels").toInt()) != a->Channels)
      fail(QStringLiteral("%1 channels, expected %2").arg(audio.value("channels").toInt()).arg(a->Channels));
  }
  if (DiscStandards().contains(p.UniqueId))
    for (const QString &problem : CheckDisc(DiscStandards()[p.UniqueId], file, probe)) fail(problem);
  const QString errors = DecodeErrors(file);
  if (!errors.isEmpty()) fail("does not decode cleanly: " + errors);
  return bad;
}

void TestCatalogConvert::everyProfileMakesAPlayableFile() {
  QStringList failures = FRunFailures;
  QStringList labels;
  for (TProfile *p : ShippedProfiles()) {
    const QString label = "all-" + p->UniqueId;
    failures += Outcome(label, *p);
    if (!FResults.value(label).File.isEmpty()) labels << label;
  }
  failures += CheckInParallel(labels, [&](const QString &label) {
    return CheckAgainstProfile(*Shipped(label.mid(4)), FResults.value(label).File);
  });
  if (!failures.isEmpty()) qWarning().noquote() << FLog.join('\n');
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

// Each file decodes, at least as large as its codec can be read back.
void TestCatalogConvert::tinySourcesReachTheCodecMinimum() {
  QStringList failures;
  for (const TTiny &t : kTiny) {
    const QString label = QStringLiteral("tiny-") + t.Profile;
    failures += Outcome(label, *Shipped(t.Profile));
    const QString file = FResults.value(label).File;
    if (file.isEmpty()) continue;
    const QJsonObject video = TestEnv::ProbeStream(TestEnv::Probe(file), "video");
    const int w = video.value("width").toInt(), h = video.value("height").toInt();
    if (w < t.MinWidth || h < t.MinHeight || w % 2 || h % 2) failures << QStringLiteral("%1: %2x%3").arg(label).arg(w).arg(h);
    const QString errors = DecodeErrors(file);
    if (!errors.isEmpty()) failures << label + ": " + errors;
  }
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void TestCatalogConvert::everyPixelLayoutBecomes420_data() {
  QTest::addColumn<QString>("source");
  for (const TLayout &l : Layouts()) QTest::newRow(l.Name) << QFileInfo(l.Name).baseName();
}

void TestCatalogConvert::everyPixelLayoutBecomes420() {
  QFETCH(QString, source);
  QStringList failures;
  for (const auto &[id, probed] : kLayoutProfiles) {
    const QString label = source + "-" + id;
    failures += Outcome(label, *Shipped(id));
    const QString file = FResults.value(label).File;
    if (file.isEmpty()) continue;
    const QJsonObject video = TestEnv::ProbeStream(TestEnv::Probe(file), "video");
    if (video.value("pix_fmt").toString() != "yuv420p") failures << label + ": " + video.value("pix_fmt").toString();
    if (!probed.isEmpty() && video.value("profile").toString() != probed)
      failures << label + ": profile " + video.value("profile").toString();
  }
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

int main(int argc, char **argv) {
  // The whole catalog takes longer than Qt Test's default five minutes.
  qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
  QApplication app(argc, argv);
  TestCatalogConvert test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_catalog_convert.moc"
