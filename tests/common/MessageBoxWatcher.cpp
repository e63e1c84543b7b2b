/*
 * A 30 ms timer, which keeps firing inside a modal box's nested event loop, finds the visible
 * message boxes, records their texts and closes them.
 */
#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

MessageBoxWatcher::MessageBoxWatcher(QMessageBox::StandardButton button) : Button(button) {
  connect(&FTimer, &QTimer::timeout, this, &MessageBoxWatcher::Poll);
  FTimer.start(30);
}

void MessageBoxWatcher::Poll() {
  for (QWidget *w : QApplication::topLevelWidgets()) {
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box || !box->isVisible()) continue;
    Texts << box->text();
    QAbstractButton *b = Button != QMessageBox::NoButton ? box->button(Button) : nullptr;
    // Reached when no button was asked for or the box lacks it; a box without buttons ends through
    // done(0).
    if (!b) b = box->defaultButton();
    if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
    if (b) b->click();
    else box->done(0);
  }
}
