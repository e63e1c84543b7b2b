// The effects editor's own player and the trim page, driven through the
// window on generated clips: opening at once, marks taken from bar
// positions, the apply rules, loading an applied or unapplied trim, reset,
// "完成", "清除所有特效" and closing.
#include "FFPlayer.h"
#include "FMEffects.h"
#include "PreviewTestEnv.h"
#include "UnitIconButton.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"
#include "UnitTrackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>

namespace {
QString Time8(int64_t us) { return TPFTools::FormatTime(us).left(8); }

// Runs `what` on the editor once Execute has shown it.
void WhenShown(std::function<void(TEffectForm *)> what) {
  auto *timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, what] {
    if (auto *form = qobject_cast<TEffectForm *>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      what(form);
    }
  });
  timer->start(50);
}
}  // namespace

class TestEffectsTrim : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void opensAndPlaysAtOnce();
  void openFailureLeavesOnlyPlayPause();
  void marksTakeBarPositionTimes();
  void applyEnablingRules_data();
  void applyEnablingRules();
  void loadShowsAppliedTrimAndMarksOpenThere();
  void unappliedMarkKeepsEveryEffectShown();
  void barClickSeeksAndKeepsPlayState_data();
  void barClickSeeksAndKeepsPlayState();
  void resetKeepsMarksOfThisWindow();
  void doneAppliesEnabledPagesAndReturnsTrue();
  void closeButtonLosesEditsAndReturnsFalse();
  void clearAllRemovesEveryEffect();

 private:
  TEffectForm &Open(const QString &fixture = "long.mp4");
  int SetBar(int position);   // returns the position the bar settled on
  std::unique_ptr<TPreviewEnv> FEnv;
  std::unique_ptr<TMediaInfo> FItem;
  std::unique_ptr<TEffectForm> FForm;
};

void TestEffectsTrim::init() {
  FEnv = std::make_unique<TPreviewEnv>();
  FItem = TPreviewEnv::Item("long.mp4");
}

void TestEffectsTrim::cleanup() {
  FForm.reset();
  FItem.reset();
  FEnv.reset();
}

TEffectForm &TestEffectsTrim::Open(const QString &fixture) {
  FItem->FilePath = TPreviewEnv::Item(fixture)->FilePath;
  FForm = std::make_unique<TEffectForm>();
  FForm->SetShowItem(FItem.get());
  FForm->show();
  return *FForm;
}

int TestEffectsTrim::SetBar(int position) {
  TEffectForm &f = *FForm;
  if (f.Player()->PlayState() == psPlay) QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);  // pause
  // Like a user dragging the thumb: a position the player reports late may
  // still move the bar once, so set it again until it rests there.
  for (int attempt = 0; attempt < 20; ++attempt) {
    f.strckbrProcess->setValue(position);
    QTest::qWait(300);
    if (f.strckbrProcess->value() == position) break;
  }
  return f.strckbrProcess->value();
}

void TestEffectsTrim::opensAndPlaysAtOnce() {
  TEffectForm &f = Open();
  QCOMPARE(f.windowTitle(), QString("编辑影片效果"));
  QCOMPARE(f.lTSPageEffect->currentIndex(), 0);
  QCOMPARE(f.lblDuration->text(), QString("00:00:10"));
  QCOMPARE(f.strckbrProcess->maximum(), 717);
  QCOMPARE(f.strckbrProcess->tickInterval(), 10);
  for (QWidget *w : {(QWidget *)f.strckbrProcess, (QWidget *)f.btnPlayPause, (QWidget *)f.btnStop,
                     (QWidget *)f.strckbrVolumn, (QWidget *)f.btnSilent, (QWidget *)f.btnSetBegin,
                     (QWidget *)f.btnSetEnd})
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
  QVERIFY(FEnv->Lines.isEmpty());  // no log lines in the editor
  QCOMPARE(f.Player()->PlayState(), psPlay);
  QTRY_VERIFY_WITH_TIMEOUT(f.strckbrProcess->value() > 0, PlayWait);
  // Stop rewinds and leaves only play/pause, whose press opens the file again.
  QTest::mouseClick(f.btnStop, Qt::LeftButton);
  QVERIFY(!f.btnSetBegin->isEnabled() && f.btnPlayPause->isEnabled());
  QCOMPARE(f.strckbrProcess->value(), 0);
  QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
  QCOMPARE(f.Player()->PlayState(), psPlay);
  QVERIFY(f.btnSetBegin->isEnabled());
  QVERIFY(f.sbtbtnCanPlay->isHidden());
}

void TestEffectsTrim::openFailureLeavesOnlyPlayPause() {
  TEffectForm &f = Open("notmedia.mp4");
  QCOMPARE(FEnv->Lines.size(), 1);
  QCOMPARE(FEnv->Lines[0], f.Player()->LastErrorText());
  QVERIFY(f.btnPlayPause->isEnabled());
  QVERIFY(!f.btnStop->isEnabled() && !f.btnSetBegin->isEnabled() && !f.strckbrProcess->isEnabled());
  // The first press tries again and, unlike the preview frame, enables the controls.
  QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
  QCOMPARE(FEnv->Lines.size(), 2);
  QVERIFY(f.btnSetBegin->isEnabled());
}

void TestEffectsTrim::marksTakeBarPositionTimes() {
  TEffectForm &f = Open();
  const int k1 = SetBar(100);
  const int64_t d = f.Duration();
  QCOMPARE(f.CurrentTime(), int64_t(std::nearbyint(double(k1) / 717 * double(d))));
  QTest::mouseClick(f.btnSetBegin, Qt::LeftButton);
  QCOMPARE(f.StartTime(), f.CurrentTime());
  QCOMPARE(f.sTimePickerStart->text(), Time8(f.StartTime()));
  QCOMPARE(f.strckbrProcess->SelStart(), k1);
  // A mark attaches an unapplied trim at once.
  QVERIFY(FItem->DurationEft);
  QVERIFY(!FItem->DurationEft->Enabled);
  QCOMPARE(FItem->DurationEft->StartPos, k1);
  QCOMPARE(FItem->DurationEft->TimeLength, int64_t(0));
  QVERIFY(!f.sbtbtnDuraOK->isEnabled());

  const int k2 = SetBar(400);
  QTest::mouseClick(f.btnSetEnd, Qt::LeftButton);
  QCOMPARE(f.EndTime(), int64_t(std::nearbyint(double(k2) / 717 * double(d))));
  QCOMPARE(f.sTimePickerEnd->text(), Time8(f.EndTime()));
  QCOMPARE(FItem->DurationEft->EndPos, k2);
  QVERIFY(f.sbtbtnDuraOK->isEnabled());
  QTest::mouseClick(f.sbtbtnDuraOK, Qt::LeftButton);
  QVERIFY(FItem->DurationEft->Enabled);
  QCOMPARE(FItem->DurationEft->StartTime, f.StartTime());
  QCOMPARE(FItem->DurationEft->TimeLength, f.EndTime() - f.StartTime());
  QVERIFY(f.sbtbtnDuraOK->isEnabled());  // stays enabled
}

void TestEffectsTrim::applyEnablingRules_data() {
  QTest::addColumn<int>("begin");   // -1: not set in this window (counts as 0)
  QTest::addColumn<int>("end");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("only end: from the file's start") << -1 << 300 << true;
  QTest::newRow("in order") << 100 << 300 << true;
  QTest::newRow("reversed") << 400 << 200 << false;
  QTest::newRow("only begin") << 200 << -1 << false;
}

void TestEffectsTrim::applyEnablingRules() {
  QFETCH(int, begin);
  QFETCH(int, end);
  QFETCH(bool, enabled);
  TEffectForm &f = Open();
  if (begin >= 0) {
    SetBar(begin);
    QTest::mouseClick(f.btnSetBegin, Qt::LeftButton);
  }
  if (end >= 0) {
    SetBar(end);
    QTest::mouseClick(f.btnSetEnd, Qt::LeftButton);
  }
  QCOMPARE(f.sbtbtnDuraOK->isEnabled(), enabled);
  QTest::mouseClick(f.btnAllEffect, Qt::LeftButton);   // applies only an enabled page
  QVERIFY(FItem->DurationEft);
  QCOMPARE(FItem->DurationEft->Enabled, enabled);
  if (enabled) QCOMPARE(FItem->DurationEft->StartTime, begin < 0 ? int64_t(0) : f.StartTime());
}

void TestEffectsTrim::loadShowsAppliedTrimAndMarksOpenThere() {
  FItem->DurationEft = std::make_unique<TDurationEft>();
  TDurationEft &trim = *FItem->DurationEft;
  trim.Enabled = true;
  trim.StartTime = 2000000;
  trim.TimeLength = 3000000;
  trim.StartPos = 143;
  trim.EndPos = 358;
  TEffectForm &f = Open();
  QCOMPARE(f.sTimePickerStart->text(), QString("00:00:02"));
  QCOMPARE(f.sTimePickerEnd->text(), QString("00:00:05"));
  QCOMPARE(f.strckbrProcess->SelStart(), 143);
  QCOMPARE(f.strckbrProcess->SelEnd(), 358);
  QCOMPARE(f.StartTime(), int64_t(2000000));
  QCOMPARE(f.EndTime(), int64_t(5000000));
  QVERIFY(!f.sbtbtnDuraOK->isEnabled());
  // One new mark moves only itself: the start stays where it was stored.
  SetBar(300);
  QTest::mouseClick(f.btnSetEnd, Qt::LeftButton);
  QTest::mouseClick(f.sbtbtnDuraOK, Qt::LeftButton);
  QCOMPARE(trim.StartTime, int64_t(2000000));
  QCOMPARE(trim.TimeLength, f.EndTime() - 2000000);
}

void TestEffectsTrim::unappliedMarkKeepsEveryEffectShown() {
  FItem->CropEft = std::make_unique<TCropEft>();
  FItem->CropEft->Enabled = true;
  FItem->CropEft->Top = 10;
  FItem->WaterMarkEft = std::make_unique<TWarterMarkEft>();
  FItem->WaterMarkEft->Enabled = true;
  FItem->WaterMarkEft->Text = "Logo";
  {
    TEffectForm &f = Open();
    QCOMPARE(f.editTop->text(), QString("10"));   // loads while no trim exists
    SetBar(200);
    QTest::mouseClick(f.btnSetBegin, Qt::LeftButton);
    f.close();   // without applying
  }
  QVERIFY(FItem->DurationEft && !FItem->DurationEft->Enabled);
  TEffectForm &f = Open();
  // The mark shows where it was set, and the crop and the watermark the
  // conversion will use show too.
  QCOMPARE(f.sTimePickerStart->text(), QString("00:00:00"));   // not applied: no time yet
  QCOMPARE(f.strckbrProcess->SelStart(), 200);
  QCOMPARE(f.editTop->text(), QString("10"));
  QVERIFY(f.CropBoxRect() != QRect(QPoint(0, 0), f.PictureArea().size()));
  QCOMPARE(f.editWMContent->text(), QString("Logo"));
  QCOMPARE(f.lTSPageEffect->currentIndex(), 0);
}

void TestEffectsTrim::barClickSeeksAndKeepsPlayState_data() {
  QTest::addColumn<bool>("playing");
  QTest::addColumn<double>("where");   // share of the bar's width clicked
  QTest::newRow("paused, a third in") << false << 0.3;
  QTest::newRow("paused, near the end") << false << 0.8;
  QTest::newRow("playing, half way") << true << 0.5;
}

// A click on the bar puts the player where it was clicked, leaves it playing
// or paused as it was, and a mark then takes the time of that place.
void TestEffectsTrim::barClickSeeksAndKeepsPlayState() {
  QFETCH(bool, playing);
  QFETCH(double, where);
  TEffectForm &f = Open();
  QTRY_VERIFY_WITH_TIMEOUT(f.strckbrProcess->value() > 0, PlayWait);
  if (!playing) {
    QTest::mouseClick(f.btnPlayPause, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.Player()->PlayState(), psPause, PlayWait);
  }
  const QPoint at(int(f.strckbrProcess->width() * where), f.strckbrProcess->height() / 2);
  QTest::mouseClick(f.strckbrProcess, Qt::LeftButton, {}, at);
  QCOMPARE(f.Player()->PlayState(), playing ? psPlay : psPause);
  const int clicked = f.strckbrProcess->value();
  QVERIFY2(qAbs(clicked - f.strckbrProcess->maximum() * where) < 0.05 * f.strckbrProcess->maximum(),
           qPrintable(QString::number(clicked)));
  const int64_t clickedTime = f.Duration() * clicked / f.strckbrProcess->maximum();
  if (playing) {
    // The bar goes on from the clicked place.
    QTRY_VERIFY_WITH_TIMEOUT(f.strckbrProcess->value() > clicked, PlayWait);
    QVERIFY(f.strckbrProcess->value() < clicked + f.strckbrProcess->maximum() / 5);
    return;
  }
  // The paused player shows the picture found there (at most a frame or
  // two before), and the bar and the mark take that picture's time.
  QTest::qWait(500);
  QVERIFY2(qAbs(f.strckbrProcess->value() - clicked) <= f.strckbrProcess->maximum() / 100,
           qPrintable(QString("%1 against %2").arg(f.strckbrProcess->value()).arg(clicked)));
  QTest::mouseClick(f.btnSetBegin, Qt::LeftButton);
  QCOMPARE(f.StartTime(), f.CurrentTime());
  QVERIFY2(qAbs(f.StartTime() - clickedTime) < 200000, qPrintable(QString::number(f.StartTime())));
  QCOMPARE(f.sTimePickerStart->text(), f.lblTime->text());
}

void TestEffectsTrim::resetKeepsMarksOfThisWindow() {
  TEffectForm &f = Open();
  SetBar(150);
  QTest::mouseClick(f.btnSetBegin, Qt::LeftButton);
  SetBar(450);
  QTest::mouseClick(f.btnSetEnd, Qt::LeftButton);
  QTest::mouseClick(f.sbtbtnDuraOK, Qt::LeftButton);
  QTest::mouseClick(f.sbtbtnDuraCancel, Qt::LeftButton);
  QVERIFY(!FItem->DurationEft);
  QCOMPARE(f.sTimePickerStart->text(), QString("00:00:00"));
  QCOMPARE(f.sTimePickerEnd->text(), QString("00:00:00"));
  QCOMPARE(f.strckbrProcess->SelStart(), 0);
  QCOMPARE(f.strckbrProcess->SelEnd(), 0);
  QVERIFY(!f.sbtbtnDuraOK->isEnabled());
  // The start mark set before the reset still counts.
  SetBar(600);
  QTest::mouseClick(f.btnSetEnd, Qt::LeftButton);
  QVERIFY(f.sbtbtnDuraOK->isEnabled());
  QTest::mouseClick(f.sbtbtnDuraOK, Qt::LeftButton);
  QVERIFY(FItem->DurationEft->StartTime > 0);
}

void TestEffectsTrim::doneAppliesEnabledPagesAndReturnsTrue() {
  FItem->CropEft = std::make_unique<TCropEft>();
  FItem->CropEft->Enabled = true;
  FItem->CropEft->Left = 5;
  bool sawPlaying = false;
  WhenShown([&](TEffectForm *f) {
    sawPlaying = f->Player()->PlayState() == psPlay;
    FItem->CropEft->Left = 99;   // "完成" applies the loaded, unchanged crop page again
    QTest::mouseClick(f->btnAllEffect, Qt::LeftButton);
  });
  QVERIFY(TEffectForm::Execute(FItem.get(), nullptr, 1));
  QVERIFY(sawPlaying);
  QCOMPARE(double(FItem->CropEft->Left), 5.0);
  QVERIFY(!FItem->DurationEft);   // its apply button was never enabled
  QVERIFY(!FItem->WaterMarkEft);
}

void TestEffectsTrim::closeButtonLosesEditsAndReturnsFalse() {
  TFFPlayer *player = nullptr;
  WhenShown([&](TEffectForm *f) {
    player = f->Player();
    QTest::keyClicks(f->editWMContent, "unsaved");
    f->close();
  });
  QVERIFY(!TEffectForm::Execute(FItem.get(), nullptr, 2));
  QVERIFY(player);
  QVERIFY(!FItem->WaterMarkEft);
}

void TestEffectsTrim::clearAllRemovesEveryEffect() {
  FItem->DurationEft = std::make_unique<TDurationEft>();
  FItem->DurationEft->Enabled = true;
  FItem->CropEft = std::make_unique<TCropEft>();
  FItem->CropEft->Enabled = true;
  FItem->WaterMarkEft = std::make_unique<TWarterMarkEft>();
  FItem->WaterMarkEft->Enabled = true;
  FItem->WaterMarkEft->Text = "x";
  TEffectForm &f = Open();
  QTest::mouseClick(f.btnClearall, Qt::LeftButton);
  QVERIFY(!FItem->DurationEft && !FItem->CropEft && !FItem->WaterMarkEft);
  QVERIFY(f.isVisible());   // stays open
  QVERIFY(!f.sbtbtnDuraOK->isEnabled() && !f.sbtbtnMarOK->isEnabled() && !f.sbtbtnWMOK->isEnabled());
  QVERIFY(!f.chkAlowWM->isChecked());
}

QTEST_MAIN(TestEffectsTrim)
#include "test_effects_trim.moc"
