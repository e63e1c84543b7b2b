// The profile chooser: hover switching, scroll buttons, the choice, the
// description cut, driven with mouse events on a catalog built in code.
#include "FMFloatConvert.h"
#include "ParamFixtures.h"
#include "UnitPfDataAdapter.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Drives the profile chooser with hand-made mouse events over a catalog of three categories. The
// catalog and the listener that fills FPicked last for the whole run, while init builds and shows
// a new form before each test and clears the remembered texts, which are static and would carry a
// choice from one test into the next. Hover goes through Send to a list's viewport, and the tests
// then read the lists, the timers and FPicked.
class TestFloatConvert : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();
  void gbkPrefix_data();
  void gbkPrefix();
  void descriptionLine_data();
  void descriptionLine();
  void hoverSwitchesCategoriesWithoutRefill();
  void scrollButtonsFromNineItems();
  void scrollTimersStopAtTheEnds();
  void hoverKeepsSelectionOnRepeatedText();
  void clickChoosesAndHides();
  void clickWithoutSelectionDoesNothing();
  void drawsSelectedProfile();

 private:
  void Hover(QListWidget *list, int row);
  void Send(QWidget *target, QEvent::Type type, const QPoint &pos = QPoint(5, 5));
  std::unique_ptr<TFloatConvertForm> FForm;
  QList<TProfile *> FPicked;
};

namespace {
// Adds a category with the given number of equal mp4 profiles and hands its ownership to the
// service. The list shows texts such as "Profile0" and not the FullName set here, so items at the
// same row of different categories have the same text.
void AddCategory(const QString &name, const QString &icon, const QString &view, int profiles) {
  auto category = std::make_unique<TProfileAdp>();
  category->Name = name;
  category->Icon = icon;
  category->ViewName = view;
  for (int i = 0; i < profiles; ++i) {
    auto p = ParamFixtures::Mp4Profile();
    p->FullName = QStringLiteral("%1 方案 %2").arg(view).arg(i);
    category->Profiles.push_back(std::move(p));
  }
  PfDataAdapter->DataService->General->AddCategory(std::move(category));
}
}  // namespace

void TestFloatConvert::initTestCase() {
  PfDataAdapter = new TPfDataAdapter(false);
  // 9 and 8 lie on the two sides of the count at which the scroll buttons become enabled.
  AddCategory("video", "0", QStringLiteral("视频"), 9);
  AddCategory("audio", "1", QStringLiteral("音频"), 8);
  AddCategory("device", "2", QStringLiteral("设备"), 3);
  // The listener captures this test object; cleanupTestCase deletes the adapter while the object
  // still exists.
  PfDataAdapter->RegisterProfileListener(4, [this](TProfile *p) { FPicked << p; });
}

void TestFloatConvert::cleanupTestCase() {
  delete PfDataAdapter;
  PfDataAdapter = nullptr;
}

void TestFloatConvert::init() {
  // Cleared before the form is built and shown, because a new chooser selects the remembered
  // category when it opens.
  TFloatConvertForm::LastCategoryText.clear();
  TFloatConvertForm::LastProfileText.clear();
  FPicked.clear();
  FForm = std::make_unique<TFloatConvertForm>();
  FForm->PopupAt(QPoint(40, 40));
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void TestFloatConvert::cleanup() { FForm.reset(); }

// Delivers the event with sendEvent, so its handlers have already run on return and a test can
// check the result at once. Enter needs the event class that carries positions, Leave is a plain
// event, and other types go out as mouse events.
void TestFloatConvert::Send(QWidget *target, QEvent::Type type, const QPoint &pos) {
  if (type == QEvent::Enter) {
    QEnterEvent event(pos, target->mapTo(target->window(), pos), target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
  } else if (type == QEvent::Leave) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(target, &event);
  } else {
    // button is the one that caused the event and buttons are those held after it: a move has
    // neither, a press has the left in both, and a release has it only as the cause.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

// An item view takes its mouse events on the viewport, and visualItemRect uses the viewport's
// coordinates too. The row must exist, as item(row) is null otherwise.
void TestFloatConvert::Hover(QListWidget *list, int row) {
  Send(list->viewport(), QEvent::MouseMove, list->visualItemRect(list->item(row)).center());
}

void TestFloatConvert::gbkPrefix_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  const QString cjk30 = QString(30, QChar(0x4E2D));   // 中 x 30
  // In GBK a Chinese character takes 2 bytes and a Latin letter 1, so a limit of 48 bytes keeps 24
  // of these 30 characters, or 48 letters in the next row.
  QTest::newRow("30 chinese keep 24") << cjk30 << QString(24, QChar(0x4E2D));
  QTest::newRow("60 latin keep 48") << QString(60, 'a') << QString(48, 'a');
  QTest::newRow("short unchanged") << QStringLiteral("MP4 视频") << QStringLiteral("MP4 视频");
  // 47 letters and one Chinese character would make 49 bytes. The character is dropped whole,
  // which leaves 47 bytes and not half a character.
  QTest::newRow("no half character") << QString(47, 'a') + QStringLiteral("中文") << QString(47, 'a');
  // 2 letters and 23 characters of 2 bytes fill the 48 bytes exactly.
  QTest::newRow("mixed") << QStringLiteral("ab") + QString(30, QChar(0x6587)) << QStringLiteral("ab") + QString(23, QChar(0x6587));
  QTest::newRow("empty") << QString() << QString();
}

void TestFloatConvert::gbkPrefix() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  QCOMPARE(TFloatConvertForm::GbkPrefix(text, TFloatConvertForm::DescMaxBytes), expected);
}

void TestFloatConvert::descriptionLine_data() {
  QTest::addColumn<QString>("desc");
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<int>("width");
  QTest::addColumn<bool>("cut");
  const QChar zhong(0x4E2D);
  // 30 full-width characters at 16 pixels need about 480, more than 450; the 20 characters at 13
  // pixels two rows below need about 260 and stay whole.
  QTest::newRow("30 chinese, wide") << QString(30, zhong) << 16 << 450 << true;
  QTest::newRow("40 chinese") << QString(40, zhong) << 13 << 450 << true;
  QTest::newRow("narrow stays whole") << QString(20, zhong) << 13 << 450 << false;
  QTest::newRow("long latin") << QString(120, 'w') << 13 << 450 << true;
  QTest::newRow("the list's own room") << QStringLiteral("适用于大多数播放器的 H.264 视频, AAC 音频, 高清画质") << 13 << 240 << true;
  QTest::newRow("empty") << QString() << 13 << 240 << false;
}

// A description wider than its room ends in "…" and fits the room.
void TestFloatConvert::descriptionLine() {
  QFETCH(QString, desc);
  QFETCH(int, pixelSize);
  QFETCH(int, width);
  QFETCH(bool, cut);
  QFont font = TFloatConvertForm::WindowFont();
  font.setPixelSize(pixelSize);
  const QFontMetrics metrics(font);
  // Checks the table before the code: with a font of other widths the failure shows up here and
  // not as a wrong cut further on.
  QCOMPARE(metrics.horizontalAdvance(desc) > width, cut);   // the table assumes these widths
  const QString line = TFloatConvertForm::DescriptionLine(desc, font, width);
  QVERIFY(metrics.horizontalAdvance(line) <= width);
  if (!cut) {
    QCOMPARE(line, desc);
    return;
  }
  QVERIFY2(line.endsWith(QChar(0x2026)), qPrintable(line));
  QVERIFY(desc.startsWith(line.chopped(1)));
  // Without this a line of nothing but "…" would pass the checks above.
  QVERIFY(line.size() > 5);
}

void TestFloatConvert::hoverSwitchesCategoriesWithoutRefill() {
  QCOMPARE(FForm->lstCatelog->count(), 3);
  QCOMPARE(FForm->lstProfiles->count(), 0);
  Hover(FForm->lstCatelog, 0);
  QCOMPARE(FForm->lstCatelog->currentRow(), 0);
  QCOMPARE(FForm->lstProfiles->count(), 9);
  QCOMPARE(FForm->lstProfiles->item(0)->text(), QStringLiteral("Profile0"));
  // The remembered text joins the category's name, icon and view name with commas.
  QCOMPARE(TFloatConvertForm::LastCategoryText, QStringLiteral("video,0,视频"));
  Hover(FForm->lstCatelog, 1);
  QCOMPARE(FForm->lstProfiles->count(), 8);
  // Compares pointers, so the item must refer to the catalog's own profile and not to an equal
  // copy.
  QCOMPARE(TFloatConvertForm::ProfileOf(FForm->lstProfiles->item(7)),
           PfDataAdapter->FindCategoryProfiles("audio")->at(7).get());
  // Moving over the same category again does not refill the list.
  QListWidgetItem *first = FForm->lstProfiles->item(0);
  Hover(FForm->lstCatelog, 1);
  // A refill would make new items with the same texts, so only the item's address can show that
  // the list was left alone.
  QCOMPARE(FForm->lstProfiles->item(0), first);
  // A press on the category that is already current must not refill the list either.
  Send(FForm->lstCatelog->viewport(), QEvent::MouseButtonPress,
       FForm->lstCatelog->visualItemRect(FForm->lstCatelog->item(1)).center());
  QCOMPARE(FForm->lstProfiles->item(0), first);
  // An unknown category name leaves the list empty.
  FForm->ShowCategory("nothing");
  QCOMPARE(FForm->lstProfiles->count(), 0);
}

void TestFloatConvert::scrollButtonsFromNineItems() {
  Hover(FForm->lstCatelog, 1);   // 8 profiles
  QVERIFY(!FForm->btnScrollUP->isEnabled());
  QVERIFY(!FForm->btnScrollDown->isEnabled());
  Hover(FForm->lstCatelog, 0);   // 9 profiles
  QVERIFY(FForm->btnScrollUP->isEnabled());
  QVERIFY(FForm->btnScrollDown->isEnabled());
  Hover(FForm->lstCatelog, 2);   // 3 profiles
  QVERIFY(!FForm->btnScrollDown->isEnabled());
  // The event is sent straight to the disabled button, and its timer must still not start.
  Send(FForm->btnScrollDown, QEvent::Enter);
  QVERIFY(!FForm->tmrSrollDown->isActive());
}

void TestFloatConvert::scrollTimersStopAtTheEnds() {
  Hover(FForm->lstCatelog, 0);
  QCOMPARE(FForm->lstProfiles->currentRow(), -1);
  QCOMPARE(FForm->tmrSrollDown->interval(), 100);
  Send(FForm->btnScrollDown, QEvent::Enter);
  QVERIFY(FForm->tmrSrollDown->isActive());
  // Even at one row a tick, the nine steps from -1 to 8 take about a second at 100 ms; the long
  // limit is for slow machines.
  QTRY_COMPARE_WITH_TIMEOUT(FForm->lstProfiles->currentRow(), 8, 20000);
  // Four timer intervals, time enough for a step past the end or a jump back to the start to show.
  QTest::qWait(400);
  QCOMPARE(FForm->lstProfiles->currentRow(), 8);   // stays at the last item
  Send(FForm->btnScrollDown, QEvent::Leave);
  QVERIFY(!FForm->tmrSrollDown->isActive());
  Send(FForm->btnScrollUP, QEvent::Enter);
  QVERIFY(FForm->tmrScrollUP->isActive());
  QTRY_COMPARE_WITH_TIMEOUT(FForm->lstProfiles->currentRow(), 0, 20000);
  QTest::qWait(400);
  QCOMPARE(FForm->lstProfiles->currentRow(), 0);
  Send(FForm->btnScrollUP, QEvent::Leave);
  QVERIFY(!FForm->tmrScrollUP->isActive());
}

void TestFloatConvert::hoverKeepsSelectionOnRepeatedText() {
  Hover(FForm->lstCatelog, 0);
  Hover(FForm->lstProfiles, 1);
  QCOMPARE(FForm->lstProfiles->currentRow(), 1);
  QCOMPARE(TFloatConvertForm::LastProfileText, QStringLiteral("Profile1"));
  // In another category the item with the same text is not taken until the
  // mouse reaches a different one.
  Hover(FForm->lstCatelog, 1);
  // LastProfileText is still "Profile1" from the first category and this item has the same text,
  // so the hover is not taken as a change. "Profile2" differs and is selected.
  Hover(FForm->lstProfiles, 1);
  QCOMPARE(FForm->lstProfiles->currentRow(), -1);
  Hover(FForm->lstProfiles, 2);
  QCOMPARE(FForm->lstProfiles->currentRow(), 2);
}

void TestFloatConvert::clickChoosesAndHides() {
  Hover(FForm->lstCatelog, 2);
  Hover(FForm->lstProfiles, 2);
  const QRect r = FForm->lstProfiles->visualItemRect(FForm->lstProfiles->item(2));
  // The click goes to the centre of the row already selected by the hover, and the listener must
  // hear of it exactly once.
  QTest::mouseClick(FForm->lstProfiles->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QCOMPARE(FPicked.size(), 1);
  QCOMPARE(FPicked.first(), PfDataAdapter->FindCategoryProfiles("device")->at(2).get());
  QVERIFY(!FForm->isVisible());
  // Shown again: the same category and profile are selected.
  FForm->PopupAt(QPoint(60, 60));
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  QCOMPARE(FForm->pos(), QPoint(60, 60));
  QCOMPARE(FForm->lstCatelog->currentRow(), 2);
  QCOMPARE(FForm->lstProfiles->count(), 3);
  QCOMPARE(FForm->lstProfiles->currentRow(), 2);
  // A new chooser finds the remembered category selected too.
  FForm = std::make_unique<TFloatConvertForm>();
  FForm->PopupAt(QPoint(40, 40));
  // The old form is gone, so row 2 can only come from the static texts that outlive it.
  QCOMPARE(FForm->lstCatelog->currentRow(), 2);
}

void TestFloatConvert::clickWithoutSelectionDoesNothing() {
  Hover(FForm->lstCatelog, 0);
  QCOMPARE(FForm->lstProfiles->selectedItems().size(), 0);
  // The handler is called directly, because a real click on an item could select that item first.
  FForm->lstProfilesClick();
  QVERIFY(FPicked.isEmpty());
  QVERIFY(FForm->isVisible());
  QTest::keyClick(FForm.get(), Qt::Key_Escape);   // the way out without a choice
  QVERIFY(!FForm->isVisible());
  QVERIFY(FPicked.isEmpty());
}

void TestFloatConvert::drawsSelectedProfile() {
  Hover(FForm->lstCatelog, 0);
  Hover(FForm->lstProfiles, 1);
  const QImage image = FForm->lstProfiles->viewport()->grab().toImage();
  const QRect selected = FForm->lstProfiles->visualItemRect(FForm->lstProfiles->item(1));
  const QRect other = FForm->lstProfiles->visualItemRect(FForm->lstProfiles->item(2));
  QCOMPARE(selected.height(), 44);
  const qreal dpr = image.devicePixelRatio();
  // Takes logical coordinates and reads the grabbed image in device pixels: at a ratio of 2, x 41
  // is read at 82.
  auto at = [&](int x, int y) { return QColor(image.pixel(int(x * dpr), int(y * dpr))); };
  QCOMPARE(selected.width(), FForm->lstProfiles->viewport()->width());
  QCOMPARE(at(selected.right() - 3, selected.top() + 2), QColor(127, 193, 255));
  // The highlight starts to the right of the picture's column: x 41 already has the selection
  // colour, while x 2 in the next check is still white.
  QCOMPARE(at(selected.left() + 41, selected.top() + 2), QColor(127, 193, 255));
  QCOMPARE(at(selected.left() + 2, selected.top() + 2), QColor(Qt::white));
  QCOMPARE(at(other.right() - 3, other.top() + 2), QColor(Qt::white));
  const QImage categories = FForm->lstCatelog->viewport()->grab().toImage();
  const QRect category = FForm->lstCatelog->visualItemRect(FForm->lstCatelog->item(0));
  QCOMPARE(category.height(), 34);
  // The ratio of the first grab serves here too, as both viewports belong to the same window.
  QCOMPARE(QColor(categories.pixel(int((category.right() - 3) * dpr), int((category.top() + 2) * dpr))),
           QColor(127, 193, 255));
}

QTEST_MAIN(TestFloatConvert)
#include "test_float_convert.moc"
