#pragma once
// The interface's language, for both programs: Chinese (the texts in the
// source) or English (translations compiled into the programs, from
// translations/vconv_en.ts, and translations/catalog_en.ts for the catalog).
// `--lang en|zh` chooses; without it the desktop's languages do, in their
// order (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as Qt reads them): the
// first that is Chinese or English wins, and Chinese where none is (no
// other translation exists).
//
// Threads: the UI thread, before the first window or catalog is made.
#include <QString>
#include <QStringList>

#include <optional>

namespace UnitLanguage {

enum class TLanguage { Chinese, English };

// From a list like QLocale::system().uiLanguages() ("en-GB", "zh_CN", "de").
TLanguage FromLocales(const QStringList &uiLanguages);

// The language "--lang en", "--lang=zh" among arguments names (arguments[0]
// is the program), or nothing when none is given. False with errorText when
// the value is missing or neither "en" nor "zh".
bool FromArguments(const QStringList &arguments, std::optional<TLanguage> &language, QString &errorText);

// The arguments without "--lang" and its value: what the programs' own
// parsing is left with.
QStringList WithoutLanguageArguments(const QStringList &arguments);

// Installs the program's translation for language (nothing for Chinese);
// Current() tells it afterwards. False, and Chinese, when a compiled
// translation is missing.
bool Install(TLanguage language);
TLanguage Current();

QString Code(TLanguage language);   // "zh" or "en"

}  // namespace UnitLanguage
