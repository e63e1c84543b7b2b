// The parameter column: page bar, general, video and audio pages driven
// through their lists, together with the quick panel they keep up to date.
#include "FRMAllParams.h"
#include "FRMParamAudio.h"
#include "FRMParamCommen.h"
#include "FRMParamVideo.h"
#include "FRMQuickParams.h"
#include "FRMVideoItem.h"
#include "ParamFixtures.h"
#include "UnitPageBar.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace ParamFixtures;

// Checks that choices made in the page lists reach the current item and that the pages in turn
// show whichever item is current. A typical test makes a row with Row, which also makes its item
// current in the shared PfDataAdapter, then picks list entries and compares the item's fields, the
// lists and the quick panel. The adapter, tools and profiles live for the whole run, while panels
// and rows are rebuilt around each test function and each data row. Size estimate requests are
// counted in FRefreshes, so a test can tell a change that affects the output size from one that
// does not.
class TestParamPages : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void pagesOpenAndCloseIndependently();
  void metadataPageFollowsProfile();
  void noItemClearsPages();
  void timesShowTheRowsTrim_data();
  void timesShowTheRowsTrim();
  void extensionListShowsTheRowsChoice();
  void valueChanges_data();
  void valueChanges();
  void codecEntryChangeTakesEntryValues();
  void audioEntryChangeKeepsVolume();
  void volumeChoice();
  void convertingItemDisablesPages();
  void profileWithoutVideoDisablesVideoPage();
  void stripes();

 private:
  TMediaInfo *Row(TProfile *profile, bool converting = false);
  // Shared by all tests and handed to rows as raw pointers, so a test that altered a profile would
  // affect the ones after it.
  std::unique_ptr<TProfile> FMp4, FBare, FAudio;
  std::unique_ptr<TQuickParamsFrm> FQuick;
  std::unique_ptr<TAllParamsFrm> FAll;
  // Held through pointers so that a row stays at its address when a later Row call makes the
  // vector grow.
  std::vector<std::unique_ptr<TVidoeItemFrm>> FRows;
  // Requests seen since init, which sets it back to zero, so expected counts are totals for one
  // test or data row.
  int FRefreshes = 0;
};

void TestParamPages::initTestCase() {
  // Both globals must exist before init builds the panels and before Row makes an item current
  // through the adapter.
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  FMp4 = Mp4Profile();
  FBare = NoBitrateListProfile();
  FAudio = AudioOnlyProfile();
}

void TestParamPages::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

void TestParamPages::init() {
  FQuick = std::make_unique<TQuickParamsFrm>();
  FAll = std::make_unique<TAllParamsFrm>();
  // The column gets a raw pointer to the quick panel, which is why the panel is created first here
  // and released after the column in cleanup.
  FAll->ConnectQuickParams(FQuick.get());
  FAll->resize(224, 628);
  // isVisible is true only when the ancestors are shown too, so without this the visibility checks
  // on pages and titles would fail.
  FAll->show();
  FRefreshes = 0;
  // Stands in for the owner of the rows: it counts the request and passes it to the row whose item
  // is current. The connection ends with FAll, so each init starts with exactly one.
  connect(FAll.get(), &TAllParamsFrm::RefreshSizesRequested, this, [this] {
    ++FRefreshes;
    for (auto &row : FRows)
      if (row->Item() == PfDataAdapter->CurrentMedia) row->RefreshSize();
  });
}

void TestParamPages::cleanup() {
  // The current item is dropped while panels and rows still exist, so the adapter is not left
  // pointing at an item whose row is about to be destroyed.
  PfDataAdapter->SetCurrentMedia(nullptr);
  FAll.reset();
  FQuick.reset();
  FRows.clear();
}

// Adds a row, makes its item current and returns that item, which stays usable until cleanup.
// Profile and converting flag are set before SetCurrentMedia because the pages are filled on that
// call; anything a test sets on the item afterwards shows only after the item is made current
// again. A null profile leaves the row without one.
TMediaInfo *TestParamPages::Row(TProfile *profile, bool converting) {
  FRows.push_back(std::make_unique<TVidoeItemFrm>());
  TVidoeItemFrm *row = FRows.back().get();
  if (profile) row->AssignProfile(profile);
  row->Item()->Converting = converting;
  PfDataAdapter->SetCurrentMedia(row->Item());
  return row->Item();
}

void TestParamPages::pagesOpenAndCloseIndependently() {
  TPageBar *bar = FAll->sfrmbrParams;
  QCOMPARE(bar->PageCount(), 4);
  QCOMPARE(bar->PageTitle(0)->text(), QStringLiteral(" 一般设置"));
  QCOMPARE(bar->PageTitle(3)->text(), QStringLiteral(" 标签数据设置"));
  // Pages 0 to 2 start open with no item set; page 3 has a title but is not shown until a profile
  // calls for it.
  for (int i = 0; i < 3; ++i) {
    QVERIFY(bar->PageOpen(i));
    QVERIFY(bar->PageFrame(i)->isVisible());
  }
  QVERIFY(FAll->CommonPage() && FAll->VideoPage() && FAll->AudioPage());
  QVERIFY(!bar->PageShown(3));
  QVERIFY(!FAll->MetadataPage());   // made when first opened
  // A click on a title toggles just that page: the first closes page 1 while 0 and 2 stay open,
  // the second opens it again.
  QTest::mouseClick(bar->PageTitle(1), Qt::LeftButton);
  QVERIFY(!bar->PageOpen(1));
  QVERIFY(!FAll->VideoPage()->isVisible());
  QVERIFY(bar->PageOpen(0) && bar->PageOpen(2));
  QTest::mouseClick(bar->PageTitle(1), Qt::LeftButton);
  QVERIFY(FAll->VideoPage()->isVisible());
}

void TestParamPages::metadataPageFollowsProfile() {
  TPageBar *bar = FAll->sfrmbrParams;
  TMediaInfo *item = Row(FBare.get());
  QVERIFY(bar->PageShown(3));
  QVERIFY(bar->PageTitle(3)->isVisible());
  QTest::mouseClick(bar->PageTitle(3), Qt::LeftButton);
  QVERIFY(FAll->MetadataPage());
  Row(FMp4.get());
  QVERIFY(!bar->PageShown(3));
  QVERIFY(!bar->PageTitle(3)->isVisible());
  // Picking a profile with metadata for the current item shows it again.
  FRows.back()->AssignProfile(FBare.get());
  // Assigning the profile to the row changes the item only; this call is what makes the column
  // look at the page bar again.
  FAll->ProfileChanged(FBare.get());
  QVERIFY(bar->PageShown(3));
  // No current item: the page keeps its last state.
  PfDataAdapter->SetCurrentMedia(nullptr);
  QVERIFY(bar->PageShown(3));
  Q_UNUSED(item);
}

void TestParamPages::timesShowTheRowsTrim_data() {
  QTest::addColumn<int>("trim");   // -1 none, 0 marks only (not applied), 1 applied 2 s .. 5 s
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::newRow("no trim") << -1 << "00:00:00" << "00:01:00";
  QTest::newRow("marks not applied") << 0 << "00:00:00" << "00:01:00";
  // The end is start plus length: 2000000 + 3000000 microseconds gives 5 s, shown as 00:00:05. In
  // the row above, the same marks are present but not enabled, so the full minute is shown.
  QTest::newRow("applied trim") << 1 << "00:00:02" << "00:00:05";
}

// Switching between rows, the times show each row's own span.
void TestParamPages::timesShowTheRowsTrim() {
  QFETCH(int, trim);
  TMediaInfo *item = Row(FMp4.get());
  item->LengthText = "00:01:00";
  if (trim >= 0) {
    item->DurationEft = std::make_unique<TDurationEft>();
    item->DurationEft->Enabled = trim > 0;
    item->DurationEft->StartTime = 2000000;
    item->DurationEft->TimeLength = 3000000;
  }
  // The second row becomes current here, so going back to the first makes the pages read the
  // length and trim that were set after its own Row call.
  TMediaInfo *other = Row(FMp4.get());
  other->LengthText = "00:00:30";
  PfDataAdapter->SetCurrentMedia(item);
  TParamCommenFrm *common = FAll->CommonPage();
  QTEST(common->sTimePickerStart->text(), "start");
  QTEST(common->sTimePickerEnd->text(), "end");
  PfDataAdapter->SetCurrentMedia(other);
  QCOMPARE(common->sTimePickerStart->text(), QStringLiteral("00:00:00"));
  QCOMPARE(common->sTimePickerEnd->text(), QStringLiteral("00:00:30"));
}

void TestParamPages::noItemClearsPages() {
  TMediaInfo *item = Row(FMp4.get());
  item->LengthText = "01:02:03";
  // The item is already current; setting it again still refills the pages, which is how the length
  // set a line earlier gets shown.
  PfDataAdapter->SetCurrentMedia(item);
  TParamCommenFrm *common = FAll->CommonPage();
  QCOMPARE(common->sTimePickerEnd->text(), QStringLiteral("01:02:03"));
  QCOMPARE(common->cbbExtName->count(), 3);
  PfDataAdapter->SetCurrentMedia(nullptr);
  QCOMPARE(common->cbbExtName->count(), 0);
  QVERIFY(!common->cbbExtName->isEnabled());
  QCOMPARE(common->sTimePickerStart->text(), QStringLiteral("00:00:00"));
  QCOMPARE(common->sTimePickerEnd->text(), QStringLiteral("00:00:00"));
  QCOMPARE(FAll->VideoPage()->cbbVCdec->count(), 0);
  QCOMPARE(FAll->AudioPage()->cbbACdc->count(), 0);
  // A source without length shows 00:00:00.
  Row(FMp4.get());
  QCOMPARE(common->sTimePickerEnd->text(), QStringLiteral("00:00:00"));
  QVERIFY(!common->sTimePickerStart->isEnabled() && !common->sTimePickerEnd->isEnabled());
}

void TestParamPages::extensionListShowsTheRowsChoice() {
  TMediaInfo *item = Row(FMp4.get());
  TParamCommenFrm *common = FAll->CommonPage();
  QCOMPARE(common->cbbExtName->currentText(), QStringLiteral("mp4"));
  ChooseText(common->cbbExtName, QStringLiteral("mov"));
  QCOMPARE(item->OutExt, QStringLiteral("mov"));
  QCOMPARE(FRefreshes, 1);
  Row(FMp4.get());
  QCOMPARE(common->cbbExtName->currentText(), QStringLiteral("mp4"));   // the other row's own
  PfDataAdapter->SetCurrentMedia(item);
  QCOMPARE(common->cbbExtName->currentText(), QStringLiteral("mov"));   // back: the row's choice
  // Refilling the list on a switch must not write back to the item: the choice survives a visit to
  // another row whose list shows mp4.
  QCOMPARE(item->OutExt, QStringLiteral("mov"));
  QVERIFY(common->cbbExtName->isEnabled());
}

// Each row picks one text in one list and names the item field it lands in. Shown text and stored
// value can differ, as with 单声道, stored as 1. The last two columns are independent: aspect refills
// the quick panel without a size request, and frame rate does neither.
void TestParamPages::valueChanges_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("refreshes");   // size estimate requests
  QTest::addColumn<bool>("quickRefill");
  QTest::newRow("size") << "cbbFrmSize" << "640x480" << "VSize" << "640x480" << 1 << true;
  QTest::newRow("size ignore_me") << "cbbFrmSize" << "原始大小" << "VSize" << "ignore_me" << 1 << true;
  QTest::newRow("bitrate") << "cbbBitrate" << "1000K" << "VBitrate" << "1000K" << 1 << true;
  QTest::newRow("frame rate") << "cbbFRate" << "30" << "VFrameRate" << "30" << 0 << false;
  QTest::newRow("zoom") << "cbbZoom" << "拉伸" << "VZoom" << "stretch" << 0 << false;
  QTest::newRow("aspect") << "cbbScreen" << "4:3" << "VAspect" << "4:3" << 0 << true;
  QTest::newRow("sample rate") << "cbbSRate" << "48000" << "ASampleRate" << "48000" << 0 << false;
  QTest::newRow("audio bitrate") << "cbbABitrate" << "128K" << "ABitrate" << "128K" << 1 << true;
  QTest::newRow("channels") << "cbbAChanel" << "单声道" << "AChannels" << "1" << 0 << false;
}

void TestParamPages::valueChanges() {
  QFETCH(QString, list);
  QFETCH(QString, text);
  QFETCH(QString, field);
  QFETCH(QString, value);
  QFETCH(int, refreshes);
  QFETCH(bool, quickRefill);
  TMediaInfo *item = Row(FMp4.get());
  // The quick panel shows "普通" for the entry's own bitrate; a refill after a
  // bitrate change would show another quality, and a stale quick size list
  // would keep the old size: the quick panel is refilled exactly when asked.
  QSignalSpy quickAsked(FAll.get(), &TAllParamsFrm::ControlDataChanged);
  // The first letter of the field name selects the page: VSize leads to the video page, ABitrate
  // to the audio page. New data rows have to keep to this prefix.
  QWidget *page = field.startsWith('V') ? static_cast<QWidget *>(FAll->VideoPage())
                                         : static_cast<QWidget *>(FAll->AudioPage());
  // Looked up by object name, so the list column has to match the name the page gives its combo
  // box.
  auto *combo = page->findChild<QComboBox *>(list);
  QVERIFY(combo);
  ChooseText(combo, text);
  // Built after the choice because it copies the fields; built earlier, it would compare the old
  // values.
  const QHash<QString, QString> fields{{"VSize", item->VSize},         {"VBitrate", item->VBitrate},
                                       {"VFrameRate", item->VFrameRate}, {"VZoom", item->VZoom},
                                       {"VAspect", item->VAspect},     {"ASampleRate", item->ASampleRate},
                                       {"ABitrate", item->ABitrate},   {"AChannels", item->AChannels}};
  QCOMPARE(fields.value(field), value);
  // Also proves that filling the pages for a new item asks for no estimate, since the count
  // includes whatever Row caused.
  QCOMPARE(FRefreshes, refreshes);
  QCOMPARE(quickAsked.count(), quickRefill ? 1 : 0);
  if (list == "cbbFrmSize") QCOMPARE(FQuick->cbbFrmSize->currentText(), text);
  if (list == "cbbBitrate") QCOMPARE(FQuick->cbbVQuality->currentIndex(), int(TQuickParamsFrm::qHigh));
  if (list == "cbbScreen") QCOMPARE(FQuick->cbbScreen->currentText(), text);
}

void TestParamPages::codecEntryChangeTakesEntryValues() {
  TMediaInfo *item = Row(FMp4.get());
  TParamVideoFrm *video = FAll->VideoPage();
  // Gives the item an aspect first, so the empty VAspect checked below shows that the codec change
  // cleared it.
  ChooseText(video->cbbScreen, QStringLiteral("16:9"));
  QCOMPARE(item->VAspect, QStringLiteral("16:9"));
  ChooseText(video->cbbVCdec, QStringLiteral("MPEG4"));
  QCOMPARE(item->VideoCodc, FMp4->VideoCodecs[1].get());
  QCOMPARE(item->VCodec, QStringLiteral("mpeg4"));
  QCOMPARE(item->VSize, QStringLiteral("176x144"));
  QCOMPARE(item->VBitrate, QStringLiteral("300K"));
  QCOMPARE(item->VFrameRate, QStringLiteral("15"));
  QCOMPARE(item->VZoom, QStringLiteral("stretch"));
  QVERIFY(item->VAspect.isEmpty());
  // Size, bitrate, frame rate and zoom all change at once, yet only one estimate is requested; the
  // aspect choice before it adds none.
  QCOMPARE(FRefreshes, 1);
  // The value lists and the quick panel now offer the new entry's choices.
  QCOMPARE(video->cbbFrmSize->count(), 2);
  QCOMPARE(video->cbbScreen->currentText(), QStringLiteral("自动"));
  QCOMPARE(FQuick->cbbFrmSize->count(), 2);
  QCOMPARE(FQuick->cbbFrmSize->currentText(), QStringLiteral("176x144"));
  QCOMPARE(FQuick->cbbVQuality->currentText(), QStringLiteral("普通"));
  // Then "普通" on the quick panel re-estimates with the new entry's bitrate.
  ChooseItem(FQuick->cbbVQuality, TQuickParamsFrm::qLow);
  QCOMPARE(item->VBitrate, QStringLiteral("200K"));
  // Away and back: every list shows the entry the item uses.
  Row(FMp4.get());
  QCOMPARE(video->cbbVCdec->currentText(), QStringLiteral("H264"));   // the other row's
  PfDataAdapter->SetCurrentMedia(item);
  QCOMPARE(video->cbbVCdec->currentText(), QStringLiteral("MPEG4"));
  QCOMPARE(video->cbbFrmSize->currentText(), QStringLiteral("176x144"));
  // The 200K was set from the quick panel, not on this page, so the list has to take it from the
  // item and not from the codec entry's 300K.
  QCOMPARE(video->cbbBitrate->currentText(), QStringLiteral("200K"));
}

void TestParamPages::audioEntryChangeKeepsVolume() {
  TMediaInfo *item = Row(FMp4.get());
  TParamAudioFrm *audio = FAll->AudioPage();
  // A volume other than the starting 100% is needed to tell a kept value from a reset one.
  ChooseText(audio->cbbVolumn, QStringLiteral("150%"));
  ChooseText(audio->cbbACdc, QStringLiteral("MP3"));
  QCOMPARE(item->ACodec, QStringLiteral("libmp3lame"));
  QCOMPARE(item->ABitrate, QStringLiteral("128K"));
  QCOMPARE(item->ASampleRate, QStringLiteral("32000"));
  QCOMPARE(item->AChannels, QStringLiteral("1"));
  QCOMPARE(item->AVolume, 150);
  // The single request comes from the codec change; choosing a volume asks for none.
  QCOMPARE(FRefreshes, 1);
  // MP3 has no sample-rate list: that list is empty, the others are filled.
  QCOMPARE(audio->cbbSRate->count(), 0);
  QCOMPARE(audio->cbbABitrate->currentText(), QStringLiteral("128K"));
  QCOMPARE(audio->cbbAChanel->currentText(), QStringLiteral("单声道"));
  QCOMPARE(FQuick->cbbAQuality->currentText(), QStringLiteral("低(输出文件小)"));
}

void TestParamPages::volumeChoice() {
  TMediaInfo *item = Row(FMp4.get());
  TParamAudioFrm *audio = FAll->AudioPage();
  QCOMPARE(audio->cbbVolumn->currentText(), QStringLiteral("100%"));
  ChooseText(audio->cbbVolumn, QStringLiteral("150%"));
  QCOMPARE(item->AVolume, 150);
  QCOMPARE(FRefreshes, 0);
  ChooseText(audio->cbbVolumn, QStringLiteral("0%"));
  QCOMPARE(item->AVolume, 0);
  ChooseText(audio->cbbVolumn, QStringLiteral("150%"));
  // Another row shows its own volume, and back the row's shows again.
  TMediaInfo *other = Row(FMp4.get());
  QCOMPARE(other->AVolume, 100);
  QCOMPARE(audio->cbbVolumn->currentText(), QStringLiteral("100%"));
  PfDataAdapter->SetCurrentMedia(item);
  QCOMPARE(audio->cbbVolumn->currentText(), QStringLiteral("150%"));
  // Assigning the profile again resets the item's volume, and the list follows.
  for (auto &row : FRows)
    if (row->Item() == item) row->AssignProfile(FMp4.get());
  FAll->ProfileChanged(FMp4.get());
  QCOMPARE(item->AVolume, 100);
  QCOMPARE(audio->cbbVolumn->currentText(), QStringLiteral("100%"));
  PfDataAdapter->SetCurrentMedia(nullptr);   // a clear shows 100% again
  QCOMPARE(audio->cbbVolumn->currentText(), QStringLiteral("100%"));
}

void TestParamPages::convertingItemDisablesPages() {
  Row(FMp4.get(), true);
  TParamVideoFrm *video = FAll->VideoPage();
  QCOMPARE(video->cbbVCdec->currentText(), QStringLiteral("H264"));
  QCOMPARE(video->cbbFRate->currentText(), QStringLiteral("25"));
  QCOMPARE(FAll->AudioPage()->cbbSRate->currentText(), QStringLiteral("44100"));
  const QList<QComboBox *> lists = FAll->findChildren<QComboBox *>();
  // One extension list, six on the video page and five on the audio page, 12 in all. The metadata
  // page has not been opened here, and the quick panel is not a child of the column. A combo box
  // added to a page changes this sum.
  QCOMPARE(lists.size(), 1 + 6 + 5);
  for (QComboBox *combo : lists) QVERIFY2(!combo->isEnabled(), qPrintable(combo->objectName()));
  FAll->ProfileChanged(FMp4.get());   // a profile picked meanwhile changes nothing of that
  for (QComboBox *combo : lists) QVERIFY2(!combo->isEnabled(), qPrintable(combo->objectName()));
  // A run starting on an editable item keeps the values and disables.
  Row(FMp4.get());
  QVERIFY(video->cbbFRate->isEnabled());
  // With both arguments false the lists keep their contents, such as 25 for the frame rate, and
  // only become disabled.
  FAll->ResetPages(false, false);
  QCOMPARE(video->cbbFRate->currentText(), QStringLiteral("25"));
  QVERIFY(!video->cbbFRate->isEnabled());
}

void TestParamPages::profileWithoutVideoDisablesVideoPage() {
  // A row with video comes first so that the video lists have entries, which the audio-only row
  // must then remove.
  Row(FMp4.get());
  Row(FAudio.get());
  TParamVideoFrm *video = FAll->VideoPage();
  QCOMPARE(video->cbbVCdec->count(), 0);
  QCOMPARE(video->cbbFrmSize->count(), 0);
  QVERIFY(!video->cbbVCdec->isEnabled());
  QVERIFY(FAll->AudioPage()->cbbACdc->isEnabled());
  QCOMPARE(FAll->AudioPage()->cbbACdc->currentText(), QStringLiteral("MP3"));
}

void TestParamPages::stripes() {
  QImage image(216, 170, QImage::Format_RGB32);
  // Black is none of the expected stripe colours, so a pixel that is still black was not painted.
  image.fill(Qt::black);
  QPainter painter(&image);
  TStripesBox::PaintStripes(painter, image.height());
  painter.end();
  QCOMPARE(QColor(image.pixel(10, 10)), QColor(220, 233, 242));
  QCOMPARE(QColor(image.pixel(10, 28 + 10)), QColor(245, 250, 255));
  // Stripes are 28 pixels high and alternate in colour. Row 83 is the last line of the third
  // stripe (56 to 83), so it matches the first; with stripes of 27 it would already fall in the
  // fourth.
  QCOMPARE(QColor(image.pixel(10, 56 + 27)), QColor(220, 233, 242));
  // The sampled point lies on a grey divider at x = 78, which is drawn over the stripes.
  QCOMPARE(QColor(image.pixel(78, 100)), QColor(198, 198, 198));
  QCOMPARE(QColor(image.pixel(0, 10)), QColor(Qt::black));   // the 1-pixel inset
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestParamPages)
#include "test_param_pages.moc"
