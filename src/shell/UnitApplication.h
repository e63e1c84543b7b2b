#pragma once
#include <QApplication>

// The application object. Its notify is the general error report: an
// exception that no handler caught is shown in a message box with its text,
// and the program goes on.
class TVConvApplication : public QApplication {
 public:
  TVConvApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;

  // Shows the text of an error that no handler caught.
  static void ShowException(const QString &text);
};
