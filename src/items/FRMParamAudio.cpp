/*
 * Shows and edits the audio values of the hub's current item in five drop-down lists. Filling goes
 * from item to lists: FillAudio sets the codec list, then FillAudioSubItemData sets the volume and
 * the lists that depend on the codec entry. Editing goes the other way: each handler looks the
 * current item up anew and writes the picked value straight into it.
 */
#include "FRMParamAudio.h"

#include "EntyMediaInfo.h"
#include "FRMParamVideo.h"
#include "UnitParamLists.h"
#include "UnitPfDataAdapter.h"

#include <QComboBox>
#include <QLabel>

using namespace ParamLists;

namespace {
// Index of "100%" in VolumeTexts; it must move along when a text is added or removed before that
// one.
constexpr int kVolume100 = 3;
TMediaInfo *Current() { return PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr; }

// Each text must be a whole number followed by "%": the item's volume is found by exact text, and
// cbbVolumnChange parses the number back.
QStringList VolumeTexts() {
  return {QStringLiteral("0%"),   QStringLiteral("20%"),  QStringLiteral("50%"), QStringLiteral("100%"),
          QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("300%")};
}
}  // namespace

TParamAudioFrm::TParamAudioFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ParamAudioFrm"));
  setFixedHeight(DesignHeight);
  resize(DesignWidth, DesignHeight);
  pb1 = new TStripesBox(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  AddLabelledList(this, lblACdec, cbbACdc, "lblACdec", "cbbACdc", tr("音频编码器:"));
  AddLabelledList(this, lblSRate, cbbSRate, "lblSRate", "cbbSRate", tr("采样率:"));
  AddLabelledList(this, lblABitrate, cbbABitrate, "lblABitrate", "cbbABitrate", tr("码率:"));
  AddLabelledList(this, lblAChanel, cbbAChanel, "lblAChanel", "cbbAChanel", tr("声道:"));
  AddLabelledList(this, lblVolumn, cbbVolumn, "lblVolumn", "cbbVolumn", tr("音量:"));
  SetItems(cbbVolumn, VolumeTexts());
  Select(cbbVolumn, kVolume100);
  // activated comes only from a user's pick, so selecting entries in the fill and reset methods
  // does not write back to the item.
  connect(cbbACdc, &QComboBox::activated, this, [this] { cbbACdcChange(); });
  connect(cbbSRate, &QComboBox::activated, this, [this] { cbbSRateChange(); });
  connect(cbbABitrate, &QComboBox::activated, this, [this] { cbbABitrateChange(); });
  connect(cbbAChanel, &QComboBox::activated, this, [this] { cbbAChanelChange(); });
  connect(cbbVolumn, &QComboBox::activated, this, [this] { cbbVolumnChange(); });
}

void TParamAudioFrm::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  pb1->setGeometry(rect().adjusted(1, 1, -1, -1));
  PlaceParamRows(this, {lblACdec, lblSRate, lblABitrate, lblAChanel, lblVolumn},
                 {cbbACdc, cbbSRate, cbbABitrate, cbbAChanel, cbbVolumn});
}

void TParamAudioFrm::FillAudio() {
  TMediaInfo *c = Current();
  if (!c || !c->Profile) return;
  QStringList names;
  for (const auto &entry : c->Profile->AudioCodecs) names << entry->Name;
  SetItems(cbbACdc, names);
  // The item's own entry is looked up by name; if it has none or the name is not listed, the
  // profile's default is shown without being stored.
  const int inUse = c->AudioCodc ? IndexOfText(names, c->AudioCodc->Name) : -1;
  Select(cbbACdc, inUse >= 0 ? inUse : IndexOfText(names, c->Profile->ACodecDefault));
  FillAudioSubItemData();
}

void TParamAudioFrm::FillAudioSubItemData() {
  TMediaInfo *c = Current();
  const TAudioCodc *e = c ? c->AudioCodc : nullptr;
  // A volume of 150 gives "150%", index 4. One that is not listed, such as 120, shows as 100%
  // while the item keeps 120.
  const int volume = VolumeTexts().indexOf(QStringLiteral("%1%").arg(c ? c->AVolume : 100));
  Select(cbbVolumn, volume >= 0 ? volume : kVolume100);
  if (!e) {
    for (QComboBox *combo : {cbbSRate, cbbABitrate, cbbAChanel}) Clear(combo);
    return;
  }
  // Sample rate and bitrate are stored as their shown text, hence the same list twice; channels
  // have a separate list of stored values.
  ShowChoice(cbbSRate, e->SampleRateItems, e->SampleRateItems, c->ASampleRate);
  ShowChoice(cbbABitrate, e->BitrateItems, e->BitrateItems, c->ABitrate);
  ShowChoice(cbbAChanel, e->ChannelsItems, e->ChannelsItemData, c->AChannels);
}

void TParamAudioFrm::ResetAudio(bool clear, bool enabled) {
  if (clear) {
    for (QComboBox *combo : {cbbACdc, cbbSRate, cbbABitrate, cbbAChanel}) Clear(combo);
    // The volume texts are set only in the constructor, so this list goes back to 100% instead of
    // being emptied.
    Select(cbbVolumn, kVolume100);
  }
  for (QComboBox *combo : {cbbACdc, cbbSRate, cbbABitrate, cbbAChanel, cbbVolumn}) combo->setEnabled(enabled);
}

// A new codec replaces the bitrate, sample rate and channels with the entry's defaults and leaves
// the volume alone. The signals come last, so that listeners find the item complete.
void TParamAudioFrm::cbbACdcChange() {
  TMediaInfo *c = Current();
  if (!c || !c->Profile) return;
  TAudioCodc *e = c->Profile->FindAudioCodec(cbbACdc->currentText());
  if (!e) return;
  c->AudioCodc = e;
  c->ACodec = e->Codec;
  c->ABitrate = e->Bitrate;
  c->ASampleRate = e->SampleRate;
  c->AChannels = e->Channels;
  FillAudioSubItemData();
  emit ControlDataChanged();
  emit RefreshSizesRequested();
}

void TParamAudioFrm::cbbSRateChange() {
  TMediaInfo *c = Current();
  if (!c || !c->AudioCodc) return;
  c->ASampleRate = cbbSRate->currentText();
}

void TParamAudioFrm::cbbABitrateChange() {
  TMediaInfo *c = Current();
  if (!c || !c->AudioCodc) return;
  c->ABitrate = cbbABitrate->currentText();
  emit ControlDataChanged();
  emit RefreshSizesRequested();
}

void TParamAudioFrm::cbbAChanelChange() {
  TMediaInfo *c = Current();
  if (!c || !c->AudioCodc) return;
  if (auto v = ValueOfChoice(c->AudioCodc->ChannelsItems, c->AudioCodc->ChannelsItemData, cbbAChanel->currentText()))
    c->AChannels = *v;
}

void TParamAudioFrm::cbbVolumnChange() {
  TMediaInfo *c = Current();
  if (!c) return;
  QString text = cbbVolumn->currentText();
  text.remove(QLatin1Char('%'));
  bool ok = false;
  const int volume = text.toInt(&ok, 10);
  // "150%" has become 150 here; a text that is not a number, such as an empty one, stores 100.
  c->AVolume = ok ? volume : 100;
}
