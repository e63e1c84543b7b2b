/*
 * Builds profiles in memory and picks combo box items with real mouse clicks. Each builder creates
 * entries with their current values, adds the lists to choose from, moves the entries into the
 * profile and names one of them as the codec default. ChooseText only finds the row and leaves the
 * clicking to ChooseItem.
 */
#include "ParamFixtures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

namespace ParamFixtures {

namespace {
// Sets current values only. Lists are added by the caller, and NoBitrateListProfile depends on
// none being filled in here.
std::unique_ptr<TVideoCodc> Video(const QString &name, const QString &codec, const QString &size,
                                  const QString &bitrate, const QString &frameRate, const QString &zoom) {
  auto e = std::make_unique<TVideoCodc>();
  e->Name = name;
  e->Codec = codec;
  e->Size = size;
  e->Bitrate = bitrate;
  e->FrameRate = frameRate;
  e->Zoom = zoom;
  return e;
}

// Channels and ChannelsDefault get the same value, so an entry starts out on its own default.
std::unique_ptr<TAudioCodc> Audio(const QString &name, const QString &codec, const QString &sampleRate,
                                  const QString &bitrate, const QString &channels) {
  auto e = std::make_unique<TAudioCodc>();
  e->Name = name;
  e->Codec = codec;
  e->SampleRate = sampleRate;
  e->Bitrate = bitrate;
  e->Channels = channels;
  e->ChannelsDefault = channels;
  return e;
}

// Comes without codec entries. The extension is one of the listed ones; a builder that replaces
// the list has to replace ExtName too, as AudioOnlyProfile does.
std::unique_ptr<TProfile> Profile(const QString &name, const QString &fullName) {
  auto p = std::make_unique<TProfile>();
  p->Name = name;
  p->FullName = fullName;
  p->Desc = QStringLiteral("测试用的方案");
  p->SetExtNameItems(QStringLiteral("mp4,m4v,mov"));
  p->ExtName = QStringLiteral("mp4");
  return p;
}
}  // namespace

// The two video entries share no size and no bitrate, so a test that switches between them can see
// which one supplied the values. Each entry's current values appear in its own lists.
std::unique_ptr<TProfile> Mp4Profile() {
  auto p = Profile(QStringLiteral("MP4"), QStringLiteral("MP4 视频"));
  auto h264 = Video(QStringLiteral("H264"), QStringLiteral("libx264"), QStringLiteral("320x240"),
                    QStringLiteral("768K"), QStringLiteral("25"), QStringLiteral("letterbox"));
  // Texts and values are paired by position and must stay equally long: the third text stands for
  // "ignore_me".
  h264->SetSizeItems(QStringLiteral("320x240,640x480,原始大小"), QStringLiteral("320x240,640x480,ignore_me"));
  h264->SetBitrateItems(QStringLiteral("256K,512K,768K,1000K"));
  h264->SetFrameRateItems(QStringLiteral("15,25,30"), QStringLiteral("15,25,30"));
  h264->SetZoomItems(QStringLiteral("加黑边,拉伸"), QStringLiteral("letterbox,stretch"));
  h264->SetAspectItems(QStringLiteral("自动,4:3,16:9"), QStringLiteral("auto,4:3,16:9"));
  auto mpeg4 = Video(QStringLiteral("MPEG4"), QStringLiteral("mpeg4"), QStringLiteral("176x144"),
                     QStringLiteral("300K"), QStringLiteral("15"), QStringLiteral("stretch"));
  mpeg4->SetSizeItems(QStringLiteral("176x144,352x288"), QStringLiteral("176x144,352x288"));
  mpeg4->SetBitrateItems(QStringLiteral("200K,300K,400K"));
  mpeg4->SetFrameRateItems(QStringLiteral("15,30"), QStringLiteral("15,30"));
  mpeg4->SetZoomItems(QStringLiteral("加黑边,拉伸"), QStringLiteral("letterbox,stretch"));
  mpeg4->SetAspectItems(QStringLiteral("自动,4:3"), QStringLiteral("auto,4:3"));
  // The move empties the local pointer, so every Set call on an entry has to come before it.
  p->VideoCodecs.push_back(std::move(h264));
  p->VideoCodecs.push_back(std::move(mpeg4));
  p->VCodecDefault = QStringLiteral("H264");

  auto aac = Audio(QStringLiteral("AAC"), QStringLiteral("aac"), QStringLiteral("44100"), QStringLiteral("96K"),
                   QStringLiteral("2"));
  aac->SetSampleRateItems(QStringLiteral("22050,44100,48000"));
  aac->SetBitrateItems(QStringLiteral("64K,96K,128K"));
  aac->SetChannelsItems(QStringLiteral("单声道,立体声"), QStringLiteral("1,2"));
  // Has no sample rate list, unlike AAC, and its 32000 is not among AAC's rates.
  auto mp3 = Audio(QStringLiteral("MP3"), QStringLiteral("libmp3lame"), QStringLiteral("32000"),
                   QStringLiteral("128K"), QStringLiteral("1"));
  mp3->SetBitrateItems(QStringLiteral("128K,192K"));
  mp3->SetChannelsItems(QStringLiteral("单声道,立体声"), QStringLiteral("1,2"));
  p->AudioCodecs.push_back(std::move(aac));
  p->AudioCodecs.push_back(std::move(mp3));
  p->ACodecDefault = QStringLiteral("AAC");
  return p;
}

// The list holds just the current 500K, so its first and last items are the same. There is no
// audio entry.
std::unique_ptr<TProfile> SingleBitrateProfile() {
  auto p = Profile(QStringLiteral("One"), QStringLiteral("单一码率"));
  auto v = Video(QStringLiteral("H264"), QStringLiteral("libx264"), QStringLiteral("320x240"),
                 QStringLiteral("500K"), QStringLiteral("25"), QString());
  v->SetBitrateItems(QStringLiteral("500K"));
  p->VideoCodecs.push_back(std::move(v));
  p->VCodecDefault = QStringLiteral("H264");
  return p;
}

// The entries have a bitrate but no list to choose another from. Metadata is present but left as
// constructed.
std::unique_ptr<TProfile> NoBitrateListProfile() {
  auto p = Profile(QStringLiteral("Bare"), QStringLiteral("无码率列表"));
  p->VideoCodecs.push_back(Video(QStringLiteral("V"), QStringLiteral("mpeg4"), QStringLiteral("320x240"),
                                 QStringLiteral("400K"), QStringLiteral("25"), QString()));
  p->VCodecDefault = QStringLiteral("V");
  p->AudioCodecs.push_back(Audio(QStringLiteral("A"), QStringLiteral("aac"), QStringLiteral("44100"),
                                 QStringLiteral("96K"), QStringLiteral("2")));
  p->ACodecDefault = QStringLiteral("A");
  p->Metadata = std::make_unique<TMetadata>();
  return p;
}

// Has no video entry and names no video default; the mp4 extensions set by Profile are replaced.
std::unique_ptr<TProfile> AudioOnlyProfile() {
  auto p = Profile(QStringLiteral("MP3"), QStringLiteral("MP3 音频"));
  p->SetExtNameItems(QStringLiteral("mp3"));
  p->ExtName = QStringLiteral("mp3");
  auto a = Audio(QStringLiteral("MP3"), QStringLiteral("libmp3lame"), QStringLiteral("44100"),
                 QStringLiteral("128K"), QStringLiteral("2"));
  a->SetBitrateItems(QStringLiteral("96K,128K,192K"));
  p->AudioCodecs.push_back(std::move(a));
  p->ACodecDefault = QStringLiteral("MP3");
  return p;
}

// The QVERIFY macros return from this function only. After a failure the calling test runs on,
// although it is already marked as failed.
void ChooseItem(QComboBox *combo, int index) {
  QVERIFY2(combo->isEnabled(), qPrintable(combo->objectName() + " is disabled"));
  QVERIFY2(index >= 0 && index < combo->count(), qPrintable(combo->objectName() + " has no such item"));
  combo->showPopup();
  QAbstractItemView *view = combo->view();
  // The popup may appear only after events are processed, and the row's position is needed from
  // the view as shown.
  QTRY_VERIFY(view->isVisible());
  const QRect r = view->visualRect(view->model()->index(index, combo->modelColumn()));
  // visualRect is in viewport coordinates, so the click goes to the viewport, not to the view.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(combo->currentIndex(), index);
}

void ChooseText(QComboBox *combo, const QString &text) {
  // findText matches the whole text with its case by default, takes the first of equal texts and
  // gives -1 for none.
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(combo->objectName() + " has no item " + text));
  ChooseItem(combo, index);
}

}  // namespace ParamFixtures
