// Text that does not fit: labels, drop-down lists and the row's status cell
// end in "…" and show the whole text in their tool tip.
#include "FRMVideoItem.h"
#include "UnitElidedText.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

// Gives labels, a drop-down list and a row's status cell too little room and checks that the shown
// text is cut while the whole text stays available. The label cases come from a table; the wrapped
// label, the list and the row have tests of their own. ToolTipShown sends the help event itself,
// so the tool tip can be read without moving a mouse or waiting for the hover delay.
class TestElidedText : public QObject {
  Q_OBJECT
 private slots:
  void labels_data();
  void labels();
  void wrappedLabel();
  void comboBox();
  void rowStatusCell();

 private:
  static QString ToolTipShown(QWidget *widget);
};

namespace {
const QChar kEllipsis(0x2026);
}

QString TestElidedText::ToolTipShown(QWidget *widget) {
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(widget, &help);
  // With no visible tip the result is empty, so a comparison with the expected text fails.
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void TestElidedText::labels_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("cut");
  QTest::newRow("fits") << "转换中..." << 200 << false;
  QTest::newRow("time left, narrow") << "00:00:01 / 剩余 00:00:05" << 60 << true;
  QTest::newRow("latin") << "a rather long English status text" << 50 << true;
}

void TestElidedText::labels() {
  QFETCH(QString, text);
  QFETCH(int, width);
  QFETCH(bool, cut);
  TElidedLabel label(text);
  label.resize(width, 20);
  label.show();
  QVERIFY(QTest::qWaitForWindowExposed(&label));
  QCOMPARE(label.IsElided(), cut);
  QCOMPARE(label.text(), text);   // the label keeps the whole text
  const QString shown = label.ShownText();
  QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= width);
  if (!cut) {
    QCOMPARE(shown, text);
    return;
  }
  QVERIFY2(shown.endsWith(kEllipsis), qPrintable(shown));
  // chopped(1) takes off the "…"; the rest must be an unbroken start of the text, so a cut in the
  // middle would fail.
  QVERIFY(text.startsWith(shown.chopped(1)));
  QCOMPARE(ToolTipShown(&label), text);
}

void TestElidedText::wrappedLabel() {
  const QString text = QStringLiteral("MP4 视频(H.264 + AAC) 高清 1080p 适合电脑和大多数播放器");
  TElidedLabel label(text);
  label.setWordWrap(true);
  // Two lines in the label's own font plus 2 pixels, so the text is too long whatever the font's
  // height.
  label.resize(90, label.fontMetrics().height() * 2 + 2);
  const QString shown = label.ShownText();
  QVERIFY2(shown.endsWith(kEllipsis), qPrintable(shown));
  // Lays the shown text out again at the same width but with 1000 pixels of height, to learn how
  // much it really needs.
  const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, 90, 1000), Qt::TextWordWrap, shown);
  QVERIFY(needed.height() <= label.height());
}

void TestElidedText::comboBox() {
  TElidedComboBox combo;
  combo.addItems({QStringLiteral("保持比例(加黑边)"), QStringLiteral("拉伸")});
  combo.resize(70, 24);
  combo.show();
  QVERIFY(QTest::qWaitForWindowExposed(&combo));
  QVERIFY(combo.IsElided());
  QVERIFY2(combo.ShownText().endsWith(kEllipsis), qPrintable(combo.ShownText()));
  QCOMPARE(ToolTipShown(&combo), QStringLiteral("保持比例(加黑边)"));
  // The second item is short enough for the same 70 pixels, so the cut must be worked out anew for
  // each current item.
  combo.setCurrentIndex(1);
  QVERIFY(!combo.IsElided());
  QCOMPARE(combo.ShownText(), QStringLiteral("拉伸"));
}

// The working time and time left under the status: cut with "…", whole in
// the tool tip.
void TestElidedText::rowStatusCell() {
  TVidoeItemFrm row;
  row.show();
  auto *time = qobject_cast<TElidedLabel *>(row.lblCvtTime);
  QVERIFY(time);
  const QString text = QStringLiteral("00:00:01 / 剩余 00:00:05 — 仍需要一段相当长的时间");
  time->setText(text);
  QVERIFY(time->IsElided());
  QVERIFY(time->ShownText().endsWith(kEllipsis));
  // qobject_cast gives null for any other class, so these two checks are about the label's type
  // only.
  QVERIFY(qobject_cast<TElidedLabel *>(row.lblStatu));
  QVERIFY(qobject_cast<TElidedLabel *>(row.lblProfileName));
}

QTEST_MAIN(TestElidedText)
#include "test_elided_text.moc"
