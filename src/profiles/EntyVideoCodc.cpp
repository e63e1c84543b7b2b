/*
 * Fills a video entry's choice lists from comma texts. The paired setters replace the shown texts
 * and their values together, so that an index into one list keeps its meaning in the other. Even
 * an empty text gives the list a value, so it no longer counts as absent.
 */
#include "EntyVideoCodc.h"
#include "UnitCommaText.h"

void TVideoCodc::SetSizeItems(const QString &items, const QString &itemData) {
  SizeItems = ParseCommaText(items);
  SizeItemData = ParseCommaText(itemData);
}
void TVideoCodc::SetFrameRateItems(const QString &items, const QString &itemData) {
  FrameRateItems = ParseCommaText(items);
  FrameRateItemData = ParseCommaText(itemData);
}
void TVideoCodc::SetZoomItems(const QString &items, const QString &itemData) {
  ZoomItems = ParseCommaText(items);
  ZoomItemData = ParseCommaText(itemData);
}
void TVideoCodc::SetAspectItems(const QString &items, const QString &itemData) {
  AspectItems = ParseCommaText(items);
  AspectItemData = ParseCommaText(itemData);
}
void TVideoCodc::SetBitrateItems(const QString &items) { BitrateItems = ParseCommaText(items); }
void TVideoCodc::SetLevelItems(const QString &items) { LevelItems = ParseCommaText(items); }
