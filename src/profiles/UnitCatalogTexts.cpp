/*
 * Replaces the shown texts of loaded categories and profiles, in place, with their translations.
 * TranslateProfile covers its own texts and then walks its video and audio entries; each text goes
 * through Display, which uses the catalog's text as the lookup key.
 */
#include "UnitCatalogTexts.h"

#include "EntyProfileAdp.h"

#include <QCoreApplication>

namespace UnitCatalogTexts {

namespace {
const char *const Context = "catalog";
const char *const SourceSampleRate = "原始采样率";

void TranslateList(std::optional<QStringList> &list) {
  // A setting that is absent stays absent.
  if (!list) return;
  for (QString &text : *list) text = Display(text);
}

void TranslateVideo(TVideoCodc &e) {
  TranslateList(e.SizeItems);
  TranslateList(e.FrameRateItems);
  TranslateList(e.ZoomItems);
  TranslateList(e.AspectItems);
}

void TranslateAudio(TAudioCodc &e) {
  TranslateList(e.SampleRateItems);
  // The value and its default are translated along with the list, so that they still match one of
  // its items.
  e.SampleRate = Display(e.SampleRate);
  e.SampleRateDefault = Display(e.SampleRateDefault);
  TranslateList(e.ChannelsItems);
}
}  // namespace

QString Display(const QString &text) {
  if (text.isEmpty()) return text;
  return QCoreApplication::translate(Context, text.toUtf8().constData());
}

void TranslateCategory(TProfileAdp &category) { category.ViewName = Display(category.ViewName); }

void TranslateProfile(TProfile &profile) {
  profile.FullName = Display(profile.FullName);
  profile.Desc = Display(profile.Desc);
  for (const auto &e : profile.VideoCodecs) TranslateVideo(*e);
  for (const auto &e : profile.AudioCodecs) TranslateAudio(*e);
}

bool IsSourceSampleRate(const QString &value) {
  const QString source = QString::fromUtf8(SourceSampleRate);
  // The second comparison depends on the translator installed at the time of the call.
  return value == source || value == Display(source);
}

}  // namespace UnitCatalogTexts
