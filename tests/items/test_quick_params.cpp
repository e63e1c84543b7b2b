// The quick parameter panel driven through its drop-down lists, on rows
// whose profiles are built in code.
#include "FRMQuickParams.h"
#include "FRMVideoItem.h"
#include "ParamFixtures.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace ParamFixtures;
using TList = std::optional<QStringList>;
// Makes the optional list usable as a column of test data. A missing list and an empty list remain
// two different values, and both are tested.
Q_DECLARE_METATYPE(TList)

class TestQuickParams : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void qualityIndex_data();
  void qualityIndex();
  void choosingQuality_data();
  void choosingQuality();
  void singleBitrateShowsLow();
  void noBitrateListLeavesTextsUnselected();
  void emptyAspectShowsFirstTextWithoutStoring();
  void ratioAndSizeChoices();
  void convertingItemIsShownDisabled();
  void noItemClearsAndDisables();
  void audioOnlyProfileClearsVideoLists();

 private:
  // A row with the profile assigned, made the hub's current item.
  TVidoeItemFrm *Row(TProfile *profile, bool converting = false);
  // Rows refer to these profiles by plain pointer, so the profiles are kept for the whole test run
  // while the rows are dropped after each test.
  std::unique_ptr<TProfile> FMp4, FSingle, FBare, FAudio;
  // Built anew by init() for each test function and each data row, so no choice made in the lists
  // carries over.
  std::unique_ptr<TQuickParamsFrm> FFrame;
  // Owns the rows, and through them the items that the adapter's current item points to. Held by
  // pointer, a row keeps its address when the vector grows.
  std::vector<std::unique_ptr<TVidoeItemFrm>> FRows;
};

// The profiles are built once and shared by all test functions, so a test may change its item but
// must leave the profile as it is.
void TestQuickParams::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  FMp4 = Mp4Profile();
  FSingle = SingleBitrateProfile();
  FBare = NoBitrateListProfile();
  FAudio = AudioOnlyProfile();
}

void TestQuickParams::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

// Qt Test calls this before every test function and again for every data row; cleanup() follows
// each time.
void TestQuickParams::init() {
  FFrame = std::make_unique<TQuickParamsFrm>();
  FFrame->show();
  // What the conversion list does with the panel's request.
  connect(FFrame.get(), &TQuickParamsFrm::RefreshSizesRequested, this, [this] {
    // Only the row of the current item is refreshed. This refresh is also what turns a stored
    // "default" into the entry's bitrate, so without it the "normal" choice would not read 768K
    // afterwards.
    for (auto &row : FRows)
      if (row->Item() == PfDataAdapter->CurrentMedia) row->RefreshSize();
  });
}

// The order matters: the current item is taken away while panel and rows still exist, then the
// panel goes, and the rows last. Deleting the rows first would leave the adapter and the panel
// with a pointer to a deleted item.
void TestQuickParams::cleanup() {
  PfDataAdapter->SetCurrentMedia(nullptr);
  FFrame.reset();
  FRows.clear();
}

// Making the item current fills the panel at once, so the profile and the converting flag must be
// set before. Rows from earlier calls stay alive, which lets a test go back to a former item.
TVidoeItemFrm *TestQuickParams::Row(TProfile *profile, bool converting) {
  FRows.push_back(std::make_unique<TVidoeItemFrm>());
  TVidoeItemFrm *row = FRows.back().get();
  row->AssignProfile(profile);
  row->Item()->Converting = converting;
  PfDataAdapter->SetCurrentMedia(row->Item());
  return row;
}

// The expected rule: the first list entry is low, the last is high, the codec entry's own bitrate
// is normal, anything else is custom. 512K is in the list but is none of the three, so it is
// custom.
void TestQuickParams::qualityIndex_data() {
  QTest::addColumn<TList>("list");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("entryBitrate");
  QTest::addColumn<int>("expected");
  const QStringList four{"256K", "512K", "768K", "1000K"};
  QTest::newRow("first is low") << TList(four) << "256K" << "768K" << int(TQuickParamsFrm::qLow);
  QTest::newRow("last is high") << TList(four) << "1000K" << "768K" << int(TQuickParamsFrm::qHigh);
  QTest::newRow("letter case ignored") << TList(four) << "1000k" << "768K" << int(TQuickParamsFrm::qHigh);
  QTest::newRow("entry's own is normal") << TList(four) << "768K" << "768K" << int(TQuickParamsFrm::qNormal);
  QTest::newRow("other listed is custom") << TList(four) << "512K" << "768K" << int(TQuickParamsFrm::qCustom);
  // The value need not be in the list to be normal; 600K passes because it equals the entry's own
  // bitrate.
  QTest::newRow("unlisted entry's own is normal") << TList(four) << "600K" << "600K" << int(TQuickParamsFrm::qNormal);
  QTest::newRow("unlisted other is custom") << TList(four) << "600K" << "768K" << int(TQuickParamsFrm::qCustom);
  // The ends of the list are compared without regard to case, the entry's own bitrate with it. So
  // "1000k" is still high, but "600k" against "600K" is custom.
  QTest::newRow("normal needs exact case") << TList(four) << "600k" << "600K" << int(TQuickParamsFrm::qCustom);
  // With one element the value is first, last and the entry's own at the same time, and low wins.
  // A change in the order of the checks would show here.
  QTest::newRow("one element is low") << TList(QStringList{"500K"}) << "500K" << "500K" << int(TQuickParamsFrm::qLow);
  // -1 means that no text is selected in the drop-down list. It is returned for a missing list and
  // for an empty one.
  QTest::newRow("no list") << TList() << "500K" << "500K" << -1;
  QTest::newRow("empty list") << TList(QStringList{}) << "500K" << "500K" << -1;
}

void TestQuickParams::qualityIndex() {
  QFETCH(TList, list);
  QFETCH(QString, value);
  QFETCH(QString, entryBitrate);
  QFETCH(int, expected);
  QCOMPARE(TQuickParamsFrm::QualityIndex(list, value, entryBitrate), expected);
}

void TestQuickParams::choosingQuality_data() {
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("stored");     // after the size refresh
  QTest::addColumn<int>("shownAfterFill");
  QTest::newRow("high") << int(TQuickParamsFrm::qHigh) << "1000K" << int(TQuickParamsFrm::qHigh);
  QTest::newRow("normal") << int(TQuickParamsFrm::qNormal) << "768K" << int(TQuickParamsFrm::qNormal);
  QTest::newRow("low") << int(TQuickParamsFrm::qLow) << "256K" << int(TQuickParamsFrm::qLow);
  QTest::newRow("custom keeps value") << int(TQuickParamsFrm::qCustom) << "512K" << int(TQuickParamsFrm::qCustom);
}

// Chooses one quality for video and then the same for sound, checking after each what is stored
// and which requests the panel sends.
void TestQuickParams::choosingQuality() {
  QFETCH(int, choice);
  QFETCH(QString, stored);
  QFETCH(int, shownAfterFill);
  TMediaInfo *item = Row(FMp4.get())->Item();
  // 512K is the custom case, so choosing high, normal or low has to change it and choosing custom
  // has to leave it.
  item->VBitrate = "512K";
  item->ABitrate = "64K";
  // The panel was filled when the row became current, with the profile's values. It must be filled
  // again to know the ones just set.
  FFrame->FillControlData();
  QSignalSpy sizes(FFrame.get(), &TQuickParamsFrm::RefreshSizesRequested);
  QSignalSpy videoPage(FFrame.get(), &TQuickParamsFrm::VideoPageRefreshRequested);
  QSignalSpy audioPage(FFrame.get(), &TQuickParamsFrm::AudioPageRefreshRequested);

  ChooseItem(FFrame->cbbVQuality, choice);
  QCOMPARE(item->VBitrate, stored);   // "default" already replaced by the entry's bitrate
  QCOMPARE(sizes.count(), 1);
  QCOMPARE(videoPage.count(), 1);
  // A video choice must not ask for the audio page to be refreshed. The audio choice below does so
  // and leaves the video page alone.
  QCOMPARE(audioPage.count(), 0);
  FFrame->FillControlData();
  QCOMPARE(FFrame->cbbVQuality->currentIndex(), shownAfterFill);

  // The audio list follows the same rules on the audio entry (64K..128K, own 96K).
  const QString audioStored[] = {"128K", "96K", "64K", "64K"};
  ChooseItem(FFrame->cbbAQuality, choice);
  // The array is indexed by the choice itself, in the order high, normal, low, custom. The last
  // two are both 64K: low takes the first of the list, custom keeps the 64K set above.
  QCOMPARE(item->ABitrate, audioStored[choice]);
  // The spy counts on from the video choice: one request each makes 2. The fill in between sent
  // none, or the count would be higher.
  QCOMPARE(sizes.count(), 2);
  QCOMPARE(audioPage.count(), 1);
}

// High takes the last element of the list, which here is also the first. The item stays at 500K,
// and after the next fill the panel shows low again, not the high that was chosen.
void TestQuickParams::singleBitrateShowsLow() {
  TMediaInfo *item = Row(FSingle.get())->Item();
  QCOMPARE(FFrame->cbbVQuality->currentText(), QStringLiteral("低(输出文件小)"));
  ChooseItem(FFrame->cbbVQuality, TQuickParamsFrm::qHigh);
  QCOMPARE(item->VBitrate, QStringLiteral("500K"));
  FFrame->FillControlData();
  QCOMPARE(FFrame->cbbVQuality->currentIndex(), int(TQuickParamsFrm::qLow));
}

// The four texts are still offered and the lists stay enabled; they just have nothing selected, as
// QualityIndex gives -1 without a list.
void TestQuickParams::noBitrateListLeavesTextsUnselected() {
  TMediaInfo *item = Row(FBare.get())->Item();
  for (QComboBox *combo : {FFrame->cbbVQuality, FFrame->cbbAQuality}) {
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(combo->isEnabled());
  }
  // "高" has no value to stand for: the item keeps its bitrate, nothing fails.
  ChooseItem(FFrame->cbbVQuality, TQuickParamsFrm::qHigh);
  QCOMPARE(item->VBitrate, QStringLiteral("400K"));
}

// Showing a text must not count as choosing it. The list displays its first entry for an empty
// aspect, while the item's value stays empty.
void TestQuickParams::emptyAspectShowsFirstTextWithoutStoring() {
  TMediaInfo *item = Row(FMp4.get())->Item();
  QCOMPARE(FFrame->cbbScreen->currentText(), QStringLiteral("自动"));
  QVERIFY(item->VAspect.isEmpty());
  QCOMPARE(FFrame->mmoProDescrip->toPlainText(),
           QStringLiteral("MP4 视频\n-------------------------------\n测试用的方案"));
}

// Each choice is checked in two ways: the value stored in the item and the number of requests
// sent. Both choices refresh the video page, but only the size changes the estimate.
void TestQuickParams::ratioAndSizeChoices() {
  TMediaInfo *item = Row(FMp4.get())->Item();
  QSignalSpy sizes(FFrame.get(), &TQuickParamsFrm::RefreshSizesRequested);
  QSignalSpy videoPage(FFrame.get(), &TQuickParamsFrm::VideoPageRefreshRequested);
  ChooseText(FFrame->cbbScreen, QStringLiteral("16:9"));
  QCOMPARE(item->VAspect, QStringLiteral("16:9"));
  QCOMPARE(sizes.count(), 0);   // the ratio does not change the estimate
  QCOMPARE(videoPage.count(), 1);
  ChooseText(FFrame->cbbFrmSize, QStringLiteral("原始大小"));
  QCOMPARE(item->VSize, QStringLiteral("ignore_me"));   // the value behind the text
  QCOMPARE(sizes.count(), 1);
  QCOMPARE(videoPage.count(), 2);
  // Another item and back: the lists show the item's own values.
  Row(FMp4.get());
  // The new row has the profile's own size, so the choice made for the first item must not show
  // here. Making the first item current again brings its values back.
  QCOMPARE(FFrame->cbbFrmSize->currentText(), QStringLiteral("320x240"));
  PfDataAdapter->SetCurrentMedia(item);
  QCOMPARE(FFrame->cbbFrmSize->currentText(), QStringLiteral("原始大小"));
  QCOMPARE(FFrame->cbbScreen->currentText(), QStringLiteral("16:9"));
}

// A converting item keeps its values on display but cannot be edited. Three ways into that state
// are tried: a row already converting, a profile change during it, and a run that starts on an
// idle row.
void TestQuickParams::convertingItemIsShownDisabled() {
  Row(FMp4.get(), true);
  QCOMPARE(FFrame->cbbFrmSize->count(), 3);
  QCOMPARE(FFrame->cbbFrmSize->currentText(), QStringLiteral("320x240"));
  QVERIFY(FFrame->mmoProDescrip->toPlainText().startsWith("MP4 视频"));
  for (QComboBox *combo : {FFrame->cbbScreen, FFrame->cbbFrmSize, FFrame->cbbVQuality, FFrame->cbbAQuality})
    QVERIFY(!combo->isEnabled());
  // A profile picked meanwhile (the list skips converting rows) does not
  // make the converting item's values editable.
  FFrame->ProfileChanged(FMp4.get());
  QVERIFY(!FFrame->cbbFrmSize->isEnabled());
  // A run starting keeps the values and disables the lists.
  Row(FMp4.get());
  // This row is not converting itself, so the disabling comes from this call alone.
  FFrame->ResetControlsState(true, false);
  QCOMPARE(FFrame->cbbFrmSize->count(), 3);
  QVERIFY(!FFrame->cbbFrmSize->isEnabled());
}

void TestQuickParams::noItemClearsAndDisables() {
  Row(FMp4.get());
  // Low is chosen first, so the "普通" expected below has to come from the reset and cannot be what
  // was shown before.
  ChooseItem(FFrame->cbbVQuality, TQuickParamsFrm::qLow);
  PfDataAdapter->SetCurrentMedia(nullptr);
  QCOMPARE(FFrame->mmoProDescrip->toPlainText(), QStringLiteral("未选择方案"));
  // The ratio and size lists are emptied, as their entries come from a profile. The quality lists
  // have fixed texts and go back to normal instead.
  QCOMPARE(FFrame->cbbScreen->count(), 0);
  QCOMPARE(FFrame->cbbFrmSize->count(), 0);
  QCOMPARE(FFrame->cbbVQuality->currentText(), QStringLiteral("普通"));
  QCOMPARE(FFrame->cbbAQuality->currentText(), QStringLiteral("普通"));
  for (QComboBox *combo : {FFrame->cbbScreen, FFrame->cbbFrmSize, FFrame->cbbVQuality, FFrame->cbbAQuality})
    QVERIFY(!combo->isEnabled());
  // An item without profile resets the same way.
  FRows.push_back(std::make_unique<TVidoeItemFrm>());
  // This row got no AssignProfile call, so its item is current but has no profile.
  PfDataAdapter->SetCurrentMedia(FRows.back()->Item());
  QVERIFY(!FFrame->cbbVQuality->isEnabled());
}

// The video row comes first on purpose: it fills the lists, so the empty lists afterwards prove
// that the change to the audio profile cleared them.
void TestQuickParams::audioOnlyProfileClearsVideoLists() {
  Row(FMp4.get());
  QCOMPARE(FFrame->cbbFrmSize->count(), 3);
  TMediaInfo *item = Row(FAudio.get())->Item();
  QVERIFY(!item->VideoCodc);
  // The video lists must not offer the previous item's choices.
  QCOMPARE(FFrame->cbbFrmSize->count(), 0);
  QCOMPARE(FFrame->cbbScreen->count(), 0);
  QCOMPARE(FFrame->cbbVQuality->currentIndex(), -1);
  QCOMPARE(FFrame->cbbAQuality->currentText(), QStringLiteral("普通"));   // 128K is the entry's own
  ChooseItem(FFrame->cbbVQuality, TQuickParamsFrm::qHigh);              // no video entry: nothing happens
  QVERIFY(item->VBitrate.isEmpty());
}

QTEST_MAIN(TestQuickParams)
#include "test_quick_params.moc"
