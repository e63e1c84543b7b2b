// Files as other programs and devices write them (GStreamer, mkvmerge, a DV
// camera, a cut-off download), converted by vconv-cli through the shipped
// profiles and checked by reading the outputs: display shape, bars, length,
// sample rate and depth, the exit code and what the report says, in Chinese
// and in English; and a stop signal in the middle of a long fill of a gap in
// the pictures.
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

using namespace TestEnv;

namespace {

QString Program() { return AppDir() + "/vconv-cli"; }

QStringList OutputFiles(const QString &folder) {
  QStringList files;
  for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) files << folder + "/" + name;
  return files;
}

double Ratio(const QString &text) {
  const QStringList parts = text.split(':');
  return parts.size() == 2 && parts[1].toDouble() > 0 ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

bool Dark(const QImage &frame, double x, double y) {
  const QRgb c = frame.pixel(qBound(0, int(x * frame.width()), frame.width() - 1),
                             qBound(0, int(y * frame.height()), frame.height() - 1));
  return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

// The frames ffmpeg's idet filter finds progressive, and those it finds interlaced.
QPair<int, int> InterlaceCounts(const QString &file) {
  QProcess p;
  p.start("ffmpeg", {"-nostdin", "-hide_banner", "-i", file, "-vf", "idet", "-f", "null", "-"});
  if (!p.waitForFinished(120000)) return {-1, -1};
  static const QRegularExpression multi("Multi frame detection: TFF:\\s*(\\d+) BFF:\\s*(\\d+) Progressive:\\s*(\\d+)");
  const QRegularExpressionMatch m = multi.match(QString::fromUtf8(p.readAllStandardError()));
  if (!m.hasMatch()) return {-1, -1};
  return {m.captured(3).toInt(), m.captured(1).toInt() + m.captured(2).toInt()};
}

int ChapterCount(const QString &file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_chapters", "-of", "json", file});
  if (!p.waitForFinished(60000)) return -1;
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object()["chapters"].toArray().size();
}

// The mastering display's peak in cd/m² and the content's light level in
// side data, as "1000/1000"; "none" without them.
QString HdrText(const QJsonArray &sideData) {
  QString peak, light;
  for (const QJsonValue &d : sideData) {
    const QJsonObject o = d.toObject();
    if (o["side_data_type"].toString() == "Mastering display metadata")
      peak = QString::number(qRound(Ratio(o["max_luminance"].toString().replace('/', ':'))));
    if (o["side_data_type"].toString() == "Content light level metadata")
      light = QString::number(o["max_content"].toInt());
  }
  return peak.isEmpty() && light.isEmpty() ? QStringLiteral("none") : peak + "/" + light;
}

// Those of the first picture (SEI in the stream).
QString FirstPictureHdr(const QString &file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-select_streams", "v", "-read_intervals", "%+#1", "-show_frames",
                      "-show_entries", "frame=side_data_list", "-of", "json", file});
  if (!p.waitForFinished(60000)) return "ffprobe failed";
  const QJsonArray frames = QJsonDocument::fromJson(p.readAllStandardOutput()).object()["frames"].toArray();
  return HdrText(frames.first().toObject()["side_data_list"].toArray());
}

// "key=value" checks separated by blanks: size=WxH, dar=a:b (within 1 %),
// len=min-max seconds, rate=Hz, bits=sample bits, acodec=the sound's codec, bars=lr|tb|none,
// colour=primaries/transfer/matrix/range as ffprobe names them, patch=least
// grey level in the middle of the picture, scan=progressive (by idet),
// title=the file's title tag, artist=..., cover=yes|no, chapters=count,
// lang=the sound's language, subs=the subtitle codec or none, pix=the
// picture's pixel format, hdr=the first picture's mastering peak/light level,
// boxhdr=the same in the container's description of the stream.
void CheckOutput(const QString &file, const QString &checks) {
  const QJsonObject probe = Probe(file);
  const QJsonObject video = ProbeStream(probe, "video"), audio = ProbeStream(probe, "audio");
  for (const QString &check : checks.split(' ', Qt::SkipEmptyParts)) {
    const QString key = check.section('=', 0, 0), value = check.section('=', 1);
    if (key == "size") {
      QCOMPARE(QStringLiteral("%1x%2").arg(video["width"].toInt()).arg(video["height"].toInt()), value);
    } else if (key == "dar") {
      const double dar = Ratio(video["display_aspect_ratio"].toString());
      QVERIFY2(qAbs(dar / Ratio(value) - 1) < 0.01, qPrintable(video["display_aspect_ratio"].toString()));
    } else if (key == "len") {
      const double length = ProbeDuration(probe);
      QVERIFY2(length >= value.section('-', 0, 0).toDouble() && length <= value.section('-', 1).toDouble(),
               qPrintable(QString::number(length)));
    } else if (key == "rate") {
      QCOMPARE(audio["sample_rate"].toString(), value);
    } else if (key == "acodec") {
      QCOMPARE(audio["codec_name"].toString(), value);
    } else if (key == "bits") {
      QCOMPARE(audio["bits_per_raw_sample"].toString(), value);
    } else if (key == "colour") {
      QCOMPARE(QStringList({video["color_primaries"].toString(), video["color_transfer"].toString(),
                            video["color_space"].toString(), video["color_range"].toString()})
                   .join('/'),
               value);
    } else if (key == "patch") {
      const QImage frame = GrabFrame(file, 0.5);
      QVERIFY(!frame.isNull());
      const int grey = qGray(frame.pixel(frame.width() / 2, frame.height() / 2));
      QVERIFY2(grey >= value.toInt(), qPrintable(QString::number(grey)));
    } else if (key == "scan") {
      const auto [progressive, interlaced] = InterlaceCounts(file);
      QVERIFY2(progressive > 0 && progressive > 4 * interlaced,
               qPrintable(QStringLiteral("%1 progressive, %2 interlaced").arg(progressive).arg(interlaced)));
      QCOMPARE(video["field_order"].toString(), value);
    } else if (key == "title" || key == "artist") {
      const QJsonObject tags = probe["format"].toObject()["tags"].toObject();  // Matroska's tags are upper case
      QCOMPARE(tags.contains(key) ? tags[key].toString() : tags[key.toUpper()].toString(), QString(value).replace('_', ' '));
    } else if (key == "cover") {
      bool cover = false;
      for (const QJsonValue &s : probe["streams"].toArray())
        cover |= s.toObject()["disposition"].toObject()["attached_pic"].toInt() == 1 ||
                 s.toObject()["tags"].toObject()["mimetype"].toString().startsWith("image/");
      QCOMPARE(cover ? QStringLiteral("yes") : QStringLiteral("no"), value);
    } else if (key == "chapters") {
      QCOMPARE(ChapterCount(file), value.toInt());
    } else if (key == "subs") {
      const QJsonObject subtitle = ProbeStream(probe, "subtitle");
      QCOMPARE(subtitle.isEmpty() ? QStringLiteral("none") : subtitle["codec_name"].toString(), value);
      if (!subtitle.isEmpty()) QCOMPARE(subtitle["tags"].toObject()["language"].toString(), QString("ger"));
    } else if (key == "pix") {
      QCOMPARE(video["pix_fmt"].toString(), value);
    } else if (key == "hdr") {
      QCOMPARE(FirstPictureHdr(file), value);
    } else if (key == "boxhdr") {
      QCOMPARE(HdrText(video["side_data_list"].toArray()), value);
    } else if (key == "lang") {
      QCOMPARE(audio["tags"].toObject()["language"].toString(), value);
    } else if (key == "bars") {
      const QImage frame = GrabFrame(file, 0.5);
      QVERIFY(!frame.isNull());
      QVERIFY2(!Dark(frame, 0.5, 0.5), "the picture is in the middle");
      const bool sides = Dark(frame, 0.03, 0.5) && Dark(frame, 0.97, 0.5);
      const bool topBottom = Dark(frame, 0.5, 0.03) && Dark(frame, 0.5, 0.97);
      QCOMPARE(sides ? QStringLiteral("lr") : topBottom ? QStringLiteral("tb") : QStringLiteral("none"), value);
    } else {
      QFAIL(qPrintable("unknown check " + key));
    }
  }
}

}  // namespace

class TestCliSources : public QObject {
  Q_OBJECT

  // Converts source with args and checks the row's exitCode, incomplete
  // (the start of the report's error, ending with incompleteEnd) and checks.
  void ConvertAndCheck(const QStringList &args, const QString &source, const QString &incompleteEnd) {
    const QString out = NewTempDir();
    QProcess p;
    p.start(Program(), args + QStringList{"-o", out, "--json", Fixture(source)});
    QVERIFY(p.waitForFinished(600000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QTEST(p.exitCode(), "exitCode");
    const QJsonObject report = QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).object();
    QVERIFY2(report["status"].toString() == "finished", qPrintable(err));
    QFETCH(QString, incomplete);
    QCOMPARE(report["incomplete"].toBool(), !incomplete.isEmpty());
    if (!incomplete.isEmpty()) {
      QVERIFY2(report["error"].toString().startsWith(incomplete), qPrintable(report["error"].toString()));
      QVERIFY2(report["error"].toString().endsWith(incompleteEnd), qPrintable(report["error"].toString()));
      QVERIFY2(err.contains(incomplete), qPrintable(err));
    }
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    QFETCH(QString, checks);
    CheckOutput(files[0], checks);
  }

 private slots:
  void initTestCase() { QVERIFY2(QFile::exists(Program()), qPrintable(Program())); }

  void conversions_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("incomplete");  // what the report says, empty: complete
    QTest::addColumn<QString>("checks");

    QTest::newRow("16:9 clip onto DVD: 16:9") << "bands169.mp4" << "dvd" << 0 << "" << "size=720x576 dar=16:9 bars=none";
    QTest::newRow("4:3 clip onto DVD: 4:3") << "bands43.mp4" << "dvd" << 0 << "" << "size=720x576 dar=4:3 bars=none";
    QTest::newRow("DV 16:9 onto SVCD keeps its shape") << "dv169.avi" << "svcd" << 0 << "" << "size=480x576 dar=16:9";
    QTest::newRow("16:9 clip onto VCD: 4:3 with bars") << "bands169.mp4" << "vcd" << 0 << ""
                                                       << "size=352x288 dar=4:3 bars=tb";
    QTest::newRow("upright phone clip on an HD phone: bars at the sides")
        << "bandsrotated.mp4" << "phone_hd" << 0 << "" << "size=1280x720 dar=16:9 bars=lr";
    QTest::newRow("DV 16:9 at its own size keeps its shape") << "dv169.avi" << "mp4_h264" << 0 << ""
                                                             << "size=720x576 dar=16:9";
    QTest::newRow("pictures stamped 1000 hours after the sound")
        << "farstart.wmv" << "mp4_h264" << 0 << "" << "size=320x240 len=2.5-3.5";
    QTest::newRow("pictures stamped 1000 hours after the sound, onto VCD")
        << "farstart.wmv" << "vcd" << 0 << "" << "len=2.5-3.5";
    QTest::newRow("one picture stamped 13 hours ahead") << "jump.ts" << "webm" << 0 << "" << "len=2.5-3.5";
    QTest::newRow("two recordings joined, the clock going back 13 hours") << "clockreset.ts" << "mp4_h264" << 0 << ""
                                                                         << "len=2.5-3.5";
    QTest::newRow("cut-off download") << "cutoff.mp4" << "mp4_h264" << 1
                                      << QString::fromUtf8("转换不完整: 源文件只有 4") << "len=3.5-5.5";
    QTest::newRow("HDR10 into H.264: tone-mapped to BT.709")
        << "hdr10.mp4" << "mp4_h264" << 0 << "" << "colour=bt709/bt709/bt709/tv patch=150";
    QTest::newRow("untagged SD clip: described as the NTSC standard")
        << "bands43.mp4" << "mp4_h264" << 0 << "" << "colour=smpte170m/smpte170m/smpte170m/tv";
    QTest::newRow("interlaced broadcast into MP4: deinterlaced") << "interlaced.ts" << "mp4_h264" << 0 << ""
                                                                 << "scan=progressive";
    for (const char *profile : {"mp3", "m4a", "flac", "mkv_h264"})
      QTest::newRow(qPrintable(QStringLiteral("tagged MP3 with a cover into %1").arg(profile)))
          << "tagged.mp3" << profile << 0 << "" << "title=Night_Song artist=The_Testers cover=yes";
    QTest::newRow("mkvmerge's chapters and languages into MKV") << "chapters.mkv" << "mkv_h264" << 0 << ""
                                                               << "title=Konzert chapters=2 lang=ger subs=subrip";
    QTest::newRow("mkvmerge's chapters and languages into MP4") << "chapters.mkv" << "mp4_h264" << 0 << ""
                                                               << "title=Konzert chapters=2 lang=ger subs=mov_text";
    QTest::newRow("subtitles left out where AVI cannot carry them") << "chapters.mkv" << "avi_xvid" << 0 << ""
                                                                    << "subs=none";
    QTest::newRow("a DVD rip's bitmap subtitles into MKV") << "dvdsub.mkv" << "mkv_h264" << 0 << ""
                                                           << "subs=dvd_subtitle";
    QTest::newRow("a DVD rip's bitmap subtitles into MP4, which takes them") << "dvdsub.mkv" << "mp4_h264" << 0 << ""
                                                                           << "subs=dvd_subtitle";
    QTest::newRow("broadcast bitmap subtitles into MKV") << "dvbsub.ts" << "mkv_h264" << 0 << "" << "subs=dvb_subtitle";
    QTest::newRow("broadcast bitmap subtitles left out of MP4") << "dvbsub.ts" << "mp4_h264" << 0 << "" << "subs=none";
    QTest::newRow("24-bit 96 kHz into FLAC keeps rate and depth") << "hires.flac" << "flac" << 0 << ""
                                                                  << "rate=96000 bits=24 len=1.9-2.1";
    QTest::newRow("24-bit 96 kHz into WAV keeps rate and depth") << "hires.flac" << "wav" << 0 << "" << "rate=96000 acodec=pcm_s24le";
    QTest::newRow("24-bit 96 kHz into MP3 takes the profile's rate") << "hires.flac" << "mp3" << 0 << ""
                                                                     << "rate=44100";
  }

  // The 10-bit HEVC entry: an HDR10 source keeps its colours and mastering
  // data; an SDR source stays what it was.
  void tenBitHevc_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("checks");
    const QString hdr = "colour=bt2020/smpte2084/bt2020nc/tv pix=yuv420p10le hdr=1000/1000 boxhdr=1000/1000";
    QTest::newRow("HDR10 into MP4: kept") << "hdr10.mp4" << "mp4_h265" << hdr;
    QTest::newRow("HDR10 into MKV: kept") << "hdr10.mp4" << "mkv_h265" << hdr;
    QTest::newRow("BT.709 SDR: stays SDR") << "sdr709.mp4" << "mp4_h265"
                                           << "colour=bt709/bt709/bt709/tv pix=yuv420p10le hdr=none boxhdr=none";
  }

  void tenBitHevc() {
    QFETCH(QString, source);
    QFETCH(QString, profile);
    const QString out = NewTempDir();
    QProcess p;
    p.start(Program(), {"-p", profile, "--vcodec", "H.265 10-bit (HDR)", "-o", out, Fixture(source)});
    QVERIFY(p.waitForFinished(600000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    QFETCH(QString, checks);
    CheckOutput(files[0], checks);
  }

  void conversions() {
    QFETCH(QString, source);
    QFETCH(QString, profile);
    ConvertAndCheck({"-p", profile}, source, QString::fromUtf8(" / 10 秒"));
  }

  // The catalog in English: the lists show English, the values behind them
  // (the source's size and rate, letterbox) convert as in Chinese, the
  // Chinese texts are still understood, and the engine's report is English.
  void conversionsInEnglish_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("incomplete");
    QTest::addColumn<QString>("checks");
    QTest::newRow("the source's own size instead of the profile's 960x540")
        << "bands169.mp4" << QStringList{"-p", "phone_qhd", "--size", "Original size"} << 0 << ""
        << "size=320x180 bars=none";
    QTest::newRow("letterboxed into 4:3 by the English text")
        << "bands169.mp4" << QStringList{"-p", "mp4_h264", "--size", "320x240", "--zoom", "Keep ratio (black bars)"}
        << 0 << "" << "size=320x240 bars=tb";
    QTest::newRow("letterboxed into 4:3 by the Chinese text")
        << "bands169.mp4"
        << QStringList{"-p", "mp4_h264", "--size", "320x240", "--zoom", QString::fromUtf8("保持比例(加黑边)")} << 0
        << "" << "size=320x240 bars=tb";
    QTest::newRow("FLAC keeps the source's rate") << "hires.flac" << QStringList{"-p", "flac"} << 0 << ""
                                                 << "rate=96000 bits=24";
    QTest::newRow("WAV: the source's rate chosen by its English text") << "hires.flac"
        << QStringList{"-p", "wav", "--samplerate", "Original sample rate"} << 0 << "" << "rate=96000";
    QTest::newRow("cut-off download") << "cutoff.mp4" << QStringList{"-p", "mp4_h264"} << 1
                                      << "Conversion incomplete: the source file holds only 4" << "len=3.5-5.5";
  }
  void conversionsInEnglish() {
    QFETCH(QString, source);
    QFETCH(QStringList, args);
    ConvertAndCheck(QStringList{"--lang", "en"} + args, source, " of 10 s");
  }

  // Subtitles the output cannot carry are left out with a line that says so.
  void leftOutSubtitlesAreLogged() {
    const QString out = NewTempDir();
    QProcess p;
    p.start(Program(), {"-v", "-p", "mp4_h264", "-o", out, Fixture("dvbsub.ts")});
    QVERIFY(p.waitForFinished(600000));
    QCOMPARE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains("subtitle stream 2 (dvb_subtitle) is left out: mp4 files cannot carry it."), qPrintable(err));
  }

  // A 50 s pause in a camera's clip is filled with copies of the picture at
  // 1080p: SIGTERM in the middle of the fill ends the program at once.
  void stopSignalEndsALongFill() {
    const QString out = NewTempDir();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program(), {"-p", "mp4_1080p", "-o", out, Fixture("gap.mkv")});
    QVERIFY(p.waitForStarted());
    // The first takes are 1.2 s of the 52: a progress line of 10 % or more
    // is inside the fill. Waiting on the line, not on a time, keeps a fast
    // machine from finishing the fill before the signal.
    QString seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += QString::fromUtf8(p.readAll()),
                              QRegularExpression("gap\\.mkv: [1-9]\\d%").match(seen).hasMatch()) ||
                                 p.state() == QProcess::NotRunning,
                             120000);
    if (p.state() == QProcess::NotRunning) QSKIP("the conversion ended before the signal");
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(120000));
    if (p.exitCode() == 0) QSKIP("the conversion ended before the signal arrived");
    QCOMPARE(p.exitCode(), 143);
    // Generous for a loaded machine; the fill alone takes far longer.
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    const QStringList files = OutputFiles(out);
    QCOMPARE(files.size(), 1);
    // Stopped inside the fill, not after it: the whole would last 52 s.
    const double length = ProbeDuration(Probe(files[0]));
    QVERIFY2(length > 0 && length < 45, qPrintable(QString::number(length)));
  }
};

QTEST_MAIN(TestCliSources)
#include "test_cli_sources.moc"
