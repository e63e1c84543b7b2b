// The decoder on every kind of generated fixture.
#include "FFDecodeUtil.h"
#include "FFDecoder.h"
#include "TestEnv.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/pixdesc.h>
}

#include <QtTest>

using namespace TestEnv;

// Opens fixture files with a fresh decoder per test and checks the info text, the stream count,
// the duration and the decoded pictures. The usual path is LoadLibraries, OpenFile,
// DecodeNextPicture, then CopyPictureTo; the refusal rows walk the same path after a failed open
// and expect it to fail at each step. The last test goes round the decoder: it paints frames by
// hand and converts them with ff::FrameToImage. Slots run in the order they are declared, which
// matters for the one that needs the libraries still unloaded.
class TestDecoder : public QObject {
  Q_OBJECT
 private slots:
  void notLoaded();  // first: nothing has loaded the libraries yet
  void opens_data();
  void opens();
  void refuses_data();
  void refuses();
  void decodesPicturesInOrder();
  void reopenAndClose();
  void picturesOfAnySizeBecomeImages_data();
  void picturesOfAnySizeBecomeImages();
};

void TestDecoder::notLoaded() {
  TFFDecoder decoder;
  // The loaded state belongs to the process, not to this decoder, so the unloaded case can be
  // tested only while no one has loaded them.
  if (decoder.LibrariesLoaded()) QSKIP("loaded earlier in this process");
  QVERIFY(!decoder.OpenFile(Fixture("video.mp4")));
  QCOMPARE(decoder.LastErrorText(), QString("LibAVCodec not loaded."));
  QVERIFY(decoder.LoadLibraries(AppDir() + "/LibAV"));
  QVERIFY(decoder.LibrariesLoaded());
}

void TestDecoder::opens_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("format");
  QTest::addColumn<int>("videoStreams");
  QTest::addColumn<QString>("size");   // item 2 of the ": Video: " text, as the row takes it
  QTest::addColumn<int>("seconds");    // -1: the file gives no duration

  QTest::newRow("mp4") << "video.mp4" << "mov,mp4,m4a,3gp,3g2,mj2" << 1 << "320x240" << 3;
  QTest::newRow("avi") << "video.avi" << "avi" << 1 << "320x240" << 3;
  QTest::newRow("mkv") << "video.mkv" << "matroska,webm" << 1 << "320x240" << 3;
  QTest::newRow("flv") << "video.flv" << "flv" << 1 << "320x240" << 2;
  QTest::newRow("mpg") << "video.mpg" << "mpeg" << 1 << "320x240" << 3;
  QTest::newRow("chinese name") << "中文 视频.mp4" << "mov,mp4,m4a,3gp,3g2,mj2" << 1 << "320x240" << 3;
  QTest::newRow("audio mp3") << "audio.mp3" << "mp3" << 0 << "" << 3;
  QTest::newRow("audio wav") << "audio.wav" << "wav" << 0 << "" << 3;
  // -2 leaves the duration unchecked: opens() acts on -1 and on values from 0 up.
  QTest::newRow("png") << "picture.png" << "png_pipe" << 1 << "320x240" << -2;
  QTest::newRow("jpg") << "picture.jpg" << "image2" << 1 << "320x240" << -2;
  QTest::newRow("bmp") << "picture.bmp" << "bmp_pipe" << 1 << "320x240" << -2;
  QTest::newRow("gif") << "picture.gif" << "gif" << 1 << "320x240" << -2;
  QTest::newRow("raw h264") << "noduration.h264" << "h264" << 1 << "320x240" << -1;
}

void TestDecoder::opens() {
  QFETCH(QString, file);
  QFETCH(QString, format);
  QFETCH(int, videoStreams);
  QFETCH(QString, size);
  QFETCH(int, seconds);
  TFFDecoder decoder;
  decoder.LoadLibraries(AppDir() + "/LibAV");
  QVERIFY2(decoder.OpenFile(Fixture(file)), qPrintable(decoder.LastErrorText()));
  QCOMPARE(decoder.SourceFileName(), Fixture(file));
  const QString info = decoder.FileInfoText();
  // Lines of the info text end in CR LF, the last one included; the searches below rely on that to
  // match a whole value and not just its beginning.
  QVERIFY(info.endsWith("\r\n"));
  QVERIFY(info.contains("Format Name: " + format + "\r\n"));
  QVERIFY(info.contains(QString("File Size: %1\r\n").arg(QFileInfo(Fixture(file)).size())));
  QCOMPARE(decoder.VideoStreamCount(), videoStreams);
  const int64_t duration = decoder.ReadFileInfo().Duration;
  // Durations are in microseconds. A row with 3 accepts more than 2800000 and less than 3200000.
  if (seconds == -1) QCOMPARE(duration, int64_t(-1));
  else if (seconds >= 0) QVERIFY2(qAbs(duration - seconds * 1000000LL) < 200000, qPrintable(QString::number(duration)));
  // A file with sound only still opens, but asking it for a picture must fail with an error text.
  // The picture checks further down do not apply to it.
  if (videoStreams == 0) {
    QVERIFY(!info.contains(": Video: "));
    QVERIFY(!decoder.DecodeNextPicture(-1));
    QVERIFY(!decoder.LastErrorText().isEmpty());
    return;
  }
  // The row's reading: after ": Video: " up to the line end, split at commas and blanks.
  const int at = info.indexOf(": Video: ") + 9;
  // The 9 added above is the length of ": Video: ", so the text starts right at the codec. A run
  // of commas and blanks counts as one separator, which makes "a, b, c" three items with the size
  // expected at index 2.
  const QStringList items = info.mid(at, info.indexOf("\r\n", at) - at).split(QRegularExpression("[, ]+"));
  QCOMPARE(items.value(2), size);
  QVERIFY2(decoder.DecodeNextPicture(-1), qPrintable(decoder.LastErrorText()));
  QImage picture;
  QVERIFY(decoder.CopyPictureTo(picture));
  QCOMPARE(picture.size(), QSize(320, 240));
}

void TestDecoder::refuses_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("text file") << Fixture("notmedia.txt");
  QTest::newRow("text with media extension") << Fixture("notmedia.mp4");
  QTest::newRow("truncated mp4") << Fixture("truncated.mp4");
  QTest::newRow("missing") << Fixture("no such file.mp4");
  // A path that exists but is not a file.
  QTest::newRow("folder") << FixturesDir();
}

void TestDecoder::refuses() {
  QFETCH(QString, file);
  TFFDecoder decoder;
  decoder.LoadLibraries(AppDir() + "/LibAV");
  QVERIFY(!decoder.OpenFile(file));
  QVERIFY(!decoder.LastErrorText().isEmpty());
  // After a failed open nothing may be left to read: no info text, no picture to decode and none
  // to copy.
  QVERIFY(decoder.FileInfoText().isEmpty());
  QVERIFY(!decoder.DecodeNextPicture(-1));
  QImage picture;
  QVERIFY(!decoder.CopyPictureTo(picture));
}

void TestDecoder::decodesPicturesInOrder() {
  TFFDecoder decoder;
  decoder.LoadLibraries(AppDir() + "/LibAV");
  QVERIFY(decoder.OpenFile(Fixture("video.mp4")));
  int64_t last = -1;
  int count = 0;
  while (decoder.DecodeNextPicture(-1)) {
    // Time stamps must rise strictly, so a repeated or reordered picture fails here. Starting from
    // -1 lets a first stamp of 0 pass.
    QVERIFY(decoder.PicturePTS() > last);
    last = decoder.PicturePTS();
    ++count;
  }
  QCOMPARE(count, 75);  // 3 s at 25 frames per second, then the end
  // Reaching the end also sets an error text, so a false return with a text is not by itself a
  // sign of damage.
  QVERIFY(!decoder.LastErrorText().isEmpty());
  // A still picture gives its one picture.
  QVERIFY(decoder.OpenFile(Fixture("picture.png")));
  QVERIFY(decoder.DecodeNextPicture(-1));
  QVERIFY(!decoder.DecodeNextPicture(-1));
}

void TestDecoder::reopenAndClose() {
  TFFDecoder decoder;
  decoder.LoadLibraries(AppDir() + "/LibAV");
  QVERIFY(decoder.OpenFile(Fixture("video.avi")));
  QVERIFY(!decoder.OpenFile(Fixture("notmedia.txt")));
  QVERIFY(decoder.SourceFileName().isEmpty());  // the failed open closed the earlier file
  // A failed open must not spoil the decoder: the same object opens the next file without a
  // CloseFile in between.
  QVERIFY(decoder.OpenFile(Fixture("audio.m4a")));
  QCOMPARE(decoder.VideoStreamCount(), 0);
  decoder.CloseFile();
  QVERIFY(!decoder.IsOpen());
  QCOMPARE(decoder.ReadFileInfo().Duration, int64_t(-1));
}

void TestDecoder::picturesOfAnySizeBecomeImages_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QString>("pixelFormat");
  // The odd sizes make the chroma planes round up: 17x9 has 9x5 chroma samples in 4:2:0, and 1x1
  // still has one.
  const QSize sizes[] = {{1, 1}, {2, 2}, {3, 3}, {17, 9}, {321, 241}};
  for (const QSize &size : sizes)
    for (const char *format : {"yuv420p", "nv12", "yuv444p10le"})
      QTest::addRow("%dx%d %s", size.width(), size.height(), format) << size << QString(format);
}

// swscale writes past the end of a plain image's buffer at some sizes (2x2
// among them): a thumbnail of such a picture corrupted the heap.
void TestDecoder::picturesOfAnySizeBecomeImages() {
  QFETCH(QSize, size);
  QFETCH(QString, pixelFormat);
  ff::Frame frame(av_frame_alloc());
  // av_frame_get_buffer works out the planes from width, height and format, so all three must be
  // set before it.
  frame->width = size.width();
  frame->height = size.height();
  frame->format = av_get_pix_fmt(qPrintable(pixelFormat));
  QVERIFY(av_frame_get_buffer(frame.get(), 0) >= 0);
  // Pure red in limited range (Y 81, Cb 90, Cr 240) in every plane's layout.
  const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  // The sample values are written for 8 bits and shifted up for deeper formats: with 10 bits the
  // shift is 2 and Y 81 becomes 324.
  const int shift = desc->comp[0].depth - 8;
  for (int c = 0; c < desc->nb_components; ++c) {
    const AVComponentDescriptor &comp = desc->comp[c];
    const int value = (c == 0 ? 81 : c == 1 ? 90 : 240) << shift;
    // Rounds up as the frame's own planes do; a plain shift would leave the last chroma column of
    // an odd width unpainted.
    const int w = c == 0 ? frame->width : AV_CEIL_RSHIFT(frame->width, desc->log2_chroma_w);
    const int h = c == 0 ? frame->height : AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Step and offset cover the interleaved layout too. In nv12 both chroma components share
        // plane 1 with step 2 and offsets 0 and 1, so the second one at x = 3 lands on byte 7 of
        // its row.
        uint8_t *at = frame->data[comp.plane] + y * frame->linesize[comp.plane] + x * comp.step + comp.offset;
        if (comp.depth > 8) AV_WL16(at, value);
        else *at = uint8_t(value);
      }
  }
  ff::Sws scaler;
  const QImage image = ff::FrameToImage(frame.get(), scaler);
  QCOMPARE(image.size(), size);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // A little slack for rounding in the colour conversion. Checking each pixel also catches
      // edge columns and rows that were not written.
      QVERIFY2(qRed(p) > 240 && qGreen(p) < 16 && qBlue(p) < 16,
               qPrintable(QString("%1,%2 is %3").arg(x).arg(y).arg(p, 8, 16)));
    }
}

QTEST_GUILESS_MAIN(TestDecoder)
#include "test_decoder.moc"
