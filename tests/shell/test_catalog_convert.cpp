// Every shipped profile, with its default values, converts a 2-second clip
// with sound into a file that ffprobe reads with that profile's container.
// The rows convert in parallel batches through the list frame.
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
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
}  // namespace

class TestCatalogConvert : public QObject {
  Q_OBJECT
 private slots:
  void everyProfileConverts();
};

void TestCatalogConvert::everyProfileConverts() {
  PfDataAdapter = new TPfDataAdapter(true);
  PFTools = new TPFTools();
  QStringList log;
  PfDataAdapter->SetLogSink([&log](const QString &t, bool) { log << t; });
  const QString out = TestEnv::NewTempDir();
  PfDataAdapter->SetOutputFolder(out);

  QList<TProfile *> profiles;
  QSet<TProfile *> seen;
  for (const auto &category : PfDataAdapter->DataService->General->Categories)
    for (const auto &profile : category->Profiles)
      if (!seen.contains(profile.get())) {
        seen.insert(profile.get());
        profiles << profile.get();
      }
  QVERIFY2(profiles.size() >= 10, "the shipped catalog is missing");

  const QString clip = out + "/clip.mp4";
  QVERIFY(TestEnv::Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100", "-t", "2", "-c:v", "libx264", "-preset", "ultrafast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", clip}));
  auto *list = new TVideoListFrm;
  list->resize(903, 514);
  list->show();
  list->AddFiles(QStringList(profiles.size(), clip));
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding(), 120000);
  QCOMPARE(list->RowCount(), profiles.size());
  for (int i = 0; i < profiles.size(); ++i) list->Row(i)->AssignProfile(profiles[i]);

  MessageBoxWatcher boxes;   // a task that fails shows its error in a box
  QSignalSpy ended(list, &TVideoListFrm::RunEnded);
  constexpr int kBatch = 6;
  for (int start = 0; start < profiles.size(); start += kBatch) {
    list->ClearSelection();
    for (int i = start; i < qMin(start + kBatch, int(profiles.size())); ++i) {
      TVidoeItemFrm *row = list->Row(i);
      list->ClickRow(row->ItemName(), Qt::ControlModifier, row->Item());
    }
    const int before = ended.count();
    const int boxesBefore = boxes.Texts.size();
    list->StartConversion();
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() > before, 600000);
    for (int b = boxesBefore; b < boxes.Texts.size(); ++b)
      qWarning().noquote() << "batch from" << start << ":" << boxes.Texts[b];
  }

  QStringList failures;
  for (int i = 0; i < profiles.size(); ++i)
    if (list->Row(i)->StatusCode() != stFinished)
      failures << profiles[i]->UniqueId + " (" + profiles[i]->FullName + "): status " +
                      QString::number(list->Row(i)->StatusCode());
  // Extensions only audio profiles offer: their outputs must hold no picture.
  QSet<QString> audioOnlyExts, videoExts;
  for (const TProfile *p : profiles)
    for (const QString &e : p->ExtNameItems) (p->VideoCodecs.empty() ? audioOnlyExts : videoExts).insert(e);
  audioOnlyExts.subtract(videoExts);
  const QStringList files = QDir(out).entryList({QStringLiteral("clip.mp4_(new)_*")}, QDir::Files);
  if (files.size() != profiles.size())
    failures << QStringLiteral("%1 outputs for %2 profiles").arg(files.size()).arg(profiles.size());
  for (const QString &file : files) {
    const QString ext = file.section('.', -1);
    const QJsonObject probe = TestEnv::Probe(out + "/" + file);
    const QString format = probe.value("format").toObject().value("format_name").toString();
    const QString family = ContainerFamily(ext);
    const double seconds = TestEnv::ProbeDuration(probe);
    if (format.isEmpty() || (!family.isEmpty() && !format.split(',').contains(family)))
      failures << file + " reads as \"" + format + "\", expected " + family;
    else if (seconds > 0 && seconds < 1.0)
      failures << file + QStringLiteral(" lasts %1 s").arg(seconds);
    else if (audioOnlyExts.contains(ext) && !TestEnv::ProbeStream(probe, "video").isEmpty())
      failures << file + " of an audio profile holds a video stream";
  }
  if (!failures.isEmpty()) qWarning().noquote() << log.join('\n');
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
  delete list;
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

int main(int argc, char **argv) {
  // The whole catalog takes longer than Qt Test's default five minutes.
  qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
  QApplication app(argc, argv);
  TestCatalogConvert test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_catalog_convert.moc"
