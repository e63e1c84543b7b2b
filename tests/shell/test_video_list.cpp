// The conversion list with real rows: the order of added rows, the three
// kinds of presses, select and unselect all, moves, removal and clearing.
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Fills a real list frame with fixture files and checks which rows exist, which are selected and
// which item is current after presses, moves and removals. Each test gets its own list from init,
// while PfDataAdapter and PFTools are globals that last for the whole run. Adding continues from
// the event loop, so AddAndWait has to finish before rows are touched. The selection is kept by
// the list but the current item by PfDataAdapter, so the tests check the two separately. Helpers
// turn both into row positions counted from 0 at the top.
class TestVideoList : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void addedRowsComeLastPathFirst();
  void sameFileTwiceGivesTwoRows();
  void selection_data();
  void selection();
  void moves_data();
  void moves();
  void deleteRowLeavesNoDanglingReferences();
  void removeSelectedSkipsConvertingItems();
  void clearList();
  void profileChangedSkipsConvertingRows();
  void headerFollowsWidth();
  void manyFilesAddInSlicesWithProgress();

 private:
  void AddAndWait(const QStringList &paths);
  void Press(int position, const QString &kind);
  QString SelectionPositions() const;
  int CurrentPosition() const;
  // Has no parent widget: init creates it and cleanup deletes it.
  TVideoListFrm *FList = nullptr;
  QStringList FLog;
};

// The globals are set up before init builds the first list. The log sink captures this object,
// which outlives the adapter because cleanupTestCase deletes the adapter before the run ends.
void TestVideoList::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([this](const QString &t, bool) { FLog << t; });
}

void TestVideoList::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

void TestVideoList::init() {
  FLog.clear();
  FList = new TVideoListFrm;
  FList->resize(903, 514);
  FList->show();
}

// The adapter outlives the list, so the current item is reset here; otherwise the next test would
// start with an item of the deleted list.
void TestVideoList::cleanup() {
  delete FList;
  FList = nullptr;
  PfDataAdapter->SetCurrentMedia(nullptr);
}

// AddFiles only starts the work; QTRY keeps the event loop turning until the list reports that it
// is done.
void TestVideoList::AddAndWait(const QStringList &paths) {
  FList->AddFiles(paths);
  QTRY_VERIFY_WITH_TIMEOUT(!FList->Adding(), 120000);
}

// "A" and "U" act on the whole list and ignore the position; other kinds need a row at that
// position.
void TestVideoList::Press(int position, const QString &kind) {
  if (kind == QLatin1String("A")) return FList->SelectAll();
  if (kind == QLatin1String("U")) return FList->UnselectAll();
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  if (kind == QLatin1String("c")) mods = Qt::ControlModifier;
  if (kind == QLatin1String("s")) mods = Qt::ShiftModifier;
  TVidoeItemFrm *row = FList->Row(position);
  QVERIFY(row);
  // The click lands on the status label, so the row must also react to presses made on its child
  // widgets.
  QTest::mouseClick(row->lblStatu, Qt::LeftButton, mods);
}

// Lists positions in the order the rows were selected, not from the top: "2p 4c" gives "2 4", and
// select all gives "5 4 3 2 1 0".
QString TestVideoList::SelectionPositions() const {
  QStringList out;
  for (TMediaInfo *item : FList->SelectedItems()) out << QString::number(FList->RowPosition(FList->RowOfItem(item)));
  return out.join(QLatin1Char(' '));
}

int TestVideoList::CurrentPosition() const {
  return PfDataAdapter->CurrentMedia ? FList->RowPosition(FList->RowOfItem(PfDataAdapter->CurrentMedia)) : -1;
}

void TestVideoList::addedRowsComeLastPathFirst() {
  QVERIFY(FList->imgGuideInfo->isVisible());
  // The text file at index 1 gets no row but still uses up its index, so the names end in 3 for
  // the mp3 and 0 for the avi.
  const QStringList paths{TestEnv::Fixture("video.avi"), TestEnv::Fixture("notmedia.txt"), TestEnv::Fixture("video.mkv"),
                          TestEnv::Fixture("audio.mp3")};
  AddAndWait(paths);
  QCOMPARE(FList->RowCount(), 3);
  QCOMPARE(FList->Row(0)->Item()->FileName, QStringLiteral("audio.mp3"));
  QCOMPARE(FList->Row(1)->Item()->FileName, QStringLiteral("video.mkv"));
  QCOMPARE(FList->Row(2)->Item()->FileName, QStringLiteral("video.avi"));
  // Names: 16 letters and the index in the path list.
  QVERIFY(QRegularExpression("^[A-Za-z]{16}3$").match(FList->Row(0)->ItemName()).hasMatch());
  QVERIFY(QRegularExpression("^[A-Za-z]{16}0$").match(FList->Row(2)->ItemName()).hasMatch());
  QCOMPARE(FList->Row(0)->objectName(), FList->Row(0)->ItemName());
  QVERIFY(FList->imgGuideInfo->isHidden());
  QVERIFY(FList->imgIdxpic->isHidden());
  // Adding neither selects a row nor makes one current.
  QCOMPARE(FList->SelectionCount(), 0);
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
  // The next add goes below the existing rows.
  AddAndWait({TestEnv::Fixture("picture.png")});
  QCOMPARE(FList->Row(3)->Item()->FileName, QStringLiteral("picture.png"));
  // Rows stack from the top in display order.
  QTRY_VERIFY(FList->Row(0)->y() < FList->Row(1)->y());
  QVERIFY(FList->Row(2)->y() < FList->Row(3)->y());
}

// A path does not identify a row: adding it twice gives two items that can be selected and removed
// on their own.
void TestVideoList::sameFileTwiceGivesTwoRows() {
  AddAndWait({TestEnv::Fixture("video.mp4"), TestEnv::Fixture("video.mp4")});
  QCOMPARE(FList->RowCount(), 2);
  QVERIFY(FList->Row(0)->ItemName() != FList->Row(1)->ItemName());
  QVERIFY(FList->Row(0)->Item() != FList->Row(1)->Item());
}

void TestVideoList::selection_data() {
  QTest::addColumn<QString>("presses");   // position+kind: p plain, c Ctrl, s Shift; A all, U unselect all
  QTest::addColumn<QString>("selection"); // positions in selection order
  QTest::addColumn<int>("current");       // position of the current item, -1 none
  QTest::newRow("plain") << "2p" << "2" << 2;
  QTest::newRow("plain on the only selected") << "2p 2p" << "2" << 2;
  // A plain press on a row that is one of several selected reduces the selection to that row.
  QTest::newRow("plain replaces") << "2p 4c 4p" << "4" << 4;
  QTest::newRow("ctrl adds") << "2p 4c" << "2 4" << 4;
  QTest::newRow("ctrl-unselect: the last still selected is current") << "2p 4c 2c" << "4" << 4;
  QTest::newRow("ctrl-unselect the current: the one before") << "1p 3c 5c 5c" << "1 3" << 3;
  QTest::newRow("ctrl-unselect the only one: none") << "2p 2c" << "" << -1;
  QTest::newRow("shift down") << "2p 5s" << "2 3 4 5" << 5;
  // The anchor is the last entry of the selection, here 5. The range from 0 to 5 is listed from
  // the top whatever its direction, and the pressed row 0 becomes current.
  QTest::newRow("next shift measures from the last") << "2p 5s 0s" << "0 1 2 3 4 5" << 0;
  // Shift replaces the selection with the range between anchor 4 and pressed row 2, so row 1 drops
  // out.
  QTest::newRow("shift up from ctrl anchor") << "1p 4c 2s" << "2 3 4" << 2;
  QTest::newRow("shift without selection is plain") << "3s" << "3" << 3;
  QTest::newRow("select all") << "A" << "5 4 3 2 1 0" << 0;
  // Row 0 keeps its first place and the others are appended from the bottom up, which leaves row 1
  // last and therefore current.
  QTest::newRow("select all keeps earlier order") << "0p A" << "0 5 4 3 2 1" << 1;
  QTest::newRow("unselect all") << "3p 1c U" << "" << -1;
  QTest::newRow("unselect all then ctrl") << "A U 4c" << "4" << 4;
}

void TestVideoList::selection() {
  QFETCH(QString, presses);
  QStringList six;
  for (int i = 0; i < 6; ++i) six << TestEnv::Fixture("picture.png");
  AddAndWait(six);
  QCOMPARE(FList->RowCount(), 6);
  for (const QString &press : presses.split(QLatin1Char(' '))) {
    // A single character is a whole-list action, for which -1 is a placeholder; "4c" splits into
    // position 4 and kind "c".
    if (press.size() == 1) Press(-1, press);
    else Press(press.left(press.size() - 1).toInt(), press.right(1));
  }
  QTEST(SelectionPositions(), "selection");
  QTEST(CurrentPosition(), "current");
  // A row shows the selected look exactly while its item is selected.
  for (TVidoeItemFrm *row : FList->Rows()) QCOMPARE(row->Selected(), FList->IsSelected(row->Item()));
}

void TestVideoList::moves_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("up");
  QTest::addColumn<QString>("order");   // original positions from the top after the move
  QTest::newRow("top up: nothing") << 0 << true << "0 1 2";
  QTest::newRow("bottom down: nothing") << 2 << false << "0 1 2";
  QTest::newRow("middle up") << 1 << true << "1 0 2";
  QTest::newRow("middle down") << 1 << false << "0 2 1";
  // Gives the same order as moving the middle row down, since both swap positions 1 and 2.
  QTest::newRow("bottom up") << 2 << true << "0 2 1";
}

void TestVideoList::moves() {
  QFETCH(int, position);
  QFETCH(bool, up);
  AddAndWait({TestEnv::Fixture("picture.png"), TestEnv::Fixture("picture.png"), TestEnv::Fixture("picture.png")});
  // A copy of the starting order; the result is expressed as indexes into it.
  QList<TVidoeItemFrm *> before = FList->Rows();
  // Selecting 2 before 0 makes the selection order differ from the list order, so a move that
  // rebuilt the selection from the rows would be noticed.
  FList->ClickRow(before[2]->ItemName(), Qt::NoModifier, before[2]->Item());
  FList->ClickRow(before[0]->ItemName(), Qt::ControlModifier, before[0]->Item());
  const QStringList selectionBefore = FList->SelectionNames();
  TVidoeItemFrm *row = before[position];
  if (up) row->btnUp->click();
  else row->btnDown->click();
  QStringList order;
  for (TVidoeItemFrm *r : FList->Rows()) order << QString::number(before.indexOf(r));
  QTEST(order.join(QLatin1Char(' ')), "order");
  QCOMPARE(FList->SelectionNames(), selectionBefore);
  // Positions on screen change only once the layout has run, hence the wait.
  QTRY_VERIFY(FList->Row(0)->y() < FList->Row(1)->y() && FList->Row(1)->y() < FList->Row(2)->y());
}

void TestVideoList::deleteRowLeavesNoDanglingReferences() {
  AddAndWait({TestEnv::Fixture("picture.png"), TestEnv::Fixture("picture.png"), TestEnv::Fixture("picture.png")});
  TVidoeItemFrm *a = FList->Row(0), *b = FList->Row(1), *c = FList->Row(2);
  // b current but not selected (a Ctrl press on another selected row).
  FList->ClickRow(a->ItemName(), Qt::NoModifier, a->Item());
  // The Ctrl press adds b to the selection and makes it current, so deleting b has to clear it
  // from both places.
  FList->ClickRow(b->ItemName(), Qt::ControlModifier, b->Item());
  QCOMPARE(PfDataAdapter->CurrentMedia, b->Item());
  QPointer<TVidoeItemFrm> gone(b);
  b->btnDel->click();
  QCOMPARE(FList->RowCount(), 2);
  // Row a is still selected but does not take over as current, unlike after a Ctrl-unselect.
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);   // the freed item is not left current
  QCOMPARE(FList->SelectionNames(), QStringList{a->ItemName()});
  // The deletion was started by the row's own button, so the row may live until control is back in
  // the event loop; QPointer turns null when it is destroyed.
  QTRY_VERIFY(gone.isNull());
  // Deleting the last selected row leaves no current item.
  FList->ClickRow(c->ItemName(), Qt::NoModifier, c->Item());
  FList->DeleteRow(c);
  QCOMPARE(FList->SelectionCount(), 0);
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
  FList->DeleteRow(c);   // no longer in the list: nothing
  QCOMPARE(FList->RowCount(), 1);
  QCOMPARE(FList->Row(0), a);
}

void TestVideoList::removeSelectedSkipsConvertingItems() {
  QStringList four;
  for (int i = 0; i < 4; ++i) four << TestEnv::Fixture("picture.png");
  AddAndWait(four);
  QList<TVidoeItemFrm *> rows = FList->Rows();
  FList->SelectAll();
  // The flag is set by hand, without a conversion running: it alone must keep the row in the list.
  rows[1]->Item()->Converting = true;
  FList->RemoveSelected();
  QCOMPARE(FList->RowCount(), 1);
  QCOMPARE(FList->Row(0), rows[1]);
  QCOMPARE(FList->SelectionNames(), QStringList{rows[1]->ItemName()});
  QVERIFY(rows[1]->Selected());
  // With the flag cleared the same row, still selected, can be removed.
  rows[1]->Item()->Converting = false;
  FList->RemoveSelected();
  QCOMPARE(FList->RowCount(), 0);
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
}

void TestVideoList::clearList() {
  AddAndWait({TestEnv::Fixture("picture.png"), TestEnv::Fixture("audio.wav")});
  FList->SelectAll();
  FList->ClearList();
  QCOMPARE(FList->RowCount(), 0);
  QCOMPARE(FList->SelectionCount(), 0);
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
  QVERIFY(FList->imgGuideInfo->isHidden());   // hidden for good
  // This file has a media extension but still gets no row, so the name alone does not decide.
  AddAndWait({TestEnv::Fixture("notmedia.mp4")});
  QCOMPARE(FList->RowCount(), 0);
  QVERIFY(FList->imgIdxpic->isHidden());
}

void TestVideoList::profileChangedSkipsConvertingRows() {
  QStringList three;
  for (int i = 0; i < 3; ++i) three << TestEnv::Fixture("picture.png");
  AddAndWait(three);
  TProfile profile;
  profile.FullName = QStringLiteral("测试方案");
  profile.ExtName = QStringLiteral("mp4");
  QList<TVidoeItemFrm *> rows = FList->Rows();
  FList->ClickRow(rows[2]->ItemName(), Qt::NoModifier, rows[2]->Item());
  FList->ClickRow(rows[0]->ItemName(), Qt::ControlModifier, rows[0]->Item());
  // The selection order is 2, 0, 1, which puts the converting row in the middle: a walk that
  // stopped there would leave row 1 without the profile.
  FList->ClickRow(rows[1]->ItemName(), Qt::ControlModifier, rows[1]->Item());
  rows[0]->Item()->Converting = true;
  PfDataAdapter->SetCurrentProfile(&profile);   // the list listens in slot 1
  QCOMPARE(rows[2]->Item()->Profile, &profile);
  QCOMPARE(rows[2]->lblProfileName->text(), QStringLiteral("测试方案"));
  QCOMPARE(rows[0]->Item()->Profile, nullptr);   // converting: passed over
  QCOMPARE(rows[1]->Item()->Profile, &profile);   // and the walk goes on
}

void TestVideoList::headerFollowsWidth() {
  FList->resize(1200, 514);
  QTRY_COMPARE(FList->shdrcntrlHeader->sectionSize(1), 450);
  FList->resize(903, 514);
  // Column 1 takes up the extra width and must give it back when the list shrinks; column 0 stays
  // at 108.
  QTRY_COMPARE(FList->shdrcntrlHeader->sectionSize(1), 150);
  QCOMPARE(FList->shdrcntrlHeader->sectionSize(0), 108);
  QCOMPARE(FList->shdrcntrlHeader->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 预览"));
  QCOMPARE(FList->shdrcntrlHeader->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("状态"));
  // A disabled header takes no mouse input, so its sections cannot be dragged.
  QVERIFY(!FList->shdrcntrlHeader->isEnabled());
}

void TestVideoList::manyFilesAddInSlicesWithProgress() {
  QStringList paths;
  const QStringList kinds{"video.mp4", "audio.mp3", "picture.jpg", "notmedia.txt", "video.flv"};
  for (int i = 0; i < 200; ++i) paths << TestEnv::Fixture(kinds[i % kinds.size()]);
  // Connected before the add starts, so the end signal cannot be missed.
  QSignalSpy finished(FList, &TVideoListFrm::AddFinished);
  int ticks = 0;
  QTimer ticker;
  connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  // A timer with interval 0 fires on each pass of the event loop, so an add that blocked the loop
  // throughout would leave ticks at 0.
  ticker.start(0);
  FList->AddFiles(paths);
  QVERIFY(FList->Adding());   // the walk goes on from the event loop
  QVERIFY(finished.wait(300000));
  QVERIFY(ticks > 0);         // the event loop ran during the add
  // The 200 paths cycle through five kinds, 40 of each; the 40 text files give no rows, which
  // leaves 160.
  QCOMPARE(FList->RowCount(), 160);
  // Last path first: path 199 is a flv, 198 is not media, 197 a jpg.
  QCOMPARE(FList->Row(0)->Item()->FileName, QStringLiteral("video.flv"));
  QCOMPARE(FList->Row(1)->Item()->FileName, QStringLiteral("picture.jpg"));
  // The name carries the index in the path list, 199, and not the row's position, 0.
  QVERIFY(FList->Row(0)->ItemName().endsWith(QStringLiteral("199")));
  // How many progress lines appear depends on timing, so only one is required.
  QVERIFY(FLog.filter(QStringLiteral("正在添加文件")).size() >= 1);
  QCOMPARE(FLog.last(), QStringLiteral("添加文件完成: 200 个文件, 添加了 160 个"));
}

QTEST_MAIN(TestVideoList)
#include "test_video_list.moc"
