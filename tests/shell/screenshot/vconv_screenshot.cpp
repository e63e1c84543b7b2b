// Builds the main window as the program does, adds the files named on the
// command line, gives the first two rows the catalog's first profile, and
// saves a picture of the window. Used by scripts/screenshot.sh only.
#include "FMMain.h"
#include "FRMVideoItem.h"
#include "FRMVideoList.h"
#include "UnitApplication.h"
#include "UnitLanguage.h"
#include "UnitPfDataAdapter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {
// Processes events for about ms milliseconds, or until done returns true. Without done it waits
// the full time; a timeout is not reported, so the caller goes on either way.
void Settle(int ms, const std::function<bool()> &done = {}) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !(done && done())) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

// Skips categories without profiles. The pointer stays owned by the adapter's list; null means
// that no category has a profile.
TProfile *FirstProfile() {
  const auto &categories = PfDataAdapter->DataService->General->Categories;
  for (const auto &category : categories) {
    const auto *profiles = PfDataAdapter->FindCategoryProfiles(category->Name);
    if (profiles && !profiles->empty()) return profiles->front().get();
  }
  return nullptr;
}
}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QString error;
  if (!TVConvApplication::ChooseLanguage(app.arguments(), error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 2;
  }
  // With the language arguments gone, args[1] is the picture and the media start at index 2, hence
  // the minimum of 3.
  const QStringList args = UnitLanguage::WithoutLanguageArguments(app.arguments());
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: %s [--lang en|zh] OUTPUT.png MEDIA...\n", argv[0]);
    return 2;
  }
  app.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  // Looked up from the working directory; if it can't be opened, the window keeps the default
  // style.
  QFile skin(QDir::currentPath() + QStringLiteral("/Skin/Snow Leopard.qss"));
  if (skin.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(skin.readAll()));

  QStringList files;
  for (int i = 2; i < args.size(); ++i) files << args[i];

  TMainApp window;
  window.show();
  Settle(500);
  auto *list = qobject_cast<TVideoListFrm *>(window.FVideoList);
  if (!list) return 1;
  window.AddMediaPaths(files);   // as files given to the program or dropped on the list
  // Adding goes on while events are processed, so the rows are touched only after it ends or 60
  // seconds pass.
  Settle(60000, [list] { return !list->Adding(); });

  if (list->RowCount() >= 2) {
    // The plain click comes first and the Control click second, so that the second row extends the
    // selection instead of replacing it.
    list->Row(1)->MarkSelected(list->ClickRow(list->Row(1)->ItemName(), Qt::NoModifier, list->Row(1)->Item()));
    list->Row(0)->MarkSelected(list->ClickRow(list->Row(0)->ItemName(), Qt::ControlModifier, list->Row(0)->Item()));
    if (TProfile *profile = FirstProfile()) {
      window.FPopupFromItem = false;
      PfDataAdapter->SetCurrentProfile(profile);
    }
  }
  // Gives the window time to repaint before it is grabbed.
  Settle(1500);
  const QString out = args[1];
  // Saving an image does not create missing folders.
  QDir().mkpath(QFileInfo(out).absolutePath());
  const bool saved = window.grab().save(out, "PNG");
  std::fprintf(stderr, "%s %s (%d rows)\n", saved ? "saved" : "could not save", qPrintable(out), list->RowCount());
  window.ExitProgram();
  return saved ? 0 : 1;
}
