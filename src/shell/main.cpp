// Start-up: splash, main window, skin, a second on screen, the fade, then the
// message loop.
#include "FMLoad.h"
#include "FMMain.h"
#include "UnitApplication.h"
#include "UnitIcons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {
// The skin is a style sheet in Skin/ under the working directory (the data
// folder, entered at start-up). A missing
// skin leaves the plain look.
void ActivateSkin(QApplication &app) {
  QFile skin(QDir::currentPath() + QStringLiteral("/Skin/Snow Leopard.qss"));
  if (skin.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void KeepOnScreen(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
}
}  // namespace

int main(int argc, char **argv) {
  TVConvApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("vconv"));
  app.setApplicationDisplayName(TMainApp::ProductTitle());
  app.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  app.setDesktopFileName(QStringLiteral("io.github.vconv.VConv"));
  app.setWindowIcon(UnitIcons::AppIconSet());
  TVConvApplication::LoadQtTranslations();
  // Paths are taken while the folder the user started in is still current.
  const QStringList startPaths = TVConvApplication::CommandLinePaths(app.arguments());
  TVConvApplication::EnterDataFolder(QCoreApplication::applicationDirPath());

  auto *splash = new TLoadFm;
  splash->ShowNow();
  auto *mainWindow = new TMainApp;
  ActivateSkin(app);
  KeepOnScreen(1000);
  splash->FadeOut(1000);
  delete splash;

  mainWindow->show();
  if (!startPaths.isEmpty()) mainWindow->AddMediaPaths(startPaths);
  const int rc = app.exec();
  delete mainWindow;
  return rc;
}
