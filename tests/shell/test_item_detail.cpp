// The media information window: its text rules and the information command
// reached through a row's thumbnail.
#include "FMItmDetail.h"
#include "FMMain.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "TestEnv.h"
#include "UnitPfDataAdapter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

class TestItemDetail : public QObject {
  Q_OBJECT
 private slots:
  void windowAndSetInfo();
  void longTextScrollsAndCopies();
  void commandFillsFromRowsAndRefills();
};

void TestItemDetail::windowAndSetInfo() {
  QWidget owner;
  TItmDetailFM detail(&owner);
  QCOMPARE(detail.windowTitle(), QStringLiteral("媒体文件信息"));
  QCOMPARE(detail.size(), QSize(464, 262));
  QVERIFY(detail.windowFlags() & Qt::Tool);
  QCOMPARE(detail.mmoMdInfo->toPlainText(), QStringLiteral("暂无信息"));
  // Read-only, yet enabled: it scrolls, and its text is selected and copied.
  QVERIFY(detail.mmoMdInfo->isEnabled() && detail.mmoMdInfo->isReadOnly());
  QVERIFY(detail.mmoMdInfo->textInteractionFlags() & Qt::TextSelectableByMouse);
  detail.SetInfo(QString());
  QCOMPARE(detail.mmoMdInfo->toPlainText(), QStringLiteral("No Datas"));
  detail.SetInfo(QStringLiteral("Format Name: mov,mp4\r\nDuration: 00:00:03"));
  QCOMPARE(detail.mmoMdInfo->toPlainText(), QStringLiteral("Format Name: mov,mp4\nDuration: 00:00:03"));
}

// A text longer than the window (three streams and a failure's reason) can
// be scrolled to its last line, and copied.
void TestItemDetail::longTextScrollsAndCopies() {
  QWidget owner;
  TItmDetailFM detail(&owner);
  detail.show();
  QVERIFY(QTest::qWaitForWindowExposed(&detail));
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << QStringLiteral("Stream #0:%1: line %1").arg(i);
  lines << QStringLiteral("转换失败: the reason");
  detail.SetInfo(lines.join(QStringLiteral("\r\n")));
  QScrollBar *bar = detail.mmoMdInfo->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  detail.mmoMdInfo->setFocus();
  QTest::keyClick(detail.mmoMdInfo, Qt::Key_End, Qt::ControlModifier);
  QTRY_COMPARE(bar->value(), bar->maximum());
  QTest::keyClick(detail.mmoMdInfo, Qt::Key_A, Qt::ControlModifier);
  detail.mmoMdInfo->copy();
  QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("转换失败: the reason")));
  QCOMPARE(detail.mmoMdInfo->toPlainText().size(), lines.join(QStringLiteral("\n")).size());   // unchanged
}

void TestItemDetail::commandFillsFromRowsAndRefills() {
  TMainApp window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto *list = qobject_cast<TVideoListFrm *>(window.FVideoList);
  QVERIFY(list);
  list->AddFiles({TestEnv::Fixture("video.mp4"), TestEnv::Fixture("audio.mp3")});
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding() && list->RowCount() == 2, 60000);
  TVidoeItemFrm *audio = list->Row(0);
  TVidoeItemFrm *video = list->Row(1);
  QVERIFY(!video->Item()->InfoText.isEmpty());

  // The thumbnail makes the row current (which enables the command) and
  // shows its information.
  QTest::mousePress(video->imgSlit, Qt::LeftButton);
  QTest::mouseRelease(video->imgSlit, Qt::LeftButton);
  QTRY_VERIFY(window.FItmDetail && window.FItmDetail->isVisible());
  TItmDetailFM *detail = window.FItmDetail;
  QCOMPARE(detail->parentWidget(), &window);
  QVERIFY(detail->mmoMdInfo->toPlainText().contains(QStringLiteral("mp4")));
  const QString videoText = detail->mmoMdInfo->toPlainText();

  // While the window is open but not active, a second item replaces the text.
  window.activateWindow();
  QTRY_VERIFY(window.isActiveWindow());
  QTest::mousePress(audio->imgSlit, Qt::LeftButton);
  QTest::mouseRelease(audio->imgSlit, Qt::LeftButton);
  QTRY_VERIFY(detail->mmoMdInfo->toPlainText() != videoText);
  QCOMPARE(window.FItmDetail, detail);   // created once and kept

  // While it is the active window the command changes nothing.
  detail->activateWindow();
  QTRY_VERIFY(detail->isActiveWindow());
  const QString shown = detail->mmoMdInfo->toPlainText();
  window.FDetailText = QString();
  window.actItemProperty->trigger();
  QCOMPARE(detail->mmoMdInfo->toPlainText(), shown);

  // An item whose probe gave no text.
  window.activateWindow();
  QTRY_VERIFY(window.isActiveWindow());
  window.actItemProperty->trigger();
  QCOMPARE(detail->mmoMdInfo->toPlainText(), QStringLiteral("No Datas"));
  detail->close();   // only hides it
  QVERIFY(!detail->isVisible());
  QCOMPARE(window.FItmDetail, detail);
  window.close();
}

QTEST_MAIN(TestItemDetail)
#include "test_item_detail.moc"
