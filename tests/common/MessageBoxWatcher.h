#pragma once
// Answers the modal message boxes a test provokes (they would block under
// the offscreen platform) and records their texts.
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

class MessageBoxWatcher : public QObject {
 public:
  // button: the standard button to press; NoButton presses the default one.
  explicit MessageBoxWatcher(QMessageBox::StandardButton button = QMessageBox::NoButton);
  QStringList Texts;   // text of every box seen, in order
  QMessageBox::StandardButton Button;

 private:
  void Poll();
  QTimer FTimer;
};
