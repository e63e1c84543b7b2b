#pragma once
// What every preview test needs: the data hub with a log box stand-in, the
// media libraries loaded, and media items over the generated fixtures.
#include "EntyMediaInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

class TPreviewEnv {
 public:
  TPreviewEnv();   // creates PfDataAdapter (no catalog) and PFTools
  ~TPreviewEnv();  // frees them
  QStringList Lines;   // the log box, one entry per line added
  QString Text() const { return Lines.join(QLatin1Char('\n')); }
  // An item whose FilePath is the fixture of that name.
  static std::unique_ptr<TMediaInfo> Item(const QString &fixture);
};

constexpr int PlayWait = 90000;  // generous: the machine may be loaded (2 cores beside other work)
