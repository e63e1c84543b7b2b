// Adds every file of a folder to a conversion list frame, as the add-folder
// command would, and reports the time until the last row is shown and the
// memory the rows took. Usage: bench_add-files FOLDER
#include "FRMVideoList.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <cstdio>

namespace {
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}
}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  PfDataAdapter = new TPfDataAdapter(false);
  PFTools = new TPFTools();
  PfDataAdapter->SetLogSink([](const QString &, bool) {});
  QStringList paths;
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) paths << folder.filePath(name);

  auto *list = new TVideoListFrm;
  list->resize(903, 514);
  list->show();
  QApplication::processEvents();
  // Warm the engine and the row code once, so the figure is the steady cost.
  list->AddFiles({paths.first()});
  while (list->Adding()) QApplication::processEvents();
  list->ClearList();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const long before = ResidentKb();

  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QObject::connect(list, &TVideoListFrm::AddFinished, &loop, &QEventLoop::quit);
  list->AddFiles(paths);
  if (list->Adding()) loop.exec();
  QApplication::processEvents();   // the last row painted
  const double seconds = clock.nsecsElapsed() / 1e9;
  const long after = ResidentKb();
  const int rows = list->RowCount();
  std::printf("files: %d\nrows: %d\nadd-seconds: %.3f\nmem-per-row-kb: %.1f\n", int(paths.size()), rows, seconds,
              rows ? double(after - before) / rows : 0.0);
  delete list;
  delete PfDataAdapter;
  delete PFTools;
  return 0;
}
