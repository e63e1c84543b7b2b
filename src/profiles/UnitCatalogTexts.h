#pragma once
// The catalog's display texts in the interface's language. The catalog files
// are written in Chinese; translations/catalog_en.ts (context "catalog",
// kept up to date by scripts/catalog-texts.py) gives their English. The
// loader translates what is shown (names, descriptions, the display lists of
// pairs) and keeps what is stored or compared (ids, value lists, "ignore_me")
// as the files give it, so every widget shows the translated text without
// knowing about it.
//
// A single list is shown and stored alike: its one translatable value, the
// source's own sample rate, is translated with it; IsSourceSampleRate knows
// both forms.
#include <QString>

class TProfile;
class TProfileAdp;

namespace UnitCatalogTexts {

// The text in the installed language: its translation, else itself.
QString Display(const QString &text);

void TranslateCategory(TProfileAdp &category);
void TranslateProfile(TProfile &profile);

// The sample-rate choice of lossless profiles, "keep the source's rate",
// in Chinese or in the installed language.
bool IsSourceSampleRate(const QString &value);

}  // namespace UnitCatalogTexts
