#pragma once
#include "EntyGeneral.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Reads the catalog files (Profile/general.xml, the profile files and the
// codec files they name) into the catalog entities. Runs on the UI thread.
class TPfDataService {
 public:
  TPfDataService();  // BaseFolder := current directory + "/"

  QString BaseFolder;
  std::unique_ptr<TGeneral> General;

  // Reads the whole catalog from BaseFolder + folder + indexFile (hrefs and
  // folder may use backslashes; hrefs are relative to that folder). Stops at
  // the first error: the categories completed before it stay registered, the
  // one being read does not; General is not cleared first. The error's text
  // (the XML parser's, with file, line and column) goes to ErrorReporter.
  bool LoadCatalog(const QString &folder, const QString &indexFile);

  QString LastErrorText;   // empty after a load without error
  // What loads but is likely a mistake (a profile id used twice), each
  // "file:line:column: warning: ...".
  QStringList Warnings;
  int FilesParsed = 0;     // documents opened and parsed by the last LoadCatalog
  // Shows a load error to the user. When unset: a message box (a warning on
  // the terminal when there is no QApplication).
  std::function<void(const QString &)> ErrorReporter;
};
