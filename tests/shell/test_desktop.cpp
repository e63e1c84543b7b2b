// The main window as a desktop program: drops and command-line paths through
// the add path, folder adds in natural order with the list scrolled to them,
// the keyboard shortcuts, the open dialog's size and Chinese texts, the
// chooser kept on the screen.
#include "FMFloatConvert.h"
#include "FMMain.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitApplication.h"
#include "UnitLinks.h"
#include "UnitPfDataAdapter.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>

// Drives a real main window with synthetic drops, keys, menu commands and dialogs, then reads the
// result back from the list's rows, the actions and the message boxes. Each test gets a window of
// its own from init() and loses it in cleanup(), so no rows carry over. Most tests fill the list
// through MakeFolder() and Drop(), which waits until adding has ended, so row indexes are valid
// right after it. State that outlives the window, such as the style sheet and the shell opener, is
// put back by scope guards, also when a check fails half way.
class TestDesktop : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void dropAddsFilesAndFoldersInNaturalOrder_data();
  void dropAddsFilesAndFoldersInNaturalOrder();
  void commandLinePathsAreAbsolute();
  void folderAddScrollsToFirstNewRow();
  void rowsAddedLaterLineUp();
  void shortcuts_data();
  void shortcuts();
  void ctrlOOpensTheDialogAndFilesComeInOrder();
  void selectAllKeyWorks();
  void openDialogIsSaneAndChinese();
  void chooserStaysInsideTheScreen_data();
  void chooserStaysInsideTheScreen();
  void chooserOpenedNearTheBottomIsReachable();
  void rowMenuOpensConvertedFile();
  void failedHelpOpenNamesThePath();
  void deleteOnAConvertingRowSaysWhy();

 private:
  TVideoListFrm *List() const { return qobject_cast<TVideoListFrm *>(FWindow->FVideoList); }
  QStringList RowNames() const;
  void Drop(const QStringList &paths);
  // Owned by the test: made in init(), deleted in cleanup() and null in between.
  TMainApp *FWindow = nullptr;
};

namespace {
// A folder of copies of a real clip under the given relative names.
QString MakeFolder(const QStringList &names) {
  // Each call starts a new root, so a test can make several folders without their names clashing.
  const QString root = TestEnv::NewTempDir();
  for (const QString &name : names) {
    const QString path = root + QLatin1Char('/') + name;
    // QFile::copy() makes no folders, so for "b/2.mp4" the folder "b" has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The suffix picks the content: .txt gets a file that is no media, .mp3 the sound clip, and
    // any other name the video clip.
    const QString source = name.endsWith(QLatin1String(".txt")) ? TestEnv::Fixture("notmedia.txt")
                           : name.endsWith(QLatin1String(".mp3")) ? TestEnv::Fixture("audio.mp3")
                                                                   : TestEnv::Fixture("video.mp4");
    // A failed copy only warns. copy() does not overwrite, so a name listed twice keeps its first
    // copy.
    if (!QFile::copy(source, path)) qWarning("cannot copy to %s", qPrintable(path));
  }
  return root;
}
}  // namespace

// QtTest calls this before each test and again for each data row, so every row of a table starts
// with an empty list. The wait makes sure the window is on the screen before events are sent to
// it.
void TestDesktop::init() {
  FWindow = new TMainApp;
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow));
}

void TestDesktop::cleanup() {
  FWindow->close();
  delete FWindow;
  FWindow = nullptr;
}

// Gives bare file names from the top down, so files of the same name in different folders look
// alike here.
QStringList TestDesktop::RowNames() const {
  QStringList names;
  for (TVidoeItemFrm *row : List()->Rows()) names << row->Item()->FileName;
  return names;
}

// Plays a drag from the file manager: enter, then drop, both sent straight to the list widget. It
// returns once the rows are in, so callers can count them at once.
void TestDesktop::Drop(const QStringList &paths) {
  // The events only point to this object. It lives on the stack until the wait at the end is over.
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString &p : paths) urls << QUrl::fromLocalFile(p);
  mime.setUrls(urls);
  TVideoListFrm *list = List();
  const QPoint at = list->rect().center();
  // The enter event comes first because a drop target says there whether it takes the data.
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &drop);
  QVERIFY(drop.isAccepted());
  // The adding may go on after the drop event has returned, so the event loop runs here until it
  // ends, for 60 seconds at most.
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding(), 60000);
}

void TestDesktop::dropAddsFilesAndFoldersInNaturalOrder_data() {
  QTest::addColumn<QStringList>("files");   // made in a fresh folder
  QTest::addColumn<QStringList>("dropped"); // relative to it; "." is the folder itself
  QTest::addColumn<QStringList>("rows");    // file names from the top
  // Numbers compare by value, so clip2 comes before clip10. Plain text order would give clip1,
  // clip10, clip2.
  QTest::newRow("folder, numbered names, non-media skipped")
      << QStringList{"clip10.mp4", "clip2.mp4", "clip1.mp4", "readme.txt"} << QStringList{"."}
      << QStringList{"clip1.mp4", "clip2.mp4", "clip10.mp4"};
  // The order is a/9.mp3, a/10.mp4, b/2.mp4, c.mp4. Sorted by file name alone, 2.mp4 would come
  // first.
  QTest::newRow("nested folders sort by path")
      << QStringList{"b/2.mp4", "a/10.mp4", "a/9.mp3", "c.mp4"} << QStringList{"."}
      << QStringList{"9.mp3", "10.mp4", "2.mp4", "c.mp4"};
  // The order of the dropped paths does not count. part3 comes last although 3 is less than 20,
  // because its path starts with "x/".
  QTest::newRow("files and a folder together")
      << QStringList{"x/part3.mp4", "part1.mp4", "part20.mp4"} << QStringList{"part20.mp4", "x", "part1.mp4"}
      << QStringList{"part1.mp4", "part20.mp4", "part3.mp4"};
}

void TestDesktop::dropAddsFilesAndFoldersInNaturalOrder() {
  QFETCH(QStringList, files);
  QFETCH(QStringList, dropped);
  QFETCH(QStringList, rows);
  const QString root = MakeFolder(files);
  QStringList paths;
  // cleanPath() turns the "." entry, root + "/.", into the root itself.
  for (const QString &d : dropped) paths << QDir::cleanPath(root + QLatin1Char('/') + d);
  // Checked before the drop, so that the same check afterwards proves a change.
  QVERIFY(!FWindow->actClearAll->isEnabled());
  Drop(paths);
  QCOMPARE(RowNames(), rows);
  // As after the add-files command, the list can be cleared and selected.
  QVERIFY(FWindow->actClearAll->isEnabled());
  QVERIFY(FWindow->actSelectAll->isEnabled());
}

void TestDesktop::commandLinePathsAreAbsolute() {
  const QString root = MakeFolder({"one.mp4", "sub/two.mp4"});
  const QString old = QDir::currentPath();
  // Relative arguments are resolved against the current folder, so it is switched only for the
  // call and put back before the result is compared. A failed comparison then leaves the process
  // in its old folder.
  QVERIFY(QDir::setCurrent(root));
  const QStringList paths =
      TVConvApplication::CommandLinePaths({"vconv", "one.mp4", "-style=fusion", "sub", root + "/sub/two.mp4"});
  QDir::setCurrent(old);
  // Of five arguments three remain: the program name and the option starting with "-" are left
  // out, and the path that was absolute already is unchanged.
  QCOMPARE(paths, (QStringList{root + "/one.mp4", root + "/sub", root + "/sub/two.mp4"}));
  // The program hands them to the add path after start-up.
  FWindow->AddMediaPaths(paths);
  QTRY_VERIFY_WITH_TIMEOUT(!List()->Adding(), 60000);
  // two.mp4 comes once through the folder "sub" and once by its own path. Duplicates are kept, so
  // there are three rows.
  QCOMPARE(RowNames(), (QStringList{"one.mp4", "two.mp4", "two.mp4"}));
}

void TestDesktop::folderAddScrollsToFirstNewRow() {
  QStringList many;
  for (int i = 0; i < 14; ++i) many << QStringLiteral("old%1.mp4").arg(i);
  Drop({MakeFolder(many)});
  QScrollBar *bar = List()->scrlbxVLContent->verticalScrollBar();
  // Back to the top, so a value above 0 further down has to come from the second add.
  bar->setValue(0);
  Drop({MakeFolder({"new1.mp4", "new2.mp4"})});
  // The first add filled rows 0 to 13, so row 14 is the first new one.
  TVidoeItemFrm *first = List()->Row(14);
  QCOMPARE(first->Item()->FileName, QStringLiteral("new1.mp4"));
  QWidget *viewport = List()->scrlbxVLContent->viewport();
  QTRY_VERIFY(bar->value() > 0);
  // The row's rectangle in viewport coordinates. The whole row has to be in view, not just its
  // upper edge.
  const QRect shown = QRect(first->mapTo(viewport, QPoint(0, 0)), first->size());
  QVERIFY2(viewport->rect().contains(shown), qPrintable(QStringLiteral("row at %1").arg(shown.top())));
}

// Rows of a later add (when the scroll bar has come) sit in the columns of
// the first rows: every field at the same x and width.
void TestDesktop::rowsAddedLaterLineUp() {
  // With the program's skin, as it runs.
  QFile skin(TestEnv::AppDir() + QStringLiteral("/Skin/Snow Leopard.qss"));
  QVERIFY(skin.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
  // The style sheet belongs to the application and not to the window, so without this guard it
  // would stay on for the later tests.
  auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
  Drop({MakeFolder({"a.mp4", "b.mp4"})});
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("c%1.mp4").arg(i);
  Drop({MakeFolder(many)});
  QTRY_VERIFY(List()->scrlbxVLContent->verticalScrollBar()->isVisible());
  // Once the bar is visible the rows may still have to be laid out again, so positions are read a
  // moment later.
  QTest::qWait(50);
  auto fields = [](TVidoeItemFrm *row) {
    return QList<QWidget *>{row->lblSourceName, row->lblExt, row->lblLength, row->imgProfile,
                            row->lblProfileName, row->lblSize_C, row->lblStatu, row->lblCvtTime};
  };
  const QList<QWidget *> first = fields(List()->Row(0));
  for (int i = 1; i < List()->RowCount(); ++i) {
    const QList<QWidget *> other = fields(List()->Row(i));
    for (int f = 0; f < first.size(); ++f) {
      // Both positions are taken relative to the list, since a field's own x() counts from its
      // parent and could not be compared between rows.
      const int x0 = first[f]->mapTo(List(), QPoint(0, 0)).x(), x1 = other[f]->mapTo(List(), QPoint(0, 0)).x();
      QVERIFY2(x0 == x1 && first[f]->width() == other[f]->width(),
               qPrintable(QStringLiteral("row %1, %2: x %3 / %4, width %5 / %6")
                              .arg(i).arg(first[f]->objectName()).arg(x0).arg(x1)
                              .arg(first[f]->width()).arg(other[f]->width())));
    }
  }
  // The status texts are drawn at the same place too.
  auto statusInk = [](TVidoeItemFrm *row) {
    // The label is drawn into an image, so the text inside it is measured and not just the label's
    // frame, which the loop above covers.
    const QImage image = row->lblStatu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QRect box;
    // The top left pixel is taken as the background, which requires that the text does not reach
    // that corner.
    const QRgb back = image.pixel(0, 0);
    // The result is the smallest rectangle around all pixels whose grey differs from the
    // background by more than 60. On a background of 240 a pixel of 170 counts and one of 200 does
    // not, so faint smoothed edges are left out.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAbs(qGray(image.pixel(x, y)) - qGray(back)) > 60) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect ink = statusInk(List()->Row(0));
  // Without any ink all rectangles would be empty and equal, and the comparison would prove
  // nothing.
  QVERIFY(!ink.isEmpty());
  for (int i = 1; i < List()->RowCount(); ++i) QCOMPARE(statusInk(List()->Row(i)), ink);
}

void TestDesktop::shortcuts_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("menuItem");
  QTest::addColumn<QKeySequence>("key");
  QTest::newRow("add files") << "actAddFile" << "mnItemAddFile" << QKeySequence(Qt::CTRL | Qt::Key_O);
  QTest::newRow("remove") << "actRmvItem" << "mnItemRmvItem" << QKeySequence(Qt::Key_Delete);
  QTest::newRow("select all") << "actSelectAll" << "mnItemSelectAll" << QKeySequence(Qt::CTRL | Qt::Key_A);
  QTest::newRow("convert F5") << "actConvert" << "mnItemConvert" << QKeySequence(Qt::Key_F5);
  // The second key of the same command. Its menu entry still shows the first one, as shortcuts()
  // checks the text against the front of the action's list.
  QTest::newRow("convert Ctrl+Enter") << "actConvert" << "mnItemConvert" << QKeySequence(Qt::CTRL | Qt::Key_Return);
  QTest::newRow("quit") << "actExit" << "mnItemExit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// Checks the wiring of the key without pressing it: the action has it, the window holds the
// action, the menu entry shows it and no other action uses it.
void TestDesktop::shortcuts() {
  QFETCH(QString, command);
  QFETCH(QString, menuItem);
  QFETCH(QKeySequence, key);
  QAction *action = FWindow->FindAction(command);
  QVERIFY(action->shortcuts().contains(key));
  QVERIFY(FWindow->actions().contains(action));   // active anywhere in the window
  auto *item = FWindow->findChild<QAction *>(menuItem);
  QVERIFY(item);
  // The menu shows the key but does not claim it: one owner per key.
  QVERIFY(item->shortcuts().isEmpty());
  // Text after a tab in a menu entry is drawn in the shortcut column, so the key is visible
  // without being set on the entry.
  QVERIFY2(item->text().endsWith(QLatin1Char('\t') + action->shortcuts().front().toString(QKeySequence::NativeText)),
           qPrintable(item->text()));
  // With two active owners of one key Qt reports an ambiguous shortcut and triggers neither
  // action.
  for (QAction *other : FWindow->findChildren<QAction *>()) {
    if (other != action) QVERIFY2(!other->shortcuts().contains(key), qPrintable(other->objectName()));
  }
}

// On a fresh start Ctrl+O opens the open dialog; the files it returns come
// in natural order, as from every other add path.
void TestDesktop::ctrlOOpensTheDialogAndFilesComeInOrder() {
  const QString root = MakeFolder({"take10.mp4", "take2.mp4", "take1.mp4"});
  // Window shortcuts work only in the active window, so the key must wait for that.
  FWindow->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(FWindow));
  QFileDialog *dialog = FWindow->dlgOpenMain;
  bool opened = false;
  // Set up before the key is pressed, so the answer also comes if the command blocks while the
  // dialog is open. Should it run early, it waits for the dialog by itself.
  QTimer::singleShot(0, dialog, [&] {
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 20000);
    opened = true;
    // The order the user picked them in (here: last first).
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The name box takes several files as quoted names with spaces between them. arg() fills in
    // the root at all three places.
    name->setText(QStringLiteral("\"%1/take10.mp4\" \"%1/take2.mp4\" \"%1/take1.mp4\"").arg(root));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
  });
  // Turns Qt's warning about an ambiguous shortcut into a failure. It has to be set before the key
  // is sent.
  QTest::failOnWarning(QRegularExpression("Ambiguous"));
  QTest::keyClick(FWindow, Qt::Key_O, Qt::ControlModifier);
  QTRY_VERIFY_WITH_TIMEOUT(opened, 20000);
  // Adding() is also false before the adding starts, so the row count is needed as well.
  QTRY_VERIFY_WITH_TIMEOUT(!List()->Adding() && List()->RowCount() == 3, 60000);
  QCOMPARE(RowNames(), (QStringList{"take1.mp4", "take2.mp4", "take10.mp4"}));
}

void TestDesktop::selectAllKeyWorks() {
  Drop({MakeFolder({"a.mp4", "b.mp4"})});
  FWindow->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(FWindow));
  QTest::keyClick(FWindow, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(List()->SelectionCount(), 2);
  // Delete is the remove command: enabled now, it empties the list.
  QTest::keyClick(FWindow, Qt::Key_Delete);
  QTRY_COMPARE(List()->RowCount(), 0);
  // Space reaches the preview's play button through its shortcut.
  auto *space = FWindow->findChild<QShortcut *>(QStringLiteral("scPlayPause"));
  QVERIFY(space);
  // Only the binding is compared; the key is not pressed, as the list is empty by now.
  QCOMPARE(space->key(), QKeySequence(Qt::Key_Space));
}

void TestDesktop::openDialogIsSaneAndChinese() {
  // Qt takes its own texts from the installed translators, so this comes before any button text is
  // read.
  QVERIFY(TVConvApplication::LoadQtTranslations());
  QFileDialog *dialog = FWindow->dlgOpenMain;
  const QStringList filters = dialog->nameFilters();
  QCOMPARE(filters.size(), 5);
  const QStringList names{"所有媒体文件", "视频文件", "音频文件", "图片文件", "所有文件"};
  for (int i = 0; i < 5; ++i) QVERIFY2(filters[i].startsWith(names[i] + " ("), qPrintable(filters[i]));
  QVERIFY(filters[1].contains("*.mkv") && filters[1].contains("*.MKV") && !filters[1].contains("*.mp3"));
  QVERIFY(filters[4].endsWith("(*)"));
  // open() returns at once, unlike exec(), so the checks can run while the dialog is up.
  dialog->open();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const QRect screen = dialog->screen()->availableGeometry();
  QVERIFY2(dialog->width() <= qMin(1000, screen.width()), qPrintable(QString::number(dialog->width())));
  QVERIFY(dialog->height() <= screen.height());
  auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
  QVERIFY(types);
  QCOMPARE(types->count(), 5);
  // The box shows the bare names, while nameFilters() above still carries the patterns in
  // brackets.
  for (int i = 0; i < types->count(); ++i) QCOMPARE(types->itemText(i), names[i]);
  // Qt's own texts are Chinese: the buttons are not "&Open" and "Cancel".
  auto *buttons = dialog->findChild<QDialogButtonBox *>();
  QVERIFY(buttons);
  for (QAbstractButton *b : buttons->buttons()) {
    QVERIFY2(!b->text().contains(QLatin1String("Open")) && !b->text().contains(QLatin1String("Cancel")),
             qPrintable(b->text()));
  }
  dialog->reject();
  // Never shown; the button texts can be read as soon as the box is made.
  QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")), true);
  QCOMPARE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")), true);
}

void TestDesktop::chooserStaysInsideTheScreen_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("asked");
  QTest::addColumn<QPoint>("placed");
  const QRect screen(0, 0, 1400, 900);
  QTest::newRow("inside: unchanged") << screen << QPoint(300, 200) << QPoint(300, 200);
  // The chooser is 492 by 409, so its lowest top edge is 900 - 409 = 491. Asked for 700, it moves
  // up to that and keeps its x.
  QTest::newRow("near the bottom: moved up") << screen << QPoint(300, 700) << QPoint(300, 491);
  // The largest left edge is 1400 - 492 = 908.
  QTest::newRow("near the right: moved left") << screen << QPoint(1200, 200) << QPoint(908, 200);
  QTest::newRow("bottom-right corner") << screen << QPoint(1350, 880) << QPoint(908, 491);
  QTest::newRow("above and left of the screen") << screen << QPoint(-40, -30) << QPoint(0, 0);
  // This screen starts at (1400, 32), so the limits count from there: the largest x is 1400 + 1280
  // - 492 = 2188, and y rises from 10 to 32.
  QTest::newRow("panel at the top, second screen") << QRect(1400, 32, 1280, 992) << QPoint(2600, 10)
                                                  << QPoint(2188, 32);
}

void TestDesktop::chooserStaysInsideTheScreen() {
  QFETCH(QRect, available);
  QFETCH(QPoint, asked);
  QFETCH(QPoint, placed);
  QCOMPARE(TFloatConvertForm::PlaceInside(available, asked, QSize(492, 409)), placed);
}

void TestDesktop::chooserOpenedNearTheBottomIsReachable() {
  const QRect available = FWindow->screen()->availableGeometry();
  // With this flag set, the chooser is asked for at FPopupLeft and FPopupTop. The point lies 100
  // pixels from the right edge and 50 from the bottom, so a larger chooser must be moved to fit.
  FWindow->FPopupFromItem = true;
  FWindow->FPopupLeft = available.right() - 100;
  FWindow->FPopupTop = available.bottom() - 50;
  FWindow->actPopupCvtWnd->trigger();
  QWidget *chooser = FWindow->FFloatConvert;
  QVERIFY(chooser && chooser->isVisible());
  // frameGeometry() includes the window frame, so the title bar has to be on the screen too.
  QVERIFY2(available.contains(chooser->frameGeometry()),
           qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                          .arg(chooser->frameGeometry().x()).arg(chooser->frameGeometry().y())
                          .arg(chooser->frameGeometry().width()).arg(chooser->frameGeometry().height())
                          .arg(available.x()).arg(available.y()).arg(available.width()).arg(available.height())));
  chooser->hide();
}

void TestDesktop::rowMenuOpensConvertedFile() {
  Drop({MakeFolder({"one.mp4"})});
  TVidoeItemFrm *row = List()->Row(0);
  // A right click on one of the row's fields opens the row's menu.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), row->lblExt->mapToGlobal(QPoint(5, 5)));
  // Sent to the label and not to the row: a context menu event that a child leaves unhandled goes
  // on to its parents.
  QApplication::sendEvent(row->lblExt, &click);
  auto *menu = List()->findChild<QMenu *>(QStringLiteral("pmRow"));
  QVERIFY(menu);
  QTRY_VERIFY(menu->isVisible());
  menu->hide();
  // Looks the entry up anew at each use, so the checks do not depend on RowMenu() keeping the same
  // action objects.
  auto open = [menu] { return menu->findChild<QAction *>(QStringLiteral("pmItemOpenOutput")); };
  auto show = [menu] { return menu->findChild<QAction *>(QStringLiteral("pmItemShowOutput")); };
  QVERIFY(!open()->isEnabled() && !show()->isEnabled());   // nothing converted yet
  // The name a run gives the output; the entries come alive once it exists.
  PfDataAdapter->SetOutputFolder(TestEnv::NewTempDir());
  row->AssignProfile(PfDataAdapter->DataService->General->Categories.front()->Profiles.front().get());
  const QString output = row->BuildOutputOptions().OutputFile;
  // The name offered by the menu has to be the one a conversion would write to, or the entries
  // would look for another file.
  QCOMPARE(row->OutputFile(), output);
  // Called again to refresh the entries. The output name is known now but the file is not there,
  // so they stay disabled.
  List()->RowMenu(row);
  QVERIFY(!open()->isEnabled());
  QFile file(output);
  // An empty file is enough: the entries depend on the file being there and not on its content.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  List()->RowMenu(row);
  QVERIFY(open()->isEnabled() && show()->isEnabled());
  QCOMPARE(open()->text(), QStringLiteral("打开转换后的文件"));
  QCOMPARE(show()->text(), QStringLiteral("打开所在文件夹"));
  // A desktop without an opener: each entry says so, with the path.
  QList<QUrl> asked;
  UnitLinks::SetFailingShellOpener([&](const QUrl &url) { asked << url; });
  // Declared after the list that the opener refers to, so it runs first on leaving and the opener
  // never outlives the list.
  auto shell = qScopeGuard([] { UnitLinks::SetShellOpener({}); });
  MessageBoxWatcher boxes;
  open()->trigger();
  QCOMPARE(boxes.Texts.size(), 1);
  QVERIFY2(boxes.Texts.last().contains(QDir::toNativeSeparators(output)), qPrintable(boxes.Texts.last()));
  show()->trigger();
  QCOMPARE(boxes.Texts.size(), 2);
  QVERIFY2(boxes.Texts.last().contains(QDir::toNativeSeparators(QFileInfo(output).absolutePath())),
           qPrintable(boxes.Texts.last()));
  // The first entry asks for the file itself, the second for the folder around it.
  QCOMPARE(asked, (QList<QUrl>{QUrl::fromLocalFile(output), QUrl::fromLocalFile(QFileInfo(output).absolutePath())}));
}

// Where the desktop cannot open the guide, a message box names it.
void TestDesktop::failedHelpOpenNamesThePath() {
  UnitLinks::SetFailingShellOpener({});
  auto shell = qScopeGuard([] { UnitLinks::SetShellOpener({}); });
  MessageBoxWatcher boxes;
  FWindow->actHelpOnline->trigger();
  QCOMPARE(boxes.Texts.size(), 1);
  const QString guide = QDir::toNativeSeparators(UnitLinks::OnlineGuide().toLocalFile());
  QVERIFY2(boxes.Texts.first().contains(guide), qPrintable(boxes.Texts.first()));
}

// Delete on the converting row is refused with the reason, and the row stays.
void TestDesktop::deleteOnAConvertingRowSaysWhy() {
  Drop({TestEnv::Fixture("long.mp4")});
  PfDataAdapter->SetOutputFolder(TestEnv::NewTempDir());
  // The row is selected before the profile is picked; with the output folder set as well, the
  // convert command has to be enabled.
  FWindow->actSelectAll->trigger();
  FWindow->FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(PfDataAdapter->DataService->General->Categories.front()->Profiles.front().get());
  QVERIFY(FWindow->actConvert->isEnabled());
  FWindow->actConvert->trigger();
  TVidoeItemFrm *row = List()->Row(0);
  // The conversion starts some time after the command returns, so the row's flag is waited for.
  QTRY_VERIFY_WITH_TIMEOUT(row->Item()->Converting, 60000);
  FWindow->actCvtPause->trigger();   // keeps the run going while the key is tried
  PfDataAdapter->SetCurrentMedia(row->Item());
  // A disabled action does not react to its shortcut, so the message below has to come by another
  // way than this action.
  QVERIFY(!FWindow->actRmvItem->isEnabled());
  {
    // The inner block ends this watcher before the one that answers Yes is made.
    MessageBoxWatcher boxes;
    QTest::keyClick(FWindow, Qt::Key_Delete);
    QTRY_COMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts.first().contains(QStringLiteral("正在转换")) && boxes.Texts.first().contains("long.mp4"),
             qPrintable(boxes.Texts.first()));
  }
  QCOMPARE(List()->RowCount(), 1);
  // Any question raised by the stop command is to be answered with Yes, so that the run really
  // ends.
  MessageBoxWatcher yes(QMessageBox::Yes);
  FWindow->actCvtStop->trigger();
  // The run has to be over before cleanup() closes and deletes the window.
  QTRY_VERIFY_WITH_TIMEOUT(!List()->FConverting, 120000);
}

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
