/*
 * Sets up the process around the Qt application object: private settings, interface language,
 * command-line paths and working directory, with a last catch for exceptions that escape event
 * handling. Apart from the constructor and notify the methods are static and work on process-wide
 * state: the QSettings paths, the installed translators and the current directory.
 * CommandLinePaths resolves against the current directory, which EnterDataFolder changes, so the
 * paths have to be taken first.
 */
#include "UnitApplication.h"

#include "UnitInstallFolder.h"
#include "UnitLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <exception>

TVConvApplication::TVConvApplication(int &argc, char **argv) : QApplication(argc, argv) { KeepSettingsPrivate(); }

QString TVConvApplication::KeepSettingsPrivate() {
  // Qt's file dialogs remember their last folder and column widths in the
  // user's settings; this program stores nothing, so whatever Qt writes goes
  // to a folder of this run, removed when the program ends.
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vconv-run-XXXXXX"));
  // Without a temporary folder the settings paths stay as they were, and the empty result tells
  // the caller so.
  if (!folder.isValid()) return QString();
  // QSettings keeps a separate path for each format, and setPath does not reach QSettings objects
  // that already exist.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, folder.path());
  return folder.path();
}

bool TVConvApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    ShowException(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowException(QCoreApplication::translate("TVConvApplication", "未知错误"));
  }
  return false;
}

void TVConvApplication::ShowException(const QString &text) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

bool TVConvApplication::LoadQtTranslations() {
  // The pointer clears itself when the translator is deleted with its parent, so a later
  // application object loads the texts again, while a repeated call under the same one installs
  // nothing twice.
  static QPointer<QTranslator> qtbase;   // goes with the application object
  if (qtbase) return true;
  auto *translator = new QTranslator(QCoreApplication::instance());
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  qtbase = translator;
  return true;
}

bool TVConvApplication::ChooseLanguage(const QStringList &arguments, QString &errorText) {
  std::optional<UnitLanguage::TLanguage> chosen;
  if (!UnitLanguage::FromArguments(arguments, chosen, errorText)) return false;
  const auto language = chosen ? *chosen : UnitLanguage::FromLocales(QLocale::system().uiLanguages());
  UnitLanguage::Install(language);
  if (UnitLanguage::Current() == UnitLanguage::TLanguage::Chinese) LoadQtTranslations();
  return true;
}

QStringList TVConvApplication::CommandLinePaths(const QStringList &arguments) {
  QStringList paths;
  // mid(1) drops the program's own name. Started in /home/u, the arguments "vconv -x a/../b.mp4"
  // give the single path /home/u/b.mp4; a file whose name begins with a dash has to be given as
  // ./-name.
  for (const QString &argument : UnitLanguage::WithoutLanguageArguments(arguments).mid(1)) {
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;   // Qt's own options
    paths << QDir::cleanPath(QDir::current().absoluteFilePath(argument));
  }
  return paths;
}

bool TVConvApplication::EnterDataFolder(const QString &programFolder) {
  return QDir::setCurrent(UnitInstallFolder::DataFolderFor(programFolder));
}
