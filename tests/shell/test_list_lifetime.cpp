// A list frame ends while the process goes on: after a run, in the middle
// of one, right after its rows were cleared, with removed rows still in the
// run. Whatever it leaves queued or registered must not reach anything that
// went with it, and a second list in the same process converts as the first.
#include "FFEncoder.h"
#include "FRMPlayControl.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "ListTestProfile.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
QStringList Fixtures(const QString &name, int count) { return QStringList(count, TestEnv::Fixture(name)); }
}  // namespace

class TestListLifetime : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void secondListConvertsAfterTheFirstEnded_data();
  void secondListConvertsAfterTheFirstEnded();
  void previewLetsGoOfTheItemsOfAnEndedList();

 private:
  TVideoListFrm *NewList(const QStringList &files);
  // failing: the silent clips' tasks fail (no sound for an MP3 file).
  void StartAll(TVideoListFrm *list, bool failing = false);
  std::unique_ptr<TProfile> FProfile;
  std::unique_ptr<TPlayControlFrm> FPreview;   // listens to the hub like the main window's
  QList<TMediaInfo *> FToldItems;   // what the hub told its current-item listener
};

void TestListLifetime::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([](const QString &, bool) {});
  PfDataAdapter->RegisterMediaListener(4, [this](TMediaInfo *m) { FToldItems << m; });
  FProfile = MakeMpeg4Profile(QStringLiteral("320x240"), QStringLiteral("1000K"));
  FPreview = std::make_unique<TPlayControlFrm>();
  FPreview->show();
}

void TestListLifetime::cleanupTestCase() {
  FPreview.reset();
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

TVideoListFrm *TestListLifetime::NewList(const QStringList &files) {
  auto *list = new TVideoListFrm;
  list->resize(903, 514);
  list->show();
  list->AddFiles(files);
  [&] { QTRY_VERIFY_WITH_TIMEOUT(!list->Adding(), 60000); }();
  return list;
}

void TestListLifetime::StartAll(TVideoListFrm *list, bool failing) {
  list->FFEncoder->SetProgressInterval(20);
  list->SelectAll();
  PfDataAdapter->SetCurrentProfile(FProfile.get());
  if (failing)
    for (TVidoeItemFrm *row : list->Rows())
      if (row->SourceFileName().endsWith(QLatin1String("silent.mp4"))) row->Item()->OutExt = QStringLiteral("mp3");
  list->StartConversion();
}

void TestListLifetime::secondListConvertsAfterTheFirstEnded_data() {
  QTest::addColumn<QString>("ending");
  QTest::addColumn<int>("rows");
  QTest::newRow("after its run") << "converted" << 6;
  QTest::newRow("after a run of dozens of rows") << "converted" << 30;
  QTest::newRow("in the middle of its run") << "running" << 12;
  QTest::newRow("while its run is paused") << "paused" << 6;
  QTest::newRow("right after its rows were cleared") << "cleared" << 12;
  QTest::newRow("with removed rows still in its run") << "removed" << 12;
  // As assigning a new list to a smart pointer does: the new one is made first.
  QTest::newRow("after the second list was made") << "replaced" << 6;
  // Each failed task queues its error box; the list may go with some still queued.
  QTest::newRow("with error boxes still queued") << "failed" << 8;
}

void TestListLifetime::secondListConvertsAfterTheFirstEnded() {
  QFETCH(QString, ending);
  QFETCH(int, rows);
  MessageBoxWatcher boxes;
  PfDataAdapter->SetOutputFolder(TestEnv::NewTempDir());

  const QString many = ending == QLatin1String("failed") ? "silent.mp4" : "video.mp4";
  TVideoListFrm *first = NewList(Fixtures(many, rows - rows / 3) + Fixtures("long.mp4", rows / 3));
  QCOMPARE(first->RowCount(), rows);
  QSignalSpy ended(first, &TVideoListFrm::RunEnded);
  QSignalSpy firstFinished(first, &TVideoListFrm::RunFinished);
  StartAll(first, ending == QLatin1String("failed"));
  auto someConverting = [first] {
    for (TVidoeItemFrm *row : first->Rows())
      if (row->StatusCode() == stConverting) return true;
    return false;
  };
  if (ending == QLatin1String("converted") || ending == QLatin1String("cleared") || ending == QLatin1String("replaced") ||
      ending == QLatin1String("failed")) {
    QVERIFY(ended.wait(120000));
    if (ending == QLatin1String("failed")) QCOMPARE(firstFinished.first().at(1).toInt(), rows - rows / 3);
    if (ending == QLatin1String("cleared")) {
      first->ClearList();
      QCOMPARE(first->RowCount(), 0);
    }
  } else {
    QTRY_VERIFY_WITH_TIMEOUT(someConverting(), 60000);
    if (ending == QLatin1String("paused")) first->PauseRun(true);
    if (ending == QLatin1String("removed")) {
      first->SelectAll();
      first->RemoveSelected();   // the converting rows stay, the others go
      for (TVidoeItemFrm *row : QList<TVidoeItemFrm *>(first->Rows())) first->DeleteRow(row);
      QCOMPARE(first->RowCount(), 0);
    }
  }
  const QString secondFolder = TestEnv::NewTempDir();
  std::unique_ptr<TVideoListFrm> second;
  if (ending == QLatin1String("replaced")) second.reset(NewList(Fixtures("video.mp4", 4)));
  FToldItems.clear();
  const bool hadCurrent = PfDataAdapter->CurrentMedia;
  delete first;
  // The hub keeps nothing of the list: no current item, and the listeners
  // heard that there is none.
  QVERIFY(!PfDataAdapter->CurrentMedia);
  if (hadCurrent) QCOMPARE(FToldItems, (QList<TMediaInfo *>{nullptr}));
  QVERIFY(!FPreview->sbtbtnCanPlay->isVisibleTo(FPreview.get()));
  QTest::qWait(300);   // whatever the first list left queued is delivered now

  PfDataAdapter->SetOutputFolder(secondFolder);
  if (!second) second.reset(NewList(Fixtures("video.mp4", 4)));
  QCOMPARE(second->RowCount(), 4);
  // Presses on the effect buttons reach the list through the rows' event filters.
  for (TVidoeItemFrm *row : second->Rows())
    QTest::mouseClick(row->btnPopupEffect, Qt::LeftButton, Qt::ControlModifier);
  QCOMPARE(second->SelectionCount(), 4);
  QSignalSpy finished(second.get(), &TVideoListFrm::RunFinished);
  boxes.Texts.clear();
  StartAll(second.get());
  QVERIFY(finished.wait(120000));
  QCOMPARE(finished.first(), (QVariantList{4, 0, 0}));
  QCOMPARE(QDir(PfDataAdapter->OutputFolder).entryList(QDir::Files).size(), 4);
  QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
  second->ClearList();
  second.reset();
  QTest::qWait(100);
}

// The preview offers to play the current row's file. Once the list (and the
// item with it) is gone it must offer nothing: a press would open the file
// name of a freed item.
void TestListLifetime::previewLetsGoOfTheItemsOfAnEndedList() {
  TVideoListFrm *list = NewList(Fixtures("video.mp4", 2));
  QCOMPARE(list->RowCount(), 2);
  TVidoeItemFrm *row = list->Row(1);
  QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QCOMPARE(PfDataAdapter->CurrentMedia, row->Item());
  QCOMPARE(FPreview->Item(), row->Item());
  QVERIFY(FPreview->sbtbtnCanPlay->isVisibleTo(FPreview.get()));
  delete list;
  QVERIFY(!PfDataAdapter->CurrentMedia);
  QVERIFY(!FPreview->sbtbtnCanPlay->isVisibleTo(FPreview.get()));
  QCOMPARE(FPreview->spnlPlay->text(), QStringLiteral("无视频"));
}

QTEST_MAIN(TestListLifetime)
#include "test_list_lifetime.moc"
