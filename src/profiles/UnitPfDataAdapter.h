#pragma once
#include "EntyMediaInfo.h"
#include "UnitPfDataService.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The data hub: the program's folders, the catalog, the current item and the
// listener slots. One instance (PfDataAdapter), UI thread only.
class TPfDataAdapter {
 public:
  using TProfileListener = std::function<void(TProfile *)>;
  using TMediaListener = std::function<void(TMediaInfo *)>;
  using TLogSink = std::function<void(const QString &text, bool replace)>;

  // Fixes the folders from the current directory and loads the catalog.
  // With loadCatalog false the catalog stays empty (tests).
  explicit TPfDataAdapter(bool loadCatalog = true);

  QString OutputFolder;
  std::unique_ptr<TPfDataService> DataService;
  TMediaInfo *CurrentMedia = nullptr;
  QString AppFolder;                  // current directory at start-up + "/"
  QString LibFolder = QStringLiteral("LibAV");

  QString ProfileFolder() const { return AppFolder + QStringLiteral("Profile/"); }
  QString LibraryFolder() const { return AppFolder + LibFolder; }
  QString ResourceFile(const QString &name) const { return AppFolder + QStringLiteral("Resource/") + name; }
  static QString DefaultOutputFolder();

  void SetOutputFolder(const QString &folder) { OutputFolder = folder; }
  // Calls the profile listeners in slot order 0..5.
  void SetCurrentProfile(TProfile *profile);
  // CurrentMedia := item, then the current-item listeners in slot order 0..5.
  void SetCurrentMedia(TMediaInfo *item);
  // "Name,Icon,ViewName" per category in catalog order; built once.
  const QStringList &GetCatalogEntries();
  // Profiles of the first category with exactly that name, or nullptr.
  const std::vector<std::unique_ptr<TProfile>> *FindCategoryProfiles(const QString &name) const;

  // owner: who registers (a frame); only its own registrations are taken
  // back by ReleaseListeners, so a frame that goes after its successor took
  // the slot leaves the successor's handler in place.
  void RegisterProfileListener(int slot, TProfileListener handler, const void *owner = nullptr);
  void RegisterMediaListener(int slot, TMediaListener handler, const void *owner = nullptr);
  // Empties every profile and current-item slot that owner's handler still holds.
  void ReleaseListeners(const void *owner);

  // The control panel's log box. Lines logged before it exists are kept and
  // handed over when it registers its sink.
  void AddLog(const QString &text);
  void SetLogText(const QString &text);
  void SetLogSink(TLogSink sink);

 private:
  std::array<TProfileListener, 6> FProfileListeners;
  std::array<TMediaListener, 6> FMediaListeners;
  std::array<const void *, 6> FProfileOwners{};
  std::array<const void *, 6> FMediaOwners{};
  std::optional<QStringList> FCatalogEntries;
  TLogSink FLogSink;
  QStringList FPendingLog;  // lines logged before the log box existed
  bool FPendingReplace = false;
};

// The single hub, created by the main window (or by a test).
extern TPfDataAdapter *PfDataAdapter;
