#pragma once
// Where the program's data lives: Profile/, Resource/, Skin/ and LibAV/ sit
// either beside the executable (the build's installation folder) or, in an
// installed prefix, under <prefix>/share/vconv next to <prefix>/bin.
#include <QString>

namespace UnitInstallFolder {

// The data folder for an executable in programFolder, without a trailing
// separator: programFolder itself when it holds the catalog, else
// programFolder/../share/vconv when that holds it, else programFolder.
QString DataFolderFor(const QString &programFolder);

// DataFolderFor(the folder of the running executable).
QString DataFolder();

}  // namespace UnitInstallFolder
