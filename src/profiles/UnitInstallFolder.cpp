/*
 * Picks the data folder by testing for Profile/general.xml, first beside the executable and then
 * in the shared folder of an installed prefix.
 */
#include "UnitInstallFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace UnitInstallFolder {
namespace {
bool HoldsCatalog(const QString &folder) {
  return QFileInfo::exists(folder + QStringLiteral("/Profile/general.xml"));
}
}  // namespace

QString DataFolderFor(const QString &programFolder) {
  const QString beside = QDir::cleanPath(programFolder);
  if (HoldsCatalog(beside)) return beside;
  // cleanPath folds the "..": /usr/bin gives /usr/share/vconv.
  const QString shared = QDir::cleanPath(beside + QStringLiteral("/../share/vconv"));
  if (HoldsCatalog(shared)) return shared;
  return beside;
}

QString DataFolder() { return DataFolderFor(QCoreApplication::applicationDirPath()); }

}  // namespace UnitInstallFolder
