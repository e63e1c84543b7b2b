#include "UnitProfileAssign.h"

#include "EntyMediaInfo.h"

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
    item.VZoom = v->Zoom;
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
  item.Metadata = profile->Metadata.get();
}
