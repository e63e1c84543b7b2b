/*
 * Checks the values typed on the command line against the lists a profile and its codec entries
 * offer, and writes the accepted ones into an item. ResolveChoices starts from empty choices and
 * goes through video, audio, volume and extension, stopping at the first refusal with a message
 * that lists what is offered. ApplyChoices then copies the result into an item: a picked codec
 * entry replaces the item's codec values first, and the single choices overwrite them. An option
 * that was not given leaves its field unset, and ApplyChoices passes over it.
 */
#include "UnitCliValues.h"

#include "EntyMediaInfo.h"
#include "EntyProfile.h"
#include "UnitCatalogTexts.h"
#include "UnitProfileAssign.h"

namespace {

// Where a choice list comes from, for the refusal message.
struct TChoiceSource {
  QString Option;   // "--size"
  QString Owner;    // "video entry \"H.264\" of profile \"...\""
};

// A catalog text may be given as the files write it (Chinese) in either
// language: the lists hold it translated.
int IndexOf(const QStringList &list, const QString &value) {
  // Both spellings are compared with each item in list order, so the first item matching either
  // one wins; -1 means none does.
  const QString shown = UnitCatalogTexts::Display(value);
  for (int i = 0; i < list.size(); ++i)
    if (list[i].compare(value, Qt::CaseInsensitive) == 0 || list[i].compare(shown, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

QString Quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// An empty offer gets its own wording, so the message never ends in an empty list.
QString Refusal(const TChoiceSource &src, const QString &value, const QString &offered) {
  if (offered.isEmpty())
    return QStringLiteral("%1 %2: %3 offers no choice here").arg(src.Option, Quoted(value), src.Owner);
  return QStringLiteral("%1 %2 is not offered by %3; it offers: %4")
      .arg(src.Option, Quoted(value), src.Owner, offered);
}

// A pair of lists: the display text or the value picks index i; the value
// list's entry i is stored.
bool ChoosePair(const std::optional<QStringList> &items, const std::optional<QStringList> &data,
                const QString &value, const TChoiceSource &src, std::optional<QString> &out, QString &error) {
  // A missing value list counts as no choice at all, since there would be nothing to store for a
  // matching text.
  if (!items || !data || items->isEmpty()) {
    error = Refusal(src, value, QString());
    return false;
  }
  int i = IndexOf(*items, value);
  // Texts are tried before values. A text beyond the end of the value list has no value, so the
  // search goes on among the values: with texts A, B and the single value 1, "B" gives i = 1,
  // which is not below the size 1. After this line i is either -1 or a valid index into data.
  if (i < 0 || i >= data->size()) i = IndexOf(*data, value);
  if (i < 0) {
    error = Refusal(src, value, OfferedText(*items, &*data));
    return false;
  }
  out = data->at(i);
  return true;
}

// A single list: the texts are the values.
bool ChooseSingle(const std::optional<QStringList> &items, const QString &value, const TChoiceSource &src,
                  std::optional<QString> &out, QString &error) {
  if (!items || items->isEmpty()) {
    error = Refusal(src, value, QString());
    return false;
  }
  const int i = IndexOf(*items, value);
  if (i < 0) {
    error = Refusal(src, value, OfferedText(*items));
    return false;
  }
  out = items->at(i);
  return true;
}

// A bitrate list, with the quick parameters' quality words on top: high is
// the last (highest) value, normal the entry's own bitrate, low the first.
bool ChooseBitrate(const std::optional<QStringList> &items, const QString &value, const TChoiceSource &src,
                   std::optional<QString> &out, QString &error) {
  const QString word = value.toLower();
  const bool quality = word == QLatin1String("high") || word == QLatin1String("normal") || word == QLatin1String("low");
  // Without a list the three words fall through to ChooseSingle, which refuses them like any other
  // value.
  if (quality && items && !items->isEmpty()) {
    // Relies on the list being in ascending order: from 500, 1000, 2000 "high" takes 2000 and
    // "low" takes 500. "normal" stores the word "default" instead of an item of the list.
    if (word == QLatin1String("high")) out = items->last();
    else if (word == QLatin1String("low")) out = items->first();
    else out = QStringLiteral("default");
    return true;
  }
  return ChooseSingle(items, value, src, out, error);
}

QStringList EntryNames(const TProfile &profile, bool video) {
  QStringList names;
  if (video) for (const auto &e : profile.VideoCodecs) names << e->Name;
  else for (const auto &e : profile.AudioCodecs) names << e->Name;
  return names;
}

QString ProfileText(const TProfile &profile) {
  return QStringLiteral("profile %1 (%2)").arg(Quoted(profile.UniqueId), profile.FullName);
}

// --vcodec / --acodec: an entry by its name, exact first, then ignoring case.
template <class TEntry>
TEntry *ChooseEntry(const std::vector<std::unique_ptr<TEntry>> &entries, const QString &name) {
  // Two passes, because with entries "aac" and "AAC" in that order the name "AAC" must pick the
  // second. The returned pointer still belongs to the profile and is valid only as long as the
  // profile is.
  for (const auto &e : entries)
    if (e->Name == name) return e.get();
  for (const auto &e : entries)
    if (e->Name.compare(name, Qt::CaseInsensitive) == 0) return e.get();
  return nullptr;
}

// The values are checked against the entry picked by --vcodec, else against the profile's default
// entry. Only a picked entry is stored in c.VideoEntry, so with the default one ApplyChoices
// leaves the item's codec fields alone apart from the single choices.
bool ResolveVideo(const TProfile &profile, const TCliOptions &o, TCliChoices &c, QString &error) {
  const TVideoCodc *entry = profile.FindVideoCodec(profile.VCodecDefault);
  if (!o.VCodec.isEmpty()) {
    c.VideoEntry = ChooseEntry(profile.VideoCodecs, o.VCodec);
    if (!c.VideoEntry) {
      error = Refusal({QStringLiteral("--vcodec"), ProfileText(profile)}, o.VCodec,
                      OfferedText(EntryNames(profile, true)));
      return false;
    }
    entry = c.VideoEntry;
  }
  // A profile without a video entry is refused only if a video value was asked for; otherwise it
  // passes here.
  const bool wanted = !o.Size.isEmpty() || !o.VBitrate.isEmpty() || !o.FrameRate.isEmpty() || !o.Aspect.isEmpty() ||
                      !o.Zoom.isEmpty();
  if (!wanted) return true;
  if (!entry) {
    error = QStringLiteral("%1 has no video entry to choose video values from").arg(ProfileText(profile));
    return false;
  }
  const QString owner = QStringLiteral("video entry %1 of %2").arg(Quoted(entry->Name), ProfileText(profile));
  // Each option fills its own field. When a later one is refused the earlier fields stay set, so
  // the choices must not be used after a false result.
  if (!o.Size.isEmpty() &&
      !ChoosePair(entry->SizeItems, entry->SizeItemData, o.Size, {QStringLiteral("--size"), owner}, c.VSize, error))
    return false;
  if (!o.VBitrate.isEmpty() &&
      !ChooseBitrate(entry->BitrateItems, o.VBitrate, {QStringLiteral("--vbitrate"), owner}, c.VBitrate, error))
    return false;
  if (!o.FrameRate.isEmpty() && !ChoosePair(entry->FrameRateItems, entry->FrameRateItemData, o.FrameRate,
                                            {QStringLiteral("--framerate"), owner}, c.VFrameRate, error))
    return false;
  if (!o.Aspect.isEmpty() && !ChoosePair(entry->AspectItems, entry->AspectItemData, o.Aspect,
                                         {QStringLiteral("--aspect"), owner}, c.VAspect, error))
    return false;
  if (!o.Zoom.isEmpty() && !ChoosePair(entry->ZoomItems, entry->ZoomItemData, o.Zoom,
                                       {QStringLiteral("--zoom"), owner}, c.VZoom, error))
    return false;
  return true;
}

// Takes the same steps as ResolveVideo with the audio lists. The sample rate comes from a single
// list, so the text itself is stored, while channels store the value that belongs to the text.
bool ResolveAudio(const TProfile &profile, const TCliOptions &o, TCliChoices &c, QString &error) {
  const TAudioCodc *entry = profile.FindAudioCodec(profile.ACodecDefault);
  if (!o.ACodec.isEmpty()) {
    c.AudioEntry = ChooseEntry(profile.AudioCodecs, o.ACodec);
    if (!c.AudioEntry) {
      error = Refusal({QStringLiteral("--acodec"), ProfileText(profile)}, o.ACodec,
                      OfferedText(EntryNames(profile, false)));
      return false;
    }
    entry = c.AudioEntry;
  }
  const bool wanted = !o.SampleRate.isEmpty() || !o.ABitrate.isEmpty() || !o.Channels.isEmpty();
  if (!wanted) return true;
  if (!entry) {
    error = QStringLiteral("%1 has no audio entry to choose audio values from").arg(ProfileText(profile));
    return false;
  }
  const QString owner = QStringLiteral("audio entry %1 of %2").arg(Quoted(entry->Name), ProfileText(profile));
  if (!o.SampleRate.isEmpty() && !ChooseSingle(entry->SampleRateItems, o.SampleRate,
                                               {QStringLiteral("--samplerate"), owner}, c.ASampleRate, error))
    return false;
  if (!o.ABitrate.isEmpty() &&
      !ChooseBitrate(entry->BitrateItems, o.ABitrate, {QStringLiteral("--abitrate"), owner}, c.ABitrate, error))
    return false;
  if (!o.Channels.isEmpty() && !ChoosePair(entry->ChannelsItems, entry->ChannelsItemData, o.Channels,
                                           {QStringLiteral("--channels"), owner}, c.AChannels, error))
    return false;
  return true;
}

bool ResolveVolume(const TCliOptions &o, TCliChoices &c, QString &error) {
  if (o.Volume.isEmpty()) return true;
  QString v = o.Volume;
  // The percent sign is optional: "150" becomes "150%", is found at index 4 and is stored as the
  // number 150. Volumes between the listed steps, such as 120, are refused.
  if (!v.endsWith(QLatin1Char('%'))) v += QLatin1Char('%');
  const int i = IndexOf(VolumeItems(), v);
  if (i < 0) {
    error = Refusal({QStringLiteral("--volume"), QStringLiteral("the audio page")}, o.Volume, OfferedText(VolumeItems()));
    return false;
  }
  c.AVolume = VolumeItems()[i].chopped(1).toInt();
  return true;
}

bool ResolveExt(const TProfile &profile, const TCliOptions &o, TCliChoices &c, QString &error) {
  if (o.Ext.isEmpty()) return true;
  QString ext = o.Ext;
  // One leading dot is dropped, so ".mp4" is looked up as "mp4".
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  const TChoiceSource source{QStringLiteral("--ext"), ProfileText(profile)};
  if (ChooseSingle(profile.ExtNameItems, ext, source, c.OutExt, error)) return true;
  // The refusal quotes what the user typed, not the text without its dot.
  error = Refusal(source, o.Ext, OfferedText(profile.ExtNameItems));
  return false;
}

}  // namespace

// Each text has to end in a one-character sign after a plain number, because ResolveVolume cuts
// off the last character and converts the rest.
const QStringList &VolumeItems() {
  static const QStringList items{QStringLiteral("0%"),   QStringLiteral("20%"),  QStringLiteral("50%"),
                                 QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                                 QStringLiteral("300%")};
  return items;
}

QString OfferedText(const QStringList &items, const QStringList *itemData) {
  QStringList parts;
  for (int i = 0; i < items.size(); ++i) {
    // A text that has no value of its own, or one equal to it, is listed alone: texts "Original",
    // "640x480" with values "0", "640x480" give "Original (0), 640x480".
    const QString value = itemData && i < itemData->size() ? itemData->at(i) : items[i];
    parts << (value == items[i] ? items[i] : QStringLiteral("%1 (%2)").arg(items[i], value));
  }
  return parts.join(QStringLiteral(", "));
}

bool ResolveChoices(const TProfile &profile, const TCliOptions &o, TCliChoices &c, QString &error) {
  // Clears what an earlier call may have left. The chain below ends at the first false, so error
  // holds the message of exactly one refusal.
  c = TCliChoices{};
  return ResolveVideo(profile, o, c, error) && ResolveAudio(profile, o, c, error) && ResolveVolume(o, c, error) &&
         ResolveExt(profile, o, c, error);
}

void ApplyChoices(const TCliChoices &c, TMediaInfo &item) {
  if (TVideoCodc *e = c.VideoEntry) {
    item.VideoCodc = e;
    item.VCodec = e->Codec;
    item.VSize = e->Size;
    // The aspect set earlier is dropped and not carried over to the new entry; --aspect can set
    // one again further down.
    item.VAspect.clear();
    item.VBitrate = e->Bitrate;
    item.VFrameRate = e->FrameRate;
    // EntryZoom is given the item's profile, so the item must have its profile before this call.
    item.VZoom = EntryZoom(item.Profile, e);
  }
  if (TAudioCodc *e = c.AudioEntry) {
    item.AudioCodc = e;
    item.ACodec = e->Codec;
    item.ABitrate = e->Bitrate;
    item.ASampleRate = e->SampleRate;
    item.AChannels = e->Channels;
  }
  // Has to follow the entries: with both --vcodec and --size given, the entry's own size would
  // otherwise replace the chosen one.
  if (c.VSize) item.VSize = *c.VSize;
  if (c.VBitrate) item.VBitrate = *c.VBitrate;
  if (c.VFrameRate) item.VFrameRate = *c.VFrameRate;
  if (c.VAspect) item.VAspect = *c.VAspect;
  if (c.VZoom) item.VZoom = *c.VZoom;
  if (c.ABitrate) item.ABitrate = *c.ABitrate;
  if (c.ASampleRate) item.ASampleRate = *c.ASampleRate;
  if (c.AChannels) item.AChannels = *c.AChannels;
  if (c.AVolume) item.AVolume = *c.AVolume;
  if (c.OutExt) item.OutExt = *c.OutExt;
}
