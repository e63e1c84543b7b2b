#pragma once
#include "EntyGeneral.h"

#include <QString>
#include <functional>
#include <memory>

// Reads the catalog files (Profile/general.xml, the profile files and the
// codec files they name) into the catalog entities. Runs on the UI thread.
class TPfDataService {
 public:
  TPfDataService();  // BaseFolder := current directory + "/"

  QString BaseFolder;
  std::unique_ptr<TGeneral> General;

  // Reads the whole catalog from BaseFolder + folder + indexFile. Stops at the
  // first error: the categories completed before it stay registered, the one
  // being read does not. The error text goes to ErrorReporter.
  bool LoadCatalog(const QString &folder, const QString &indexFile);

  QString LastErrorText;
  int FilesParsed = 0;   // documents opened by the last LoadCatalog
  // Shows a load error to the user; a message box unless replaced (tests).
  std::function<void(const QString &)> ErrorReporter;
};
