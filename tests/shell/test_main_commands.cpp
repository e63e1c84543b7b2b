// The main window's commands as the user reaches them: the enabling rules
// through adds, runs, pauses and stops, the add-folder command, the help
// entries, and disabled commands staying inert wherever they are invoked.
#include "FMFloatConvert.h"
#include "FMMain.h"
#include "FFEncoder.h"
#include "FMEffects.h"
#include "FMItmDetail.h"
#include "FMLogWindow.h"
#include "FRMCtrlPanel.h"
#include "FRMPlayControl.h"
#include "FRMToolBar.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitLinks.h"
#include "UnitPfDataAdapter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Answers the next visible file dialog: types the given absolute paths (or
// one folder) into its name box and accepts it. Runs inside the dialog's own
// event loop.
class FileDialogAnswer : public QObject {
 public:
  explicit FileDialogAnswer(QStringList paths) : FPaths(std::move(paths)) {
    connect(&FTimer, &QTimer::timeout, this, &FileDialogAnswer::Poll);
    FTimer.start(50);
  }
  bool Answered = false;

 private:
  void Poll() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      if (!dialog || !dialog->isVisible()) continue;
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      if (!name) continue;
      QStringList quoted;
      for (const QString &p : FPaths) quoted << QLatin1Char('"') + p + QLatin1Char('"');
      name->setText(FPaths.size() == 1 ? FPaths.first() : quoted.join(QLatin1Char(' ')));
      FTimer.stop();
      Answered = true;
      static_cast<QDialog *>(dialog)->accept();
      return;
    }
  }
  QStringList FPaths;
  QTimer FTimer;
};

// One shown main window with its frames, output going to a fresh folder.
struct MainFixture {
  MainFixture() {
    window = std::make_unique<TMainApp>();
    window->dlgOpenMain->setOption(QFileDialog::DontUseNativeDialog);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    list = qobject_cast<TVideoListFrm *>(window->FVideoList);
    panel = qobject_cast<TCtrlPanelFrm *>(window->FCtrlPanel);
    QVERIFY(list && panel);
    output = TestEnv::NewTempDir();
    panel->edtOutputBro->setText(output);
  }
  ~MainFixture() {
    if (list && list->FConverting) list->StopAll();
  }
  // The real open dialog of the add-files command, answered with these files.
  void AddThroughDialog(const QStringList &names, int expectedRows) {
    QStringList paths;
    for (const QString &n : names) paths << TestEnv::Fixture(n);
    FileDialogAnswer answer(paths);
    window->actAddFile->trigger();
    QVERIFY(answer.Answered);
    WaitRows(expectedRows);
  }
  void WaitRows(int rows) {
    QTRY_VERIFY_WITH_TIMEOUT(!list->Adding() && list->RowCount() == rows, 60000);
  }
  // The first profile of the catalog's first category.
  TProfile *CatalogProfile() {
    const auto &categories = PfDataAdapter->DataService->General->Categories;
    if (categories.empty()) return nullptr;
    const auto *profiles = PfDataAdapter->FindCategoryProfiles(categories.front()->Name);
    return profiles && !profiles->empty() ? profiles->front().get() : nullptr;
  }
  // Selects every row and gives them the catalog's profile as the control
  // panel's chooser would.
  void SelectAllWithProfile() {
    window->actSelectAll->trigger();
    TProfile *profile = CatalogProfile();
    QVERIFY(profile);
    window->FPopupFromItem = false;
    PfDataAdapter->SetCurrentProfile(profile);
  }
  void StartRun() {
    QVERIFY(window->actConvert->isEnabled());
    qobject_cast<TToolBarFrm *>(window->FToolBar)->tbtnConvert->click();
    QVERIFY(list->FConverting);
  }
  void WaitRunEnd() { QTRY_VERIFY_WITH_TIMEOUT(!list->FConverting, 120000); }

  std::unique_ptr<TMainApp> window;
  TVideoListFrm *list = nullptr;
  TCtrlPanelFrm *panel = nullptr;
  QString output;
};

// "AddFile+ RmvItem- ..." : the expected state of the commands the rules
// touch, compared in one go so a failure shows the whole table.
QString States(const TMainApp &w) {
  const QList<QPair<const char *, QAction *>> actions = {
      {"AddFile", w.actAddFile},     {"AddDic", w.actAddDic},   {"RmvItem", w.actRmvItem},
      {"ClearAll", w.actClearAll},   {"ItemProperty", w.actItemProperty},
      {"SelectAll", w.actSelectAll}, {"UnSelect", w.actUnSelect}, {"Convert", w.actConvert},
      {"CvtPause", w.actCvtPause},   {"CvtStop", w.actCvtStop}, {"Clip", w.actClip}};
  QStringList out;
  for (const auto &a : actions) out << QString::fromLatin1(a.first) + (a.second->isEnabled() ? "+" : "-");
  return out.join(QLatin1Char(' '));
}

}  // namespace

class TestMainCommands : public QObject {
  Q_OBJECT
 private slots:
  void actionsMenusAndToolBar();
  void disabledCommandsDoNothing();
  void enablingAfterAddFilesAndSelection();
  void addFolderTakesTheTreeAndEnablesClear();
  void enablingDuringAndAfterARun();
  void stopAnsweredNoThenYes();
  void pauseThenStopLeavesTheNextRunUnpaused();
  void helpEntriesOpenTheirAddresses();
  void runShowsItsProgressAndAFailureKeepsItsReason();
  void chooserPlacedAboveThePanelOrBesideTheRow();
  void trimCommandDetachesThePreviewWhileEditing();
};

void TestMainCommands::actionsMenusAndToolBar() {
  MainFixture f;
  TMainApp &w = *f.window;
  QCOMPARE(w.actlstMain.size(), 22);
  QCOMPARE(w.actlstMain.first(), w.actAddFile);
  QCOMPARE(w.actlstMain.last(), w.actContactUs);
  QCOMPARE(w.actAddFile->toolTip(), QStringLiteral("添加文件(s)"));
  QCOMPARE(w.actConvert->text(), QStringLiteral("开始转换所选项目"));
  QCOMPARE(w.PauseIconIndex(), 6);
  // Top-level menus padded with three blanks; the tools menu is hidden.
  QStringList visibleMenus;
  for (QAction *a : w.menuBar()->actions())
    if (a->isVisible()) visibleMenus << a->text();
  QCOMPARE(visibleMenus, QStringList({"   文件(&F)   ", "   编辑(&E)   ", "   转换(&C)   ", "   帮助(&H)   "}));
  auto *property = w.findChild<QAction *>(QStringLiteral("mnItemProperty"));
  QVERIFY(property && !property->isVisible());
  auto *rmv = w.pmMainRmv->findChild<QAction *>(QStringLiteral("pmItemRmvItem"));
  QVERIFY(rmv);
  QCOMPARE(rmv->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("移除"));   // the key after the tab

  auto *bar = qobject_cast<TToolBarFrm *>(w.FToolBar);
  QVERIFY(bar);
  QCOMPARE(bar->height(), 60);
  QCOMPARE(bar->tbtnAddFile->menu(), w.pmMainFile);
  QCOMPARE(bar->tbtnRmvFile->menu(), w.pmMainRmv);
  QVERIFY(bar->tbtnClip->isVisible() && !bar->tbtnChain->isVisible() && !bar->tbtnEffects->isVisible() &&
          !bar->tbtnAddClone->isVisible());
  QCOMPARE(bar->tbtnConvert->toolTip(), QStringLiteral("开始转换所选项"));
  QVERIFY(bar->lblTipInfo->font().bold() && bar->lblTipInfo1->font().bold());
  QVERIFY(bar->lblTipInfo1->text().startsWith(QStringLiteral("小提示：按住[Ctrl]或[Shift]")));
  // Buttons follow their command's state.
  QVERIFY(!bar->tbtnStop->isEnabled());
  w.actCvtStop->setEnabled(true);
  QVERIFY(bar->tbtnStop->isEnabled());
  w.actCvtStop->setEnabled(false);
}

void TestMainCommands::disabledCommandsDoNothing() {
  MainFixture f;
  TMainApp &w = *f.window;
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem- ClearAll- ItemProperty- SelectAll+ UnSelect+ "
                                     "Convert- CvtPause- CvtStop- Clip-"));
  MessageBoxWatcher boxes(QMessageBox::Yes);
  // The stop command asks before it stops; disabled, it asks nothing from
  // its tool button, its menu item or a direct trigger.
  auto *bar = qobject_cast<TToolBarFrm *>(w.FToolBar);
  bar->tbtnStop->click();
  w.findChild<QAction *>(QStringLiteral("mnItemCvtStop"))->trigger();
  w.TriggerAction(QStringLiteral("actCvtStop"));
  w.actCvtPause->trigger();
  QTest::qWait(200);
  QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('|')));
  QCOMPARE(w.PauseIconIndex(), 6);
  QVERIFY(!f.list->FConverting);
}

void TestMainCommands::enablingAfterAddFilesAndSelection() {
  MainFixture f;
  TMainApp &w = *f.window;
  f.AddThroughDialog({"video.mp4", "video.avi"}, 2);
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem- ClearAll+ ItemProperty- SelectAll+ UnSelect+ "
                                     "Convert- CvtPause- CvtStop- Clip-"));
  // A cancelled dialog changes nothing.
  {
    QTimer::singleShot(300, w.dlgOpenMain, [&] { w.dlgOpenMain->reject(); });
    w.actAddFile->trigger();
    f.WaitRows(2);
  }
  // A row made current without a profile: the item commands, not convert.
  QTest::mousePress(f.list->Row(0), Qt::LeftButton);
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem+ ClearAll+ ItemProperty+ SelectAll+ UnSelect+ "
                                     "Convert- CvtPause- CvtStop- Clip+"));
  QVERIFY(w.actEffect->isEnabled());
  // Picking a profile for the current item enables convert.
  TProfile *profile = f.CatalogProfile();
  QVERIFY(profile);
  w.FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(profile);
  QVERIFY(w.actConvert->isEnabled());
  // No current item: the item commands and convert go off, select all stays.
  w.actUnSelect->trigger();
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem- ClearAll+ ItemProperty- SelectAll+ UnSelect- "
                                     "Convert- CvtPause- CvtStop- Clip-"));
  // The clear command through the remove drop-down menu.
  w.pmMainRmv->findChild<QAction *>(QStringLiteral("pmItemClearAll"))->trigger();
  QCOMPARE(f.list->RowCount(), 0);
}

void TestMainCommands::addFolderTakesTheTreeAndEnablesClear() {
  MainFixture f;
  TMainApp &w = *f.window;
  const QString folder = TestEnv::NewTempDir();
  QVERIFY(QDir(folder).mkdir("sub"));
  QVERIFY(QFile::copy(TestEnv::Fixture("video.mp4"), folder + "/clip.mp4"));
  QVERIFY(QFile::copy(TestEnv::Fixture("audio.mp3"), folder + "/sub/tone.mp3"));
  QVERIFY(QFile::copy(TestEnv::Fixture("notmedia.txt"), folder + "/sub/readme.txt"));
  FileDialogAnswer answer({folder});
  w.actAddDic->trigger();
  QVERIFY(answer.Answered);
  f.WaitRows(2);
  QStringList names;
  for (TVidoeItemFrm *row : f.list->Rows()) names << row->Item()->FileName;
  names.sort();
  QCOMPARE(names, QStringList({"clip.mp4", "tone.mp3"}));
  // Like the add-files command, the folder command enables clear.
  QVERIFY(w.actClearAll->isEnabled());
  QVERIFY(w.actSelectAll->isEnabled());
  w.findChild<QAction *>(QStringLiteral("mnItemClearAll"))->trigger();
  QCOMPARE(f.list->RowCount(), 0);
}

void TestMainCommands::enablingDuringAndAfterARun() {
  MainFixture f;
  TMainApp &w = *f.window;
  f.AddThroughDialog({"video.mp4", "long.mp4"}, 2);
  // Only video.mp4 (the second row: the rows come in natural order) takes
  // part in the run.
  TVidoeItemFrm *inRun = f.list->Row(1);
  TVidoeItemFrm *outside = f.list->Row(0);
  QCOMPARE(inRun->Item()->FileName, QStringLiteral("video.mp4"));
  QTest::mousePress(inRun, Qt::LeftButton);
  w.FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(f.CatalogProfile());
  f.StartRun();
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem- ClearAll- ItemProperty+ SelectAll+ UnSelect+ "
                                     "Convert- CvtPause+ CvtStop+ Clip+"));
  // Pressing a row that does not convert: remove, effects and information
  // come back, convert stays off during the run.
  QTest::mousePress(outside, Qt::LeftButton, Qt::ControlModifier);
  QCOMPARE(PfDataAdapter->CurrentMedia, outside->Item());
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem+ ClearAll- ItemProperty+ SelectAll+ UnSelect+ "
                                     "Convert- CvtPause+ CvtStop+ Clip+"));
  outside->Item()->Profile = f.CatalogProfile();
  QTest::mousePress(outside, Qt::LeftButton, Qt::ControlModifier);   // off again
  QTest::mousePress(outside, Qt::LeftButton, Qt::ControlModifier);   // and on: has a profile now
  QVERIFY(!w.actConvert->isEnabled());
  f.WaitRunEnd();
  QCOMPARE(inRun->StatusCode(), int(stFinished));
  QCOMPARE(States(w).section(' ', 3, 3), QStringLiteral("ClearAll+"));
  QVERIFY(!w.actConvert->isEnabled() && !w.actCvtPause->isEnabled() && !w.actCvtStop->isEnabled());
  QCOMPARE(QDir(f.output).entryList(QDir::Files).size(), 1);
}

void TestMainCommands::stopAnsweredNoThenYes() {
  MainFixture f;
  TMainApp &w = *f.window;
  f.AddThroughDialog({"long.mp4"}, 1);
  f.SelectAllWithProfile();
  f.StartRun();
  w.actCvtPause->trigger();   // keeps the run from ending before the questions
  const QString before = States(w);
  {
    MessageBoxWatcher no(QMessageBox::No);
    w.actCvtStop->trigger();
    QCOMPARE(no.Texts, QStringList({QStringLiteral("确定要停止所有转换中的任务吗？")}));
  }
  QCOMPARE(States(w), before);
  QVERIFY(f.list->FConverting);
  {
    MessageBoxWatcher yes(QMessageBox::Yes);
    qobject_cast<TToolBarFrm *>(w.FToolBar)->tbtnStop->click();
    QCOMPARE(yes.Texts.size(), 1);
  }
  f.WaitRunEnd();
  QCOMPARE(f.list->Row(0)->StatusCode(), int(stStopped));
  QCOMPARE(PfDataAdapter->CurrentMedia, nullptr);
  QCOMPARE(States(w), QStringLiteral("AddFile+ AddDic+ RmvItem- ClearAll+ ItemProperty- SelectAll+ UnSelect- "
                                     "Convert- CvtPause- CvtStop- Clip-"));
}

void TestMainCommands::pauseThenStopLeavesTheNextRunUnpaused() {
  MainFixture f;
  TMainApp &w = *f.window;
  f.AddThroughDialog({"long.mp4"}, 1);
  TVidoeItemFrm *row = f.list->Row(0);
  f.SelectAllWithProfile();
  f.StartRun();
  w.actCvtPause->trigger();
  QCOMPARE(w.PauseIconIndex(), 10);
  QCOMPARE(row->StatusCode(), int(stPaused));
  {
    MessageBoxWatcher yes(QMessageBox::Yes);
    w.actCvtStop->trigger();
  }
  f.WaitRunEnd();
  QCOMPARE(w.PauseIconIndex(), 6);    // the run's end takes the paused state with it

  f.SelectAllWithProfile();
  f.StartRun();
  QCOMPARE(w.PauseIconIndex(), 6);
  QTRY_COMPARE_WITH_TIMEOUT(row->StatusCode(), int(stConverting), 60000);
  w.actCvtPause->trigger();           // the first press pauses
  QCOMPARE(w.PauseIconIndex(), 10);
  QCOMPARE(row->StatusCode(), int(stPaused));
  w.actCvtPause->trigger();
  QCOMPARE(w.PauseIconIndex(), 6);
  QCOMPARE(row->StatusCode(), int(stResumed));
  QVERIFY(f.list->FConverting);
}

// The panel shows the run's overall progress while it goes; the failed row's
// reason is in the media information window; the log window, opened from
// the menu, has the run's lines.
void TestMainCommands::runShowsItsProgressAndAFailureKeepsItsReason() {
  MainFixture f;
  TMainApp &w = *f.window;
  f.AddThroughDialog({"long.mp4", "silent.mp4"}, 2);
  TVidoeItemFrm *failing = f.list->Row(1);
  QCOMPARE(failing->Item()->FileName, QStringLiteral("silent.mp4"));
  f.SelectAllWithProfile();
  failing->Item()->OutExt = QStringLiteral("mp3");   // video only into MP3: fails as it starts
  f.list->FFEncoder->SetProgressInterval(100);
  QStringList shown;
  QObject scope;   // the connection captures locals: it ends with them
  connect(f.list, &TVideoListFrm::RunProgress, &scope, [&] { shown << f.panel->sprgrsbrRun->text(); });
  MessageBoxWatcher boxes;
  f.StartRun();
  QVERIFY(f.panel->sprgrsbrRun->isVisibleTo(f.panel));
  f.WaitRunEnd();
  QVERIFY(!f.panel->sprgrsbrRun->isVisibleTo(f.panel));
  QVERIFY(shown.size() > 1);
  const QRegularExpression format(QStringLiteral("^总进度 \\d+%   已用 \\d\\d:\\d\\d:\\d\\d   剩余 (\\d\\d:\\d\\d:\\d\\d|--:--:--)$"));
  for (const QString &text : shown) QVERIFY2(format.match(text).hasMatch(), qPrintable(text));
  QCOMPARE(boxes.Texts.size(), 1);
  const QString reason = boxes.Texts.first();

  QTest::mouseClick(failing->imgSlit, Qt::LeftButton);   // the row's information picture
  QVERIFY(w.FItmDetail && w.FItmDetail->isVisible());
  QVERIFY(w.FItmDetail->mmoMdInfo->toPlainText().endsWith(QStringLiteral("转换失败: ") + reason));
  QCOMPARE(failing->lblStatu->toolTip(), QStringLiteral("转换失败: ") + reason);

  auto *item = w.findChild<QAction *>(QStringLiteral("mnItemLogWindow"));
  QVERIFY(item);
  item->trigger();
  auto *log = w.findChild<TLogWindowFM *>();
  QVERIFY(log && log->isVisible());
  const QString text = log->mmoLogHistory->toPlainText();
  QVERIFY(text.contains(QStringLiteral("开始转换: 2 个文件")));
  QVERIFY(text.contains(QStringLiteral("转换结束: 成功 1 个, 失败 1 个")));
}

void TestMainCommands::helpEntriesOpenTheirAddresses() {
  MainFixture f;
  QList<QUrl> opened;
  UnitLinks::SetShellOpener([&](const QUrl &url) { opened << url; });
  f.window->actHelpOnline->trigger();
  f.window->actContactUs->trigger();
  f.window->findChild<QAction *>(QStringLiteral("mnItemAboutUs"))->trigger();
  UnitLinks::SetShellOpener({});
  QCOMPARE(opened.size(), 3);
  QVERIFY(opened[0].isLocalFile());
  QVERIFY2(QFileInfo::exists(opened[0].toLocalFile()), qPrintable(opened[0].toString()));   // shipped guide
  QCOMPARE(opened[1], UnitLinks::ContactPage());
  QCOMPARE(opened[2], UnitLinks::ContactPage());
  // About and feedback: the guide's own section, no placeholder address.
  QVERIFY(opened[1].isLocalFile());
  QCOMPARE(opened[1].fragment(), QStringLiteral("about"));
  QFile guide(opened[1].toLocalFile());
  QVERIFY(guide.open(QIODevice::ReadOnly));
  QVERIFY(guide.readAll().contains("id=\"about\""));

}

void TestMainCommands::chooserPlacedAboveThePanelOrBesideTheRow() {
  MainFixture f;
  TMainApp &w = *f.window;
  // From the control panel: 4 pixels left of the profile box, its bottom 4
  // pixels above the box, then kept inside the screen's available area.
  f.panel->btnOpenCvtWnd->click();
  QWidget *chooser = w.FFloatConvert;
  QVERIFY(chooser && chooser->isVisible());
  const QRect available = chooser->screen()->availableGeometry();
  auto onScreen = [&](const QPoint &asked) {
    return TFloatConvertForm::PlaceInside(available, asked, chooser->size());
  };
  const QPoint box = f.panel->edtProfileName->mapToGlobal(QPoint(0, 0));
  QCOMPARE(chooser->pos(), onScreen(QPoint(box.x() - 4, box.y() - chooser->height() - 4)));
  chooser->hide();
  // From a row's profile picture: where the row says.
  f.list->AddFiles({TestEnv::Fixture("video.mp4")});
  f.WaitRows(1);
  QLabel *picture = f.list->Row(0)->imgProfile;
  QTest::mousePress(picture, Qt::LeftButton);
  QTest::mouseRelease(picture, Qt::LeftButton);
  QTRY_VERIFY(chooser->isVisible());
  QVERIFY(w.FPopupFromItem);
  QCOMPARE(w.FFloatConvert, chooser);   // created once and kept
  QCOMPARE(chooser->pos(), onScreen(QPoint(w.FPopupLeft, w.FPopupTop)));
  QCOMPARE(w.FPopupLeft, picture->mapToGlobal(QPoint(picture->width(), 0)).x());
  chooser->hide();
}

void TestMainCommands::trimCommandDetachesThePreviewWhileEditing() {
  MainFixture f;
  TMainApp &w = *f.window;
  auto *preview = qobject_cast<TPlayControlFrm *>(w.FPlayControl);
  QVERIFY(preview);
  f.list->AddFiles({TestEnv::Fixture("video.mp4")});
  f.WaitRows(1);
  TVidoeItemFrm *row = f.list->Row(0);
  QTest::mousePress(row, Qt::LeftButton);
  QVERIFY(w.actClip->isEnabled());
  const TFFPlayer *before = preview->Player();
  int page = -1;
  bool playerWhileEditing = true;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto *editor = qobject_cast<TEffectForm *>(QApplication::activeModalWidget());
    if (!editor) return;
    poll.stop();
    page = editor->FPageIndex;
    playerWhileEditing = preview->Player() != nullptr;
    editor->reject();
  });
  poll.start(50);
  row->btnPopupEffect->click();   // the row's effect button is the trim command
  QCOMPARE(page, 0);
  QVERIFY(!playerWhileEditing);
  QVERIFY(preview->Player() && preview->Player() != before);   // a new player
  QCOMPARE(row->btnPopupEffect->toolTip(), QStringLiteral("编辑特效"));
}

QTEST_MAIN(TestMainCommands)
#include "test_main_commands.moc"
