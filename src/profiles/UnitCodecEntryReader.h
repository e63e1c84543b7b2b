#pragma once
// Reads one codec entry of a profile file: the codec file the entry names,
// with the entry's own overrides put over it.
#include "EntyAudioCodc.h"
#include "EntyVideoCodc.h"
#include "UnitCatalogReader.h"

#include <memory>

// entry: the element in the profile's <vcodec>, read from profileFile.
std::unique_ptr<TVideoCodc> ReadVideoEntry(TCatalogFolder &folder, const TCatalogFile &profileFile,
                                           const QDomElement &entry);
// entry: the element in the profile's <acodec>.
std::unique_ptr<TAudioCodc> ReadAudioEntry(TCatalogFolder &folder, const TCatalogFile &profileFile,
                                           const QDomElement &entry);
