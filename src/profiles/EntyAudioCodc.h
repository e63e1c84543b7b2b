/*
 * Holds what one audio codec entry offers and what is chosen: optional lists filled through the
 * setters, and plain strings assigned directly by the code that reads the catalog.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// One audio codec entry of a profile; lists as in TVideoCodc.
class TAudioCodc {
 public:
  std::optional<QStringList> SampleRateItems;
  std::optional<QStringList> BitrateItems;   // lowest first
  // Shown texts and, at the same index, the channel counts behind them; one setter replaces both.
  std::optional<QStringList> ChannelsItems, ChannelsItemData;
  std::optional<QStringList> CbrOrVbrItems;
  std::optional<QStringList> VbrQualityItems;
  QString Name;
  QString Codec;
  QString SampleRate;
  // Stays empty when the profile's entry has its own sample_rate element.
  QString SampleRateDefault;
  QString Bitrate;
  QString BitrateDefault;
  QString Channels;
  QString ChannelsDefault;
  QString CbrOrVbr;
  QString VbrQuality;

  void SetSampleRateItems(const QString &items);
  void SetBitrateItems(const QString &items);
  void SetChannelsItems(const QString &items, const QString &itemData);
  void SetCbrOrVbrItems(const QString &items);
  void SetVbrQualityItems(const QString &items);
};
