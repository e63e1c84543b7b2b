// Formatting, text cutting, random names and the recursive file search.
#include "TestEnv.h"
#include "UnitCommaText.h"
#include "UnitTools.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <sys/stat.h>

// Pairs of slots share a table: a slot ending in _data declares columns and adds named rows, and
// Qt Test then runs the slot of the same name once per row, which fetches the columns by name and
// compares one call's result. The slots without a table run once. The class has no fields, so no
// slot depends on another having run; the file search slots build their own folder tree, and the
// expected paths are formed from its root.
class TestTools : public QObject {
  Q_OBJECT
 private slots:
  void commaText_data();
  void commaText();
  void formatTime_data();
  void formatTime();
  void formatSize_data();
  void formatSize();
  void extractBetween_data();
  void extractBetween();
  void randomNames();
  void fitFileName_data();
  void fitFileName();
  void resetOptions();
  void findFilesDepthFirstAndFilter();
  void findFilesSurvivesLinkLoop();
  void findFilesMissingFolder();
  void findFilesTakesRegularFilesOnly();
};

void TestTools::commaText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("items");
  QTest::newRow("empty") << "" << QStringList{};
  QTest::newRow("blanks only") << "   " << QStringList{};
  QTest::newRow("space separates") << "two words,third" << QStringList{"two", "words", "third"};
  // An empty item between commas is kept, whereas a run of blanks gives no item.
  QTest::newRow("double comma") << "a,,b" << QStringList{"a", "", "b"};
  QTest::newRow("trailing comma") << "a,b," << QStringList{"a", "b", ""};
  // A blank after the last comma changes the result: "a,b," ends with an empty item, "a, " does
  // not.
  QTest::newRow("comma then blank at end") << "a, " << QStringList{"a"};
  QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
  QTest::newRow("blanks around commas") << " 1 , 2 ,3" << QStringList{"1", "2", "3"};
  QTest::newRow("quoted space and comma") << "\"a b\",\"c,d\"" << QStringList{"a b", "c,d"};
  QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"};
  QTest::newRow("unclosed quote") << "\"abc def" << QStringList{"abc def"};
  QTest::newRow("tabs and newlines") << "a\tb\r\nc" << QStringList{"a", "b", "c"};
  QTest::newRow("chinese") << "单声道,立体声" << QStringList{"单声道", "立体声"};
  QTest::newRow("catalog entry") << "hd,3,高清 视频" << QStringList{"hd", "3", "高清", "视频"};
  // Found by fuzzing: a NUL character made the split add empty items without end.
  QTest::newRow("NUL ends the text") << QString::fromUtf16(u"a,b\0c,d", 7) << QStringList{"a", "b"};
  // The NUL is added as a QChar because a literal starting with \0 would convert to an empty
  // string and only repeat the "empty" row.
  QTest::newRow("NUL first") << QString(QChar(0)) + "a" << QStringList{};
}

void TestTools::commaText() {
  QFETCH(QString, text);
  QFETCH(QStringList, items);
  QCOMPARE(ParseCommaText(text), items);
}

void TestTools::formatTime_data() {
  QTest::addColumn<qint64>("us");
  QTest::addColumn<QString>("text");
  QTest::newRow("zero") << qint64(0) << "00:00:00.000";
  // The seconds come to 3723, so the product is 3,723,000,000 microseconds; the LL factor keeps it
  // from overflowing a 32-bit int. The added 4000 are the 4 ms.
  QTest::newRow("1h2m3s4ms") << qint64(((1 * 60 + 2) * 60 + 3) * 1000000LL + 4000) << "01:02:03.004";
  QTest::newRow("100 hours") << qint64(100LL * 3600 * 1000000) << "100:00:00.000";
  QTest::newRow("sub-millisecond truncated") << qint64(999) << "00:00:00.000";
  // 59,999,999 microseconds are 59.999999 s: rounding to milliseconds would carry into the next
  // minute and give 00:01:00.000.
  QTest::newRow("59.999s") << qint64(59999999) << "00:00:59.999";
}

void TestTools::formatTime() {
  QFETCH(qint64, us);
  QFETCH(QString, text);
  QCOMPARE(TPFTools::FormatTime(us), text);
}

void TestTools::formatSize_data() {
  QTest::addColumn<qint64>("bytes");
  QTest::addColumn<QString>("text");
  // Negative sizes and those below 1024 bytes give an empty text, not a count of bytes.
  QTest::newRow("negative") << qint64(-5000) << "";
  QTest::newRow("1023") << qint64(1023) << "";
  QTest::newRow("1024") << qint64(1024) << "1.00KB";
  QTest::newRow("1536") << qint64(1536) << "1.50KB";
  QTest::newRow("1 MB") << qint64(1048576) << "1.00MB";
  QTest::newRow("1 GB") << qint64(1073741824) << "1.00GB";
  // KB, MB and GB begin at exactly their power of 1024, but TB begins only above 2^40, so 2^40
  // divided by 2^30 shows as 1024.00GB.
  QTest::newRow("2^40 is still GB") << qint64(1099511627776LL) << "1024.00GB";
  QTest::newRow("above 2^40") << qint64(1099511627776LL * 2) << "2.00TB";
}

void TestTools::formatSize() {
  QFETCH(qint64, bytes);
  QFETCH(QString, text);
  QCOMPARE(TPFTools::FormatSize(bytes), text);
}

void TestTools::extractBetween_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("result");
  const QString info = "Format Name: mov,mp4\r\nFile Size: 12.3KB\r\n";
  QTest::newRow("probe value") << info << "Format Name: " << "\r\n" << "mov,mp4";
  QTest::newRow("second value") << info << "File Size: " << "\r\n" << "12.3KB";
  // The end marker stands at index 0 and the start marker at 4; an end before the start does not
  // count.
  QTest::newRow("end not after start") << "]abc[" << "[" << "]" << "";
  QTest::newRow("end right after start") << "a[]b" << "[" << "]" << "";
  // The marker differs in case, so it is not found, and the text is still cut: from index -1 + 6 =
  // 5, the blank before the x, up to the semicolon.
  QTest::newRow("case sensitive") << "Name: x;" << "name: " << ";" << " x";
  // A missing start counts as index -1, so the cut begins at -1 + 3 = 2, the "c". Callers can't
  // take a non-empty result as proof that the marker was there.
  QTest::newRow("missing start, long marker") << "abcdef;" << "XYZ" << ";" << "cdef";
  QTest::newRow("missing start, no end") << "abc" << "XYZ" << ";" << "";
  // Here the cut would begin at -1 + 5 = 4, beyond the two characters of the text.
  QTest::newRow("marker longer than text") << "ab" << "XYZWV" << ";" << "";
  QTest::newRow("empty text") << "" << "a" << "b" << "";
}

void TestTools::extractBetween() {
  QFETCH(QString, text);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, result);
  QCOMPARE(TPFTools::ExtractBetween(text, start, end), result);
}

void TestTools::randomNames() {
  const QRegularExpression letters("^[A-Za-z]+$");
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString name = TPFTools::RandomName();
    QCOMPARE(name.size(), 16);
    QVERIFY(letters.match(name).hasMatch());
    seen.insert(name);
  }
  // The set drops duplicates, so one repeated name would leave fewer than 200. With 52 letters in
  // 16 places a chance repeat is practically impossible.
  QCOMPARE(seen.size(), 200);
  const QString suffix = TPFTools::RandomSuffix();
  QCOMPARE(suffix.size(), 4);
  QVERIFY(letters.match(suffix).hasMatch());
}

// Output names stay within the file system's 255 bytes with room for
// ".part"; only the base is shortened, by whole characters.
void TestTools::fitFileName_data() {
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("kept");
  const QString end = "_(new)_QxTb.mp4";   // 15 bytes: the base may have 235
  QTest::newRow("short name unchanged") << "clip.avi" << "clip.avi";
  QTest::newRow("exactly at the limit") << QString(235, 'a') << QString(235, 'a');
  QTest::newRow("one byte over") << QString(236, 'a') << QString(235, 'a');
  // 3 bytes per CJK character: 80 of them are 240 bytes, 78 fit (234).
  QTest::newRow("Chinese cut by whole characters") << QString(80, QChar(0x4E2D)) << QString(78, QChar(0x4E2D));
  // A 4-byte character (a surrogate pair) is kept whole or dropped whole.
  const QString clef = QString::fromUcs4(U"\U0001D11E");
  // 233 + 4 = 237 bytes exceed 235, so the clef goes entirely and two bytes stay unused.
  QTest::newRow("surrogate pair not split") << QString(233, 'b') + clef << QString(233, 'b');
  // 231 + 4 = 235 bytes fit exactly; only the x is dropped.
  QTest::newRow("4-byte character at the edge") << QString(231, 'b') + clef + "x" << QString(231, 'b') + clef;
}

// The limit is checked in UTF-8 bytes because size() of a QString counts UTF-16 units: 78 CJK
// characters are 78 units but 234 bytes. The 5 is the length of ".part", so a full name comes to
// 235 + 15 + 5 = 255.
void TestTools::fitFileName() {
  QFETCH(QString, base);
  QFETCH(QString, kept);
  const QString end = "_(new)_QxTb.mp4";
  const QString name = TPFTools::FitFileName(base, end);
  QCOMPARE(name, kept + end);
  QVERIFY(name.toUtf8().size() + 5 <= 255);
}

// Some fields are first set to other values, so that for them the reset itself is tested and not
// just the constructor.
void TestTools::resetOptions() {
  TOutputOptions out;
  out.VideoCodec = "libx264";
  out.CropTop = 5;
  out.RecordingTime = 10;
  TPFTools::ResetOutputOptions(out);
  QVERIFY(out.VideoCodec.isEmpty());
  QCOMPARE(out.CropTop, -1);
  QCOMPARE(out.RecordingTime, NoTime);
  QCOMPARE(out.TargetFallbackNorm, 1);
  QCOMPARE(out.HookBitsPerPixel, 24);
  QCOMPARE(out.AudioSync, 0);
  QCOMPARE(out.VideoSync, -1);
  QCOMPARE(out.StreamInfo.TimeStamp, -1.0);
  TInputOptions in;
  in.StartOffset = 3;
  in.ProgramId = 4;
  TPFTools::ResetInputOptions(in);
  QCOMPARE(in.StartOffset, NoTime);
  QCOMPARE(in.ProgramId, -1);
  // The lowest 64-bit value marks an unset time, which leaves zero and ordinary negative offsets
  // usable as real times.
  QCOMPARE(NoTime, std::numeric_limits<int64_t>::min());
}

namespace {
// Creates an empty file; its folder must already exist. A failing QVERIFY returns from this helper
// only, so the calling test is marked failed but runs on.
void Touch(const QString &path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}
}  // namespace

void TestTools::findFilesDepthFirstAndFilter() {
  const QString root = TestEnv::NewTempDir();
  QDir(root).mkpath("sub/深 层");
  Touch(root + "/a.mp4");
  Touch(root + "/noext");
  Touch(root + "/.hidden.avi");
  Touch(root + "/doc.txt");
  Touch(root + "/b.mp");          // ".MP" is only a prefix of ".MP4": not media
  Touch(root + "/e.Mkv");         // any case
  Touch(root + "/x.o");           // ".O" occurs in "*.OGM" but is no extension of the list
  Touch(root + "/all.files");     // only the first group counts, not "All Files"
  Touch(root + "/sub/c.MKV");
  Touch(root + "/sub/深 层/d.wav");
  const QString filter = "Video Files|*.MP4;*.AVI;*.MKV;*.WAV;|All Files|*.*;*.FILES";
  // The blanks after the root must be trimmed: the expected paths have none.
  const QStringList found = TPFTools::FindFiles(root + "  ", filter);
  QStringList expected = {root + "/a.mp4", root + "/.hidden.avi", root + "/e.Mkv", root + "/sub/c.MKV",
                          root + "/sub/深 层/d.wav"};
  // Compared as sets, since the order of entries within a folder is not part of the check.
  QCOMPARE(QSet<QString>(found.begin(), found.end()), QSet<QString>(expected.begin(), expected.end()));
  // The sets would hide a file reported twice; the sizes reveal it.
  QCOMPARE(found.size(), expected.size());
  // Depth first: the subfolder's files sit together, the deeper ones right after their parent's.
  const int c = found.indexOf(root + "/sub/c.MKV");
  const int d = found.indexOf(root + "/sub/深 层/d.wav");
  QVERIFY(qAbs(c - d) == 1);
}

void TestTools::findFilesSurvivesLinkLoop() {
  const QString root = TestEnv::NewTempDir();
  QDir(root).mkpath("loop");
  Touch(root + "/loop/x.mp3");
  QVERIFY(QFile::link(root, root + "/loop/back"));   // a link that leads back to the root
  // A bare pattern list, without a group name and "|", works as a filter too. Following the link
  // again would add x.mp3 a second time under loop/back/loop.
  const QStringList found = TPFTools::FindFiles(root, "*.MP3;");
  QCOMPARE(found, QStringList{root + "/loop/x.mp3"});
}

void TestTools::findFilesMissingFolder() {
  QVERIFY(TPFTools::FindFiles("/no/such/folder/here", "*.MP4").isEmpty());
}

// Only regular files (or links to one) are media: a FIFO would block the
// probe, a device read without end.
void TestTools::findFilesTakesRegularFilesOnly() {
  const QString root = TestEnv::NewTempDir();
  Touch(root + "/real.mp4");
  QVERIFY(QFile::link(root + "/real.mp4", root + "/link.mp4"));
  // mkfifo takes a byte string, so the path is converted with encodeName as QFile does for its own
  // names.
  QVERIFY(::mkfifo(QFile::encodeName(root + "/pipe.mp4").constData(), 0600) == 0);
  QVERIFY(QFile::link("/dev/zero", root + "/zero.mp4"));
  QVERIFY(QFile::link("/dev/null", root + "/null.avi"));
  QVERIFY(QFile::link(root + "/gone.mp4", root + "/dangling.mp4"));
  // real.mp4 passes this filter, so the other .mp4 entries can only be left out for what they are,
  // not for their extension.
  QStringList found = TPFTools::FindFiles(root, TPFTools::OpenDialogFilter());
  found.sort();
  QCOMPARE(found, QStringList({root + "/link.mp4", root + "/real.mp4"}));
}

// Runs without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(TestTools)
#include "test_tools.moc"
