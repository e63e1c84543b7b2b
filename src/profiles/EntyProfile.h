#pragma once
#include "EntyAudioCodc.h"
#include "EntyMetadata.h"
#include "EntyVideoCodc.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One output profile of the catalog; read-only once loaded.
class TProfile {
 public:
  QStringList ExtNameItems;   // offered extensions, without dot
  std::vector<std::unique_ptr<TVideoCodc>> VideoCodecs;
  std::vector<std::unique_ptr<TAudioCodc>> AudioCodecs;
  QString UniqueId;
  QString Name;       // "DivX", "MPEG-1", "MPEG-2" mean something to the option builder
  QString FullName;
  QString Desc;
  QString Catalog;
  QString Icon;
  std::unique_ptr<TMetadata> Metadata;  // present when the file has <metadata>
  QString ExtName;    // default extension, without dot
  QString VCodecDefault;
  QString ACodecDefault;

  void SetExtNameItems(const QString &items);
  // First entry with that Name, or nullptr.
  TVideoCodc *FindVideoCodec(const QString &name) const;
  TAudioCodc *FindAudioCodec(const QString &name) const;
};
