/*
 * Turns a loaded catalog into text for the command line and looks profiles up in it. Both listings
 * walk the containers in their stored order and append to one string, with the current or default
 * choice marked beside what is offered. The lookup goes through ForEachProfile in up to three
 * passes, from the strictest match to the loosest, and hands back a pointer into the catalog
 * rather than a copy, so the catalog has to outlive the result.
 */
#include "UnitCliCatalog.h"

#include "EntyGeneral.h"
#include "UnitCliValues.h"
#include "UnitProfileAssign.h"

#include <QTextStream>
#include <functional>

namespace {

// Joins the names of one kind of entry with commas and marks the one equal to the profile's
// default. A profile without such entries gives "none", so the listing line does not end in a bare
// label.
QString EntryNames(const TProfile &p, bool video) {
  QStringList names;
  const QString &def = video ? p.VCodecDefault : p.ACodecDefault;
  auto add = [&](const QString &name) { names << (name == def ? name + QStringLiteral(" (default)") : name); };
  if (video) for (const auto &e : p.VideoCodecs) add(e->Name);
  else for (const auto &e : p.AudioCodecs) add(e->Name);
  return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// The walk has no early exit, so a visitor that wants the first match must test for itself whether
// it already has one. A profile listed under two categories is visited once for each.
void ForEachProfile(const TGeneral &catalog, const std::function<void(TProfile *)> &visit) {
  for (const auto &c : catalog.Categories)
    for (const auto &p : c->Profiles) visit(p.get());
}

QString ListLine(const QString &label, const std::optional<QStringList> &items,
                 const std::optional<QStringList> &data, const QString &current) {
  // A list that is absent means the entry does not offer that option; the empty string then leaves
  // no line in the listing.
  if (!items) return QString();
  return QStringLiteral("      %1 [%2]: %3\n").arg(label, current, OfferedText(*items, data ? &*data : nullptr));
}

}  // namespace

QString CatalogListing(const TGeneral &catalog) {
  QString out;
  QTextStream s(&out);
  for (const auto &c : catalog.Categories) {
    s << c->Name << "  " << c->ViewName << "\n";
    for (const auto &p : c->Profiles) {
      s << "  " << p->UniqueId << "  " << p->FullName << "  ." << p->ExtName << "  (name: " << p->Name << ")\n";
      s << "      video: " << EntryNames(*p, true) << "\n";
      s << "      audio: " << EntryNames(*p, false) << "\n";
    }
  }
  return out;
}

QString ProfileListing(const TProfile &p) {
  QString out;
  QTextStream s(&out);
  s << p.UniqueId << "  " << p.FullName << "  (name: " << p.Name << ")\n";
  if (!p.Desc.isEmpty()) s << "  " << p.Desc << "\n";
  s << "  --ext [" << p.ExtName << "]: " << OfferedText(p.ExtNameItems) << "\n";
  for (const auto &e : p.VideoCodecs) {
    s << "  --vcodec " << e->Name << (e->Name == p.VCodecDefault ? " (default)" : "") << "  codec " << e->Codec
      << "\n";
    s << ListLine(QStringLiteral("--size"), e->SizeItems, e->SizeItemData, e->Size);
    s << ListLine(QStringLiteral("--vbitrate"), e->BitrateItems, std::nullopt, e->Bitrate);
    s << ListLine(QStringLiteral("--framerate"), e->FrameRateItems, e->FrameRateItemData, e->FrameRate);
    s << ListLine(QStringLiteral("--aspect"), e->AspectItems, e->AspectItemData, QString());
    s << ListLine(QStringLiteral("--zoom"), e->ZoomItems, e->ZoomItemData, EntryZoom(&p, e.get()));
  }
  for (const auto &e : p.AudioCodecs) {
    s << "  --acodec " << e->Name << (e->Name == p.ACodecDefault ? " (default)" : "") << "  codec " << e->Codec
      << "\n";
    s << ListLine(QStringLiteral("--samplerate"), e->SampleRateItems, std::nullopt, e->SampleRate);
    s << ListLine(QStringLiteral("--abitrate"), e->BitrateItems, std::nullopt, e->Bitrate);
    s << ListLine(QStringLiteral("--channels"), e->ChannelsItems, e->ChannelsItemData, e->Channels);
  }
  if (!p.AudioCodecs.empty()) s << "  --volume [100%]: " << OfferedText(VolumeItems()) << "\n";
  return out;
}

TProfile *FindProfile(const TGeneral &catalog, const QString &key, QString &error) {
  TProfile *found = nullptr;
  // The exact pass comes first so that, of two ids differing in case alone, the one typed as
  // written wins. An id match also takes precedence over a short name.
  ForEachProfile(catalog, [&](TProfile *p) { if (!found && p->UniqueId == key) found = p; });
  if (!found)
    ForEachProfile(catalog, [&](TProfile *p) {
      if (!found && p->UniqueId.compare(key, Qt::CaseInsensitive) == 0) found = p;
    });
  if (found) return found;
  // A short name may be shared; the same profile file listed in two
  // categories is one profile, different unique ids make the name ambiguous.
  QStringList ids;
  ForEachProfile(catalog, [&](TProfile *p) {
    if (p->Name.compare(key, Qt::CaseInsensitive) != 0) return;
    if (!found) found = p;
    // Two listings with id "a" leave one id here and the first is returned; ids "a" and "b" leave
    // two and end in the ambiguity error below.
    if (!ids.contains(p->UniqueId)) ids << p->UniqueId;
  });
  if (ids.size() > 1) {
    error = QStringLiteral("profile name \"%1\" is ambiguous; use one of the unique ids: %2")
                .arg(key, ids.join(QStringLiteral(", ")));
    return nullptr;
  }
  if (!found) error = QStringLiteral("no profile \"%1\" in the catalog (see --list)").arg(key);
  return found;
}
