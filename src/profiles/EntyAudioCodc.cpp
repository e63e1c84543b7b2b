/*
 * Fills an audio entry's choice lists by splitting comma texts with ParseCommaText. Once a setter
 * has run, its list holds a value and no longer reads as an absent setting.
 */
#include "EntyAudioCodc.h"
#include "UnitCommaText.h"

void TAudioCodc::SetSampleRateItems(const QString &items) { SampleRateItems = ParseCommaText(items); }
void TAudioCodc::SetBitrateItems(const QString &items) { BitrateItems = ParseCommaText(items); }
void TAudioCodc::SetChannelsItems(const QString &items, const QString &itemData) {
  ChannelsItems = ParseCommaText(items);
  ChannelsItemData = ParseCommaText(itemData);
}
void TAudioCodc::SetCbrOrVbrItems(const QString &items) { CbrOrVbrItems = ParseCommaText(items); }
void TAudioCodc::SetVbrQualityItems(const QString &items) { VbrQualityItems = ParseCommaText(items); }
