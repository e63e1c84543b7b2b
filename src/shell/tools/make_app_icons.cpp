// Writes the program's icon into a hicolor icon theme tree:
//   make_app_icons <folder> <icon name>  ->  <folder>/<N>x<N>/apps/<icon name>.png
#include "UnitIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_app_icons FOLDER ICON-NAME\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder) || !UnitIcons::AppIcon(size).save(folder + QLatin1Char('/') + name + ".png")) {
      std::fprintf(stderr, "make_app_icons: cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
