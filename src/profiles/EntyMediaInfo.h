#pragma once
#include "EntyCropEft.h"
#include "EntyDurationEft.h"
#include "EntyProfile.h"
#include "EntyWaterMarkEft.h"

#include <QString>
#include <cstdint>
#include <memory>

// One per media row: what the probe found, the assigned profile, the row's
// own copies of the output values, the run flags and the three effects.
// Catalog references point into the catalog (not owned); effects are owned.
class TMediaInfo {
 public:
  QString ItemName;      // unique key: the row's name in the list
  QString FileName;      // without folder
  QString FilePath;
  QString FileSizeText;
  QString FormatName;
  QString InfoText;
  QString SourceSize;    // WxH of the video stream
  int SourceSampleRate = 0;  // Hz of the sound, 0 without
  int SourceSampleBits = 0;  // bits of a lossless source's samples (16, 24), else 0
  TProfile *Profile = nullptr;
  QString LengthText;    // hh:mm:ss
  QString OutExt;        // without dot
  QString VCodec;
  QString VSize;
  QString VBitrate;      // value or "default"
  QString VAspect;       // empty until chosen
  QString VFrameRate;
  QString VZoom;
  QString ACodec;
  QString ABitrate;      // value or "default"
  QString ASampleRate;
  QString AChannels;
  int32_t AVolume = 0;   // percent; 100 when an audio entry is taken
  TVideoCodc *VideoCodc = nullptr;
  TAudioCodc *AudioCodc = nullptr;
  TMetadata *Metadata = nullptr;
  bool StopRequested = false;
  bool Converting = false;
  std::unique_ptr<TDurationEft> DurationEft;
  std::unique_ptr<TCropEft> CropEft;
  std::unique_ptr<TWarterMarkEft> WaterMarkEft;
};
