#include "UnitApplication.h"

#include <QMessageBox>
#include <exception>

TVConvApplication::TVConvApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TVConvApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    ShowException(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowException(QStringLiteral("Unknown error"));
  }
  return false;
}

void TVConvApplication::ShowException(const QString &text) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}
