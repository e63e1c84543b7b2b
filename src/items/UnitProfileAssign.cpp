/*
 * Fills an item from its profile: the default entries' values are copied, while the item also
 * points at the profile, the chosen entries and the metadata. EntryZoom supplies the zoom text,
 * which depends on the profile's category as well as the entry.
 */
#include "UnitProfileAssign.h"

#include "EntyMediaInfo.h"
#include "EntyProfile.h"

QString EntryZoom(const TProfile *profile, const TVideoCodc *entry) {
  if (!entry) return {};
  static const QStringList screens = {"phone", "tablet", "player", "console", "web", "disc"};
  const QString letterbox = QStringLiteral("letterbox");
  // All the conditions must hold; ZoomItemData is tested before use because an entry may come
  // without a list.
  if (profile && screens.contains(profile->Catalog) && entry->ZoomItemData && entry->ZoomItemData->contains(letterbox))
    return letterbox;
  return entry->Zoom;
}

void AssignProfileValues(TMediaInfo &item, TProfile *profile) {
  if (!profile) return;
  item.Profile = profile;
  if (profile->VideoCodecs.empty()) {
    // An audio format: nothing of an earlier video profile stays behind.
    item.VCodec.clear();
    item.VSize.clear();
    item.VBitrate.clear();
    item.VAspect.clear();
    item.VFrameRate.clear();
    item.VZoom.clear();
    item.VideoCodc = nullptr;
  } else if (TVideoCodc *v = profile->FindVideoCodec(profile->VCodecDefault)) {
    item.VCodec = v->Codec;
    item.VSize = v->Size;
    item.VBitrate = v->Bitrate;
    item.VAspect.clear();
    item.VFrameRate = v->FrameRate;
    item.VZoom = EntryZoom(profile, v);
    item.VideoCodc = v;
  }
  if (TAudioCodc *a = profile->FindAudioCodec(profile->ACodecDefault)) {
    item.ACodec = a->Codec;
    item.ABitrate = a->Bitrate;
    item.ASampleRate = a->SampleRate;
    item.AChannels = a->Channels;
    item.AVolume = 100;
    item.AudioCodc = a;
  }
  item.OutExt = profile->ExtName;
  // The smart pointer in the profile keeps ownership, so the item's pointer is good only while the
  // profile lives.
  item.Metadata = profile->Metadata.get();
}
