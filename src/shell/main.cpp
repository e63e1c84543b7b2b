// Start-up: splash, main window, skin, a second on screen, the fade, then the
// message loop.
#include "FMLoad.h"
#include "FMMain.h"
#include "UnitApplication.h"
#include "UnitIcons.h"
#include "UnitStopSignals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {
// The skin is a style sheet in Skin/ under the working directory (the data
// folder, entered at start-up). A missing
// skin leaves the plain look.
void ActivateSkin(QApplication &app) {
  QFile skin(QDir::currentPath() + QStringLiteral("/Skin/Snow Leopard.qss"));
  if (skin.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(skin.readAll()));
}

TMainApp *MainWindow = nullptr;

void EndOnSignal(int signal) {
  if (MainWindow) MainWindow->EndOnSignal(128 + signal);
}

void KeepOnScreen(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !StopSignals::Received()) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
}
}  // namespace

int main(int argc, char **argv) {
  TVConvApplication app(argc, argv);
  QString languageError;
  if (!TVConvApplication::ChooseLanguage(app.arguments(), languageError)) {
    std::fprintf(stderr, "vconv: %s\n", qPrintable(languageError));
    return 2;
  }
  app.setApplicationName(QStringLiteral("vconv"));
  app.setApplicationDisplayName(TMainApp::ProductTitle());
  app.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  app.setDesktopFileName(QStringLiteral("io.github.vconv.VConv"));
  app.setWindowIcon(UnitIcons::AppIconSet());
  // Paths are taken while the folder the user started in is still current.
  const QStringList startPaths = TVConvApplication::CommandLinePaths(app.arguments());
  TVConvApplication::EnterDataFolder(QCoreApplication::applicationDirPath());

  StopSignals::Watch(&app, EndOnSignal);
  auto *splash = new TLoadFm;
  splash->ShowNow();
  auto *mainWindow = new TMainApp;
  MainWindow = mainWindow;
  ActivateSkin(app);
  KeepOnScreen(1000);
  if (!StopSignals::Received()) splash->FadeOut(1000);
  delete splash;

  int rc = 0;
  if (StopSignals::Received()) {
    rc = 128 + StopSignals::Received();   // before the loop runs: nothing to stop yet
  } else {
    mainWindow->show();
    if (!startPaths.isEmpty()) mainWindow->AddMediaPaths(startPaths);
    rc = app.exec();
  }
  MainWindow = nullptr;
  delete mainWindow;
  return rc;
}
