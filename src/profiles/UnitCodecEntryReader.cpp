/*
 * Builds one video or audio codec entry from two sources: the entry element in the profile file,
 * whose children act as overrides, and the codec file that its href names. ReadVideoEntry and
 * ReadAudioEntry open the codec file and pass each setting to a helper, which picks the source and
 * fills the lists, the value and the default. In the helpers pf is the profile file and cf the
 * codec file; an element must travel with the file it belongs to, because errors are built from
 * that file's path.
 */
#include "UnitCodecEntryReader.h"

#include "FFCodecConstraints.h"
#include "UnitCatalogNumbers.h"

namespace {

// The bitrate pattern (video and audio bitrate, audio sample rate): an
// override with `items` gives the list, else the codec file's element does;
// the override's text, even empty, is the value and the codec file's
// default is then not kept.
template <typename SetList>
void ReadSingleListSetting(const TCatalogFile &pf, const QDomElement &override_, const TCatalogFile &cf,
                           const QDomElement &def, TCatalogNumber kind, SetList setList, QString &value,
                           QString &defaultValue) {
  // Checks before storing, so that an error names the file and element the list came from. A
  // required list throws when it is absent or empty.
  auto readList = [&](const TCatalogFile &file, const QDomElement &e, bool required) {
    const QString text = file.ListText(e, QStringLiteral("items"), required);
    CheckCatalogNumbers(file, e, kind, text);
    setList(text);
  };
  if (!override_.isNull()) {
    // The attribute is known to exist here, so it is read as optional: items="" is accepted and
    // gives the text of an empty list instead of an error.
    if (override_.hasAttribute(QStringLiteral("items")))
      readList(pf, override_, false);
    else if (!def.isNull())
      readList(cf, def, true);
    // Say the entry has <bitrate>256K</bitrate> and the codec file offers "128K,256K" with the
    // text 128K: the list comes from the codec file, value becomes 256K and defaultValue stays
    // empty.
    value = pf.OptionalText(override_);
    CheckCatalogNumber(pf, override_, kind, value);
  } else if (!def.isNull()) {
    readList(cf, def, true);
    defaultValue = cf.OptionalText(def);
    CheckCatalogNumber(cf, def, kind, defaultValue);
    value = defaultValue;
  }
}

void ReadSize(TVideoCodc &n, const TCatalogFile &pf, const QDomElement &o, const TCatalogFile &cf,
              const QDomElement &d) {
  const QString items = QStringLiteral("items"), data = QStringLiteral("item_data");
  const QDomElement s = TCatalogFile::Child(d, QStringLiteral("size"));
  if (!o.isNull()) {
    // The override replaces both lists or neither. One attribute alone is ignored, since mixing it
    // with the codec file's other list would break the pairing by index.
    if (o.hasAttribute(items) && o.hasAttribute(data))
      n.SetSizeItems(pf.ListText(o, items, false), pf.ListText(o, data, false));
    else if (!s.isNull())
      n.SetSizeItems(cf.ListText(s, items, false), cf.ListText(s, data, false));
    // An empty size element in the entry still counts as an override and leaves Size empty.
    n.Size = pf.OptionalText(o);
  } else if (!s.isNull()) {
    // The codec file's size lists are optional: a missing attribute reads as an empty text, where
    // the frame rate lists would throw.
    n.SetSizeItems(cf.ListText(s, items, false), cf.ListText(s, data, false));
    n.SizeDefault = cf.OptionalText(s);
    n.Size = n.SizeDefault;
  }
}

void ReadFrameRate(TVideoCodc &n, const TCatalogFile &pf, const QDomElement &o, const TCatalogFile &cf,
                   const QDomElement &d) {
  const QString items = QStringLiteral("items"), data = QStringLiteral("item_data");
  const QDomElement q = TCatalogFile::Child(d, QStringLiteral("frame_rate"));
  if (!o.isNull()) {
    // The pairing rule is the same as for size, but an override's item_data must not be empty,
    // while its items may be.
    if (o.hasAttribute(items) && o.hasAttribute(data))
      n.SetFrameRateItems(pf.ListText(o, items, false), pf.ListText(o, data, true));
    else if (!q.isNull())
      n.SetFrameRateItems(cf.ListText(q, items, true), cf.ListText(q, data, true));
    n.FrameRate = pf.OptionalText(o);
  } else if (!q.isNull()) {
    // Without an override both lists must be present and filled; the element's text serves as
    // default and as current value.
    n.SetFrameRateItems(cf.ListText(q, items, true), cf.ListText(q, data, true));
    n.FrameRateDefault = cf.OptionalText(q);
    n.FrameRate = n.FrameRateDefault;
  }
}

// zoom, aspect: both lists required, text optional; no override exists.
template <typename SetPair>
void ReadPair(const TCatalogFile &cf, const QDomElement &d, const QString &name, SetPair setPair, QString &value) {
  const QDomElement e = TCatalogFile::Child(d, name);
  // Returns before setPair is called, so the lists stay std::nullopt, which marks the setting as
  // absent.
  if (e.isNull()) return;
  setPair(cf.ListText(e, QStringLiteral("items"), true), cf.ListText(e, QStringLiteral("item_data"), true));
  value = cf.OptionalText(e);
}

// level, cbrorvbr, vbrquality: required list, optional text.
template <typename SetList>
void ReadList(const TCatalogFile &cf, const QDomElement &d, const QString &name, SetList setList, QString &value) {
  const QDomElement e = TCatalogFile::Child(d, name);
  // As in ReadPair, the list stays std::nullopt when the element is missing.
  if (e.isNull()) return;
  setList(cf.ListText(e, QStringLiteral("items"), true));
  value = cf.OptionalText(e);
}

// <h264 profile=".." level=".."/>: the entry's own element replaces the
// codec file's; both attributes are optional, a value the engine does not
// know fails the loading.
void ReadH264(TVideoCodc &n, const TCatalogFile &pf, const QDomElement &o, const TCatalogFile &cf,
              const QDomElement &d) {
  // The choice is made for the element as a whole, not for each attribute: <h264 level="4.1"/> in
  // the entry leaves the profile empty even when the codec file says "high".
  const bool own = !o.isNull();
  // Chosen together with e, so that an error names the file that holds the rejected value.
  const TCatalogFile &file = own ? pf : cf;
  const QDomElement e = own ? o : TCatalogFile::Child(d, QStringLiteral("h264"));
  if (e.isNull()) return;
  n.H264Profile = e.attribute(QStringLiteral("profile"));
  n.H264Level = e.attribute(QStringLiteral("level"));
  if (!n.H264Profile.isEmpty() && !ff::IsH264ProfileName(n.H264Profile))
    throw TCatalogError(file.ErrorAt(e, QStringLiteral("profile \"%1\" of <h264> is not one of %2")
                                            .arg(n.H264Profile, QStringLiteral("baseline, main, high, high10, high422, high444"))));
  if (!n.H264Level.isEmpty() && !ff::H264LevelIdc(n.H264Level))
    throw TCatalogError(file.ErrorAt(e, QStringLiteral("level \"%1\" of <h264> is not an H.264 level (1 to 5.2)")
                                            .arg(n.H264Level)));
}

// <pixel_format>: the entry's own element replaces the codec file's; a
// name the engine does not know fails the loading.
void ReadPixelFormat(TVideoCodc &n, const TCatalogFile &pf, const QDomElement &o, const TCatalogFile &cf,
                     const QDomElement &d) {
  const bool own = !o.isNull();
  const TCatalogFile &file = own ? pf : cf;
  const QDomElement e = own ? o : TCatalogFile::Child(d, QStringLiteral("pixel_format"));
  if (e.isNull()) return;
  // An empty element in the entry overrides the codec file too and leaves PixelFormat empty, which
  // skips the name check.
  n.PixelFormat = file.OptionalText(e);
  if (!n.PixelFormat.isEmpty() && !ff::IsPixelFormatName(n.PixelFormat))
    throw TCatalogError(file.ErrorAt(e, QStringLiteral("\"%1\" of <pixel_format> is not a pixel format the engine knows")
                                            .arg(n.PixelFormat)));
}

// The presence of text decides, not its meaning: <pass>1</pass> and <pass>0</pass> both read as
// on, while <pass/> or no element reads as off.
bool ReadSwitch(const TCatalogFile &cf, const QDomElement &d, const QString &name) {
  const QDomElement e = TCatalogFile::Child(d, name);
  return !e.isNull() && !cf.OptionalText(e).isEmpty();
}

}  // namespace

// entry must belong to pf. The caller owns the result; when any read throws, the partly filled
// entry is freed and nothing is returned.
std::unique_ptr<TVideoCodc> ReadVideoEntry(TCatalogFolder &folder, const TCatalogFile &pf, const QDomElement &entry) {
  auto n = std::make_unique<TVideoCodc>();
  const QString href = pf.RequiredAttr(entry, QStringLiteral("href"));
  // A null element here means that the entry has no override, which is different from an empty
  // one.
  const QDomElement oCodec = TCatalogFile::Child(entry, QStringLiteral("codec"));
  const QDomElement oSize = TCatalogFile::Child(entry, QStringLiteral("size"));
  const QDomElement oBitrate = TCatalogFile::Child(entry, QStringLiteral("bitrate"));
  const QDomElement oFrameRate = TCatalogFile::Child(entry, QStringLiteral("frame_rate"));
  const QDomElement oH264 = TCatalogFile::Child(entry, QStringLiteral("h264"));
  const QDomElement oPixelFormat = TCatalogFile::Child(entry, QStringLiteral("pixel_format"));

  const TCatalogFile cf = folder.Open(href);
  // Null when the root has no direct vcodec child. The lookups below then find nothing, and
  // loading fails at the codec name unless the entry supplies its own.
  const QDomElement d = TCatalogFile::Child(cf.Root, QStringLiteral("vcodec"));

  n->Name = pf.RequiredAttr(entry, QStringLiteral("name"));
  // The codec file must give a non-empty name, while an override is taken as it stands, even when
  // empty.
  n->Codec = oCodec.isNull() ? cf.RequiredChildText(d, QStringLiteral("codec")) : pf.OptionalText(oCodec);
  ReadSize(*n, pf, oSize, cf, d);
  ReadSingleListSetting(pf, oBitrate, cf, TCatalogFile::Child(d, QStringLiteral("bitrate")),
                        TCatalogNumber::Bitrate, [&](const QString &t) { n->SetBitrateItems(t); }, n->Bitrate, n->BitrateDefault);
  ReadFrameRate(*n, pf, oFrameRate, cf, d);
  // From here to the pass switch the settings come from the codec file alone; the entry cannot
  // override them.
  ReadPair(cf, d, QStringLiteral("zoom"), [&](const QString &a, const QString &b) { n->SetZoomItems(a, b); }, n->Zoom);
  ReadPair(cf, d, QStringLiteral("aspect"), [&](const QString &a, const QString &b) { n->SetAspectItems(a, b); },
           n->Aspect);
  ReadList(cf, d, QStringLiteral("level"), [&](const QString &t) { n->SetLevelItems(t); }, n->Level);
  n->SameQuality = ReadSwitch(cf, d, QStringLiteral("same_quality"));
  n->Pass = ReadSwitch(cf, d, QStringLiteral("pass"));
  ReadH264(*n, pf, oH264, cf, d);
  ReadPixelFormat(*n, pf, oPixelFormat, cf, d);
  return n;
}

// Works like ReadVideoEntry, but the entry can override only the bitrate and the sample rate.
std::unique_ptr<TAudioCodc> ReadAudioEntry(TCatalogFolder &folder, const TCatalogFile &pf, const QDomElement &entry) {
  auto n = std::make_unique<TAudioCodc>();
  const QString href = pf.RequiredAttr(entry, QStringLiteral("href"));
  const QDomElement oBitrate = TCatalogFile::Child(entry, QStringLiteral("bitrate"));
  const QDomElement oSampleRate = TCatalogFile::Child(entry, QStringLiteral("sample_rate"));

  const TCatalogFile cf = folder.Open(href);
  // The codec name has no override here, so a codec file without an acodec element under its root
  // ends in an error at the codec read.
  const QDomElement d = TCatalogFile::Child(cf.Root, QStringLiteral("acodec"));

  n->Name = pf.RequiredAttr(entry, QStringLiteral("name"));
  n->Codec = cf.RequiredChildText(d, QStringLiteral("codec"));
  ReadSingleListSetting(pf, oBitrate, cf, TCatalogFile::Child(d, QStringLiteral("bitrate")),
                        TCatalogNumber::Bitrate, [&](const QString &t) { n->SetBitrateItems(t); }, n->Bitrate, n->BitrateDefault);
  ReadSingleListSetting(pf, oSampleRate, cf, TCatalogFile::Child(d, QStringLiteral("sample_rate")),
                        TCatalogNumber::SampleRate, [&](const QString &t) { n->SetSampleRateItems(t); }, n->SampleRate, n->SampleRateDefault);
  const QDomElement ch = TCatalogFile::Child(d, QStringLiteral("channels"));
  if (!ch.isNull()) {
    // The counts are in item_data, so this list is range-checked; items holds the shown texts,
    // which need not be numbers.
    const QString data = cf.ListText(ch, QStringLiteral("item_data"), true);
    CheckCatalogNumbers(cf, ch, TCatalogNumber::Channels, data);
    n->SetChannelsItems(cf.ListText(ch, QStringLiteral("items"), true), data);
    n->ChannelsDefault = cf.OptionalText(ch);
    // The element's text must be a count as well: "2" passes, and so does an empty text, but a
    // word such as "stereo" throws.
    CheckCatalogNumber(cf, ch, TCatalogNumber::Channels, n->ChannelsDefault);
    n->Channels = n->ChannelsDefault;
  }
  ReadList(cf, d, QStringLiteral("cbrorvbr"), [&](const QString &t) { n->SetCbrOrVbrItems(t); }, n->CbrOrVbr);
  ReadList(cf, d, QStringLiteral("vbrquality"), [&](const QString &t) { n->SetVbrQualityItems(t); }, n->VbrQuality);
  return n;
}
