/*
 * Splits the extension list and looks up codec entries by exact name; the returned pointers stay
 * owned by the profile.
 */
#include "EntyProfile.h"
#include "UnitCommaText.h"

void TProfile::SetExtNameItems(const QString &items) { ExtNameItems = ParseCommaText(items); }

TVideoCodc *TProfile::FindVideoCodec(const QString &name) const {
  for (const auto &v : VideoCodecs)
    if (v->Name == name) return v.get();
  return nullptr;
}

TAudioCodc *TProfile::FindAudioCodec(const QString &name) const {
  for (const auto &a : AudioCodecs)
    if (a->Name == name) return a.get();
  return nullptr;
}
