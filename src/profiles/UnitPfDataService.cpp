#include "UnitPfDataService.h"

#include <QDir>

TPfDataService::TPfDataService()
    : BaseFolder(QDir::currentPath() + QLatin1Char('/')), General(std::make_unique<TGeneral>()) {}

bool TPfDataService::LoadCatalog(const QString &, const QString &) {
  // The catalog reader comes next; until then the catalog stays empty.
  return true;
}
