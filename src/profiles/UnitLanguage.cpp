/*
 * Reads the language choice from the command line or the desktop's locale list and swaps the
 * application's translators to match. FromArguments leaves the choice empty when no option is
 * given, so a caller can turn to FromLocales; WithoutLanguageArguments steps over the same two
 * spellings. Install keeps its translators in a static list and the active language in Installed,
 * which Current returns.
 */
#include "UnitLanguage.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>

namespace UnitLanguage {

namespace {
const QString LanguageOption = QStringLiteral("--lang");
TLanguage Installed = TLanguage::Chinese;

std::optional<TLanguage> FromCode(const QString &code) {
  if (code == QLatin1String("zh")) return TLanguage::Chinese;
  if (code == QLatin1String("en")) return TLanguage::English;
  return std::nullopt;
}
}  // namespace

TLanguage FromLocales(const QStringList &uiLanguages) {
  for (const QString &name : uiLanguages) {
    // Only the part before the first separator counts: "en-GB" gives "en" and "zh_CN" gives "zh",
    // while "de" matches neither and the loop moves on.
    const QString code = name.section(QRegularExpression(QStringLiteral("[-_.@]")), 0, 0).toLower();
    if (const auto language = FromCode(code)) return *language;
  }
  return TLanguage::Chinese;
}

bool FromArguments(const QStringList &arguments, std::optional<TLanguage> &language, QString &errorText) {
  language.reset();
  for (int i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    QString value;
    if (argument == LanguageOption) {
      if (i + 1 >= arguments.size()) {
        errorText = QStringLiteral("--lang needs a value: en or zh");
        return false;
      }
      value = arguments[++i];
    } else if (argument.startsWith(LanguageOption + QLatin1Char('='))) {
      value = argument.mid(LanguageOption.size() + 1);
    } else {
      continue;
    }
    // A further option overwrites an earlier one, so the last wins; an empty value, as in
    // "--lang=", is an error.
    language = FromCode(value);
    if (!language) {
      errorText = QStringLiteral("--lang: unknown language \"%1\" (en or zh)").arg(value);
      return false;
    }
  }
  return true;
}

QStringList WithoutLanguageArguments(const QStringList &arguments) {
  QStringList rest;
  for (int i = 0; i < arguments.size(); ++i) {
    if (i > 0 && arguments[i] == LanguageOption) {
      ++i;   // and its value
      continue;
    }
    if (i > 0 && arguments[i].startsWith(LanguageOption + QLatin1Char('='))) continue;
    rest << arguments[i];
  }
  return rest;
}

bool Install(TLanguage language) {
  // The program's texts and the catalog's; they go with the application object.
  static QList<QPointer<QTranslator>> installed;
  // The translators are children of the application object; the QPointer turns null once that has
  // deleted them, so none is deleted twice.
  for (const QPointer<QTranslator> &translator : installed) {
    if (!translator) continue;
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  installed.clear();
  Installed = TLanguage::Chinese;
  if (language == TLanguage::Chinese) return true;
  for (const QString &file : {QStringLiteral(":/i18n/vconv_en.qm"), QStringLiteral(":/i18n/catalog_en.qm")}) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file)) {
      delete translator;
      // Takes out a first file already installed; the translator that failed was not yet in the
      // list, hence the delete above.
      Install(TLanguage::Chinese);   // not half English
      return false;
    }
    QCoreApplication::installTranslator(translator);
    installed << translator;
  }
  Installed = language;
  return true;
}

TLanguage Current() { return Installed; }

QString Code(TLanguage language) { return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("zh"); }

}  // namespace UnitLanguage
