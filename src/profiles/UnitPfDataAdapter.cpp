/*
 * Holds the program's shared state and passes changes on: a new current profile or item goes to
 * the listeners registered in numbered slots, and log lines go to one sink. The constructor fixes
 * the folders, loads the catalog and logs its warnings, which wait in FPendingLog until SetLogSink
 * hands them over. Each slot keeps an owner beside its handler so that ReleaseListeners can tell
 * whose it is.
 */
#include "UnitPfDataAdapter.h"

#include <QDir>
#include <QStandardPaths>
#include <stdexcept>

TPfDataAdapter *PfDataAdapter = nullptr;

TPfDataAdapter::TPfDataAdapter(bool loadCatalog) {
  AppFolder = QDir::currentPath() + QLatin1Char('/');
  DataService = std::make_unique<TPfDataService>();
  OutputFolder = DefaultOutputFolder();
  if (loadCatalog) {
    DataService->LoadCatalog(QStringLiteral("Profile/"), QStringLiteral("general.xml"));
    for (const QString &warning : DataService->Warnings) AddLog(warning);
  }
}

QString TPfDataAdapter::DefaultOutputFolder() {
#ifdef Q_OS_WIN
  return qEnvironmentVariable("USERPROFILE") + QStringLiteral("\\My Documents\\Video Converter");
#else
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QDir::homePath() + QStringLiteral("/Documents");
  return docs + QStringLiteral("/Video Converter");
#endif
}

// The profile is only passed on, not kept, unlike the item in SetCurrentMedia.
void TPfDataAdapter::SetCurrentProfile(TProfile *profile) {
  for (const auto &listener : FProfileListeners)
    if (listener) listener(profile);
}

void TPfDataAdapter::SetCurrentMedia(TMediaInfo *item) {
  CurrentMedia = item;
  for (const auto &listener : FMediaListeners)
    if (listener) listener(item);
}

const QStringList &TPfDataAdapter::GetCatalogEntries() {
  if (!FCatalogEntries) {
    QStringList entries;
    for (const auto &c : DataService->General->Categories)
      entries << c->Name + QLatin1Char(',') + c->Icon + QLatin1Char(',') + c->ViewName;
    // Kept from the first call on: categories added later do not show here.
    FCatalogEntries = entries;
  }
  return *FCatalogEntries;
}

const std::vector<std::unique_ptr<TProfile>> *TPfDataAdapter::FindCategoryProfiles(const QString &name) const {
  const TProfileAdp *category = DataService->General->FindCategory(name);
  return category ? &category->Profiles : nullptr;
}

void TPfDataAdapter::RegisterProfileListener(int slot, TProfileListener handler, const void *owner) {
  if (slot < 0 || slot >= int(FProfileListeners.size())) throw std::out_of_range("profile listener slot");
  FProfileListeners[slot] = std::move(handler);
  // Tests the stored handler, as the parameter has been moved from; an emptied slot has no owner.
  FProfileOwners[slot] = FProfileListeners[slot] ? owner : nullptr;
}

void TPfDataAdapter::RegisterMediaListener(int slot, TMediaListener handler, const void *owner) {
  if (slot < 0 || slot >= int(FMediaListeners.size())) throw std::out_of_range("media listener slot");
  FMediaListeners[slot] = std::move(handler);
  FMediaOwners[slot] = FMediaListeners[slot] ? owner : nullptr;
}

void TPfDataAdapter::ReleaseListeners(const void *owner) {
  // Null marks both empty slots and handlers registered without an owner; going on would drop the
  // latter.
  if (!owner) return;
  for (size_t slot = 0; slot < FProfileListeners.size(); ++slot)
    if (FProfileOwners[slot] == owner) RegisterProfileListener(int(slot), nullptr);
  for (size_t slot = 0; slot < FMediaListeners.size(); ++slot)
    if (FMediaOwners[slot] == owner) RegisterMediaListener(int(slot), nullptr);
}

void TPfDataAdapter::AddLog(const QString &text) {
  if (FLogSink) FLogSink(text, false);
  else FPendingLog << text;
}

void TPfDataAdapter::SetLogText(const QString &text) {
  if (FLogSink) {
    FLogSink(text, true);
  } else {
    // Earlier lines are dropped: after AddLog a, SetLogText b and AddLog c, the sink gets b with
    // replace true, then c with false.
    FPendingLog = QStringList{text};
    FPendingReplace = true;
  }
}

void TPfDataAdapter::SetLogSink(TLogSink sink) {
  FLogSink = std::move(sink);
  if (!FLogSink) return;
  // Both are reset before the sink runs, so the kept lines are handed over once.
  const QStringList pending = std::exchange(FPendingLog, {});
  bool replace = std::exchange(FPendingReplace, false);
  for (const QString &line : pending) {
    FLogSink(line, replace);
    replace = false;
  }
}
