#pragma once
// Small catalogs written into temp folders for the loader's tests: two
// categories ("first" with a1, a2; "second" with b1, b2, b3), every profile
// on the same video and audio codec files; one text replaced per case.
#include "UnitPfDataService.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

using TFiles = QMap<QString, QByteArray>;   // path under Profile/ -> content

QByteArray Xml(const QString &body);
QByteArray Profile(const QString &id, const QString &inner = QString());
extern const char *const kVideoEntries;
TFiles BaseCatalog();
void Replace(TFiles &files, const QString &file, const QString &from, const QString &to);
// Writes the files under <temp>/Profile/; returns <temp>/.
QString WriteCatalog(const TFiles &files);

// Loads a written catalog the way the hub does.
struct TLoad {
  TPfDataService Service;
  QStringList Reported;
  bool Ok = false;

  explicit TLoad(const TFiles &files);
  const TProfile &P(int category, int profile) const {
    return *Service.General->Categories.at(category)->Profiles.at(profile);
  }
  const TVideoCodc &V(int category = 0, int profile = 0, int entry = 0) const {
    return *P(category, profile).VideoCodecs.at(entry);
  }
  const TAudioCodc &A(int category = 0, int profile = 0, int entry = 0) const {
    return *P(category, profile).AudioCodecs.at(entry);
  }
};
