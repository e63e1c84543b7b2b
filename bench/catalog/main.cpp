// Loads the shipped catalog the way the hub does at start-up and times it:
// the first load (files not yet in the page cache of this process's reads)
// and the median of repeated loads. Usage: bench_catalog <installation folder>
#include "UnitPfDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct TRun {
  double Ms = 0;
  int Files = 0;
  int Profiles = 0;
  bool Ok = false;
};

TRun LoadOnce(const QString &appFolder) {
  TRun run;
  QElapsedTimer timer;
  timer.start();
  TPfDataService service;
  service.BaseFolder = appFolder;
  service.ErrorReporter = [](const QString &text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); };
  run.Ok = service.LoadCatalog(QStringLiteral("Profile/"), QStringLiteral("general.xml"));
  run.Ms = timer.nsecsElapsed() / 1e6;
  run.Files = service.FilesParsed;
  for (const auto &c : service.General->Categories) run.Profiles += int(c->Profiles.size());
  return run;
}
}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_catalog <installation folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  const TRun first = LoadOnce(folder);
  if (!first.Ok) return 1;
  std::vector<double> times;
  for (int i = 0; i < 30; ++i) times.push_back(LoadOnce(folder).Ms);
  std::sort(times.begin(), times.end());
  std::printf("catalog.load-ms: %.2f\n", times[times.size() / 2]);
  std::printf("catalog.first-load-ms: %.2f\n", first.Ms);
  std::printf("catalog.files: %d\n", first.Files);
  std::printf("catalog.profiles: %d\n", first.Profiles);
  return 0;
}
