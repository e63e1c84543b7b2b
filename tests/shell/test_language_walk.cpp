// Every window and dialog of the program walked in each language: in English
// no shown text may keep a Chinese character, in Chinese no shown text may be
// an English word that is not a name (format, codec, unit, file). The texts
// are those a user reads: window titles, labels, buttons, menus and actions,
// list and combo items, tool tips, headers, tab and page titles, place
// holders, progress texts and the texts of the message boxes raised on the way.
#include "EntyProfile.h"
#include "FMEffects.h"
#include "FMFloatConvert.h"
#include "FMItmDetail.h"
#include "FMLogWindow.h"
#include "FMMain.h"
#include "FRMAllParams.h"
#include "FRMCtrlPanel.h"
#include "FRMToolBar.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "TestEnv.h"
#include "UnitApplication.h"
#include "UnitFontDialog.h"
#include "UnitLanguage.h"
#include "UnitLinks.h"
#include "UnitPageBar.h"
#include "UnitPfDataAdapter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

using UnitLanguage::TLanguage;
Q_DECLARE_METATYPE(TLanguage)

namespace {

// Widgets whose texts are the user's data or the media engine's words (file
// names, paths, probe output, engine log lines): checked for Chinese left in
// English, never for English words in Chinese.
const QStringList kDataWidgets{"lblSourceName", "lblExt", "edtOutputBro", "mmoMdInfo", "mmoLog", "mmoLogHistory",
                               "cbbExtName"};


// Qt's own file and font dialogs: Qt translates them, and what they list
// (files, fonts, writing systems, the sample text) is the system's.
bool QtOwnDialog(const QWidget *w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<const QFontDialog *>(w) || qobject_cast<const QFileDialog *>(w)) return true;
  return false;
}

// Names that stay as they are in Chinese (besides acronyms): the program's
// name, keys, skins, formats, codecs, containers and players, units.
const QStringList kNames{"vconv",  "Ctrl",   "Shift",    "Space",     "Del",    "Fashion",   "Classic",
                         "Windows", "Media", "Opus",     "Vorbis",    "Ogg",    "WebM",      "Matroska",
                         "Layer",   "Flash", "Xvid",     "DivX",      "Theora", "QuickTime", "RealMedia",
                         "Web",     "qHD",   "kbps",     "fps"};

struct TShown {
  QString Where;
  QString Text;
  bool Data = false;
};

class TTextWalk {
 public:
  QList<TShown> Texts;

  void Widget(QWidget *root, const QString &window) {
    QList<QWidget *> all{root};
    all += root->findChildren<QWidget *>();
    for (QWidget *w : all) {
      if (QtOwnDialog(w)) continue;
      const QString where = window + QLatin1Char('/') + Name(w);
      FData = kDataWidgets.contains(w->objectName());
      if (w->isWindow()) Add(where + "[title]", w->windowTitle());
      Add(where + "[tip]", w->toolTip());
      if (auto *l = qobject_cast<QLabel *>(w)) Add(where, Plain(l->text()));
      if (auto *b = qobject_cast<QAbstractButton *>(w)) Add(where, b->text());
      if (auto *e = qobject_cast<QLineEdit *>(w)) {
        Add(where, e->text());
        Add(where + "[placeholder]", e->placeholderText());
      }
      if (auto *e = qobject_cast<QPlainTextEdit *>(w)) Add(where, e->toPlainText());
      if (auto *e = qobject_cast<QTextEdit *>(w)) Add(where, e->toPlainText());
      if (auto *c = qobject_cast<QComboBox *>(w))
        for (int i = 0; i < c->count(); ++i) Add(where + "[item]", c->itemText(i));
      if (auto *g = qobject_cast<QGroupBox *>(w)) Add(where, g->title());
      if (auto *t = qobject_cast<QTabBar *>(w))
        for (int i = 0; i < t->count(); ++i) Add(where + "[tab]", t->tabText(i));
      if (auto *p = qobject_cast<QProgressBar *>(w)) Add(where, p->text());
      if (auto *s = qobject_cast<QSpinBox *>(w)) Add(where, s->prefix() + s->suffix() + s->specialValueText());
      if (auto *h = qobject_cast<QHeaderView *>(w)) Header(h, where);
      else if (auto *v = qobject_cast<QAbstractItemView *>(w)) Items(v, where);
      for (QAction *a : w->actions()) Action(a, where);
    }
  }

  void Add(const QString &where, const QString &text) {
    if (!text.trimmed().isEmpty()) Texts.append({where, text, FData});
  }

 private:
  bool FData = false;      // of the widget being walked
  static QString Name(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  }
  static QString Plain(const QString &text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
  }
  void Action(QAction *a, const QString &where) {
    const QString name = where + "/" + (a->objectName().isEmpty() ? QStringLiteral("action") : a->objectName());
    Add(name, a->text());
    if (a->toolTip() != a->text()) Add(name + "[tip]", a->toolTip());
  }
  // The chooser's lists draw their items themselves: a category by the name
  // in its tool tip, a profile by its names and description.
  void ChooserItems(const QAbstractItemModel *m, const QString &where) {
    for (int r = 0; r < m->rowCount(); ++r) {
      const QModelIndex i = m->index(r, 0);
      Add(where + "[item]", m->data(i, Qt::ToolTipRole).toString());
      if (const auto *p = static_cast<const TProfile *>(m->data(i, Qt::UserRole).value<void *>())) {
        Add(where + "[profile]", p->Name);
        Add(where + "[profile]", p->FullName);
        Add(where + "[profile]", p->Desc);
      }
    }
  }
  void Header(QHeaderView *h, const QString &where) {
    if (!h->model()) return;
    for (int i = 0; i < h->count(); ++i)
      Add(where + "[header]", h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString());
  }
  void Items(QAbstractItemView *v, const QString &where) {
    const QAbstractItemModel *m = v->model();
    if (!m) return;
    if (v->objectName() == QLatin1String("lstCatelog") || v->objectName() == QLatin1String("lstProfiles"))
      return ChooserItems(m, where);
    for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
      for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
        const QModelIndex i = m->index(r, c, v->rootIndex());
        Add(where + "[item]", m->data(i, Qt::DisplayRole).toString());
        Add(where + "[item tip]", m->data(i, Qt::ToolTipRole).toString());
      }
  }
};

bool HasChinese(const QString &text) {
  static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(cjk);
}

// English words of three letters or more that are no name: not part of a
// file name or a number-and-unit, not in the list of names.
QStringList EnglishWords(const QString &text) {
  static const QRegularExpression word(QStringLiteral("(?<![\\w.])[A-Za-z]{3,}(?![\\w.])"));
  static const QRegularExpression path(QStringLiteral("\\S*/\\S*"));
  QStringList words;
  for (auto it = word.globalMatch(QString(text).remove(path)); it.hasNext();) {
    const QString w = it.next().captured();
    const bool acronym = w == w.toUpper();   // AAC, FLAC, VCD: format and codec names
    if (!acronym && !kNames.contains(w)) words << w;
  }
  return words;
}

// Answers each message box as it shows, keeping its texts.
class TBoxAnswer : public QObject {
 public:
  TBoxAnswer(TTextWalk &walk, QMessageBox::StandardButton button) : FWalk(walk), FButton(button) {
    connect(&FTimer, &QTimer::timeout, this, &TBoxAnswer::Poll);
    FTimer.start(30);
  }
  int Seen = 0;

 private:
  void Poll() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *box = qobject_cast<QMessageBox *>(w);
      if (!box || !box->isVisible()) continue;
      ++Seen;
      FWalk.Widget(box, QStringLiteral("message box"));
      QAbstractButton *b = box->button(FButton);
      if (!b) b = box->defaultButton();
      if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
      if (b) b->click();
      else box->done(0);
    }
  }
  TTextWalk &FWalk;
  QMessageBox::StandardButton FButton;
  QTimer FTimer;
};

}  // namespace

class TestLanguageWalk : public QObject {
  Q_OBJECT
 private slots:
  void everyWindowSpeaksOneLanguage_data();
  void everyWindowSpeaksOneLanguage();
  void badLanguageOptionEndsBeforeAnyWindow_data();
  void badLanguageOptionEndsBeforeAnyWindow();
  void translationIsComplete();
  void languageOptionIsNoPath_data();
  void languageOptionIsNoPath();

 private:
  void Walk(TTextWalk &walk);
  void WalkEffectsEditor(TMainApp &w, TVidoeItemFrm *row, TTextWalk &walk);
  void WalkRun(TMainApp &w, TTextWalk &walk);
  void RaiseRefusals(TMainApp &w);
};

void TestLanguageWalk::everyWindowSpeaksOneLanguage_data() {
  QTest::addColumn<TLanguage>("language");
  // English first: Qt's own Chinese texts, once loaded, stay for the process.
  QTest::newRow("English") << TLanguage::English;
  QTest::newRow("Chinese") << TLanguage::Chinese;
}

void TestLanguageWalk::everyWindowSpeaksOneLanguage() {
  QFETCH(TLanguage, language);
  // As the program starts: Qt's own Chinese texts (the message boxes'
  // buttons) come with Chinese only.
  QString error;
  QVERIFY(TVConvApplication::ChooseLanguage({"vconv", "--lang", UnitLanguage::Code(language)}, error));
  QCOMPARE(UnitLanguage::Current(), language);
  TTextWalk walk;
  Walk(walk);
  if (QTest::currentTestFailed()) return;
  QVERIFY(walk.Texts.size() > 100);
  QStringList faults;
  for (const TShown &shown : walk.Texts) {
    if (language == TLanguage::English && HasChinese(shown.Text)) faults << shown.Where + ": " + shown.Text;
    if (language == TLanguage::Chinese && !shown.Data && !EnglishWords(shown.Text).isEmpty())
      faults << shown.Where + ": " + shown.Text + "  <" + EnglishWords(shown.Text).join(' ') + ">";
  }
  faults.removeDuplicates();
  for (const QString &fault : faults) qInfo().noquote() << fault;   // the message of a failure is cut short
  QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 texts in the wrong language").arg(faults.size())));
}

void TestLanguageWalk::Walk(TTextWalk &walk) {
  TMainApp w;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  auto *list = qobject_cast<TVideoListFrm *>(w.FVideoList);
  auto *panel = qobject_cast<TCtrlPanelFrm *>(w.FCtrlPanel);
  auto *params = qobject_cast<TAllParamsFrm *>(w.FAllParams);
  QVERIFY(list && panel && params);
  panel->edtOutputBro->setText(TestEnv::NewTempDir());
  walk.Widget(&w, "main window, empty");
  TBoxAnswer boxes(walk, QMessageBox::Yes);
  RaiseRefusals(w);

  list->AddFiles({TestEnv::Fixture("video.mp4")});
  QTRY_VERIFY_WITH_TIMEOUT(!list->Adding() && list->RowCount() == 1, 60000);
  TVidoeItemFrm *row = list->Row(0);
  QTest::mousePress(row, Qt::LeftButton);
  // The chooser, opened from the control panel; a profile as it picks one.
  panel->btnOpenCvtWnd->click();
  QVERIFY(w.FFloatConvert && w.FFloatConvert->isVisible());
  const auto &categories = PfDataAdapter->DataService->General->Categories;
  QVERIFY(!categories.empty());
  auto *chooser = qobject_cast<TFloatConvertForm *>(w.FFloatConvert);
  QVERIFY(chooser);
  for (const auto &category : categories) {
    chooser->ShowCategory(category->Name);
    walk.Widget(chooser, "profile chooser, " + category->Name);
  }
  const auto *profiles = PfDataAdapter->FindCategoryProfiles(categories.front()->Name);
  QVERIFY(profiles && !profiles->empty());
  w.FPopupFromItem = false;
  PfDataAdapter->SetCurrentProfile(profiles->front().get());
  w.FFloatConvert->hide();
  for (int i = 0; i < params->sfrmbrParams->PageCount(); ++i) params->sfrmbrParams->OpenPage(i);
  walk.Widget(&w, "main window, a row");

  QTest::mouseClick(row->imgSlit, Qt::LeftButton);
  QVERIFY(w.FItmDetail && w.FItmDetail->isVisible());
  walk.Widget(w.FItmDetail, "information window");
  w.FItmDetail->hide();

  WalkEffectsEditor(w, row, walk);
  WalkRun(w, walk);

  auto *logItem = w.findChild<QAction *>(QStringLiteral("mnItemLogWindow"));
  QVERIFY(logItem);
  logItem->trigger();
  auto *log = w.findChild<TLogWindowFM *>();
  QVERIFY(log && log->isVisible());
  walk.Widget(log, "log window");
  walk.Widget(&w, "main window, after the run");
  QTRY_VERIFY_WITH_TIMEOUT(boxes.Seen >= 5, 20000);
  QVERIFY(w.close());
}

// The editor is modal: it is walked from inside its own loop, page by page,
// with its font dialog.
void TestLanguageWalk::WalkEffectsEditor(TMainApp &w, TVidoeItemFrm *row, TTextWalk &walk) {
  bool walked = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto *editor = qobject_cast<TEffectForm *>(QApplication::activeModalWidget());
    if (!editor) return;
    poll.stop();
    for (int page = 0; page < editor->lTSPageEffect->count(); ++page) {
      editor->lTSPageEffect->setCurrentIndex(page);
      walk.Widget(editor, QStringLiteral("effects editor, page %1").arg(page));
    }
    editor->dlgFontWMText->show();
    walk.Widget(editor->dlgFontWMText, "font dialog");
    editor->dlgFontWMText->hide();
    walked = true;
    editor->reject();
  });
  poll.start(50);
  QVERIFY(w.actClip->isEnabled());
  row->btnPopupEffect->click();
  QVERIFY(walked);
}

// A paused run: the rows' and the panel's run texts, the refusals to remove
// a converting row and to close, the question before stopping.
void TestLanguageWalk::WalkRun(TMainApp &w, TTextWalk &walk) {
  auto *list = qobject_cast<TVideoListFrm *>(w.FVideoList);
  w.actSelectAll->trigger();
  qobject_cast<TToolBarFrm *>(w.FToolBar)->tbtnConvert->click();
  QVERIFY(list->FConverting);
  w.actCvtPause->trigger();
  walk.Widget(&w, "main window, paused");
  QTest::keyClick(&w, Qt::Key_Delete);
  QVERIFY(!w.close());
  w.actCvtStop->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!list->FConverting, 120000);
}

// A missing output folder; a guide no program opens.
void TestLanguageWalk::RaiseRefusals(TMainApp &w) {
  auto *panel = qobject_cast<TCtrlPanelFrm *>(w.FCtrlPanel);
  const QString folder = panel->edtOutputBro->text();
  panel->edtOutputBro->setText(folder + "/missing/folder");
  panel->edtOutputBroChange();
  QCOMPARE(panel->edtOutputBro->text(), folder);
  UnitLinks::SetFailingShellOpener([](const QUrl &) {});
  w.actHelpOnline->trigger();
  UnitLinks::SetShellOpener({});
}

void TestLanguageWalk::badLanguageOptionEndsBeforeAnyWindow_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("unknown language") << QStringList{"--lang", "fr"};
  QTest::newRow("no value") << QStringList{"--lang"};
  QTest::newRow("empty value, with a file") << QStringList{"--lang=", TestEnv::Fixture("video.mp4")};
}

void TestLanguageWalk::badLanguageOptionEndsBeforeAnyWindow() {
  QFETCH(QStringList, arguments);
  QProcess p;
  // Qt's own start-up notes stay out of the program's error output.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString runtime = TestEnv::NewTempDir();
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  env.insert("XDG_RUNTIME_DIR", runtime);
  p.setProcessEnvironment(env);
  p.start(TestEnv::AppDir() + "/vconv", arguments);
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 2);
  const QString error = QString::fromUtf8(p.readAllStandardError());
  QVERIFY2(error.endsWith('\n') && error.count('\n') == 1 && error.contains("--lang"), qPrintable(error));
}

// Every text of the windows has its English: none is left unfinished.
void TestLanguageWalk::translationIsComplete() {
  QFile ts(TestEnv::SourceDir() + "/translations/vconv_en.ts");
  QVERIFY(ts.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(ts.readAll());
  QVERIFY(xml.contains("<message>"));
  QStringList unfinished;
  static const QRegularExpression entry(QStringLiteral("<source>([^<]*)</source>\\s*<translation type=\"unfinished\""));
  for (auto it = entry.globalMatch(xml); it.hasNext();) unfinished << it.next().captured(1);
  QVERIFY2(unfinished.isEmpty(), qPrintable(unfinished.join('\n')));
}

void TestLanguageWalk::languageOptionIsNoPath_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("paths");
  QTest::newRow("option and value") << QStringList{"vconv", "--lang", "en", "a.mp4"} << QStringList{"a.mp4"};
  QTest::newRow("joined") << QStringList{"vconv", "b.mkv", "--lang=zh"} << QStringList{"b.mkv"};
  QTest::newRow("a file named en") << QStringList{"vconv", "en"} << QStringList{"en"};
}

void TestLanguageWalk::languageOptionIsNoPath() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, paths);
  QStringList expected;
  for (const QString &p : paths) expected << QDir::current().absoluteFilePath(p);
  QCOMPARE(TVConvApplication::CommandLinePaths(arguments), expected);
}

QTEST_MAIN(TestLanguageWalk)
#include "test_language_walk.moc"
