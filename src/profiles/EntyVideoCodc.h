#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// One video codec entry of a profile. A list is empty (std::nullopt) when the
// codec file has no element for that setting. Pairs: *Items are the texts
// shown, *ItemData the values behind them at the same index.
class TVideoCodc {
 public:
  std::optional<QStringList> SizeItems, SizeItemData;
  std::optional<QStringList> BitrateItems;   // lowest first
  std::optional<QStringList> FrameRateItems, FrameRateItemData;
  std::optional<QStringList> ZoomItems, ZoomItemData;
  std::optional<QStringList> AspectItems, AspectItemData;
  std::optional<QStringList> LevelItems;
  QString Name;            // "NTSC" and "PAL" mean something to the option builder
  QString Codec;           // encoder name, e.g. "libx264"
  QString Size;            // WxH or "ignore_me"
  QString SizeDefault;
  QString Bitrate;
  QString BitrateDefault;
  QString FrameRate;
  QString FrameRateDefault;
  QString Zoom;
  QString Aspect;
  QString Level;
  // The H.264 profile and level a target needs (the <h264> element of the
  // profile's entry, else of the codec file); empty when none is given.
  QString H264Profile;
  QString H264Level;
  // The pictures' format the entry writes (<pixel_format> of the entry,
  // else of the codec file), e.g. yuv420p10le; empty: the engine's choice.
  QString PixelFormat;
  bool SameQuality = false;
  bool Pass = false;

  void SetSizeItems(const QString &items, const QString &itemData);
  void SetFrameRateItems(const QString &items, const QString &itemData);
  void SetZoomItems(const QString &items, const QString &itemData);
  void SetAspectItems(const QString &items, const QString &itemData);
  void SetBitrateItems(const QString &items);
  void SetLevelItems(const QString &items);
};
