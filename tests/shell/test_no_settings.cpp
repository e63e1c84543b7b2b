// The window program stores nothing between runs: after its file dialogs
// have been shown and closed, the user's home and configuration folders are
// as empty as before.
#include "FMMain.h"
#include "TestEnv.h"
#include "UnitApplication.h"
#include "UnitTools.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QTemporaryDir &Home() {
  static QTemporaryDir home;
  return home;
}

QStringList FilesUnder(const QString &root) {
  QStringList files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next().mid(root.size());
  return files;
}

// Closes the next file dialog once it shows.
void AcceptNextDialog(bool *seen) {
  QTimer::singleShot(50, [seen] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
        *seen = true;
        dialog->reject();
        return;
      }
    }
    AcceptNextDialog(seen);
  });
}
}  // namespace

class TestNoSettings : public QObject {
  Q_OBJECT
 private slots:
  void dialogsLeaveHomeClean();
};

void TestNoSettings::dialogsLeaveHomeClean() {
  const QString home = Home().path();
  {
    TMainApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool seen = false;
    AcceptNextDialog(&seen);
    window.actAddFile->trigger();
    QVERIFY(seen);
    seen = false;
    AcceptNextDialog(&seen);
    window.actAddDic->trigger();
    QVERIFY(seen);
    window.close();
  }
  // Where Qt's own settings would go: not the user's folders.
  const QString qtSettings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  QVERIFY2(!qtSettings.startsWith(home), qPrintable(qtSettings));
  QVERIFY2(FilesUnder(home).isEmpty(), qPrintable(FilesUnder(home).join(QLatin1Char(' '))));
}

int main(int argc, char **argv) {
  // The home folder and the configuration folder are fresh ones, set before
  // anything reads them.
  const QByteArray home = Home().path().toLocal8Bit();
  qputenv("HOME", home);
  qputenv("XDG_CONFIG_HOME", home + "/.config");
  qputenv("XDG_DATA_HOME", home + "/.local/share");
  qputenv("XDG_CACHE_HOME", QDir::tempPath().toLocal8Bit() + "/vconv-test-cache");
  TVConvApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("vconv"));
  TestNoSettings test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_no_settings.moc"
