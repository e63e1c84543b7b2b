// The control panel: the output folder box with its refusal rule, creating
// the default folder, opening the folder, the profile box, and the log box.
#include "FMLogWindow.h"
#include "FMMain.h"
#include "FRMCtrlPanel.h"
#include "MessageBoxWatcher.h"
#include "TestEnv.h"
#include "UnitLinks.h"
#include "UnitLogHistory.h"
#include "UnitPfDataAdapter.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
const QString kPathError = QStringLiteral("路径不存在或发生错误!");

// A hub without catalog and a panel on it, as the main window makes them.
struct PanelFixture {
  explicit PanelFixture(const QString &outputFolder) {
    PfDataAdapter = new TPfDataAdapter(false);
    PfDataAdapter->SetOutputFolder(outputFolder);
  }
  void Create() { panel = std::make_unique<TCtrlPanelFrm>(nullptr); }
  ~PanelFixture() {
    panel.reset();
    delete PfDataAdapter;
    PfDataAdapter = nullptr;
  }
  std::unique_ptr<TCtrlPanelFrm> panel;
};

// Answers the folder picker of the browse button with a folder.
void AnswerFolderDialog(const QString &folder) {
  QTimer::singleShot(100, [folder] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      if (!dialog || !dialog->isVisible()) continue;
      dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(folder);
      static_cast<QDialog *>(dialog)->accept();
      return;
    }
    AnswerFolderDialog(folder);   // not up yet
  });
}
}  // namespace

class TestCtrlPanel : public QObject {
  Q_OBJECT
 private slots:
  void defaultFolderIsCreatedOrReported_data();
  void defaultFolderIsCreatedOrReported();
  void folderBoxChecksWhenEditingEnds_data();
  void folderBoxChecksWhenEditingEnds();
  void folderBoxTakesPastedAndBrowsedFolders();
  void openFolderButton();
  void logAppendsAndReplaces();
  void logWindowKeepsTheWholeSession();
  void profileBoxFollowsItemAndProfile();
  void profileBoxOpensTheChooserCommand();
};

void TestCtrlPanel::defaultFolderIsCreatedOrReported_data() {
  QTest::addColumn<QString>("relative");
  QTest::addColumn<bool>("created");
  QTest::newRow("parent exists") << "Video Converter" << true;
  QTest::newRow("parent missing") << "missing/Video Converter" << false;
}

void TestCtrlPanel::defaultFolderIsCreatedOrReported() {
  QFETCH(QString, relative);
  QFETCH(bool, created);
  const QString folder = TestEnv::NewTempDir() + "/" + relative;
  PanelFixture f(folder);
  MessageBoxWatcher boxes;
  f.Create();
  QCOMPARE(QFileInfo(folder).isDir(), created);
  QCOMPARE(f.panel->edtOutputBro->text(), folder);
  QCOMPARE(PfDataAdapter->OutputFolder, folder);   // kept even when missing
  QTest::qWait(100);
  QCOMPARE(boxes.Texts, created ? QStringList() : QStringList({kPathError}));
}

void TestCtrlPanel::folderBoxChecksWhenEditingEnds_data() {
  QTest::addColumn<QString>("typed");    // "<new>": a folder that exists, "<new>/zq": one that does not
  QTest::addColumn<QString>("ending");   // "enter", "focus" or "browse"
  QTest::addColumn<bool>("taken");
  QTest::newRow("folder typed, Enter") << "<new>" << "enter" << true;
  QTest::newRow("folder typed, focus leaves") << "<new>" << "focus" << true;
  QTest::newRow("missing folder, Enter") << "<new>/zq" << "enter" << false;
  QTest::newRow("missing folder, focus leaves") << "<new>/zq" << "focus" << false;
  QTest::newRow("emptied, Enter") << "" << "enter" << false;
  QTest::newRow("missing folder typed, then browsed") << "<new>/zq" << "browse" << true;
}

// Typing letter by letter asks nothing on the way; the path is checked when
// the editing ends. A missing folder is refused then with the message, and
// the previous folder comes back.
void TestCtrlPanel::folderBoxChecksWhenEditingEnds() {
  QFETCH(QString, typed);
  QFETCH(QString, ending);
  QFETCH(bool, taken);
  const QString start = TestEnv::NewTempDir();
  const QString fresh = TestEnv::NewTempDir();
  typed.replace(QStringLiteral("<new>"), fresh);
  PanelFixture f(start);
  f.Create();
  f.panel->show();
  f.panel->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
  MessageBoxWatcher boxes;
  QLineEdit *box = f.panel->edtOutputBro;
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, typed);
  QCOMPARE(box->text(), typed);
  QVERIFY(boxes.Texts.isEmpty());
  QCOMPARE(PfDataAdapter->OutputFolder, start);
  QString expected = taken ? typed : start;
  if (ending == QLatin1String("enter")) {
    QTest::keyClick(box, Qt::Key_Return);
  } else if (ending == QLatin1String("focus")) {
    f.panel->btnOutputOpen->setFocus();
    QTRY_VERIFY(!box->hasFocus());
  } else {
    const QString browsed = TestEnv::NewTempDir();
    AnswerFolderDialog(browsed);
    f.panel->btnOutputBrowse->click();
    expected = browsed;
  }
  QTest::qWait(100);
  QCOMPARE(box->text(), expected);
  QCOMPARE(PfDataAdapter->OutputFolder, expected);
  // A missing folder typed before browsing is dropped unasked: the browsed one replaces it.
  const bool refused = !taken;
  QCOMPARE(boxes.Texts, refused ? QStringList({kPathError}) : QStringList());
}

void TestCtrlPanel::folderBoxTakesPastedAndBrowsedFolders() {
  PanelFixture f(TestEnv::NewTempDir());
  f.Create();
  MessageBoxWatcher boxes;
  const QString pasted = TestEnv::NewTempDir();
  f.panel->edtOutputBro->selectAll();
  f.panel->edtOutputBro->insert(pasted);   // one change, as a paste is
  QCOMPARE(f.panel->edtOutputBro->text(), pasted);
  // Taken when the editing ends.
  QTest::keyClick(f.panel->edtOutputBro, Qt::Key_Return);
  QCOMPARE(PfDataAdapter->OutputFolder, pasted);

  const QString browsed = TestEnv::NewTempDir() + "/中文 目录";
  QVERIFY(QDir().mkpath(browsed));
  AnswerFolderDialog(browsed);
  f.panel->btnOutputBrowse->click();
  QCOMPARE(f.panel->edtOutputBro->text(), browsed);
  QCOMPARE(PfDataAdapter->OutputFolder, browsed);
  QVERIFY(boxes.Texts.isEmpty());
}

void TestCtrlPanel::openFolderButton() {
  const QString folder = TestEnv::NewTempDir() + "/out";
  QVERIFY(QDir().mkpath(folder));
  PanelFixture f(folder);
  f.Create();
  QList<QUrl> opened;
  UnitLinks::SetShellOpener([&](const QUrl &url) { opened << url; });
  MessageBoxWatcher boxes;
  f.panel->btnOutputOpen->click();
  QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(folder)}));
  // The folder vanished after it was entered.
  QVERIFY(QDir(folder).removeRecursively());
  f.panel->btnOutputOpen->click();
  UnitLinks::SetShellOpener({});
  QCOMPARE(opened.size(), 1);
  QCOMPARE(boxes.Texts, QStringList({kPathError}));
}

void TestCtrlPanel::logAppendsAndReplaces() {
  PanelFixture f(TestEnv::NewTempDir());
  PfDataAdapter->AddLog(QStringLiteral("LibAVCodec not loaded."));   // before the panel exists
  f.Create();
  QPlainTextEdit *log = f.panel->mmoLog;
  QCOMPARE(log->toPlainText(), QStringLiteral("系统操作日志\nLibAVCodec not loaded."));
  PfDataAdapter->AddLog(QString());
  PfDataAdapter->AddLog(QStringLiteral("***文件打开失败: x"));
  PfDataAdapter->AddLog(QString());
  QCOMPARE(log->toPlainText(), QStringLiteral("系统操作日志\nLibAVCodec not loaded.\n\n***文件打开失败: x\n"));
  // The empty line that closes the form does not push the error out of view.
  QCOMPARE(log->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("***文件打开失败: x"));
  PfDataAdapter->SetLogText(QStringLiteral("截图已保存"));
  QCOMPARE(log->toPlainText(), QStringLiteral("截图已保存"));
  PfDataAdapter->AddLog(QStringLiteral("#1234.5: next"));
  QCOMPARE(log->toPlainText(), QStringLiteral("截图已保存\n#1234.5: next"));
  QVERIFY(log->isReadOnly());
  // One line high: the newest line is the one in view.
  QCOMPARE(log->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("#1234.5: next"));
}

// The log box shows the newest line; the log window, opened from the box,
// has every line of the session, the engine's chatter too, and follows new
// lines; its text can be selected and copied.
void TestCtrlPanel::logWindowKeepsTheWholeSession() {
  PanelFixture f(TestEnv::NewTempDir());
  f.Create();
  QWidget owner;
  f.panel->setParent(&owner);
  owner.show();
  PfDataAdapter->AddLog(QStringLiteral("first line"));
  PfDataAdapter->SetLogText(QStringLiteral("截图成功: /tmp/x.jpg"));
  LogHistory::Append(QStringLiteral("#7.5: [aac @ 0x1] Qavg: 120.5"));
  QVERIFY(!f.panel->mmoLog->toPlainText().contains(QStringLiteral("Qavg")));
  QVERIFY(f.panel->btnPopupLogFile->isVisibleTo(f.panel.get()));
  QTest::mouseClick(f.panel->btnPopupLogFile, Qt::LeftButton);
  auto *window = owner.findChild<TLogWindowFM *>();
  QVERIFY(window && window->isVisible());
  QStringList lines = window->mmoLogHistory->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.mid(lines.size() - 3),
           (QStringList{"first line", QStringLiteral("截图成功: /tmp/x.jpg"), "#7.5: [aac @ 0x1] Qavg: 120.5"}));
  PfDataAdapter->AddLog(QStringLiteral("a later line"));
  QVERIFY(window->mmoLogHistory->toPlainText().endsWith(QStringLiteral("\na later line")));
  // A second opening brings up the same window.
  QTest::mouseClick(f.panel->btnPopupLogFile, Qt::LeftButton);
  QCOMPARE(owner.findChildren<TLogWindowFM *>().size(), 1);
  QVERIFY(window->mmoLogHistory->isReadOnly());
  window->mmoLogHistory->selectAll();
  window->mmoLogHistory->copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), window->mmoLogHistory->toPlainText());
  f.panel->setParent(nullptr);
}

void TestCtrlPanel::profileBoxFollowsItemAndProfile() {
  PanelFixture f(TestEnv::NewTempDir());
  f.Create();
  QLineEdit *box = f.panel->edtProfileName;
  TProfile profile;
  profile.FullName = QStringLiteral("MP4 - H.264 视频");
  TMediaInfo item;
  PfDataAdapter->SetCurrentMedia(&item);
  QCOMPARE(box->text(), QStringLiteral("请为媒体文件选择转换方案"));
  item.Profile = &profile;
  PfDataAdapter->SetCurrentMedia(&item);
  QCOMPARE(box->text(), profile.FullName);
  PfDataAdapter->SetCurrentMedia(nullptr);
  QCOMPARE(box->text(), QString());
  // A picked profile shows even when no row receives it.
  PfDataAdapter->SetCurrentProfile(&profile);
  QCOMPARE(box->text(), profile.FullName);
}

void TestCtrlPanel::profileBoxOpensTheChooserCommand() {
  TMainApp window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto *panel = qobject_cast<TCtrlPanelFrm *>(window.FCtrlPanel);
  QVERIFY(panel);
  QSignalSpy invoked(window.actPopupCvtWnd, &QAction::triggered);
  window.FPopupFromItem = true;
  QTest::mousePress(panel->edtProfileName, Qt::RightButton);   // any button
  QCOMPARE(invoked.size(), 1);
  QCOMPARE(window.FPopupFromItem, false);
  window.FPopupFromItem = true;
  panel->btnOpenCvtWnd->click();
  QCOMPARE(invoked.size(), 2);
  QCOMPARE(window.FPopupFromItem, false);
  window.actPopupCvtWnd->setEnabled(false);
  panel->btnOpenCvtWnd->click();
  QCOMPARE(invoked.size(), 2);
  window.close();
}

QTEST_MAIN(TestCtrlPanel)
#include "test_ctrl_panel.moc"
