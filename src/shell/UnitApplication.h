#pragma once
#include <QApplication>
#include <QStringList>

// The application object. Its notify is the general error report: an
// exception that no handler caught is shown in a message box with its text,
// and the program goes on.
class TVConvApplication : public QApplication {
 public:
  TVConvApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;

  // Points the user settings Qt keeps for itself (the file dialogs' last
  // folder) at a folder of this run only; returns that folder. The
  // constructor calls it, before any settings are read.
  static QString KeepSettingsPrivate();

  // Shows the text of an error that no handler caught.
  static void ShowException(const QString &text);

  // Qt's own Chinese texts (dialog buttons, the file dialog, message boxes).
  // False when the translation files are not installed.
  static bool LoadQtTranslations();

  // Installs the interface's language: "--lang en|zh" among arguments, or
  // else the desktop's languages; Qt's own Chinese texts go with Chinese
  // only. False with errorText (one line) when the option's value is bad;
  // nothing is installed then.
  static bool ChooseLanguage(const QStringList &arguments, QString &errorText);

  // The paths given on the command line (a file manager's "open with"),
  // made absolute against the folder the program was started in. The
  // language option and its value are not paths.
  static QStringList CommandLinePaths(const QStringList &arguments);

  // Makes the data folder of the executable in programFolder (beside it, or
  // <prefix>/share/vconv) the working directory, where the rest of the
  // program looks for Profile/, Resource/, Skin/ and LibAV/.
  static bool EnterDataFolder(const QString &programFolder);
};
