// How the list draws under the skin: header sections over the rows' fields
// (also with a scroll bar), long names elided with the whole name in the
// tool tip, an audio picture for sound-only rows, legible small icons whose
// arrows point their way (also at 200 %), disabled menu items that look
// disabled.
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "TestEnv.h"
#include "UnitIcons.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

// Checks drawing by measurement: widgets are built for real under the skin's style sheet, then
// their geometry is compared or their grabbed pixels are reduced to a few numbers held against
// thresholds. The setup creates the shared data objects and sets the style sheet on the whole
// application before the first test, and the cleanup takes both away after the last. Tests of a
// visible list get it from NewList, which returns once adding has ended or its wait has run out.
// The helpers InkBox, EndRowWidths and DarkestGrey turn images into sizes and grey values, so no
// reference pictures are needed.
class TestListDrawing : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void headerLinesUpWithRows_data();
  void headerLinesUpWithRows();
  void rowsBeforeAndAfterShowLineUp();
  void longNamesAreElided();
  void audioRowsShowAudioPicture();
  void smallIconsAreLegible_data();
  void smallIconsAreLegible();
  void iconsAreSharpAtDoubleScale();
  void disabledMenuItemsLookDisabled();

 private:
  TVideoListFrm *NewList(int width, int rows, const QString &file);
};

namespace {
// The bounding box of the pixels that differ clearly from the corner pixel.
QRect InkBox(const QImage &image) {
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  // The corner pixel stands for the background, so the image must not be empty and its ink must
  // stay clear of that corner.
  const QRgb back = img.pixel(0, 0);
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      const int d = qAbs(qRed(c) - qRed(back)) + qAbs(qGreen(c) - qGreen(back)) + qAbs(qBlue(c) - qBlue(back)) +
                    qAbs(qAlpha(c) - qAlpha(back));
      // The differences of all four channels are summed. On white, an opaque grey of 225 gives 3 *
      // 30 = 90 and is still background, while 224 gives 93 and counts as ink. A uniform image
      // leaves the box null, with width and height 0.
      if (d > 90) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// Opaque pixels of the first and the last row with any ink: an arrow's tip
// is narrower than its shaft.
QPair<int, int> EndRowWidths(const QImage &image) {
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  QList<int> widths;
  for (int y = 0; y < img.height(); ++y) {
    int count = 0;
    for (int x = 0; x < img.width(); ++x) count += qAlpha(img.pixel(x, y)) > 128;
    // Rows without opaque pixels are skipped, so margins do not matter: rows of 0, 2, 6, 4, 0
    // opaque pixels give the pair (2, 4).
    if (count > 0) widths << count;
  }
  return widths.isEmpty() ? qMakePair(0, 0) : qMakePair(widths.first(), widths.last());
}

// The area is in image pixels and must lie inside the image. An empty area returns 255, the same
// as pure white.
int DarkestGrey(const QImage &image, const QRect &area) {
  int darkest = 255;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) darkest = qMin(darkest, qGray(image.pixel(x, y)));
  return darkest;
}
}  // namespace

void TestListDrawing::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  QFile skin(TestEnv::AppDir() + QStringLiteral("/Skin/Snow Leopard.qss"));
  QVERIFY(skin.open(QIODevice::ReadOnly));
  // Set on the application, not on one widget, so that lists and menus created later by the tests
  // take the skin too.
  qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void TestListDrawing::cleanupTestCase() {
  qApp->setStyleSheet(QString());
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
  delete PFTools;
  PFTools = nullptr;
}

// The caller owns the returned list. A time-out still returns it, with adding unfinished, and
// leaves the failure to the caller's checks, since QVERIFY cannot return from a function with a
// result.
TVideoListFrm *TestListDrawing::NewList(int width, int rows, const QString &file) {
  auto *list = new TVideoListFrm;
  list->resize(width, 514);
  list->show();
  // The same path is given once per row, so one fixture fills a list of any length.
  list->AddFiles(QStringList(rows, file));
  if (!QTest::qWaitFor([list] { return !list->Adding(); }, 60000)) return list;
  // Runs the event loop a little longer, so that pending layout work is done before positions are
  // measured.
  QTest::qWait(50);
  return list;
}

void TestListDrawing::headerLinesUpWithRows_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("rows");
  QTest::newRow("design width, few rows") << 903 << 2;
  QTest::newRow("design width, scroll bar") << 903 << 14;
  QTest::newRow("wide list, scroll bar") << 1200 << 14;
}

void TestListDrawing::headerLinesUpWithRows() {
  QFETCH(int, width);
  QFETCH(int, rows);
  std::unique_ptr<TVideoListFrm> list(NewList(width, rows, TestEnv::Fixture("video.mp4")));
  QCOMPARE(list->RowCount(), rows);
  // At this height the bar is expected only above nine rows, so the data rows with 2 and 14 files
  // cover both cases.
  QCOMPARE(list->scrlbxVLContent->verticalScrollBar()->isVisible(), rows > 9);
  TVidoeItemFrm *row = list->Row(0);
  QHeaderView *header = list->shdrcntrlHeader;
  // Indexed by header section. Section 0 is not checked, and the null at 4 marks the profile
  // column, which is measured from the left of its picture to the right of its label.
  QWidget *fields[] = {nullptr, row->lblSourceName, row->lblExt, row->lblLength, nullptr, row->lblSize_C, row->lblStatu};
  for (int section = 1; section < 7; ++section) {
    const int headerLeft = header->mapToGlobal(QPoint(header->sectionViewportPosition(section), 0)).x();
    const int headerRight = headerLeft + header->sectionSize(section);
    QWidget *field = fields[section];
    const QRect area = field ? QRect(field->mapToGlobal(QPoint(0, 0)), field->size())
                             : QRect(row->imgProfile->mapToGlobal(QPoint(0, 0)),
                                     row->lblProfileName->mapToGlobal(QPoint(row->lblProfileName->width(), 0)));
    // headerRight is the first pixel after the section: one starting at 100 and 80 wide covers 100
    // to 179, so a field may end at 179 but not at 180.
    QVERIFY2(area.left() >= headerLeft && area.right() < headerRight,
             qPrintable(QStringLiteral("section %1: header %2..%3, field %4..%5")
                            .arg(section).arg(headerLeft).arg(headerRight).arg(area.left()).arg(area.right())));
    // The file name and the profile column need only lie within their sections; the other fields
    // must also be centred, within two pixels.
    if (field && section != 1) QVERIFY(qAbs(area.center().x() - (headerLeft + headerRight) / 2) <= 2);
  }
}

// Rows added while the list was still hidden and rows added once it shows
// sit in the same columns as the header.
void TestListDrawing::rowsBeforeAndAfterShowLineUp() {
  auto list = std::make_unique<TVideoListFrm>();
  list->resize(1000, 514);
  // Added before show() on purpose: these two rows are laid out while the list is hidden, the next
  // two while it is visible. NewList shows the list first and so cannot be used here.
  list->AddFiles(QStringList(2, TestEnv::Fixture("video.mp4")));
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding(), 60000);
  list->show();
  QVERIFY(QTest::qWaitForWindowExposed(list.get()));
  list->AddFiles(QStringList(2, TestEnv::Fixture("video.mp4")));
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding(), 60000);
  QTest::qWait(50);
  QHeaderView *header = list->shdrcntrlHeader;
  // Both centres are mapped to the list's coordinates, because header and rows have different
  // parents.
  const int centre = header->mapTo(list.get(), QPoint(header->sectionViewportPosition(6) + header->sectionSize(6) / 2, 0)).x();
  for (int i = 0; i < list->RowCount(); ++i) {
    QLabel *status = list->Row(i)->lblStatu;
    const int x = status->mapTo(list.get(), status->rect().center()).x();
    QVERIFY2(qAbs(x - centre) <= 1, qPrintable(QStringLiteral("row %1: status at %2, header at %3").arg(i).arg(x).arg(centre)));
  }
}

void TestListDrawing::longNamesAreElided() {
  const QString dir = TestEnv::NewTempDir();
  const QString name = QStringLiteral("一个非常非常长的文件名称_with_a_long_latin_tail_that_cannot_fit.mp4");
  // A copy under the long name is needed because the row takes its name from the file itself.
  QVERIFY(QFile::copy(TestEnv::Fixture("video.mp4"), dir + QLatin1Char('/') + name));
  std::unique_ptr<TVideoListFrm> list(NewList(903, 1, dir + QLatin1Char('/') + name));
  QLabel *label = list->Row(0)->lblSourceName;
  QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
  // An ellipsis alone is not enough: the shortened text must also fit the label, or its end would
  // be cut off.
  QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
  QCOMPARE(label->toolTip(), name);
  QCOMPARE(list->Row(0)->Item()->FileName, name);   // the item keeps the whole name
}

void TestListDrawing::audioRowsShowAudioPicture() {
  std::unique_ptr<TVideoListFrm> list(NewList(903, 1, TestEnv::Fixture("audio.mp3")));
  const QPixmap shown = list->Row(0)->imgSlit->pixmap();
  QVERIFY(!shown.isNull());
  const QRect ink = InkBox(shown.toImage());
  // A picture of one plain colour has a 0x0 ink box and fails here, although its pixmap is not
  // null.
  QVERIFY2(ink.height() >= 20 && ink.width() >= 20, qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
}

void TestListDrawing::smallIconsAreLegible_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("direction");   // -1 points up, +1 down, 0 none
  QTest::newRow("move up") << "btnUp" << -1;
  QTest::newRow("move down") << "btnDown" << 1;
  QTest::newRow("remove") << "btnDel" << 0;
  QTest::newRow("effects") << "btnPopupEffect" << 0;
}

// The buttons as the skin draws them in a real row: the icon gets its whole
// 16 pixels, not the few the padding of ordinary buttons would leave.
void TestListDrawing::smallIconsAreLegible() {
  QFETCH(QString, button);
  QFETCH(int, direction);
  std::unique_ptr<TVideoListFrm> list(NewList(903, 1, TestEnv::Fixture("video.mp4")));
  auto *b = list->Row(0)->findChild<QToolButton *>(button);
  QVERIFY(b);
  // Shown explicitly, so the check does not depend on whether the row shows this button at the
  // moment.
  b->show();
  const QImage image = b->grab().toImage();
  const QRect ink = InkBox(image);
  QVERIFY2(ink.width() >= 10 && ink.height() >= 10,
           qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
  if (direction != 0) {
    // The direction is read from the icon, not from the grabbed button: EndRowWidths counts opaque
    // pixels, and a drawn button background would count as well.
    const auto [top, bottom] = EndRowWidths(b->icon().pixmap(16, 16).toImage());
    QVERIFY2(direction < 0 ? top < bottom : top > bottom, qPrintable(QStringLiteral("%1 / %2").arg(top).arg(bottom)));
  }
}

void TestListDrawing::iconsAreSharpAtDoubleScale() {
  for (const QIcon &icon : {UnitIcons::Main16Icon(8), UnitIcons::Control16Icon(2), UnitIcons::Main43Icon(8)}) {
    const QSize logical = icon.availableSizes().first();
    // The size is in logical pixels, so a 16x16 icon at ratio 2.0 must come back as 32x32 real
    // pixels.
    const QPixmap pixmap = icon.pixmap(logical, 2.0);
    QCOMPARE(pixmap.size(), logical * 2);   // drawn at the larger size, not an enlarged copy
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    // Antialiased edges of a true large drawing: few half-covered pixels
    // compared with its area; an enlarged small picture blurs every edge.
    const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int solid = 0, partial = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const int a = qAlpha(img.pixel(x, y));
        // Fully transparent pixels enter neither sum. An empty drawing fails too, since 0 < 0 is
        // false.
        solid += a == 255;
        partial += a > 0 && a < 255;
      }
    QVERIFY2(partial < solid, qPrintable(QStringLiteral("%1 partial, %2 solid").arg(partial).arg(solid)));
  }
}

void TestListDrawing::disabledMenuItemsLookDisabled() {
  QMenu menu;
  QAction *enabled = menu.addAction(QStringLiteral("开始转换所选项目"));
  // The same text as the enabled item, so that a difference in darkness comes from the state and
  // not from the glyphs.
  QAction *disabled = menu.addAction(QStringLiteral("开始转换所选项目"));
  disabled->setEnabled(false);
  menu.popup(QPoint(10, 10));
  QVERIFY(QTest::qWaitForWindowExposed(&menu));
  const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // Two pixels are taken off each side to keep item borders out of the measurement.
  const int on = DarkestGrey(image, menu.actionGeometry(enabled).adjusted(2, 2, -2, -2));
  const int off = DarkestGrey(image, menu.actionGeometry(disabled).adjusted(2, 2, -2, -2));
  // If the enabled text measures 40, the disabled one must be lighter than 100. The limit of 90
  // makes sure that the enabled text was really drawn dark.
  QVERIFY2(on < 90 && off > on + 60, qPrintable(QStringLiteral("enabled %1, disabled %2").arg(on).arg(off)));
  menu.close();
}

QTEST_MAIN(TestListDrawing)
#include "test_list_drawing.moc"
