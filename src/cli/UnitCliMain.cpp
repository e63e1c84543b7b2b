/*
 * Turns the command line into either a catalog listing or a batch conversion and returns the exit
 * status. RunCli keeps a fixed order: stop signals and message handler, application object,
 * language, options, then the paths are made absolute before the working folder changes to the
 * installation folder. For a batch, probing of the inputs starts before the catalog is loaded;
 * RunBatch then checks the user's choices against the loaded profile and runs the event loop until
 * the batch reports its exit code. Listings and help go to stdout, errors and warnings to stderr.
 */
#include "UnitCliMain.h"

#include "UnitCliArgs.h"
#include "UnitCliBatch.h"
#include "UnitCliCatalog.h"
#include "UnitCliConsole.h"
#include "UnitCliEffectArgs.h"
#include "FFStopSignals.h"
#include "UnitCliSignals.h"
#include "UnitCliValues.h"
#include "UnitInstallFolder.h"
#include "UnitLanguage.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Writes UTF-8 whatever the locale, and flushes at once so that stdout and stderr lines keep their
// order when both go to the same terminal.
void PrintTo(FILE *stream, const QString &text) {
  const QByteArray bytes = text.toUtf8();
  fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  fflush(stream);
}

int BadCommandLine(const QString &error) {
  PrintTo(stderr, QStringLiteral("vconv-cli: %1\nTry 'vconv-cli --help' for more information.\n").arg(error));
  return ceBadCommandLine;
}

// Follows the shell convention of 128 plus the signal number, so SIGINT (2) gives 130.
int Interrupted(int signal) {
  PrintTo(stderr, QStringLiteral("vconv-cli: interrupted before any file started\n"));
  return 128 + signal;
}

int Failure(const QString &error) {
  PrintTo(stderr, QStringLiteral("vconv-cli: %1\n").arg(error));
  return ceFailed;
}

// Paths typed by the user are relative to where they are; the program then
// works from its installation folder, as the window program does.
QString Absolute(const QString &path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

// Has to run before QDir::setCurrent in RunCli, since Absolute resolves a relative folder against
// the current one.
QString AppFolderOf(const TCliOptions &o) {
  if (!o.AppFolder.isEmpty()) return Absolute(o.AppFolder);
  return UnitInstallFolder::DataFolder();
}

// Files as given, folders searched with the open dialog's filter; each file once.
QStringList CollectInputs(const QStringList &inputs, TCliConsole &console) {
  // Keeps the order of the command line; when a file is given twice, its first spelling is the one
  // passed on.
  QStringList files;
  QSet<QString> seen;
  auto add = [&](const QString &file) {
    const QFileInfo info(file);
    // The canonical path resolves symbolic links, so a link and its target count as one file. It
    // is empty for a file that does not exist; the absolute path then serves as the key, which
    // keeps different missing files apart and still passes them on.
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (seen.contains(key)) return;
    seen.insert(key);
    files << file;
  };
  for (const QString &input : inputs) {
    if (QFileInfo(input).isDir()) {
      const QStringList found = TPFTools::FindFiles(input, TPFTools::OpenDialogFilter());
      // A folder without media files is reported but does not end the run: the remaining inputs
      // are still collected.
      if (found.isEmpty()) console.Error(QStringLiteral("vconv-cli: no media files in folder %1").arg(input));
      for (const QString &f : found) add(QDir::cleanPath(f));
    } else {
      add(input);
    }
  }
  return files;
}

bool LoadCatalog(TPfDataAdapter &hub, QString &error) {
  QString reported;
  hub.DataService->ErrorReporter = [&reported](const QString &text) { reported = text; };
  // The path is relative, so the working folder must already be the installation folder.
  const bool loaded = hub.DataService->LoadCatalog(QStringLiteral("Profile/"), QStringLiteral("general.xml"));
  for (const QString &warning : hub.DataService->Warnings) PrintTo(stderr, QStringLiteral("vconv-cli: ") + warning + QLatin1Char('\n'));
  if (loaded) return true;
  // The text given to the reporter is preferred to LastErrorText, and a fixed text stands in when
  // both are empty, so the caller's message never ends at its colon.
  error = reported.isEmpty() ? hub.DataService->LastErrorText : reported;
  if (error.isEmpty()) error = QStringLiteral("unknown error");
  return false;
}

// An unknown profile name counts as a bad command line, with the message FindProfile left in
// error.
int RunList(const TGeneral &catalog, const TCliOptions &o) {
  if (o.Profile.isEmpty()) {
    PrintTo(stdout, CatalogListing(catalog));
    return ceOk;
  }
  QString error;
  const TProfile *profile = FindProfile(catalog, o.Profile, error);
  if (!profile) return BadCommandLine(error);
  PrintTo(stdout, ProfileListing(*profile));
  return ceOk;
}

// The profile and every chosen value are checked before the output folder is created, so a refused
// option leaves no new folder behind.
int RunBatch(QCoreApplication &app, TPfDataAdapter &hub, const TCliOptions &o, TCliBatch &batch,
             const QString &outputFolder) {
  TCliRunSettings settings;
  QString error;
  settings.Profile = FindProfile(*hub.DataService->General, o.Profile, error);
  if (!settings.Profile) return BadCommandLine(error);
  if (!ResolveChoices(*settings.Profile, o, settings.Choices, error)) return BadCommandLine(error);
  settings.Trim = o.Trim;
  settings.Crop = o.Crop;
  settings.WaterMark = o.WaterMark;
  settings.Font = o.Font;
  if (o.Font) {
    const QString warning = FontFallbackWarning(*o.Font);
    if (!warning.isEmpty()) PrintTo(stderr, QStringLiteral("vconv-cli: warning: ") + warning + QLatin1Char('\n'));
  }
  settings.LibFolder = hub.LibraryFolder();
  settings.OutputFolder = outputFolder.isEmpty() ? hub.OutputFolder : outputFolder;
  hub.SetOutputFolder(settings.OutputFolder);
  if (!QDir().mkpath(settings.OutputFolder))
    return Failure(QStringLiteral("cannot create the output folder %1").arg(settings.OutputFolder));

  int exitCode = ceOk;
  // app.exit only ends the event loop; the status returned below is the one kept in exitCode.
  batch.OnFinished = [&](int code) {
    exitCode = code;
    app.exit(code);
  };
  // The polling timer set up here needs the event loop, so a signal kept since the catalog check
  // is seen at the first tick after exec starts.
  WatchInterrupts(batch);
  // Started from inside the event loop, so that a batch whose every file
  // fails at once still ends it.
  QTimer::singleShot(0, &batch, [&batch, settings] { batch.Start(settings); });
  app.exec();
  return exitCode;
}

// --lang, else the desktop's languages; the catalog then loads in it.
bool InstallLanguage(const QStringList &arguments, QString &error) {
  std::optional<UnitLanguage::TLanguage> chosen;
  if (!UnitLanguage::FromArguments(arguments, chosen, error)) return false;
  const auto language = chosen ? *chosen : UnitLanguage::FromLocales(QLocale::system().uiLanguages());
  // A missing translation is only a warning and the run goes on, whereas a --lang value that
  // FromArguments refuses ends it.
  if (!UnitLanguage::Install(language)) PrintTo(stderr, QStringLiteral("vconv-cli: warning: no English translation built in\n"));
  return true;
}

// Qt's own notices (such as a missing runtime folder of the desktop session)
// mean nothing to a user of the command line; only its errors are shown.
void QtMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) PrintTo(stderr, QStringLiteral("vconv-cli: ") + message + QLatin1Char('\n'));
}

}  // namespace

// Text is drawn (and fonts looked up) only for a watermark or a font: only
// then is the GUI platform set up, which costs a short clip a tenth of its time.
bool DrawsText(int argc, char **argv) {
  // Reads the raw arguments because the application object has to exist before the options are
  // parsed. Only the beginning is compared, so longer options starting with these words match too;
  // a needless match merely costs the slower set-up.
  for (int i = 1; i < argc; ++i)
    if (qstrncmp(argv[i], "--watermark", 11) == 0 || qstrncmp(argv[i], "--font", 6) == 0) return true;
  return false;
}

// argc is passed by reference because QCoreApplication keeps that reference for its whole life;
// RunCli's own argc outlives the object.
std::unique_ptr<QCoreApplication> MakeApplication(int &argc, char **argv) {
  if (!DrawsText(argc, argv)) return std::make_unique<QCoreApplication>(argc, argv);
  // No window is ever shown, so the platform must work without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}

int RunCli(int argc, char **argv) {
  // Comes first so that a signal arriving during start-up is kept as a flag and found by the check
  // after LoadCatalog.
  ff::InstallStopSignals();
  qInstallMessageHandler(QtMessage);
  const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
  QCoreApplication &app = *application;
  app.setApplicationName(QStringLiteral("vconv-cli"));

  QString error;
  if (!InstallLanguage(app.arguments(), error)) return BadCommandLine(error);
  const QStringList arguments = UnitLanguage::WithoutLanguageArguments(app.arguments());
  // The program name is always the first argument, so a size of 1 means nothing else was given, or
  // nothing but the language.
  if (arguments.size() <= 1) {
    PrintTo(stderr, UsageText());
    return ceBadCommandLine;
  }
  TCliOptions o;
  if (!ParseCommandLine(arguments.mid(1), o, error)) return BadCommandLine(error);
  if (o.Help) {
    PrintTo(stdout, UsageText());
    return ceOk;
  }
  if (o.Version) {
    PrintTo(stdout, QStringLiteral("vconv-cli 0.1.0\n"));
    return ceOk;
  }
  // Resolved before setCurrent below; afterwards a relative path would be looked for in the
  // installation folder.
  QStringList inputs;
  for (const QString &input : o.Inputs) inputs << Absolute(input);
  // An empty folder stays empty, which RunBatch reads as the adapter's own output folder; Absolute
  // would turn it into the user's current folder.
  const QString outputFolder = o.OutputFolder.isEmpty() ? QString() : Absolute(o.OutputFolder);
  const QString appFolder = AppFolderOf(o);
  if (!QDir::setCurrent(appFolder)) return BadCommandLine(QStringLiteral("no installation folder %1").arg(appFolder));

  static TPFTools tools;
  PFTools = &tools;
  TPfDataAdapter hub(false);
  PfDataAdapter = &hub;
  hub.SetLogSink([](const QString &text, bool) {
    if (!text.trimmed().isEmpty()) PrintTo(stderr, text + QLatin1Char('\n'));
  });
  // The files are probed while the catalog loads.
  std::unique_ptr<TCliConsole> console;
  // Declared after the console and the adapter, so it is destroyed before them; it is constructed
  // with a reference to the console.
  std::unique_ptr<TCliBatch> batch;
  if (!o.List) {
    console = std::make_unique<TCliConsole>(o.Json);
    batch = std::make_unique<TCliBatch>(CollectInputs(inputs, *console), *console);
    batch->Json = o.Json;
    batch->MaxJobs = o.Jobs;
    batch->SetVerbose(o.Verbose);
    // Probing needs only the library folder and not the catalog, which is why it can start this
    // early.
    batch->StartProbing(hub.LibraryFolder());
  }
  if (!LoadCatalog(hub, error)) return Failure(QStringLiteral("the catalog cannot be loaded: ") + error);
  // From here on a batch takes its signals through the timer of WatchInterrupts, so this is the
  // last place where one ends the run before a file starts.
  if (const int signal = ff::StopSignalReceived()) return Interrupted(signal);

  // With --list there is no batch: the pointer is null and may only be dereferenced in the second
  // branch.
  const int code = o.List ? RunList(*hub.DataService->General, o) : RunBatch(app, hub, o, *batch, outputFolder);
  PfDataAdapter = nullptr;
  return code;
}
