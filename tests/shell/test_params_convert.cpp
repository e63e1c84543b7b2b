// Every value chosen on the quick panel and the parameter pages reaches the
// conversion: a row's codec entry, size, bitrate, frame rate, aspect, sample
// rate, channels, volume and extension are changed through the lists of the
// main window's frames, the row is converted and the output is probed.
#include "FMMain.h"
#include "FRMAllParams.h"
#include "FRMCtrlPanel.h"
#include "FRMParamAudio.h"
#include "FRMParamCommen.h"
#include "FRMParamVideo.h"
#include "FRMQuickParams.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Runs one real conversion through the main window and checks that the output carries the values
// picked in its lists. A profile built by hand is made current on the single selected row, Choose
// then replaces its defaults one at a time, and the written file is read back with TestEnv's probe
// and MeanVolume. The order counts: a row has to be current before it can take the profile, and
// the codec has to be picked before the size, bitrate and frame rate that its entry offers.
constexpr int Wait = 60000;

// The defaults here differ from what the test later picks (H264 against MPEG4, 25 against 15
// frames, 44100 against 22050, two channels against one), so a choice that gets lost shows up in
// the output. The caller owns the result.
std::unique_ptr<TProfile> MakeProfile() {
  auto p = std::make_unique<TProfile>();
  p->Name = QStringLiteral("MP4");
  p->FullName = QStringLiteral("MP4 视频");
  p->SetExtNameItems(QStringLiteral("mp4,mov,mkv"));
  p->ExtName = QStringLiteral("mp4");
  auto h264 = std::make_unique<TVideoCodc>();
  h264->Name = QStringLiteral("H264");
  h264->Codec = QStringLiteral("libx264");
  h264->Size = QStringLiteral("320x240");
  h264->Bitrate = QStringLiteral("768K");
  h264->FrameRate = QStringLiteral("25");
  h264->SetSizeItems(QStringLiteral("320x240,640x480"), QStringLiteral("320x240,640x480"));
  h264->SetBitrateItems(QStringLiteral("512K,768K"));
  auto mpeg4 = std::make_unique<TVideoCodc>();
  mpeg4->Name = QStringLiteral("MPEG4");
  mpeg4->Codec = QStringLiteral("mpeg4");
  mpeg4->Size = QStringLiteral("176x144");
  mpeg4->Bitrate = QStringLiteral("1500K");
  mpeg4->FrameRate = QStringLiteral("25");
  mpeg4->SetSizeItems(QStringLiteral("176x144,352x288"), QStringLiteral("176x144,352x288"));
  mpeg4->SetBitrateItems(QStringLiteral("400K,1500K"));
  // Two lists matched by position: the first holds the texts that Choose looks for, the second the
  // values behind them, so "15帧" stands for 15.
  mpeg4->SetFrameRateItems(QStringLiteral("15帧,25帧"), QStringLiteral("15,25"));
  mpeg4->SetAspectItems(QStringLiteral("自动,4:3,16:9"), QStringLiteral("auto,4:3,16:9"));
  p->VideoCodecs.push_back(std::move(h264));
  p->VideoCodecs.push_back(std::move(mpeg4));
  p->VCodecDefault = QStringLiteral("H264");
  auto aac = std::make_unique<TAudioCodc>();
  aac->Name = QStringLiteral("AAC");
  aac->Codec = QStringLiteral("aac");
  aac->SampleRate = QStringLiteral("44100");
  aac->Bitrate = QStringLiteral("128K");
  aac->Channels = QStringLiteral("2");
  aac->SetSampleRateItems(QStringLiteral("22050,44100"));
  aac->SetBitrateItems(QStringLiteral("64K,128K"));
  aac->SetChannelsItems(QStringLiteral("单声道,立体声"), QStringLiteral("1,2"));
  p->AudioCodecs.push_back(std::move(aac));
  p->ACodecDefault = QStringLiteral("AAC");
  return p;
}

// Picks the item with that text through the list's pop-up, as the user does.
void Choose(QComboBox *combo, const QString &text) {
  // A failed check in this helper returns from the helper alone; the test has to ask afterwards
  // whether one failed.
  QVERIFY2(combo && combo->isEnabled(), qPrintable(text));
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(combo->objectName() + " has no " + text));
  combo->showPopup();
  QAbstractItemView *view = combo->view();
  QTRY_VERIFY(view->isVisible());
  // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
  // view itself.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(view->model()->index(index, 0)).center());
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(combo->currentText(), text);
}

// Mean volume in dB of a file's sound, as the ffmpeg tool measures it.
double MeanVolume(const QString &file, const QStringList &filterArgs = {}) {
  QProcess p;
  // filterArgs come after -i, so ffmpeg takes them as output options. The null muxer writes no
  // file, and volumedetect reports on standard error.
  p.start("ffmpeg", QStringList{"-nostdin", "-i", file} + filterArgs +
                        QStringList{"-af", "volumedetect", "-vn", "-f", "null", "-"});
  // Zero stands for no measurement. If both files gave 0, the final check would see |0 - 0 - 6.02|
  // = 6.02 and still fail.
  if (!p.waitForFinished(120000)) return 0;
  const QRegularExpression rx(QStringLiteral("mean_volume: (-?[0-9.]+) dB"));
  const QRegularExpressionMatch m = rx.match(QString::fromUtf8(p.readAllStandardError()));
  return m.hasMatch() ? m.captured(1).toDouble() : 0;
}
}  // namespace

class TestParamsConvert : public QObject {
  Q_OBJECT
 private slots:
  void everyChosenValueReachesTheOutput();
};

void TestParamsConvert::everyChosenValueReachesTheOutput() {
  TMainApp window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto *list = qobject_cast<TVideoListFrm *>(window.FVideoList);
  auto *panel = qobject_cast<TCtrlPanelFrm *>(window.FCtrlPanel);
  auto *quick = qobject_cast<TQuickParamsFrm *>(window.FQuickParams);
  auto *all = qobject_cast<TAllParamsFrm *>(window.FAllParams);
  QVERIFY(list && panel && quick && all);
  QVERIFY(window.panelParams->isVisible());   // the pages can be reached
  QCOMPARE(window.panelParams->width(), 224);
  QCOMPARE(window.panelPlay->width(), 236);
  const QString output = TestEnv::NewTempDir();
  // The folder is new and empty, which is what lets the test later expect exactly one file in it.
  panel->edtOutputBro->setText(output);

  const QString source = TestEnv::Fixture("long.mp4");
  list->AddFiles({source});
  // AddFiles returns before the row exists, so both the end of the adding and the row count are
  // awaited.
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding() && list->RowCount() == 1, Wait);
  TVidoeItemFrm *row = list->Row(0);
  // Selecting the only row also makes it the current one, and the current item is what receives
  // the profile below.
  window.actSelectAll->trigger();
  QCOMPARE(PfDataAdapter->CurrentMedia, row->Item());
  auto profile = MakeProfile();
  window.FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(profile.get());
  QCOMPARE(row->Item()->Profile, profile.get());

  TParamVideoFrm *video = all->VideoPage();
  TParamAudioFrm *audio = all->AudioPage();
  // The codec goes first because the next lists follow its entry: 352x288, 400K and 15帧 are
  // offered by MPEG4 and not by H264.
  Choose(video->cbbVCdec, "MPEG4");
  Choose(quick->cbbFrmSize, "352x288");
  // Read after the size was changed, so a different text below can come from the bitrate alone.
  const QString estimateBefore = row->lblSize_C->text();
  Choose(video->cbbBitrate, "400K");
  QVERIFY(row->lblSize_C->text() != estimateBefore);   // the list re-estimated
  // The quick panel's quality list follows the bitrate picked on the video page; 400K is the lower
  // of the two on offer.
  QCOMPARE(quick->cbbVQuality->currentText(), QStringLiteral("低(输出文件小)"));
  Choose(video->cbbFRate, "15帧");
  Choose(quick->cbbScreen, "16:9");
  Choose(audio->cbbSRate, "22050");
  Choose(audio->cbbAChanel, "单声道");
  Choose(audio->cbbVolumn, "50%");
  Choose(all->CommonPage()->cbbExtName, "mov");
  // Stops here if a Choose call failed, instead of converting with half of the values set.
  if (QTest::currentTestFailed()) return;

  QVERIFY(window.actConvert->isEnabled());
  window.actConvert->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!list->FConverting, 180000);
  QCOMPARE(row->lblStatu->text(), QStringLiteral("转换完成"));
  const QStringList files = QDir(output).entryList({"*.mov"}, QDir::Files);
  QCOMPARE(files.size(), 1);
  const QString file = output + "/" + files.first();

  const QJsonObject probe = TestEnv::Probe(file);
  // ffprobe names the whole MP4 family in one string, so an mp4 file would pass too; the *.mov
  // filter above is what proves the extension.
  QVERIFY(probe.value("format").toObject().value("format_name").toString().contains("mov"));
  const QJsonObject v = TestEnv::ProbeStream(probe, "video");
  QCOMPARE(v.value("codec_name").toString(), QStringLiteral("mpeg4"));
  QCOMPARE(v.value("width").toInt(), 352);
  QCOMPARE(v.value("height").toInt(), 288);
  QCOMPARE(v.value("avg_frame_rate").toString(), QStringLiteral("15/1"));
  // 352x288 is 11:9 in square pixels, so 16:9 can only come from a pixel aspect of 16:11 stored in
  // the file.
  QCOMPARE(v.value("display_aspect_ratio").toString(), QStringLiteral("16:9"));
  const double videoRate = v.value("bit_rate").toString().toDouble();
  // A wide band around the 400K target, since encoders miss it on short clips, yet it still shuts
  // out the entry's default of 1500K.
  QVERIFY2(videoRate > 200000 && videoRate < 800000, qPrintable(QString::number(videoRate)));
  const QJsonObject a = TestEnv::ProbeStream(probe, "audio");
  QCOMPARE(a.value("codec_name").toString(), QStringLiteral("aac"));
  QCOMPARE(a.value("sample_rate").toString(), QStringLiteral("22050"));
  QCOMPARE(a.value("channels").toInt(), 1);
  // Half the amplitude is about 6 dB below the same sound at full volume.
  const double full = MeanVolume(source, {"-ac", "1", "-ar", "22050"});
  const double half = MeanVolume(file);
  // Halving the amplitude gives 20*log10(0.5) = -6.02 dB. Differences between about 4.5 and 7.5 dB
  // pass; an ignored volume would give about 0 and fail.
  QVERIFY2(qAbs(full - half - 6.02) < 1.5, qPrintable(QString("full %1 dB, half %2 dB").arg(full).arg(half)));
}

QTEST_MAIN(TestParamsConvert)
#include "test_params_convert.moc"
